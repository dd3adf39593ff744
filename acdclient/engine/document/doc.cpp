#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <new>

#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_modified.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/engine/queries/query_time.h"
#include "acdclient/engine/queries/query_tree.h"
#include "platform/framework/core/app_ending.h"
#include "platform/framework/core/win_app.h"
#include "platform/registry/registry_store.h"
#include "platform/sync/thread.h"
#include "platform/time/tick_count.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

IMPLEMENT_DYNCREATE(CAcdDoc, CDocument)

BEGIN_MESSAGE_MAP(CAcdDoc, CDocument)
END_MESSAGE_MAP()

std::atomic<int> CAcdDoc::ParkedPollRate{5000};

namespace {

const LPCTSTR kSettings = "Settings";
// The shortest poll rate the settings and a resumed poll accept.
const int kMinPollRate = 1000;
// How long the end of a session waits for the views to take their last messages.
const DWORD kViewDrainMs = 5000;
// Beyond its last database call and the views' drain, what the end of a session takes at most (joining the short
// threads, closing the session).
const DWORD kEndSlackMs = 5000;
// How long a worker that has set WorkerFinishedEvent takes to leave its thread.
const DWORD kThreadExitMs = 5000;

platform::AppProfile* settingsProfile = nullptr;

// The window length of the time frames 0..2.
COleDateTimeSpan FrameLength(int frame) { return COleDateTimeSpan(frame == 1 ? 7 : frame == 2 ? 30 : 1, 0, 0, 0); }

// A text made of decimal digits only, as a value of at least 1000 that fits an int; -1 otherwise.
int ParsePollRate(const CString& text) {
  if (text.IsEmpty() || text.GetLength() > 10) return -1;
  long long value = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    TCHAR c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value >= kMinPollRate && value <= INT_MAX ? (int)value : -1;
}

// The leading decimal number of a text as atoi reads it, without overflow; 0 when there is none.
long ParseLeadingInt(const CString& text) {
  long long v = strtoll(text, nullptr, 10);
  return (long)std::clamp<long long>(v, LONG_MIN, LONG_MAX);
}

}  // namespace

CAcdDoc::CAcdDoc() {
  connection = new AcdConnection;
  StopEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  UpdateNowEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ViewsDirtyEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  WorkerFinishedEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  DetailsTimerEvent = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  DetailsRequestEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  InitializeCriticalSection(&SelectionLock);
  InitializeCriticalSection(&QueryLock);
  InitializeCriticalSection(&WaitStateLock);
  endTime = COleDateTime::GetCurrentTime();
  windowLength = FrameLength(0);
  startTime = endTime - windowLength;
  LoadSettings();
}

void CAcdDoc::StopWorking() {
  if (StopEvent) SetEvent(StopEvent);
  // Nothing waits for the statement under way any more: the session gives it up at once and the server ends it,
  // rather than the end of the program waiting until a large site's records statement is done.
  if (connection) connection->EndStatement();
}

void CAcdDoc::OnCloseDocument() {
  // Only a document that goes: one that stays keeps its worker.
  if (m_bAutoDelete) {
    closing = true;
    StopWorking();
  }
  CDocument::OnCloseDocument();
}

CAcdDoc::~CAcdDoc() {
  StopWorking();
  // 20 intervals of the user's rate (never the parked -1), and never less than the worker can take to end: the
  // session's time-outs end any call it is in.
  DWORD limit = (DWORD)std::min<long long>(std::max<long long>(20LL * GetPollRate(), WorkerEndLimitMs()), 0x7FFFFFFF);
  BOOL finished = WaitForWorker(limit);
  // Saved while the locks that guard the time window still exist.
  SaveSettings();
  if (!finished) {
    theLog.Write("ERROR! Wait for thread over failed (destructor)");
    // The worker still reaches every member of this document, which is about to be freed; it ends once its call
    // has given up, so it is waited for rather than left running on freed memory.
    while (!WaitForWorker(limit)) {
    }
  }
  if (workerThread) {
    // The worker sets WorkerFinishedEvent as its last use of the document; its thread ends right after.
    WaitForSingleObject(workerThread, INFINITE);
    CloseHandle(workerThread);
    workerThread = nullptr;
  }
  ReleaseRetiredQueries();
  // Queries of a session whose worker never ran.
  for (AcdQuery* query : TakeQueries()) delete query;
  delete connection;
  connection = nullptr;
  for (HANDLE* event : {&StopEvent, &UpdateNowEvent, &ViewsDirtyEvent, &DetailsTimerEvent, &DetailsRequestEvent,
                        &WorkerFinishedEvent}) {
    CloseHandle(*event);
    *event = nullptr;
  }
  DeleteCriticalSection(&SelectionLock);
  DeleteCriticalSection(&QueryLock);
  DeleteCriticalSection(&WaitStateLock);
  if (finished) theLog.Write("Document destroyed");
}

