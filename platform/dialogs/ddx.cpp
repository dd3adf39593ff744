/*
 * Moves values between dialog members and controls, in the direction that m_bSaveAndValidate sets:
 * true reads the controls, false fills them. UpdateData makes the CDataExchange and calls
 * DoDataExchange, whose DDX functions look up their control through PrepareCtrl or
 * PrepareEditCtrl. The control is remembered there, so a DDV check has to follow the DDX call of
 * its own control. A rejected entry shows a message, returns the focus to that control and throws
 * a CUserException, which UpdateData turns into FALSE.
 */
#include "platform/dialogs/ddx.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/controls/common/common_controls.h"
#include "platform/controls/standard/edit.h"
#include "platform/dialogs/message_box.h"
#include "platform/object/exceptions.h"
#include "platform/time/system_time.h"

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  HWND h = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
  if (!h) AfxThrowNotSupportedException();  // a template without the control: a programming error
  m_idLastControl = h;
  // Reset on each lookup, so that an earlier edit's flag does not stick to a control that is no
  // edit; PrepareEditCtrl sets it again afterwards.
  m_bEditLastControl = FALSE;
  return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND h = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return h;
}

// Does not return: the exception ends the whole exchange, so the fields after the rejected one are
// not read.
void CDataExchange::Fail() {
  if (m_idLastControl && ::IsWindow(m_idLastControl)) {
    ::SetFocus(m_idLastControl);
    // The range 0 to -1 selects the whole text, so typing replaces the rejected entry.
    if (m_bEditLastControl) ::SendMessage(m_idLastControl, EM_SETSEL, 0, -1);
  }
  AfxThrowUserException();
}

namespace {

CString ControlText(HWND h) {
  CString s;
  int n = ::GetWindowTextLength(h);
  LPTSTR buf = s.GetBuffer(n + 1);
  // The length actually copied is used, as the first call may report more than the text has.
  n = ::GetWindowText(h, buf, n + 1);
  s.ReleaseBuffer(n);
  return s;
}

// Whole text as a signed 64-bit number within [lo, hi]: spaces around it allowed, nothing else.
bool ParseInteger(const CString& text, long long lo, long long hi, long long* out) {
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  // Empty or blank text is rejected and not read as 0.
  if (!*p) return false;
  char* end = nullptr;
  // strtoll reports overflow through errno but does not clear it on success, so an old value has
  // to be removed first.
  errno = 0;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // Anything left after the number rejects it: "12 " passes, "12x" does not.
  if (*end || v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Does not return, because Fail throws; callers rely on this to skip the assignment that follows.
void FailWith(CDataExchange* pDX, const char* message) {
  AfxMessageBox(message, MB_ICONEXCLAMATION);
  pDX->Fail();
}

}  // namespace

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate)
    value = ControlText(h);
  else
    ::SetWindowText(h, value);
}

// An integer within [lo, hi] between a member and an edit.
void ExchangeInteger(CDataExchange* pDX, int nIDC, long long lo, long long hi, const char* message, long long* value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    long long v = 0;
    if (!ParseInteger(ControlText(h), lo, hi, &v)) FailWith(pDX, message);
    *value = v;
  } else {
    CString s;
    s.Format("%lld", *value);
    ::SetWindowText(h, s);
  }
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  long long v = value;
  // The exchange works on a 64-bit copy. On bad input it throws before the assignment below, so
  // the member keeps its old value.
  ExchangeInteger(pDX, nIDC, INT32_MIN, INT32_MAX, "Please enter an integer.", &v);
  value = (int)v;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value) {
  long long v = value;
  // The limits are those of 32 bits even where long is wider, so 3000000000 is rejected on every
  // platform.
  ExchangeInteger(pDX, nIDC, INT32_MIN, INT32_MAX, "Please enter an integer.", &v);
  value = (long)v;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
  long long v = value;
  // Reading into a signed 64-bit number lets "-1" fail against the lower limit 0 and not wrap
  // round, while 4294967295 still fits.
  ExchangeInteger(pDX, nIDC, 0, UINT32_MAX, "Please enter a positive integer.", &v);
  value = (UINT)v;
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
  HWND h = pDX->PrepareEditCtrl(nIDC);
  if (pDX->m_bSaveAndValidate) {
    CString text = ControlText(h);
    const char* p = text;
    while (*p == ' ') ++p;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(p, &end);
    while (end && *end == ' ') ++end;
    // strtod also accepts "inf" and "nan", which isfinite turns away; "1e999" is caught by ERANGE.
    if (!*p || end == p || *end || errno == ERANGE || !std::isfinite(v)) FailWith(pDX, "Please enter a number.");
    value = v;
  } else {
    CString s;
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 is shown as 0.3.
    s.Format("%.15g", value);
    ::SetWindowText(h, s);
  }
}

