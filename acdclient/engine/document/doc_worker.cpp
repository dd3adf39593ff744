// The document's main worker (initial update, polling passes, end of the session) and the view-update thread.
#include <algorithm>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/engine/queries/query_modified.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/engine/queries/query_time.h"
#include "acdclient/engine/queries/query_tree.h"
#include "platform/sync/thread.h"
#include "platform/time/c_time.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

// While polling is parked the worker still looks at the poll rate this often, so that a resumed rate counts from
// then on rather than from the next event.
const DWORD kParkedSliceMs = 200;
// How often a thread waiting for a view's hand-shake looks whether the view still exists.
const DWORD kViewCheckMs = 100;

COleDateTimeSpan Seconds(int seconds) { return COleDateTimeSpan(0, 0, 0, seconds); }

const char* const kPageTitles[3] = {"Current status", "Status statistics", "Call statistics"};
// The records pane's caption.
const char kRecordsTitle[] = "Call Statistics Detailed Information";

}  // namespace

DWORD WINAPI CAcdDoc::WorkerThreadProc(LPVOID param) {
  if (param) static_cast<CAcdDoc*>(param)->RunWorker();
  return 0;
}

DWORD WINAPI CAcdDoc::ViewUpdaterThreadProc(LPVOID param) {
  if (param) static_cast<CAcdDoc*>(param)->RunViewUpdater();
  return 0;
}

CString CAcdDoc::ToUnixTime(const COleDateTime& time) {
  SYSTEMTIME st{};
  time.GetAsSystemTime(st);
  CTime t(st, -1);
  CString text;
  text.Format("%lu", (unsigned long)(DWORD)t.GetTime());
  return text;
}

void CAcdDoc::PostStatus(int pane, const CString& text) {
  // Both threads post texts; each message carries its own copy.
  {
    CriticalSectionLock lock(&WaitStateLock);
    statusText = text;
  }
  if (mainWnd) AcdPostStatusText(mainWnd, pane, text);
}

BOOL CAcdDoc::HandToView(HWND view, HANDLE event, WPARAM code, LPARAM data) {
  if (!view || !event) return TRUE;
  ResetEvent(event);
  WPARAM marked = AcdMarkRefresh(event, (int)code);
  // A view that is gone has nothing to take.
  if (!PostMessage(view, WM_ACD_REFRESH, marked, data)) return TRUE;
  HANDLE wait[2] = {event, StopEvent};
  for (;;) {
    // In slices: a view destroyed before it took the message never sets its event, and nobody reads the data then.
    DWORD r = WaitForMultipleObjects(2, wait, FALSE, kViewCheckMs);
    if (r == WAIT_TIMEOUT) {
      if (!IsWindow(view)) return TRUE;
      continue;
    }
    if (r != WAIT_OBJECT_0) return FALSE;
    // The event may have been set for a message the user-interface thread sent the view itself.
    if (AcdTakeRefreshAcknowledgement(event, marked)) return TRUE;
    ResetEvent(event);
    if (AcdTakeRefreshAcknowledgement(event, marked)) return TRUE;
  }
}

void CAcdDoc::TakePassAnswer() {
  CriticalSectionLock lock(&SelectionLock);
  passAnswer = CurrentAnswerLocked();
}

