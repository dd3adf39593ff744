#include "grid/model/drawing/dib.h"

#include <strings.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "platform/base/global_memory.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNCREATE(CGXDIB, CObject)
IMPLEMENT_DYNAMIC(CGXDIBPool, CObject)

namespace {

constexpr char kBitmapPrefix[] = "#BMP(";
constexpr size_t kBitmapPrefixLen = sizeof(kBitmapPrefix) - 1;

// Mirrors the drawing layer's limits: larger pictures cannot be drawn anyway.
constexpr int64_t kMaxSide = 32767;
constexpr int64_t kMaxPixels = int64_t(64) << 20;

bool ContiguousMask(DWORD m, int bpp) {
  if (m == 0 || (bpp == 16 && m > 0xFFFF)) return false;
  while (!(m & 1)) m >>= 1;
  return (m & (m + 1)) == 0;
}

// A DIB checked against the size of its block before anything is read, with an aligned copy of what the drawing
// reads before the bits: a 40-byte header, the three masks of a BI_BITFIELDS DIB and the colour table. Only what
// the drawing layer can draw passes: uncompressed 1, 4, 8, 16, 24 and 32 bits, or bit fields of 16 and 32 bits.
struct PackedDib {
  std::vector<BYTE> info;
  const BYTE* bits = nullptr;
  size_t tableEnd = 0;  // where header, masks and colour table end in the block
  size_t bitBytes = 0;
  LONG width = 0, height = 0;  // height as drawn, never negative
  bool bottomUp = true;

  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }

  // bitsAt: where the bits start in the block (a bitmap file says so); 0: right after the colour table.
  bool Parse(const void* block, size_t size, size_t bitsAt = 0) {
    if (!block || size < sizeof(BITMAPINFOHEADER)) return false;
    const BYTE* p = static_cast<const BYTE*>(block);
    BITMAPINFOHEADER h;
    memcpy(&h, p, sizeof h);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > size || h.biPlanes != 1) return false;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    const bool bitfields = h.biCompression == BI_BITFIELDS;
    if (h.biCompression != BI_RGB && !(bitfields && (bpp == 16 || bpp == 32))) return false;
    const int64_t rows = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (h.biWidth <= 0 || rows == 0 || h.biWidth > kMaxSide || rows > kMaxSide || h.biWidth * rows > kMaxPixels)
      return false;
    const size_t colors = GxDIBNumColors(&h);
    if (bpp <= 8 && colors > (size_t(1) << bpp)) return false;
    // The masks follow a header too short to hold them; larger headers hold them right after the first 40 bytes.
    const bool masksInside = h.biSize >= sizeof(BITMAPINFOHEADER) + 12;
    const size_t masksAt = masksInside ? sizeof(BITMAPINFOHEADER) : h.biSize;
    const size_t tableAt = h.biSize + (bitfields && !masksInside ? 12 : 0);
    tableEnd = tableAt + colors * 4;
    if (tableEnd > size || (bitsAt && bitsAt < tableEnd) || bitsAt > size) return false;
    if (!bitsAt) bitsAt = tableEnd;
    const size_t stride = ((size_t(h.biWidth) * size_t(bpp) + 31) / 32) * 4;
    bitBytes = stride * size_t(rows);
    if (bitBytes > size - bitsAt) return false;

    const size_t tableCopy = bpp <= 8 ? colors * 4 : 0;
    info.assign(sizeof(BITMAPINFOHEADER) + (bitfields ? 12 : 0) + tableCopy, 0);
    h.biSize = sizeof(BITMAPINFOHEADER);
    memcpy(info.data(), &h, sizeof h);
    if (bitfields) {
      DWORD m[3];
      memcpy(m, p + masksAt, sizeof m);
      for (DWORD mask : m)
        if (!ContiguousMask(mask, bpp)) return false;
      if ((m[0] & m[1]) || (m[0] & m[2]) || (m[1] & m[2])) return false;
      memcpy(info.data() + sizeof(BITMAPINFOHEADER), m, sizeof m);
    }
    if (tableCopy) memcpy(info.data() + info.size() - tableCopy, p + tableAt, tableCopy);
    bits = p + bitsAt;
    width = h.biWidth;
    height = LONG(rows);
    bottomUp = h.biHeight > 0;
    return true;
  }
};

