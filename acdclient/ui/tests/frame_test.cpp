// The main frame after start-up: caption, menu, tool bar, status panes, splitter; status texts and records
// requests sent to it; the start-up show command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/record_page.h"
#include "acdclient/ui/acd_app.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_view.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/base/module.h"
#include "platform/controls/standard/static_control.h"
#include "platform/menus/accelerator.h"
#include "platform/menus/menu.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/shell.h"

using namespace vxatest;

namespace {

class FrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    FreshRegistry();
    ASSERT_TRUE(StartApp());
    ASSERT_NE(nullptr, Frame());
    ASSERT_NE(nullptr, Doc());
  }
  void TearDown() override { StopApp(); }
};

std::string MenuText(HMENU menu, int pos) {
  char text[256] = {};
  ::GetMenuString(menu, pos, text, sizeof text, MF_BYPOSITION);
  return text;
}

std::string WindowText(CWnd* wnd) {
  CString text;
  wnd->GetWindowText(text);
  return (LPCTSTR)text;
}

}  // namespace

TEST_F(FrameTest, StartsMaximisedWithNoSessionCaption) {
  EXPECT_EQ("VXA - no session", WindowText(Frame()));
  EXPECT_TRUE(Frame()->IsZoomed());
  EXPECT_TRUE(Frame()->IsWindowVisible());
  // Every tree and page registered when the panes were made: the first title update opened the connection dialog
  // (unanswered here, so it was cancelled).
  auto dialogs = ModalsOfKind("Dialog");
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("Connect to MySQL Server", dialogs[0].caption);
  EXPECT_EQ(IDCANCEL, dialogs[0].result);
  EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("main_window_before_connect.png")));
}

TEST_F(FrameTest, AGrownWindowIsLaidOutAndPaintedWhereItGrew) {
  CMainFrame* frame = Frame();
  frame->ShowWindow(SW_RESTORE);
  frame->SetWindowPos(nullptr, 10, 10, 600, 400, SWP_NOZORDER);
  PumpApp();
  // Grown as a frame edge or the maximise box grows it; then only the loop runs.
  frame->SetWindowPos(nullptr, 10, 10, 1000, 800, SWP_NOZORDER);
  PumpApp();
  CRect client, status, tree;
  frame->GetClientRect(&client);
  frame->m_wndStatusBar.GetWindowRect(&status);
  frame->ScreenToClient(&status);
  CWnd* groups = CAcdBasicBar::TreeOf(dynamic_cast<CAcdBasicBar*>(frame->m_wndSplitter.GetPane(0, 0))->GetBar(0));
  groups->GetWindowRect(&tree);
  frame->ScreenToClient(&tree);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_GT(tree.bottom, 400);
  // Beyond the old size: the status bar's face right of the old width, the tree's background below the old height.
  EXPECT_EQ(platform::headless::GetWindowPixel(frame->m_hWnd, CPoint(700, status.CenterPoint().y)),
            ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(platform::headless::GetWindowPixel(frame->m_hWnd, CPoint(tree.CenterPoint().x, tree.bottom - 20)),
            ::GetSysColor(COLOR_WINDOW));
}

TEST_F(FrameTest, MenuHoldsEveryItemOfTheTable) {
  HMENU bar = ::GetMenu(Frame()->m_hWnd);
  ASSERT_NE(nullptr, bar);
  ASSERT_EQ(4, ::GetMenuItemCount(bar));
  struct Item {
    int popup;
    const char* text;
    UINT id;  // 0: separator
  };
  const Item items[] = {
      {0, "&Connect", 40004},   {0, "&Disconnect", 40005}, {0, "", 0},
      {0, "Change ACD &server", 40013}, {0, "", 0},
      {0, "&Print...\tCtrl+P", 57607},  {0, "Print Pre&view", 57609}, {0, "Page Set&up...", 57606},
      {0, "&Export...", 40070}, {0, "", 0},                {0, "E&xit", 57665},
      {1, "&Toolbar", 59392},   {1, "&Status Bar", 59393}, {1, "", 0},
      {1, "&Show Graphics", 40002}, {1, "", 0},            {1, "&Go to", (UINT)-1},
      {1, "S&ort", (UINT)-1},
      {2, "&Poll Rate", 40003}, {2, "Time&frame", (UINT)-1},
      {3, "VXA Help", 40029},   {3, "", 0},                {3, "&About VXA...", 57664},
  };
  const char* popups[] = {"&File", "&View", "&Options", "&Help"};
  int pos[4] = {};
  for (int p = 0; p < 4; ++p) EXPECT_EQ(popups[p], MenuText(bar, p));
  for (const Item& item : items) {
    HMENU popup = ::GetSubMenu(bar, item.popup);
    int at = pos[item.popup]++;
    EXPECT_EQ(item.id, ::GetMenuItemID(popup, at)) << item.text;
    EXPECT_EQ(item.text, MenuText(popup, at));
  }
  for (int p = 0; p < 4; ++p) EXPECT_EQ(pos[p], ::GetMenuItemCount(::GetSubMenu(bar, p)));
  HMENU frames = ::GetSubMenu(::GetSubMenu(bar, 2), 1);
  const UINT ids[] = {40009, 40010, 40011, 40012};
  const char* texts[] = {"&Daily", "&Weekly", "&Monthly", "&Custom"};
  ASSERT_EQ(4, ::GetMenuItemCount(frames));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(ids[i], ::GetMenuItemID(frames, i));
    EXPECT_EQ(texts[i], MenuText(frames, i));
    // The resource marks Weekly.
    EXPECT_EQ(i == 1, (::GetMenuState(frames, i, MF_BYPOSITION) & MF_CHECKED) != 0) << texts[i];
  }
}

