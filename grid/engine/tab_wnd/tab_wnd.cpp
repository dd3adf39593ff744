/*
 * Draws a strip of sheet tabs with scroll buttons and runs the window that shows one sheet at a
 * time above it, with shared scroll bars and an in-place rename box. A click travels from the beam
 * to its parent as kCanSwitch, which asks the sheets, and then as a posted kTabSelected, which
 * swaps the sheets and their saved scroll bar state. The beam's list holds the tabs, while the tab
 * window remembers the active sheet, so the two must be kept in step. CreateParts has to run
 * before sheets are attached. A hook in the library state lets tab names be read and set by sheet.
 */
#include "grid/engine/tab_wnd/tab_wnd.h"

#include <algorithm>
#include <cstring>

#include "grid/model/drawing/sys_color_cache.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/core/window_dc.h"
#include "platform/object/exceptions.h"
#include "grid/engine/resources/library_text_ids.h"

// The beam alone needs DYNCREATE, because CreateParts makes it through a runtime class with
// CreateObject.
IMPLEMENT_DYNAMIC(CGXTabInfo, CObject)
IMPLEMENT_DYNCREATE(CGXTabBeam, CWnd)
IMPLEMENT_DYNAMIC(CGXTabWnd, CWnd)

namespace {

// The beam uses kTabSelected, kStartRename and kCanSwitch to talk to its parent. kTabIndex,
// kNameChanged, kSheetActivate and kParentResizing go to the sheets, so their numbers are a
// contract with the sheet classes. The two rename results go to the tab window.
constexpr UINT kTabSelected = WM_USER + 901, kStartRename = WM_USER + 902, kCanSwitch = WM_USER + 903,
               kTabIndex = WM_USER + 911, kNameChanged = WM_USER + 913, kSheetActivate = WM_USER + 914,
               kRenameAccepted = WM_USER + 921, kRenameCancelled = WM_USER + 922, kParentResizing = WM_USER + 971;
constexpr UINT kScrollTimer = 1;

// cbSize and fMask must be filled in before the structure is passed to GetScrollInfo or
// SetScrollInfo. Range, page and position start at zero.
SCROLLINFO EmptyScrollInfo() {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  return info;
}

}  // namespace

// ---- tab info -------------------------------------------------------------------------------------------------------

CGXTabInfo::CGXTabInfo() : sbInfoVert(EmptyScrollInfo()), sbInfoHorz(EmptyScrollInfo()) {}

// The sheet's window is destroyed only when bDeleteExtra is set, and the CWnd object itself is not
// deleted here. The two GDI handles belong to the tab info.
CGXTabInfo::~CGXTabInfo() {
  if (bDeleteExtra && pExtra && ::IsWindow(pExtra->GetSafeHwnd())) pExtra->DestroyWindow();
  if (hObject1) ::DeleteObject(hObject1);
  if (hObject2) ::DeleteObject(hObject2);
}

// ---- beam -----------------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXTabBeam, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_TIMER()
  ON_WM_SETTINGCHANGE()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

LPCTSTR CGXTabBeam::RegisterWindowClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  // Looking the class up first makes repeated calls harmless, since registering the same name
  // twice fails. CS_DBLCLKS is required: without it no WM_LBUTTONDBLCLK arrives and a rename
  // cannot be started with the mouse.
  if (!::GetClassInfo(hInstance, "CGXTabBeam", &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "CGXTabBeam";
    if (!::RegisterClass(&wc)) AfxThrowResourceException();
  }
  return "CGXTabBeam";
}

BOOL CGXTabBeam::UnregisterWindowClass(HINSTANCE hInstance) { return ::UnregisterClass("CGXTabBeam", hInstance); }

// The scroll buttons are square, and this one size also sets the height of the strip in Create and
// the height of the fonts.
CGXTabBeam::CGXTabBeam() { m_nButtonSize = ::GetSystemMetrics(SM_CYHSCROLL); }

CGXTabBeam::~CGXTabBeam() {
  // The beam owns its tab infos, so deleting one here may also destroy its sheet's window,
  // depending on bDeleteExtra.
  for (INT_PTR i = 0; i < m_TabInfo.GetSize(); i++) delete m_TabInfo[i];
  m_TabInfo.RemoveAll();
  if (m_hFontBold) ::DeleteObject(m_hFontBold);
  if (m_hFontNormal) ::DeleteObject(m_hFontNormal);
  if (m_hWnd) DestroyWindow();
}

void CGXTabBeam::CreateFonts() {
  // Any earlier font is deleted first, so this can run again after a settings change. The positive
  // lfHeight asks for a cell height: buttons of 17 pixels give fonts 15 pixels high.
  for (HFONT* font : {&m_hFontBold, &m_hFontNormal}) {
    if (*font) ::DeleteObject(*font);
    LOGFONT lf{};
    lf.lfHeight = m_nButtonSize - 2;
    lf.lfWeight = font == &m_hFontBold ? FW_BOLD : FW_NORMAL;
    lf.lfClipPrecision = 18;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    strcpy(lf.lfFaceName, "Arial");
    *font = ::CreateFontIndirect(&lf);
  }
}

BOOL CGXTabBeam::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // The fonts are made before the window so that the first paint finds them. The caller's bottom
  // edge is ignored, as the strip is as high as a button.
  CreateFonts();
  RECT r = rect;
  r.bottom = r.top + m_nButtonSize;
  return CWnd::Create("CGXTabBeam", "", dwStyle | WS_CHILD, r, pParentWnd, nID);
}

// Gives the left edge of a tab relative to the first visible one; tabs scrolled out get smaller
// values and may lie under the buttons. Say the button area is 68 wide, the overlap 8, and tab 1
// comes first with width 50. Tab 1 then starts at 69 and tab 2 at 69 + 50 + 8 = 127. Tab 0 with
// width 40 starts at 69 - 48 = 21.
int CGXTabBeam::GetTabX(int nTab) {
  int x = m_bShowButtons ? GetButtonAreaWidth() + 1 : 0;
  if (nTab >= m_nFirstTab) {
    for (int i = m_nFirstTab; i < nTab; i++) x += GetTab(i).nWidth + m_nOverlap;
  } else {
    for (int i = nTab; i < m_nFirstTab; i++) x -= GetTab(i).nWidth + m_nOverlap;
  }
  return x;
}

