// CGXGenericViewerImpl: the viewer of an OLE object cell. It keeps the object's cell bytes (a byte-array variant),
// the object's interfaces and the advise connection, and hands the object its client site and advise sink.
#pragma once
#include "grid/controls/ole/ole_managers.h"
#include "grid/controls/ole/ole_viewer.h"
#include "platform/ole/automation.h"

class CGXStyle;

class CGXGenericViewerImpl : public CGXOleViewer {
public:
  CGXGenericViewerImpl() = default;
  // Closes a held object without saving, releases every interface and clears the value.
  ~CGXGenericViewerImpl() override;

  // Ends the advise connection, closes the object (saving it when dirty; a failure shows the system's text) and
  // releases the viewer's IOleObject once, then every other interface.
  void Close() override;
  // Clears the value and releases every interface.
  virtual void Clear();
  // The object's storage is not convertible to cell bytes here: shows why, FALSE.
  BOOL SaveObject() override;
  IStorage* GetStorage() override { return static_cast<IStorage*>(m_interfaces.Get(&IID_IStorage)); }
  IOleObject* GetOleObject() override { return static_cast<IOleObject*>(m_interfaces.Get(&IID_IOleObject)); }
  const VARIANT& GetValue() const { return m_value; }
  // The value holds cell bytes.
  BOOL HoldsObject() const { return m_value.vt == (VT_ARRAY | VT_UI1); }
  // New objects with one reference, the caller's.
  virtual IOleClientSite* CreateClientSite();
  virtual IAdviseSink* CreateAdviseSink();
  CGXInterfaceManager<IUnknown>& GetInterfaces() { return m_interfaces; }
  // The cell bytes in a new moveable, zeroed global block: the value's when it holds some, else those of the
  // style's attribute 52794. Another variant type shows message 20134 and gives null.
  virtual HGLOBAL GetCellData(const CGXStyle& style);
  // Loads the object the cell bytes describe. Damaged bytes show message 20134; a failed call shows the system's
  // text for its code, then 20134. On failure every interface is released and the answer is FALSE.
  virtual BOOL LoadObject(HGLOBAL hData);

  COleVariant m_value;
  DWORD m_dwConnection = 0;

private:
  CGXInterfaceManager<IUnknown> m_interfaces;
};

// Shows the system's description of a failed call's code; FALSE when the system has none.
BOOL GxShowOleError(HRESULT hr);
