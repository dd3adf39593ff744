/*
 * Runs the mouse-driven moving and resizing of a control bar and its switch between docked and
 * floating. A drag or resize first sets up rectangles in screen coordinates, then enters one modal
 * loop that shifts or stretches them and redraws the feedback. Only a loop ended by the left
 * button goes on to dock, float or resize the bar. During a drag the same side test decides both
 * the feedback shape and the final docking, and its answers are cached until windows or the site's
 * bars change. Remembered docked and floating places link the drag with the toggle, which reads
 * them to send the bar back.
 */
#include "toolkit/frames/bars/dock_context.h"

#include <algorithm>
#include <cstdlib>

#include "platform/window/window.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/frame_docking.h"
#include "toolkit/frames/base/frame_site.h"

namespace {
constexpr UINT kDockingPrompt = 20535;  // "Press the Ctrl key to prevent docking."
constexpr int kDockThreshold = 5;       // a floating bar docks only after this much movement
// The dock bars in the order the frame tries them.
constexpr UINT kSideIds[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
// Index i pairs with kSideIds[i], so both arrays must keep the same order.
constexpr DWORD kSideStyles[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// Whether two rectangles share a pixel (IntersectRect's answer, without the intersection).
bool Overlap(const CRect& a, const CRect& b) {
  // Edges that merely touch do not count: spans 0 to 10 and 10 to 20 give 10 < 10, which is false.
  // A rectangle with no width or height overlaps nothing.
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}
// EqualRect's answer in line: a drag compares rectangles at every step.
bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace

SECDockContext::SECDockContext(CControlBar* pBar) : CDockContext(pBar) {
  // Tracking limits of a resize, fixed when the context is made.
  m_szMinTrack.cx = 2 * (::GetSystemMetrics(SM_CXFRAME) + ::GetSystemMetrics(SM_CXBORDER)) +
                    ::GetSystemMetrics(SM_CXMENUSIZE);
  m_szMinTrack.cy = 2 * (::GetSystemMetrics(SM_CYFRAME) + ::GetSystemMetrics(SM_CYBORDER)) +
                    ::GetSystemMetrics(SM_CYSMCAPTION);
  // FeedbackRect hands this out for floating and resize feedback; with a frame metric of 4 it is
  // 3, and DrawDragFeedback picks the halftone brush for a border wider than 1.
  m_szFrameBorder = CSize(::GetSystemMetrics(SM_CXFRAME) - 1, ::GetSystemMetrics(SM_CYFRAME) - 1);
  m_szMaxTrack.cx = ::GetSystemMetrics(SM_CXFULLSCREEN);
  m_szMaxTrack.cy = ::GetSystemMetrics(SM_CYFULLSCREEN);
}

SECDockContext::~SECDockContext() {
  // A bar still docked leaves its dock bar with the context.
  if (m_pBar && m_pBar->m_pDockBar && !m_pBar->m_pDockBar->m_bFloating)
    m_pBar->m_pDockBar->RemoveControlBar(m_pBar, -1, 0);
}

// Returns the member array itself, so the contents change when a later call refreshes it. The
// site, the geometry count and the number of bars must all match for the stored sides to be
// reused.
const SECDockContext::DockSide* SECDockContext::DockSides() {
  const uint64_t epoch = platform::WindowGeometryEpoch();
  const INT_PTR bars = m_pDockSite->m_listControlBars.GetCount();
  if (m_pDockSidesSite == m_pDockSite && m_dockSidesEpoch == epoch && m_nDockSidesBars == bars) return m_dockSides;
  for (int i = 0; i < 4; ++i) {
    CControlBar* found = m_pDockSite->GetControlBar(kSideIds[i]);
    auto* dock = found && found->IsKindOf(RUNTIME_CLASS(CDockBar)) ? static_cast<CDockBar*>(found) : nullptr;
    m_dockSides[i] = DockSide{};
    // The entry was just reset, so a side without a visible dock bar stays null and SiteCanDock
    // passes over it.
    if (!dock || !dock->m_hWnd || !dock->IsWindowVisible()) continue;
    m_dockSides[i].dock = dock;
    dock->GetWindowRect(&m_dockSides[i].rect);
    // An empty dock bar is a line along the frame's edge.
    if (m_dockSides[i].rect.Width() == 0) m_dockSides[i].rect.right++;
    // Overlap needs a pixel on both axes: an empty top dock bar at y 80 becomes 80 to 81 and can
    // then be hit.
    if (m_dockSides[i].rect.Height() == 0) m_dockSides[i].rect.bottom++;
  }
  m_pDockSidesSite = m_pDockSite;
  m_dockSidesEpoch = epoch;
  m_nDockSidesBars = bars;
  // The last answer holds a dock bar pointer taken from the old sides, so it has to go with them.
  m_lastTest = LastTest{};
  return m_dockSides;
}

DWORD SECDockContext::SiteCanDock(const CRect& rect, DWORD dwDockStyle, CDockBar** ppDockBar) {
  const DockSide* sides = DockSides();
  // A step asks for the side and then for its dock bar with the same rectangle.
  LastTest& last = m_lastTest;
  // The asked flag lets a negative answer be reused too; without it a stored 0 could not be told
  // from no test at all.
  if (!last.asked || !Same(last.rect, rect) || last.style != dwDockStyle) {
    last = LastTest{true, rect, dwDockStyle};
    // The first hit ends the search, so where a rectangle touches both the top and the left dock
    // bar, the top one wins.
    for (int i = 0; i < 4 && !last.answer; ++i) {
      if ((dwDockStyle & kSideStyles[i]) && sides[i].dock && Overlap(sides[i].rect, rect)) {
        last.answer = kSideStyles[i];
        last.dock = sides[i].dock;
      }
    }
  }
  if (ppDockBar) *ppDockBar = last.dock;
  return last.answer;
}

// Returns the alignment bit of the side under the drag, or 0 to float. A horizontal bar that may
// dock anywhere tries its horizontal rectangle on top and bottom, then its vertical one on left
// and right; flipped, it tries only left and right.
DWORD SECDockContext::CanDock() {
  if (!m_pDockSite || m_bForceFrame) return 0;
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  if (m_bFlip) horz = !horz;
  const bool canHorz = (m_dwDockStyle & CBRS_ORIENT_HORZ) != 0, canVert = (m_dwDockStyle & CBRS_ORIENT_VERT) != 0;
  // Masking out the other orientation keeps a rectangle from being tested against sides where the
  // bar would have the other shape.
  auto asHorz = [&] { return SiteCanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT, nullptr); };
  auto asVert = [&] { return SiteCanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ, nullptr); };
  // The bar's own orientation first, then the other unless flipped.
  DWORD result = 0;
  if (horz ? canHorz : canVert) result = horz ? asHorz() : asVert();
  if (!result && !m_bFlip && (horz ? canVert : canHorz)) result = horz ? asVert() : asHorz();
  return result;
}

// Tests the same rectangle CanDock used for this orientation, now with the one side it answered,
// and so arrives at that side's dock bar. A style of 0 matches no side and gives null.
CDockBar* SECDockContext::GetDockBar(DWORD dwOverDockStyle) {
  if (!m_pDockSite) return nullptr;
  CDockBar* dock = nullptr;
  SiteCanDock((dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz, dwOverDockStyle, &dock);
  return dock;
}

// Moving 3 right and 2 up gives 5, which just reaches kDockThreshold.
int SECDockContext::MovedDistance() const {
  return std::abs(m_ptLast.x - m_ptDragStart.x) + std::abs(m_ptLast.y - m_ptDragStart.y);
}

void SECDockContext::StartDrag(CPoint pt) {
  // Another window of this thread holding the capture means a mouse operation is already running,
  // and TrackLoop would refuse to start anyway.
  if (!m_pBar || !m_pBar->m_hWnd || ::GetCapture()) return;
  InitLoop();
  if (!m_pDockSite) return;
  m_ptDragStart = m_ptStart = m_ptLast = pt;
  m_bDraggingBar = m_bDragging = TRUE;
  // Drops the exact docked place; until a docking or RememberDockedPlace sets it again,
  // ToggleDocking falls back to m_uMRUDockID and m_rectMRUDockPos.
  m_nMRUDockID = -1;
  m_bWasFloating = m_pBar->IsFloating();
  // An empty last rectangle tells the first DrawDragFeedback that there is nothing on screen to
  // erase.
  m_rectLastFeedback.SetRectEmpty();
  m_pDockSite->SendMessage(WM_SETMESSAGESTRING, kDockingPrompt);
  CRect rect;
  m_pBar->GetWindowRect(&rect);
  // A dynamic bar changes shape with its place, so its size is asked for once per layout: docked
  // horizontally, docked vertically and floating.
  if (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
    const CSize horz = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK);
    const CSize vert = m_pBar->CalcDynamicLayout(0, LM_VERTDOCK);
    const CSize floating = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
    m_rectDragHorz = CRect(rect.TopLeft(), horz);
    m_rectDragVert = CRect(rect.TopLeft(), vert);
    m_rectFrameDragHorz = m_rectFrameDragVert = CRect(rect.TopLeft(), floating);
    ::AdjustWindowRectEx(&m_rectFrameDragHorz, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, 0);
    ::AdjustWindowRectEx(&m_rectFrameDragVert, WS_POPUP | WS_CAPTION | WS_THICKFRAME, FALSE, 0);
    const SECSystemColors& c = SECGetSystemColors();
    m_rectFrameDragHorz.DeflateRect(c.m_cxBorder, c.m_cyBorder);
    m_rectFrameDragVert.DeflateRect(c.m_cxBorder, c.m_cyBorder);
    for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert}) {
      r->OffsetRect(-1, -1);
      // The new shape may be smaller than the bar that was grabbed, leaving the pointer outside.
      // The rectangle is then moved so the pointer lies 8 pixels in from the left and top, or half
      // the size if that is less: 5 for a width of 10.
      if (!r->PtInRect(pt)) r->OffsetRect(pt.x - r->left - std::min<LONG>(r->Width() / 2, 8),
                                          pt.y - r->top - std::min<LONG>(r->Height() / 2, 8));
    }
    // A floating bar starts with frame feedback even when it lies over a dock bar; the first
    // MoveBy runs the side test.
    m_dwOverDockStyle = m_bWasFloating ? 0 : CanDock();
    TrackLoop();
    return;
  }
  // Other bars take the framework's rectangles.
  CDockContext::StartDrag(pt);
  if (m_bTracking) {
    // The framework's tracking runs from the bar's messages; ours runs here.
    DrawFocusRect(TRUE);
    m_bTracking = FALSE;
    // TrackLoop returns at once while any window has the capture, so the framework's must be
    // released first.
    if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
    m_dwOverDockStyle = m_bWasFloating ? 0 : CanDock();
    TrackLoop();
  }
}