int CGXTabBeam::TabFromX(int x) {
  // The search starts at the first visible tab, so scrolled-out tabs are not hit. Each span ends
  // where the next begins, which leaves no gap between tabs; beyond the last one the result is -1.
  for (int i = m_nFirstTab; i < m_nTabs; i++) {
    const int left = GetTabX(i);
    if (x >= left && x < left + GetTab(i).nWidth + m_nOverlap) return i;
  }
  return -1;
}

// Finds the last tab that fits in the client area with its whole width and overlap. When not even
// the first visible tab fits, that tab is returned, so the result does not drop below m_nFirstTab.
int CGXTabBeam::GetLastVisibleTab() {
  CRect client;
  GetClientRect(&client);
  int last = m_nFirstTab;
  for (int i = m_nFirstTab; i < m_nTabs; i++)
    if (GetTabX(i) + GetTab(i).nWidth + m_nOverlap <= client.right) last = i;
  return std::max(last, m_nFirstTab);
}

// A tab left of the view becomes the first visible one. For a tab to the right, the view moves one
// tab at a time until the tab fits or is itself the first, which ends the loop even in a very
// narrow beam. Nothing is invalidated here; that is left to the caller.
void CGXTabBeam::ScrollTabInView(int nTab) {
  if (nTab < 0 || nTab >= m_nTabs) return;
  if (nTab < m_nFirstTab) m_nFirstTab = nTab;
  while (m_nFirstTab < nTab && GetLastVisibleTab() < nTab) m_nFirstTab++;
}

void CGXTabBeam::SetCurSel(int nTab) {
  if (nTab < 0 || nTab >= m_nTabs) return;
  const BOOL changed = nTab != m_nCurrent;
  // The other selection marks are cleared only when the new tab was not marked. Moving the current
  // tab within a group of marked tabs thus keeps the group.
  if (!GetTab(nTab).bSel)
    for (int i = 0; i < m_nTabs; i++) GetTab(i).bSel = FALSE;
  GetTab(nTab).bSel = TRUE;
  m_nCurrent = nTab;
  ScrollTabInView(nTab);
  if (changed && m_hWnd) Invalidate(TRUE);
}

void CGXTabBeam::SelectTab(int x) {
  const int area = GetButtonAreaWidth();
  if (x < area) return;
  // The first m_nOverlap pixels after the buttons count as the tab before the first visible one.
  // With a button area of 68, an overlap of 8 and tab 3 first, a click at 70 picks tab 2 and a
  // click at 76 goes through TabFromX.
  int tab = x < area + m_nOverlap ? std::max(0, m_nFirstTab - 1) : TabFromX(x);
  if (tab < 0 || tab >= m_nTabs) return;
  CWnd* parent = GetParent();
  // The parent is asked synchronously, and a zero answer leaves the beam as it was. SwitchSheet
  // also answers zero for the sheet that is already active, so a click on its tab ends here.
  // kTabSelected is posted instead, so the sheets change after this click has been handled.
  if (parent && !parent->SendMessage(kCanSwitch, (WPARAM)tab, 0)) return;
  SetCurSel(tab);
  if (parent) parent->PostMessage(kTabSelected, (WPARAM)tab, 0);
}

// Returns the code of the usable button at a point, or -1. Codes 0 to 3 mean first, previous, next
// and last. An nExpected other than -1 accepts that button alone, and bExecute also performs the
// scroll.
int CGXTabBeam::HitTestButton(int x, int y, int nExpected, BOOL bExecute) {
  CRect client;
  GetClientRect(&client);
  if (!m_bShowButtons || x < 0 || x >= GetButtonAreaWidth() || y < 0 || y >= client.bottom) return -1;
  // A strip of two buttons has only codes 1 and 2, hence the shift. With 17-pixel buttons, x = 20
  // gives 20 / 17 = 1, which is code 1 among four buttons but code 2 among two.
  int button = x / m_nButtonSize + (m_nButtons == 2 ? 1 : 0);
  const BOOL back = button <= 1;
  // A back button counts as missed when the first tab already leads, and a forward button when the
  // last tab is fully visible, so scrolling stops at both ends.
  if (back && m_nFirstTab == 0) return -1;
  if (!back && GetLastVisibleTab() >= m_nTabs - 1) return -1;
  if (nExpected != -1 && button != nExpected) return -1;
  if (bExecute) ScrollTabs(button);
  return button;
}

void CGXTabBeam::ScrollTabs(int nCode) {
  // An open rename box was placed by its tab's old position, so it is closed before the tabs move.
  // This is sent, not posted, so the box is gone before m_nFirstTab changes.
  if (CWnd* parent = GetParent()) parent->SendMessage(kRenameCancelled, 0, 0);
  switch (nCode) {
    case 0: m_nFirstTab = 0; break;
    case 1: m_nFirstTab = std::max(0, m_nFirstTab - 1); break;
    // The inner max keeps the limit at 0 when there are no tabs; otherwise m_nFirstTab would
    // become -1. Scrolling does not change the current tab.
    case 2: m_nFirstTab = std::min(std::max(0, m_nTabs - 1), m_nFirstTab + 1); break;
    case 3: m_nFirstTab = std::max(0, m_nTabs - 1); break;
    default: return;
  }
  if (m_hWnd) Invalidate(TRUE);
}

void CGXTabBeam::TrackScrollButton(int nButton) {
  m_nPressedButton = nButton;
  // With the capture set, the button-up message reaches the beam even if the mouse has left it, so
  // the repeat can be stopped. The first timer tick comes after 200 ms, and OnTimer then shortens
  // the interval.
  SetCapture();
  HitTestButton(nButton == 1 ? 0 : m_nButtonSize, 0, nButton, TRUE);
  SetTimer(kScrollTimer, 200, nullptr);
  Invalidate(FALSE);
}

