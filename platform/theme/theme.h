// The visual-styles interface. This platform draws the classic look only: no visual style is ever active, no
// window class has a theme, and every drawing or query call on a theme fails, so that each caller takes its
// classic path.
#pragma once
#include "platform/base/errors.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

typedef HANDLE HTHEME;

#define E_HANDLE ((HRESULT)0x80070006L)

// Null (last error E_NOTIMPL): no class has a theme here.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList);
// E_HANDLE: no theme handle exists that could be closed.
HRESULT CloseThemeData(HTHEME theme);
// E_HANDLE; nothing is drawn.
HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, const RECT* clip);
// E_HANDLE; nothing is drawn and the content rectangle is left as it is.
HRESULT DrawThemeEdge(HTHEME theme, HDC hdc, int part, int state, const RECT* rect, UINT edge, UINT flags,
                      RECT* content);
// E_HANDLE; the colour is left as it is.
HRESULT GetThemeColor(HTHEME theme, int part, int state, int prop, COLORREF* color);
// FALSE: visual styles are off.
BOOL IsThemeActive();
// FALSE: the application does not use visual styles.
BOOL IsAppThemed();

namespace platform {

// The visual-styles library is linked into the program: its exports by name (ignoring case), null for a name this
// platform does not provide, which callers treat as a missing export.
void* GetThemeLibraryProc(LPCSTR name);

}  // namespace platform
