/*
 * Checks the grid parameter object: its defaults, which of its parts it deletes, how it is stored
 * and read, and what the shipped layout resource contains. The layout is examined twice, as raw
 * bytes against hand-built patterns and as a loaded object against listed values, and is also
 * compared with the output of its generator. The last tests feed shortened, altered and
 * hand-written archives to the reader and expect a null result or a definite archive error. Byte
 * buffers are only lent to the memory files, so they have to outlive the reading.
 */
#include "grid/model/param/param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "grid/model/param/browse_param.h"
#include "grid/model/param/data.h"
#include "grid/model/style/font_state.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/archive/tests/archive_helpers.h"
#include "grid/model/tools/shipped_layout.h"
#include "grid/model/style/user_attribute.h"
#include "platform/object/mem_file.h"
#include "platform/resources/resource.h"

using namespace testing_archive;

namespace {

class Param : public ::testing::Test {
protected:
  // Reading and storing go through objects installed in the library state, so both are set up
  // before each test.
  void SetUp() override {
    GXInitDocSerializeImp();
    GXInitSerializeKT5CompatibleImp();
  }
};

// Gives an empty vector when the resource is not found, which is why the callers check the size
// before they use the bytes.
Bytes ShippedResourceBytes() {
  HRSRC res = FindResource(AfxGetResourceHandle(), "GRID_LAYOUT", "GXLAYOUT");
  if (!res) return {};
  const BYTE* p = static_cast<const BYTE*>(LockResource(LoadResource(AfxGetResourceHandle(), res)));
  // The resource memory belongs to the module and is read-only here; the copy may be altered and
  // lent to a file.
  return Bytes(p, p + SizeofResource(AfxGetResourceHandle(), res));
}

// Reads one parameter object from bytes with the loader; null when it refuses them.
std::unique_ptr<CGXGridParam> LoadParam(Bytes bytes) {
  // The parameter is taken by value because the file needs a writable pointer. An empty vector may
  // have no memory at all, so the file is then left empty instead.
  CMemFile file;
  if (!bytes.empty()) file.Attach(bytes.data(), (UINT)bytes.size());
  std::unique_ptr<CGXGridParam> p(static_cast<CGXGridParam*>(GxLoadObjectFromFile(&file, RUNTIME_CLASS(CGXGridParam))));
  // The buffer belongs to the vector, so the file lets go of it before both are destroyed.
  file.Detach();
  return p;
}

// The style still belongs to the map; null means the id is not there.
const CGXStyle* BaseStyle(const CGXStylesMap& map, WORD id) {
  CGXStyle* p = nullptr;
  return map.LookupStyle(id, p) ? p : nullptr;
}

TEST_F(Param, Defaults) {
  CGXGridParam p;
  EXPECT_TRUE(p.TestRowResizeFlags(3));
  // With all 16 bits asked for, a FALSE means that no mode flag is set by default.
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
  // Row 0 and column 0 have sizes of their own from the start: 1400 against the default height of
  // 1200, and 6000 against the default width of 10000.
  EXPECT_TRUE(p.m_RowHeights.Lookup(0, v));
  EXPECT_EQ(1400, v);
  EXPECT_TRUE(p.m_ColWidths.Lookup(0, v));
  EXPECT_EQ(6000, v);
  EXPECT_EQ(nullptr, p.GetStylesMap());
  EXPECT_EQ(-1, p.m_anMinusOneOptions[0]);
  CGXBrowseParam b;
  // The derived class starts with different values in arrays that belong to its base part.
  EXPECT_EQ(1u, b.m_anInitOptions[0]);
  EXPECT_EQ(255u, b.m_anSettings[2]);
  EXPECT_EQ(0x7FFFFFFFu, b.m_nLimit);
}

TEST_F(Param, OwnsWhatItIsGivenToOwnAndTheUndoLists) {
  CGXStylesMap shared;
  {
    // The block ends the life of the parameter object before the shared map is looked at.
    CGXGridParam p;
    p.SetStylesMap(new CGXStylesMap, TRUE);
    p.SetStylesMap(new CGXStylesMap, TRUE);  // the first is deleted here
    p.SetData(new CGXData, TRUE);
    p.SetProperties(new CGXProperties, TRUE);
    p.SetPrintDevice(new CGXPrintDevice, TRUE);
    // The objects in the lists have no other owner: they are deleted by EmptyRedoList or with the
    // parameter object.
    p.GetUndoList().AddTail(new CGXStyle);
    p.GetRedoList().AddTail(new CGXStyle);
    p.m_apOwnedObjects1.Add(new CGXStyle);
    // This deletes the owned map and leaves a borrowed one, which the destructor must not touch.
    p.SetStylesMap(&shared, FALSE);
    p.EmptyRedoList();
    EXPECT_TRUE(p.GetRedoList().IsEmpty());
  }
  // The shared map survives its borrower (ASan reports any double free or leak above).
  EXPECT_EQ(0, shared.m_BaseStyleMap.GetCount());

  // A borrowed map that is replaced stays with its owner.
  struct WatchedMap : CGXStylesMap {
    // Points to a flag outside the map, because the map itself can no longer be asked once it is
    // destroyed.
    bool* gone;
    explicit WatchedMap(bool* g) : gone(g) {}
    ~WatchedMap() override { *gone = true; }
  };
  bool gone = false;
  {
    // Declared before the parameter object, so it is destroyed after it and the borrowed pointer
    // stays valid throughout.
    WatchedMap borrowed(&gone);
    CGXGridParam p;
    p.SetStylesMap(&borrowed, FALSE);
    // Whether the old map is deleted depends on how that one was given, FALSE here. Storing the
    // new TRUE first and then deciding would delete the borrowed map.
    p.SetStylesMap(new CGXStylesMap, TRUE);
    EXPECT_FALSE(gone);
    p.SetStylesMap(&borrowed, FALSE);
    p.SetStylesMap(nullptr, FALSE);
    EXPECT_FALSE(gone);
  }
  // The flag is set once the owner's block ends, which shows that the watch itself works.
  EXPECT_TRUE(gone);
}

TEST_F(Param, BrowseParamStoresItsVersionAndRefusesLaterOnes) {
  CGXBrowseParam b;
  b.m_bByteSetting = TRUE;
  b.m_pArchivedObject = new CGXStyle;
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&b); });
  std::unique_ptr<CObject> read;
  Load(bytes, [&](CArchive& ar) { read.reset(ar.ReadObject(RUNTIME_CLASS(CGXBrowseParam))); });
  auto* r = static_cast<CGXBrowseParam*>(read.get());
  EXPECT_TRUE(r->m_bByteSetting);
  EXPECT_TRUE(r->m_pArchivedObject && r->m_pArchivedObject->IsKindOf(RUNTIME_CLASS(CGXStyle)));
  // The browse version follows the base part: find it as the WORD 2 before the byte 1 and the style's class tag.
  const BYTE pattern[] = {2, 0, 1, 0xFF, 0xFF};
  // Numbers are stored with the low byte first: 2, 0 is the version, 1 the byte setting, and FF FF
  // announces a class not yet seen in the archive.
  auto it = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
  // The next line writes through the iterator, so a pattern that was not found has to stop the
  // test.
  ASSERT_NE(bytes.end(), it);
  *it = 3;
  // With version 3 in place of 2 the reader must refuse. The delete frees the object in case the
  // read succeeds after all.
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
    // An archive may read ahead, so the file position says something only after the archive is
    // closed.
    CArchive ar(&file, CArchive::load);
    read.reset(ar.ReadObject(RUNTIME_CLASS(CGXGridParam)));
    ar.Close();
  }
  // Equal values mean that the object used up the resource exactly, with no bytes left over.
  EXPECT_EQ(file.GetLength(), file.GetPosition());
  file.Detach();
  // Its strings are 16-bit: the section name follows the 16-bit mark.
  const BYTE section[] = {0xFF, 0xFE, 0xFF, 6, 'S', 0, 't', 0};
  // After the mark comes the length, 6 for "Styles", then two bytes for each character, of which
  // the pattern holds the first two characters.
  EXPECT_NE(bytes.end(), std::search(bytes.begin(), bytes.end(), std::begin(section), std::end(section)));
}

