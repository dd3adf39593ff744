#include "acdclient/ui/select_server_dlg.h"

#include "acdclient/ui/resource.h"

BEGIN_MESSAGE_MAP(CSelectServerDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_SERVER_LIST, &CSelectServerDlg::OnSelChange)
END_MESSAGE_MAP()

CSelectServerDlg::CSelectServerDlg(CWnd* pParent) : CDialog(IDD_SELECT_SERVER, pParent) {}

void CSelectServerDlg::SetServerList(const CString* names, int count) {
  if (!names || count < 0 || count > 10) return;
  for (int i = 0; i < count; ++i) m_strNames[i] = names[i];
  m_nCount = count;
}

void CSelectServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SERVER_LIST, m_lbServers);
  DDX_Text(pDX, IDC_ACTIVE_SERVER, m_strSelected);
}

BOOL CSelectServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int i = 0; i < m_nCount; ++i) m_lbServers.AddString(m_strNames[i]);
  // Opens on the server given (the one being watched); one no longer listed, or none, gives the first.
  int shown = m_strSelected.IsEmpty() ? LB_ERR : m_lbServers.FindStringExact(-1, m_strSelected);
  if (shown == LB_ERR) shown = 0;
  if (m_lbServers.GetCount() > 0) {
    m_lbServers.SetCurSel(shown);
    OnSelChange();
  }
  return TRUE;
}

void CSelectServerDlg::OnSelChange() {
  int selected = m_lbServers.GetCurSel();
  if (selected < 0) return;
  m_lbServers.GetText(selected, m_strSelected);
  SetDlgItemText(IDC_ACTIVE_SERVER, m_strSelected);
}

// Esc and every other way of cancelling do nothing: a server must be chosen.
void CSelectServerDlg::OnCancel() {}
