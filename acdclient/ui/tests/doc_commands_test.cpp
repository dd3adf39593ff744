// The document's commands without a server: time frames, the poll rate, chart bars, selections and the refused
// connects.
#include <gtest/gtest.h>

#include <functional>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/ui/custom_date_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/framework/wrappers/date_time_ctrl.h"
#include "platform/menus/menu.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

// Each test gets an application of its own, started on a fresh registry and stopped afterwards.
// doc is borrowed from that application, so it must not be used once StopApp has run, and no test
// deletes it.
class DocCommandsTest : public ::testing::Test {
protected:
  // A failed ASSERT here makes gtest skip the test body, so the tests can use doc without checking
  // it for null. TearDown still runs then.
  void SetUp() override {
    FreshRegistry();
    ASSERT_TRUE(StartApp());
    doc = Doc();
    ASSERT_NE(nullptr, doc);
    // Comes after the start, so that the steps a test scripts are not mixed with what the start
    // needed.
    platform::headless::ResetModalScript();
  }
  void TearDown() override { StopApp(); }
  // A timeout of 0 asks for the state without blocking. On an auto-reset event a successful wait
  // also uses up the signal, so a test asks for a set event once after each ClearEvents.
  static bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
  // Starting the application or preparing a case may already have signalled these events. Called
  // just before the step under test, this makes sure that a signal seen later comes from that
  // step.
  void ClearEvents() {
    ResetEvent(doc->UpdateNowEvent);
    ResetEvent(doc->ViewsDirtyEvent);
  }
  CAcdDocMenuHandler* doc = nullptr;
};

// Keeps the order of the pairs, which matters because the wake rule for grid 2 looks at the first
// key alone. Keys({}) gives an empty list.
std::vector<AcdNamePair> Keys(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  std::vector<AcdNamePair> keys;
  for (auto& p : pairs) keys.push_back(AcdNamePair(p.first, p.second));
  return keys;
}

}  // namespace

// The commands go to the frame window as WM_COMMAND, so their routing from the frame to the
// document is tested along with the handlers.
TEST_F(DocCommandsTest, TimeFramesSetFrameLengthAndWakeTheWorker) {
  struct Case {
    UINT command;
    int frame;
    int days;
  };
  // Daily has to stay last: the checks after the loop expect frame 0, a window of one day and the
  // check mark on the daily item.
  const Case cases[] = {{ID_TIMEFRAME_WEEKLY, 1, 7}, {ID_TIMEFRAME_MONTHLY, 2, 30}, {ID_TIMEFRAME_DAILY, 0, 1}};
  for (const Case& c : cases) {
    ClearEvents();
    Frame()->SendMessage(WM_COMMAND, c.command);
    EXPECT_EQ(c.frame, doc->GetTimeFrame());
    EXPECT_EQ(c.days, (int)doc->windowLength.GetDays());
    EXPECT_TRUE(IsSet(doc->UpdateNowEvent));
  }
  // Daily moves the window to end now, one day long, at once.
  COleDateTime start, end;
  // The window's end may lag the clock by up to 5 seconds, which leaves room for a slow run. The
  // length may be off by 1e-6 days, about 0.09 seconds.
  doc->GetTimeWindow(&start, &end);
  EXPECT_LT((COleDateTime::GetCurrentTime() - end).GetTotalSeconds(), 5.0);
  EXPECT_NEAR(1.0, (end - start).GetTotalDays(), 1e-6);
  // The menu's check marks follow the frame.
  for (UINT id : {ID_TIMEFRAME_DAILY, ID_TIMEFRAME_WEEKLY, ID_TIMEFRAME_MONTHLY, ID_TIMEFRAME_CUSTOM}) {
    // Stands in for a menu item and records what the document's update handler asks for. check
    // starts at -1, so an item whose handler never calls SetCheck fails, whether 0 or 1 is
    // expected.
    struct CheckUI : CCmdUI {
      int check = -1;
      void SetCheck(int n) override { check = n; }
    } ui;
    ui.m_nID = id;
    ui.DoUpdate(doc, FALSE);
    EXPECT_EQ(id == ID_TIMEFRAME_DAILY ? 1 : 0, ui.check) << id;
  }
}

