// The monitor with its real views against the views' database server: started through InitInstance, connected
// to an ACD server, pumped until a condition holds; servers of a test's own with calls and agents; the trees',
// pages' and records' windows and what their cells hold.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/controls/standard/list_box.h"
#include "platform/time/tick_count.h"

namespace vxatest {

class AppViewsTest : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    FreshRegistry();
    // No dialog step that an earlier test scripted and never met answers this test's dialogs.
    platform::headless::ResetModalScript();
    ASSERT_TRUE(StartApp());
    doc = Doc();
    ASSERT_NE(doc, nullptr);
    bar = dynamic_cast<CAcdBasicBar*>(Frame()->m_wndSplitter.GetPane(0, 0));
    tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
    ASSERT_TRUE(bar && tabs);
    groups = CAcdBasicBar::TreeOf(bar->GetBar(0));
    agents = CAcdBasicBar::TreeOf(bar->GetBar(1));
    ASSERT_TRUE(groups && agents);
  }
  void TearDown() override {
    if (doc && doc->IsRunning()) {
      doc->Disconnect();
      doc->WaitForWorker(20000);
      PumpApp();  // the worker's last status text
    }
    StopApp();
  }
  void Connect(const char* serverName, int pollRate = 1000) {
    ASSERT_EQ(doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()), 1)
        << (LPCTSTR)doc->connection->GetError();
    doc->CreateQueries(doc->connection);
    doc->SetServerName(serverName);
    doc->SetPollRate(pollRate);
    ASSERT_TRUE(doc->StartWorker());
  }
  // Pumps the program until the condition holds (at most ms of real time).
  bool WaitFor(const std::function<bool()>& condition, DWORD ms = 20000) {
    DWORD start = GetTickCount();
    for (;;) {
      PumpApp();
      if (condition()) return true;
      if (GetTickCount() - start > ms) return false;
      Sleep(20);
    }
  }
  // As WaitFor, but the condition is checked after each message the program takes, so it sees the state that one
  // refresh left before the next one arrives.
  bool WaitForEach(const std::function<bool()>& condition, DWORD ms = 20000) {
    DWORD start = GetTickCount();
    for (;;) {
      MSG msg;
      if (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
        theApp.PumpMessage();
        if (condition()) return true;
        continue;
      }
      PumpApp();
      if (condition()) return true;
      if (GetTickCount() - start > ms) return false;
      Sleep(20);
    }
  }
  // An ACD server of the test's own, so that no other test's change re-reads its trees while it pages: group Sales
  // with the given number of calls answered by Ann, call n the n-th newest (n times the spacing ago), caller '0555'
  // and n in four digits (six beyond 9999); Ann and the given number of other agents (A0001 ...) in Sales.
  void SeedServer(const char* name, int calls, int secondsApart, int otherAgents = 0) {
    // A run before this one (a repeated test) left the server's rows.
    for (const char* table : {"stock_time", "stock_groups", "stock_agents", "stock_relations", "stock_cdr"}) {
      CString clear;
      clear.Format("DELETE FROM %s WHERE Serv_Name = '%s'", table, name);
      ASSERT_EQ(ExecOn(server, (LPCTSTR)clear), "") << (LPCTSTR)clear;
    }
    CString sql[5];
    sql[0].Format("INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('%s', 0)", name);
    sql[1].Format("INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES "
                  "('%s', 'Sales', 1, 0, 1)", name);
    sql[2].Format("INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('%s', 'Ann', 1, 1)", name);
    sql[3].Format("INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) "
                  "VALUES ('%s', 'Sales', 'Ann', 1, 0, UNIX_TIMESTAMP() - 3600, 1)", name);
    sql[4].Format("INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, "
                  "Call_State, Close_Reason, Queue_Dur, Call_Dur) SELECT '%s', CONCAT('%s', %d - seq), "
                  "UNIX_TIMESTAMP() - %d * (%d - seq), 'Sales', 'Ann', CONCAT('0555', LPAD(%d - seq, %d, '0')), 0, 1, "
                  "5, 60 FROM seq_1_to_%d ORDER BY seq",
                  name, name, calls + 1, secondsApart, calls + 1, calls + 1, calls > 9999 ? 6 : 4, calls);
    for (const CString& text : sql) ASSERT_EQ(ExecOn(server, (LPCTSTR)text), "") << (LPCTSTR)text;
    if (otherAgents == 0) return;
    CString agents[2];
    agents[0].Format("INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) SELECT '%s', "
                     "CONCAT('A', LPAD(seq, 4, '0')), 1, 1 FROM seq_1_to_%d",
                     name, otherAgents);
    agents[1].Format("INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, "
                     "Modified) SELECT '%s', 'Sales', CONCAT('A', LPAD(seq, 4, '0')), 1, seq %% 3, "
                     "UNIX_TIMESTAMP() - 3600, 1 FROM seq_1_to_%d",
                     name, otherAgents);
    for (const CString& text : agents) ASSERT_EQ(ExecOn(server, (LPCTSTR)text), "") << (LPCTSTR)text;
  }
  // Clicks group Sales until it is the tree's selection: a pass that reads the trees again may replace the items
  // between finding the item and the click (more often on a slow machine), and the click then misses it.
  void SelectSales() {
    ASSERT_TRUE(WaitFor([&] {
      HTREEITEM selected = groups->GetSelectedItem();
      if (selected && groups->GetItemText(selected) == "GSales") return true;
      HTREEITEM root = groups->GetChildItem(TVI_ROOT);
      HTREEITEM sales = root ? Find(groups, root, "GSales") : nullptr;
      if (sales) ClickTreeItem(groups, sales);
      return false;
    }));
  }
  // Connects to the server, shows the call statistics and selects its group Sales.
  void ShowSalesRecords(const char* name) {
    Connect(name, 1000);
    HTREEITEM root = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
    ClickTab(2);
    SelectSales();
  }
  // File > Change ACD server, the server of that name chosen in its list.
  void ChooseServer(const char* name) {
    platform::headless::ResetModalScript();
    platform::headless::ScriptModal("Dialog", [name](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      HWND list = DialogItem(e, IDC_SERVER_LIST);
      const int count = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
      int at = -1;
      for (int i = 0; i < count && at < 0; ++i) {
        char text[64] = {};
        ::SendMessage(list, LB_GETTEXT, i, (LPARAM)text);
        if (std::string(text) == name) at = i;
      }
      EXPECT_GE(at, 0) << name << " is not listed";
      ::SendMessage(list, LB_SETCURSEL, at, 0);
      ::SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(IDC_SERVER_LIST, LBN_SELCHANGE), (LPARAM)list);
      vxatest::ClickItem(DialogItem(e, IDOK));
      return 0;
    });
    Frame()->SendMessage(WM_COMMAND, ID_FILE_CHANGE_SERVER);
  }
  // The number n of call n in the top record row.
  int TopCall() {
    CAcdCallStatsDetailsView* records = Records();
    return atoi((LPCTSTR)records->GetStoredValueText(records->GetTopRow(), 2) + 4);
  }
  CAcdHostView* Host(int page) { return dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(page)); }
  CAcdGridView* Grid(int page) { return dynamic_cast<CAcdGridView*>(Host(page)->GetPane(0)); }
  CAcdCallStatsDetailsView* Records() { return dynamic_cast<CAcdCallStatsDetailsView*>(Host(2)->GetPane(1)); }
  HTREEITEM Find(CAcdTreeView* tree, HTREEITEM parent, const char* text) {
    for (HTREEITEM h = tree->GetChildItem(parent); h; h = tree->GetNextSiblingItem(h))
      if (tree->GetItemText(h) == text) return h;
    return nullptr;
  }
  // Clicks an item's label as a user does.
  void ClickItem(CAcdTreeView* tree, HTREEITEM item) {
    if (!ClickTreeItem(tree, item)) ADD_FAILURE() << "item not on the screen";
  }
  void ClickTab(int i) { vxatest::ClickTab(tabs, i); }
  // The row of a top-level item (its name over the name columns) or of a child item (its name in column 1); 0 when
  // none.
  ROWCOL RowOf(CAcdGridView* g, const char* name) {
    for (ROWCOL r = g->GetFirstDataRow(); r <= g->GetRowCount(); ++r) {
      CGXRange covered;
      bool top = g->GetCoveredCellsRowCol(r, 0, covered) && covered.right == 1;
      if (top ? g->GetStoredValueText(r, 0) == name : g->GetStoredValueText(r, 1) == name) return r;
    }
    return 0;
  }
  // The text of value block i in row r (the text starts after the bar).
  CString Value(CAcdGridView* g, ROWCOL r, int i) {
    ROWCOL b = CAcdGridView::BlockColumn(i);
    for (ROWCOL c = b; c <= b + 10; ++c) {
      CString t = g->GetStoredValueText(r, c);
      if (!t.IsEmpty()) return t;
    }
    return CString();
  }
  ROWCOL ValueColumn(CAcdGridView* g, ROWCOL r, int i) {
    ROWCOL b = CAcdGridView::BlockColumn(i);
    for (ROWCOL c = b; c <= b + 10; ++c)
      if (!g->GetStoredValueText(r, c).IsEmpty()) return c;
    return b;
  }

  TestServer server;
  CAcdDocMenuHandler* doc = nullptr;
  CAcdBasicBar* bar = nullptr;
  CAcdTabWnd* tabs = nullptr;
  CAcdTreeView* groups = nullptr;
  CAcdTreeView* agents = nullptr;
};

}  // namespace vxatest
