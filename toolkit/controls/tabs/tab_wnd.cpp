/*
 * Hosts page windows behind tabs and keeps the tab control, the shown page and the focus in step.
 * The control holds the list of tabs with the page of each, while the window itself remembers the
 * active page. SEC_TABN_ACTIVATED from the control leads to ActivateTab, which hides the other
 * pages, shows and focuses the new one and lays out again. The 3-D window works out strip and page
 * rectangles from its tab style, draws the border between them and steers Tab and arrow keys.
 * Create has to succeed before tabs can be added, as it makes the control.
 */
#include "toolkit/controls/tabs/tab_wnd.h"

#include "platform/base/screen_scale.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/startup_colors.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/object/exceptions.h"

IMPLEMENT_DYNAMIC(SECTabWndBase, CWnd)
IMPLEMENT_DYNCREATE(SEC3DTabWnd, SECTabWndBase)

namespace {

// Opaque fill that leaves the DC's background colour as it was.
void FillSolid(CDC* pDC, int x, int y, int cx, int cy, COLORREF color) {
  CRect rc(x, y, x + cx, y + cy);
  COLORREF old = pDC->SetBkColor(color);
  pDC->ExtTextOut(0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  pDC->SetBkColor(old);
}

// Gives the window's rectangle in its parent's client coordinates, the ones DeferWindowPos and the
// parent's DC work in.
CRect RectInParent(HWND hwnd) {
  CRect rc;
  ::GetWindowRect(hwnd, &rc);
  HWND parent = ::GetParent(hwnd);
  ::MapWindowPoints(nullptr, parent, (LPPOINT)&rc, 2);
  return rc;
}

bool HasTabStop(HWND hwnd) { return hwnd && (::GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP); }

}  // namespace

// ---- the base -------------------------------------------------------------------------------------------------------

SECTabWndBase::~SECTabWndBase() {
  // DestroyWindow sends WM_DESTROY, whose handler already deletes the control and clears the
  // pointer. The delete below then meets null; it matters for a control left without a window
  // around it.
  if (GetSafeHwnd()) DestroyWindow();
  delete m_pTabCtrl;
  m_pTabCtrl = nullptr;
}

BOOL SECTabWndBase::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID,
                           CCreateContext*) {
  return Create(pParentWnd, dwStyle, nID);
}

// Makes the window, unless it already has one, and then the control in it. Both start with no size
// and get their places from the layout. A failure or exception in making the control destroys the
// window again, so the caller gets both or neither.
BOOL SECTabWndBase::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  m_pNotifyWnd = pParentWnd;
  if (!m_hWnd) {
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
    if (!CWnd::CreateEx(0, cls, nullptr, dwStyle & ~(WS_HSCROLL | WS_VSCROLL), 0, 0, 0, 0,
                        platform::SafeHwnd(pParentWnd), (HMENU)(UINT_PTR)nID))
      return FALSE;
  }
  BOOL ok = FALSE;
  try {
    ok = CreateTabControl(dwStyle, SEC_IDW_TABCTRL);
  } catch (CException* e) {
    e->Delete();
    ok = FALSE;
  }
  if (!ok) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

BOOL SECTabWndBase::CreateScrollBarCtrl(DWORD dwStyle, UINT nID) {
  return ::CreateWindowEx(0, "SCROLLBAR", nullptr, dwStyle | WS_CHILD, 0, 0, 1, 1, m_hWnd, (HMENU)(UINT_PTR)nID,
                          AfxGetInstanceHandle(), nullptr) != nullptr;
}

// The base has no control of its own, so Create fails unless a derived class supplies one here.
BOOL SECTabWndBase::CreateTabControl(DWORD, UINT) { return FALSE; }

