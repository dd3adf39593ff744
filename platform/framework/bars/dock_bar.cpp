/*
 * Keeps bars in rows along the sides of a frame or inside a small floating frame, and moves them
 * between these places by mouse. A CDockBar stores its rows in one array, m_arrBars, where a null
 * entry ends a row; Insert and RemoveControlBar keep that form and CalcFixedLayout turns it into
 * positions. CDockContext follows a drag through messages passed on by the bar's WindowProc, draws
 * an inverted outline and changes the docking only on release. It then calls the frame's
 * DockControlBar or FloatControlBar, which change the array first and lay out afterwards.
 */
#include "platform/framework/bars/dock_bar.h"

#include <algorithm>
#include <climits>

#include "platform/framework/bars/dock_state.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

namespace {
// Runs in step with kDockBarStyles: one index names the same side in both. The order also decides
// which side wins when several would do.
constexpr UINT kDockBarIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                                 AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kDockBarStyles[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// The size a bar takes in a dock bar of the given orientation.
CSize DockedSize(CControlBar* bar, bool horz, bool floating) {
  // A floating bar of dynamic size is measured as a horizontal one at its last used width. Other
  // bars follow the orientation of the dock bar.
  DWORD mode;
  if (floating && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC))
    mode = LM_HORZ | LM_MRUWIDTH;
  else if (horz)
    mode = LM_HORZ | LM_HORZDOCK;
  else
    mode = LM_VERTDOCK;
  CSize s = bar->CalcDynamicLayout(-1, mode);
  return CSize(std::max<LONG>(0, std::min<LONG>(s.cx, 32767)), std::max<LONG>(0, std::min<LONG>(s.cy, 32767)));
}

// IsVisible counts a pending show or hide, so rows are measured for the state that is coming.
bool BarShown(CControlBar* bar) { return bar && bar->m_hWnd && bar->IsVisible(); }
}  // namespace

// ---- CDockBar -------------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
  ON_MESSAGE(WM_SIZEPARENT, &CDockBar::OnSizeParentDock)
  ON_WM_NCPAINT()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {
  // The array starts with a row break, so the first bar is at index 1 or later. Bars A and B in
  // one row and C in the next are stored as null, A, B, null, C, null.
  m_arrBars.Add(nullptr);
  // The control bar's default inner borders would set the docked bars in from the edge, so they
  // are all zeroed.
  m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
  m_bAutoDelete = FALSE;
}

CDockBar::~CDockBar() {
  // Bars still docked here lose their dock bar (their windows went with ours).
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i]); bar && bar->m_pDockBar == this) bar->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  DWORD style = dwStyle | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  // The null class name makes CControlBar::PreCreateWindow supply the bar class. It also moves the
  // CBRS_ bits of the style into m_dwStyle.
  if (!CWnd::CreateEx(0, nullptr, nullptr, style, 0, 0, 0, 0, platform::SafeHwnd(pParentWnd),
                      (HMENU)(UINT_PTR)nID, nullptr))
    return FALSE;
  return TRUE;
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CDockBar::DoPaint(CDC* pDC) { CControlBar::DoPaint(pDC); }
void CDockBar::OnNcPaint() { Default(); }

// Counts each entry that is not a row break, including ids left behind as place holders.
int CDockBar::GetDockedCount() const {
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (m_arrBars[i]) ++n;
  return n;
}

int CDockBar::GetDockedVisibleCount() const {
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (BarShown(BarAt(m_arrBars[i]))) ++n;
  return n;
}

// While a bar moves within one dock bar it stands in the array twice. nPosExclude skips the new
// entry so that the old one is found.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude) const {
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (i != nPosExclude && m_arrBars[i] == pBar) return (int)i;
  return -1;
}

