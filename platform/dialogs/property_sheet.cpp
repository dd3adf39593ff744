/*
 * Runs a tabbed property sheet whose pages are child dialogs. DoModal builds a template with only
 * the buttons and binds the window to the sheet object; WM_INITDIALOG then lays out tabs, page
 * area and buttons and opens the start page. A page gets its window the first time it is shown,
 * and a page without a window is passed over when the sheet applies or resets. Moving between
 * pages and applying both ask the active page's OnKillActive first, so a page with bad input stays
 * in front. The tabs are no controls: the sheet paints them and tests clicks against the
 * rectangles Layout stored.
 */
#include "platform/dialogs/property_sheet.h"

#include <algorithm>

#include "platform/base/screen_scale.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)
IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet's sizes on the classic screen, grown with the screen's scale.
int Px(int classic) { return platform::ScaleToScreen(classic); }

// Handles nothing itself; the messages are dealt with by the sheet object bound to the window.
INT_PTR CALLBACK SheetDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

bool HelpEnabled() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszHelpFilePath && *app->m_pszHelpFilePath;
}

// Gives each message of the modal loop to the PreTranslateMessage methods, from the window it is
// meant for up to the sheet. This is how pages and sheet see keys before the controls do.
bool SheetFilter(MSG* msg, void* context) {
  auto* sheet = static_cast<CPropertySheet*>(context);
  return sheet->m_hWnd && CWnd::WalkPreTranslateTree(sheet->m_hWnd, msg);
}

// A page's template read from the resources, or false.
bool PageTemplate(LPCTSTR name, platform::DialogTemplate* t) {
  size_t size = 0;
  const DLGTEMPLATE* bytes = platform::FindDialogTemplate(AfxFindResourceHandle(name, RT_DIALOG), name, &size);
  return bytes && platform::ParseDialogTemplate(bytes, size, t);
}

}  // namespace

// ---- CPropertyPage ----------------------------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CPropertyPage(MAKEINTRESOURCE(nIDTemplate), nIDCaption) {
  m_nIDHelp = nIDTemplate;
}

CPropertyPage::CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption) : CDialog(lpszTemplateName) {
  m_psp.dwSize = sizeof m_psp;
  m_psp.dwFlags = HelpEnabled() ? PSP_HASHELP : PSP_DEFAULT;
  m_psp.pszTemplate = m_lpszTemplateName;
  // Without a caption string PSP_USETITLE stays off, and Layout takes the title from the
  // template's caption instead.
  if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
    m_psp.pszTitle = m_strCaption;
    m_psp.dwFlags |= PSP_USETITLE;
  }
}

// Turns the page's own template into that of a child window. WS_VISIBLE is taken out so the page
// stays hidden until SetActivePage has placed and accepted it, and DS_CONTROL lets the Tab key
// pass between the page's controls and the sheet's buttons.
BOOL CPropertyPage::CreatePage(CPropertySheet* sheet) {
  platform::DialogTemplate t;
  if (!PageTemplate(m_lpszTemplateName, &t)) return FALSE;
  // A page is a control-like child of the sheet, without frame or caption.
  t.style = (t.style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_THICKFRAME | WS_VISIBLE |
                         WS_DISABLED)) | WS_CHILD | DS_CONTROL;
  t.exStyle &= ~WS_EX_DLGMODALFRAME;
  t.x = t.y = 0;
  m_childTemplate = platform::BuildDialogTemplate(t);
  m_pSheet = sheet;
  return CreateIndirect((LPCDLGTEMPLATE)m_childTemplate.data(), sheet);
}

BOOL CPropertyPage::OnSetActive() {
  if (m_bFirstSetActive)
    m_bFirstSetActive = FALSE;  // OnInitDialog has just filled the controls
  else
    UpdateData(FALSE);
  return TRUE;
}

