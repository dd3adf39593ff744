// The process's surroundings: current directory, temporary folder and environment variables. Each answers the
// length copied, or, when the buffer is too small, the size needed with the terminating zero.
#pragma once
#include "platform/base/types.h"

#define ERROR_ENVVAR_NOT_FOUND 203L

BOOL SetCurrentDirectory(LPCTSTR path);
DWORD GetCurrentDirectory(DWORD size, LPTSTR buffer);
// $TMPDIR (else /tmp) with a trailing '/'.
DWORD GetTempPath(DWORD size, LPTSTR buffer);
// 0 with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariable(LPCTSTR name, LPTSTR buffer, DWORD size);

// The system version the platform reports, in the classic packing: major in the low byte, minor in the next, the
// build in the high word. It presents itself as version 6.1, build 7601.
DWORD GetVersion();

// The process's working-set limits; both -1 asks to give back the pages it does not use. The system manages pages
// itself here, so this only answers TRUE.
HANDLE GetCurrentProcess();
BOOL SetProcessWorkingSetSize(HANDLE hProcess, SIZE_T dwMinimumWorkingSetSize, SIZE_T dwMaximumWorkingSetSize);