// Measures the rows and, unless m_bLayoutQuery is set, also puts each shown bar in its place. A
// caller that wants only the size must set that flag first.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Rows of bars: along x for a horizontal dock bar, along y for a vertical one.
  bool horz = bHorz != FALSE;
  CRect client;
  GetClientRect(&client);
  // along runs within a row and across from row to row, so the same loop serves both orientations.
  int along = 0, across = 0, rowThickness = 0, rowLength = 0, longest = 0;
  bool rowHasBar = false;
  for (INT_PTR i = 1; i < m_arrBars.GetSize(); ++i) {
    void* entry = m_arrBars[i];
    CControlBar* bar = BarAt(entry);
    // A row adds its thickness only if a bar was shown in it, so rows of hidden bars close up.
    if (!entry) {
      if (rowHasBar) {
        across += rowThickness;
        longest = std::max(longest, rowLength);
      }
      rowThickness = rowLength = 0;
      along = 0;
      rowHasBar = false;
      continue;
    }
    // The bars docked here are not the frame's own children: their delayed show or hide happens with this pass.
    if (!m_bLayoutQuery && bar && bar->m_hWnd &&
        (bar->m_nStateFlags & (CControlBar::delayShow | CControlBar::delayHide))) {
      const bool show = (bar->m_nStateFlags & CControlBar::delayShow) != 0;
      // The flags are cleared and the window changed before BarShown is asked, so the answer rests
      // on the window's real state.
      bar->m_nStateFlags &= ~(CControlBar::delayShow | CControlBar::delayHide);
      bar->SetWindowPos(nullptr, 0, 0, 0, 0,
                        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                            (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    }
    if (!BarShown(bar)) continue;
    CSize size = DockedSize(bar, horz, m_bFloating != FALSE);
    if (!m_bLayoutQuery) {
      CRect r = horz ? CRect(CPoint(along, across), size) : CRect(CPoint(across, along), size);
      CRect now;
      // Both rectangles must be in this window's client coordinates to be compared. A bar already
      // in place is left alone, since a sizing call makes it repaint as a whole.
      bar->GetWindowRect(&now);
      ScreenToClient(&now);
      if (now != r)
        bar->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    along += horz ? size.cx : size.cy;
    rowLength = along;
    // Horizontal bars of 100 by 26 and 60 by 30 in one row land at x = 0 and x = 100. The row is
    // then 160 long and 30 thick, and the next starts at y = 30.
    rowThickness = std::max<int>(rowThickness, horz ? size.cy : size.cx);
    rowHasBar = true;
  }
  // Closes a last row that has no break after it.
  if (rowHasBar) {
    across += rowThickness;
    longest = std::max(longest, rowLength);
  }
  // A stretched dock bar asks for the full length, which OnSizeParent cuts to the room left.
  if (horz) return CSize(bStretch ? 32767 : longest, across);
  return CSize(across, bStretch ? 32767 : longest);
}

LRESULT CDockBar::OnSizeParentDock(WPARAM wParam, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  // Without a position handle the frame only measures. The flag carries this down to
  // CalcFixedLayout, which has no parameter for it, and is dropped again so that later calls place
  // the bars.
  m_bLayoutQuery = !layout || !layout->hDWP;
  LRESULT r = OnSizeParent(wParam, lParam);
  m_bLayoutQuery = FALSE;
  return r;
}

// Enters the bar in the row that ptMid falls in, or in a new row, and returns its index. It
// changes only the array; the windows move at the next layout. ptMid is in client coordinates.
int CDockBar::Insert(CControlBar* pBar, CRect rect, CPoint ptMid) {
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int mid = horz ? ptMid.y : ptMid.x;
  int midAlong = horz ? ptMid.x : ptMid.y;
  (void)rect;
  // The rectangle of the shown bar at an index other than the one being placed, in client coordinates.
  auto OtherBarRect = [&](INT_PTR j, CRect& r) {
    CControlBar* b = BarAt(m_arrBars[j]);
    // The bar being placed may still be in the array at its old position, and must not act as its
    // own neighbour.
    if (!BarShown(b) || b == pBar) return false;
    b->GetWindowRect(&r);
    ScreenToClient(&r);
    return true;
  };
  // Find the row under the point; bars go before the first bar that lies beyond the point.
  INT_PTR rowStart = 1;
  // The loop runs one past the last index so that a final row without a closing break is still
  // looked at.
  for (INT_PTR i = 1; i <= m_arrBars.GetSize(); ++i) {
    bool end = i == m_arrBars.GetSize() || m_arrBars[i] == nullptr;
    if (!end) continue;
    // Row [rowStart, i): its extent across the dock bar.
    int lo = INT_MAX, hi = INT_MIN;
    for (INT_PTR j = rowStart; j < i; ++j) {
      CRect r;
      if (!OtherBarRect(j, r)) continue;
      lo = std::min<int>(lo, horz ? r.top : r.left);
      hi = std::max<int>(hi, horz ? r.bottom : r.right);
    }
    if (lo != INT_MAX && mid < lo) {
      // Above (before) this row: a new row in front of it.
      m_arrBars.InsertAt(rowStart, (void*)nullptr);
      // Inserting at the same index pushes the new break behind the bar. From null, A, null with
      // rowStart 1 comes null, bar, null, A, null, and the result is 1.
      m_arrBars.InsertAt(rowStart, pBar);
      return (int)rowStart;
    }
    if (lo != INT_MAX && mid >= lo && mid < hi) {
      // Starts from the end of the row, just before its break, for a point beyond the middle of
      // each bar.
      INT_PTR pos = i;
      for (INT_PTR j = rowStart; j < i; ++j) {
        CRect r;
        if (!OtherBarRect(j, r)) continue;
        // With shown bars centred at 50 and 180 along the row, a point at 120 goes in front of the
        // second.
        if (midAlong < (horz ? r.CenterPoint().x : r.CenterPoint().y)) {
          pos = j;
          break;
        }
      }
      m_arrBars.InsertAt(pos, pBar);
      return (int)pos;
    }
    rowStart = i + 1;
  }
  // Beyond the last row: a new last row.
  if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
  m_arrBars.Add(pBar);
  m_arrBars.Add(nullptr);
  // The bar is followed by one closing break, so it is second from the end. Null, A, null grows to
  // five entries and the bar is at 3.
  return (int)m_arrBars.GetSize() - 2;
}

// Puts the bar into this dock bar, at a screen rectangle or in a row of its own at the end. The
// new entry is made before the old one goes. No layout happens here; CFrameWnd::DockControlBar
// does that afterwards.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect) {
  if (!pBar || !pBar->m_hWnd) return;
  CDockBar* old = pBar->m_pDockBar;
  int oldPos = old == this ? FindBar(pBar) : -1;
  if (old == this && !lpRect) return;  // already docked here
  // The bar itself is about to take a place, so an id still holding one for it must not remain.
  RemovePlaceHolder(pBar);
  int pos;
  if (lpRect) {
    CRect rect(*lpRect);
    // Insert compares with bar positions in client coordinates, while callers pass screen
    // coordinates.
    ScreenToClient(&rect);
    pos = Insert(pBar, rect, rect.CenterPoint());
    if (oldPos >= pos) ++oldPos;
  } else {
    // The row before must be closed first, or the bar would join it instead of starting a new one.
    if (m_arrBars.GetSize() == 0 || m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
    pos = (int)m_arrBars.GetSize();
    m_arrBars.Add(pBar);
    m_arrBars.Add(nullptr);
  }
  // The bar takes this dock bar's side; then it leaves its old place (its old parent may go with it).
  DWORD style = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY) |
                (m_bFloating ? CBRS_FLOATING : 0);
  // Only the side and the floating bit change; gripper, edges and tips of the bar stay as they
  // were. SetBarStyle also gets the bar repainted.
  pBar->SetBarStyle(style);
  if (::GetParent(pBar->m_hWnd) != m_hWnd) pBar->SetParent(this);
  // Set before the old place is given up: RemoveControlBar clears the pointer only when it still
  // names the dock bar being left.
  pBar->m_pDockBar = this;
  if (old == this) {
    // pos protects the entry just made, so the other, older one is removed.
    if (oldPos >= 0) RemoveControlBar(pBar, pos, 0);
  } else if (old) {
    old->RemoveControlBar(pBar, -1, 0);
  }
}

// Takes the bar's entry out, or leaves its control id there to keep the place. Returns FALSE if
// the bar is not in the array. Callers pass -1 as nPosExclude when the bar really leaves.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder) {
  int i = FindBar(pBar, nPosExclude);
  if (i < 0) return FALSE;
  if (nAddPlaceHolder) {
    // A small id stored in the pointer slot holds the place in the row, so readers of the array
    // must go through BarAt before using an entry as a bar.
    m_arrBars[i] = (void*)(UINT_PTR)::GetDlgCtrlID(pBar->m_hWnd);
  } else {
    m_arrBars.RemoveAt(i);
    // A row left empty loses its row break.
    if (i > 0 && i < m_arrBars.GetSize() && m_arrBars[i - 1] == nullptr && m_arrBars[i] == nullptr)
      m_arrBars.RemoveAt(i);
  }
  // With an excluded position the bar is only moving within this dock bar, so its pointer stays.
  if (nPosExclude < 0 && pBar->m_pDockBar == this) pBar->m_pDockBar = nullptr;
  if (m_bFloating && m_hWnd) {
    // A floating frame without bars goes; one whose bars are all hidden hides.
    CWnd* frame = GetParent();
    if (GetDockedCount() == 0) {
      if (frame && frame->m_hWnd) frame->PostMessage(WM_CLOSE);
    } else if (GetDockedVisibleCount() == 0 && frame) {
      frame->ShowWindow(SW_HIDE);
    }
  } else if (m_pDockSite && m_pDockSite->m_hWnd) {
    // The layout is put off, so several removals in a row can share one pass.
    m_pDockSite->DelayRecalcLayout();
  }
  return TRUE;
}

