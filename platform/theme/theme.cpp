/*
 * Answers each visual-styles call with a fixed failure or FALSE and looks at no argument. The
 * lookup by name hands out these same functions, so a caller that resolves them gets the same
 * answers as one that links to them.
 */
#include "platform/theme/theme.h"

#include <strings.h>

HTHEME OpenThemeData(HWND, LPCWSTR) {
  SetLastError(DWORD(E_NOTIMPL));
  return nullptr;
}

HRESULT CloseThemeData(HTHEME) { return E_HANDLE; }

HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) { return E_HANDLE; }

HRESULT DrawThemeEdge(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*) { return E_HANDLE; }

HRESULT GetThemeColor(HTHEME, int, int, int, COLORREF*) { return E_HANDLE; }

BOOL IsThemeActive() { return FALSE; }

BOOL IsAppThemed() { return FALSE; }

namespace platform {

void* GetThemeLibraryProc(LPCSTR name) {
  if (!name) return nullptr;
  // The table holds untyped pointers; whoever fetches one must cast it back to the function's own
  // signature before calling it.
  static const struct {
    const char* name;
    void* proc;
  } exports[] = {
      {"OpenThemeData", reinterpret_cast<void*>(&::OpenThemeData)},
      {"CloseThemeData", reinterpret_cast<void*>(&::CloseThemeData)},
      {"DrawThemeBackground", reinterpret_cast<void*>(&::DrawThemeBackground)},
      {"DrawThemeEdge", reinterpret_cast<void*>(&::DrawThemeEdge)},
      {"GetThemeColor", reinterpret_cast<void*>(&::GetThemeColor)},
      {"IsThemeActive", reinterpret_cast<void*>(&::IsThemeActive)},
      {"IsAppThemed", reinterpret_cast<void*>(&::IsAppThemed)},
  };
  for (const auto& e : exports)
    if (strcasecmp(e.name, name) == 0) return e.proc;
  return nullptr;
}

}  // namespace platform
