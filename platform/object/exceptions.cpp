/*
 * Throws the framework's exceptions, turns their causes into text and manages their lifetime. They
 * are thrown as pointers to heap objects, so a handler catches a pointer and ends with Delete.
 * ExceptionLink objects form a chain for each thread and delete the exception they hold when their
 * scope ends, while the exception's destructor clears links that still point to it. For display,
 * ReportError asks GetErrorMessage for text and passes it to the installed reporter, or to stderr
 * when there is none.
 */
#include "platform/object/exceptions.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)

namespace {
// Head of the current thread's chain of links; the reporter below is shared by all threads, hence
// atomic.
thread_local platform::ExceptionLink* t_innermostLink = nullptr;
std::atomic<platform::ExceptionReporter> g_reporter{nullptr};

BOOL CopyMessage(LPCTSTR text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  // Cleared even when there is no buffer to fill and the call returns FALSE.
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  size_t n = std::strlen(text);
  // Room is kept for the terminator: with nMaxError 4, "abcdef" is stored as "abc".
  if (n >= nMaxError) n = nMaxError - 1;
  std::memcpy(lpszError, text, n);
  lpszError[n] = '\0';
  return TRUE;
}

// The text for a cause (unknown causes read as the generic one at index 1), with the file's name.
BOOL CauseMessage(const char* const* texts, int count, int cause, const CString& name, LPTSTR lpszError,
                  UINT nMaxError, UINT* pnHelpContext) {
  // The cause is used directly as an index, so each table must follow the order of its cause
  // values and hold at least two entries.
  CString s((cause >= 0 && cause < count) ? texts[cause] : texts[1]);
  if (!name.IsEmpty()) s += " (" + name + ")";
  return CopyMessage(s, lpszError, nMaxError, pnHelpContext);
}
}  // namespace

namespace platform {
void SetExceptionReporter(ExceptionReporter reporter) { g_reporter.store(reporter); }

// Links must be destroyed in the reverse order of their creation, since the destructor makes
// m_pPrev the head again.
ExceptionLink::ExceptionLink() : m_pPrev(t_innermostLink) { t_innermostLink = this; }

ExceptionLink::~ExceptionLink() {
  // Unlinks first, so the Forget call triggered by Delete visits just the outer links. If one of
  // them holds the same exception it is cleared and will not delete it a second time.
  t_innermostLink = m_pPrev;
  if (CException* e = m_pException) {
    m_pException = nullptr;
    e->Delete();
  }
}

void ExceptionLink::Forget(CException* e) {
  // Walks the whole chain, as several links may hold e. Links of other threads are not reached.
  for (ExceptionLink* l = t_innermostLink; l; l = l->m_pPrev)
    if (l->m_pException == e) l->m_pException = nullptr;
}
}  // namespace platform

// Runs however the exception is destroyed, so a handler may call Delete while a link still holds
// the pointer.
CException::~CException() { platform::ExceptionLink::Forget(this); }

void CException::Delete() {
  // With m_bAutoDelete unset the object survives and its owner must dispose of it; otherwise the
  // pointer is dead after this call.
  if (m_bAutoDelete) delete this;
}

// The base class has no text of its own. Returning FALSE makes ReportError fall back to the
// caller's message ID.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (lpszError && nMaxError) *lpszError = '\0';
  return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID) const {
  char buf[512];
  CString text;
  // Tries the exception's own text, cut to 511 characters, then the string resource nMessageID if
  // it is not 0, then a fixed sentence.
  if (GetErrorMessage(buf, sizeof buf))
    text = buf;
  else if (!nMessageID || !text.LoadString(nMessageID))
    text = "An unknown error occurred.";
  // Loaded once into r, so a reporter removed by another thread between the test and the call
  // cannot leave a null pointer here.
  if (platform::ExceptionReporter r = g_reporter.load()) return r(text, nType);
  std::fprintf(stderr, "%s\n", (LPCTSTR)text);
  return 1;
}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(DefaultMessage(), lpszError, nMaxError, pnHelpContext);
}

// Shows nothing and bypasses the reporter.
int CUserException::ReportError(UINT, UINT) const { return 0; }

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // Indexed by m_cause, so a new cause needs its text at the matching position. With nine entries,
  // causes -1 and 9 both read as entry 1.
  static const char* const texts[] = {
      "No error occurred.",
      "An unexpected error occurred while accessing the archive.",
      "Tried to write to an archive opened for loading.",
      "Tried to read past the end of the archive.",
      "Tried to read from an archive opened for storing.",
      "The archive has an invalid format.",
      "Tried to read an object of the wrong type from the archive.",
      "The archive holds an unsupported version of an object.",
      "The archive's buffer is full.",
  };
  return CauseMessage(texts, (int)_countof(texts), m_cause, m_strFileName, lpszError, nMaxError, pnHelpContext);
}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  // Same rule as the archive table: position is the cause value, here 0 to 14.
  static const char* const texts[] = {
      "No error occurred.",
      "An unspecified error occurred while accessing the file.",
      "The file could not be found.",
      "The path is invalid.",
      "Too many files are open.",
      "Access to the file was denied.",
      "The file handle is invalid.",
      "The current working directory cannot be removed.",
      "The directory is full.",
      "The file pointer could not be set.",
      "A hardware error occurred while accessing the file.",
      "A sharing violation occurred while accessing the file.",
      "A locking violation occurred while accessing the file.",
      "The disk is full.",
      "Tried to access the file past its end.",
  };
  return CauseMessage(texts, (int)_countof(texts), m_cause, m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// Folds many errno values into few causes, so the result cannot be turned back into the errno;
// ThrowErrno passes the original number along as well.
int CFileException::ErrnoToException(int nErrno) {
  switch (nErrno) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case EBUSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    case ESPIPE:
    // EINVAL counts as a seek error whichever call produced it.
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ENOLCK:
    case EDEADLK: return lockViolation;
    default: return genericException;
  }
}

void CFileException::ThrowErrno(int nErrno, LPCTSTR lpszFileName) {
  throw new CFileException(ErrnoToException(nErrno), nErrno, lpszFileName);
}

// The number is taken as an errno value, not as a Windows error code.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) { ThrowErrno((int)lOsError, lpszFileName); }

// The new object belongs to whoever catches it.
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
// Uses the caller's cause as given; lOsError is passed along and not translated, unlike in
// ThrowErrno.
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
