// COM interfaces laid out as their vtables: IUnknown and the OLE document interfaces a container cell uses, with
// their interface ids. Structures this system never fills are only declared.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/ole/com.h"
#include "platform/ole/error_text.h"
#include "platform/ole/variant.h"

// As declared here these types are incomplete: code can hand a pointer to one on, but cannot
// create it, take its size or read a field.
struct IMoniker;
struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IEnumSTATSTG;
struct IEnumFORMATETC;
struct IOleContainer;
struct FORMATETC;
struct STGMEDIUM;
struct STATSTG;
struct LOGPALETTE;
struct SNB_;
typedef SNB_* SNB;
struct MSG;

// The two views share storage with the low half first, so they agree only on a little-endian
// machine. HighPart is signed and carries the sign: QuadPart = -1 reads as LowPart 0xFFFFFFFF and
// HighPart -1.
typedef union {
  struct { DWORD LowPart; LONG HighPart; } u;
  LONGLONG QuadPart;
} LARGE_INTEGER;
typedef union {
  struct { DWORD LowPart; DWORD HighPart; } u;
  ULONGLONG QuadPart;
} ULARGE_INTEGER;

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
// Failures have the top bit set, then facility 3 (storage) and a 16-bit code: 0x80030070 is code
// 0x70. The cast gives the literal the type of the results it is compared with.
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001L)
#define STG_E_READFAULT ((HRESULT)0x8003001EL)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070L)

#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLEIVERB_PRIMARY 0
#define USERCLASSTYPE_SHORT 2
#define CLSCTX_LOCAL_SERVER 0x4

// QueryInterface returns a void*, so the caller must pair id and pointer type by hand: a result
// asked for with IID_IStream is to be used as an IStream*.
extern const IID IID_IUnknown;
extern const IID IID_IOleObject;
extern const IID IID_IOleClientSite;
extern const IID IID_IAdviseSink;
extern const IID IID_IPersistStorage;
extern const IID IID_IStorage;
extern const IID IID_IStream;
extern const IID IID_ILockBytes;
extern const IID IID_IDataObject;

// The declaration order of the virtual methods is the binary layout, so a method inserted or moved
// here shifts the slots of the derived interfaces too. There is no virtual destructor: an object
// must end through its last Release, not through delete on an interface pointer.
struct IUnknown {
  // By the COM rules a successful answer carries its own reference, which the caller must release;
  // a refused one sets *ppvObject to null.
  virtual HRESULT QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

// Read and Write take the slots that ISequentialStream has in the standard declaration, so
// deriving straight from IUnknown keeps the layout. Both work at a current position and advance
// it.
struct IStream : IUnknown {
  // A short read need not be a failure: with 5 bytes left, a request for 16 can answer S_OK with
  // *pcbRead = 5, so callers must go by the count.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  virtual HRESULT Clone(IStream** ppstm) = 0;
};
typedef IStream* LPSTREAM;

// There is no current position: ReadAt and WriteAt name their offset, so one user's read cannot
// disturb where another's write goes.
struct ILockBytes : IUnknown {
  virtual HRESULT ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
  virtual HRESULT Flush() = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER cb) = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
typedef ILockBytes* LPLOCKBYTES;

// Acts as a directory of named streams and nested storages. What a create or open call hands out
// is a counted reference that the caller releases.
struct IStorage : IUnknown {
  virtual HRESULT CreateStream(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                               IStream** ppstm) = 0;
  virtual HRESULT OpenStream(LPCOLESTR pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
                             IStream** ppstm) = 0;
  virtual HRESULT CreateStorage(LPCOLESTR pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                IStorage** ppstg) = 0;
  virtual HRESULT OpenStorage(LPCOLESTR pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                              DWORD reserved, IStorage** ppstg) = 0;
  virtual HRESULT CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest) = 0;
  virtual HRESULT MoveElementTo(LPCOLESTR pwcsName, IStorage* pstgDest, LPCOLESTR pwcsNewName, DWORD grfFlags) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) = 0;
  virtual HRESULT DestroyElement(LPCOLESTR pwcsName) = 0;
  virtual HRESULT RenameElement(LPCOLESTR pwcsOldName, LPCOLESTR pwcsNewName) = 0;
  virtual HRESULT SetElementTimes(LPCOLESTR pwcsName, const void* pctime, const void* patime,
                                  const void* pmtime) = 0;
  virtual HRESULT SetClass(REFCLSID clsid) = 0;
  virtual HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
};
typedef IStorage* LPSTORAGE;

// One of InitNew and Load must come first, and only once, to give the object its storage. After
// Save the object may read that storage but not write to it until SaveCompleted is called.
struct IPersistStorage : IUnknown {
  virtual HRESULT GetClassID(CLSID* pClassID) = 0;  // of IPersist
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT InitNew(IStorage* pStg) = 0;
  virtual HRESULT Load(IStorage* pStg) = 0;
  virtual HRESULT Save(IStorage* pStgSave, BOOL fSameAsLoad) = 0;
  virtual HRESULT SaveCompleted(IStorage* pStgNew) = 0;
  // The object must drop its references to the storage and to the streams in it here, so that the
  // container can replace what lies beneath. SaveCompleted then gives it a storage again.
  virtual HRESULT HandsOffStorage() = 0;
};
typedef IPersistStorage* LPPERSISTSTORAGE;

