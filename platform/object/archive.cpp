/*
 * Converts values, strings and object graphs to and from bytes, in the one direction chosen at
 * construction. When storing, values end up in PutRaw, which gathers bytes in m_buffer until Flush
 * hands them to the file; when loading, Read serves bytes from that buffer and refills it. Classes
 * and objects are numbered from 1 in the order they are met, in m_storeMap on one side and
 * m_loadArray on the other, and a repeat is written as its number. Both sides must therefore add
 * entries in the same order, or later references resolve to the wrong entry.
 */
#include "platform/object/archive.h"

#include <algorithm>
#include <cstring>

#include "platform/object/exceptions.h"
#include "platform/text/unicode.h"

namespace {
// Tags of the object form.
constexpr WORD wNullTag = 0;
constexpr WORD wNewClassTag = 0xFFFF;
constexpr WORD wClassTag = 0x8000;
// The same flag as wClassTag in the 32-bit form: shifted right by 16 it gives 0x8000.
constexpr DWORD dwBigClassTag = 0x80000000;
// Escape value: the real tag follows as a DWORD, so the short form stops at index 0x7FFE.
constexpr WORD wBigObjectTag = 0x7FFF;
constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
// Longest class name a class tag may carry.
constexpr WORD nMaxClassName = 64;
// Objects nest inside one another at most this deep, so that a hostile archive cannot exhaust the stack.
constexpr int nMaxReadDepth = 512;
// A declared string length is read in pieces of this size, so a false length never allocates more than is there.
constexpr size_t nStringChunk = 64 * 1024;
}  // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_pFile(pFile), m_nMode(nMode), m_nBufMax(nBufSize < 128 ? 128 : (size_t)nBufSize) {
  // The name is copied now because exceptions still need it after Close has dropped m_pFile.
  if (pFile) m_strFileName = pFile->GetFilePath();
  // Index 0 stands for the null object, so a null tag resolves like any other reference. It also
  // puts the first real entry at index 1, where m_nMapCount starts.
  if (IsLoading())
    m_loadArray.push_back({nullptr, nullptr, 0});
  else
    m_buffer.reserve(m_nBufMax);
}

CArchive::~CArchive() {
  if (!m_pFile) return;
  if (m_nMode & bNoFlushOnDelete) {
    Abort();
    return;
  }
  // A CException must not escape a destructor. If Close throws, m_pFile is still set, so Abort
  // detaches it and drops what is left.
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
    Abort();
  }
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckStoring() {
  // The direction is tested before the file, so a wrong-way call reports readOnly even on a closed
  // archive.
  if (IsLoading()) Throw(CArchiveException::readOnly);
  if (!m_pFile) Throw(CArchiveException::genericException);
}

void CArchive::CheckLoading() {
  if (IsStoring()) Throw(CArchiveException::writeOnly);
  if (!m_pFile) Throw(CArchiveException::genericException);
}

CArchive& CArchive::PutRaw(const void* p, UINT n) {
  CheckStoring();
  const BYTE* b = static_cast<const BYTE*>(p);
  m_buffer.insert(m_buffer.end(), b, b + n);
  // The limit is tested after appending, so the buffer may outgrow it: with a limit of 4096, 4090
  // bytes held and 10 added go out as one write of 4100.
  if (m_buffer.size() >= m_nBufMax) Flush();
  return *this;
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* out = static_cast<BYTE*>(lpBuf);
  UINT done = 0;
  while (done < nMax) {
    // Refills only when every buffered byte has been consumed. A short read from the file does not
    // end the loop; a read of zero bytes does.
    if (m_nBufPos >= m_buffer.size()) {
      m_buffer.resize(m_nBufMax);
      UINT got = m_pFile->Read(m_buffer.data(), (UINT)m_nBufMax);
      // The size must equal the bytes really read, since it marks the end of valid data here, in
      // Flush and in BytesLeft.
      m_buffer.resize(got);
      m_nBufPos = 0;
      if (got == 0) break;
    }
    size_t n = m_buffer.size() - m_nBufPos;
    if (n > nMax - done) n = nMax - done;
    std::memcpy(out + done, m_buffer.data() + m_nBufPos, n);
    m_nBufPos += n;
    done += (UINT)n;
  }
  return done;
}