TEST_F(DocCommandsTest, OnlyTheChosenTimeFrameItemIsCheckedNotTheTimeframeEntry) {
  // The menus are found by position: Options is the third title (2) and Timeframe its second entry
  // (1). The same positions go into the WM_INITMENUPOPUP messages below, so moving either entry
  // means changing both places.
  HMENU options = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 2);
  HMENU frames = ::GetSubMenu(options, 1);
  ASSERT_TRUE(options && frames);
  const UINT ids[] = {ID_TIMEFRAME_DAILY, ID_TIMEFRAME_WEEKLY, ID_TIMEFRAME_MONTHLY, ID_TIMEFRAME_CUSTOM};
  for (UINT chosen : {ID_TIMEFRAME_DAILY, ID_TIMEFRAME_MONTHLY, ID_TIMEFRAME_WEEKLY}) {
    Frame()->SendMessage(WM_COMMAND, chosen);
    // Options opens, then its Timeframe popup, as the menu bar opens them.
    Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)options, MAKELPARAM(2, FALSE));
    // The entry that opens the popup must stay unchecked and enabled whichever frame is chosen,
    // even though MFC updates such an entry under the id of its popup's first item.
    EXPECT_FALSE(::GetMenuState(options, 1, MF_BYPOSITION) & (MF_CHECKED | MFT_RADIOCHECK)) << chosen;
    EXPECT_FALSE(::GetMenuState(options, 1, MF_BYPOSITION) & MF_GRAYED) << chosen;
    Frame()->SendMessage(WM_INITMENUPOPUP, (WPARAM)frames, MAKELPARAM(1, FALSE));
    for (UINT id : ids) EXPECT_EQ(id == chosen, (::GetMenuState(frames, id, MF_BYCOMMAND) & MF_CHECKED) != 0) << id;
  }
}

// Whatever way the dialog is left without OK, the frame in force stays: a frozen custom window would stop the figures.
TEST_F(DocCommandsTest, CancelledCustomPeriodKeepsTheFrameInForce) {
  const COleDateTime start(2026, 3, 1, 8, 0, 0), end(2026, 3, 2, 17, 30, 0);
  // leave plays the user: it runs while the dialog is open and gets the dialog's window. The three
  // cases reach the cancel by different routes: a button, a key and the non-client area.
  struct Case {
    const char* how;
    std::function<void(HWND dialog)> leave;
  } cases[] = {
      {"Cancel button", [](HWND dialog) { ClickItem(::GetDlgItem(dialog, IDCANCEL)); }},
      {"Esc", [](HWND dialog) {
         ::SetFocus(::GetDlgItem(dialog, IDC_START_DATE));
         // The focus is on the start date control at this point, so Esc has to cancel the dialog
         // even while one of its children has the keyboard.
         platform::headless::PressKey(VK_ESCAPE);
       }},
      {"close box", [](HWND dialog) {
         RECT window;
         ::GetWindowRect(dialog, &window);
         // Halfway down the caption: below the top border by half the caption's height.
         const int y = window.top + ::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYCAPTION) / 2;
         // Walks along the caption from the right edge until the dialog itself reports its close
         // box, so the test depends neither on the width of the button nor on its exact place.
         // WM_NCHITTEST takes screen coordinates, as GetWindowRect gives them.
         for (int x = window.right - 1; x > window.left; --x) {
           if (::SendMessage(dialog, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != HTCLOSE) continue;
           platform::headless::MouseDown(POINT{x, y});
           platform::headless::MouseUp(POINT{x, y});
           // Stops at the first hit; going on would click again for each further pixel of the
           // close box, on a dialog that has already been told to close.
           return;
         }
         ADD_FAILURE() << "no close box";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // The order matters: first a custom period is stored that a faulty cancel could bring into
    // force, then the weekly frame (1) is made the one that has to survive.
    doc->SetCustomPeriod(start, end);
    doc->SetTimeFrame(1);
    ClearEvents();
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      // Leaves the dialog to end through its own handling of the input. The 0 returned below is
      // therefore not the dialog's result, which the log shows as IDCANCEL.
      answered = false;
      c.leave(e.hwnd);
      return 0;
    });
    Frame()->SendMessage(WM_COMMAND, ID_TIMEFRAME_CUSTOM);
    // No step left means that the dialog did open and the script ran. It is an ASSERT because the
    // next line reads the last entry of the log, which must exist.
    ASSERT_EQ(0, platform::headless::PendingModalSteps("Dialog"));
    EXPECT_EQ(IDCANCEL, platform::headless::ModalLog().back().result);
    EXPECT_EQ(1, doc->GetTimeFrame());
    EXPECT_EQ(7, (int)doc->windowLength.GetDays());
    // What the next start reads is the weekly frame too.
    doc->SaveSettings();
    // The profile holds the frame as text, "1" for weekly. A "3" here would mean that the
    // cancelled custom frame had been saved.
    EXPECT_EQ(CString("1"), CAcdDoc::GetSettingsProfile().GetProfileString("Settings", "time_frame"));
    // The command wakes the worker even when the dialog was cancelled and nothing changed.
    EXPECT_TRUE(IsSet(doc->UpdateNowEvent));
  }
}

