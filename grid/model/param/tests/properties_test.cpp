/*
 * Pins down what a default-constructed CGXProperties contains: margins, flags, tokens, colours,
 * user properties and the header and footer texts. It also checks how the lookup tables grow, by
 * appending new names and keeping or replacing known ones, and how token arguments are cut from a
 * text. The last test covers the answers given when no grid and no parameter copy object are
 * there.
 */
#include "grid/model/param/properties.h"

#include <gtest/gtest.h>

#include "grid/model/style/font.h"
#include "grid/model/style/font_state.h"
#include "grid/model/drawing/sys_color_cache.h"

namespace {

TEST(Properties, DefaultsAt96Dpi) {
  // The expected distances hold at this resolution only, so another one stops the test here. At 96
  // pixels per inch, 144 is 1.5 inches, 96 is one inch and 38 is about 0.4 inch.
  ASSERT_EQ(GXGetFontState()->m_nLogPixelsX, 96);
  CGXProperties p;
  EXPECT_EQ(p.m_nBottomMargin, 144);
  EXPECT_EQ(p.m_nLeftMargin, 96);
  EXPECT_EQ(p.m_nTopMargin, 144);
  EXPECT_EQ(p.m_nRightMargin, 96);
  EXPECT_EQ(p.m_nDistHeader, 38);
  EXPECT_EQ(p.m_nDistFooter, 38);
  EXPECT_EQ(p.m_nScale, 100);
  EXPECT_EQ(p.m_nFirstPage, -1);
  EXPECT_EQ(p.m_nPageOrder, 0);
  EXPECT_EQ(p.m_sSection, "Grid");
  EXPECT_TRUE(p.m_b3dHeader && p.m_bVerticalLines && p.m_bHorizontalLines && p.m_bMarkRowHeader &&
              p.m_bMarkColHeader);
  EXPECT_FALSE(p.m_bOption);
  EXPECT_TRUE(p.m_bCenterHorizontal);
  EXPECT_FALSE(p.m_bCenterVertical);
  EXPECT_TRUE(p.m_bPrintColHeaders && p.m_bPrintHorzLines && p.m_bPrintRowHeaders && p.m_bPrintVertLines &&
              p.m_bBlackWhite && p.m_bPrintFrame);
  EXPECT_EQ(p.m_wWord1, 0);
  EXPECT_EQ(p.m_adwArray1.GetSize(), 0);

  ASSERT_EQ(p.m_asTokenNames.GetSize(), 6);
  const char* tokens[] = {"$F", "$A", "$P", "$N", "$D", "$R"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(p.m_asTokenNames[i], tokens[i]);
  // AddToken returns the new index; the six defaults occupy 0 to 5.
  EXPECT_EQ(p.AddToken("$X"), 6);
}

TEST(Properties, DefaultColoursFollowTheSystemColours) {
  CGXProperties p;
  ASSERT_EQ(p.GetColorCount(), 5);
  // The low 24 bits are the system colour itself. The top byte is 0xFE minus its index: 0xFE - 17
  // = 0xED, 0xFE - 2 = 0xFC, 0xFE - 15 = 0xEF.
  EXPECT_EQ(p.GetColor(0), 0xED000000u | (LookupSysColor(17) & 0xFFFFFF));
  EXPECT_EQ(p.GetColor(1), 0xFC000000u | (LookupSysColor(2) & 0xFFFFFF));
  EXPECT_EQ(p.GetColor(2), 0x0000FFu);
  EXPECT_EQ(p.GetColor(3), 0x0000FFu);
  EXPECT_EQ(p.GetColor(4), 0xEF000000u | (LookupSysColor(15) & 0xFFFFFF));
  EXPECT_EQ(p.GetColor(5), 0u);
  EXPECT_EQ(p.m_asColorNames[0], "COLOR52232");
  EXPECT_EQ(p.m_asColorNames[3], "COLOR52236");
  EXPECT_EQ(p.m_asColorNames[4], "COLOR52235");

  // A known name returns its existing index and keeps its colour; the value passed in is ignored.
  EXPECT_EQ(p.AddColor("COLOR52234", 0x123456), 2);
  EXPECT_EQ(p.GetColor(2), 0x0000FFu);
  EXPECT_EQ(p.AddColor("Mine", 0x123456), 5);
  EXPECT_EQ(p.GetColor(5), 0x123456u);
  EXPECT_EQ(p.AddColorById(40000, 1), 6);
  EXPECT_EQ(p.m_asColorNames[6], "COLOR40000");
}

TEST(Properties, UserProperties) {
  CGXProperties p;
  // The default: the current-cell choice as a drop-down list.
  const CGXStyle& current = p.GetUserProperty(51005);
  EXPECT_EQ(current.GetControlId(), 52529);
  EXPECT_EQ(current.GetChoicesList(), "\n\n\n\n");
  EXPECT_TRUE(current.GetIncludeValue());
  void* entry = nullptr;
  ASSERT_TRUE(p.GetUserPropertyMap().Lookup(51005, entry));
  EXPECT_EQ(static_cast<CGXProperties::UserPropertyEntry*>(entry)->m_sName, "USERPROP51005");

  // An unknown id answers a shared default style, compared here by address, whose include mask is
  // empty.
  const CGXStyle& undefined = p.GetUserProperty(123);
  EXPECT_EQ(&undefined, &p.m_styleDefaultUserProperty);
  EXPECT_EQ(undefined.GetIncludeMask().ToDWord(), 0u);

  CGXStyle first, second;
  first.SetValue("first");
  second.SetValue("second");
  p.AddUserProperty(7, first);
  p.AddUserProperty(7, second);
  second.SetValue("changed by the caller");
  // The two entries are 51005 and 7: the lookup of 123 added none, and the second style replaced
  // the first under id 7. The map holds a copy, so the caller's later change does not show.
  EXPECT_EQ(p.GetUserPropertyMap().GetCount(), 2);
  EXPECT_EQ(p.GetUserProperty(7).GetValue(), "second");
}

TEST(Properties, HeaderAndFooterStores) {
  CGXProperties p;
  EXPECT_EQ(p.m_dataFooter.GetRowCount(), 10u);
  EXPECT_EQ(p.m_dataFooter.GetColCount(), 3u);
  EXPECT_EQ(p.m_dataHeader.GetRowCount(), 10u);
  EXPECT_EQ(p.m_dataHeader.GetColCount(), 3u);
  CGXStyle s;
  ASSERT_TRUE(p.m_dataFooter.GetStyleRowCol(1, 1, s, gxCopy));
  EXPECT_EQ(s.GetValue(), "$D");
  ASSERT_TRUE(p.m_dataFooter.GetStyleRowCol(1, 3, s, gxCopy));
  EXPECT_EQ(s.GetValue(), "$P/$N");
  EXPECT_FALSE(p.m_dataFooter.GetStyleRowCol(1, 2, s, gxCopy));
  ASSERT_TRUE(p.m_dataHeader.GetStyleRowCol(1, 2, s, gxCopy));
  EXPECT_EQ(s.GetValue(), "$R");
  EXPECT_TRUE(s.GetFont().GetBold());
  EXPECT_DOUBLE_EQ(s.GetFont().GetSize(), 16.0);
}

// Arguments count only in braces at the very start. GetTokenArgs returns the text between them and
// cuts it, braces included, from its parameter; without a leading or a closing brace the text
// stays whole.
TEST(Properties, TokenArguments) {
  CGXProperties p;
  struct Case {
    const char* text;
    const char* args;
    const char* rest;
  } cases[] = {
      {"{%d.%m.%Y} printed", "%d.%m.%Y", " printed"},
      {"{}x", "", "x"},
      {"no braces {%Y}", "", "no braces {%Y}"},
      {"{unclosed", "", "{unclosed"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CString rest = c.text;
    EXPECT_EQ(p.GetTokenArgs(rest), c.args) << c.text;
    EXPECT_EQ(rest, c.rest) << c.text;
  }
}

TEST(Properties, ForwardsAnswerDefaultsWithoutAGrid) {
  CGXProperties p;
  EXPECT_EQ(p.SubstTokenText("Page $P of $N"), "");
  CString rest = "{%Y}";
  EXPECT_EQ(p.GetTokenValue(4, rest), "");
  EXPECT_EQ(p.CalcHeaderFooterHeight(nullptr, &p.m_dataHeader, nullptr), 0);
  EXPECT_FALSE(p.ReadProfile());

  // Without the parameter copy object a copy takes nothing over.
  CGXProperties copy(p);
  // A default-constructed object has five colours, so zero means the copy constructor does not
  // fill in the defaults either.
  EXPECT_EQ(copy.GetColorCount(), 0);
}

}  // namespace