CArchive& CArchive::GetRaw(void* p, UINT n) {
  // On a short read the bytes that were there have already been consumed and copied to p.
  if (Read(p, n) != n) Throw(CArchiveException::endOfFile);
  return *this;
}

void CArchive::Write(const void* lpBuf, UINT nMax) { PutRaw(lpBuf, nMax); }

void CArchive::Flush() {
  if (!m_pFile) return;
  if (IsStoring()) {
    if (!m_buffer.empty()) {
      // Clear first: a failed write must not be retried from the destructor.
      std::vector<BYTE> pending;
      pending.swap(m_buffer);
      // The swap left m_buffer without its reserved capacity.
      m_buffer.reserve(m_nBufMax);
      m_pFile->Write(pending.data(), (UINT)pending.size());
    }
    return;
  }
  // Give read-ahead bytes back so that the file continues right after what the archive consumed.
  size_t unread = m_buffer.size() - m_nBufPos;
  m_buffer.clear();
  m_nBufPos = 0;
  // With 4096 bytes buffered and 100 consumed, this seeks back 3996.
  if (unread) m_pFile->Seek(-(LONGLONG)unread, CFile::current);
}

void CArchive::Close() {
  // Must come before the pointer is cleared, because Flush does nothing without a file. If it
  // throws, the archive stays attached.
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  m_buffer.clear();
  m_nBufPos = 0;
  m_pFile = nullptr;
}

LONGLONG CArchive::BytesLeft() {
  // Buffered bytes already lie behind the file's position, so they are added to what the file
  // still holds.
  LONGLONG buffered = (LONGLONG)(m_buffer.size() - m_nBufPos);
  try {
    ULONGLONG pos = m_pFile->GetPosition();
    ULONGLONG len = m_pFile->GetLength();
    return buffered + (len > pos ? (LONGLONG)(len - pos) : 0);
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
}

void CArchive::CheckAvailable(ULONGLONG nBytes) {
  CheckLoading();
  LONGLONG left = BytesLeft();
  // An unknown length (-1) passes; the reads that follow then find the end themselves.
  if (left >= 0 && nBytes > (ULONGLONG)left) Throw(CArchiveException::endOfFile);
}

void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz) Write(lpsz, (UINT)std::strlen(lpsz));
}

BOOL CArchive::ReadString(CString& rString) {
  std::string line;
  char ch;
  bool any = false;
  while (Read(&ch, 1) == 1) {
    // Separates an empty line, which returns TRUE, from the end of the data, where no byte was
    // read.
    any = true;
    if (ch == '\n') break;
    line += ch;
  }
  // Drops one carriage return, so "ab\r\n" yields "ab"; this also applies to a last line without a
  // newline.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  rString = CString(line);
  return any;
}

CArchive& CArchive::operator<<(float f) {
  DWORD u;
  // Copies the bit pattern into an integer so that PutLE fixes the byte order, as for a DWORD.
  std::memcpy(&u, &f, sizeof u);
  return PutLE(u);
}

CArchive& CArchive::operator<<(double d) {
  ULONGLONG u;
  std::memcpy(&u, &d, sizeof u);
  return PutLE(u);
}

CArchive& CArchive::operator>>(float& f) {
  DWORD u;
  GetLE(u);
  std::memcpy(&f, &u, sizeof f);
  return *this;
}

CArchive& CArchive::operator>>(double& d) {
  ULONGLONG u;
  GetLE(u);
  std::memcpy(&d, &u, sizeof d);
  return *this;
}

void CArchive::WriteCount(DWORD_PTR dwCount) {
  // 0xFFFF is the escape, so a count of 65535 already takes the longer form: FF FF, then FF FF 00
  // 00.
  if (dwCount < 0xFFFF) {
    *this << (WORD)dwCount;
    return;
  }
  *this << (WORD)0xFFFF;
  if (dwCount < 0xFFFFFFFF) {
    *this << (DWORD)dwCount;
    return;
  }
  *this << (DWORD)0xFFFFFFFF << (ULONGLONG)dwCount;
}