// Makes a page from its run-time class and returns null on any failure, with exceptions caught
// here. An object that is not a CWnd is deleted at once. m_pPageBeingCreated is set just while the
// page's Create runs. The page starts visible but empty in size, and ActivateTab later hides those
// that are not active.
CWnd* SECTabWndBase::CreatePage(CRuntimeClass* pViewClass, CCreateContext* pContext, UINT nID) {
  if (!pViewClass) return nullptr;
  CObject* pObject = nullptr;
  try {
    pObject = pViewClass->CreateObject();
    if (!pObject) AfxThrowMemoryException();
  } catch (CException* e) {
    e->Delete();
    return nullptr;
  }
  CWnd* pPage = dynamic_cast<CWnd*>(pObject);
  if (!pPage) {
    delete pObject;
    return nullptr;
  }
  m_pPageBeingCreated = pPage;
  if (!pPage->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) {
    // A window object that never got its window deletes itself (views) or stays with its maker.
    m_pPageBeingCreated = nullptr;
    return nullptr;
  }
  m_pPageBeingCreated = nullptr;
  return pPage;
}

// The cast relies on each tab's client being a CWnd, which holds for tabs added through InsertTab
// and AddTabWnd.
CWnd* SECTabWndBase::GetPage(int nIndex) const {
  SECTab* pTab = m_pTabCtrl ? m_pTabCtrl->GetTab(nIndex) : nullptr;
  return pTab ? static_cast<CWnd*>(pTab->m_pClient) : nullptr;
}

int SECTabWndBase::PageIndex(const CWnd* pWnd) const {
  int n = -1;
  if (!pWnd || !m_pTabCtrl || !m_pTabCtrl->FindTab(pWnd, n)) return -1;
  return n;
}

SECTab* SECTabWndBase::InsertTab(CRuntimeClass* pViewClass, int nIndex, LPCTSTR lpszLabel,
                                 CCreateContext* pContext, UINT nID) {
  // The index is checked before the page is made, so a bad one creates no window. An index equal
  // to the count is allowed and appends. Without an ID from the caller, the page gets the first
  // page ID plus the count, so with 3 tabs SEC_IDW_FIRSTPAGE + 3.
  if (!m_pTabCtrl || nIndex < 0 || nIndex > GetTabCount()) return nullptr;
  if (nID == (UINT)-1) nID = SEC_IDW_FIRSTPAGE + GetTabCount();
  CWnd* pPage = CreatePage(pViewClass, pContext, nID);
  return pPage ? InsertTab(pPage, nIndex, lpszLabel) : nullptr;
}

SECTab* SECTabWndBase::InsertTab(CWnd* pWnd, int nIndex, LPCTSTR lpszLabel) {
  if (!pWnd || !m_pTabCtrl) return nullptr;
  SECTab* pTab = m_pTabCtrl->InsertTab(nIndex, lpszLabel, pWnd, nullptr, nullptr);
  if (pTab) OnTabInserted(nIndex, 0);
  return pTab;
}

SECTab* SECTabWndBase::AddTab(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext, UINT nID) {
  if (!m_pTabCtrl) return nullptr;
  if (nID == (UINT)-1) nID = SEC_IDW_FIRSTPAGE + GetTabCount();
  CWnd* pPage = CreatePage(pViewClass, pContext, nID);
  return pPage ? AddTabWnd(pPage, lpszLabel) : nullptr;
}

SECTab* SECTabWndBase::AddTabWnd(CWnd* pWnd, LPCTSTR lpszLabel) {
  if (!pWnd || !m_pTabCtrl) return nullptr;
  SECTab* pTab = m_pTabCtrl->AddTab(lpszLabel, pWnd, nullptr, nullptr);
  if (pTab) OnTabInserted(GetTabCount() - 1, 0);
  return pTab;
}

void SECTabWndBase::SetTabIcon(int nIndex, LPCTSTR lpszResource, int cx, int cy) {
  if (m_pTabCtrl) m_pTabCtrl->SetTabIcon(nIndex, lpszResource, cx, cy);
}
void SECTabWndBase::SetTabIcon(int nIndex, UINT nIDResource, int cx, int cy) {
  if (m_pTabCtrl) m_pTabCtrl->SetTabIcon(nIndex, nIDResource, cx, cy);
}
void SECTabWndBase::SetTabIcon(int nIndex, HICON hIcon) {
  if (m_pTabCtrl) m_pTabCtrl->SetTabIcon(nIndex, hIcon);
}

void SECTabWndBase::OnTabInserted(int, int) {}

