// The container side an embedded object talks back to: CGXClientSite (IOleClientSite) and CGXAdviseSink
// (IAdviseSink). Each starts with one reference, held by the viewer that made it; everyone who keeps one more
// (the object) adds one, and the last Release deletes it.
#pragma once
#include "grid/controls/ole/ole_viewer.h"
#include "platform/ole/interfaces.h"

class CGXClientSite : public IOleClientSite {
public:
  explicit CGXClientSite(CGXOleViewer* pOwner) : m_pOwner(pOwner) {}
  CGXClientSite(const CGXClientSite&) = delete;
  CGXClientSite& operator=(const CGXClientSite&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override;
  // Saves a dirty object into the storage it was loaded from and tells the owner; S_OK without an owner.
  HRESULT SaveObject() override;
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT GetContainer(IOleContainer**) override { return E_NOTIMPL; }
  HRESULT ShowObject() override { return S_OK; }
  HRESULT OnShowWindow(BOOL) override { return E_NOTIMPL; }
  HRESULT RequestNewObjectLayout() override { return E_NOTIMPL; }

  ULONG m_nRef = 1;
  CGXOleViewer* m_pOwner;

protected:
  virtual ~CGXClientSite() = default;
};

class CGXAdviseSink : public IAdviseSink {
public:
  explicit CGXAdviseSink(CGXOleViewer* pOwner) : m_pOwner(pOwner) {}
  CGXAdviseSink(const CGXAdviseSink&) = delete;
  CGXAdviseSink& operator=(const CGXAdviseSink&) = delete;

  HRESULT QueryInterface(REFIID riid, void** ppv) override;
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override;
  void OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  void OnViewChange(DWORD, LONG) override {}
  void OnRename(IMoniker*) override {}
  void OnSave() override {}
  // The owner's close.
  void OnClose() override;

  ULONG m_nRef = 1;
  CGXOleViewer* m_pOwner;

protected:
  virtual ~CGXAdviseSink() = default;
};
