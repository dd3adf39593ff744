/*
 * Turns a fixed set of status codes into English text. FormatMessage looks the code up, then
 * writes the text with a line end either into the caller's buffer or into a malloc block that
 * LocalFree releases.
 */
#include "platform/ole/error_text.h"

#include <cstdlib>
#include <cstring>

namespace {

const char* SystemText(DWORD code) {
  switch ((HRESULT)code) {
    case S_OK: return "The operation completed successfully.";
    case E_NOTIMPL: return "Not implemented.";
    case E_NOINTERFACE: return "No such interface supported.";
    case E_POINTER: return "Invalid pointer.";
    case E_FAIL: return "Unspecified error.";
    case E_UNEXPECTED: return "Catastrophic failure.";
    case E_OUTOFMEMORY: return "Not enough memory resources are available to complete this operation.";
    case E_INVALIDARG: return "The parameter is incorrect.";
    case REGDB_E_CLASSNOTREG: return "Class not registered.";
    case CO_E_NOT_SUPPORTED: return "This OLE service is not available on this system.";
    default: return nullptr;
  }
}

}  // namespace

DWORD FormatMessage(DWORD dwFlags, LPCVOID, DWORD dwMessageId, DWORD, LPTSTR lpBuffer, DWORD nSize, void*) {
  const char* text = (dwFlags & FORMAT_MESSAGE_FROM_SYSTEM) ? SystemText(dwMessageId) : nullptr;
  if (!text || !lpBuffer) return 0;
  // "Not implemented." has 16 characters, so len is 18 and the buffer needs 19 with the
  // terminator.
  const size_t len = std::strlen(text) + 2;  // with "\r\n"
  char* out;
  if (dwFlags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    out = static_cast<char*>(std::malloc(len + 1));
    if (!out) return 0;
    *reinterpret_cast<LPTSTR*>(lpBuffer) = out;
  } else {
    // Nothing is written to a buffer that is too small; the text is not cut.
    if (nSize < len + 1) return 0;
    out = lpBuffer;
  }
  std::memcpy(out, text, len - 2);
  // The count of 3 includes the terminating null.
  std::memcpy(out + len - 2, "\r\n", 3);
  return (DWORD)len;
}

HLOCAL LocalFree(HLOCAL hMem) {
  std::free(hMem);
  return nullptr;
}