void SECTabWndBase::RemoveTab(int nIndex) {
  CWnd* pPage = GetPage(nIndex);
  if (!m_pTabCtrl || !m_pTabCtrl->IsValidTab(nIndex)) return;
  // Forgets the page before its tab goes, so that layout and focus code no longer reach for it. No
  // other tab is activated in its place here.
  if (pPage && pPage == m_pActivePage) m_pActivePage = nullptr;
  m_pTabCtrl->DeleteTab(nIndex);
}

void SECTabWndBase::RemoveTab(CWnd* pWnd) {
  int n = PageIndex(pWnd);
  if (n >= 0) RemoveTab(n);
}

void SECTabWndBase::RenameTab(int nIndex, LPCTSTR lpszLabel) {
  if (m_pTabCtrl) m_pTabCtrl->RenameTab(nIndex, lpszLabel);
}

void SECTabWndBase::RenameTab(CWnd* pWnd, LPCTSTR lpszLabel) {
  int n = PageIndex(pWnd);
  if (n >= 0) RenameTab(n, lpszLabel);
}

BOOL SECTabWndBase::ActivateTab(int nIndex) {
  if (!m_pTabCtrl || !m_pTabCtrl->IsValidTab(nIndex)) return FALSE;
  return ActivateTab(GetPage(nIndex), nIndex);
}

BOOL SECTabWndBase::ActivateTab(CWnd* pWnd) {
  int n = PageIndex(pWnd);
  return n >= 0 ? ActivateTab(pWnd, n) : FALSE;
}