DWORD_PTR CArchive::ReadCount() {
  WORD w;
  *this >> w;
  ULONGLONG n = w;
  if (w == 0xFFFF) {
    DWORD dw;
    *this >> dw;
    n = dw;
    if (dw == 0xFFFFFFFF) *this >> n;
  }
  // No archive holds more elements than an index can count, whatever the file can tell about its length.
  if (n > (ULONGLONG)INTPTR_MAX) Throw(CArchiveException::endOfFile);
  CheckAvailable(n);
  return (DWORD_PTR)n;
}

// Length prefix of a counted string.
void CArchive::WriteLength(ULONGLONG n) {
  // The WORD form stops below 0xFFFE because that value marks a 16-bit string. Length 254 is the
  // byte FE, 255 is FF FF 00, and 65534 is FF FF FF FE FF 00 00.
  if (n < 0xFF) {
    *this << (BYTE)n;
  } else if (n < 0xFFFE) {
    *this << (BYTE)0xFF << (WORD)n;
  } else if (n < 0xFFFFFFFF) {
    *this << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)n;
  } else {
    *this << (BYTE)0xFF << (WORD)0xFFFF << (DWORD)0xFFFFFFFF << n;
  }
}

// Mirrors WriteLength, one escape at a time. A 16-bit mark restarts the loop at the byte form, and
// the length then counts 16-bit units instead of bytes.
ULONGLONG CArchive::ReadLength(BOOL& bWide) {
  bWide = FALSE;
  for (;;) {
    BYTE b;
    *this >> b;
    if (b < 0xFF) return b;
    WORD w;
    *this >> w;
    if (w == 0xFFFE) {
      // The 16-bit mark; the real length follows, and only once.
      if (bWide) Throw(CArchiveException::genericException);
      bWide = TRUE;
      continue;
    }
    if (w < 0xFFFF) return w;
    DWORD dw;
    *this >> dw;
    if (dw < 0xFFFFFFFF) return dw;
    ULONGLONG q;
    *this >> q;
    return q;
  }
}

// Writes the mark, the length in UTF-16 units and then the units: "Hi" becomes FF FE FF 02 48 00
// 69 00.
void CArchive::WriteString16(const CString& s) {
  std::u16string w = s.ToUtf16();
  *this << (BYTE)0xFF << (WORD)0xFFFE;
  WriteLength(w.size());
  for (char16_t ch : w) *this << ch;
}

CString CArchive::ReadCountedString() {
  BOOL bWide;
  ULONGLONG n = ReadLength(bWide);
  // Keeps the doubling below and the later casts to int within range.
  if (n > (ULONGLONG)INT32_MAX) Throw(CArchiveException::endOfFile);
  ULONGLONG bytes = bWide ? n * 2 : n;
  CheckAvailable(bytes);
  std::string raw;
  // Memory grows only as data arrives. This matters when the file cannot tell its length and the
  // check above let the count through.
  while (raw.size() < bytes) {
    size_t chunk = (size_t)std::min<ULONGLONG>(bytes - raw.size(), nStringChunk);
    size_t at = raw.size();
    raw.resize(at + chunk);
    GetRaw(raw.data() + at, (UINT)chunk);
  }
  if (!bWide) return CString(raw);
  std::u16string w(n, u'\0');
  for (size_t i = 0; i < n; ++i) w[i] = (char16_t)((BYTE)raw[2 * i] | ((BYTE)raw[2 * i + 1] << 8));
  return CString(platform::Utf16ToUtf8(w.data(), (int)n));
}

CArchive& operator<<(CArchive& ar, const CString& s) {
  if (ar.m_bStrings16) {
    ar.WriteString16(s);
    return ar;
  }
  ar.WriteLength((ULONGLONG)s.GetLength());
  ar.Write((LPCTSTR)s, (UINT)s.GetLength());
  return ar;
}

// Needs no setting for the string form, since the mark in the data selects it; m_bStrings16
// affects storing alone.
CArchive& operator>>(CArchive& ar, CString& s) {
  s = ar.ReadCountedString();
  return ar;
}

