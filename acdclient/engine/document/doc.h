// CAcdDoc: the client's document. It owns the database session, every query object, the worker threads and the
// events and locks through which they meet the user interface, the user's settings and the current selection.
//
// Threads: the user-interface thread (construction, settings, registration, selection, requests, destruction), the
// main worker (RunWorker: database passes), the view-update thread (RunViewUpdater: results to the views) and two
// short-lived details threads. Locks, when two are held, in this order: QueryLock, SelectionLock, WaitStateLock.
#pragma once
#include <atomic>
#include <vector>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/queries/name_pair.h"
#include "acdclient/engine/records/record_page.h"
#include "platform/framework/docview/document.h"
#include "platform/registry/app_profile.h"
#include "platform/sync/critical_section.h"
#include "platform/sync/event.h"
#include "platform/time/ole_date_time.h"

class AcdQuery;
class AcdQueryTime;
class AcdQueryServList;
class AcdQueryModified;
class AcdQueryTree;
class AcdQueryGrid;
class AcdQueryGridCallStatDetails;
struct AcdRecordPage;
struct AcdRequestRange;

class CAcdDoc : public CDocument {
  DECLARE_DYNCREATE(CAcdDoc)

public:
  CAcdDoc();
  // Stops the worker and waits for it (20 poll intervals, at least as long as the session's time-outs let a call
  // last), saves the settings, then releases the session, the events and the locks. A worker that overruns that
  // wait is logged and still waited for: nothing it can reach is freed under it.
  ~CAcdDoc() override;
  // A document that goes stops its worker and ends the statement under way first: the worker winds down while the
  // views are freed, rather than after them.
  void OnCloseDocument() override;
  // The document is being closed for good: its views drop the data posted to them from then on, so that the worker
  // frees its queries while the views are destroyed instead of waiting for them to go.
  bool IsClosing() const { return closing; }

  // The profile the settings live in: the one given to SetSettingsProfile, else the application object's, else (no
  // application object: tools and tests) the registry key Software\Ostrel\VXA.
  static platform::AppProfile& GetSettingsProfile();
  static void SetSettingsProfile(platform::AppProfile* profile);
  // Section "Settings": "show_chart_bar", "poll_rate", "time_frame", and for a custom period "start_time" and
  // "end_time". A value that does not pass its test keeps the constructor's value.
  void LoadSettings();
  void SaveSettings();

  // Creates every query object on the connection; queriesCreated tells whether all exist.
  void CreateQueries(AcdConnection* connection);
  // The worker's end: clears the views, waits until they have taken whatever was posted to them, and deletes the
  // query objects. A closing document's views take nothing more: the queries go at once.
  void DeleteQueries();

  // A view's window and the hand-shake event that it sets after taking a WM_ACD_REFRESH. Tree 0 groups, 1 agents;
  // host 0 current status, 1 status statistics, 2 call statistics.
  void RegisterTreeView(HWND view, HANDLE event, int index);
  void RegisterHostView(HWND view, HANDLE event, int index);

  // A new selection in a tree (parent item text, item text; texts with the tree's prefix letter).
  void SetSelection(const std::vector<AcdNamePair>& keys, int tree);
  // A new active page, 0..2.
  void SetActiveGrid(int grid);
  // The next pass resets the change check and reads both trees (another server was chosen). It takes no
  // query lock: the worker may hold that over a long statement, and the user-interface thread must not wait for it.
  void ReadTreesAgain();
  // Asks the worker to end the session.
  void Disconnect();

  // The last step of a connect: resets StopEvent and UpdateNowEvent and starts the main worker below normal
  // priority. FALSE when the thread cannot be made, or when the previous worker has not ended within two poll
  // intervals (logged; the user can connect again later).
  BOOL StartWorker();
  // Waits at most ms for WorkerFinishedEvent, meanwhile dispatching the views' WM_ACD_REFRESH messages and messages
  // sent from other threads, so that the worker's hand-over to the views can finish. For the user-interface thread.
  BOOL WaitForWorker(DWORD ms);

  // Records requests of the records view (codes 20..24, ACD_REQUEST_...).
  void HandleDetailsRequest(int code, AcdRequestRange* range);
  // The records view has its page: polling resumes at the parked rate, at least 1000 ms.
  void ResumePolling();
  // The active tree's records cache is still fetching; 0 without a records query.
  void IsFetchingRecords(BYTE* fetching);

