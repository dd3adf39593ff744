/*
 * Assembles a property sheet from three member pages, which therefore live as long as the sheet.
 * The constructor settles flags, icon and pages before any window exists; OnInitDialog then gives
 * the icon to the created window.
 */
#include "acdclient/ui/settings_sheet.h"

#include "acdclient/ui/resource.h"
#include "platform/framework/core/win_app.h"

CCommonSettingsPage::CCommonSettingsPage() : CPropertyPage(IDD_COMMON_SETTINGS) {}
CAgentSettingsPage::CAgentSettingsPage() : CPropertyPage(IDD_AGENT_SETTINGS) {}
CGroupSettingsPage::CGroupSettingsPage() : CPropertyPage(IDD_GROUP_SETTINGS) {}

BEGIN_MESSAGE_MAP(CSettingsSheet, CPropertySheet)
  ON_WM_QUERYDRAGICON()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CSettingsSheet::CSettingsSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {
  m_hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  // PSH_USEHICON makes the sheet read hIcon as a handle; without it the same union field is taken
  // as a resource.
  m_psh.dwFlags |= PSH_USEHICON | PSH_NOAPPLYNOW;
  m_psh.dwFlags &= ~PSH_HASHELP;
  m_psh.hIcon = m_hIcon;
  // The order here is the tab order, so the default iSelectPage of 0 opens the common page.
  for (CPropertyPage* page : {(CPropertyPage*)&m_pageCommon, (CPropertyPage*)&m_pageAgent,
                              (CPropertyPage*)&m_pageGroup}) {
    page->m_psp.dwFlags &= ~PSP_HASHELP;
    AddPage(page);
  }
}

BOOL CSettingsSheet::OnInitDialog() {
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  return CPropertySheet::OnInitDialog();
}

HCURSOR CSettingsSheet::OnQueryDragIcon() { return (HCURSOR)m_hIcon; }

void CSettingsSheet::OnSysCommand(UINT nID, LPARAM lParam) { CWnd::OnSysCommand(nID, lParam); }