void CGXTabBeam::InsertTab(BOOL bFirst, LPCTSTR pszLabel, CWnd* pWnd, UINT, int nIndex, LPARAM) {
  auto* info = new CGXTabInfo;
  info->sLabel = pszLabel ? pszLabel : "";
  info->pExtra = pWnd;
  // A negative index or one past the end appends the tab.
  const int at = bFirst ? 0 : (nIndex < 0 || nIndex > m_nTabs ? m_nTabs : nIndex);
  m_TabInfo.InsertAt(at, info);
  // The count has to grow before RecalcTabWidth, which rejects an index not below m_nTabs. The
  // current index moves along with its tab: with tab 2 current, an insertion at 1 makes it 3.
  m_nTabs++;
  if (m_nCurrent >= at && m_nCurrent != -1) m_nCurrent++;
  RecalcTabWidth(at);
  if (m_hWnd) Invalidate(TRUE);
}

void CGXTabBeam::RemoveTab(int nTab) {
  if (nTab < 0 || nTab >= m_nTabs) return;
  delete m_TabInfo[nTab];
  m_TabInfo.RemoveAt(nTab);
  m_nTabs--;
  // Removing the current tab makes tab 0 current and scrolls back to the start. Removing an
  // earlier one only shifts the index, for example from 3 to 2. An empty beam has -1 as its
  // current tab. The parent is not told, so showing another sheet is up to the caller.
  if (nTab == m_nCurrent) m_nCurrent = m_nFirstTab = 0;
  else if (nTab < m_nCurrent) m_nCurrent--;
  if (m_nTabs == 0) m_nCurrent = -1;
  m_nFirstTab = std::min(m_nFirstTab, std::max(0, m_nTabs - 1));
  if (m_hWnd) Invalidate(TRUE);
}

// The label is measured in the bold font even for tabs drawn in the normal one, so widths stay put
// when the current tab changes. A label 40 pixels wide with an overlap of 8 gives 40 + 16 = 56.
// Call this after every label change, because the width is stored and not derived while painting.
void CGXTabBeam::RecalcTabWidth(int nTab) {
  if (nTab < 0 || nTab >= m_nTabs) return;
  if (!m_hFontBold) CreateFonts();
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, m_hFontBold);
  SIZE size{};
  const CString& label = GetTab(nTab).sLabel;
  ::GetTextExtentPoint32(dc, label, label.GetLength(), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);
  GetTab(nTab).nWidth = size.cx + 2 * m_nOverlap;
}

int CGXTabBeam::FindTab(const CWnd* pWnd) const {
  for (int i = 0; i < m_nTabs; i++)
    if (GetTab(i).pExtra == pWnd) return i;
  return -1;
}

void CGXTabBeam::DrawScrollButtons(CDC* pDC) {
  for (int b = 0; b < m_nButtons; b++) {
    CRect r(b * m_nButtonSize, 0, (b + 1) * m_nButtonSize, m_nButtonSize);
    // This must be the same mapping from place to code as in HitTestButton, or the pressed look
    // would appear on a different button from the one that acts.
    const int button = b + (m_nButtons == 2 ? 1 : 0);
    UINT state = button <= 1 ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
    if (button == m_nPressedButton) state |= DFCS_PUSHED;
    pDC->DrawFrameControl(&r, DFC_SCROLL, state);
  }
}

void CGXTabBeam::DrawTabs(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  const int h = client.Height();
  HPEN pen = ::CreatePen(PS_SOLID, 1, LookupSysColor(COLOR_WINDOWFRAME));
  HGDIOBJ oldPen = ::SelectObject(pDC->GetSafeHdc(), pen);
  pDC->SetBkMode(TRANSPARENT);
  // Tabs right to left so that each overlaps the one after it; the current tab last, on top.
  auto drawTab = [&](int i) {
    const int x = GetTabX(i), w = GetTab(i).nWidth;
    if (x + w + m_nOverlap < GetButtonAreaWidth()) return;
    const BOOL current = i == m_nCurrent;
    // The tab is a trapezoid with its wide side on top, against the sheet. With x = 69, width 56
    // and overlap 8, the top runs from 69 to 133 and the bottom from 77 to 125.
    POINT shape[4] = {{x, 0}, {x + w + m_nOverlap, 0}, {x + w, h - 1}, {x + m_nOverlap, h - 1}};
    HBRUSH brush = ::CreateSolidBrush(current ? LookupSysColor(COLOR_WINDOW) : LookupSysColor(COLOR_BTNFACE));
    HGDIOBJ oldBrush = ::SelectObject(pDC->GetSafeHdc(), brush);
    ::Polygon(pDC->GetSafeHdc(), shape, 4);
    ::SelectObject(pDC->GetSafeHdc(), oldBrush);
    ::DeleteObject(brush);
    HGDIOBJ oldFont = ::SelectObject(pDC->GetSafeHdc(), current ? m_hFontBold : m_hFontNormal);
    pDC->SetTextColor(LookupSysColor(COLOR_BTNTEXT));
    CRect text(x + m_nOverlap, 0, x + w, h);
    pDC->DrawText(GetTab(i).sLabel, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    ::SelectObject(pDC->GetSafeHdc(), oldFont);
  };
  for (int i = m_nTabs - 1; i >= m_nFirstTab; i--)
    if (i != m_nCurrent) drawTab(i);
  // A current tab that is scrolled out to the left is not drawn at all.
  if (m_nCurrent >= m_nFirstTab && m_nCurrent < m_nTabs) drawTab(m_nCurrent);
  ::SelectObject(pDC->GetSafeHdc(), oldPen);
  ::DeleteObject(pen);
}

void CGXTabBeam::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, LookupSysColor(COLOR_BTNFACE));
  // The tabs first, clipped out of the button area that covers them.
  const int save = dc.SaveDC();
  if (m_bShowButtons) dc.ExcludeClipRect(0, 0, GetButtonAreaWidth(), client.bottom);
  DrawTabs(&dc);
  // Restoring the device context drops the clip exclusion, without which the buttons could not be
  // drawn.
  dc.RestoreDC(save);
  if (m_bShowButtons) DrawScrollButtons(&dc);
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CGXTabBeam::OnEraseBkgnd(CDC*) { return TRUE; }

void CGXTabBeam::OnLButtonDown(UINT, CPoint point) {
  // A button that cannot scroll any further also yields -1. The x test below keeps such a click
  // from being taken for a click on a tab.
  const int button = HitTestButton(point.x, point.y);
  if (button != -1) TrackScrollButton(button);
  else if (point.x >= GetButtonAreaWidth()) SelectTab(point.x);
}

