/*
 * Keeps one shared table of entry points that the wrappers call through. Loading fills the slots
 * by name, each wrapper then picks its slot by a fixed index, and freeing empties them, so before
 * a load and after a free the wrappers give their fallback answers. The common-controls flag lives
 * in the same state but is set by its own call; loading and freeing leave it alone. No lock guards
 * the state.
 */
#include "platform/theme/theme_library.h"

#include "platform/base/module.h"

// The position of a name is its slot number, and the constants below repeat some of these
// positions: "DrawThemeEdge" is the twelfth name, hence 11. Inserting or moving a name means
// changing them too.
const char* const GxThemeEntryTable[GX_THEME_ENTRY_COUNT] = {
    "OpenThemeData",
    "CloseThemeData",
    "DrawThemeBackground",
    "DrawThemeText",
    "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent",
    "GetThemePartSize",
    "GetThemeTextExtent",
    "GetThemeTextMetrics",
    "GetThemeBackgroundRegion",
    "HitTestThemeBackground",
    "DrawThemeEdge",
    "DrawThemeIcon",
    "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent",
    "GetThemeColor",
    "GetThemeMetric",
    "GetThemeString",
    "GetThemeBool",
    "GetThemeInt",
    "GetThemeEnumValue",
    "GetThemePosition",
    "GetThemeFont",
    "GetThemeRect",
    "GetThemeMargins",
    "GetThemeIntList",
    "GetThemePropertyOrigin",
    "SetWindowTheme",
    "GetThemeFilename",
    "GetThemeSysColor",
    "GetThemeSysColorBrush",
    "GetThemeSysBool",
    "GetThemeSysSize",
    "GetThemeSysFont",
    "GetThemeSysString",
    "GetThemeSysInt",
    "IsThemeActive",
    "IsAppThemed",
    "GetWindowTheme",
    "EnableThemeDialogTexture",
    "IsThemeDialogTextureEnabled",
    "GetThemeAppProperties",
    "SetThemeAppProperties",
    "GetCurrentThemeName",
    "GetThemeDocumentationProperty",
    "DrawThemeParentBackground",
    "EnableTheming",
};

namespace {
enum {
  kOpenThemeData = 0,
  kCloseThemeData = 1,
  kDrawThemeBackground = 2,
  kDrawThemeEdge = 11,
  kGetThemeColor = 15,
  kIsThemeActive = 36,
  kIsAppThemed = 37,
};

// The cast is unchecked: F must match the signature of the function in that slot exactly. An empty
// slot comes back as a null pointer, which each wrapper tests.
template <class F>
F Entry(int index) {
  return reinterpret_cast<F>(GxGetThemeLibraryState()->m_pfn[index]);
}
}  // namespace

GX_THEME_LIBRARY_STATE* GxGetThemeLibraryState() {
  static GX_THEME_LIBRARY_STATE state;
  return &state;
}

int GxLoadThemeLibrary() {
  GX_THEME_LIBRARY_STATE* s = GxGetThemeLibraryState();
  // Only a state with both handles counts as loaded; with one missing, everything is resolved
  // again.
  if (s->m_hThemeModule && s->m_hUserModule) return 1;
  // The visual-styles and window libraries are part of the program here: its one module stands for both.
  s->m_hThemeModule = GetModuleHandle(nullptr);
  for (int i = 0; i < GX_THEME_ENTRY_COUNT; i++)
    s->m_pfn[i] = platform::GetThemeLibraryProc(GxThemeEntryTable[i]);
  s->m_hUserModule = GetModuleHandle(nullptr);
  s->m_pfnTrackMouseEvent = reinterpret_cast<void*>(&::TrackMouseEvent);
  return 1;
}

int GxFreeThemeLibrary() {
  GX_THEME_LIBRARY_STATE* s = GxGetThemeLibraryState();
  // Entries put into the table without a module handle survive this call, because it returns
  // before clearing them.
  if (!s->m_hThemeModule && !s->m_hUserModule) return 1;
  for (void*& p : s->m_pfn) p = nullptr;
  s->m_pfnTrackMouseEvent = nullptr;
  s->m_hThemeModule = nullptr;
  s->m_hUserModule = nullptr;
  return 1;
}

void GxCheckCommonControlsVersion() {
  // The platform's common controls answer no version query; a missing query means 5.0.
  DWORD dwVersion = 0x50000;
  // The major version sits above the low 16 bits, so 0x50000 is below 0x60000 and the flag becomes
  // FALSE. GxIsThemeActive then answers FALSE whatever its entry would say.
  GxGetThemeLibraryState()->m_bComCtl6 = dwVersion >= 0x60000;
}

HTHEME GxOpenThemeData(HWND hwnd, LPCWSTR pszClassList) {
  auto pfn = Entry<HTHEME (*)(HWND, LPCWSTR)>(kOpenThemeData);
  return pfn ? pfn(hwnd, pszClassList) : nullptr;
}

HRESULT GxCloseThemeData(HTHEME hTheme) {
  auto pfn = Entry<HRESULT (*)(HTHEME)>(kCloseThemeData);
  return pfn ? pfn(hTheme) : E_FAIL;
}

HRESULT GxDrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                              const RECT* pClipRect) {
  auto pfn = Entry<HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*)>(kDrawThemeBackground);
  return pfn ? pfn(hTheme, hdc, iPartId, iStateId, pRect, pClipRect) : E_FAIL;
}

HRESULT GxDrawThemeEdge(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pDestRect, UINT uEdge,
                        UINT uFlags, RECT* pContentRect) {
  auto pfn = Entry<HRESULT (*)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*)>(kDrawThemeEdge);
  return pfn ? pfn(hTheme, hdc, iPartId, iStateId, pDestRect, uEdge, uFlags, pContentRect) : E_FAIL;
}

HRESULT GxGetThemeColor(HTHEME hTheme, int iPartId, int iStateId, int iPropId, COLORREF* pColor) {
  auto pfn = Entry<HRESULT (*)(HTHEME, int, int, int, COLORREF*)>(kGetThemeColor);
  return pfn ? pfn(hTheme, iPartId, iStateId, iPropId, pColor) : E_FAIL;
}

BOOL GxIsThemeActive() {
  auto pfn = Entry<BOOL (*)()>(kIsThemeActive);
  if (!pfn || !GxGetThemeLibraryState()->m_bComCtl6) return FALSE;
  return pfn();
}

// Unlike GxIsThemeActive this does not look at the common-controls flag, so the two can differ.
BOOL GxIsAppThemed() {
  auto pfn = Entry<BOOL (*)()>(kIsAppThemed);
  return pfn ? pfn() : FALSE;
}

BOOL GxTrackMouseEvent(LPTRACKMOUSEEVENT lpEventTrack) {
  auto pfn = reinterpret_cast<BOOL (*)(LPTRACKMOUSEEVENT)>(GxGetThemeLibraryState()->m_pfnTrackMouseEvent);
  return pfn ? pfn(lpEventTrack) : FALSE;
}