  // Accessors for the user interface. The poll rate is the user's rate also while polling is parked.
  BYTE IsShowChartBar() const { return showChartBar; }
  int GetTimeFrame() const { return timeFrame; }
  int GetPollRate() const;
  // A new poll rate (ms); while parked it becomes the rate that polling resumes with.
  void SetPollRate(int rate);
  BYTE IsRunning() const { return running; }
  int GetServerCount() const { return serverCount; }
  AcdConnection* GetConnection() const { return connection; }
  CString GetServerName();
  void SetServerName(const CString& name);
  // The time window and the time frame: 0 last day, 1 last 7 days, 2 last 30 days (the window ends now), 3 a custom
  // period from start to end.
  void GetTimeWindow(COleDateTime* start, COleDateTime* end);
  void SetTimeFrame(int frame);
  void SetCustomPeriod(const COleDateTime& start, const COleDateTime& end);

  // Whether a result of this answer is what the window shows on the page now (records: the list of its records). A
  // view shows nothing until it is. User-interface thread.
  bool ShowsAnswer(const AcdAnswer& answer, int page, bool records);
  // What the window shows now (page: the active one).
  AcdAnswer CurrentAnswer();
  // Whether a period text of this answer gives the period whose figures the window shows.
  bool ShowsPeriod(const AcdAnswer& answer);
  // A session is open and not asked to end: the figures of what the window shows are coming.
  bool HasOpenSession() const;

  // Thread bodies.
  void RunWorker();
  int UpdateAll(CString server, CString start, CString end);
  int UpdateActive(CString server, CString start, CString end);
  // The records' key of a selection in a tree, in the period in force; SelectionLock held.
  AcdDetailsKey DetailsKeyLocked(const std::vector<AcdNamePair>& keys, int tree) const;
  void RunViewUpdater();
  void WaitForDetailsTimer();
  void RaiseDetailsTimer();
  static DWORD WINAPI WorkerThreadProc(LPVOID param);
  static DWORD WINAPI ViewUpdaterThreadProc(LPVOID param);
  static DWORD WINAPI DetailsWaiterThreadProc(LPVOID param);
  static DWORD WINAPI DetailsTickThreadProc(LPVOID param);

  // One pass's window as unix seconds: for the time frames 0..2 it ends at the server's now (startTime and endTime
  // follow); a custom period keeps its times, and on the statistics pages a past end stays the window's end.
  void ComputeWindow(CString server, CString* start, CString* end);

  // Local wall time as unix seconds in decimal text.
  static CString ToUnixTime(const COleDateTime& time);

  AcdConnection* connection = nullptr;
  AcdQueryTime* timeQuery = nullptr;
  AcdQueryServList* servListQuery = nullptr;
  AcdQueryModified* modifiedQuery = nullptr;
  AcdQueryTree* treeQueries[2] = {};
  AcdQueryGrid* gridQueries[2][3] = {};
  AcdQueryGridCallStatDetails* detailsQueries[2] = {};
  // Selected items of the active tree: parent item text, item text.
  std::vector<AcdNamePair> selection;
  // 1 while the worker waits for its events.
  BYTE workerWaiting = 0;
  HWND mainWnd = nullptr;
  HWND treeWnd[2] = {};
  HWND hostWnd[3] = {};
  HANDLE treeEvent[2] = {};
  HANDLE hostEvent[3] = {};
  HANDLE ViewsDirtyEvent = nullptr;
  HANDLE UpdateNowEvent = nullptr;
  HANDLE DetailsRequestEvent = nullptr;
  HANDLE StopEvent = nullptr;
  HANDLE WorkerFinishedEvent = nullptr;
  HANDLE DetailsTimerEvent = nullptr;
  HANDLE detailsTickThread = nullptr;
  HANDLE detailsWaiterThread = nullptr;
  // Where two are held they nest QueryLock, then SelectionLock, then WaitStateLock, never the other way.
  // The user's choice: the server, tree, item, page, time window and the records pages asked for.
  CRITICAL_SECTION SelectionLock;
  // The query objects and their published indexes.
  CRITICAL_SECTION QueryLock;
  // The polling's wait state (the worker waiting, the poll rate and its parking, a records page pending) and the
  // last status text.
  CRITICAL_SECTION WaitStateLock;
  // The time window (local wall time), its length for the time frames 0..2, and the seconds by which the server's
  // clock trails the local one. Guarded by SelectionLock.
  COleDateTime startTime;
  COleDateTime endTime;
  COleDateTimeSpan windowLength;
  COleDateTimeSpan serverClockOffset;
  // Milliseconds between passes; -1 while parked for a records page.
  std::atomic<int> pollRate{5000};
  std::atomic<int> timeFrame{0};
  // Counts the changes of the period, so that the records of another period start afresh at the newest record.
  std::atomic<int> periodChanges{0};
  std::atomic<int> activeTree{0};
  std::atomic<int> activeGrid{0};
  // Set by OnCloseDocument on the user-interface thread; read by the worker at its end.
  std::atomic<bool> closing{false};
  // Set by ReadTreesAgain, taken by the worker's next pass.
  std::atomic<bool> treesAskedAgain{false};
  BYTE treesRegistered = 0;
  BYTE hostsRegistered = 0;
  std::atomic<BYTE> queriesCreated{0};
  std::atomic<BYTE> running{0};
  BYTE showChartBar = 1;
  // A records page was asked for and polling has not resumed. Guarded by WaitStateLock.
  BYTE detailsPending = 0;
  std::atomic<int> serverCount{0};
  // Guarded by SelectionLock.
  CString serverName;
  // The last status text handed to the main frame (each message carries a copy of its own). Guarded by
  // WaitStateLock.
  CString statusText;