// Every key of the frame's own is named in a menu: the item of its command shows the key after a tab. The edit keys
// are the grids' and the desktop's.
TEST_F(FrameTest, EveryKeyOfTheMonitorIsNamedInItsMenu) {
  std::map<UINT, std::string> keyText;
  std::function<void(HMENU)> walk = [&](HMENU menu) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      if (HMENU sub = ::GetSubMenu(menu, i)) {
        walk(sub);
        continue;
      }
      std::string text = MenuText(menu, i);
      size_t tab = text.find('\t');
      if (tab != std::string::npos) keyText[::GetMenuItemID(menu, i)] = text.substr(tab + 1);
    }
  };
  walk(::GetMenu(Frame()->m_hWnd));
  HACCEL table = Frame()->m_hAccelTable;
  ASSERT_NE(nullptr, table);
  std::vector<ACCEL> keys(::CopyAcceleratorTable(table, nullptr, 0));
  ::CopyAcceleratorTable(table, keys.data(), (int)keys.size());
  const std::set<UINT> editCommands = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE};
  int named = 0;
  for (const ACCEL& a : keys) {
    if (editCommands.count(a.cmd)) continue;
    std::string name = (a.fVirt & FCONTROL) ? "Ctrl+" : "";
    if (a.fVirt & FSHIFT) name += "Shift+";
    if (a.key == VK_F1) {
      // Help keeps its item's text; the key is named in the prompt the status bar shows for it.
      CString prompt;
      ASSERT_TRUE(prompt.LoadString(a.cmd));
      EXPECT_NE(-1, prompt.Find("(F1)")) << (LPCTSTR)prompt;
      ++named;
      continue;
    }
    name += a.key == VK_TAB ? std::string("Tab") : a.key == VK_F6 ? std::string("F6") : std::string(1, (char)a.key);
    EXPECT_EQ(name, keyText[a.cmd]) << a.cmd;
    ++named;
  }
  EXPECT_EQ(11, named);
  // The page and tree items lead where their keys do.
  Frame()->SendMessage(WM_COMMAND, ID_VIEW_PREV_PAGE);
  PumpApp();
  auto* tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(nullptr, tabs);
  int shown = -1;
  tabs->GetTabWnd().GetTabControl()->GetActiveTab(shown);
  EXPECT_EQ(2, shown);

  // The sort keys are the page grid's own: View > Sort's items name them, and each item sorts the page shown as its
  // key does. Keys and items taken in turn walk one order: round from the names to the last block and back.
  CAcdGridView* grid = Frame()->GetShownGrid();
  ASSERT_NE(nullptr, grid);
  const int last = grid->GetBlockCount();
  ASSERT_GT(last, 1);
  const auto up = AcdReportSort::Ascending, down = AcdReportSort::Descending, none = AcdReportSort::None;
  struct Step {
    UINT id;
    bool byKey;
    int column;
    AcdReportSort::Order order;
  };
  const Step steps[] = {
      {ID_VIEW_SORT_NEXT, false, 0, up},      {ID_VIEW_SORT_NEXT, true, 1, up},
      {ID_VIEW_SORT_AGAIN, false, 1, down},   {ID_VIEW_SORT_AGAIN, true, -1, none},
      {ID_VIEW_SORT_PREV, false, last, up},   {ID_VIEW_SORT_PREV, true, last - 1, up},
      {ID_VIEW_SORT_NEXT, false, last, up},   {ID_VIEW_SORT_NEXT, true, 0, up},
      {ID_VIEW_SORT_PREV, false, last, up},   {ID_VIEW_SORT_AGAIN, true, last, down},
      {ID_VIEW_SORT_AGAIN, false, -1, none},
  };
  const std::map<UINT, std::pair<UINT, std::string>> keyOf = {{ID_VIEW_SORT_NEXT, {VK_RIGHT, "Ctrl+Shift+Right"}},
                                                              {ID_VIEW_SORT_PREV, {VK_LEFT, "Ctrl+Shift+Left"}},
                                                              {ID_VIEW_SORT_AGAIN, {VK_SPACE, "Ctrl+Shift+Space"}}};
  for (const auto& [id, key] : keyOf) EXPECT_EQ(key.second, keyText[id]) << id;
  for (const Step& step : steps) {
    if (step.byKey) {
      grid->SetFocus();
      platform::headless::PressChord({VK_CONTROL, VK_SHIFT, keyOf.at(step.id).first});
    } else {
      // The item as the menu sends it, with the keys elsewhere: the page shown is sorted all the same.
      CAcdBasicBar::TreeOf(dynamic_cast<CAcdBasicBar*>(Frame()->m_wndSplitter.GetPane(0, 0))->GetBar(0))->SetFocus();
      Frame()->SendMessage(WM_COMMAND, step.id);
    }
    PumpApp();
    EXPECT_EQ(step.column, grid->GetSort().GetColumn()) << keyOf.at(step.id).second << (step.byKey ? " key" : " item");
    EXPECT_EQ(step.order, grid->GetSort().GetOrder()) << keyOf.at(step.id).second << (step.byKey ? " key" : " item");
    // The header shows the order.
    const CString title = step.column > 0 ? grid->GetBlockTitle(step.column - 1) : grid->GetPageTitle();
    const ROWCOL col = step.column > 0 ? CAcdGridView::BlockColumn(step.column - 1) : 0;
    if (step.order != none) {
      EXPECT_EQ(title + (step.order == up ? " \u25B2" : " \u25BC"), grid->GetStoredValueText(0, col));
    }
  }
}