void SECDockContext::StartResize(int nHitTest, CPoint pt) {
  if (!m_pBar || !m_pBar->m_hWnd || ::GetCapture()) return;
  InitLoop();
  CWnd* mini = m_pBar->GetParentFrame();
  if (!mini) return;
  m_ptDragStart = m_ptStart = m_ptLast = pt;
  m_bDraggingBar = m_bDragging = FALSE;
  m_bWasFloating = m_pBar->IsFloating();
  m_nHitTest = nHitTest;
  m_rectLastFeedback.SetRectEmpty();
  mini->GetWindowRect(&m_rectFrameDragHorz);
  m_rectDragHorz = m_rectFrameDragHorz;
  CRect client;
  mini->GetClientRect(&client);
  // The frame's size less its client area: a 206 by 150 frame with a 200 by 120 client leaves 6 by
  // 30. CommitStretch subtracts this to get the bar's size and adds it back afterwards.
  m_szResizeChrome = m_rectFrameDragHorz.Size() - client.Size();
  TrackLoop();
}

// Everything between start and finish happens in this loop; ended turns TRUE only on the left
// button's release, so every other way out leaves without calling a finish method.
BOOL SECDockContext::TrackLoop() {
  if (::GetCapture()) return FALSE;
  ::SetCapture(m_pBar->m_hWnd);
  if (::GetCapture() != m_pBar->m_hWnd) return FALSE;
  // DCX_LOCKWINDOWUPDATE allows drawing on the screen even while window updates are locked.
  m_hDragDC = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  DrawDragFeedback(FALSE);
  BOOL ended = FALSE, done = FALSE;
  MSG msg;
  while (!done) {
    if (::GetCapture() != m_pBar->m_hWnd) break;  // capture lost: cancel
    // GetMessage returns 0 for WM_QUIT; posting it again lets the outer message loop see it and
    // end the program.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.wParam == VK_ESCAPE) {
          // This break leaves only the switch; the loop ends through done, so the release of an
          // Escape key pressed earlier does not cancel the drag.
          done = msg.message == WM_KEYDOWN;
          break;
        }
        if (m_bDraggingBar) {
          // Ctrl forces floating and Shift flips the orientation for as long as they are held. The
          // side is worked out again here because a key changes the answer without any mouse
          // movement.
          if (msg.wParam == VK_CONTROL) m_bForceFrame = msg.message == WM_KEYDOWN;
          if (msg.wParam == VK_SHIFT) m_bFlip = msg.message == WM_KEYDOWN;
          m_dwOverDockStyle = m_bForceFrame ? 0 : CanDock();
          DrawDragFeedback(FALSE);
        }
        break;
      case WM_MOUSEMOVE:
      // The button's release is handled as a last move first, so the final point counts.
      // Coordinates are relative to the message's window and are signed, since the pointer may be
      // left of or above it.
      case WM_LBUTTONUP: {
        CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        ::ClientToScreen(msg.hwnd, &pt);
        if (m_bDraggingBar)
          MoveBy(pt);
        else
          StretchTo(pt);
        if (msg.message == WM_LBUTTONUP) ended = done = TRUE;
        break;
      }
      case WM_RBUTTONDOWN:
        done = TRUE;
        break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }
  // The feedback goes while the held DC still exists, and the finish methods run only after DC and
  // capture are released, so no relayout happens beneath a drawn rectangle.
  DrawDragFeedback(TRUE);
  if (m_hDragDC) ::ReleaseDC(nullptr, m_hDragDC);
  m_hDragDC = nullptr;
  if (::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  if (m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  if (ended) {
    if (m_bDraggingBar)
      FinishDrag();
    else
      FinishResize();
  }
  return ended;
}

// All four rectangles move together, so the feedback can switch between docked and floating shapes
// at any step without computing them again.
void SECDockContext::MoveBy(CPoint pt) {
  const CSize offset = pt - m_ptLast;
  for (CRect* r : {&m_rectDragHorz, &m_rectDragVert, &m_rectFrameDragHorz, &m_rectFrameDragVert})
    r->OffsetRect(offset);
  m_ptLast = pt;
  if (!m_bForceFrame) m_dwOverDockStyle = CanDock();
  DrawDragFeedback(FALSE);
}

// Picks the rectangle and border to show. A floating bar moved less than kDockThreshold keeps its
// frame shape even over a dock bar, matching the test in FinishDrag.
CRect SECDockContext::FeedbackRect(CSize& border) {
  const bool early = m_bWasFloating && MovedDistance() < kDockThreshold;
  if (!m_bDraggingBar) {
    border = m_szFrameBorder;
    return m_rectFrameDragHorz;
  }
  if ((m_dwOverDockStyle & CBRS_ALIGN_ANY) && !early) {
    const bool horz = (m_dwOverDockStyle & CBRS_ORIENT_HORZ) != 0;
    CRect rect = horz ? m_rectDragHorz : m_rectDragVert;
    CDockBar* dock = GetDockBar(m_dwOverDockStyle);
    if (dock && dock->IsKindOf(RUNTIME_CLASS(SECDockBar)))
      rect = static_cast<SECDockBar*>(dock)->CalcDockRect(m_pBar, rect, m_ptLast, m_nLastRow, m_rectLastCalc,
                                                          m_ptLastCalc);
    // A border of 1 marks docked feedback as thin, in contrast to the floating frame's.
    border = CSize(1, 1);
    return rect;
  }
  border = m_szFrameBorder;
  const bool vert = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_SIZE_DYNAMIC);
  return vert ? m_rectFrameDragVert : m_rectFrameDragHorz;
}

