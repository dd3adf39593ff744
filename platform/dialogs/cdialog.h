// CDialog: the framework's dialog on a template, modal (DoModal, its own loop with the owner disabled) or modeless
// (Create), with data exchange (UpdateData / DoDataExchange) and keyboard navigation through PreTranslateMessage.
#pragma once
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/ddx.h"
#include "platform/framework/core/message_map.h"
#include "platform/framework/core/wnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // Modeless: makes the dialog from its template (FALSE when the template is missing or a control's class is
  // unknown).
  virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = nullptr);
  // Modal: answers the EndDialog result, or -1 when the dialog cannot be made or is already open.
  virtual INT_PTR DoModal();

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  void EndDialog(int nResult);

  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  LPCTSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;
  LPCDLGTEMPLATE m_lpDialogTemplate = nullptr;

protected:
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

private:
  BOOL CreateFrom(LPCDLGTEMPLATE tmpl, size_t size, HWND parent);
  CString m_strTemplateName;
};
