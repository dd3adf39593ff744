/*
 * Looks up commands, notifications and update-UI requests in chained message-map tables and calls
 * the entry found. OnCmdMsg turns its code into a message and code pair, FindMessageEntry walks
 * from the object's own map towards CCmdTarget's empty one, and the entry's function calls the
 * member. CCmdUI::DoUpdate uses the same route twice: once to ask the update handler, then to
 * learn whether a command handler exists. The wait-cursor calls share a nesting count when there
 * is no application object.
 */
#include "platform/framework/core/cmd_target.h"

#include "platform/framework/core/win_app.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap() {
  // The root of each chain: no entries and a null base, which is what ends the walk in
  // FindMessageEntry.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  for (; map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
      // Registered messages get their number at run time, so the variable is read at each lookup
      // and may be set after the table is built.
      UINT entryMessage = e->pnRegistered ? *e->pnRegistered : e->nMessage;
      if (entryMessage != message || e->nCode != code) continue;
      // The first match wins, so an entry for a single id has to stand before a range that
      // includes it.
      if (id < e->nID || id > e->nLastID) continue;
      return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  UINT message = WM_COMMAND;
  UINT code = (UINT)nCode;
  // CN_UPDATE_COMMAND_UI has all bits set, so splitting it into words would give a false message
  // number.
  if (code != CN_UPDATE_COMMAND_UI) {
    message = HIWORD(code) ? HIWORD(code) : WM_COMMAND;
    code = LOWORD(code);
  }
  const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), message, code, nID);
  if (!e) return FALSE;
  // The query ends here, before the handler can run.
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    pHandlerInfo->pfn = e->pfn;
    return TRUE;
  }
  platform::MsgCall call;
  call.message = message;
  call.nID = nID;
  call.pExtra = pExtra;
  return e->pfn(this, call);
}

namespace {
HCURSOR g_cursorBeforeWait = nullptr;
int g_waitDepth = 0;
}  // namespace

void CCmdTarget::BeginWaitCursor() {
  if (CWinApp* app = AfxGetApp()) return app->DoWaitCursor(1);
  // Only the outermost Begin saves the cursor; a nested one would save the wait cursor itself.
  if (g_waitDepth++ == 0) g_cursorBeforeWait = ::GetCursor();
  ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor() {
  if (CWinApp* app = AfxGetApp()) return app->DoWaitCursor(-1);
  if (g_waitDepth > 0 && --g_waitDepth == 0) ::SetCursor(g_cursorBeforeWait ? g_cursorBeforeWait : ::LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor() {
  if (CWinApp* app = AfxGetApp()) return app->DoWaitCursor(0);
  if (g_waitDepth > 0) ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

// ---- CCmdUI -------------------------------------------------------------------------------------------------------

CCmdUI::CCmdUI() = default;

void CCmdUI::Enable(BOOL bOn) {
  if (m_pOther) {
    // A control that had the focus hands it on before it is disabled.
    if (!bOn && ::GetFocus() == m_pOther->m_hWnd) {
      HWND parent = ::GetParent(m_pOther->m_hWnd);
      if (parent) ::SetFocus(parent);
    }
    m_pOther->EnableWindow(bOn);
  }
  // Set even without a window, since DoUpdate reads it to see whether the handler decided.
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) {
  if (m_pOther) m_pOther->SendMessage(BM_SETCHECK, (WPARAM)nCheck, 0);
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn ? 1 : 0); }

void CCmdUI::SetText(LPCTSTR lpszText) {
  if (m_pOther && lpszText) m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  if (!pTarget || m_nID == 0 || LOWORD(m_nID) == 0xFFFF) return TRUE;  // separators and invalid ids
  m_bEnableChanged = FALSE;
  BOOL result = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, nullptr);
  // The handler left the state open: the command is enabled if some target has a CN_COMMAND
  // handler, else disabled.
  if (bDisableIfNoHndler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    BOOL handler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
    Enable(handler);
  }
  return result;
}

namespace platform {

BOOL UpdateCmdUI(MsgCall& c, const std::function<void(CCmdUI*)>& handler) {
  auto* ui = static_cast<CCmdUI*>(c.pExtra);
  if (!ui) return FALSE;
  // Cleared before each handler, so a ContinueRouting from an earlier target or item doesn't carry
  // over.
  ui->m_bContinueRouting = FALSE;
  handler(ui);
  return !ui->m_bContinueRouting;
}

BOOL Notify(MsgCall& c, const std::function<BOOL(NMHDR*, LRESULT*)>& handler) {
  auto* n = static_cast<AFX_NOTIFY*>(c.pExtra);
  if (!n) return FALSE;
  return handler(n->pNMHDR, n->pResult);
}

}  // namespace platform