void CDockBar::RemovePlaceHolder(CControlBar* pBar) {
  if (!pBar || !pBar->m_hWnd) return;
  // A place holder is found by the bar's control id, so bars sharing an id would share the place
  // too.
  void* id = (void*)(UINT_PTR)::GetDlgCtrlID(pBar->m_hWnd);
  if (!IsPlaceHolder(id)) return;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (m_arrBars[i] == id) {
      m_arrBars.RemoveAt(i);
      // Two breaks side by side would be an empty row. Null, id, null, A, null becomes null, null,
      // A, null, and one of the two breaks goes.
      if (i > 0 && i < m_arrBars.GetSize() && m_arrBars[i - 1] == nullptr && m_arrBars[i] == nullptr)
        m_arrBars.RemoveAt(i);
      return;
    }
}

void CDockBar::ShowAll(BOOL bShow) {
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (CControlBar* bar = BarAt(m_arrBars[i])) {
      // Showing goes through the frame rather than ShowWindow, so the frame can lay out for the
      // change.
      CFrameWnd* frame = bar->GetDockingFrame();
      if (frame) frame->ShowControlBar(bar, bShow, FALSE);
    }
}

// ---- the frame's docking ---------------------------------------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  m_pFloatingFrameClass = RUNTIME_CLASS(CMiniDockFrameWnd);
  for (int i = 0; i < 4; ++i) {
    // A side that already has its bar is skipped, so a second call can add sides without making
    // doubles.
    if (!(dwDockStyle & kDockBarStyles[i]) || GetControlBar(kDockBarIds[i])) continue;
    auto* dock = new CDockBar(FALSE);
    // No pointer to the dock bar is kept here: it deletes itself in PostNcDestroy when its window
    // goes.
    dock->m_bAutoDelete = TRUE;
    if (!dock->Create(this, WS_VISIBLE | kDockBarStyles[i], kDockBarIds[i])) {
      delete dock;
      continue;
    }
    // Leaves only the side bits in the bar style, so the dock bar itself has no edges and no
    // gripper.
    dock->m_dwStyle = kDockBarStyles[i];
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  CDockBar* dock = nullptr;
  if (nDockBarID) {
    // The cast gives null for an id with no bar or with one that is no dock bar, and the overload
    // called below then does nothing.
    dock = dynamic_cast<CDockBar*>(GetControlBar(nDockBarID));
  } else if (pBar) {
    // The first side the bar may dock on, in the order top, bottom, left, right.
    for (int i = 0; i < 4 && !dock; ++i)
      if (pBar->m_dwDockStyle & kDockBarStyles[i]) dock = dynamic_cast<CDockBar*>(GetControlBar(kDockBarIds[i]));
  }
  DockControlBar(pBar, dock, lpRect);
}

void CFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  if (!pBar || !pDockBar) return;
  // A bar may arrive with no dock site or another one, and later drags and prompts look for the
  // frame through this pointer.
  pBar->m_pDockSite = this;
  pDockBar->DockControlBar(pBar, lpRect);
  // Docking has so far changed only the array and the parent; this pass gives the bar its
  // position.
  RecalcLayout();
}

CMiniDockFrameWnd* CFrameWnd::CreateFloatingFrame(DWORD dwStyle) {
  CRuntimeClass* cls = m_pFloatingFrameClass ? m_pFloatingFrameClass : RUNTIME_CLASS(CMiniDockFrameWnd);
  // The class can be replaced through m_pFloatingFrameClass, so the cast checks that it really
  // makes a docking frame.
  auto* frame = dynamic_cast<CMiniDockFrameWnd*>(cls->CreateObject());
  if (!frame) return nullptr;
  if (!frame->Create(this, dwStyle)) return nullptr;  // deleted with its failed window
  return frame;
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return;
  // A bar alone in its floating frame only moves.
  if (pBar->m_pDockBar && pBar->m_pDockBar->m_bFloating && pBar->m_pDockBar->GetDockedCount() == 1 &&
      (pBar->m_dwStyle & CBRS_ALIGN_ANY) == (dwStyle & CBRS_ALIGN_ANY)) {
    CWnd* mini = pBar->m_pDockBar->GetParent();
    // Reusing the frame spares making and closing one for a plain move. The orientation test above
    // matters, because a frame with another side needs a dock bar built for it.
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  CMiniDockFrameWnd* mini = CreateFloatingFrame(dwStyle);
  if (!mini) return;
  // The frame gets its place while still hidden, so it does not appear elsewhere first.
  mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  mini->GetDockBar().m_pDockSite = this;
  pBar->m_pDockSite = this;
  // This also takes the bar out of the dock bar it was in.
  mini->GetDockBar().DockControlBar(pBar);
  mini->RecalcLayout();
  // Shows the frame without activating it, so the main window keeps the focus.
  mini->ShowWindow(SW_SHOWNA);
  // Closes the gap that the bar left in the main frame.
  RecalcLayout();
}

// Finds the first allowed side whose dock bar touches rect, which is in screen coordinates. It
// returns that side's style bit, or 0 with a null dock bar. Where two sides overlap, the order
// top, bottom, left, right decides.
DWORD CFrameWnd::CanDock(CRect rect, DWORD dwDockStyle, CDockBar** ppDockBar) {
  for (int i = 0; i < 4; ++i) {
    if (!(dwDockStyle & kDockBarStyles[i])) continue;
    // Told by the run-time class: this runs at every step of a bar drag.
    CControlBar* found = GetControlBar(kDockBarIds[i]);
    auto* dock = found && found->IsKindOf(RUNTIME_CLASS(CDockBar)) ? static_cast<CDockBar*>(found) : nullptr;
    if (!dock || !dock->m_hWnd || !dock->IsWindowVisible()) continue;
    CRect bar;
    dock->GetWindowRect(&bar);
    // An empty dock bar is a line along the frame's edge.
    if (bar.Width() == 0) bar.right++;
    if (bar.Height() == 0) bar.bottom++;
    CRect hit;
    if (hit.IntersectRect(&bar, &rect)) {
      if (ppDockBar) *ppDockBar = dock;
      return kDockBarStyles[i];
    }
  }
  if (ppDockBar) *ppDockBar = nullptr;
  return 0;
}

// ---- CDockContext ------------------------------------------------------------------------------------------------------

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar ? pBar->m_pDockSite : nullptr) {}

// A context deleted in mid-drag must still remove its outline and give back capture and focus.
CDockContext::~CDockContext() {
  if (m_bTracking) EndTracking();
}

// Reads the bar's state afresh at the start of each operation. The copy of the dock site from the
// constructor can be out of date or null, as EnableDocking creates the context before it sets the
// site.
void CDockContext::InitLoop() {
  m_pDockSite = m_pBar->m_pDockSite;
  m_dwDockStyle = m_pBar->m_dwDockStyle;
  m_dwStyle = m_pBar->m_dwStyle;
  m_bFlip = m_bForceFrame = FALSE;
  m_rectDrawn.SetRectEmpty();
  m_rectLast.SetRectEmpty();
}

