#include "grid/model/drawing/drawing_formatting.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "grid/model/state/feature_imps.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/state/library_state.h"
#include "grid/model/drawing/rotated_text.h"
#include "grid/model/style/style.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

// One character of UTF-8 text: its lead byte and the continuation bytes after it.
int NextChar(LPCTSTR s, int pos, int len) {
  pos++;
  while (pos < len && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) pos++;
  return pos;
}

int PrevChar(LPCTSTR s, int pos) {
  pos--;
  while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80) pos--;
  return std::max(pos, 0);
}

bool IsOneChar(LPCTSTR s, int len) { return len > 0 && NextChar(s, 0, len) == len; }

// Lines of wrapped text up to this length are measured whole before they are walked word by word.
constexpr int kWholeLineBytes = 256;

// The metrics of a DC's font, asked by a text drawing's layout and again by its line height. Inside one drawing of
// the library's own helper object nothing selects another font between the two (a derived object may, and asks
// the DC each time), so the first answer is kept for that DC until the outermost drawing ends.
struct MetricsMemo {
  int depth = 0;
  bool valid = false;
  const CDC* dc = nullptr;
  HDC hdc = nullptr;
  TEXTMETRIC tm{};
};
thread_local MetricsMemo t_metrics;

class MetricsScope {
public:
  explicit MetricsScope(const CGXDrawingAndFormatting* helper) : m_on(helper->IsLibraryHelper()) {
    if (m_on) ++t_metrics.depth;
  }
  ~MetricsScope() {
    if (m_on && --t_metrics.depth == 0) t_metrics.valid = false;
  }
  MetricsScope(const MetricsScope&) = delete;
  MetricsScope& operator=(const MetricsScope&) = delete;

private:
  const bool m_on;
};

// The answer lives in the memo until the next call on this thread: copy it to keep it across another call.
const TEXTMETRIC& TextMetrics(CDC* pDC) {
  MetricsMemo& m = t_metrics;
  const HDC hdc = pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->GetSafeHdc();
  if (m.valid && m.dc == pDC && m.hdc == hdc) return m.tm;
  if (!pDC->GetTextMetrics(&m.tm)) m.tm = TEXTMETRIC{};
  m.dc = pDC, m.hdc = hdc, m.valid = m.depth > 0;
  return m.tm;
}

// Each printable ASCII character's own width in a DC's font, kept for the font last asked on this thread: a line
// of those characters is no wider than their widths with a pixel of rounding each, so most cell texts are known to
// fit without being measured. Kept only for device units (MM_TEXT), and only while no GDI object was deleted (a
// freed handle can come back for another font).
struct AsciiWidths {
  HFONT font = nullptr;
  uint64_t epoch = 0;
  TEXTMETRIC tm{};
  int widths[0x7F - 0x20] = {};
};
thread_local AsciiWidths t_asciiWidths;

// Whether s[0, len) (printable ASCII only) surely fits nWidth, with extra pixels of character spacing each; false
// when the DC cannot tell.
bool FitsByCharWidths(CDC* pDC, const TEXTMETRIC& tm, LPCTSTR s, int len, int extra, int nWidth) {
  const HDC hdc = pDC->m_hAttribDC ? pDC->m_hAttribDC : pDC->GetSafeHdc();
  if (::GetMapMode(hdc) != MM_TEXT) return false;
  const HFONT font = (HFONT)::GetCurrentObject(hdc, OBJ_FONT);
  if (!font) return false;
  AsciiWidths& w = t_asciiWidths;
  const uint64_t epoch = platform::GdiObjectEpoch();
  if (w.font != font || w.epoch != epoch || std::memcmp(&w.tm, &tm, sizeof(TEXTMETRIC)) != 0) {
    w.font = nullptr;
    if (!::GetCharWidth32(hdc, 0x20, 0x7E, w.widths)) return false;
    w.font = font, w.epoch = epoch, w.tm = tm;
  }
  int bound = len * (1 + extra);
  for (int i = 0; i < len && bound <= nWidth; i++) bound += w.widths[static_cast<unsigned char>(s[i]) - 0x20];
  return bound <= nWidth;
}

