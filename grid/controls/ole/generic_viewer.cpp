/*
 * Opens, runs, saves, inserts and copies the OLE objects kept as bytes in grid cells. Open reads
 * the cell's bytes and has LoadObject turn them into an object, or lets InsertNew offer the insert
 * dialog when the cell is empty. Both work on a compound file in memory, and m_interfaces holds it
 * together with the object's interfaces. When the object asks its client site to save, SaveObject
 * converts that storage back to an OLE 1 stream and puts the packed result in m_value. Close lets
 * the object save first and only then gives up the interfaces.
 */
#include "grid/controls/ole/generic_viewer.h"

#include <cstring>
#include <string>
#include <vector>

#include "grid/controls/ole/client_site.h"
#include "grid/controls/ole/ole_cell_data.h"
#include "grid/controls/ole/ole_preview.h"
#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/wnd.h"
#include "platform/ole/com.h"
#include "platform/ole/error_text.h"
#include "platform/ole/ole_dialogs.h"

namespace {

// Compound files made for objects: transacted, created, exclusive, read-write.
constexpr DWORD kStorageMode = 0x11012;
constexpr DWORD kRenderDraw = 1;

// An OLE 1 stream over an IStream. Get refuses more than the bytes left; both count the bytes moved.
struct GxOleStream : OLESTREAM {
  IStream* pStream = nullptr;
  DWORD nLeft = 0;
  DWORD nMoved = 0;
};

DWORD OleStreamGet(OLESTREAM* p, void* pBuffer, DWORD cb) {
  auto* s = static_cast<GxOleStream*>(p);
  // The limit comes from nLeft and not from the stream, because LoadObject allocates one byte even
  // for empty data. With 10 bytes left a request for 12 reads nothing and the 10 stay available.
  if (cb > s->nLeft) return 0;
  ULONG n = 0;
  s->pStream->Read(pBuffer, cb, &n);
  s->nLeft -= n;
  s->nMoved += n;
  return n;
}

DWORD OleStreamPut(OLESTREAM* p, const void* pBuffer, DWORD cb) {
  auto* s = static_cast<GxOleStream*>(p);
  ULONG n = 0;
  s->pStream->Write(pBuffer, cb, &n);
  // SaveObject sizes its buffer by this count after the conversion.
  s->nMoved += n;
  return n;
}

OLESTREAMVTBL g_oleStreamCalls = {OleStreamGet, OleStreamPut};

HWND GridWindow(CGXGridCore* pGrid) { return pGrid && pGrid->GridWnd() ? pGrid->GridWnd()->GetSafeHwnd() : nullptr; }

// Null stands for a style without the attribute and for an attribute of another class; the callers
// treat both as an empty cell.
const VARIANT* AttributeVariant(const CGXStyle& style) {
  if (!style.GetIncludeUserAttribute(GX_ATTR_OLE_VALUE)) return nullptr;
  auto* attribute = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &style.GetUserAttribute(GX_ATTR_OLE_VALUE));
  return attribute ? attribute->GetVariant() : nullptr;
}

std::string Narrow(LPCOLESTR text) {
  std::string out;
  for (; text && *text; ++text) out += (char)*text;
  return out;
}

}  // namespace

BOOL GxShowOleError(HRESULT hr) {
  LPTSTR text = nullptr;
  // With the allocate flag the function stores a pointer to its own buffer in text, hence the cast
  // and the LocalFree below. FALSE means that the system has no text for the code and nothing was
  // shown.
  if (FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, (DWORD)hr, 0x800,
                    reinterpret_cast<LPTSTR>(&text), 0, nullptr) == 0)
    return FALSE;
  AfxMessageBox(text);
  LocalFree(text);
  return TRUE;
}

CGXGenericViewerImpl::~CGXGenericViewerImpl() {
  // Unlike Close, destruction drops unsaved changes. The object is closed while the viewer still
  // holds its interfaces.
  if (IOleObject* object = GetOleObject()) object->Close(OLECLOSE_NOSAVE);
  m_interfaces.Clear();
  m_value.Clear();
}

