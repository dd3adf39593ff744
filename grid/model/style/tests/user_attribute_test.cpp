/*
 * Checks how user attributes pick their storage kind, convert between text and numbers, and travel
 * through archives, the profile and the sorted map that owns them. Whether a numeric text becomes
 * a double depends on a formatting object in the library state, so the NumberParser fixture
 * installs one for its test and the plain tests run without it. The archive round trips store an
 * object to bytes and load them into another object, which covers both directions of Serialize.
 * Pointers given to SetAttributePtr belong to the map, so the tests do not delete them.
 */
#include "grid/model/style/user_attribute.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "grid/model/archive/tests/archive_helpers.h"
#include "grid/model/state/library_state.h"
#include "grid/model/format/number_formatting.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/win_app.h"
#include "platform/registry/registry_store.h"

using namespace testing_archive;

namespace {

// Eight characters are the border: abcdefgh still fits the inline buffer, abcdefghi needs heap
// text.
TEST(UserAttribute, TextKindsByLength) {
  struct Case {
    const char* text;
    DWORD type;
  } cases[] = {
      {"", CGXUserAttribute::typeEmpty},
      {"a", CGXUserAttribute::typeShortText},
      {"abcdefgh", CGXUserAttribute::typeShortText},
      {"abcdefghi", CGXUserAttribute::typeLongText},
      {"a much longer text with blanks", CGXUserAttribute::typeLongText},
  };
  for (auto& c : cases) {
    CGXUserAttribute a(c.text);
    EXPECT_EQ(a.GetType(), c.type) << c.text;
    EXPECT_EQ(a.GetValue(), CString(c.text));
    EXPECT_STREQ(a.GetValueText(), c.text);
    EXPECT_EQ((bool)a.IsEmpty(), c.text[0] == 0);
  }
  // Setting a new value frees the old heap text (the sanitizer watches) and can go back to inline.
  CGXUserAttribute a("a long text value");
  a.SetValue("short");
  EXPECT_EQ(a.GetType(), (DWORD)CGXUserAttribute::typeShortText);
  a.SetValue(CString());
  EXPECT_EQ(a.GetType(), (DWORD)CGXUserAttribute::typeEmpty);
}

TEST(UserAttribute, WithoutANumberParserNumbersStayText) {
  CGXUserAttribute a("12");
  EXPECT_EQ(a.GetType(), (DWORD)CGXUserAttribute::typeShortText);
  EXPECT_EQ(a.GetLongValue(), 12);
  EXPECT_DOUBLE_EQ(CGXUserAttribute("1.5").GetDoubleValue(), 1.5);
}

// With the number-formatting feature object installed, a text is a number when it reads back unchanged.
class NumberParser : public ::testing::Test {
protected:
  // The library state gets a plain pointer to a member of the fixture, so TearDown has to clear it
  // before m_imp is destroyed.
  void SetUp() override { GXGetLibraryState()->m_pNumberFormattingImp = &m_imp; }
  void TearDown() override { GXGetLibraryState()->m_pNumberFormattingImp = nullptr; }
  CGXNumberFormattingImp m_imp;
};

// Numbers are written back with 13 significant digits. That keeps 1234567890123, which has 13,
// while 12345678901234 has 14 and stays text. In the same way 1.50 would come back as 1.5 and +3
// as 3, and a difference in text is enough to refuse them. Refused texts then go by length, so
// 1.50 is short text and 12 apples, with nine characters, long text.
TEST_F(NumberParser, NumbersAreRecognisedByTheirRoundTrip) {
  struct Case {
    const char* text;
    DWORD type;
  } cases[] = {
      {"12", CGXUserAttribute::typeDouble},
      {"1.5", CGXUserAttribute::typeDouble},
      {"-7", CGXUserAttribute::typeDouble},
      {"1234567890123", CGXUserAttribute::typeDouble},
      {"1.50", CGXUserAttribute::typeShortText},
      {"+3", CGXUserAttribute::typeShortText},
      {"012", CGXUserAttribute::typeShortText},
      {"1e5", CGXUserAttribute::typeShortText},
      {"1,234", CGXUserAttribute::typeShortText},
      {"12345678901234", CGXUserAttribute::typeLongText},
      {"12 apples", CGXUserAttribute::typeLongText},
  };
  for (auto& c : cases) {
    CGXUserAttribute a(c.text);
    EXPECT_EQ(a.GetType(), c.type) << c.text;
    EXPECT_EQ(a.GetValue(), CString(c.text)) << c.text;
  }
  EXPECT_DOUBLE_EQ(CGXUserAttribute("1.5").GetDoubleValue(), 1.5);
  EXPECT_EQ(CGXUserAttribute("-7").GetLongValue(), -7);
}

// Typed constructors set the kind directly, without a parser. 4000000000 read as a signed 32-bit
// value gives a negative number with the same bits, 2.75 is cut to 2, and -1e300 is clamped to the
// smallest LONG. The eight bytes print as two 32-bit values in hexadecimal, 00000001 and 000000ab,
// but read as the number 0.
TEST(UserAttribute, ValuesByType) {
  BYTE bytes[8] = {0x01, 0, 0, 0, 0xAB, 0, 0, 0};
  struct Case {
    CGXUserAttribute a;
    const char* text;
    LONG l;
    double d;
  } cases[] = {
      {CGXUserAttribute(), "", 0, 0.0},
      {CGXUserAttribute((DWORD)4000000000u), "4000000000", (LONG)4000000000u, 4000000000.0},
      {CGXUserAttribute((LONG)-5), "-5", -5, -5.0},
      {CGXUserAttribute("42abc"), "42abc", 42, 42.0},
      {CGXUserAttribute("3.25 and more text"), "3.25 and more text", 3, 3.25},
      {CGXUserAttribute(2.75), "2.75", 2, 2.75},
      {CGXUserAttribute(-1e300), "-1e+300", (LONG)0x80000000, -1e300},
      {CGXUserAttribute(bytes, 8), "00000001000000ab", 0, 0.0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.a.GetValue(), CString(c.text)) << c.text;
    EXPECT_EQ(c.a.GetLongValue(), c.l) << c.text;
    EXPECT_EQ(c.a.GetDWordValue(), (DWORD)c.l) << c.text;
    EXPECT_DOUBLE_EQ(c.a.GetDoubleValue(), c.d) << c.text;
  }
}

// A stored NaN has no integer: it reads as 0 (converting it would be undefined).
TEST(UserAttribute, ANaNReadsAsZeroInteger) {
  for (double nan : {std::nan(""), -std::nan("")}) {
    CGXUserAttribute a(nan);
    EXPECT_EQ(a.GetLongValue(), 0);
    EXPECT_EQ(a.GetDWordValue(), 0u);
    EXPECT_TRUE(std::isnan(a.GetDoubleValue()));
  }
}

TEST(UserAttribute, CloneAndEquality) {
  CGXUserAttribute longText("a text of some length");
  longText.m_nId = 7;
  CGXAbstractUserAttribute* clone = longText.Clone();
  // Changing the original after cloning shows that the clone has its own copy of the heap text.
  longText.SetValue("changed afterwards");
  EXPECT_EQ(clone->GetValue(), CString("a text of some length"));
  EXPECT_EQ(clone->m_nId, 7);
  delete clone;

  auto withId = [](CGXUserAttribute a, WORD id) {
    a.m_nId = id;
    return a;
  };
  // Equality needs the same id, the same kind and the same content: DWORD 5 and LONG 5 differ by
  // kind alone.
  struct Case {
    CGXUserAttribute a, b;
    BOOL equal;
  } cases[] = {
      {withId(CGXUserAttribute("x"), 1), withId(CGXUserAttribute("x"), 1), TRUE},
      {withId(CGXUserAttribute("x"), 1), withId(CGXUserAttribute("x"), 2), FALSE},
      {withId(CGXUserAttribute((DWORD)5), 1), withId(CGXUserAttribute((LONG)5), 1), FALSE},
      {withId(CGXUserAttribute(1.5), 1), withId(CGXUserAttribute(1.5), 1), TRUE},
      {withId(CGXUserAttribute(), 1), withId(CGXUserAttribute(), 1), TRUE},
      {withId(CGXUserAttribute("long text one"), 1), withId(CGXUserAttribute("long text two"), 1), FALSE},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.a.IsEqual(c.b), c.equal) << c.a.GetValue() << " / " << c.b.GetValue();

  CGXEllipseUserAttribute e1(1), e2(1), e3(2);
  e2.m_nId = 99;
  EXPECT_TRUE(e1.IsEqual(e2));
  EXPECT_FALSE(e1.IsEqual(e3));
  EXPECT_FALSE(e1.IsEqual(CGXUserAttribute("1")));
}

TEST(UserAttribute, EllipseAttribute) {
  CGXEllipseUserAttribute e;
  e.SetEllipseValue(2);
  // SetValue has no effect on this class: the code stays 2 and the text stays empty, while the
  // numeric readings return the code.
  e.SetValue("5");
  EXPECT_EQ(e.GetEllipseValue(), 2u);
  EXPECT_EQ(e.GetValue(), CString());
  EXPECT_TRUE(e.IsEmpty());
  EXPECT_EQ(e.GetLongValue(), 2);
  EXPECT_DOUBLE_EQ(e.GetDoubleValue(), 2.0);
  Bytes bytes = Store([&](CArchive& ar) { e.Serialize(ar); });
  EXPECT_EQ(bytes, (Bytes{2, 0}));
  CGXEllipseUserAttribute back;
  Load(Bytes{0x34, 0x12}, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetEllipseValue(), 0x1234u);
}

// Texts are stored as a kind byte, a length byte and the characters, giving 10 bytes for eight
// letters and 11 for nine. The other kinds take the kind byte and the full eight value bytes, even
// for a DWORD.
TEST(UserAttribute, ArchiveFormsByType) {
  BYTE raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    CGXUserAttribute a;
    size_t size;
  } cases[] = {
      {CGXUserAttribute("abcdefgh"), 1 + 1 + 8},
      {CGXUserAttribute("abcdefghi"), 1 + 1 + 9},
      {CGXUserAttribute(2.5), 1 + 8},
      {CGXUserAttribute((DWORD)77), 1 + 8},
      {CGXUserAttribute(raw, 8), 1 + 8},
  };
  for (auto& c : cases) {
    Bytes bytes = Store([&](CArchive& ar) { c.a.Serialize(ar); });
    EXPECT_EQ(bytes.size(), c.size) << c.a.GetValue();
    EXPECT_EQ(bytes[0], (BYTE)c.a.GetType());
    // The target starts with heap text, so loading has to release it before the new value goes in.
    CGXUserAttribute back("previous heap text here");
    Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.GetType(), c.a.GetType());
    EXPECT_EQ(back.GetValue(), c.a.GetValue());
  }
  // A stored text decides its kind by its length, whatever kind was written.
  Bytes shortAsLong = {4, 3, 'a', 'b', 'c'};
  CGXUserAttribute back;
  Load(shortAsLong, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetType(), (DWORD)CGXUserAttribute::typeShortText);
  // An archive that ends inside the 8 value bytes is refused.
  EXPECT_EQ(ArchiveCause([&] { Load(Bytes{5, 1, 2}, [&](CArchive& ar) { back.Serialize(ar); }); }),
            CArchiveException::endOfFile);
}

