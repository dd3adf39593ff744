/*
 * Checks the standard factory without a real grid: what its installers leave in the library state,
 * which class each id produces, how name and attribute registration depends on string resources,
 * and which controls get a tip. Controls are made with a null grid and recognised by their class
 * name. The library state and the registered strings are shared by the process, so the
 * registration test works in stages: first without strings, then with some, then with all of them.
 * Ids appear as plain numbers, which pins their values as well.
 */
#include "grid/factory/control_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/cells/control.h"
#include "grid/features/copy_move/data_copy_move.h"
#include "grid/model/format/date_time_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/style/user_attribute.h"
#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"

namespace {

// Runs f and answers whether it threw the framework's resource exception (which the catcher deletes).
template <class F>
bool ThrowsResourceException(F f) {
  // An exception of another type is not caught here and passes on to the test framework.
  try {
    f();
  } catch (CResourceException* e) {
    e->Delete();
    return true;
  }
  return false;
}

// Takes the addresses of eleven objects after one install run and expects the same addresses after
// a second, so an installer that replaced its object would show up. The profile, long-operation
// and pool objects are not compared.
TEST(ControlFactory, ApplicationInstallersAreIdempotentAndTheFirstDateTimeObjectServes) {
  CGXControlFactory factory;
  factory.InstallApplicationImps();
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  const std::vector<const void*> first = {
      state->m_pPrintDeviceImp,   state->m_pStyleCompareSubsetImp, state->m_pStyleSerializeImp,
      state->m_pOldFormatReaderImp, state->m_pDocSerializeImp,     state->m_pParamCopyOperatorImp,
      state->m_pDrawRotatedTextImp, state->m_pNumberFormattingImp, state->m_pDateTimeImp,
      state->m_pSortMoveDataImp,  state->m_pDataCopyMoveCellsImp};
  for (const void* p : first) EXPECT_NE(p, nullptr);
  // Both date-time installers have run by now; this holds only because the OLE one is called
  // first.
  EXPECT_NE(dynamic_cast<CGXOleDateTimeImp*>(state->m_pDateTimeImp), nullptr);
  EXPECT_NE(dynamic_cast<CGXDataCopyMoveCellsImp*>(state->m_pDataCopyMoveCellsImp), nullptr);

  factory.InstallApplicationImps();
  const std::vector<const void*> second = {
      state->m_pPrintDeviceImp,   state->m_pStyleCompareSubsetImp, state->m_pStyleSerializeImp,
      state->m_pOldFormatReaderImp, state->m_pDocSerializeImp,     state->m_pParamCopyOperatorImp,
      state->m_pDrawRotatedTextImp, state->m_pNumberFormattingImp, state->m_pDateTimeImp,
      state->m_pSortMoveDataImp,  state->m_pDataCopyMoveCellsImp};
  EXPECT_EQ(first, second);
}

TEST(ControlFactory, AnIdWithoutItsClassMakesAnEditCell) {
  CGXControlFactory factory;
  // Neither number has a case in CreateControl, so both reach the default branch.
  for (UINT id : {52530u, 52538u}) {
    // The caller owns the control, and unique_ptr frees it even when the assertion below leaves
    // the test early.
    std::unique_ptr<CGXControl> control(factory.CreateControl(id, nullptr));
    ASSERT_NE(control, nullptr) << id;
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXEditControl") << id;
  }
  // The object preview exists only for a browsing grid.
  EXPECT_EQ(factory.CreateControl(20132, nullptr), nullptr);
}

TEST(ControlFactory, NamesAndAttributesNeedTheirStringsAndRegisterInOrder) {
  CGXControlFactory factory;
  // The library's string table carries no control or attribute names.
  {
    CGXStylesMap map;
    EXPECT_TRUE(ThrowsResourceException([&] { factory.RegisterControlNames(&map); }));
    // The very first id already throws, so nothing has reached the map.
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 0);
    EXPECT_TRUE(ThrowsResourceException([&] { factory.RegisterUserAttributes(&map); }));
  }

