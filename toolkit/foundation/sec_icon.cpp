/*
 * Loads an icon resource at a requested size and draws it by handle. Both loaders pass through
 * SetIcon, and the Draw without dimensions uses the size stored last. The free functions at the
 * end are constant or empty.
 */
#include "toolkit/foundation/sec_icon.h"

#include "platform/gdi/gdi.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNAMIC(SECIcon, CObject)

BOOL SECIcon::LoadIcon(UINT nIDResource, int width, int height) {
  return LoadIcon(MAKEINTRESOURCE(nIDResource), width, height);
}

BOOL SECIcon::LoadIcon(LPCTSTR lpszResourceName, int width, int height) {
  HINSTANCE module = AfxGetResourceHandle();
  if (module == nullptr) return FALSE;
  auto icon = (HICON)::LoadImage(module, lpszResourceName, IMAGE_ICON, width, height, LR_DEFAULTCOLOR);
  if (icon == nullptr) return FALSE;
  // SetIcon derives a size from the icon itself, so the requested one must be stored after it.
  SetIcon(icon);
  m_nWidth = width;
  m_nHeight = height;
  return TRUE;
}

BOOL SECIcon::Draw(CDC* pDC, int x, int y, int width, int height, CBrush* pBrush) {
  if (pDC == nullptr || m_hIcon == nullptr) return FALSE;
  return DrawIconEx(pDC->GetSafeHdc(), x, y, m_hIcon, width, height, 0, pBrush ? (HBRUSH)pBrush->GetSafeHandle() : nullptr,
                    DI_NORMAL);
}

BOOL SECIcon::Draw(CDC* pDC, int x, int y, CBrush* pBrush) { return Draw(pDC, x, y, m_nWidth, m_nHeight, pBrush); }

void SECIcon::SetIcon(HICON hIcon) {
  m_hIcon = hIcon;
  if (hIcon == nullptr) return;
  ICONINFO info{};
  if (!::GetIconInfo(hIcon, &info)) return;
  // An icon's hotspot is its centre, so an xHotspot of 16 gives a width of 32.
  m_nWidth = int(info.xHotspot) * 2;
  m_nHeight = int(info.yHotspot) * 2;
  // GetIconInfo creates these bitmaps for the caller, who must delete them.
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
}

int SecGetAltLookFlag() { return 0; }

int SecGetGradientStyleFlag() { return 0; }

void SecDoNothingOneArg(void*) {}
