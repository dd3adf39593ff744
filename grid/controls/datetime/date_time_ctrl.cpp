/*
 * Edits a date and time as a row of separate fields in one window. ParseFormat turns a picture
 * string into gadgets, one for each run of format letters and one for the literal text between
 * them, and UpdateGadgets writes the parts of m_value into them. ChangeField applies an operation
 * to one field: ChangePart works on a split copy and stores it after the range and validation
 * checks have passed. The drop-down and spin buttons come first in the gadget array and
 * m_nFirstField marks where the fields begin, which focus search, parsing and painting rely on.
 * The popup calendar reports back by message, and its day is joined with the value's time of day.
 */
#include "grid/controls/datetime/date_time_ctrl.h"

#include <algorithm>
#include <cmath>

#include "grid/controls/popup_lock.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/locale/date_format.h"
#include "platform/locale/locale_info.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CGXBDateTimeCtrl, CWnd)

namespace {

// Dates are doubles counted in days and a day has 86400 seconds. Range checks allow this much
// rounding error at either bound.
constexpr double kHalfSecond = 0.5 / 86400.0;

// The calendar parts of a date while a field is being changed. They may be out of range for a
// moment, such as 31 April; ChangePart repairs or refuses them before they become a date again.
struct Parts {
  int y, mo, d, h, mi, s;
};

// Needs a date with valid status; callers test that first or fall back to the current time.
Parts Split(const COleDateTime& v) {
  return {v.GetYear(), v.GetMonth(), v.GetDay(), v.GetHour(), v.GetMinute(), v.GetSecond()};
}

// The constructor decides whether the month has that day: 29 February is valid in 2024 and not in
// 2023. The year limits are those of COleDateTime.
bool ValidDate(int y, int mo, int d) {
  return y >= 100 && y <= 9999 && mo >= 1 && mo <= 12 && d >= 1 &&
         COleDateTime(y, mo, d, 0, 0, 0).GetStatus() == COleDateTime::valid;
}

// Field groups of the read-only mask.
int ReadOnlyGroup(int id) {
  // Fields that show the same part share a bit, so locking the day also locks the weekday. The
  // bits combine: 1, 2 and 4 together, 7, lock the whole date. Gadgets of group 0 cannot be
  // locked.
  switch (id) {
    case GXDT_YEAR2:
    case GXDT_YEAR4: return 1;
    case GXDT_MONTH:
    case GXDT_MONTHNAME: return 2;
    case GXDT_DAY:
    case GXDT_WEEKDAY: return 4;
    case GXDT_HOUR12:
    case GXDT_HOUR24:
    case GXDT_AMPM: return 8;
    case GXDT_MINUTE: return 16;
    case GXDT_SECOND: return 32;
    default: return 0;
  }
}

CString LocaleText(LCTYPE type) {
  // The buffer starts empty, so a failed lookup gives an empty text.
  char buf[256] = "";
  GetLocaleInfo(GetUserDefaultLCID(), type, buf, sizeof buf);
  return buf;
}

// ---- one field family's change on the parts of a date -----------------------------------------------------------

// An operation of ChangeField as the field families read it.
struct FieldOp {
  enum Kind { up, down, set, home, end, other } kind;
  int value;   // the value set, or the size asked of a step
  bool sized;  // a step of the size asked rather than of one
  // The size of an up or down step, at most nMax.
  int Step(int nMax) const { return sized ? std::min(std::max(value, 1), nMax) : 1; }
};

FieldOp ReadOperation(int nOperation, int nValue) {
  switch (nOperation) {
    case GXDT_OP_UP: return {FieldOp::up, nValue, false};
    case GXDT_OP_UP_BY: return {FieldOp::up, nValue, true};
    case GXDT_OP_DOWN: return {FieldOp::down, nValue, false};
    case GXDT_OP_DOWN_BY: return {FieldOp::down, nValue, true};
    // A test is read as a set, so both go through the same checks. ChangePart tells them apart and
    // returns before storing anything.
    case GXDT_OP_TEST:
    case GXDT_OP_SET: return {FieldOp::set, nValue, false};
    case GXDT_OP_HOME: return {FieldOp::home, nValue, false};
    case GXDT_OP_END: return {FieldOp::end, nValue, false};
    default: return {FieldOp::other, nValue, false};
  }
}

// A clock part stepped with wrapping, set within its range, or sent to its first or last value (a jump within the
// day).
BOOL ChangeClockPart(const FieldOp& op, int& field, int last, GXDTChangedPart& part) {
  switch (op.kind) {
    case FieldOp::up:
      // Wrapping goes to the far end and does not carry into the next part. Minute 59 stepped up
      // gives 0 with the hour unchanged; so does 58 stepped by two, and 1 stepped down by two
      // gives 59.
      field += op.Step(2);
      if (field > last) field = 0;
      return TRUE;
    case FieldOp::down:
      field -= op.Step(2);
      if (field < 0) field = last;
      return TRUE;
    case FieldOp::set:
      if (op.value < 0 || op.value > last) return FALSE;
      field = op.value;
      return TRUE;
    case FieldOp::home:
    case FieldOp::end:
      field = op.kind == FieldOp::home ? 0 : last;
      part = GXDT_PART_DAY;
      return TRUE;
    default: return FALSE;
  }
}

// The hour (12- or 24-hour field), the minute and the second. A 12-hour value set follows the value's own half of
// the day: 12 is its first hour.
BOOL ChangeClockField(const FieldOp& op, int nFieldID, Parts& p, GXDTChangedPart& part) {
  switch (nFieldID) {
    case GXDT_HOUR12:
      // Steps run through all 24 hours even though the field shows 12, so 11 AM stepped up becomes
      // 12 PM and the half of the day changes with it.
      if (op.kind != FieldOp::set) return ChangeClockPart(op, p.h, 23, part);
      if (op.value < 1 || op.value > 12) return FALSE;
      // The remainder turns 12 into 0 before the half is added. At 15 hours, setting 12 gives 12
      // and setting 3 gives 15; at 9 hours, setting 12 gives 0.
      p.h = (op.value % 12) + (p.h >= 12 ? 12 : 0);
      return TRUE;
    case GXDT_HOUR24: return ChangeClockPart(op, p.h, 23, part);
    case GXDT_MINUTE: return ChangeClockPart(op, p.mi, 59, part);
    case GXDT_SECOND: return ChangeClockPart(op, p.s, 59, part);
    default: return FALSE;
  }
}

// AM/PM: a step toggles the half of the day, a set value 0 (AM) or 1 (PM) chooses it, Home and End go to AM and PM.
BOOL ChangeAmPmField(const FieldOp& op, Parts& p, GXDTChangedPart& part) {
  const BOOL pm = p.h >= 12;
  switch (op.kind) {
    case FieldOp::up:
    // Twelve hours are added or taken away, so 15 becomes 3 and the date does not move.
    case FieldOp::down: p.h = pm ? p.h - 12 : p.h + 12; return TRUE;
    case FieldOp::set:
      if (op.value != 0 && op.value != 1) return FALSE;
      // Choosing the half already in force changes nothing and still counts as success.
      if (op.value == 1 && !pm) p.h += 12;
      if (op.value == 0 && pm) p.h -= 12;
      return TRUE;
    case FieldOp::home:
    case FieldOp::end:
      if (op.kind == FieldOp::home && pm) p.h -= 12;
      if (op.kind == FieldOp::end && !pm) p.h += 12;
      part = GXDT_PART_DAY;
      return TRUE;
    default: return FALSE;
  }
}

// The day and the weekday: steps wrap within the month; the day field sets its day and goes to 1 or 31, the weekday
// field moves by whole days to a weekday (0 = Sunday) or to the week's Sunday or Saturday.
BOOL ChangeDayField(const FieldOp& op, int nFieldID, const COleDateTime& source, Parts& p, GXDTChangedPart& part) {
  // Steps are the same for both fields and move the day of the month. They differ in what a set
  // value, Home and End mean.
  const bool weekday = nFieldID == GXDT_WEEKDAY;
  part = weekday ? GXDT_PART_MONTH : GXDT_PART_DAY;
  switch (op.kind) {
    case FieldOp::up:
      p.d += op.Step(2);
      // A step past the month's end starts again at 1 without touching the month: 30 January
      // stepped by two would be the 32nd and becomes the 1st.
      if (!ValidDate(p.y, p.mo, p.d)) p.d = 1;
      return TRUE;
    case FieldOp::down:
      p.d -= op.Step(2);
      // 31 stands for the last day here. ChangePart lowers it to one the month has, so 1 April
      // stepped down ends at 30 April.
      if (p.d < 1) p.d = 31;
      return TRUE;
    case FieldOp::set:
    case FieldOp::home:
    case FieldOp::end: break;
    default: return FALSE;
  }
  if (op.kind != FieldOp::set) part = GXDT_PART_MONTH;
  if (!weekday) {
    // The month's length is not considered yet: 31 is accepted in April and lowered to 30 by
    // ChangePart.
    if (op.kind == FieldOp::set && (op.value < 1 || op.value > 31)) return FALSE;
    p.d = op.kind == FieldOp::set ? op.value : op.kind == FieldOp::home ? 1 : 31;
    return TRUE;
  }
  const int target = op.kind == FieldOp::home ? 0 : op.kind == FieldOp::end ? 6 : op.value;
  if (target < 0 || target > 6) return FALSE;
  // GetDayOfWeek counts from 1 for Sunday, so one is taken off to match the target. From a
  // Wednesday (4, index 3), Home with target 0 moves three days back.
  const COleDateTime moved = source + COleDateTimeSpan(double(target - (source.GetDayOfWeek() - 1)));
  if (moved.GetStatus() != COleDateTime::valid) return FALSE;
  // The move can cross into another month or year, so all three parts are taken over.
  p.y = moved.GetYear(), p.mo = moved.GetMonth(), p.d = moved.GetDay();
  return TRUE;
}

// The month (number or name; a name is set by its index): steps wrap within the year, Home and End go to January
// and December (a jump within the year).
BOOL ChangeMonthField(const FieldOp& op, int nFieldID, Parts& p, GXDTChangedPart& part) {
  part = GXDT_PART_MONTH;
  switch (op.kind) {
    case FieldOp::up:
      // The year stays as it is when the month wraps. The day is not looked at here either;
      // ChangePart shortens it if the new month is too short.
      if (++p.mo > 12) p.mo = 1;
      return TRUE;
    case FieldOp::down:
      if (--p.mo < 1) p.mo = 12;
      return TRUE;
    case FieldOp::set: {
      // The numeric field counts months from 1 and the name list from 0, so index 0 is January.
      const int month = nFieldID == GXDT_MONTH ? op.value : op.value + 1;
      if (month < 1 || month > 12) return FALSE;
      p.mo = month;
      return TRUE;
    }
    case FieldOp::home:
    case FieldOp::end:
      p.mo = op.kind == FieldOp::home ? 1 : 12;
      part = GXDT_PART_YEAR;
      return TRUE;
    default: return FALSE;
  }
}

// The year (two or four digits): steps by the size asked (a step past 9999 leaves the range either way); a
// two-digit value set takes a century from fullYear; Home and End go to the field's first and last value: 100 and
// 9999, or the century's 00 and 99.
template <class FullYear>
BOOL ChangeYearField(const FieldOp& op, int nFieldID, Parts& p, GXDTChangedPart& part, FullYear fullYear) {
  part = GXDT_PART_YEAR;
  const bool fourDigits = nFieldID == GXDT_YEAR4;
  switch (op.kind) {
    case FieldOp::up:
    // Unlike the other fields the year does not wrap. A step that leaves 100..9999 is refused by
    // the last line of the function.
    case FieldOp::down: p.y += op.kind == FieldOp::up ? op.Step(9999) : -op.Step(9999); break;
    case FieldOp::set:
      if (!fourDigits && (op.value < 0 || op.value > 99)) return FALSE;
      p.y = fourDigits ? op.value : fullYear(op.value);
      break;
    case FieldOp::home:
    case FieldOp::end:
      // For a two-digit field the century stays: in 2023, Home gives 2000 and End gives 2099.
      if (fourDigits)
        p.y = op.kind == FieldOp::home ? 100 : 9999;
      else
        p.y = p.y / 100 * 100 + (op.kind == FieldOp::home ? 0 : 99);
      break;
    default: return FALSE;
  }
  // The range also applies to set values, so 99 in a four-digit field is refused rather than read
  // as 1999.
  return p.y >= 100 && p.y <= 9999;
}

// The gadgets whose parts differ between two dates.
DWORD ChangedFields(const Parts& before, const Parts& after) {
  DWORD changed = 0;
  if (before.h != after.h) changed |= GXDT_HOUR12 | GXDT_HOUR24 | GXDT_AMPM;
  if (before.mi != after.mi) changed |= GXDT_MINUTE;
  if (before.s != after.s) changed |= GXDT_SECOND;
  // The weekday depends on the whole date, so it is marked even when the year alone changes: 1
  // March is a Wednesday in 2023 and a Friday in 2024.
  if (before.d != after.d || before.mo != after.mo || before.y != after.y) changed |= GXDT_DAY | GXDT_WEEKDAY;
  if (before.mo != after.mo) changed |= GXDT_MONTH | GXDT_MONTHNAME;
  if (before.y != after.y) changed |= GXDT_YEAR2 | GXDT_YEAR4;
  return changed;
}

}  // namespace

