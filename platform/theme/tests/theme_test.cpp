/*
 * Checks the classic-look answers by calling the visual-styles functions directly, then the lookup
 * by name, where a lower-case spelling must resolve and an unlisted or null name must give null.
 */
#include "platform/theme/theme.h"

#include <gtest/gtest.h>

TEST(Theme, EveryCallAnswersThatNothingIsThemed) {
  SetLastError(0);
  EXPECT_EQ(OpenThemeData(nullptr, u"BUTTON"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(E_NOTIMPL));
  EXPECT_FALSE(IsThemeActive());
  EXPECT_FALSE(IsAppThemed());
  // The content rectangle and the colour start with recognisable values, so the checks below can
  // tell that a failing call left them untouched.
  RECT r{0, 0, 10, 10}, content{1, 2, 3, 4};
  COLORREF c = 0x123456;
  EXPECT_TRUE(FAILED(DrawThemeBackground(nullptr, nullptr, 1, 1, &r, nullptr)));
  EXPECT_TRUE(FAILED(DrawThemeEdge(nullptr, nullptr, 1, 1, &r, 10, 0x200F, &content)));
  EXPECT_EQ(content.left, 1);
  EXPECT_TRUE(FAILED(GetThemeColor(nullptr, 2, 0, 3821, &c)));
  EXPECT_EQ(c, 0x123456u);
  EXPECT_TRUE(FAILED(CloseThemeData(nullptr)));
}

TEST(Theme, ExportsResolveByNameAndUnknownNamesStayNull) {
  EXPECT_EQ(platform::GetThemeLibraryProc("OpenThemeData"), reinterpret_cast<void*>(&OpenThemeData));
  EXPECT_EQ(platform::GetThemeLibraryProc("isthemeactive"), reinterpret_cast<void*>(&IsThemeActive));
  EXPECT_EQ(platform::GetThemeLibraryProc("GetThemeDocumentationProperty"), nullptr);
  EXPECT_EQ(platform::GetThemeLibraryProc(nullptr), nullptr);
}