// GetValue returns a reference, so the texts are copied into the list, where they outlive the
// map's own.
std::vector<std::pair<WORD, CString>> Items(const CGXUserAttributeMap& m) {
  std::vector<std::pair<WORD, CString>> out;
  for (INT_PTR i = 0; i < m.GetSize(); i++)
    out.emplace_back(m.GetAttributeAt(i)->m_nId, m.GetAttributeAt(i)->GetValue());
  return out;
}

using ItemList = std::vector<std::pair<WORD, CString>>;

TEST(UserAttributeMap, KeepsOneAttributePerIdSortedById) {
  CGXUserAttributeMap m;
  m.SetAttributePtr(30, new CGXUserAttribute("thirty"));
  m.SetAttributePtr(10, new CGXUserAttribute("ten"));
  m.SetAttribute(20, CGXUserAttribute("twenty"));
  m.SetAttributePtr(10, new CGXUserAttribute("TEN"));
  EXPECT_EQ(Items(m), (ItemList{{10, "TEN"}, {20, "twenty"}, {30, "thirty"}}));
  EXPECT_EQ(m.FindIndex(20), 1);
  // 25 lies between stored ids, so the search has to run out of candidates before it gives -1.
  EXPECT_EQ(m.FindIndex(25), -1);
  EXPECT_EQ(m.FindAttribute(25), nullptr);
  EXPECT_EQ(m.RemoveAttribute(25), -1);
  EXPECT_EQ(m.GetSize(), 3);
  EXPECT_EQ(m.RemoveAttribute(20), 1);
  EXPECT_EQ(Items(m), (ItemList{{10, "TEN"}, {30, "thirty"}}));
}