// The menus by their letters: Alt+V, S, S still reaches Show Graphics; the new items' letters are their own within
// their menu and reach them (Alt+V, G, N: the next page; Alt+V, O, N: the page sorted by its next column).
TEST_F(FrameTest, MenuLettersReachTheirItems) {
  auto* doc = Doc();
  const BOOL bars = doc->IsShowChartBar();
  // Two items share S: the second S reaches Show Graphics, Enter chooses it.
  platform::headless::PressChord({VK_MENU, 'V'});
  for (UINT key : {(UINT)'S', (UINT)'S', (UINT)VK_RETURN}) platform::headless::PressKey(key);
  PumpApp();
  EXPECT_NE(bars, doc->IsShowChartBar());
  // Each item's letter; the View menu's own S is shared by Status Bar and Show Graphics, as it always was.
  auto letters = [](HMENU menu) {
    std::multiset<char> found;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      std::string text = MenuText(menu, i);
      if (text.empty()) continue;
      size_t amp = text.find('&');
      EXPECT_NE(std::string::npos, amp) << text;
      if (amp != std::string::npos) found.insert((char)std::toupper((unsigned char)text[amp + 1]));
    }
    return found;
  };
  HMENU view = ::GetSubMenu(::GetMenu(Frame()->m_hWnd), 1);
  EXPECT_EQ((std::multiset<char>{'T', 'S', 'S', 'G', 'O'}), letters(view));
  for (int at : {::GetMenuItemCount(view) - 2, ::GetMenuItemCount(view) - 1}) {
    HMENU sub = ::GetSubMenu(view, at);
    ASSERT_NE(nullptr, sub) << MenuText(view, at);
    const auto found = letters(sub);
    EXPECT_EQ(found.size(), std::set<char>(found.begin(), found.end()).size()) << MenuText(view, at);
  }
  auto* tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(nullptr, tabs);
  platform::headless::PressChord({VK_MENU, 'V'});
  for (UINT key : {(UINT)'G', (UINT)'N'}) platform::headless::PressKey(key);
  PumpApp();
  int shown = -1;
  tabs->GetTabWnd().GetTabControl()->GetActiveTab(shown);
  EXPECT_EQ(1, shown);
  CAcdGridView* grid = Frame()->GetShownGrid();
  ASSERT_NE(nullptr, grid);
  EXPECT_EQ(-1, grid->GetSort().GetColumn());
  platform::headless::PressChord({VK_MENU, 'V'});
  for (UINT key : {(UINT)'O', (UINT)'N'}) platform::headless::PressKey(key);
  PumpApp();
  EXPECT_EQ(AcdReportSort::kNames, grid->GetSort().GetColumn());
}