// A bitmap resource: a packed DIB, or a whole bitmap file whose own header gives where the bits start.
struct BitmapResource {
  const BYTE* data = nullptr;
  size_t size = 0;
  size_t bitsAt = 0;  // 0: right after the colour table

  bool Find(HINSTANCE hInst, LPCTSTR lpszName) {
    HRSRC hRes = FindResource(hInst, lpszName, RT_BITMAP);
    if (!hRes) return false;
    data = static_cast<const BYTE*>(LockResource(LoadResource(hInst, hRes)));
    size = SizeofResource(hInst, hRes);
    if (!data) return false;
    if (size >= sizeof(BITMAPFILEHEADER) && data[0] == 'B' && data[1] == 'M') {
      BITMAPFILEHEADER file;
      memcpy(&file, data, sizeof file);
      data += sizeof file;
      size -= sizeof file;
      bitsAt = file.bfOffBits > sizeof file ? file.bfOffBits - sizeof file : 0;
    }
    return true;
  }
};

}  // namespace

UINT GxDIBNumColors(const BITMAPINFOHEADER* lpbi) {
  if (!lpbi) return 0;
  if (lpbi->biClrUsed) return lpbi->biClrUsed;
  switch (lpbi->biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

HGLOBAL GxLoadBitmapResourceToGlobal(HINSTANCE hInst, LPCTSTR lpszResourceName) {
  BitmapResource res;
  if (!res.Find(hInst, lpszResourceName)) return nullptr;
  // A bitmap file with a gap before its bits becomes a packed DIB; anything else is copied as it is.
  PackedDib dib;
  const bool gap = res.bitsAt && dib.Parse(res.data, res.size, res.bitsAt) && res.bitsAt != dib.tableEnd;
  const size_t size = gap ? dib.tableEnd + dib.bitBytes : res.size;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (!h) return nullptr;
  BYTE* out = static_cast<BYTE*>(GlobalLock(h));
  if (gap) {
    memcpy(out, res.data, dib.tableEnd);
    memcpy(out + dib.tableEnd, dib.bits, dib.bitBytes);
  } else if (size) {
    memcpy(out, res.data, size);
  }
  GlobalUnlock(h);
  return h;
}

BOOL GxLoadSysColorBitmap(CBitmap* pBitmap, LPCTSTR lpszResourceName) {
  if (!pBitmap) return FALSE;
  BitmapResource res;
  PackedDib dib;
  if (!res.Find(AfxFindResourceHandle(lpszResourceName, RT_BITMAP), lpszResourceName) ||
      !dib.Parse(res.data, res.size, res.bitsAt))
    return FALSE;

  // The copied colour table with the classic greys mapped to the button colours.
  const UINT nColors = dib.Info()->bmiHeader.biBitCount <= 8 ? GxDIBNumColors(&dib.Info()->bmiHeader) : 0;
  auto* table = reinterpret_cast<RGBQUAD*>(dib.info.data() + sizeof(BITMAPINFOHEADER));
  static const struct {
    COLORREF from;
    int sysColor;
  } kMap[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
              {RGB(128, 128, 128), COLOR_BTNSHADOW},
              {RGB(192, 192, 192), COLOR_BTNFACE},
              {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (UINT i = 0; i < nColors; i++) {
    COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    for (const auto& m : kMap)
      if (c == m.from) {
        COLORREF s = platform::SystemColor(m.sysColor);
        table[i].rgbRed = GetRValue(s), table[i].rgbGreen = GetGValue(s), table[i].rgbBlue = GetBValue(s);
        break;
      }
  }

  HBITMAP hBitmap = CreateBitmap(dib.width, dib.height, 1, 32, nullptr);
  if (!hBitmap) return FALSE;
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hBitmap);
  const int drawn =
      StretchDIBits(hdc, 0, 0, dib.width, dib.height, 0, 0, dib.width, dib.height, dib.bits, dib.Info(),
                    DIB_RGB_COLORS, SRCCOPY);
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
  if (!drawn) {
    DeleteObject(hBitmap);
    return FALSE;
  }
  pBitmap->DeleteObject();
  return pBitmap->Attach(hBitmap);
}

void GxDrawDIB(CDC* pDC, HANDLE hDIB, const CRect& rcTarget, int nMode, UINT nAlign, LPCRECT lpSrcRect) {
  if (!pDC || !hDIB) return;
  const void* p = GlobalLock(hDIB);
  PackedDib dib;
  if (!dib.Parse(p, GlobalSize(hDIB))) {
    if (p) GlobalUnlock(hDIB);
    return;
  }
  CRect src = lpSrcRect ? CRect(*lpSrcRect) : CRect(0, 0, dib.width, dib.height);
  CRect dst = rcTarget;
  const int sw = src.Width(), sh = src.Height(), tw = rcTarget.Width(), th = rcTarget.Height();
  if (nMode == 0) {
    if (sw < tw) {
      if (nAlign & DT_CENTER)
        dst.left += (tw - sw) / 2;
      else if (nAlign & DT_RIGHT)
        dst.left = dst.right - sw;
      dst.right = dst.left + sw;
    } else if (sw > tw) {
      src.right = src.left + tw;
    }
    if (sh < th) {
      if (nAlign & DT_VCENTER)
        dst.top += (th - sh) / 2;
      else if (nAlign & DT_BOTTOM)
        dst.top = dst.bottom - sh;
      dst.bottom = dst.top + sh;
    } else if (sh > th) {
      if (nAlign & DT_BOTTOM)
        src.top = src.bottom - th;
      else
        src.bottom = src.top + th;
    }
  } else if (nMode == 2) {
    if (sw <= 0 || sh <= 0) {  // nothing to scale
      GlobalUnlock(hDIB);
      return;
    }
    const int scale = std::min(tw * 1000 / sw, th * 1000 / sh);
    const int dw = sw * scale / 1000, dh = sh * scale / 1000;
    dst.right = dst.left + dw;
    dst.bottom = dst.top + dh;
    int dx = 0, dy = 0;
    if (dw < tw) dx = nAlign & DT_CENTER ? (tw - dw) / 2 : nAlign & DT_RIGHT ? tw - dw : 0;
    if (dh < th) dy = nAlign & DT_VCENTER ? (th - dh) / 2 : nAlign & DT_BOTTOM ? th - dh : 0;
    dst.OffsetRect(dx, dy);
  }
  // Bottom-up DIBs measure their source rows from the bottom.
  const int ySrc = dib.bottomUp ? dib.height - src.bottom : src.top;
  StretchDIBits(pDC->GetSafeHdc(), dst.left, dst.top, dst.Width(), dst.Height(), src.left, ySrc, src.Width(),
                src.Height(), dib.bits, dib.Info(), DIB_RGB_COLORS, SRCCOPY);
  GlobalUnlock(hDIB);
}

CGXDIB::~CGXDIB() { Release(); }

void CGXDIB::Release() {
  if (m_hDIB) {
    if (m_bDeleteObject)
      DeleteObject(static_cast<HGDIOBJ>(m_hDIB));
    else
      GlobalFree(m_hDIB);
  }
  m_hDIB = nullptr;
  m_bDeleteObject = TRUE;
}

BOOL CGXDIB::Attach(HGLOBAL hDIB) {
  Release();
  if (!hDIB || GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER)) return FALSE;
  auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hDIB));
  if (!h) return FALSE;
  m_nColors = GxDIBNumColors(h);
  m_nWidth = h->biWidth;
  m_nHeight = h->biHeight;
  GlobalUnlock(hDIB);
  m_hDIB = hDIB;
  // A packed DIB lives in global memory: it must be released with GlobalFree.
  m_bDeleteObject = FALSE;
  return TRUE;
}

