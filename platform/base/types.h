// Integer, character and handle types of the platform, with their usual names.
#pragma once
#include <cstddef>
#include <cstdint>

// Maps the Windows and MFC names onto standard C++ types, so code written with them compiles here.
// LONG, DWORD and HRESULT keep 32 bits even where long has 64, while WPARAM, LPARAM and the _PTR
// types are as wide as a pointer. Calling-convention words expand to nothing, and the packing
// macros move 16-bit halves in and out of those integers.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef unsigned int UINT;
typedef int INT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
// Being a typedef, it cannot be combined with unsigned; ULONGLONG is the unsigned form.
typedef int64_t __int64;
typedef double DOUBLE;
typedef float FLOAT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef WORD LANGID;
typedef WORD ATOM;
typedef LONG HRESULT;

// 8-bit strings are UTF-8; TCHAR is char.
typedef char TCHAR;
typedef unsigned char _TUCHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
// 16-bit characters exist for the archive and COM forms that need them.
typedef char16_t WCHAR;
// WCHAR is char16_t, a type distinct from wchar_t, so literals for it need the u prefix, not L.
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef WORD* LPWORD;
typedef int* LPINT;
typedef UINT* LPUINT;

#ifndef _T
#define _T(x) x
#endif
#ifndef _TEXT
#define _TEXT(x) x
#endif
#ifndef TEXT
#define TEXT(x) x
#endif

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define CALLBACK
#define WINAPI
#define APIENTRY
#define PASCAL
#define AFXAPI
#define AFX_CDECL
#define AFX_STATIC static
#define AFX_STATIC_DATA static
#define AFX_INLINE inline
#define AFX_DATA
#define AFX_EXT_CLASS
#define AFX_CORE_DATA
#define __stdcall
#define __cdecl
#define FAR
#define NEAR
#define far
#define near
#define CONST const
#define VOID void
#define IN
#define OUT
#define OPTIONAL
#define UNREFERENCED_PARAMETER(p) ((void)(p))

// Handles are opaque pointers, distinct types so overloads stay unambiguous.
#define VXA_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
typedef void* HANDLE;
typedef HANDLE* LPHANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
// HWND and HDC point to different structs, so passing one for the other does not compile.
VXA_DECLARE_HANDLE(HWND);
VXA_DECLARE_HANDLE(HINSTANCE);
VXA_DECLARE_HANDLE(HKEY);
VXA_DECLARE_HANDLE(HDC);
VXA_DECLARE_HANDLE(HMENU);
VXA_DECLARE_HANDLE(HICON);
VXA_DECLARE_HANDLE(HRSRC);
VXA_DECLARE_HANDLE(HACCEL);
VXA_DECLARE_HANDLE(HHOOK);
// An alias, not a new type: overloads on HMODULE and HINSTANCE would collide, as would HCURSOR and
// HICON.
typedef HINSTANCE HMODULE;
typedef HICON HCURSOR;
// As void*, it takes any pen, brush or font handle implicitly, but going back needs a cast.
typedef void* HGDIOBJ;
VXA_DECLARE_HANDLE(HPEN);
VXA_DECLARE_HANDLE(HBRUSH);
VXA_DECLARE_HANDLE(HFONT);
VXA_DECLARE_HANDLE(HBITMAP);
VXA_DECLARE_HANDLE(HRGN);
VXA_DECLARE_HANDLE(HPALETTE);
typedef HKEY* PHKEY;

// The framework's iteration cookie for lists and maps.
struct __POSITION {};
typedef __POSITION* POSITION;

#define MAKEWORD(a, b) ((WORD)(((BYTE)((DWORD_PTR)(a) & 0xff)) | ((WORD)((BYTE)((DWORD_PTR)(b) & 0xff))) << 8))
// The high half is widened to DWORD before the shift, so 0x8000 and above never shift into an
// int's sign bit. MAKELONG(0x5678, 0x1234) is 0x12345678.
#define MAKELONG(a, b) ((LONG)(((WORD)((DWORD_PTR)(a) & 0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(b) & 0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l) & 0xffff))
// The cast to WORD keeps bits 16 to 31 only, even of a 64-bit value.
#define HIWORD(l) ((WORD)((DWORD_PTR)(l) >> 16))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w) & 0xff))
#define HIBYTE(w) ((BYTE)((DWORD_PTR)(w) >> 8))
// The DWORD step stops sign extension: a high half of 0x8000 gives 0x80000000, with the upper 32
// bits of a 64-bit WPARAM zero.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign: 0xFFFB reads as -5, not 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

#define INFINITE 0xFFFFFFFF
#define MAX_PATH 260
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256

#ifndef min
template <class A, class B> constexpr auto vxa_min(A a, B b) { return a < b ? a : b; }
template <class A, class B> constexpr auto vxa_max(A a, B b) { return a > b ? a : b; }
#endif

// For true arrays only; a pointer compiles too but yields a meaningless count.
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
// The argument is dropped unevaluated, so it must have no needed side effects; VERIFY still
// evaluates its own.
#define ASSERT(x) ((void)0)
#define VERIFY(x) ((void)(x))
#define ASSERT_VALID(x) ((void)0)
#define TRACE(...) ((void)0)
#define TRACE0(x) ((void)0)
#define UNUSED_ALWAYS(x) ((void)(x))