// ---- opening --------------------------------------------------------------------------------------------------

BOOL CGXGenericViewerImpl::Open(const CGXStyle& style, CGXGridCore* pGrid, CGXControl* pOwner, BOOL bRun) {
  HGLOBAL data = GetCellData(style);
  // Must be set before loading or inserting: RunVerb finds the preview through it and fails with
  // E_UNEXPECTED without one.
  m_pOwner = pOwner;
  BOOL ok = FALSE;
  if (data) {
    ok = LoadObject(data, pGrid, bRun);
    // LoadObject copies what it needs, so the block is still owned here.
    GlobalFree(data);
  } else {
    // A value of another type was refused with its message: nothing to insert into.
    const VARIANT* value = ValueIsObject() ? nullptr : AttributeVariant(style);
    if (!value || value->vt == VT_EMPTY) ok = InsertNew(pGrid);
  }
  if (!ok) m_pOwner = nullptr;
  return ok;
}

HRESULT CGXGenericViewerImpl::RunVerb(IOleObject* pObject, IOleClientSite* pActiveSite) {
  auto* preview = dynamic_cast<CGXOlePreview*>(m_pOwner);
  if (!preview || !pObject) return E_UNEXPECTED;
  // The extra reference keeps the object alive through DoVerb, during which a callback may make
  // the viewer let go of its own.
  pObject->AddRef();
  preview->SavePopupFlag();
  MSG msg{};
  const HRESULT hr =
      pObject->DoVerb(GetVerb(), &msg, pActiveSite, 0, GridWindow(preview->Grid()), nullptr);
  pObject->Release();
  if (FAILED(hr)) {
    GxShowOleError(hr);
    // Only a failed verb restores the flag here; after a successful one Close does it when the
    // object ends.
    preview->RestorePopupFlag();
  }
  return hr;
}

// No site is passed with the verb here. Without an open object RunVerb answers E_UNEXPECTED, so
// this gives FALSE.
BOOL CGXGenericViewerImpl::Activate() { return SUCCEEDED(RunVerb(GetOleObject(), nullptr)); }

HRESULT CGXGenericViewerImpl::AdviseObject(IOleObject* pObject) {
  IAdviseSink* sink = CreateAdviseSink();
  // Close needs the connection number to end the notifications.
  const HRESULT hr = pObject->Advise(sink, &m_dwConnection);
  sink->Release();  // the object keeps its own reference while advised
  return hr;
}

HRESULT CGXGenericViewerImpl::CreateStorage() {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 0);
  if (!block) return E_OUTOFMEMORY;
  ILockBytes* bytes = nullptr;
  // TRUE hands the block to the lock bytes, which free it on their last release; only after a
  // failure is it freed by hand.
  HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &bytes);
  if (FAILED(hr)) {
    GlobalFree(block);
    return hr;
  }
  m_interfaces.Set(&IID_ILockBytes, bytes);
  IStorage* storage = nullptr;
  hr = StgCreateDocfileOnILockBytes(bytes, kStorageMode, 0, &storage);
  // The reference passes to m_interfaces, so there is no Release here.
  if (SUCCEEDED(hr) && storage) m_interfaces.Set(&IID_IStorage, storage);
  return hr;
}

// ---- cell bytes -----------------------------------------------------------------------------------------------

HGLOBAL CGXGenericViewerImpl::GetCellData(const CGXStyle& style) {
  // A value saved in this viewer comes before the one in the style, so reopening shows the latest
  // state.
  const VARIANT* value = ValueIsObject() ? &m_value : AttributeVariant(style);
  if (!value || value->vt == VT_EMPTY) return nullptr;
  // An empty value returned quietly above; only a value of the wrong type gets the message.
  if (value->vt != (VT_ARRAY | VT_UI1) || !value->parray) {
    AfxMessageBox(GX_IDS_OLE_BAD_DATA);
    return nullptr;
  }
  const ULONG n = value->parray->rgsabound[0].cElements;
  // An empty array still gets one byte, since a movable block of size 0 has no memory to lock. The
  // caller frees the block.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n ? n : 1);
  if (!h) return nullptr;
  if (n) std::memcpy(GlobalLock(h), value->parray->pvData, n);
  GlobalUnlock(h);
  return h;
}