// Moves the controls' contents into the members. FALSE, when a check fails, stops both a change of
// page and Apply.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
// Goes through OnOK, so a page that overrides only OnOK is saved by the Apply button as well as by
// OK.
BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::SetModified(BOOL bChanged) {
  m_bModified = bChanged;
  if (!m_pSheet || !m_pSheet->m_hWnd) return;
  bool any = false;
  // Apply stays enabled while at least one page has changes, so clearing one page's mark does not
  // grey it for the others.
  for (CPropertyPage* p : m_pSheet->m_pages) any |= p->m_bModified != FALSE;
  if (HWND apply = ::GetDlgItem(m_pSheet->m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, any);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg) {
  // Enter and Esc belong to the sheet's buttons unless the control takes them.
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    // The control with the key is asked first. Unless it wants all keys, FALSE passes the key on
    // up to the sheet, where otherwise the page, a dialog itself, would take it.
    LRESULT code = ::SendMessage(pMsg->hwnd, WM_GETDLGCODE, pMsg->wParam, (LPARAM)pMsg);
    if (!(code & DLGC_WANTALLKEYS)) return FALSE;
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// ---- CPropertySheet ---------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPropertySheet, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CPropertySheet::HandleInitDialog)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) {
  if (pszCaption) m_strCaption = pszCaption;
  CommonConstruct(pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage) {
  m_strCaption.LoadString(nIDCaption);
  CommonConstruct(pParentWnd, iSelectPage);
}

void CPropertySheet::CommonConstruct(CWnd* pParentWnd, UINT iSelectPage) {
  m_psh.dwSize = sizeof m_psh;
  m_psh.dwFlags = PSH_PROPSHEETPAGE | (HelpEnabled() ? PSH_HASHELP : 0);
  // The index is not checked here, since no pages have been added yet; OnInitDialog does that.
  m_psh.nStartPage = iSelectPage;
  m_pParentWnd = pParentWnd;
}

CPropertySheet::~CPropertySheet() {
  if (m_hWnd) DestroyWindow();
}

// The sheet keeps the pointer and does not delete the page, so the page must live as long as it is
// in the sheet.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  if (!pPage) return;
  pPage->m_pSheet = this;
  m_pages.push_back(pPage);
  if (m_hWnd) {
    Layout();
    Invalidate();
  }
}

void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= (int)m_pages.size()) return;
  CPropertyPage* p = m_pages[(size_t)nPage];
  if (p->m_hWnd) p->DestroyWindow();
  m_pages.erase(m_pages.begin() + nPage);
  if (m_active == nPage) {
    // The old index may already name the next page, so it is cleared before another page is
    // chosen; otherwise SetActivePage could take that page for the active one and do nothing.
    // Removing the last of three active pages, index 2, opens index 1.
    m_active = -1;
    if (!m_pages.empty()) SetActivePage(std::min(nPage, (int)m_pages.size() - 1));
  } else if (m_active > nPage) {
    // The pages behind the removed one move down: with page 2 active, removing page 0 makes it
    // page 1.
    --m_active;
  }
  if (m_hWnd) Invalidate();
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < (int)m_pages.size() ? m_pages[(size_t)nPage] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : (int)(it - m_pages.begin());
}

RECT CPropertySheet::GetTabRect(int nPage) const {
  return nPage >= 0 && nPage < (int)m_tabs.size() ? m_tabs[(size_t)nPage] : RECT{};
}

// Changes pages in an order that can stop without harm to the old page: the old one agrees to
// leave, the new one is created and placed, then agrees to open, and only then is the old one
// hidden. A refusal at any step leaves the old page showing and active.
BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= (int)m_pages.size()) return FALSE;
  // Before the sheet has a window the choice is only noted, as the page to start with.
  if (!m_hWnd) {
    m_psh.nStartPage = (UINT)nPage;
    return TRUE;
  }
  if (nPage == m_active) return TRUE;
  CPropertyPage* old = GetActivePage();
  if (old && old->m_hWnd && !old->OnKillActive()) return FALSE;
  CPropertyPage* page = m_pages[(size_t)nPage];
  if (!page->m_hWnd && !page->CreatePage(this)) return FALSE;
  ::SetWindowPos(page->m_hWnd, nullptr, m_pageRect.left, m_pageRect.top, m_pageRect.right - m_pageRect.left,
                 m_pageRect.bottom - m_pageRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!page->OnSetActive()) return FALSE;
  if (old && old->m_hWnd) old->ShowWindow(SW_HIDE);
  m_active = nPage;
  page->ShowWindow(SW_SHOW);
  HWND first = ::GetNextDlgTabItem(page->m_hWnd, nullptr, FALSE);
  if (first && ::IsWindowVisible(m_hWnd)) ::SetFocus(first);
  Invalidate();
  return TRUE;
}

