/*
 * Divides a window into a grid of panes separated by bars that the user can drag, with optional
 * scroll bars shared by a row or column. Panes are child windows found by an id that encodes row
 * and column, so no pane pointers are stored. Dragging and splitting write ideal sizes into the
 * row and column arrays; RecalcLayout turns these into current sizes and moves the windows, and
 * painting and hit testing read the current sizes. Create or CreateStatic must run first because
 * it allocates the arrays. A static splitter then needs CreateView for its cells, while a dynamic
 * one makes its own views as it is split.
 */
#include "platform/framework/frames/splitter_wnd.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_CANCELMODE()
  ON_WM_KEYDOWN()
  ON_WM_CAPTURECHANGED()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

#ifndef SBS_HORZ
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#endif

namespace {
// Pane ids leave 16 columns per row, so a seventeenth column would collide with the next row.
// Sixteen panes have at most 15 bars between them, which is where the 15 and 225 in the hit codes
// come from.
constexpr int kMaxPanes = 16;

// Sizes along one axis: each pane takes its ideal size while there is room (a pane whose ideal is below its
// minimum is hidden), the last takes the rest; a pane with less room than its minimum is hidden and its room
// goes to the pane before it. No size is ever negative.
void LayoutSizes(CSplitterWnd::CRowColInfo* info, int n, int size, int gap) {
  int left = std::max(0, size);
  // The last pane that got any room; it inherits what a later, too small pane gives up.
  int lastShown = -1;
  for (int i = 0; i < n; ++i) {
    CSplitterWnd::CRowColInfo& p = info[i];
    // INT_MAX makes the last pane take whatever is left. With size 200, gap 7 and ideals 100 and
    // 50, the first pane gets 100, 93 remain, and the second gets 93, not 50.
    int want = i == n - 1 ? INT_MAX : (p.nIdealSize < p.nMinSize ? 0 : std::max(0, p.nIdealSize));
    // The room can be negative here, because the gap is subtracted without a test; such panes get
    // 0.
    if (left <= 0) {
      p.nCurSize = 0;
      continue;
    }
    // With size 200, gap 7, a first ideal of 190 and a second minimum of 20, 3 pixels remain for
    // the second pane. It is hidden and the first grows to 190 + 3 + 7 = 200. The bar between them
    // then starts past the inside rectangle, where HitTest finds nothing. The first pane is
    // exempt, since no pane before it could take its room.
    if (i > 0 && left < p.nMinSize) {
      p.nCurSize = 0;
      if (lastShown >= 0) info[lastShown].nCurSize += left + gap;
      left = 0;
      continue;
    }
    p.nCurSize = std::min(want, left);
    left -= p.nCurSize;
    if (p.nCurSize > 0) lastShown = i;
    // The gap is charged even after a pane of size 0, because layout, painting and hit testing all
    // step over one gap after each pane.
    if (i != n - 1) left -= gap;
  }
}

bool IsBarHit(int ht, int first, int count) { return ht >= first && ht < first + count; }
}  // namespace

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() {
  // The splitter owns both arrays. CreateCommon frees them as well before allocating, so a
  // repeated creation leaks nothing.
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
}

// ---- creation ---------------------------------------------------------------------------------------------------

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID) {
  delete[] m_pRowInfo;
  delete[] m_pColInfo;
  // Sized by the maximum and not by the present count, so a later split only raises the count. The
  // maxima must therefore be set before this call.
  m_pRowInfo = new CRowColInfo[m_nMaxRows];
  m_pColInfo = new CRowColInfo[m_nMaxCols];
  for (int i = 0; i < m_nMaxRows; ++i) m_pRowInfo[i] = {sizeMin.cy, 0, 0};
  for (int i = 0; i < m_nMaxCols; ++i) m_pColInfo[i] = {sizeMin.cx, 0, 0};
  // The scroll bits are removed because the bars are separate child controls and not part of the
  // window's border. The splitter's own two bits are added back once the window exists, and
  // SplitRow and SplitColumn test one of them.
  DWORD style = dwStyle & ~(WS_HSCROLL | WS_VSCROLL | SPLS_DYNAMIC_SPLIT | SPLS_INVERT_TRACKER);
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  if (!CreateEx(0, cls, nullptr, style | WS_CHILD, 0, 0, 0, 0, platform::SafeHwnd(pParentWnd),
                (HMENU)(UINT_PTR)nID, nullptr))
    return FALSE;
  // The splitter's own style bits live beside the window style.
  ::SetWindowLong(m_hWnd, GWL_STYLE, (LONG)(GetStyle() | (dwStyle & (SPLS_DYNAMIC_SPLIT | SPLS_INVERT_TRACKER))));
  return TRUE;
}