  // Names for the first nine ids only: registration stops, throwing, at the tenth (52529).
  std::vector<std::string> names;
  // The list is complete before the first c_str() is taken, because a later push_back could move
  // the strings and leave the registered pointers dangling.
  for (int i = 0; i < 37; i++) names.push_back("Control " + std::to_string(g_anGxRegisteredControlIds[i]));
  for (int i = 0; i < 9; i++) platform::ResourceRegistrar reg({{g_anGxRegisteredControlIds[i], names[i].c_str()}});
  {
    // Each stage uses a fresh map, so the counts start from zero and show only what that stage
    // registered.
    CGXStylesMap map;
    EXPECT_TRUE(ThrowsResourceException([&] { factory.RegisterControlNames(&map); }));
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 9);
    // 52528 is the ninth entry of the table and the last one that had a name.
    EXPECT_STREQ(map.GetControlName(52528), "Control 52528");
    EXPECT_EQ(map.GetControlName(52529), nullptr);
  }
  // The strings of the first nine stay registered, so these 28 bring the total to 37.
  for (int i = 9; i < 37; i++) platform::ResourceRegistrar reg({{g_anGxRegisteredControlIds[i], names[i].c_str()}});
  {
    CGXStylesMap map;
    factory.RegisterControlNames(&map);
    // The map is keyed by id, so reaching 37 also shows that the table holds no id twice. The ids
    // checked next are gaps between registered ones.
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 37);
    for (WORD id : {52530, 52533, 52538}) EXPECT_EQ(map.GetControlName(id), nullptr) << id;
  }

  // RegisterUserAttributes throws at the first attribute without a name, so these three groups
  // have to cover all the classes it calls. A class that gains an attribute needs its string added
  // here. Entry 20126 is not a name but the choices text of the ellipsis attribute, which is
  // compared further down.
  platform::ResourceRegistrar attributes({{51011, "Minimum"}, {51012, "Maximum"}, {51013, "Range message"},
                                          {52570, "Right to left"}, {51022, "Wrap"}, {52792, "Choice"},
                                          {20126, "one\ntwo"}, {51019, "Checked"}, {51020, "Unchecked"},
                                          {51057, "Orientation"}, {52568, "Text side"}, {51025, "Lower"},
                                          {51026, "Upper"}, {51027, "Format"}, {51014, "Spin minimum"},
                                          {51015, "Spin maximum"}, {51016, "Spin wrap"}, {51021, "Spin start"},
                                          {51023, "Mask"}, {51024, "Prompt"},
                                          {51028, "Value column"}, {51029, "Display column"},
                                          {51030, "Show all columns"}, {51031, "Header line"},
                                          {51033, "Sort column"}, {51055, "Cache id"}});
  platform::ResourceRegistrar currency({{51045, "Separators"}, {51046, "Options"}, {51047, "Positive"},
                                        {51048, "Negative"}, {51049, "Digits"}, {51050, "Decimals"},
                                        {51054, "Symbol"}});
  platform::ResourceRegistrar dateTimeAttributes(
      {{51034, "No-edit fields"}, {51035, "Minimum date"}, {51036, "Maximum date"}, {51037, "Range mode"},
       {51038, "Format type"}, {51039, "Custom format"}, {51044, "Auto advance"}, {52571, "Numeric only"},
       {52572, "Precision"}});
  CGXStylesMap map;
  factory.RegisterUserAttributes(&map);
  // One pointer serves all the lookups below. They are asserted before it is used, because after a
  // failed lookup it could still point to the entry found before.
  void* entry = nullptr;
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(51022, entry));
  const CGXStyle* wrap = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  EXPECT_TRUE(wrap->GetWrapText());
  EXPECT_TRUE(wrap->GetAutoSize());
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(52792, entry));
  const CGXStyle* combo = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  // 52529 is the windowed drop-down list, the tenth id of the registered table.
  EXPECT_EQ(combo->GetControlId(), 52529);
  EXPECT_EQ(combo->GetChoicesList(), "one\ntwo");
  // The radio group's layout attributes are edited with the zero-based choice combo.
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(51057, entry));
  const CGXStyle* orientation = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  EXPECT_EQ(orientation->GetControlId(), 52532);
  EXPECT_EQ(orientation->GetChoicesList(), "Vertical\nHorizontal");
  for (WORD id : {51019, 51020, 52568, 51025, 51026, 51027})
    EXPECT_TRUE(map.GetUserAttributeMap().Lookup(id, entry)) << id;
  // The mask is edited as wrapping text, the prompt as one character.
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(51023, entry));
  EXPECT_TRUE(static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle->GetWrapText());
  EXPECT_TRUE(static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle->GetAutoSize());
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(51024, entry));
  EXPECT_EQ(static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle->GetMaxLength(), 1u);
  // The date-time cell's field mask in a check-list combo, its range mode and format type in tabbed combos with
  // choices from the library's texts, its auto-advance flag in a centred check box.
  const struct {
    WORD id;
    WORD control;
    bool choices;
  } dateTime[] = {{51034, 52542, true}, {51037, 52541, true}, {51038, 52541, true}, {51044, 52523, false}};
  for (const auto& d : dateTime) {
    ASSERT_TRUE(map.GetUserAttributeMap().Lookup(d.id, entry)) << d.id;
    const CGXStyle* style = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
    EXPECT_EQ(style->GetControlId(), d.control) << d.id;
    // Only the presence of a choices list is compared, not its wording, so the library's texts may
    // change without breaking this.
    EXPECT_EQ(!style->GetChoicesList().IsEmpty(), d.choices) << d.id;
  }
  for (WORD id : {51035, 51036, 51039, 52571, 52572}) EXPECT_TRUE(map.GetUserAttributeMap().Lookup(id, entry)) << id;
  // The spin cell's bounds and start value are edited in spin cells, its wrap flag with a check box.
  for (WORD id : {51014, 51015, 51021, 51016}) {
    ASSERT_TRUE(map.GetUserAttributeMap().Lookup(id, entry)) << id;
    // 51016 is the wrap flag and expects the check box 52523; the other three expect the spin cell
    // 52519.
    EXPECT_EQ(static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle->GetControlId(),
              id == 51016 ? 52523 : 52519)
        << id;
  }
}