// The period set first differs from the one entered in all four fields, so a field that the dialog
// failed to hand over would show up in the result.
TEST_F(DocCommandsTest, CustomPeriodTakesTheDialogsStartAndEnd) {
  doc->SetCustomPeriod(COleDateTime(2026, 3, 1, 8, 0, 0), COleDateTime(2026, 3, 2, 17, 30, 0));
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // Each end of the period is put together from two controls. The date control gives 10 April
    // 2026 and the time control 9:15 on 1 January; the expected start is 10 April 9:15, so the
    // time control's own date must be dropped.
    auto set = [&](int id, const COleDateTime& value) {
      SYSTEMTIME st{};
      value.GetAsSystemTime(st);
      ::SendMessage(DialogItem(e, id), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    };
    set(IDC_START_DATE, COleDateTime(2026, 4, 10, 0, 0, 0));
    set(IDC_START_TIME, COleDateTime(2026, 1, 1, 9, 15, 0));
    set(IDC_END_DATE, COleDateTime(2026, 4, 12, 0, 0, 0));
    set(IDC_END_TIME, COleDateTime(2026, 1, 1, 18, 45, 30));
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  // SendMessage returns only after the dialog has closed, so the step has to be scripted before it
  // and the new period can be read right after it.
  Frame()->SendMessage(WM_COMMAND, ID_TIMEFRAME_CUSTOM);
  COleDateTime s, e;
  doc->GetTimeWindow(&s, &e);
  EXPECT_TRUE(s == COleDateTime(2026, 4, 10, 9, 15, 0)) << (LPCTSTR)s.Format();
  EXPECT_TRUE(e == COleDateTime(2026, 4, 12, 18, 45, 30)) << (LPCTSTR)e.Format();
  // 3 is the custom frame; accepting the dialog selects it as well as storing the period.
  EXPECT_EQ(3, doc->GetTimeFrame());
}

// A failed connect says why in plain words, then gives the library's text as it came.
TEST(ConnectFailureText, NamesTheCauseAndKeepsTheServersWords) {
  const char* kNoAnswer = "No database server answers at 10.1.2.3: it is not running there, its port is closed, or "
                          "the network does not reach it.";
  struct Case {
    AcdConnectCause cause;
    const char* library;
    const char* expected;
  } cases[] = {
      {AcdConnectCause::NoAnswer, "Can't connect to server on '10.1.2.3' (115)", kNoAnswer},
      {AcdConnectCause::Unreachable, "Can't connect to server on '10.1.2.3' (113)",
       "10.1.2.3 cannot be reached from this computer: check the host address and the network."},
      {AcdConnectCause::AccessDenied, "Access denied for user 'root'@'10.0.0.1' (using password: YES)",
       "The database server at 10.1.2.3 did not accept the user name and password."},
      {AcdConnectCause::DatabaseDenied, "Access denied for user 'acd'@'%' to database 'acd_db'",
       "The database server at 10.1.2.3 accepted the user name and password, but that user may not read the ACD "
       "database (\"acd_db\")."},
      {AcdConnectCause::NoDatabase, "Unknown database 'acd_db'",
       "The database server at 10.1.2.3 holds no ACD database (\"acd_db\")."},
      {AcdConnectCause::HostNotAllowed, "Host '10.0.0.1' is not allowed to connect to this MariaDB server",
       "The database server at 10.1.2.3 does not accept connections from this computer."},
      {AcdConnectCause::UnknownHost, "Unknown server host '10.1.2.3' (-2)",
       "The host name 10.1.2.3 is not known: check the host address."},
      {AcdConnectCause::LinkLost,
       "Lost connection to server at 'handshake: reading initial communication packet', system error: 0",
       "The database server at 10.1.2.3 ended the connection while it was being made."},
      {AcdConnectCause::Other, "Something new %s %d (7)", "The connection to the database server at 10.1.2.3 failed."},
  };
  for (const Case& c : cases) {
    AcdConnectFailure failure;
    failure.cause = c.cause;
    failure.text = c.library;
    // Keeps the note about an unencrypted connection out of the AccessDenied text; the next test
    // covers that note with tlsAsked false.
    failure.tlsAsked = true;
    std::string text = (LPCTSTR)CAcdDocMenuHandler::ConnectFailureText("10.1.2.3", failure);
    // The library's text must come through unchanged. The last case holds "%s %d", which would be
    // garbled if the text were ever used as a format string.
    EXPECT_EQ(std::string(c.expected) + "\n\nThe server's answer: " + c.library, text);
  }
}

// TLS: the library refuses (its own words follow) and the box names the file and line that set the authority, or
// a server that takes only encrypted links refuses a plain one.
TEST(ConnectFailureText, SaysWhyAnEncryptedLinkWasNotMadeAndWhereItWasAskedFor) {
  AcdOptionSetting authority;
  authority.name = "ssl-ca";
  authority.value = "/etc/mysql/acd-ca.pem";
  authority.file = "/etc/mysql/mariadb.conf.d/50-client.cnf";
  authority.line = 3;
  AcdOptionSetting key = authority;
  key.name = "ssl-key";
  key.value = "/etc/mysql/client-key.pem";
  key.line = 5;
  // withAuthority decides both whether TLS was asked for and whether the setting that asked is
  // known. Without it, the TlsNotOffered text falls back to naming the client option files in
  // general.
  struct Case {
    AcdConnectCause cause;
    bool withAuthority;
    const char* library;
    const char* expected;
  } cases[] = {
      {AcdConnectCause::TlsOtherHost, true, "TLS/SSL error: Validation of SSL server certificate failed",
       "The certificate of the database server at db1 is signed by the certificate authority that ssl-ca names in "
       "/etc/mysql/mariadb.conf.d/50-client.cnf (line 3), but it is not made out to that host address, so the "
       "connection was not made: connect by a name or address that the certificate holds.\n\nThe client library's "
       "answer: "},
      {AcdConnectCause::TlsUntrusted, true, "TLS/SSL error: self-signed certificate in certificate chain",
       "The certificate of the database server at db1 could not be verified with the certificate authority that "
       "ssl-ca names in /etc/mysql/mariadb.conf.d/50-client.cnf (line 3), so the connection was not made.\n\nThe "
       "client library's answer: "},
      {AcdConnectCause::TlsNotOffered, true, "TLS/SSL error: SSL is required, but the server does not support it",
       "The database server at db1 does not offer an encrypted connection, which ssl-ca in "
       "/etc/mysql/mariadb.conf.d/50-client.cnf (line 3) asks for, so the connection was not made.\n\nThe client "
       "library's answer: "},
      {AcdConnectCause::TlsNotOffered, false, "TLS/SSL error: SSL is required, but the server does not support it",
       "The database server at db1 does not offer an encrypted connection, which the client option files ask for, so "
       "the connection was not made.\n\nThe client library's answer: "},
      {AcdConnectCause::TlsFileUnreadable, true, "TLS/SSL error: No such file or directory (2)",
       "The file /etc/mysql/client-key.pem that ssl-key names in /etc/mysql/mariadb.conf.d/50-client.cnf (line 5) "
       "cannot be read (No such file or directory), so no encrypted connection was made to the database server at "
       "db1.\n\nThe client library's answer: "},
      {AcdConnectCause::TlsFailed, false, "TLS/SSL error: wrong version number",
       "The encrypted connection to the database server at db1 could not be made with the TLS settings of the "
       "client option files.\n\nThe client library's answer: "},
      {AcdConnectCause::AccessDenied, false, "Access denied for user 'acd'@'10.0.0.1' (using password: YES)",
       "The database server at db1 did not accept the user name and password. The connection was not encrypted: if "
       "the server takes only encrypted connections, its certificate authority (ssl-ca) belongs in the client "
       "option files.\n\nThe server's answer: "},
  };
  for (const Case& c : cases) {
    AcdConnectFailure failure;
    failure.cause = c.cause;
    failure.text = c.library;
    failure.tlsAsked = c.withAuthority;
    if (c.withAuthority) failure.authority = authority;
    // Set for every case, though only the TlsFileUnreadable text may use them. The other expected
    // texts prove that a key file and a reason left in the failure do not leak into unrelated
    // messages.
    failure.unreadable = key;
    failure.reason = "No such file or directory";
    std::string text = (LPCTSTR)CAcdDocMenuHandler::ConnectFailureText("db1", failure);
    // The expected text already ends with its lead-in, because that varies here: the Tls causes
    // quote the client library, while AccessDenied quotes the server.
    EXPECT_EQ(std::string(c.expected) + c.library, text);
  }
}

TEST(PollRateSeconds, RoundsToTheNearestSecondWithHalfGoingDown) {
  // Pairs of milliseconds and expected seconds. 5500 lies exactly between two seconds and gives 5,
  // while 5501 gives 6. 0 would round to 0 but is raised to 1, the lowest rate returned.
  const int cases[][2] = {{5500, 5}, {5501, 6}, {800, 1}, {0, 1}, {1000, 1}, {1499, 1}, {1501, 2}, {86400000, 86400}};
  for (auto& c : cases) EXPECT_EQ(c[1], CAcdDocMenuHandler::PollRateSeconds(c[0])) << c[0];
}

TEST_F(DocCommandsTest, PollRateDialogShowsSecondsAndSetsMilliseconds) {
  // A halfway value, so the dialog has to show 5 and not 6 if it uses the same rounding as
  // PollRateSeconds.
  doc->SetPollRate(5500);
  std::string shown;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    shown = ItemText(DialogItem(e, IDC_POLL_RATE));
    // The picture is taken before the new rate is typed, so it shows the dialog as it opened.
    EXPECT_TRUE(platform::headless::SnapshotWindow(e.hwnd, SnapshotPath("poll_rate_dialog.png")));
    SetItemText(DialogItem(e, IDC_POLL_RATE), "12");
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  ClearEvents();
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_POLL_RATE);
  // shown stays empty if the dialog never opens, so this also proves that the script ran. The 12
  // typed in is taken as seconds and stored as 12000 ms.
  EXPECT_EQ("5", shown);
  EXPECT_EQ(12000, doc->GetPollRate());
  EXPECT_TRUE(IsSet(doc->UpdateNowEvent));
  // Cancelled: the rate stays, the worker is still woken.
  ScriptModalAnswer("Dialog", IDCANCEL);
  ClearEvents();
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_POLL_RATE);
  EXPECT_EQ(12000, doc->GetPollRate());
  EXPECT_TRUE(IsSet(doc->UpdateNowEvent));
}