TEST_F(FrameTest, ToolBarStatusBarAndSplitter) {
  CToolBar& tools = Frame()->m_wndToolBar;
  const UINT buttons[] = {40004, 40005, 0, 40013, 40003};
  ASSERT_EQ(5, tools.GetCount());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buttons[i], tools.GetItemID(i)) << i;
  EXPECT_TRUE(tools.GetButtonStyle(2) & TBBS_SEPARATOR);
  EXPECT_TRUE(tools.GetStyle() & WS_VISIBLE);

  CStatusBar& status = Frame()->m_wndStatusBar;
  const UINT panes[] = {ID_SEPARATOR, 43109, 43110, 43108};
  for (int i = 0; i < 4; ++i) {
    UINT id, style;
    int width;
    status.GetPaneInfo(i, id, style, width);
    EXPECT_EQ(panes[i], id) << i;
  }
  EXPECT_EQ("Ready", std::string((LPCTSTR)status.GetPaneText(0)));

  CSplitterWnd& split = Frame()->m_wndSplitter;
  EXPECT_EQ(1, split.GetRowCount());
  EXPECT_EQ(2, split.GetColumnCount());
  ASSERT_NE(nullptr, split.GetPane(0, 0));
  ASSERT_NE(nullptr, split.GetPane(0, 1));
  auto* bar = dynamic_cast<CAcdBasicBar*>(split.GetPane(0, 0));
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(2, bar->GetBarCount());
  CRect left, right;
  split.GetPane(0, 0)->GetWindowRect(&left);
  split.GetPane(0, 1)->GetWindowRect(&right);
  EXPECT_LT(left.right, right.left);
  EXPECT_GT(right.Width(), left.Width());
}

TEST_F(FrameTest, StatusTextsGoToTheirPaneSizedToTheText) {
  CStatusBar& status = Frame()->m_wndStatusBar;
  auto measured = [&](const CString& text) {
    CDC* dc = status.GetDC();
    int cx = dc->GetTextExtent(text).cx;
    status.ReleaseDC(dc);
    return cx;
  };
  struct Case {
    WPARAM code;
    UINT pane;
    const char* text;
  };
  const Case cases[] = {
      {ACD_PANE_CONNECTION, 43109, "Connected to MySQL database server: 127.0.0.1"},
      {ACD_PANE_TIME_WINDOW, 43108, "Start time:12/1/2026 End time:12/2/2026"},
      {ACD_PANE_PROGRESS, 43110, "Initial update finished"},
      {7, 43110, "Seven"},
      // Shorter again: the pane narrows to the text.
      {ACD_PANE_CONNECTION, 43109, "Disconnected"},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    Frame()->SendMessage(WM_ACD_REFRESH, c.code, (LPARAM)&text);
    int index = status.CommandToIndex(c.pane);
    UINT id, style;
    int width;
    status.GetPaneInfo(index, id, style, width);
    EXPECT_EQ(c.pane, id);
    EXPECT_EQ(0u, style);
    EXPECT_EQ(measured(text), width) << c.text;
    EXPECT_EQ(c.text, std::string((LPCTSTR)status.GetPaneText(index)));
  }
  // A text posted by a worker thread is the frame's to take.
  AcdPostStatusText(Frame()->m_hWnd, ACD_PANE_PROGRESS, "Posted");
  PumpApp();
  EXPECT_EQ("Posted", std::string((LPCTSTR)status.GetPaneText(status.CommandToIndex(43110))));
}

