/*
 * Checks the archive format byte by byte and the way archives are read back. Most tests build the
 * expected bytes by hand, compare them with what Store returns for a write callback, then pass
 * bytes to Load, which runs a read callback over a memory file. Objects made during Load enter a
 * shared set through their constructors and leave it through their destructors. Load does not
 * delete them, so a test that reads new objects calls DeleteLive afterwards, or the leftovers
 * would show up in later checks that the set is empty.
 */
#include "platform/object/archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"

namespace {
using Bytes = std::vector<BYTE>;

Bytes B(std::initializer_list<int> v) {
  Bytes b;
  for (int x : v) b.push_back((BYTE)x);
  return b;
}
// The left side is taken by value and grown, so joining never changes a named operand such as
// kValueClass.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Every object the tests' classes create while an archive is read is listed here, so that hostile reads can be
// cleaned up whatever they built.
bool g_tracking = false;
std::set<CObject*>& Live() {
  static std::set<CObject*> live;
  return live;
}
// Objects the tests build on the stack are made while tracking is off, so DeleteLive never sees
// them. Their destructors still call erase, which does nothing for a pointer that is not in the
// set.
void Track(CObject* o) {
  if (g_tracking) Live().insert(o);
}
// Each destructor erases its own entry, which would invalidate a running iterator, so the loop
// starts again from begin(). A tracked class whose destructor did not erase itself would be
// deleted again on the next pass.
void DeleteLive() {
  while (!Live().empty()) delete *Live().begin();
}

class CValue : public CObject {
  DECLARE_SERIAL(CValue)
public:
  CValue() { Track(this); }
  // Delegates to the default constructor so that tracking happens there too. CDerivedValue relies
  // on the same base constructor and destructor for its tracking.
  explicit CValue(LONG v) : CValue() { m_value = v; }
  ~CValue() override { Live().erase(this); }
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_value;
    else
      ar >> m_value;
  }
  LONG m_value = 0;
};
IMPLEMENT_SERIAL(CValue, CObject, 1)

class CDerivedValue : public CValue {
  DECLARE_SERIAL(CDerivedValue)
};
IMPLEMENT_SERIAL(CDerivedValue, CValue, 1)

// Refers to a value it does not own.
class CLink : public CObject {
  DECLARE_SERIAL(CLink)
public:
  CLink() { Track(this); }
  ~CLink() override { Live().erase(this); }
  // The load branch must mirror the store order, since the bytes carry no field names. An empty
  // link takes three bytes: 0x00 for the name and 0x00 0x00 for the null target.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_name;
      ar << m_pTarget;
    } else {
      ar >> m_name;
      ar >> m_pTarget;
    }
  }
  CString m_name;
  CValue* m_pTarget = nullptr;
};
IMPLEMENT_SERIAL(CLink, CObject, 1)

class CVersioned : public CObject {
  DECLARE_SERIAL(CVersioned)
public:
  CVersioned() { Track(this); }
  ~CVersioned() override { Live().erase(this); }
  // Writes nothing, so an object of this class adds only its tag to the archive. The schema is
  // asked for here because it is available only while the object is being loaded.
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_schemaRead = ar.GetObjectSchema();
  }
  UINT m_schemaRead = 0;
};
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

class CPlain : public CObject {
  // Has dynamic creation but no serial support, so a class record that names it has to be refused.
  DECLARE_DYNCREATE(CPlain)
};
IMPLEMENT_DYNCREATE(CPlain, CObject)

Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    write(ar);
    // Pushes the buffered bytes into the file. The length is taken only after this, or the tail
    // could be missing.
    ar.Close();
  }
  Bytes out((size_t)f.GetLength());
  // Writing left the position at the end, where a read would return nothing.
  f.SeekToBegin();
  f.Read(out.data(), (UINT)out.size());
  return out;
}

