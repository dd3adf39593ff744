/*
 * Checks the grid's parameter object: its defaults, which parts it deletes, and how it is read
 * from an archive. The shipped layout resource is the main sample; it is compared with its
 * generator, read value by value, then shortened and altered to see that the loader copes. Other
 * archives are written field by field, to produce streams that storing ordinary objects would not
 * give. Refusal shows in two ways: the file and resource loaders answer null, while reading
 * straight from an archive throws an exception whose cause is compared.
 */
#include "grid/model/param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "grid/model/browse_param.h"
#include "grid/model/data.h"
#include "grid/model/library_state.h"
#include "grid/model/print_device.h"
#include "grid/model/properties.h"
#include "grid/model/serialize_imps.h"
#include "grid/model/style.h"
#include "grid/model/styles_map.h"
#include "grid/model/tests/archive_helpers.h"
#include "grid/model/tools/shipped_layout.h"
#include "grid/model/user_attribute.h"
#include "platform/object/mem_file.h"
#include "platform/resources/resource.h"

using namespace testing_archive;

namespace {

class Param : public ::testing::Test {
protected:
  // Runs before every test, so a test started alone has the same serialization set-up as one in a
  // full run.
  void SetUp() override {
    GXInitDocSerializeImp();
    GXInitSerializeKT5CompatibleImp();
  }
};

// Copies the resource, so callers may change the bytes freely. A missing resource gives an empty
// result, which callers must check before relying on the content.
Bytes ShippedResourceBytes() {
  HRSRC res = FindResource(AfxGetResourceHandle(), "GRID_LAYOUT", "GXLAYOUT");
  if (!res) return {};
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(AfxGetResourceHandle(), res)));
  return Bytes(p, p + SizeofResource(AfxGetResourceHandle(), res));
}

// Reads one parameter object from bytes with the loader; null when it refuses them.
std::unique_ptr<CGXGridParam> LoadParam(Bytes bytes) {
  CMemFile file;
  // The file only borrows the buffer, hence the Detach below before the bytes go out of scope.
  // Empty input is not attached and leaves an empty file to read from.
  if (!bytes.empty()) file.Attach(bytes.data(), (UINT)bytes.size());
  std::unique_ptr<CGXGridParam> p(static_cast<CGXGridParam*>(GxLoadObjectFromFile(&file, RUNTIME_CLASS(CGXGridParam))));
  file.Detach();
  return p;
}

// The pointer is borrowed from the map and must not be deleted or outlive it; null means that no
// style has the id.
const CGXStyle* BaseStyle(const CGXStylesMap& map, WORD id) {
  CGXStyle* p = nullptr;
  return map.LookupStyle(id, p) ? p : nullptr;
}

TEST_F(Param, Defaults) {
  CGXGridParam p;
  EXPECT_TRUE(p.TestRowResizeFlags(3));
  EXPECT_FALSE(p.TestModeFlags(0xFFFF));
  EXPECT_TRUE(p.TestSelectionFlags(0x80));
  EXPECT_TRUE(p.TestColResizeFlags(2));
  EXPECT_FALSE(p.TestColResizeFlags(1));
  EXPECT_EQ(100u, p.m_nDropDownHeight);
  EXPECT_EQ(1200, p.m_nDefaultRowHeight);
  EXPECT_EQ(10000, p.m_nDefaultColWidth);
  EXPECT_EQ(512u, p.m_nUndoLimit);
  EXPECT_TRUE(p.IsUndoEnabled());
  LONG v = 0;
  // Row 0 and column 0 have entries of their own that differ from the defaults: 1400 against 1200
  // and 6000 against 10000.
  EXPECT_TRUE(p.m_RowHeights.Lookup(0, v));
  EXPECT_EQ(1400, v);
  EXPECT_TRUE(p.m_ColWidths.Lookup(0, v));
  EXPECT_EQ(6000, v);
  EXPECT_EQ(nullptr, p.GetStylesMap());
  EXPECT_EQ(-1, p.m_anMinusOneOptions[0]);
  CGXBrowseParam b;
  EXPECT_EQ(1u, b.m_anInitOptions[0]);
  EXPECT_EQ(255u, b.m_anSettings[2]);
  EXPECT_EQ(0x7FFFFFFFu, b.m_nLimit);
}