void CGXTabBeam::OnLButtonUp(UINT, CPoint) {
  if (m_nPressedButton == -1) return;
  KillTimer(kScrollTimer);
  m_nPressedButton = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate(FALSE);
}

void CGXTabBeam::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kScrollTimer || m_nPressedButton == -1) return;
  HitTestButton(m_nPressedButton == 1 ? 0 : m_nButtonSize, 0, m_nPressedButton, TRUE);
  // Setting a timer with the same id replaces the old one, so the repeat goes from the initial 200
  // ms to 50 ms while the button is held.
  SetTimer(kScrollTimer, 50, nullptr);
}

void CGXTabBeam::OnLButtonDblClk(UINT, CPoint point) {
  // The first click of the pair has already gone through SelectTab, so the tab is normally current
  // by now. Double-clicks in the button area are ignored.
  const int tab = TabFromX(point.x);
  if (tab != -1 && point.x >= GetButtonAreaWidth())
    if (CWnd* parent = GetParent()) parent->SendMessage(kStartRename, (WPARAM)tab, 0);
}

void CGXTabBeam::OnSettingChange(UINT, LPCTSTR) {
  m_nButtonSize = ::GetSystemMetrics(SM_CYHSCROLL);
  CreateFonts();
}

void CGXTabBeam::OnSysColorChange() {
  GXGetSysColorCache()->Refresh();
  Invalidate(TRUE);
}

// ---- rename box -----------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXEditLabelPopup, CEdit)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
  ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

BOOL CGXEditLabelPopup::Create(const RECT& rect, CWnd* pParentWnd) {
  // The box is a child of the tab window, not of the beam, so its GetParent calls reach the window
  // that handles the rename messages. ES_AUTOHSCROLL allows names longer than the box.
  return CEdit::Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect, pParentWnd, GX_IDC_TAB_NAME_EDIT);
}

void CGXEditLabelPopup::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* parent = GetParent();
  // The result must be posted, because its handler destroys the box and deletes this object.
  // Sending it would delete the object while its own key handler is still running.
  if (nChar == VK_RETURN && parent) parent->PostMessage(kRenameAccepted, 0, 0);
  else if (nChar == VK_ESCAPE && parent) parent->PostMessage(kRenameCancelled, 0, 0);
  else CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXEditLabelPopup::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // OnKeyDown has already dealt with Return and Escape; passing their characters on would make a
  // single-line edit control beep.
  if (nChar == '\r' || nChar == 27) return;
  CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CGXEditLabelPopup::OnKillFocus(CWnd* pNewWnd) {
  CEdit::OnKillFocus(pNewWnd);
  // Losing the focus discards the edit. Destroying the focused box after an accepted name also
  // leads here, but m_pEditLabel is null by then and the late cancel does nothing.
  if (CWnd* parent = GetParent()) parent->PostMessage(kRenameCancelled, 0, 0);
}

// In a dialog, Return and Escape would otherwise go to its default and cancel buttons instead of
// the box.
UINT CGXEditLabelPopup::OnGetDlgCode() { return (UINT)Default() | DLGC_WANTALLKEYS; }

// ---- tab window -----------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXTabWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_SETFOCUS()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_SETTINGCHANGE()
  ON_MESSAGE(kTabSelected, &CGXTabWnd::OnTabSelected)
  ON_MESSAGE(kStartRename, &CGXTabWnd::OnStartRename)
  ON_MESSAGE(kCanSwitch, &CGXTabWnd::OnCanSwitch)
  ON_MESSAGE(kRenameAccepted, &CGXTabWnd::OnRenameAccepted)
  ON_MESSAGE(kRenameCancelled, &CGXTabWnd::OnRenameCancelled)
END_MESSAGE_MAP()

namespace {

// The set of tab windows made by class name; only the keys matter, and each value just repeats its
// key. Objects created in code are not in it, which is how OnCreate and PostNcDestroy tell the two
// kinds apart.
CMapPtrToPtr& SelfDeletingTabWnds() {
  static CMapPtrToPtr map(10);
  return map;
}

// A window made by class name gets an object of its own that deletes itself when the window goes.
LRESULT CALLBACK TabWndClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wnd = new CGXTabWnd;
  wnd->Attach(hWnd);
  // This procedure handles only the window's first message. The object has to be attached and
  // listed before that message is passed on, since the handlers rely on both. From then on
  // AfxWndProc gets the messages directly.
  SelfDeletingTabWnds().SetAt(wnd, wnd);
  ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  return ::CallWindowProc(AfxWndProc, hWnd, message, wParam, lParam);
}

}  // namespace

// A null class selects the plain beam. The first tab window also sets up the shared library state:
// it adds its class to the scroll bar parents unless the list has it, and installs the name hook
// only if none is set, so later windows change nothing.
CGXTabWnd::CGXTabWnd(CRuntimeClass* pBeamClass)
    : m_pBeamClass(pBeamClass ? pBeamClass : RUNTIME_CLASS(CGXTabBeam)) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  BOOL known = FALSE;
  for (POSITION pos = state->m_ScrollBarParentClasses.GetHeadPosition(); pos;)
    known |= state->m_ScrollBarParentClasses.GetNext(pos) == RUNTIME_CLASS(CGXTabWnd);
  if (!known) state->AddScrollBarParentClass(RUNTIME_CLASS(CGXTabWnd));
  if (!state->m_pWindowNameHook) {
    auto* tabs = new CGXTabWndInterface;
    state->m_pWindowNameHook = tabs;
    state->AddOwnedImp(tabs);
  }
  m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
  m_cyBeamArea = m_cyHScroll + 2;
  m_hArrow = ::LoadCursor(nullptr, IDC_ARROW);
}

CGXTabWnd::~CGXTabWnd() {
  delete m_pEditLabel;
  m_pEditLabel = nullptr;
  // The window goes before the beam object, because the beam's own window is destroyed as a child
  // and its CGXTabBeam should still be there for that. When PostNcDestroy deletes the object,
  // m_hWnd is already null and this step is skipped.
  if (m_hWnd) DestroyWindow();
  delete m_pBeam;
}

LPCTSTR CGXTabWnd::RegisterWindowClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  if (!::GetClassInfo(hInstance, "CGXTabWnd", &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    // Unlike the beam's class, this one has a procedure that makes a CGXTabWnd for each window, so
    // a dialog template can name the class without any code of its own.
    wc.lpfnWndProc = TabWndClassProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "CGXTabWnd";
    if (!::RegisterClass(&wc)) AfxThrowResourceException();
  }
  return "CGXTabWnd";
}

