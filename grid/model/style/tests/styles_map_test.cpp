/*
 * Exercises CGXStylesMap, which hands out small ids for base styles and also registers controls
 * and user attributes by resource id. The cases register entries in a fresh map and read them back
 * by style id, resource id and name, checking that the routes agree. Names come from the string
 * table, to which kStrings adds three ids; a base style without a string gets a fallback name,
 * while a control or attribute without one throws. HeaderFlags changes library state shared by the
 * whole process, so it resets the flags when its scope ends.
 */
#include "grid/model/style/styles_map.h"

#include <gtest/gtest.h>

#include <set>

#include "grid/model/style/font.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"

namespace {

// Strings of this test's own ids.
const platform::ResourceRegistrar kStrings({{61300, "Test Control"}, {61301, "Test Attribute"}, {61302, "Test Style"}});

CGXStyle Value(LPCTSTR text) {
  CGXStyle s;
  s.SetValue(text);
  return s;
}

// The exception arrives as a pointer, so the handler has to call Delete to release the object. An
// exception of another type is not caught here and passes on to the test framework.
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

// Folds the result and the out pointer of LookupStyle into one value: null means that the id is
// not registered.
CGXStyle* Lookup(const CGXStylesMap& map, WORD id) {
  CGXStyle* p = nullptr;
  return map.LookupStyle(id, p) ? p : nullptr;
}

TEST(StylesMap, StartsEmptyWithItsSection) {
  CGXStylesMap map;
  EXPECT_EQ(map.m_sSection, "Styles");
  EXPECT_EQ(map.m_pStyleClass, RUNTIME_CLASS(CGXStyle));
  EXPECT_EQ(map.m_wNextStyleId, 0);
  EXPECT_EQ(Lookup(map, 0), nullptr);
  // A nonzero start value proves that GetStyleName writes 0 to the out parameter even when it
  // finds no entry and returns null.
  UINT resourceId = 99;
  EXPECT_EQ(map.GetStyleName(0, resourceId), nullptr);
  EXPECT_EQ(resourceId, 0u);
  // Not registered: 0, which is also the standard style's id on a fresh map; LookupStyle tells them apart.
  EXPECT_EQ(map.GetBaseStyleId(52768), 0);
  EXPECT_EQ(map.GetBaseStyleIdByName("Standard"), 0);
}

TEST(StylesMap, RegistersByResourceIdAndName) {
  CGXStylesMap map;
  WORD first = map.RegisterBaseStyle(30001, Value("one"));
  WORD second = map.RegisterBaseStyle(30002, Value("two"), 1);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // The same resource id again keeps its id and stores a clone of the new style.
  CGXStyle again = Value("one again");
  EXPECT_EQ(map.RegisterBaseStyle(30001, again), first);
  again.SetValue("changed by the caller");
  ASSERT_NE(Lookup(map, first), nullptr);
  EXPECT_EQ(Lookup(map, first)->GetValue(), "one again");
  EXPECT_EQ(map.m_wNextStyleId, 2);

  UINT resourceId = 0;
  EXPECT_STREQ(map.GetStyleName(second, resourceId), "UA30002");  // no such string: the fallback name
  EXPECT_EQ(resourceId, 30002u);
  EXPECT_EQ(map.GetBaseStyleId(30002), second);
  EXPECT_EQ(map.GetBaseStyleIdByName("UA30002"), second);

  WORD named = map.RegisterBaseStyleByName("Error", Value("e1"));
  // Styles registered by name draw from the same counter as those with a resource id, so this one
  // follows 0 and 1.
  EXPECT_EQ(named, 2);
  EXPECT_EQ(map.RegisterBaseStyleByName("Error", Value("e2")), named);
  EXPECT_EQ(Lookup(map, named)->GetValue(), "e2");
  EXPECT_STREQ(map.GetStyleName(named, resourceId), "Error");
  EXPECT_EQ(resourceId, 0u);
  EXPECT_EQ(map.GetBaseStyleIdByName("Error"), named);

  // A stored entry keeps its name, resource id and flag when its style is replaced.
  map.StoreBaseStyle(second, Value("three"), "Other", 77, 0);
  EXPECT_STREQ(map.GetStyleName(second, resourceId), "UA30002");
  EXPECT_EQ(resourceId, 30002u);
  EXPECT_EQ(Lookup(map, second)->GetValue(), "three");

  // Ids go into a set because the test does not rely on the order in which the map walks its
  // entries.
  std::set<WORD> walked;
  POSITION pos = map.GetStartPosition();
  while (pos) {
    WORD id = 0;
    CString name;
    UINT rid = 0;
    const CGXStyle* style = nullptr;
    map.GetNextBaseStyle(pos, id, name, rid, style);
    EXPECT_EQ(style, Lookup(map, id));
    EXPECT_EQ(map.GetBaseStyleIdByName(name), id);
    walked.insert(id);
  }
  EXPECT_EQ(walked, (std::set<WORD>{0, 1, 2}));
}

TEST(StylesMap, RemovingAllBaseStylesRestartsTheIds) {
  CGXStylesMap map;
  map.RegisterBaseStyle(30001, Value("a"));
  map.RegisterBaseStyle(30002, Value("b"));
  map.RemoveAllBaseStyles();
  EXPECT_EQ(map.m_wNextStyleId, 0);
  EXPECT_EQ(Lookup(map, 0), nullptr);
  EXPECT_EQ(map.GetBaseStyleIdByName("UA30001"), 0);
  // The resource ids still point to their old style ids.
  EXPECT_EQ(map.GetBaseStyleId(30002), 1);
  EXPECT_EQ(map.RegisterBaseStyleByName("New", Value("n")), 0);
  // Both the remembered id of 30002 and the next free id are 1 at this point, since New has just
  // taken 0.
  EXPECT_EQ(map.RegisterBaseStyle(30002, Value("b2")), 1);
  EXPECT_EQ(Lookup(map, 1)->GetValue(), "b2");
}

TEST(StylesMap, MissingStringsThrowAndLeaveTheMapAlone) {
  CGXStylesMap map;
  // 61234 is not among the ids in kStrings. The name has to be loaded before anything is inserted,
  // otherwise the failed call would leave a nameless entry behind.
  EXPECT_TRUE(ThrowsResourceException([&] { map.AddControl(61234); }));
  EXPECT_EQ(map.GetControlName(61234), nullptr);
  EXPECT_EQ(map.m_ControlNameMap.GetCount(), 0);
  EXPECT_TRUE(ThrowsResourceException([&] { map.AddUserAttribute(61235, nullptr); }));
  EXPECT_EQ(map.GetUserAttributeMap().GetCount(), 0);
}

TEST(StylesMap, NamesComeFromTheStringTable) {
  CGXStylesMap map;
  map.AddControl(61300);
  EXPECT_STREQ(map.GetControlName(61300), "Test Control");
  map.AddControl(61300);  // registered already: nothing
  EXPECT_EQ(map.GetControlNameMap().GetCount(), 1);
  map.RemoveAllControls();
  EXPECT_EQ(map.GetControlName(61300), nullptr);

  CGXStyle defaults;
  defaults.SetWrapText(TRUE).SetAutoSize(TRUE);
  map.AddUserAttribute(61301, &defaults);
  map.AddUserAttribute(61301, nullptr);  // registered already: the first default stays
  void* p = nullptr;
  ASSERT_TRUE(map.GetUserAttributeMap().Lookup(61301, p));
  auto* entry = static_cast<CGXStylesMap::UserAttributeEntry*>(p);
  EXPECT_EQ(entry->m_nId, 61301);
  EXPECT_EQ(entry->m_sName, "Test Attribute");
  // The entry must hold its own clone: defaults is a local object that is destroyed before the
  // map.
  ASSERT_NE(entry->m_pStyle, &defaults);
  EXPECT_TRUE(entry->m_pStyle->GetWrapText());
  EXPECT_TRUE(entry->m_pStyle->GetIncludeAutoSize());

  WORD id = map.RegisterBaseStyle(61302, Value("s"));
  UINT rid = 0;
  EXPECT_STREQ(map.GetStyleName(id, rid), "Test Style");
  EXPECT_EQ(map.GetBaseStyleIdByName("Test Style"), id);
}

TEST(StylesMap, CellStylesCompleteThemselvesFromTheirBaseStyles) {
  CGXStylesMap map;
  map.CreateStandardBaseStyles();
  CGXStyle icon;
  // Builds a chain of three: the cell will point to Icon, and Icon points to the standard style.
  icon.SetHorizontalAlignment(DT_CENTER).SetBaseStyle(map.m_wStyleStandard);
  WORD iconId = map.RegisterBaseStyleByName("Icon", icon);

  CGXStyle cell;
  cell.SetValue("x").SetBaseStyle(iconId);
  // LoadBaseStyle follows the chain and returns the last style it reached, here the standard one.
  // It fills in what the cell leaves unset: the centred alignment comes from Icon, control 52512
  // and font size 8 from the standard style. The cell's own value x stays, although the standard
  // style includes a value too.
  const CGXStyle* last = cell.LoadBaseStyle(map);
  EXPECT_EQ(last, Lookup(map, map.m_wStyleStandard));
  EXPECT_EQ(cell.GetValue(), "x");
  EXPECT_EQ(cell.GetHorizontalAlignment(), (UINT)DT_CENTER);
  EXPECT_EQ(cell.GetControlId(), 52512);
  EXPECT_DOUBLE_EQ(cell.GetFont().GetSize(), 8.0);

  CGXStyle orphan;
  orphan.SetBaseStyle(200);
  EXPECT_EQ(orphan.LoadBaseStyle(map), nullptr);
}

// Sets the two header flags of the library state for one scope. The destructor runs even when a
// failed ASSERT leaves the test early, so later tests find both flags FALSE; it does not put back
// earlier values.
struct HeaderFlags {
  HeaderFlags(BOOL a, BOOL b) {
    GXGetLibraryState()->m_bHeaderNullPens = a;
    GXGetLibraryState()->m_bHeaderNullPensEnabled = b;
  }
  ~HeaderFlags() {
    GXGetLibraryState()->m_bHeaderNullPens = FALSE;
    GXGetLibraryState()->m_bHeaderNullPensEnabled = FALSE;
  }
};

TEST(StylesMap, CreatesTheStandardBaseStyles) {
  CGXStylesMap map;
  map.CreateStandardBaseStyles();
  EXPECT_EQ(map.m_wStyleStandard, 0);
  EXPECT_EQ(map.m_wStyleColHeader, 1);
  EXPECT_EQ(map.m_wStyleRowHeader, 2);
  UINT rid = 0;
  EXPECT_STREQ(map.GetStyleName(0, rid), "UA52768");
  EXPECT_EQ(rid, 52768u);
  // Style ids do not follow the order of the resource ids: the column header has id 1 and resource
  // 52770, the row header id 2 and resource 52769.
  EXPECT_STREQ(map.GetStyleName(1, rid), "UA52770");
  EXPECT_STREQ(map.GetStyleName(2, rid), "UA52769");
  EXPECT_EQ(map.GetBaseStyleId(52769), 2);
  EXPECT_EQ(static_cast<CGXStylesMap::BaseStyleEntry*>(map.m_BaseStyleMap[0])->m_dwFlags, 1u);

  const CGXStyle* standard = Lookup(map, 0);
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(standard->GetControlId(), 52512);
  EXPECT_EQ(standard->GetPlaces(), 13u);
  EXPECT_TRUE(standard->GetIncludeValue());
  EXPECT_FALSE(standard->GetIncludeBorders());
  EXPECT_DOUBLE_EQ(standard->GetFont().GetSize(), 8.0);
  EXPECT_EQ(standard->GetInterior().GetColorKind(), 3u);  // system colour 5
  EXPECT_EQ(standard->GetInterior().GetColorValue(), 5u);

  const CGXStyle* col = Lookup(map, 1);
  ASSERT_NE(col, nullptr);
  EXPECT_EQ(col->GetControlId(), 52520);
  EXPECT_EQ(col->GetHorizontalAlignment(), (UINT)DT_CENTER);
  EXPECT_EQ(col->GetVerticalAlignment(), (UINT)DT_VCENTER);
  EXPECT_TRUE(col->GetFont().GetBold());
  EXPECT_FALSE(col->GetFont().GetIncludeSize());
  EXPECT_EQ(col->GetInterior().GetColorKind(), 3u);  // system colour 15
  EXPECT_EQ(col->GetInterior().GetColorValue(), 15u);
  EXPECT_EQ(col->GetInterior().GetStyle(), (UINT)BS_SOLID);
  EXPECT_FALSE(col->GetIncludeBorders());
  EXPECT_FALSE(col->GetIncludeValue());

  const CGXStyle* row = Lookup(map, 2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetControlId(), 52520);
  EXPECT_EQ(row->GetInterior().GetColorKind(), 3u);
  EXPECT_EQ(row->GetInterior().GetColorValue(), 15u);
  EXPECT_FALSE(row->GetIncludeFont());
  EXPECT_FALSE(row->GetIncludeHorizontalAlignment());
  EXPECT_FALSE(row->GetIncludeBorders());
}

TEST(StylesMap, HeaderStylesGetNullPensOnlyWithBothFlags) {
  // The counter's two bits run through the four combinations: bit 0 sets m_bHeaderNullPens, bit 1
  // m_bHeaderNullPensEnabled. With 1 or 2 just one flag is set and no borders are expected; 3 sets
  // both.
  for (int flags = 0; flags < 4; ++flags) {
    HeaderFlags set(flags & 1, flags & 2 ? TRUE : FALSE);
    CGXStylesMap map;
    map.CreateStandardBaseStyles();
    bool expected = flags == 3;
    for (WORD id : {map.m_wStyleColHeader, map.m_wStyleRowHeader}) {
      const CGXStyle* style = Lookup(map, id);
      ASSERT_NE(style, nullptr);
      EXPECT_EQ(style->GetIncludeBorders() != 0, expected) << flags;
      for (int side = 0; side < 4 && expected; ++side) {
        EXPECT_TRUE(style->GetIncludeBorders(side));
        EXPECT_EQ(style->GetBorders(side).GetStyle(), (UINT)PS_NULL);
      }
    }
    EXPECT_FALSE(Lookup(map, map.m_wStyleStandard)->GetIncludeBorders());
  }
}

TEST(StylesMap, CopyingNeedsTheParamCopyObject) {
  CGXStylesMap map;
  map.CreateStandardBaseStyles();
  CGXStylesMap copy(map);
  EXPECT_EQ(copy.m_sSection, "");  // nothing is copied without the parameter copy object
  EXPECT_EQ(Lookup(copy, 0), nullptr);
  EXPECT_FALSE(map.ReadProfile());
  map.WriteProfile();

  CGXStylesMap::BaseStyleEntry entry;
  entry.m_wStyleId = 4;
  entry.m_nResourceId = 9;
  entry.m_sName = "Icon";
  entry.m_dwFlags = 1;
  entry.m_pStyle = new CGXStyle(Value("v"));
  CGXStylesMap::BaseStyleEntry* c = CGXStylesMap::CopyBaseStyleEntry(entry);
  EXPECT_EQ(c->m_wStyleId, 4);
  EXPECT_EQ(c->m_nResourceId, 9u);
  EXPECT_EQ(c->m_sName, "Icon");
  EXPECT_EQ(c->m_dwFlags, 1u);
  // The copy needs a style object of its own with equal content, so that the two entries do not
  // share one.
  EXPECT_NE(c->m_pStyle, entry.m_pStyle);
  EXPECT_EQ(c->m_pStyle->GetValue(), "v");
  delete c;
}

}  // namespace