void CGXBDateTimeCtrl::CGXBDTGadgetArray::DeleteFrom(INT_PTR first) {
  // Runs from the end so that each removal leaves the remaining indices in place. The array owns
  // its gadgets, so any pointer to one of them, such as m_pCapture, must be dropped before this
  // call.
  for (INT_PTR i = GetSize() - 1; i >= first; i--) {
    delete Gadget(i);
    RemoveAt(i);
  }
}

BEGIN_MESSAGE_MAP(CGXBDateTimeCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_CHAR()
  ON_WM_GETDLGCODE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CANCELMODE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_SETFONT, &CGXBDateTimeCtrl::OnSetFont)
  ON_MESSAGE(WM_GETFONT, &CGXBDateTimeCtrl::OnGetFont)
  ON_WM_ENABLE()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_SETTINGCHANGE()
  ON_WM_DESTROY()
  ON_WM_NCCALCSIZE()
  ON_WM_NCPAINT()
  ON_MESSAGE(GXB_WM_CAL_ACCEPT, &CGXBDateTimeCtrl::OnCalendarAccept)
  ON_MESSAGE(GXB_WM_CAL_CANCEL, &CGXBDateTimeCtrl::OnCalendarCancel)
END_MESSAGE_MAP()

CGXBDateTimeCtrl::CGXBDateTimeCtrl()
    : m_value(COleDateTime::GetCurrentTime()), m_min(100, 1, 1, 0, 0, 0), m_max(9999, 12, 31, 0, 0, 0) {
  const GX_SYSCOLOR_CACHE* cache = GXGetSysColorCache();
  m_clrText = cache->m_clrWindowText;
  m_clrWindow = cache->m_clrWindow;
  // The fields exist before there is a window. Without one, ParseFormat skips the layout and the
  // redraw, and Create parses again.
  ParseFormat();
}