BOOL CGXTabWnd::UnregisterWindowClass(HINSTANCE hInstance) { return ::UnregisterClass("CGXTabWnd", hInstance); }

void CGXTabWnd::PostNcDestroy() {
  void* value = nullptr;
  // Only objects made by TabWndClassProc delete themselves. End them by destroying the window; a
  // direct delete would bring the destructor through here and delete the object twice.
  if (SelfDeletingTabWnds().Lookup(this, value)) {
    SelfDeletingTabWnds().RemoveKey(this);
    delete this;
  }
}

BOOL CGXTabWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Keeps OnPaint from drawing over the beam, the bars and the sheets. OnCreate sets the same
  // style for windows made by class name, which do not pass through here.
  cs.style |= WS_CLIPCHILDREN;
  return CWnd::PreCreateWindow(cs);
}

BOOL CGXTabWnd::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // The scroll bar styles serve only as flags. They are removed before creation, as the window
  // would otherwise get bars of its own besides the child controls from CreateParts.
  m_bShowHorzBar = (dwStyle & WS_HSCROLL) != 0;
  m_bShowVertBar = (dwStyle & WS_VSCROLL) != 0;
  CRect rect(0, 0, 0, 0);
  // The class is not "CGXTabWnd", whose procedure would allocate a second object for this window.
  if (!CWnd::Create("GxMdiFrame", "", dwStyle & ~(WS_HSCROLL | WS_VSCROLL), rect, pParentWnd, nID))
    AfxThrowResourceException();
  CreateParts();
  return TRUE;
}

// A window made by class name (a dialog template) gets its bars, by its style's scroll-bar bits, and its beam as
// it is created: it has no Create call to make them.
int CGXTabWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  void* value = nullptr;
  // Create also brings its window through here, but such an object is not in the set. It returns
  // early, and Create then calls CreateParts itself.
  if (m_bCreated || !SelfDeletingTabWnds().Lookup(this, value)) return 0;
  m_bShowHorzBar = (lpCreateStruct->style & WS_HSCROLL) != 0;
  m_bShowVertBar = (lpCreateStruct->style & WS_VSCROLL) != 0;
  ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0);
  ModifyStyle(0, WS_CLIPCHILDREN);
  CreateParts();
  return 0;
}

void CGXTabWnd::CreateParts() {
  CRect rect(0, 0, 0, 0);
  if (m_bShowHorzBar && !m_wndHorz.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rect, this, 0xEA00))
    AfxThrowResourceException();
  if (m_bShowVertBar && !m_wndVert.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rect, this, 0xEA10))
    AfxThrowResourceException();
  // The size box in the corner, when a bar is shown inside a frame.
  if ((m_bShowHorzBar || m_bShowVertBar) && GetParentFrame() &&
      !m_wndSizeBox.Create(WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, rect, this, 0xEA20))
    AfxThrowResourceException();
  // The runtime class must be CGXTabBeam or derive from it, since the cast is not checked, and
  // must support CreateObject.
  m_pBeam = static_cast<CGXTabBeam*>(m_pBeamClass->CreateObject());
  if (!m_pBeam || !m_pBeam->Create(WS_VISIBLE, rect, this, 0xEA01)) AfxThrowResourceException();
  // Set last, because RecalcLayout does nothing until then and would otherwise use a beam that is
  // not there yet.
  m_bCreated = TRUE;
}

// The sheet gets what the strip and the vertical bar leave over. The subtraction comes to
// m_cyHScroll: with 17 there, m_cyBeamArea is 19 and 19 - 1 - 1 = 17. A client area of 400 by 300
// with a vertical bar leaves 383 by 283.
CRect CGXTabWnd::GetSheetRect() const {
  CRect rect;
  GetClientRect(&rect);
  const int s = 1;
  rect.bottom -= m_cyBeamArea - 1 - s;
  if (m_bShowVertBar) rect.right -= m_cyBeamArea - 1 - s;
  return rect;
}