DWORD CAcdDoc::WorkerEndLimitMs() const {
  DWORD callLimit = connection ? connection->GetCallLimitMs() : 0;
  return callLimit + kViewDrainMs + kEndSlackMs;
}

platform::AppProfile& CAcdDoc::GetSettingsProfile() {
  if (settingsProfile) return *settingsProfile;
  if (CWinApp* app = AfxGetApp()) return app->Profile();
  static platform::AppProfile* appProfile = [] {
    auto* profile = new platform::AppProfile;
    profile->SetAppName("VXA");
    profile->SetRegistryKey("Ostrel");
    return profile;
  }();
  return *appProfile;
}

void CAcdDoc::SetSettingsProfile(platform::AppProfile* profile) { settingsProfile = profile; }

void CAcdDoc::LoadSettings() {
  platform::AppProfile& profile = GetSettingsProfile();
  CString value = profile.GetProfileString(kSettings, "show_chart_bar");
  if (!value.IsEmpty()) showChartBar = value == "true" ? 1 : 0;

  value = profile.GetProfileString(kSettings, "poll_rate");
  int rate = ParsePollRate(value);
  if (rate > 0) pollRate = rate;

  value = profile.GetProfileString(kSettings, "time_frame");
  if (value.IsEmpty()) return;
  long frame = ParseLeadingInt(value);
  if (frame < 0 || frame > 3) return;
  timeFrame = (int)frame;
  if (frame < 3) {
    windowLength = FrameLength((int)frame);
    return;
  }
  CString startText = profile.GetProfileString(kSettings, "start_time");
  CString endText = profile.GetProfileString(kSettings, "end_time");
  if (startText.IsEmpty() || endText.IsEmpty()) return;
  // Both must be dates; otherwise the window of one day ending at construction stays.
  COleDateTime start, end;
  if (!start.ParseDateTime(startText, 0, LANG_USER_DEFAULT) || !end.ParseDateTime(endText, 0, LANG_USER_DEFAULT))
    return;
  startTime = start;
  endTime = end;
}

void CAcdDoc::SaveSettings() {
  // One write of the settings file for them all rather than one per value (and per key made).
  platform::RegistryStore::Batch batch;
  platform::AppProfile& profile = GetSettingsProfile();
  profile.WriteProfileString(kSettings, "show_chart_bar", showChartBar ? "true" : "false");
  CString text;
  text.Format("%d", GetPollRate());
  profile.WriteProfileString(kSettings, "poll_rate", text);
  text.Format("%d", timeFrame.load());
  profile.WriteProfileString(kSettings, "time_frame", text);
  if (timeFrame == 3) {
    COleDateTime start, end;
    GetTimeWindow(&start, &end);
    profile.WriteProfileString(kSettings, "start_time", start.Format(0, LANG_USER_DEFAULT));
    profile.WriteProfileString(kSettings, "end_time", end.Format(0, LANG_USER_DEFAULT));
  }
}