void CRuntimeClass::Store(CArchive& ar) const {
  // The name goes out without a terminator; Load adds it back.
  WORD len = (WORD)std::strlen(m_lpszClassName);
  ar << (WORD)m_wSchema << len;
  ar.Write(m_lpszClassName, len);
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD schema, len;
  ar >> schema >> len;
  if (pwSchemaNum) *pwSchemaNum = schema;
  // Leaves room for the terminator, so 63 characters is the longest name accepted. ReadClass turns
  // the null into badClass.
  if (len >= nMaxClassName) return nullptr;
  char name[nMaxClassName];
  if (ar.Read(name, len) != len) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  name[len] = '\0';
  return FromName(name);
}

BOOL CArchive::WriteMappedTag(const void* p, DWORD dwClassFlag) {
  auto it = m_storeMap.find(p);
  if (it == m_storeMap.end()) return FALSE;
  DWORD index = it->second;
  // Class index 5 is written as 0x8005 and object index 5 as 0x0005. Class index 0x7FFF would give
  // 0xFFFF, the new-class tag, so from there on the escape and a DWORD are used, here 0x80007FFF.
  if (index < wBigObjectTag)
    *this << (WORD)((dwClassFlag >> 16) | index);
  else
    *this << wBigObjectTag << (DWORD)(dwClassFlag | index);
  return TRUE;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  if (!pClassRef || pClassRef->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);
  if (WriteMappedTag(pClassRef, dwBigClassTag)) return;
  if (m_nMapCount > nMaxMapCount) Throw(CArchiveException::badIndex);
  *this << wNewClassTag;
  pClassRef->Store(*this);
  // The class takes its number after its description, and before the object that caused it to be
  // written; ReadClass does the same.
  m_storeMap.emplace(pClassRef, m_nMapCount++);
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (!pOb) {
    *this << wNullTag;
    return;
  }
  if (WriteMappedTag(pOb, 0)) return;
  WriteClass(pOb->GetRuntimeClass());
  if (m_nMapCount > nMaxMapCount) Throw(CArchiveException::badIndex);
  // Registered before Serialize, so an object that refers back to itself, directly or through
  // others, is written as a tag instead of recursing forever. The first object of a new class gets
  // index 2 when its class got 1; a second one of that class reuses 0x8001 and gets 3.
  m_storeMap.emplace(pOb, m_nMapCount++);
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD wTag;
  *this >> wTag;
  DWORD obTag;
  // Brings both forms to one 32-bit layout: 0x8005 becomes 0x80000005 and 0x0005 becomes 5. The
  // new-class tag 0xFFFF also ends up with the class bit set, and is told apart below by wTag.
  if (wTag == wBigObjectTag)
    *this >> obTag;
  else
    obTag = ((DWORD)(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

  if (!(obTag & dwBigClassTag)) {
    // An object tag where a class was expected.
    if (!pObTag) Throw(CArchiveException::badClass);
    *pObTag = obTag;
    return nullptr;
  }

  const CRuntimeClass* pClass;
  UINT nSchema;
  if (wTag == wNewClassTag) {
    pClass = CRuntimeClass::Load(*this, &nSchema);
    if (!pClass || pClass->m_wSchema == 0xFFFF) Throw(CArchiveException::badClass);
    // A class reads other schemas of itself only when it says it can.
    if ((pClass->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema && !(pClass->m_wSchema & VERSIONABLE_SCHEMA))
      Throw(CArchiveException::badSchema);
    if (m_nMapCount > nMaxMapCount) Throw(CArchiveException::badIndex);
    m_loadArray.push_back({pClass, nullptr, nSchema});
    ++m_nMapCount;
  } else {
    DWORD index = obTag & ~dwBigClassTag;
    // Refuses the null entry, numbers not yet assigned and entries that hold an object.
    if (index == 0 || index >= m_loadArray.size() || !m_loadArray[index].pClass)
      Throw(CArchiveException::badIndex);
    pClass = m_loadArray[index].pClass;
    nSchema = m_loadArray[index].nSchema;
  }
  // Tested before the caller creates anything, so an object of an unwanted class is never
  // constructed.
  if (pClassRefRequested && !pClass->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
  if (pSchema) *pSchema = nSchema;
  return const_cast<CRuntimeClass*>(pClass);
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRequested) { return ReadObjectImpl(pClassRequested, FALSE); }

CObject* CArchive::ReadNewObject(const CRuntimeClass* pClassRequested) { return ReadObjectImpl(pClassRequested, TRUE); }

CObject* CArchive::ReadObjectImpl(const CRuntimeClass* pClassRequested, BOOL bNewOnly) {
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClass = ReadClass(pClassRequested, &nSchema, &obTag);
  if (!pClass) {
    if (bNewOnly && obTag != 0) Throw(CArchiveException::badIndex);
    // Tag 0 finds the null entry and returns null; an entry holding a class is no object.
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].pClass) Throw(CArchiveException::badIndex);
    CObject* pOb = m_loadArray[obTag].pObject;
    if (pOb && pClassRequested && !pOb->IsKindOf(pClassRequested)) Throw(CArchiveException::badClass);
    return pOb;
  }
  if (m_nReadDepth >= nMaxReadDepth) Throw(CArchiveException::badIndex);
  CObject* pOb = pClass->CreateObject();
  if (!pOb) Throw(CArchiveException::badClass);
  // An index, not a reference, because nested reads append to m_loadArray and may move its
  // elements.
  size_t slot = m_loadArray.size();
  if (m_nMapCount > nMaxMapCount) {
    delete pOb;
    Throw(CArchiveException::badIndex);
  }
  // Entered before Serialize, matching WriteObject, so references back to this object from inside
  // it resolve.
  m_loadArray.push_back({nullptr, pOb, 0});
  ++m_nMapCount;
  // Nested objects set their own schema, so the outer value is put back when this one ends, by
  // return or by exception.
  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  ++m_nReadDepth;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // Nothing read before this object can refer to it: it is discarded with the failed read.
    m_loadArray[slot].pObject = nullptr;
    m_nObjectSchema = nSchemaSave;
    --m_nReadDepth;
    delete pOb;
    throw;
  }
  m_nObjectSchema = nSchemaSave;
  --m_nReadDepth;
  return pOb;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring())
    WriteClass(pClassRef);
  else
    ReadClass(pClassRef);
}

