// The framework's exceptions, thrown as pointers (throw new CArchiveException(...)) and caught as CException*;
// the catcher releases them with Delete(). TRY/CATCH/END_CATCH release them by themselves.
#pragma once
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CException : public CObject {
  DECLARE_DYNAMIC(CException)
public:
  explicit CException(BOOL bAutoDelete = TRUE) : m_bAutoDelete(bAutoDelete) {}
  ~CException() override;

  // Frees the exception unless it is a static one (constructed with bAutoDelete FALSE).
  void Delete();
  // Copies the message (truncated to nMaxError - 1 characters); FALSE when there is none.
  virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const;
  // Shows the message (else the string resource nMessageID) through the installed reporter; returns its answer.
  virtual int ReportError(UINT nType = 0, UINT nMessageID = 0) const;

  BOOL m_bAutoDelete;
};

// For exceptions that carry no detail beyond their class.
class CSimpleException : public CException {
  DECLARE_DYNAMIC(CSimpleException)
public:
  explicit CSimpleException(BOOL bAutoDelete = TRUE) : CException(bAutoDelete) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

protected:
  virtual LPCTSTR DefaultMessage() const { return "An unknown error occurred."; }
};

class CMemoryException : public CSimpleException {
  DECLARE_DYNAMIC(CMemoryException)
public:
  explicit CMemoryException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
  LPCTSTR DefaultMessage() const override { return "Out of memory."; }
};

class CNotSupportedException : public CSimpleException {
  DECLARE_DYNAMIC(CNotSupportedException)
public:
  explicit CNotSupportedException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
  LPCTSTR DefaultMessage() const override { return "Operation not supported."; }
};

class CResourceException : public CSimpleException {
  DECLARE_DYNAMIC(CResourceException)
public:
  explicit CResourceException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
  LPCTSTR DefaultMessage() const override { return "A required resource was unavailable."; }
};

// Thrown after the user has already been told (e.g. a failed validation): reports nothing.
class CInvalidArgException : public CSimpleException {
  DECLARE_DYNAMIC(CInvalidArgException)
public:
  explicit CInvalidArgException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}

protected:
  LPCTSTR DefaultMessage() const override { return "An invalid argument was encountered."; }
};

class CUserException : public CSimpleException {
  DECLARE_DYNAMIC(CUserException)
public:
  explicit CUserException(BOOL bAutoDelete = TRUE) : CSimpleException(bAutoDelete) {}
  int ReportError(UINT nType = 0, UINT nMessageID = 0) const override;

protected:
  LPCTSTR DefaultMessage() const override { return "The operation was cancelled."; }
};

class CArchiveException : public CException {
  DECLARE_DYNAMIC(CArchiveException)
public:
  enum {
    none = 0,
    genericException = 1,
    readOnly = 2,
    endOfFile = 3,
    writeOnly = 4,
    badIndex = 5,
    badClass = 6,
    badSchema = 7,
    bufferFull = 8
  };
  explicit CArchiveException(int cause = none, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  int m_cause;
  CString m_strFileName;
};

class CFileException : public CException {
  DECLARE_DYNAMIC(CFileException)
public:
  enum {
    none = 0,
    genericException = 1,
    fileNotFound = 2,
    badPath = 3,
    tooManyOpenFiles = 4,
    accessDenied = 5,
    invalidFile = 6,
    removeCurrentDir = 7,
    directoryFull = 8,
    badSeek = 9,
    hardIO = 10,
    sharingViolation = 11,
    lockViolation = 12,
    diskFull = 13,
    endOfFile = 14
  };
  explicit CFileException(int cause = none, LONG lOsError = -1, LPCTSTR lpszArchiveName = nullptr)
      : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName) {}
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;

  // Cause for an errno value.
  static int ErrnoToException(int nErrno);
  static int OsErrorToException(LONG lOsError) { return ErrnoToException((int)lOsError); }
  [[noreturn]] static void ThrowErrno(int nErrno, LPCTSTR lpszFileName = nullptr);
  [[noreturn]] static void ThrowOsError(LONG lOsError, LPCTSTR lpszFileName = nullptr);

  int m_cause;
  LONG m_lOsError;  // errno here
  CString m_strFileName;
};

[[noreturn]] void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName = nullptr);
[[noreturn]] void AfxThrowFileException(int cause, LONG lOsError = -1, LPCTSTR lpszFileName = nullptr);
[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowUserException();
[[noreturn]] void AfxThrowInvalidArgException();

namespace platform {
// Shows an exception's message to the user and returns the answer (an IDOK-style code). The dialogs area installs
// a message box; without one the message goes to stderr and the answer is 1 (OK).
using ExceptionReporter = int (*)(LPCTSTR message, UINT nType);
void SetExceptionReporter(ExceptionReporter reporter);

// Scope of one TRY: releases the exception its CATCH block caught when the block ends, unless rethrown.
class ExceptionLink {
public:
  ExceptionLink();
  ~ExceptionLink();
  ExceptionLink(const ExceptionLink&) = delete;
  ExceptionLink& operator=(const ExceptionLink&) = delete;
  CException* m_pException = nullptr;
  // An exception deleted by hand inside a CATCH block must not be deleted again by its link.
  static void Forget(CException* e);

private:
  ExceptionLink* m_pPrev;
};
}  // namespace platform

#define TRY \
  { \
    platform::ExceptionLink _afxExceptionLink; \
    try {
#define CATCH(class_name, e) \
  } \
  catch (class_name * e) { \
    _afxExceptionLink.m_pException = e;
#define AND_CATCH(class_name, e) CATCH(class_name, e)
#define END_CATCH \
  } \
  }
#define CATCH_ALL(e) CATCH(CException, e)
#define AND_CATCH_ALL(e) CATCH(CException, e)
#define END_CATCH_ALL END_CATCH
#define END_TRY END_CATCH
#define THROW(e) throw e
#define THROW_LAST() \
  do { \
    _afxExceptionLink.m_pException = nullptr; \
    throw; \
  } while (0)