CGXBDateTimeCtrl::~CGXBDateTimeCtrl() {
  delete m_pCalendar;
  // Cleared before the window goes, so that OnDestroy, which also deletes the calendar, finds
  // none.
  m_pCalendar = nullptr;
  if (m_hWnd) DestroyWindow();
}

CGXBDTGadget* CGXBDateTimeCtrl::GetCurrentGadget() const {
  // m_nCurrent can point one past the last gadget when the picture yields no fields, hence the
  // range test. Callers must expect null.
  return m_nCurrent >= 0 && m_nCurrent < m_gadgets.GetSize() ? m_gadgets.Gadget(m_nCurrent) : nullptr;
}

BOOL CGXBDateTimeCtrl::Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                              CCreateContext* pContext) {
  GX_SYSCOLOR_CACHE* cache = GXGetSysColorCache();
  LPCTSTR cls = AfxRegisterWndClass(0, cache->m_hcurArrow ? cache->m_hcurArrow
                                                                   : ::LoadCursor(nullptr, IDC_ARROW));
  const CRect r(rect);
  if (!CreateEx(dwExStyle, cls, "", dwStyle | WS_CHILD, r.left, r.top, r.Width(), r.Height(),
                pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)(UINT_PTR)nID, pContext))
    return FALSE;
  // The control starts in its parent's font, or in the system font when there is none. It keeps
  // just the handle and does not own the font.
  HFONT font = pParentWnd ? (HFONT)pParentWnd->SendMessage(WM_GETFONT) : nullptr;
  m_hFont = font ? font : (HFONT)::GetStockObject(SYSTEM_FONT);
  // The fixed gadgets: the drop-down button outermost, then the spin button.
  m_gadgets.DeleteFrom(0);
  // The fields made in the constructor are gone too at this point. The count grows with each
  // button inserted and must be final before ParseFormat, which replaces everything from this
  // index on.
  m_nFirstField = 0;
  if (dwStyle & GXDT_STYLE_DROPDOWN) {
    auto* button = new CGXBDTButtonGadget;
    // A button that failed to set up is not in the array yet, so it is deleted by hand, and the
    // window is taken down with it.
    if (!button->Create(this, GXDT_DROPDOWN, m_nBitmapID)) {
      delete button;
      DestroyWindow();
      return FALSE;
    }
    button->SetStyle(button->GetStyle() | GXDT_FIXED);
    // Layout packs fixed gadgets from the right in array order, so the gadget at index 0 ends up
    // at the outer edge.
    m_gadgets.InsertAt(m_nFirstField++, button);
  }
  if (dwStyle & GXDT_STYLE_SPIN) {
    auto* spin = new CGXBDTSpinGadget;
    spin->Attach(this, GXDT_SPIN);
    spin->SetStyle(spin->GetStyle() | GXDT_FIXED);
    m_gadgets.InsertAt(m_nFirstField++, spin);
  }
  ParseFormat();
  return TRUE;
}

// ---- format ---------------------------------------------------------------------------------------------------------

CString CGXBDateTimeCtrl::GetPicture() const {
  // Locale pictures are read on each call and not stored, so parsing again is enough to follow a
  // changed setting.
  switch (m_nFormatKind) {
    case formatTime: return LocaleText(LOCALE_STIMEFORMAT);
    case formatLongDate: return LocaleText(LOCALE_SLONGDATE);
    case formatCustom: return m_strPicture;
    case formatShortDateTime: return LocaleText(LOCALE_SSHORTDATE) + " " + LocaleText(LOCALE_STIMEFORMAT);
    default: return LocaleText(LOCALE_SSHORTDATE);
  }
}

void CGXBDateTimeCtrl::SetFormat(int nKind) {
  m_nFormatKind = nKind;
  ParseFormat();
}

void CGXBDateTimeCtrl::SetFormat(LPCTSTR lpszPicture) {
  // A null picture becomes an empty one, which gives a control with no fields.
  m_strPicture = lpszPicture ? lpszPicture : "";
  m_nFormatKind = formatCustom;
  ParseFormat();
}

void CGXBDateTimeCtrl::SetReadOnlyFields(DWORD dwMask) {
  m_dwReadOnly = dwMask;
  // The mask takes effect while AddToken builds the fields, so they have to be built again.
  // Without a window this waits for the parse in Create.
  if (m_hWnd) ParseFormat();
}

void CGXBDateTimeCtrl::FlushStatic() {
  // Literal text collects in m_strStatic, plain and quoted alike, and becomes one gadget when the
  // next field or the end of the picture is reached. Its id of -1 keeps UpdateGadgets from giving
  // it a value.
  if (m_strStatic.IsEmpty()) return;
  auto* g = new CGXBDTStaticGadget(m_strStatic);
  g->Attach(this, -1);
  m_gadgets.Add(g);
  m_strStatic.Empty();
}

