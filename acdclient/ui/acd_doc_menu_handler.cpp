#include "acdclient/ui/acd_doc_menu_handler.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/engine/queries/query_modified.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/custom_date_dialog.h"
#include "acdclient/ui/poll_rate_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/select_server_dlg.h"
#include "acdclient/ui/settings_report.h"
#include "acdclient/ui/settings_sheet.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/win_app.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

IMPLEMENT_DYNCREATE(CAcdDocMenuHandler, CAcdDoc)

BEGIN_MESSAGE_MAP(CAcdDocMenuHandler, CAcdDoc)
  ON_COMMAND(ID_FILE_CONNECT, &CAcdDocMenuHandler::OnConnect)
  ON_UPDATE_COMMAND_UI(ID_FILE_CONNECT, &CAcdDocMenuHandler::OnUpdateConnect)
  ON_COMMAND(ID_FILE_DISCONNECT, &CAcdDocMenuHandler::OnDisconnect)
  ON_UPDATE_COMMAND_UI(ID_FILE_DISCONNECT, &CAcdDocMenuHandler::OnUpdateDisconnect)
  ON_COMMAND(ID_FILE_CHANGE_SERVER, &CAcdDocMenuHandler::OnChangeServer)
  ON_UPDATE_COMMAND_UI(ID_FILE_CHANGE_SERVER, &CAcdDocMenuHandler::OnUpdateChangeServer)
  ON_COMMAND(ID_VIEW_SHOW_GRAPHICS, &CAcdDocMenuHandler::OnShowChartBar)
  ON_UPDATE_COMMAND_UI(ID_VIEW_SHOW_GRAPHICS, &CAcdDocMenuHandler::OnUpdateShowChartBar)
  ON_COMMAND(ID_OPTIONS_POLL_RATE, &CAcdDocMenuHandler::OnPollRate)
  ON_COMMAND(ID_TIMEFRAME_DAILY, &CAcdDocMenuHandler::OnTimeFrameDaily)
  ON_UPDATE_COMMAND_UI(ID_TIMEFRAME_DAILY, &CAcdDocMenuHandler::OnUpdateTimeFrameDaily)
  ON_COMMAND(ID_TIMEFRAME_WEEKLY, &CAcdDocMenuHandler::OnTimeFrameWeekly)
  ON_UPDATE_COMMAND_UI(ID_TIMEFRAME_WEEKLY, &CAcdDocMenuHandler::OnUpdateTimeFrameWeekly)
  ON_COMMAND(ID_TIMEFRAME_MONTHLY, &CAcdDocMenuHandler::OnTimeFrameMonthly)
  ON_UPDATE_COMMAND_UI(ID_TIMEFRAME_MONTHLY, &CAcdDocMenuHandler::OnUpdateTimeFrameMonthly)
  ON_COMMAND(ID_TIMEFRAME_CUSTOM, &CAcdDocMenuHandler::OnTimeFrameCustom)
  ON_UPDATE_COMMAND_UI(ID_TIMEFRAME_CUSTOM, &CAcdDocMenuHandler::OnUpdateTimeFrameCustom)
  ON_COMMAND(ID_OPTIONS_SETTINGS, &CAcdDocMenuHandler::OnSettings)
END_MESSAGE_MAP()

namespace {

const LPCTSTR kNoSession = "no session";
// How often a wait for a session step looks at the window's messages.
const DWORD kAnswerSliceMs = 20;

}  // namespace

CAcdDocMenuHandler::CAcdDocMenuHandler() = default;
CAcdDocMenuHandler::~CAcdDocMenuHandler() = default;

DWORD WINAPI AcdWorkerThreadProc(LPVOID param) {
  if (param) static_cast<CAcdDoc*>(param)->RunWorker();
  return 0;
}

// ---- session ----------------------------------------------------------------------------------------------------------

