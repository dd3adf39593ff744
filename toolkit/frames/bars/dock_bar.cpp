/*
 * Arranges docked control bars in rows and lets the user resize them with splitters. The array
 * m_arrBars holds the rows as runs of non-null entries separated by nulls, with a null at index 0,
 * and a toolkit bar carries its fraction of the row's length. Docking and removing a bar edit that
 * array and lead to a new layout, in which CalcFixedLayout settles the shares, places the bars and
 * renews the splitters. The mouse handlers find a splitter, run its drag and pass the distance on
 * to the resizing code. Windows to repaint are queued until DoPaint.
 */
#include "toolkit/frames/bars/dock_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/framework/bars/status_bar.h"
#include "platform/framework/bars/tool_bar.h"
#include "platform/framework/core/window_dc.h"
#include "platform/menus/cmenu.h"
#include "platform/window/window.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/resources/toolkit_resources.h"

IMPLEMENT_DYNAMIC(SECDockBar, CDockBar)

BOOL SECDockBar::m_bContextMenuEnabled = FALSE;

namespace {
// The largest share a bar can claim while it is not settled. Being below 1, it keeps the divisor 1
// - free in NormalizeRow above zero and leaves part of the row to the bars already there.
constexpr float kMaxFreeShare = 0.95f;

// Accepts null, which BarAt can give for an array entry; a bar without a window counts as not
// shown.
bool Shown(CControlBar* bar) { return bar && bar->m_hWnd && bar->IsVisible(); }
}  // namespace

BEGIN_MESSAGE_MAP(SECDockBar, CDockBar)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_SYSCHAR()
  ON_WM_CONTEXTMENU()
  ON_COMMAND_RANGE(SECDockBar::kFirstBarCommand, SECDockBar::kLastBarCommand, &SECDockBar::OnBarCommand)
  ON_MESSAGE(WM_SIZEPARENT, &SECDockBar::OnSizeParentSec)
END_MESSAGE_MAP()

SECDockBar::SECDockBar(BOOL bFloating, BOOL bWorksheet) : CDockBar(bFloating), m_bWorksheet(bWorksheet) {}

SECDockBar::~SECDockBar() = default;

// The cast gives null for a bar that is not a toolkit bar. Such bars are laid out too, but they
// have no share, so callers must test the result.
SECControlBar* SECDockBar::ShareBar(void* p) { return dynamic_cast<SECControlBar*>(BarAt(p)); }

// The cached kind is used only inside a layout pass, when m_shownInPass has the array's size, and
// only if the same pointer still stands at this index. Otherwise the cast is made afresh, so an
// array edited during the pass gives no stale answer.
SECControlBar* SECDockBar::ShareAt(INT_PTR i) const {
  void* p = m_arrBars[i];
  const PassWindows& w = m_passWindows;
  // A bar's kind stays while it lives: the kind taken for the same bar at this index holds for the whole pass.
  if ((INT_PTR)m_shownInPass.size() == m_arrBars.GetSize() && w.taken && i >= 0 && i < (INT_PTR)w.bars.size() &&
      w.bars[(size_t)i] == p)
    return w.kinds[(size_t)i];
  return ShareBar(p);
}

// Takes the kind, style and screen rectangle of the bars once, so that a layout pass need not ask
// each window again. The copy is tied to the geometry epoch: users compare it with the present
// epoch and read the window itself when it has moved on.
void SECDockBar::TakePassWindows() {
  PassWindows& w = m_passWindows;
  const uint64_t epoch = platform::WindowGeometryEpoch();
  const INT_PTR n = m_arrBars.GetSize();
  // The old copy stands only if the epoch is the same and the array holds the same entries in the
  // same order; either one alone would miss a change.
  if (w.taken && w.epoch == epoch && (INT_PTR)w.bars.size() == n &&
      std::equal(w.bars.begin(), w.bars.end(), m_arrBars.GetData()))
    return;
  w.bars.assign(m_arrBars.GetData(), m_arrBars.GetData() + n);
  // The defaults stay for entries without a bar (no kind, style 0, empty rectangle); a bar without
  // a window gets its kind only.
  w.kinds.assign((size_t)n, nullptr);
  w.styles.assign((size_t)n, 0);
  w.rects.assign((size_t)n, CRect(0, 0, 0, 0));
  for (INT_PTR i = 0; i < n; ++i) {
    CControlBar* bar = BarAt(m_arrBars[i]);
    if (!bar) continue;
    w.kinds[(size_t)i] = dynamic_cast<SECControlBar*>(bar);
    if (!bar->m_hWnd) continue;
    w.styles[(size_t)i] = bar->GetStyle();
    bar->GetWindowRect(&w.rects[(size_t)i]);
  }
  w.origin = CPoint(0, 0);
  if (m_hWnd) ClientToScreen(&w.origin);
  // Reading changes no window: the count read first still holds.
  w.epoch = epoch;
  w.taken = true;
}

// Gives the row as the half-open range nFirst to nEnd. For the array null, A, B, null, C, null the
// position 2 gives 1 and 3. A position on a null gives the row that ends there, since only the
// entries before it are searched backwards.
void SECDockBar::RowOf(int nPos, int& nFirst, int& nEnd) const {
  nFirst = nPos;
  while (nFirst > 0 && m_arrBars[nFirst - 1]) --nFirst;
  nEnd = nPos;
  while (nEnd < m_arrBars.GetSize() && m_arrBars[nEnd]) ++nEnd;
}

DWORD SECDockBar::DockedMode(BOOL bHorz) { return bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK; }

// Each window is queued once, and by handle rather than by object, so that DoPaint can drop those
// destroyed in the meantime without touching a dead bar.
void SECDockBar::QueueRedraw(CWnd* pWnd) {
  if (pWnd && pWnd->m_hWnd && std::find(m_listRedraw.begin(), m_listRedraw.end(), pWnd->m_hWnd) == m_listRedraw.end())
    m_listRedraw.push_back(pWnd->m_hWnd);
}

// Runs to the end of the array, because a change in one row shifts all the rows behind it.
void SECDockBar::QueueRedrawFrom(int nIndex) {
  for (INT_PTR i = std::max(0, nIndex); i < m_arrBars.GetSize(); ++i) QueueRedraw(BarAt(m_arrBars[i]));
}

// The layout is delayed, so several changes in a row end in one pass; until then the bars' windows
// stand where they were.
void SECDockBar::RequestLayout() {
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout(TRUE);
}

// Uses the rectangle of the last WM_SIZEPARENT, which is the length the frame offers now, and not
// the dock bar's present size, which may still be that of the previous layout. The client
// rectangle serves only before a usable rectangle has come.
int SECDockBar::GetRowLength() const {
  CRect r = m_rectLayout;
  if (r.IsRectEmpty() && m_hWnd) GetClientRect(&r);
  return IsHorzDock() ? r.Width() : r.Height();
}

// ---- rows and shares ------------------------------------------------------------------------------------------------

BOOL SECDockBar::IsShownAt(INT_PTR i) const {
  // Within a pass the answers taken at its start hold, so a bar shown or hidden while others are
  // being moved cannot change the row halfway. If the array's size has changed, the bar itself is
  // asked.
  if ((INT_PTR)m_shownInPass.size() == m_arrBars.GetSize() && i >= 0 && i < (INT_PTR)m_shownInPass.size())
    return m_shownInPass[(size_t)i] != 0;
  return Shown(BarAt(m_arrBars[i]));
}

int SECDockBar::GetVisibleBarCount() {
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i])) n += bar->IsVisible() ? 1 : 0;
  return n;
}

