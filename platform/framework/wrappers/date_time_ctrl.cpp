/*
 * Wraps the month calendar and the date-time picker, turning the framework's time classes into the
 * SYSTEMTIME records that the controls exchange and back. Both Create methods register the date
 * classes before making a window. The setters convert first and send a message only if that
 * succeeds, while the getters fill a local record and touch the caller's object according to the
 * control's answer. The picker can also answer its drop-down calendar as a CMonthCalCtrl.
 */
#include "platform/framework/wrappers/date_time_ctrl.h"

IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
IMPLEMENT_DYNAMIC(CDateTimeCtrl, CWnd)

namespace {
// The window classes must be registered before a control can be created from them; repeating the
// call is harmless.
void InitDateClasses() {
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_DATE_CLASSES};
  InitCommonControlsEx(&icc);
}
}  // namespace

BOOL CMonthCalCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  InitDateClasses();
  return CWnd::Create(MONTHCAL_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CMonthCalCtrl::GetCurSel(COleDateTime& refDateTime) const {
  SYSTEMTIME st{};
  if (!GetCurSel(&st)) return FALSE;
  // A calendar selection is a day, so the time fields are set to midnight and whatever the record
  // holds there is dropped.
  refDateTime = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
  return TRUE;
}

BOOL CMonthCalCtrl::SetCurSel(const COleDateTime& refDateTime) {
  SYSTEMTIME st{};
  if (!refDateTime.GetAsSystemTime(st)) return FALSE;
  return SetCurSel(&st);
}

BOOL CMonthCalCtrl::GetToday(COleDateTime& refDateTime) const {
  SYSTEMTIME st{};
  if (!SendMessage(MCM_GETTODAY, 0, (LPARAM)&st)) return FALSE;
  refDateTime = COleDateTime(st.wYear, st.wMonth, st.wDay, 0, 0, 0);
  return TRUE;
}

void CMonthCalCtrl::SetToday(const COleDateTime& refDateTime) {
  SYSTEMTIME st{};
  // A date that cannot be converted sends nothing, so the control keeps its present idea of today.
  if (refDateTime.GetAsSystemTime(st)) SendMessage(MCM_SETTODAY, 0, (LPARAM)&st);
}

// The handle belongs to the picker's drop-down, so it is cleared before m_calendar is destroyed;
// otherwise that member's destructor would still find a window to act on.
CDateTimeCtrl::~CDateTimeCtrl() { m_calendar.m_hWnd = nullptr; }

BOOL CDateTimeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  InitDateClasses();
  return CWnd::Create(DATETIMEPICK_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CDateTimeCtrl::SetTime(const COleDateTime& timeNew) {
  SYSTEMTIME st{};
  if (timeNew.GetStatus() != COleDateTime::valid || !timeNew.GetAsSystemTime(st)) return FALSE;
  return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(const CTime* pTimeNew) {
  // The cast picks the LPSYSTEMTIME overload; a bare nullptr would not say which pointer overload
  // is meant.
  if (!pTimeNew) return SetTime((LPSYSTEMTIME) nullptr);
  SYSTEMTIME st{};
  if (!pTimeNew->GetAsSystemTime(st)) return FALSE;
  return SetTime(&st);
}

BOOL CDateTimeCtrl::SetTime(LPSYSTEMTIME pTimeNew) {
  // Null sends GDT_NONE, which empties the picker; this works only on a control with the
  // DTS_SHOWNONE style.
  return (BOOL)SendMessage(DTM_SETSYSTEMTIME, pTimeNew ? GDT_VALID : GDT_NONE, (LPARAM)pTimeNew);
}

BOOL CDateTimeCtrl::GetTime(COleDateTime& timeDest) const {
  SYSTEMTIME st{};
  if (GetTime(&st) != GDT_VALID) {
    // With no date chosen the result is marked null, so a caller that ignores the return value can
    // still see it from the status.
    timeDest.SetStatus(COleDateTime::null);
    return FALSE;
  }
  timeDest = COleDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return TRUE;
}

DWORD CDateTimeCtrl::GetTime(CTime& timeDest) const {
  SYSTEMTIME st{};
  DWORD r = GetTime(&st);
  // For any answer but GDT_VALID timeDest keeps its old value, so the caller has to check the
  // result.
  if (r == GDT_VALID) timeDest = CTime(st);
  return r;
}

// Each bound counts only if it is given, valid and convertible. With just a minimum, flags is
// GDTR_MIN and the zeroed r[1] is not taken as a limit.
BOOL CDateTimeCtrl::SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange) {
  SYSTEMTIME r[2]{};
  WPARAM flags = 0;
  if (pMinRange && pMinRange->GetStatus() == COleDateTime::valid && pMinRange->GetAsSystemTime(r[0])) flags |= GDTR_MIN;
  if (pMaxRange && pMaxRange->GetStatus() == COleDateTime::valid && pMaxRange->GetAsSystemTime(r[1])) flags |= GDTR_MAX;
  return (BOOL)SendMessage(DTM_SETRANGE, flags, (LPARAM)r);
}

DWORD CDateTimeCtrl::GetRange(COleDateTime* pMinRange, COleDateTime* pMaxRange) const {
  SYSTEMTIME r[2]{};
  DWORD flags = (DWORD)SendMessage(DTM_GETRANGE, 0, (LPARAM)r);
  if (pMinRange) {
    // The control flags which limits are set; one that is not set comes back with null status
    // instead of a date built from zeros.
    if (flags & GDTR_MIN)
      *pMinRange = COleDateTime(r[0].wYear, r[0].wMonth, r[0].wDay, r[0].wHour, r[0].wMinute, r[0].wSecond);
    else
      pMinRange->SetStatus(COleDateTime::null);
  }
  if (pMaxRange) {
    if (flags & GDTR_MAX)
      *pMaxRange = COleDateTime(r[1].wYear, r[1].wMonth, r[1].wDay, r[1].wHour, r[1].wMinute, r[1].wSecond);
    else
      pMaxRange->SetStatus(COleDateTime::null);
  }
  return flags;
}

CMonthCalCtrl* CDateTimeCtrl::GetMonthCalCtrl() const {
  HWND cal = (HWND)SendMessage(DTM_GETMONTHCAL, 0, 0);
  if (!cal) return nullptr;
  // If the calendar window already has its own CMonthCalCtrl object, that one is answered, so its
  // overrides stay in use.
  if (auto* own = dynamic_cast<CMonthCalCtrl*>(CWnd::FromHandlePermanent(cal))) return own;
  // Otherwise the shared member is pointed at the window. Each such call overwrites the handle, so
  // the pointer serves the calendar open now and should not be kept.
  m_calendar.m_hWnd = cal;
  return &m_calendar;
}