TEST(UserAttributeMap, ChangeMapModes) {
  struct Case {
    int mode;
    ItemList expect;
  } cases[] = {
      {gxOverride, {{1, "mine 1"}, {2, "other 2"}, {3, "other 3"}}},
      {gxApplyNew, {{1, "mine 1"}, {2, "mine 2"}, {3, "other 3"}}},
      {gxCopy, {{2, "other 2"}, {3, "other 3"}}},
      {gxExclude, {{1, "mine 1"}}},
  };
  // The two maps overlap in id 2 alone, which tells the modes apart: override takes the other
  // value, apply-new keeps its own, copy drops id 1 as well, and exclude removes id 2.
  CGXUserAttributeMap other;
  other.SetAttribute(2, CGXUserAttribute("other 2"));
  other.SetAttribute(3, CGXUserAttribute("other 3"));
  for (auto& c : cases) {
    CGXUserAttributeMap m;
    m.SetAttribute(1, CGXUserAttribute("mine 1"));
    m.SetAttribute(2, CGXUserAttribute("mine 2"));
    m.ChangeMap(&other, c.mode);
    EXPECT_EQ(Items(m), c.expect) << c.mode;
  }
}

TEST(UserAttributeMap, ArchiveRoundTrip) {
  CGXUserAttributeMap m;
  m.SetAttributePtr(52792, new CGXEllipseUserAttribute(1));
  m.SetAttributePtr(51023, new CGXUserAttribute("##AAAA#"));
  m.SetAttributePtr(51028, new CGXUserAttribute(1.0));
  Bytes bytes = Store([&](CArchive& ar) { ar << &m; });
  CGXUserAttributeMap* back = nullptr;
  // GxReadUserAttributeMap creates the map and hands it over, which is why the test deletes it at
  // the end. The elements must come back in their own classes, not just with equal texts: the
  // ellipse attribute has an empty text, so its code is compared separately.
  Load(bytes, [&](CArchive& ar) { GxReadUserAttributeMap(ar, back); });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Items(*back), Items(m));
  auto* e = DYNAMIC_DOWNCAST(CGXEllipseUserAttribute, back->FindAttribute(52792));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetEllipseValue(), 1u);
  EXPECT_EQ(static_cast<CGXUserAttribute*>(back->FindAttribute(51028))->GetType(),
            (DWORD)CGXUserAttribute::typeDouble);
  delete back;
}