int LineHeight(CDC* pDC) {
  const TEXTMETRIC& tm = TextMetrics(pDC);
  return tm.tmHeight + tm.tmExternalLeading;
}

// Lines are laid out already: DrawText draws each as one line at the rectangle's top.
UINT LineFormat(UINT nFormat) {
  return (nFormat & ~UINT(DT_WORDBREAK | DT_VCENTER | DT_BOTTOM | DT_CALCRECT)) | DT_SINGLELINE;
}

// Pattern table: eight rows of 8 pixels per brush, top row first (a set bit takes the background colour).
const BYTE kPatterns[CGXDrawingAndFormatting::nPatternBrushes][8] = {
    {0x44, 0x11, 0x44, 0x11, 0x44, 0x11, 0x44, 0x11}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
    {0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE}, {0xEE, 0xFF, 0xBB, 0xFF, 0xEE, 0xFF, 0xBB, 0xFF},
    {0xFF, 0xFF, 0xEE, 0xFF, 0xFF, 0xFF, 0xBB, 0xFF}, {0xFB, 0xFF, 0xBF, 0xFF, 0xFA, 0xFF, 0xAF, 0xFF},
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00}, {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC},
    {0x55, 0xCC, 0x99, 0x44, 0x55, 0xCC, 0x99, 0x44}, {0x44, 0x99, 0xCC, 0x55, 0x44, 0x99, 0xCC, 0x55},
    {0x55, 0x55, 0x99, 0x99, 0x55, 0x55, 0x99, 0x99}, {0x55, 0x00, 0x99, 0x00, 0x55, 0x00, 0x99, 0x00},
    {0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}, {0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD, 0xDD},
    {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77}, {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE},
    {0xEE, 0x00, 0xEE, 0xEE, 0xEE, 0x00, 0xEE, 0xEE}, {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0xBB, 0x55, 0xEE},
    {0x88, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF},
    {0xFE, 0xFF, 0xFB, 0xFF, 0xEF, 0xFF, 0xBF, 0xFF}, {0xF7, 0xFF, 0xFD, 0xFF, 0x7F, 0xFF, 0xDF, 0xFF},
    {0x88, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF, 0xFE, 0xFF}, {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}, {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F},
    {0xF7, 0xFB, 0xFD, 0xFE, 0x7F, 0xBF, 0xDF, 0xEF}, {0x00, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
    {0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3},
    {0xF3, 0xF9, 0xFC, 0x7E, 0x3F, 0x9F, 0xCF, 0xE7}, {0xE7, 0xCF, 0x9F, 0x3F, 0x7E, 0xFC, 0xF9, 0xF3},
    {0x00, 0x00, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3, 0xF3}, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11},
    {0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51, 0x51}, {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF},
    {0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF}, {0x00, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF},
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF},
};

// The brush cache lives until exit; its destruction releases the brushes.
struct PatternBrushCache {
  CBitmap bitmap;
  CBrush brushes[CGXDrawingAndFormatting::nPatternBrushes];
};

PatternBrushCache& PatternBrushes() {
  static PatternBrushCache cache;
  return cache;
}

}  // namespace

bool CGXDrawingAndFormatting::IsLibraryHelper() const {
  signed char answer = m_libraryHelper.value.load(std::memory_order_relaxed);
  if (answer < 0) {
    answer = typeid(*this) == typeid(CGXDrawingAndFormatting) ? 1 : 0;
    m_libraryHelper.value.store(answer, std::memory_order_relaxed);
  }
  return answer != 0;
}

CGXDrawingAndFormatting* GxGetDrawingAndFormatting() {
  GX_LIBRARY_STATE* pState = GXGetLibraryState();
  if (!pState->m_pDrawingAndFormatting) {
    pState->m_pDrawingAndFormatting = new CGXDrawingAndFormatting;
    pState->AddOwnedImp(pState->m_pDrawingAndFormatting);
  }
  return pState->m_pDrawingAndFormatting;
}

