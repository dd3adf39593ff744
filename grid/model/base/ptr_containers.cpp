/*
 * Deletes the objects that pointer containers hold, then empties the containers; the functions
 * that take a container pointer accept null.
 */
#include "grid/model/base/ptr_containers.h"

IMPLEMENT_DYNAMIC(CGXPtrArrayPtrArray, CPtrArray)

void GxPtrArrayDeleteAll(CPtrArray& array) {
  // No object may be in the array twice, or it would be deleted twice.
  for (INT_PTR i = 0; i < array.GetSize(); i++)
    delete static_cast<CObject*>(array[i]);
  array.SetSize(0);
}

void GxDeleteArrayObjects(CPtrArray* pArray) {
  if (pArray)
    GxPtrArrayDeleteAll(*pArray);
}

void GxDeleteMapValues(CMapPtrToPtr* pMap) {
  if (!pMap)
    return;
  POSITION pos = pMap->GetStartPosition();
  while (pos) {
    void* key;
    void* value;
    pMap->GetNextAssoc(pos, key, value);
    // Only the values are deleted; the keys are left alone.
    delete static_cast<CObject*>(value);
  }
  pMap->RemoveAll();
}

void GxDeleteListObjects(CPtrList* pList) {
  if (!pList)
    return;
  POSITION pos = pList->GetHeadPosition();
  while (pos)
    delete static_cast<CObject*>(pList->GetNext(pos));
  pList->RemoveAll();
}