// True when this bar is the one visible toolkit bar of its row whose share is above the minimum,
// the state that ToggleBarMaximized with mode 1 leads to. Position 0 is the leading null and a
// negative one means not docked here, so both give FALSE.
BOOL SECDockBar::IsBarMaximizedInRow(CControlBar* pBar) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return FALSE;
  int first, end;
  RowOf(pos, first, end);
  int above = 0;
  BOOL self = FALSE;
  for (int i = first; i < end; ++i) {
    SECControlBar* bar = ShareAt(i);
    if (bar && IsShownAt(i) && bar->m_fRowShare > m_fMinShare) {
      ++above;
      self = self || bar == pBar;
    }
  }
  return above == 1 && self;
}

// Hidden neighbours do not count. A bar that is not docked here gives TRUE, so a caller that needs
// a real row must check the position itself, as BeginBarMove does.
BOOL SECDockBar::IsOnlyBarInRow(CControlBar* pBar) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return TRUE;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i) {
    CControlBar* bar = BarAt(m_arrBars[i]);
    if (bar && bar != pBar && IsShownAt(i)) return FALSE;
  }
  return TRUE;
}

// Appends to the list without emptying it, and includes hidden bars; entries that stand for no bar
// are left out.
void SECDockBar::GetRowBars(CPtrList& list, CControlBar* pBar) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i])) list.AddTail(bar);
}

// The minimum share is the minimum bar length as a fraction of the present row length, so it must
// be renewed when that length changes; CalcFixedLayout does so before it normalizes the rows. With
// no length known 0.05 stands in, and in a very short row the value stops at 1.
void SECDockBar::UpdateMinimumShare() {
  const int length = GetRowLength();
  const float share = length > 0 ? (float)kMinBarLength / (float)length : 0.05f;
  m_fMinShare = std::clamp(share, 0.0f, 1.0f);
}

// Brings the shares of a row's visible toolkit bars to a sum of about 1. Settled bars keep their
// proportions, while newcomers and the dragged bar are free and get room made for them. With two
// settled bars at 0.5 and a newcomer at 0.25 the factor is 1 / 0.75, so the newcomer becomes
// 0.333, the sum 1.333, and the final division gives 0.375, 0.375 and 0.25.
void SECDockBar::NormalizeRow(int nFirst, CControlBar* pDragged) {
  float settled = 0, free = 0;
  std::vector<SECControlBar*>& freeBars = m_freeBars;
  freeBars.clear();
  INT_PTR end = nFirst;
  for (; end < m_arrBars.GetSize() && m_arrBars[end]; ++end) {
    SECControlBar* bar = ShareAt(end);
    if (!bar) continue;
    if (!IsShownAt(end)) {
      // A hidden bar loses its place in the sum; when it shows again it is fitted in as a newcomer
      // with the share it had.
      bar->m_bRowShareSettled = FALSE;
      continue;
    }
    // The dragged bar is free again in spite of being settled, unless its share is above the
    // limit, as that of a maximized bar is; clamping would cut that one down.
    const bool draggedFree = bar == pDragged && bar->m_fRowShare <= kMaxFreeShare;
    if (bar->m_bRowShareSettled && !draggedFree) {
      settled += bar->m_fRowShare;
    } else {
      bar->m_fRowShare = std::clamp(bar->m_fRowShare, m_fMinShare, kMaxFreeShare);
      free += bar->m_fRowShare;
      freeBars.push_back(bar);
    }
  }
  if (free > 0) {
    float factor;
    // With nothing settled the free bars simply divide the row: two at 0.1 give the factor 5 and
    // end at 0.5 each.
    if (settled <= 0) {
      factor = 1 / free;
    } else {
      // Several free bars can add up to more than 1 although each is clamped; the limit keeps the
      // divisors below usable.
      free = std::min(free, kMaxFreeShare);
      if (settled == free)
        factor = 1;
      else if (settled < free)
        factor = settled / (1 - free);  // settled / (settled - free) would turn negative here
      else
        factor = settled / (settled - free);
    }
    for (SECControlBar* bar : freeBars) {
      bar->m_fRowShare = std::max(bar->m_fRowShare * factor, m_fMinShare);
      bar->m_bRowShareSettled = TRUE;
      // The scaled free shares join the sum, so the division below covers the whole row.
      settled += bar->m_fRowShare;
    }
  }
  // The minimum is applied after the division, so the sum can end slightly above 1; the layout
  // copes with that by giving the last bar of the row whatever length is left.
  if (settled > 0) {
    for (INT_PTR i = nFirst; i < end; ++i)
      if (SECControlBar* bar = ShareAt(i); bar && IsShownAt(i))
        bar->m_fRowShare = std::max(bar->m_fRowShare / settled, m_fMinShare);
  }
}

// Returns the part of the change that could not be made, as zero or a negative number. A share of
// 0.3 with a delta of -0.3 and a minimum of 0.1 stops at 0.1 and returns -0.1, which the caller
// can take from another bar.
float SECDockBar::SetShareByDelta(float fDelta, SECControlBar* pBar) {
  if (!pBar) return 0;
  pBar->m_fRowShare += fDelta;
  if (pBar->m_fRowShare < m_fMinShare) {
    const float shortfall = pBar->m_fRowShare - m_fMinShare;
    pBar->m_fRowShare = m_fMinShare;
    return shortfall;
  }
  return 0;
}

// Mode 1 gives the bar the whole row and the others nothing, which NormalizeRow lifts to the
// minimum share. Any other mode gives all the same 0.1, which comes out as equal parts, for
// example a third each for three visible bars.
void SECDockBar::ToggleBarMaximized(CControlBar* pBar, int nMode) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i) {
    if (SECControlBar* bar = ShareBar(m_arrBars[i]))
      bar->m_fRowShare = nMode == 1 ? (bar == pBar ? 1.0f : 0.0f) : 0.1f;
  }
  // A row starts at a non-null entry that follows a null; the same test finds the rows throughout
  // the code here.
  for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i)
    if (m_arrBars[i] && !m_arrBars[i - 1]) NormalizeRow((int)i, nullptr);
  QueueRedrawFrom(1);
  m_bRedrawAll = TRUE;
  RequestLayout();
}

// A bar alone in its row takes the row with it when it leaves, so everything from that row on will
// shift and is queued. In a shared row only the bar itself is queued. The bar is remembered
// because NormalizeRow treats the last dragged bar as free.
void SECDockBar::BeginBarMove(CControlBar* pBar) {
  const int pos = FindBar(pBar);
  if (pos > 0 && IsOnlyBarInRow(pBar)) {
    int first, end;
    RowOf(pos, first, end);
    QueueRedrawFrom(first);
  }
  QueueRedraw(pBar);
  m_pLastDraggedBar = pBar;
}

void SECDockBar::InvalidateAll() {
  m_bRedrawAll = TRUE;
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
}

// Queues only the row's custom tool bars, hidden ones included; other kinds of bar are passed
// over.
void SECDockBar::QueueRowToolBars(CControlBar* pBar) {
  const int pos = FindBar(pBar);
  if (pos <= 0) return;
  int first, end;
  RowOf(pos, first, end);
  for (int i = first; i < end; ++i)
    if (auto* bar = dynamic_cast<SECControlBar*>(BarAt(m_arrBars[i])); bar && bar->IsCustomToolBar()) QueueRedraw(bar);
}

