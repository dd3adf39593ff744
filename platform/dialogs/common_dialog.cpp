/*
 * Provides the shared base of the common dialogs: a per-thread error slot, a template frame, and
 * an object that creates the window, runs it and destroys it. A failed creation is recorded in the
 * slot and leaves a null handle, which RunModal turns into -1.
 */
#include "platform/dialogs/common_dialog.h"

#include "platform/window/window.h"

namespace {

// One slot per thread, so a dialog failing on one thread does not change what another reads.
thread_local DWORD t_commDlgError = 0;

}  // namespace

DWORD CommDlgExtendedError() { return t_commDlgError; }

namespace platform {

void SetCommDlgError(DWORD error) { t_commDlgError = error; }

DialogTemplate CommonDialogTemplate(const std::string& caption, short cx, short cy, bool centred) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | (centred ? DS_CENTER : 0);
  t.caption = caption;
  t.pointSize = 8;
  t.face = "MS Shell Dlg";
  t.cx = cx;
  t.cy = cy;
  return t;
}

CommonDialog::CommonDialog(const DialogTemplate& t, HWND owner, DLGPROC proc, void* state) {
  // An invalid owner handle is treated as no owner; a child window is replaced by its top-level
  // ancestor.
  m_owner = owner && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
  std::vector<BYTE> bytes = BuildDialogTemplate(t);
  m_dialog = CreateDialogFromTemplate(nullptr, bytes.data(), bytes.size(), m_owner, proc, (LPARAM)state);
  if (!m_dialog) SetCommDlgError(CDERR_INITIALIZATION);
}

CommonDialog::~CommonDialog() {
  // The window may already be gone by now, hence the IsWindow check.
  if (m_dialog && IsWindow(m_dialog)) DestroyWindow(m_dialog);
}

INT_PTR CommonDialog::RunModal(const ModalDialogOptions& options) {
  return m_dialog ? RunModalDialog(m_dialog, m_owner, options) : -1;
}

}  // namespace platform
