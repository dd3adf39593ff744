#include "acdclient/ui/poll_rate_dialog.h"

#include "acdclient/ui/resource.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/wrappers/edit_ctrl.h"

BEGIN_MESSAGE_MAP(CPollRateDialog, CDialog)
  ON_BN_CLICKED(IDOK, &CPollRateDialog::OnOK)
END_MESSAGE_MAP()

CPollRateDialog::CPollRateDialog(CWnd* pParent) : CDialog(IDD_POLL_RATE, pParent) {}

void CPollRateDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_POLL_RATE, m_nSeconds);
}

BOOL CPollRateDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  ::SendDlgItemMessage(m_hWnd, IDC_POLL_RATE, EM_LIMITTEXT, 7, 0);
  return TRUE;
}

void CPollRateDialog::SelectRefused() {
  // The refused value is selected, so the next digit typed replaces it.
  if (CWnd* edit = GetDlgItem(IDC_POLL_RATE)) {
    GotoDlgCtrl(edit);
    edit->SendMessage(EM_SETSEL, 0, -1);
  }
}

void CPollRateDialog::OnOK() {
  // A text that is no whole number has had the framework's message; the dialog stays for a correction.
  if (!UpdateData(TRUE)) {
    SelectRefused();
    return;
  }
  if (m_nSeconds < 1) {
    AfxMessageBox("Acceptable poll rate value should be greater than 0", MB_OK);
    SelectRefused();
    return;
  }
  if (m_nSeconds > kMaxSeconds) {
    AfxMessageBox("Acceptable poll rate value should not be greater than 86400", MB_OK);
    SelectRefused();
    return;
  }
  if (m_nSeconds < 5) AfxMessageBox("It is recommended to select poll rate greater than 5 second.", MB_OK);
  EndDialog(IDOK);
}
