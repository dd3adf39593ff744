// The framework's lists of objects, pointers and strings (CList underneath, same members).
#pragma once
#include "platform/collections/clist.h"

// Elements are objects, archived with their classes; the list does not own them.
class CObList : public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
public:
  explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

class CPtrList : public CList<void*, void*> {
  DECLARE_DYNAMIC(CPtrList)
public:
  explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
  void Serialize(CArchive&) override {}  // pointers have no archive form
};

class CStringList : public CList<CString, const CString&> {
  DECLARE_SERIAL(CStringList)
public:
  explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};