// In a small window every status text is whole or, where the bar has no room, shortened on purpose with "...",
// and every pane stays within the bar; grown again, the texts are whole. The call statistics keep their records.
TEST_F(FrameTest, ASmallWindowKeepsEveryPaneAndShortensStatusTextsOnPurpose) {
  CStatusBar& status = Frame()->m_wndStatusBar;
  Frame()->SendMessage(WM_COMMAND, ID_VIEW_PAGE_CALLS);
  PumpApp();
  const std::pair<WPARAM, const char*> texts[] = {
      {ACD_PANE_CONNECTION, "Connected to MySQL database server: 127.0.0.1"},
      {ACD_PANE_PROGRESS, "Initial update finished"},
      {ACD_PANE_TIME_WINDOW, "Start time:12/13/2026 10:48:08 AM   End time:12/14/2026 10:48:08 AM"}};
  const UINT panes[] = {43109, 43110, 43108};
  for (const auto& t : texts) {
    CString text = t.second;
    Frame()->SendMessage(WM_ACD_REFRESH, t.first, (LPARAM)&text);
  }
  auto* tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
  ASSERT_NE(nullptr, tabs);
  auto* calls = dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(2));
  ASSERT_NE(nullptr, calls);
  Frame()->ShowWindow(SW_RESTORE);
  for (CSize size : {CSize(703, 483), CSize(640, 400), CSize(1200, 800)}) {
    SCOPED_TRACE(testing::Message() << size.cx << "x" << size.cy);
    Frame()->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    PumpApp();
    CRect bar;
    status.GetClientRect(&bar);
    bool cut = false;
    for (int i = 0; i < 3; ++i) {
      const int index = status.CommandToIndex(panes[i]);
      const std::string sent = texts[i].second, shown = (LPCTSTR)status.GetPaneText(index);
      CRect pane;
      status.GetItemRect(index, &pane);
      EXPECT_LE(pane.right, bar.right) << sent;
      if (shown != sent) {
        cut = true;
        ASSERT_GE(shown.size(), 3u) << sent;
        EXPECT_EQ("...", shown.substr(shown.size() - 3)) << sent;
        EXPECT_EQ(0u, sent.find(shown.substr(0, shown.size() - 3))) << sent;
      }
      CDC* dc = status.GetDC();
      const int needed = dc->GetTextExtent(CString(shown.c_str())).cx;
      status.ReleaseDC(dc);
      UINT id = 0, style = 0;
      int width = 0;
      status.GetPaneInfo(index, id, style, width);
      EXPECT_GE(width, needed) << sent;
    }
    EXPECT_EQ(size.cx < 1000, cut);
    // Both panes of the call statistics keep room to show rows.
    CRect host;
    calls->GetClientRect(&host);
    for (int row : {0, 1}) {
      CRect r;
      calls->GetPane(row)->GetWindowRect(&r);
      calls->ScreenToClient(&r);
      EXPECT_GE(r.Height(), 60) << row;
      EXPECT_LE(r.bottom, host.bottom) << row;
      EXPECT_TRUE(calls->GetPane(row)->IsWindowVisible()) << row;
    }
  }
}

// The period's text changes width with its digits at every poll: the panes keep their places; a session's end
// empties the period pane and gives its room back.
TEST_F(FrameTest, PeriodTextsOfOtherWidthsMoveNoPane) {
  CStatusBar& status = Frame()->m_wndStatusBar;
  const int connection = status.CommandToIndex(43109), period = status.CommandToIndex(43108);
  auto send = [&](WPARAM code, const char* text) {
    CString t = text;
    Frame()->SendMessage(WM_ACD_REFRESH, code, (LPARAM)&t);
  };
  send(ACD_PANE_CONNECTION, "Connected to MySQL database server: 127.0.0.1");
  const char* periods[] = {"Start time:12/13/2026 12:59:58 PM   End time:12/14/2026 12:59:58 PM",
                           "Start time:12/13/2026 1:00:03 PM   End time:12/14/2026 1:00:03 PM",
                           "Start time:12/13/2026 1:11:11 PM   End time:12/14/2026 1:11:11 PM",
                           "Start time:12/13/2026 10:48:08 AM   End time:12/14/2026 10:48:08 AM"};
  CRect first;
  for (const char* text : periods) {
    SCOPED_TRACE(text);
    send(ACD_PANE_TIME_WINDOW, text);
    CRect pane, periodPane;
    status.GetItemRect(connection, &pane);
    status.GetItemRect(period, &periodPane);
    if (first.IsRectNull()) first = pane;
    EXPECT_EQ(first.left, pane.left);
    EXPECT_EQ(first.right, pane.right);
    EXPECT_EQ(text, std::string((LPCTSTR)status.GetPaneText(period)));
    CDC* dc = status.GetDC();
    EXPECT_GE(periodPane.Width(), dc->GetTextExtent(text).cx);
    status.ReleaseDC(dc);
  }
  send(ACD_PANE_TIME_WINDOW, "");
  UINT id, style;
  int width = -1;
  status.GetPaneInfo(period, id, style, width);
  EXPECT_EQ(0, width);
}

