/*
 * Checks that grid properties, styles, fonts and base style maps survive a write to a profile and
 * a read back, and pins down the exact text stored for them. The tests run against both kinds of
 * storage, in a temporary directory of their own. The fixture puts its own profile implementation
 * into the library state, which the tested objects use for their reads and writes, while Value
 * looks at the same profile directly to see the raw text.
 */
#include "grid/model/archive/grid_profile_imp.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "grid/model/style/font.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "grid/model/style/style_compare_subset_imp.h"
#include "grid/model/style/styles_map.h"
#include "platform/registry/app_profile.h"
#include "platform/registry/registry_store.h"

namespace fs = std::filesystem;

namespace {

// Runs each test with the registry (true) and with an initialization file (false).
class GridProfile : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    // mkdtemp overwrites the trailing X characters in place, so this has to be a writable array
    // and not a pointer to a literal.
    char templ[] = "/tmp/vxa-grid-profile-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir = templ;
    platform::RegistryStore::Instance().SetFile(dir + "/registry");
    profile.SetAppName("VXA");
    if (GetParam())
      profile.SetRegistryKey("Ostrel");
    else
      profile.UseIniFile((dir + "/vxa.ini").c_str());
    GXInitStyleCompareSubsetImp();
    GX_LIBRARY_STATE* state = GXGetLibraryState();
    // Kept so that TearDown can put it back; otherwise the library state would go on pointing at
    // imp after the fixture is destroyed.
    saved = state->m_pProfileImp;
    state->m_pProfileImp = &imp;
  }
  void TearDown() override {
    GXGetLibraryState()->m_pProfileImp = saved;
    platform::RegistryStore::Instance().SetFile("");
    fs::remove_all(dir);
  }
  CString Value(LPCTSTR section, LPCTSTR entry) { return profile.GetProfileString(section, entry, ""); }

  std::string dir;
  platform::AppProfile profile;
  // Built from the address of profile, so it is declared after it: members are constructed in
  // declaration order and destroyed in reverse.
  CGXGridProfileImp imp{&profile};
  CGXAbstractGridProfileImp* saved = nullptr;
};

TEST_P(GridProfile, PropertiesWriteAndReadBack) {
  CGXProperties p;
  EXPECT_FALSE(p.ReadProfile());  // no section yet
  p.m_bMarkRowHeader = FALSE;
  p.m_b3dHeader = FALSE;
  p.m_nTopMargin = 11;
  p.m_nLeftMargin = 22;
  p.m_nBottomMargin = 33;
  p.m_nRightMargin = 44;
  p.m_nFirstPage = 5;
  p.m_nDistHeader = 7;
  p.m_nDistFooter = 8;
  p.m_bPrintFrame = FALSE;
  p.m_adwColors[0] = RGB(1, 2, 3);
  p.AddUserProperty(51005, CGXStyle().SetValue("Thick"));
  p.WriteProfile();
  // The margins share one entry in the order top, left, bottom, right.
  EXPECT_STREQ("11,22,33,44", Value("Grid", "Margins"));
  EXPECT_STREQ("7,8", Value("Grid", "Distances"));
  EXPECT_STREQ("0", Value("Grid", "3dHeader"));
  EXPECT_STREQ("Thick", Value("Grid", "UP51005"));
  // Colors are stored as one decimal number with red in the lowest byte: 1 + 2 * 256 + 3 * 65536 =
  // 197121.
  EXPECT_STREQ("197121", Value("Grid", p.m_asColorNames[0]));
  EXPECT_STREQ("", Value("Grid", "DisplayRowHeader"));

  CGXProperties q;
  ASSERT_TRUE(q.ReadProfile());
  EXPECT_FALSE(q.m_bMarkRowHeader);
  EXPECT_FALSE(q.m_b3dHeader);
  EXPECT_FALSE(q.m_bPrintFrame);
  EXPECT_EQ(11, q.m_nTopMargin);
  EXPECT_EQ(44, q.m_nRightMargin);
  EXPECT_EQ(5, q.m_nFirstPage);
  EXPECT_EQ(8, q.m_nDistFooter);
  EXPECT_EQ(RGB(1, 2, 3), q.m_adwColors[0]);
  EXPECT_STREQ("Thick", q.GetUserProperty(51005).GetValue());

  // A shortened margin list sets the margins it names and leaves the others.
  profile.WriteProfileString("Grid", "Margins", "1, 2");
  // q still holds 11, 22, 33, 44 from the first read, so only the top and left margins change here
  // and the bottom one stays 33.
  ASSERT_TRUE(q.ReadProfile());
  EXPECT_EQ(1, q.m_nTopMargin);
  EXPECT_EQ(2, q.m_nLeftMargin);
  EXPECT_EQ(33, q.m_nBottomMargin);

  // A user property without its value reads back empty, unlike the numbers, which stay.
  profile.WriteProfileString("Grid", "UP51005", nullptr);
  // A null value deletes the entry, so the 5 expected below is what q kept from its earlier read.
  profile.WriteProfileString("Grid", "Start Page Numbering", nullptr);
  ASSERT_TRUE(q.ReadProfile());
  EXPECT_STREQ("", q.GetUserProperty(51005).GetValue());
  EXPECT_EQ(5, q.m_nFirstPage);
}