// The other overloads end here. Page and index must belong together, or nothing changes.
// m_pActivePage is set before the control is told and before RecalcLayout, which places just the
// active page.
BOOL SECTabWndBase::ActivateTab(CWnd* pWnd, int nIndex) {
  if (!pWnd || GetPage(nIndex) != pWnd) return FALSE;
  CWnd* pOld = m_pActivePage;
  m_pActivePage = pWnd;
  int nActive = 0;
  // Skipped when the control is already on this tab, so that handling its own SEC_TABN_ACTIVATED
  // does not make it activate the tab a second time.
  if (!m_pTabCtrl->GetActiveTab(nActive) || nActive != nIndex) m_pTabCtrl->ActivateTab(nIndex);
  if (pOld && pOld->m_hWnd) pOld->ShowWindow(SW_HIDE);
  // Pages are made visible; one never activated yet would stay shown beside the active one, and paint over it once
  // it has a size.
  for (int n = 0; n < GetTabCount(); ++n)
    if (CWnd* pPage = GetPage(n); pPage && pPage != pWnd && pPage->m_hWnd && (pPage->GetStyle() & WS_VISIBLE))
      pPage->ShowWindow(SW_HIDE);
  pWnd->ShowWindow(SW_SHOW);
  if (auto* pView = dynamic_cast<CView*>(pWnd)) {
    // For a view the frame must know the active view as well, so the focus goes through
    // SetActiveView and not straight to the window.
    if (CFrameWnd* pFrame = pView->GetParentFrame()) {
      pFrame->SetActiveView(pView, TRUE);
      if (CFrameWnd* pTop = pFrame->GetTopLevelFrame())
        pTop->SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
  } else {
    FocusPage(pWnd);
  }
  RecalcLayout();
  Invalidate(TRUE);
  return TRUE;
}

// Taking the focus here can pass it on to the tab strip through OnSetFocus, so the page asks for
// it afterwards and ends up with it.
void SECTabWndBase::FocusPage(CWnd* pPage) {
  SetFocus();
  pPage->SetFocus();
  pPage->SetActiveWindow();
}

void SECTabWndBase::FocusActivePage() {
  int n = 0;
  if (!m_pTabCtrl || !m_pTabCtrl->GetActiveTab(n) || !m_pActivePage || !m_pActivePage->m_hWnd) return;
  if (auto* pView = dynamic_cast<CView*>(m_pActivePage)) {
    if (CFrameWnd* pFrame = pView->GetParentFrame()) pFrame->SetActiveView(pView, TRUE);
  } else {
    FocusPage(m_pActivePage);
  }
}

void SECTabWndBase::ClearSelection() {
  if (m_pTabCtrl) m_pTabCtrl->ClearSelection();
}

void SECTabWndBase::TabHook(int nIndex) {
  if (m_pTabCtrl) m_pTabCtrl->TabHook(nIndex);
}

void SECTabWndBase::TabHook(CWnd* pWnd) {
  int n = PageIndex(pWnd);
  if (n >= 0) TabHook(n);
}

// Null means the parent. The result is the window now in use, not the one before.
CWnd* SECTabWndBase::SetNotifyWnd(CWnd* pWnd) {
  m_pNotifyWnd = pWnd ? pWnd : GetParent();
  return m_pNotifyWnd;
}

void SECTabWndBase::GetPageRect(RECT* pRect) { GetClientRect(pRect); }
void SECTabWndBase::RecalcLayout() {}

BOOL SECTabWndBase::GetTabInfo(int nIndex, LPCTSTR& lpszLabel, BOOL& bSelected, CWnd*& pPage,
                               void*& pExtra2) const {
  CObject* pClient = nullptr;
  void* pExtra1 = nullptr;
  if (!m_pTabCtrl || !m_pTabCtrl->GetTabInfo(nIndex, lpszLabel, bSelected, pClient, pExtra1, pExtra2))
    return FALSE;
  pPage = static_cast<CWnd*>(pClient);
  return TRUE;
}

LRESULT SECTabWndBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // The control goes while this window still exists, and both pointers are cleared, so later
    // calls find null and return early.
    case WM_DESTROY:
      if (m_pTabCtrl) {
        m_pTabCtrl->DestroyWindow();
        delete m_pTabCtrl;
        m_pTabCtrl = nullptr;
      }
      m_pActivePage = nullptr;
      break;
    case WM_CHILDACTIVATE:
      FocusActivePage();
      break;
    case SEC_TABN_REACTIVATED:
      FocusActivePage();
      return 0;
    case SEC_TABN_ACTIVATED:
      ActivateTab(GetPage((int)wParam), (int)wParam);
      return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the 3-D tab window ---------------------------------------------------------------------------------------------

BOOL SEC3DTabWnd::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Bit 0x2 wins over 0x1, and the bits in 0xFF8 are kept as they are; the base gets the style
  // without them. For 0x50000013 the tab style is 0x12 and the base gets 0x50000000. The member
  // must be set before the base's Create, because CreateTabControl reads it.
  m_dwTabStyle = (dwStyle & 0x2) ? 2 : (dwStyle & 0x1) ? 1 : 0;
  m_dwTabStyle |= dwStyle & 0xFF8;
  return SECTabWndBase::Create(pParentWnd, dwStyle & ~DWORD(0xFFB), nID);
}

BOOL SEC3DTabWnd::CreateTabControl(DWORD, UINT nID) {
  auto* pCtrl = new SEC3DTabControl;
  // Stored before Create, so messages during creation already find the control. If Create throws,
  // the base destroys the window and WM_DESTROY deletes the control; a plain failure is cleaned up
  // here.
  m_pTabCtrl = pCtrl;
  if (!pCtrl->Create(m_dwTabStyle | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID)) {
    m_pTabCtrl = nullptr;
    delete pCtrl;
    return FALSE;
  }
  return TRUE;
}

BOOL SEC3DTabWnd::SetFontObject(CFont* pFont, int nWhich, BOOL bRedraw) {
  SEC3DTabControl* pCtrl = Get3DTabControl();
  BOOL ok = pCtrl && pCtrl->SetTabFontObject(pFont, nWhich, bRedraw);
  if (ok && bRedraw) Invalidate(TRUE);
  return ok;
}

BOOL SEC3DTabWnd::SetActiveTabFont(CFont* pFont, BOOL bRedraw) { return SetFontObject(pFont, 1, bRedraw); }
BOOL SEC3DTabWnd::SetTabFont(CFont* pFont, BOOL bRedraw) { return SetFontObject(pFont, 0, bRedraw); }