TEST_F(Param, OwnsWhatItIsGivenToOwnAndTheUndoLists) {
  // Declared outside the block so that it outlives the parameter object that borrows it.
  CGXStylesMap shared;
  {
    CGXGridParam p;
    p.SetStylesMap(new CGXStylesMap, TRUE);
    p.SetStylesMap(new CGXStylesMap, TRUE);  // the first is deleted here
    p.SetData(new CGXData, TRUE);
    p.SetProperties(new CGXProperties, TRUE);
    p.SetPrintDevice(new CGXPrintDevice, TRUE);
    p.GetUndoList().AddTail(new CGXStyle);
    p.GetRedoList().AddTail(new CGXStyle);
    p.m_apOwnedObjects1.Add(new CGXStyle);
    // Replaces the second owned map, which has to be deleted now. FALSE keeps the destructor from
    // deleting the new one, which lives on the stack.
    p.SetStylesMap(&shared, FALSE);
    // Only the redo list is emptied by hand; the styles in the undo list and the owned-objects
    // array are left for the destructor to free.
    p.EmptyRedoList();
    EXPECT_TRUE(p.GetRedoList().IsEmpty());
  }
  // The shared map survives its borrower (ASan reports any double free or leak above).
  EXPECT_EQ(0, shared.m_BaseStyleMap.GetCount());
}

TEST_F(Param, BrowseParamStoresItsVersionAndRefusesLaterOnes) {
  CGXBrowseParam b;
  b.m_bByteSetting = TRUE;
  // A non-null object is needed for the search below: the first object of a class is stored with
  // the new-class tag 0xFFFF, the last two bytes of the pattern.
  b.m_pArchivedObject = new CGXStyle;
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&b); });
  std::unique_ptr<CObject> read;
  Load(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(CGXBrowseParam))); });
  auto* r = static_cast<CGXBrowseParam*>(read.get());
  EXPECT_TRUE(r->m_bByteSetting);
  EXPECT_TRUE(r->m_pArchivedObject && r->m_pArchivedObject->IsKindOf(RUNTIME_CLASS(CGXStyle)));
  // The browse version follows the base part: find it as the WORD 2 before the byte 1 and the style's class tag.
  const BYTE pattern[] = {2, 0, 1, 0xFF, 0xFF};
  // The version is a little-endian WORD, so 2 is stored as the bytes 2, 0. Overwriting the first
  // one makes it version 3 and leaves the rest of the archive intact.
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
  ASSERT_NE(bytes.end(), it);
  *it = 3;
  // The read is expected to throw, so the delete matters only when an object comes back after all;
  // it then keeps the failing test from leaking.
  EXPECT_EQ(CArchiveException::badSchema,
            ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CObject)); }); }));
}

TEST_F(Param, ShippedLayoutIs4801BytesAndReadsToTheEnd) {
  Bytes bytes = ShippedResourceBytes();
  ASSERT_EQ(4801u, bytes.size());
  CMemFile file;
  file.Attach(bytes.data(), (UINT)bytes.size());
  std::unique_ptr<CObject> read;
  {
    CArchive ar(&file, CArchive::load);
    read.reset(ar.ReadObject(RUNTIME_CLASS(CGXGridParam)));
    // Closing comes before the position is compared, because an archive reads ahead in blocks and
    // hands unread bytes back to the file only when it is flushed or closed.
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), file.GetPosition());
  file.Detach();
  // Its strings are 16-bit: the section name follows the 16-bit mark.
  const BYTE section[] = {0xFF, 0xFE, 0xFF, 6, 'S', 0, 't', 0};
  // The 6 in the pattern counts characters, the length of "Styles", while each character takes two
  // bytes, low byte first.
  EXPECT_NE(bytes.end(), std::search(bytes.begin(), bytes.end(), std::begin(section), std::end(section)));
}

TEST_F(Param, ShippedLayoutMatchesItsGenerator) {
  Bytes generated = GxStoreShippedLayout();
  Bytes shipped = ShippedResourceBytes();
  // Must stop the test on a difference: mismatch below walks the shipped bytes for the full
  // generated length and would run past the end of a shorter resource.
  ASSERT_EQ(generated.size(), shipped.size());
  auto diff = std::mismatch(generated.begin(), generated.end(), shipped.begin());
  EXPECT_EQ(generated.end(), diff.first) << "first difference at byte " << (diff.first - generated.begin())
                                         << " (see grid/model/tools/CMakeLists.txt to regenerate)";
}

