// The combo cells' drop-down buttons: the arrow picture centred in the classic face, and the inactive cells on which
// the owning combo asks for its button.
#include <gtest/gtest.h>

#include "grid/controls/children/tests/child_fixture.h"
#include "grid/controls/combo/combo_box.h"
#include "grid/controls/combo/combo_box_buttons.h"
#include "grid/controls/combo/combo_box_wnd.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/style/style.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kSize = 40;

using ComboButton = ChildFixture;

TEST_F(ComboButton, CentresTheArrowBitmapAndSkipsInactiveCellsOfOtherOwners) {
  ASSERT_NE(GXGetSysColorCache()->m_pComboArrow, nullptr);
  ASSERT_NE(GXGetSysColorCache()->m_pComboArrow->GetSafeHandle(), nullptr);
  const CRect r(10, 10, 27, 28);  // 17 x 18: the 7 x 4 arrow at (5, 7) of the 17 x 14 area below the top 2 rows
  // An owner that is no combo never asks for the button on an inactive cell.
  auto* combo = Add<CGXComboBoxButton>(r);
  ScratchDC idle(&grid, kSize, kSize, kMagenta), blank(&grid, kSize, kSize, kMagenta);
  combo->Draw(&idle.dc, FALSE, CGXStyle());
  EXPECT_EQ(Diff(idle.dc, blank.dc), "");

  ScratchDC got(&grid, kSize, kSize, kMagenta), want(&grid, kSize, kSize, kMagenta);
  combo->Draw(&got.dc, TRUE, CGXStyle());
  Face(want.dc, r, false);
  for (int row = 0; row < 4; row++)
    GxFillSolidRectXY(&want.dc, r.left + 5 + row, r.top + 2 + 5 + row, 7 - 2 * row, 1, ::GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(Diff(got.dc, want.dc), "");

  // The window combo's button without a style draws the same face.
  auto* wnd = Add<CGXComboBoxWndButton>(r);
  ScratchDC wndGot(&grid, kSize, kSize, kMagenta);
  wnd->DrawFace(&wndGot.dc, TRUE);
  EXPECT_EQ(Diff(wndGot.dc, want.dc), "");
}

TEST_F(ComboButton, InactiveCellsShowTheButtonWhileItsComboShowsItEverywhere) {
  const CRect r(10, 10, 27, 28);
  CGXComboBox combo(&grid, 60020, 60021, 2);
  CGXComboBoxWnd comboWnd(&grid);
  CGXComboBoxButton button(&combo);
  CGXComboBoxWndButton wndButton(&comboWnd);
  button.SetRect(r);
  wndButton.SetRect(r);
  ScratchDC blank(&grid, kSize, kSize, kMagenta), face(&grid, kSize, kSize, kMagenta);
  Face(face.dc, r, false);
  for (BOOL everywhere : {FALSE, TRUE}) {
    combo.m_bButtonEverywhere = comboWnd.m_bButtonEverywhere = everywhere;
    ScratchDC cell(&grid, kSize, kSize, kMagenta), wndCell(&grid, kSize, kSize, kMagenta);
    button.Draw(&cell.dc, FALSE, CGXStyle());
    wndButton.Draw(&wndCell.dc, FALSE, CGXStyle());
    // Shown: the face's corners; not shown: nothing drawn at all.
    for (CDC* dc : {&cell.dc, &wndCell.dc}) {
      if (everywhere) {
        EXPECT_EQ(dc->GetPixel(r.left, r.top), face.dc.GetPixel(r.left, r.top));
        EXPECT_EQ(dc->GetPixel(r.right - 1, r.bottom - 1), face.dc.GetPixel(r.right - 1, r.bottom - 1));
      } else {
        EXPECT_EQ(Diff(*dc, blank.dc), "");
      }
    }
  }
}

}  // namespace