BOOL CGXGenericViewerImpl::LoadObject(HGLOBAL hData, CGXGridCore* pGrid, BOOL bRun) {
  CGXOleCellData data;
  const BYTE* p = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr;
  const size_t size = p ? GlobalSize(hData) : 0;
  const BOOL ok = p && GxReadOleCellData(p, size, data);
  // From here each step runs only if hr still holds success, so every path reaches the shared
  // cleanup at the end.
  HRESULT hr = ok ? S_OK : E_UNEXPECTED;
  IStream* stream = nullptr;
  IOleClientSite* site = nullptr;
  if (ok) {
    const std::u16string progId(data.sClass.begin(), data.sClass.end());
    CLSID clsid;
    hr = CLSIDFromProgID(progId.c_str(), &clsid);
    if (SUCCEEDED(hr)) {
      // The stream frees its block when released, while hData belongs to the caller, so the stream
      // gets a copy.
      HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, data.nStreamSize ? data.nStreamSize : 1);
      hr = copy ? S_OK : E_OUTOFMEMORY;
      if (copy) {
        std::memcpy(GlobalLock(copy), p + data.nStreamOffset, data.nStreamSize);
        GlobalUnlock(copy);
        hr = CreateStreamOnHGlobal(copy, TRUE, &stream);
        if (FAILED(hr)) GlobalFree(copy);
      }
    }
    if (SUCCEEDED(hr)) hr = CreateStorage();
    void* object = nullptr;
    // Only servers running in their own process are accepted.
    if (SUCCEEDED(hr)) hr = CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IOleObject, &object);
    if (SUCCEEDED(hr)) m_interfaces.Set(&IID_IOleObject, static_cast<IOleObject*>(object));
    if (SUCCEEDED(hr)) {
      GxOleStream ole;
      ole.lpstbl = &g_oleStreamCalls;
      ole.pStream = stream;
      ole.nLeft = (DWORD)data.nStreamSize;
      // Fills the new storage from the cell's OLE 1 data; it has to come before Load, which reads
      // the object from that storage.
      hr = OleConvertOLESTREAMToIStorage(&ole, GetStorage(), nullptr);
    }
    if (SUCCEEDED(hr)) {
      site = CreateClientSite();
      hr = GetOleObject()->SetClientSite(site);
    }
    void* persist = nullptr;
    if (SUCCEEDED(hr)) hr = GetOleObject()->QueryInterface(IID_IPersistStorage, &persist);
    if (SUCCEEDED(hr)) {
      m_interfaces.Set(&IID_IPersistStorage, static_cast<IPersistStorage*>(persist));
      hr = static_cast<IPersistStorage*>(persist)->Load(GetStorage());
    }
    // GetCopyData passes FALSE to get the object's data without running its verb.
    if (SUCCEEDED(hr) && bRun) hr = RunVerb(GetOleObject(), site);
    if (SUCCEEDED(hr)) hr = AdviseObject(GetOleObject());
  }
  if (p) GlobalUnlock(hData);
  if (stream) stream->Release();
  // The object took its own reference in SetClientSite; this drops the creator's.
  if (site) site->Release();
  (void)pGrid;
  if (SUCCEEDED(hr)) return TRUE;
  // Bytes that could not be read at all have no system error worth showing and get only the
  // general message.
  if (ok) GxShowOleError(hr);
  AfxMessageBox(GX_IDS_OLE_BAD_DATA);
  m_interfaces.Clear();
  return FALSE;
}

