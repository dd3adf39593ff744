// Property sheets: CPropertySheet, a modal dialog with self-drawn tabs over its pages and OK, Cancel, Apply and
// Help buttons by its flags; CPropertyPage, a child dialog on its own template.
#pragma once
#include <vector>

#include "platform/dialogs/cdialog.h"

#define PSH_DEFAULT 0x00000000
#define PSH_PROPTITLE 0x00000001
#define PSH_USEHICON 0x00000002
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_HASHELP 0x00000200
#define PSP_DEFAULT 0x00000000
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020
// The Apply button's command.
#define ID_APPLY_NOW 0x3021

struct PROPSHEETPAGE {
  DWORD dwSize;
  DWORD dwFlags;
  HINSTANCE hInstance;
  LPCTSTR pszTemplate;
  HICON hIcon;
  LPCTSTR pszTitle;
  LPARAM lParam;
};

struct PROPSHEETHEADER {
  DWORD dwSize;
  DWORD dwFlags;
  HWND hwndParent;
  HINSTANCE hInstance;
  HICON hIcon;
  LPCTSTR pszCaption;
  UINT nPages;
  UINT nStartPage;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  explicit CPropertyPage(LPCTSTR lpszTemplateName, UINT nIDCaption = 0);

  PROPSHEETPAGE m_psp{};

  // The page becomes the shown one (FALSE keeps the sheet on the page before).
  virtual BOOL OnSetActive();
  // The page stops being the shown one; FALSE (its data did not validate) keeps it.
  virtual BOOL OnKillActive();
  void OnOK() override;
  void OnCancel() override;
  virtual BOOL OnApply();
  virtual void OnReset();
  // Marks the page changed: the sheet's Apply button follows.
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified; }
  BOOL PreTranslateMessage(MSG* pMsg) override;
  CString GetTitle() const { return m_strCaption; }

private:
  friend class CPropertySheet;
  CPropertySheet* m_pSheet = nullptr;
  CString m_strCaption;
  BOOL m_bModified = FALSE;
  BOOL m_bFirstSetActive = TRUE;
  std::vector<BYTE> m_childTemplate;
  BOOL CreatePage(CPropertySheet* sheet);
};

class CPropertySheet : public CWnd {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;

  PROPSHEETHEADER m_psh{};

  void AddPage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return (int)m_pages.size(); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const { return GetPage(m_active); }
  int GetActiveIndex() const { return m_active; }
  int GetPageIndex(CPropertyPage* pPage) const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }
  void SetTitle(LPCTSTR lpszText) { m_strCaption = lpszText; }
  // Answers IDOK or IDCANCEL, -1 when the sheet cannot be made or is already open.
  virtual INT_PTR DoModal();
  virtual BOOL OnInitDialog();
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void EndDialog(int nEndID);

  // Tab rectangles in client coordinates (for tests and hit testing).
  RECT GetTabRect(int nPage) const;

protected:
  afx_msg LRESULT HandleInitDialog(WPARAM, LPARAM);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

private:
  friend class CPropertyPage;
  void CommonConstruct(CWnd* pParentWnd, UINT iSelectPage);
  void Layout();
  bool Apply();
  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  CString m_strCaption;
  CWnd* m_pParentWnd = nullptr;
  RECT m_pageRect{};
  int m_tabHeight = 0;
  std::vector<RECT> m_tabs;
};