void CAcdDocMenuHandler::StartSession() {
  CWnd* main = AfxGetMainWnd();
  mainWnd = main ? main->GetSafeHwnd() : nullptr;
  SetTitle(kNoSession);
  OnConnect();
}

void CAcdDocMenuHandler::OnConnectionStatusShown() {
  if (!connection->IsConnected() && GetTitle() != kNoSession) SetTitle(kNoSession);
}

void CAcdDocMenuHandler::SendConnectionStatus(const CString& text) {
  {
    CriticalSectionLock lock(&WaitStateLock);
    statusText = text;
  }
  // Sent, not posted, so the pane shows it before a blocking call; the frame copies the text before it returns.
  CString copy = text;
  if (mainWnd) ::SendMessage(mainWnd, WM_ACD_REFRESH, ACD_PANE_CONNECTION, (LPARAM)&copy);
}

void CAcdDocMenuHandler::OnConnect() {
  if (connection->IsConnected() > 0 || !treesRegistered || !hostsRegistered) return;
  DWORD wait = (DWORD)std::min<long long>(2LL * GetPollRate(), INT_MAX);
  if (!WaitForWorker(wait)) {
    theLog.Write("ERROR! Wait for thread over event failed (connect)");
    return;
  }
  serverCount = 0;
  running = 0;

  CConnectionDialog dialog(nullptr, ReportSetAsideSettings);
  if (dialog.DoModal() != IDOK) return;

  SendConnectionStatus("Connecting, please wait...");
  theLog.Write("Connect started to %s", (LPCTSTR)dialog.m_strHostAddress);
  int connected = 0;
  bool answered;
  {
    CWaitCursor waitCursor;
    answered = RunAnswering(
        [&] { connected = connection->Connect(dialog.m_strHostAddress, dialog.m_strUserName, dialog.m_strPassword); });
    waitCursor.Restore();
  }
  if (!answered) {
    theLog.Write("Connect given up by the user");
    connection->Close();
    SendConnectionStatus("Disconnected");
    return;
  }
  // What an administrator needs to find or mend in the option files, once per connect: which file set each option
  // (never its value: a password may be among them) and the lines passed over.
  std::string taken;
  for (const AcdOptionSetting& s : connection->GetOptionSettings())
    taken += (taken.empty() ? "" : ", ") + s.name + " (" + s.Place() + ")";
  if (!taken.empty()) theLog.Write(CString("Option files set: " + taken));
  for (const std::string& note : connection->GetOptionNotes()) theLog.Write(CString("Option files: " + note));
  if (!connected) {
    // The server's text is data: logged and shown as it is, never used as a format.
    CString error = connection->GetError();
    theLog.Write(error);
    AfxMessageBox(ConnectFailureText(dialog.m_strHostAddress, connection->GetFailure()), MB_OK);
    SendConnectionStatus("Disconnected");
    return;
  }
  CString title;
  title.Format("session : %s", (LPCTSTR)dialog.GetConnectionName());
  theLog.Write("Connected to %s", (LPCTSTR)dialog.m_strHostAddress);
  theLog.Write("Session " + connection->GetTransport());
  CreateQueries(connection);
  SetTitle(title);
  SendConnectionStatus("Connected to MySQL database server: " + dialog.m_strHostAddress);

  OnChangeServer();
  if (serverCount < 1) {
    // Nothing to poll: the worker would run on an empty server name.
    AbandonSession();
    return;
  }
  if (!StartWorker()) {
    AbandonSession();
    return;
  }
}