// The grid is fixed: the dynamic bit is cleared, so later splits are refused. No panes are made
// here, and the scroll bits in dwStyle create no bars unless SetScrollStyle is called.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes) return FALSE;
  m_nRows = m_nMaxRows = nRows;
  m_nCols = m_nMaxCols = nCols;
  if (!CreateCommon(pParentWnd, CSize(0, 0), dwStyle & ~SPLS_DYNAMIC_SPLIT, nID)) return FALSE;
  return TRUE;
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID) {
  // A dynamic splitter has at most two rows and two columns, and it needs a view class, since it
  // creates its panes itself.
  if (nMaxRows < 1 || nMaxCols < 1 || nMaxRows > 2 || nMaxCols > 2 || !pContext || !pContext->m_pNewViewClass)
    return FALSE;
  m_nMaxRows = nMaxRows;
  m_nMaxCols = nMaxCols;
  m_nRows = m_nCols = 1;
  // Kept for the whole life of the splitter: each later split builds its new panes from this
  // class.
  m_pDynamicViewClass = pContext->m_pNewViewClass;
  if (!CreateCommon(pParentWnd, sizeMin, dwStyle | SPLS_DYNAMIC_SPLIT, nID)) return FALSE;
  // The scroll bits are handed over here because CreateCommon strips them from the window style.
  SetScrollStyle(dwStyle);
  if (!CreateView(0, 0, m_pDynamicViewClass, CSize(0, 0), pContext)) return FALSE;
  SetActivePane(0, 0);
  return TRUE;
}

// The bar is created 1 by 1 and gets its place in RecalcLayout, which finds it by its id. It is
// destroyed with the splitter window.
BOOL CSplitterWnd::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  HWND bar = ::CreateWindowEx(0, "SCROLLBAR", nullptr, dwStyle | WS_VISIBLE | WS_CHILD, 0, 0, 1, 1, m_hWnd,
                              (HMENU)(UINT_PTR)nID, AfxGetInstanceHandle(), nullptr);
  return bar != nullptr;
}

DWORD CSplitterWnd::GetScrollStyle() const {
  return (m_bHasHScroll ? WS_HSCROLL : 0) | (m_bHasVScroll ? WS_VSCROLL : 0);
}

// Can be called again at any time: existing bars are kept, missing ones are made for the present
// rows and columns, and all are destroyed when their direction is turned off. The splits use this
// to add the bar of a new row or column.
void CSplitterWnd::SetScrollStyle(DWORD dwStyle) {
  m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
  m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
  // One shared bar per column (horizontal) and per row (vertical).
  for (int col = 0; col < m_nMaxCols; ++col) {
    HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col);
    if (m_bHasHScroll && !bar && col < m_nCols) CreateScrollBarCtrl(SBS_HORZ, AFX_IDW_HSCROLL_FIRST + col);
    if (!m_bHasHScroll && bar) ::DestroyWindow(bar);
  }
  for (int row = 0; row < m_nMaxRows; ++row) {
    HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row);
    if (m_bHasVScroll && !bar && row < m_nRows) CreateScrollBarCtrl(SBS_VERT, AFX_IDW_VSCROLL_FIRST + row);
    if (!m_bHasVScroll && bar) ::DestroyWindow(bar);
  }
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (row < 0 || col < 0 || row >= m_nRows || col >= m_nCols || !pViewClass || !m_hWnd) return FALSE;
  if (GetPane(row, col)) return FALSE;  // the pane exists already
  // The ideal sizes belong to the whole column and row, so of several views created in one row the
  // last one decides the height.
  m_pColInfo[col].nIdealSize = sizeInit.cx;
  m_pRowInfo[row].nIdealSize = sizeInit.cy;
  auto* wnd = dynamic_cast<CWnd*>(pViewClass->CreateObject());
  if (!wnd) return FALSE;
  // Panes share the splitter's bars, so they have none of their own.
  DWORD style = AFX_WS_DEFAULT_VIEW;
  CCreateContext context;
  // The context is copied, so setting the view class below does not change the caller's.
  if (pContext) context = *pContext;
  context.m_pNewViewClass = pViewClass;
  if (!wnd->Create(nullptr, nullptr, style, CRect(0, 0, sizeInit.cx, sizeInit.cy), this, IdFromRowCol(row, col),
                   &context))
    return FALSE;  // the object deleted itself with its failed window
  return TRUE;
}

// ---- panes ----------------------------------------------------------------------------------------------------------

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  // The indexes are tested against the id range and not against the present row and column counts,
  // so this also answers for a cell outside the current grid.
  if (!m_hWnd || row < 0 || col < 0 || row >= kMaxPanes || col >= kMaxPanes) return nullptr;
  HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col));
  return h ? CWnd::FromHandle(h) : nullptr;
}

BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (!pWnd || !pWnd->m_hWnd || ::GetParent(pWnd->m_hWnd) != m_hWnd) return FALSE;
  int id = ::GetDlgCtrlID(pWnd->m_hWnd) - AFX_IDW_PANE_FIRST;
  if (id < 0 || id >= kMaxPanes * kMaxPanes) return FALSE;
  // This reverses the id scheme: an offset of 18 is row 1, column 2. It must stay in step with
  // IdFromRowCol. The outputs are written only on success.
  int row = id / 16, col = id % 16;
  if (row >= m_nRows || col >= m_nCols) return FALSE;
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return TRUE;
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const {
  // The outputs are zeroed first, so an index out of range reads as size 0.
  cyCur = cyMin = 0;
  if (row < 0 || row >= m_nMaxRows || !m_pRowInfo) return;
  cyCur = m_pRowInfo[row].nCurSize;
  cyMin = m_pRowInfo[row].nMinSize;
}

