/*
 * Runs the strips along a frame's edges that stand in for collapsed control bars. Each
 * SECAutoHideBar owns a row of tab windows, and a tab finds its control bar through the frame by
 * ID. Hovering over a tab slides its bar out and starts a timer; the timer slides the bar back
 * once the cursor has left both. Adding, removing or activating a tab leads to LayoutTabs, and the
 * tab count decides whether the strip is visible. GetBarInfo and RestoreAutoHideBars write and
 * read the same ID list for the saved layout.
 */
#include "toolkit/frames/bars/auto_hide_bar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/framework/core/window_dc.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/theme/sys_color_mix.h"
#include "toolkit/frames/bars/control_bar_info.h"
#include "toolkit/frames/bars/dock_context.h"

IMPLEMENT_DYNAMIC(SECAutoHideBar, SECControlBar)

BEGIN_MESSAGE_MAP(SECAutoHideBar, SECControlBar)
  ON_WM_ERASEBKGND()
  ON_WM_NCCALCSIZE()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(SECAutoHideBarBtn, CWnd)
  ON_WM_MOUSEMOVE()
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

namespace {
constexpr int kBackColor = 3;   // of the tabs and the bar
constexpr int kEdgeColor = 30;  // the tab's line along the frame's edge
constexpr int kIconSize = 16;
constexpr int kIconInset = 2;
constexpr int kTitleGap = 4;  // between the icon and the title

// The flags are tested in order, so with several set the first match wins; with none of left, top
// or right the result is the bottom bar.
UINT DockBarIdOfAlignment(DWORD dwAlignment) {
  return (dwAlignment & CBRS_ALIGN_LEFT)    ? AFX_IDW_DOCKBAR_LEFT
         : (dwAlignment & CBRS_ALIGN_TOP)   ? AFX_IDW_DOCKBAR_TOP
         : (dwAlignment & CBRS_ALIGN_RIGHT) ? AFX_IDW_DOCKBAR_RIGHT
                                            : AFX_IDW_DOCKBAR_BOTTOM;
}

// Null until the tab's strip has a window. The dock site comes first, and the parent frame serves
// while the strip is not docked.
CFrameWnd* FrameOfTab(const SECAutoHideBarBtn* tab) {
  if (!tab->m_pAutoHideBar || !tab->m_pAutoHideBar->m_hWnd) return nullptr;
  if (CFrameWnd* site = tab->m_pAutoHideBar->m_pDockSite) return site;
  return tab->m_pAutoHideBar->GetParentFrame();
}

// Whether a collapsed bar of the frame other than 'except' is out now.
BOOL OtherBarShowing(CFrameWnd* frame, const CControlBar* except) {
  for (SECAutoHideBarBtn* tab : SECAutoHideBar::FrameTabs(frame)) {
    CControlBar* bar = tab->GetCollapsedBar();
    if (bar && bar != except && bar->m_hWnd && bar->IsVisible()) return TRUE;
  }
  return FALSE;
}

// Slides a collapsed bar back to its tab (a bar of another kind is just hidden).
void SlideBack(CFrameWnd* frame, CControlBar* bar) {
  if (auto* sec = dynamic_cast<SECControlBar*>(bar))
    sec->SlideIn();
  else
    frame->ShowControlBar(bar, FALSE, FALSE);
}
}  // namespace

// ---- the tab -----------------------------------------------------------------------------------------------------

CControlBar* SECAutoHideBarBtn::GetCollapsedBar() const {
  // Looked up afresh on every call, so the tab keeps no pointer to its control bar; callers must
  // be ready for null.
  CFrameWnd* frame = FrameOfTab(this);
  return frame ? frame->GetControlBar(m_nBarID) : nullptr;
}