void CGXBDateTimeCtrl::AddToken(char c, int n) {
  CGXBDTGadget* g = nullptr;
  // Captures by reference, so the gadget it makes ends up in g and is added once at the end of the
  // function.
  auto numeric = [&](int id, int lo, int hi, BOOL zeros) {
    g = new CGXBDTNumericGadget(lo, hi, zeros);
    g->Attach(this, id);
  };
  // A name list of nCount entries from names(i, sName) for i = 1..nCount.
  auto names = [&](int id, int nCount, BOOL (*name)(int, CString&, BOOL)) {
    auto* l = new CGXBDTListGadget;
    for (int i = 1; i <= nCount; i++) {
      CString text;
      // A run of four letters, as in dddd, asks for the full name and a run of three for the short
      // one.
      name(i, text, n == 4);
      l->m_entries.Add(text);
    }
    l->Attach(this, id);
    g = l;
  };
  switch (c) {
    // A doubled letter asks for leading zeros: hh shows 09 where h shows 9.
    case 'h': numeric(GXDT_HOUR12, 1, 12, n == 2); break;
    case 'H': numeric(GXDT_HOUR24, 0, 23, n == 2); break;
    case 'm': numeric(GXDT_MINUTE, 0, 59, n == 2); break;
    case 's': numeric(GXDT_SECOND, 0, 59, n == 2); break;
    case 't': {
      auto* l = new CGXBDTListGadget;
      // The morning text goes in first, so the list index is the field's value: 0 for AM and 1 for
      // PM. A single t keeps just the first letter.
      for (LCTYPE type : {LOCALE_S1159, LOCALE_S2359})
        l->m_entries.Add(n == 1 ? LocaleText(type).Left(1) : LocaleText(type));
      l->Attach(this, GXDT_AMPM);
      g = l;
      break;
    }
    case 'd':
      if (n <= 2)
        numeric(GXDT_DAY, 1, 31, n == 2);
      else
        names(GXDT_WEEKDAY, 7, &GxGetDayName);
      break;
    case 'M':
      if (n <= 2)
        numeric(GXDT_MONTH, 1, 12, n == 2);
      else
        names(GXDT_MONTHNAME, 12, &GxGetMonthName);
      break;
    case 'y':
      if (n <= 2)
        numeric(GXDT_YEAR2, 0, 99, n == 2);
      else
        numeric(GXDT_YEAR4, 0, 9999, FALSE);
      break;
    // Returning ahead of FlushStatic lets the literal text on both sides of the era join into one
    // gadget.
    default: return;  // the era is skipped
  }
  // The literal text stood before this field in the picture, so it has to enter the array first.
  FlushStatic();
  // A locked field is still drawn and updated, but the focus search, the spin button and the arrow
  // keys pass over it.
  if (m_dwReadOnly & ReadOnlyGroup(g->GetID())) g->SetStyle(g->GetStyle() & ~GXDT_FOCUSABLE);
  m_dwFieldsPresent |= g->GetID();
  m_gadgets.Add(g);
}

void CGXBDateTimeCtrl::ParseFormat() {
  // The capturing gadget may be among those about to be deleted, and m_pCapture would be left
  // pointing at it.
  if (m_pCapture) ReleaseGadgetCapture(m_pCapture);
  m_gadgets.DeleteFrom(m_nFirstField);
  m_dwFieldsPresent = 0;
  m_strStatic.Empty();
  const CString picture = GetPicture();
  const int len = picture.GetLength();
  for (int i = 0; i < len;) {
    const char c = picture[i];
    int maxRun = 0;
    switch (c) {
      case 'h':
      case 'H':
      case 'm':
      case 's':
      case 't':
      case 'g': maxRun = 2; break;
      case 'd':
      case 'M':
      case 'y': maxRun = 4; break;
      default: break;
    }
    // Runs are cut at the longest form a letter has, so HHmmss gives three fields without
    // separators and ddddd gives dddd followed by d.
    if (maxRun) {
      int n = 1;
      while (n < maxRun && i + n < len && picture[i + n] == c) n++;
      AddToken(c, n);
      i += n;
    } else if (c == '\'' || c == '"') {
      // Quoted text is taken literally, letters included: d 'de' MMMM gives a day, the text " de "
      // and a month name. A quote that is not closed runs to the end of the picture.
      const int end = picture.Find(c, i + 1);
      const int stop = end < 0 ? len : end;
      m_strStatic += picture.Mid(i + 1, stop - i - 1);
      i = stop + 1;
    } else {
      m_strStatic += c;  // the bytes of a longer character follow one by one, never split
      i++;
    }
  }
  FlushStatic();
  m_nScrollOffset = 0;
  // The gadgets are new, so the old index means nothing and the first focusable field becomes
  // current. When there is none, the index rests on m_nFirstField, which may lie past the end.
  m_nCurrent = FindFocusable(m_nFirstField, 1);
  if (m_nCurrent < 0) m_nCurrent = m_nFirstField;
  UpdateGadgets(GXDT_ALL_FIELDS);
  if (m_hWnd) {
    // The window already has the focus and no WM_SETFOCUS will follow, so the new gadget is given
    // the focus state directly.
    if (::GetFocus() == m_hWnd && GetCurrentGadget()) GetCurrentGadget()->SetFocus(TRUE);
    RecalcLayout();
    Invalidate();
  }
}

// ---- values ---------------------------------------------------------------------------------------------------------

void CGXBDateTimeCtrl::UpdateGadgets(DWORD dwMask) {
  // With a null or invalid value the gadgets keep what they last showed.
  if (m_value.GetStatus() != COleDateTime::valid) return;
  const Parts p = Split(m_value);
  const BOOL redraw = m_hWnd != nullptr;
  for (INT_PTR i = 0; i < m_gadgets.GetSize(); i++) {
    CGXBDTGadget* g = m_gadgets.Gadget(i);
    // The test for negative ids is needed because -1 has every bit set and would match any mask.
    if (g->GetID() < 0 || !(g->GetID() & (int)dwMask)) continue;
    int v;
    switch (g->GetID()) {
      // Midnight and noon both show 12, and 13 shows 1.
      case GXDT_HOUR12: v = p.h == 0 ? 12 : p.h > 12 ? p.h - 12 : p.h; break;
      case GXDT_HOUR24: v = p.h; break;
      case GXDT_MINUTE: v = p.mi; break;
      case GXDT_SECOND: v = p.s; break;
      case GXDT_AMPM:
        v = p.h > 11 ? 1 : 0;
        m_bPM = v;
        break;
      case GXDT_DAY: v = p.d; break;
      case GXDT_WEEKDAY: v = m_value.GetDayOfWeek() - 1; break;
      case GXDT_MONTH: v = p.mo; break;
      case GXDT_MONTHNAME: v = p.mo - 1; break;
      case GXDT_YEAR2: v = p.y % 100; break;
      case GXDT_YEAR4: v = p.y; break;
      default: continue;
    }
    // Gadgets are asked to redraw just when a window exists; before that the values are merely
    // stored.
    g->SetValue(v, redraw);
  }
}

// Takes the value as given, without the range check, the modified flag or a notification. Without
// a window the gadgets catch up when Create parses the format.
BOOL CGXBDateTimeCtrl::SetDateTime(const COleDateTime& value) {
  if (value.GetStatus() != COleDateTime::valid) return FALSE;
  m_value = value;
  if (m_hWnd) UpdateGadgets(GXDT_ALL_FIELDS);
  return TRUE;
}