void CAcdDoc::CreateQueries(AcdConnection* on) {
  ReleaseRetiredQueries();
  try {
    timeQuery = new AcdQueryTime(on);
    servListQuery = new AcdQueryServList(on);
    modifiedQuery = new AcdQueryModified(on);
    treeQueries[0] = new AcdQueryTreeGroup(on);
    treeQueries[1] = new AcdQueryTreeAgent(on);
    gridQueries[0][0] = new AcdQueryGridStatusGroup(on);
    gridQueries[0][1] = new AcdQueryGridStatGroup(on);
    gridQueries[0][2] = new AcdQueryGridCallStatGroup(on);
    gridQueries[1][0] = new AcdQueryGridStatusAgent(on);
    gridQueries[1][1] = new AcdQueryGridStatAgent(on);
    gridQueries[1][2] = new AcdQueryGridCallStatAgent(on);
    // The statistics pages keep the window's whole hours: a pass reads the open hour, the window's edges and what
    // changed, not the whole period again.
    for (int tree = 0; tree < 2; ++tree) {
      static_cast<AcdQueryGridStat*>(gridQueries[tree][1])->KeepHours(true);
      static_cast<AcdQueryGridCallStat*>(gridQueries[tree][2])->KeepHours(true);
    }
    detailsQueries[0] = new AcdQueryGridDetailedCallStatGroup(on);
    detailsQueries[1] = new AcdQueryGridDetailedCallStatAgent(on);
  } catch (const std::bad_alloc&) {
    queriesCreated = 0;
    return;
  }
  queriesCreated = 1;
}

std::vector<AcdQuery*> CAcdDoc::TakeQueries() {
  std::vector<AcdQuery*> taken;
  CriticalSectionLock queryLock(&QueryLock);
  CriticalSectionLock selectionLock(&SelectionLock);
  auto take = [&taken](auto*& query) {
    if (query) taken.push_back(query);
    query = nullptr;
  };
  take(timeQuery);
  take(servListQuery);
  take(modifiedQuery);
  for (int tree = 0; tree < 2; ++tree) {
    take(treeQueries[tree]);
    for (int grid = 0; grid < 3; ++grid) take(gridQueries[tree][grid]);
    take(detailsQueries[tree]);
  }
  queriesCreated = 0;
  return taken;
}

void CAcdDoc::DeleteQueries() {
  // Messages to a window arrive in order: once a view has taken the clear message, it has read every result
  // posted to it before, and the queries can go.
  bool drained = true;
  DWORD deadline = GetTickCount() + kViewDrainMs;
  auto clear = [&](HWND view, HANDLE event) {
    if (!view || !event) return;
    ResetEvent(event);
    WPARAM marked = AcdMarkRefresh(event, ACD_REFRESH_CLEAR);
    if (!PostMessage(view, WM_ACD_REFRESH, marked, 0)) return;
    for (;;) {
      DWORD now = GetTickCount();
      DWORD left = (LONG)(deadline - now) > 0 ? deadline - now : 0;
      DWORD r = WaitForSingleObject(event, std::min<DWORD>(left, 50));
      if (r == WAIT_OBJECT_0) {
        if (AcdTakeRefreshAcknowledgement(event, marked)) return;
        // Set for a message the user-interface thread sent the view itself.
        ResetEvent(event);
        if (AcdTakeRefreshAcknowledgement(event, marked)) return;
        continue;
      }
      if (!IsWindow(view)) return;
      if (left == 0) {
        drained = false;
        return;
      }
    }
  };
  // The views of a closing document read no data any more, and waiting for them would free the queries only after
  // the views' own freeing.
  if (!closing) {
    for (int host = 0; host < 3; ++host) clear(hostWnd[host], hostEvent[host]);
    for (int tree = 0; tree < 2; ++tree) clear(treeWnd[tree], treeEvent[tree]);
  }

  std::vector<AcdQuery*> taken = TakeQueries();
  if (drained) {
    // At the program's end a large site's records are left to the system.
    for (AcdQuery* query : taken) platform::DeleteUnlessEnding(query);
  } else {
    theLog.Write("Views did not take their last data; the queries are kept until the next session");
    CriticalSectionLock lock(&QueryLock);
    retiredQueries.insert(retiredQueries.end(), taken.begin(), taken.end());
  }
}

void CAcdDoc::PumpViewMessages() {
  MSG msg;
  // Messages sent to this thread from the worker are served by any PeekMessage call.
  PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
  HWND views[5] = {treeWnd[0], treeWnd[1], hostWnd[0], hostWnd[1], hostWnd[2]};
  for (HWND view : views) {
    if (!view) continue;
    while (PeekMessage(&msg, view, WM_ACD_REFRESH, WM_ACD_REFRESH, PM_REMOVE)) DispatchMessage(&msg);
  }
}

BOOL CAcdDoc::WaitForWorker(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    DWORD left = elapsed < ms ? ms - elapsed : 0;
    if (WaitForSingleObject(WorkerFinishedEvent, std::min<DWORD>(left, 20)) == WAIT_OBJECT_0) return TRUE;
    if (left == 0) return FALSE;
    PumpViewMessages();
  }
}