// For each id the table gives the expected class and whether the factory makes a tip for it. Pairs
// such as 52516 and 52523 expect the same class because only a constructor flag separates them.
// The CGXCheckBoxEx rows also cover derived classes, since that class is not itself on the
// factory's list of controls without a tip.
TEST(ControlFactory, ButtonBoxRadioAndProgressCellsAndWhichOfThemShowTips) {
  CGXControlFactory factory;
  struct Case {
    UINT id;
    const char* cls;
    bool tip;
  } cases[] = {{52514, "CGXPushbutton", true},      {52516, "CGXCheckBox", false},
               {52523, "CGXCheckBox", false},       {20130, "CGXCheckBoxEx", false},
               {20131, "CGXCheckBoxEx", false},     {52515, "CGXRadioButton", false},
               {52524, "CGXRadioButton", false},    {20136, "CGXRadioButtonEx", false},
               {20137, "CGXRadioButtonEx", false},  {52536, "CGXProgressCtrl", false},
               {52513, "CGXStatic", true},          {20128, "CGXDaoBitmap", false},
               {52535, "CGXMaskControl", true},     {52534, "CGXRichEditCtrl", false}};
  for (const Case& c : cases) {
    CGXControl* control = factory.CreateControl(c.id, nullptr);
    ASSERT_NE(control, nullptr) << c.id;
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, c.cls) << c.id;
    // This asks the factory directly, so the result does not depend on whether CreateControl
    // already gave the control a tip of its own.
    CGXCellTipBase* tip = factory.CreateCellTip(control);
    EXPECT_EQ(tip != nullptr, c.tip) << c.id;
    // The tip was built for this control, so it goes first. Deleting a null tip does nothing,
    // which lets rows without a tip share the line.
    delete tip;
    delete control;
  }
}

}  // namespace
