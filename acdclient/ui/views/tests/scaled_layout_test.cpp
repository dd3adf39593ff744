// The monitor at the screen scales of today's desks (1, 1.5 and 2), each in a process of its own: every dialog's
// controls hold their texts and overlap no other, the trees' items hold theirs, and a page's grid shows as many rows
// per screen as at scale 1, and the pictures (the connection dialog's, the About icon, the trees' buttons) are
// drawn at the scale; snapshots of the main window on a page, the connection dialog, the About box and the groups
// tree at each scale.
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/acd_app.h"
#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/custom_date_dialog.h"
#include "acdclient/ui/poll_rate_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/select_server_dlg.h"
#include "acdclient/ui/settings_sheet.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/base/screen_scale.h"
#include "platform/controls/common/common_controls.h"
#include "platform/controls/standard/static_control.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/property_sheet.h"
#include "platform/framework/core/window_dc.h"
#include "toolkit/controls/tabs/tab_control_3d.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;

namespace {

const char* kChildVariable = "VXA_SCALED_LAYOUT_FIGURES";

std::string ClassOf(HWND h) {
  char name[64] = {};
  ::GetClassName(h, name, sizeof name);
  return name;
}

bool Is(HWND h, const char* cls) { return strcasecmp(ClassOf(h).c_str(), cls) == 0; }

std::string Label(HWND h) { return ClassOf(h) + " \"" + ItemText(h) + "\""; }

// The extent of a text in a window's font, on one line or wrapped at width (0: one line).
SIZE TextExtent(HWND h, const std::string& text, int width = 0) {
  HDC dc = ::GetDC(h);
  HFONT font = (HFONT)::SendMessage(h, WM_GETFONT, 0, 0);
  HGDIOBJ old = ::SelectObject(dc, font ? font : (HFONT)::GetStockObject(DEFAULT_GUI_FONT));
  RECT r{0, 0, width > 0 ? width : 0, 0};
  UINT format = DT_CALCRECT | DT_EXPANDTABS | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  ::DrawText(dc, text.c_str(), (int)text.size(), &r, format);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(h, dc);
  return SIZE{r.right - r.left, std::max<LONG>(r.bottom - r.top, text.empty() ? tm.tmHeight : 0)};
}

int FontHeight(HWND h) { return TextExtent(h, "Xg").cy; }

// Each visible control of a dialog (its pages' too) holds its text, and no two siblings overlap (a group box and a
// tab control hold others by design).
void CheckControls(HWND parent, const std::string& dialog) {
  std::vector<std::pair<HWND, RECT>> placed;
  for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(c)) continue;
    SCOPED_TRACE(dialog + ": " + Label(c));
    RECT client{}, window{};
    ::GetClientRect(c, &client);
    ::GetWindowRect(c, &window);
    const LONG style = ::GetWindowLong(c, GWL_STYLE);
    const std::string text = ItemText(c);
    const int type = style & BS_TYPEMASK;
    bool container = false;
    if (Is(c, "Static")) {
      if (!text.empty() && (style & SS_TYPEMASK) <= SS_RIGHT) {
        SIZE s = TextExtent(c, text, client.right);
        EXPECT_LE(s.cx, client.right);
        EXPECT_LE(s.cy, client.bottom);
      }
    } else if (Is(c, "Button")) {
      container = type == BS_GROUPBOX;
      SIZE s = TextExtent(c, text);
      if (container) {
        EXPECT_LE(s.cx + 16, client.right);
      } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
                 type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
        int room = client.right - ::GetSystemMetrics(SM_CXMENUCHECK) - 2 * ::GetSystemMetrics(SM_CXEDGE);
        EXPECT_LE(s.cx, room);
        EXPECT_LE(s.cy, client.bottom);
      } else if (!text.empty()) {
        EXPECT_LE(s.cx, client.right - 2 * ::GetSystemMetrics(SM_CXEDGE));
        EXPECT_LE(s.cy, client.bottom);
      }
    } else if (Is(c, "Edit")) {
      EXPECT_LE(FontHeight(c), client.bottom);
    } else if (Is(c, "ComboBox")) {
      EXPECT_LE(FontHeight(c), (int)::SendMessage(c, CB_GETITEMHEIGHT, (WPARAM)-1, 0));
      int count = (int)::SendMessage(c, CB_GETCOUNT, 0, 0);
      for (int i = 0; i < count; ++i) {
        char item[256] = {};
        ::SendMessage(c, CB_GETLBTEXT, i, (LPARAM)item);
        EXPECT_LE(TextExtent(c, item).cx, client.right - ::GetSystemMetrics(SM_CXVSCROLL)) << item;
      }
    } else if (Is(c, "ListBox")) {
      EXPECT_LE(FontHeight(c), (int)::SendMessage(c, LB_GETITEMHEIGHT, 0, 0));
    } else if (Is(c, "#32770")) {
      container = true;  // a property sheet's page: its controls in turn
      CheckControls(c, dialog + " / " + Label(c));
    }
    if (container) continue;
    for (auto& [other, rect] : placed) {
      RECT both{};
      EXPECT_FALSE(::IntersectRect(&both, &rect, &window)) << "overlaps " << Label(other);
    }
    placed.push_back({c, window});
  }
}