void SECAutoHideBarBtn::OnMouseMove(UINT nFlags, CPoint point) {
  CWnd::OnMouseMove(nFlags, point);
  // While a bar is out, the timer alone decides what happens, so further mouse moves over the tab
  // do not toggle it.
  if (m_bTracking) return;
  // Only the active top-level window slides bars out.
  CWnd* top = GetTopLevelParent();
  // Comparing with the last active popup lets the hover work while a popup owned by this top-level
  // window is in front, but not while another application is.
  if (!top || ::GetForegroundWindow() != ::GetLastActivePopup(top->m_hWnd)) return;
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return;
  // Comes before the bar is looked up, so the tab opens to its full length even if no control bar
  // is found for it.
  if (m_pAutoHideBar) m_pAutoHideBar->ActivateTab(this);
  CFrameWnd* frame = FrameOfTab(this);
  CControlBar* bar = GetCollapsedBar();
  if (!frame || !bar || !bar->m_hWnd) return;
  if (bar->IsVisible()) {
    // Already out: a hover over its tab takes it back in.
    m_bHot = FALSE;
    SlideBack(frame, bar);
    Invalidate();
    return;
  }
  m_bHot = TRUE;
  Invalidate();
  // One collapsed bar of a frame is out at a time.
  for (SECAutoHideBarBtn* tab : SECAutoHideBar::FrameTabs(frame)) {
    CControlBar* other = tab->GetCollapsedBar();
    if (other && other != bar && other->m_hWnd && other->IsVisible()) frame->ShowControlBar(other, FALSE, TRUE);
  }
  if (auto* sec = dynamic_cast<SECControlBar*>(bar))
    sec->SlideOut();
  else
    frame->ShowControlBar(bar, TRUE, TRUE);
  // From here until StopTracking the hover belongs to OnTimer, which polls the cursor because the
  // tab gets no mouse moves once the cursor is over another window.
  m_bTracking = TRUE;
  SetTimer(kHoverTimer, kHoverPeriod, nullptr);
}

void SECAutoHideBarBtn::StopTracking() {
  m_bTracking = FALSE;
  KillTimer(kHoverTimer);
}

void SECAutoHideBarBtn::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kHoverTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // A timer message already in the queue can still arrive after KillTimer; the flag makes it
  // harmless.
  if (!m_bTracking) return;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CControlBar* bar = GetCollapsedBar();
  // An empty rectangle contains no point, so when the bar is missing or hidden only the tab's own
  // area counts below.
  CRect barRect(0, 0, 0, 0), tabRect;
  if (bar && bar->m_hWnd && bar->IsVisible()) bar->GetWindowRect(&barRect);
  GetClientRect(&tabRect);
  ClientToScreen(&tabRect);
  // Both rectangles are in screen coordinates, like the cursor. Counting the tab as well as the
  // bar lets the cursor travel from one to the other without closing it.
  if (barRect.PtInRect(cursor) || tabRect.PtInRect(cursor)) {
    m_bHot = TRUE;
    Invalidate();
    return;
  }
  StopTracking();
  CFrameWnd* frame = FrameOfTab(this);
  // The bar stays where it is if another collapsed bar of the frame is out at this moment;
  // tracking ends either way.
  if (frame && bar && bar->m_hWnd && bar->IsVisible() && !OtherBarShowing(frame, bar)) SlideBack(frame, bar);
  m_bHot = FALSE;
  Invalidate();
}

BOOL SECAutoHideBarBtn::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint fills it all