TEST_F(DocCommandsTest, ChartBarsSendThreeFlagsThenTheActivePagesResult) {
  std::vector<std::string> order;
  // A static pointer to this test's local vector, which collects the views' names in the order
  // they are refreshed. It is set back to null at the end because the vector dies with the test.
  RecordingView::order = &order;
  StandInViews views;
  views.Register(doc, Frame());
  // The bars start switched on, so the first command switches them off and the second switches
  // them on again.
  ASSERT_EQ(1, doc->IsShowChartBar());
  // Before any connect only the flags go out.
  Frame()->SendMessage(WM_COMMAND, ID_VIEW_SHOW_GRAPHICS);
  EXPECT_FALSE(doc->IsShowChartBar());
  EXPECT_EQ((std::vector<std::string>{"host0", "host1", "host2"}), order);
  for (auto& host : views.hosts) {
    ASSERT_EQ(1u, host.refreshes.size());
    EXPECT_EQ((WPARAM)ACD_REFRESH_CHART_FLAG, host.refreshes[0].code);
    // The message carries the address of the document's own flag, not its value, so the receiver
    // has to read the flag through the pointer.
    EXPECT_EQ((LPARAM)&doc->showChartBar, host.refreshes[0].data);
  }
  // With the queries made, the active page then gets its current result.
  doc->CreateQueries(doc->connection);
  doc->SetSelection(Keys({{"", "Gsales"}}), 1);
  doc->SetActiveGrid(1);
  // Clears only the shared order; each host keeps its own list of refreshes, so the counts below
  // include the first command.
  order.clear();
  Frame()->SendMessage(WM_COMMAND, ID_VIEW_SHOW_GRAPHICS);
  EXPECT_TRUE(doc->IsShowChartBar());
  EXPECT_EQ((std::vector<std::string>{"host0", "host1", "host2", "host1"}), order);
  // One flag from the first command, then a flag and the result from the second, which puts the
  // result at index 2. The count also shows that SetSelection and SetActiveGrid sent this host no
  // refresh themselves.
  ASSERT_EQ(3u, views.hosts[1].refreshes.size());
  EXPECT_EQ((WPARAM)ACD_REFRESH_DATA, views.hosts[1].refreshes[2].code);
  EXPECT_EQ((LPARAM)&doc->gridQueries[1][1]->result, views.hosts[1].refreshes[2].data);
  RecordingView::order = nullptr;
}

