// Column 0 of the tree on pixels, with the test font: buttons, dotted lines and their phase, labels, the themed
// button through recording entry points, and snapshots for people.
#include "platform/base/screen_scale.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/theme/tests/theme_recorder.h"
#include "platform/theme/theme_library.h"
#include "toolkit/controls/tree/tests/tree_test_fixture.h"

namespace {

using tree_test::TreeFixture;

class TreeDrawingTest : public TreeFixture {
 protected:
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(hwndView, POINT{x, y}); }
  void Paint() {
    view->RecalcLayout();
    view->Invalidate();
    view->UpdateWindow();
    Pump();
  }
  // Columns of a horizontal pixel run that have the colour.
  std::vector<int> Columns(int y, int x1, int x2, COLORREF c) {
    std::vector<int> v;
    for (int x = x1; x < x2; ++x)
      if (Pixel(x, y) == c) v.push_back(x);
    return v;
  }
  CRect RowRect(HTREEITEM h) {
    CRect rc;
    view->GetSubItemRect(view->RowOf(view->NodeOf(h)), 0, &rc, LVIR_BOUNDS);
    return rc;
  }
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  CImageList images;
};

TEST_F(TreeDrawingTest, ButtonsAreOddWhiteWhenEnabledAndBackgroundWhenDisabled) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  tree_test::MakeImages(images, {RGB(0, 0, 200)});
  view->SetImageList(&images, TVSIL_NORMAL);
  HTREEITEM top = view->InsertItem("Top", 0, 0);
  view->InsertItem("Child", 0, 0, top);
  Paint();
  CRect b = ButtonRect(top);
  EXPECT_EQ(b.Width(), 9);
  EXPECT_EQ(b.Height(), 9);
  EXPECT_EQ(view->GetIndent(), 20);
  // Frame in the shadow colour, white inside, the plus's arms a third of the width from the middle.
  for (int x = b.left; x < b.right; ++x) {
    EXPECT_EQ(Pixel(x, b.top), shadow) << x;
    EXPECT_EQ(Pixel(x, b.bottom - 1), shadow) << x;
  }
  int cx = b.left + 4, cy = b.top + 4;
  EXPECT_EQ(Pixel(b.left + 1, b.top + 1), RGB(255, 255, 255));
  EXPECT_EQ(Columns(cy, b.left + 1, b.right - 1, GetSysColor(COLOR_WINDOWTEXT)),
            (std::vector<int>{cx - 2, cx - 1, cx, cx + 1, cx + 2}));
  EXPECT_EQ(Pixel(cx, cy - 2), GetSysColor(COLOR_WINDOWTEXT));  // collapsed: a plus
  view->Expand(top, TVE_EXPAND);
  Paint();
  EXPECT_EQ(Pixel(cx, cy - 2), RGB(255, 255, 255));  // expanded: a minus
  view->EnableWindow(FALSE);
  Paint();
  EXPECT_EQ(Pixel(b.left + 1, b.top + 1), view->GetBkColor());
  EXPECT_NE(view->GetBkColor(), RGB(255, 255, 255));
  // Wider images widen the indent (to an even number); 24-pixel icons make 24 / 1.65 = 14, grown to 15.
  CImageList big;
  big.Create(25, 24, ILC_COLOR32 | ILC_MASK, 0, 1);
  CClientDC screen(nullptr);
  CBitmap bm;
  bm.CreateCompatibleBitmap(&screen, 25, 24);
  big.Add(&bm, RGB(255, 0, 255));
  view->SetImageList(&big, TVSIL_NORMAL);
  EXPECT_EQ(view->GetIndent(), 26);
  view->EnableWindow(TRUE);
  Paint();
  EXPECT_EQ(ButtonRect(top).Width(), 15);
  EXPECT_EQ(ButtonRect(top).Height(), 15);
}