bool CAcdDocMenuHandler::RunAnswering(const std::function<void()>& step) {
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread worker([&] {
    step();
    SetEvent(done);
  });
  bool givenUp = false, quit = false;
  WPARAM quitCode = 0;
  // Keys typed while the step runs are kept and handed back once it ends, as they would wait in the queue of a
  // window that is busy: a menu key pressed as the connection dialog closes still opens its menu.
  std::vector<MSG> typedAhead;
  auto takeKeys = [&](bool escGivesUp) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      if (escGivesUp && msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && !givenUp) {
        givenUp = true;
        connection->Abort();
      } else {
        typedAhead.push_back(msg);
      }
    }
  };
  while (WaitForSingleObject(done, kAnswerSliceMs) == WAIT_TIMEOUT) {
    MSG msg;
    // Paints run (and with them the messages other threads send); of the keys only Esc acts, as in a modal wait.
    while (PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quit = true;
        quitCode = msg.wParam;
      } else {
        DispatchMessage(&msg);
      }
    }
    takeKeys(true);
  }
  worker.join();
  CloseHandle(done);
  // The keys still queued go behind the ones taken, so the order typed holds; the step has ended, so an Esc among
  // them is only a key.
  if (!typedAhead.empty()) takeKeys(false);
  for (const MSG& key : typedAhead) PostMessage(key.hwnd, key.message, key.wParam, key.lParam);
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  return !givenUp;
}

void CAcdDocMenuHandler::AbandonSession() {
  for (AcdQuery* query : TakeQueries()) delete query;
  {
    CriticalSectionLock lock(&QueryLock);
    connection->Close();
  }
  SetTitle(kNoSession);
  SendConnectionStatus("Disconnected");
}

void CAcdDocMenuHandler::OnDisconnect() { Disconnect(); }

void CAcdDocMenuHandler::OnChangeServer() {
  CString names[10];
  int count = 0;
  bool answered;
  {
    CWaitCursor waitCursor;
    answered = RunAnswering([&] {
      CriticalSectionLock lock(&QueryLock);
      if (servListQuery) count = servListQuery->FetchServerNames(names);
    });
    waitCursor.Restore();
  }
  serverCount = answered ? count : 0;
  if (!answered) {
    // Given up: the caller ends the session as it does for an empty list.
    theLog.Write("Reading the server list given up by the user");
    SetServerName(CString());
    return;
  }
  if (count < 1) {
    SetServerName(CString());
    // A session lost while the list was read is not an empty list: the library's text says what happened, or,
    // once a failed ping has closed the session, a text of ours (the library's is gone with the handle).
    CString error =
        connection->IsConnected() ? connection->GetError() : CString("The connection to the database server was lost");
    if (!error.IsEmpty()) {
      theLog.Write(error);
      AfxMessageBox(error, MB_OK);
      return;
    }
    AfxMessageBox("No Corvane ACD server found in DB, check connection between Corvane and ACD Service", MB_OK);
    return;
  }
  if (count >= 2) {
    CSelectServerDlg dialog;
    dialog.SetServerList(names, count);
    dialog.m_strSelected = GetServerName();
    if (dialog.DoModal() == IDOK) SetServerName(dialog.m_strSelected);
  } else {
    SetServerName(names[0]);
  }
  ReadTreesAgain();
}