TEST(UserAttributeMap, WritesEachValueToTheProfile) {
  std::string file = ::testing::TempDir() + "vxa_user_attribute_registry_" + std::to_string(getpid()) + ".txt";
  platform::RegistryStore::Instance().SetFile(file);
  {
    // WriteProfile goes through AfxGetApp and returns without writing when there is no
    // application, so one has to exist first.
    CWinApp app("VXA");
    app.SetRegistryKey("Ostrel");
    CGXUserAttributeMap m;
    m.SetAttributePtr(51023, new CGXUserAttribute("##AAAA#"));
    m.SetAttributePtr(7, new CGXUserAttribute((LONG)-3));
    m.SetAttributePtr(52792, new CGXEllipseUserAttribute(1));
    m.WriteProfile("Styles\\Standard");
    EXPECT_EQ(app.GetProfileString("Styles\\Standard", "UA51023"), CString("##AAAA#"));
    EXPECT_EQ(app.GetProfileString("Styles\\Standard", "UA7"), CString("-3"));
    // The ellipsis attribute's value text is empty.
    EXPECT_EQ(app.GetProfileString("Styles\\Standard", "UA52792", "none"), CString(""));
  }
  platform::RegistryStore::Instance().SetFile("");
  std::remove(file.c_str());
}

TEST(CollMapDWordToString, MapAndArchive) {
  CGXCollMapDWordToString m;
  m[5] = "five";
  m.SetAt(1, "one");
  // Entries are already present, so this takes the path that moves them into the new table; the
  // checks below show that they survive.
  m.InitHashTable(31);
  CString s;
  EXPECT_TRUE(m.Lookup(5, s));
  EXPECT_EQ(s, CString("five"));
  // Reading with operator[] inserts a missing key with an empty string, which raises the count to
  // 3. The key is removed again before the map is stored.
  EXPECT_EQ(m[9], CString());
  EXPECT_EQ(m.GetCount(), 3);
  EXPECT_TRUE(m.RemoveKey(9));

  Bytes bytes = Store([&](CArchive& ar) { m.Serialize(ar); });
  // Two bytes for the count, then a four-byte key, a length byte and the text for each entry: 2 +
  // 9 + 8 = 19.
  EXPECT_EQ(bytes.size(), 2u + (4 + 1 + 4) + (4 + 1 + 3));
  CGXCollMapDWordToString back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(back.Lookup(1, s));
  EXPECT_EQ(s, CString("one"));
  EXPECT_EQ(back.GetCount(), 2);
}

TEST(CollMapDWordToString, RefusesMoreEntriesThanTheCountHolds) {
  CGXCollMapDWordToString m;
  m.InitHashTable(4099);
  // The count is stored in 16 bits, which hold at most 65535; these keys make 65536 entries, one
  // too many.
  for (DWORD k = 0; k < 65536; k++)
    m[k] = "x";
  EXPECT_EQ(ArchiveCause([&] { Store([&](CArchive& ar) { m.Serialize(ar); }); }),
            CArchiveException::genericException);
}

}  // namespace