TEST_P(GridProfile, StyleValuesAndTheirTextForms) {
  CGXStyle s;
  s.SetHorizontalAlignment(DT_CENTER)
      .SetVerticalAlignment(DT_BOTTOM)
      .SetChoicesList("A\r\nB\\C")
      .SetTextColor(RGB(1, 2, 3))
      .SetFont(CGXFont().SetFaceName("Arial").SetSize(10))
      .SetInterior(CGXBrush(BS_SOLID, RGB(4, 5, 6), 0))
      .SetBorders(gxBorderTop, CGXPen(PS_DOT, 2, RGB(7, 8, 9)))
      .SetValue("v");
  s.SetUserAttribute(51010, "ua");
  s.WriteProfile("S", nullptr);
  // Alignments are stored as the decimal values of the DT_ constants: DT_CENTER is 1 and DT_BOTTOM
  // is 8.
  EXPECT_STREQ("1", Value("S", "HorizontalAlignment"));
  EXPECT_STREQ("8", Value("S", "VerticalAlignment"));
  // Entries are single lines, so a line break is stored as a backslash and an n, and a real
  // backslash is doubled to keep the two apart. Reading reverses both.
  EXPECT_STREQ("A\\nB\\\\C", Value("S", "ChoicesList"));
  EXPECT_STREQ("1 2 3", Value("S", "TextColor"));
  // The seven fields keep their positions, and those the font does not include stay empty between
  // the commas. That is how the read below can tell a missing weight from a weight of zero.
  EXPECT_STREQ("Arial,10,,,,,", Value("S", "Font"));
  EXPECT_STREQ("0 0 4 5 6 255 255 255 0", Value("S", "Interior"));
  EXPECT_STREQ("1", Value("S", "Borders"));
  // The stored names of the border array's indexes 0-3 (left, right, top, bottom) are Top, Left, Bottom, Right.
  EXPECT_STREQ("2 2 7 8 9 0", Value("S", "Bottom"));
  EXPECT_STREQ("", Value("S", "Top"));
  EXPECT_STREQ("", Value("S", "Left"));
  EXPECT_STREQ("", Value("S", "Right"));
  EXPECT_STREQ("ua", Value("S", "UA51010"));

  CGXStylesMap map;
  map.m_UserAttrInfoMap.SetAt(51010, new CGXStylesMap::UserAttributeEntry);
  CGXStyle read;
  EXPECT_TRUE(read.ReadProfile("S", &map));
  EXPECT_STREQ("A\r\nB\\C", read.GetChoicesList());
  EXPECT_FALSE(read.GetFont().GetIncludeWeight());
  EXPECT_FALSE(read.GetFont().GetIncludeOrientation());
  EXPECT_EQ(10.0, read.GetFont().GetSize());
  EXPECT_STREQ("ua", read.GetUserAttribute(51010).GetValue());
  // User attributes are dropped from both styles so that the comparison covers the remaining
  // values. Checking IsSubSet in both directions shows that neither style has something the other
  // lacks.
  s.SetUserAttributes(nullptr);
  read.SetUserAttributes(nullptr);
  EXPECT_TRUE(read.IsSubSet(s));
  EXPECT_TRUE(s.IsSubSet(read));

  // A style that includes nothing deletes every attribute value but leaves the border sides.
  CGXStyle().WriteProfile("S", nullptr);
  EXPECT_STREQ("", Value("S", "ChoicesList"));
  EXPECT_STREQ("", Value("S", "Borders"));
  EXPECT_STREQ("2 2 7 8 9 0", Value("S", "Bottom"));
}