CString CAcdDocMenuHandler::ConnectFailureText(const CString& host, const AcdConnectFailure& failure) {
  const std::string at = host.IsEmpty() ? "(no host address)" : (LPCTSTR)host;
  // "<file> (line <n>)": where an option was set.
  auto where = [](const AcdOptionSetting& s) { return s.file + " (line " + std::to_string(s.line) + ")"; };
  // The authority the server's certificate was checked against: "ssl-ca names in <file> (line <n>)".
  const std::string authority =
      failure.authority.name.empty() ? "" : failure.authority.name + " names in " + where(failure.authority);
  std::string cause;
  // TLS refusals come from the library itself, not from the server.
  bool library = false;
  switch (failure.cause) {
    case AcdConnectCause::AccessDenied:
      cause = "The database server at " + at + " did not accept the user name and password.";
      if (!failure.tlsAsked)
        cause += " The connection was not encrypted: if the server takes only encrypted connections, its certificate "
                 "authority (ssl-ca) belongs in the client option files.";
      break;
    case AcdConnectCause::DatabaseDenied:
      cause = "The database server at " + at + " accepted the user name and password, but that user may not read "
              "the ACD database (\"acd_db\").";
      break;
    case AcdConnectCause::NoDatabase:
      cause = "The database server at " + at + " holds no ACD database (\"acd_db\").";
      break;
    case AcdConnectCause::HostNotAllowed:
      cause = "The database server at " + at + " does not accept connections from this computer.";
      break;
    case AcdConnectCause::UnknownHost: cause = "The host name " + at + " is not known: check the host address."; break;
    case AcdConnectCause::NoAnswer:
      cause = "No database server answers at " + at + ": it is not running there, its port is closed, or the "
              "network does not reach it.";
      break;
    case AcdConnectCause::Unreachable:
      cause = at + " cannot be reached from this computer: check the host address and the network.";
      break;
    case AcdConnectCause::LinkLost:
      cause = "The database server at " + at + " ended the connection while it was being made.";
      break;
    case AcdConnectCause::TlsFileUnreadable:
      library = true;
      cause = "The file " + failure.unreadable.value + " that " + failure.unreadable.name + " names in " +
              where(failure.unreadable) + " cannot be read (" + (LPCTSTR)failure.reason +
              "), so no encrypted connection was made to the database server at " + at + ".";
      break;
    case AcdConnectCause::TlsNotOffered:
      library = true;
      cause = "The database server at " + at + " does not offer an encrypted connection, which " +
              (authority.empty() ? std::string("the client option files ask for")
                                 : failure.authority.name + " in " + where(failure.authority) + " asks for") +
              ", so the connection was not made.";
      break;
    case AcdConnectCause::TlsUntrusted:
      library = true;
      cause = "The certificate of the database server at " + at +
              " could not be verified with the certificate authority that " + authority +
              ", so the connection was not made.";
      break;
    case AcdConnectCause::TlsOtherHost:
      library = true;
      cause = "The certificate of the database server at " + at + " is signed by the certificate authority that " +
              authority + ", but it is not made out to that host address, so the connection was not made: connect "
              "by a name or address that the certificate holds.";
      break;
    case AcdConnectCause::TlsFailed:
      library = true;
      cause = "The encrypted connection to the database server at " + at +
              " could not be made with the TLS settings of the client option files.";
      break;
    case AcdConnectCause::None:
    case AcdConnectCause::Other: cause = "The connection to the database server at " + at + " failed."; break;
  }
  return CString(cause + (library ? "\n\nThe client library's answer: " : "\n\nThe server's answer: ")) +
         failure.text;
}

// ---- options ----------------------------------------------------------------------------------------------------------

int CAcdDocMenuHandler::PollRateSeconds(int ms) {
  if (ms < 1000) return 1;
  int seconds = ms / 1000;
  if (ms % 1000 > 500) ++seconds;
  return seconds;
}

void CAcdDocMenuHandler::OnPollRate() {
  CPollRateDialog dialog;
  dialog.m_nSeconds = PollRateSeconds(GetPollRate());
  if (dialog.DoModal() == IDOK) SetPollRate(dialog.m_nSeconds * 1000);
  SetEvent(UpdateNowEvent);
}

void CAcdDocMenuHandler::OnShowChartBar() {
  showChartBar = showChartBar ? 0 : 1;
  for (HWND host : hostWnd)
    if (host) ::SendMessage(host, WM_ACD_REFRESH, ACD_REFRESH_CHART_FLAG, (LPARAM)&showChartBar);
  // The active page redraws with or without bars at once. The result is read under the query lock, which the
  // worker takes to replace it.
  CriticalSectionLock lock(&QueryLock);
  HWND host = nullptr;
  AcdGridResult* result = nullptr;
  int tree = activeTree, page = activeGrid;
  if (queriesCreated && tree >= 0 && tree < 2 && page >= 0 && page < 3 && gridQueries[tree][page]) {
    host = hostWnd[page];
    result = &gridQueries[tree][page]->result;
  }
  // A waiting view-update thread is not released by this message: the views acknowledge each posted refresh.
  if (host && result) ::SendMessage(host, WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)result);
}