TEST_F(FrameTest, RecordsRequestsOutsideTheirCodesAreIgnored) {
  CAcdDocMenuHandler* doc = Doc();
  StandInViews views;
  views.Register(doc, Frame());
  doc->CreateQueries(doc->connection);
  AcdRequestRange range;
  struct Case {
    WPARAM code;
    size_t pages;  // details pages the call-statistics host has had after the request
  };
  const Case cases[] = {{19, 0}, {25, 0}, {ACD_REQUEST_CLEAR, 0}, {ACD_REQUEST_RESEND, 1}};
  for (const Case& c : cases) {
    Frame()->SendMessage(WM_ACD_REQUEST, c.code, (LPARAM)&range);
    EXPECT_EQ(c.pages, views.hosts[2].refreshes.size()) << c.code;
  }
  ASSERT_EQ(1u, views.hosts[2].refreshes.size());
  EXPECT_EQ((WPARAM)ACD_REFRESH_DETAILS, views.hosts[2].refreshes[0].code);
}

TEST(StartupShowCommand, MaximisedUnlessHiddenOrMinimised) {
  struct Case {
    int asked, shown;
  };
  const Case cases[] = {{SW_SHOWNORMAL, SW_SHOWMAXIMIZED},  {SW_SHOWMAXIMIZED, SW_SHOWMAXIMIZED},
                        {SW_SHOWDEFAULT, SW_SHOWMAXIMIZED}, {SW_SHOW, SW_SHOWMAXIMIZED},
                        {SW_SHOWNOACTIVATE, SW_SHOWMAXIMIZED}, {SW_HIDE, SW_HIDE},
                        {SW_SHOWMINIMIZED, SW_SHOWMINIMIZED}, {SW_MINIMIZE, SW_MINIMIZE},
                        {SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE}, {SW_FORCEMINIMIZE, SW_FORCEMINIMIZE}};
  for (const Case& c : cases) EXPECT_EQ(c.shown, CAcdApp::StartupShowCommand(c.asked)) << c.asked;
}

TEST(StartupShowCommand, DefaultStartOpensMaximisedNotMinimised) {
  FreshRegistry();
  ASSERT_TRUE(StartApp(SW_SHOWDEFAULT));
  EXPECT_TRUE(Frame()->IsZoomed());
  EXPECT_FALSE(Frame()->IsIconic());
  StopApp();
}

namespace {
// The test program's folder, where a help_vxa.chm is opened from.
std::string ProgramFolderOfTests() {
  char path[260] = {};
  ::GetModuleFileName(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.erase(folder.rfind('/'));
}
}  // namespace

TEST_F(FrameTest, HelpOpensTheHelpFileBesideTheProgramElseSaysWhereTheGuideIs) {
  const std::string folder = ProgramFolderOfTests();
  const std::string chm = folder + "/help_vxa.chm";
  platform::shell::SetRecordOnly(true);
  platform::shell::SetOpener("/bin/true");  // an opener whatever the machine has
  // Beside the program: handed to the opener as it is.
  { std::ofstream(chm) << "help"; }
  platform::shell::ClearRecordedCalls();
  size_t boxes = ModalsOfKind("MessageBox").size();
  Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENTS);
  ASSERT_TRUE(PumpAppUntil([] { return !Frame()->IsHelpOpening(); }, 20000));
  std::remove(chm.c_str());
  auto calls = platform::shell::RecordedCalls();
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("open", calls[0].verb);
  EXPECT_EQ("help_vxa.chm", calls[0].file);
  EXPECT_EQ(SW_SHOWMAXIMIZED, calls[0].show);
  std::string directory = calls[0].directory;
  if (!directory.empty() && directory.back() == '/') directory.pop_back();
  EXPECT_EQ(folder, directory);
  EXPECT_EQ(boxes, ModalsOfKind("MessageBox").size());
  // Neither it nor an installed guide (a test program is not installed): nothing is opened, a message says where
  // an installed copy keeps the guide. (The installed program's tests open the guide itself.)
  platform::shell::ClearRecordedCalls();
  Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENTS);
  EXPECT_TRUE(platform::shell::RecordedCalls().empty());
  platform::shell::SetRecordOnly(false);
  platform::shell::SetOpener("");
  auto shown = ModalsOfKind("MessageBox");
  ASSERT_EQ(boxes + 1, shown.size());
  EXPECT_NE(std::string::npos, shown.back().text.find("/guide/index.html")) << shown.back().text;
}

