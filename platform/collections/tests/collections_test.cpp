/*
 * Exercises the arrays, lists, maps and their typed wrappers through their public members, and
 * pins the exact bytes they archive to. Store turns a collection into bytes; Load and LoadFromPipe
 * read bytes into another one and return an archive exception's cause as a number, with -1 for
 * none. Objects created by loading belong to the test, which deletes them, because the collections
 * do not own their elements. Values and Forward flatten arrays and lists into vectors, so that
 * whole contents compare in one expectation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/collections/arrays.h"
#include "platform/collections/lists.h"
#include "platform/collections/maps.h"
#include "platform/collections/typed_ptr.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {
using Bytes = std::vector<BYTE>;

// An object whose one number survives archiving, so that a test can tell which object came back.
class CItem : public CObject {
  DECLARE_SERIAL(CItem)
public:
  // The archive creates the object through this constructor before it calls Serialize, so
  // DECLARE_SERIAL needs it.
  CItem() = default;
  explicit CItem(LONG v) : m_value(v) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_value;
    else
      ar >> m_value;
  }
  LONG m_value = 0;
};
IMPLEMENT_SERIAL(CItem, CObject, 1)

Bytes Store(CObject& o) {
  CMemFile f;
  {
    // The archive buffers its output: Close flushes it into the file, and the scope ends the
    // archive before the file is measured and read back.
    CArchive ar(&f, CArchive::store);
    o.Serialize(ar);
    ar.Close();
  }
  Bytes out((size_t)f.GetLength());
  f.SeekToBegin();
  f.Read(out.data(), (UINT)out.size());
  return out;
}

// Serializes o from the bytes; the cause of the archive exception thrown, or -1.
int Load(const Bytes& data, CObject& o) {
  // CMemFile takes a writable buffer, hence the cast; a loading archive only reads from it.
  CMemFile f(const_cast<BYTE*>(data.data()), (UINT)data.size());
  CArchive ar(&f, CArchive::load);
  try {
    o.Serialize(ar);
  } catch (CArchiveException* e) {
    // Copied first, because Delete frees the exception object. Framework exceptions are thrown by
    // pointer, and the catcher must delete them.
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

// As Load, from a pipe: a file that cannot tell its length.
int LoadFromPipe(const Bytes& data, CObject& o) {
  // Returns -2 when the pipe cannot be set up or filled, which keeps that apart from -1 (loaded)
  // and from the archive causes.
  int fds[2];
  if (::pipe(fds) != 0) return -2;
  // Everything is written before anything is read, so the data must fit the pipe's buffer or this
  // call blocks for good. The write end is closed next; otherwise the reader would wait for more
  // instead of seeing the end.
  bool written = ::write(fds[1], data.data(), data.size()) == (ssize_t)data.size();
  ::close(fds[1]);
  int cause = written ? -1 : -2;
  {
    CFile pipe(reinterpret_cast<HANDLE>((intptr_t)fds[0]));
    CArchive ar(&pipe, CArchive::load);
    try {
      if (written) o.Serialize(ar);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
    // Abort rather than Close: it shuts the archive without throwing, even after a failed load.
    ar.Abort();
  }
  ::close(fds[0]);
  return cause;
}

std::vector<int> Values(const CDWordArray& a) {
  std::vector<int> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back((int)a[i]);
  return v;
}

template <class LIST>
std::vector<std::string> Forward(const LIST& l) {
  std::vector<std::string> v;
  // GetNext returns the element at pos and moves pos on; pos becomes null after the tail, which
  // ends the loop.
  for (POSITION pos = l.GetHeadPosition(); pos;) v.push_back(std::string(l.GetNext(pos)));
  return v;
}
}  // namespace

TEST(Array, GrowsByTheStepAndInitialisesNewElements) {
  CDWordArray a;
  a.SetSize(0, 10);
  a.Add(1);  // a first allocation takes just the size
  a.Add(2);  // growing past it takes the step
  // The buffer went from 1 element to 1 + 10 = 11, so elements 3 to 11 must fit without moving it.
  // The 12th has to grow it again.
  const DWORD* grown = a.GetData();
  for (DWORD i = 3; i <= 11; ++i) a.Add(i);
  EXPECT_EQ(grown, a.GetData());
  a.Add(12);
  a.SetSize(10);
  EXPECT_EQ(10, a.GetSize());
  EXPECT_EQ(9, a.GetUpperBound());

  a.SetSize(3);
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Values(a));
  // Slots 3 and 4 held 4 and 5 before the shrink; they must read as zero now, not as their old
  // values.
  a.SetSize(5);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 0}), Values(a));
  // Index 7 lies past the size of 5: the size becomes 8, and the skipped slots 5 and 6 are zero.
  a.SetAtGrow(7, 8);
  EXPECT_EQ((std::vector<int>{1, 2, 3, 0, 0, 0, 0, 8}), Values(a));
  a.SetSize(0);
  EXPECT_TRUE(a.IsEmpty());
  // Setting the size to 0 gives up the buffer as well, unlike a shrink to a smaller size.
  EXPECT_EQ(nullptr, a.GetData());

  CObArray objects;
  objects.SetSize(3);
  for (INT_PTR i = 0; i < 3; ++i) EXPECT_EQ(nullptr, objects[i]);
  CStringArray strings;
  strings.SetSize(2);
  EXPECT_TRUE(strings[1].IsEmpty());
}

TEST(Array, InsertAndRemoveShiftTheRest) {
  CDWordArray a;
  for (DWORD i = 0; i < 6; ++i) a.Add(i);
  a.RemoveAt(1, 2);
  EXPECT_EQ((std::vector<int>{0, 3, 4, 5}), Values(a));
  a.RemoveAt(3);
  EXPECT_EQ((std::vector<int>{0, 3, 4}), Values(a));
  // The arguments are index, element, count: two nines go in before the 3.
  a.InsertAt(1, 9, 2);
  EXPECT_EQ((std::vector<int>{0, 9, 9, 3, 4}), Values(a));
  a.InsertAt(7, 6);  // past the end: the gap is zero-filled
  EXPECT_EQ((std::vector<int>{0, 9, 9, 3, 4, 0, 0, 6}), Values(a));

  CDWordArray b;
  b.Add(70);
  b.Add(71);
  a.InsertAt(2, &b);
  EXPECT_EQ((std::vector<int>{0, 9, 70, 71, 9, 3, 4, 0, 0, 6}), Values(a));
  // b held 2 elements, so the 10 from a start at index 2 and bring it to 12.
  EXPECT_EQ(2, b.Append(a));  // the index of the first appended element
  EXPECT_EQ(12, b.GetSize());
  b.Copy(a);
  EXPECT_EQ(Values(a), Values(b));

  // An element of the array itself as the argument survives the reallocation it causes.
  CStringArray s;
  s.Add("first");
  for (int i = 0; i < 40; ++i) s.Add(s[0]);
  // s[40] is the last of the 41 strings, and it has to be shifted by the very insertion that
  // copies it.
  s.InsertAt(0, s[40], 30);
  for (INT_PTR i = 0; i < s.GetSize(); ++i) EXPECT_EQ("first", s[i]) << i;
  // 41 + 30 = 71 strings, doubled to 142 by appending the array to itself. The source grows during
  // the call, so its size has to be taken beforehand.
  s.Append(s);
  EXPECT_EQ(142, s.GetSize());
}

TEST(Array, ArchiveForms) {
  CStringArray s;
  s.Add("ab");
  s.Add("");
  // A 2-byte count, low byte first, then the strings, each behind a 1-byte length. The empty
  // string is just its zero length.
  EXPECT_EQ((Bytes{0x02, 0x00, 0x02, 'a', 'b', 0x00}), Store(s));
  CStringArray back;
  // Loading replaces the contents: the size afterwards is 2, not 3.
  back.Add("old");
  EXPECT_EQ(-1, Load(Store(s), back));
  ASSERT_EQ(2, back.GetSize());
  EXPECT_EQ("ab", back[0]);

  CWordArray w;
  w.Add(0x1234);
  CDWordArray d;
  d.Add(0x89ABCDEF);
  CByteArray b;
  b.Add(7);
  b.Add(8);
  EXPECT_EQ((Bytes{0x01, 0x00, 0x34, 0x12}), Store(w));
  EXPECT_EQ((Bytes{0x01, 0x00, 0xEF, 0xCD, 0xAB, 0x89}), Store(d));
  EXPECT_EQ((Bytes{0x02, 0x00, 7, 8}), Store(b));

  // Objects with their classes; a repeated element is a reference; null stays null.
  CItem one(1), two(2);
  CObArray o;
  o.Add(&one);
  o.Add(&two);
  o.Add(&one);
  o.Add(nullptr);
  Bytes data = Store(o);
  CObArray read;
  EXPECT_EQ(-1, Load(data, read));
  ASSERT_EQ(4, read.GetSize());
  EXPECT_EQ(read[0], read[2]);
  EXPECT_EQ(nullptr, read[3]);
  EXPECT_EQ(2, static_cast<CItem*>(read[1])->m_value);
  // read[2] is the same object as read[0] and read[3] is null, so two deletes free everything that
  // was loaded.
  delete read[0];
  delete read[1];

  // A large array goes through the 32-bit count form.
  CDWordArray big;
  big.SetSize(0x10000);
  big[0xFFFF] = 5;
  Bytes bigData = Store(big);
  // 0x10000 does not fit the 2-byte count, so 0xFFFF stands in its place and the count follows in
  // 4 bytes, low byte first: 00 00 01 00.
  EXPECT_EQ((Bytes{0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}), Bytes(bigData.begin(), bigData.begin() + 6));
  CDWordArray bigBack;
  EXPECT_EQ(-1, Load(bigData, bigBack));
  EXPECT_EQ(0x10000, bigBack.GetSize());
  EXPECT_EQ(5u, bigBack[0xFFFF]);
}

TEST(List, PositionsIterateInsertAndRemove) {
  CStringList l;
  l.AddTail("b");
  l.AddTail("d");
  POSITION a = l.AddHead("a");
  POSITION d = l.Find("d");
  ASSERT_NE(nullptr, d);
  l.InsertBefore(d, "c");
  l.InsertAfter(d, "e");
  // A null position puts the element at the head.
  l.InsertBefore(nullptr, "0");
  EXPECT_EQ((std::vector<std::string>{"0", "a", "b", "c", "d", "e"}), Forward(l));

  std::vector<std::string> back;
  for (POSITION pos = l.GetTailPosition(); pos;) back.push_back(std::string(l.GetPrev(pos)));
  EXPECT_EQ((std::vector<std::string>{"e", "d", "c", "b", "a", "0"}), back);

  // This position was taken before "0" went in at the head. It still names "a", now at index 1,
  // because inserting does not move the other nodes.
  EXPECT_EQ(a, l.FindIndex(1));
  EXPECT_EQ(nullptr, l.FindIndex(6));
  EXPECT_EQ(nullptr, l.FindIndex(-1));
  EXPECT_EQ(nullptr, l.Find("d", d));  // only after startAfter
  EXPECT_EQ(nullptr, l.Find("zz"));

  // Removing while iterating: the position already moved on.
  for (POSITION pos = l.GetHeadPosition(); pos;) {
    POSITION at = pos;
    CString s = l.GetNext(pos);
    if (s == "b" || s == "e" || s == "0") l.RemoveAt(at);
  }
  EXPECT_EQ((std::vector<std::string>{"a", "c", "d"}), Forward(l));
  EXPECT_EQ("a", l.RemoveHead());
  EXPECT_EQ("d", l.RemoveTail());
  // With one element left, head and tail are the same node.
  EXPECT_EQ("c", l.GetHead());
  EXPECT_EQ("c", l.GetTail());
  EXPECT_EQ(1, l.GetCount());

  CStringList other;
  other.AddTail("x");
  other.AddTail("y");
  // The added list keeps its order: x, y goes before c, not y, x.
  l.AddHead(&other);
  l.AddTail(&other);
  EXPECT_EQ((std::vector<std::string>{"x", "y", "c", "x", "y"}), Forward(l));
  l.SetAt(l.FindIndex(2), "C");
  EXPECT_EQ("C", l.GetAt(l.FindIndex(2)));
  l.RemoveAll();
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_EQ(nullptr, l.GetHeadPosition());
}

TEST(List, ArchiveForms) {
  CStringList l;
  l.AddTail("x");
  l.AddTail("yz");
  EXPECT_EQ((Bytes{0x02, 0x00, 0x01, 'x', 0x02, 'y', 'z'}), Store(l));
  CStringList back;
  EXPECT_EQ(-1, Load(Store(l), back));
  EXPECT_EQ((std::vector<std::string>{"x", "yz"}), Forward(back));

  CItem item(4);
  CObList o;
  o.AddTail(&item);
  o.AddTail(&item);
  CObList read;
  EXPECT_EQ(-1, Load(Store(o), read));
  ASSERT_EQ(2, read.GetCount());
  EXPECT_EQ(read.GetHead(), read.GetTail());
  EXPECT_EQ(4, static_cast<CItem*>(read.GetHead())->m_value);
  // Both entries point to one loaded object, so it is deleted once.
  delete read.GetHead();
}

TEST(Map, SetReplaceLookupRemoveAndIterate) {
  CMapStringToString m;
  m.InitHashTable(7);
  EXPECT_EQ(7u, m.GetHashTableSize());
  EXPECT_EQ(nullptr, m.GetStartPosition());
  m.SetAt("one", "1");
  m.SetAt("two", "2");
  m["three"] = "3";
  m.SetAt("one", "uno");  // replaces, does not add
  EXPECT_EQ(3, m.GetCount());
  CString v;
  EXPECT_TRUE(m.Lookup("one", v));
  EXPECT_EQ("uno", v);
  EXPECT_FALSE(m.Lookup("four", v));
  EXPECT_EQ("uno", v);  // untouched on a miss

  // The order of iteration depends on the hash, so the pairs are compared through a sorted map.
  // The emplace fails if a key is visited twice.
  std::map<std::string, std::string> seen;
  for (POSITION pos = m.GetStartPosition(); pos;) {
    CString key, value;
    m.GetNextAssoc(pos, key, value);
    EXPECT_TRUE(seen.emplace(key.str(), value.str()).second);
  }
  EXPECT_EQ((std::map<std::string, std::string>{{"one", "uno"}, {"three", "3"}, {"two", "2"}}), seen);

  EXPECT_TRUE(m.RemoveKey("two"));
  EXPECT_FALSE(m.RemoveKey("two"));
  EXPECT_EQ(2, m.GetCount());
  m.RemoveAll();
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_FALSE(m.Lookup("one", v));
}

TEST(Map, ManyKeysAcrossBucketsAndRehash) {
  CMapWordToPtr m;
  m.InitHashTable(17);
  // The value is the key plus 1, so that key 0 does not store a null pointer. HashKey drops the
  // low four bits, so these 1000 keys have only 63 hash values (999 >> 4 is 62): up to 16 keys
  // collide whatever the table size, and the chains get a real test.
  for (WORD k = 0; k < 1000; ++k) m[k] = reinterpret_cast<void*>((uintptr_t)k + 1);
  EXPECT_EQ(1000, m.GetCount());
  // A new table size keeps every entry.
  m.InitHashTable(1009);
  EXPECT_EQ(1009u, m.GetHashTableSize());
  std::set<WORD> keys;
  for (POSITION pos = m.GetStartPosition(); pos;) {
    WORD k;
    void* p;
    m.GetNextAssoc(pos, k, p);
    EXPECT_EQ((uintptr_t)k + 1, reinterpret_cast<uintptr_t>(p));
    keys.insert(k);
  }
  EXPECT_EQ(1000u, keys.size());
  // Removes the even keys, which takes entries out of the middle of chains; 10 must be gone and
  // its neighbour 11 still found.
  for (WORD k = 0; k < 1000; k += 2) EXPECT_TRUE(m.RemoveKey(k));
  void* p;
  EXPECT_FALSE(m.Lookup(10, p));
  EXPECT_TRUE(m.Lookup(11, p));
  EXPECT_EQ(500, m.GetCount());

  CMapPtrToPtr pp;
  int x, y;
  pp[&x] = &y;
  EXPECT_TRUE(pp.Lookup(&x, p));
  EXPECT_EQ(&y, p);
  CMapPtrToWord pw;
  pw[&x] = 3;
  WORD w = 0;
  EXPECT_TRUE(pw.Lookup(&x, w));
  EXPECT_EQ(3, w);
}

TEST(Map, ArchiveForms) {
  CMapStringToString m;
  m["k"] = "v";
  // A 2-byte count of pairs, then key and value in turn, each a string behind its length.
  EXPECT_EQ((Bytes{0x01, 0x00, 0x01, 'k', 0x01, 'v'}), Store(m));
  m["key2"] = "value2";
  CMapStringToString back;
  EXPECT_EQ(-1, Load(Store(m), back));
  CString v;
  EXPECT_TRUE(back.Lookup("key2", v));
  EXPECT_EQ("value2", v);
  EXPECT_EQ(2, back.GetCount());

  CItem item(6);
  CMapWordToOb wo;
  wo[0x0102] = &item;
  Bytes data = Store(wo);
  // The count 1, the key 0x0102 with its low byte first, then 0xFFFF, which announces a class the
  // archive has not seen yet.
  EXPECT_EQ((Bytes{0x01, 0x00, 0x02, 0x01, 0xFF, 0xFF}), Bytes(data.begin(), data.begin() + 6));
  CMapWordToOb woBack;
  EXPECT_EQ(-1, Load(data, woBack));
  CObject* o = nullptr;
  ASSERT_TRUE(woBack.Lookup(0x0102, o));
  EXPECT_EQ(6, static_cast<CItem*>(o)->m_value);
  delete o;

  CMapStringToOb so;
  so["a"] = &item;
  so["b"] = &item;
  CMapStringToOb soBack;
  EXPECT_EQ(-1, Load(Store(so), soBack));
  CObject *a = nullptr, *b = nullptr;
  EXPECT_TRUE(soBack.Lookup("a", a));
  EXPECT_TRUE(soBack.Lookup("b", b));
  EXPECT_EQ(a, b);
  // The object stored under both keys was written once and referred to the second time, so one
  // object came back and one delete is due.
  delete a;
}

TEST(Collections, HostileCountsAreRefused) {
  // Declared counts far beyond the data: refused before anything is allocated for them.
  Bytes huge{0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
  // 0xFFFF leads to the 4-byte count 0xFFFFFFFE, over four billion elements, with four bytes of
  // data behind it. In the 8-byte case below, 0xFFFFFFFF leads on to a count of
  // 0x8000000000000000, one more than the largest signed 64-bit index.
  CDWordArray d;
  EXPECT_EQ(CArchiveException::endOfFile, Load(huge, d));
  CStringList l;
  EXPECT_EQ(CArchiveException::endOfFile, Load(huge, l));
  CMapStringToString m;
  EXPECT_EQ(CArchiveException::endOfFile, Load(huge, m));
  CObArray o;
  EXPECT_EQ(CArchiveException::endOfFile, Load(huge, o));

  // From a pipe the archive cannot know what is left: reading grows with the data and stops at its end.
  EXPECT_EQ(CArchiveException::endOfFile, LoadFromPipe(huge, d));
  // An 8-byte count beyond any index is refused even there.
  EXPECT_EQ(CArchiveException::endOfFile,
            LoadFromPipe(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0x80}, d));
}

TEST(TypedPtr, WrappersHandOutTheirType) {
  CItem a(1), b(2);
  CTypedPtrArray<CObArray, CItem*> arr;
  arr.Add(&a);
  arr.Add(&b);
  EXPECT_EQ(2, arr[1]->m_value);
  // Assigns through the reference to the slot inside the base array, so the base's own GetAt sees
  // the new pointer.
  arr[0] = &b;
  EXPECT_EQ(&b, arr.GetAt(0));
  EXPECT_EQ(&b, arr.GetData()[1]);

  CTypedPtrList<CObList, CItem*> list;
  list.AddTail(&a);
  list.AddHead(&b);
  POSITION pos = list.GetHeadPosition();
  EXPECT_EQ(2, list.GetNext(pos)->m_value);
  EXPECT_EQ(1, list.GetNext(pos)->m_value);
  EXPECT_EQ(&a, list.RemoveTail());

  CTypedPtrMap<CMapStringToPtr, CString, CItem*> map;
  map.SetAt("a", &a);
  map["b"] = &b;
  CItem* found = nullptr;
  EXPECT_TRUE(map.Lookup("b", found));
  EXPECT_EQ(&b, found);
  pos = map.GetStartPosition();
  int n = 0;
  while (pos) {
    CString key;
    CItem* value;
    map.GetNextAssoc(pos, key, value);
    EXPECT_EQ(key == "a" ? &a : &b, value);
    ++n;
  }
  EXPECT_EQ(2, n);
  EXPECT_TRUE(map.RemoveKey("a"));
  EXPECT_FALSE(map.Lookup("a", found));
}

TEST(Collections, RuntimeClasses) {
  CObArray a;
  EXPECT_TRUE(a.IsKindOf(RUNTIME_CLASS(CObArray)));
  EXPECT_TRUE(a.IsSerializable());
  CPtrArray p;
  EXPECT_FALSE(p.IsSerializable());
  EXPECT_EQ(RUNTIME_CLASS(CMapStringToString), CRuntimeClass::FromName("CMapStringToString"));
}

TEST(Collections, DeeplyNestedArchivesAreRefusedNotOverflowed) {
  // Arrays inside arrays, far deeper than any real archive: an error instead of a stack overflow.
  Bytes data{0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 'C', 'O', 'b', 'A', 'r', 'r', 'a', 'y', 0x01, 0x00};
  // Each four bytes nest one array deeper: 0x8001 is an object of the class already read, entry 1
  // in the archive's table, followed by an element count of 1. The null object added last closes
  // the innermost array.
  for (int i = 0; i < 100000; ++i) data.insert(data.end(), {0x01, 0x80, 0x01, 0x00});
  data.insert(data.end(), {0x00, 0x00});
  CMemFile f(data.data(), (UINT)data.size());
  CArchive ar(&f, CArchive::load);
  int cause = -1;
  try {
    // ReadObject rather than Load, because the data starts with the class of the outermost array,
    // which Serialize alone does not read.
    ar.ReadObject(RUNTIME_CLASS(CObArray));
  } catch (CArchiveException* e) {
    cause = e->m_cause;
    e->Delete();
  }
  EXPECT_EQ(CArchiveException::badIndex, cause);

  // Moderate nesting reads fine.
  CObArray inner, outer;
  outer.Add(&inner);
  CObArray read;
  EXPECT_EQ(-1, Load(Store(outer), read));
  ASSERT_EQ(1, read.GetSize());
  EXPECT_TRUE(read[0]->IsKindOf(RUNTIME_CLASS(CObArray)));
  // Deletes the loaded inner array only; read itself is a local variable.
  delete read[0];
}