void CAcdDoc::ReleaseRetiredQueries() {
  std::vector<AcdQuery*> retired;
  {
    CriticalSectionLock lock(&QueryLock);
    retired.swap(retiredQueries);
  }
  if (retired.empty()) return;
  MSG msg;
  HWND views[5] = {treeWnd[0], treeWnd[1], hostWnd[0], hostWnd[1], hostWnd[2]};
  for (HWND view : views)
    if (view)
      while (PeekMessage(&msg, view, WM_ACD_REFRESH, WM_ACD_REFRESH, PM_REMOVE)) {
      }
  for (AcdQuery* query : retired) delete query;
}

namespace {

// Stores a view's window and event at its index; the flag is down during the call and up after, also for an index
// out of range.
void RegisterView(HWND view, HANDLE event, int index, int count, HWND* windows, HANDLE* events, BYTE* flag) {
  *flag = 0;
  if (IsWindow(view) && index >= 0 && index < count) {
    windows[index] = view;
    events[index] = event;
  }
  *flag = 1;
}

}  // namespace

void CAcdDoc::RegisterTreeView(HWND view, HANDLE event, int index) {
  RegisterView(view, event, index, 2, treeWnd, treeEvent, &treesRegistered);
}

void CAcdDoc::RegisterHostView(HWND view, HANDLE event, int index) {
  RegisterView(view, event, index, 3, hostWnd, hostEvent, &hostsRegistered);
}

void CAcdDoc::SetSelection(const std::vector<AcdNamePair>& keys, int tree) {
  if (keys.empty() || tree < 0 || tree > 1) return;
  bool changed;
  {
    CriticalSectionLock lock(&SelectionLock);
    bool otherTree = tree != activeTree;
    if (activeGrid == 2) {
      AcdNamePair oldFirst = selection.empty() ? AcdNamePair() : selection.front();
      if (otherTree || !(oldFirst == keys.front())) SetEvent(UpdateNowEvent);
    } else if (otherTree) {
      SetEvent(UpdateNowEvent);
    }
    changed = otherTree || selection != keys;
    selection = keys;
    activeTree = tree;
    SetEvent(ViewsDirtyEvent);
  }
  if (changed) AnswerChanged(false);
}

void CAcdDoc::SetActiveGrid(int grid) {
  if (grid == activeGrid || grid < 0 || grid > 2) return;
  bool leftRecords;
  {
    CriticalSectionLock lock(&SelectionLock);
    leftRecords = activeGrid == 2;
    activeGrid = grid;
  }
  // A page of records asked for, or a drag over them, must not hold the updates of the other pages back.
  if (leftRecords) ResumePolling();
  SetEvent(ViewsDirtyEvent);
  SetEvent(UpdateNowEvent);
}

void CAcdDoc::ReadTreesAgain() {
  treesAskedAgain = true;
  SetEvent(UpdateNowEvent);
}

void CAcdDoc::Disconnect() {
  // The statement under way is given up as at the end, so a server that stopped answering never holds the session.
  StopWorking();
  SetTitle("no session");
  {
    CriticalSectionLock lock(&SelectionLock);
    ++sessions;
  }
  AnswerChanged(true);
}

AcdAnswer CAcdDoc::CurrentAnswerLocked() const {
  AcdAnswer now;
  now.session = sessions;
  now.server = serverName;
  now.period = periodChanges;
  now.tree = activeTree;
  now.page = activeGrid;
  now.selection = selection;
  return now;
}

bool CAcdDoc::ShowsPeriodLocked(const AcdAnswer& answer) const {
  return answer.session >= 0 && answer.session == sessions && answer.period == periodChanges &&
         answer.server == serverName;
}

bool CAcdDoc::ShowsAnswer(const AcdAnswer& answer, int page, bool records) {
  // Compared in place: a selection of many agents is not copied for every result.
  CriticalSectionLock lock(&SelectionLock);
  if (!ShowsPeriodLocked(answer) || answer.page != page || answer.tree != activeTree) return false;
  // The records list the first selected item's calls: another item after it lists the same.
  if (records) return DetailsKeyLocked(answer.selection, answer.tree) == DetailsKeyLocked(selection, activeTree);
  return answer.selection == selection;
}