// Removing works by leaving the new rectangle empty, so that DrawDragRect only takes away the last
// one.
void SECDockContext::DrawDragFeedback(BOOL bRemove) {
  CSize border(0, 0);
  CRect rect;
  if (!bRemove) rect = FeedbackRect(border);
  if (Same(rect, m_rectLastFeedback) && border == m_szLastFeedbackBorder) return;
  CBrush* brush = border.cx > 1 ? CDC::GetHalftoneBrush() : nullptr;
  const bool held = m_hDragDC != nullptr;
  HDC hdc = held ? m_hDragDC : ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  if (hdc) {
    CDC dc;
    dc.SetOutputDC(hdc);  // drawn through, not entered in the thread's map of DCs
    const CRect* last = m_rectLastFeedback.IsRectEmpty() ? nullptr : &m_rectLastFeedback;
    dc.DrawDragRect(&rect, border, last, m_szLastFeedbackBorder, brush, m_pLastFeedbackBrush);
    dc.ReleaseOutputDC();
    if (!held) ::ReleaseDC(nullptr, hdc);
  }
  // These must describe what is on screen: the next call erases by drawing the old rectangle with
  // the same border and brush.
  m_rectLastFeedback = rect;
  m_szLastFeedbackBorder = border;
  m_pLastFeedbackBrush = brush;
  m_rectLast = rect;
}