void CAcdDocMenuHandler::OnTimeFrameDaily() {
  SetTimeFrame(0);
  SetEvent(UpdateNowEvent);
}

void CAcdDocMenuHandler::OnTimeFrameWeekly() {
  SetTimeFrame(1);
  SetEvent(UpdateNowEvent);
}

void CAcdDocMenuHandler::OnTimeFrameMonthly() {
  SetTimeFrame(2);
  SetEvent(UpdateNowEvent);
}

void CAcdDocMenuHandler::OnTimeFrameCustom() {
  COleDateTime start, end;
  GetTimeWindow(&start, &end);
  // Only OK switches to the custom frame: a cancelled dialog keeps the frame in force, so the figures never stop
  // moving behind the user's back.
  CCustomDateDialog dialog;
  dialog.m_dtStart = start;
  dialog.m_dtEnd = end;
  if (dialog.DoModal() == IDOK) SetCustomPeriod(dialog.m_dtStart, dialog.m_dtEnd);
  SetEvent(UpdateNowEvent);
}

void CAcdDocMenuHandler::OnSettings() {
  CSettingsSheet sheet("Configuration Settings", nullptr, 0);
  sheet.DoModal();
}

// ---- views ------------------------------------------------------------------------------------------------------------

void CAcdDocMenuHandler::SetActiveGrid(int page) { CAcdDoc::SetActiveGrid(page); }

bool CAcdDocMenuHandler::IsFirstKeyChanged(const std::vector<AcdNamePair>& oldKeys,
                                           const std::vector<AcdNamePair>& newKeys) {
  AcdNamePair a = oldKeys.empty() ? AcdNamePair() : oldKeys.front();
  AcdNamePair b = newKeys.empty() ? AcdNamePair() : newKeys.front();
  return a.first != b.first || a.second != b.second;
}

void CAcdDocMenuHandler::SetSelection(const std::vector<AcdNamePair>& keys, int tree) {
  if (keys.empty() || tree < 0 || tree > 1) return;
  bool changed;
  {
    CriticalSectionLock lock(&SelectionLock);
    bool wake = tree != activeTree;
    if (activeGrid == 2 && IsFirstKeyChanged(selection, keys)) wake = true;
    changed = tree != activeTree || selection != keys;
    selection = keys;
    if (wake) SetEvent(UpdateNowEvent);
    activeTree = tree;
    SetEvent(ViewsDirtyEvent);
  }
  if (changed) AnswerChanged(false);
}

// ---- update-UI --------------------------------------------------------------------------------------------------------

void CAcdDocMenuHandler::OnUpdateConnect(CCmdUI* pCmdUI) { pCmdUI->Enable(connection->IsConnected() <= 0); }

void CAcdDocMenuHandler::OnUpdateDisconnect(CCmdUI* pCmdUI) {
  pCmdUI->Enable(connection->IsConnected() > 0 && running);
}

void CAcdDocMenuHandler::OnUpdateChangeServer(CCmdUI* pCmdUI) {
  pCmdUI->Enable(connection->IsConnected() > 0 && serverCount > 1);
}

void CAcdDocMenuHandler::OnUpdateShowChartBar(CCmdUI* pCmdUI) { pCmdUI->SetCheck(showChartBar ? 1 : 0); }
void CAcdDocMenuHandler::OnUpdateTimeFrameDaily(CCmdUI* pCmdUI) { pCmdUI->SetCheck(timeFrame == 0); }
void CAcdDocMenuHandler::OnUpdateTimeFrameWeekly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(timeFrame == 1); }
void CAcdDocMenuHandler::OnUpdateTimeFrameMonthly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(timeFrame == 2); }
void CAcdDocMenuHandler::OnUpdateTimeFrameCustom(CCmdUI* pCmdUI) { pCmdUI->SetCheck(timeFrame == 3); }