TEST_F(Param, ShippedLayoutHasTheListedValues) {
  // The caller owns the loaded object, and through it the parts whose ownership flags are asserted
  // below.
  std::unique_ptr<CGXGridParam> p(GxLoadLayoutResource("GRID_LAYOUT"));
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->m_bThumbTrack);
  EXPECT_FALSE(p->m_bReadOnly);
  EXPECT_TRUE(p->m_bReadOnlyOption);
  EXPECT_FALSE(p->CanDragSelectedCols());
  EXPECT_EQ(162, p->m_wAllowSelection);
  EXPECT_EQ(176, p->m_wAllowRowResize);
  EXPECT_EQ(18, p->m_wAllowColResize);
  EXPECT_EQ(15540, p->m_nDefaultColWidth);
  EXPECT_EQ(1136, p->m_nDefaultRowHeight);
  EXPECT_EQ(16u, p->m_nResizeOption1);
  EXPECT_EQ(40u, p->m_nResizeOption2);
  EXPECT_EQ(4, p->m_wUndoOption);
  EXPECT_EQ(0u, p->m_nUndoLimit);
  EXPECT_EQ(1u, p->m_anOptions16[1]);
  LONG v = 0;
  EXPECT_TRUE(p->m_RowHeights.Lookup(0, v));
  EXPECT_EQ(1349, v);
  EXPECT_TRUE(p->m_ColWidths.Lookup(0, v));
  EXPECT_EQ(12070, v);
  ASSERT_EQ(1, p->m_abArray1.GetSize());

  ASSERT_TRUE(p->m_bOwnStylesMap && p->m_bOwnData && p->m_bOwnProperties && p->m_bOwnPD);
  const CGXStylesMap& map = *p->GetStylesMap();
  EXPECT_STREQ("Styles", map.m_sSection);
  EXPECT_EQ(9, map.m_wNextStyleId);
  EXPECT_EQ(37, map.m_ControlNameMap.GetCount());
  EXPECT_STREQ("Date time control without calendar", map.GetControlName(52544));
  EXPECT_EQ(42, map.m_UserAttrInfoMap.GetCount());
  EXPECT_EQ(0, map.m_wStyleStandard);
  EXPECT_EQ(1, map.m_wStyleColHeader);
  EXPECT_EQ(2, map.m_wStyleRowHeader);

  const CGXStyle* standard = BaseStyle(map, 0);
  ASSERT_TRUE(standard);
  // The standard style sets everything but borders and a base style. It is the style with id 0
  // that "Icon" names as its base further down.
  EXPECT_EQ(GX_STYLE_INCLUDE::AllAttributes & ~(DWORD)(GX_STYLE_INCLUDE::Borders | GX_STYLE_INCLUDE::BaseStyle),
            standard->GetIncludeMask().m_dw);
  EXPECT_EQ(DT_RIGHT, standard->GetHorizontalAlignment());
  EXPECT_EQ(52513, standard->GetControlId());
  EXPECT_EQ(0u, standard->GetInterior().GetStyle());
  EXPECT_EQ(RGB(192, 192, 192), standard->GetInterior().GetColor());
  EXPECT_EQ(RGB(192, 192, 192), standard->GetInterior().GetBkColor());
  EXPECT_EQ(4, standard->GetInterior().GetHatch());
  EXPECT_EQ(30, standard->GetInterior().GetPattern());
  // A COLORREF holds red in the low byte and blue in the third, so 0x010000 is a blue of 1, almost
  // black. By the same order 0x00FF00 below is green and 0x0000FF is red.
  EXPECT_EQ(0x010000u, standard->GetTextColor());
  EXPECT_STREQ("Times New Roman", standard->GetFont().GetFaceName());
  EXPECT_EQ(11.0, standard->GetFont().GetSize());
  EXPECT_EQ(400, standard->GetFont().GetWeight());
  // Italic is included but off. That differs from an attribute left unset, which is why the flag
  // and the value are both checked.
  EXPECT_TRUE(standard->GetFont().GetIncludeItalic());
  EXPECT_FALSE(standard->GetFont().GetItalic());
  EXPECT_EQ(13u, standard->GetPlaces());
  EXPECT_TRUE(standard->GetFloatCell());
  EXPECT_EQ(1u, standard->GetUserAttribute(52792).GetDWordValue());

  const CGXStyle* colHeader = BaseStyle(map, 1);
  ASSERT_TRUE(colHeader);
  EXPECT_EQ(DT_VCENTER, colHeader->GetVerticalAlignment());
  EXPECT_EQ(0xA4A0A0u, colHeader->GetInterior().GetColor());
  EXPECT_EQ(700, colHeader->GetFont().GetWeight());
  EXPECT_EQ(12.0, colHeader->GetFont().GetSize());
  const CGXStyle* rowHeader = BaseStyle(map, 2);
  ASSERT_TRUE(rowHeader);
  EXPECT_EQ(3u, rowHeader->GetDraw3dFrame());
  EXPECT_TRUE(rowHeader->GetAllowEnter());
  EXPECT_EQ(3, map.GetBaseStyleIdByName("Disabled"));
  EXPECT_EQ(0, BaseStyle(map, 3)->GetInterior().GetPattern());
  EXPECT_EQ(0x00FF00u, BaseStyle(map, map.GetBaseStyleIdByName("Normal"))->GetTextColor());
  EXPECT_EQ(0x0000FFu, BaseStyle(map, map.GetBaseStyleIdByName("Error"))->GetTextColor());
  const CGXStyle* icon = BaseStyle(map, 8);
  ASSERT_TRUE(icon);
  EXPECT_EQ(8, map.GetBaseStyleIdByName("Icon"));
  // Id 0 is a real style, so the value alone could not tell "based on style 0" from "no base
  // style"; the include flag does.
  EXPECT_TRUE(icon->GetIncludeBaseStyle());
  EXPECT_EQ(0, icon->GetBaseStyle());

  void* e = nullptr;
  // The map holds untyped pointers and e is reused for three lookups, so each one is asserted
  // before e is cast and followed.
  ASSERT_TRUE(map.m_UserAttrInfoMap.Lookup(51038, e));
  const CGXStyle* tabbed = static_cast<CGXStylesMap::UserAttributeEntry*>(e)->m_pStyle;
  EXPECT_EQ(52541, tabbed->GetControlId());
  EXPECT_DOUBLE_EQ(1.0, tabbed->GetUserAttribute(51028).GetDoubleValue());
  ASSERT_TRUE(map.m_UserAttrInfoMap.Lookup(51046, e));
  EXPECT_STREQ("##AAAA#", static_cast<CGXStylesMap::UserAttributeEntry*>(e)->m_pStyle->GetUserAttribute(51023).GetValue());
  ASSERT_TRUE(map.m_UserAttrInfoMap.Lookup(51024, e));
  EXPECT_EQ(1, static_cast<CGXStylesMap::UserAttributeEntry*>(e)->m_pStyle->GetMaxLength());

  CGXData& data = *p->GetData();
  EXPECT_EQ(1u, data.m_nRows);
  EXPECT_EQ(8u, data.m_nCols);
  // Array sizes are stored apart from the row and column counts and need not match them: 11 column
  // entries here against 8 columns.
  EXPECT_EQ(31, data.m_apapCellStyle.GetSize());
  EXPECT_EQ(11, data.m_apColBaseStyles.GetSize());

  CGXProperties& prop = *p->GetProperties();
  // Asserted because entries 0 and 4 are read next, and 4 is the last valid index of five.
  ASSERT_EQ(5, prop.m_adwColors.GetSize());
  EXPECT_EQ(0x808080u, prop.m_adwColors[0]);
  // The top byte lies outside the 24 bits of an RGB colour; checking it shows that the whole DWORD
  // survives the archive.
  EXPECT_EQ(0xEFu, prop.m_adwColors[4] >> 24);
  EXPECT_FALSE(prop.m_b3dHeader);
  EXPECT_STREQ("Grid", prop.m_sSection);
  EXPECT_STREQ("Invert Thin.", prop.GetUserProperty(51005).GetValue());
  EXPECT_EQ(144, prop.m_nTopMargin);
  EXPECT_EQ(96, prop.m_nLeftMargin);
  EXPECT_EQ(38, prop.m_nDistFooter);
  EXPECT_EQ(-1, prop.m_nFirstPage);
  EXPECT_EQ(48, prop.m_wWord1);
  CGXStyle cell;
  prop.m_dataHeader.GetStyleRowCol(1, 2, cell);
  EXPECT_STREQ("$R", cell.GetValue());
  EXPECT_TRUE(cell.GetFont().GetBold());
  EXPECT_EQ(nullptr, p->GetPrintDevice()->m_hDevNames);
}