int GxDrawCaptionCentered(CDC* pDC, CRect rect, BOOL bFrame, LPCTSTR szText, UINT nFormat) {
  return GxGetDrawingAndFormatting()->DrawCaptionCentered(pDC, rect, bFrame, szText, nFormat);
}

int GxDrawTextInRect(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat, LPCRECT lpRectClip) {
  return GxGetDrawingAndFormatting()->DrawTextInRect(pDC, lpszString, nCount, rc, nFormat, lpRectClip);
}

CBrush* CGXDrawingAndFormatting::GetPatternBrush(int n) {
  if (n < 0 || n >= nPatternBrushes) return nullptr;
  PatternBrushCache& cache = PatternBrushes();
  CBrush& brush = cache.brushes[n];
  if (!brush.GetSafeHandle()) {
    WORD rows[8];  // monochrome bitmap rows are word aligned: the pattern byte is the row's first byte
    for (int y = 0; y < 8; y++) rows[y] = kPatterns[n][y];
    if (cache.bitmap.CreateBitmap(8, 8, 1, 1, rows)) {
      brush.CreatePatternBrush(&cache.bitmap);
      cache.bitmap.DeleteObject();
    }
  }
  return &brush;
}

int CGXDrawingAndFormatting::DrawLineHeight(CDC* pDC) {
  int dy = LineHeight(pDC);
  return dy >= 20 ? dy - 1 : dy;
}

