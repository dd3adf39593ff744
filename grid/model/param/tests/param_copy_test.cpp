/*
 * Checks how a grid parameter object and its styles map are copied, and when one style contains
 * another. The copy tests give the source distinct values and parts of its own, assign it, and
 * look at what arrived, what stayed at its default and who owns the new parts. The subset tests
 * ask whether a style holds each attribute of a second one with an equal value. Both operations
 * are carried out by objects that the fixture installs in the shared library state before each
 * test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/param_copy_operator_imp.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "grid/model/style/style_compare_subset_imp.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

// A cell store of its own class stands for the formula sheet: the copy keeps the class.
class CTestSheet : public CGXData {
  // The macros give the class its own runtime class with a way to create it, which lets an object
  // of the same class be made from a CGXData pointer.
  DECLARE_DYNCREATE(CTestSheet)
};
IMPLEMENT_DYNCREATE(CTestSheet, CGXData)

class Copy : public ::testing::Test {
protected:
  // The subset comparison answers FALSE while its object is not installed, as the last test shows,
  // so the installation has to come first.
  void SetUp() override {
    GXInitParamCopyOperatorImp();
    GXInitStyleCompareSubsetImp();
  }
};

TEST_F(Copy, ParameterCopyTakesTheListedItemsAndCopiesOfTheParts) {
  CGXGridParam src;
  src.m_bReadOnly = TRUE;             // item 4
  src.m_wAllowSelection = 3;          // item 20
  src.m_nHeaderRows = 2;              // item 33
  src.m_bMovementOption = FALSE;      // item 45
  src.m_anOptionsAfterFrozen[1] = 8;  // item 49
  src.m_wMergeCellsMode = 2;          // item 63
  src.m_anOptions16[3] = 1;           // item 69
  src.m_anInitOptions[0] = 1;         // item 46: not copied
  src.m_anOptions16[1] = 0;           // item 47: not copied
  src.m_wEditOption = 5;              // item 71: not copied
  // The destination's own default is -1, so a 7 that was copied by mistake would show.
  src.m_anMinusOneOptions[0] = 7;     // item 75: not copied
  src.m_sString = "s";
  src.m_nDefaultColWidth = 4321;
  src.m_RowHeights.SetAt(3, 33);
  src.m_CoveredCellsList.AddTail(new CGXRange(1, 1, 2, 2));
  src.m_abArray2.Add(9);
  // TRUE hands the object to the parameter object, which deletes it; the test keeps no pointer of
  // its own.
  src.SetStylesMap(new CGXStylesMap, TRUE);
  src.GetStylesMap()->CreateStandardBaseStyles();
  src.SetData(new CTestSheet, TRUE);
  src.GetData()->StoreRowCount(4);
  src.SetProperties(new CGXProperties, TRUE);
  src.GetProperties()->m_nScale = 150;
  src.SetPrintDevice(new CGXPrintDevice, TRUE);

  CGXGridParam dest;
  // The destination already owns a map, which the assignment has to delete before it puts the copy
  // in its place.
  dest.SetStylesMap(new CGXStylesMap, TRUE);  // replaced by the copy
  dest = src;
  EXPECT_TRUE(dest.m_bReadOnly);
  EXPECT_EQ(3, dest.m_wAllowSelection);
  EXPECT_EQ(2u, dest.m_nHeaderRows);
  EXPECT_FALSE(dest.m_bMovementOption);
  EXPECT_EQ(8u, dest.m_anOptionsAfterFrozen[1]);
  EXPECT_EQ(2, dest.m_wMergeCellsMode);
  EXPECT_EQ(1u, dest.m_anOptions16[3]);
  EXPECT_EQ(0u, dest.m_anInitOptions[0]);
  EXPECT_EQ(0u, dest.m_anOptions16[1]);
  EXPECT_EQ(0, dest.m_wEditOption);
  EXPECT_EQ(-1, dest.m_anMinusOneOptions[0]);
  EXPECT_STREQ("s", dest.m_sString);
  EXPECT_EQ(4321, dest.m_nDefaultColWidth);
  LONG v = 0;
  EXPECT_TRUE(dest.m_RowHeights.Lookup(3, v));
  EXPECT_EQ(1, dest.m_CoveredCellsList.GetCount());
  EXPECT_EQ(1, dest.m_abArray2.GetSize());

  ASSERT_TRUE(dest.GetStylesMap() && dest.GetData() && dest.GetProperties() && dest.GetPrintDevice());
  // Another object with as many base styles: the parts are duplicated and not shared.
  EXPECT_NE(src.GetStylesMap(), dest.GetStylesMap());
  EXPECT_EQ(src.GetStylesMap()->m_BaseStyleMap.GetCount(), dest.GetStylesMap()->m_BaseStyleMap.GetCount());
  // The store must be created from the source's runtime class; a plain CGXData would fail here.
  EXPECT_TRUE(dest.GetData()->IsKindOf(RUNTIME_CLASS(CTestSheet)));
  EXPECT_EQ(4u, dest.GetData()->GetRowCount());
  EXPECT_EQ(150, dest.GetProperties()->m_nScale);
  // Each copied part belongs to the destination. Without these flags the copies would never be
  // deleted.
  EXPECT_TRUE(dest.m_bOwnStylesMap && dest.m_bOwnData && dest.m_bOwnProperties && dest.m_bOwnPD);
}

TEST_F(Copy, CopyingOntoItselfChangesNothing) {
  CGXStylesMap map;
  map.CreateStandardBaseStyles();
  // Through references: the self-assignments are what is tested, not slips.
  const CGXStylesMap& sameMap = map;
  map = sameMap;
  // The three standard styles are still there. An assignment that cleared the map first would have
  // nothing left to copy.
  EXPECT_EQ(3, map.m_BaseStyleMap.GetCount());
  CGXGridParam param;
  param.SetStylesMap(new CGXStylesMap, TRUE);
  CGXStylesMap* before = param.GetStylesMap();
  const CGXGridParam& sameParam = param;
  param = sameParam;
  // The pointer is unchanged too, so the part was not even replaced by an equal copy.
  EXPECT_EQ(before, param.GetStylesMap());
}

TEST_F(Copy, StylesMapCopyRebuildsTheStandardIds) {
  CGXStylesMap src;
  // Registering a style first gives it id 0 and pushes the standard styles off the ids they get in
  // a new map. A copy that assumed fixed ids would be caught.
  src.RegisterBaseStyleByName("first", CGXStyle());
  src.CreateStandardBaseStyles();
  CGXStylesMap dest;
  dest = src;
  EXPECT_EQ(src.m_wStyleStandard, dest.m_wStyleStandard);
  EXPECT_EQ(src.m_wStyleRowHeader, dest.m_wStyleRowHeader);
  // The next free id has to come along, or a style registered later in the copy could take an id
  // already in use.
  EXPECT_EQ(src.m_wNextStyleId, dest.m_wNextStyleId);
  EXPECT_EQ(0, dest.GetBaseStyleIdByName("first"));
  CGXStyle* s = nullptr;
  ASSERT_TRUE(dest.LookupStyle(dest.m_wStyleColHeader, s));
  EXPECT_TRUE(s->GetFont().GetBold());
}

TEST_F(Copy, SubsetComparesEveryAttribute) {
  using Set = std::function<void(CGXStyle&)>;
  // For each attribute the two setters give values that differ as little as possible, such as
  // colours one step apart in blue or lists that differ in the last choice.
  struct Case {
    const char* name;
    Set x;  // b's value
    Set y;  // another value
  } cases[] = {
      {"HorizontalAlignment", [](auto& s) { s.SetHorizontalAlignment(DT_LEFT); },
       [](auto& s) { s.SetHorizontalAlignment(DT_RIGHT); }},
      {"VerticalAlignment", [](auto& s) { s.SetVerticalAlignment(DT_TOP); },
       [](auto& s) { s.SetVerticalAlignment(DT_BOTTOM); }},
      {"ReadOnly", [](auto& s) { s.SetReadOnly(TRUE); }, [](auto& s) { s.SetReadOnly(FALSE); }},
      {"FloatCell", [](auto& s) { s.SetFloatCell(TRUE); }, [](auto& s) { s.SetFloatCell(FALSE); }},
      {"FloodCell", [](auto& s) { s.SetFloodCell(TRUE); }, [](auto& s) { s.SetFloodCell(FALSE); }},
      {"MergeCell", [](auto& s) { s.SetMergeCell(1); }, [](auto& s) { s.SetMergeCell(2); }},
      {"Draw3dFrame", [](auto& s) { s.SetDraw3dFrame(1); }, [](auto& s) { s.SetDraw3dFrame(2); }},
      {"MaxLength", [](auto& s) { s.SetMaxLength(5); }, [](auto& s) { s.SetMaxLength(6); }},
      {"VerticalScrollbar", [](auto& s) { s.SetVerticalScrollbar(TRUE); },
       [](auto& s) { s.SetVerticalScrollbar(FALSE); }},
      {"TextColor", [](auto& s) { s.SetTextColor(RGB(1, 2, 3)); }, [](auto& s) { s.SetTextColor(RGB(1, 2, 4)); }},
      {"WrapText", [](auto& s) { s.SetWrapText(TRUE); }, [](auto& s) { s.SetWrapText(FALSE); }},
      {"AutoSize", [](auto& s) { s.SetAutoSize(TRUE); }, [](auto& s) { s.SetAutoSize(FALSE); }},
      {"AllowEnter", [](auto& s) { s.SetAllowEnter(TRUE); }, [](auto& s) { s.SetAllowEnter(FALSE); }},
      {"Enabled", [](auto& s) { s.SetEnabled(TRUE); }, [](auto& s) { s.SetEnabled(FALSE); }},
      {"TriState", [](auto& s) { s.SetTriState(TRUE); }, [](auto& s) { s.SetTriState(FALSE); }},
      {"ControlId", [](auto& s) { s.SetControlId(52513); }, [](auto& s) { s.SetControlId(52514); }},
      {"Interior", [](auto& s) { s.SetInterior(CGXBrush(BS_SOLID, RGB(9, 9, 9), 0)); },
       [](auto& s) { s.SetInterior(CGXBrush(BS_SOLID, RGB(9, 9, 8), 0)); }},
      {"Borders", [](auto& s) { s.SetBorders(gxBorderTop, CGXPen(PS_SOLID, 1, 0)); },
       [](auto& s) { s.SetBorders(gxBorderTop, CGXPen(PS_DOT, 1, 0)); }},
      {"Font", [](auto& s) { s.SetFont(CGXFont().SetBold(TRUE)); },
       [](auto& s) { s.SetFont(CGXFont().SetBold(FALSE)); }},
      {"Value", [](auto& s) { s.SetValue("1"); }, [](auto& s) { s.SetValue("2"); }},
      {"Format", [](auto& s) { s.SetFormat(1); }, [](auto& s) { s.SetFormat(2); }},
      {"Places", [](auto& s) { s.SetPlaces(2); }, [](auto& s) { s.SetPlaces(3); }},
      {"BaseStyle", [](auto& s) { s.SetBaseStyle(1); }, [](auto& s) { s.SetBaseStyle(2); }},
      {"ChoicesList", [](auto& s) { s.SetChoicesList("a\nb"); }, [](auto& s) { s.SetChoicesList("a\nc"); }},
      {"ItemData", [](auto& s) { s.SetItemData(1); }, [](auto& s) { s.SetItemData(2); }},
  };
  for (const Case& c : cases) {
    // a holds b's value and one attribute more; 'other' another value; 'without' only that other attribute.
    auto extra = [&c](CGXStyle& s) {
      // strcmp gives nonzero for names other than "Value", and these get a value as their extra
      // attribute. The value's own case needs a different one, since the extra would overwrite the
      // text under test.
      if (strcmp(c.name, "Value"))
        s.SetValue("extra");
      else
        s.SetItemData(7);
    };
    // For MaxLength, b has 5, a has 5 and the text "extra", other has 6, and without has only the
    // text.
    CGXStyle b, a, other, without;
    c.x(b);
    c.x(a);
    extra(a);
    c.y(other);
    extra(without);
    // The call asks whether a contains b, so the extra attribute in a does no harm. The next two
    // fail for a different value and for a missing attribute.
    EXPECT_TRUE(a.IsSubSet(b)) << c.name;
    EXPECT_FALSE(other.IsSubSet(b)) << c.name;
    EXPECT_FALSE(without.IsSubSet(b)) << c.name;
  }
  // Colours compare as drawn: a system colour equals its present value.
  CGXStyle system, plain;
  // The two styles hold different numbers that give the same colour on the screen. The comparison
  // has to resolve them first, for the text and for the brush, in both directions.
  system.SetTextColor(0xEF000000).SetInterior(CGXBrush(BS_SOLID, 0xEF000000, 0));
  plain.SetTextColor(LookupSysColor(COLOR_BTNFACE)).SetInterior(CGXBrush(BS_SOLID, LookupSysColor(COLOR_BTNFACE), 0));
  EXPECT_TRUE(system.IsSubSet(plain));
  EXPECT_TRUE(plain.IsSubSet(system));
}

TEST_F(Copy, SubsetComparison) {
  CGXStyle empty, value1, rich;
  value1.SetValue("1");
  rich.SetValue("1").SetControlId(52513).SetFont(CGXFont().SetBold(TRUE).SetSize(10));
  // The first style is the one that must contain the second. An empty second style asks for
  // nothing, so it is contained even in an empty one.
  struct Case {
    const CGXStyle& a;
    const CGXStyle& b;
    BOOL expected;
  } cases[] = {
      {rich, empty, TRUE}, {empty, empty, TRUE}, {empty, value1, FALSE}, {rich, value1, TRUE}, {value1, rich, FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, c.a.IsSubSet(c.b));

  CGXStyle fontOnly;
  fontOnly.SetFont(CGXFont().SetBold(TRUE));
  // Fonts are compared by their parts: the size that only rich has does not matter.
  EXPECT_TRUE(rich.IsSubSet(fontOnly));
  // Now the font asks for italic, which rich never set.
  fontOnly.SetFont(CGXFont().SetItalic(TRUE), gxOverride);
  EXPECT_FALSE(rich.IsSubSet(fontOnly));

  // Borders: every side b sets must be set and equal in a.
  CGXStyle left, both;
  left.SetBorders(gxBorderLeft, CGXPen(PS_SOLID, 1, RGB(1, 1, 1)));
  both.SetBorders(gxBorderLeft, CGXPen(PS_SOLID, 1, RGB(1, 1, 1))).SetBorders(gxBorderTop, CGXPen(PS_DOT, 1, 0));
  EXPECT_TRUE(both.IsSubSet(left));
  EXPECT_FALSE(left.IsSubSet(both));

  // User attributes compare position by position; fewer in a fails.
  CGXStyle ua1, ua2;
  ua1.SetUserAttribute(51001, "x");
  ua2.SetUserAttribute(51001, "x").SetUserAttribute(51002, "y");
  EXPECT_TRUE(ua2.IsSubSet(ua1));
  EXPECT_FALSE(ua1.IsSubSet(ua2));

  // Without the compare object nothing is a subset.
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // The state is shared with the other tests, so the object is put back at the end. In between,
  // even the empty style, contained in rich a moment ago, is refused.
  auto* saved = state->m_pStyleCompareSubsetImp;
  state->m_pStyleCompareSubsetImp = nullptr;
  EXPECT_FALSE(rich.IsSubSet(empty));
  state->m_pStyleCompareSubsetImp = saved;
}

}  // namespace
