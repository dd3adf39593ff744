// CCustomDateDialog: asks the start and end of a custom period, each as a date and a time.
#pragma once
#include "platform/dialogs/cdialog.h"
#include "platform/framework/wrappers/button_ctrl.h"
#include "platform/framework/wrappers/date_time_ctrl.h"

class CCustomDateDialog : public CDialog {
public:
  explicit CCustomDateDialog(CWnd* pParent = nullptr);

  CButton m_btnOK;
  CDateTimeCtrl m_dtcStartDate;
  CDateTimeCtrl m_dtcStartTime;
  CDateTimeCtrl m_dtcEndDate;
  CDateTimeCtrl m_dtcEndTime;
  COleDateTime m_dtStart;
  COleDateTime m_dtEnd;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnDropDown(NMHDR* pNMHDR, LRESULT* pResult);

  // Year, month and day of one value with hour, minute and second of another; invalid when either is.
  static COleDateTime Combine(const COleDateTime& date, const COleDateTime& time);

protected:
  DECLARE_MESSAGE_MAP()
};