// The desktop's opener is on PATH and fails (xdg-open with no browser): its exit status is read, and a box says
// where the help is with what the opener said; an opener that opens it shows nothing more.
TEST_F(FrameTest, HelpWhoseOpenerFailsSaysWhereTheHelpIsAndWhatTheOpenerSaid) {
  const std::string chm = ProgramFolderOfTests() + "/help_vxa.chm";
  { std::ofstream(chm) << "help"; }
  char tmpl[] = "/tmp/vxa-openers-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  const std::string openers = tmpl;
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (openers + ":/usr/bin:/bin").c_str(), 1);
  platform::shell::SetOpener("");
  struct Case {
    std::string script;  // the stand-in opener's body
    std::string said;    // a part of the box's text; empty: no box
  } cases[] = {
      {"echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3",
       ":\nxdg-open: no method available for opening '" + chm + "'\nIt is in " + chm + "."},
      {"exit 4", "The desktop's opener (xdg-open) could not open the help. It is in " + chm + "."},
      {"exit 0", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    {
      std::ofstream script(openers + "/xdg-open");
      script << "#!/bin/sh\n" << c.script << "\n";
    }
    ASSERT_EQ(0, chmod((openers + "/xdg-open").c_str(), 0700));
    const size_t boxes = ModalsOfKind("MessageBox").size();
    Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENTS);
    ASSERT_TRUE(PumpAppUntil([] { return !Frame()->IsHelpOpening(); }, 20000));
    auto shown = ModalsOfKind("MessageBox");
    if (c.said.empty()) {
      EXPECT_EQ(boxes, shown.size());
      continue;
    }
    ASSERT_EQ(boxes + 1, shown.size());
    EXPECT_NE(std::string::npos, shown.back().text.find(c.said)) << shown.back().text;
  }
  setenv("PATH", oldPath.c_str(), 1);
  std::remove(chm.c_str());
  std::remove((openers + "/xdg-open").c_str());
  ::rmdir(openers.c_str());
}

// An opener that takes its time (a browser being started) does not hold the window: Help returns at once, a second
// Help while it waits starts no second opener, and its answer is told when it comes.
TEST_F(FrameTest, HelpDoesNotHoldTheWindowWhileTheOpenerAnswers) {
  const std::string chm = ProgramFolderOfTests() + "/help_vxa.chm";
  { std::ofstream(chm) << "help"; }
  char tmpl[] = "/tmp/vxa-openers-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(tmpl));
  const std::string openers = tmpl, starts = openers + "/starts", gate = openers + "/gate";
  ASSERT_EQ(0, mkfifo(gate.c_str(), 0600));
  {
    std::ofstream script(openers + "/xdg-open");
    script << "#!/bin/sh\necho started >> " << starts << "\nread go < " << gate
           << "\necho 'no browser answered' >&2\nexit 3\n";
  }
  ASSERT_EQ(0, chmod((openers + "/xdg-open").c_str(), 0700));
  platform::shell::SetOpener(openers + "/xdg-open");
  platform::shell::SetOpenerWait(600000);  // the gate, not the wait, ends the opener
  const size_t boxes = ModalsOfKind("MessageBox").size();
  Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENTS);  // returns while the opener waits at its gate
  EXPECT_TRUE(Frame()->IsHelpOpening());
  auto lines = [&] {
    std::ifstream in(starts);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
  };
  ASSERT_TRUE(PumpAppUntil([&] { return lines() == 1; }, 20000));
  Frame()->SendMessage(WM_COMMAND, ID_HELP_CONTENTS);
  PumpApp();
  EXPECT_EQ(boxes, ModalsOfKind("MessageBox").size());
  {
    std::ofstream open(gate);  // blocks until the opener reads its gate
    open << "go\n";
  }
  ASSERT_TRUE(PumpAppUntil([] { return !Frame()->IsHelpOpening(); }, 20000));
  EXPECT_EQ(1, lines());
  auto shown = ModalsOfKind("MessageBox");
  ASSERT_EQ(boxes + 1, shown.size());
  EXPECT_NE(std::string::npos, shown.back().text.find(":\nno browser answered\nIt is in " + chm + "."))
      << shown.back().text;
  platform::shell::SetOpenerWait(platform::shell::kOpenerWaitMs);
  platform::shell::SetOpener("");
  std::filesystem::remove_all(openers);
  std::remove(chm.c_str());
}