TEST_F(Param, LoaderAnswersNullForMissingOrForeignObjects) {
  EXPECT_EQ(nullptr, GxLoadLayoutResource("NO_SUCH_LAYOUT"));
  CGXStyle style;
  // A well-formed archive, but of a class that is not a grid parameter object.
  EXPECT_EQ(nullptr, LoadParam(Store([&](CArchive& ar) { ar.WriteObject(&style); })));
  EXPECT_EQ(nullptr, LoadParam({}));
  CMemFile file;
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&style); });
  file.Attach(bytes.data(), (UINT)bytes.size());
  // With no class asked for, the same style archive loads, so the null above comes from the class
  // check and not from unreadable bytes.
  std::unique_ptr<CObject> any(GxLoadObjectFromFile(&file, nullptr));
  file.Detach();
  EXPECT_TRUE(any && any->IsKindOf(RUNTIME_CLASS(CGXStyle)));
}

TEST_F(Param, DamagedLayoutsGiveNoLayout) {
  const Bytes good = ShippedResourceBytes();
  // Without this, an empty resource would skip both loops and the test would pass having checked
  // nothing. With 4801 bytes the first loop tries lengths 0, 13, 26 and so on up to 4797, four
  // bytes short of the whole.
  ASSERT_FALSE(good.empty());
  // Every shortened archive is refused (ASan and LeakSanitizer watch what the refused reads leave behind).
  for (size_t n = 0; n < good.size(); n += 13) EXPECT_EQ(nullptr, LoadParam(Bytes(good.begin(), good.begin() + n)));
  // Changed bytes may read or be refused, but never crash.
  for (size_t i = 0; i < good.size(); i += 5) {
    // A fresh copy each round keeps the damage to one byte at a time.
    Bytes bad = good;
    bad[i] ^= 0xFF;
    // The result is left unchecked on purpose; an object that does load is freed at once by the
    // returned pointer.
    LoadParam(bad);
  }
}