void SECAutoHideBarBtn::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, GxGetSysColorMix(kBackColor));
  // The line along the side that faces the frame's edge.
  CPen pen(PS_SOLID, 1, GxGetSysColorMix(kEdgeColor));
  CPen* oldPen = dc.SelectObject(&pen);
  switch (m_nSide) {
    case AFX_IDW_DOCKBAR_TOP:
      dc.MoveTo(r.left, r.top);
      dc.LineTo(r.right, r.top);
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      dc.MoveTo(r.left, r.bottom - 1);
      // The right and bottom edges of a rectangle lie just outside it, so a tab 20 pixels high has
      // its last visible row at 19.
      dc.LineTo(r.right, r.bottom - 1);
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      dc.MoveTo(r.left, r.top);
      dc.LineTo(r.left, r.bottom);
      break;
    default:
      dc.MoveTo(r.right - 1, r.top);
      dc.LineTo(r.right - 1, r.bottom);
      break;
  }
  dc.SelectObject(oldPen);
  if (m_bHasIcon) ::DrawIconEx(dc.m_hDC, kIconInset, kIconInset, m_hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
  // The title is left out for a tab that has an icon and is neither hot nor active: LayoutTabs
  // gives such a tab room for little more than the icon.
  if (!(m_bHot || m_bActive || !m_bHasIcon) || !m_pAutoHideBar) return;
  // With an icon the title starts at 2 + 16 + 4 = 22, without one at 4. On the vertical sides the
  // same distance is measured downwards.
  const int start = (m_bHasIcon ? kIconInset + kIconSize : 0) + kTitleGap;
  // The padding turns negative when the menu text is taller than the item height, and the title
  // would then start outside the tab.
  const int pad = std::max(0, m_pAutoHideBar->m_nPadding);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  if (IsHorzSide()) {
    CFont* old = dc.SelectObject(&m_pAutoHideBar->m_fontHorz);
    dc.TextOut(start, pad, m_strTitle);
    dc.SelectObject(old);
  } else {
    // Text running downwards lies to the left of its origin.
    CFont* old = dc.SelectObject(&m_pAutoHideBar->m_fontVert);
    dc.TextOut(r.right - pad, start, m_strTitle);
    dc.SelectObject(old);
  }
}

// ---- the bar -----------------------------------------------------------------------------------------------------

SECAutoHideBar::SECAutoHideBar() = default;

SECAutoHideBar::~SECAutoHideBar() {
  for (SECAutoHideBarBtn* tab : m_tabs) {
    // The strip owns its tabs. The window is destroyed first, while the tab object that handles
    // its messages still exists.
    if (tab->m_hWnd) tab->DestroyWindow();
    delete tab;
  }
}

void SECAutoHideBar::MakeFonts() {
  // Runs once for the strip: creation and AddCollapsedBar both call this, and the second call
  // finds the fonts made.
  if (m_fontHorz.GetSafeHandle()) return;
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  ::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  m_fontHorz.CreateFontIndirect(&ncm.lfMenuFont);
  // The same description, running downwards.
  LOGFONT vert = ncm.lfMenuFont;
  // Angles are in tenths of a degree counterclockwise, so -900 is a quarter turn clockwise.
  vert.lfEscapement = vert.lfOrientation = -900;
  std::strncpy(vert.lfFaceName, "verdana", sizeof(vert.lfFaceName) - 1);
  m_fontVert.CreateFontIndirect(&vert);
  // A negative lfHeight is a character height, so the sign is dropped to get a size.
  m_nTextHeight = std::abs(ncm.lfMenuFont.lfHeight);
  m_nItemHeight = std::max(::GetSystemMetrics(SM_CYMENU), ::GetSystemMetrics(SM_CYSMICON));
  // Centres the text across the tab: an item height of 20 and a text height of 12 give (20 - 12) /
  // 2 = 4 on either side.
  m_nPadding = (m_nItemHeight - m_nTextHeight) / 2;
}

// Gives the strips four neighbouring IDs: top + 0, bottom + 1, left + 2, right + 3, counted from
// the first ID plus 40. OfSide finds a strip by this number, so creation and lookup must both use
// it. A style without a side flag counts as top.
UINT SECAutoHideBar::IdOfSide(DWORD dwSide) {
  return AFX_IDW_CONTROLBAR_FIRST + 40 + ((dwSide & CBRS_ALIGN_BOTTOM) ? 1 : (dwSide & CBRS_ALIGN_LEFT) ? 2
                                          : (dwSide & CBRS_ALIGN_RIGHT)  ? 3
                                                                         : 0);
}

SECAutoHideBar* SECAutoHideBar::OfSide(CFrameWnd* pFrame, DWORD dwSide) {
  // The cast also gives null when the ID belongs to a control bar of another class.
  return pFrame ? dynamic_cast<SECAutoHideBar*>(pFrame->GetControlBar(IdOfSide(dwSide))) : nullptr;
}