TEST_F(DocCommandsTest, SelectionWakesTheWorkerOnAnotherTreeOrANewFirstKeyOnCallStatistics) {
  struct Case {
    int grid;
    std::vector<AcdNamePair> oldKeys;
    int oldTree;
    std::vector<AcdNamePair> newKeys;
    int tree;
    bool wakes;
  };
  // Another tree wakes the worker on grids 0 and 2 alike. On the same tree only grid 2 reacts, and
  // only to its first key: adding a second key to Ga does not wake, while Ga to ga, or a change in
  // just the first name of the pair, does.
  const Case cases[] = {
      {0, Keys({{"", "Ga"}}), 0, Keys({{"", "Gb"}}), 0, false},
      {0, Keys({{"", "Ga"}}), 0, Keys({{"", "Aa"}}), 1, true},
      {1, Keys({{"", "Ga"}}), 1, Keys({{"", "Ga"}, {"Ga", "Ax"}}), 1, false},
      {2, Keys({{"", "Ga"}}), 0, Keys({{"", "Ga"}, {"Ga", "Ax"}}), 0, false},
      {2, Keys({{"", "Ga"}}), 0, Keys({{"", "Gb"}}), 0, true},
      {2, Keys({{"", "Ga"}}), 0, Keys({{"", "ga"}}), 0, true},
      {2, Keys({{"Ga", "Ax"}}), 0, Keys({{"Gb", "Ax"}}), 0, true},
      {2, Keys({}), 0, Keys({{"", "Ga"}}), 0, true},
      {2, Keys({{"", "Ga"}}), 0, Keys({{"", "Ga"}}), 1, true},
  };
  for (const Case& c : cases) {
    // The old state is written straight into the fields, so that SetSelection is the only setter
    // at work in each case.
    doc->selection = c.oldKeys;
    doc->activeTree = c.oldTree;
    doc->activeGrid = c.grid;
    ClearEvents();
    doc->SetSelection(c.newKeys, c.tree);
    EXPECT_EQ(c.wakes, IsSet(doc->UpdateNowEvent)) << "grid " << c.grid << " tree " << c.tree;
    // Set in every case, also when the worker is left asleep: the views must follow the selection
    // even if no new figures are needed.
    EXPECT_TRUE(IsSet(doc->ViewsDirtyEvent));
    EXPECT_EQ(c.tree, doc->activeTree.load());
    EXPECT_TRUE(doc->selection == c.newKeys);
  }
  // An empty list changes nothing.
  ClearEvents();
  // The last case left tree 1 active. Passing tree 0 with no keys must not change it, so the check
  // below would catch a tree stored before the empty list was turned away.
  doc->SetSelection({}, 0);
  EXPECT_FALSE(IsSet(doc->ViewsDirtyEvent));
  EXPECT_EQ(1, doc->activeTree.load());
}