// Nothing moves until the next RecalcLayout. Negative values become 0, and an ideal below the
// minimum hides the row unless it is the last one.
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) {
  if (row < 0 || row >= m_nMaxRows || !m_pRowInfo) return;
  m_pRowInfo[row].nIdealSize = std::max(0, cyIdeal);
  m_pRowInfo[row].nMinSize = std::max(0, cyMin);
}

void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const {
  cxCur = cxMin = 0;
  if (col < 0 || col >= m_nMaxCols || !m_pColInfo) return;
  cxCur = m_pColInfo[col].nCurSize;
  cxMin = m_pColInfo[col].nMinSize;
}

void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) {
  if (col < 0 || col >= m_nMaxCols || !m_pColInfo) return;
  m_pColInfo[col].nIdealSize = std::max(0, cxIdeal);
  m_pColInfo[col].nMinSize = std::max(0, cxMin);
}

// ---- layout ------------------------------------------------------------------------------------------------------------

void CSplitterWnd::GetInsideRect(CRect& rect) const {
  ::GetClientRect(m_hWnd, &rect);
  // With a client 300 wide, a bar of 17 and a border of 2, the inside runs from 2 to 281.
  if (m_bHasVScroll) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  if (m_bHasHScroll) rect.bottom -= ::GetSystemMetrics(SM_CYHSCROLL);
  rect.DeflateRect(m_cxBorder, m_cyBorder);
  // A client smaller than its bars and borders would give a negative width or height; it is made
  // empty instead.
  if (rect.right < rect.left) rect.right = rect.left;
  if (rect.bottom < rect.top) rect.bottom = rect.top;
}

// Current sizes come first, then the windows are moved in one batch so they change together. The
// positions are running sums of size plus gap from the inside corner, and DrawAllSplitBars,
// HitTest and GetHitRect repeat the same sums; a change here has to be made there too.
void CSplitterWnd::RecalcLayout() {
  if (!m_hWnd || !m_pRowInfo || !m_pColInfo) return;
  CRect inside;
  GetInsideRect(inside);
  LayoutSizes(m_pColInfo, m_nCols, inside.Width(), m_cxSplitterGap);
  LayoutSizes(m_pRowInfo, m_nRows, inside.Height(), m_cySplitterGap);
  // Room for the panes plus one bar per row and column, 8 for a 2 by 2 grid. DeferWindowPos may
  // return a different handle, which is why dwp is assigned again after each call.
  HDWP dwp = ::BeginDeferWindowPos(m_nRows * m_nCols + m_nRows + m_nCols);
  int cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL), cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
  CRect client;
  GetClientRect(&client);
  int x = inside.left;
  for (int col = 0; col < m_nCols; ++col) {
    int cx = m_pColInfo[col].nCurSize;
    if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + col))
      dwp = ::DeferWindowPos(dwp, bar, nullptr, x, client.bottom - cyHScroll, cx, cyHScroll,
                             SWP_NOZORDER | SWP_NOACTIVATE);
    int y = inside.top;
    for (int row = 0; row < m_nRows; ++row) {
      int cy = m_pRowInfo[row].nCurSize;
      // The vertical bars belong to rows, so they are placed once, during the first column.
      if (col == 0)
        if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + row))
          dwp = ::DeferWindowPos(dwp, bar, nullptr, client.right - cxVScroll, y, cxVScroll, cy,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
      if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
        dwp = ::DeferWindowPos(dwp, pane, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      y += cy + m_cySplitterGap;
    }
    x += cx + m_cxSplitterGap;
  }
  ::EndDeferWindowPos(dwp);
  // The bars between the panes are painted by the splitter itself, so they have to be drawn again
  // at their new places.
  Invalidate(TRUE);
}

void CSplitterWnd::OnSize(UINT nType, int, int) {
  // A minimized window has no room, and a layout then would only set the current sizes to 0.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

// ---- drawing -------------------------------------------------------------------------------------------------------

void CSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect) {
  // Without a device context this is a request to repaint the area later.
  if (!pDC) {
    InvalidateRect(&rect);
    return;
  }
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  if (nType == splitBar && rect.Width() > 2 && rect.Height() > 2) {
    CRect r(rect);
    // A narrow upright bar, such as 7 by 200, gets its light and dark edges left and right; any
    // other shape gets them on top and bottom.
    if (r.Width() <= m_cxSplitterGap && r.Height() > r.Width()) {
      pDC->FillSolidRect(r.left, r.top, 1, r.Height(), ::GetSysColor(COLOR_BTNHIGHLIGHT));
      pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), ::GetSysColor(COLOR_BTNSHADOW));
    } else {
      pDC->FillSolidRect(r.left, r.top, r.Width(), 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
      pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, ::GetSysColor(COLOR_BTNSHADOW));
    }
  }
}

