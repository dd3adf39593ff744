/*
 * Creates dialogs from templates and runs them modally or modelessly. Every way of creation ends
 * in CreateFrom, which ties the new window to the C++ object while it is being made, so that
 * WM_INITDIALOG already reaches the message map and through it OnInitDialog. DoModal then enters
 * the platform's modal loop, with PreTranslate as its filter, until EndDialog supplies a result.
 * The last part holds the CWnd members that dialogs rely on for keyboard handling and for filling
 * controls from RT_DLGINIT data.
 */
#include "platform/dialogs/cdialog.h"

#include "platform/dialogs/message_box.h"
#include "platform/framework/core/win_app.h"
#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {
// The framework's dialogs answer every message through their message maps; the dialog manager's defaults follow.
INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The modal loop's filter; context is the CDialog that DoModal passed in. Once the object has lost
// its window, messages are no longer offered to it.
bool PreTranslate(MSG* msg, void* context) {
  auto* dlg = static_cast<CDialog*>(context);
  return dlg->m_hWnd && CWnd::WalkPreTranslateTree(dlg->m_hWnd, msg);
}
}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
  // An integer id is not a pointer to text and must not be copied as a string. A real name is
  // copied, so that m_lpszTemplateName points into the member and not into the caller's buffer.
  if (IS_INTRESOURCE(lpszTemplateName)) {
    m_lpszTemplateName = lpszTemplateName;
  } else {
    m_strTemplateName = lpszTemplateName;
    m_lpszTemplateName = m_strTemplateName;
  }
}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialog::CreateFrom(LPCDLGTEMPLATE tmpl, size_t size, HWND parent) {
  // One object holds one window at a time, so a second creation is refused while the first window
  // exists.
  if (!tmpl || m_hWnd) return FALSE;
  // The hook must be in place before the creation call, because messages are sent to the dialog
  // during it, and be removed right after, or it could catch an unrelated window.
  AfxHookWindowCreate(this);
  HWND h = platform::CreateDialogFromTemplate(AfxGetInstanceHandle(), tmpl, size, parent, AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (!h) {
    // Creation can fail after the object was already attached. Without Detach the stale handle
    // would make the next attempt fail at the check above.
    if (m_hWnd) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd) {
  // Compares pointers, not text. Passing the member's own pointer skips the copy, so
  // m_strTemplateName is not assigned from its own buffer.
  if (lpszTemplateName != m_lpszTemplateName) {
    if (IS_INTRESOURCE(lpszTemplateName)) {
      m_lpszTemplateName = lpszTemplateName;
    } else {
      m_strTemplateName = lpszTemplateName;
      m_lpszTemplateName = m_strTemplateName;
    }
  }
  // A null parent keeps the one given to the constructor or an earlier call.
  if (pParentWnd) m_pParentWnd = pParentWnd;
  size_t size = 0;
  const DLGTEMPLATE* t = platform::FindDialogTemplate(AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG),
                                                      m_lpszTemplateName, &size);
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent && AfxGetMainWnd()) parent = AfxGetMainWnd()->m_hWnd;
  return CreateFrom(t, size, parent);
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDHelp = nIDTemplate;
  return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd) {
  if (pParentWnd) m_pParentWnd = pParentWnd;
  // The caller gives no size, so 1 << 20 = 1048576 bytes is passed in its place. Unlike Create,
  // this does not fall back to the main window.
  return CreateFrom(lpDialogTemplate, 1u << 20, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd) return -1;  // already open
  size_t size = 1u << 20;
  // A template in memory takes precedence over the named resource.
  LPCDLGTEMPLATE tmpl = m_lpDialogTemplate;
  if (!tmpl)
    tmpl = platform::FindDialogTemplate(AfxFindResourceHandle(m_lpszTemplateName, RT_DIALOG), m_lpszTemplateName,
                                        &size);
  if (!tmpl) return -1;
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent) {
    CWnd* main = AfxGetMainWnd();
    parent = main && main->m_hWnd && ::IsWindow(main->m_hWnd) ? main->m_hWnd : ::GetActiveWindow();
  }
  // The parent may be a child window; the modal loop needs the top-level window above it as the
  // owner.
  HWND owner = parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
  // Noted before creation, so that a failure re-enables only an owner that was enabled to begin
  // with.
  bool ownerEnabled = owner && ::IsWindowEnabled(owner);
  if (!CreateFrom(tmpl, size, owner)) {
    if (owner && ownerEnabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    return -1;
  }
  platform::ModalDialogOptions options;
  options.filter = PreTranslate;
  options.context = this;
  // Kept in a local because m_hWnd may be cleared if the window is destroyed during the loop.
  HWND self = m_hWnd;
  INT_PTR result = platform::RunModalDialog(self, owner, options);
  if (::IsWindow(self)) ::DestroyWindow(self);
  // Detaches only if the object still holds this window, leaving it ready for another DoModal.
  if (m_hWnd == self) Detach();
  return result;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  // The dialog procedure (a common dialog's) initialises the controls first.
  Default();
  // Runs before OnInitDialog, so an override finds the controls already filled from the resource.
  ExecuteDlgInit(m_lpszTemplateName);
  // The result goes back to the dialog manager: TRUE lets it set the initial focus, FALSE says
  // that the focus was already set.
  return OnInitDialog();
}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  // When the exchange fails the dialog stays open, so the user can correct the entry.
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

// No UpdateData here, so cancelling leaves the members as they were.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }


void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

// With lParam 0, wParam is a direction: 0 for the next control and 1 for the previous. GotoDlgCtrl
// passes lParam 1, which makes wParam a window handle.
void CDialog::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
  if (pWndCtrl && pWndCtrl->m_hWnd) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, (WPARAM)pWndCtrl->m_hWnd, 1);
}
void CDialog::SetDefID(UINT nID) { ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0); }
// The reply is passed on whole: the id in the low word, DC_HASDEFID in the high word when there is
// a default button.
DWORD CDialog::GetDefID() const { return (DWORD)::SendMessage(m_hWnd, DM_GETDEFID, 0, 0); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg) { return PreTranslateInput(pMsg); }

// ---- CWnd's dialog members ------------------------------------------------------------------------------------------

BOOL CWnd::PreTranslateInput(LPMSG lpMsg) {
  bool input = (lpMsg->message >= WM_KEYFIRST && lpMsg->message <= WM_KEYLAST) ||
               (lpMsg->message >= WM_MOUSEFIRST && lpMsg->message <= WM_MOUSELAST);
  if (!input || !m_hWnd) return FALSE;
  // Input for windows outside this dialog is left alone, since the loop also carries messages of
  // other windows.
  if (lpMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, lpMsg->hwnd)) return FALSE;
  return ::IsDialogMessage(m_hWnd, lpMsg);
}

BOOL CWnd::ExecuteDlgInit(LPCTSTR lpszResourceName) {
  // A dialog made from a template in memory may have no resource name; that counts as success with
  // nothing to fill.
  if (!lpszResourceName) return TRUE;
  HINSTANCE inst = AfxFindResourceHandle(lpszResourceName, RT_DLGINIT);
  HRSRC res = ::FindResource(inst, lpszResourceName, RT_DLGINIT);
  if (!res) return TRUE;  // nothing to set
  return ::ExecuteDialogInit(m_hWnd, ::LockResource(::LoadResource(inst, res)), ::SizeofResource(inst, res));
}
