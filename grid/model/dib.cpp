/*
 * Loads bitmap resources as packed DIBs, with header, colour table and bits in one block, and
 * draws them. A cell value such as #BMP(12) or #BMP("name") goes to the pool's LookupDIB, which
 * parses it into a resource and a key, loads the block into global memory on first use and keeps
 * it until the pool is destroyed. GxDrawDIB locks such a block, has PackedDib check it against its
 * size and stretches it onto the DC. CGXDIB owns one handle on its own, apart from the pool.
 */
#include "grid/model/dib.h"

#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clipboard/global_memory.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/system_colors.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNCREATE(CGXDIB, CObject)
IMPLEMENT_DYNAMIC(CGXDIBPool, CObject)

namespace {

constexpr char kBitmapPrefix[] = "#BMP(";
// Leaves out the terminating zero, so that the prefix comparison covers just the five visible
// characters.
constexpr size_t kBitmapPrefixLen = sizeof(kBitmapPrefix) - 1;

// A packed DIB checked against the size of its block: header, colour table and bits all lie inside it.
struct PackedDib {
  // These pointers lead into the parsed block and are no copies, so they hold only while it stays
  // locked.
  const BITMAPINFOHEADER* header = nullptr;
  const BITMAPINFO* info = nullptr;
  const BYTE* bits = nullptr;
  LONG width = 0, height = 0;  // height as drawn, never negative

  // The fields are set after the last check, so a failed parse leaves a fresh object with null
  // pointers and zero sizes.
  bool Parse(const void* p, size_t size) {
    if (!p || size < sizeof(BITMAPINFOHEADER)) return false;
    auto* h = static_cast<const BITMAPINFOHEADER*>(p);
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size || h->biWidth < 0 || h->biPlanes != 1) return false;
    if (h->biBitCount != 1 && h->biBitCount != 4 && h->biBitCount != 8 && h->biBitCount != 16 &&
        h->biBitCount != 24 && h->biBitCount != 32)
      return false;
    // A negative height marks a DIB stored top row first; the number of rows is its absolute
    // value.
    const LONG rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const size_t table = size_t(GxDIBNumColors(h)) * sizeof(RGBQUAD) + (h->biCompression == BI_BITFIELDS ? 12 : 0);
    // Rows are padded to whole 32-bit units: 10 pixels of 24 bits are 240 bits, which take 8 units
    // or 32 bytes.
    const size_t stride = ((size_t(h->biWidth) * h->biBitCount + 31) / 32) * 4;
    // The size of compressed bits does not follow from width and height, so there the header's own
    // biSizeImage counts.
    const size_t need = size_t(h->biSize) + table + (h->biCompression == BI_RGB || h->biCompression == BI_BITFIELDS
                                                         ? stride * size_t(rows)
                                                         : size_t(h->biSizeImage));
    if (need > size) return false;
    header = h;
    info = reinterpret_cast<const BITMAPINFO*>(h);
    bits = static_cast<const BYTE*>(p) + h->biSize + table;
    width = h->biWidth;
    height = rows;
    return true;
  }
};

// The resource's data as a packed DIB: a whole bitmap file's own header is left out.
const BYTE* BitmapResourceData(HINSTANCE hInst, LPCTSTR lpszName, DWORD& dwSize) {
  HRSRC hRes = FindResource(hInst, lpszName, RT_BITMAP);
  if (!hRes) return nullptr;
  auto* p = static_cast<const BYTE*>(LockResource(LoadResource(hInst, hRes)));
  dwSize = SizeofResource(hInst, hRes);
  if (!p) return nullptr;
  // A packed DIB begins with its header size, 40 for the plain header, so the letters BM in that
  // place tell a bitmap file.
  if (dwSize >= sizeof(BITMAPFILEHEADER) && p[0] == 'B' && p[1] == 'M') {
    p += sizeof(BITMAPFILEHEADER);
    dwSize -= DWORD(sizeof(BITMAPFILEHEADER));
  }
  return p;
}

}  // namespace

// A nonzero biClrUsed wins; zero means the full table for the depth. An 8-bit DIB has 20 entries
// with biClrUsed 20 and 256 with 0, while 16, 24 and 32 bits need no table.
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

// The caller owns the returned block and frees it with GlobalFree. Null means that the resource
// was not found or memory ran out.
HGLOBAL GxLoadBitmapResourceToGlobal(HINSTANCE hInst, LPCTSTR lpszResourceName) {
  DWORD dwSize = 0;
  const BYTE* p = BitmapResourceData(hInst, lpszResourceName, dwSize);
  if (!p) return nullptr;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwSize);
  if (!h) return nullptr;
  memcpy(GlobalLock(h), p, dwSize);
  GlobalUnlock(h);
  return h;
}

