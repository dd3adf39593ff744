// The MDI frame's docking: default places, floating in MDI children and hosted dockable frames.
#include "platform/window/window.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/frame_docking.h"
#include "toolkit/frames/main/frame_common.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

SECDockBar* SECMDIFrameWnd::CreateDockBar() {
  return m_pDockBarClass ? dynamic_cast<SECDockBar*>(m_pDockBarClass->CreateObject()) : nullptr;
}

void SECMDIFrameWnd::EnableDocking(DWORD dwDockStyle) {
  // Without a dock-bar class the frame's edges still get the toolkit's dock bars.
  secframe::EnableToolkitDocking(this, dwDockStyle, [](CFrameWnd* f) {
    // The lambda captures nothing and gets its frame as a parameter; the downcast relies on that
    // being the frame passed in above.
    SECDockBar* dock = static_cast<SECMDIFrameWnd*>(f)->CreateDockBar();
    return dock ? dock : new SECDockBar(FALSE, FALSE);
  });
}

// ---- floating -------------------------------------------------------------------------------------------------------------

void SECMDIFrameWnd::SwitchHostedToMDIChild(CFrameWnd* pFrame, CControlBar* pBar) {
  // The three hosted-frame hooks are handed to the shared docking code as plain function pointers,
  // so the frame arrives as a parameter and must be a SECMDIFrameWnd. A bar that hosts no frame
  // passes through unchanged.
  auto* self = static_cast<SECMDIFrameWnd*>(pFrame);
  if (SECFrameWnd* hosted = self->GetHostedFrame(pBar)) self->SetHostedFrameMDIChildForm(hosted, TRUE);
}

void SECMDIFrameWnd::RefitHosted(CFrameWnd* pFrame, CControlBar* pBar) {
  auto* self = static_cast<SECMDIFrameWnd*>(pFrame);
  if (SECFrameWnd* hosted = self->GetHostedFrame(pBar)) self->RefitHostedFrame(hosted);
}

void SECMDIFrameWnd::SwitchHostedBack(CFrameWnd* pFrame, CControlBar* pBar) {
  auto* self = static_cast<SECMDIFrameWnd*>(pFrame);
  // Must run while the bar still floats: once it is docked this test fails and the hosted frame
  // would keep its MDI-child styles. For a move from one dock bar to another there is nothing to
  // undo.
  if (!pBar->IsFloating()) return;
  if (SECFrameWnd* hosted = self->GetHostedFrame(pBar)) self->SetHostedFrameMDIChildForm(hosted, FALSE);
}

void SECMDIFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  secframe::FloatControlBarClamped(this, pBar, point, dwStyle, &SwitchHostedToMDIChild, &RefitHosted);
}

void SECMDIFrameWnd::FloatControlBarAt(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (pBar && pBar->m_hWnd) secframe::FloatInNewFrame(this, pBar, point, dwStyle, TRUE, &SwitchHostedToMDIChild, &RefitHosted);
}

CMDIChildWnd* SECMDIFrameWnd::CreateFloatingMDIChild(DWORD dwStyle) {
  if (!m_pFloatingMDIChildClass) return nullptr;
  CObject* object = m_pFloatingMDIChildClass->CreateObject();
  auto* child = dynamic_cast<CMDIChildWnd*>(object);
  // Without an MDI client no window is ever made, so nothing would delete the object; a window that was made and
  // failed deletes its frame object itself.
  if (!child || !m_hWndMDIClient) {
    // Deletes through object, not child, because child is null when the class makes something
    // other than an MDI child.
    delete object;
    return nullptr;
  }
  (void)dwStyle;  // the child's own style is fixed; the bar's floating style goes to its dock bar
  if (!child->LoadFrame(SEC_IDR_FLOATING_MDI_CHILD, SEC_FLOATING_MDI_CHILD_STYLE, this)) return nullptr;
  return child;
}

