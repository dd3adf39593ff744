/*
 * Finds a bitmap file inside a byte-array variant, checks its headers against the bytes present
 * and copies it to global memory. GxDrawDibFromVariant draws a handle it is given, or one made
 * that way from the variant.
 */
#include "grid/controls/ole/dib_from_variant.h"

#include <cstring>
#include <vector>

#include "grid/model/drawing/dib.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/gdi_types.h"

namespace {

constexpr size_t kFileHeader = 14;

// The bytes from a bitmap file header on hold an info header whose picture fits them.
bool BitmapFits(const BYTE* p, size_t n) {
  if (n < kFileHeader + sizeof(BITMAPINFOHEADER)) return false;
  BITMAPINFOHEADER bi;
  // Copied out because a bitmap behind a wrapper can start at an address not aligned for the
  // struct.
  std::memcpy(&bi, p + kFileHeader, sizeof bi);
  const size_t rest = n - kFileHeader;
  if (bi.biSize < sizeof(BITMAPINFOHEADER) || bi.biSize > rest) return false;
  if (bi.biWidth <= 0 || bi.biHeight == 0 || bi.biWidth > 0x8000 || bi.biHeight > 0x8000 || bi.biHeight < -0x8000)
    return false;
  switch (bi.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
  }
  // A negative height marks a top-down bitmap; only its size counts here.
  const unsigned long long height = bi.biHeight < 0 ? -(long long)bi.biHeight : bi.biHeight;
  // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, so 16 bytes.
  const unsigned long long stride = (((unsigned long long)bi.biWidth * bi.biBitCount + 31) / 32) * 4;
  // Uncompressed bitmaps may leave biSizeImage at 0, so their size is calculated.
  const unsigned long long bits = bi.biCompression == BI_RGB ? stride * height : bi.biSizeImage;
  const unsigned long long colours = (unsigned long long)GxDIBNumColors(&bi) * sizeof(RGBQUAD) +
                                     (bi.biCompression == BI_BITFIELDS ? 12 : 0);
  if (bi.biClrUsed > 256 && bi.biBitCount <= 8) return false;
  return bi.biSize + colours + bits <= rest;
}

}  // namespace

HGLOBAL GxDibFromVariant(const VARIANT* pVariant, BOOL bKeepFileHeader) {
  if (!pVariant || pVariant->vt != (VT_ARRAY | VT_UI1) || !pVariant->parray) return nullptr;
  SAFEARRAY* psa = pVariant->parray;
  const size_t size = psa->rgsabound[0].cElements;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(psa, &data))) return nullptr;
  std::vector<BYTE> buffer(static_cast<BYTE*>(data), static_cast<BYTE*>(data) + size);
  SafeArrayUnaccessData(psa);

  // Both this search and the check after it stop one byte early, since "BM" needs two.
  size_t start = 0;
  while (start + 1 < size && !(buffer[start] == 'B' && buffer[start + 1] == 'M')) start++;
  if (start + 1 >= size || !BitmapFits(buffer.data() + start, size - start)) return nullptr;
  // Without the file header the block starts at the info header, as a packed DIB must.
  if (!bKeepFileHeader) start += kFileHeader;
  const size_t n = size - start;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n);
  if (!h) return nullptr;
  void* p = GlobalLock(h);
  std::memcpy(p, buffer.data() + start, n);
  GlobalUnlock(h);
  return h;
}

HANDLE GxDrawDibFromVariant(CDC* pDC, const VARIANT* pVariant, const CRect& rect, int nMode, UINT nAlign,
                            LPCRECT lpSrcRect, HANDLE hDib, BOOL bFree) {
  if (!hDib) hDib = GxDibFromVariant(pVariant, FALSE);
  if (!hDib) return nullptr;
  GxDrawDIB(pDC, hDib, rect, nMode, nAlign, lpSrcRect);
  // This also frees a handle the caller passed in; the returned value then only tells that
  // something was drawn.
  if (bFree) GlobalFree(hDib);
  return hDib;
}