AcdAnswer CAcdDoc::CurrentAnswer() {
  CriticalSectionLock lock(&SelectionLock);
  return CurrentAnswerLocked();
}

bool CAcdDoc::ShowsPeriod(const AcdAnswer& answer) {
  CriticalSectionLock lock(&SelectionLock);
  return ShowsPeriodLocked(answer);
}

bool CAcdDoc::HasOpenSession() const {
  return connection && connection->IsConnected() > 0 && StopEvent && WaitForSingleObject(StopEvent, 0) == WAIT_TIMEOUT;
}

void CAcdDoc::AnswerChanged(bool readChanged) {
  for (HWND host : hostWnd)
    if (host && IsWindow(host)) ::SendMessage(host, WM_ACD_REFRESH, ACD_REFRESH_CHECK, 0);
  // The times given were another read's; the next answer's come with it.
  CString none;
  if (readChanged && mainWnd && IsWindow(mainWnd))
    ::SendMessage(mainWnd, WM_ACD_REFRESH, ACD_PANE_TIME_WINDOW, (LPARAM)&none);
}

BOOL CAcdDoc::StartWorker() {
  if (workerThread) {
    // The previous session's worker: bounded like the connect's own wait for it. One that has not ended keeps the
    // document; a second worker beside it would share its queries and events.
    DWORD limit = (DWORD)std::min<long long>(2LL * GetPollRate(), 0x7FFFFFFF);
    if (!WaitForWorker(limit) || WaitForSingleObject(workerThread, kThreadExitMs) != WAIT_OBJECT_0) {
      theLog.Write("ERROR! Wait for thread over failed (connect)");
      return FALSE;
    }
    CloseHandle(workerThread);
    workerThread = nullptr;
  }
  ResetEvent(StopEvent);
  ResetEvent(UpdateNowEvent);
  {
    CriticalSectionLock lock(&SelectionLock);
    ++sessions;
  }
  AnswerChanged(true);
  // Reset here as well as by the worker: a wait that comes before the thread runs must not see the last session's
  // end.
  ResetEvent(WorkerFinishedEvent);
  workerThread = CreateThread(nullptr, 0, WorkerThreadProc, this, 0, nullptr);
  if (!workerThread) {
    SetEvent(WorkerFinishedEvent);
    return FALSE;
  }
  SetThreadPriority(workerThread, THREAD_PRIORITY_BELOW_NORMAL);
  return TRUE;
}

int CAcdDoc::GetPollRate() const {
  int rate = pollRate;
  return rate < 0 ? ParkedPollRate.load() : rate;
}

void CAcdDoc::SetPollRate(int rate) {
  if (rate < kMinPollRate) rate = kMinPollRate;
  CriticalSectionLock lock(&WaitStateLock);
  if (pollRate < 0)
    ParkedPollRate = rate;
  else
    pollRate = rate;
}

CString CAcdDoc::GetServerName() {
  CriticalSectionLock lock(&SelectionLock);
  return serverName;
}

void CAcdDoc::SetServerName(const CString& name) {
  {
    CriticalSectionLock lock(&SelectionLock);
    if (serverName == name) return;
    serverName = name;
  }
  AnswerChanged(true);
}

void CAcdDoc::GetTimeWindow(COleDateTime* start, COleDateTime* end) {
  CriticalSectionLock lock(&SelectionLock);
  if (start) *start = startTime;
  if (end) *end = endTime;
}

void CAcdDoc::SetTimeFrame(int frame) {
  if (frame < 0 || frame > 3) return;
  {
    CriticalSectionLock lock(&SelectionLock);
    timeFrame = frame;
    if (frame < 3) windowLength = FrameLength(frame);
    if (frame == 0) {
      endTime = COleDateTime::GetCurrentTime();
      startTime = endTime - windowLength;
    }
    periodChanges++;
  }
  AnswerChanged(true);
}

void CAcdDoc::SetCustomPeriod(const COleDateTime& start, const COleDateTime& end) {
  {
    CriticalSectionLock lock(&SelectionLock);
    timeFrame = 3;
    startTime = start;
    endTime = end;
    periodChanges++;
  }
  AnswerChanged(true);
}