BOOL CGXGenericViewerImpl::SaveObject() {
  IStorage* storage = GetStorage();
  IOleObject* object = GetOleObject();
  if (!storage || !object) return FALSE;
  IStream* stream = nullptr;
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  GxOleStream ole;
  ole.lpstbl = &g_oleStreamCalls;
  ole.pStream = stream;
  if (SUCCEEDED(hr)) hr = OleConvertIStorageToOLESTREAM(storage, &ole);
  std::vector<BYTE> bytes(ole.nMoved);
  if (SUCCEEDED(hr)) {
    LARGE_INTEGER start{};
    // The conversion left the position at the end of what it wrote.
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    ULONG n = 0;
    if (!bytes.empty()) hr = stream->Read(bytes.data(), (ULONG)bytes.size(), &n);
  }
  LPOLESTR name = nullptr, progId = nullptr;
  CLSID clsid{};
  if (SUCCEEDED(hr)) hr = object->GetUserType(USERCLASSTYPE_SHORT, &name);
  if (SUCCEEDED(hr)) hr = object->GetUserClassID(&clsid);
  // The ProgID is stored with the bytes because LoadObject finds the server by it.
  if (SUCCEEDED(hr)) hr = ProgIDFromCLSID(clsid, &progId);
  COleVariant value;
  if (SUCCEEDED(hr) &&
      !GxBuildOleCellVariant(Narrow(name), Narrow(progId), bytes.data(), bytes.size(), &value))
    hr = E_OUTOFMEMORY;
  // Both frees accept null, so they also serve the paths where a name was never fetched.
  CoTaskMemFree(name);
  CoTaskMemFree(progId);
  if (stream) stream->Release();
  if (FAILED(hr)) {
    GxShowOleError(hr);
    return FALSE;
  }
  // Assigned only when every step has worked; after a failure the earlier value is still there.
  m_value = value;
  if (m_pOwner) m_pOwner->SetModify(TRUE);
  return TRUE;
}

// ---- closing --------------------------------------------------------------------------------------------------

void CGXGenericViewerImpl::Close() {
  if (IOleObject* object = GetOleObject()) {
    // Ending the notifications first keeps the object's own closing from calling back into this
    // method through the sink.
    object->Unadvise(m_dwConnection);
    m_dwConnection = 0;
    // A changed object may call the client site's SaveObject from here, which still needs the
    // storage, so the interfaces are cleared only afterwards.
    const HRESULT hr = object->Close(OLECLOSE_SAVEIFDIRTY);
    if (FAILED(hr)) GxShowOleError(hr);
    // The viewer holds one reference to the object: released here, once.
    m_interfaces.Remove(&IID_IOleObject, TRUE);
  }
  m_interfaces.Clear();
  if (auto* preview = dynamic_cast<CGXOlePreview*>(m_pOwner)) preview->RestorePopupFlag();
  CGXOleViewer::Close();
}

void CGXGenericViewerImpl::Clear() {
  // Drops value and interfaces without saving, and without asking the object to close.
  m_value.Clear();
  m_interfaces.Clear();
}

IOleClientSite* CGXGenericViewerImpl::CreateClientSite() { return new CGXClientSite(this); }

IAdviseSink* CGXGenericViewerImpl::CreateAdviseSink() { return new CGXAdviseSink(this); }

// ---- inserting ------------------------------------------------------------------------------------------------