void CSplitterWnd::DrawAllSplitBars(CDC* pDC, int, int) {
  CRect inside;
  GetInsideRect(inside);
  int x = inside.left;
  // There is one bar fewer than there are columns. The row bars are drawn afterwards, so they
  // cover the column bars where they cross.
  for (int col = 0; col < m_nCols - 1; ++col) {
    x += m_pColInfo[col].nCurSize;
    OnDrawSplitter(pDC, splitBar, CRect(x, inside.top, x + m_cxSplitterGap, inside.bottom));
    x += m_cxSplitterGap;
  }
  int y = inside.top;
  for (int row = 0; row < m_nRows - 1; ++row) {
    y += m_pRowInfo[row].nCurSize;
    OnDrawSplitter(pDC, splitBar, CRect(inside.left, y, inside.right, y + m_cySplitterGap));
    y += m_cySplitterGap;
  }
  // With both kinds of scroll bar a corner remains that neither bar covers, and it is filled here.
  if (m_bHasHScroll && m_bHasVScroll) {
    CRect client;
    GetClientRect(&client);
    OnDrawSplitter(pDC, splitBox, CRect(inside.right, inside.bottom, client.right, client.bottom));
  }
}

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  DrawAllSplitBars(&dc, 0, 0);
}

void CSplitterWnd::OnInvertTracker(const CRect& rect) {
  // Drawn over the panes too, and inverted so that drawing it again takes it away.
  HDC hdc = ::GetDCEx(m_hWnd, nullptr, DCX_CACHE);
  if (!hdc) return;
  ::PatBlt(hdc, rect.left, rect.top, rect.Width(), rect.Height(), DSTINVERT);
  ::ReleaseDC(m_hWnd, hdc);
}

// ---- tracking ----------------------------------------------------------------------------------------------------------

int CSplitterWnd::HitTest(CPoint pt) const {
  CRect inside;
  GetInsideRect(inside);
  // Bars pushed outside by a hidden last pane lie beyond this rectangle and cannot be grabbed.
  if (!inside.PtInRect(pt)) return noHit;
  int col = -1, row = -1;
  int x = inside.left;
  for (int c = 0; c < m_nCols - 1; ++c) {
    x += m_pColInfo[c].nCurSize;
    if (pt.x >= x && pt.x < x + m_cxSplitterGap) col = c;
    x += m_cxSplitterGap;
  }
  int y = inside.top;
  for (int r = 0; r < m_nRows - 1; ++r) {
    y += m_pRowInfo[r].nCurSize;
    if (pt.y >= y && pt.y < y + m_cySplitterGap) row = r;
    y += m_cySplitterGap;
  }
  // Row bar 1 crossed with column bar 2 has offset 1 * 15 + 2 = 17, and StartTracking gets them
  // back as 17 / 15 = 1 and 17 % 15 = 2. The intersection is tested first, since there both single
  // bars match as well.
  if (row >= 0 && col >= 0) return splitterIntersection1 + row * 15 + col;
  if (row >= 0) return vSplitterBar1 + row;
  if (col >= 0) return hSplitterBar1 + col;
  return noHit;
}

// Gives the rectangle of a single row or column bar. Any other code, an intersection included,
// leaves it empty, which StartTracking takes as nothing to drag.
void CSplitterWnd::GetHitRect(int ht, CRect& rect) const {
  CRect inside;
  GetInsideRect(inside);
  rect.SetRectEmpty();
  if (IsBarHit(ht, vSplitterBar1, 15)) {
    int row = ht - vSplitterBar1, y = inside.top;
    // The gap is added only for the bars before this one. With rows of 50 and 60 and a gap of 7,
    // bar 1 starts at 50 + 7 + 60 = 117 below the inside top.
    for (int r = 0; r <= row; ++r) y += m_pRowInfo[r].nCurSize + (r < row ? m_cySplitterGap : 0);
    rect.SetRect(inside.left, y, inside.right, y + m_cySplitterGap);
  } else if (IsBarHit(ht, hSplitterBar1, 15)) {
    int col = ht - hSplitterBar1, x = inside.left;
    for (int c = 0; c <= col; ++c) x += m_pColInfo[c].nCurSize + (c < col ? m_cxSplitterGap : 0);
    rect.SetRect(x, inside.top, x + m_cxSplitterGap, inside.bottom);
  }
}

void CSplitterWnd::StartTracking(int ht) {
  if (ht == noHit || m_bTracking) return;
  if (IsBarHit(ht, splitterIntersection1, 225)) {
    // An intersection moves the row bar and the column bar together.
    int idx = ht - splitterIntersection1;
    // The call sets up the row bar with capture, focus and limits; the column bar is then added as
    // a second tracker.
    StartTracking(vSplitterBar1 + idx / 15);
    if (!m_bTracking) return;
    // The inner call stored the code of the row bar. It is replaced, so that OnMouseMove and
    // StopTracking know that both bars are moving.
    m_htTrack = ht;
    GetHitRect(hSplitterBar1 + idx % 15, m_rectTracker2);
    m_bTracking2 = TRUE;
    OnInvertTracker(m_rectTracker2);
    return;
  }
  CRect inside;
  GetInsideRect(inside);
  GetHitRect(ht, m_rectTracker);
  if (m_rectTracker.IsRectEmpty()) return;
  m_htTrack = ht;
  m_rectLimit = inside;
  // Neither pane beside the bar may shrink below its minimum.
  if (IsBarHit(ht, vSplitterBar1, 15)) {
    int row = ht - vSplitterBar1;
    int top = m_rectTracker.top - m_pRowInfo[row].nCurSize;
    int bottom = m_rectTracker.bottom + m_pRowInfo[row + 1].nCurSize;
    m_rectLimit.top = top + m_pRowInfo[row].nMinSize;
    // With rows of 100 and 93, minimums of 20 and a gap of 7, the bar's top edge may go from 20 to
    // 200 - 20 - 7 = 173. The max keeps the range from turning inside out when both minimums do
    // not fit.
    m_rectLimit.bottom = std::max<int>(m_rectLimit.top, bottom - m_pRowInfo[row + 1].nMinSize - m_cySplitterGap);
  } else {
    int col = ht - hSplitterBar1;
    int left = m_rectTracker.left - m_pColInfo[col].nCurSize;
    int right = m_rectTracker.right + m_pColInfo[col + 1].nCurSize;
    m_rectLimit.left = left + m_pColInfo[col].nMinSize;
    m_rectLimit.right = std::max<int>(m_rectLimit.left, right - m_pColInfo[col + 1].nMinSize - m_cxSplitterGap);
  }
  m_bTracking = TRUE;
  m_bTracking2 = FALSE;
  // The focus is noted before it is taken, so that StopTracking can give it back.
  m_hWndFocusBeforeTrack = ::GetFocus();
  SetCapture();
  SetFocus();  // Escape comes here
  OnInvertTracker(m_rectTracker);
}