// Places the beam, the gap, the horizontal bar and the size box side by side along the bottom.
// With a client area of 400 by 300, 17-pixel bars, a beam of 200 and a gap of 5, the beam ends at
// 200, the horizontal bar runs from 205 to 383 and the size box fills the rest. The moves are
// batched so the children change place together. Only the active sheet is resized; hidden ones get
// their size in ActivateSheet.
void CGXTabWnd::RecalcLayout() {
  if (!m_bCreated) return;
  CRect client;
  GetClientRect(&client);
  const CRect sheet = GetSheetRect();
  const int stripTop = sheet.bottom;
  const int stripH = client.bottom - stripTop;
  const int right = m_bShowVertBar ? sheet.right : client.right;
  // The width is limited for this layout only. m_nBeamWidth keeps its value.
  const int beamW = std::max(0, std::min(m_nBeamWidth, right));
  HDWP dwp = ::BeginDeferWindowPos(6);
  dwp = ::DeferWindowPos(dwp, m_pBeam->m_hWnd, nullptr, 0, stripTop, beamW, stripH, SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_wndHorz.m_hWnd) {
    const int left = std::min(right, beamW + m_cxSplitter);
    dwp = ::DeferWindowPos(dwp, m_wndHorz.m_hWnd, nullptr, left, stripTop, right - left, stripH,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (m_wndVert.m_hWnd)
    dwp = ::DeferWindowPos(dwp, m_wndVert.m_hWnd, nullptr, sheet.right, 0, client.right - sheet.right, sheet.bottom,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_wndSizeBox.m_hWnd)
    dwp = ::DeferWindowPos(dwp, m_wndSizeBox.m_hWnd, nullptr, right, stripTop, client.right - right, stripH,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_pActivePane && m_pActivePane->GetSafeHwnd())
    dwp = ::DeferWindowPos(dwp, m_pActivePane->m_hWnd, nullptr, sheet.left, sheet.top, sheet.Width(), sheet.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE);
  ::EndDeferWindowPos(dwp);
}

// The share is the beam's width in hundredths of a pixel, which keeps fractions over many resizes.
// A fixed part, the button area less 20, does not scale; the rest follows the window's width. With
// share 20000, button area 68 and a change from 400 to 600, it is (20000 - 4800) * 600 / 400 +
// 4800 = 27600, or 276 pixels. A zero share takes half the width. Without history a nonzero share
// stays as it is. The product can exceed 32 bits, hence long long.
int GxTabBeamShareAfterResize(int nShare, int nButtonArea, int nLastWidth, int cx, BOOL bHaveHistory) {
  const long long b = (long long)nButtonArea - 20;
  if (bHaveHistory && nShare != 0 && nLastWidth > 0)
    return (int)(((long long)nShare - b * 100) * cx / nLastWidth + b * 100);
  if (nShare == 0) return cx / 2 * 100;
  return nShare;
}

void CGXTabWnd::OnSize(UINT nType, int cx, int cy) {
  if (m_pActivePane) m_pActivePane->SendMessage(kParentResizing, 1, 0);
  // Minimized and empty sizes are skipped, so they neither shrink the beam nor become the base for
  // the next scaling.
  if (nType != SIZE_MINIMIZED && cx >= 1 && cx <= 32766 && cy >= 1 && cy <= 32766) {
    // If m_nBeamWidth was changed without its share, the share is rebuilt from it. Otherwise the
    // fraction survives: 27650 / 100 equals a width of 276 and is kept.
    if (m_nBeamWidthShare / 100 != m_nBeamWidth) m_nBeamWidthShare = m_nBeamWidth * 100;
    m_nBeamWidthShare = GxTabBeamShareAfterResize(m_nBeamWidthShare, m_pBeam ? m_pBeam->GetButtonAreaWidth() : 0,
                                                  m_nLastWidth, cx, m_pBeam && m_nLastWidth > 0);
    m_nBeamWidth = m_nBeamWidthShare / 100;
    m_nLastWidth = cx;
    RecalcLayout();
  }
  Default();
  UpdateWindow();
  if (m_pActivePane && m_pActivePane->GetSafeHwnd()) {
    m_pActivePane->SendMessage(kParentResizing, 0, 0);
    CRect rect;
    m_pActivePane->GetClientRect(&rect);
    // The active sheet gets a WM_SIZE even if its size did not change, and gets it after
    // kParentResizing 0 has ended the resize.
    m_pActivePane->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rect.Width(), rect.Height()));
  }
}

void CGXTabWnd::SaveScrollState(int nTab) {
  // ActivateSheet passes the result of FindTab straight in, so -1 has to be accepted.
  if (nTab < 0 || nTab >= m_pBeam->GetCount()) return;
  CGXTabInfo& tab = m_pBeam->GetTab(nTab);
  struct {
    CScrollBar* bar;
    SCROLLINFO* info;
  } bars[] = {{&m_wndVert, &tab.sbInfoVert}, {&m_wndHorz, &tab.sbInfoHorz}};
  for (auto& b : bars) {
    *b.info = EmptyScrollInfo();
    if (!b.bar->m_hWnd) continue;
    // If the full query fails, range and position are read separately and the page size stays
    // zero. A bar that does not exist leaves an empty state.
    if (!::GetScrollInfo(b.bar->m_hWnd, SB_CTL, b.info)) {
      int lo = 0, hi = 0;
      ::GetScrollRange(b.bar->m_hWnd, SB_CTL, &lo, &hi);
      b.info->nMin = lo, b.info->nMax = hi;
      b.info->nPos = b.info->nTrackPos = ::GetScrollPos(b.bar->m_hWnd, SB_CTL);
    }
  }
}

// The saved structures carry SIF_ALL, so range, page and position are all put back on the shared
// bars.
void CGXTabWnd::RestoreScrollState(int nTab) {
  if (nTab < 0 || nTab >= m_pBeam->GetCount()) return;
  CGXTabInfo& tab = m_pBeam->GetTab(nTab);
  if (m_wndVert.m_hWnd) ::SetScrollInfo(m_wndVert.m_hWnd, SB_CTL, &tab.sbInfoVert, TRUE);
  if (m_wndHorz.m_hWnd) ::SetScrollInfo(m_wndHorz.m_hWnd, SB_CTL, &tab.sbInfoHorz, TRUE);
}

void CGXTabWnd::AttachWnd(CWnd* pWnd, LPCTSTR pszLabel) {
  if (!pWnd) return;
  // No usable WM_SIZE has arrived yet, so the children are laid out here.
  if (m_nLastWidth == 0) RecalcLayout();
  const CRect sheet = GetSheetRect();
  pWnd->MoveWindow(sheet, FALSE);
  m_pBeam->InsertTab(FALSE, pszLabel, pWnd, 0, -1, 0);
  const int tab = m_pBeam->FindTab(pWnd);
  // A sheet's own scroll bars are hidden because the tab window's bars serve all sheets.
  pWnd->ShowScrollBar(SB_BOTH, FALSE);
  // The first sheet attached becomes the active one; later ones stay hidden until their tab is
  // chosen. Each is told its index, and its saved scroll state starts from whatever the shared
  // bars hold now.
  if (!m_pActivePane) {
    m_pActivePane = pWnd;
    m_pBeam->SetCurSel(tab);
    pWnd->ShowWindow(SW_SHOW);
    pWnd->SetActiveWindow();
  } else {
    pWnd->ShowWindow(SW_HIDE);
  }
  pWnd->SendMessage(kTabIndex, (WPARAM)tab, 0);
  SaveScrollState(tab);
}

// Decides whether a switch may happen, without showing or hiding anything. FALSE also means that
// the sheet is already active. Otherwise the switch is refused only when both sheets answer zero;
// after a nonzero answer from the active sheet the new one is not asked. A click gets here twice,
// from OnCanSwitch and again from ActivateSheet, so sheets must cope with a repeated
// kSheetActivate.
BOOL CGXTabWnd::SwitchSheet(int nTab) {
  if (nTab < 0 || nTab >= m_pBeam->GetCount()) return FALSE;
  CWnd* target = m_pBeam->GetTab(nTab).pExtra;
  if (target == m_pActivePane) return FALSE;
  if (m_pActivePane && target && !m_pActivePane->SendMessage(kSheetActivate, 0, 0) &&
      !target->SendMessage(kSheetActivate, 1, 0))
    return FALSE;
  if (m_pActivePane && m_pActivePane->GetSafeHwnd()) m_pActivePane->SetFocus();
  return TRUE;
}