BOOL CGXGenericViewerImpl::InsertNew(CGXGridCore* pGrid) {
  HRESULT hr = CreateStorage();
  // CreateStorage can succeed without giving a storage, so both are checked.
  if (FAILED(hr) || !GetStorage()) {
    GxShowOleError(hr);
    AfxMessageBox(GX_IDS_OLE_CREATE_FAILED);
    m_interfaces.Clear();
    return FALSE;
  }
  CString caption;
  caption.LoadString(GX_IDS_OLE_INSERT_TITLE);
  char file[256] = {};
  void* created = nullptr;
  IOleClientSite* site = CreateClientSite();
  OLEUIINSERTOBJECT request{};
  request.cbStruct = sizeof request;
  request.dwFlags = IOF_SELECTCREATENEW | IOF_CREATENEWOBJECT;
  request.hWndOwner = GridWindow(pGrid);
  request.lpszCaption = caption;
  request.lpszFile = file;
  // One less than the buffer, leaving room for the terminator.
  request.cchFile = 255;
  request.iid = IID_IOleObject;
  // With the site, storage and interface id filled in, the dialog creates the object itself and
  // returns it in created.
  request.lpIOleClientSite = site;
  request.lpIStorage = GetStorage();
  request.ppvObj = &created;
  const UINT answer = OleUIInsertObject(&request);
  BOOL ok = FALSE;
  if (answer == OLEUI_OK && created) {
    // The interface manager takes over the dialog's reference to the new object.
    auto* object = static_cast<IOleObject*>(created);
    m_interfaces.Set(&IID_IOleObject, object);
    hr = RunVerb(object, site);
    if (SUCCEEDED(hr)) hr = AdviseObject(object);
    ok = SUCCEEDED(hr);
    // A new object that could not be run or advised is closed again, which also clears its
    // storage.
    if (!ok) Close();
  } else if (answer != OLEUI_CANCEL) {
    // Also reached when the dialog reports success without an object; only a cancel stays silent.
    AfxMessageBox(GX_IDS_OLE_CREATE_FAILED);
    m_interfaces.Clear();
  } else {
    m_interfaces.Clear();
  }
  site->Release();
  return ok;
}

// ---- clipboard ------------------------------------------------------------------------------------------------

BOOL CGXGenericViewerImpl::CanPaste() {
  IDataObject* data = nullptr;
  if (FAILED(OleGetClipboard(&data)) || !data) return FALSE;
  // Only the presence of a data object is tested; whether an object can be made from it shows in
  // Paste.
  data->Release();
  return TRUE;
}

BOOL CGXGenericViewerImpl::Paste(CGXGridCore*) {
  IDataObject* data = nullptr;
  HRESULT hr = OleGetClipboard(&data);
  if (SUCCEEDED(hr) && !data) hr = E_UNEXPECTED;
  if (SUCCEEDED(hr)) hr = CreateStorage();
  if (SUCCEEDED(hr)) {
    IOleClientSite* site = CreateClientSite();
    void* object = nullptr;
    // The new object lives in the storage made above, so that has to exist first.
    hr = OleCreateFromData(data, IID_IOleObject, kRenderDraw, nullptr, site, GetStorage(), &object);
    if (SUCCEEDED(hr) && object) m_interfaces.Set(&IID_IOleObject, static_cast<IOleObject*>(object));
    site->Release();
  }
  if (data) data->Release();
  if (FAILED(hr)) {
    GxShowOleError(hr);
    m_interfaces.Clear();
    return FALSE;
  }
  return TRUE;
}

IDataObject* CGXGenericViewerImpl::GetCopyData(const CGXStyle& style, CGXGridCore* pGrid) {
  if (!GetOleObject()) {
    HGLOBAL bytes = GetCellData(style);
    if (!bytes) return nullptr;
    // Loaded without running the verb; the object stays loaded in the viewer after the copy.
    const BOOL loaded = LoadObject(bytes, pGrid, FALSE);
    GlobalFree(bytes);
    if (!loaded) return nullptr;
  }
  IDataObject* data = nullptr;
  const HRESULT hr = GetOleObject()->GetClipboardData(0, &data);
  if (FAILED(hr) || !data) {
    GxShowOleError(hr);
    AfxMessageBox(GX_IDS_OLE_COPY_FAILED);
    Close();
    return nullptr;
  }
  // The reference passes to the caller.
  return data;
}

IDataObject* CGXGenericViewerImpl::CutData(const CGXStyle& style, CGXGridCore* pGrid) {
  IDataObject* data = GetCopyData(style, pGrid);
  if (!data) return nullptr;
  // Cleared only once the data is in hand, so a failed copy leaves the value as it was.
  m_value.Clear();
  if (m_pOwner) m_pOwner->SetModify(TRUE);
  return data;
}