// On a screen of a larger scale the button grows with the images it follows, up to 15 pixels of the classic screen
// grown with the scale, its frame and arms as many pixels wide as the scale asks, the arms centred.
TEST_F(TreeDrawingTest, TheButtonGrowsWithTheScreensScale) {
  struct Row {
    double scale;
    int image;   // the images' side
    int button;  // the button's side
    int stroke;  // its frame's and arms' width
  } rows[] = {
      {1, 16, 9, 1}, {1, 32, 15, 1}, {1.5, 24, 14, 2}, {2, 32, 20, 2}, {2, 64, 30, 2},
  };
  struct ScaleBack {
    ~ScaleBack() { platform::SetScreenScale(1); }
  } back;
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), white = RGB(255, 255, 255);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "scale " << r.scale << ", images of " << r.image);
    platform::SetScreenScale(r.scale);
    MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 400, 300));
    CImageList list;
    list.Create(r.image, r.image, ILC_COLOR32 | ILC_MASK, 0, 1);
    CClientDC screen(nullptr);
    CBitmap bm;
    bm.CreateCompatibleBitmap(&screen, r.image, r.image);
    list.Add(&bm, RGB(255, 0, 255));
    view->SetImageList(&list, TVSIL_NORMAL);
    HTREEITEM top = view->InsertItem("Top", 0, 0);
    view->InsertItem("Child", 0, 0, top);
    Paint();
    const CRect b = ButtonRect(top);
    EXPECT_EQ(r.button, b.Width());
    EXPECT_EQ(r.button, b.Height());
    // The frame, stroke pixels wide, then the white inside.
    const int midY = b.top + b.Height() / 2 - r.stroke / 2, midX = b.left + b.Width() / 2 - r.stroke / 2;
    for (int i = 0; i < r.stroke; ++i) {
      EXPECT_EQ(shadow, Pixel(b.left + i, b.top + 1 + r.stroke)) << i;
      EXPECT_EQ(shadow, Pixel(b.right - 1 - i, b.top + 1 + r.stroke)) << i;
    }
    EXPECT_EQ(white, Pixel(b.left + r.stroke, b.top + r.stroke));
    // The arms: stroke pixels across, as long on each side of the middle.
    std::vector<int> across;
    for (int y = b.top + r.stroke; y < b.bottom - r.stroke; ++y)
      if (Pixel(midX - 1 - b.Width() / 3 / 2, y) == ink) across.push_back(y);
    EXPECT_EQ(r.stroke, (int)across.size());
    if (!across.empty()) EXPECT_EQ(midY, across.front());
    const std::vector<int> arm = Columns(midY, b.left + r.stroke, b.right - r.stroke, ink);
    ASSERT_FALSE(arm.empty());
    EXPECT_EQ(arm.front() - b.left, b.right - 1 - arm.back());
    EXPECT_EQ(ink, Pixel(midX, b.top + r.stroke + 1 + (b.Height() - 2 * r.stroke) / 4));  // collapsed: a plus
    view->DestroyWindow();  // the view deletes itself
    view = nullptr;
  }
}

TEST_F(TreeDrawingTest, NoTopLevelStubWithoutLinesAtRootAndEverythingMovesOneIndentWithIt) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES);
  tree_test::MakeImages(images, {RGB(0, 0, 200)});
  view->SetImageList(&images, TVSIL_NORMAL);
  HTREEITEM top = view->InsertItem("Top", 0, 0);
  view->InsertItem("Child", 0, 0, top);
  view->Expand(top, TVE_EXPAND);
  Paint();
  CRect row = RowRect(top);
  int y = row.CenterPoint().y;
  CRect icon;
  view->GetSubItemRect(0, 0, &icon, LVIR_ICON);
  EXPECT_EQ(icon.left, 0);  // the icon starts at the cell's left edge
  for (int x = 0; x < icon.left; ++x) EXPECT_NE(Pixel(x, y), shadow) << x;
  EXPECT_EQ(Pixel(0, y), RGB(0, 0, 200));
  // The child's stub leaves the parent's icon column and ends 1 pixel before the child's icon.
  CRect childIcon;
  view->GetSubItemRect(1, 0, &childIcon, LVIR_ICON);
  EXPECT_EQ(childIcon.left, 20);
  int cy = RowRect(view->GetChildItem(top)).CenterPoint().y;
  std::vector<int> dots = Columns(cy, 0, childIcon.left, shadow);
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(dots.front(), 8);
  EXPECT_EQ(dots.back(), 18);
  // Lines at root: one indent more for everything, and the top level gets its stub.
  view->ModifyTreeStyle(0, TVS_LINESATROOT);
  Paint();
  view->GetSubItemRect(0, 0, &icon, LVIR_ICON);
  EXPECT_EQ(icon.left, 20);
  EXPECT_FALSE(Columns(y, 0, icon.left, shadow).empty());
}