// Ends a drag. With bAccept the bar positions become ideal sizes and the layout runs; otherwise
// the sizes stay as they were before the drag.
void CSplitterWnd::StopTracking(BOOL bAccept) {
  if (!m_bTracking) return;
  // Inverting the same rectangles once more removes them from the screen, so the stored trackers
  // must match what was last drawn.
  OnInvertTracker(m_rectTracker);
  if (m_bTracking2) OnInvertTracker(m_rectTracker2);
  // Cleared before the capture is released, because the release sends WM_CAPTURECHANGED and
  // OnCaptureChanged would otherwise cancel the drag being accepted.
  m_bTracking = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_hWndFocusBeforeTrack && ::IsWindow(m_hWndFocusBeforeTrack)) ::SetFocus(m_hWndFocusBeforeTrack);
  m_hWndFocusBeforeTrack = nullptr;
  if (!bAccept) {
    m_bTracking2 = FALSE;
    return;
  }
  int ht = m_htTrack;
  if (IsBarHit(ht, splitterIntersection1, 225)) {
    int idx = ht - splitterIntersection1;
    TrackRowSize(m_rectTracker.top, idx / 15);
    TrackColumnSize(m_rectTracker2.left, idx % 15);
  } else if (IsBarHit(ht, vSplitterBar1, 15)) {
    TrackRowSize(m_rectTracker.top, ht - vSplitterBar1);
  } else if (IsBarHit(ht, hSplitterBar1, 15)) {
    TrackColumnSize(m_rectTracker.left, ht - hSplitterBar1);
  }
  m_bTracking2 = FALSE;
  RecalcLayout();
}

// Turns the bar's top edge into ideal sizes, working from the current ones, so RecalcLayout must
// not run before it.
void CSplitterWnd::TrackRowSize(int y, int row) {
  CRect inside;
  GetInsideRect(inside);
  int top = inside.top;
  for (int r = 0; r < row; ++r) top += m_pRowInfo[r].nCurSize + m_cySplitterGap;
  int nextBottom = top + m_pRowInfo[row].nCurSize + m_cySplitterGap + m_pRowInfo[row + 1].nCurSize;
  m_pRowInfo[row].nIdealSize = std::max(0, y - top);
  // The row below gives up or gains the same amount, so bars further down stay put. With rows of
  // 100 and 93, a gap of 7 and y = 60, the rows become 60 and 200 - 60 - 7 = 133. The last row
  // needs no value, since it takes the rest anyway.
  if (row + 1 < m_nRows - 1) m_pRowInfo[row + 1].nIdealSize = std::max(0, nextBottom - y - m_cySplitterGap);
}

// The same calculation as TrackRowSize, for a column bar's left edge.
void CSplitterWnd::TrackColumnSize(int x, int col) {
  CRect inside;
  GetInsideRect(inside);
  int left = inside.left;
  for (int c = 0; c < col; ++c) left += m_pColInfo[c].nCurSize + m_cxSplitterGap;
  int nextRight = left + m_pColInfo[col].nCurSize + m_cxSplitterGap + m_pColInfo[col + 1].nCurSize;
  m_pColInfo[col].nIdealSize = std::max(0, x - left);
  if (col + 1 < m_nCols - 1) m_pColInfo[col + 1].nIdealSize = std::max(0, nextRight - x - m_cxSplitterGap);
}

void CSplitterWnd::OnLButtonDown(UINT, CPoint point) {
  if (m_bTracking) return;
  int ht = HitTest(point);
  if (ht == noHit) return;
  StartTracking(ht);
  // Remembers where in the bar the button went down, so the bar does not jump to the pointer on
  // the first move. For an intersection the horizontal part is then taken from the column bar.
  if (m_bTracking) m_ptTrackOffset = CPoint(point.x - m_rectTracker.left, point.y - m_rectTracker.top);
  if (m_bTracking2) m_ptTrackOffset.x = point.x - m_rectTracker2.left;
}

