#include <gtest/gtest.h>

#include "platform/gdi/colors/color_math.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/theme/theme_library.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

TEST(ThemeLibrary, WrappersFallBackWithoutEntriesAndForwardWithThem) {
  GX_THEME_LIBRARY_STATE* s = GxGetThemeLibraryState();
  // Start-up has loaded the library already.
  EXPECT_NE(s->m_hThemeModule, nullptr);
  EXPECT_EQ(GxLoadThemeLibrary(), 1);

  ASSERT_EQ(GxFreeThemeLibrary(), 1);
  EXPECT_EQ(s->m_hThemeModule, nullptr);
  EXPECT_EQ(s->m_hUserModule, nullptr);
  for (void* p : s->m_pfn) EXPECT_EQ(p, nullptr);
  RECT r{0, 0, 4, 4};
  COLORREF c = 0;
  EXPECT_EQ(GxOpenThemeData(nullptr, u"TASKBAND"), nullptr);
  EXPECT_EQ(GxCloseThemeData(nullptr), E_FAIL);
  EXPECT_EQ(GxDrawThemeBackground(nullptr, nullptr, 1, 1, &r, nullptr), E_FAIL);
  EXPECT_EQ(GxDrawThemeEdge(nullptr, nullptr, 1, 1, &r, 10, 0x200F, nullptr), E_FAIL);
  EXPECT_EQ(GxGetThemeColor(nullptr, 2, 0, 3821, &c), E_FAIL);
  EXPECT_FALSE(GxIsThemeActive());
  EXPECT_FALSE(GxIsAppThemed());
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_QUERY, nullptr, 0};
  EXPECT_FALSE(GxTrackMouseEvent(&track));
  EXPECT_EQ(track.dwFlags, DWORD(TME_QUERY));  // nothing asked
  EXPECT_EQ(GxFreeThemeLibrary(), 1);

  ASSERT_EQ(GxLoadThemeLibrary(), 1);
  EXPECT_STREQ(GxThemeEntryTable[0], "OpenThemeData");
  EXPECT_STREQ(GxThemeEntryTable[GX_THEME_ENTRY_COUNT - 1], "EnableTheming");
  EXPECT_NE(s->m_pfn[0], nullptr);   // OpenThemeData
  EXPECT_NE(s->m_pfn[15], nullptr);  // GetThemeColor
  EXPECT_EQ(s->m_pfn[44], nullptr);  // GetThemeDocumentationProperty: not provided, stays null
  // Resolved entries reach the platform, which has no theme for anything.
  EXPECT_EQ(GxOpenThemeData(nullptr, u"TASKBAND"), nullptr);
  EXPECT_EQ(GxCloseThemeData(nullptr), E_HANDLE);
  EXPECT_EQ(GxGetThemeColor(nullptr, 2, 0, 3821, &c), E_HANDLE);
  EXPECT_FALSE(GxIsAppThemed());
  EXPECT_FALSE(s->m_bComCtl6);  // the platform's controls answer no version: 5.0
  EXPECT_FALSE(GxIsThemeActive());
  EXPECT_TRUE(GxTrackMouseEvent(&track));  // the window system answers the query
  EXPECT_EQ(track.dwFlags, 0u);
}

TEST(ThemeColors, UnthemedTableHoldsTheDefaultsAndWhitePastTheEnd) {
  GxUpdateThemeColors(nullptr);
  const COLORREF expected[8] = {0xEF8A42, 0xDEE7E7, 0xE7B694, 0xB6BEFF, 0x089AF7, 0xBDF0FF, 0xC66931, 0};
  for (int i = 0; i < 8; i++) EXPECT_EQ(GxGetThemeColorEntry(i), expected[i]) << i;
  EXPECT_EQ(GxGetThemeColorEntry(8), 0u);
  EXPECT_EQ(GxGetThemeColorEntry(32), 0u);
  EXPECT_EQ(GxGetThemeColorEntry(33), RGB(255, 255, 255));
  EXPECT_EQ(GxGetThemeColorEntry(-1), RGB(255, 255, 255));
}

COLORREF FixedPalette(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(200, 200, 200);
    case COLOR_BTNSHADOW: return RGB(100, 100, 100);
    case COLOR_GRAYTEXT: return RGB(100, 100, 100);
    case COLOR_HIGHLIGHT: return RGB(0, 0, 200);
    default: return RGB(0, 0, 0);  // window, button and menu text
  }
}

TEST(ThemeColors, DerivedColoursFromAFixedPalette) {
  platform::SetSystemColorSource(&FixedPalette);
  GxUpdateSysColors();
  const COLORREF A = RGB(209, 209, 209), H = RGB(0, 0, 200), P = RGB(247, 247, 247);
  struct {
    int index;
    COLORREF expected;
  } cases[] = {
      {0, A}, {3, A}, {25, A},                        // window mixed with 16.5 % of the face
      {2, RGB(0, 0, 0)}, {29, RGB(0, 0, 0)},          // button text contrasts enough with A
      {6, H}, {8, H}, {12, H}, {20, H}, {24, H},      // highlight kept
      {7, RGB(128, 128, 228)},                        // highlight and window half and half
      {15, P}, {17, P}, {22, P},                      // 14.3 % face on window
      {16, RGB(0, 0, 0)},                             // window text on P
      {23, RGB(147, 147, 147)},                       // grey text 70 % on window
      {28, RGB(200, 200, 200)},                       // the face itself
      {31, RGB(116, 116, 116)},                       // shadow 90 % on window
      {33, RGB(255, 255, 255)}, {-1, RGB(255, 255, 255)},
  };
  for (const auto& c : cases) EXPECT_EQ(GxGetSysColorMix(c.index), c.expected) << c.index;
  // Entries made to contrast with A lie at least the asked distance from it.
  EXPECT_GE(GxColorDistance(GxGetSysColorMix(1), A), 50 - 1.5);
  EXPECT_GE(GxColorDistance(GxGetSysColorMix(5), A), 50 - 1.5);
  EXPECT_EQ(GxGetSysColorMix(30), GxMixColors(RGB(0, 0, 0), GxGetSysColorMix(5), 25));

  platform::SetSystemColorSource(nullptr);
  GxUpdateSysColors();
  EXPECT_EQ(GxGetSysColorMix(28), platform::SystemColor(COLOR_BTNFACE));
}

}  // namespace