// Reads the bytes with f; returns the cause of the CArchiveException thrown, or -1.
int Load(const Bytes& data, const std::function<void(CArchive&)>& read) {
  // The cast is needed because CMemFile takes a writable buffer. With no grow-by given, the bytes
  // are the file's content at once, without a copy step here.
  CMemFile f(const_cast<BYTE*>(data.data()), (UINT)data.size());
  CArchive ar(&f, CArchive::load);
  g_tracking = true;
  int cause = -1;
  try {
    read(ar);
  } catch (CArchiveException* e) {
    // The cause is copied first because Delete may free the exception.
    cause = e->m_cause;
    e->Delete();
  }
  g_tracking = false;
  return cause;
}

CString ReadString(const Bytes& data) {
  CString s;
  EXPECT_EQ(-1, Load(data, [&](CArchive& ar) { ar >> s; }));
  return s;
}

// A new class is written as the tag 0xFFFF, the schema as a WORD (1), the name length as a WORD
// (6) and the name without a terminator. The object's own data follows directly.
const Bytes kValueClass = B({0xFF, 0xFF, 0x01, 0x00, 0x06, 0x00}) + Text("CValue");
}  // namespace

TEST(Archive, ValuesAreLittleEndian) {
  // The casts choose the overload and with it the width: 1 + 2 + 4 + 4 + 2 + 4 + 8 + 8 + 8 = 41
  // bytes, with no padding between them.
  Bytes got = Store([](CArchive& ar) {
    ar << (BYTE)0x81 << (WORD)0x1234 << (DWORD)0x89ABCDEF << (LONG)-2 << (short)-3 << 1.5f << 2.0
       << (LONGLONG)-4 << (ULONGLONG)0x0102030405060708;
  });
  // The floating-point values are IEEE bits, low byte first: 1.5f is 0x3FC00000, so it ends in
  // 0xC0 0x3F, and 2.0 is seven zero bytes and then 0x40.
  Bytes want = B({0x81, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 0x89, 0xFE, 0xFF, 0xFF, 0xFF, 0xFD, 0xFF,
                  0x00, 0x00, 0xC0, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF,
                  0xFF, 0xFF, 0xFF, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01});
  EXPECT_EQ(want, got);
  EXPECT_EQ(-1, Load(want, [](CArchive& ar) {
              BYTE b;
              WORD w;
              DWORD dw;
              LONG l;
              short s;
              float f;
              double d;
              LONGLONG ll;
              ULONGLONG ull;
              ar >> b >> w >> dw >> l >> s >> f >> d >> ll >> ull;
              EXPECT_EQ(0x81, b);
              EXPECT_EQ(0x1234, w);
              EXPECT_EQ(0x89ABCDEFu, dw);
              EXPECT_EQ(-2, l);
              EXPECT_EQ(-3, s);
              EXPECT_EQ(1.5f, f);
              EXPECT_EQ(2.0, d);
              EXPECT_EQ(-4, ll);
              EXPECT_EQ(0x0102030405060708u, ull);
            }));
}

TEST(Archive, StringLengthPrefixes) {
  // Up to 0xFE the length is one byte. Then 0xFF announces a WORD, and 0xFF 0xFFFF a DWORD. The
  // WORD form stops at 0xFFFD because 0xFF 0xFFFE is the mark of a 16-bit string, so 0xFFFE
  // already needs the DWORD. For example, 300 is 0x012C and gives 0xFF 0x2C 0x01.
  struct Case {
    size_t length;
    Bytes prefix;
  } cases[] = {
      {0, B({0x00})},
      {3, B({0x03})},
      {0xFE, B({0xFE})},
      {0xFF, B({0xFF, 0xFF, 0x00})},
      {300, B({0xFF, 0x2C, 0x01})},
      {0xFFFD, B({0xFF, 0xFD, 0xFF})},
      {0xFFFE, B({0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00})},
      {0x10000, B({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00})},
  };
  for (const Case& c : cases) {
    std::string text(c.length, 'x');
    // Every seventh character differs (a, h, o and so on), so text that is shifted or repeated
    // inside a long string does not compare equal.
    for (size_t i = 0; i < c.length; i += 7) text[i] = (char)('a' + i % 26);
    Bytes want = c.prefix + Text(text);
    EXPECT_EQ(want, Store([&](CArchive& ar) { ar << CString(text); })) << c.length;
    EXPECT_EQ(text, ReadString(want).str()) << c.length;
  }
}