void CSplitterWnd::OnMouseMove(UINT, CPoint point) {
  if (!m_bTracking) return;
  // std::clamp needs a lower bound that does not exceed the upper one, which the inner max
  // guarantees.
  auto clampX = [&](int x) { return std::clamp<int>(x, m_rectLimit.left, std::max(m_rectLimit.left, m_rectLimit.right)); };
  auto clampY = [&](int y) { return std::clamp<int>(y, m_rectLimit.top, std::max(m_rectLimit.top, m_rectLimit.bottom)); };
  CRect next = m_rectTracker;
  // Only a plain column bar moves sideways here. For an intersection the first tracker is the row
  // bar and moves vertically, while the second follows further down.
  if (IsBarHit(m_htTrack, hSplitterBar1, 15))
    next.OffsetRect(clampX(point.x - m_ptTrackOffset.x) - next.left, 0);
  else
    next.OffsetRect(0, clampY(point.y - m_ptTrackOffset.y) - next.top);
  // Redrawn only on a real change: one inversion erases the old bar and the next draws the new
  // one, so exactly one stays on the screen.
  if (next != m_rectTracker) {
    OnInvertTracker(m_rectTracker);
    m_rectTracker = next;
    OnInvertTracker(m_rectTracker);
  }
  if (m_bTracking2) {
    CRect next2 = m_rectTracker2;
    next2.OffsetRect(clampX(point.x - m_ptTrackOffset.x) - next2.left, 0);
    if (next2 != m_rectTracker2) {
      OnInvertTracker(m_rectTracker2);
      m_rectTracker2 = next2;
      OnInvertTracker(m_rectTracker2);
    }
  }
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint) { StopTracking(TRUE); }
void CSplitterWnd::OnLButtonDblClk(UINT, CPoint) {}
void CSplitterWnd::OnCancelMode() { StopTracking(FALSE); }
void CSplitterWnd::OnCaptureChanged(CWnd*) {
  // If another window takes the capture, the button release would never arrive here, so the drag
  // is cancelled.
  if (m_bTracking && ::GetCapture() != m_hWnd) StopTracking(FALSE);
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_bTracking && nChar == VK_ESCAPE) {
    StopTracking(FALSE);
    return;
  }
  if (m_bTracking && nChar == VK_RETURN) {
    StopTracking(TRUE);
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // A pane passes its own cursor message up to its parent, so the test for this window limits the
  // sizing cursors to the splitter's own area.
  if (pWnd == this && nHitTest == HTCLIENT) {
    POINT pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    int ht = HitTest(pt);
    if (ht != noHit) {
      LPCTSTR cursor = IsBarHit(ht, vSplitterBar1, 15) ? IDC_SIZENS
                       : IsBarHit(ht, hSplitterBar1, 15) ? IDC_SIZEWE
                                                          : IDC_SIZEALL;
      ::SetCursor(::LoadCursor(nullptr, cursor));
      return TRUE;
    }
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- active pane -------------------------------------------------------------------------------------------------------

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CWnd* pane = nullptr;
  // The frame's active view is used first, but only if it is a direct pane of this splitter. A
  // view inside a nested splitter fails that test, and the focus search below then finds the pane
  // that contains it.
  if (CFrameWnd* frame = GetParentFrame()) {
    pane = frame->GetActiveView();
    if (pane && !IsChildPane(pane, pRow, pCol)) pane = nullptr;
  }
  if (!pane) {
    HWND focus = ::GetFocus();
    while (focus && ::GetParent(focus) != m_hWnd) focus = ::GetParent(focus);
    CWnd* w = focus ? CWnd::FromHandlePermanent(focus) : nullptr;
    if (w && IsChildPane(w, pRow, pCol)) pane = w;
  }
  return pane;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  // row and col matter only when no window is given.
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  // A view is activated through its frame, so the frame's active view stays right; any other pane
  // only gets the focus.
  auto* view = dynamic_cast<CView*>(pane);
  CFrameWnd* frame = GetParentFrame();
  if (view && frame)
    frame->SetActiveView(view);
  else
    pane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL) { return m_nRows * m_nCols > 1; }

namespace {

// Visible and not empty. The second part matters because the layout hides a pane by giving it size
// 0, which does not make it invisible to the system.
bool IsShownWithRoom(HWND h) {
  RECT r{};
  return ::IsWindowVisible(h) && ::GetClientRect(h, &r) && r.right > r.left && r.bottom > r.top;
}

// The first shown descendant of a kind, depth first, not looking inside hidden windows.
template <class T>
T* FindShown(HWND parent) {
  // Each child is tested before its own children are searched, and a hidden or empty one is
  // skipped with everything inside it.
  for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (!IsShownWithRoom(h)) continue;
    if (auto* w = dynamic_cast<T*>(CWnd::FromHandlePermanent(h))) return w;
    if (T* w = FindShown<T>(h)) return w;
  }
  return nullptr;
}

bool Holds(HWND outer, HWND inner) { return inner && (outer == inner || ::IsChild(outer, inner)); }

}  // namespace

// Returns the nearest splitter above the window, never the window itself. The walk stops at the
// first window that is not a child, because GetParent would return the owner of a popup there and
// lead into an unrelated window.
CSplitterWnd* CSplitterWnd::EnclosingSplitter(HWND hWnd) {
  for (HWND h = hWnd; h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD); ) {
    h = ::GetParent(h);
    if (auto* splitter = dynamic_cast<CSplitterWnd*>(CWnd::FromHandlePermanent(h))) return splitter;
  }
  return nullptr;
}

