// Stands for an embedded object in the tests (there are no object servers here): an IOleObject that counts its
// references without deleting itself and records the calls the container makes.
#pragma once
#include <string>

#include "platform/ole/interfaces.h"

// Calls are appended to one string in the order they arrive, so a test can check sequence as well
// as presence: Unadvise(7) followed by Close(1) leaves "unadvise7;close1;".
class TestOleObject : public IOleObject {
public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IOleObject) {
      *ppv = static_cast<IOleObject*>(this);
      // The pointer handed out carries a reference that the caller has to release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++refs; }
  // Reaching zero deletes nothing, so a test can still read refs and calls after the container has
  // let go.
  ULONG Release() override { return --refs; }
  HRESULT SetClientSite(IOleClientSite*) override { return S_OK; }
  HRESULT GetClientSite(IOleClientSite**) override { return E_NOTIMPL; }
  HRESULT SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  // The call is recorded before the result is returned, so a close that is made to fail through
  // closeResult shows up as well.
  HRESULT Close(DWORD option) override {
    calls += "close" + std::to_string(option) + ";";
    return closeResult;
  }
  HRESULT SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  HRESULT GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
  HRESULT InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  HRESULT GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
  // Records only that a verb ran, not which one.
  HRESULT DoVerb(LONG, MSG*, IOleClientSite*, LONG, HWND, LPCRECT) override {
    calls += "verb;";
    return S_OK;
  }
  HRESULT EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
  HRESULT Update() override { return S_OK; }
  HRESULT IsUpToDate() override { return S_OK; }
  HRESULT GetUserClassID(CLSID*) override { return E_NOTIMPL; }
  HRESULT GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
  HRESULT SetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  HRESULT GetExtent(DWORD, SIZE*) override { return E_NOTIMPL; }
  HRESULT Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD connection) override {
    calls += "unadvise" + std::to_string(connection) + ";";
    return S_OK;
  }
  HRESULT EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
  HRESULT GetMiscStatus(DWORD, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

  // Starts with the creator's own reference; a container that balances its calls brings the count
  // back to one.
  ULONG refs = 1;
  HRESULT closeResult = S_OK;
  std::string calls;
};