BOOL CGXBDateTimeCtrl::SetRange(const COleDateTime& minimum, const COleDateTime& maximum, int nRangeMode) {
  if (minimum.GetStatus() != COleDateTime::valid || maximum.GetStatus() != COleDateTime::valid || minimum > maximum)
    return FALSE;
  // Reduces a date to the part the mode compares. Mode 1 keeps the time on one fixed day, mode 2
  // keeps the date at midnight, and any other mode keeps both.
  auto form = [nRangeMode](const COleDateTime& v) {
    if (nRangeMode == 1) return COleDateTime(1899, 12, 30, v.GetHour(), v.GetMinute(), v.GetSecond());
    if (nRangeMode == 2) return COleDateTime(v.GetYear(), v.GetMonth(), v.GetDay(), 0, 0, 0);
    return v;
  };
  const COleDateTime lo = form(minimum), hi = form(maximum);
  // Reducing can turn the order round: from 1 January 20:00 to 2 January 08:00 is a proper range,
  // but in mode 1 it reads 20:00 to 08:00 and is refused before anything is stored.
  if (lo > hi) return FALSE;
  m_min = lo;
  m_max = hi;
  m_nRangeMode = nRangeMode;
  COleDateTime v = m_value;
  // A value outside the new bounds is moved onto them here. A value without valid status fails,
  // and the new bounds stay in force.
  if (!ValidateDateTime(v, 0)) return FALSE;
  // Stored with or without a window, so that a value never lies outside the bounds it was checked against.
  SetDateTime(v);
  return TRUE;
}

BOOL CGXBDateTimeCtrl::ValidateDateTime(COleDateTime& date, int) {
  if (date.GetStatus() != COleDateTime::valid) return FALSE;
  // Mode 0 means no limits. In the other modes a date outside them is moved to the nearer bound in
  // place, and the caller goes on with the changed date.
  if (m_nRangeMode == 0) return TRUE;
  auto form = [this](const COleDateTime& v) {
    if (m_nRangeMode == 1) return COleDateTime(1899, 12, 30, v.GetHour(), v.GetMinute(), v.GetSecond());
    if (m_nRangeMode == 2) return COleDateTime(v.GetYear(), v.GetMonth(), v.GetDay(), 0, 0, 0);
    return v;
  };
  auto inside = [this](const COleDateTime& f) {
    return double(f) >= double(m_min) - kHalfSecond && double(f) <= double(m_max) + kHalfSecond;
  };
  const COleDateTime f = form(date);
  if (inside(f)) return TRUE;
  const COleDateTime& bound = double(f) < double(m_min) ? m_min : m_max;
  COleDateTime rebuilt;
  // Just the limited part is replaced. In mode 1 with 08:00 to 17:00, 3 May 18:30 becomes 3 May
  // 17:00; in mode 2 the bound's date is joined with the value's own time.
  if (m_nRangeMode == 1)
    rebuilt = COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), bound.GetHour(), bound.GetMinute(),
                           bound.GetSecond());
  else if (m_nRangeMode == 2)
    rebuilt = COleDateTime(bound.GetYear(), bound.GetMonth(), bound.GetDay(), date.GetHour(), date.GetMinute(),
                           date.GetSecond());
  else
    rebuilt = bound;
  // The rebuilt date is checked again, and the caller's date is left untouched when it fails.
  if (rebuilt.GetStatus() != COleDateTime::valid || !inside(form(rebuilt))) return FALSE;
  date = rebuilt;
  return TRUE;
}

// The last word on a date that has passed the range check, asked just before it is stored. This
// version accepts every date; FALSE would keep the old value.
BOOL CGXBDateTimeCtrl::OnValidate(const COleDateTime&) { return TRUE; }

void CGXBDateTimeCtrl::NotifyChanged() {
  // Nothing is sent without a window or with the no-notify style. The message has the usual form
  // of a control notification, and as it is sent, not posted, the parent has handled it before the
  // caller goes on.
  if (!m_hWnd || (GetStyle() & GXDT_STYLE_NO_NOTIFY)) return;
  CWnd* parent = GetParent();
  if (parent)
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), GXDT_NOTIFY_CHANGED), (LPARAM)m_hWnd);
}

// Finds the century the system gives a two-digit year. It writes a day of 1999 in the user's short
// format, swaps the year for nYear and parses the text. If 1/1/25 is read as 2025, the result is
// 2000, to be added to 25. Any failure gives 1900.
int CGXBDateTimeCtrl::GetCenturyOffset(int nYear) {
  SYSTEMTIME st{};
  st.wYear = 1999, st.wMonth = 1, st.wDay = 1;
  char buf[128] = "";
  if (GetDateFormat(GetUserDefaultLCID(), DATE_SHORTDATE, &st, nullptr, buf, sizeof buf) <= 0) return 1900;
  CString text(buf), digits;
  digits.Format("%d", nYear);
  // The four-digit form is looked for first, as replacing 99 alone would turn 1999 into 1925
  // rather than 25.
  if (text.Find("1999") >= 0)
    text.Replace("1999", digits);
  else
    text.Replace("99", digits);
  COleDateTime parsed;
  if (!parsed.ParseDateTime(text) || parsed.GetStatus() != COleDateTime::valid) return 1900;
  return parsed.GetYear() - nYear;
}

// ---- changing a field -----------------------------------------------------------------------------------------------

BOOL CGXBDateTimeCtrl::ChangeField(int nOperation, int nFieldID, int nValue) {
  // The first operations do not touch the date: one records whether a number is being typed, the
  // other moves on when auto-advance is set.
  if (nOperation == GXDT_OP_TYPING) {
    SetStateBits(GXDT_TYPING, nValue != 0);
    return TRUE;
  }
  if (nOperation == GXDT_OP_NEXT_FIELD) {
    if (GetAutoAdvance()) NextField();
    return TRUE;
  }
  if (nFieldID == GXDT_DROPDOWN) {
    DropDown();
    return TRUE;
  }
  if (nFieldID == GXDT_SPIN) {
    // The spin button has no value of its own and passes the operation to the current field.
    // Static text, with its id of -1, and locked fields are refused.
    CGXBDTGadget* cur = GetCurrentGadget();
    if (!cur || cur->GetID() < 0 || cur->GetID() >= GXDT_DROPDOWN || !(cur->GetStyle() & GXDT_FOCUSABLE))
      return FALSE;
    return ChangeField(nOperation, cur->GetID(), nValue);
  }
  return ChangePart(nOperation, nFieldID, nValue);
}