std::vector<SECAutoHideBarBtn*> SECAutoHideBar::FrameTabs(CFrameWnd* pFrame) {
  std::vector<SECAutoHideBarBtn*> tabs;
  for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT})
    if (SECAutoHideBar* bar = OfSide(pFrame, side)) tabs.insert(tabs.end(), bar->m_tabs.begin(), bar->m_tabs.end());
  return tabs;
}

// The side flags in dwStyle choose the window ID as well as the style. The window is created
// visible, and UpdateVisibility hides it at once because there are no tabs yet.
BOOL SECAutoHideBar::CreateAutoHideBar(CWnd* pParentWnd, DWORD dwStyle, BOOL bLeftBorder) {
  MakeFonts();
  const DWORD style = WS_CHILD | WS_VISIBLE | dwStyle | (bLeftBorder ? CBRS_BORDER_LEFT : 0);
  if (!Create(pParentWnd, nullptr, style, 0, IdOfSide(dwStyle))) return FALSE;
  EnableDocking(CBRS_ALIGN_ANY);
  UpdateVisibility();
  return TRUE;
}

CDockContext* SECAutoHideBar::CreateDockContext() { return new SECAutoHideBarDockContext(this); }

// The strip runs the full length of the frame's client area at a fixed thickness; without a
// docking frame its length is 0.
CSize SECAutoHideBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  CRect frame(0, 0, 0, 0);
  if (CFrameWnd* f = GetDockingFrame()) f->GetClientRect(&frame);
  return bHorz ? CSize(frame.Width(), kThickness) : CSize(kThickness, frame.Height());
}

void SECAutoHideBar::UpdateVisibility() {
  if (!m_hWnd) return;
  const BOOL show = m_nTabCount > 0;
  // OnNcCalcSize and DoPaint call this repeatedly, so leaving early when nothing changes keeps
  // them from asking for a new layout each time.
  if (show == ((GetStyle() & WS_VISIBLE) != 0)) return;
  ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  // The frame gives the bar its room, or takes it back.
  if (CFrameWnd* frame = GetDockingFrame()) frame->DelayRecalcLayout();
}

// Makes a tab from the control bar's title, ID and small icon. Null comes back when either window
// is missing or the tab's window cannot be created, and the list and the count are then unchanged.
SECAutoHideBarBtn* SECAutoHideBar::AddCollapsedBar(CControlBar* pBar, DWORD dwAlignment) {
  if (!m_hWnd || !pBar || !pBar->m_hWnd) return nullptr;
  MakeFonts();
  auto* tab = new SECAutoHideBarBtn;
  pBar->GetWindowText(tab->m_strTitle);
  tab->m_nBarID = (UINT)pBar->GetDlgCtrlID();
  tab->m_nSide = DockBarIdOfAlignment(dwAlignment);
  tab->m_pAutoHideBar = this;
  tab->m_hIcon = (HICON)pBar->SendMessage(WM_GETICON, ICON_SMALL, 0);
  tab->m_bHasIcon = tab->m_hIcon != nullptr;
  const LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  // Created with an empty rectangle; LayoutTabs sets the real place once the tab is in the list.
  if (!tab->Create(cls, tab->m_strTitle, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                   this, 0)) {
    delete tab;
    return nullptr;
  }
  m_tabs.push_back(tab);
  ++m_nTabCount;
  // The first tab starts active, so a strip with one tab shows its title without a hover.
  if (m_nTabCount == 1) tab->m_bActive = TRUE;
  LayoutTabs();
  UpdateVisibility();
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return tab;
}

SECAutoHideBarBtn* SECAutoHideBar::FindTab(UINT nBarID) const {
  auto it = std::find_if(m_tabs.begin(), m_tabs.end(), [&](SECAutoHideBarBtn* t) { return t->m_nBarID == nBarID; });
  return it == m_tabs.end() ? nullptr : *it;
}