void CPropertySheet::Layout() {
  // The largest page sets the page area; tabs along its top, buttons under it.
  HDC dc = ::GetDC(m_hWnd);
  // The sheet's own font is used here and in OnPaint, so the measured tab widths fit the painted
  // titles.
  HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  TEXTMETRIC tm{};
  ::GetTextMetrics(dc, &tm);
  m_tabHeight = tm.tmHeight + 8;
  SIZE page{0, 0};
  m_tabs.clear();
  int x = Px(7) + 2;
  for (CPropertyPage* p : m_pages) {
    platform::DialogTemplate t;
    // The size comes from the template, so a page that has never been opened counts as well.
    if (PageTemplate(p->m_lpszTemplateName, &t)) {
      SIZE s = platform::DialogTemplatePixelSize(t);
      page.cx = std::max(page.cx, s.cx);
      page.cy = std::max(page.cy, s.cy);
      if (!(p->m_psp.dwFlags & PSP_USETITLE)) p->m_strCaption = t.caption.c_str();
    }
    SIZE text{};
    CString title = p->m_strCaption;
    ::GetTextExtentPoint32(dc, title, title.GetLength(), &text);
    // A title 40 pixels wide gets a tab of 52, and the next tab starts right where it ends.
    m_tabs.push_back(RECT{x, Px(7), x + text.cx + 12, Px(7) + m_tabHeight});
    x += text.cx + 12;
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  // Apply and Help may be absent, so the buttons are counted from what is really in the window.
  int buttons = 0;
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP})
    if (::GetDlgItem(m_hWnd, id)) ++buttons;
  int buttonsW = buttons * Px(75) + (buttons - 1) * Px(6);
  // The widest of three things decides: the largest page with 2 pixels of edge on each side, the
  // row of buttons, or the row of tabs.
  int frameW = std::max({(int)page.cx + 4, buttonsW, x - Px(7)});
  // The page area lies 2 pixels inside the frame that OnPaint draws round it; the two must change
  // together.
  m_pageRect = RECT{Px(7) + 2, Px(7) + m_tabHeight + 2, Px(7) + 2 + frameW - 4,
                    Px(7) + m_tabHeight + 2 + (int)page.cy};
  int clientW = frameW + 2 * Px(7);
  int by = m_pageRect.bottom + 2 + Px(7);
  int bx = clientW - Px(7) - buttonsW;
  for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP})
    if (HWND b = ::GetDlgItem(m_hWnd, id)) {
      ::MoveWindow(b, bx, by, Px(75), Px(23), FALSE);
      bx += Px(75) + Px(6);
    }
  RECT r{0, 0, clientW, by + Px(23) + Px(7)};
  ::AdjustWindowRectEx(&r, GetStyle(), FALSE, GetExStyle());
  int w = r.right - r.left, h = r.bottom - r.top;
  RECT work, around;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  around = work;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &around);
  // Centred on the owner, then moved into the work area. The left and top limits are applied last,
  // so a sheet larger than the screen still shows its caption.
  int px = std::max((int)work.left, std::min((int)(around.left + (around.right - around.left - w) / 2), (int)work.right - w));
  int py = std::max((int)work.top, std::min((int)(around.top + (around.bottom - around.top - h) / 2), (int)work.bottom - h));
  ::SetWindowPos(m_hWnd, nullptr, px, py, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CPropertySheet::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CPropertySheet::OnInitDialog() {
  if ((m_psh.dwFlags & PSH_USEHICON) && m_psh.hIcon) {
    SendMessage(WM_SETICON, TRUE, (LPARAM)m_psh.hIcon);
    SendMessage(WM_SETICON, FALSE, (LPARAM)m_psh.hIcon);
  }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
  // Must come before the first page is opened, because SetActivePage puts the page into the area
  // worked out here.
  Layout();
  // A start page that does not exist, such as 5 in a sheet of three, becomes page 0. Page 0 is
  // also tried when the chosen page refuses to open.
  int start = m_psh.nStartPage < m_pages.size() ? (int)m_psh.nStartPage : 0;
  if (!SetActivePage(start)) SetActivePage(0);
  return FALSE;  // the page's first control has the focus
}

// Answers the id the sheet was ended with, or -1 when it is already open, has no pages or cannot
// be created.
INT_PTR CPropertySheet::DoModal() {
  if (m_hWnd || m_pages.empty()) return -1;
  bool help = (m_psh.dwFlags & PSH_HASHELP) != 0;
  for (CPropertyPage* p : m_pages) help |= (p->m_psp.dwFlags & PSP_HASHELP) != 0;
  platform::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.caption = m_psh.pszCaption ? m_psh.pszCaption : (LPCTSTR)m_strCaption;
  t.pointSize = 8;
  t.face = "MS Shell Dlg";
  // The buttons get no place or size here; Layout gives them both.
  auto button = [&](int id, const char* text, DWORD style) { t.AddItem("Button", text, id, 0, 0, 0, 0, WS_TABSTOP | style); };
  button(IDOK, "OK", 1 /* default push button */ | WS_GROUP);
  button(IDCANCEL, "Cancel", 0);
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) button(ID_APPLY_NOW, "&Apply", 0);
  if (help) button(IDHELP, "Help", 0);
  std::vector<BYTE> bytes = platform::BuildDialogTemplate(t);
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent) {
    CWnd* main = AfxGetMainWnd();
    parent = main && main->m_hWnd && ::IsWindow(main->m_hWnd) ? main->m_hWnd : ::GetActiveWindow();
  }
  HWND owner = parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
  // Cleared before the window is made, since WM_INITDIALOG opens the first page during creation
  // and an index left from an earlier run would look like the active page.
  m_active = -1;
  AfxHookWindowCreate(this);
  HWND h = platform::CreateDialogFromTemplate(AfxGetInstanceHandle(), bytes.data(), bytes.size(), owner,
                                              SheetDlgProc, 0);
  AfxUnhookWindowCreate();
  if (!h) {
    if (m_hWnd) Detach();
    return -1;
  }
  platform::ModalDialogOptions options;
  options.filter = SheetFilter;
  options.context = this;
  INT_PTR result = platform::RunModalDialog(h, owner, options);
  // Only the windows go; the page objects keep their members, so the caller can read the results
  // after DoModal.
  for (CPropertyPage* p : m_pages)
    if (p->m_hWnd) p->DestroyWindow();
  if (::IsWindow(h)) ::DestroyWindow(h);
  if (m_hWnd == h) Detach();
  m_active = -1;
  return result;
}