void CAcdDoc::RunWorker() {
  ResetEvent(WorkerFinishedEvent);
  TakePassAnswer();
  CString server = passAnswer.server;
  CString startText, endText;
  if (timeFrame < 3) {
    // The window that ends now, as a pass's: the times kept are those of the last session's last pass, whose window
    // would show that session's figures as the new session's first ones.
    ComputeWindow(server, &startText, &endText);
  } else {
    CString nowText = ToUnixTime(COleDateTime::GetCurrentTime());
    int offset = timeQuery ? timeQuery->FetchOffset(server, nowText) : 0;
    CriticalSectionLock lock(&SelectionLock);
    serverClockOffset = Seconds(offset);
    endText = ToUnixTime(endTime - serverClockOffset);
    startText = ToUnixTime(startTime);
  }
  GetTimeWindow(&passAnswer.start, &passAnswer.end);

  if (UpdateAll(server, startText, endText)) {
    SetEvent(ViewsDirtyEvent);
    viewUpdaterThread = CreateThread(nullptr, 0, ViewUpdaterThreadProc, this, 0, nullptr);
    if (viewUpdaterThread) SetThreadPriority(viewUpdaterThread, THREAD_PRIORITY_ABOVE_NORMAL);
    // Set before the status goes out, so that a view that reads the status finds the document running.
    running = 1;
    PostStatus(ACD_PANE_PROGRESS, "Initial update finished");
    PollLoop();
  }
  EndSession();
}

int CAcdDoc::UpdateAll(CString server, CString start, CString end) {
  if (server.IsEmpty() || !queriesCreated) return 0;
  PostStatus(ACD_PANE_PROGRESS, "Updating all tables, please wait...");
  // The trees are read here: a request made before the session started (the server just chosen) is served, and the
  // current change total recorded, so that the first pass does not read them again and drop the user's choice.
  treesAskedAgain = false;
  treesStale[0] = treesStale[1] = false;
  modifiedQuery->Check(server);
  for (int tree = 0; tree < 2; ++tree) {
    if (!treeQueries[tree]->Run(server, start, end, nullptr)) return 0;
    if (!HandToView(treeWnd[tree], treeEvent[tree], ACD_REFRESH_DATA, (LPARAM)&treeQueries[tree]->rows)) return 0;
    for (int grid = 0; grid < 3; ++grid) {
      AcdQueryGrid* query = gridQueries[tree][grid];
      if (!query->Run(server, start, end, nullptr)) {
        if (SkipOverranQuery(query, grid)) continue;
        return 0;
      }
      CriticalSectionLock lock(&QueryLock);
      query->PublishIndex();
      gridRead[tree][grid] = passAnswer;
    }
    AcdQueryGridCallStatDetails* details = detailsQueries[tree];
    details->TakeWindowFacts(static_cast<AcdQueryGridCallStat*>(gridQueries[tree][2])->GetWindowFacts());
    // Read without a key: the whole server's list, which a view with nothing or the server item selected shows.
    AcdDetailsKey whole;
    {
      CriticalSectionLock lock(&SelectionLock);
      whole = DetailsKeyLocked({}, tree);
    }
    whole.period = passAnswer.period;
    {
      CriticalSectionLock lock(&QueryLock);
      details->GetRecordCache()->SetKey(whole);
      CriticalSectionLock selectionLock(&SelectionLock);
      recordsRead[tree] = AcdAnswer();
    }
    int ran = details->Run(server, start, end, nullptr);
    details->GetRecordCache()->EndRun();
    if (!ran) {
      if (SkipOverranQuery(details, 2)) continue;
      return 0;
    }
    CriticalSectionLock lock(&QueryLock);
    details->PublishIndex();
    CriticalSectionLock selectionLock(&SelectionLock);
    recordsRead[tree] = passAnswer;
    recordsRead[tree].tree = tree;
    recordsRead[tree].selection.clear();
  }
  return 1;
}

void CAcdDoc::ComputeWindow(CString server, CString* start, CString* end) {
  COleDateTime now = COleDateTime::GetCurrentTime();
  CString nowText = ToUnixTime(now);
  int frame = timeFrame;
  int grid = activeGrid;
  COleDateTime customEnd;
  {
    CriticalSectionLock lock(&SelectionLock);
    customEnd = endTime;
  }
  // A custom period that ended in the past keeps its end on the statistics pages; every other window ends at the
  // server's now.
  bool keepEnd = frame == 3 && grid != 0 && customEnd.GetStatus() == COleDateTime::valid &&
                 now.GetStatus() == COleDateTime::valid && customEnd < now;
  COleDateTimeSpan offset;
  if (!keepEnd && timeQuery) offset = Seconds(timeQuery->FetchOffset(server, nowText));
  CriticalSectionLock lock(&SelectionLock);
  COleDateTime windowEnd = keepEnd ? endTime : now - offset;
  if (!keepEnd) serverClockOffset = offset;
  if (frame < 3) {
    endTime = windowEnd;
    startTime = endTime - windowLength;
  }
  *end = ToUnixTime(windowEnd);
  *start = ToUnixTime(startTime);
}

