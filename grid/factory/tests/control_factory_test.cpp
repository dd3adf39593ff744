#include "grid/factory/control_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/features/data_copy_move.h"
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
  try {
    f();
  } catch (CResourceException* e) {
    e->Delete();
    return true;
  }
  return false;
}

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

TEST(ControlFactory, AnIdWithoutItsClassMakesNoControl) {
  CGXControlFactory factory;
  EXPECT_EQ(factory.CreateControl(52530, nullptr), nullptr);
  EXPECT_EQ(factory.CreateControl(20132, nullptr), nullptr);
}

TEST(ControlFactory, NamesAndAttributesNeedTheirStringsAndRegisterInOrder) {
  CGXControlFactory factory;
  // The library's string table carries no control or attribute names.
  {
    CGXStylesMap map;
    EXPECT_TRUE(ThrowsResourceException([&] { factory.RegisterControlNames(&map); }));
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 0);
    EXPECT_TRUE(ThrowsResourceException([&] { factory.RegisterUserAttributes(&map); }));
  }

  // Names for the first nine ids only: registration stops, throwing, at the tenth (52529).
  std::vector<std::string> names;
  for (int i = 0; i < 37; i++) names.push_back("Control " + std::to_string(g_anGxRegisteredControlIds[i]));
  for (int i = 0; i < 9; i++) platform::ResourceRegistrar reg({{g_anGxRegisteredControlIds[i], names[i].c_str()}});
  {
    CGXStylesMap map;
    EXPECT_TRUE(ThrowsResourceException([&] { factory.RegisterControlNames(&map); }));
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 9);
    EXPECT_STREQ(map.GetControlName(52528), "Control 52528");
    EXPECT_EQ(map.GetControlName(52529), nullptr);
  }
  for (int i = 9; i < 37; i++) platform::ResourceRegistrar reg({{g_anGxRegisteredControlIds[i], names[i].c_str()}});
  {
    CGXStylesMap map;
    factory.RegisterControlNames(&map);
    EXPECT_EQ(map.GetControlNameMap().GetCount(), 37);
    for (WORD id : {52530, 52533, 52538}) EXPECT_EQ(map.GetControlName(id), nullptr) << id;
  }

  platform::ResourceRegistrar attributes({{51011, "Minimum"}, {51012, "Maximum"}, {51013, "Range message"},
                                          {52570, "Right to left"}, {51022, "Wrap"}, {52792, "Choice"},
                                          {20126, "one\ntwo"}});
  CGXStylesMap map;
  factory.RegisterUserAttributes(&map);
  void* entry = nullptr;
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(51022, entry));
  const CGXStyle* wrap = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  EXPECT_TRUE(wrap->GetWrapText());
  EXPECT_TRUE(wrap->GetAutoSize());
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(52792, entry));
  const CGXStyle* combo = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  EXPECT_EQ(combo->GetControlId(), 52529);
  EXPECT_EQ(combo->GetChoicesList(), "one\ntwo");
}

}  // namespace