// Takes the border and the strip off the client area. With a bottom strip of 30, no flat style and
// a client area of 200 by 100, the page runs from (6, 4) to (193, 69), as d is 1; with
// TAB3D_FIXEDACTIVE d is -3 and the bottom is 73. The strip sizes come from RecalcLayout.
void SEC3DTabWnd::GetPageRect(RECT* pRect) {
  CRect rc;
  GetClientRect(&rc);
  const DWORD s = m_dwTabStyle;
  const int d = ((s & TAB3D_FIXEDACTIVE) && !(s & TAB3D_FLAT)) ? -3 : 1;
  if (s & TAB3D_BOTTOM) {
    if (s & TAB3D_FLAT) {
      rc.left += 2;
      rc.right -= 2;
    } else {
      rc.left += 6;
      rc.right -= 7;
    }
    rc.top += 4;
    rc.bottom -= m_nHorzStripSize + d;
  } else if (s & TAB3D_TOP) {
    rc.bottom -= 4;
    rc.top += m_nHorzStripSize + d;
    rc.left += 6;
    rc.right -= 7;
  } else if (s & TAB3D_LEFT) {
    rc.top += 4;
    rc.bottom -= 6;
    rc.left += m_nVertStripSize + d;
    rc.right -= 7;
  } else {
    rc.top += 4;
    rc.bottom -= 6;
    rc.left += 6;
    rc.right -= m_nVertStripSize + d;
  }
  *pRect = rc;
}

void SEC3DTabWnd::RecalcLayout() {
  if (!m_hWnd || !m_pTabCtrl || !m_pTabCtrl->m_hWnd) return;
  const DWORD s = m_dwTabStyle;
  // The strip size must be set before GetPageRect, which subtracts it. The size across the other
  // direction is zero.
  if (s & (TAB3D_TOP | TAB3D_BOTTOM)) {
    m_nHorzStripSize = platform::ScaleToScreen(30);  // 30 on the classic screen
    m_nVertStripSize = 0;
  } else {
    m_nHorzStripSize = 0;
    m_nVertStripSize = platform::ScaleToScreen(30);
  }
  CRect P, K;
  GetPageRect(&P);
  GetClientRect(&K);
  CRect t;
  if (s & TAB3D_BOTTOM) {
    t = CRect(CPoint(P.left, P.bottom + 1), CSize(P.Width(), K.bottom - P.bottom));
    if (s & TAB3D_FLAT) t = CRect(CPoint(t.left - 1, t.top), CSize(t.Width() + 1, t.Height() - 2));
  } else if (s & TAB3D_TOP) {
    t = CRect(CPoint(P.left, K.top), CSize(P.Width(), P.top - K.top));
    // A flat strip stops just short of the frame line that OnPaint draws at P.top - 1: with P.top
    // = 31 it covers rows 3 to 29 and leaves row 30 free.
    if (s & TAB3D_FLAT) t = CRect(CPoint(t.left, t.top + 3), CSize(t.Width(), t.Height() - 4));
  } else if (s & TAB3D_LEFT) {
    t = CRect(CPoint(K.left, P.top), CSize(P.left - K.left, P.Height()));
    if (s & TAB3D_FLAT) t = CRect(CPoint(t.left + 3, t.top - 1), CSize(t.Width() - 4, t.Height() + 2));
  } else {
    t = CRect(CPoint(P.right, K.top), CSize(K.right - P.right, P.Height()));
    if (s & TAB3D_FLAT) t = CRect(CPoint(t.left, t.top + 3), CSize(t.Width() - 4, t.Height() + 2));
  }
  HDWP hdwp = ::BeginDeferWindowPos(4);
  auto place = [&](HWND hwnd, const CRect& r, UINT extra) {
    // A window already in place is not moved. DeferWindowPos may return a new handle, so the
    // result is carried on to the next call.
    if (RectInParent(hwnd) == r) return;
    hdwp = ::DeferWindowPos(hdwp, hwnd, nullptr, r.left, r.top, r.Width(), r.Height(),
                            extra | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
  };
  // SWP_NOREDRAW means the moved strip does not repaint by itself: OnSize invalidates it, and
  // ActivateTab invalidates this window, whose OnPaint passes that on.
  place(m_pTabCtrl->m_hWnd, t, SWP_NOREDRAW);
  // Other pages keep their old size until they are activated. The page is one pixel narrower than
  // P, and OnEraseBkgnd fills that column with the face colour.
  if (m_pActivePage && m_pActivePage->m_hWnd)
    place(m_pActivePage->m_hWnd, CRect(CPoint(P.left, P.top), CSize(P.Width() - 1, P.Height())), 0);
  ::EndDeferWindowPos(hdwp);
}

void SEC3DTabWnd::OnSize(UINT nType, int cx, int cy) {
  if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0) {
    RecalcLayout();
    if (m_pTabCtrl && m_pTabCtrl->m_hWnd) m_pTabCtrl->Invalidate(TRUE);
    Invalidate(FALSE);
  }
}