  // The poll rate while it is parked.
  static std::atomic<int> ParkedPollRate;

protected:
  // What the window shows changed: the host views drop what no longer answers it, and another read (session,
  // server or period) empties the period's text at once. User-interface thread.
  void AnswerChanged(bool readChanged);
  // What the window shows now; SelectionLock held.
  AcdAnswer CurrentAnswerLocked() const;
  // The answer was read in this session, from this server, for this period; SelectionLock held.
  bool ShowsPeriodLocked(const AcdAnswer& answer) const;
  // Counts the sessions started and ended, so that no figure of one is taken for another's. Guarded by
  // SelectionLock.
  int sessions = 0;
  // What the worker's pass under way answers: read at its start, before its window and its statements, so that
  // whatever changes after makes its figures another answer.
  AcdAnswer passAnswer;
  void TakePassAnswer();
  // What each grid query's published index answers (QueryLock), and each tree's records (written under QueryLock and
  // SelectionLock, so either lock reads them).
  AcdAnswer gridRead[2][3];
  AcdAnswer recordsRead[2];
  // Sets StopEvent and ends the statement under way; the worker then ends of itself.
  void StopWorking();
  // Posts a status text to the main frame as a heap copy that the frame deletes.
  void PostStatus(int pane, const CString& text);
  // Posts to a view and waits until it has taken the message or StopEvent is set; FALSE when stopped. A view that
  // is not registered or gone is skipped.
  BOOL HandToView(HWND view, HANDLE event, WPARAM code, LPARAM data);
  // The polling loop between the initial update and the end.
  void PollLoop();
  // After a failed Run of a grid or records query: true when the server ended its statement at the statement limit
  // (the session is healthy, the page keeps its figures and the status bar says it was not refreshed), false when
  // the session must end.
  bool SkipOverranQuery(AcdQuery* query, const CString& title);
  // The status bar says that a page was not refreshed; the worker clears it after the next pass that refreshed the
  // page and its records.
  bool notRefreshedShown = false;
  // Per tree: a change of the server's groups and agents (or another server) that the tree view has not been
  // handed yet. The main worker's own.
  bool treesStale[2] = {};
  // Stops the other threads, deletes the queries, closes the session and says "Disconnected".
  void EndSession();
  // Parks the poll rate unless it is parked already (caller holds WaitStateLock).
  void ParkPollRate();
  // Restores the parked poll rate, at least 1000 ms, when it is parked (caller holds WaitStateLock).
  void RestorePollRate();
  // Wakes the worker for a records page: its event when it waits, else a waiter thread. FALSE when neither.
  BOOL WakeForDetails();
  // Sends the cache's page to the call-statistics host view and waits a bounded time for its hand-shake.
  void SendDetailsPage(AcdRecordPage* page);
  // Ends and closes the details threads.
  void JoinDetailsThreads();
  // Deletes query objects that an earlier session could not hand back (their views did not answer), after removing
  // the WM_ACD_REFRESH messages still queued for the views. User-interface thread.
  void ReleaseRetiredQueries();
  // The longest the worker takes to end once StopEvent is set: its current database call, the views' drain and
  // the rest of the end of the session.
  DWORD WorkerEndLimitMs() const;
  // Dispatches the queued WM_ACD_REFRESH messages of the views and messages sent from other threads.
  void PumpViewMessages();
  // Takes every query pointer out of the document under QueryLock and SelectionLock.
  std::vector<AcdQuery*> TakeQueries();

  HANDLE workerThread = nullptr;
  HANDLE viewUpdaterThread = nullptr;
  // The view-update thread's copy of the selection (the records query keeps its address).
  std::vector<AcdNamePair> viewSelection;
  // Query objects of ended sessions whose views had not taken their last messages; guarded by QueryLock.
  std::vector<AcdQuery*> retiredQueries;

  DECLARE_MESSAGE_MAP()
};