TEST_F(Param, ShippedLayoutMatchesItsGenerator) {
  // A machine that offers the face itself, with bytes of its own: the layout keeps the bytes it lists.
  GXGetFontState()->LookupFaceIndex("Times New Roman", 0, 0);
  Bytes generated = GxStoreShippedLayout();
  Bytes shipped = ShippedResourceBytes();
  // mismatch below runs over the whole generated range and would read past the end of a shorter
  // resource, so the sizes have to agree first.
  ASSERT_EQ(generated.size(), shipped.size());
  auto diff = std::mismatch(generated.begin(), generated.end(), shipped.begin());
  // On a failure the distance from the start names the first byte that differs.
  EXPECT_EQ(generated.end(), diff.first) << "first difference at byte " << (diff.first - generated.begin())
                                         << " (see grid/model/tools/CMakeLists.txt to regenerate)";
}

// Offsets of the first occurrence of each pattern at or after 'from', in the order given; npos when missing.
std::vector<size_t> Offsets(const Bytes& bytes, const std::vector<Bytes>& patterns, size_t from) {
  // Each pattern is searched from the same start and not from the previous hit, so the caller has
  // to compare the offsets to check the order.
  std::vector<size_t> out;
  for (const Bytes& p : patterns) {
    auto it = std::search(bytes.begin() + (long)from, bytes.end(), p.begin(), p.end());
    out.push_back(it == bytes.end() ? std::string::npos : (size_t)(it - bytes.begin()));
  }
  return out;
}