int CGXDrawingAndFormatting::BreakTextIntoLines(CDC* pDC, LPCTSTR s, int nCount, CRect& rc, UINT nFormat,
                                                int* pLineStart, int* pLineLen, int nMaxLines) {
  const TEXTMETRIC& tm = TextMetrics(pDC);  // nothing below asks for metrics again
  const int dyHeight = tm.tmHeight + tm.tmExternalLeading;
  const int nWidth = rc.right - rc.left + 1;
  const bool bWordBreak = (nFormat & DT_WORDBREAK) != 0;

  int nBudget = 0;
  // Only word breaking spends the budget: without it one line is made.
  if (bWordBreak && dyHeight > 0 && rc.bottom - dyHeight / 3 - rc.top > dyHeight)
    nBudget = std::max(0, rc.Height() / dyHeight);
  if (!s) return 0;
  if (nCount == -1) nCount = int(strlen(s));
  if (nCount < 1 || nMaxLines < 1) return 0;

  auto extent = [&](int from, int len) { return pDC->GetTextExtent(s + from, len); };
  int cxWidestChar = -1;
  auto cxWidest = [&] {
    if (cxWidestChar < 0) cxWidestChar = tm.tmMaxCharWidth + 1 + std::max(0, pDC->GetTextCharacterExtra());
    return cxWidestChar;
  };
  auto isBreak = [&](int pos) { return s[pos] == '\r' || s[pos] == '\n'; };

  int nLines = 0, pos = 0, yTop = rc.top;
  for (;;) {
    const int nStart = pos;
    int nWords = 0, nLastWord = nStart;
    CSize size(0, 0);
    bool bTooWide = false;
    // A line that fits whole is taken at once, up to its last word as the walk below measures it: widths grow
    // with the text, so no shorter part of it is too wide. A printable ASCII line no wider than its length in
    // widest characters, or than its characters' own widths (with a pixel of rounding each), fits without being
    // measured; its height is the font's.
    // Long lines of wrapped text go word by word.
    int nBreak = nStart;
    bool bAscii = true;
    for (; nBreak < nCount; nBreak++) {
      const unsigned char c = static_cast<unsigned char>(s[nBreak]);
      if (c < 0x20 || c > 0x7E) {
        if (c == '\r' || c == '\n') break;
        bAscii = false;
      }
    }
    bool bFits = false;
    if (!bWordBreak || nBreak - nStart <= kWholeLineBytes) {
      int nEnd = nBreak;
      while (nEnd > nStart && s[nEnd - 1] == ' ') nEnd--;
      const int nLen = (nEnd > nStart ? nEnd : nBreak) - nStart;
      if (bAscii && tm.tmMaxCharWidth > 0 &&
          (nLen * cxWidest() <= nWidth ||
           FitsByCharWidths(pDC, tm, s + nStart, nLen, cxWidest() - tm.tmMaxCharWidth - 1, nWidth))) {
        size = CSize(0, tm.tmHeight);
        bFits = true;
      } else {
        size = extent(nStart, nLen);
        bFits = size.cx <= nWidth;
      }
      if (bFits) pos = nBreak;
    }
    while (!bFits) {
      while (pos < nCount && s[pos] == ' ') pos++;
      const int nWord = pos;
      while (pos < nCount && s[pos] != ' ' && !isBreak(pos)) pos = NextChar(s, pos, nCount);
      nWords++;
      nLastWord = nWord;
      size = extent(nStart, pos - nStart);
      while (pos < nCount && s[pos] == ' ') pos++;
      if (size.cx > nWidth) {
        bTooWide = true;
        break;
      }
      if (pos >= nCount || isBreak(pos)) break;
    }
    yTop += size.cy + 1;

    pLineStart[nLines] = nStart;
    bool bEnd = false;
    if (!bTooWide) {
      pLineLen[nLines++] = pos - nStart;
      if (pos >= nCount) {
        bEnd = true;
      } else {
        if (s[pos] == '\r' && pos + 1 < nCount && s[pos + 1] == '\n') pos++;
        pos++;
        if (pos >= nCount) {
          // A break at the very end leaves an empty last line.
          if (nLines < nMaxLines) {
            pLineStart[nLines] = nCount;
            pLineLen[nLines++] = 0;
          }
          bEnd = true;
        }
      }
    } else if (nWords >= 2 && nBudget >= 1 && bWordBreak) {
      pLineLen[nLines++] = nLastWord - nStart;
      pos = nLastWord;
    } else {
      // Cut character by character, at least one.
      int nEnd = NextChar(s, nStart, nCount);
      while (nEnd < pos) {
        int nNext = NextChar(s, nEnd, nCount);
        if (extent(nStart, nNext - nStart).cx > nWidth) break;
        nEnd = nNext;
      }
      pLineLen[nLines++] = nEnd - nStart;
      pos = nEnd;
    }

    if (bEnd || pos >= nCount || nBudget == 0 || nLines >= nMaxLines || !bWordBreak) break;
    nBudget--;
  }

  if (yTop < rc.bottom) {
    if (nFormat & DT_VCENTER)
      rc.top += (rc.bottom - yTop + tm.tmExternalLeading) / 2;
    else if (nFormat & DT_BOTTOM)
      rc.top += rc.bottom - yTop;
  }
  return nLines;
}

bool CGXDrawingAndFormatting::LayOut(CDC* pDC, LPCTSTR s, int& nCount, const CRect& rc, UINT nFormat,
                                     LPCRECT lpRectClip, LaidOutText& t) {
  if (!s) return false;
  if (nCount == -1) nCount = int(strlen(s));
  t.rcClip = lpRectClip ? CRect(*lpRectClip) : rc;
  t.rc = rc;
  t.nLines = BreakTextIntoLines(pDC, s, nCount, t.rc, nFormat, t.starts, t.lens, nMaxDrawLines);
  return t.nLines > 0;
}

void CGXDrawingAndFormatting::DrawClipped(CDC* pDC, LPCTSTR pszText, int nLen, CRect& rc, UINT nFormat,
                                          const CRect& rcClip) {
  if (pDC->IsPrinting() && GXGetLibraryState()->m_bNoClippingWhilePrinting) {
    pDC->DrawText(pszText, nLen, &rc, LineFormat(nFormat));
    return;
  }
  int nSaved = pDC->SaveDC();
  pDC->IntersectClipRect(&rcClip);
  pDC->DrawText(pszText, nLen, &rc, LineFormat(nFormat));
  pDC->SelectClipRgn(nullptr);
  pDC->RestoreDC(nSaved);
}