void SECDockContext::FinishDrag() {
  if (!m_pDockSite || m_ptLast == m_ptDragStart) return;  // a click without a move changes nothing
  // A bar that was docked docks again after any movement, while a floating one moved 4 pixels in
  // all just floats at its new place.
  const bool docking = (m_dwOverDockStyle & CBRS_ALIGN_ANY) && (!m_bWasFloating || MovedDistance() >= kDockThreshold);
  if (docking) {
    CDockBar* dock = GetDockBar(m_dwOverDockStyle);
    if (!dock) return;
    CRect rect = (m_dwOverDockStyle & CBRS_ORIENT_VERT) ? m_rectDragVert : m_rectDragHorz;
    const UINT id = (UINT)::GetDlgCtrlID(dock->m_hWnd);
    // The range test relies on the framework numbering its four side dock bars consecutively from
    // top to bottom.
    if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
      m_nMRUDockID = (int)id;
      m_uMRUDockID = id;
      m_rectMRUDock = rect;
      // Kept in the dock bar's client coordinates, so the place stays right if the frame moves
      // before ToggleDocking converts it back.
      dock->ScreenToClient(&m_rectMRUDock);
      m_rectMRUDockPos = m_rectMRUDock;
    }
    if (auto* sec = dynamic_cast<SECDockBar*>(dock); sec && m_bWasFloating) sec->m_pLastDraggedBar = m_pBar;
    secframe::DockThroughFrame(m_pDockSite, m_pBar, dock, &rect);
    m_pDockSite->RecalcLayout();
    return;
  }
  // Floating: remember where, and the orientation the bar had at the start (after the flip).
  bool vert = (m_dwStyle & CBRS_ORIENT_VERT) != 0;
  if (m_bFlip) vert = !vert;
  const DWORD multi = m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI;
  if (!(m_dwStyle & CBRS_SIZE_DYNAMIC) && vert) {
    m_dwMRUFloatStyleEx = m_dwMRUFloatStyle = multi | CBRS_ALIGN_LEFT;
    m_ptMRUFloat = m_rectFrameDragVert.TopLeft();
  } else {
    m_dwMRUFloatStyleEx = m_dwMRUFloatStyle = multi | CBRS_ALIGN_TOP;
    m_ptMRUFloat = m_rectFrameDragHorz.TopLeft();
    if (auto* bar = dynamic_cast<SECControlBar*>(m_pBar); !bar || !bar->IsCustomToolBar()) {
      // Undoes the shift StartDrag gave a dynamic bar's frame rectangle: with a border of 2 the
      // corner moved by 2 - 1 = 1, and here it moves by -2 + 1 = -1.
      const SECSystemColors& c = SECGetSystemColors();
      m_ptMRUFloat.Offset(-c.m_cxBorder + 1, -c.m_cyBorder + 1);
    }
  }
  m_ptMRUFloatPos = m_ptMRUFloat;
  // Must come before the floating call, which takes the bar out of the dock bar this reads.
  if (!m_pBar->IsFloating() && m_pBar->m_pDockBar) RememberDockedPlace();
  secframe::FloatAtThroughFrame(m_pDockSite, m_pBar, m_ptMRUFloat, m_dwMRUFloatStyleEx);
}

