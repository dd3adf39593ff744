// The system's texts for error codes (FormatMessage) and the local-memory release they are handed out with.
#pragma once
#include "platform/base/types.h"
#include "platform/ole/com.h"

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
// What the OLE services that need an object server, a class registry or compound files answer here.
#define CO_E_NOT_SUPPORTED ((HRESULT)0x80004021L)

// Only FORMAT_MESSAGE_FROM_SYSTEM: the text of a known code followed by "\r\n". With
// FORMAT_MESSAGE_ALLOCATE_BUFFER, lpBuffer receives (as LPTSTR*) a block to release with LocalFree; else the text is
// copied into nSize characters. The text's length, 0 for an unknown code, a null buffer or one too small.
DWORD FormatMessage(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId, LPTSTR lpBuffer,
                    DWORD nSize, void* Arguments);
// Null on success, as the system's.
HLOCAL LocalFree(HLOCAL hMem);
