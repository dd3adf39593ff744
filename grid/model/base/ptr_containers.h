// Owned-pointer helpers for the framework's pointer containers whose elements are objects, and the array of
// pointer arrays that owns its element arrays.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/collections/lists.h"
#include "platform/collections/maps.h"

// Each helper deletes every non-null element (a CObject, through its virtual destructor) and empties the container.
void GxPtrArrayDeleteAll(CPtrArray& array);
void GxDeleteArrayObjects(CPtrArray* pArray);
void GxDeleteMapValues(CMapPtrToPtr* pMap);
void GxDeleteListObjects(CPtrList* pList);

// An array of pointer arrays; the destructor deletes every element array.
class CGXPtrArrayPtrArray : public CPtrArray {
  DECLARE_DYNAMIC(CGXPtrArrayPtrArray)

public:
  CGXPtrArrayPtrArray() = default;
  CGXPtrArrayPtrArray(const CGXPtrArrayPtrArray&) = delete;
  CGXPtrArrayPtrArray& operator=(const CGXPtrArrayPtrArray&) = delete;
  ~CGXPtrArrayPtrArray() override { GxPtrArrayDeleteAll(*this); }
};
