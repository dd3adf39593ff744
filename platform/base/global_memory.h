// Global memory handles: blocks addressed by a handle, locked to get their address.
#pragma once
#include "platform/base/types.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// A fixed block's handle is its address. Unknown handles fail with ERROR_INVALID_HANDLE instead of crashing.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Null on failure; a moveable block stays put while locked. GMEM_MODIFY changes only the flags.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
// TRUE while the block is still locked; FALSE (last error NO_ERROR) when the lock count reaches zero.
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// Lock count and GMEM_ flags, or GMEM_INVALID_HANDLE.
UINT GlobalFlags(HGLOBAL hMem);
// The handle of a block from its address.
HGLOBAL GlobalHandle(LPCVOID pMem);
// Null on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL hMem);