void CAcdDoc::PollLoop() {
  HANDLE waitSet[3] = {UpdateNowEvent, DetailsRequestEvent, StopEvent};
  for (;;) {
    {
      CriticalSectionLock lock(&WaitStateLock);
      workerWaiting = 1;
    }
    DWORD r;
    int rate;
    do {
      rate = pollRate;
      r = WaitForMultipleObjects(3, waitSet, FALSE, rate < 0 ? kParkedSliceMs : (DWORD)rate);
    } while (r == WAIT_TIMEOUT && rate < 0);
    {
      CriticalSectionLock lock(&WaitStateLock);
      workerWaiting = 0;
    }
    if (r != WAIT_TIMEOUT && r != WAIT_OBJECT_0 && r != WAIT_OBJECT_0 + 1) return;

    if (activeGrid == 2) {
      BYTE pending;
      {
        CriticalSectionLock lock(&WaitStateLock);
        pending = detailsPending;
        if (pending && r != WAIT_OBJECT_0) ParkPollRate();
      }
      if (pending && r == WAIT_TIMEOUT) {
        // The request came during a pass: the tick thread lets the waiter thread wake the worker for the page.
        ResetEvent(UpdateNowEvent);
        ResetEvent(DetailsRequestEvent);
        if (detailsTickThread) {
          WaitForSingleObject(detailsTickThread, INFINITE);
          CloseHandle(detailsTickThread);
        }
        detailsTickThread = CreateThread(nullptr, 0, DetailsTickThreadProc, this, 0, nullptr);
        continue;
      }
      if (pending && r == WAIT_OBJECT_0) {
        // The page comes with this pass: a waiter still waiting for its tick is released at once.
        SetEvent(DetailsTimerEvent);
        JoinDetailsThreads();
      }
    }
    // Both events are consumed here, so a wake-up while a page is pending never repeats the pass.
    ResetEvent(UpdateNowEvent);
    ResetEvent(DetailsRequestEvent);

    TakePassAnswer();
    CString server = passAnswer.server;
    CString start, end;
    ComputeWindow(server, &start, &end);
    GetTimeWindow(&passAnswer.start, &passAnswer.end);
    if (!UpdateActive(server, start, end)) return;
    SetEvent(ViewsDirtyEvent);
  }
}

