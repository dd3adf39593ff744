/*
 * Checks the COM behaviour of the client site and the advise sink: the interfaces they answer,
 * their reference counts, and the calls they pass on to the viewer. TestObject plays the embedded
 * object, with switches for its dirty state and for IPersistStorage. TestViewer writes the calls
 * it receives into a string, which the tests compare as a whole, so order and repeats count too.
 * Site and sink start with one reference and are given up by Release, not by delete.
 */
#include "grid/controls/ole/client_site.h"

#include <gtest/gtest.h>

#include <string>

#include "grid/controls/ole/generic_viewer.h"
#include "grid/controls/ole/tests/test_ole_object.h"

namespace {

// An embedded object that also has IPersistStorage.
class TestObject : public TestOleObject, public IPersistStorage {
public:
  // Only IID_IPersistStorage is answered here, and only while persistable is set; the rest goes to
  // the base, which also keeps the one reference count for both interfaces.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IPersistStorage && persistable) {
      *ppv = static_cast<IPersistStorage*>(this);
      AddRef();
      return S_OK;
    }
    return TestOleObject::QueryInterface(riid, ppv);
  }
  ULONG AddRef() override { return TestOleObject::AddRef(); }
  ULONG Release() override { return TestOleObject::Release(); }
  HRESULT GetClassID(CLSID*) override { return E_NOTIMPL; }
  // S_FALSE is a success code as well, so SUCCEEDED cannot tell a clean object from a dirty one.
  HRESULT IsDirty() override { return dirty ? S_OK : S_FALSE; }
  HRESULT InitNew(IStorage*) override { return S_OK; }
  HRESULT Load(IStorage*) override { return S_OK; }
  HRESULT Save(IStorage*, BOOL) override { return S_OK; }
  HRESULT SaveCompleted(IStorage*) override {
    completed++;
    return S_OK;
  }
  HRESULT HandsOffStorage() override { return S_OK; }

  bool dirty = false, persistable = true;
  int completed = 0;
};

class TestViewer : public CGXGenericViewerImpl {
public:
  void Close() override { calls += "close;"; }
  // Recorded as "update;", the word the expected strings use for SetModified.
  void SetModified() override { calls += "update;"; }
  BOOL SaveObject() override {
    calls += "saved;";
    return TRUE;
  }
  // With no storage to write to, the save of a dirty object fails and neither notification is
  // made.
  IStorage* GetStorage() override { return nullptr; }
  // Handed out without AddRef, as the viewer's contract says, so the count must be 1 again after
  // SaveObject.
  IOleObject* GetOleObject() override { return object; }
  IOleObject* object = nullptr;
  std::string calls;
};

}  // namespace

TEST(ClientSite, QueryInterfaceAnswersOnlyItsOwnInterfaces) {
  auto* site = new CGXClientSite(nullptr);
  auto* sink = new CGXAdviseSink(nullptr);
  struct Case { IUnknown* unknown; const IID* iid; HRESULT hr; } cases[] = {
      {site, &IID_IOleClientSite, S_OK}, {site, &IID_IUnknown, S_OK}, {site, &IID_IAdviseSink, E_NOINTERFACE},
      {sink, &IID_IAdviseSink, S_OK},    {sink, &IID_IUnknown, S_OK}, {sink, &IID_IOleClientSite, E_NOINTERFACE}};
  for (const Case& c : cases) {
    // Starts non-null, so a refusal passes only if QueryInterface itself sets the pointer to null.
    void* pv = c.unknown;
    EXPECT_EQ(c.unknown->QueryInterface(*c.iid, &pv), c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(pv, c.unknown);
      // The query raised the count to 2; Release returns what is left.
      EXPECT_EQ(c.unknown->Release(), 1u);
    } else {
      EXPECT_EQ(pv, nullptr);
    }
  }
  // An AddRef/Release pair of a user leaves the object alive for its maker.
  EXPECT_EQ(site->AddRef(), 2u);
  EXPECT_EQ(site->Release(), 1u);
  EXPECT_EQ(sink->AddRef(), 2u);
  EXPECT_EQ(sink->Release(), 1u);
  EXPECT_EQ(site->ShowObject(), S_OK);
  EXPECT_EQ(site->GetContainer(nullptr), E_NOTIMPL);
  EXPECT_EQ(site->Release(), 0u);  // deleted once, here
  EXPECT_EQ(sink->Release(), 0u);
}

TEST(ClientSite, SaveObjectPaths) {
  auto* lone = new CGXClientSite(nullptr);
  EXPECT_EQ(lone->SaveObject(), S_OK);
  lone->Release();

  struct Case { bool object, persistable, dirty; HRESULT hr; const char* calls; int completed; } cases[] = {
      {true, true, false, S_OK, "saved;update;", 0},  // not dirty: no OleSave, both notifications
      {true, true, true, E_FAIL, "", 0},              // OleSave cannot store here
      {true, false, false, E_FAIL, "", 0},            // no IPersistStorage
      {false, true, false, E_FAIL, "", 0}};
  for (const Case& c : cases) {
    TestObject object;
    object.persistable = c.persistable;
    object.dirty = c.dirty;
    TestViewer viewer;
    viewer.object = c.object ? &object : nullptr;
    auto* site = new CGXClientSite(&viewer);
    EXPECT_EQ(site->SaveObject(), c.hr);
    EXPECT_EQ(viewer.calls, c.calls);
    EXPECT_EQ(object.completed, c.completed);
    EXPECT_EQ(object.refs, 1u);  // every interface it queried was released
    site->Release();
  }
}

TEST(AdviseSink, CloseReachesTheOwnerAndOtherNoticesDoNothing) {
  TestViewer viewer;
  auto* sink = new CGXAdviseSink(&viewer);
  sink->OnSave();
  sink->OnViewChange(1, -1);
  sink->OnDataChange(nullptr, nullptr);
  // Compared before OnClose, so that a call caused by one of the three notices cannot hide in the
  // later string.
  EXPECT_EQ(viewer.calls, "");
  sink->OnClose();
  EXPECT_EQ(viewer.calls, "close;");
  sink->Release();
}