TEST_P(GridProfile, BorderSidesKeepTheirStoredNamesAndComeBackToTheirIndexes) {
  const struct {
    int side;
    const char* name;
  } sides[] = {{gxBorderLeft, "Top"}, {gxBorderRight, "Left"}, {gxBorderTop, "Bottom"}, {gxBorderBottom, "Right"}};
  CGXStyle s;
  // Each side gets its own width and red value, so a side that came back at the wrong index would
  // show.
  for (int i = 0; i < 4; i++) s.SetBorders(sides[i].side, CGXPen(PS_SOLID, i + 1, RGB(i, 0, 0)));
  s.WriteProfile("B", nullptr);
  for (int i = 0; i < 4; i++) {
    CString expected;
    // The fields are pen style, width, red, green, blue and a trailing 0. For i = 1 the right
    // border is expected under "Left" as "0 2 1 0 0 0".
    expected.Format("0 %d %d 0 0 0", i + 1, i);
    EXPECT_STREQ(expected, Value("B", sides[i].name)) << sides[i].name;
  }
  CGXStyle read;
  EXPECT_TRUE(read.ReadProfile("B", nullptr));
  for (int i = 0; i < 4; i++) {
    ASSERT_TRUE(read.GetIncludeBorders(sides[i].side)) << sides[i].name;
    EXPECT_EQ(i + 1, read.GetBorders(sides[i].side).GetWidth()) << sides[i].name;
  }
}

TEST_P(GridProfile, FontWithEveryField) {
  CGXFont font;
  font.SetFaceName("Arial").SetSize(12).SetWeight(700).SetItalic(TRUE).SetUnderline(FALSE).SetStrikeOut(TRUE)
      .SetOrientation(900);
  font.WriteProfile("F", "Font");
  EXPECT_STREQ("Arial,12,700,1,0,1,900", Value("F", "Font"));
  CGXFont read;
  EXPECT_TRUE(imp.ReadFont(&read, "F", "Font"));
  EXPECT_TRUE(read == font);
  EXPECT_FALSE(imp.ReadFont(&read, "F", "Missing"));
}

TEST_P(GridProfile, BaseStylesWriteAndReadBack) {
  CGXStylesMap map;
  EXPECT_FALSE(map.ReadProfile());
  map.CreateStandardBaseStyles();
  WORD mine = map.RegisterBaseStyleByName("Mine", CGXStyle().SetValue("m").SetBaseStyle(map.m_wStyleStandard));
  map.WriteProfile();
  // The registry nests the style's section below Styles with a backslash, while the initialization
  // file joins the two names with a dot.
  LPCTSTR standardSection = GetParam() ? "Styles\\#52768" : "Styles.#52768";
  EXPECT_STREQ("0", Value(standardSection, "HorizontalAlignment"));
  // Only a reference to the base style is stored, written as UA and its number, although the
  // section of that same style is named with a # sign.
  EXPECT_STREQ("UA52768", Value(GetParam() ? "Styles\\Mine" : "Styles.Mine", "BaseStyle"));
  if (!GetParam()) {
    EXPECT_STREQ("1", Value("Styles", "#52768"));
  }

  CGXStylesMap read;
  ASSERT_TRUE(read.ReadProfile());
  EXPECT_EQ(4, read.m_BaseStyleMap.GetCount());
  // Looked up by name again, since the id in mine was handed out by the other map.
  WORD id = read.GetBaseStyleIdByName("Mine");
  CGXStyle* s = nullptr;
  ASSERT_TRUE(read.LookupStyle(id, s));
  EXPECT_STREQ("m", s->GetValue());
  EXPECT_EQ(read.m_wStyleStandard, s->GetBaseStyle());
  CGXStyle* standard = nullptr;
  ASSERT_TRUE(read.LookupStyle(read.m_wStyleStandard, standard));
  EXPECT_TRUE(standard->GetIncludeEnabled());  // completed from the defaults
  (void)mine;

  // Writing again clears what is gone.
  map.RemoveAllBaseStyles();
  map.m_ResourceIdMap.RemoveAll();
  map.RegisterBaseStyleByName("Only", CGXStyle().SetValue("o"));
  map.WriteProfile();
  CGXStylesMap again;
  ASSERT_TRUE(again.ReadProfile());
  // If the second write left the earlier sections behind, the four old styles would be read too
  // and the count would be 5.
  EXPECT_EQ(1, again.m_BaseStyleMap.GetCount());
}

// Bool() yields false and then true, so the test name suffix /0 is the initialization file run and
// /1 the registry run.
INSTANTIATE_TEST_SUITE_P(RegistryAndIniFile, GridProfile, ::testing::Bool());

}  // namespace