HANDLE CGXDIB::Detach() {
  HANDLE h = m_hDIB;
  m_hDIB = nullptr;
  return h;
}

CGXDIBPool::~CGXDIBPool() {
  POSITION pos = m_mapDIB.GetStartPosition();
  while (pos) {
    CString sKey;
    void* p = nullptr;
    m_mapDIB.GetNextAssoc(pos, sKey, p);
    if (p) GlobalFree(p);
  }
  m_mapDIB.RemoveAll();
}

LPCTSTR CGXDIBPool::ParseBitmapValue(LPCTSTR pszValue, CString& sKey) {
  if (!pszValue || strncasecmp(pszValue, kBitmapPrefix, kBitmapPrefixLen) != 0) return nullptr;
  const char* pszArg = pszValue + kBitmapPrefixLen;
  const char* pszQuote = strchr(pszValue, '"');
  if (!pszQuote) {
    unsigned long n = 0;
    for (const char* q = pszArg; *q >= '0' && *q <= '9'; q++) n = n * 10 + unsigned(*q - '0');
    if (n == 0 || (n & 0xFFFF) == 0) return nullptr;
    sKey.Format("#%u", unsigned(n));
    return (LPCTSTR)(ULONG_PTR)(WORD)n;
  }
  const char* pszEnd = strchr(pszQuote + 1, '"');
  if (!pszEnd) return nullptr;
  sKey = CString(pszQuote + 1, int(pszEnd - pszQuote - 1));
  return (LPCTSTR)sKey;
}

