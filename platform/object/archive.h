// CArchive: the framework's binary archive over a CFile. Values are little-endian; strings carry a length prefix;
// objects carry class and object tags. A truncated or malformed archive throws CArchiveException.
#pragma once
#include <unordered_map>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/object/file.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CDocument;

class CArchive {
public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  // Flushes a storing archive unless bNoFlushOnDelete (errors are swallowed here; call Close to see them).
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsByteSwapping() const { return FALSE; }
  BOOL IsBufferEmpty() const { return m_nBufPos >= m_buffer.size(); }
  CFile* GetFile() const { return m_pFile; }

  // Raw bytes. Read returns how many were available (fewer only at the end).
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Writes a storing archive's buffer to the file; a loading one gives unread bytes back to the file.
  void Flush();
  void Close();
  // Detaches from the file without writing or throwing.
  void Abort();

  // Text lines (no length prefix): WriteString writes the characters; ReadString reads up to a newline.
  void WriteString(LPCTSTR lpsz);
  BOOL ReadString(CString& rString);

  // Counted strings in 16-bit characters, as operator<< writes them when SetStoreStrings16(TRUE).
  void WriteString16(const CString& s);
  void SetStoreStrings16(BOOL bStrings16) { m_bStrings16 = bStrings16; }
  BOOL GetStoreStrings16() const { return m_bStrings16; }

  // Element counts: a WORD below 0xFFFF, else 0xFFFF and a DWORD (then 0xFFFFFFFF and 8 bytes).
  void WriteCount(DWORD_PTR dwCount);
  // Refuses a count that could not fit in the bytes left (each element takes at least one byte).
  DWORD_PTR ReadCount();
  // Throws endOfFile when fewer than nBytes remain (checked only when the file knows its length).
  void CheckAvailable(ULONGLONG nBytes);

  void WriteObject(const CObject* pOb);
  // Reads an object or a reference to one already read; refuses (badClass) one not of pClassRequested.
  CObject* ReadObject(const CRuntimeClass* pClassRequested);
  // As ReadObject, but only a new object or null: a reference to an object already read (which has an owner)
  // throws badIndex. Readers that take ownership of what they read use it.
  CObject* ReadNewObject(const CRuntimeClass* pClassRequested);
  void WriteClass(const CRuntimeClass* pClassRef);
  // Null and *pObTag set when the tag names an object instead of a class.
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Registers an object as if written or read, so later references to it become tags.
  void MapObject(const CObject* pOb);

  // Schema of the object being read (once; then -1), for classes with VERSIONABLE_SCHEMA.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }
  void SetStoreParams(UINT = 2053, UINT = 128) {}
  void SetLoadParams(UINT = 1024) {}

  CArchive& operator<<(BYTE by) { return PutRaw(&by, 1); }
  CArchive& operator<<(WORD w) { return PutLE(w); }
  CArchive& operator<<(DWORD dw) { return PutLE(dw); }
  CArchive& operator<<(LONG l) { return PutLE((DWORD)l); }
  CArchive& operator<<(short s) { return PutLE((WORD)s); }
  CArchive& operator<<(char ch) { return PutRaw(&ch, 1); }
  CArchive& operator<<(char16_t ch) { return PutLE((WORD)ch); }
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator<<(LONGLONG ll) { return PutLE((ULONGLONG)ll); }
  CArchive& operator<<(ULONGLONG ull) { return PutLE(ull); }

  CArchive& operator>>(BYTE& by) { return GetRaw(&by, 1); }
  CArchive& operator>>(WORD& w) { return GetLE(w); }
  CArchive& operator>>(DWORD& dw) { return GetLE(dw); }
  CArchive& operator>>(LONG& l) { return GetLE(l); }
  CArchive& operator>>(short& s) { return GetLE(s); }
  CArchive& operator>>(char& ch) { return GetRaw(&ch, 1); }
  CArchive& operator>>(char16_t& ch) { return GetLE(ch); }
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);
  CArchive& operator>>(LONGLONG& ll) { return GetLE(ll); }
  CArchive& operator>>(ULONGLONG& ull) { return GetLE(ull); }

  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }

  friend CArchive& operator<<(CArchive& ar, const CString& s);
  friend CArchive& operator>>(CArchive& ar, CString& s);

  CDocument* m_pDocument = nullptr;
  CString m_strFileName;
  BOOL m_bForceFlat = TRUE;

private:
  template <class T>
  CArchive& PutLE(T v) {
    BYTE b[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = (BYTE)((ULONGLONG)v >> (8 * i));
    return PutRaw(b, sizeof b);
  }
  template <class T>
  CArchive& GetLE(T& v) {
    BYTE b[sizeof(T)];
    GetRaw(b, sizeof b);
    ULONGLONG u = 0;
    for (size_t i = 0; i < sizeof(T); ++i) u |= (ULONGLONG)b[i] << (8 * i);
    v = (T)u;
    return *this;
  }
  CArchive& PutRaw(const void* p, UINT n);
  // Exactly n bytes or endOfFile.
  CArchive& GetRaw(void* p, UINT n);
  void CheckStoring();
  void CheckLoading();
  [[noreturn]] void Throw(int cause) const;
  // Bytes left for reading, or -1 when the file cannot tell.
  LONGLONG BytesLeft();
  void WriteLength(ULONGLONG n);
  // Writes the tag of a class (dwClassFlag dwBigClassTag) or object (0) already written; FALSE when new.
  BOOL WriteMappedTag(const void* p, DWORD dwClassFlag);
  ULONGLONG ReadLength(BOOL& bWide);
  CString ReadCountedString();
  CObject* ReadObjectImpl(const CRuntimeClass* pClassRequested, BOOL bNewOnly);

  struct LoadEntry {
    const CRuntimeClass* pClass;  // set for a class entry
    CObject* pObject;             // set for an object entry (null at index 0)
    UINT nSchema;
  };

  CFile* m_pFile;
  UINT m_nMode;
  std::vector<BYTE> m_buffer;
  size_t m_nBufPos = 0;  // loading: next unread byte in m_buffer
  size_t m_nBufMax;      // storing: flush once the buffer holds this many bytes
  UINT m_nObjectSchema = (UINT)-1;
  BOOL m_bStrings16 = FALSE;
  int m_nReadDepth = 0;  // objects being read inside one another
  DWORD m_nMapCount = 1;
  std::vector<LoadEntry> m_loadArray;
  std::unordered_map<const void*, DWORD> m_storeMap;  // classes and objects written, by index
};

// The framework's archive forms of the geometry types (LONG members in order).
CArchive& operator<<(CArchive& ar, const POINT& pt);
CArchive& operator>>(CArchive& ar, POINT& pt);
CArchive& operator<<(CArchive& ar, const SIZE& sz);
CArchive& operator>>(CArchive& ar, SIZE& sz);
CArchive& operator<<(CArchive& ar, const RECT& rc);
CArchive& operator>>(CArchive& ar, RECT& rc);