BOOL CGXBDateTimeCtrl::ChangePart(int nOperation, int nFieldID, int nValue) {
  // An invalid value cannot be edited, while a null one starts from the current time.
  if (m_value.GetStatus() == COleDateTime::invalid) return FALSE;
  const COleDateTime source =
      m_value.GetStatus() == COleDateTime::valid ? m_value : COleDateTime::GetCurrentTime();
  const FieldOp op = ReadOperation(nOperation, nValue);
  Parts p = Split(source);
  // Tells ValidateDateTime how large the change is. The version in this class does not read it.
  GXDTChangedPart part = GXDT_PART_TIME;
  BOOL changed = FALSE;
  switch (nFieldID) {
    case GXDT_HOUR12:
    case GXDT_HOUR24:
    case GXDT_MINUTE:
    case GXDT_SECOND: changed = ChangeClockField(op, nFieldID, p, part); break;
    case GXDT_AMPM: changed = ChangeAmPmField(op, p, part); break;
    case GXDT_DAY:
    case GXDT_WEEKDAY: changed = ChangeDayField(op, nFieldID, source, p, part); break;
    case GXDT_MONTH:
    case GXDT_MONTHNAME: changed = ChangeMonthField(op, nFieldID, p, part); break;
    case GXDT_YEAR2:
    case GXDT_YEAR4:
      // A two-digit year joins the present century when the style asks for it, so 45 becomes 2045
      // in the 2000s. Otherwise the system's reading of short years decides.
      changed = ChangeYearField(op, nFieldID, p, part, [this](int nTwoDigits) {
        return (GetStyle() & GXDT_STYLE_CURRENT_CENTURY) && m_hWnd
                   ? nTwoDigits + COleDateTime::GetCurrentTime().GetYear() / 100 * 100
                   : nTwoDigits + GetCenturyOffset(nTwoDigits);
      });
      break;
    default: return FALSE;
  }
  if (!changed) return FALSE;
  // The AM/PM field's operations set the half of the day that 12-hour values follow.
  const BOOL pm = p.h >= 12;
  if (p.h < 0 || p.h > 23 || p.mi < 0 || p.mi > 59 || p.s < 0 || p.s > 59 || p.mo < 1 || p.mo > 12) return FALSE;
  // A day past the end of the month comes down to its last day.
  while (p.d > 28 && !ValidDate(p.y, p.mo, p.d)) p.d--;
  // For 31 January stepped to February 2023, the loop above has tried 31, 30 and 29 and stopped at
  // 28. It does not go below 28, so it ends even for a year out of range.
  COleDateTime date(p.y, p.mo, p.d, p.h, p.mi, p.s);
  // The range check may move the date to a bound, so what is stored can differ from what was
  // asked.
  if (date.GetStatus() != COleDateTime::valid || !ValidateDateTime(date, part)) return FALSE;
  // A test ends here with the answer alone: no OnValidate, no stored value and no notification.
  if (nOperation == GXDT_OP_TEST) return TRUE;
  if (!OnValidate(date)) return FALSE;
  m_value = date;
  if (nFieldID == GXDT_AMPM) m_bPM = pm;
  // Compares the final date with the old one, so parts changed along the way, such as a shortened
  // day after a month step, are updated as well.
  UpdateGadgets(ChangedFields(Split(source), Split(date)));
  m_dwState |= GXDT_MODIFIED;
  NotifyChanged();
  // Paints at once instead of waiting for the message queue to run empty.
  if (m_hWnd) UpdateWindow();
  return TRUE;
}

// ---- fields and focus -----------------------------------------------------------------------------------------------

int CGXBDateTimeCtrl::FindFocusable(int nFrom, int nStep) const {
  // The search stops at m_nFirstField in both directions, so the fixed buttons cannot become the
  // current field.
  for (int i = nFrom; i >= m_nFirstField && i < m_gadgets.GetSize(); i += nStep)
    if (m_gadgets.Gadget(i)->GetStyle() & GXDT_FOCUSABLE) return i;
  return -1;
}

void CGXBDateTimeCtrl::SetCurrent(int nIndex) {
  // FindFocusable gives -1 at either end, so NextField on the last field and PrevField on the
  // first do nothing.
  if (nIndex < 0 || nIndex == m_nCurrent) return;
  // The old gadget is looked up through m_nCurrent, so it has to lose its focus state before the
  // index changes.
  if (CGXBDTGadget* old = GetCurrentGadget()) old->SetFocus(FALSE);
  m_nCurrent = nIndex;
  CGXBDTGadget* g = GetCurrentGadget();
  g->SetFocus(TRUE);
  ScrollIntoView(g);
}

void CGXBDateTimeCtrl::NextField() { SetCurrent(FindFocusable(m_nCurrent + 1, 1)); }
void CGXBDateTimeCtrl::PrevField() { SetCurrent(FindFocusable(m_nCurrent - 1, -1)); }

// Locked fields and literals do not count: a field is first when nothing before it can take the
// focus.
BOOL CGXBDateTimeCtrl::IsFirstField() const { return FindFocusable(m_nCurrent - 1, -1) < 0; }
BOOL CGXBDateTimeCtrl::IsLastField() const { return FindFocusable(m_nCurrent + 1, 1) < 0; }

void CGXBDateTimeCtrl::ScrollIntoView(CGXBDTGadget* pGadget) {
  if (!m_hWnd || !pGadget || (pGadget->GetStyle() & GXDT_FIXED)) return;
  CRect client;
  GetClientRect(&client);
  // The visible band in gadget coordinates, without the fixed buttons. With a 100-pixel client, 20
  // pixels of buttons and no scroll it is 0..80, and a field at 90..110 moves the offset to 30.
  const int left = m_nScrollOffset, right = m_nScrollOffset + client.Width() - m_nFixedWidth;
  const CRect& r = *pGadget->GetRect();
  if (r.left >= left && r.right <= right) return;
  if (r.left < left) {
    m_nScrollOffset = r.left;
  } else {
    m_nScrollOffset += r.right - right;
    // A field wider than the band shows its left edge rather than its right.
    if (r.left < m_nScrollOffset) m_nScrollOffset = r.left;
  }
  Invalidate();
}

void CGXBDateTimeCtrl::OnSetFocus(CWnd*) {
  if (m_hWnd) Default();
  CGXBDTGadget* cur = GetCurrentGadget();
  // Arriving with Tab held starts at the first field, or at the last with Shift. Arriving any
  // other way keeps m_nCurrent, which OnLButtonDown relies on.
  if (::GetKeyState(VK_TAB) < 0) {
    if (cur) cur->SetFocus(FALSE);
    const BOOL shift = ::GetKeyState(VK_SHIFT) < 0;
    const int i = shift ? FindFocusable(int(m_gadgets.GetSize()) - 1, -1) : FindFocusable(m_nFirstField, 1);
    if (i >= 0) {
      m_nCurrent = i;
      GetCurrentGadget()->SetFocus(TRUE);
      ScrollIntoView(GetCurrentGadget());
    }
  } else if (cur) {
    cur->SetFocus(TRUE);
  }
}

void CGXBDateTimeCtrl::OnKillFocus(CWnd*) {
  if (m_hWnd) Default();
  if (CGXBDTGadget* cur = GetCurrentGadget()) cur->SetFocus(FALSE);
}

// In a dialog, Tab, the arrows and characters would otherwise be used up for moving between
// controls.
UINT CGXBDateTimeCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }

void CGXBDateTimeCtrl::OnChar(UINT nChar, UINT, UINT) {
  // Tab has already moved the field at its key-down.
  if (nChar == VK_TAB) return;
  CGXBDTGadget* cur = GetCurrentGadget();
  if (!cur) return;
  // Typing the separator that follows the field moves on, as the slash does from day to month in
  // d/M/yyyy. Blanks around it are ignored, so a comma matches ", ", and a purely blank separator
  // answers to the space bar. Longer literals do not match, and the character goes to the field.
  if (m_nCurrent + 1 < m_gadgets.GetSize()) {
    if (auto* next = dynamic_cast<CGXBDTStaticGadget*>(m_gadgets.Gadget(m_nCurrent + 1))) {
      CString text = next->m_strText;
      text.Trim();
      if ((text.GetLength() == 1 && UINT(BYTE(text[0])) == nChar) || (text.IsEmpty() && nChar == ' ')) {
        NextField();
        return;
      }
    }
  }
  cur->OnChar(nChar);
}

void CGXBDateTimeCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
  if (m_gadgets.GetSize() == 0) {
    Default();
    return;
  }
  switch (nChar) {
    case VK_LEFT: PrevField(); break;
    case VK_RIGHT: NextField(); break;
    case VK_F4:
      if (GetStyle() & GXDT_STYLE_DROPDOWN) DropDown();
      break;
    case VK_TAB:
      if (::GetKeyState(VK_SHIFT) < 0)
        PrevField();
      else
        NextField();
      break;
    default:
      // Keys that do not move between fields, such as Up and Down, are left to the current gadget.
      if (CGXBDTGadget* cur = GetCurrentGadget()) cur->OnKeyDown(nChar);
      break;
  }
}

void CGXBDateTimeCtrl::OnSysKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_DOWN && (GetStyle() & GXDT_STYLE_DROPDOWN))
    DropDown();
  else
    Default();
}

// ---- mouse ----------------------------------------------------------------------------------------------------------

CRect CGXBDateTimeCtrl::GadgetClientRect(CGXBDTGadget* pGadget) const {
  // Gadget rectangles are stored unscrolled. The scroll is taken off for the fields alone, as the
  // fixed buttons stay in place.
  CRect r(*pGadget->GetRect());
  if (!(pGadget->GetStyle() & GXDT_FIXED)) r.OffsetRect(-m_nScrollOffset, 0);
  return r;
}

int CGXBDateTimeCtrl::HitTest(int x, int y) const {
  // The fixed buttons are tried first because a scrolled field can lie beneath them. Fields are
  // tested in unscrolled coordinates: with an offset of 30, a click at 10 is looked up at 40.
  // Gadgets that take neither focus nor mouse are passed over.
  for (int pass = 0; pass < 2; pass++) {
    for (INT_PTR i = 0; i < m_gadgets.GetSize(); i++) {
      CGXBDTGadget* g = m_gadgets.Gadget(i);
      const BOOL fixed = (g->GetStyle() & GXDT_FIXED) != 0;
      if (fixed != (pass == 0) || !(g->GetStyle() & (GXDT_FOCUSABLE | GXDT_MOUSE))) continue;
      if (g->GetRect()->PtInRect(CPoint(fixed ? x : x + m_nScrollOffset, y))) return int(i);
    }
  }
  return -1;
}

void CGXBDateTimeCtrl::CaptureGadget(CGXBDTGadget* pGadget) {
  m_pCapture = pGadget;
  if (m_hWnd) SetCapture();
}

void CGXBDateTimeCtrl::ReleaseGadgetCapture(CGXBDTGadget* pGadget) {
  // A gadget that does not hold the capture cannot end another's.
  if (m_pCapture != pGadget) return;
  m_pCapture = nullptr;
  // The system capture is given up just when this window still holds it, as another window may
  // have taken it since.
  if (m_hWnd && ::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void CGXBDateTimeCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  const int hit = HitTest(point.x, point.y);
  if (hit < 0) return;
  CGXBDTGadget* g = m_gadgets.Gadget(hit);
  if (g->GetStyle() & GXDT_FOCUSABLE) {
    if (::GetFocus() == m_hWnd) {
      SetCurrent(hit);
    } else {
      // The index is set before SetFocus, because OnSetFocus gives the focus state to whatever
      // field is current then.
      m_nCurrent = hit;
      SetFocus();
    }
  }
  if (g->GetStyle() & GXDT_MOUSE) {
    // Gadgets work in their own unscrolled coordinates, so the offset is added for all but the
    // fixed ones. The move and release handlers do the same.
    const int dx = (g->GetStyle() & GXDT_FIXED) ? 0 : m_nScrollOffset;
    g->OnLButtonDown(nFlags, point.x + dx, point.y);
  }
}

void CGXBDateTimeCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_pCapture) return;
  const int dx = (m_pCapture->GetStyle() & GXDT_FIXED) ? 0 : m_nScrollOffset;
  m_pCapture->OnMouseMove(nFlags, point.x + dx, point.y);
}

void CGXBDateTimeCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_pCapture) return;
  const int dx = (m_pCapture->GetStyle() & GXDT_FIXED) ? 0 : m_nScrollOffset;
  m_pCapture->OnLButtonUp(nFlags, point.x + dx, point.y);
}

void CGXBDateTimeCtrl::OnCancelMode() {
  // The gadget is kept in a local because its OnCancelMode may release the capture itself. The
  // release below then finds a different holder and does nothing.
  if (CGXBDTGadget* g = m_pCapture) {
    g->OnCancelMode();
    ReleaseGadgetCapture(g);
  }
}

// ---- calendar -------------------------------------------------------------------------------------------------------

CGXBPopupCalendar* CGXBDateTimeCtrl::CreatePopupCalendar() {
  auto* cal = new CGXBPopupCalendar;
  cal->SetDeactivateMode(2);
  cal->SetBehavior(cal->GetBehavior() | 0x1000200);
  cal->SetOtherMonthLook(cal->GetOtherMonthLook() | 0x102);
  cal->SetPage(m_value, FALSE);
  cal->SetSelected(m_value, TRUE);
  CRect anchor;
  GetWindowRect(&anchor);
  // The calendar is anchored to the window's screen rectangle. If it does not open it is deleted
  // here, and the null result leaves DropDown free to try again.
  if (!cal->Popup(0x90040001, anchor, this, 0)) {
    delete cal;
    return nullptr;
  }
  return cal;
}

void CGXBDateTimeCtrl::DropDown() {
  if (m_pCalendar || !m_hWnd) return;  // one calendar at a time
  if (CGXBDTGadget* cur = GetCurrentGadget()) cur->OnCancelMode();
  // The flag covers just the creation and must be lowered on failure too, so there is no return
  // between the two calls.
  GxSetDropDownCreating(TRUE);
  m_pCalendar = CreatePopupCalendar();
  GxSetDropDownCreating(FALSE);
}

LRESULT CGXBDateTimeCtrl::OnCalendarAccept(WPARAM, LPARAM) {
  // The calendar is forgotten before anything else, so that the cancellation its hiding posts finds none.
  CGXBPopupCalendar* cal = m_pCalendar;
  m_pCalendar = nullptr;
  if (!cal) return 0;
  const COleDateTime day = cal->GetFocusBox() ? cal->GetFocusDate() : COleDateTime();
  delete cal;
  if (day.GetStatus() == COleDateTime::valid && m_value.GetStatus() == COleDateTime::valid) {
    // The calendar supplies the day, and the hour, minute and second stay those of the current
    // value.
    COleDateTime date(day.GetYear(), day.GetMonth(), day.GetDay(), m_value.GetHour(), m_value.GetMinute(),
                      m_value.GetSecond());
    if (date.GetStatus() == COleDateTime::valid && ValidateDateTime(date, 5) && OnValidate(date)) {
      m_value = date;
      UpdateGadgets(GXDT_ALL_FIELDS);
      m_dwState |= GXDT_MODIFIED;
      NotifyChanged();
      Invalidate();
    }
  }
  // The focus returns to the control whether or not the day was accepted.
  SetFocus();
  return 0;
}