// Changes the bar's length along the row and its share together, and returns the part of nDelta
// that was not applied. A bar asked for -80 that can give only 50 returns -30, which
// ResizeRowsOrBars asks of the next bar.
int SECDockBar::ResizeBar(SECControlBar* pBar, int nDelta) {
  const BOOL horz = IsHorzDock();
  DWORD mode = (m_bFloating || (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC)) && !horz ? LM_HORZ | LM_MRUWIDTH : 0;
  if (!mode) mode = DockedMode(horz);
  const CSize size = pBar->CalcDynamicLayout(-1, mode);
  const int current = horz ? size.cx : size.cy;
  // Shares divide the row's length less the splitters between its visible bars, as the layout does.
  int visible = 0;
  if (const int pos = FindBar(pBar); pos > 0) {
    int first, end;
    RowOf(pos, first, end);
    for (int i = first; i < end; ++i) visible += Shown(BarAt(m_arrBars[i])) ? 1 : 0;
  }
  const int rowLength = std::max(1, GetRowLength() - kSplitterSize * std::max(0, visible - 1));
  int length = std::max(current + nDelta, (int)kMinBarLength);
  float share = (float)length / (float)rowLength;
  // The minimum share can call for more than the minimum length, so the length is worked out again
  // from it; otherwise the committed size and the share would disagree.
  if (share < m_fMinShare) {
    share = m_fMinShare;
    length = (int)std::lround(share * (float)rowLength);
  }
  pBar->CalcDynamicLayout(length, mode | LM_COMMIT | (horz ? 0 : LM_LENGTHY));
  pBar->m_fRowShare = share;
  QueueRedraw(pBar);
  return nDelta - (length - current);
}

// ---- layout ---------------------------------------------------------------------------------------------------------

SECDockBar::Splitter* SECDockBar::AddSplitter(int nIndex, int nOrientation, const CRect& rect, BOOL bRowSplitter) {
  for (auto& s : m_listSplitters)
    if (s->m_rect == rect) {
      s->m_nIndex = nIndex;
      s->m_nOrientation = nOrientation;
      s->m_bRowSplitter = bRowSplitter;
      s->m_bAlive = TRUE;
      return s.get();
    }
  m_bLayoutChanged = TRUE;
  auto s = std::make_unique<Splitter>();
  s->m_nIndex = nIndex;
  s->m_nOrientation = nOrientation;
  s->m_bRowSplitter = bRowSplitter;
  s->m_rect = rect;
  m_listSplitters.push_back(std::move(s));
  return m_listSplitters.back().get();
}

// Works as AddSplitter does, but the orientation must match too, because a found edge is left as
// it is.
SECDockBar::ClientEdge* SECDockBar::AddClientEdge(int nOrientation, const CRect& rect) {
  for (auto& e : m_listClientEdges)
    if (e->m_rect == rect && e->m_nOrientation == nOrientation) {
      e->m_bAlive = TRUE;
      return e.get();
    }
  m_bLayoutChanged = TRUE;
  auto e = std::make_unique<ClientEdge>();
  e->m_nOrientation = nOrientation;
  e->m_rect = rect;
  m_listClientEdges.push_back(std::move(e));
  return m_listClientEdges.back().get();
}

