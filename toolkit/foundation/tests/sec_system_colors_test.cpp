/*
 * Checks the shared colour object against live system values, then changes one colour to show that
 * the object holds a snapshot which moves on Refresh. The test works on the process-wide object
 * and on real system settings, so it puts both back before it ends.
 */
#include "toolkit/foundation/sec_system_colors.h"

#include <gtest/gtest.h>

#include "platform/theme/sys_color_mix.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace {

TEST(SECSystemColors, MetricsCursorAndColoursFollowTheSystem) {
  SECSystemColors& colors = SECGetSystemColors();
  EXPECT_EQ(&colors, &SECGetSystemColors());
  EXPECT_TRUE(colors.m_bWin4);
  EXPECT_EQ(colors.m_cxBorder, 2);
  EXPECT_EQ(colors.m_cyBorder, 2);
  EXPECT_EQ(platform::StandardCursorId(colors.m_hcurArrow), 32512u);
  EXPECT_EQ(colors.m_hcurHSplit, nullptr);
  EXPECT_EQ(colors.m_clrBtnFace, GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(colors.m_clrHighlightText, GetSysColor(COLOR_HIGHLIGHTTEXT));
  EXPECT_EQ(GxGetThemeColorEntry(0), 0xEF8A42u);  // no theme: the defaults

  // A colour change reaches the object and the derived table on the next refresh.
  const int index = COLOR_BTNFACE;
  const COLORREF old = GetSysColor(index), face = RGB(10, 200, 30);
  SetSysColors(1, &index, &face);
  // The field still holds the value read earlier; changing the system colour alone does not touch
  // it.
  EXPECT_NE(colors.m_clrBtnFace, face);
  colors.Refresh();
  EXPECT_EQ(colors.m_clrBtnFace, face);
  EXPECT_EQ(GxGetSysColorMix(28), face);
  // A second Refresh follows the restore, or the shared object would carry the test colour into
  // later tests.
  SetSysColors(1, &index, &old);
  colors.Refresh();
}

}  // namespace