// The old object in pBitmap is deleted only once the new bitmap is made, so the earlier failure
// returns leave it as it was.
BOOL GxLoadSysColorBitmap(CBitmap* pBitmap, LPCTSTR lpszResourceName) {
  if (!pBitmap) return FALSE;
  HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_BITMAP);
  DWORD dwSize = 0;
  const BYTE* p = BitmapResourceData(hInst, lpszResourceName, dwSize);
  PackedDib dib;
  if (!p || !dib.Parse(p, dwSize)) return FALSE;

  // A copy of the header and colour table with the classic greys mapped to the button colours.
  const UINT nColors = GxDIBNumColors(dib.header);
  std::vector<BYTE> info(dib.header->biSize + size_t(nColors) * sizeof(RGBQUAD));
  memcpy(info.data(), p, info.size());
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + dib.header->biSize);
  static const struct {
    COLORREF from;
    int sysColor;
  } kMap[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
              {RGB(128, 128, 128), COLOR_BTNSHADOW},
              {RGB(192, 192, 192), COLOR_BTNFACE},
              {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
  for (UINT i = 0; i < nColors; i++) {
    // RGBQUAD stores blue first and COLORREF has red in its low byte, so the channels are moved
    // one by one.
    COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    for (const auto& m : kMap)
      if (c == m.from) {
        COLORREF s = platform::SystemColor(m.sysColor);
        table[i].rgbRed = GetRValue(s), table[i].rgbGreen = GetGValue(s), table[i].rgbBlue = GetBValue(s);
        break;
      }
  }

  // The target has 32 bits per pixel, so StretchDIBits resolves the palette indexes into the
  // mapped colours here.
  HBITMAP hBitmap = CreateBitmap(dib.width, dib.height, 1, 32, nullptr);
  if (!hBitmap) return FALSE;
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ hOld = SelectObject(hdc, hBitmap);
  StretchDIBits(hdc, 0, 0, dib.width, dib.height, 0, 0, dib.width, dib.height, dib.bits,
                reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, SRCCOPY);
  SelectObject(hdc, hOld);
  DeleteDC(hdc);
  pBitmap->DeleteObject();
  return pBitmap->Attach(hBitmap);
}

// Mode 0 keeps the original size, aligning a smaller picture and cropping a larger one. Mode 2
// scales to fit with the proportions kept. Any other mode stretches the source over the whole
// target.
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
      // Too wide a source loses its right side whatever the alignment; for the height below,
      // DT_BOTTOM keeps the lower rows instead.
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
    // The scale is in thousandths, and the tighter axis decides. A source of 200 x 100 in a target
    // of 100 x 80 gives min(500, 800) = 500, so 100 x 50, and DT_VCENTER then moves it down by 15.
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
  const int ySrc = dib.header->biHeight > 0 ? dib.height - src.bottom : src.top;
  StretchDIBits(pDC->GetSafeHdc(), dst.left, dst.top, dst.Width(), dst.Height(), src.left, ySrc, src.Width(),
                src.Height(), dib.bits, dib.info, DIB_RGB_COLORS, SRCCOPY);
  GlobalUnlock(hDIB);
}

CGXDIB::~CGXDIB() { Release(); }

// The flag picks the function that matches how the handle was allocated. Afterwards the object is
// empty and can be used again.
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

// The held handle is released first, so a failure leaves the object empty and hDIB still with the
// caller. On success the object owns hDIB.
BOOL CGXDIB::Attach(HGLOBAL hDIB) {
  Release();
  if (!hDIB || GlobalSize(hDIB) < sizeof(BITMAPINFOHEADER)) return FALSE;
  auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(hDIB));
  if (!h) return FALSE;
  m_nColors = GxDIBNumColors(h);
  m_nWidth = h->biWidth;
  // Keeps the sign of the header, so it is negative for a top-down DIB.
  m_nHeight = h->biHeight;
  GlobalUnlock(hDIB);
  m_hDIB = hDIB;
  // A packed DIB lives in global memory: it must be released with GlobalFree.
  m_bDeleteObject = FALSE;
  return TRUE;
}

// Ownership goes to the caller; the destructor then finds no handle to free.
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
    // A resource that failed to load is stored as null and has nothing to free.
    if (p) GlobalFree(p);
  }
  m_mapDIB.RemoveAll();
}

// Gives the resource to load and, in sKey, the pool's key: #BMP(12) returns the number 12 as a
// pointer with key #12, and #BMP("logo") returns the text of sKey itself. In the second case the
// result is valid only while sKey lives unchanged. Other values return null.
LPCTSTR CGXDIBPool::ParseBitmapValue(LPCTSTR pszValue, CString& sKey) {
  if (!pszValue || strncasecmp(pszValue, kBitmapPrefix, kBitmapPrefixLen) != 0) return nullptr;
  const char* pszArg = pszValue + kBitmapPrefixLen;
  const char* pszQuote = strchr(pszValue, '"');
  if (!pszQuote) {
    unsigned long n = 0;
    for (const char* q = pszArg; *q >= '0' && *q <= '9'; q++) n = n * 10 + unsigned(*q - '0');
    // Only the low 16 bits become the identifier, so a number such as 65536 would turn into a null
    // pointer.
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

// The pool keeps ownership, so callers must not free the handle. A failed load is stored too, and
// later lookups return its null without searching the resources again.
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
  // The pool frees its blocks at exit: the global-memory heap must be there first, so that it is gone last.
  static const UINT nHeapFirst = GlobalFlags(nullptr);
  (void)nHeapFirst;
  // Statics are destroyed in the reverse order of their construction, so this one has to come
  // after nHeapFirst.
  static struct Holder {
    CGXDIBPool* pPool = nullptr;
    ~Holder() { delete pPool; }
  } holder;
  if (!holder.pPool) holder.pPool = new CGXDIBPool;
  return holder.pPool;
}