// Lists the places the focus can go, row by row. A pane that contains a nested splitter is
// replaced by that splitter's own stops, so the order follows the picture on the screen.
void CSplitterWnd::CollectPaneStops(std::vector<CWnd*>& stops) {
  for (int row = 0; row < m_nRows; ++row)
    for (int col = 0; col < m_nCols; ++col) {
      CWnd* pane = GetPane(row, col);
      if (!pane || !pane->m_hWnd || !IsShownWithRoom(pane->m_hWnd)) continue;
      if (auto* inner = FindShown<CSplitterWnd>(pane->m_hWnd)) {
        inner->CollectPaneStops(stops);
      } else if (dynamic_cast<CView*>(pane)) {
        stops.push_back(pane);
      } else {
        CView* view = FindShown<CView>(pane->m_hWnd);
        // A pane that is no view itself is represented by the first view shown inside it, or by
        // itself if there is none.
        stops.push_back(view ? static_cast<CWnd*>(view) : pane);
      }
    }
}

void CSplitterWnd::ActivateNext(BOOL bPrev) {
  // Starts at the outermost splitter, so that nested splitters form a single round of stops.
  CSplitterWnd* root = this;
  while (CSplitterWnd* outer = EnclosingSplitter(root->m_hWnd)) root = outer;
  std::vector<CWnd*> stops;
  root->CollectPaneStops(stops);
  if (stops.empty()) return;
  const int n = (int)stops.size();
  int at = -1;
  HWND focus = ::GetFocus();
  for (int i = 0; i < n && at < 0; ++i)
    if (Holds(stops[i]->m_hWnd, focus)) at = i;
  if (at < 0)
    if (CWnd* active = root->GetActivePane())
      for (int i = 0; i < n && at < 0; ++i)
        if (Holds(active->m_hWnd, stops[i]->m_hWnd)) at = i;
  // Wraps at both ends: with three stops, going back from 0 gives (0 + 2) % 3 = 2. If the current
  // place is unknown, both directions start at the first stop.
  CWnd* next = at < 0 ? stops[0] : stops[bPrev ? (at + n - 1) % n : (at + 1) % n];
  // A view becomes its own frame's active view, as a click makes it; the focus goes there in every case, also when
  // the frame had it active already.
  if (auto* view = dynamic_cast<CView*>(next))
    if (CFrameWnd* frame = view->GetParentFrame()) frame->SetActiveView(view);
  if (!Holds(next->m_hWnd, ::GetFocus())) next->SetFocus();
}

// ---- dynamic splitting --------------------------------------------------------------------------------------------------

BOOL CSplitterWnd::SplitRow(int cyBefore) {
  if (!(GetStyle() & SPLS_DYNAMIC_SPLIT) || m_nRows >= m_nMaxRows || !m_pDynamicViewClass) return FALSE;
  int newRow = m_nRows;
  CRect inside;
  GetInsideRect(inside);
  // Keeps the new bar inside: with a height of 200 and a gap of 7 the upper row can be at most
  // 193.
  cyBefore = std::clamp(cyBefore, 0, std::max(0, inside.Height() - m_cySplitterGap));
  m_pRowInfo[newRow - 1].nIdealSize = cyBefore;
  // The count goes up first, because CreateView refuses a row that is not below m_nRows.
  m_nRows++;
  CCreateContext context;
  CView* source = dynamic_cast<CView*>(GetPane(0, 0));
  // The new views show the document of the view at row 0, column 0; if that pane is not a view,
  // they start without one.
  context.m_pCurrentDoc = source ? source->GetDocument() : nullptr;
  context.m_pNewViewClass = m_pDynamicViewClass;
  for (int col = 0; col < m_nCols; ++col) {
    if (!CreateView(newRow, col, m_pDynamicViewClass, CSize(0, 0), &context)) {
      // Undoes the views made so far. The count drops only afterwards, since DeleteView looks for
      // the active pane and that search accepts only rows within the count.
      for (int c = 0; c < col; ++c) DeleteView(newRow, c);
      m_nRows--;
      return FALSE;
    }
    if (auto* v = dynamic_cast<CView*>(GetPane(newRow, col))) v->OnInitialUpdate();
  }
  // Asking for the same style again creates just the missing scroll bar of the new row.
  SetScrollStyle(GetScrollStyle());
  RecalcLayout();
  return TRUE;
}

// Mirrors SplitRow: the same order of raising the count, creating the views, undoing on failure
// and then laying out applies here.
BOOL CSplitterWnd::SplitColumn(int cxBefore) {
  if (!(GetStyle() & SPLS_DYNAMIC_SPLIT) || m_nCols >= m_nMaxCols || !m_pDynamicViewClass) return FALSE;
  int newCol = m_nCols;
  CRect inside;
  GetInsideRect(inside);
  cxBefore = std::clamp(cxBefore, 0, std::max(0, inside.Width() - m_cxSplitterGap));
  m_pColInfo[newCol - 1].nIdealSize = cxBefore;
  m_nCols++;
  CCreateContext context;
  CView* source = dynamic_cast<CView*>(GetPane(0, 0));
  context.m_pCurrentDoc = source ? source->GetDocument() : nullptr;
  context.m_pNewViewClass = m_pDynamicViewClass;
  for (int row = 0; row < m_nRows; ++row) {
    if (!CreateView(row, newCol, m_pDynamicViewClass, CSize(0, 0), &context)) {
      for (int r = 0; r < row; ++r) DeleteView(r, newCol);
      m_nCols--;
      return FALSE;
    }
    if (auto* v = dynamic_cast<CView*>(GetPane(row, newCol))) v->OnInitialUpdate();
  }
  SetScrollStyle(GetScrollStyle());
  RecalcLayout();
  return TRUE;
}