// Prepares the outlines for each way the bar might land and then captures the mouse. It returns at
// once: the drag goes on in OnTrackMessage. pt is in screen coordinates, and nothing starts while
// this thread has a capture.
void CDockContext::StartDrag(CPoint pt) {
  if (!m_pBar || !m_pBar->m_hWnd || ::GetCapture()) return;
  InitLoop();
  if (!m_pDockSite) return;
  m_bDragging = TRUE;
  m_ptStart = m_ptLast = pt;
  CRect rect;
  m_pBar->GetWindowRect(&rect);
  // The bar is measured for each form now, so that a mouse move only has to shift rectangles.
  CSize horz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
  CSize vert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
  CSize floating = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
  m_rectDragHorz = CRect(rect.TopLeft(), horz);
  m_rectDragVert = CRect(rect.TopLeft(), vert);
  // A floating bar sits inside a caption and sizing border, so these two are grown below from bar
  // size to window size.
  CRect frameH(rect.TopLeft(), floating), frameV(rect.TopLeft(), vert);
  ::AdjustWindowRectEx(&frameH, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
  ::AdjustWindowRectEx(&frameV, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_TOOLWINDOW);
  m_rectFrameDragHorz = frameH;
  m_rectFrameDragVert = frameV;
  // The rectangles start under the cursor.
  auto under = [&](CRect& r) {
    // With the left edge at 100, a width of 50 and the cursor at x = 200, the shift is 200 - 100 -
    // 8 = 92. The outline then starts at 192, 8 pixels left of the cursor.
    if (!r.PtInRect(pt)) r.OffsetRect(pt.x - r.left - std::min<LONG>(r.Width() / 2, 8), pt.y - r.top - std::min<LONG>(r.Height() / 2, 8));
  };
  under(m_rectDragHorz);
  under(m_rectDragVert);
  under(m_rectFrameDragHorz);
  under(m_rectFrameDragVert);
  // A bar that already floats starts out as floating even if its frame lies over a dock bar; the
  // first move tests again.
  m_dwOverDockStyle = m_pBar->IsFloating() ? 0 : CanDock();
  Track();
}

BOOL CDockContext::Track() {
  if (::GetCapture()) return FALSE;
  m_bTracking = TRUE;
  // Remembered because the focus moves to the bar for its keys and goes back in EndTracking.
  m_hWndFocusBefore = ::GetFocus();
  ::SetCapture(m_pBar->m_hWnd);
  ::SetFocus(m_pBar->m_hWnd);  // Ctrl, Shift and Escape come here
  if (m_bDragging && m_pDockSite)
    m_pDockSite->SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM) "Press the Ctrl key to prevent docking.");
  DrawFocusRect();
  return TRUE;
}

// Ends a drag or a resize however it came about. The target side, the flip flag and the rectangles
// stay as they are, because EndDrag and EndResize use them afterwards.
void CDockContext::EndTracking() {
  DrawFocusRect(TRUE);
  // Cleared before the capture is released: the release sends WM_CAPTURECHANGED to the bar, which
  // would otherwise lead back here through CancelLoop.
  m_bTracking = FALSE;
  if (m_pBar && m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  // The window that had the focus may have been destroyed during the drag.
  if (m_hWndFocusBefore && ::IsWindow(m_hWndFocusBefore)) ::SetFocus(m_hWndFocusBefore);
  m_hWndFocusBefore = nullptr;
  if (m_bDragging && m_pDockSite && m_pDockSite->m_hWnd)
    m_pDockSite->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
}

void CDockContext::CancelLoop() {
  if (m_bTracking) EndTracking();
}

// Called by the bar's WindowProc while tracking. TRUE means the message is used up; FALSE lets the
// bar handle it as well.
BOOL CDockContext::OnTrackMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  *pResult = 0;
  switch (message) {
    case WM_MOUSEMOVE: {
      // The signed macros are needed: with the mouse captured, positions left of or above the bar
      // are negative.
      CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      m_pBar->ClientToScreen(&pt);
      if (m_bDragging)
        Move(pt);
      else
        Stretch(pt);
      return TRUE;
    }
    case WM_LBUTTONUP:
      if (m_bDragging)
        EndDrag();
      else
        EndResize();
      return TRUE;
    case WM_RBUTTONDOWN:
      CancelLoop();
      return TRUE;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (wParam == VK_ESCAPE) {
        // Only the press cancels, but the release is used up too as long as tracking lasts.
        if (message == WM_KEYDOWN) CancelLoop();
        return TRUE;
      }
      OnKey((int)wParam, message == WM_KEYDOWN);
      return TRUE;
    case WM_CANCELMODE:
      CancelLoop();
      return FALSE;
    case WM_CAPTURECHANGED:
      // Another window has taken the mouse, so the button release would never arrive here.
      if ((HWND)lParam != m_pBar->m_hWnd) CancelLoop();
      return FALSE;
  }
  return FALSE;
}

