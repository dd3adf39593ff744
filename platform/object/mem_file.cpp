/*
 * Implements the CFile operations over a memory block described by a position, a content length
 * (m_nFileSize) and a capacity (m_nBufferSize). Write and SetLength call GrowFile when the
 * capacity is too small; it obtains memory through the virtual Alloc and Realloc, and Close
 * returns it through Free. CSharedFile overrides these three to work on a global memory handle and
 * shares the rest. m_bAutoDelete decides whether Close may free the block.
 */
#include "platform/object/mem_file.h"

#include "platform/base/global_memory.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CMemFile, CFile)

CMemFile::CMemFile(UINT nGrowBytes)
    : m_nGrowBytes(nGrowBytes), m_nPosition(0), m_nBufferSize(0), m_nFileSize(0), m_lpBuffer(nullptr),
      m_bAutoDelete(TRUE) {}

CMemFile::CMemFile(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) : CMemFile(nGrowBytes) {
  Attach(lpBuffer, nBufferSize, nGrowBytes);
}

CMemFile::~CMemFile() {
  if (m_lpBuffer) CMemFile::Close();
}

void CMemFile::Attach(BYTE* lpBuffer, UINT nBufferSize, UINT nGrowBytes) {
  if (m_lpBuffer) Close();
  m_lpBuffer = lpBuffer;
  m_nBufferSize = lpBuffer ? nBufferSize : 0;
  m_nGrowBytes = nGrowBytes;
  // Without growth the buffer's bytes are the content; with growth they are only capacity.
  // Attaching 100 bytes therefore gives a length of 100 or 0.
  m_nFileSize = nGrowBytes == 0 ? m_nBufferSize : 0;
  m_nPosition = 0;
  m_bAutoDelete = FALSE;
}

BYTE* CMemFile::Detach() {
  BYTE* p = m_lpBuffer;
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
  return p;
}

BYTE* CMemFile::Alloc(SIZE_T nBytes) { return static_cast<BYTE*>(std::malloc(nBytes ? nBytes : 1)); }

BYTE* CMemFile::Realloc(BYTE* lpMem, SIZE_T nBytes) {
  return static_cast<BYTE*>(std::realloc(lpMem, nBytes ? nBytes : 1));
}

void CMemFile::Free(BYTE* lpMem) { std::free(lpMem); }

void CMemFile::GrowFile(SIZE_T dwNewLen) {
  if (dwNewLen <= m_nBufferSize) return;
  if (m_nGrowBytes == 0) AfxThrowMemoryException();
  // Rounds up to whole steps: 1500 bytes with a step of 1024 gives 2 steps, so 2048 bytes.
  SIZE_T steps = (dwNewLen + m_nGrowBytes - 1) / m_nGrowBytes;
  if (steps > SIZE_MAX / m_nGrowBytes) AfxThrowMemoryException();
  SIZE_T newSize = steps * m_nGrowBytes;
  BYTE* p;
  if (!m_lpBuffer) {
    p = Alloc(newSize);
  } else if (m_bAutoDelete) {
    p = Realloc(m_lpBuffer, newSize);
  } else {
    // The caller's buffer is not ours to reallocate or free: copy out of it.
    p = Alloc(newSize);
    if (p) std::memcpy(p, m_lpBuffer, m_nFileSize);
  }
  if (!p) AfxThrowMemoryException();
  // The members change only once the memory is there, so a failed growth leaves the pointer,
  // capacity and ownership flag as they were.
  m_lpBuffer = p;
  m_nBufferSize = newSize;
  m_bAutoDelete = TRUE;
}

ULONGLONG CMemFile::Seek(LONGLONG lOff, UINT nFrom) {
  LONGLONG base = nFrom == end ? (LONGLONG)m_nFileSize : nFrom == current ? (LONGLONG)m_nPosition : 0;
  LONGLONG pos;
  if (__builtin_add_overflow(base, lOff, &pos) || pos < 0)
    AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  // A position past the end is accepted and allocates nothing; Read returns 0 there.
  m_nPosition = (SIZE_T)pos;
  return m_nPosition;
}

void CMemFile::SetLength(ULONGLONG dwNewLen) {
  if (dwNewLen > m_nBufferSize) GrowFile((SIZE_T)dwNewLen);
  // The gained bytes are cleared because the block may still hold old data there, for example
  // after the file was shortened.
  if (dwNewLen > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, (SIZE_T)dwNewLen - m_nFileSize);
  if (dwNewLen < m_nPosition) m_nPosition = (SIZE_T)dwNewLen;
  m_nFileSize = (SIZE_T)dwNewLen;
}

