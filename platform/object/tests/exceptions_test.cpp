/*
 * Checks how exceptions are thrown as pointers, recognised by class, turned into messages and
 * released by whoever catches them. The tests use both plain try blocks and the TRY and CATCH
 * macros, which differ in who calls Delete. The reporting test installs a callback that records
 * its calls in file-level variables and removes it again at the end.
 */
#include "platform/object/exceptions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/resources/resource.h"

TEST(Exceptions, ThrownAsPointersCaughtByBaseClass) {
  int cause = -1;
  try {
    AfxThrowArchiveException(CArchiveException::badSchema, "layout");
  } catch (CException* e) {
    // The handler catches by base class, so the runtime class is confirmed before the cast below.
    ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
    cause = static_cast<CArchiveException*>(e)->m_cause;
    char text[256];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_NE(nullptr, std::strstr(text, "layout"));
    e->Delete();
  }
  EXPECT_EQ(7, cause);

  struct Case {
    void (*thrower)();
    const CRuntimeClass* cls;
  } cases[] = {
      {[] { AfxThrowMemoryException(); }, RUNTIME_CLASS(CMemoryException)},
      {[] { AfxThrowNotSupportedException(); }, RUNTIME_CLASS(CNotSupportedException)},
      {[] { AfxThrowResourceException(); }, RUNTIME_CLASS(CResourceException)},
      {[] { AfxThrowUserException(); }, RUNTIME_CLASS(CUserException)},
      {[] { AfxThrowFileException(CFileException::diskFull, 28, "x"); }, RUNTIME_CLASS(CFileException)},
  };
  for (const Case& c : cases) {
    const CRuntimeClass* got = nullptr;
    try {
      c.thrower();
    } catch (CException* e) {
      // The class is read before Delete, while the object still exists.
      got = e->GetRuntimeClass();
      e->Delete();
    }
    EXPECT_EQ(c.cls, got);
  }
}

TEST(Exceptions, MessagesTruncateToTheBuffer) {
  CFileException e(CFileException::fileNotFound, 2, "/tmp/missing");
  char small[6];
  EXPECT_TRUE(e.GetErrorMessage(small, sizeof small));
  // Six bytes hold five characters and the terminator, and a shortened message still counts as
  // success.
  EXPECT_EQ(5u, std::strlen(small));
  EXPECT_FALSE(CException().GetErrorMessage(small, sizeof small));
  EXPECT_EQ(CFileException::fileNotFound, CFileException::ErrnoToException(ENOENT));
  EXPECT_EQ(CFileException::accessDenied, CFileException::ErrnoToException(EACCES));
}

namespace {
int g_reported = 0;
std::string g_lastReport;
// Returns 2 so the test can see that ReportError passes on the reporter's answer.
int Reporter(LPCTSTR text, UINT) {
  ++g_reported;
  g_lastReport = text;
  return 2;
}
// Built at namespace scope, so the string is registered before the test looks it up.
const platform::ResourceRegistrar kStrings{{61234, "Saving failed."}};
}  // namespace

TEST(Exceptions, ReportErrorGoesThroughTheReporterExceptForUserExceptions) {
  platform::SetExceptionReporter(Reporter);
  EXPECT_EQ(2, CMemoryException().ReportError());
  EXPECT_EQ("Out of memory.", g_lastReport);
  EXPECT_EQ(0, CUserException().ReportError());
  // Without a message of its own the exception shows the given string resource.
  CException().ReportError(0, 61234);
  EXPECT_EQ("Saving failed.", g_lastReport);
  platform::SetExceptionReporter(nullptr);
  // Two calls, for the memory exception and the plain one. The user exception returned 0 without
  // reaching the reporter.
  EXPECT_EQ(2, g_reported);
}

// The macro forms release the caught exception themselves (ASan reports a leak or double free otherwise).
TEST(Exceptions, MacroFormsCatchByClassAndRelease) {
  int which = 0;
  TRY {
    THROW(new CFileException(CFileException::badSeek));
  }
  CATCH(CArchiveException, e) {
    which = 1;
  }
  AND_CATCH(CFileException, e) {
    // The values tell the outcomes apart: 0 no handler, 1 the wrong class, 2 the right class and
    // cause, 3 the right class with another cause.
    which = e->m_cause == CFileException::badSeek ? 2 : 3;
  }
  END_CATCH
  EXPECT_EQ(2, which);

  // Delete() by hand inside a CATCH block is safe too.
  TRY {
    AfxThrowUserException();
  }
  CATCH_ALL(e) {
    e->Delete();
  }
  END_CATCH_ALL

  // THROW_LAST hands the same exception on to the outer handler, which then owns it.
  CException* inner = nullptr;
  CException* outer = nullptr;
  try {
    TRY {
      AfxThrowNotSupportedException();
    }
    CATCH(CNotSupportedException, e) {
      inner = e;
      THROW_LAST();
    }
    END_CATCH
  } catch (CException* e) {
    outer = e;
    e->Delete();
  }
  // The exception is already deleted, so only the addresses are compared.
  EXPECT_EQ(inner, outer);
  EXPECT_NE(nullptr, outer);

  // A class the handlers do not name passes through untouched.
  bool passed = false;
  try {
    TRY {
      AfxThrowMemoryException();
    }
    CATCH(CArchiveException, e) {
    }
    END_CATCH
  } catch (CMemoryException* e) {
    passed = true;
    e->Delete();
  }
  EXPECT_TRUE(passed);
}

TEST(Exceptions, StaticExceptionsAreNotDeleted) {
  // FALSE turns off automatic deletion, so Delete leaves the object alone. It has static storage
  // and must never be freed.
  static CMemoryException s_static(FALSE);
  try {
    throw &s_static;
  } catch (CException* e) {
    e->Delete();
  }
  EXPECT_TRUE(s_static.IsKindOf(RUNTIME_CLASS(CMemoryException)));
}