int CAcdDoc::UpdateActive(CString server, CString start, CString end) {
  if (server.IsEmpty() || !queriesCreated) return 0;
  int count = 0;
  if (!servListQuery->HasServer(server, &count)) return 0;
  serverCount = count;
  // The tree and page of the pass's answer (a pass run without one, as a tool runs it, takes the current ones).
  if (passAnswer.session < 0 || passAnswer.server != server) {
    TakePassAnswer();
    passAnswer.server = server;
  }
  int tree = passAnswer.tree;
  int grid = passAnswer.page;
  // A change seen by the check is owed to both trees: the one on screen takes it now, the other when it is shown
  // (its bar's switch wakes a pass). Another server is owed to both at once: no tree may go on showing the old one.
  bool otherServer = treesAskedAgain.exchange(false);
  if (otherServer) modifiedQuery->Reset();
  if (modifiedQuery->Check(server)) treesStale[0] = treesStale[1] = true;
  for (int t : {tree, 1 - tree}) {
    if (!treesStale[t] || (t != tree && !otherServer)) continue;
    if (!treeQueries[t]->Run(server, start, end, nullptr)) return 0;
    if (!HandToView(treeWnd[t], treeEvent[t], ACD_REFRESH_DATA, (LPARAM)&treeQueries[t]->rows)) return 0;
    treesStale[t] = false;
  }
  AcdQueryGrid* query = gridQueries[tree][grid];
  if (!query->Run(server, start, end, nullptr)) {
    theLog.Write("Failed updating active tree: %d and grid: %d", tree, grid);
    return SkipOverranQuery(query, kPageTitles[grid]) ? 1 : 0;
  }
  {
    CriticalSectionLock lock(&QueryLock);
    query->PublishIndex();
    gridRead[tree][grid] = passAnswer;
  }
  AcdQuery* overranRecords = nullptr;
  AcdQueryGridCallStatDetails* details = grid == 2 ? detailsQueries[tree] : nullptr;
  if (details) {
    AcdDetailsKey key;
    {
      CriticalSectionLock lock(&SelectionLock);
      key = DetailsKeyLocked(passAnswer.selection, tree);
    }
    // The period the pass reads, not one chosen since: the cache must not file its records under the new one.
    key.period = passAnswer.period;
    {
      // Under the query lock: the view updater checks the key and builds the page in one step.
      CriticalSectionLock lock(&QueryLock);
      details->GetRecordCache()->SetKey(key);
      // Records of another read or list in the cache answer nothing until this run has replaced them.
      CriticalSectionLock selectionLock(&SelectionLock);
      AcdAnswer& held = recordsRead[tree];
      const bool sameList = DetailsKeyLocked(held.selection, tree) == DetailsKeyLocked(passAnswer.selection, tree);
      if (!held.SameRead(passAnswer) || !sameList) held = AcdAnswer();
    }
    details->TakeWindowFacts(static_cast<AcdQueryGridCallStat*>(query)->GetWindowFacts());
    // The records' statements run outside the query lock, as the grid's do: the user-interface thread takes that
    // lock (the chart-bar switch, the server list), and must never wait for the database through it.
    if (details->Run(server, start, end, &key)) {
      CriticalSectionLock lock(&QueryLock);
      details->PublishIndex();
      CriticalSectionLock selectionLock(&SelectionLock);
      recordsRead[tree] = passAnswer;
    }
    details->GetRecordCache()->EndRun();
    // The records (or their count) ran into the statement limit: the page's figures are shown, its records kept.
    if (details->StatementOverran()) overranRecords = details;
  }
  if (overranRecords && SkipOverranQuery(overranRecords, kRecordsTitle)) return 1;
  if (notRefreshedShown) {
    notRefreshedShown = false;
    PostStatus(ACD_PANE_PROGRESS, CString());
  }
  return 1;
}

AcdDetailsKey CAcdDoc::DetailsKeyLocked(const std::vector<AcdNamePair>& keys, int tree) const {
  AcdDetailsKey key;
  if (!keys.empty()) {
    const AcdNamePair& first = keys.front();
    if (tree == 0) {
      key.group = first.first.IsEmpty() ? first.second : first.first;
      if (!first.first.IsEmpty()) key.agent = first.second;
    } else {
      key.agent = first.first.IsEmpty() ? first.second : first.first;
      if (!first.first.IsEmpty()) key.group = first.second;
    }
  }
  key.tree = tree;
  key.period = periodChanges;
  return key;
}

bool CAcdDoc::SkipOverranQuery(AcdQuery* query, const CString& title) {
  if (!query->StatementOverran() || !connection->IsConnected()) return false;
  PostStatus(ACD_PANE_PROGRESS, title + " not refreshed: " + query->GetLastErrorText());
  notRefreshedShown = true;
  return true;
}

