// Guarded access to the visual-styles library: every wrapper calls the library's entry point when it was resolved
// and otherwise answers the classic-look value, so callers never test for the library themselves.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/theme/theme.h"
#include "platform/window/input.h"

// The entry points resolved by name, in this order.
enum { GX_THEME_ENTRY_COUNT = 47 };
extern const char* const GxThemeEntryTable[GX_THEME_ENTRY_COUNT];

struct GX_THEME_LIBRARY_STATE {
  HMODULE m_hThemeModule = nullptr;
  HMODULE m_hUserModule = nullptr;
  void* m_pfn[GX_THEME_ENTRY_COUNT] = {};  // indexed like GxThemeEntryTable; null = missing export
  void* m_pfnTrackMouseEvent = nullptr;
  BOOL m_bComCtl6 = FALSE;  // common controls of version 6.0 or later
};
GX_THEME_LIBRARY_STATE* GxGetThemeLibraryState();

// Resolves the entry points (once: 1 at once when both modules are set); always 1.
int GxLoadThemeLibrary();
// Clears every entry point and both module handles; always 1.
int GxFreeThemeLibrary();
// Sets the common-controls flag from the library's version (5.0 when it cannot be asked).
void GxCheckCommonControlsVersion();

HTHEME GxOpenThemeData(HWND hwnd, LPCWSTR pszClassList);                        // 0 without the entry
HRESULT GxCloseThemeData(HTHEME hTheme);                                        // E_FAIL without the entry
HRESULT GxDrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                              const RECT* pClipRect);                            // E_FAIL without the entry
HRESULT GxDrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect, UINT uEdge,
                        UINT uFlags, RECT* pContentRect);                        // E_FAIL without the entry
HRESULT GxGetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor);  // E_FAIL
BOOL GxIsThemeActive();  // FALSE without the entry or without common controls 6.0
BOOL GxIsAppThemed();    // FALSE without the entry
// FALSE and nothing asked without the entry.
BOOL GxTrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack);