// Fills just the bands around the page. The strip is cut out of the clip and the page area left
// alone, so neither flickers under a fill before it paints itself.
BOOL SEC3DTabWnd::OnEraseBkgnd(CDC* pDC) {
  CRect P, K;
  GetPageRect(&P);
  GetClientRect(&K);
  if (m_pTabCtrl && m_pTabCtrl->m_hWnd) {
    CRect t = RectInParent(m_pTabCtrl->m_hWnd);
    pDC->ExcludeClipRect(&t);
  }
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  FillSolid(pDC, K.left, K.top, K.Width(), P.top - K.top, face);
  FillSolid(pDC, K.left, K.top, P.left - K.left, K.Height(), face);
  FillSolid(pDC, P.right - 1, K.top, K.right - P.right + 1, K.Height(), face);
  FillSolid(pDC, K.left, P.bottom, K.Width(), K.bottom - P.bottom, face);
  FillSolid(pDC, P.left - 1, P.bottom, P.Width() + 1, 1, face);
  return TRUE;
}

void SEC3DTabWnd::OnPaint() {
  // The strip under the update region repaints itself.
  CRect update;
  // The update rectangle has to be read before the CPaintDC is made, because BeginPaint empties
  // it. The overlap is moved into the strip's own coordinates before it is invalidated.
  if (m_pTabCtrl && m_pTabCtrl->m_hWnd && GetUpdateRect(&update, FALSE)) {
    CRect t = RectInParent(m_pTabCtrl->m_hWnd), over;
    if (over.IntersectRect(&update, &t)) {
      over.OffsetRect(-t.left, -t.top);
      m_pTabCtrl->RedrawWindow(&over, nullptr, RDW_INVALIDATE);
    }
  }
  CPaintDC dc(this);
  CRect P;
  GetPageRect(&P);
  const DWORD s = m_dwTabStyle;
  if (s & TAB3D_FLAT) {
    const COLORREF sh = ::GetSysColor(COLOR_BTNSHADOW);
    CRect r(P.left - 1, P.top - 1, P.right - 1, P.bottom);
    FillSolid(&dc, r.left, r.top, r.Width(), 1, sh);
    FillSolid(&dc, r.left, r.bottom - 1, r.Width(), 1, sh);
    FillSolid(&dc, r.left, r.top, 1, r.Height(), sh);
    FillSolid(&dc, r.right - 1, r.top, 1, r.Height(), sh);
    return;
  }
  const COLORREF hl = GxGetStartupHighlightColor(), face = ::GetSysColor(COLOR_BTNFACE),
                 sh = ::GetSysColor(COLOR_BTNSHADOW), black = RGB(0, 0, 0);
  const bool light = (s & TAB3D_LIGHTBORDER) != 0;
  const COLORREF lines[4] = {hl, face, sh, black};
  const int y0 = P.top - 4, h = P.Height() + 8;
  // Left and right sides: columns from outside in.
  for (int c = 0; c < (light ? 2 : 4); ++c) FillSolid(&dc, P.left - 4 + c, y0, 1, h, lines[c]);
  for (int c = light ? 2 : 0; c < 4; ++c) FillSolid(&dc, P.right + c, y0, 1, h, lines[c]);
  // Top and bottom: rows from top to bottom.
  const int x0 = P.left - 4, w = P.Width() + 8;
  // The rows go over the columns and shorten step by step to shape the corners. With P.Width() =
  // 187, w is 195: the top highlight row is 194 wide and leaves the last column to the black of
  // the right side, while the bottom black row takes all 195.
  const int topX[4] = {x0, x0 + 1, x0 + 2, x0 + 3}, topW[4] = {w - 1, w - 3, w - 6, w - 8};
  for (int r = 0; r < (light ? 2 : 4); ++r) FillSolid(&dc, topX[r], P.top - 4 + r, topW[r], 1, lines[r]);
  // A bottom strip begins at P.bottom + 1, so with this extra row its own four edge lines fall on
  // the same rows as the border's and continue them.
  const int yb = P.bottom + ((s & (TAB3D_BOTTOM | TAB3D_RIGHT)) ? 1 : 0);
  const int botX[4] = {x0 + 2, x0 + 1, x0 + 1, x0}, botW[4] = {w - 5, w - 3, w - 2, w};
  for (int r = light ? 2 : 0; r < 4; ++r) FillSolid(&dc, botX[r], yb + r, botW[r], 1, lines[r]);
}