// Opens a dialog with DoModal, checks it (and what check adds), then cancels it.
void CheckModal(const std::string& name, const std::function<void()>& open,
                const std::function<void(HWND)>& more = nullptr) {
  platform::headless::ResetModalScript();
  bool seen = false;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    seen = true;
    CheckControls(e.hwnd, name);
    if (more) more(e.hwnd);
    return IDCANCEL;
  });
  open();
  EXPECT_TRUE(seen) << name;
}

// The process's figure for the parent: the whole rows a page's grid has room for.
void WriteFigures(double rowsPerScreen) {
  const char* path = std::getenv(kChildVariable);
  std::ofstream out(path);
  out << rowsPerScreen << "\n";
}

// Where the snapshots of each scale go, side by side for people to compare.
std::string ScaleSnapshot(const std::string& name) {
  const char* source = std::getenv("VXA_SOURCE_DIR");
  std::string dir = std::string(source ? source : ".") + "/build/snapshots/scale";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir + "/" + name;
}

std::string ScaleName() {
  char text[16];
  std::snprintf(text, sizeof text, "%g", platform::ScreenScale());
  return text;
}

class ScaledLayoutAtOneScale : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    FreshRegistry();
    // A screen of the tests' size in inches: as many more pixels as the scale asks; the frame fills it.
    ASSERT_TRUE(StartApp(SW_SHOWNORMAL, SIZE{platform::ScaleToScreen(1280), platform::ScaleToScreen(800)}));
    doc = Doc();
    bar = dynamic_cast<CAcdBasicBar*>(Frame()->m_wndSplitter.GetPane(0, 0));
    tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
    ASSERT_TRUE(doc && bar && tabs);
  }
  void TearDown() override {
    if (doc && doc->IsRunning()) {
      doc->Disconnect();
      doc->WaitForWorker(20000);
      PumpApp();
    }
    StopApp();
  }
  bool WaitFor(const std::function<bool()>& condition, DWORD ms = 30000) { return PumpAppUntil(condition, ms); }
  CAcdGridView* Grid(int page) {
    auto* host = dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(page));
    return host ? dynamic_cast<CAcdGridView*>(host->GetPane(0)) : nullptr;
  }

  TestServer server;
  CAcdDocMenuHandler* doc = nullptr;
  CAcdBasicBar* bar = nullptr;
  CAcdTabWnd* tabs = nullptr;
};

// The pixels of a window's client area, row by row, as the screen shows them.
std::vector<COLORREF> ClientPixels(HWND h) {
  RECT r{};
  ::GetClientRect(h, &r);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) pixels.push_back(platform::headless::GetWindowPixel(h, POINT{x, y}));
  return pixels;
}

// The pixels of a bitmap resource as it is, row by row.
std::vector<COLORREF> BitmapPixels(LPCTSTR name) {
  CBitmap bitmap;
  if (!bitmap.Attach(::LoadBitmap(AfxGetResourceHandle(), name))) return {};
  BITMAP bm{};
  bitmap.GetBitmap(&bm);
  CClientDC screen(nullptr);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap* old = mem.SelectObject(&bitmap);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < bm.bmHeight; ++y)
    for (int x = 0; x < bm.bmWidth; ++x) pixels.push_back(mem.GetPixel(x, y));
  mem.SelectObject(old);
  return pixels;
}

