/*
 * Tests byte arrays, variants, system message texts and OLE exceptions. Each test builds its own
 * values and shares no state with the others. The checks cover ownership as much as results: who
 * holds a lock, whether a copy has its own data, and who frees a text or an exception.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ole/automation.h"
#include "platform/ole/error_text.h"

TEST(SafeArray, ByteArrayAccessBoundsAndLockedDestroy) {
  SAFEARRAYBOUND bound{5, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_UI1, 1, &bound);
  ASSERT_NE(psa, nullptr);
  LONG lo = -1, hi = -1;
  EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 4);
  // Dimensions count from 1, so 2 lies outside this one-dimensional array.
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &hi), DISP_E_BADINDEX);
  void* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, &data), S_OK);
  std::memcpy(data, "abcde", 5);
  // The open access holds a lock, and the refused call must leave the array intact because it is
  // still used below.
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, RefusesOtherShapes) {
  SAFEARRAYBOUND bound{3, 0}, shifted{3, 1};
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_UI1, 1, &shifted), nullptr);
}

TEST(Variant, CopyIsDeepAndClearEmpties) {
  const BYTE bytes[] = {1, 2, 3};
  COleVariant a(bytes, 3);
  COleVariant b(a);
  ASSERT_EQ(b.vt, VT_ARRAY | VT_UI1);
  EXPECT_NE(b.parray, a.parray);
  EXPECT_EQ(std::memcmp(b.parray->pvData, bytes, 3), 0);
  // The variant held an array until now, so the assignment has to replace both the type and the
  // value.
  b = COleVariant((LONG)7);
  EXPECT_EQ(b.vt, VT_I4);
  EXPECT_EQ(b.lVal, 7);
  // Source and destination are the same, so clearing the destination first would destroy the value
  // to be copied.
  EXPECT_EQ(VariantCopy(&b, &b), S_OK);
  b.Clear();
  EXPECT_EQ(b.vt, VT_EMPTY);
  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x4242;
  EXPECT_EQ(VariantCopy(&b, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
}

TEST(FormatMessage, SystemTextsInAllocatedBuffer) {
  struct Case { HRESULT hr; const char* text; } cases[] = {
      {REGDB_E_CLASSNOTREG, "Class not registered.\r\n"},
      {CO_E_NOT_SUPPORTED, "This OLE service is not available on this system.\r\n"},
      {E_NOINTERFACE, "No such interface supported.\r\n"},
  };
  for (const Case& c : cases) {
    LPTSTR text = nullptr;
    const DWORD n = FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, (DWORD)c.hr,
                                  0, reinterpret_cast<LPTSTR>(&text), 0, nullptr);
    // With the allocate flag the buffer argument is really the address of a pointer, hence the
    // cast; the caller frees the text with LocalFree.
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(n, std::strlen(c.text));
    EXPECT_EQ(LocalFree(text), nullptr);
  }
  char small[4];
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, (DWORD)E_FAIL, 0, small, 4, nullptr), 0u);
  EXPECT_EQ(FormatMessage(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80001234u, 0, small, 4, nullptr), 0u);
}

TEST(OleException, CarriesCodeAndText) {
  try {
    AfxThrowOleException(REGDB_E_CLASSNOTREG);
  } catch (CException* e) {
    EXPECT_EQ(COleException::Process(e), REGDB_E_CLASSNOTREG);
    char text[64];
    EXPECT_TRUE(e->GetErrorMessage(text, sizeof text));
    EXPECT_STREQ(text, "Class not registered.\r\n");
    // The exception is caught by pointer, so the handler has to dispose of it.
    e->Delete();
  }
}