void CDockContext::OnKey(int nChar, BOOL bDown) {
  // Ctrl keeps the bar from docking, and Shift asks for the other orientation.
  if (nChar == VK_CONTROL) UpdateState(&m_bForceFrame, bDown);
  if (nChar == VK_SHIFT) UpdateState(&m_bFlip, bDown);
}

void CDockContext::UpdateState(BOOL* pFlag, BOOL bNewValue) {
  // A held key repeats its WM_KEYDOWN; the repeats change nothing and stop here.
  if (*pFlag == bNewValue) return;
  *pFlag = bNewValue;
  // The target is worked out again at once, so the outline follows the key without waiting for a
  // mouse move.
  m_dwOverDockStyle = (m_bDragging && !m_bForceFrame) ? CanDock() : 0;
  DrawFocusRect();
}

// Returns the side under the outline, or 0 for floating. A horizontal bar allowed everywhere is
// first tried with its wide outline against top and bottom, then with its tall one against left
// and right.
DWORD CDockContext::CanDock() {
  if (!m_pDockSite || m_bForceFrame) return 0;
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  if (m_bFlip) horz = !horz;
  DWORD result = 0;
  // The bar's own orientation first, then the other.
  if (horz && (m_dwDockStyle & CBRS_ORIENT_HORZ))
    result = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
  else if (!horz && (m_dwDockStyle & CBRS_ORIENT_VERT))
    result = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
  // With Shift held there is no second try, so the orientation asked for is the only one used.
  if (!result && !m_bFlip) {
    if (horz && (m_dwDockStyle & CBRS_ORIENT_VERT))
      result = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    else if (!horz && (m_dwDockStyle & CBRS_ORIENT_HORZ))
      result = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
  }
  return result;
}

CDockBar* CDockContext::GetDockBar(DWORD dwOverDockStyle) {
  if (!m_pDockSite) return nullptr;
  CDockBar* dock = nullptr;
  CRect rect = (dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
  // Repeats the frame's hit test with the outline of the chosen orientation, this time to get the
  // dock bar itself.
  m_pDockSite->CanDock(rect, dwOverDockStyle, &dock);
  return dock;
}

void CDockContext::Move(CPoint pt) {
  CSize offset = pt - m_ptLast;
  // All four outlines move together, so changing from one to another in mid-drag shows it at the
  // cursor.
  m_rectDragHorz.OffsetRect(offset);
  m_rectDragVert.OffsetRect(offset);
  m_rectFrameDragHorz.OffsetRect(offset);
  m_rectFrameDragVert.OffsetRect(offset);
  m_ptLast = pt;
  m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
  DrawFocusRect();
}

// Replaces the outline on the screen by the one for the present target. With bRemoveRect the next
// one is empty, so the old is only taken away.
void CDockContext::DrawFocusRect(BOOL bRemoveRect) {
  CRect next;
  if (!bRemoveRect) {
    if (m_dwOverDockStyle & CBRS_ORIENT_HORZ)
      next = m_rectDragHorz;
    else if (m_dwOverDockStyle & CBRS_ORIENT_VERT)
      next = m_rectDragVert;
    else
      next = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_SIZE_DYNAMIC) ? m_rectFrameDragVert
                                                                                  : m_rectFrameDragHorz;
  }
  // Skips the work when the outline has not changed.
  if (next == m_rectDrawn) return;
  // The feedback is an inverted outline on the frame: drawing it again takes it away.
  CFrameWnd* site = m_pDockSite;
  if (!site || !site->m_hWnd) return;
  // A window DC also covers the frame's caption and borders. Its origin is the window's corner, so
  // the outline is shifted from screen coordinates below.
  HDC dc = ::GetDCEx(site->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE);
  if (!dc) return;
  CRect window;
  site->GetWindowRect(&window);
  auto outline = [&](CRect r) {
    if (r.IsRectEmpty()) return;
    r.OffsetRect(-window.left, -window.top);
    int t = (r == m_rectFrameDragHorz - window.TopLeft() || r == m_rectFrameDragVert - window.TopLeft()) ? 3 : 2;
    ::PatBlt(dc, r.left, r.top, r.Width(), t, DSTINVERT);
    ::PatBlt(dc, r.left, r.bottom - t, r.Width(), t, DSTINVERT);
    ::PatBlt(dc, r.left, r.top + t, t, r.Height() - 2 * t, DSTINVERT);
    ::PatBlt(dc, r.right - t, r.top + t, t, r.Height() - 2 * t, DSTINVERT);
  };
  outline(m_rectDrawn);
  outline(next);
  ::ReleaseDC(site->m_hWnd, dc);
  // Must record exactly what is now on the screen, since the next call inverts this rectangle
  // again to erase it.
  m_rectDrawn = next;
  m_rectLast = next;
}

