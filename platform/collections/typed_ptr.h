// Typed views of the pointer and object collections: CTypedPtrArray<CObArray, CFoo*> stores CObject* and hands
// out CFoo*. The element type must convert to the base's element type without a pointer adjustment.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/collections/lists.h"
#include "platform/collections/maps.h"

// Storage, size and archiving stay in BASE_CLASS; these members only cast on the way in and out.
// Nothing checks the class at run time: an object added through a base reference, or loaded from
// an archive, comes out as TYPE whatever it is.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Base = BASE_CLASS;

public:
  TYPE GetAt(INT_PTR nIndex) const { return (TYPE)Base::GetAt(nIndex); }
  // Refers to the base's slot itself, which is what makes arr[0] = p work. The cast reinterprets
  // the stored bits, so a TYPE whose CObject part is not at its start would yield a wrong address.
  // Growing the array may move the slots and leave the reference dangling.
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(Base::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { Base::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { Base::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return Base::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return Base::Append(src); }
  void Copy(const CTypedPtrArray& src) { Base::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { Base::InsertAt(nIndex, newElement, nCount); }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { Base::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(Base::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(Base::GetData()); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  using Base = BASE_CLASS;

public:
  explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // The non-const overloads give the slot in the node, open to assignment; the const ones give a
  // copy of the pointer.
  TYPE& GetHead() { return reinterpret_cast<TYPE&>(Base::GetHead()); }
  TYPE GetHead() const { return (TYPE)Base::GetHead(); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(Base::GetTail()); }
  TYPE GetTail() const { return (TYPE)Base::GetTail(); }
  TYPE RemoveHead() { return (TYPE)Base::RemoveHead(); }
  TYPE RemoveTail() { return (TYPE)Base::RemoveTail(); }
  // The base moves rPosition on, yet the reference is to the element just passed.
  TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(Base::GetNext(rPosition)); }
  TYPE GetNext(POSITION& rPosition) const { return (TYPE)Base::GetNext(rPosition); }
  TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(Base::GetPrev(rPosition)); }
  TYPE GetPrev(POSITION& rPosition) const { return (TYPE)Base::GetPrev(rPosition); }
  TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(Base::GetAt(position)); }
  TYPE GetAt(POSITION position) const { return (TYPE)Base::GetAt(position); }
  void SetAt(POSITION pos, TYPE newElement) { Base::SetAt(pos, newElement); }
  POSITION AddHead(TYPE newElement) { return Base::AddHead(newElement); }
  POSITION AddTail(TYPE newElement) { return Base::AddTail(newElement); }
  void AddHead(CTypedPtrList* pNewList) { Base::AddHead(pNewList); }
  void AddTail(CTypedPtrList* pNewList) { Base::AddTail(pNewList); }
  POSITION InsertBefore(POSITION position, TYPE newElement) { return Base::InsertBefore(position, newElement); }
  POSITION InsertAfter(POSITION position, TYPE newElement) { return Base::InsertAfter(position, newElement); }
};

// KEY may differ from the base's key types: with CMapStringToPtr the caller uses CString, while
// the base stores CString and takes LPCTSTR. The aliases supply the types for converting between
// them.
template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
  using Base = BASE_CLASS;
  using BaseKey = typename BASE_CLASS::BASE_KEY;
  using BaseArgKey = typename BASE_CLASS::BASE_ARG_KEY;
  using BaseValue = typename BASE_CLASS::BASE_VALUE;

public:
  explicit CTypedPtrMap(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}

  // Unlike the plain map, which leaves the result untouched on a miss, this sets rValue to null
  // then, because the local starts out null and is copied either way.
  BOOL Lookup(BaseArgKey key, VALUE& rValue) const {
    BaseValue value{};
    BOOL found = Base::Lookup(key, value);
    rValue = (VALUE)value;
    return found;
  }
  // Adds an entry when the key is missing, so use Lookup for a mere test.
  VALUE& operator[](BaseArgKey key) { return reinterpret_cast<VALUE&>(Base::operator[](key)); }
  void SetAt(KEY key, VALUE newValue) { Base::SetAt((BaseArgKey)key, newValue); }
  BOOL RemoveKey(KEY key) { return Base::RemoveKey((BaseArgKey)key); }
  // The base fills references of its own types, which KEY and VALUE need not match, so the pair
  // passes through locals.
  void GetNextAssoc(POSITION& rPosition, KEY& rKey, VALUE& rValue) const {
    BaseKey key{};
    BaseValue value{};
    Base::GetNextAssoc(rPosition, key, value);
    rKey = (KEY)key;
    rValue = (VALUE)value;
  }
};
