// CGXOleViewer: what an OLE object cell's viewer offers the objects that talk back to the cell's container (the
// client site and the advise sink). The owner is the cell control working with the viewer.
#pragma once
#include "platform/ole/interfaces.h"

class CGXControl;

class CGXOleViewer {
public:
  CGXOleViewer() = default;
  CGXOleViewer(const CGXOleViewer&) = delete;
  CGXOleViewer& operator=(const CGXOleViewer&) = delete;
  virtual ~CGXOleViewer() = default;

  // Forgets the owner.
  virtual void Close() { m_pOwner = nullptr; }
  // Tells the owner its text changed and marks it modified.
  virtual void SetModified();
  // Writes the object's storage back into the viewer's value.
  virtual BOOL SaveObject() = 0;
  // The object's storage and IOleObject, held by the viewer (no reference is added); null when there is none.
  virtual IStorage* GetStorage() = 0;
  virtual IOleObject* GetOleObject() = 0;

  CGXControl* m_pOwner = nullptr;
};