void SEC3DTabWnd::OnSetFocus(HWND hOld) {
  if (!m_pTabCtrl || !m_pTabCtrl->m_hWnd || !hOld) return;
  HWND next = ::GetWindow(m_hWnd, GW_HWNDNEXT);
  // Focus coming from the sibling right after this window, if another follows that one, is taken
  // as a step backwards: the page gets it and WM_NEXTDLGCTL moves to its previous control.
  // Otherwise the strip takes the focus.
  if (next && ::GetWindow(next, GW_HWNDNEXT) && next == hOld && m_pActivePage && m_pActivePage->m_hWnd) {
    m_pActivePage->SetFocus();
    m_pActivePage->SendMessage(WM_NEXTDLGCTL, 1, 0);
  } else {
    m_pTabCtrl->SetFocus();
  }
}

BOOL SEC3DTabWnd::PageTranslate(MSG* pMsg) {
  // The active page's own dialog handling moves the focus between its controls.
  return m_pActivePage && m_pActivePage->GetSafeHwnd() ? m_pActivePage->PreTranslateInput(pMsg) : FALSE;
}

// Forward, Tab goes from the strip to the page, through the page's controls, then to the next
// sibling of this window with a tab stop, and wraps round to the first one. Backward, it goes from
// the page's first stop to the strip. TRUE means the key is used up, which also holds when there
// is no page to enter.
BOOL SEC3DTabWnd::CycleTabKey(MSG* pMsg) {
  const bool shift = ::GetAsyncKeyState(VK_SHIFT) < 0;
  HWND focus = ::GetFocus();
  HWND page = m_pActivePage ? m_pActivePage->m_hWnd : nullptr;
  const bool inPage = page && focus && (focus == page || ::IsChild(page, focus));
  // The nearest sibling after (GW_HWNDNEXT) or before (GW_HWNDPREV) a window that has a tab stop.
  auto tabStopFrom = [](HWND from, UINT dir) {
    for (HWND h = ::GetWindow(from, dir); h; h = ::GetWindow(h, dir))
      if (HasTabStop(h)) return h;
    return HWND(nullptr);
  };
  if (!shift) {
    if (!inPage) {
      if (page) ::SetFocus(page);
      return TRUE;
    }
    if (focus != page && tabStopFrom(focus, GW_HWNDNEXT)) return PageTranslate(pMsg);
    if (HWND next = tabStopFrom(m_hWnd, GW_HWNDNEXT)) {
      ::SetFocus(next);
      return TRUE;
    }
    // Nothing after this window has a tab stop, so the search starts again from the first sibling:
    // in the order A, this window, B, with a stop on A but not on B, the focus goes to A. Finding
    // this window itself leaves the key to the page.
    HWND first = ::GetWindow(m_hWnd, GW_HWNDFIRST);
    if (first == m_hWnd) return FALSE;
    HWND stop = nullptr;
    for (HWND h = first; h && !stop; h = ::GetWindow(h, GW_HWNDNEXT))
      if (HasTabStop(h)) stop = h;
    if (!stop || stop == m_hWnd) return PageTranslate(pMsg);
    ::SetFocus(stop);
    return TRUE;
  }
  if (inPage && (focus == page || !tabStopFrom(focus, GW_HWNDPREV))) {
    m_pTabCtrl->SetFocus();
    return TRUE;
  }
  return PageTranslate(pMsg);
}