// The layout pass: it settles what is shown, normalizes each row, places the bars, and renews the
// splitters and client edges. A query pass (m_bLayoutQuery) computes the same size but moves,
// shows and hides no window.
CSize SECDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // The dock bar of a floating frame keeps the framework's layout: it has no splitters.
  if (m_bFloating) return CDockBar::CalcFixedLayout(bStretch, bHorz);
  const bool horz = bHorz != FALSE;
  // Mark and sweep: everything is dead until AddSplitter or AddClientEdge claims it again, and
  // what is still dead is erased after the last row.
  for (auto& s : m_listSplitters) s->m_bAlive = FALSE;
  for (auto& e : m_listClientEdges) e->m_bAlive = FALSE;
  UpdateMinimumShare();
  // Bars docked here are not the frame's children: their delayed show or hide happens with this pass (not in a
  // query). What shows is taken once for the whole pass.
  TakePassWindows();
  // The buffer of an earlier pass is reused to save an allocation; assign sets all entries to 0,
  // so the entries skipped below count as not shown.
  std::vector<signed char> shownAt = std::move(m_spareShown);
  shownAt.assign((size_t)m_arrBars.GetSize(), 0);
  for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
    CControlBar* bar = BarAt(m_arrBars[i]);
    if (!bar || !bar->m_hWnd) continue;
    // What the bar's IsVisible answers, from one read of its style.
    const DWORD style = m_passWindows.Holds(platform::WindowGeometryEpoch(), i, bar) ? m_passWindows.styles[(size_t)i]
                                                                                    : bar->GetStyle();
    const BOOL now = (style & WS_VISIBLE) != 0;
    // A pending hide wins over a pending show, and without either the present style counts. In a
    // query the pending state enters the measured size although it is not carried out yet.
    const BOOL want = (bar->m_nStateFlags & CControlBar::delayHide)   ? FALSE
                      : (bar->m_nStateFlags & CControlBar::delayShow) ? TRUE
                                                                      : now;
    shownAt[(size_t)i] = want ? 1 : 0;
    if (m_bLayoutQuery || want == now) continue;
    bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                      SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                          (want ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    // Comes after the window has changed, so that the bar's record of a pending show or hide is
    // brought in line with its new state.
    bar->DelayShow(want);
  }
  // A pass run from inside this one (a bar's move may lay out again) keeps its own answers and hands ours back;
  // our buffer is kept for the next pass.
  struct PassScope {
    std::vector<signed char>& slot;
    std::vector<signed char>& spare;
    std::vector<signed char> outer;
    // The member order matters: outer takes the running pass's answers out of the slot before the
    // constructor's body puts the new ones in.
    PassScope(std::vector<signed char>& s, std::vector<signed char>& sp, std::vector<signed char>&& mine)
        : slot(s), spare(sp), outer(std::move(s)) {
      slot = std::move(mine);
    }
    ~PassScope() {
      spare = std::move(slot);
      slot = std::move(outer);
    }
  } scope(m_shownInPass, m_spareShown, std::move(shownAt));
  const int rowLength = GetRowLength();
  // Which side of a row faces the frame's client area: below a top row, right of a left row.
  const bool splitterAfter = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
  // The geometry is written once as along and across the row; this turns it into a rectangle for
  // either direction. Along(0, 100, 5, 25) is 100 wide and 20 high in a horizontal dock bar, and
  // 20 wide and 100 high in a vertical one.
  auto Along = [&](int a0, int a1, int c0, int c1) {
    return horz ? CRect(a0, c0, a1, c1) : CRect(c0, a0, c1, a1);
  };
  // Where this dock bar's client area lies on the screen, to compare the bars' places with their rectangles.
  CPoint origin(0, 0);
  if (!m_bLayoutQuery && m_hWnd) {
    // The origin from the start of the pass serves only if no window has changed since; showing or
    // hiding a bar above may have moved the epoch on.
    if (m_passWindows.taken && m_passWindows.epoch == platform::WindowGeometryEpoch())
      origin = m_passWindows.origin;
    else
      ClientToScreen(&origin);
  }
  int across = 0;
  std::vector<INT_PTR> shown = std::move(m_spareRow);
  for (INT_PTR first = 1; first < m_arrBars.GetSize(); ++first) {
    // Skips to the start of the next row; the later entries of a row already handled fail this
    // test because a bar stands before them.
    if (!m_arrBars[first] || m_arrBars[first - 1]) continue;
    NormalizeRow((int)first, m_pLastDraggedBar);
    INT_PTR end = first;
    shown.clear();
    int thickness = 0;
    for (; end < m_arrBars.GetSize() && m_arrBars[end]; ++end) {
      CControlBar* bar = BarAt(m_arrBars[end]);
      if (!IsShownAt(end)) continue;
      shown.push_back(end);
      const CSize size = bar->CalcDynamicLayout(-1, DockedMode(horz));
      // The row is as thick as its thickest visible bar, and all its bars are given that
      // thickness.
      thickness = std::max<int>(thickness, horz ? size.cy : size.cx);
    }
    // A row with only hidden bars takes no space and gets no splitter.
    if (shown.empty()) continue;
    // In a top or left dock bar the order across a row is edge, bars, splitter; in a bottom or
    // right one it is splitter, bars, edge. Either way the splitter lies towards the frame's
    // client area and the row takes the same total.
    const int edgeStart = splitterAfter ? across : across + kSplitterSize + thickness;
    const int barStart = splitterAfter ? across + kClientEdgeSize : across + kSplitterSize;
    const int rowSplitStart = splitterAfter ? barStart + thickness : across;
    AddClientEdge(horz ? 0 : 1, Along(0, rowLength, edgeStart, edgeStart + kClientEdgeSize));
    AddSplitter((int)first, horz ? 0 : 1, Along(0, rowLength, rowSplitStart, rowSplitStart + kSplitterSize), TRUE);
    // Bars share the row's length less the splitters between them; the last takes what rounding leaves.
    const int available = std::max(0, rowLength - kSplitterSize * ((int)shown.size() - 1));
    int pos = 0;
    for (size_t k = 0; k < shown.size(); ++k) {
      CControlBar* bar = BarAt(m_arrBars[shown[k]]);
      SECControlBar* sec = ShareAt(shown[k]);
      const float share = sec ? sec->m_fRowShare : 1.0f / (float)shown.size();
      // The last bar gets what is left, not its rounded share. With 100 available and three equal
      // shares the first two get 33 each. At the third, pos is 66 plus two splitters; these are
      // subtracted again, and 34 remain.
      int length = k + 1 == shown.size() ? available - (pos - kSplitterSize * (int)k)
                                         : (int)std::lround(share * (float)available);
      length = std::max(0, length);
      if (sec && !m_bLayoutQuery) {
        // The length is a width in a horizontal dock bar and a height in a vertical one, which
        // LM_LENGTHY tells the bar.
        sec->CalcDynamicLayout(length, DockedMode(horz) | LM_COMMIT | (horz ? 0 : LM_LENGTHY));
        sec->UpdateExpandState(horz);
      }
      const CRect r = Along(pos, pos + length, barStart, barStart + thickness);
      if (!m_bLayoutQuery) {
        CRect now;
        if (m_passWindows.Holds(platform::WindowGeometryEpoch(), shown[k], bar))
          now = m_passWindows.rects[(size_t)shown[k]];
        else
          bar->GetWindowRect(&now);
        // Turns the screen rectangle into client coordinates, the ones r is in.
        now.OffsetRect(-origin.x, -origin.y);
        // Bars already in place are left alone, which avoids needless repainting and further
        // layouts started by a move.
        if (now != r) {
          bar->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
          if (bar->m_pDockContext) bar->m_pDockContext->m_rectMRUDockPos = r;
          QueueRedraw(bar);
          m_bLayoutChanged = TRUE;
        }
      }
      pos += length;
      if (k + 1 < shown.size()) {
        // The index names the bar in front of the splitter. ResizeRowsOrBars divides the row by
        // it, up to and including this index on one side and the rest on the other.
        AddSplitter((int)shown[k], horz ? 1 : 0, Along(pos, pos + kSplitterSize, barStart, barStart + thickness),
                    FALSE);
        pos += kSplitterSize;
      }
    }
    across += kClientEdgeSize + thickness + kSplitterSize;
  }
  m_spareRow = std::move(shown);
  // Counted before the sweep: a smaller number afterwards shows that something was removed, which
  // m_bLayoutChanged does not record.
  const size_t before = m_listSplitters.size() + m_listClientEdges.size();
  std::erase_if(m_listSplitters, [](const auto& s) { return !s->m_bAlive; });
  std::erase_if(m_listClientEdges, [](const auto& e) { return !e->m_bAlive; });
  // Splitters and edges are painted by the dock bar itself: repaint only when the layout changed them.
  if (!m_bLayoutQuery && m_hWnd && (m_bLayoutChanged || before != m_listSplitters.size() + m_listClientEdges.size()))
    Invalidate(FALSE);
  m_bLayoutChanged = FALSE;
  // When asked to stretch, the framework expects 32767, meaning as long as the space allows.
  const int along = bStretch ? 32767 : rowLength;
  return horz ? CSize(along, across) : CSize(across, along);
}

// The rectangle must be stored before the base handler runs, because that handler starts the
// layout and GetRowLength reads it there.
LRESULT SECDockBar::OnSizeParentSec(WPARAM wParam, LPARAM lParam) {
  if (auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam)) m_rectLayout = layout->rect;
  return OnSizeParentDock(wParam, lParam);
}

// Sets the range for a drag in client coordinates. Between two bars each visible bar on either
// side keeps kSplitterBarLimit of the length. For a row the range runs from the row's own far side
// to the opposite side of the frame's client area, less a margin at both ends.
void SECDockBar::ComputeSplitterLimits(Splitter* pSplitter) {
  if (!pSplitter) return;
  const bool horz = IsHorzDock();
  int first, end;
  RowOf(std::clamp(pSplitter->m_nIndex, 1, std::max(1, (int)m_arrBars.GetSize() - 1)), first, end);
  if (!pSplitter->m_bRowSplitter) {
    int before = 0, after = 0;
    for (int i = first; i < end; ++i)
      if (Shown(BarAt(m_arrBars[i]))) ++(i <= pSplitter->m_nIndex ? before : after);
    pSplitter->m_nMin = kSplitterBarLimit * before;
    pSplitter->m_nMax = GetRowLength() - kSplitterBarLimit * after;
    return;
  }
  int thickness = 0;
  for (int i = first; i < end; ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i]); Shown(bar)) {
      CRect r;
      bar->GetWindowRect(&r);
      thickness = std::max<int>(thickness, horz ? r.Height() : r.Width());
    }
  CRect client;
  if (CFrameWnd* frame = GetDockingFrame()) {
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // The frame's client area goes through screen coordinates into those of this dock bar, where
    // the splitter's rectangle lies.
    ScreenToClient(&client);
  }
  const int lead = horz ? pSplitter->m_rect.top : pSplitter->m_rect.left;
  if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) {
    pSplitter->m_nMin = lead - thickness + kRowEdgeLimit;
    pSplitter->m_nMax = (horz ? client.bottom : client.right) - kRowEdgeLimit;
  } else {
    pSplitter->m_nMin = (horz ? client.top : client.left) + kRowEdgeLimit;
    pSplitter->m_nMax = lead + thickness - kRowEdgeLimit;
  }
}

// Searched from the back, so where two splitters overlap the one added later wins.
SECDockBar::Splitter* SECDockBar::HitTestSplitter(CPoint pt) const {
  for (auto it = m_listSplitters.rbegin(); it != m_listSplitters.rend(); ++it)
    if ((*it)->m_rect.PtInRect(pt)) return it->get();
  return nullptr;
}

// ---- splitter drag --------------------------------------------------------------------------------------------------