BOOL SECAutoHideBar::RemoveCollapsedBar(UINT nBarID) {
  SECAutoHideBarBtn* tab = FindTab(nBarID);
  if (!tab) return FALSE;
  // Taken out of the list before its window goes, so nothing that walks the tabs during the
  // destruction meets it.
  m_tabs.erase(std::find(m_tabs.begin(), m_tabs.end(), tab));
  if (tab->m_hWnd) tab->DestroyWindow();
  delete tab;
  --m_nTabCount;
  // With two tabs going down to one, the one left is made active and shows its title; the layout
  // below then gives it the full length.
  if (m_nTabCount == 1) m_tabs.front()->m_bActive = TRUE;
  UpdateVisibility();
  LayoutTabs();
  if (m_hWnd) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return TRUE;
}

// Moves the active mark to one tab and clears it on the others. The layout follows because a tab's
// length depends on the mark.
void SECAutoHideBar::ActivateTab(SECAutoHideBarBtn* pTab) {
  for (SECAutoHideBarBtn* tab : m_tabs) {
    tab->m_bActive = tab == pTab;
    if (tab->m_hWnd) tab->Invalidate();
  }
  LayoutTabs();
}

void SECAutoHideBar::LayoutTabs() {
  if (!m_hWnd || m_tabs.empty()) return;
  const BOOL horz = IsHorzSide();
  CClientDC dc(this);
  CFont* old = dc.SelectObject(horz ? &m_fontHorz : &m_fontVert);
  std::vector<int> full(m_tabs.size());
  int longest = 0;
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    SECAutoHideBarBtn* tab = m_tabs[i];
    // GetTextExtent measures as if the text were horizontal, so cx is the length along the tab for
    // the downward font too.
    full[i] = dc.GetTextExtent(tab->m_strTitle).cx + (tab->m_bHasIcon ? kIconSize : 0);
    longest = std::max(longest, full[i]);
  }
  dc.SelectObject(old);
  CRect client;
  GetClientRect(&client);
  int at = kFirstTab;
  for (SECAutoHideBarBtn* tab : m_tabs) {
    // The active tab gets the longest length of the row, not its own, so tabs with icons take the
    // same total room whichever is active. Titles of 60 and 90 with icons give 76 and 106: the
    // active tab gets 106 and the other 16, before the extra is added.
    const int length = (tab->m_bActive || !tab->m_bHasIcon) ? longest : kIconSize;
    if (horz) {
      tab->m_rect = CRect(at, client.top, at + length + kHorzTabExtra, client.bottom - 2);
      at = tab->m_rect.right + kTabGap;
    } else {
      tab->m_rect = CRect(client.left, at, client.right - 2, at + length + kVertTabExtra);
      at = tab->m_rect.bottom + kTabGap;
    }
    if (tab->m_hWnd) {
      tab->MoveWindow(&tab->m_rect, TRUE);
      tab->UpdateWindow();
    }
  }
}

void SECAutoHideBar::DoPaint(CDC* pDC) {
  // Read again at every paint, so the strip follows a change of the colour table.
  m_clrBack = GxGetSysColorMix(kBackColor);
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, m_clrBack);
  LayoutTabs();
  UpdateVisibility();
}

BOOL SECAutoHideBar::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  CBrush brush(GxGetSysColorMix(kBackColor));
  pDC->FillRect(&client, &brush);
  return TRUE;
}

void SECAutoHideBar::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  SECControlBar::OnNcCalcSize(bCalcValidRects, lpncsp);
  UpdateVisibility();
}

// ---- saved layout -------------------------------------------------------------------------------------------------------