void CAcdDoc::RunViewUpdater() {
  HANDLE waitSet[2] = {ViewsDirtyEvent, StopEvent};
  for (;;) {
    DWORD r = WaitForMultipleObjects(2, waitSet, FALSE, INFINITE);
    int tree = 0, grid = 0;
    AcdDetailsKey viewKey;
    {
      CriticalSectionLock lock(&SelectionLock);
      if (r == WAIT_OBJECT_0) {
        viewSelection = selection;
        tree = activeTree;
        grid = activeGrid;
        viewKey = DetailsKeyLocked(viewSelection, tree);
      }
      ResetEvent(ViewsDirtyEvent);
    }
    if (r != WAIT_OBJECT_0) return;

    AcdQueryGrid* query = nullptr;
    AcdQueryGridCallStatDetails* details = nullptr;
    bool pageBuilt = false;
    {
      CriticalSectionLock lock(&QueryLock);
      query = gridQueries[tree][grid];
      if (query) {
        query->Refresh(&viewSelection);
        AcdAnswer& answer = query->result.answer;
        answer = gridRead[tree][grid];
        // Whether the pass that read these figures read the records of the selection's list too.
        answer.listRead = DetailsKeyLocked(answer.selection, tree) == viewKey;
        answer.tree = tree;
        answer.page = grid;
        answer.selection = viewSelection;
      }
      if (grid == 2 && (details = detailsQueries[tree]) && details->GetRecordCache()->IsPagePending(viewKey)) {
        details->Refresh(&viewSelection);
        CriticalSectionLock selectionLock(&SelectionLock);
        details->page.answer = recordsRead[tree];
        details->page.answer.page = grid;
        pageBuilt = true;
      }
    }
    if (!query) continue;

    // One message at a time: the view's hand-shake says that it has read what it was sent.
    if (pageBuilt && !HandToView(hostWnd[grid], hostEvent[grid], ACD_REFRESH_DETAILS, (LPARAM)&details->page)) return;
    if (!HandToView(hostWnd[grid], hostEvent[grid], ACD_REFRESH_DATA, (LPARAM)&query->result)) return;

    // The times of the read the page shows, with that read: the frame shows them only while the window shows it.
    const AcdAnswer& shown = query->result.answer;
    if (shown.session < 0) continue;
    CString text = AcdPeriodText(shown);
    {
      CriticalSectionLock lock(&WaitStateLock);
      statusText = text;
    }
    if (mainWnd) AcdPostStatusText(mainWnd, ACD_PANE_TIME_WINDOW, text, &shown);
  }
}

void CAcdDoc::EndSession() {
  // Not asked to stop: a failed statement ended the worker. The session is lost when the link no longer answers
  // (after a failure the library answers at once); a server dropped from the list or an SQL error is no loss.
  bool lost = WaitForSingleObject(StopEvent, 0) != WAIT_OBJECT_0 && !connection->Ping();
  SetEvent(StopEvent);
  {
    // Nothing read in this session answers what the window shows from now on.
    CriticalSectionLock lock(&SelectionLock);
    ++sessions;
  }
  if (viewUpdaterThread) {
    // It wakes on StopEvent from every wait.
    WaitForSingleObject(viewUpdaterThread, INFINITE);
    CloseHandle(viewUpdaterThread);
    viewUpdaterThread = nullptr;
  }
  DeleteQueries();
  // No records query is left, so no request starts another details thread.
  JoinDetailsThreads();
  CString host;
  {
    CriticalSectionLock lock(&QueryLock);
    host = connection->GetHost();
    connection->Close();
  }
  if (lost) theLog.Write("Connection lost to %s", (LPCTSTR)host);
  // No update is under way or finished any more, and no period is being shown.
  PostStatus(ACD_PANE_PROGRESS, "");
  PostStatus(ACD_PANE_TIME_WINDOW, "");
  PostStatus(ACD_PANE_CONNECTION, "Disconnected");
  running = 0;
  {
    CriticalSectionLock lock(&WaitStateLock);
    detailsPending = 0;
    RestorePollRate();
  }
  SetEvent(WorkerFinishedEvent);
}