TEST(Archive, SixteenBitStringsReadAsUtf8AndWrittenOnRequest) {
  // "hé" and a character outside the basic plane, after the 0xFF 0xFFFE mark.
  Bytes wide = B({0xFF, 0xFE, 0xFF, 0x04, 'h', 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE});
  EXPECT_EQ("h\xC3\xA9\xF0\x9F\x98\x80", ReadString(wide).str());
  EXPECT_EQ(wide, Store([](CArchive& ar) { ar.WriteString16("h\xC3\xA9\xF0\x9F\x98\x80"); }));

  // A long 16-bit string takes the WORD form of the length after the mark.
  std::string longText(300, 'w');
  Bytes longWide = B({0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01});
  for (char ch : longText) longWide = longWide + B({ch, 0});
  EXPECT_EQ(longText, ReadString(longWide).str());

  // With the flag set, every CString goes out in 16-bit form.
  Bytes got = Store([](CArchive& ar) {
    ar.SetStoreStrings16(TRUE);
    ar << CString("ab");
  });
  EXPECT_EQ(B({0xFF, 0xFE, 0xFF, 0x02, 'a', 0, 'b', 0}), got);

  // The mark twice is malformed.
  EXPECT_EQ(CArchiveException::genericException,
            Load(B({0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x00}), [](CArchive& ar) {
              CString s;
              ar >> s;
            }));
}

TEST(Archive, Counts) {
  // A count below 0xFFFF is a plain WORD, so 0xFFFE needs no escape here, unlike a string length.
  // The WORD 0xFFFF leads to a DWORD, and the DWORD 0xFFFFFFFF leads to a 64-bit value.
  struct Case {
    DWORD_PTR count;
    Bytes form;
  } cases[] = {
      {0, B({0x00, 0x00})},
      {0xFFFE, B({0xFE, 0xFF})},
      {0xFFFF, B({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00})},
      {0x12345, B({0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00})},
      {0x100000000ull, B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.form, Store([&](CArchive& ar) { ar.WriteCount(c.count); })) << c.count;
    // Reading back 0x100000000 would need 4 GB of data behind the count, so for that case only the
    // written form is checked.
    if (c.count > 0x12345) continue;
    // A count is accepted when that many bytes follow it.
    Bytes data = c.form + Bytes(c.count, 0);
    DWORD_PTR got = 0;
    EXPECT_EQ(-1, Load(data, [&](CArchive& ar) { got = ar.ReadCount(); })) << c.count;
    EXPECT_EQ(c.count, got);
  }
  // A count the rest of the archive cannot hold is refused before anyone allocates for it.
  EXPECT_EQ(CArchiveException::endOfFile,
            Load(B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2}), [](CArchive& ar) { ar.ReadCount(); }));
  // Read as a string, these bytes are 0xFF, the WORD 0xFFFF and the DWORD 0x7FFFFFFF, a length of
  // about 2 GB with a single character behind it.
  EXPECT_EQ(CArchiveException::endOfFile, Load(B({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}), [](CArchive& ar) {
              CString s;
              ar >> s;
            }));
}