// Callers make sure m_pDockBar is set. Both the exact and the fallback place are filled, so
// ToggleDocking finds the same spot whichever it picks.
void SECDockContext::RememberDockedPlace() {
  CDockBar* dock = m_pBar->m_pDockBar;
  m_uMRUDockID = (UINT)::GetDlgCtrlID(dock->m_hWnd);
  m_nMRUDockID = (int)m_uMRUDockID;
  m_pBar->GetWindowRect(&m_rectMRUDock);
  dock->ScreenToClient(&m_rectMRUDock);
  m_rectMRUDockPos = m_rectMRUDock;
}

// Moves the grabbed sides by the pointer's step, checks the limits, then fits the rectangle to a
// size the bar accepts.
void SECDockContext::StretchTo(CPoint pt) {
  const CSize d = pt - m_ptLast;
  m_ptLast = pt;
  CRect& r = m_rectFrameDragHorz;
  const CRect before = r;
  const int h = m_nHitTest;
  if (BothAxesResize()) {
    if (h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT) r.left += d.cx;
    if (h == HTRIGHT || h == HTTOPRIGHT || h == HTBOTTOMRIGHT) r.right += d.cx;
    if (h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT) r.top += d.cy;
    if (h == HTBOTTOM || h == HTBOTTOMLEFT || h == HTBOTTOMRIGHT) r.bottom += d.cy;
  } else if (h == HTLEFT) {
    r.left += d.cx;
  } else if (h == HTRIGHT) {
    r.right += d.cx;
  } else if (h == HTTOP) {
    r.top += d.cy;
  } else {
    // A bar that resizes along one axis also lands here when grabbed by a corner, and then only
    // its bottom side moves.
    r.bottom += d.cy;
  }
  // A size outside the tracking limits keeps the previous side.
  if (r.Width() < m_szMinTrack.cx || r.Width() > m_szMaxTrack.cx) {
    // With a minimum width of 120, a step that would leave 110 restores both vertical sides; the
    // height is checked separately and may still change.
    r.left = before.left;
    r.right = before.right;
  }
  if (r.Height() < m_szMinTrack.cy || r.Height() > m_szMaxTrack.cy) {
    r.top = before.top;
    r.bottom = before.bottom;
  }
  // Fitting at each step makes the feedback show the size the bar takes rather than the raw
  // pointer position.
  CommitStretch();
  DrawDragFeedback(FALSE);
}