std::vector<SECControlBar*> SECAutoHideBar::PinnedBars() const {
  std::vector<SECControlBar*> pinned;
  CFrameWnd* frame = GetDockingFrame();
  if (!frame) return pinned;
  // The flags of m_dwStyle that name this strip's side, in the form in which the control bars keep
  // theirs.
  const DWORD side = m_dwStyle & CBRS_ALIGN_ANY;
  for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = dynamic_cast<SECControlBar*>(static_cast<CControlBar*>(frame->m_listControlBars.GetNext(pos)));
    if (bar && bar != this && bar->m_bAutoHide && bar->m_bPinned && bar->m_dwAutoHideSide == side &&
        bar->m_pAutoHideFrame == frame)
      pinned.push_back(bar);
  }
  return pinned;
}

// Counts pinned bars as well as tabs, so a strip hidden for want of tabs can still have bars that
// belong to it.
BOOL SECAutoHideBar::HoldsAutoHideBars() const { return !m_tabs.empty() || !PinnedBars().empty(); }

void SECAutoHideBar::GetBarInfo(SECControlBarInfo* pInfo) {
  SECControlBar::GetBarInfo(pInfo);
  if (!pInfo) return;
  // Whatever the base class put in the list is dropped. The list becomes the tab IDs, a null, the
  // pinned IDs and a null: tabs 101 and 102 with pinned bar 103 give 101, 102, null, 103, null.
  pInfo->m_arrBarID.RemoveAll();
  for (SECAutoHideBarBtn* tab : m_tabs) pInfo->m_arrBarID.Add((void*)(UINT_PTR)tab->m_nBarID);
  pInfo->m_arrBarID.Add(nullptr);
  for (SECControlBar* bar : PinnedBars()) pInfo->m_arrBarID.Add((void*)(UINT_PTR)(bar->GetDlgCtrlID() & 0xFFFF));
  pInfo->m_arrBarID.Add(nullptr);
}

void SECAutoHideBar::RestoreAutoHideBars(const SECControlBarInfo* pInfo) {
  CFrameWnd* frame = GetDockingFrame();
  if (!pInfo || !frame || !m_hWnd) return;
  const DWORD side = m_dwStyle & CBRS_ALIGN_ANY;
  std::vector<UINT> collapsed, pinned;
  // Points at the list being filled: the first zero switches it to the pinned bars and the second
  // ends the reading. A record that stops early leaves the remaining list empty.
  std::vector<UINT>* row = &collapsed;
  for (INT_PTR i = 0; i < pInfo->m_arrBarID.GetSize(); ++i) {
    const UINT id = (UINT)(UINT_PTR)pInfo->m_arrBarID[i];
    if (id)
      row->push_back(id);
    else if (row == &collapsed)
      row = &pinned;
    else
      break;
  }
  auto listed = [](const std::vector<UINT>& ids, UINT id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  // Tabs the record does not list: their bars were placed by their own records.
  std::vector<UINT> gone;
  // The IDs are gathered first because RemoveCollapsedBar erases from m_tabs, which would break a
  // loop running over it.
  for (SECAutoHideBarBtn* tab : m_tabs)
    if (!listed(collapsed, tab->m_nBarID)) gone.push_back(tab->m_nBarID);
  for (UINT id : gone) {
    RemoveCollapsedBar(id);
    if (auto* bar = dynamic_cast<SECControlBar*>(frame->GetControlBar(id))) bar->m_bPinned = TRUE;
  }
  for (UINT id : pinned) {
    auto* bar = dynamic_cast<SECControlBar*>(frame->GetControlBar(id));
    // Bars that already auto-hide, or that float, keep their present state.
    if (!bar || bar->m_bAutoHide || bar->IsFloating()) continue;
    bar->SetAutoHide(TRUE);
  }
  for (UINT id : collapsed) {
    auto* bar = dynamic_cast<SECControlBar*>(frame->GetControlBar(id));
    // A bar that already has a tab here is passed over, so restoring twice does not add a second
    // one.
    if (!bar || FindTab(id)) continue;
    // Collapsed as the pin button does it: from pinned on this side to a tab here.
    bar->m_bAutoHide = TRUE;
    bar->m_bPinned = TRUE;
    bar->m_dwAutoHideSide = side;
    bar->m_pAutoHideFrame = frame;
    bar->TogglePinned();
  }
}