TEST_F(TreeDrawingTest, AnItemWithoutImageHasItsLinesAtLeftPlusEight) {
  MakeView(TVS_HASLINES | TVS_LINESATROOT);
  HTREEITEM top = view->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, "Top", SEC_TREE_NO_IMAGE,
                                   SEC_TREE_NO_IMAGE, 0, 0, 0, TVI_ROOT, TVI_LAST);
  view->InsertItem("Next");  // a later sibling: the line goes through the whole row
  Paint();
  CRect row = RowRect(top);
  std::vector<int> dots;
  for (int x = 0; x < 16; ++x)
    for (int y = row.top; y < row.bottom; ++y)
      if (Pixel(x, y) == shadow && (dots.empty() || dots.back() != x)) dots.push_back(x);
  ASSERT_FALSE(dots.empty());
  EXPECT_EQ(dots.front(), 8);  // the vertical line
  CRect label = LabelRect(top);
  EXPECT_EQ(label.left, 20 + 6);  // no picture: the label right after the indent
}

TEST_F(TreeDrawingTest, TheSplitMarkerNeverShows) {
  MakeView(TVS_HASLINES, CRect(0, 0, 300, 200), TVXS_WORDWRAP);
  ASSERT_TRUE(view->IsLabelWrap());
  HTREEITEM split = Add("Head\\{HI}Tail");
  HTREEITEM whole = Add("HeadTail");
  Paint();
  CRect a = LabelRect(split), b = LabelRect(whole);
  EXPECT_EQ(a.Width(), b.Width());
  int ya = a.CenterPoint().y, yb = b.CenterPoint().y;
  COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  std::vector<int> inkA = Columns(ya, 0, 300, ink), inkB = Columns(yb, 0, 300, ink);
  EXPECT_FALSE(inkA.empty());
  EXPECT_EQ(inkA, inkB);
}

TEST_F(TreeDrawingTest, DotsStayInPhaseAfterAOnePixelScroll) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 120, 200));
  HTREEITEM top = Add("Top");
  HTREEITEM child = Add("A child with a label far wider than the window", top);
  Add("Another", top);
  view->Expand(top, TVE_EXPAND);
  Paint();
  ASSERT_TRUE(view->HasHorzBar());
  int y = RowRect(child).CenterPoint().y;
  y += y & 1;  // the row's middle, on the dot pattern
  CRect row = RowRect(child);
  std::vector<int> stub = Columns(y, 0, 40, shadow);
  std::vector<int> vertical;
  for (int yy = row.top; yy < row.bottom; ++yy)
    if (Pixel(28, yy) == shadow) vertical.push_back(yy);
  ASSERT_FALSE(stub.empty());
  ASSERT_FALSE(vertical.empty());
  view->ScrollPixelsH(1);
  Paint();
  ASSERT_EQ(view->GetHorzOffset(), 1);
  // Every dot moved left with the content by exactly one pixel: in content coordinates nothing changed.
  std::vector<int> moved;
  for (int x : stub) moved.push_back(x - 1);
  EXPECT_EQ(Columns(y, 0, 39, shadow), moved);
  std::vector<int> after;
  for (int yy = row.top; yy < row.bottom; ++yy)
    if (Pixel(27, yy) == shadow) after.push_back(yy);
  EXPECT_EQ(after, vertical);
}

// ---- the themed button through recording entry points ---------------------------------------------------------------

// The glyph states drawn (all of the tree-view button part, never clipped).
std::vector<int> GlyphStates(const themetest::ThemeCalls& calls) {
  std::vector<int> states;
  for (const themetest::DrawCall& c : calls.drawn) {
    EXPECT_EQ(c.part, 2);
    EXPECT_FALSE(c.clipped);
    states.push_back(c.state);
  }
  return states;
}