struct IOleClientSite : IUnknown {
  virtual HRESULT SaveObject() = 0;
  virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
  virtual HRESULT GetContainer(IOleContainer** ppContainer) = 0;
  virtual HRESULT ShowObject() = 0;
  virtual HRESULT OnShowWindow(BOOL fShow) = 0;
  virtual HRESULT RequestNewObjectLayout() = 0;
};
typedef IOleClientSite* LPOLECLIENTSITE;

struct IAdviseSink : IUnknown {
  virtual void OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) = 0;
  virtual void OnViewChange(DWORD dwAspect, LONG lindex) = 0;
  virtual void OnRename(IMoniker* pmk) = 0;
  virtual void OnSave() = 0;
  virtual void OnClose() = 0;
};
typedef IAdviseSink* LPADVISESINK;

struct IDataObject : IUnknown {
  // The object makes the medium and the caller must release it afterwards; with GetDataHere the
  // caller brings the medium instead.
  virtual HRESULT GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
  virtual HRESULT GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
  virtual HRESULT QueryGetData(FORMATETC* pformatetc) = 0;
  virtual HRESULT GetCanonicalFormatEtc(FORMATETC* pformatectIn, FORMATETC* pformatetcOut) = 0;
  // With fRelease TRUE the object takes over the medium on success, and the caller must not free
  // it.
  virtual HRESULT SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
  virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
  virtual HRESULT DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
  virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
};
typedef IDataObject* LPDATAOBJECT;

struct IOleObject : IUnknown {
  virtual HRESULT SetClientSite(IOleClientSite* pClientSite) = 0;
  virtual HRESULT GetClientSite(IOleClientSite** ppClientSite) = 0;
  virtual HRESULT SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) = 0;
  virtual HRESULT Close(DWORD dwSaveOption) = 0;
  virtual HRESULT SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) = 0;
  virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
  virtual HRESULT InitFromData(IDataObject* pDataObject, BOOL fCreation, DWORD dwReserved) = 0;
  virtual HRESULT GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) = 0;
  virtual HRESULT DoVerb(LONG iVerb, MSG* lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                         LPCRECT lprcPosRect) = 0;
  virtual HRESULT EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) = 0;
  virtual HRESULT Update() = 0;
  virtual HRESULT IsUpToDate() = 0;
  virtual HRESULT GetUserClassID(CLSID* pClsid) = 0;
  // The string comes from the task allocator, so the caller frees it with CoTaskMemFree.
  virtual HRESULT GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) = 0;
  // Extents are in hundredths of a millimetre, not pixels: one inch is 2540.
  virtual HRESULT SetExtent(DWORD dwDrawAspect, SIZE* psizel) = 0;
  virtual HRESULT GetExtent(DWORD dwDrawAspect, SIZE* psizel) = 0;
  // The number written to *pdwConnection is what Unadvise needs to end the notifications, so the
  // caller must keep it.
  virtual HRESULT Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
  virtual HRESULT Unadvise(DWORD dwConnection) = 0;
  virtual HRESULT EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
  virtual HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) = 0;
  virtual HRESULT SetColorScheme(LOGPALETTE* pLogpal) = 0;
};
typedef IOleObject* LPOLEOBJECT;

// Streams and byte arrays over global memory (the block grows as written). With fDeleteOnRelease the block is
// freed with the last release; a null block makes a new one.
HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, IStream** ppstm);
// With fDeleteOnRelease FALSE the block remains the caller's to free, after the last release.
HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes** pplkbyt);

// The OLE 1 stream callbacks of the conversions below.
struct OLESTREAM;
// The callbacks receive the OLESTREAM itself, so an implementation can put that structure first in
// a larger one and cast back to reach its own state.
struct OLESTREAMVTBL {
  DWORD (*Get)(OLESTREAM* pStream, void* pBuffer, DWORD cb);
  DWORD (*Put)(OLESTREAM* pStream, const void* pBuffer, DWORD cb);
};
struct OLESTREAM {
  OLESTREAMVTBL* lpstbl;
};

// There are no object servers, class registry, compound files or shared OLE clipboard on this system: the
// registry look-ups answer REGDB_E_CLASSNOTREG, the services CO_E_NOT_SUPPORTED, with null outputs.
HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid);
HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
HRESULT StgCreateDocfileOnILockBytes(ILockBytes* plkbyt, DWORD grfMode, DWORD reserved, IStorage** ppstgOpen);
HRESULT OleConvertOLESTREAMToIStorage(OLESTREAM* lpolestream, IStorage* pstg, const void* ptd);
HRESULT OleConvertIStorageToOLESTREAM(IStorage* pstg, OLESTREAM* lpolestream);
HRESULT OleCreateFromData(IDataObject* pSrcDataObj, REFIID riid, DWORD renderopt, FORMATETC* pFormatEtc,
                          IOleClientSite* pClientSite, IStorage* pStg, void** ppvObj);
HRESULT OleSave(IPersistStorage* pPS, IStorage* pStg, BOOL fSameAsLoad);
HRESULT OleGetClipboard(IDataObject** ppDataObj);
HRESULT OleSetClipboard(IDataObject* pDataObj);
HRESULT OleFlushClipboard();