// The connection dialog's picture is drawn at the scale from its drawing for the scale: at twice the size, the
// drawing made at twice the size, pixel for pixel.
void CheckConnectionPicture(HWND connection) {
  const double scale = platform::ScreenScale();
  HWND picture = ::GetDlgItem(connection, IDC_PICTURE);
  ASSERT_NE(nullptr, picture);
  ::RedrawWindow(connection, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  CRect shown;
  ::GetClientRect(picture, &shown);
  EXPECT_EQ(platform::ScaleToScreen(120), shown.Width());
  EXPECT_EQ(platform::ScaleToScreen(172), shown.Height());
  if (scale != 1 && scale != 2) return;
  const std::vector<COLORREF> drawn = BitmapPixels(scale == 1 ? MAKEINTRESOURCE(IDB_CONNECTION) : "139@2x");
  ASSERT_EQ(size_t(shown.Width() * shown.Height()), drawn.size());
  const std::vector<COLORREF> seen = ClientPixels(picture);
  size_t differ = 0;
  for (size_t i = 0; i < seen.size(); ++i) differ += seen[i] != drawn[i];
  EXPECT_EQ(0u, differ) << "pixels of the picture that are not its drawing's";
}

// The About box's icon is the scale's icon size, in the few colours of its drawing (drawn, not blurred).
void CheckAboutIcon(HWND about) {
  HWND icon = nullptr;
  for (HWND c = ::GetWindow(about, GW_CHILD); c && !icon; c = ::GetWindow(c, GW_HWNDNEXT))
    if (Is(c, "Static") && (::GetWindowLong(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) icon = c;
  ASSERT_NE(nullptr, icon);
  ::RedrawWindow(about, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  CRect side;
  ::GetClientRect(icon, &side);
  EXPECT_EQ(platform::ScaleToScreen(32), side.Width());
  EXPECT_EQ(platform::ScaleToScreen(32), side.Height());
  std::vector<COLORREF> colours = ClientPixels(icon);
  std::sort(colours.begin(), colours.end());
  colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
  EXPECT_LE(colours.size(), 8u) << "the icon drawn blurred";
}

}  // namespace

// Registered only in the processes ScaledLayout.EveryScale starts, one for each scale (the scale is the process's):
// listed in the parent, it would be a test that runs nothing.
class DialogsTreesAndPagesHoldTheirTexts : public ScaledLayoutAtOneScale {
public:
  void TestBody() override;
};
[[maybe_unused]] const bool kRegisteredInChildren =
    std::getenv(kChildVariable) &&
    ::testing::RegisterTest("ScaledLayoutAtOneScale", "DialogsTreesAndPagesHoldTheirTexts", nullptr, nullptr,
                            __FILE__, __LINE__,
                            []() -> ScaledLayoutAtOneScale* { return new DialogsTreesAndPagesHoldTheirTexts; });

void DialogsTreesAndPagesHoldTheirTexts::TestBody() {
  const std::string scale = ScaleName();
  // The dialogs, each as the monitor opens it.
  CheckModal("connection", [] {
    CConnectionDialog dialog(Frame());
    dialog.DoModal();
  }, [&](HWND dlg) {
    EXPECT_TRUE(platform::headless::SnapshotWindow(dlg, ScaleSnapshot("connection_dialog_" + scale + ".png")));
    CheckConnectionPicture(dlg);
  });
  CheckModal("new connection", [] {
    CNewConnection dialog(Frame());
    dialog.DoModal();
  });
  CheckModal("server", [] {
    CSelectServerDlg dialog(Frame());
    CString names[3] = {"ACD-Main", "ACD-Branch office north", "vxa1"};
    dialog.SetServerList(names, 3);
    dialog.DoModal();
  });
  CheckModal("poll rate", [] {
    CPollRateDialog dialog(Frame());
    dialog.m_nSeconds = 5;
    dialog.DoModal();
  });
  CheckModal("period", [] {
    CCustomDateDialog dialog(Frame());
    dialog.m_dtStart = COleDateTime(2026, 3, 1, 8, 0, 0);
    dialog.m_dtEnd = COleDateTime(2026, 3, 31, 18, 30, 0);
    dialog.DoModal();
  });
  CheckModal("about", [] {
    CAboutDlg dialog;
    dialog.DoModal();
  }, [&](HWND dlg) {
    EXPECT_TRUE(platform::headless::SnapshotWindow(dlg, ScaleSnapshot("about_box_" + scale + ".png")));
    CheckAboutIcon(dlg);
  });
  // The settings sheet: each page shown in turn.
  CSettingsSheet sheet("Configuration Settings", nullptr, 0);
  CheckModal("settings", [&] { sheet.DoModal(); }, [&](HWND dlg) {
    // The tabs hold their titles.
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
      RECT tab = sheet.GetTabRect(page);
      SIZE title = TextExtent(dlg, (LPCTSTR)sheet.GetPage(page)->GetTitle());
      EXPECT_LE(title.cx, tab.right - tab.left) << page;
      EXPECT_LE(title.cy, tab.bottom - tab.top) << page;
    }
    for (int page = 1; page < sheet.GetPageCount(); ++page) {
      sheet.SetActivePage(page);
      PumpApp();
      CheckControls(dlg, "settings page " + std::to_string(page));
    }
  });
  // A message box with a long text and three buttons.
  platform::headless::ResetModalScript();
  bool boxSeen = false;
  ScriptModal("MessageBox", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    boxSeen = true;
    CheckControls(e.hwnd, "message box");
    return IDCANCEL;
  });
  AfxMessageBox("No Corvane ACD server found in DB, check connection between Corvane and ACD Service",
                MB_YESNOCANCEL | MB_ICONQUESTION);
  EXPECT_TRUE(boxSeen);

  // The trees and pages on the demo data.
  ASSERT_EQ(doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()), 1);
  doc->CreateQueries(doc->connection);
  doc->SetServerName("ACD-Main");
  doc->SetPollRate(60000);
  ASSERT_TRUE(doc->StartWorker());
  CAcdTreeView* trees[2] = {CAcdBasicBar::TreeOf(bar->GetBar(0)), CAcdBasicBar::TreeOf(bar->GetBar(1))};
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = trees[0]->GetChildItem(TVI_ROOT)) && trees[0]->ItemHasChildren(root); }));
  trees[0]->Expand(root, TVE_EXPAND);
  ClickTreeItem(trees[0], root);
  PumpApp();
  // The expand buttons grow with the trees' images (16 pixels on the classic screen): 16 / 1.65 made odd for
  // 1-pixel strokes, even for wider ones.
  {
    const int row = trees[0]->RowOf(trees[0]->NodeOf(root));
    CRect bounds, button;
    trees[0]->GetSubItemRect(row, 0, &bounds, LVIR_BOUNDS);
    trees[0]->GetButtonRect(button, row, bounds);
    const int stroke = platform::ScaleToScreen(1), side = (int)(platform::ScaleToScreen(16) / 1.65);
    EXPECT_EQ(side + (side - stroke) % 2, button.Width());
    EXPECT_EQ(button.Width(), button.Height());
    EXPECT_TRUE(platform::headless::SnapshotWindow(trees[0]->m_hWnd, ScaleSnapshot("groups_tree_" + scale + ".png")));
  }
  // Each tree's first item: its label (where a click hits it) holds its text.
  for (CAcdTreeView* tree : trees) {
    HTREEITEM item = tree->GetChildItem(TVI_ROOT);
    if (!tree->IsWindowVisible() || !item) continue;
    CRect client, label(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    tree->GetClientRect(&client);
    for (int y = 0; y < std::min<int>(client.bottom, 120); ++y)
      for (int x = 0; x < client.right; ++x) {
        UINT flags = 0;
        if (tree->HitTest(CPoint(x, y), &flags) != item || !(flags & TVHT_ONITEMLABEL)) continue;
        label.SetRect(std::min<int>(label.left, x), std::min<int>(label.top, y), std::max<int>(label.right, x + 1),
                      std::max<int>(label.bottom, y + 1));
      }
    ASSERT_FALSE(label.IsRectEmpty()) << "no label of the first item";
    SIZE text = TextExtent(tree->m_hWnd, (LPCTSTR)tree->GetItemText(item));
    EXPECT_LE(text.cx, label.Width()) << (LPCTSTR)tree->GetItemText(item);
    EXPECT_LE(text.cy, label.Height()) << (LPCTSTR)tree->GetItemText(item);
  }
  // The pages' tabs lie whole inside their strip.
  SEC3DTabControl* strip = tabs->GetTabWnd().Get3DTabControl();
  ASSERT_NE(nullptr, strip);
  CRect stripClient;
  strip->GetClientRect(&stripClient);
  for (int i = 0; i < strip->GetTabCount(); ++i) {
    RECT r{};
    ASSERT_NE(nullptr, strip->GetTabRect(i, &r));
    EXPECT_LE(stripClient.top, r.top) << i;
    EXPECT_GE(stripClient.bottom, r.bottom) << i;
    EXPECT_GE(r.bottom - r.top, FontHeight(strip->m_hWnd)) << i;
  }
  double rows = 0;
  for (int page = 0; page < 3; ++page) {
    ClickTab(tabs, page);
    CAcdGridView* grid = Grid(page);
    ASSERT_NE(nullptr, grid);
    ASSERT_TRUE(WaitFor([&] { return grid->GetRowCount() > grid->GetFirstDataRow() && doc->activeGrid == page; }));
    // The title cells (over their covered rows and columns) hold their titles, wrapped where the style wraps.
    {
      CClientDC dc(grid);
      for (ROWCOL c = 0; c <= grid->GetColCount(); ++c) {
        const CString title = grid->GetStoredValueText(0, c);
        if (title.IsEmpty()) continue;
        CGXRange block(0, c);
        grid->GetCoveredCellsRowCol(0, c, block);
        CGXStyle style;
        grid->ComposeStyleRowCol(0, c, &style);
        HFONT old = grid->SelectFontFromStyle(&dc, style);
        const int width = grid->CalcSumOfColWidths(block.left, block.right);
        CRect text(0, 0, width, 0);
        dc.DrawText(title, &text, DT_CALCRECT | DT_NOPREFIX | (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE));
        if (old) ::SelectObject(dc.GetSafeHdc(), old);
        EXPECT_LE(text.Width(), width) << page << " " << (LPCTSTR)title;
        int height = 0;
        for (ROWCOL r = block.top; r <= block.bottom; ++r) height += grid->GetRowHeight(r);
        // The classic layout lets a two-line title's last line's leading overhang its rows by a pixel.
        EXPECT_LE(text.Height(), height + 1) << page << " " << (LPCTSTR)title;
      }
    }
    // The whole rows the page's grid has room for on the screen (of as many more pixels as the scale asks).
    CRect client;
    grid->GetClientRect(&client);
    rows = client.Height() / grid->GetRowHeight(grid->GetFirstDataRow());
    if (page == 0)
      EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, ScaleSnapshot("main_window_" + scale + ".png")));
  }
  // The monitor's own pixel sizes follow the scale: the bar along the top of the grid with the keys, and the room
  // the records keep under the Call statistics grid in a small window.
  CAcdGridView* calls = Grid(2);
  calls->SetFocus();
  PumpApp();
  CRect client;
  calls->GetClientRect(&client);
  const int cue = platform::ScaleToScreen(3);
  const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(highlight, platform::headless::GetWindowPixel(calls->m_hWnd, {client.CenterPoint().x, cue - 1}));
  EXPECT_NE(highlight, platform::headless::GetWindowPixel(calls->m_hWnd, {client.CenterPoint().x, cue}));
  const int width = platform::ScaleToScreen(703), height = platform::ScaleToScreen(483);
  Frame()->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
  PumpApp();
  auto* host = dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(2));
  ASSERT_NE(nullptr, host);
  CRect records;
  host->GetPane(1)->GetWindowRect(&records);
  EXPECT_GE(records.Height(), platform::ScaleToScreen(60));
  WriteFigures(rows);
}

// Each scale in a process of its own (the scale is the process's, read at its start), then the rows compared.
TEST(ScaledLayout, EveryScale) {
  if (std::getenv(kChildVariable)) GTEST_SKIP();
  std::map<std::string, double> rows;
  for (const char* scale : {"1", "1.5", "2"}) {
    std::string figures = std::string(std::getenv("VXA_BUILD_DIR") ? std::getenv("VXA_BUILD_DIR") : "/tmp") +
                          "/scaled_layout_" + scale + ".txt";
    std::remove(figures.c_str());
    std::string command = std::string("env VXA_SCALE=") + scale + " " + kChildVariable + "=" + figures +
                          " /proc/" + std::to_string(getpid()) +
                          "/exe --gtest_filter=ScaledLayoutAtOneScale.* > " + figures + ".log 2>&1";
    int status = std::system(command.c_str());
    EXPECT_EQ(0, status) << "scale " << scale << ": see " << figures << ".log";
    std::ifstream in(figures);
    double n = 0;
    EXPECT_TRUE(in >> n) << scale;
    rows[scale] = n;
  }
  for (const char* scale : {"1.5", "2"}) EXPECT_NEAR(rows["1"], rows[scale], 1.0) << scale;
}