BOOL SECDockContext::BothAxesResize() const {
  return dynamic_cast<SECControlBar*>(m_pBar) && !(m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC);
}

void SECDockContext::CommitStretch() {
  CRect& r = m_rectFrameDragHorz;
  const int h = m_nHitTest;
  const bool leftEdge = h == HTLEFT || h == HTTOPLEFT || h == HTBOTTOMLEFT;
  const bool topEdge = h == HTTOP || h == HTTOPLEFT || h == HTTOPRIGHT;
  // The frame's borders stay; the bar takes the rest of the stretched rectangle.
  const CSize inside = r.Size() - m_szResizeChrome;
  CSize size;
  if (BothAxesResize()) {
    const bool across = leftEdge || h == HTRIGHT || h == HTTOPRIGHT || h == HTBOTTOMRIGHT;
    const bool along = topEdge || h == HTBOTTOM || h == HTBOTTOMLEFT || h == HTBOTTOMRIGHT;
    size = CSize(inside.cx, inside.cy);
    // The length is kept at 1 or more in case the stretched rectangle is no larger than the
    // frame's borders.
    if (across) size.cx = m_pBar->CalcDynamicLayout(std::max<int>(1, inside.cx), LM_HORZ | LM_COMMIT).cx;
    if (along) size.cy = m_pBar->CalcDynamicLayout(std::max<int>(1, inside.cy), LM_HORZ | LM_LENGTHY | LM_COMMIT).cy;
  } else if (h == HTLEFT || h == HTRIGHT) {
    // One length decides both dimensions here, so a bar made narrower may come back taller.
    // LM_LENGTHY in the other branch marks the length as a height.
    size = m_pBar->CalcDynamicLayout(std::max<int>(1, inside.cx), LM_HORZ | LM_COMMIT);
  } else {
    size = m_pBar->CalcDynamicLayout(std::max<int>(1, inside.cy), LM_HORZ | LM_LENGTHY | LM_COMMIT);
  }
  // The bar's resulting size fixes the opposite sides; a moved left or top side keeps the far edge.
  const CSize outer = size + m_szResizeChrome;
  // If the right side is at 500 and the bar takes 180 plus 6 of borders, the left side becomes 314
  // and the right one stays put.
  if (leftEdge)
    r.left = r.right - outer.cx;
  else
    r.right = r.left + outer.cx;
  if (topEdge)
    r.top = r.bottom - outer.cy;
  else
    r.bottom = r.top + outer.cy;
}

