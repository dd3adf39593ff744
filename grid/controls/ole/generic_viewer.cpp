#include "grid/controls/ole/generic_viewer.h"

#include <cstring>
#include <string>

#include "grid/controls/ole/client_site.h"
#include "grid/controls/ole/ole_cell_data.h"
#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/engine/library_text_ids.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "platform/dialogs/message_box.h"

BOOL GxShowOleError(HRESULT hr) {
  LPTSTR text = nullptr;
  if (FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, (DWORD)hr, 0x800,
                    reinterpret_cast<LPTSTR>(&text), 0, nullptr) == 0)
    return FALSE;
  AfxMessageBox(text);
  LocalFree(text);
  return TRUE;
}

CGXGenericViewerImpl::~CGXGenericViewerImpl() {
  if (IOleObject* object = GetOleObject()) object->Close(OLECLOSE_NOSAVE);
  m_interfaces.Clear();
  m_value.Clear();
}

void CGXGenericViewerImpl::Close() {
  if (IOleObject* object = GetOleObject()) {
    object->Unadvise(m_dwConnection);
    m_dwConnection = 0;
    const HRESULT hr = object->Close(OLECLOSE_SAVEIFDIRTY);
    if (FAILED(hr)) GxShowOleError(hr);
    // The viewer holds one reference to the object: released here, once.
    m_interfaces.Remove(&IID_IOleObject, TRUE);
  }
  m_interfaces.Clear();
  CGXOleViewer::Close();
}

void CGXGenericViewerImpl::Clear() {
  m_value.Clear();
  m_interfaces.Clear();
}

BOOL CGXGenericViewerImpl::SaveObject() {
  GxShowOleError(OleConvertIStorageToOLESTREAM(GetStorage(), nullptr));
  return FALSE;
}

IOleClientSite* CGXGenericViewerImpl::CreateClientSite() { return new CGXClientSite(this); }

IAdviseSink* CGXGenericViewerImpl::CreateAdviseSink() { return new CGXAdviseSink(this); }

HGLOBAL CGXGenericViewerImpl::GetCellData(const CGXStyle& style) {
  const VARIANT* value = HoldsObject() ? &m_value : nullptr;
  if (!value && style.GetIncludeUserAttribute(GX_ATTR_OLE_VALUE)) {
    auto* attribute = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &style.GetUserAttribute(GX_ATTR_OLE_VALUE));
    if (attribute) value = attribute->GetVariant();
  }
  if (!value || value->vt == VT_EMPTY) return nullptr;
  if (value->vt != (VT_ARRAY | VT_UI1) || !value->parray) {
    AfxMessageBox(GX_IDS_OLE_BAD_DATA);
    return nullptr;
  }
  const ULONG n = value->parray->rgsabound[0].cElements;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n ? n : 1);
  if (!h) return nullptr;
  if (n) std::memcpy(GlobalLock(h), value->parray->pvData, n);
  GlobalUnlock(h);
  return h;
}

BOOL CGXGenericViewerImpl::LoadObject(HGLOBAL hData) {
  CGXOleCellData data;
  const BYTE* p = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr;
  const BOOL ok = p && GxReadOleCellData(p, GlobalSize(hData), data);
  if (p) GlobalUnlock(hData);
  if (!ok) {
    AfxMessageBox(GX_IDS_OLE_BAD_DATA);
    m_interfaces.Clear();
    return FALSE;
  }
  const std::u16string progId(data.sClass.begin(), data.sClass.end());
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(progId.c_str(), &clsid);
  void* object = nullptr;
  if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, &object);
  // Nothing beyond this point can run without an object server.
  if (SUCCEEDED(hr)) {
    static_cast<IUnknown*>(object)->Release();
    hr = CO_E_NOT_SUPPORTED;
  }
  GxShowOleError(hr);
  AfxMessageBox(GX_IDS_OLE_BAD_DATA);
  m_interfaces.Clear();
  return FALSE;
}