TEST(Archive, ObjectTagsClassTagsAndRepeats) {
  CValue a(7), b(-1);
  CDerivedValue c;
  c.m_value = 9;
  // Classes and objects draw on one index sequence that starts at 1, as the tag 0 means null and
  // uses up no index. The derived class therefore gets 4 and its object 5. A tag for a known class
  // is its index with the bit 0x8000 set, so class 1 becomes 0x8001.
  Bytes want = kValueClass + B({7, 0, 0, 0})  // new class (index 1), new object (2)
               + B({0x02, 0x00})             // the same object again
               + B({0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF})  // known class, new object (3)
               + B({0x00, 0x00})                          // null
               + B({0xFF, 0xFF, 0x01, 0x00, 0x0D, 0x00}) + Text("CDerivedValue") + B({9, 0, 0, 0});
  EXPECT_EQ(want, Store([&](CArchive& ar) { ar << &a << &a << &b << (CObject*)nullptr << &c; }));

  EXPECT_EQ(-1, Load(want, [](CArchive& ar) {
              CObject* first = ar.ReadObject(RUNTIME_CLASS(CValue));
              // Asking for a base class is enough, both for a repeated object here and for the
              // derived object below.
              CObject* again = ar.ReadObject(RUNTIME_CLASS(CObject));
              CValue* second = nullptr;
              ar >> second;
              CObject* none = ar.ReadObject(RUNTIME_CLASS(CValue));
              CObject* derived = ar.ReadObject(RUNTIME_CLASS(CValue));
              // A failed ASSERT returns only from the lambda, so the cleanup after Load still
              // runs.
              ASSERT_NE(nullptr, first);
              EXPECT_EQ(first, again);
              EXPECT_EQ(7, static_cast<CValue*>(first)->m_value);
              ASSERT_NE(nullptr, second);
              EXPECT_EQ(-1, second->m_value);
              EXPECT_EQ(nullptr, none);
              ASSERT_NE(nullptr, derived);
              EXPECT_EQ(RUNTIME_CLASS(CDerivedValue), derived->GetRuntimeClass());
              EXPECT_EQ(9, static_cast<CValue*>(derived)->m_value);
              EXPECT_TRUE(ar.IsBufferEmpty());
            }));
  DeleteLive();
}

TEST(Archive, NestedObjectsShareReferences) {
  CValue target(5);
  CLink l1, l2;
  l1.m_name = "one";
  l1.m_pTarget = &target;
  l2.m_name = "two";
  l2.m_pTarget = &target;
  // The first link writes the target in full inside its own data. The second finds it already in
  // the archive's map and writes just its index, which is why both loaded links must hold the same
  // pointer.
  Bytes data = Store([&](CArchive& ar) { ar << &l1 << &l2; });
  EXPECT_EQ(-1, Load(data, [](CArchive& ar) {
              CLink* r1 = nullptr;
              CLink* r2 = nullptr;
              ar >> r1 >> r2;
              ASSERT_TRUE(r1 && r2);
              EXPECT_EQ("one", r1->m_name);
              EXPECT_EQ("two", r2->m_name);
              ASSERT_NE(nullptr, r1->m_pTarget);
              EXPECT_EQ(r1->m_pTarget, r2->m_pTarget);
              EXPECT_EQ(5, r1->m_pTarget->m_value);
            }));
  DeleteLive();
}

TEST(Archive, RefusesWrongClassesUnknownClassesAndBadIndexes) {
  // Reading this first defines class index 1 and object index 2. The rows that append a tag to it
  // then refer to these, either properly or with the wrong kind of tag.
  const Bytes one = kValueClass + B({1, 0, 0, 0});
  struct Case {
    const char* what;
    Bytes data;
    int readsBefore;  // objects read first without a class demand
    // A null request accepts any class, so a refusal in those rows comes from the data alone.
    const CRuntimeClass* requested;
    int cause;
  } cases[] = {
      {"new object of another class", one, 0, RUNTIME_CLASS(CLink), CArchiveException::badClass},
      {"base class where a derived one is asked", one, 0, RUNTIME_CLASS(CDerivedValue), CArchiveException::badClass},
      {"known class, not the one asked", one + B({0x01, 0x80}), 1, RUNTIME_CLASS(CLink), CArchiveException::badClass},
      {"repeated object of another class", one + B({2, 0}), 1, RUNTIME_CLASS(CLink), CArchiveException::badClass},
      {"unknown class name", B({0xFF, 0xFF, 1, 0, 6, 0}) + Text("CNoSuc"), 0, nullptr, CArchiveException::badClass},
      {"class without a schema", B({0xFF, 0xFF, 0xFF, 0xFF, 6, 0}) + Text("CPlain"), 0, nullptr,
       CArchiveException::badClass},
      {"class name too long", B({0xFF, 0xFF, 1, 0, 0xFF, 0xFF}) + Bytes(0xFFFF, 'A'), 0, nullptr,
       CArchiveException::badClass},
      {"class index never defined", B({0x05, 0x80}), 0, nullptr, CArchiveException::badIndex},
      {"class index 0", B({0x00, 0x80}), 0, nullptr, CArchiveException::badIndex},
      {"object index never defined", B({0x05, 0x00}), 0, nullptr, CArchiveException::badIndex},
      {"object tag naming a class", one + B({1, 0}), 1, nullptr, CArchiveException::badIndex},
      {"class tag naming an object", one + B({0x02, 0x80}), 1, nullptr, CArchiveException::badIndex},
      {"big object tag out of range", B({0xFF, 0x7F, 0x00, 0x00, 0x01, 0x00}), 0, nullptr,
       CArchiveException::badIndex},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.cause, Load(c.data, [&](CArchive& ar) {
                // These reads must succeed, as they fill the index table the last read depends on.
                for (int i = 0; i < c.readsBefore; ++i) ar.ReadObject(nullptr);
                ar.ReadObject(c.requested);
              })) << c.what;
    DeleteLive();
  }
}