UINT CMemFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0 || m_nPosition >= m_nFileSize) return 0;
  SIZE_T n = m_nFileSize - m_nPosition;
  if (n > nCount) n = nCount;
  std::memcpy(lpBuf, m_lpBuffer + m_nPosition, n);
  m_nPosition += n;
  return (UINT)n;
}

void CMemFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  SIZE_T endPos = m_nPosition + nCount;
  if (endPos > m_nBufferSize) GrowFile(endPos);
  // A write after a seek past the end fills the gap with zeros.
  if (m_nPosition > m_nFileSize) std::memset(m_lpBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
  std::memcpy(m_lpBuffer + m_nPosition, lpBuf, nCount);
  m_nPosition = endPos;
  // Overwriting inside the content keeps its length: 10 bytes written at position 5 of 100 leave
  // 100, at position 95 they make it 105.
  if (endPos > m_nFileSize) m_nFileSize = endPos;
}

void CMemFile::Close() {
  if (m_lpBuffer && m_bAutoDelete) Free(m_lpBuffer);
  m_lpBuffer = nullptr;
  m_nBufferSize = m_nFileSize = m_nPosition = 0;
  m_bAutoDelete = TRUE;
}

// CSharedFile keeps its block locked while it works on it; handing it out unlocks it.
IMPLEMENT_DYNAMIC(CSharedFile, CMemFile)

CSharedFile::CSharedFile(UINT nAllocFlags, UINT nGrowBytes)
    : CMemFile(nGrowBytes), m_nAllocFlags(nAllocFlags), m_hGlobalMemory(nullptr), m_bAllowGrow(TRUE) {}

// The handle must be released here: once ~CMemFile runs, the virtual Free is CMemFile's own, which
// would pass the global block to std::free.
CSharedFile::~CSharedFile() { CSharedFile::Close(); }

BYTE* CSharedFile::Alloc(SIZE_T nBytes) {
  HGLOBAL h = GlobalAlloc(m_nAllocFlags, nBytes);
  if (!h) return nullptr;
  m_hGlobalMemory = h;
  return static_cast<BYTE*>(GlobalLock(h));
}

BYTE* CSharedFile::Realloc(BYTE*, SIZE_T nBytes) {
  if (!m_bAllowGrow) return nullptr;
  // Unlocked so that GlobalReAlloc may move the block, then locked again to get its new address.
  // After a failure the old handle is still valid and is locked again.
  GlobalUnlock(m_hGlobalMemory);
  HGLOBAL h = GlobalReAlloc(m_hGlobalMemory, nBytes, GMEM_MOVEABLE);
  if (!h) {
    GlobalLock(m_hGlobalMemory);
    return nullptr;
  }
  m_hGlobalMemory = h;
  return static_cast<BYTE*>(GlobalLock(h));
}

void CSharedFile::Free(BYTE*) {
  if (!m_hGlobalMemory) return;
  GlobalUnlock(m_hGlobalMemory);
  GlobalFree(m_hGlobalMemory);
  m_hGlobalMemory = nullptr;
}

HGLOBAL CSharedFile::Detach() {
  HGLOBAL h = m_hGlobalMemory;
  if (h) {
    GlobalUnlock(h);
    // Trim to the content so that a reader taking the whole block sees no stale tail.
    if (HGLOBAL trimmed = GlobalReAlloc(h, m_nFileSize, 0)) h = trimmed;
  }
  m_hGlobalMemory = nullptr;
  // Clears the base class's state without calling Free, since the handle now belongs to the
  // caller.
  CMemFile::Detach();
  return h;
}

void CSharedFile::SetHandle(HGLOBAL hGlobalMemory, BOOL bAllowGrow) {
  // Close also resets m_bAllowGrow to TRUE, so the caller's choice has to be stored after it.
  Close();
  BYTE* p = static_cast<BYTE*>(GlobalLock(hGlobalMemory));
  if (!p) AfxThrowMemoryException();
  m_hGlobalMemory = hGlobalMemory;
  m_lpBuffer = p;
  m_nBufferSize = m_nFileSize = GlobalSize(hGlobalMemory);
  m_nPosition = 0;
  // The file now owns the handle, and Close frees it. TRUE also sends growth through Realloc,
  // which is where m_bAllowGrow is checked.
  m_bAutoDelete = TRUE;
  m_bAllowGrow = bAllowGrow;
}

void CSharedFile::Close() {
  CMemFile::Close();
  m_bAllowGrow = TRUE;
}
