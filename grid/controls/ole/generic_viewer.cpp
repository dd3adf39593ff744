#include "grid/controls/ole/generic_viewer.h"

#include "grid/controls/ole/client_site.h"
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
