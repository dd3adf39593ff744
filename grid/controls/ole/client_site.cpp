/*
 * Implements the callbacks through which an embedded object asks its viewer to save and reports
 * that it has closed. Both objects count their own references and pass the work on to m_pOwner,
 * doing nothing when it is null.
 */
#include "grid/controls/ole/client_site.h"

namespace {

template <class T, class I>
HRESULT QueryOne(T* self, REFIID own, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == own) {
    *ppv = static_cast<I*>(self);
    // The caller gets a reference of its own and must release it.
    self->AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

}  // namespace

HRESULT CGXClientSite::QueryInterface(REFIID riid, void** ppv) {
  return QueryOne<CGXClientSite, IOleClientSite>(this, IID_IOleClientSite, riid, ppv);
}

ULONG CGXClientSite::Release() {
  const ULONG n = --m_nRef;
  if (n == 0) delete this;
  return n;
}

HRESULT CGXClientSite::SaveObject() {
  if (!m_pOwner) return S_OK;
  IOleObject* object = m_pOwner->GetOleObject();
  IPersistStorage* persist = nullptr;
  if (!object || FAILED(object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&persist))) ||
      !persist)
    return E_FAIL;
  // S_OK means changed; an unchanged object skips the write, but the owner is still told below.
  if (persist->IsDirty() == S_OK) {
    if (FAILED(OleSave(persist, m_pOwner->GetStorage(), TRUE))) {
      persist->Release();
      return E_FAIL;
    }
    // Null tells the object to go on with the same storage.
    persist->SaveCompleted(nullptr);
  }
  // Comes after the write because the generic viewer builds the cell's bytes from that storage.
  m_pOwner->SaveObject();
  persist->Release();
  m_pOwner->SetModified();
  return S_OK;
}

HRESULT CGXAdviseSink::QueryInterface(REFIID riid, void** ppv) {
  return QueryOne<CGXAdviseSink, IAdviseSink>(this, IID_IAdviseSink, riid, ppv);
}

ULONG CGXAdviseSink::Release() {
  const ULONG n = --m_nRef;
  if (n == 0) delete this;
  return n;
}

void CGXAdviseSink::OnClose() {
  if (m_pOwner) m_pOwner->Close();
}