void SECMDIFrameWnd::FloatControlBarInMDIChild(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return;
  CDockBar* dock = pBar->m_pDockBar;
  CWnd* current = dock ? dock->GetParentFrame() : nullptr;
  // A bar that is alone in its floating child, with an alignment bit in common with the requested
  // style, keeps that child and is only moved; no new window is made and the float hooks do not
  // run.
  if (dock && current && current->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && dock->GetDockedCount() == 1 &&
      (dock->m_dwStyle & dwStyle & CBRS_ALIGN_ANY)) {
    current->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    current->UpdateWindow();
    return;
  }
  secframe::PreFloat(pBar);
  // A floating bar is laid out horizontally, so left or right becomes top. The mask clears the
  // left, right and bottom bits: CBRS_ALIGN_RIGHT (0x4000) turns into CBRS_ALIGN_TOP (0x2000),
  // while a plain bottom alignment skips this line and stays.
  if (dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) dwStyle = (dwStyle & ~0xD000) | CBRS_ALIGN_TOP;
  CMDIChildWnd* child = CreateFloatingMDIChild(dwStyle);
  if (!child) return;
  if (CDockBar* into = secframe::FloatingDockBar(child)) {
    // Only the alignment bits are replaced, and before the bar goes in, so that it is docked into
    // a dock bar that already has its final orientation.
    into->m_dwStyle = (into->m_dwStyle & ~CBRS_ALIGN_ANY) | (dwStyle & CBRS_ALIGN_ANY);
    secframe::DockInto(this, into, pBar, nullptr);
  }
  // The point is on the screen; the child lives in the MDI client.
  CPoint client = point;
  ::ScreenToClient(m_hWndMDIClient, &client);
  child->SetWindowPos(nullptr, client.x, client.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Shown without activation, so floating a bar does not take the activation from the current
  // window.
  child->ShowWindow(SW_SHOWNA);
  child->SendMessage(WM_SETICON, ICON_BIG, pBar->SendMessage(WM_GETICON, ICON_BIG));
  RecalcLayout();
  secframe::PostFloat(pBar);
}

// ---- docking ---------------------------------------------------------------------------------------------------------------

void SECMDIFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  secframe::DockControlBarWithHooks(this, pBar, pDockBar, lpRect, FALSE, &SwitchHostedBack);
}

void SECMDIFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  // Turns the id into a dock bar and goes on through the overload above, so both forms run the
  // same hooks.
  DockControlBar(pBar, secframe::DockBarById(this, nDockBarID), lpRect);
}

void SECMDIFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  secframe::DockControlBarWithHooks(this, pBar, pDockBar, lpRect, TRUE, &SwitchHostedBack);
}

void SECMDIFrameWnd::DockControlBarAtPlace(CControlBar* pBar, const SECDockPlacement& place, UINT nDockBarID,
                                           const SECDockSize& size) {
  if (!pBar) return;
  secframe::PreDock(pBar);
  CDockBar* dock = secframe::DockBarById(this, nDockBarID);
  // An id that matches no dock bar falls back to one chosen by the bar's own alignment style.
  if (!dock) dock = secframe::DockBarByAlignment(this, pBar->m_dwStyle);
  DWORD mode = secframe::kModeFloating;
  if (nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM)
    mode = secframe::kModeHorzDocked;
  else if (nDockBarID == AFX_IDW_DOCKBAR_LEFT || nDockBarID == AFX_IDW_DOCKBAR_RIGHT)
    mode = secframe::kModeVertDocked;
  // Comes before the docking step because it acts only on a bar that is still floating.
  SwitchHostedBack(this, pBar);
  secframe::PlaceBar(pBar, size.fShare, size.nLength, mode);
  if (auto* sec = dynamic_cast<SECDockBar*>(dock)) {
    pBar->m_pDockSite = this;
    // Only a toolkit dock bar takes the place record; in any other dock bar the bar is docked
    // without a or b.
    const DWORD record[3] = {place.a, place.b, place.dwFlags};
    sec->DockControlBarEx(pBar, record);
  } else if (dock) {
    secframe::DockInto(this, dock, pBar, nullptr);
  }
  secframe::PostDock(pBar);
}

void SECMDIFrameWnd::DockControlBarAtPlace(CControlBar* pBar, UINT nDockBarID, DWORD a, DWORD b, float fShare,
                                           int nLength) {
  SECDockPlacement place{a, b, 0};
  SECDockSize size{fShare, nLength, 0};
  DockControlBarAtPlace(pBar, place, nDockBarID, size);
}

