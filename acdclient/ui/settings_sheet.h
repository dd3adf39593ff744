// CSettingsSheet: the property sheet "Configuration Settings" with its three pages. The pages exchange no data.
#pragma once
#include "platform/dialogs/property_sheet.h"

class CCommonSettingsPage : public CPropertyPage {
public:
  CCommonSettingsPage();
};

class CAgentSettingsPage : public CPropertyPage {
public:
  CAgentSettingsPage();
};

class CGroupSettingsPage : public CPropertyPage {
public:
  CGroupSettingsPage();
};

class CSettingsSheet : public CPropertySheet {
public:
  CSettingsSheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  CCommonSettingsPage m_pageCommon;
  CAgentSettingsPage m_pageAgent;
  CGroupSettingsPage m_pageGroup;
  HICON m_hIcon = nullptr;

  BOOL OnInitDialog() override;
  HCURSOR OnQueryDragIcon();
  void OnSysCommand(UINT nID, LPARAM lParam);

protected:
  DECLARE_MESSAGE_MAP()
};