LRESULT CGXBDateTimeCtrl::OnCalendarCancel(WPARAM, LPARAM) {
  CGXBPopupCalendar* cal = m_pCalendar;
  m_pCalendar = nullptr;
  // Nothing is left to do when an accept has already taken the calendar, so the focus is not moved
  // a second time.
  if (!cal) return 0;
  delete cal;
  SetFocus();
  return 0;
}

// ---- layout and painting --------------------------------------------------------------------------------------------

void CGXBDateTimeCtrl::RecalcLayout() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(CFont::FromHandle(m_hFont));
  CRect client;
  GetClientRect(&client);
  // Fields run from x = 1 to the right and may pass the window's edge, which scrolling makes up
  // for. Fixed gadgets are packed from the right edge, and their total width is what
  // ScrollIntoView subtracts.
  int x = 1, right = client.right;
  m_nFixedWidth = 0;
  for (INT_PTR i = 0; i < m_gadgets.GetSize(); i++) {
    CGXBDTGadget* g = m_gadgets.Gadget(i);
    // Sizes depend on the font, so the control's font has to be in the DC before the loop.
    g->CalcSize(&dc);
    CRect r = *g->GetRect();
    const int w = r.Width(), h = r.Height();
    if (g->GetStyle() & GXDT_FIXED) {
      r.SetRect(right - w, 1, right, 1 + h);
      right -= w;
      m_nFixedWidth += w;
    } else {
      r.SetRect(x, 1, x + w, 1 + h);
      x += w;
    }
    if (g->WantsFullHeight()) r.top = client.top, r.bottom = client.bottom;
    g->SetRect(r);
  }
  dc.SelectObject(old);
}

void CGXBDateTimeCtrl::DrawGadgets(CDC* pDC) {
  CFont* oldFont = pDC->SelectObject(CFont::FromHandle(m_hFont));
  const int saved = pDC->SaveDC();
  // The fixed buttons are drawn unscrolled and then cut out of the clip area, so that fields
  // scrolled beneath them cannot paint over them.
  for (int i = 0; i < m_nFirstField && i < m_gadgets.GetSize(); i++) {
    CGXBDTGadget* g = m_gadgets.Gadget(i);
    if (pDC->RectVisible(g->GetRect())) g->Draw(pDC);
    pDC->ExcludeClipRect(g->GetRect());
  }
  // Shifting the origin applies the scroll to all fields at once, and each draws at its stored
  // rectangle.
  const CPoint oldOrg = pDC->OffsetViewportOrg(-m_nScrollOffset, 0);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldText = pDC->SetTextColor(m_clrText), oldBk = pDC->SetBkColor(m_clrWindow);
  for (INT_PTR i = m_nFirstField; i < m_gadgets.GetSize(); i++) {
    CGXBDTGadget* g = m_gadgets.Gadget(i);
    if (pDC->RectVisible(g->GetRect())) g->Draw(pDC);
  }
  pDC->SetBkMode(oldMode);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
  pDC->SetViewportOrg(oldOrg);
  pDC->RestoreDC(saved);
  pDC->SelectObject(oldFont);
}

// OnPaint fills the whole client area itself, so erasing first would just add flicker.
BOOL CGXBDateTimeCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGXBDateTimeCtrl::OnPaint() {
  CPaintDC dc(this);
  m_clrBack = IsWindowEnabled() ? m_clrWindow : ::GetSysColor(m_nDisabledColor);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  CBitmap bitmap;
  // Everything is drawn into a bitmap and copied over in one step. If the bitmap cannot be had,
  // the same drawing goes straight to the window.
  if (mem.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&client, m_clrBack);
    DrawGadgets(&mem);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  } else {
    dc.FillSolidRect(&client, m_clrBack);
    DrawGadgets(&dc);
  }
}

void CGXBDateTimeCtrl::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp) {
  Default();
  if ((GetStyle() & GXDT_STYLE_BORDER) && !GXGetSysColorCache()->m_bNewShell) {
    // Default has already turned the first rectangle into the client area, so the two pixels come
    // off what is left. OnNcPaint tests the same condition and fills them with two one-pixel
    // frames.
    RECT& r = lpncsp->rgrc[0];
    r.left += 2, r.top += 2, r.right -= 2, r.bottom -= 2;
  }
  (void)bCalcValidRects;
}

void CGXBDateTimeCtrl::OnNcPaint() {
  Default();
  if (!(GetStyle() & GXDT_STYLE_BORDER) || GXGetSysColorCache()->m_bNewShell) return;
  CWindowDC dc(this);
  CRect r;
  GetWindowRect(&r);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to start
  // at 0, 0.
  r.OffsetRect(-r.left, -r.top);
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  dc.Draw3dRect(&r, c->m_clrShadow, c->m_clrHighlight);
  r.DeflateRect(1, 1);
  dc.Draw3dRect(&r, c->m_clrWindowFrame, c->m_clrFace);
}

void CGXBDateTimeCtrl::OnSize(UINT, int, int) {
  RecalcLayout();
  Invalidate();
}

LRESULT CGXBDateTimeCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // The caller keeps ownership of the font and must keep it alive while it is set here. Null
  // selects the system font. Field widths follow the font, so the layout is redone.
  m_hFont = wParam ? (HFONT)wParam : (HFONT)::GetStockObject(SYSTEM_FONT);
  RecalcLayout();
  if (lParam) Invalidate();
  else Invalidate(FALSE);
  return 0;
}

LRESULT CGXBDateTimeCtrl::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_hFont; }

// OnPaint picks the background by the enabled state, so a repaint is all that is needed.
void CGXBDateTimeCtrl::OnEnable(BOOL) { Invalidate(); }

void CGXBDateTimeCtrl::OnSysColorChange() {
  // The cache is refreshed first, so that gadgets reading it get the new colours.
  GXGetSysColorCache()->Refresh();
  for (INT_PTR i = 0; i < m_gadgets.GetSize(); i++) m_gadgets.Gadget(i)->OnSysColorChange();
}

// The user's date and time pictures may have changed, so the fields are built again from them.
void CGXBDateTimeCtrl::OnSettingChange(UINT, LPCTSTR) { ParseFormat(); }

void CGXBDateTimeCtrl::OnDestroy() {
  if (m_pCapture) ReleaseGadgetCapture(m_pCapture);
  delete m_pCalendar;
  m_pCalendar = nullptr;
  // Focus index and scroll go back to their starting state, as the object and its gadgets outlive
  // the window.
  m_nCurrent = FindFocusable(m_nFirstField, 1);
  if (m_nCurrent < 0) m_nCurrent = m_nFirstField;
  m_nScrollOffset = 0;
  Default();
}