Bytes Utf16(const char* text) {
  // The mark is followed by a length in one byte, which suits short texts, and by each character
  // with a zero high byte. "Grid" becomes FF FE FF 04 47 00 72 00 69 00 64 00.
  Bytes out = {0xFF, 0xFE, 0xFF, (BYTE)strlen(text)};
  for (const char* c = text; *c; ++c) out.insert(out.end(), {(BYTE)*c, 0});
  return out;
}

// Low byte first: 52792 is 0xCE38 and becomes 38 CE 00 00.
Bytes DWordBytes(DWORD v) { return {(BYTE)v, (BYTE)(v >> 8), (BYTE)(v >> 16), (BYTE)(v >> 24)}; }

TEST_F(Param, ShippedLayoutStoresFacesNamesAndEntriesAsListed) {
  const Bytes bytes = ShippedResourceBytes();
  ASSERT_EQ(4801u, bytes.size());
  // The three fonts of the header styles, each with the face bytes 18 and 204.
  Bytes face = Utf16("Times New Roman");
  face.insert(face.end(), {18, 204});
  int faces = 0;
  // After a hit the search goes on one byte further; from the same place it would find that face
  // again without end.
  for (auto it = bytes.begin(); (it = std::search(it, bytes.end(), face.begin(), face.end())) != bytes.end(); ++it)
    ++faces;
  EXPECT_EQ(3, faces);

  // Control names in the order of the map walk: id, then name, one after the other.
  const std::pair<DWORD, const char*> controls[] = {
      {20132, "Dao object preview control"}, {20128, "Dao bitmap control"},
      {20136, "Radio Buttons, 3d-Effect and active state"}, {20137, "Radio Buttons, with active state"},
      {20131, "3D Checkbox with modify state"}, {20130, "Checkbox with modify state"},
      {52521, "Edit Control, Scrollbar"}, {52518, "Hotspot Edit"}, {52519, "Spin Edit"},
      {52523, "Checkbox, 3d-Effect"}, {52516, "Checkbox, 1/0"}, {52524, "Radio Buttons, 3d-Effect"},
      {52515, "Radio Buttons"}, {52514, "Pushbutton"}, {52513, "Static Text"}, {52522, "Listbox"},
      {52525, "ComboBox, zero-based"}, {52526, "ComboBox, one-based"}, {52517, "ComboBox, no text-fit"},
      {52527, "ComboBox, text-fit"}, {52520, "Header"}, {52512, "Edit Control"},
      {52543, "Date Time Control with popup calendar"}, {52542, "Dropdown CheckListBox"}, {52534, "Rich Edit"},
      {52541, "Tabbed ComboBox"}, {52540, "Tabbed MFC DropDownList"}, {52539, "Tabbed MFC ComboBox"},
      {52537, "Password Edit"}, {52536, "Progressbar"}, {52535, "Masked Edit"}, {52529, "MFC DropDownList"},
      {52528, "MFC ComboBox"}, {52532, "Combo, disp.choice, 0-base"}, {52531, "Combo, disp.choice, 1-base"},
      {52545, "Currency control"}, {52544, "Date time control without calendar"}};
  // Each record is built as the archive stores it. "Header" takes 4 bytes for the id, 4 for mark
  // and length and 12 for the characters, 20 in all.
  std::vector<Bytes> records;
  for (const auto& [id, name] : controls) {
    Bytes r = DWordBytes(id);
    Bytes n = Utf16(name);
    r.insert(r.end(), n.begin(), n.end());
    records.push_back(r);
  }
  const Bytes count37 = {37, 0};
  // A failed search gives the end, so first would equal the size, which the next line catches.
  size_t first = std::search(bytes.begin(), bytes.end(), records[0].begin(), records[0].end()) - bytes.begin();
  ASSERT_LT(first, bytes.size());
  // The count is a WORD and stands directly before the first record, hence two bytes back.
  EXPECT_TRUE(std::equal(count37.begin(), count37.end(), bytes.begin() + (long)first - 2));
  size_t at = first;
  for (size_t i = 0; i < records.size(); ++i) {
    // The records must follow each other without a gap, so each is expected exactly where the one
    // before it ends. The test stops at the first that is not, since the later positions would be
    // wrong as well.
    ASSERT_TRUE(std::equal(records[i].begin(), records[i].end(), bytes.begin() + (long)at)) << controls[i].second;
    at += records[i].size();
  }

  // The 39 user-attribute entries: each a DWORD id and its style (version 6), in the listed order after the next
  // free style id 9.
  const DWORD entries[] = {52792, 52568, 51022, 51023, 51020, 51019, 51016, 51021, 51015, 51014, 51010, 51011, 51012,
                           51013, 51039, 51038, 51037, 51036, 51035, 51034, 51033, 51031, 51030, 51029, 51028, 51027,
                           51025, 51026, 51024, 51045, 51054, 51050, 51049, 51048, 51047, 51046, 51044, 51055, 51057};
  const Bytes head = {9, 0, 39, 0, 0x38, 0xCE, 0, 0, 6, 0};  // next id 9, count 39, 52792 with version 6
  // The search starts behind the last control name, so equal bytes earlier in the layout cannot be
  // taken for the table.
  size_t table = std::search(bytes.begin() + (long)at, bytes.end(), head.begin(), head.end()) - bytes.begin();
  ASSERT_LT(table, bytes.size());
  std::vector<Bytes> ids;
  for (DWORD id : entries) {
    Bytes b = DWordBytes(id);
    // The version goes into the pattern as well, because an id alone is more likely to turn up
    // inside other data.
    b.insert(b.end(), {6, 0});
    ids.push_back(b);
  }
  std::vector<size_t> offsets = Offsets(bytes, ids, table + 2);
  // From the start of the table there are two bytes of next id and two of count, so the first
  // entry is at 4.
  EXPECT_EQ(table + 4, offsets[0]);
  // Rising offsets prove the order. The distances are left open, because the styles between the
  // ids differ in length.
  for (size_t i = 1; i < offsets.size(); ++i) EXPECT_LT(offsets[i - 1], offsets[i]) << entries[i];
}