TEST_F(Param, HostileCountsAndIndexesAreRefused) {
  // Comparing the cause tells a refused value from a stream that merely ran out, which an object
  // or null result could not.
  auto cause = [](const Bytes& bytes) {
    return ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CObject)); }); });
  };
  // Writes a data object by hand up to the first array index and stops there, so the size and the
  // index can take values a real object would not store.
  auto data = [](DWORD size, DWORD index) {
    return Store([&](CArchive& ar) {
      ar.WriteClass(RUNTIME_CLASS(CGXData));
      ar << (WORD)1 << (DWORD)1 << (DWORD)1;
      ar << (WORD)1 << size << index;
    });
  };
  EXPECT_EQ(CArchiveException::badIndex, cause(data(0xFFFFFFF0, 0)));  // a size no grid has
  // Size 4 allows the indexes 0 to 3.
  EXPECT_EQ(CArchiveException::badIndex, cause(data(4, 9)));           // an index past the size
  // A second reference to an object already owned elsewhere (here the same font in two styles).
  Bytes shared = Store([](CArchive& ar) {
    CGXFont font;
    font.SetSize(10);
    ar.WriteClass(RUNTIME_CLASS(CGXData));
    ar << (WORD)1 << (DWORD)1 << (DWORD)1;
    ar << (WORD)1 << (DWORD)2 << (DWORD)0;
    ar << (WORD)1 << (DWORD)2;
    for (DWORD col = 0; col < 2; col++) {
      ar << col;
      // The style bodies are written by hand so that both can name the same font object.
      ar.WriteClass(RUNTIME_CLASS(CGXStyle));
      ar << (WORD)6 << (DWORD)GX_STYLE_INCLUDE::Font;
      // The archive remembers stored pointers: for column 0 it writes the font in full, for column
      // 1 only a reference back to it. Read naively, both styles would hold one font and each
      // would delete it.
      ar.WriteObject(&font);
      ar << (WORD)0 << (WORD)0;
    }
  });
  EXPECT_EQ(CArchiveException::badIndex, cause(shared));
  // The same user attribute in two attribute maps.
  Bytes sharedAttribute = Store([](CArchive& ar) {
    CGXUserAttribute attribute("x");
    ar.WriteClass(RUNTIME_CLASS(CGXUserAttributeMap));
    // Follows the map's own layout of a count, then object and id per attribute. The ids differ,
    // so what is refused is the second reference to one object, not a repeated id.
    ar << (WORD)2;
    ar.WriteObject(&attribute);
    ar << (WORD)51001;
    ar.WriteObject(&attribute);
    ar << (WORD)51002;
  });
  EXPECT_EQ(CArchiveException::badIndex, cause(sharedAttribute));
}

}  // namespace
