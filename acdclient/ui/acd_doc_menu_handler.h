// CAcdDocMenuHandler: the document of the monitor. It gives the data engine's document its user-level behaviour:
// the commands of the menu and tool bar with their update-UI rules, the first connect, and the entry points through
// which the views tell the document about themselves.
#pragma once
#include <functional>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/session/connection.h"

class CCmdUI;

class CAcdDocMenuHandler : public CAcdDoc {
  DECLARE_DYNCREATE(CAcdDocMenuHandler)

public:
  CAcdDocMenuHandler();
  ~CAcdDocMenuHandler() override;

  // Called once by the main frame at its first title update: remembers the main window and connects.
  void StartSession();
  // The main window showed a text in the connection pane: a session that the worker ended by itself (a failed
  // pass) is then over, and the title says "no session" as after Disconnect.
  void OnConnectionStatusShown();

  // A tree view (tree 0 groups, 1 agents) or a host view (page 0..2) made its window: its handle and its hand-shake
  // event (GetEvent) are stored. The flag of its kind is down during the call and up after it.
  using CAcdDoc::RegisterHostView;
  using CAcdDoc::RegisterTreeView;
  template <class View>
  void RegisterTreeView(View* view, int tree) {
    CAcdDoc::RegisterTreeView(view ? view->GetSafeHwnd() : nullptr, view ? view->GetEvent() : nullptr, tree);
  }
  template <class View>
  void RegisterHostView(View* view, int page) {
    CAcdDoc::RegisterHostView(view ? view->GetSafeHwnd() : nullptr, view ? view->GetEvent() : nullptr, page);
  }

  // The page that became active (0..2).
  void SetActiveGrid(int page);
  // A new selection in a tree: the parent and item texts of each selected item.
  void SetSelection(const std::vector<AcdNamePair>& keys, int tree);
  // Whether the first keys of two selections differ (an empty list counts as two empty names).
  static bool IsFirstKeyChanged(const std::vector<AcdNamePair>& oldKeys, const std::vector<AcdNamePair>& newKeys);
  bool IsShowChartBar() const { return showChartBar != 0; }

  // Commands.
  void OnConnect();
  void OnDisconnect();
  void OnChangeServer();
  void OnPollRate();
  void OnShowChartBar();
  void OnTimeFrameDaily();
  void OnTimeFrameWeekly();
  void OnTimeFrameMonthly();
  void OnTimeFrameCustom();
  void OnSettings();

  // Update-UI rules.
  void OnUpdateConnect(CCmdUI* pCmdUI);
  void OnUpdateDisconnect(CCmdUI* pCmdUI);
  void OnUpdateChangeServer(CCmdUI* pCmdUI);
  void OnUpdateShowChartBar(CCmdUI* pCmdUI);
  void OnUpdateTimeFrameDaily(CCmdUI* pCmdUI);
  void OnUpdateTimeFrameWeekly(CCmdUI* pCmdUI);
  void OnUpdateTimeFrameMonthly(CCmdUI* pCmdUI);
  void OnUpdateTimeFrameCustom(CCmdUI* pCmdUI);

  // The poll-rate dialog's seconds for an interval in milliseconds: to the nearest second, a remainder of exactly
  // 500 ms going down, at least 1.
  static int PollRateSeconds(int ms);
  // What a failed connect tells the user: its cause in plain words, naming the option file and line that set what
  // a TLS refusal comes from, then the library's own text for whoever looks further. A refusal of a link that asked
  // for no TLS adds that the link was not encrypted.
  static CString ConnectFailureText(const CString& host, const AcdConnectFailure& failure);

protected:
  // Sends a status text to the connection pane of the main window and waits until it is shown.
  void SendConnectionStatus(const CString& text);
  // Ends a session that was opened but cannot poll (no ACD server): queries deleted, session closed.
  void AbandonSession();
  // Runs a step of the session (connect, the server list) on a thread of its own while this thread waits with the
  // window repainting and sent messages served; Esc gives the step up (AcdConnection::Abort), other keys are handed
  // back when it ends. False when given up.
  bool RunAnswering(const std::function<void()>& step);

  DECLARE_MESSAGE_MAP()
};

// The main worker's thread function: runs CAcdDoc::RunWorker on the document it is given.
DWORD WINAPI AcdWorkerThreadProc(LPVOID param);