void CGXTabWnd::ActivateSheet(CWnd* pWnd) {
  const int tab = m_pBeam->FindTab(pWnd);
  if (tab < 0) return;
  if (m_pActivePane) {
    if (!SwitchSheet(tab)) return;
    // The old sheet's scroll state has to be saved while m_pActivePane still points to it and
    // before RestoreScrollState overwrites the shared bars.
    SaveScrollState(m_pBeam->FindTab(m_pActivePane));
    m_pActivePane->ShowWindow(SW_HIDE);
  }
  m_pBeam->ScrollTabInView(tab);
  if (m_pBeam->GetCurSel() != tab) m_pBeam->SetCurSel(tab);
  m_pBeam->UpdateWindow();

  RestoreScrollState(tab);
  // This must precede RecalcLayout, which sizes whichever sheet is active.
  m_pActivePane = pWnd;
  pWnd->SetActiveWindow();
  pWnd->ShowWindow(SW_SHOW);
  pWnd->SetFocus();
  // A frame keeps track of its active view, so a sheet that is a view must be made active there
  // too. Other windows skip this step.
  if (auto* view = dynamic_cast<CView*>(pWnd))
    if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(view);
  pWnd->Invalidate(TRUE);
  pWnd->MoveWindow(GetSheetRect(), FALSE);
  RecalcLayout();
}

// A null label becomes an empty one. bNotify says whether the sheet hears of the change through
// kNameChanged; the name hook passes FALSE.
void CGXTabWnd::SetTabName(int nTab, LPCTSTR pszLabel, BOOL bNotify) {
  if (nTab < 0 || nTab >= m_pBeam->GetCount()) return;
  m_pBeam->GetTab(nTab).sLabel = pszLabel ? pszLabel : "";
  m_pBeam->RecalcTabWidth(nTab);
  m_pBeam->Invalidate(TRUE);
  if (bNotify)
    if (CWnd* sheet = m_pBeam->GetTab(nTab).pExtra) sheet->SendMessage(kNameChanged, (WPARAM)nTab, 0);
}

CString CGXTabWnd::GetTabName(int nTab) const {
  return nTab >= 0 && nTab < m_pBeam->GetCount() ? m_pBeam->GetTab(nTab).sLabel : CString();
}

LRESULT CGXTabWnd::OnTabSelected(WPARAM wParam, LPARAM) {
  const int tab = (int)wParam;
  // The message was posted, so the tab may have been removed in the meantime and the index is
  // checked again.
  if (tab < 0 || tab >= m_pBeam->GetCount()) return 0;
  CWnd* sheet = m_pBeam->GetTab(tab).pExtra;
  if (sheet != m_pActivePane) {
    ActivateSheet(sheet);
  } else {
    MSG msg;
    if (!::PeekMessage(&msg, m_hWnd, kStartRename, kStartRename, PM_NOREMOVE) && sheet) {
      sheet->SetFocus();
      sheet->Invalidate(TRUE);
    }
  }
  return 0;
}

LRESULT CGXTabWnd::OnCanSwitch(WPARAM wParam, LPARAM) { return SwitchSheet((int)wParam); }

LRESULT CGXTabWnd::OnStartRename(WPARAM wParam, LPARAM) {
  const int tab = (int)wParam;
  // Only one rename box may be open at a time. The sheet then has to agree by a nonzero answer, so
  // a window that does not handle the message cannot have its tab renamed.
  if (tab < 0 || tab >= m_pBeam->GetCount() || m_pEditLabel) return 0;
  CWnd* sheet = m_pBeam->GetTab(tab).pExtra;
  if (!sheet || !sheet->SendMessage(WM_USER + 912, 0, 0)) return 0;
  OpenLabelEditor(tab);
  return 0;
}

void CGXTabWnd::OpenLabelEditor(int nTab) {
  CRect beam;
  m_pBeam->GetWindowRect(&beam);
  ScreenToClient(&beam);
  HDC dc = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, m_pBeam->m_hFontNormal);
  SIZE wide{};
  ::GetTextExtentPoint32(dc, "W", 1, &wide);
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  ::SelectObject(dc, old);
  ::ReleaseDC(nullptr, dc);

  // The box is 15 capital W wide but no wider than the beam: a W of 14 pixels gives 210. It is
  // then moved left if it would pass the beam's right edge. Positions are relative to the beam
  // until beam.left and beam.top are added.
  const int w = std::min<int>(15 * wide.cx, beam.Width());
  int left = m_pBeam->GetTabX(nTab);
  if (left + w > beam.Width()) left = std::max(0, beam.Width() - w);
  if (left < 0) left = 0;
  const int h = tm.tmHeight, d = ::GetSystemMetrics(SM_CYDLGFRAME);
  const int top = std::max(0, beam.Height() - 2 * (h + d));
  CRect rect(beam.left + left, beam.top + top, beam.left + left + w, beam.top + top + h + 4 * d);

  // Pending painting is finished before the box appears on top.
  UpdateWindow();
  m_pEditLabel = new CGXEditLabelPopup;
  if (!m_pEditLabel->Create(rect, this)) {
    delete m_pEditLabel;
    m_pEditLabel = nullptr;
    return;
  }
  m_pEditLabel->SetWindowText(m_pBeam->GetTab(nTab).sLabel);
  m_pEditLabel->SendMessage(WM_SETFONT, (WPARAM)m_pBeam->m_hFontNormal, 0);
  m_pEditLabel->SetFocus();
}

LRESULT CGXTabWnd::OnRenameAccepted(WPARAM, LPARAM) {
  if (!m_pEditLabel) return 0;
  CString text;
  // The text has to be read before the window is destroyed. m_pEditLabel is cleared before
  // DestroyWindow so that the cancel posted on losing the focus finds no box.
  m_pEditLabel->GetWindowText(text);
  CGXEditLabelPopup* box = m_pEditLabel;
  m_pEditLabel = nullptr;
  box->DestroyWindow();
  delete box;
  // The new name goes to the beam's current tab, as the message carries no index. An empty text is
  // accepted.
  const int tab = m_pBeam->GetCurSel();
  if (tab < 0) return 0;
  m_pBeam->GetTab(tab).sLabel = text;
  m_pBeam->RecalcTabWidth(tab);
  m_pBeam->Invalidate(TRUE);
  if (CWnd* sheet = m_pBeam->GetTab(tab).pExtra) sheet->SendMessage(kNameChanged, (WPARAM)tab, 0);
  return 0;
}