TEST_F(Param, ShippedLayoutHasTheListedValues) {
  // The loaded object belongs to the caller and takes its parts with it when it is deleted.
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
  // The header row is again an exception in the table, 1349 against the layout's default of 1136.
  EXPECT_TRUE(p->m_RowHeights.Lookup(0, v));
  EXPECT_EQ(1349, v);
  EXPECT_TRUE(p->m_ColWidths.Lookup(0, v));
  EXPECT_EQ(12070, v);
  ASSERT_EQ(1, p->m_abArray1.GetSize());

  // The parts read from the layout have no other owner. The test also stops here if one is
  // missing, since they are dereferenced below.
  ASSERT_TRUE(p->m_bOwnStylesMap && p->m_bOwnData && p->m_bOwnProperties && p->m_bOwnPD);
  const CGXStylesMap& map = *p->GetStylesMap();
  EXPECT_STREQ("Styles", map.m_sSection);
  // Ids 0 to 8 are taken, the last by "Icon", so 9 is the next free one.
  EXPECT_EQ(9, map.m_wNextStyleId);
  EXPECT_EQ(37, map.m_ControlNameMap.GetCount());
  EXPECT_STREQ("Date time control without calendar", map.GetControlName(52544));
  EXPECT_EQ(39, map.m_UserAttrInfoMap.GetCount());
  EXPECT_EQ(0, map.m_wStyleStandard);
  EXPECT_EQ(1, map.m_wStyleColHeader);
  EXPECT_EQ(2, map.m_wStyleRowHeader);

  const CGXStyle* standard = BaseStyle(map, 0);
  ASSERT_TRUE(standard);
  // The standard style sets each attribute except the borders and the base style; it is itself
  // what others are based on.
  EXPECT_EQ(GX_STYLE_INCLUDE::AllAttributes & ~(DWORD)(GX_STYLE_INCLUDE::Borders | GX_STYLE_INCLUDE::BaseStyle),
            standard->GetIncludeMask().m_dw);
  EXPECT_EQ(DT_RIGHT, standard->GetHorizontalAlignment());
  EXPECT_EQ(52513, standard->GetControlId());
  EXPECT_EQ(0u, standard->GetInterior().GetStyle());
  EXPECT_EQ(RGB(192, 192, 192), standard->GetInterior().GetColor());
  EXPECT_EQ(RGB(192, 192, 192), standard->GetInterior().GetBkColor());
  EXPECT_EQ(4, standard->GetInterior().GetHatch());
  EXPECT_EQ(30, standard->GetInterior().GetPattern());
  EXPECT_EQ(0x010000u, standard->GetTextColor());
  EXPECT_STREQ("Times New Roman", standard->GetFont().GetFaceName());
  EXPECT_EQ(11.0, standard->GetFont().GetSize());
  EXPECT_EQ(400, standard->GetFont().GetWeight());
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
  // Colours keep red in the lowest byte, so 0x00FF00 is green and 0x0000FF on the next line is
  // red.
  EXPECT_EQ(0x00FF00u, BaseStyle(map, map.GetBaseStyleIdByName("Normal"))->GetTextColor());
  EXPECT_EQ(0x0000FFu, BaseStyle(map, map.GetBaseStyleIdByName("Error"))->GetTextColor());
  const CGXStyle* icon = BaseStyle(map, 8);
  ASSERT_TRUE(icon);
  EXPECT_EQ(8, map.GetBaseStyleIdByName("Icon"));
  // The standard style has id 0, so the number alone could not tell a set base style from one that
  // was never set.
  EXPECT_TRUE(icon->GetIncludeBaseStyle());
  EXPECT_EQ(0, icon->GetBaseStyle());

  // Gives the style kept for a user attribute, or null when the map has no entry for the id.
  auto entry = [&](WORD id) -> const CGXStyle* {
    void* e = nullptr;
    return map.m_UserAttrInfoMap.Lookup(id, e) ? static_cast<CGXStylesMap::UserAttributeEntry*>(e)->m_pStyle : nullptr;
  };
  // These ids are absent from the stored list, too; the neighbours 51016, 51019, 51031 and 51033
  // are in it.
  for (WORD id : {51017, 51018, 51032}) EXPECT_EQ(nullptr, entry(id)) << id;
  for (WORD id : {51038, 51037}) {
    const CGXStyle* tabbed = entry(id);
    ASSERT_TRUE(tabbed) << id;
    EXPECT_EQ(52541, tabbed->GetControlId());
    EXPECT_DOUBLE_EQ(1.0, tabbed->GetUserAttribute(51028).GetDoubleValue()) << id;
    EXPECT_DOUBLE_EQ(0.0, tabbed->GetUserAttribute(51029).GetDoubleValue()) << id;
    EXPECT_DOUBLE_EQ(0.0, tabbed->GetUserAttribute(51030).GetDoubleValue()) << id;
    // Three attributes in all, so one beyond those read above would be noticed.
    EXPECT_EQ(3, tabbed->GetUserAttributeMap()->GetSize()) << id;
  }
  for (WORD id : {51010, 51016, 51030, 51031, 51044}) {
    const CGXStyle* check = entry(id);
    ASSERT_TRUE(check) << id;
    EXPECT_EQ(52523, check->GetControlId()) << id;
    EXPECT_EQ(DT_CENTER, check->GetHorizontalAlignment()) << id;
    EXPECT_TRUE(check->GetIncludeVerticalAlignment()) << id;
    EXPECT_EQ(DT_VCENTER, check->GetVerticalAlignment()) << id;
  }
  for (WORD id : {51013, 51022, 51023}) {
    const CGXStyle* wrap = entry(id);
    ASSERT_TRUE(wrap) << id;
    // Comparing the whole mask shows that these two attributes are set and no others.
    EXPECT_EQ(GX_STYLE_INCLUDE::WrapText | GX_STYLE_INCLUDE::AutoSize, wrap->GetIncludeMask().m_dw) << id;
  }
  void* e = nullptr;
  ASSERT_TRUE(map.m_UserAttrInfoMap.Lookup(51046, e));
  EXPECT_STREQ("##AAAA#", static_cast<CGXStylesMap::UserAttributeEntry*>(e)->m_pStyle->GetUserAttribute(51023).GetValue());
  ASSERT_TRUE(map.m_UserAttrInfoMap.Lookup(51024, e));
  EXPECT_EQ(1, static_cast<CGXStylesMap::UserAttributeEntry*>(e)->m_pStyle->GetMaxLength());

  CGXData& data = *p->GetData();
  EXPECT_EQ(1u, data.m_nRows);
  EXPECT_EQ(8u, data.m_nCols);
  // The arrays are longer than the counts of 1 row and 8 columns. Such entries may exist, as
  // reading a cell stops at the counts.
  EXPECT_EQ(31, data.m_apapCellStyle.GetSize());
  EXPECT_EQ(11, data.m_apColBaseStyles.GetSize());

  CGXProperties& prop = *p->GetProperties();
  ASSERT_EQ(5, prop.m_adwColors.GetSize());
  EXPECT_EQ(0x808080u, prop.m_adwColors[0]);
  // Only the top byte is compared. It is the one that the system colour in the subset test carries
  // as well.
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
  // The page header is a cell store of its own, so its texts are read like grid cells.
  prop.m_dataHeader.GetStyleRowCol(1, 2, cell);
  EXPECT_STREQ("$R", cell.GetValue());
  EXPECT_TRUE(cell.GetFont().GetBold());
  EXPECT_EQ(nullptr, p->GetPrintDevice()->m_hDevNames);
}