void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  // Reading can give 0, 1 or 2, the last for the third state. When filling, a value outside that
  // range counts as unchecked.
  if (pDX->m_bSaveAndValidate)
    value = (int)::SendMessage(h, BM_GETCHECK, 0, 0);
  else
    ::SendMessage(h, BM_SETCHECK, (WPARAM)(value < 0 || value > 2 ? 0 : value), 0);
}

void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
  HWND first = pDX->PrepareCtrl(nIDC);
  // Stays -1 when no button of the group is checked.
  if (pDX->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT), ++index) {
    // The first button normally carries WS_GROUP itself, so only a later control with that style
    // ends the group.
    if (h != first && (::GetWindowLong(h, GWL_STYLE) & WS_GROUP)) break;
    if (!(::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)) continue;
    if (pDX->m_bSaveAndValidate) {
      if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED) value = index;
    } else {
      ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // DoDataExchange runs on every UpdateData, but a control can be attached only once; later passes
  // stop here.
  if (rControl.m_hWnd) return;
  HWND h = pDX->PrepareCtrl(nIDC);
  if (!rControl.SubclassWindow(h)) AfxThrowNotSupportedException();
}

void AFXAPI DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value) {
  HWND h = pDX->PrepareCtrl(nIDC);
  SYSTEMTIME st{};
  if (pDX->m_bSaveAndValidate) {
    // A control with no date set does not answer GDT_VALID, and the member then becomes null. In
    // the other direction a null or unconvertible date clears the control.
    if (::SendMessage(h, DTM_GETSYSTEMTIME, 0, (LPARAM)&st) == GDT_VALID)
      value = COleDateTime(st);
    else
      value.SetStatus(COleDateTime::null);
  } else if (value.GetStatus() == COleDateTime::valid && value.GetAsSystemTime(st)) {
    ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
  } else {
    ::SendMessage(h, DTM_SETSYSTEMTIME, GDT_NONE, 0);
  }
}

void AFXAPI DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars) {
  if (!pDX->m_bSaveAndValidate) {
    // While filling, the limit goes to the edit itself, so longer typing is stopped early; the
    // length check below runs when saving.
    if (pDX->m_idLastControl && pDX->m_bEditLastControl) ::SendMessage(pDX->m_idLastControl, EM_LIMITTEXT, nChars, 0);
    return;
  }
  if (value.GetLength() > nChars) {
    CString msg;
    msg.Format("Enter no more than %d characters.", nChars);
    FailWith(pDX, msg);
  }
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  // Nothing is checked while filling, so a member out of range can still be shown. Both limits are
  // allowed values: with 1 to 10, both 1 and 10 pass.
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  CString msg;
  msg.Format("Enter an integer between %d and %d.", minVal, maxVal);
  FailWith(pDX, msg);
}

// ---- CWnd's data exchange ----------------------------------------------------------------------------------------

void CWnd::DoDataExchange(CDataExchange*) {}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (CUserException* e) {
    // Framework exceptions are thrown by pointer, so the handler has to release this one.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}
