/*
 * Lets the user pick a custom period and hands it back through m_dtStart and m_dtEnd. Both start
 * as the present moment, the opening dialog copies them into the four pickers, and OK joins each
 * date and time again through Combine. OnOK stores the two values only when both are valid and the
 * end is later; otherwise the dialog stays open with the former values kept.
 */
#include "acdclient/ui/custom_date_dialog.h"

#include "acdclient/ui/resource.h"
#include "platform/controls/common/common_controls.h"
#include "platform/dialogs/message_box.h"

BEGIN_MESSAGE_MAP(CCustomDateDialog, CDialog)
  ON_BN_CLICKED(IDOK, &CCustomDateDialog::OnOK)
  ON_NOTIFY(DTN_DROPDOWN, IDC_START_DATE, &CCustomDateDialog::OnDropDown)
  ON_NOTIFY(DTN_DROPDOWN, IDC_END_DATE, &CCustomDateDialog::OnDropDown)
END_MESSAGE_MAP()

CCustomDateDialog::CCustomDateDialog(CWnd* pParent)
    : CDialog(IDD_CUSTOM_DATE, pParent),
      m_dtStart(COleDateTime::GetCurrentTime()),
      m_dtEnd(COleDateTime::GetCurrentTime()) {}

void CCustomDateDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_START_DATE, m_dtcStartDate);
  DDX_Control(pDX, IDC_START_TIME, m_dtcStartTime);
  DDX_Control(pDX, IDC_END_DATE, m_dtcEndDate);
  DDX_Control(pDX, IDC_END_TIME, m_dtcEndTime);
}

BOOL CCustomDateDialog::OnInitDialog() {
  // Comes first because it runs DoDataExchange, which attaches the picker members to their
  // windows; SetTime needs those windows.
  CDialog::OnInitDialog();
  m_dtcStartTime.SetTime(m_dtStart);
  m_dtcStartDate.SetTime(m_dtStart);
  m_dtcEndTime.SetTime(m_dtEnd);
  m_dtcEndDate.SetTime(m_dtEnd);
  return TRUE;
}

void CCustomDateDialog::OnDropDown(NMHDR* pNMHDR, LRESULT* pResult) {
  // Both date pickers share this handler, so idFrom tells which one opened. The month calendar
  // exists only while dropped down, so its style is set at each opening.
  auto* picker = pNMHDR && pNMHDR->idFrom == IDC_END_DATE ? &m_dtcEndDate : &m_dtcStartDate;
  if (CMonthCalCtrl* calendar = picker->GetMonthCalCtrl())
    calendar->ModifyStyle(0, MCS_NOTODAYCIRCLE);
  if (pResult) *pResult = 0;
}

COleDateTime CCustomDateDialog::Combine(const COleDateTime& date, const COleDateTime& time) {
  COleDateTime result;
  if (date.GetStatus() != COleDateTime::valid || time.GetStatus() != COleDateTime::valid) {
    // A default COleDateTime counts as valid, so the status must be set explicitly for OnOK to
    // refuse it.
    result.SetStatus(COleDateTime::invalid);
    return result;
  }
  result.SetDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                     time.GetSecond());
  return result;
}

void CCustomDateDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  COleDateTime startDate, startTime, endDate, endTime;
  m_dtcStartDate.GetTime(startDate);
  m_dtcStartTime.GetTime(startTime);
  m_dtcEndDate.GetTime(endDate);
  m_dtcEndTime.GetTime(endTime);
  COleDateTime start = Combine(startDate, startTime);
  COleDateTime end = Combine(endDate, endTime);
  if (start.GetStatus() == COleDateTime::valid && end.GetStatus() == COleDateTime::valid && end > start) {
    m_dtStart = start;
    m_dtEnd = end;
    EndDialog(IDOK);
    return;
  }
  AfxMessageBox("The End Date and Time value cannot be less than the Start Date and Time value.", MB_OK);
}