LRESULT CGXTabWnd::OnRenameCancelled(WPARAM, LPARAM) {
  // Cancels also come from ScrollTabs and from a box that is already closed, so finding none is
  // normal.
  if (!m_pEditLabel) return 0;
  CGXEditLabelPopup* box = m_pEditLabel;
  m_pEditLabel = nullptr;
  box->DestroyWindow();
  delete box;
  return 0;
}

void CGXTabWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // The active sheet gets the message as if the shared bar were its own, with the bar's handle to
  // read from. MAKEWPARAM keeps only 16 bits of the position, so larger ones must be fetched from
  // the bar.
  if (m_pActivePane) m_pActivePane->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
}

void CGXTabWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (m_pActivePane) m_pActivePane->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), (LPARAM)pScrollBar->GetSafeHwnd());
}

void CGXTabWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // PtInRect leaves out the right edge, so a beam of 200 and a gap of 5 can be grabbed at 201 to
  // 205. OnSetCursor tests the same pixels with its own comparisons; change the two together.
  const CRect gap(m_nBeamWidth + 1, client.bottom - m_cyHScroll, m_nBeamWidth + 1 + m_cxSplitter, client.bottom);
  if (gap.PtInRect(point)) {
    m_bDragging = TRUE;
    SetCapture();
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CGXTabWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bDragging) return CWnd::OnMouseMove(nFlags, point);
  CRect client;
  GetClientRect(&client);
  const int low = m_pBeam->GetButtonAreaWidth() + 20, high = client.Width() - 2 * m_cyBeamArea;
  // The lower limit is applied last and wins in a narrow window. With a button area of 68 and a
  // beam area of 19 the limits are 88 and 362 at a width of 400; at a width of 100 the upper one
  // is only 62, and the beam stays at 88.
  m_nBeamWidth = std::max(low, std::min<int>(point.x, high));
  // Setting the share as well makes the next resize scale from the dragged width.
  m_nBeamWidthShare = m_nBeamWidth * 100;
  RecalcLayout();
}

void CGXTabWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bDragging) return CWnd::OnLButtonUp(nFlags, point);
  m_bDragging = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_pBeam->Invalidate(TRUE);
}

BOOL CGXTabWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  CRect client;
  GetClientRect(&client);
  if (pWnd == this && point.x > m_nBeamWidth && point.x <= m_nBeamWidth + m_cxSplitter &&
      point.y >= client.bottom - m_cyHScroll) {
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
    // TRUE ends the cursor handling; passing the message on would set the class cursor again.
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CGXTabWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Only the gap beside the beam and the strip edges show; the children cover the rest.
  const CRect sheet = GetSheetRect();
  CRect strip(0, sheet.bottom, client.right, client.bottom);
  dc.FillSolidRect(&strip, LookupSysColor(COLOR_BTNFACE));
  CRect gap(m_nBeamWidth, sheet.bottom, m_nBeamWidth + m_cxSplitter, client.bottom);
  dc.Draw3dRect(&gap, LookupSysColor(COLOR_BTNHIGHLIGHT), LookupSysColor(COLOR_BTNSHADOW));
}

BOOL CGXTabWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CGXTabWnd::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  // Focus given to the tab window is meant for the sheet. When it comes from the sheet itself it
  // is not sent back, so the sheet is able to give it up.
  if (m_pActivePane && pOldWnd != m_pActivePane && m_pActivePane->GetSafeHwnd()) m_pActivePane->SetFocus();
}

void CGXTabWnd::OnSysColorChange() { GXGetSysColorCache()->Refresh(); }

void CGXTabWnd::OnSettingChange(UINT, LPCTSTR) {
  m_cxVScroll = ::GetSystemMetrics(SM_CXVSCROLL);
  m_cyHScroll = ::GetSystemMetrics(SM_CYHSCROLL);
  // These must follow the same formulas as in the constructor, since GetSheetRect and the
  // splitter's hit test depend on them.
  m_cyBeamArea = m_cyHScroll + 2;
  RecalcLayout();
}

// ---- tab-window interface -------------------------------------------------------------------------------------------

namespace {

// The tab window a sheet lies in, once it has its beam (a sheet may be set up while its tab window is made).
CGXTabWnd* TabWndOf(CWnd* pWnd) {
  if (!pWnd || !pWnd->GetSafeHwnd()) return nullptr;
  // FromHandlePermanent finds only windows that already have a lasting object and makes no
  // temporary one. Just the direct parent is looked at, so a window nested deeper in a sheet is
  // not matched.
  auto* tabs = dynamic_cast<CGXTabWnd*>(CWnd::FromHandlePermanent(::GetParent(pWnd->m_hWnd)));
  return tabs && tabs->HasBeam() ? tabs : nullptr;
}

}  // namespace

void CGXTabWndInterface::SetWindowName(CWnd* pWnd, LPCTSTR pszName, BOOL bSet) {
  CGXTabWnd* tabs = TabWndOf(pWnd);
  // A call without bSet is ignored. The name is set without notifying the sheet.
  if (!tabs || !bSet) return;
  const int tab = tabs->GetBeam().FindTab(pWnd);
  if (tab >= 0) tabs->SetTabName(tab, pszName, FALSE);
}

BOOL CGXTabWndInterface::GetWindowName(CString& sName, CWnd* pWnd, LPARAM lArgument) {
  CGXTabWnd* tabs = TabWndOf(pWnd);
  if (!tabs) return FALSE;
  // A valid index in lArgument takes precedence over pWnd: with three tabs, 1 gives the name of
  // tab 1 even if pWnd is on tab 2, while -1 or 3 falls back to the tab of pWnd. On FALSE sName is
  // left untouched.
  int tab = (int)lArgument;
  if (tab < 0 || tab >= tabs->GetBeam().GetCount()) tab = tabs->GetBeam().FindTab(pWnd);
  if (tab < 0) return FALSE;
  sName = tabs->GetTabName(tab);
  return TRUE;
}
