/*
 * Checks the attribute that holds a VARIANT, from setting, cloning and comparing it to archiving
 * it within an attribute map. Attribute builds a filled attribute and RoundTrip sends a map
 * through a memory file, while the pool tests watch how the VARIANTs behind the attributes are
 * reused. The shared CGXVariantPool outlives a single test, so its free count is compared with an
 * earlier reading and not with a fixed number.
 */
#include "grid/controls/ole/ole_var_user_attribute.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {

// The zero in the middle makes a comparison that treats the content as a C string stop after three
// of the five bytes.
const BYTE kBytes[] = {'o', 'b', 'j', 0, 7};

// The default id 52794 is 0xCE3A, which the archive test looks for as the bytes 3A CE.
std::unique_ptr<CGXOleVarUserAttribute> Attribute(const VARIANT& v, WORD id = 52794) {
  auto p = std::make_unique<CGXOleVarUserAttribute>();
  p->m_nId = id;
  p->SetVariant(&v);
  return p;
}

// Stores the map and reads it back; the stored bytes in *pBytes.
std::unique_ptr<CGXUserAttributeMap> RoundTrip(const CGXUserAttributeMap& map, std::vector<BYTE>* pBytes) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Serialize serves both directions and so is not const, although storing is meant to leave the
    // map as it was.
    const_cast<CGXUserAttributeMap&>(map).Serialize(ar);
    // Closing flushes the archive's buffer into the file; the length taken below would otherwise
    // miss buffered bytes.
    ar.Close();
  }
  const ULONGLONG n = file.GetLength();
  pBytes->resize((size_t)n);
  file.SeekToBegin();
  file.Read(pBytes->data(), (UINT)n);
  // Reading the copy moved the file position to the end, so the load needs its own rewind.
  file.SeekToBegin();
  auto back = std::make_unique<CGXUserAttributeMap>();
  CArchive ar(&file, CArchive::load);
  back->Serialize(ar);
  return back;
}

}  // namespace

// An attribute without a variant has to stay distinct from one with content: its clone holds a
// null pointer, and text given to SetValue reads back as "" and 0.
TEST(OleVarUserAttribute, CloneOfNoValueHasNoneAndTextIsIgnored) {
  CGXOleVarUserAttribute empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty.m_dwFlags, 0u);
  empty.SetValue("12");
  EXPECT_STREQ(empty.GetValue(), "");
  EXPECT_EQ(empty.GetLongValue(), 0);
  std::unique_ptr<CGXAbstractUserAttribute> clone(empty.Clone());
  EXPECT_EQ(static_cast<CGXOleVarUserAttribute*>(clone.get())->GetVariant(), nullptr);

  auto full = Attribute(COleVariant(kBytes, sizeof kBytes));
  std::unique_ptr<CGXAbstractUserAttribute> copy(full->Clone());
  auto* c = static_cast<CGXOleVarUserAttribute*>(copy.get());
  ASSERT_NE(c->GetVariant(), nullptr);
  // The clone must have a VARIANT of its own with equal bytes, so that the two attributes can
  // change or go away independently.
  EXPECT_NE(c->GetVariant(), full->GetVariant());
  EXPECT_EQ(std::memcmp(c->GetVariant()->parray->pvData, kBytes, sizeof kBytes), 0);
}

// Release neither clears a variant nor moves it to the front: a comes back before b although b was
// released last, and it still holds the byte array.
TEST(OleVarUserAttribute, PoolHandsOutItsFirstFreeVariantWithContentKept) {
  CGXCaptiveManager<COleVariant> pool;
  VARIANT* a = pool.Acquire();
  VARIANT* b = pool.Acquire();
  EXPECT_EQ(a->vt, VT_EMPTY);
  COleVariant bytes(kBytes, sizeof kBytes);
  // VariantCopy duplicates the array, so the pooled variant and the local one each free their own.
  VariantCopy(a, &bytes);
  pool.Release(a);
  pool.Release(b);
  EXPECT_EQ(pool.GetFreeCount(), 2u);
  EXPECT_EQ(pool.Acquire(), a);
  EXPECT_EQ(a->vt, VT_ARRAY | VT_UI1);  // until overwritten
  pool.Release(a);                      // the pool clears and deletes what it holds
}

TEST(OleVarUserAttribute, RecycledVariantNeverShowsOldContent) {
  CGXVariantPool& pool = CGXVariantPool::GetInstance();
  { auto old = Attribute(COleVariant(kBytes, sizeof kBytes)); }
  // The attribute destroyed above has given its variant back, which guarantees a used one for the
  // next attribute to pick up.
  const size_t freeBefore = pool.GetFreeCount();
  ASSERT_GE(freeBefore, 1u);
  auto fresh = Attribute(COleVariant((LONG)5));
  EXPECT_EQ(pool.GetFreeCount(), freeBefore - 1);
  EXPECT_EQ(fresh->GetVariant()->vt, VT_I4);
  EXPECT_EQ(fresh->GetVariant()->lVal, 5);
  const COleVariant none;
  // Setting a VT_EMPTY value counts as having no content.
  fresh->SetVariant(&none);
  EXPECT_TRUE(fresh->IsEmpty());
}