void CDockContext::EndDrag() {
  // Compares only the first and last points, so a drag that comes back to its start counts as a
  // click.
  bool moved = m_ptLast != m_ptStart;
  EndTracking();
  // A click without a move changes nothing.
  if (!moved || !m_pDockSite) return;
  if (m_dwOverDockStyle) {
    CDockBar* dock = GetDockBar(m_dwOverDockStyle);
    if (!dock) return;
    CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
    UINT id = (UINT)::GetDlgCtrlID(dock->m_hWnd);
    if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
      m_uMRUDockID = id;
      m_rectMRUDockPos = rect;
      // Kept in the dock bar's client coordinates, so the place stays right when the frame moves.
      // ToggleDocking turns it back into screen coordinates.
      dock->ScreenToClient(&m_rectMRUDockPos);
    }
    m_pDockSite->DockControlBar(m_pBar, dock, &rect);
    m_pDockSite->RecalcLayout();
    return;
  }
  bool vert = (m_dwStyle & CBRS_ORIENT_VERT) != 0;
  if (m_bFlip) vert = !vert;
  // A bar of dynamic size always floats in a horizontal frame. Only one of fixed size keeps a
  // vertical shape, and Shift reverses its orientation here too.
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) || !vert) {
    m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
  } else {
    m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
  }
  // The place it leaves is where a double click docks it back.
  if (!m_pBar->IsFloating() && m_pBar->m_pDockBar) {
    // Must be read before FloatControlBar, which gives the bar another dock bar.
    m_uMRUDockID = (UINT)::GetDlgCtrlID(m_pBar->m_pDockBar->m_hWnd);
    m_pBar->GetWindowRect(&m_rectMRUDockPos);
    m_pBar->m_pDockBar->ScreenToClient(&m_rectMRUDockPos);
  }
  m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
}

void CDockContext::StartResize(int nHitTest, CPoint pt) {
  if (!m_pBar || !m_pBar->m_hWnd || ::GetCapture()) return;
  InitLoop();
  // Sends mouse moves to Stretch and the button release to EndResize.
  m_bDragging = FALSE;
  m_nHitTest = nHitTest;
  m_ptStart = m_ptLast = pt;
  // For a floating bar the parent frame is the small window around it, and that window's rectangle
  // is what gets stretched.
  CWnd* mini = m_pBar->GetParentFrame();
  if (!mini) return;
  mini->GetWindowRect(&m_rectFrameDragHorz);
  m_rectDragHorz = m_rectFrameDragHorz;
  Track();
}

void CDockContext::Stretch(CPoint pt) {
  CSize d = pt - m_ptLast;
  m_ptLast = pt;
  CRect& r = m_rectFrameDragHorz;
  // A corner matches two of these tests, one for each direction, so both of its edges move.
  if (m_nHitTest == HTLEFT || m_nHitTest == HTTOPLEFT || m_nHitTest == HTBOTTOMLEFT) r.left += d.cx;
  if (m_nHitTest == HTRIGHT || m_nHitTest == HTTOPRIGHT || m_nHitTest == HTBOTTOMRIGHT) r.right += d.cx;
  if (m_nHitTest == HTTOP || m_nHitTest == HTTOPLEFT || m_nHitTest == HTTOPRIGHT) r.top += d.cy;
  if (m_nHitTest == HTBOTTOM || m_nHitTest == HTBOTTOMLEFT || m_nHitTest == HTBOTTOMRIGHT) r.bottom += d.cy;
  // Keeps the outline at least 16 pixels wide and high, so it cannot turn inside out.
  if (r.Width() < 16) r.right = r.left + 16;
  if (r.Height() < 16) r.bottom = r.top + 16;
  DrawFocusRect();
}

void CDockContext::EndResize() {
  EndTracking();
  CWnd* mini = m_pBar->GetParentFrame();
  if (!mini || m_ptLast == m_ptStart) return;
  CRect client = m_rectFrameDragHorz;
  // Only the width is passed on; the bar works out its height from it. LM_COMMIT asks the bar to
  // keep the width, and the layout after it uses the result.
  m_pBar->CalcDynamicLayout(std::max<int>(1, client.Width()), LM_HORZ | LM_COMMIT);
  if (auto* frame = dynamic_cast<CFrameWnd*>(mini)) frame->RecalcLayout();
}

// Moves the bar between docked and floating, going back to the place last remembered for each. A
// double click on the bar or on the floating caption ends up here.
void CDockContext::ToggleDocking() {
  if (!m_pBar || !m_pBar->m_hWnd) return;
  InitLoop();
  if (!m_pDockSite) return;
  if (m_pBar->IsFloating()) {
    // Back to where it was docked, or to the first side it may dock on.
    CDockBar* dock = m_uMRUDockID ? dynamic_cast<CDockBar*>(m_pDockSite->GetControlBar(m_uMRUDockID)) : nullptr;
    if (dock) {
      CRect rect = m_rectMRUDockPos;
      dock->ClientToScreen(&rect);
      m_pDockSite->DockControlBar(m_pBar, dock, &rect);
    } else {
      // The cast picks the overload that takes an id, where 0 means the first side the bar may
      // dock on.
      m_pDockSite->DockControlBar(m_pBar, (UINT)0, nullptr);
    }
    m_pDockSite->RecalcLayout();
    return;
  }
  if (m_pBar->m_pDockBar) {
    m_uMRUDockID = (UINT)::GetDlgCtrlID(m_pBar->m_pDockBar->m_hWnd);
    m_pBar->GetWindowRect(&m_rectMRUDockPos);
    m_pBar->m_pDockBar->ScreenToClient(&m_rectMRUDockPos);
  }
  CPoint pt = m_ptMRUFloatPos;
  // A negative coordinate is taken as no remembered place. A bar at (100, 50) then floats at (108,
  // 58).
  if (pt.x < 0 || pt.y < 0) {
    CRect r;
    m_pBar->GetWindowRect(&r);
    pt = r.TopLeft() + CSize(8, 8);
  }
  DWORD style = m_dwMRUFloatStyle ? m_dwMRUFloatStyle : (CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI));
  m_pDockSite->FloatControlBar(m_pBar, pt, style);
}