BOOL SEC3DTabWnd::PreTranslateMessage(MSG* pMsg) {
  if (!(GetStyle() & WS_TABSTOP)) return SECTabWndBase::PreTranslateMessage(pMsg);
  if (SECTabWndBase::PreTranslateMessage(pMsg)) return TRUE;
  if (pMsg->message != WM_KEYDOWN) return FALSE;
  const UINT key = (UINT)pMsg->wParam;
  const bool ctrl = ::GetAsyncKeyState(VK_CONTROL) < 0;
  const bool shift = ::GetAsyncKeyState(VK_SHIFT) < 0;
  // The keys that step pages are the window's own to answer: the toolkit steps none itself.
  if (ctrl && (key == VK_TAB || key == VK_PRIOR || key == VK_NEXT) && SendMessage(SEC_TABWND_CYCLE, 0, (LPARAM)pMsg))
    return TRUE;
  HWND focus = ::GetFocus();
  // The strip is sent left and right whatever side it is on, so Down in a vertical strip arrives
  // as VK_RIGHT. Ctrl+Tab also steps tabs here, before CycleTabKey can see it.
  if (m_pTabCtrl && focus == m_pTabCtrl->m_hWnd) {
    UINT mapped = 0;
    if (ctrl && key == VK_TAB)
      mapped = shift ? VK_LEFT : VK_RIGHT;
    else if (key == VK_LEFT || key == VK_UP)
      mapped = VK_LEFT;
    else if (key == VK_RIGHT || key == VK_DOWN)
      mapped = VK_RIGHT;
    if (mapped) {
      m_pTabCtrl->SendMessage(WM_KEYDOWN, mapped, pMsg->lParam);
      return TRUE;
    }
  }
  // An unanswered Ctrl+Tab is a Tab like any other here.
  if (key == VK_TAB) return CycleTabKey(pMsg);
  CWnd* pFocus = focus ? CWnd::FromHandlePermanent(focus) : nullptr;
  // Leaving out this window keeps the call from coming back here without end when it has the focus
  // itself.
  return pFocus && pFocus != this ? pFocus->PreTranslateMessage(pMsg) : FALSE;
}

LRESULT SEC3DTabWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      LRESULT r = SECTabWndBase::WindowProc(message, wParam, lParam);
      if (!r) return r;
      // The parent's sunken edge is removed once creation is accepted; SWP_FRAMECHANGED makes the
      // parent work out its frame again.
      if (HWND parent = ::GetParent(m_hWnd)) CWnd::ModifyStyleEx(parent, WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
      return TRUE;
    }
    case SEC_TABN_ACTIVATED: {
      const int n = (int)wParam;
      // The record gets this window's ID before it is passed on, and the page is switched before
      // the notify window hears of it, so its handler already finds the new page active. The
      // base's own case is not reached.
      if (auto* rec = reinterpret_cast<SECTabNotify*>(lParam)) rec->nCtrlID = GetDlgCtrlID();
      if (CWnd* pPage = GetPage(n)) ActivateTab(pPage, n);
      Invalidate(TRUE);
      if (m_pNotifyWnd && m_pNotifyWnd->m_hWnd) m_pNotifyWnd->SendMessage(SEC_TABN_ACTIVATED, wParam, lParam);
      return 0;
    }
    case WM_SIZE:
      OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
      break;
    case WM_ERASEBKGND:
      return OnEraseBkgnd(CDC::FromHandle((HDC)wParam));
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_SETFOCUS: {
      LRESULT r = SECTabWndBase::WindowProc(message, wParam, lParam);
      OnSetFocus((HWND)wParam);
      return r;
    }
  }
  return SECTabWndBase::WindowProc(message, wParam, lParam);
}
