// CGXOleViewer: what an OLE object cell's control and the objects that talk back to the cell's container (the
// client site and the advise sink) ask of the viewer that holds the cell's object. The owner is the cell control
// working with the viewer, for the length of an operation or while an object is open.
#pragma once
#include "platform/ole/automation.h"
#include "platform/ole/interfaces.h"

class CGXControl;
class CGXGridCore;
class CGXStyle;

class CGXOleViewer {
public:
  CGXOleViewer() = default;
  CGXOleViewer(const CGXOleViewer&) = delete;
  CGXOleViewer& operator=(const CGXOleViewer&) = delete;
  virtual ~CGXOleViewer() = default;

  // Loads the cell's object (or inserts a new one into an empty cell) for the owner; bRun shows it in its server.
  virtual BOOL Open(const CGXStyle& style, CGXGridCore* pGrid, CGXControl* pOwner, BOOL bRun) = 0;
  // Runs the open object's verb, which brings its window forward.
  virtual BOOL Activate() = 0;
  // The cell bytes in a new moveable, zeroed global block (the caller frees it); null when there are none.
  virtual HGLOBAL GetCellData(const CGXStyle& style) = 0;
  // Forgets the owner.
  virtual void Close() { m_pOwner = nullptr; }
  // Tells the owner its text changed and marks it modified.
  virtual void SetModified();
  // Clears the value and releases the object.
  virtual void Clear() = 0;
  // Writes the object's storage into the viewer's value as cell bytes.
  virtual BOOL SaveObject() = 0;
  virtual const VARIANT& GetValue() = 0;
  // The object's storage and IOleObject, held by the viewer (no reference is added); null when there is none.
  virtual IStorage* GetStorage() = 0;
  virtual IOleObject* GetOleObject() = 0;
  // A new client site with one reference, the caller's.
  virtual IOleClientSite* CreateClientSite() = 0;
  // The OLE clipboard holds data.
  virtual BOOL CanPaste() = 0;
  // Makes a new object from the OLE clipboard's data.
  virtual BOOL Paste(CGXGridCore* pGrid) = 0;
  // The value holds cell bytes (one slot for the active test, the const one for the cut test).
  virtual BOOL HoldsObject() = 0;
  virtual BOOL HoldsObject() const = 0;
  // The object's data for the clipboard, with a reference for the caller; null on failure.
  virtual IDataObject* GetCopyData(const CGXStyle& style, CGXGridCore* pGrid) = 0;
  // The copy data, then the value cleared and the owner marked modified.
  virtual IDataObject* CutData(const CGXStyle& style, CGXGridCore* pGrid) = 0;

  CGXControl* m_pOwner = nullptr;
};