TEST_F(TreeDrawingTest, ThemedButtonsDrawTheGlyphOrFallBackToClassic) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
  HTREEITEM closed = Add("Closed");
  Add("c", closed);
  HTREEITEM open = Add("Open");
  Add("o", open);
  view->Expand(open, TVE_EXPAND);
  themetest::ThemeRecorder recorder;
  themetest::ThemeCalls& calls = themetest::ThemeRecorder::Calls();
  CRect bClosed = ButtonRect(closed);
  Paint();
  bool themed = GxIsThemeActive() && GxIsAppThemed();
  ASSERT_TRUE(themed);
  ASSERT_EQ(GlyphStates(calls), (std::vector<int>{1, 2}));  // closed, then opened
  EXPECT_EQ(calls.opened[0], u"TREEVIEW");
  EXPECT_EQ(calls.closed, 2);
  EXPECT_EQ(CRect(calls.drawn[0].rect), bClosed);
  EXPECT_NE(Pixel(bClosed.left, bClosed.top), shadow);  // nothing classic drawn
  // A theme that cannot be opened: the classic button.
  calls = themetest::ThemeCalls{};
  calls.openFails = true;
  Paint();
  EXPECT_TRUE(calls.drawn.empty());
  EXPECT_EQ(calls.closed, 0);
  EXPECT_EQ(Pixel(bClosed.left, bClosed.top), shadow);
}

// ---- snapshots for people -------------------------------------------------------------------------------------------

TEST_F(TreeDrawingTest, SnapshotsOfATwoColumnTreeAndADragImage) {
  platform::UseTestFont(false);
  MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 320, 200), TVXS_COLUMNHEADER);
  tree_test::MakeImages(images, {RGB(30, 90, 200), RGB(220, 170, 20)});
  view->SetImageList(&images, TVSIL_NORMAL);
  view->EnableSubItemStorage();
  view->SetColumnCaption(0, "Group");
  view->SetColumnWidth(0, 200);
  view->InsertColumn(1, "Calls", LVCFMT_RIGHT, 80);
  HTREEITEM sales = view->InsertItem("Sales", 1, 1);
  view->SetItemText(sales, 1, "42");
  const char* names[] = {"Anna", "Bert", "Carla"};
  for (int i = 0; i < 3; ++i) view->SetItemText(view->InsertItem(names[i], 0, 0, sales), 1, CString('0' + i));
  HTREEITEM support = view->InsertItem("Support", 1, 1);
  view->SetItemText(support, 1, "7");
  view->InsertItem("Dora", 0, 0, support);
  view->SetItemState(support, TVIS_BOLD, TVIS_BOLD);
  view->Expand(sales, TVE_EXPAND);
  view->SelectItem(view->GetChildItem(sales));
  view->SetFocus();
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(hwndView, tree_test::SnapshotPath("tree_two_columns.png")));
  EXPECT_EQ(view->GetCellText(view->RowOf(view->NodeOf(sales)), 1), "42");
  // The drag image: the icon, 6 pixels, then the label.
  CImageList* drag = view->CreateDragImage(sales);
  ASSERT_NE(drag, nullptr);
  IMAGEINFO info{};
  ASSERT_TRUE(drag->GetImageInfo(0, &info));
  CRect label = LabelRect(sales);
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 16 + 6 + label.Width());
  CWnd shown;
  shown.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 260, 140, 28, nullptr, nullptr);
  Pump();
  {
    CClientDC dc(&shown);
    dc.FillSolidRect(CRect(0, 0, 140, 28), RGB(255, 255, 255));
    drag->Draw(&dc, 0, CPoint(4, 4), ILD_NORMAL);
  }
  EXPECT_EQ(platform::headless::GetWindowPixel(shown, POINT{6, 6}), RGB(220, 170, 20));  // the group's icon
  EXPECT_TRUE(platform::headless::SnapshotWindow(shown, tree_test::SnapshotPath("tree_drag_image.png")));
  shown.DestroyWindow();
  delete drag;
  // Without an image list there is no drag image.
  view->SetImageList(nullptr, TVSIL_NORMAL);
  EXPECT_EQ(view->CreateDragImage(sales), nullptr);
}

}  // namespace