HANDLE CGXDIBPool::LoadDIB(LPCTSTR lpszResource) {
  HGLOBAL h = GxLoadBitmapResourceToGlobal(AfxGetResourceHandle(), lpszResource);
  if (!h) h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), lpszResource);
  return h;
}

namespace {
// The pool GxGetDIBPool made (exactly a CGXDIBPool), once it is made and until it goes at exit.
std::atomic<CGXDIBPool*> g_pProcessDIBPool{nullptr};
}  // namespace

BOOL CGXDIBPool::MayBeBitmapValue(LPCTSTR pszValue) const {
  // The process's pool is known to be a plain one without reading its object, which a paint asks for each cell.
  if (this != g_pProcessDIBPool.load(std::memory_order_relaxed) && typeid(*this) != typeid(CGXDIBPool)) return TRUE;
  return pszValue && pszValue[0] == kBitmapPrefix[0];
}

HANDLE CGXDIBPool::LookupDIB(LPCTSTR pszValue) {
  CString sKey;
  LPCTSTR pszResource = ParseBitmapValue(pszValue, sKey);
  if (!pszResource) return nullptr;
  void* p = nullptr;
  if (m_mapDIB.Lookup(sKey, p)) return p;
  HANDLE h = LoadDIB(pszResource);
  m_mapDIB.SetAt(sKey, h);
  return h;
}

void CGXDIBPool::MakeBitmapValueFromName(LPCTSTR pszName, CString& sValue) {
  sValue = CString(kBitmapPrefix) + "\"" + (pszName ? pszName : "") + "\")";
}

void CGXDIBPool::MakeBitmapValueFromId(UINT nId, CString& sValue) {
  sValue.Format("%s%u)", kBitmapPrefix, nId);
}

CGXDIBPool* GxGetDIBPool() {
  if (CGXDIBPool* pPool = g_pProcessDIBPool.load(std::memory_order_acquire)) return pPool;
  // The pool frees its blocks at exit: the global-memory heap must be there first, so that it is gone last.
  static const UINT nHeapFirst = GlobalFlags(nullptr);
  (void)nHeapFirst;
  static struct Holder {
    CGXDIBPool* pPool = nullptr;
    ~Holder() {
      g_pProcessDIBPool.store(nullptr, std::memory_order_release);
      delete pPool;
    }
  } holder;
  if (!holder.pPool) holder.pPool = new CGXDIBPool;
  g_pProcessDIBPool.store(holder.pPool, std::memory_order_release);
  return holder.pPool;
}