// ---- floating frames -----------------------------------------------------------------------------------------------

BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  m_strTitle = lpWindowName ? lpWindowName : "";
  LPCTSTR cls = lpClassName ? lpClassName
                            : AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  // For a child window this argument carries the control id; for a popup it would be a menu, so
  // nID is not used there.
  HMENU idOrMenu = (dwStyle & WS_CHILD) ? (HMENU)(UINT_PTR)nID : nullptr;
  return CWnd::CreateEx(dwExStyle | WS_EX_TOOLWINDOW, cls, lpWindowName, dwStyle, rect.left, rect.top,
                        rect.right - rect.left, rect.bottom - rect.top, platform::SafeHwnd(pParentWnd), idOrMenu,
                        lpParam);
}

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
  ON_WM_CLOSE()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_NCLBUTTONDBLCLK()
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE), m_pDockBarInUse(&m_wndDockBar) {}

CMiniDockFrameWnd::CMiniDockFrameWnd(CDockBar* pDockBar) : m_wndDockBar(TRUE), m_pDockBarInUse(pDockBar) {}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | FWS_SNAPTOBARS;
  // The size is only a start; the layout after docking a bar sets the real one.
  if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, CRect(0, 0, 50, 30), pParent, 0)) return FALSE;
  // A floating dock bar needs only an orientation, so right becomes left, and bottom becomes top.
  DWORD align = (dwBarStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
  if (!GetDockBar().Create(this, WS_VISIBLE | align, AFX_IDW_DOCKBAR_FLOAT)) return FALSE;
  GetDockBar().m_dwStyle = align | (dwBarStyle & CBRS_FLOAT_MULTI);
  // The dock bar belongs to the frame the bars come from, not to this floating frame.
  RemoveControlBar(&GetDockBar());
  if (auto* owner = dynamic_cast<CFrameWnd*>(pParent)) {
    GetDockBar().m_pDockSite = owner;
    // In the owner's list the dock bar can be found by the main frame like its other bars.
    owner->AddControlBar(&GetDockBar());
  }
  return TRUE;
}

void CMiniDockFrameWnd::PostNcDestroy() {
  // The owner's list still points at the dock bar, so the entry must go before the base class
  // runs, which may delete this object.
  if (GetDockBar().m_pDockSite) GetDockBar().m_pDockSite->RemoveControlBar(&GetDockBar());
  GetDockBar().m_pDockSite = nullptr;
  CMiniFrameWnd::PostNcDestroy();
}

void CMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
  // A layout can set off another through the size changes it makes; the inner call is dropped.
  if (m_bInRecalcLayout) return;
  CMiniFrameWnd::RecalcLayout(bNotify);
  // The caption shows the first bar's title.
  for (INT_PTR i = 0; i < GetDockBar().m_arrBars.GetSize(); ++i)
    if (CControlBar* bar = CDockBar::BarAt(GetDockBar().m_arrBars[i])) {
      CString title;
      bar->GetWindowText(title);
      SetWindowText(title);
      break;
    }
}

void CMiniDockFrameWnd::OnClose() {
  // Closing a floating frame hides its bars; they can be shown again.
  GetDockBar().ShowAll(FALSE);
}

// A click on the floating frame leaves the main window active.
int CMiniDockFrameWnd::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  CControlBar* first = nullptr;
  for (INT_PTR i = 0; i < GetDockBar().m_arrBars.GetSize() && !first; ++i)
    first = CDockBar::BarAt(GetDockBar().m_arrBars[i]);
  if (first && first->m_pDockContext) {
    // A frame for several bars is moved by the system as a whole; otherwise the drag belongs to
    // the bar, which can dock again. The point of a non-client message is already in screen
    // coordinates, as StartDrag needs.
    if (nHitTest == HTCAPTION && !(GetDockBar().m_dwStyle & CBRS_FLOAT_MULTI)) {
      BringWindowToTop();
      first->m_pDockContext->StartDrag(point);
      return;
    }
    // Windows numbers its eight sizing edges and corners in one run from HTLEFT to HTBOTTOMRIGHT.
    if (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) {
      first->m_pDockContext->StartResize((int)nHitTest, point);
      return;
    }
  }
  CMiniFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void CMiniDockFrameWnd::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
  if (nHitTest == HTCAPTION) {
    for (INT_PTR i = 0; i < GetDockBar().m_arrBars.GetSize(); ++i)
      if (CControlBar* bar = CDockBar::BarAt(GetDockBar().m_arrBars[i]); bar && bar->m_pDockContext) {
        bar->m_pDockContext->ToggleDocking();
        // Leaves at once, because docking the bar has just changed the array this loop walks.
        return;
      }
  }
  CMiniFrameWnd::OnNcLButtonDblClk(nHitTest, point);
}
