// A white 32-bit memory DC with the deterministic test font selected (cells of 8 x 16 pixels, line height 18),
// for pixel probes of the drawing helpers.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "platform/gdi/cdc.h"
#include "platform/gdi/text/font.h"

inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}

class MemoryDCTest : public ::testing::Test {
protected:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  static constexpr COLORREF kBlack = RGB(0, 0, 0);

  void SetUp() override {
    platform::UseTestFont(true);
    Make(200, 120);
  }
  void TearDown() override {
    Release();
    platform::UseTestFont(false);
    platform::DeleteTempGdiObjects();
  }
  void Make(int w, int h) {
    Release();
    width = w, height = h;
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(w, h, 1, 32, nullptr);
    oldBitmap = dc.SelectObject(&bitmap);
    font.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    oldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    Clear();
  }
  void Release() {
    if (!dc.GetSafeHdc()) return;
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBitmap);
    dc.DeleteDC();
    font.DeleteObject();
    bitmap.DeleteObject();
  }
  void Clear() { dc.FillSolidRect(0, 0, width, height, kWhite); }
  COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
  // The bounding box of the pixels that are not white; an empty box when there are none.
  CRect Ink() const {
    CRect r(1 << 20, 1 << 20, -1, -1);
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (At(x, y) != kWhite) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r.right < 0 ? CRect(0, 0, 0, 0) : r;
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> v;
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) v.push_back(At(x, y));
    return v;
  }
  // Test-font glyph boxes (non-space characters) on the line whose cells start at row y, from x on.
  int GlyphsOnLine(int y, int x0 = 0) const {
    int n = 0;
    bool in = false;
    for (int x = x0; x < width; x++) {
      bool ink = At(x, y + 6) != kWhite;
      n += ink && !in;
      in = ink;
    }
    return n;
  }

  int width = 0, height = 0;
  CDC dc;
  CBitmap bitmap;
  CFont font;
  CBitmap* oldBitmap = nullptr;
  CFont* oldFont = nullptr;
};
