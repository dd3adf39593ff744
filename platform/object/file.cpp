/*
 * Carries out file operations on a POSIX descriptor kept in m_hFile as a pointer-sized handle.
 * Open sets the handle, the ownership flag m_bCloseOnDelete and the name. Later calls pass the
 * descriptor to the system and turn a failure's errno into a thrown CFileException. Close and
 * Abort both return the object to the unopened state, after which Open can be used again.
 */
#include "platform/object/file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

namespace {
// Descriptor 0 is valid, so a null handle does not mean closed; only hFileNull (-1) does.
HANDLE FdHandle(int fd) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd)); }

// For "/data/a.txt" this checks "/data", for "/a.txt" it checks "/"; a name without a slash lies
// in the current folder and counts as having a parent.
bool ParentExists(LPCTSTR path) {
  CString parent(path);
  int slash = parent.ReverseFind('/');
  if (slash < 0) return true;
  parent = slash == 0 ? CString("/") : parent.Left(slash);
  struct stat st;
  return ::stat(parent, &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

CFile::CFile() : m_hFile(hFileNull), m_bCloseOnDelete(FALSE) {}

CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_bCloseOnDelete(FALSE) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : CFile() {
  // e only carries the reason out of Open; its fields go into the exception that is thrown.
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

int CFile::Fd() const { return static_cast<int>(reinterpret_cast<intptr_t>(m_hFile)); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_hFile != hFileNull) Abort();
  m_strFileName = lpszFileName;
  int flags = O_CLOEXEC;
  switch (nOpenFlags & 3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
  }
  // modeCreate empties an existing file unless modeNoTruncate is given: 0x1001 yields O_WRONLY,
  // O_CREAT and O_TRUNC, while 0x3001 leaves out O_TRUNC.
  if (nOpenFlags & modeCreate) {
    flags |= O_CREAT;
    if (!(nOpenFlags & modeNoTruncate)) flags |= O_TRUNC;
  }
  int fd = lpszFileName ? ::open(lpszFileName, flags, 0666) : -1;
  if (fd < 0) {
    // errno is saved before the stat in ParentExists can overwrite it; a null name is reported as
    // ENOENT.
    int err = lpszFileName ? errno : ENOENT;
    if (pError) {
      pError->m_cause = CFileException::ErrnoToException(err);
      // A missing folder is a bad path, as opposed to a missing file.
      if (err == ENOENT && lpszFileName && !ParentExists(lpszFileName)) pError->m_cause = CFileException::badPath;
      pError->m_lOsError = err;
      pError->m_strFileName = lpszFileName;
    }
    return FALSE;
  }
  m_hFile = FdHandle(fd);
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

ULONGLONG CFile::GetPosition() const {
  off_t pos = ::lseek(Fd(), 0, SEEK_CUR);
  if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
  return (ULONGLONG)pos;
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  int whence = nFrom == end ? SEEK_END : nFrom == current ? SEEK_CUR : SEEK_SET;
  off_t pos = ::lseek(Fd(), (off_t)lOff, whence);
  if (pos < 0) CFileException::ThrowErrno(errno, m_strFileName);
  return (ULONGLONG)pos;
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (::ftruncate(Fd(), (off_t)dwNewLen) != 0) CFileException::ThrowErrno(errno, m_strFileName);
}

ULONGLONG CFile::GetLength() const {
  struct stat st;
  if (::fstat(Fd(), &st) != 0) CFileException::ThrowErrno(errno, m_strFileName);
  return (ULONGLONG)st.st_size;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  UINT done = 0;
  // read may return less than asked, so the loop runs until the count is met or read returns 0:
  // 4096 asked may arrive as 1000, then 3096. A call interrupted by a signal is repeated.
  while (done < nCount) {
    ssize_t n = ::read(Fd(), static_cast<char*>(lpBuf) + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) break;
    done += (UINT)n;
  }
  return done;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  UINT done = 0;
  while (done < nCount) {
    ssize_t n = ::write(Fd(), static_cast<const char*>(lpBuf) + done, nCount - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      CFileException::ThrowErrno(errno, m_strFileName);
    }
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    done += (UINT)n;
  }
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  // EINVAL comes from descriptors that cannot be synchronised, such as pipes, and is ignored along
  // with EROFS.
  if (::fsync(Fd()) != 0 && errno != EINVAL && errno != EROFS) CFileException::ThrowErrno(errno, m_strFileName);
}

void CFile::Close() {
  // The error is held back until the state is cleared, so the object counts as closed even when
  // this throws, and the destructor does not close the descriptor a second time.
  int err = 0;
  if (m_hFile != hFileNull && m_bCloseOnDelete && ::close(Fd()) != 0) err = errno;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (err) CFileException::ThrowErrno(err);
}

void CFile::Abort() {
  if (m_hFile != hFileNull && m_bCloseOnDelete) ::close(Fd());
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

CString CFile::GetFileName() const {
  int slash = m_strFileName.ReverseFind('/');
  return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

CString CFile::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // A leading dot belongs to the title: ".profile" stays whole, while "a.tar.gz" gives "a.tar".
  return dot > 0 ? name.Left(dot) : name;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (::rename(lpszOldName, lpszNewName) != 0) CFileException::ThrowErrno(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (::unlink(lpszFileName) != 0) CFileException::ThrowErrno(errno, lpszFileName);
}
