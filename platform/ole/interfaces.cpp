/*
 * Implements streams and byte arrays over a global memory block, and gives fixed refusals for the
 * OLE services that have no support here. Both memory objects delegate storage to GlobalBytes,
 * which tracks the size and grows the block, and take their reference counting from RefCounted.
 * The stream adds a current position, while the byte array is told the offset on each call. The
 * creation functions share one template, which allocates a block when the caller passes none and
 * hands back an object holding one reference.
 */
#include "platform/ole/interfaces.h"

#include <algorithm>
#include <cstring>

#include "platform/base/global_memory.h"

// These identifiers differ only in their first field; the remaining bytes are the common COM
// suffix.
#define VXA_OLE_IID(name, n) const IID name = {n, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}
VXA_OLE_IID(IID_IUnknown, 0x00000000);
VXA_OLE_IID(IID_IOleObject, 0x00000112);
VXA_OLE_IID(IID_IOleClientSite, 0x00000118);
VXA_OLE_IID(IID_IAdviseSink, 0x0000010F);
VXA_OLE_IID(IID_IPersistStorage, 0x0000010A);
VXA_OLE_IID(IID_IStorage, 0x0000000B);
VXA_OLE_IID(IID_IStream, 0x0000000C);
VXA_OLE_IID(IID_ILockBytes, 0x0000000A);
VXA_OLE_IID(IID_IDataObject, 0x0000010E);
#undef VXA_OLE_IID

namespace {

// Bytes in a global block, grown as written; shared by the stream and the byte array.
class GlobalBytes {
public:
  // A new block starts empty; a given one holds its whole size.
  GlobalBytes(HGLOBAL h, BOOL bDelete, bool bNew) : m_h(h), m_bDelete(bDelete), m_nSize(bNew ? 0 : kUnset) {}
  // The block is freed with the object only when ownership was given; otherwise the caller frees
  // it.
  ~GlobalBytes() {
    if (m_bDelete) GlobalFree(m_h);
  }
  // Sizes above 0x7FFFFFFF are refused. On failure the old block and size stay in force.
  bool Resize(ULONGLONG n) {
    if (n > 0x7FFFFFFF) return false;
    // A size of 0 still keeps one byte, so the handle stays usable; m_nSize holds the true size.
    HGLOBAL h = GlobalReAlloc(m_h, (SIZE_T)(n ? n : 1), GMEM_MOVEABLE | GMEM_ZEROINIT);
    if (!h) return false;
    // Reallocation may return a different handle, so the stored one has to be replaced.
    m_h = h;
    m_nSize = n;
    return true;
  }
  ULONG ReadAt(ULONGLONG at, void* pv, ULONG cb) {
    const ULONGLONG size = Logical();
    // This also protects the subtraction below, which is unsigned. With a size of 10, reading 5
    // bytes at 8 copies 2.
    if (at >= size) return 0;
    const ULONG n = (ULONG)std::min<ULONGLONG>(cb, size - at);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(m_h));
    std::memcpy(pv, p + at, n);
    GlobalUnlock(m_h);
    return n;
  }
  bool WriteAt(ULONGLONG at, const void* pv, ULONG cb) {
    // Writing past the end grows the block first: 4 bytes at offset 6 of an 8-byte block make it
    // 10. A write that fits leaves the size alone.
    if (at + cb > Logical() && !Resize(at + cb)) return false;
    BYTE* p = static_cast<BYTE*>(GlobalLock(m_h));
    std::memcpy(p + at, pv, cb);
    GlobalUnlock(m_h);
    return true;
  }
  // Until the first resize, a block given by the caller counts with its full allocated size; after
  // that the tracked size decides.
  ULONGLONG Logical() const { return m_nSize == kUnset ? GlobalSize(m_h) : m_nSize; }

private:
  static constexpr ULONGLONG kUnset = ~0ull;
  HGLOBAL m_h;
  BOOL m_bDelete;
  ULONGLONG m_nSize;
};

template <class I>
class RefCounted : public I {
public:
  // Answers for IUnknown and the one interface the class implements. A successful query adds a
  // reference that the caller must release; a failed one sets the result to null.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == Iid()) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_nRef; }
  ULONG Release() override {
    const ULONG n = --m_nRef;
    if (n == 0) delete this;
    // The count was saved in n because the member no longer exists after the delete.
    return n;
  }

protected:
  virtual ~RefCounted() = default;
  virtual const IID& Iid() const = 0;
  // Starts at 1, which is the creator's reference, so no AddRef follows construction.
  ULONG m_nRef = 1;
};