TEST_F(FrameTest, AboutBoxShowsTheProductAndItsIcon) {
  std::vector<std::string> texts;
  platform::headless::ScriptModal("Dialog", [&](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    for (HWND child = ::GetWindow(e.hwnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if ((::GetWindowLong(child, GWL_STYLE) & 0x1F) == SS_ICON && ::GetDlgCtrlID(child) != IDOK)
        EXPECT_NE(nullptr, (HICON)::SendMessage(child, STM_GETICON, 0, 0));
      else
        texts.push_back(ItemText(child));
    ClickItem(::GetDlgItem(e.hwnd, IDOK));
    return 0;
  });
  size_t before = ModalsOfKind("Dialog").size();
  Frame()->SendMessage(WM_COMMAND, ID_APP_ABOUT);
  auto dialogs = ModalsOfKind("Dialog");
  ASSERT_EQ(before + 1, dialogs.size());
  EXPECT_EQ("About VXA", dialogs.back().caption);
  EXPECT_EQ(IDOK, dialogs.back().result);
  ASSERT_EQ(4u, texts.size());
  EXPECT_EQ("VXA", texts[0]);
  EXPECT_EQ(std::string("Version ") + VXA_VERSION, texts[1]);  // the project's version
  EXPECT_EQ("OK", texts[3]);
}

TEST(AppProfile, SettingsAreSavedUnderTheMakerKeyAtExit) {
  std::string registry = FreshRegistry();
  ASSERT_TRUE(StartApp());
  Frame()->SendMessage(WM_COMMAND, ID_TIMEFRAME_WEEKLY);
  Doc()->SetPollRate(7000);
  StopApp();
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\VXA\\Settings", 0, KEY_READ, &key));
  auto read = [&](const char* name) {
    char text[64] = {};
    DWORD size = sizeof text;
    RegQueryValueEx(key, name, nullptr, nullptr, (LPBYTE)text, &size);
    return std::string(text);
  };
  EXPECT_EQ("7000", read("poll_rate"));
  EXPECT_EQ("1", read("time_frame"));
  RegCloseKey(key);
}

TEST_F(FrameTest, StorageThatCannotBeWrittenIsToldOnceWithTheFileAndTheReason) {
  // A folder that is a file cannot be written by anyone (a read-only one still can by root, who may run the tests).
  std::string registry = platform::RegistryStore::Instance().File();
  platform::RegistryStore::Instance().SetFile("/dev/null/vxa/registry");
  const char* state = getenv("XDG_STATE_HOME");
  std::string oldState = state ? state : "";
  setenv("XDG_STATE_HOME", "/dev/null/state", 1);
  // A folder at the settings file's name cannot be read, whoever runs the test.
  const std::string registryFolder = registry + ".folder";
  std::filesystem::create_directories(registryFolder);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::string told;  // the message box's text, or empty for none
  } cases[] = {
      {"a setting", [] { theApp.WriteProfileString("Settings", "poll_rate", "7000"); },
       "Settings could not be saved to /dev/null/vxa/registry: the folder /dev/null/vxa cannot be written (Not a "
       "directory). Changes to the settings and saved connections are lost until the folder can be written."},
      {"another setting, the same failure", [] { theApp.WriteProfileString("Settings", "time_frame", "1"); },
       ""},
      {"the log", [] { theLog.OpenIn("/dev/null/logs"); },
       "The log cannot be written to /dev/null/state/vxa: Not a directory."},
      {"a settings file that cannot be read, told when it is read",
       [&] {
         platform::RegistryStore::Instance().SetFile(registryFolder);
         theApp.GetProfileString("Settings", "poll_rate");
       },
       "The settings file " + registryFolder + " cannot be read (Is a directory). The program runs without the "
       "settings and saved connections it holds, and does not write over it."},
      {"a setting saved over it, the same failure", [] { theApp.WriteProfileString("Settings", "poll_rate", "1"); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = ModalsOfKind("MessageBox").size();
    c.act();
    PumpApp();
    std::vector<platform::headless::ModalEvent> boxes = ModalsOfKind("MessageBox");
    if (c.told.empty()) {
      EXPECT_EQ(before, boxes.size());
      continue;
    }
    ASSERT_EQ(before + 1, boxes.size());
    EXPECT_EQ(c.told, boxes.back().text);
  }
  std::filesystem::remove_all(registryFolder);
  if (oldState.empty())
    unsetenv("XDG_STATE_HOME");
  else
    setenv("XDG_STATE_HOME", oldState.c_str(), 1);
  theLog.Open();
  platform::RegistryStore::Instance().SetFile(registry);
}
