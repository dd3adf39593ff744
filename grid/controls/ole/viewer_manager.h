// CGXViewerManager: the viewers of an OLE preview control by 32-bit key, each a CGXGenericViewerImpl made on first
// use. It also owns the object handed to it at construction.
#pragma once
#include <memory>

#include "grid/controls/ole/generic_viewer.h"
#include "grid/controls/ole/ole_managers.h"
#include "platform/object/object.h"

class CGXViewerManager : public CGXNodeManager<CGXOleViewer> {
public:
  explicit CGXViewerManager(CObject* pObject)
      : CGXNodeManager<CGXOleViewer>([] { return new CGXGenericViewerImpl; }), m_pObject(pObject) {}
  CGXOleViewer* GetViewer(DWORD key) { return GetNode(key); }
  CObject* GetObject() const { return m_pObject.get(); }

private:
  std::unique_ptr<CObject> m_pObject;
};
