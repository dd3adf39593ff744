// The program's module: its handle and the executable's real path. There is one module, the executable.
#pragma once
#include "platform/base/types.h"

#define ERROR_MOD_NOT_FOUND 126L

// Null or the executable's own file name (with or without folder) gives the executable's handle.
HMODULE GetModuleHandle(LPCTSTR moduleName);
// The executable's full path (from /proc/self/exe) for a null or the executable's handle; a path cut short
// answers size with ERROR_INSUFFICIENT_BUFFER, as the platform does.
DWORD GetModuleFileName(HMODULE module, LPTSTR fileName, DWORD size);