// Hands out default places in turn: it searches m_dockPlaceOrder from the cursor, skips zero
// entries and leaves the cursor just past the entry used. With {TOP, 0, LEFT} and the cursor at 0,
// the first call gives TOP with flags 3 and cursor 1; the second skips the zero and gives LEFT
// with flags 7, a = 1 and the cursor back at 0.
UINT SECMDIFrameWnd::GetNextDockPlace(UINT& nDockBarID, SECDockPlacement& place, SECDockSize& size) {
  size = SECDockSize{1.0f, 150, 0};
  const int n = (int)m_dockPlaceOrder.GetSize();
  for (int step = 0; step < n; ++step) {
    const int i = (m_nDockPlaceCursor + step) % n;
    const UINT id = m_dockPlaceOrder[i];
    if (!id) continue;
    place = SECDockPlacement{0, 1, 2};
    if (id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_LEFT) place.dwFlags |= 1;
    // A zero entry separates groups, so bit 4 marks the first place after one. Adding n before the
    // modulo keeps the index from going negative: entry 0 looks back at the last entry.
    if (m_dockPlaceOrder[(i + n - 1) % n] == 0) place.dwFlags |= 4;
    if ((place.dwFlags & 1) && (place.dwFlags & 4)) place.a = 1;
    m_nDockPlaceCursor = (i + 1) % n;
    nDockBarID = id;
    return id;
  }
  // Reached when the order is empty or all zeros; the cursor stays where it was.
  nDockBarID = AFX_IDW_DOCKBAR_BOTTOM;
  place = SECDockPlacement{0, 0, 4};
  return nDockBarID;
}

// ---- hosted frames ---------------------------------------------------------------------------------------------------------

SECFrameWnd* SECMDIFrameWnd::GetHostedFrame(CControlBar* pBar) {
  if (!pBar || !pBar->m_hWnd) return nullptr;
  // Only the bar's first child window is looked at. FromHandlePermanent gives null for a window
  // without a lasting framework object, and the cast then gives null too.
  HWND first = ::GetWindow(pBar->m_hWnd, GW_CHILD);
  return first ? dynamic_cast<SECFrameWnd*>(CWnd::FromHandlePermanent(first)) : nullptr;
}

void SECMDIFrameWnd::SetHostedFrameMDIChildForm(SECFrameWnd* pFrame, BOOL bMDIChild) {
  if (!pFrame || !pFrame->m_hWnd) return;
  if (bMDIChild) {
    ::SetProp(pFrame->m_hWnd, SEC_PREFLOAT_STYLE_PROP, (HANDLE)(ULONG_PTR)pFrame->GetStyle());
    ::SetProp(pFrame->m_hWnd, SEC_PREFLOAT_EXSTYLE_PROP, (HANDLE)(ULONG_PTR)pFrame->GetExStyle());
    const DWORD style = GetStyle(), exStyle = GetExStyle();
    if (CWnd* parent = pFrame->GetParentFrame()) {
      // The first argument is what to remove: the parent loses each style bit the main frame has,
      // then gets the three listed ones back. The caption and borders thus appear on the hosted
      // frame alone.
      parent->ModifyStyle(style, WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
      parent->ModifyStyleEx(exStyle, 0);
    }
    // Bits are only added, so the hosted frame's own styles stay. The mask keeps the main frame's
    // maximized or minimized state out: 0x15CF8000 becomes 0x10CF8000, without WS_MAXIMIZE.
    pFrame->ModifyStyle(0, (style & 0x10CFFFFF) | WS_CAPTION);
    pFrame->ModifyStyleEx(0, exStyle & 0x203A9, SWP_FRAMECHANGED);
  } else {
    // Read and let go: the properties mark the MDI-child form while they exist.
    const DWORD style = (DWORD)(ULONG_PTR)::RemoveProp(pFrame->m_hWnd, SEC_PREFLOAT_STYLE_PROP);
    // Both properties are removed before the test below, so neither outlives the switch back.
    const DWORD exStyle = (DWORD)(ULONG_PTR)::RemoveProp(pFrame->m_hWnd, SEC_PREFLOAT_EXSTYLE_PROP);
    if (!style) return;  // never switched: nothing kept
    ::SetWindowLongPtr(pFrame->m_hWnd, GWL_STYLE, style);
    ::SetWindowLongPtr(pFrame->m_hWnd, GWL_EXSTYLE, exStyle);
    // Windows caches the frame metrics, so styles written with SetWindowLongPtr need
    // SWP_FRAMECHANGED to take effect.
    pFrame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                                  SWP_FRAMECHANGED);
  }
}

void SECMDIFrameWnd::RefitHostedFrame(SECFrameWnd* pFrame) {
  if (!pFrame || !pFrame->m_hWnd) return;
  CWnd* parent = pFrame->GetParent();
  if (!parent) return;
  CRect rect;
  parent->GetWindowRect(&rect);
  // The parent's whole window rectangle, in its client coordinates, makes the hosted frame cover
  // the parent's borders as well. A 200 by 150 parent with 4-pixel borders gives (-4, -4, 196,
  // 146), so the frame is placed at -4, -4 in the full 200 by 150.
  parent->ScreenToClient(&rect);
  pFrame->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_FRAMECHANGED);
}
