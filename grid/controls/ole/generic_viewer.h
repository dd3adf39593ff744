// CGXGenericViewerImpl: the viewer of an OLE object cell. It keeps the object's cell bytes (a byte-array variant),
// the object's interfaces and the advise connection, loads, inserts, saves, copies and pastes the object, and hands
// it its client site and advise sink.
#pragma once
#include "grid/controls/ole/ole_managers.h"
#include "grid/controls/ole/ole_viewer.h"

class CGXGenericViewerImpl : public CGXOleViewer {
public:
  CGXGenericViewerImpl() = default;
  // Closes a held object without saving, releases every interface and clears the value.
  ~CGXGenericViewerImpl() override;

  // Loads the cell bytes, or inserts a new object when the cell has none; a variant of another type opens
  // nothing. On failure the owner is forgotten again.
  BOOL Open(const CGXStyle& style, CGXGridCore* pGrid, CGXControl* pOwner, BOOL bRun) override;
  // The object's verb with the pop-up flag of an owning preview raised; a failure shows the system's text and
  // restores the flag.
  BOOL Activate() override;
  // The value's bytes when it holds some, else those of the style's attribute 52794. Another variant type shows
  // message 20134 and gives null.
  HGLOBAL GetCellData(const CGXStyle& style) override;
  // Ends the advise connection, closes the object (saving it when dirty; a failure shows the system's text) and
  // releases the viewer's IOleObject once, then every other interface; an owning preview gets its pop-up flag back.
  void Close() override;
  void Clear() override;
  // Converts the object's storage to an OLE 1 stream and builds the cell bytes from it into the value; a failed
  // call shows the system's text and leaves the value as it was.
  BOOL SaveObject() override;
  const VARIANT& GetValue() override { return m_value; }
  IStorage* GetStorage() override { return static_cast<IStorage*>(m_interfaces.Get(&IID_IStorage)); }
  IOleObject* GetOleObject() override { return static_cast<IOleObject*>(m_interfaces.Get(&IID_IOleObject)); }
  IOleClientSite* CreateClientSite() override;
  BOOL CanPaste() override;
  // A new object from the OLE clipboard's data in a new storage; a failed call shows the system's text.
  BOOL Paste(CGXGridCore* pGrid) override;
  BOOL HoldsObject() override { return ValueIsObject(); }
  BOOL HoldsObject() const override { return ValueIsObject(); }
  // Loads the object when needed and asks it for its clipboard data; a failure shows the system's text and
  // message 20203 and closes the object.
  IDataObject* GetCopyData(const CGXStyle& style, CGXGridCore* pGrid) override;
  IDataObject* CutData(const CGXStyle& style, CGXGridCore* pGrid) override;

  // New objects with one reference, the caller's.
  virtual IAdviseSink* CreateAdviseSink();
  // A new object through the insert-object dialog in a new storage; a failed storage or dialog shows message
  // 20207 (after the system's text for a failed call); cancelling does nothing.
  virtual BOOL InsertNew(CGXGridCore* pGrid);
  virtual LONG GetVerb() { return OLEIVERB_PRIMARY; }
  // Loads the object the cell bytes describe. Damaged bytes show message 20134; a failed call shows the system's
  // text for its code, then 20134. On failure every interface is released and the answer is FALSE.
  virtual BOOL LoadObject(HGLOBAL hData, CGXGridCore* pGrid, BOOL bRun);
  virtual CGXInterfaceManager<IUnknown>& GetInterfaces() { return m_interfaces; }
  // The value holds cell bytes.
  virtual BOOL ValueIsObject() const { return m_value.vt == (VT_ARRAY | VT_UI1); }

  COleVariant m_value;
  DWORD m_dwConnection = 0;

private:
  // A new compound file on lock bytes over a new global block, both kept in the interface manager.
  HRESULT CreateStorage();
  // The object's verb for the owner's grid window with the owner's pop-up flag raised.
  HRESULT RunVerb(IOleObject* pObject, IOleClientSite* pActiveSite);
  // Advises the object of a new sink, keeping the connection.
  HRESULT AdviseObject(IOleObject* pObject);

  CGXInterfaceManager<IUnknown> m_interfaces;
};

// Shows the system's description of a failed call's code; FALSE when the system has none.
BOOL GxShowOleError(HRESULT hr);