TEST(Archive, SchemasOfClasses) {
  // A greater schema than the class knows: bad schema, cause 7, and the object is not created.
  EXPECT_EQ(7, Load(B({0xFF, 0xFF, 0x02, 0x00, 0x06, 0x00}) + Text("CValue") + B({1, 0, 0, 0}),
                    [](CArchive& ar) { ar.ReadObject(RUNTIME_CLASS(CValue)); }));
  // Checked without DeleteLive before it, so an object created and then abandoned on the schema
  // error would be noticed.
  EXPECT_TRUE(Live().empty());

  // A versionable class reads older schemas and learns which one it met; the written schema drops the flag.
  Bytes old = B({0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00}) + Text("CVersioned") + B({0x01, 0x80});
  EXPECT_EQ(-1, Load(old, [](CArchive& ar) {
              auto* v1 = static_cast<CVersioned*>(ar.ReadObject(RUNTIME_CLASS(CVersioned)));
              auto* v2 = static_cast<CVersioned*>(ar.ReadObject(RUNTIME_CLASS(CVersioned)));
              EXPECT_EQ(1u, v1->m_schemaRead);
              // The second object comes from a class tag that holds no schema, so the archive has
              // to remember the schema with the class.
              EXPECT_EQ(1u, v2->m_schemaRead);
              // Once the objects are loaded no schema is pending, which is reported as -1.
              EXPECT_EQ((UINT)-1, ar.GetObjectSchema());
            }));
  DeleteLive();
  CVersioned v;
  EXPECT_EQ(B({0xFF, 0xFF, 0x02, 0x00, 0x0A, 0x00}) + Text("CVersioned"), Store([&](CArchive& ar) { ar << &v; }));
}

TEST(Archive, BigTagsBeyond0x7FFEIndexes) {
  // Class 1, then 0x8000 objects take indexes 2 .. 0x8001; the next new class gets 0x8002.
  std::vector<CValue> values(0x8000);
  CLink l1, l2;
  Bytes data = Store([&](CArchive& ar) {
    for (CValue& v : values) ar << &v;
    // An element's index is its position plus 2: the front is 2, element 0x7FFD is 0x7FFF, and the
    // last is 0x7FFF + 2 = 0x8001. The value 0x7FFF is itself the mark of a 32-bit tag, so it is
    // the first index that cannot be written short.
    ar << &values.front() << &values[0x7FFD] << &values.back() << &l1 << &l2;
  });
  Bytes tail = B({0x02, 0x00})                                          // index 2
               + B({0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00})                // index 0x7FFF needs the 32-bit tag
               + B({0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00})                // index 0x8001
               + B({0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}) + Text("CLink") + B({0x00, 0x00, 0x00})
               + B({0xFF, 0x7F, 0x02, 0x80, 0x00, 0x80}) + B({0x00, 0x00, 0x00});  // class 0x8002, 32-bit
  // Without this check the subtraction below could step before the start of the data.
  ASSERT_GE(data.size(), tail.size());
  EXPECT_EQ(tail, Bytes(data.end() - tail.size(), data.end()));

  EXPECT_EQ(-1, Load(data, [](CArchive& ar) {
              std::vector<CObject*> read;
              // The five extra reads are the three repeats, at 0x8000 to 0x8002, and the two
              // links. The link at 0x8004 is found through the 32-bit class tag, whose top bit
              // 0x80000000 marks a class.
              for (int i = 0; i < 0x8000 + 5; ++i) read.push_back(ar.ReadObject(nullptr));
              EXPECT_EQ(read[0], read[0x8000]);
              EXPECT_EQ(read[0x7FFD], read[0x8001]);
              EXPECT_EQ(read[0x7FFF], read[0x8002]);
              EXPECT_EQ(RUNTIME_CLASS(CLink), read[0x8004]->GetRuntimeClass());
            }));
  DeleteLive();
}