TEST_F(Param, LoaderAnswersNullForMissingOrForeignObjects) {
  EXPECT_EQ(nullptr, GxLoadLayoutResource("NO_SUCH_LAYOUT"));
  CGXStyle style;
  // The archive itself is sound, but it holds a style where a parameter object is asked for.
  EXPECT_EQ(nullptr, LoadParam(Store([&](CArchive& ar) { ar.WriteObject(&style); })));
  EXPECT_EQ(nullptr, LoadParam({}));
  CMemFile file;
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&style); });
  file.Attach(bytes.data(), (UINT)bytes.size());
  // Without a class to check against, the loader accepts whatever object the file holds.
  std::unique_ptr<CObject> any(GxLoadObjectFromFile(&file, nullptr));
  file.Detach();
  EXPECT_TRUE(any && any->IsKindOf(RUNTIME_CLASS(CGXStyle)));
}

TEST_F(Param, DamagedLayoutsGiveNoLayout) {
  const Bytes good = ShippedResourceBytes();
  // An empty layout would let both loops pass without testing anything. With 4801 bytes they try
  // 370 shortened archives, the longest of 4797 bytes, and 961 altered ones.
  ASSERT_FALSE(good.empty());
  // Every shortened archive is refused (ASan and LeakSanitizer watch what the refused reads leave behind).
  for (size_t n = 0; n < good.size(); n += 13) EXPECT_EQ(nullptr, LoadParam(Bytes(good.begin(), good.begin() + n)));
  // Changed bytes may read or be refused, but never crash.
  for (size_t i = 0; i < good.size(); i += 5) {
    // A new copy each time, so that exactly one byte is wrong. Flipping its eight bits is certain
    // to change it.
    Bytes bad = good;
    bad[i] ^= 0xFF;
    // The result is not looked at; if an object was read, it is deleted at once.
    LoadParam(bad);
  }
}