void SECDockContext::FinishResize() {
  CWnd* mini = m_pBar->GetParentFrame();
  if (!mini || m_ptLast == m_ptDragStart) return;
  CommitStretch();
  if (m_pDockSite)
    secframe::FloatThroughFrame(m_pDockSite, m_pBar, m_rectFrameDragHorz.TopLeft(),
                                CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI));
  // Only the position is set here, the zero sizes being ignored through SWP_NOSIZE; RecalcLayout
  // then lays out the frame around the bar.
  if (auto* frame = dynamic_cast<CFrameWnd*>(mini)) {
    frame->SetWindowPos(nullptr, m_rectFrameDragHorz.left, m_rectFrameDragHorz.top, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    frame->RecalcLayout();
  }
}

void SECDockContext::ToggleDocking() {
  if (!m_pBar || !m_pBar->m_hWnd) return;
  InitLoop();
  if (!m_pDockSite) return;
  auto* sec = dynamic_cast<SECControlBar*>(m_pBar);
  if (m_pBar->IsFloating()) {
    // The share has to be back before docking, since the dock bar divides the row by it.
    if (sec) sec->m_fRowShare = sec->m_fSavedRowShare;
    // The exact place is used when its id is positive, otherwise the fallback one; the rectangle
    // below is chosen by the same test so that id and rectangle belong together.
    const UINT id = m_nMRUDockID > 0 ? (UINT)m_nMRUDockID : m_uMRUDockID;
    CDockBar* dock = id ? dynamic_cast<CDockBar*>(m_pDockSite->GetControlBar(id)) : nullptr;
    if (dock) {
      CRect rect = m_nMRUDockID > 0 ? m_rectMRUDock : m_rectMRUDockPos;
      if (m_pBar->m_dwStyle & CBRS_BORDER_TOP) rect.bottom += 1;
      dock->ClientToScreen(&rect);
      secframe::DockThroughFrame(m_pDockSite, m_pBar, dock, &rect);
    } else {
      // With no dock bar remembered or found, id 0 and no rectangle leave the choice of place to
      // the frame.
      secframe::DockThroughFrame(m_pDockSite, m_pBar, (UINT)0, nullptr);
    }
    m_pDockSite->RecalcLayout();
    return;
  }
  if (sec) sec->m_fSavedRowShare = sec->m_fRowShare;
  if (m_pBar->m_pDockBar) RememberDockedPlace();
  // Tries the last floating point, then its second copy; if both are negative, the bar floats
  // where it is docked now, from the rectangle RememberDockedPlace has just stored.
  CPoint pt = m_ptMRUFloat.x >= 0 && m_ptMRUFloat.y >= 0 ? m_ptMRUFloat : m_ptMRUFloatPos;
  if (pt.x < 0 || pt.y < 0) {
    CRect r = m_rectMRUDock;
    if (m_pBar->m_pDockBar) m_pBar->m_pDockBar->ClientToScreen(&r);
    pt = r.TopLeft();
  }
  DWORD style = m_dwMRUFloatStyleEx ? m_dwMRUFloatStyleEx : m_dwMRUFloatStyle;
  if (!style) style = CBRS_ALIGN_TOP | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI);
  secframe::FloatThroughFrame(m_pDockSite, m_pBar, pt, style);
}

void SECDockContext::FloatInMainWindow() {
  if (!m_pBar || !m_pBar->m_hWnd) return;
  InitLoop();
  SECFrameSite* mdi = SECFrameSiteOf(m_pDockSite);
  // Leaves before anything is saved, so a refused call keeps the remembered share and docked
  // place.
  if (!mdi || !mdi->IsMDIFrameSite()) return;
  if (!m_pBar->IsFloating() && m_pBar->m_pDockBar) {
    if (auto* sec = dynamic_cast<SECControlBar*>(m_pBar)) sec->m_fSavedRowShare = sec->m_fRowShare;
    RememberDockedPlace();
  }
  CRect rect;
  // Measured while the bar is still in its old place, so the MDI child can open at the same screen
  // position.
  m_pBar->GetWindowRect(&rect);
  mdi->FloatControlBarInMDIChild(m_pBar, rect.TopLeft(), CBRS_ALIGN_TOP | (m_pBar->m_dwDockStyle & CBRS_FLOAT_MULTI));
}

void SECDockContext::ToggleDockingEx() {
  // Docking back needs a side the bar may dock on.
  if (m_pBar && m_pBar->IsFloating() && !(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY)) return;
  ToggleDocking();
}

void SECAutoHideBarDockContext::StartDrag(CPoint) {}
