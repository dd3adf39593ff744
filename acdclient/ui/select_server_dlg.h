// CSelectServerDlg: lets the user choose one ACD server when the database serves several. It ends only with OK.
#pragma once
#include "platform/dialogs/cdialog.h"
#include "platform/framework/wrappers/list_box_ctrl.h"

class CSelectServerDlg : public CDialog {
public:
  explicit CSelectServerDlg(CWnd* pParent = nullptr);

  CListBox m_lbServers;
  // Set before the dialog opens, the server it opens on (when listed); the chosen one after OK.
  CString m_strSelected;
  CString m_strNames[10];
  int m_nCount = 0;

  // Copies the names when there are at most 10; more copy nothing.
  void SetServerList(const CString* names, int count);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnSelChange();

protected:
  DECLARE_MESSAGE_MAP()
};