TEST(OleVarUserAttribute, SameVariantIsIdentityEqualIsTypeAndBytes) {
  auto a = Attribute(COleVariant(kBytes, sizeof kBytes));
  auto b = Attribute(COleVariant(kBytes, sizeof kBytes));
  // Differs from kBytes only in the last byte, behind the embedded zero, so the whole length has
  // to be compared.
  const BYTE changed[] = {'o', 'b', 'j', 0, 8};
  auto c = Attribute(COleVariant(changed, sizeof changed));
  auto d = Attribute(COleVariant((LONG)7));
  EXPECT_TRUE(a->IsSameVariant(*a));
  EXPECT_FALSE(a->IsSameVariant(*b));
  EXPECT_TRUE(a->IsEqual(*b));
  EXPECT_FALSE(a->IsEqual(*c));  // a changed object is not taken as unchanged
  EXPECT_FALSE(a->IsEqual(*d));
  // Same type and bytes but id 1 instead of 52794, so the id takes part in equality too.
  EXPECT_FALSE(a->IsEqual(*Attribute(COleVariant(kBytes, sizeof kBytes), 1)));
}

TEST(OleVarUserAttribute, SetVariantOfUnknownTypeThrowsAndLeavesItCleared) {
  auto a = Attribute(COleVariant((LONG)3));
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x4242;
  try {
    a->SetVariant(&bad);
    ADD_FAILURE() << "no exception";
  } catch (CException* e) {
    EXPECT_EQ(COleException::Process(e), DISP_E_BADVARTYPE);
    e->Delete();
  }
  // The earlier value 3 is not kept: after a failed SetVariant the attribute is empty, not
  // unchanged.
  EXPECT_TRUE(a->IsEmpty());
}

TEST(OleVarUserAttribute, ArchiveRoundTripsInsideAMap) {
  struct Case {
    COleVariant value;
    bool absent;
  };
  Case cases[] = {{COleVariant(), true}, {COleVariant(kBytes, sizeof kBytes), false},
                  {COleVariant((LONG)-9), false}, {COleVariant(2.5), false}, {COleVariant(nullptr, 0), false},
                  {COleVariant(), false}};
  // The first and last cases both carry an empty COleVariant; absent separates an attribute that
  // was never given a variant from one set to VT_EMPTY, and the archive has to preserve that
  // difference.
  for (const Case& c : cases) {
    CGXUserAttributeMap map;
    auto* a = new CGXOleVarUserAttribute;
    if (!c.absent) a->SetVariant(&c.value);
    map.SetAttributePtr(52794, a);
    std::vector<BYTE> bytes;
    auto back = RoundTrip(map, &bytes);
    ASSERT_EQ(back->GetSize(), 1);
    auto* b = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, back->GetAttributeAt(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetId(), 52794);
    if (c.absent) {
      EXPECT_EQ(b->GetVariant(), nullptr);
      // ... the class, one zero word, the WORD id
      ASSERT_GE(bytes.size(), 6u);
      // The id closes the record in little-endian order, 0xCE3A as 3A CE, after four zero bytes
      // for the missing variant.
      EXPECT_EQ(std::memcmp(bytes.data() + bytes.size() - 6, "\0\0\0\0\x3A\xCE", 6), 0);
    } else {
      ASSERT_NE(b->GetVariant(), nullptr);
      EXPECT_EQ(b->GetVariant()->vt, c.value.vt);
      EXPECT_TRUE(b->IsEqual(*a));
    }
  }
}

TEST(OleVarUserAttribute, DamagedArchivesAreRefused) {
  // tag, count as stored after the map's class and id
  struct Case { DWORD tag, count; } cases[] = {{0x10000 | VT_I4, 8}, {0x10000 | 0x77, 0}, {0x20000 | VT_I4, 4},
                                               {0x10000 | (VT_ARRAY | VT_UI1), 0x7FFFFFFF}};
  // The cases are a VT_I4 with length 8 instead of 4, an unknown type, a valid type and length
  // under a different high word, and a byte array claiming 0x7FFFFFFF bytes in a file of eight.
  for (const Case& c : cases) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar << c.tag << c.count;
      ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CGXOleVarUserAttribute a;
    try {
      // Serialize is called directly on the attribute, so the file needs no class record or id
      // before the tag.
      a.Serialize(ar);
      ADD_FAILURE() << std::hex << c.tag;
    } catch (CException* e) {
      EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
      e->Delete();
    }
  }
}