void CGXDrawingAndFormatting::DrawLine(CDC* pDC, LPCTSTR pszLine, int nLen, CRect& rc, UINT nFormat,
                                       const CRect& rcClip) {
  if (IsOneChar(pszLine, nLen) && pDC->GetTextExtent(pszLine, nLen).cx > rcClip.Width())
    DrawClipped(pDC, pszLine, nLen, rc, nFormat, rcClip);
  else
    pDC->DrawText(pszLine, nLen, &rc, LineFormat(nFormat));
}

int CGXDrawingAndFormatting::DrawTextInRect(CDC* pDC, LPCTSTR s, int nCount, CRect rc, UINT nFormat,
                                            LPCRECT lpRectClip) {
  MetricsScope metrics(this);
  LaidOutText t;
  if (!LayOut(pDC, s, nCount, rc, nFormat, lpRectClip, t)) return 0;
  CRect& r = t.rc;
  const CRect& rcClip = t.rcClip;
  const int *starts = t.starts, *lens = t.lens;
  const int nLines = t.nLines;
  // The line height is asked only when a line follows: most cells have one line.
  for (int i = 0, dy = 0; i < nLines; i++) {
    DrawLine(pDC, s + starts[i], lens[i], r, nFormat, rcClip);
    if (i + 1 == nLines) break;
    if (i == 0) dy = DrawLineHeight(pDC);
    r.top += dy;
  }
  return 0;
}

int CGXDrawingAndFormatting::DrawTextEllipsis(CDC* pDC, LPCTSTR s, int nCount, CRect rc, UINT nFormat,
                                              LPCRECT lpRectClip, int nEllipsisMode) {
  if (nEllipsisMode == 0) return DrawTextInRect(pDC, s, nCount, rc, nFormat, lpRectClip);
  MetricsScope metrics(this);
  LaidOutText t;
  if (!LayOut(pDC, s, nCount, rc, nFormat, lpRectClip, t)) return 0;
  CRect& r = t.rc;
  const CRect& rcClip = t.rcClip;
  const int *starts = t.starts, *lens = t.lens;
  const int nLines = t.nLines;
  const TEXTMETRIC tm = TextMetrics(pDC);
  const int dy = DrawLineHeight(pDC);
  const int nWidth = r.Width();
  const bool bSingleLine = (nFormat & DT_SINGLELINE) != 0;

  for (int i = 0; i < nLines; i++) {
    LPCTSTR pszLine = s + starts[i];
    const int nLen = lens[i];
    const bool bCut = starts[i] + nLen < nCount;
    if (IsOneChar(pszLine, nLen) && pDC->GetTextExtent(pszLine, nLen).cx > rcClip.Width()) {
      if (nEllipsisMode == 2 && bSingleLine)
        DrawClipped(pDC, "#", 1, r, nFormat, rcClip);
      else
        DrawClipped(pDC, pszLine, nLen, r, nFormat, rcClip);
    } else if (nEllipsisMode == 1 && (r.bottom - r.top < LineHeight(pDC) + (3 * tm.tmAscent) / 4 || i == nLines - 1)) {
      int nCharCount = 0;
      for (int p = 0; p < nLen; p = NextChar(pszLine, p, nLen)) nCharCount++;
      if (nCharCount < 2 || !bCut) {
        pDC->DrawText(pszLine, nLen, &r, LineFormat(nFormat));
      } else {
        // Drop line characters while more than one is left, then dots, down to fewer than 2 in all.
        int nChars = nLen, nDots = 3;
        CString sCandidate;
        for (;;) {
          sCandidate = CString(pszLine, nChars) + CString('.', nDots);
          if (pDC->GetTextExtent(sCandidate).cx <= nWidth) break;
          if (nCharCount > 1)
            nChars = PrevChar(pszLine, nChars), nCharCount--;
          else
            nDots--;
          if (nCharCount + nDots < 2) {
            sCandidate = CString(pszLine, nChars) + CString('.', nDots);
            break;
          }
        }
        pDC->DrawText(sCandidate, &r, LineFormat(nFormat));
      }
    } else if (nEllipsisMode == 2 && bCut && bSingleLine) {
      int cxHash = pDC->GetTextExtent("#", 1).cx;
      int nHashes = cxHash > 0 ? nWidth / cxHash : 0;
      if (nHashes >= 1) {
        CString sHashes('#', nHashes);
        pDC->DrawText(sHashes, &r, LineFormat(nFormat));
      } else {
        DrawClipped(pDC, "#", 1, r, nFormat, rcClip);
      }
    } else {
      pDC->DrawText(pszLine, nLen, &r, LineFormat(nFormat));
    }
    r.top += dy;
  }
  return 0;
}