// Takes in the active page's input, then applies the pages in order. A page left earlier has
// already passed OnKillActive. When a page refuses, the ones before it have been applied, the rest
// are not reached and the Apply button keeps its state.
bool CPropertySheet::Apply() {
  CPropertyPage* active = GetActivePage();
  if (active && active->m_hWnd && !active->OnKillActive()) return false;
  for (CPropertyPage* p : m_pages) {
    if (!p->m_hWnd) continue;
    if (!p->OnApply()) return false;
    p->m_bModified = FALSE;
  }
  if (HWND apply = ::GetDlgItem(m_hWnd, ID_APPLY_NOW)) ::EnableWindow(apply, FALSE);
  return true;
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDOK:
      // A refused page keeps the sheet open.
      if (!Apply()) return TRUE;
      EndDialog(IDOK);
      return TRUE;
    case IDCANCEL:
      for (CPropertyPage* p : m_pages)
        if (p->m_hWnd) p->OnReset();
      EndDialog(IDCANCEL);
      return TRUE;
    case ID_APPLY_NOW:
      Apply();
      return TRUE;
    case IDHELP:
      return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

// Ends the modal loop; DoModal then destroys the windows.
void CPropertySheet::EndDialog(int nEndID) { ::EndDialog(m_hWnd, nEndID); }

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg) {
  // Ctrl+Tab and Ctrl+Shift+Tab pass between pages.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_TAB && ::GetKeyState(VK_CONTROL) < 0 && !m_pages.empty()) {
    int n = (int)m_pages.size();
    // Going back adds n - 1 in place of taking 1 away, which keeps the sum from going negative:
    // with three pages, back from 0 gives 2 % 3 = 2, and forward from 2 gives 3 % 3 = 0.
    SetActivePage((m_active + (::GetKeyState(VK_SHIFT) < 0 ? n - 1 : 1)) % n);
    return TRUE;
  }
  return PreTranslateInput(pMsg);
}

void CPropertySheet::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT frame{m_pageRect.left - 2, m_pageRect.top - 2, m_pageRect.right + 2, m_pageRect.bottom + 2};
  ::DrawEdge(dc, &frame, EDGE_RAISED, BF_RECT);
  HGDIOBJ old = ::SelectObject(dc, (HGDIOBJ)::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, ::GetSysColor(COLOR_BTNTEXT));
  HBRUSH light = ::GetSysColorBrush(COLOR_BTNHIGHLIGHT), dark = ::GetSysColorBrush(COLOR_BTNSHADOW),
         face = ::GetSysColorBrush(COLOR_3DFACE);
  for (size_t i = 0; i < m_tabs.size(); ++i) {
    RECT r = m_tabs[i];
    bool active = (int)i == m_active;
    // The active tab grows by 2 pixels on each side while the others start 2 pixels lower, which
    // brings it to the front.
    if (active) InflateRect(&r, 2, 0);
    else r.top += 2;
    // One pixel further down, the active tab covers the frame's outer line and so joins the page.
    r.bottom = frame.top + (active ? 1 : 0);
    RECT fill{r.left + 1, r.top + 1, r.right - 1, r.bottom};
    ::FillRect(dc, &fill, face);
    RECT left{r.left, r.top + 1, r.left + 1, r.bottom}, top{r.left + 1, r.top, r.right - 1, r.top + 1},
        right{r.right - 1, r.top + 1, r.right, r.bottom};
    ::FillRect(dc, &left, light);
    ::FillRect(dc, &top, light);
    ::FillRect(dc, &right, dark);
    RECT text = r;
    CString title = m_pages[i]->m_strCaption;
    ::DrawText(dc, title, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  ::SelectObject(dc, old);
  ::EndPaint(m_hWnd, &ps);
}

void CPropertySheet::OnLButtonDown(UINT, CPoint point) {
  // PtInRect leaves out the right and bottom edges, so a click on the border between two tabs
  // belongs to the right one alone.
  for (size_t i = 0; i < m_tabs.size(); ++i)
    if (::PtInRect(&m_tabs[i], point)) {
      SetActivePage((int)i);
      return;
    }
}