int SECDockBar::StartSplitterDrag(Splitter* pSplitter, int x, int y) {
  if (!pSplitter || ::GetCapture()) return 0;
  CFrameWnd* frame = GetDockingFrame();
  if (!frame) return 0;
  ComputeSplitterLimits(pSplitter);
  SetCapture();
  // Pending painting is done before the band is drawn, since painting beneath an inverted band
  // would leave traces when it is inverted again.
  UpdateWindow();
  const bool moveX = pSplitter->m_nOrientation == 1;
  const CRect start = pSplitter->m_rect;
  const int startLead = moveX ? start.left : start.top;
  // The distance from the splitter's edge to the cursor, kept for the whole drag so that the
  // splitter does not jump. An edge at 100 gripped at 102 gives 2; with the mouse at 132 the edge
  // goes to 130, and 30 is returned.
  const int grab = (moveX ? x : y) - startLead;
  // The feedback band in frame window coordinates: 5 pixels thick, narrowed by 1 across its length.
  auto Band = [&](int lead) {
    CRect r = start;
    if (moveX) {
      r.left = lead;
      r.right = lead + 5;
      r.DeflateRect(0, 1);
    } else {
      r.top = lead;
      r.bottom = lead + 5;
      r.DeflateRect(1, 0);
    }
    ClientToScreen(&r);
    CRect w;
    frame->GetWindowRect(&w);
    r.OffsetRect(-w.left, -w.top);
    return r;
  };
  CWindowDC dc(frame);
  // Outlined 2 pixels deep: the inversions of the band's sides must not overlap, or they would cancel.
  const CSize band(2, 2);
  int lead = startLead;
  CRect shown = Band(lead);
  dc.DrawDragRect(&shown, band, nullptr, band);
  pSplitter->m_bFeedbackShown = TRUE;
  pSplitter->m_rectFeedback = shown;
  pSplitter->m_sizeFeedback = band;
  bool cancelled = false, done = false;
  MSG msg;
  // Another window taking the capture ends the loop without done being set, which counts as a
  // cancel below.
  while (!done && ::GetCapture() == m_hWnd) {
    // WM_QUIT is posted again, so that the outer message loop sees it and the program can end.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      cancelled = true;
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) cancelled = done = true;
        break;
      case WM_RBUTTONDOWN:
        cancelled = done = true;
        break;
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        // Mouse coordinates are relative to the window that received the message, so those of
        // another window are converted first.
        if (msg.hwnd != m_hWnd) {
          ::ClientToScreen(msg.hwnd, &pt);
          ScreenToClient(&pt);
        }
        int next = (moveX ? pt.x : pt.y) - grab;
        // The upper limit holds for the splitter's far side, hence its size is subtracted. The
        // lower limit is applied last and wins if the two cross in a row that is too small.
        next = std::max(std::min(next, pSplitter->m_nMax - kSplitterSize), pSplitter->m_nMin);
        if (next != lead) {
          lead = next;
          const CRect r = Band(lead);
          // Inverts the old band back and the new one in, in one call, so the two must be passed
          // exactly as they were drawn.
          dc.DrawDragRect(&r, band, &shown, band);
          shown = r;
          pSplitter->m_rectFeedback = r;
        }
        if (msg.message == WM_LBUTTONUP) done = true;
        break;
      }
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }
  if (!done) cancelled = true;  // the capture was lost
  dc.DrawDragRect(&shown, CSize(0, 0), &shown, band);  // erase
  pSplitter->m_bFeedbackShown = FALSE;
  pSplitter->m_bLastFrame = TRUE;
  // Released only if it is still held here; after a loss the capture may belong to another window.
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  return cancelled ? 0 : lead - startLead;
}

// Turns a drag distance into new bar sizes. A row splitter changes the thickness of every visible
// toolkit bar in the row; a splitter between bars moves length from one side to the other. The
// windows themselves move with the layout requested at the end.
void SECDockBar::ResizeRowsOrBars(Splitter* pSplitter, int nDelta) {
  if (!pSplitter || !nDelta || pSplitter->m_nIndex <= 0 || pSplitter->m_nIndex >= m_arrBars.GetSize()) return;
  const bool horz = IsHorzDock();
  int first, end;
  RowOf(pSplitter->m_nIndex, first, end);
  if (pSplitter->m_bRowSplitter) {
    // Dragging towards the frame's client area thickens a top or left row, thins a bottom or right one.
    const int change = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) ? nDelta : -nDelta;
    for (int i = first; i < end; ++i) {
      SECControlBar* bar = ShareBar(m_arrBars[i]);
      if (!bar || !Shown(bar)) continue;
      const CSize size = bar->CalcDynamicLayout(-1, DockedMode(horz));
      const int across = std::max(0, (horz ? size.cy : size.cx) + change);
      // Across the row the length is a height in a horizontal dock bar, the opposite of the case
      // in CalcFixedLayout, so LM_LENGTHY is set the other way round.
      bar->CalcDynamicLayout(across, DockedMode(horz) | LM_COMMIT | (horz ? LM_LENGTHY : 0));
      QueueRedraw(bar);
    }
  } else {
    std::vector<SECControlBar*> before, after;
    for (int i = first; i < end; ++i)
      if (SECControlBar* bar = ShareBar(m_arrBars[i]); bar && Shown(bar))
        (i <= pSplitter->m_nIndex ? before : after).push_back(bar);
    // Without a visible toolkit bar on both sides there is nothing to trade.
    if (before.empty() || after.empty()) return;
    // One side grows by the distance; the other side's bars give it up in turn from the splitter outwards.
    std::vector<SECControlBar*>& grow = nDelta > 0 ? before : after;
    std::vector<SECControlBar*>& give = nDelta > 0 ? after : before;
    // The bars in front of the splitter are listed left to right, so the nearest is the last;
    // reversed, it gives first.
    if (nDelta < 0) std::reverse(give.begin(), give.end());
    const int distance = std::abs(nDelta);
    int remaining = distance;
    for (SECControlBar* bar : give) {
      if (!remaining) break;
      // With a distance of 40, a first bar that can give 30 returns -10, so 10 is asked of the
      // next one.
      remaining = -ResizeBar(bar, -remaining);
    }
    // The bar beside the splitter grows by exactly what the others gave up, so the row's total
    // length stays the same.
    ResizeBar(nDelta > 0 ? grow.back() : grow.front(), distance - remaining);
    // The shares just set are marked settled, so that NormalizeRow scales them in proportion and
    // does not fit the bars in as newcomers.
    for (int i = first; i < end; ++i)
      if (SECControlBar* bar = ShareBar(m_arrBars[i])) bar->m_bRowShareSettled = Shown(bar);
  }
  RequestLayout();
}

// ---- drawing, cursor and mouse --------------------------------------------------------------------------------------

void SECDockBar::Splitter::Draw(CDC* pDC) {
  const SECSystemColors& c = SECGetSystemColors();
  const CRect& r = m_rect;
  pDC->FillSolidRect(&r, c.m_clrBtnFace);
  if (m_nOrientation == 0) {
    pDC->FillSolidRect(r.left, r.top, r.Width(), 1, c.m_clrBtnHilite);
    pDC->FillSolidRect(r.left, r.bottom - 2, r.Width(), 1, c.m_clrBtnShadow);
    pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, c.m_clrWindowFrame);
  } else {
    pDC->FillSolidRect(r.left, r.top, 1, r.Height(), c.m_clrBtnHilite);
    pDC->FillSolidRect(r.right - 2, r.top, 1, r.Height(), c.m_clrBtnShadow);
    pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), c.m_clrWindowFrame);
  }
}