int CGXDrawingAndFormatting::DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat,
                                             LONG lfOrientation, LPCRECT lpRectClip) {
  CGXAbstractDrawRotatedTextImp* pImp = GXGetLibraryState()->m_pDrawRotatedTextImp;
  if (!pImp) return 0;
  return pImp->DrawRotatedText(pDC, lpszString, nCount, rc, nFormat, lfOrientation, lpRectClip);
}

int CGXDrawingAndFormatting::HitTestText(CDC* pDC, LPCTSTR s, int nCount, CRect rc, UINT nFormat, int x, int y) {
  if (!s) return -1;
  if (nCount == -1) nCount = int(strlen(s));
  MetricsScope metrics(this);
  int starts[nMaxDrawLines], lens[nMaxDrawLines];
  CRect r = rc;
  int nLines = BreakTextIntoLines(pDC, s, nCount, r, nFormat, starts, lens, nMaxDrawLines);
  const int dy = LineHeight(pDC);
  if (nLines == 0 || dy <= 0 || y < r.top) return -1;
  int nLine = (y - r.top) / dy;
  if (nLine >= nLines || lens[nLine] == 0) return -1;

  LPCTSTR pszLine = s + starts[nLine];
  const int nLen = lens[nLine];
  const int cxText = pDC->GetTextExtent(pszLine, nLen).cx;
  const int cxRect = r.Width();
  int nOffset;  // distance of the point from the line's reading start
  if (pDC->GetTextAlign() & TA_RTLREADING) {
    int xRight = r.right;
    if (nFormat & DT_CENTER)
      xRight = std::max<int>(r.left, r.left + (cxRect - cxText) / 2) + cxText;
    else if (!(nFormat & DT_RIGHT) && r.left + cxText < xRight)
      xRight = r.left + cxText;
    nOffset = xRight - x;
  } else {
    int xLeft = r.left;
    if (nFormat & DT_RIGHT)
      xLeft = r.right - cxText;
    else if (nFormat & DT_CENTER)
      xLeft = r.left + (cxRect - cxText) / 2;
    xLeft = std::max<int>(xLeft, r.left);
    nOffset = x - xLeft;
  }
  const TEXTMETRIC tm = TextMetrics(pDC);
  const int nSlack = tm.tmMaxCharWidth / 3;
  if (nOffset < -nSlack || nOffset > cxText + nSlack) return -1;

  int nIndex = 0;
  while (nIndex < nLen) {
    int nNext = NextChar(pszLine, nIndex, nLen);
    if (pDC->GetTextExtent(pszLine, nNext).cx > nOffset) break;  // the point lies on this character
    nIndex = nNext;
  }
  return starts[nLine] + nIndex;
}

int CGXDrawingAndFormatting::CountTextLines(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat) {
  int starts[nMaxDrawLines], lens[nMaxDrawLines];
  CRect r = rc;
  return BreakTextIntoLines(pDC, lpszString, nCount, r, nFormat, starts, lens, nMaxDrawLines);
}

CString& CGXDrawingAndFormatting::FormatNumber(CString& sResult, const CGXStyle* pStyle, LPCTSTR pszValue,
                                               unsigned nValueType) {
  if (CGXAbstractNumberFormattingImp* pImp = GXGetLibraryState()->m_pNumberFormattingImp)
    return pImp->FormatNumber(sResult, pStyle, pszValue, nValueType);
  if (pszValue)
    sResult = pszValue;
  else if (pStyle && pStyle->GetIncludeValue())
    sResult = pStyle->GetValue();
  else
    sResult.Empty();
  return sResult;
}