TEST_F(Param, HostileCountsAndIndexesAreRefused) {
  // Asking for a CObject lets any class pass, so the error comes from the content and not from the
  // class check.
  auto cause = [](const Bytes& bytes) {
    return ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CObject)); }); });
  };
  // Writes the start of a store by hand, with a size and an index that can be chosen freely. The
  // stream ends after the index, so a reader that accepted it would run into the end of the file
  // and report another cause.
  auto data = [](DWORD size, DWORD index) {
    return Store([&](CArchive& ar) {
      ar.WriteClass(RUNTIME_CLASS(CGXData));
      ar << (WORD)1 << (DWORD)1 << (DWORD)1;
      ar << (WORD)1 << size << index;
    });
  };
  EXPECT_EQ(CArchiveException::badIndex, cause(data(0xFFFFFFF0, 0)));  // a size no grid has
  EXPECT_EQ(CArchiveException::badIndex, cause(data(4, 9)));           // an index past the size
  // A second reference to an object already owned elsewhere (here the same font in two styles).
  Bytes shared = Store([](CArchive& ar) {
    CGXFont font;
    font.SetSize(10);
    ar.WriteClass(RUNTIME_CLASS(CGXData));
    ar << (WORD)1 << (DWORD)1 << (DWORD)1;
    ar << (WORD)1 << (DWORD)2 << (DWORD)0;
    ar << (WORD)1 << (DWORD)2;
    // Two cells in one row, each with a new style whose mask names only the font.
    for (DWORD col = 0; col < 2; col++) {
      ar << col;
      ar.WriteClass(RUNTIME_CLASS(CGXStyle));
      ar << (WORD)6 << (DWORD)GX_STYLE_INCLUDE::Font;
      // An archive writes an object in full once and afterwards only refers back to it. On
      // reading, both styles would get the same font, and each would delete it.
      ar.WriteObject(&font);
      ar << (WORD)0 << (WORD)0;
    }
  });
  EXPECT_EQ(CArchiveException::badIndex, cause(shared));
  // The same user attribute in two attribute maps.
  Bytes sharedAttribute = Store([](CArchive& ar) {
    CGXUserAttribute attribute("x");
    ar.WriteClass(RUNTIME_CLASS(CGXUserAttributeMap));
    ar << (WORD)2;
    // The second write is again only a reference back, so ids 51001 and 51002 would lead to one
    // attribute with two owners.
    ar.WriteObject(&attribute);
    ar << (WORD)51001;
    ar.WriteObject(&attribute);
    ar << (WORD)51002;
  });
  EXPECT_EQ(CArchiveException::badIndex, cause(sharedAttribute));
}

}  // namespace
