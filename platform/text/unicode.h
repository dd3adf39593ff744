// UTF-8 <-> UTF-16 conversion and the platform's MultiByteToWideChar/WideCharToMultiByte.
#pragma once
#include <string>

#include "platform/base/types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_UTF8 65001

namespace platform {
// len -1: up to the terminating NUL. Invalid sequences become U+FFFD.
std::string Utf16ToUtf8(const char16_t* s, int len);
std::u16string Utf8ToUtf16(const char* s, int len);
}  // namespace platform

// Every 8-bit code page is UTF-8 here. Sizes count characters of the target including the NUL when cchSrc is -1.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst);
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst, LPCSTR defChar,
                        LPBOOL usedDefault);