BOOL CGXDrawingAndFormatting::ParseNumber(LPCTSTR pszText, double& d, unsigned* pnFormat, unsigned* pnPlaces) {
  CGXAbstractNumberFormattingImp* pImp = GXGetLibraryState()->m_pNumberFormattingImp;
  return pImp ? pImp->ParseNumber(pszText, d, pnFormat, pnPlaces) : FALSE;
}

void CGXDrawingAndFormatting::Draw3dFrame(CDC* pDC, int x0, int y0, int x1, int y1, int nWidth,
                                          COLORREF rgbTopLeft, COLORREF rgbBottomRight) {
  COLORREF rgbOld = pDC->GetBkColor();
  auto strip = [pDC](int l, int t, int r, int b) {
    CRect rc(l, t, r, b);
    pDC->ExtTextOut(0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  };
  for (int i = 0; i < nWidth; i++) {
    pDC->SetBkColor(rgbTopLeft);
    strip(x0, y0, x1, y0 + 1);
    strip(x0, y0, x0 + 1, y1);
    pDC->SetBkColor(rgbBottomRight);
    strip(x0, y1, x1 + 1, y1 + 1);
    strip(x1, y0, x1 + 1, y1);
    if (i + 1 < nWidth) x0++, y0++, x1--, y1--;
  }
  pDC->SetBkColor(rgbOld);
}

void CGXDrawingAndFormatting::DrawButtonBorder(CDC* pDC, CRect& rect, BOOL bBorder, BOOL bPressed) {
  if (bBorder) {
    if (bPressed)
      pDC->DrawEdge(&rect, BDR_RAISEDINNER | BDR_SUNKENINNER, BF_FLAT | BF_ADJUST | BF_RECT);
    else
      pDC->DrawEdge(&rect, BDR_RAISEDOUTER | BDR_SUNKENOUTER, BF_MONO | BF_ADJUST | BF_RECT);
  }
  if (bPressed) pDC->DrawEdge(&rect, EDGE_SUNKEN, BF_ADJUST | BF_RECT);
}

int CGXDrawingAndFormatting::DrawCaptionCentered(CDC* pDC, CRect rect, BOOL bFrame, LPCTSTR szText, UINT nFormat) {
  pDC->SetBkMode(TRANSPARENT);
  LPCTSTR pszMeasure = szText && *szText ? szText : "--";
  CRect rcText = rect;
  pDC->DrawText(pszMeasure, -1, &rcText, nFormat | DT_CALCRECT);
  const int cx = rcText.Width() + 6, cy = rcText.Height();
  CRect rcBox;
  rcBox.left = rect.left + (rect.Width() - cx) / 2;
  rcBox.top = rect.top + (rect.Height() - cy) / 2;
  rcBox.right = rcBox.left + cx;
  rcBox.bottom = rcBox.top + cy;
  rcBox.IntersectRect(&rcBox, &rect);

  int nResult = 0;
  if (szText) nResult = DrawTextInRect(pDC, szText, -1, rcBox, nFormat | DT_CENTER);
  if (bFrame) {
    COLORREF rgbFrame = LookupSysColor(COLOR_BTNSHADOW);
    const int w = rcBox.Width(), h = rcBox.Height();
    GxFillSolidRectXY(pDC, rcBox.left + 2, rcBox.top, w - 3, 1, rgbFrame);
    GxFillSolidRectXY(pDC, rcBox.left + 2, rcBox.bottom, w - 3, 1, rgbFrame);
    GxFillSolidRectXY(pDC, rcBox.left, rcBox.top + 2, 1, h - 3, rgbFrame);
    GxFillSolidRectXY(pDC, rcBox.right, rcBox.top + 2, 1, h - 3, rgbFrame);
  }
  return nResult;
}