TEST(Archive, TruncatedArchivesThrowAtEveryCut) {
  CValue target(3);
  CLink link;
  // At 400 characters the name needs the WORD length form, so cuts also fall inside that prefix.
  link.m_name = CString(std::string(400, 'n'));
  link.m_pTarget = &target;
  Bytes full = Store([&](CArchive& ar) {
    ar << CString("head");
    ar.WriteCount(3);
    ar << &link << &target;
    ar.WriteString16("tail");
    ar << 1.25;
  });
  // Must follow the write order above exactly. The target comes last of the objects, as a repeat
  // of the one the link already loaded.
  auto readAll = [](CArchive& ar) {
    CString s;
    ar >> s;
    ar.ReadCount();
    ar.ReadObject(RUNTIME_CLASS(CLink));
    ar.ReadObject(RUNTIME_CLASS(CValue));
    ar >> s;
    double d;
    ar >> d;
  };
  // The uncut data is read first, to show that later failures come from the cut and not from a
  // mismatch between writer and reader.
  EXPECT_EQ(-1, Load(full, readAll));
  DeleteLive();
  // Stores the same beginning again to measure where the link's data ends. Any cut before this
  // point leaves the first object incomplete, so nothing may survive it.
  size_t linkEnd = Store([&](CArchive& ar) {
                     ar << CString("head");
                     ar.WriteCount(3);
                     ar << &link;
                   }).size();
  // Starts with an empty archive and stops one byte short of the full one.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    Bytes part(full.begin(), full.begin() + cut);
    EXPECT_EQ(CArchiveException::endOfFile, Load(part, readAll)) << cut;
    // An object cut off inside its own form is discarded, with what it had read so far.
    if (cut < linkEnd) {
      EXPECT_TRUE(Live().empty()) << cut;
    }
    // After later cuts the link and its target were read completely and still exist, so they are
    // removed before the next round.
    DeleteLive();
  }
}

TEST(Archive, HostileBytesNeverCrash) {
  CValue target(3);
  CLink link;
  link.m_name = "x";
  link.m_pTarget = &target;
  Bytes base = Store([&](CArchive& ar) {
    ar << CString("head") << &link << &target << &link;
    ar.WriteCount(2);
    ar.WriteString16("tail");
  });
  // The fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  for (int i = 0; i < 3000; ++i) {
    Bytes data = base;
    int flips = 1 + (int)(rng() % 4);
    // Replaces one to four bytes with random ones. Positions may coincide and a byte may keep its
    // value, so some rounds can read normally.
    for (int k = 0; k < flips; ++k) data[rng() % data.size()] = (BYTE)rng();
    // About a quarter of the rounds are also shortened, possibly to nothing.
    if (rng() % 4 == 0) data.resize(rng() % data.size());
    int cause = Load(data, [](CArchive& ar) {
      CString s;
      ar >> s;
      for (int k = 0; k < 3; ++k) ar.ReadObject(nullptr);
      ar.ReadCount();
      ar >> s;
    });
    // Whatever Load returns is acceptable, even a normal read. The point is that the process
    // survives and that nothing but a CArchiveException is thrown.
    EXPECT_GE(cause, -1);
    DeleteLive();
  }
}