class HGlobalStream final : public RefCounted<IStream> {
public:
  HGlobalStream(HGLOBAL h, BOOL bDelete, bool bNew) : m_bytes(h, bDelete, bNew) {}
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv) return E_POINTER;
    // Reading at or past the end succeeds with a count of 0, so callers detect the end by the
    // count and not by the result.
    const ULONG n = m_bytes.ReadAt(m_pos, pv, cb);
    m_pos += n;
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv) return E_POINTER;
    // Zeroed first, so a failed write reports no bytes; the position does not move either.
    if (pcbWritten) *pcbWritten = 0;
    if (!m_bytes.WriteAt(m_pos, pv, cb)) return STG_E_MEDIUMFULL;
    m_pos += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* pNew) override {
    LONGLONG base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = (LONGLONG)m_pos; break;
      case STREAM_SEEK_END: base = (LONGLONG)m_bytes.Logical(); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Only positions before the start are refused. From the end of a 10-byte stream, -4 gives 6. A
    // position past the end is accepted: reads there return nothing and a write grows the block.
    if (base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
    m_pos = (ULONGLONG)(base + move.QuadPart);
    if (pNew) pNew->QuadPart = m_pos;
    return S_OK;
  }
  // Changes the size only; the current position stays where it was, even past a new, smaller end.
  HRESULT SetSize(ULARGE_INTEGER size) override { return m_bytes.Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  // Writes go straight to the block, so there is nothing to commit.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
  const IID& Iid() const override { return IID_IStream; }
  GlobalBytes m_bytes;
  ULONGLONG m_pos = 0;
};

// Keeps no position of its own, so calls do not affect each other's offset.
class HGlobalLockBytes final : public RefCounted<ILockBytes> {
public:
  HGlobalLockBytes(HGLOBAL h, BOOL bDelete, bool bNew) : m_bytes(h, bDelete, bNew) {}
  HRESULT ReadAt(ULARGE_INTEGER at, void* pv, ULONG cb, ULONG* pcbRead) override {
    if (!pv) return E_POINTER;
    const ULONG n = m_bytes.ReadAt(at.QuadPart, pv, cb);
    if (pcbRead) *pcbRead = n;
    return S_OK;
  }
  HRESULT WriteAt(ULARGE_INTEGER at, const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv) return E_POINTER;
    const bool ok = m_bytes.WriteAt(at.QuadPart, pv, cb);
    // A write is all or nothing, so the count is either cb or 0.
    if (pcbWritten) *pcbWritten = ok ? cb : 0;
    return ok ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT SetSize(ULARGE_INTEGER size) override { return m_bytes.Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }

private:
  const IID& Iid() const override { return IID_ILockBytes; }
  GlobalBytes m_bytes;
};

template <class T, class I>
HRESULT MakeOnHGlobal(HGLOBAL h, BOOL bDelete, I** pp) {
  if (!pp) return E_INVALIDARG;
  *pp = nullptr;
  const bool bNew = !h;
  if (bNew) {
    // The allocation is one byte long, but bNew makes the object report a size of 0.
    h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 1);
    if (!h) return E_OUTOFMEMORY;
    // The caller never sees this handle on creation, so the object must own the block whatever
    // bDelete said.
    bDelete = TRUE;
  }
  *pp = new T(h, bDelete, bNew);
  return S_OK;
}

template <class P>
HRESULT NotAvailable(P** pp) {
  // The result is nulled so that a caller who tests the pointer instead of the code does not use a
  // stale one.
  if (pp) *pp = nullptr;
  return CO_E_NOT_SUPPORTED;
}

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm) {
  return MakeOnHGlobal<HGlobalStream>(hGlobal, fDeleteOnRelease, ppstm);
}

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt) {
  return MakeOnHGlobal<HGlobalLockBytes>(hGlobal, fDeleteOnRelease, pplkbyt);
}

HRESULT CLSIDFromProgID(LPCOLESTR, CLSID* lpclsid) {
  // The identifier is zeroed, so the caller does not go on with leftover bytes after the failure.
  if (lpclsid) std::memset(lpclsid, 0, sizeof(CLSID));
  return REGDB_E_CLASSNOTREG;
}

HRESULT ProgIDFromCLSID(REFCLSID, LPOLESTR* lplpszProgID) { return NotAvailable(lplpszProgID); }

// Creation fails for each class identifier alike, with the same code as the name lookup above.
HRESULT CoCreateInstance(REFCLSID, IUnknown*, DWORD, REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return REGDB_E_CLASSNOTREG;
}

HRESULT StgCreateDocfileOnILockBytes(ILockBytes*, DWORD, DWORD, IStorage** ppstgOpen) {
  return NotAvailable(ppstgOpen);
}
HRESULT OleConvertOLESTREAMToIStorage(OLESTREAM*, IStorage*, const void*) { return CO_E_NOT_SUPPORTED; }
HRESULT OleConvertIStorageToOLESTREAM(IStorage*, OLESTREAM*) { return CO_E_NOT_SUPPORTED; }
HRESULT OleCreateFromData(IDataObject*, REFIID, DWORD, FORMATETC*, IOleClientSite*, IStorage*, void** ppvObj) {
  return NotAvailable(ppvObj);
}
HRESULT OleSave(IPersistStorage*, IStorage*, BOOL) { return CO_E_NOT_SUPPORTED; }
HRESULT OleGetClipboard(IDataObject** ppDataObj) { return NotAvailable(ppDataObj); }
HRESULT OleSetClipboard(IDataObject*) { return CO_E_NOT_SUPPORTED; }
HRESULT OleFlushClipboard() { return CO_E_NOT_SUPPORTED; }