void SECDockBar::ClientEdge::Draw(CDC* pDC) {
  const SECSystemColors& c = SECGetSystemColors();
  const CRect& r = m_rect;
  if (m_nOrientation == 0) {
    pDC->FillSolidRect(r.left, r.top, r.Width(), 1, c.m_clrBtnShadow);
    pDC->FillSolidRect(r.left, r.top + 1, r.Width(), 1, c.m_clrBtnHilite);
  } else {
    pDC->FillSolidRect(r.left, r.top, 1, r.Height(), c.m_clrBtnShadow);
    pDC->FillSolidRect(r.left + 1, r.top, 1, r.Height(), c.m_clrBtnHilite);
  }
}

// Splitters and edges are drawn after the base has painted, or its background would cover them.
void SECDockBar::DoPaint(CDC* pDC) {
  CDockBar::DoPaint(pDC);
  for (auto& s : m_listSplitters) s->Draw(pDC);
  for (auto& e : m_listClientEdges) e->Draw(pDC);
  std::vector<HWND> queued;
  // The queue is moved to a local list first, so a bar queued while these are being redrawn waits
  // for the next paint and does not disturb the loop.
  queued.swap(m_listRedraw);
  for (HWND h : queued)
    if (::IsWindow(h)) ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  m_bRedrawAll = FALSE;
}

// The cursors live in the shared colour record, so the first dock bar to be created loads them and
// later ones find them there.
int SECDockBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDockBar::OnCreate(lpCreateStruct) == -1) return -1;
  SECSystemColors& c = SECGetSystemColors();
  if (!c.m_hcurHSplit) c.m_hcurHSplit = SECLoadDockSplitCursor(TRUE);
  if (!c.m_hcurVSplit) c.m_hcurVSplit = SECLoadDockSplitCursor(FALSE);
  if (!c.m_hcurArrow) c.m_hcurArrow = ::LoadCursor(nullptr, IDC_ARROW);
  return 0;
}

void SECDockBar::OnDestroy() {
  m_listSplitters.clear();
  m_listClientEdges.clear();
  CDockBar::OnDestroy();
}

BOOL SECDockBar::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // Without this the default handling would put the window class's cursor back before each mouse
  // move and the splitter cursor would flicker.
  if (pWnd == this && nHitTest == HTCLIENT) return TRUE;  // the mouse-move choice stands
  return CDockBar::OnSetCursor(pWnd, nHitTest, message);
}

void SECDockBar::OnMouseMove(UINT nFlags, CPoint point) {
  const SECSystemColors& c = SECGetSystemColors();
  const Splitter* s = HitTestSplitter(point);
  // An upright splitter (orientation 1) moves sideways and gets the cursor that OnCreate loaded
  // with TRUE.
  HCURSOR cursor = !s ? c.m_hcurArrow : s->m_nOrientation == 1 ? c.m_hcurHSplit : c.m_hcurVSplit;
  if (cursor) ::SetCursor(cursor);
  CDockBar::OnMouseMove(nFlags, point);
}

void SECDockBar::OnLButtonDown(UINT nFlags, CPoint point) {
  // A press on a splitter is used up here even if the drag is cancelled, so the base class does
  // not begin dragging bars with it.
  if (Splitter* s = HitTestSplitter(point)) {
    const int distance = StartSplitterDrag(s, point.x, point.y);
    if (distance) ResizeRowsOrBars(s, distance);
    return;
  }
  CDockBar::OnLButtonDown(nFlags, point);
}

void SECDockBar::OnSysChar(UINT nChar, UINT, UINT) {
  // Passes an Alt key combination on to the frame as a menu key command, so that menu mnemonics
  // work while the dock bar has the focus.
  if (CFrameWnd* frame = GetParentFrame()) frame->PostMessage(WM_SYSCOMMAND, SC_KEYMENU, nChar);
}

// ---- docking --------------------------------------------------------------------------------------------------------

void SECDockBar::DockControlBarEx(CControlBar* pBar, const DWORD* pPlacement) {
  if (!pBar || !pBar->m_hWnd) return;
  CDockBar* old = pBar->m_pDockBar;
  const int oldPos = old == this ? FindBar(pBar) : -1;
  if (oldPos > 0 && !pPlacement) return;  // already docked here
  if (m_bFloating) {
    m_dwStyle |= pBar->m_dwDockStyle & CBRS_FLOAT_MULTI;
    // A floating frame that holds one bar only takes that bar's title; one for several bars keeps
    // its own.
    if (!(m_dwStyle & CBRS_FLOAT_MULTI)) {
      CString title;
      pBar->GetWindowText(title);
      SetWindowText(title.Left(260));
    }
  }
  // The alignment comes from this dock bar and replaces the bar's old one, and the floating flag
  // follows where the bar is now.
  const DWORD style = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY) |
                      CBRS_BORDER_ANY | (m_bFloating ? CBRS_FLOATING : 0);
  pBar->SetBarStyle(style);
  if (oldPos > 0) {
    // The base version is called directly, because the override would also request a layout and
    // forget the last dragged bar.
    CDockBar::RemoveControlBar(pBar, -1, 0);
  } else {
    RemovePlaceHolder(pBar);
  }
  // The placement names the row (0 the first; past the last a new row) and the place within it.
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  // The rows are counted after the removal, so the numbers refer to the array without the bar. For
  // null, A, null, B, C, null the placement 1, 1 gives index 4, between B and C.
  if (pPlacement) {
    std::vector<int> rows;
    for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i)
      if (m_arrBars[i] && !m_arrBars[i - 1]) rows.push_back((int)i);
    const int row = (int)pPlacement[0];
    // A negative row, such as an all-ones DWORD becomes here, also leads to a new last row.
    if (row >= 0 && row < (int)rows.size()) {
      int first, end;
      RowOf(rows[row], first, end);
      InsertBarAt(std::min(first + (int)pPlacement[1], end), pBar);
    } else {
      InsertBarAt((int)m_arrBars.GetSize(), pBar);
    }
    flags |= SWP_NOSIZE | SWP_NOMOVE;
  } else {
    InsertBarAt((int)m_arrBars.GetSize(), pBar);
  }
  // A visible bar is hidden while it moves and shown again by the layout's delayed show.
  const bool visible = (pBar->GetStyle() & WS_VISIBLE) != 0;
  if (::GetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
  pBar->SetWindowPos(nullptr, -::GetSystemMetrics(SM_CXBORDER), -::GetSystemMetrics(SM_CYBORDER), 0, 0,
                     flags | SWP_NOSIZE | (visible ? SWP_HIDEWINDOW : 0));
  if (visible) pBar->DelayShow(TRUE);
  // Done only after the bar has its new parent: a floating dock bar left empty can close its
  // frame, and the bar's window would be destroyed with it.
  if (old && old != this) old->RemoveControlBar(pBar, -1, 0);
  // Set after the removal, so that nothing the old dock bar does to this field remains.
  pBar->m_pDockBar = this;
  if (!pBar->m_pDockSite) pBar->m_pDockSite = GetDockingFrame();
  m_pLastDraggedBar = pBar;
  RequestLayout();
}

void SECDockBar::DockControlBarAt(CControlBar* pBar, DWORD a, DWORD b) {
  // The arguments arrive as place and row, while the placement wants the row first.
  const DWORD placement[3] = {b, a, 0};
  DockControlBarEx(pBar, placement);
}

void SECDockBar::DockControlBarByRect(CControlBar* pBar, LPCRECT lpRect) { DockControlBar(pBar, lpRect); }

