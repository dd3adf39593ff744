/*
 * Checks the archive forms of the grid model in three ways: objects written and read back, stored
 * bytes compared with hand-written ones, and records put together by hand for older versions and
 * damaged archives. Store runs a function on a storing archive and returns its bytes, and Load
 * runs one on an archive over given bytes. Styles, brushes and cell stores often go straight
 * through the serializers in the library state, so their bytes start without a class tag, while
 * RoundTrip and CauseWithVersion write whole objects with one. The tests share that state, so
 * those that take a serializer out must put it back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/style.h"
#include "grid/model/style/style_compare_subset_imp.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/archive/tests/archive_helpers.h"
#include "grid/model/style/user_attribute.h"
#include "platform/object/mem_file.h"

using namespace testing_archive;

namespace {

class ArchiveForms : public ::testing::Test {
protected:
  // The document installer also installs the style serializer, which therefore has no call of its
  // own here. The installers create nothing when the state already has the object, so they can run
  // before each test.
  void SetUp() override {
    GXInitDocSerializeImp();
    GXInitSerializeKT5CompatibleImp();
    GXInitStyleCompareSubsetImp();
  }
};

// Both include masks equal and each style a subset of the other.
void ExpectSameStyle(const CGXStyle& a, const CGXStyle& b) {
  EXPECT_EQ(a.GetIncludeMask().m_dw, b.GetIncludeMask().m_dw);
  EXPECT_TRUE(a.IsSubSet(b));
  EXPECT_TRUE(b.IsSubSet(a));
}

// The serializer is called directly, so the bytes start with the version word and the mask follows
// at offset 2; the tests below count their offsets from there.
Bytes StoreStyle(CGXStyle& s, const CGXStylesMap* map = nullptr) {
  return Store([&](CArchive& ar) { GXGetLibraryState()->m_pStyleSerializeImp->SerializeStyle(&s, ar, map); });
}

// The same call as for storing; the direction of the archive decides. A style that already has
// content can be passed to see that loading drops it.
void LoadStyle(const Bytes& bytes, CGXStyle& s, const CGXStylesMap* map = nullptr) {
  Load(bytes, [&](CArchive& ar) { GXGetLibraryState()->m_pStyleSerializeImp->SerializeStyle(&s, ar, map); });
}

// Writes one object and reads it back with its class.
template <class T>
std::unique_ptr<T> RoundTrip(T& object, BOOL bStrings16 = FALSE) {
  Bytes bytes = Store([&](CArchive& ar) {
    // Only the storing side is told the string form; on loading it is recognised from the prefix
    // of each string.
    ar.SetStoreStrings16(bStrings16);
    ar.WriteObject(&object);
  });
  std::unique_ptr<T> read;
  // ReadObject creates the object, and read takes it over for the caller.
  Load(bytes, [&](CArchive& ar) { read.reset(static_cast<T*>(ar.ReadObject(object.GetRuntimeClass()))); });
  return read;
}

// A style with an entry for each attribute, with values picked to reach the less usual paths of
// the serializer. The size of 9.5 points is 38 quarter points, which tenths of a point hold
// exactly.
CGXStyle FullStyle() {
  CGXStyle s;
  // The second pen stays unset so that a side without a pen is stored as well, and the third has a
  // colour with a top byte that a plain RGB value would lose.
  CGXPen pens[4] = {CGXPen(PS_SOLID, 2, RGB(1, 2, 3)), CGXPen(), CGXPen(PS_DOT, 1, 0xF0000000),
                    CGXPen(PS_DASH, 3, RGB(200, 100, 50))};
  CGXBrush brush(BS_HATCHED, 0xEF000000, 5);
  brush.SetBkColor(RGB(9, 8, 7));
  s.SetHorizontalAlignment(DT_RIGHT)
      .SetVerticalAlignment(DT_BOTTOM)
      .SetReadOnly(TRUE)
      .SetControlId(52523)
      .SetInterior(brush)
      .SetTextColor(RGB(10, 20, 30))
      .SetWrapText(FALSE)
      .SetAllowEnter(TRUE)
      .SetFont(CGXFont().SetFaceName("Archive Face").SetSize(9.5).SetBold(TRUE).SetItalic(TRUE).SetOrientation(900))
      .SetValue("12.5")
      .SetValueType(1)
      .SetChoicesList("a\nb")
      .SetVerticalScrollbar(TRUE)
      .SetMaxLength(40)
      .SetEnabled(FALSE)
      .SetTriState(TRUE)
      .SetDraw3dFrame(2)
      .SetAutoSize(TRUE)
      .SetItemData(0xDEADBEEF)
      .SetFloatCell(FALSE)
      .SetFloodCell(TRUE)
      .SetMergeCell(5)
      .SetFormat(7)
      .SetPlaces(3)
      .SetBorders(pens);
  // Three kinds of attribute: a short text, a number and an object of a derived class.
  s.SetUserAttribute(51010, "short");
  s.SetUserAttribute(51011, new CGXUserAttribute(2.5));
  s.SetUserAttribute(51012, new CGXEllipseUserAttribute(2));
  return s;
}

// Goes through WriteObject and ReadObject, so the class tags and the font object nested in the
// style are covered too, which the direct calls below do only in part.
TEST_F(ArchiveForms, StyleWithEveryAttributeReadsBackEqual) {
  CGXStyle s = FullStyle();
  CGXStyle read;
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&s); });
  Load(bytes, [&](CArchive& ar) {
    std::unique_ptr<CObject> p(ar.ReadObject(RUNTIME_CLASS(CGXStyle)));
    // The object read is deleted when the function ends, so its content is copied out first.
    read.CopyFrom(*static_cast<CGXStyle*>(p.get()));
  });
  ExpectSameStyle(s, read);
  EXPECT_EQ(0xF0000000u, read.GetBorders(gxBorderTop).GetColorCode() & 0xFF000000u);  // system colour mark kept
  EXPECT_EQ(DT_BOTTOM, read.GetVerticalAlignment());
  EXPECT_EQ(1u, read.GetValueType());
  EXPECT_DOUBLE_EQ(2.5, read.GetUserAttribute(51011).GetDoubleValue());
  EXPECT_EQ(2u, read.GetUserAttribute(51012).GetDWordValue());
}

TEST_F(ArchiveForms, SystemTextColourIsStoredAsItsPresentColour) {
  CGXStyle s;
  s.SetTextColor(0xF0000000);  // system colour 14
  CGXStyle read;
  LoadStyle(StoreStyle(s), read);
  // Both sides resolve to the same colour, yet the one read back is a plain RGB value with top
  // byte 0. Border and brush colours differ from this: they are stored as codes and keep their
  // mark.
  EXPECT_EQ(s.GetTextColor(), read.GetTextColor());
  EXPECT_EQ(0u, read.GetTextColorCode() >> 24);
}

// The lambda writes the five DWORDs of a brush by hand: style, colour, hatch, pattern and
// background colour.
TEST_F(ArchiveForms, BrushWithAnUnknownPatternBecomesHollow) {
  auto read = [](DWORD style, DWORD pattern) {
    Bytes bytes = Store([&](CArchive& ar) { ar << style << (DWORD)RGB(1, 2, 3) << (DWORD)2 << pattern << (DWORD)0; });
    CGXBrush brush;
    Load(bytes, [&](CArchive& ar) { GXGetLibraryState()->m_pStyleSerializeImp->SerializeBrush(&brush, ar); });
    return brush;
  };
  // Pattern 40 is the last one kept and 41 the first refused. The check concerns the pattern style
  // alone, so a hatched brush with 41 stays hatched.
  EXPECT_EQ((UINT)BS_PATTERN, read(BS_PATTERN, 40).GetStyle());
  EXPECT_EQ(40, read(BS_PATTERN, 40).GetPattern());
  EXPECT_EQ((UINT)BS_HOLLOW, read(BS_PATTERN, 41).GetStyle());
  EXPECT_EQ((UINT)BS_HATCHED, read(BS_HATCHED, 41).GetStyle());
  EXPECT_EQ(RGB(1, 2, 3), read(BS_SOLID, 0).GetColor());
}

TEST_F(ArchiveForms, EmptyStyleIsVersionMaskNoBordersAndNullAttributes) {
  CGXStyle s;
  // Two bytes of version, four of an empty mask, two for no borders and two for the null user
  // attribute object.
  Bytes expected = {6, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(expected, StoreStyle(s));
  // Loading into a filled style shows that the old attributes go and are not merged with the
  // stored ones.
  CGXStyle read = FullStyle();
  LoadStyle(expected, read);
  EXPECT_EQ(0u, read.GetIncludeMask().m_dw);
}

TEST_F(ArchiveForms, FloatCellWithoutFloodCellStoresBit21) {
  CGXStyle s;
  s.SetFloatCell(TRUE);
  Bytes bytes = StoreStyle(s);
  // The mask starts after the two-byte version; memcpy is used because that offset need not suit a
  // DWORD.
  DWORD mask;
  memcpy(&mask, bytes.data() + 2, 4);
  // 0x200000 is 1 << 21, the bit of the float cell alone. If flood cell shared or followed it, the
  // last three checks would not all hold.
  EXPECT_EQ(0x200000u, mask);
  CGXStyle read;
  LoadStyle(bytes, read);
  EXPECT_TRUE(read.GetIncludeFloatCell());
  EXPECT_FALSE(read.GetIncludeFloodCell());
  EXPECT_TRUE(read.GetFloatCell());
}

// The style number is not in the archive, so the same bytes give a base style or none, depending
// on the map passed when loading.
TEST_F(ArchiveForms, BaseStyleByNameResolvesOnlyThroughAMap) {
  CGXStylesMap map;
  WORD id = map.RegisterBaseStyleByName("Mine", CGXStyle());
  CGXStyle s;
  s.SetBaseStyle(id);
  Bytes bytes = StoreStyle(s, &map);
  // Version, mask, no borders, then the DWORD 0 and the name.
  ASSERT_EQ(2u + 4 + 4 + 5 + 2 + 2, bytes.size());
  // From offset 6: two zero bytes for the borders, four for resource id 0, the length 4 and then
  // the four characters, eleven in all.
  EXPECT_EQ(0, memcmp(bytes.data() + 6, "\0\0\0\0\0\0\x04Mine", 11));
  CGXStyle noMap;
  // The name is read but cannot be resolved, so the base style is left out without an error.
  LoadStyle(bytes, noMap);
  EXPECT_FALSE(noMap.GetIncludeBaseStyle());
  CGXStyle withMap;
  LoadStyle(bytes, withMap, &map);
  EXPECT_TRUE(withMap.GetIncludeBaseStyle());
  EXPECT_EQ(id, withMap.GetBaseStyle());
}

TEST_F(ArchiveForms, SixteenBitStringsAreRead) {
  // Version 6 with a Value of "hä" in 16-bit characters, no borders, no user attributes, value type 0.
  Bytes bytes = {6, 0, 0x00, 0x04, 0, 0, 0xFF, 0xFE, 0xFF, 2, 'h', 0, 0xE4, 0, 0, 0, 0, 0, 0};
  // The mask 0x400 marks the value. Its string starts with FF FE FF for 16-bit characters, then
  // the count 2, then two bytes for each character.
  CGXStyle read;
  LoadStyle(bytes, read);
  EXPECT_TRUE(read.GetIncludeValue());
  // In memory the text is UTF-8: the single 16-bit character 0xE4 becomes the two bytes C3 A4.
  EXPECT_STREQ("h\xC3\xA4", read.GetValue());
  // Written back with 16-bit strings it gives the same bytes.
  EXPECT_EQ(bytes, Store([&](CArchive& ar) {
              ar.SetStoreStrings16(TRUE);
              GXGetLibraryState()->m_pStyleSerializeImp->SerializeStyle(&read, ar, nullptr);
            }));
}

// A style of version 4: Format and Places in two bytes, and the older user attributes as a DWORD -> text map.
Bytes OldStyleFixture() {
  return Store([](CArchive& ar) {
    // Neither the places nor the user attributes have a bit in this mask. Version 4 reads the
    // places under the Format bit and the attribute map regardless of the mask.
    ar << (WORD)4 << (DWORD)(GX_STYLE_INCLUDE::ControlId | GX_STYLE_INCLUDE::Format);
    ar << (DWORD)52516;  // ControlId
    ar << (WORD)0;       // borders
    CGXCollMapDWordToString attributes;
    attributes.SetAt(51023, "##AAAA#");
    ar.WriteObject(&attributes);
    ar << (BYTE)4 << (BYTE)2;  // Format, Places
  });
}

TEST_F(ArchiveForms, StyleBelowVersion5ReadsOlderUserAttributes) {
  CGXStyle read;
  LoadStyle(OldStyleFixture(), read);
  EXPECT_EQ(52516, read.GetControlId());
  EXPECT_EQ(4u, read.GetFormat());
  // The include bit comes from the setter during loading, since the stored mask did not have it.
  EXPECT_TRUE(read.GetIncludePlaces());
  EXPECT_EQ(2u, read.GetPlaces());
  EXPECT_STREQ("##AAAA#", read.GetUserAttribute(51023).GetValue());

  // Without the older-format reader such a style is refused.
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // The reader is shared by the tests, so it is put back below. A failed EXPECT does not leave the
  // function, and so the restoring line is reached.
  auto* saved = state->m_pOldFormatReaderImp;
  state->m_pOldFormatReaderImp = nullptr;
  CGXStyle refused;
  EXPECT_EQ(CArchiveException::badSchema, ArchiveCause([&] { LoadStyle(OldStyleFixture(), refused); }));
  state->m_pOldFormatReaderImp = saved;
}

// Eight characters are the longest short text and nine the shortest long text. The types are
// checked after loading, so they have to come through the archive and not just from the setter.
TEST_F(ArchiveForms, UserAttributeTextsOfEightAndNineCharacters) {
  CGXStyle s;
  s.SetUserAttribute(51001, "12345678");
  s.SetUserAttribute(51002, "123456789");
  CGXStyle read;
  LoadStyle(StoreStyle(s), read);
  auto type = [&](WORD id) { return static_cast<const CGXUserAttribute&>(read.GetUserAttribute(id)).GetType(); };
  EXPECT_EQ(CGXUserAttribute::typeShortText, type(51001));
  EXPECT_EQ(CGXUserAttribute::typeLongText, type(51002));
  EXPECT_STREQ("123456789", read.GetUserAttribute(51002).GetValue());
}

TEST_F(ArchiveForms, FontRoundTripKeepsSetAndUnsetFields) {
  CGXFont font;
  font.SetFaceName("Archive Face").SetSize(11).SetWeight(400).SetUnderline(FALSE).SetOrientation(0);
  // The underline is set to off and the italic is not set at all. The font mask keeps these apart
  // with its separate set bits, and both must survive. TRUE stores the face name with 16-bit
  // characters.
  auto read = RoundTrip(font, TRUE);
  EXPECT_TRUE(*read == font);
  EXPECT_FALSE(read->GetIncludeItalic());
  EXPECT_TRUE(read->GetIncludeUnderline());
  CGXFont empty;
  // A font with nothing set is a version and an empty mask, and must not come back with defaults
  // filled in.
  EXPECT_TRUE(*RoundTrip(empty) == empty);
}

TEST_F(ArchiveForms, CellStoreWithoutStyles) {
  CGXData data;
  data.m_nRows = 3;
  data.m_nCols = 2;
  Bytes bytes = Store([&](CArchive& ar) { GXGetLibraryState()->m_pDocSerializeImp->SerializeData(&data, ar); });
  // Version 1, then 3 rows and 2 columns as DWORDs.
  Bytes expected = {1, 0, 3, 0, 0, 0, 2, 0, 0, 0};
  // One empty style array: version 1, size 0 and the end mark in place of an index. Three of them
  // follow the header, because the row and column counts are kept apart from the sizes of the
  // arrays.
  const Bytes row = {1, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  for (int i = 0; i < 3; i++) expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(expected, bytes);
}

TEST_F(ArchiveForms, CellStoreRoundTripKeepsSizesAndStyles) {
  CGXData data;
  data.StoreRowCount(20);
  data.StoreColCount(5);
  data.StoreStyleRowCol(3, 4, &CGXStyle().SetValue("x"), gxOverride);
  // Row 0 with gxStoreBase puts the style into the base styles, here for column 2, so the test
  // covers an array besides the cells.
  data.StoreStyleRowCol(0, 2, &CGXStyle().SetHorizontalAlignment(DT_CENTER), gxOverride, gxStoreBase);
  auto read = RoundTrip(data);
  EXPECT_EQ(20u, read->m_nRows);
  EXPECT_EQ(5u, read->m_nCols);
  // The array sizes are compared as well as the counts, since they may differ.
  EXPECT_EQ(data.m_apapCellStyle.GetSize(), read->m_apapCellStyle.GetSize());
  CGXStyle cell;
  read->GetStyleRowCol(3, 4, cell);
  EXPECT_STREQ("x", cell.GetValue());
  CGXStyle col;
  read->GetStyleRowCol(0, 2, col, gxOverride, gxStoreBase);
  EXPECT_EQ(DT_CENTER, col.GetHorizontalAlignment());
}

// Cell store archives that declare more slots than they hold. A damaged one, or one whose empty slots go far
// beyond what its entries need, is refused before its declared sizes were given to the store; a sparse one of the
// largest array size gets exactly the sizes it declared (a repeated index keeps its last entry) and saves the same
// bytes again.
TEST_F(ArchiveForms, CellStoreArchivesThatDeclareMoreThanTheyHold) {
  // The largest size an array may declare, 4194304, and the index value that ends a list of
  // entries.
  const DWORD huge = 1u << 22, end = 0xFFFFFFFF;
  // The start of a cell store: version 1 with 5 rows and 5 columns. The arrays come after it.
  auto header = [](CArchive& ar) { ar << (WORD)1 << (DWORD)5 << (DWORD)5; };
  auto serialize = [](CGXData& data, CArchive& ar) { GXGetLibraryState()->m_pDocSerializeImp->SerializeData(&data, ar); };
  struct Refused {
    const char* what;
    std::function<void(CArchive&)> write;
    int cause;
  } refused[] = {
      {"cut short inside a huge row", [&](CArchive& ar) {
         header(ar);
         // The outer array has a row at index 2 that claims the largest size and an entry at
         // column 7, but the bytes stop where its style should begin.
         ar << (WORD)1 << huge << (DWORD)2 << (WORD)1 << huge << (DWORD)7;
       }, CArchiveException::endOfFile},
      {"millions of empty slots in a few bytes", [&](CArchive& ar) {
         header(ar);
         ar << (WORD)1 << huge;
         // Each row costs 14 bytes, two DWORDs for index and size, a version word and the end
         // mark, yet claims over four million slots.
         for (DWORD row = 0; row < 2; row++) ar << row << (WORD)1 << huge << end;
         ar << end;
       }, CArchiveException::badIndex},
      {"an index past the declared size", [&](CArchive& ar) {
         header(ar);
         // Size 3 allows the indexes 0 to 2, so index 3 is the first one outside.
         ar << (WORD)1 << (DWORD)3 << (DWORD)3;
       }, CArchiveException::badIndex},
      {"one array larger than any may be", [&](CArchive& ar) {
         header(ar);
         // The addition binds tighter than the shift, so this writes one more than the largest
         // size.
         ar << (WORD)1 << huge + 1;
       }, CArchiveException::badIndex},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.what);
    CGXData data;
    data.StoreRowCount(3);
    data.StoreColCount(3);
    // The old cell lets the check below accept both permitted outcomes: the store still small as
    // it was, or emptied.
    data.StoreStyleRowCol(1, 1, &CGXStyle().SetValue("old"), gxOverride);
    Bytes bytes = Store(c.write);
    EXPECT_EQ(c.cause, ArchiveCause([&] { Load(bytes, [&](CArchive& ar) { serialize(data, ar); }); }));
    // Emptied, or refused before it was touched: never the declared size.
    EXPECT_LE(data.m_apapCellStyle.GetSize(), 4);
  }

  // Large and sparse, as a store of many rows with one styled cell is.
  const DWORD rows = huge;
  Bytes sparse = Store([&](CArchive& ar) {
    header(ar);
    // The outer array has 4194304 slots and a single entry, its last one. That row has six slots,
    // and index 4 is written twice with different styles to see which entry stays.
    ar << (WORD)1 << rows << rows - 1 << (WORD)1 << (DWORD)6;
    CGXStyle first, last;
    first.SetValue("first");
    last.SetValue("last");
    ar << (DWORD)4;
    ar.WriteObject(&first);
    ar << (DWORD)4;
    ar.WriteObject(&last);
    // The first mark ends the row, the second the outer array.
    ar << end << end;
    // The other two arrays: row base styles with six slots and no entry, then one of size 0.
    ar << (WORD)1 << (DWORD)6 << end << (WORD)1 << (DWORD)0 << end;
  });
  CGXData data;
  Load(sparse, [&](CArchive& ar) { serialize(data, ar); });
  EXPECT_EQ((INT_PTR)rows, data.m_apapCellStyle.GetSize());
  EXPECT_EQ(6, data.m_apRowBaseStyles.GetSize());
  const CGXStylePtrArray* row = data.m_apapCellStyle.GetRow(rows - 1);
  // The row pointer is used right below, so the test has to stop here when it is null.
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(6, row->GetSize());
  ASSERT_NE(nullptr, row->GetStyle(4));
  EXPECT_STREQ("last", row->GetStyle(4)->GetValue());
  // The hand-written bytes hold index 4 twice and the store holds it once, so this save cannot
  // equal them. It is compared with the save of its own reload.
  const Bytes again = Store([&](CArchive& ar) { serialize(data, ar); });
  CGXData reread;
  Load(again, [&](CArchive& ar) { serialize(reread, ar); });
  EXPECT_EQ(again, Store([&](CArchive& ar) { serialize(reread, ar); }));
}

// The properties form by hand, for the versions that lack parts of it.
Bytes PropertiesOfVersion(WORD version) {
  // Written in the order in which the properties are read; a missing or extra part shifts
  // everything behind it.
  return Store([&](CArchive& ar) {
    CGXProperties p;
    ar << version;
    p.m_adwColors.Serialize(ar);
    ar.WriteCount(0);
    for (int i = 0; i < 5; i++) ar << (BYTE)0;
    ar << CString("Grid") << (DWORD)100 << (DWORD)0;
    // Fifteen numbers, of which the eighth is the top margin. It gets 77 and the others 0, so a
    // shift by one place shows up in the test.
    for (DWORD i = 0; i < 15; i++) ar << (DWORD)(i == 7 ? 77 : 0);
    ar << (WORD)1 << (WORD)2;
    // Two arrays of DWORDs exist from version 3 on. Both are given one element so that their
    // presence can be seen in the size read back.
    if (version >= 3) {
      CDWordArray a;
      a.Add(5);
      a.Serialize(ar);
      a.Serialize(ar);
    }
    GXGetLibraryState()->m_pDocSerializeImp->SerializeData(&p.m_dataFooter, ar);
    GXGetLibraryState()->m_pDocSerializeImp->SerializeData(&p.m_dataHeader, ar);
    // The closing DWORD is in version 2 and again from version 4 on, but not in version 3.
    if (version == 2 || version >= 4) ar << (DWORD)0;
  });
}

TEST_F(ArchiveForms, PropertiesOfVersions2And3) {
  for (WORD version : {2, 3}) {
    SCOPED_TRACE(version);
    CGXProperties p;
    // Set beforehand to tell the versions apart: version 2 has the closing DWORD, whose 0 turns it
    // off, while version 3 has none and leaves it on.
    p.m_bPrintColHeaders = TRUE;
    Bytes bytes = PropertiesOfVersion(version);
    // The file is opened here and not through Load because its position is checked afterwards.
    CMemFile file;
    file.Write(bytes.data(), (UINT)bytes.size());
    file.SeekToBegin();
    {
      CArchive ar(&file, CArchive::load);
      GXGetLibraryState()->m_pDocSerializeImp->SerializeProperties(&p, ar);
      // The archive reads its file in blocks, so it is closed before the position is compared with
      // the length.
      ar.Close();
    }
    EXPECT_EQ(file.GetLength(), file.GetPosition());  // every byte read, none beyond
    EXPECT_EQ(77, p.m_nTopMargin);
    EXPECT_EQ(version == 3 ? 1 : 0, p.m_adwArray1.GetSize());
    EXPECT_EQ(version == 2 ? FALSE : TRUE, p.m_bPrintColHeaders);
  }
}

TEST_F(ArchiveForms, PropertiesRoundTrip) {
  CGXProperties p;
  // The four margins differ from each other so that two exchanged fields cannot pass unnoticed.
  p.m_nTopMargin = 11;
  p.m_nLeftMargin = 12;
  p.m_nRightMargin = 13;
  p.m_nBottomMargin = 14;
  p.m_nDistHeader = 5;
  p.m_nFirstPage = 3;
  p.m_bPrintColHeaders = FALSE;
  p.m_b3dHeader = FALSE;
  p.m_adwArray2.Add(9);
  p.AddUserProperty(51099, CGXStyle().SetValue("prop"));
  auto read = RoundTrip(p);
  EXPECT_EQ(11, read->m_nTopMargin);
  EXPECT_EQ(12, read->m_nLeftMargin);
  EXPECT_EQ(13, read->m_nRightMargin);
  EXPECT_EQ(14, read->m_nBottomMargin);
  EXPECT_EQ(5, read->m_nDistHeader);
  EXPECT_EQ(3, read->m_nFirstPage);
  EXPECT_FALSE(read->m_bPrintColHeaders);
  EXPECT_FALSE(read->m_b3dHeader);
  EXPECT_EQ(1, read->m_adwArray2.GetSize());
  EXPECT_STREQ("prop", read->GetUserProperty(51099).GetValue());
  CGXStyle footer;
  // The footer text was not set in this test; it comes from the properties' constructor and shows
  // that the nested cell stores are carried along.
  read->m_dataFooter.GetStyleRowCol(1, 3, footer);
  EXPECT_STREQ("$P/$N", footer.GetValue());
}

TEST_F(ArchiveForms, StylesMapRoundTripRebuildsItsIndexes) {
  CGXStylesMap map;
  map.CreateStandardBaseStyles();
  // This style rests on another one of the same map, so its own base style has to be resolved
  // while the map is being read.
  WORD mine = map.RegisterBaseStyleByName("Mine", CGXStyle().SetBaseStyle(map.m_wStyleStandard));
  map.m_ControlNameMap.SetAt(52513, new CString("Static Text"));
  // The entry gets an id and a style but no name. The name checked at the end, "UA51010", is
  // therefore made from the id on the way through the archive.
  map.m_UserAttrInfoMap.SetAt(51010, [] {
    auto* e = new CGXStylesMap::UserAttributeEntry;
    e->m_nId = 51010;
    e->m_pStyle = new CGXStyle;
    e->m_pStyle->SetControlId(52523);
    return e;
  }());
  auto read = RoundTrip(map);
  EXPECT_EQ(map.m_wStyleStandard, read->m_wStyleStandard);
  EXPECT_EQ(map.m_wStyleColHeader, read->m_wStyleColHeader);
  EXPECT_EQ(map.m_wStyleRowHeader, read->m_wStyleRowHeader);
  EXPECT_EQ(mine, read->GetBaseStyleIdByName("Mine"));
  UINT resourceId = 0;
  // A standard style must be found again under both its name and its resource id, here 52768, or
  // styles stored with that id would lose their base style.
  EXPECT_STREQ("STYLE52768", read->GetStyleName(read->m_wStyleStandard, resourceId));
  EXPECT_EQ(52768u, resourceId);
  CGXStyle* style = nullptr;
  ASSERT_TRUE(read->LookupStyle(mine, style));
  EXPECT_EQ(map.m_wStyleStandard, style->GetBaseStyle());
  EXPECT_STREQ("Static Text", read->GetControlName(52513));
  void* p = nullptr;
  ASSERT_TRUE(read->m_UserAttrInfoMap.Lookup(51010, p));
  EXPECT_STREQ("UA51010", static_cast<CGXStylesMap::UserAttributeEntry*>(p)->m_sName);
  EXPECT_EQ(52523, static_cast<CGXStylesMap::UserAttributeEntry*>(p)->m_pStyle->GetControlId());
}

TEST_F(ArchiveForms, StylesMapKeepsTheWalkOrderOfItsNamesAndEntries) {
  // The walk: buckets (id >> 4) mod 17 ascending, each chain from its newest entry. 20130 lies in bucket 0, 52512
  // and 52513 in 1; the entry 52792 in 1, 51022 in 9.
  CGXStylesMap map;
  // An empty section takes a single length byte, which keeps the offsets below fixed.
  map.m_sSection.Empty();
  for (WORD id : {52512, 52513, 20130}) map.m_ControlNameMap.SetAt(id, new CString("c"));
  for (WORD id : {51022, 52792}) {
    auto* e = new CGXStylesMap::UserAttributeEntry;
    e->m_nId = id;
    e->m_pStyle = new CGXStyle;
    map.m_UserAttrInfoMap.SetAt(id, e);
  }
  auto store = [](CGXStylesMap& m) { return Store([&](CArchive& ar) { m.Serialize(ar); }); };
  // Puts together a little-endian DWORD. The top byte is widened before the shift so that it does
  // not run into the sign bit of an int.
  auto dword = [](const Bytes& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (DWORD)b[at + 3] << 24;
  };
  // An entry's 14 bytes are its DWORD id and the ten bytes of an empty style. A name's 6 bytes are
  // its DWORD id, a length and one character.
  Bytes bytes = store(map);
  // Version, empty section, 3 names of 6 bytes from offset 5, two empty counts, the next id, 2 entries of 14 bytes.
  ASSERT_EQ(59u, bytes.size());
  EXPECT_EQ((std::vector<DWORD>{20130, 52513, 52512}),
            (std::vector<DWORD>{dword(bytes, 5), dword(bytes, 11), dword(bytes, 17)}));
  EXPECT_EQ((std::vector<DWORD>{52792, 51022}), (std::vector<DWORD>{dword(bytes, 31), dword(bytes, 45)}));
  // Reading enters them so that the map walks them in the stored order again.
  CGXStylesMap read;
  Load(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  // Entering the names in stored order would turn a chain round, as the newest entry leads: 52512
  // would then come before 52513. Equal bytes show that this does not happen.
  EXPECT_EQ(bytes, store(read));
}

// Fills one field of each kind, from single flags to lists, maps and nested objects, with values
// that differ from one another, so that a field read into the wrong member shows.
TEST_F(ArchiveForms, ParameterObjectRoundTripWithRepeatedItems) {
  CGXGridParam param;
  param.m_bReadOnly = TRUE;
  param.m_bReadOnlyOption = FALSE;
  param.m_nFrozenRows = 2;
  param.m_nHeaderCols = 1;
  param.m_nDefaultRowHeight = 999;
  param.m_wModeFlags = 5;
  param.m_nUndoLimit = 77;
  param.m_anMinusOneOptions[0] = 3;
  param.m_anMinusOneOptions[1] = 4;
  param.m_wEditOption = 9;
  param.m_anOptions16[2] = 1;
  param.m_sString = "text";
  param.m_RowHeights.SetAt(5, 321);
  param.m_SelRects.AddTail(new CGXRange(1, 1, 2, 2));
  param.m_abArray1.Add(7);
  // TRUE hands the object to the parameter object to own; the four parts read back must be owned
  // in the same way.
  param.SetStylesMap(new CGXStylesMap, TRUE);
  param.GetStylesMap()->CreateStandardBaseStyles();
  param.SetData(new CGXData, TRUE);
  param.SetProperties(new CGXProperties, TRUE);
  param.SetPrintDevice(new CGXPrintDevice, TRUE);

  auto read = RoundTrip(param);
  EXPECT_TRUE(read->m_bReadOnly);
  EXPECT_FALSE(read->m_bReadOnlyOption);
  EXPECT_EQ(2u, read->m_nFrozenRows);
  EXPECT_EQ(1u, read->m_nHeaderCols);
  EXPECT_EQ(999, read->m_nDefaultRowHeight);
  EXPECT_EQ(5, read->m_wModeFlags);
  EXPECT_EQ(77u, read->m_nUndoLimit);
  EXPECT_EQ(3, read->m_anMinusOneOptions[0]);
  EXPECT_EQ(4, read->m_anMinusOneOptions[1]);
  EXPECT_EQ(9, read->m_wEditOption);
  EXPECT_EQ(1u, read->m_anOptions16[2]);
  EXPECT_STREQ("text", read->m_sString);
  LONG h = 0;
  EXPECT_TRUE(read->m_RowHeights.Lookup(5, h));
  EXPECT_EQ(321, h);
  EXPECT_EQ(1, read->m_SelRects.GetCount());
  EXPECT_EQ(1, read->m_abArray1.GetSize());
  EXPECT_TRUE(read->m_bOwnStylesMap && read->GetStylesMap());
  EXPECT_TRUE(read->m_bOwnData && read->GetData());
  EXPECT_TRUE(read->m_bOwnProperties && read->GetProperties());
  EXPECT_TRUE(read->m_bOwnPD && read->GetPrintDevice());

  // Items 8 and 9 repeat items 4 and 3 after the class tag and version; the later bytes win.
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&param); });
  // The class tag, the schema and the name length take two bytes each, then come the 12 characters
  // of the name and the two-byte version, so item 2 starts at offset 20.
  const size_t item2 = 2 + 2 + 2 + strlen("CGXGridParam") + 2;
  EXPECT_EQ(1, bytes[item2 + 2]);  // item 4: read only
  // The items are one byte each here, so item n lies at item2 + n - 2. The two bytes are set to
  // the opposite of what items 4 and 3 stored.
  bytes[item2 + 6] = 0;            // item 8
  bytes[item2 + 7] = 1;            // item 9
  std::unique_ptr<CObject> patched;
  Load(bytes, [&](CArchive& ar) { patched.reset(ar.ReadObject(RUNTIME_CLASS(CGXGridParam))); });
  EXPECT_FALSE(static_cast<CGXGridParam*>(patched.get())->m_bReadOnly);
  EXPECT_TRUE(static_cast<CGXGridParam*>(patched.get())->m_bReadOnlyOption);
}

// A value cut down to a flag would lose the difference between 1 and 2.
TEST_F(ArchiveForms, GridLineStyleKeepsItsValueInOneByte) {
  size_t size = 0;
  for (DWORD style : {0u, 1u, 2u}) {  // solid, dashed, dotted
    CGXGridParam param;
    param.m_dwGridLineOption = style;
    EXPECT_EQ(style, RoundTrip(param)->m_dwGridLineOption) << style;
    const size_t stored = Store([&](CArchive& ar) { ar.WriteObject(&param); }).size();
    // The first pass only notes the size; the later ones must give the same, whatever the style.
    if (size) {
      EXPECT_EQ(size, stored) << style;
    }
    size = stored;
  }
}

// The version word of an object written alone sits right after its class tag.
template <class T>
int CauseWithVersion(T& object, WORD version) {
  Bytes bytes = Store([&](CArchive& ar) { ar.WriteObject(&object); });
  // The 6 covers the tag, the schema and the length of the class name, each two bytes; the name
  // itself follows.
  size_t at = 6 + strlen(object.GetRuntimeClass()->m_lpszClassName);
  memcpy(bytes.data() + at, &version, 2);
  return ArchiveCause([&] {
    // CObject as the requested class lets one helper read all the types. The delete matters only
    // when the version is accepted and nothing is thrown.
    Load(bytes, [&](CArchive& ar) { delete ar.ReadObject(RUNTIME_CLASS(CObject)); });
  });
}

TEST_F(ArchiveForms, VersionRules) {
  CGXGridParam param;
  CGXStylesMap map;
  CGXStyle style;
  CGXFont font;
  CGXData data;
  CGXProperties properties;
  // Each number is one above the version now written: 11, 2, 6, 2 and 4.
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(param, 12));
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(map, 3));
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(style, 7));
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(font, 3));
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(properties, 5));
  // The cell store demands exactly 1.
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(data, 2));
  EXPECT_EQ(CArchiveException::badSchema, CauseWithVersion(data, 0));
  // Older versions of the parameter object read as far as they go.
  Bytes bytes = Store([&](CArchive& ar) {
    // The class tag comes from the archive and the body is written by hand, as a version 1
    // parameter object has it.
    ar.WriteClass(RUNTIME_CLASS(CGXGridParam));
    ar << (WORD)1;
    // Eighteen one-byte items, of which only the first is on.
    for (int i = 0; i < 18; i++) ar << (BYTE)(i == 0);
    // The third word, 3, comes back as the column resize setting and the 100 as the default column
    // width; the checks below rely on these places.
    ar << (WORD)1 << (WORD)2 << (WORD)3 << (DWORD)0 << (DWORD)0 << (DWORD)100 << (DWORD)200 << CString("");
    ar << (WORD)1 << (WORD)2 << (WORD)0 << (WORD)0 << (WORD)0 << (DWORD)0 << (DWORD)0;
    ar << (WORD)1 << (DWORD)0 << (WORD)1 << (DWORD)0;  // two empty range lists
    ar << (WORD)0 << (WORD)0;                          // two empty maps
    ar << (WORD)0 << (WORD)0;                          // two empty byte arrays
  });
  std::unique_ptr<CObject> old;
  Load(bytes, [&](CArchive& ar) { old.reset(ar.ReadObject(RUNTIME_CLASS(CGXGridParam))); });
  auto* p = static_cast<CGXGridParam*>(old.get());
  EXPECT_EQ(100, p->m_nDefaultColWidth);
  EXPECT_EQ(3, p->m_wAllowColResize);
  // Version 1 has no undo limit, so the value of a new object stays.
  EXPECT_EQ(512u, p->m_nUndoLimit);  // version 5 on
}

TEST_F(ArchiveForms, WithoutTheSerializersNothingIsWrittenOrRead) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  auto* doc = state->m_pDocSerializeImp;
  auto* style = state->m_pStyleSerializeImp;
  // With both pointers null, Serialize of the model classes has nothing to forward to and has to
  // return without writing, not even a version word.
  state->m_pDocSerializeImp = nullptr;
  state->m_pStyleSerializeImp = nullptr;
  CGXGridParam param;
  CGXStyle s = FullStyle();
  Bytes bytes = Store([&](CArchive& ar) {
    param.Serialize(ar);
    s.Serialize(ar);
  });
  // Put back before the check, since the other tests use the same state.
  state->m_pDocSerializeImp = doc;
  state->m_pStyleSerializeImp = style;
  EXPECT_TRUE(bytes.empty());
}

}  // namespace