void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  int activeRow = -1, activeCol = -1;
  // Found out before the window is destroyed, because the pane object may be gone afterwards.
  bool wasActive = GetActivePane(&activeRow, &activeCol) == pane;
  pane->DestroyWindow();
  if (wasActive) {
    // The first pane still present takes over. When a whole row goes, that may be its other pane,
    // which passes the activity on when it is deleted in turn.
    for (int r = 0; r < m_nRows; ++r)
      for (int c = 0; c < m_nCols; ++c)
        if (GetPane(r, c)) {
          SetActivePane(r, c);
          return;
        }
  }
}

void CSplitterWnd::DeleteRow(int rowDelete) {
  if (m_nRows <= 1 || rowDelete < 0 || rowDelete >= m_nRows) return;
  // The row is emptied first, so its ids are free when the next row's panes take them; going
  // upward, each move then lands on ids that are already vacant.
  for (int col = 0; col < m_nCols; ++col) DeleteView(rowDelete, col);
  // Later rows move up one: their panes and bars take the lower ids.
  for (int row = rowDelete + 1; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col)
      if (HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
        ::SetWindowLongPtr(h, GWLP_ID, IdFromRowCol(row - 1, col));
    m_pRowInfo[row - 1] = m_pRowInfo[row];
  }
  m_nRows--;
  // m_nRows is already the lower count, so this is the bar with the highest number: going from two
  // rows to one removes bar 1.
  if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_VSCROLL_FIRST + m_nRows)) ::DestroyWindow(bar);
  RecalcLayout();
}

void CSplitterWnd::DeleteColumn(int colDelete) {
  if (m_nCols <= 1 || colDelete < 0 || colDelete >= m_nCols) return;
  // Works like DeleteRow, with the column part of the id moving down by one.
  for (int row = 0; row < m_nRows; ++row) DeleteView(row, colDelete);
  for (int col = colDelete + 1; col < m_nCols; ++col) {
    for (int row = 0; row < m_nRows; ++row)
      if (HWND h = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
        ::SetWindowLongPtr(h, GWLP_ID, IdFromRowCol(row, col - 1));
    m_pColInfo[col - 1] = m_pColInfo[col];
  }
  m_nCols--;
  if (HWND bar = ::GetDlgItem(m_hWnd, AFX_IDW_HSCROLL_FIRST + m_nCols)) ::DestroyWindow(bar);
  RecalcLayout();
}

// ---- shared scroll bars and messages from panes ---------------------------------------------------------------------

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  HWND bar = pScrollBar ? ((CWnd*)pScrollBar)->m_hWnd : nullptr;
  // The bar's id tells which column it serves. A message without a bar, or from one outside the
  // present columns, is ignored.
  int col = bar ? ::GetDlgCtrlID(bar) - AFX_IDW_HSCROLL_FIRST : -1;
  if (col < 0 || col >= m_nCols) return;
  // Every pane of the column scrolls with its bar.
  for (int row = 0; row < m_nRows; ++row)
    if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
      ::SendMessage(pane, WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)bar);
}

// The row counterpart of OnHScroll: all panes of the row get the message with the shared bar's
// handle, so they can tell which control it came from.
void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  HWND bar = pScrollBar ? ((CWnd*)pScrollBar)->m_hWnd : nullptr;
  int row = bar ? ::GetDlgCtrlID(bar) - AFX_IDW_VSCROLL_FIRST : -1;
  if (row < 0 || row >= m_nRows) return;
  for (int col = 0; col < m_nCols; ++col)
    if (HWND pane = ::GetDlgItem(m_hWnd, IdFromRowCol(row, col)))
      ::SendMessage(pane, WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)bar);
}

// Without an active pane the result stays FALSE, which reports the wheel as not handled.
BOOL CSplitterWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // A pane that leaves the wheel to its parent hands it back here: it is not sent to that pane again.
  LRESULT result = FALSE;
  if (CWnd* pane = GetActivePane())
    platform::ForwardWheel(m_hWnd, pane->m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(nFlags, zDelta), MAKELPARAM(pt.x, pt.y),
                           &result);
  return (BOOL)result;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands of the panes go to the frame (the parent of the splitter routes them).
  if (CWnd::OnCommand(wParam, lParam)) return TRUE;
  // Each splitter passes the command to its own parent, so from a nested splitter it climbs level
  // by level until something handles it.
  CWnd* parent = GetParent();
  return parent ? (BOOL)parent->SendMessage(WM_COMMAND, wParam, lParam) : FALSE;
}

// Once there is a parent its answer goes into pResult and the notification counts as handled,
// whatever that answer is. pResult must not be null.
BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
  CWnd* parent = GetParent();
  if (!parent) return FALSE;
  *pResult = parent->SendMessage(WM_NOTIFY, wParam, lParam);
  return TRUE;
}