BOOL SECDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
  const int pos = FindBar(pBar, nPosExclude);
  if (pos < 0) return FALSE;
  // The row and whether the bar is alone in it are found before the removal, which deletes the
  // entry and can delete the row.
  const BOOL alone = IsOnlyBarInRow(pBar);
  int first, end;
  RowOf(pos, first, end);
  if (!CDockBar::RemoveControlBar(pBar, nPosExclude, nAddPlaceHolder)) return FALSE;
  if (alone) QueueRedrawFrom(first);
  // The pointer must not outlast the bar's stay here, since each layout hands it to NormalizeRow.
  if (m_pLastDraggedBar == pBar) m_pLastDraggedBar = nullptr;
  if (!m_bFloating && m_hWnd) {
    CFrameWnd* frame = GetDockingFrame();
    // With no visible bar left the frame is laid out at once, so the emptied strip disappears
    // immediately; otherwise the delayed layout is enough.
    if (frame && GetDockedVisibleCount() == 0) {
      frame->RecalcLayout();
    } else {
      RequestLayout();
    }
  }
  return TRUE;
}

// ---- placement by point and by rows ---------------------------------------------------------------------------------

const SECDockBar::RowExtents& SECDockBar::RowExtentsFor(CControlBar* pBar) {
  RowExtents& x = m_rowExtents;
  const uint64_t epoch = platform::WindowGeometryEpoch();
  const INT_PTR n = m_arrBars.GetSize();
  constexpr UINT kDelayed = CControlBar::delayHide | CControlBar::delayShow;
  if (x.taken && x.epoch == epoch && x.dragged == pBar && (INT_PTR)x.bars.size() == n) {
    // Every step of a drag asks: the differences gathered without a branch per bar.
    void* const* arr = m_arrBars.GetData();
    uintptr_t differ = 0;
    for (INT_PTR i = 0; i < n; ++i) differ |= (uintptr_t)x.bars[(size_t)i] ^ (uintptr_t)arr[i];
    // The bars' flags only once the array is the same: a bar gone from it may be gone altogether.
    if (differ == 0)
      for (const auto& [bar, flags] : x.delays) differ |= (bar->m_nStateFlags & kDelayed) ^ flags;
    if (differ == 0) return x;
  }
  const bool horz = IsHorzDock();
  x.rows.clear();
  for (INT_PTR first = 1; first < n; ++first) {
    if (!m_arrBars[first] || m_arrBars[first - 1]) continue;
    RowExtent row;
    row.first = first;
    // A row without visible bars keeps this inverted range, which no coordinate falls into.
    row.lo = INT_MAX;
    row.hi = INT_MIN;
    for (INT_PTR i = first; i < n && m_arrBars[i]; ++i) {
      CControlBar* bar = BarAt(m_arrBars[i]);
      if (!Shown(bar)) continue;
      CRect r;
      bar->GetWindowRect(&r);
      row.lo = std::min<int>(row.lo, horz ? r.top : r.left);
      row.hi = std::max<int>(row.hi, horz ? r.bottom : r.right);
      if (bar == pBar) {
        row.dragged = true;
        continue;
      }
      // The dragged bar counts for the row's range but not for others or thick, which describe the
      // row as it would be without it.
      row.others = true;
      row.thick = std::max<int>(row.thick, horz ? r.Height() : r.Width());
    }
    x.rows.push_back(row);
  }
  GetWindowRect(&x.dock);
  x.bars.assign(m_arrBars.GetData(), m_arrBars.GetData() + n);
  x.delays.clear();
  for (void* p : x.bars)
    if (CControlBar* bar = BarAt(p)) x.delays.emplace_back(bar, bar->m_nStateFlags & kDelayed);
  x.dragged = pBar;
  // Reading rectangles changes no window: the count read first still holds.
  x.epoch = epoch;
  x.taken = true;
  return x;
}

// Computes the outline shown while a bar is dragged, in screen coordinates. The last row,
// rectangle and point belong to the caller and must be kept from step to step, because within one
// row the previous outline is only shifted with the mouse.
CRect SECDockBar::CalcDockRect(CControlBar* pBar, const CRect& rect, CPoint pt, int& nLastRow, CRect& rectLast,
                               CPoint& ptLast) {
  const bool horz = IsHorzDock();
  const CPoint mid = rect.CenterPoint();
  // The row under the rectangle's centre and whether it holds the dragged bar and other visible bars.
  const RowExtents& extents = RowExtentsFor(pBar);
  int row = -1;
  int widest = horz ? rect.Height() : rect.Width();
  bool others = false, draggedInRow = false;
  const int c = horz ? mid.y : mid.x;
  for (const RowExtent& e : extents.rows) {
    if (e.lo <= c && c < e.hi) {
      row = (int)e.first;
      others = e.others;
      draggedInRow = e.dragged;
      widest = std::max(widest, e.thick);
      break;
    }
  }
  CRect result = rect;
  // In an unchanged row the size stays as it was; computing it anew from the given rectangle could
  // make the outline change with every step.
  if (others && row == nLastRow && row >= 0) {
    result = rectLast;
    result.OffsetRect(pt - ptLast);
  } else if (pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
    // keeps the given rectangle
  } else if (!others) {
    const CRect& dock = extents.dock;
    if (horz) {
      result.left = dock.left;
      result.right = dock.right;
    } else {
      result.top = dock.top;
      result.bottom = dock.bottom;
    }
  } else if (!draggedInRow) {
    // The shares of the row's other visible bars, needed only here.
    float shares = 0;
    for (INT_PTR i = row; i < m_arrBars.GetSize() && m_arrBars[i]; ++i) {
      CControlBar* bar = BarAt(m_arrBars[i]);
      if (bar == pBar || !Shown(bar)) continue;
      if (auto* sec = dynamic_cast<SECControlBar*>(bar)) shares += sec->m_fRowShare;
    }
    auto* sec = dynamic_cast<SECControlBar*>(pBar);
    const float s = sec ? sec->m_fRowShare : 1.0f;
    const CRect& dock = extents.dock;
    // Foretells the length after the drop: a share of 0.5 joining shares that sum to 1 gets a
    // third, so 300 of a dock bar 900 wide.
    const int length = (int)std::lround(s / (s + shares) * (float)(horz ? dock.Width() : dock.Height()));
    // Each side loses the excess times the cursor's fraction from that side.
    auto Cut = [](LONG& a, LONG& b, int want, int cursor) {
      const int have = b - a;
      if (have <= 0) return;
      const double before = (double)(cursor - a) / have;
      const int excess = have - want;
      a += (LONG)std::lround(excess * before);
      b = a + want;
    };
    if (horz) {
      Cut(result.left, result.right, length, pt.x);
      Cut(result.top, result.bottom, widest, pt.y);
    } else {
      Cut(result.top, result.bottom, length, pt.y);
      Cut(result.left, result.right, widest, pt.x);
    }
  }
  nLastRow = row;
  rectLast = result;
  ptLast = pt;
  return result;
}