TEST(Archive, DirectionsAndClosing) {
  // Wrong-direction use is an archive error, not a silent no-op.
  EXPECT_EQ(CArchiveException::readOnly, Load(B({1}), [](CArchive& ar) { ar << (BYTE)1; }));
  // The three archives below share this file, each starting at the position the one before it
  // left.
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    EXPECT_TRUE(ar.IsStoring());
    EXPECT_EQ(&f, ar.GetFile());
    int cause = -1;
    try {
      BYTE b;
      ar >> b;
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    EXPECT_EQ(CArchiveException::writeOnly, cause);
    ar << (WORD)0xABCD;
    // Drops the buffered WORD and lets go of the file, so the destructor has nothing left to
    // flush.
    ar.Abort();  // nothing reaches the file
    EXPECT_EQ(nullptr, ar.GetFile());
  }
  EXPECT_EQ(0u, f.GetLength());
  {
    CArchive ar(&f, CArchive::store);
    ar << CString("abc");
    // The destructor flushes when Close was not called.
  }
  // One length byte and three characters.
  EXPECT_EQ(4u, f.GetLength());
  f.Write("rest", 4);

  // A loading archive gives back what it read ahead, so the file continues after the archive's part.
  f.SeekToBegin();
  {
    CArchive ar(&f, CArchive::load);
    CString s;
    ar >> s;
    EXPECT_EQ("abc", s);
    ar.Close();
  }
  EXPECT_EQ(4u, f.GetPosition());
  char rest[4];
  EXPECT_EQ(4u, f.Read(rest, 4));
  EXPECT_EQ(0, std::memcmp(rest, "rest", 4));
}

TEST(Archive, MapObjectAndDocumentPointer) {
  CValue shared(11);
  Bytes data = Store([&](CArchive& ar) {
    ar.MapObject(&shared);  // index 1
    ar << &shared;
  });
  // The object was mapped beforehand, so only its index is written, without class record or data.
  EXPECT_EQ(B({0x01, 0x00}), data);
  EXPECT_EQ(-1, Load(data, [&](CArchive& ar) {
              // The pointer is only stored and compared, never used as a document.
              ar.m_pDocument = reinterpret_cast<CDocument*>(&shared);
              // The loading side must map the same object at the same point, or index 1 would not
              // resolve. The read then returns the caller's own object, so there is nothing to
              // delete afterwards.
              ar.MapObject(&shared);
              EXPECT_EQ(&shared, ar.ReadObject(RUNTIME_CLASS(CValue)));
              EXPECT_EQ(&shared, reinterpret_cast<CObject*>(ar.m_pDocument));
            }));
}

TEST(Archive, TextLinesAndGeometry) {
  Bytes data = Store([](CArchive& ar) {
    ar.WriteString("first\r\nsecond");
    ar << CRect(1, 2, 3, 4) << CPoint(-5, 6) << CSize(7, 8);
  });
  // The text has no length prefix or terminator: 5 + 2 + 6 = 13 bytes. The geometry is eight
  // 4-byte values, 32 bytes.
  EXPECT_EQ(13u + 32u, data.size());
  EXPECT_EQ(-1, Load(data, [](CArchive& ar) {
              CString line;
              EXPECT_TRUE(ar.ReadString(line));
              EXPECT_EQ("first", line);
              char second[6];
              // No line end follows the second word, so it is read by its exact size. ReadString
              // would run on into the binary values.
              ar.Read(second, 6);
              RECT rc;
              POINT pt;
              SIZE sz;
              ar >> rc >> pt >> sz;
              EXPECT_EQ(4, rc.bottom);
              EXPECT_EQ(-5, pt.x);
              EXPECT_EQ(8, sz.cy);
              // At the end of the data ReadString reports FALSE instead of throwing, which is why
              // Load still returns -1.
              EXPECT_FALSE(ar.ReadString(line));
            }));
}
