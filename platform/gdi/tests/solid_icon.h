// An icon of one colour, every pixel opaque, for tests that draw icons and look at their pixels.
#pragma once
#include "platform/gdi/gdi.h"

inline HICON MakeSolidIcon(int size, COLORREF color) {
  HBITMAP image = ::CreateBitmap(size, size, 1, 32, nullptr);
  HBITMAP mask = ::CreateBitmap(size, size, 1, 1, nullptr);  // all black: every pixel opaque
  HDC mem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, image);
  RECT r{0, 0, size, size};
  HBRUSH brush = ::CreateSolidBrush(color);
  ::FillRect(mem, &r, brush);
  ::DeleteObject(brush);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ICONINFO info{TRUE, 0, 0, mask, image};
  HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(image);
  ::DeleteObject(mask);
  return icon;
}