TEST_F(DocCommandsTest, ActiveGridWakesOnlyOnAChange) {
  ClearEvents();
  // 0 is the grid that is active after the start, so choosing it again is no change.
  doc->SetActiveGrid(0);
  EXPECT_FALSE(IsSet(doc->UpdateNowEvent));
  doc->SetActiveGrid(2);
  EXPECT_TRUE(IsSet(doc->UpdateNowEvent));
  EXPECT_TRUE(IsSet(doc->ViewsDirtyEvent));
  EXPECT_EQ(2, doc->activeGrid.load());
}

TEST_F(DocCommandsTest, ConnectWaitsForRegistrationAndCancelChangesNothing) {
  // Until both kinds of view have registered, a connect is refused: no dialog.
  StandInViews views;
  views.Register(doc, Frame());
  // The combinations in which at least one kind of view is missing. The fourth, with both
  // registered, follows below and is the only one that may open the dialog.
  const BYTE flags[][2] = {{0, 0}, {1, 0}, {0, 1}};
  for (auto& f : flags) {
    doc->treesRegistered = f[0];
    doc->hostsRegistered = f[1];
    Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  }
  EXPECT_TRUE(ModalsOfKind("Dialog").empty());
  doc->treesRegistered = doc->hostsRegistered = 1;
  CString pane = Frame()->m_wndStatusBar.GetPaneText(1);
  // The answer has to be queued before the command, because SendMessage does not return while the
  // dialog is open.
  ScriptModalAnswer("Dialog", IDCANCEL);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  auto dialogs = ModalsOfKind("Dialog");
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("Connect to MySQL Server", dialogs.back().caption);
  CString caption;
  Frame()->GetWindowText(caption);
  EXPECT_EQ("VXA - no session", std::string((LPCTSTR)caption));
  // The pane text was saved before the command, so this compares with whatever the bar showed then
  // and does not depend on its wording.
  EXPECT_EQ(pane, Frame()->m_wndStatusBar.GetPaneText(1));
}

TEST(FirstKey, ComparesBothNamesCaseSensitively) {
  // Two empty lists count as equal, so the function has to cope with there being no first key on
  // either side.
  EXPECT_FALSE(CAcdDocMenuHandler::IsFirstKeyChanged({}, {}));
  EXPECT_TRUE(CAcdDocMenuHandler::IsFirstKeyChanged({}, Keys({{"", "Ga"}})));
  // An empty list counts as a first key whose two names are both empty, so going from one to the
  // other is no change.
  EXPECT_FALSE(CAcdDocMenuHandler::IsFirstKeyChanged(Keys({{"", ""}}), {}));
  // Only the first pairs are compared; losing the second pair (Ga, Ay) does not count.
  EXPECT_FALSE(CAcdDocMenuHandler::IsFirstKeyChanged(Keys({{"Ga", "Ax"}, {"Ga", "Ay"}}), Keys({{"Ga", "Ax"}})));
  EXPECT_TRUE(CAcdDocMenuHandler::IsFirstKeyChanged(Keys({{"Ga", "Ax"}}), Keys({{"GA", "Ax"}})));
}
