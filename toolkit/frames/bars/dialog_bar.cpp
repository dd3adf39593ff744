/*
 * Builds a control bar out of a dialog template and lets a bar hosting a frame activate it. Create
 * lets the framework check the styles, creates the dialog with this object hooked to its window,
 * then restores the bar style and takes the dialog's size for the docking states.
 */
#include "toolkit/frames/bars/dialog_bar.h"

#include "platform/controls/common/common_controls.h"
#include "platform/dialogs/dialog.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNCREATE(SECDialogBar, SECControlBar)
IMPLEMENT_DYNCREATE(SECFrameBar, SECControlBar)

namespace {
// The bar's own window procedure does the work; the dialog manager only lays out the controls.
INT_PTR CALLBACK DialogBarProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
}  // namespace

BOOL SECDialogBar::Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID) {
  if (m_hWnd || !pParentWnd) return FALSE;
  m_dwStyle = nStyle & CBRS_ALL;
  m_lpszTemplateName = lpszTemplateName;
  // The framework's control-bar class stands for the bar until the dialog replaces it.
  CREATESTRUCT cs{};
  cs.lpszClass = AFX_WNDCONTROLBAR;
  cs.style = (nStyle & WS_VISIBLE) | WS_CHILD;
  // Run for its veto and its side effects on the bar; the window itself comes from the template,
  // not from cs.
  if (!PreCreateWindow(cs)) return FALSE;
  InitCommonControls();
  size_t size = 0;
  HINSTANCE instance = AfxFindResourceHandle(lpszTemplateName, RT_DIALOG);
  const DLGTEMPLATE* tmpl = platform::FindDialogTemplate(instance, lpszTemplateName, &size);
  if (!tmpl) return FALSE;
  m_bCreating = TRUE;
  AfxHookWindowCreate(this);
  HWND h = platform::CreateDialogFromTemplate(instance, tmpl, size, pParentWnd->m_hWnd, DialogBarProc, 0);
  AfxUnhookWindowCreate();
  m_bCreating = FALSE;
  if (!h) {
    // A failed creation can leave the handle attached; detaching it lets a later Create pass the
    // m_hWnd test at the top.
    if (m_hWnd) Detach();
    return FALSE;
  }
  m_dwStyle = nStyle & CBRS_ALL;  // the bar's creation starts from none
  SetDlgCtrlID((int)nID);
  CRect rect;
  GetWindowRect(&rect);
  ModifyStyle(WS_CAPTION, WS_CLIPSIBLINGS);
  // Loads the initial control contents stored with the template, such as combo box entries.
  ExecuteDlgInit(lpszTemplateName);
  SetWindowPos(nullptr, 0, 0, 0, 0,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                   ((nStyle & WS_VISIBLE) ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  m_szMRUFloat = m_szMRUHorzDock = m_szMRUVertDock = rect.Size();
  return TRUE;
}

void SECDialogBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // Only direct children are visited, each under its own control id as the command id.
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    CCmdUI ui;
    ui.m_nID = (UINT)::GetDlgCtrlID(child);
    ui.m_pOther = CWnd::FromHandle(child);
    ui.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

BEGIN_MESSAGE_MAP(SECFrameBar, SECControlBar)
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

BOOL SECFrameBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

int SECFrameBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  if (IsFloating())
    if (CFrameWnd* floating = GetParentFrame()) floating->ActivateFrame();
  return SECControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