// Enters the bar in the array by the drop point and returns its index. The rectangle and point are
// in client coordinates, unlike those of CalcDockRect. No layout is requested here, so the caller
// has to see to it.
int SECDockBar::InsertBarByPoint(CControlBar* pBar, const CRect& rect, CPoint pt) {
  const bool horz = IsHorzDock();
  QueueRedraw(pBar);
  const int c = horz ? pt.y : pt.x;
  const int leading = horz ? rect.left : rect.top;
  bool firstRow = true;
  for (INT_PTR first = 1; first < m_arrBars.GetSize(); ++first) {
    if (!m_arrBars[first] || m_arrBars[first - 1]) continue;
    int lo = INT_MAX, hi = INT_MIN;
    INT_PTR end = first, before = -1, last = -1;
    for (; end < m_arrBars.GetSize() && m_arrBars[end]; ++end) {
      CControlBar* bar = BarAt(m_arrBars[end]);
      if (!Shown(bar) || bar == pBar) continue;
      CRect r;
      bar->GetWindowRect(&r);
      ScreenToClient(&r);
      lo = std::min<int>(lo, horz ? r.top : r.left);
      hi = std::max<int>(hi, horz ? r.bottom : r.right);
      const CPoint centre = r.CenterPoint();
      // The first bar whose centre lies beyond the dropped rectangle's leading edge; the new bar
      // goes in front of it. With centres at 50 and 150 and an edge at 80 it goes before the
      // second.
      if (before < 0 && (horz ? centre.x : centre.y) > leading) before = end;
      last = end;
    }
    // Rows without another visible bar have no extent to compare with and are passed over.
    if (lo == INT_MAX) continue;
    if (firstRow && !horz && c < lo) {
      // Two inserts at the same index leave the bar followed by a null, which makes it a row of
      // its own in front of the first.
      m_arrBars.InsertAt(first, (void*)nullptr);
      m_arrBars.InsertAt(first, pBar);
      QueueRedrawFrom((int)first);
      return (int)first;
    }
    firstRow = false;
    if (lo <= c && c < hi) {
      const INT_PTR pos = before >= 0 ? before : last + 1;
      m_arrBars.InsertAt(pos, pBar);
      QueueRedrawFrom((int)pos);
      return (int)pos;
    }
  }
  // Beyond the last row: a new last row.
  if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1]) m_arrBars.Add(nullptr);
  m_arrBars.Add(pBar);
  m_arrBars.Add(nullptr);
  m_bRedrawAll = TRUE;
  // The bar stands just before the closing null: null, A, null becomes null, A, null, bar, null
  // with size 5, and the index is 3.
  return (int)m_arrBars.GetSize() - 2;
}

void SECDockBar::MoveBarInRows(CControlBar* pBar, int nDelta) {
  const int pos = FindBar(pBar);
  if (pos <= 0 || !nDelta) return;
  // The first indexes of the rows, and the row that holds the bar.
  std::vector<int> rows;
  for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i)
    if (m_arrBars[i] && !m_arrBars[i - 1]) rows.push_back((int)i);
  int first, end;
  RowOf(pos, first, end);
  const int row = (int)(std::find(rows.begin(), rows.end(), first) - rows.begin());
  const int target = row + nDelta;
  // Uses the base version, so that no layout starts between removal and insertion; the link to
  // this dock bar is then set again.
  CDockBar::RemoveControlBar(pBar, -1, 0);
  pBar->m_pDockBar = this;
  if (target < 0) {
    InsertBar(pBar);
    return;
  }
  // The removal shifts indexes and can take a whole row away, so the earlier list no longer fits
  // the array.
  rows.clear();
  for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i)
    if (m_arrBars[i] && !m_arrBars[i - 1]) rows.push_back((int)i);
  if (target >= (int)rows.size()) {
    InsertBarAt((int)m_arrBars.GetSize(), pBar);
    return;
  }
  RowOf(rows[target], first, end);
  m_arrBars.InsertAt(end, pBar);
  RequestLayout();
}

void SECDockBar::MoveBarInRowsBy(CControlBar* pBar, int nDelta) { MoveBarInRows(pBar, nDelta); }

// Makes a new first row: index 1 follows the leading null, which must exist, and the null inserted
// first closes the row. So null, A, null becomes null, bar, null, A, null.
void SECDockBar::InsertBar(CControlBar* pBar) {
  m_arrBars.InsertAt(1, (void*)nullptr);
  m_arrBars.InsertAt(1, pBar);
  QueueRedrawFrom(1);
  RequestLayout();
}

// Inside the array the bar joins the row at that index, and on a row's closing null it becomes the
// row's last bar. Index 0 is moved to 1, because the leading null must stay in front.
void SECDockBar::InsertBarAt(int nIndex, CControlBar* pBar) {
  nIndex = std::clamp(nIndex, 1, (int)m_arrBars.GetSize());
  if (nIndex == m_arrBars.GetSize()) {
    // Past the end: a new last row, with its row breaks.
    if (m_arrBars[nIndex - 1]) {
      m_arrBars.Add(nullptr);
      ++nIndex;
    }
    m_arrBars.Add(pBar);
    m_arrBars.Add(nullptr);
  } else {
    m_arrBars.InsertAt(nIndex, pBar);
  }
  QueueRedrawFrom(nIndex);
  RequestLayout();
}

// ---- context menu ---------------------------------------------------------------------------------------------------

void SECDockBar::OnContextMenu(CWnd* pWnd, CPoint pos) {
  CFrameWnd* frame = GetDockingFrame();
  if (!m_bContextMenuEnabled || !frame) {
    CDockBar::OnContextMenu(pWnd, pos);
    return;
  }
  // Bars that are not tool bars first, in frame order, then a separator and the tool bars.
  std::vector<CControlBar*> others, toolBars;
  POSITION p = frame->m_listControlBars.GetHeadPosition();
  while (p) {
    auto* bar = (CControlBar*)frame->m_listControlBars.GetNext(p);
    // Only bars the user can sensibly show or hide are listed: dock bars, status bars and bars
    // without a title are left out, and menu and frame bars are recognised by class name.
    if (!bar || !bar->m_hWnd || bar->IsDockBar() || dynamic_cast<CStatusBar*>(bar)) continue;
    const CString cls = bar->GetRuntimeClass() ? CString(bar->GetRuntimeClass()->m_lpszClassName) : CString();
    if (cls.Find("MenuBar") >= 0 || cls.Find("FrameBar") >= 0) continue;
    CString title;
    bar->GetWindowText(title);
    if (title.IsEmpty()) continue;
    (dynamic_cast<CToolBar*>(bar) || cls.Find("ToolBar") >= 0 ? toolBars : others).push_back(bar);
  }
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  m_mapCommandBars.clear();
  UINT id = kFirstBarCommand;
  auto add = [&](CControlBar* bar) {
    // The ids must stay within the range of the message map; bars beyond it are left out of the
    // menu.
    if (id > kLastBarCommand) return;
    CString title;
    bar->GetWindowText(title);
    menu.AppendMenu(MF_STRING | (bar->IsVisible() ? MF_CHECKED : 0), id, title);
    m_mapCommandBars[id++] = bar;
  };
  for (CControlBar* bar : others) add(bar);
  // The separator goes only between the two groups: never leading or trailing.
  if (!others.empty() && !toolBars.empty()) menu.AppendMenu(MF_SEPARATOR, 0, (LPCTSTR) nullptr);
  for (CControlBar* bar : toolBars) add(bar);
  // With TPM_RETURNCMD the choice comes back as the result and is not posted, so it can be handled
  // while the map is still filled. The map holds plain bar pointers and is emptied right
  // afterwards.
  const UINT cmd = (UINT)menu.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD, pos.x, pos.y, this);
  if (cmd) OnBarCommand(cmd);
  m_mapCommandBars.clear();
}

void SECDockBar::OnBarCommand(UINT nID) {
  auto it = m_mapCommandBars.find(nID);
  CFrameWnd* frame = GetDockingFrame();
  // Outside the menu the map is empty, so a command of this range that arrives by another way does
  // nothing.
  if (it == m_mapCommandBars.end() || !frame) return;
  CControlBar* bar = it->second;
  // Toggles the bar; the last argument FALSE asks for the change at once and not at the next idle
  // time.
  frame->ShowControlBar(bar, !bar->IsVisible(), FALSE);
}