// Takes the next number without writing or reading anything. Storing and loading code must call it
// at the same point in the sequence, or the numbers after it disagree.
void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (!pOb || m_storeMap.count(pOb)) return;
    m_storeMap.emplace(pOb, m_nMapCount++);
  } else {
    m_loadArray.push_back({nullptr, const_cast<CObject*>(pOb), 0});
    ++m_nMapCount;
  }
}

UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = (UINT)-1;
  return n;
}

namespace platform {
CObject* ArchiveReadObject(CArchive& ar, const CRuntimeClass* pClassRequested) {
  return ar.ReadObject(pClassRequested);
}
}  // namespace platform

CArchive& operator<<(CArchive& ar, const POINT& pt) { return ar << (LONG)pt.x << (LONG)pt.y; }
CArchive& operator>>(CArchive& ar, POINT& pt) {
  LONG x, y;
  // Reading into locals leaves pt unchanged if the archive ends between the two values.
  ar >> x >> y;
  pt.x = x;
  pt.y = y;
  return ar;
}
CArchive& operator<<(CArchive& ar, const SIZE& sz) { return ar << (LONG)sz.cx << (LONG)sz.cy; }
CArchive& operator>>(CArchive& ar, SIZE& sz) {
  LONG cx, cy;
  ar >> cx >> cy;
  sz.cx = cx;
  sz.cy = cy;
  return ar;
}
CArchive& operator<<(CArchive& ar, const RECT& rc) {
  return ar << (LONG)rc.left << (LONG)rc.top << (LONG)rc.right << (LONG)rc.bottom;
}
// Order must match the writer: left, top, right, bottom. The target is assigned once all four are
// read.
CArchive& operator>>(CArchive& ar, RECT& rc) {
  LONG l, t, r, b;
  ar >> l >> t >> r >> b;
  rc = {l, t, r, b};
  return ar;
}
