// The date-time picker: a row of fields built from the locale's picture (short date, long date or time) or a
// custom one. A field is chosen by clicking it or with Left and Right, changed with Up and Down, Home and End, or
// typed in digits; every change sends DTN_DATETIMECHANGE. A date picker drops its month calendar with F4,
// Alt+Down or its button: DTN_DROPDOWN comes first (the handler may restyle the calendar), a chosen day sets the
// date, and DTN_CLOSEUP ends it. Time pickers and DTS_UPDOWN pickers have a spin button instead.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/locale/locale_info.h"
#include "platform/time/system_time.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::controls {

namespace {

enum class Kind { Literal, Day, DayName, Month, MonthName, Year, Hour12, Hour24, Minute, Second, AmPm };

struct Field {
  Kind kind = Kind::Literal;
  int width = 1;     // letters in the picture: 2 pads numbers, 3 abbreviates names, 4 writes them in full
  std::string text;  // literal text
  RECT rect{};       // where it was drawn
};

// State of one picker window. st is the committed value, while typed holds digits not yet part of
// it; Commit moves them across. sel indexes fields, with -1 when the picture has no editable
// field. The font handles are only stored here, never deleted.
struct Picker {
  SYSTEMTIME st{};
  std::vector<Field> fields;
  std::string custom;  // DTM_SETFORMAT picture; empty: the locale's
  int sel = -1;        // the field being edited
  std::string typed;   // digits typed into it so far
  HWND calendar = nullptr;
  HFONT font = nullptr, calendarFont = nullptr;
  bool hasMin = false, hasMax = false;
  SYSTEMTIME minDate{}, maxDate{};
};

// An entry lives from WM_NCCREATE to WM_NCDESTROY; DateTimeProc hands messages outside that span
// to DefWindowProc.
WindowStates<Picker> g_pickers;

Picker* Get(HWND hwnd) { return g_pickers.Get(hwnd); }

std::string Locale(LCTYPE type) { return LocaleText(type); }

DWORD Style(HWND hwnd) { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
// DTS_TIMEFORMAT (0x0009) contains the DTS_UPDOWN bit (0x0001), so both bits must match; a plain
// non-zero test would take every up-down date picker for a time picker.
bool IsTimeFormat(DWORD style) { return (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }
bool HasSpin(DWORD style) { return IsTimeFormat(style) || (style & DTS_UPDOWN); }

// Picks the picture by priority: the custom one, then time, short date with century, long date,
// and short date as the fallback.
std::string PictureOf(HWND hwnd, const Picker& p) {
  if (!p.custom.empty()) return p.custom;
  DWORD style = Style(hwnd);
  if (IsTimeFormat(style)) return Locale(LOCALE_STIMEFORMAT);
  // Must come before the long date test: DTS_SHORTDATECENTURYFORMAT (0x000C) includes the
  // DTS_LONGDATEFORMAT bit (0x0004).
  if ((style & DTS_SHORTDATECENTURYFORMAT) == DTS_SHORTDATECENTURYFORMAT) {
    std::string s = Locale(LOCALE_SSHORTDATE);
    // The first run of y is widened to four letters, whatever its length: "M/d/yy" has y at 4 and
    // no later character, so two letters are replaced, giving "M/d/yyyy".
    size_t y = s.find('y');
    if (y != std::string::npos) {
      size_t e = s.find_first_not_of('y', y);
      s.replace(y, (e == std::string::npos ? s.size() : e) - y, "yyyy");
    }
    return s;
  }
  if (style & DTS_LONGDATEFORMAT) return Locale(LOCALE_SLONGDATE);
  return Locale(LOCALE_SSHORTDATE);
}

// Splits a picture into fields, one per run of the same letter, with the run length as the width.
// Adjacent literals are merged, so "h 'o''clock'" gives an Hour12 field and the single literal "
// o'clock".
std::vector<Field> Parse(const std::string& picture) {
  std::vector<Field> out;
  auto literal = [&](const std::string& s) {
    if (!out.empty() && out.back().kind == Kind::Literal)
      out.back().text += s;
    else
      out.push_back(Field{Kind::Literal, 1, s, {}});
  };
  for (size_t i = 0; i < picture.size();) {
    char ch = picture[i];
    if (ch == '\'') {
      size_t j = i + 1;
      std::string s;
      while (j < picture.size()) {
        if (picture[j] == '\'') {
          // Inside quotes a doubled quote stands for one apostrophe and does not end the literal.
          if (j + 1 < picture.size() && picture[j + 1] == '\'') {
            s += '\'';
            j += 2;
            continue;
          }
          break;
        }
        s += picture[j++];
      }
      // An empty pair of quotes outside a quoted text also means an apostrophe. An unterminated
      // quote runs to the end of the picture, and i then passes the end and stops the loop.
      literal(s.empty() && j == i + 1 ? "'" : s);
      i = j + 1;
      continue;
    }
    size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == ch) n++;
    Kind kind;
    switch (ch) {
      case 'd': kind = n >= 3 ? Kind::DayName : Kind::Day; break;
      case 'M': kind = n >= 3 ? Kind::MonthName : Kind::Month; break;
      case 'y': kind = Kind::Year; break;
      case 'h': kind = Kind::Hour12; break;
      case 'H': kind = Kind::Hour24; break;
      case 'm': kind = Kind::Minute; break;
      case 's': kind = Kind::Second; break;
      case 't': kind = Kind::AmPm; break;
      // This continue belongs to the for loop, so a run of any other character skips the push_back
      // below.
      default: literal(picture.substr(i, n)); i += n; continue;
    }
    out.push_back(Field{kind, (int)n, "", {}});
    i += n;
  }
  return out;
}

std::string Pad(int v, bool two) {
  char buf[16];
  std::snprintf(buf, sizeof buf, two ? "%02d" : "%d", v);
  return buf;
}

// Text of one field from the committed value. With editing set, pending digits replace it exactly
// as typed, without padding.
std::string FieldText(const Picker& p, const Field& f, bool editing) {
  const SYSTEMTIME& st = p.st;
  if (editing && !p.typed.empty()) return p.typed;
  switch (f.kind) {
    case Kind::Literal: return f.text;
    case Kind::Day: return Pad(st.wDay, f.width >= 2);
    case Kind::DayName: {
      // DayOfWeek counts from Sunday = 0, while the locale's day names start at Monday, hence the
      // shift: Sunday (0 + 6) % 7 = 6 is the seventh name, Monday (1 + 6) % 7 = 0 the first.
      int monday0 = (DayOfWeek(st.wYear, st.wMonth, st.wDay) + 6) % 7;
      return Locale((f.width >= 4 ? LOCALE_SDAYNAME1 : LOCALE_SABBREVDAYNAME1) + monday0);
    }
    case Kind::Month: return Pad(st.wMonth, f.width >= 2);
    case Kind::MonthName:
      return Locale((f.width >= 4 ? LOCALE_SMONTHNAME1 : LOCALE_SABBREVMONTHNAME1) + st.wMonth - 1);
    // For 2005, a width of 3 or more gives "2005", 2 gives "05" and 1 gives "5".
    case Kind::Year: return f.width >= 3 ? Pad(st.wYear, false) : Pad(st.wYear % 100, f.width >= 2);
    // Hours 0 and 12 both show as 12 on the twelve-hour clock; 15 shows as 3.
    case Kind::Hour12: return Pad(st.wHour % 12 == 0 ? 12 : st.wHour % 12, f.width >= 2);
    case Kind::Hour24: return Pad(st.wHour, f.width >= 2);
    case Kind::Minute: return Pad(st.wMinute, f.width >= 2);
    case Kind::Second: return Pad(st.wSecond, f.width >= 2);
    case Kind::AmPm: {
      std::string s = Locale(st.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359);
      return f.width >= 2 ? s : s.substr(0, 1);
    }
  }
  return std::string();
}

// The committed value as text, for WM_GETTEXT and its length; digits still being typed are left
// out.
std::string FullText(const Picker& p) {
  std::string s;
  for (const Field& f : p.fields) s += FieldText(p, f, false);
  return s;
}

bool Editable(const Field& f) { return f.kind != Kind::Literal; }

int FirstEditable(const Picker& p) {
  for (size_t i = 0; i < p.fields.size(); i++)
    if (Editable(p.fields[i])) return (int)i;
  return -1;
}

// Needed whenever the picture may have changed. sel is an index into the old fields and typed
// belongs to one of them, so both are reset with the list.
void Rebuild(HWND hwnd, Picker& p) {
  p.fields = Parse(PictureOf(hwnd, p));
  p.sel = FirstEditable(p);
  p.typed.clear();
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Orders two times down to the second, ignoring weekday and milliseconds. The radixes 13 and 32
// exceed the largest month and day, so the keys keep calendar order, but their difference is not
// an elapsed time.
int Compare(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  auto key = [](const SYSTEMTIME& s) {
    return ((((long long)s.wYear * 13 + s.wMonth) * 32 + s.wDay) * 24 + s.wHour) * 3600 + s.wMinute * 60 + s.wSecond;
  };
  long long x = key(a), y = key(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

void NotifyChange(HWND hwnd, Picker& p) {
  NMDATETIMECHANGE n{};
  n.dwFlags = GDT_VALID;
  n.st = p.st;
  // nmhdr is the first member, so the parent can cast the header pointer back to the whole
  // NMDATETIMECHANGE.
  NotifyParent(hwnd, DTN_DATETIMECHANGE, &n.nmhdr);
}

// Stores a new value (kept within the range) and tells the parent when it changed.
void SetValue(HWND hwnd, Picker& p, SYSTEMTIME v, bool notify) {
  // An invalid date is dropped and the old value stays. The limits are compared with their time of
  // day, and a value outside them takes the whole limit, time included. The maximum is applied
  // last.
  if (!ValidDate(v)) return;
  if (p.hasMin && Compare(v, p.minDate) < 0) v = p.minDate;
  if (p.hasMax && Compare(v, p.maxDate) > 0) v = p.maxDate;
  // Callers such as WithValue change the date without touching the weekday, so it is worked out
  // again here, after the limits have been applied.
  v.wDayOfWeek = WORD(DayOfWeek(v.wYear, v.wMonth, v.wDay));
  v.wMilliseconds = 0;
  // Has to be compared before p.st is overwritten. Setting an equal value repaints but sends no
  // notification.
  bool changed = Compare(v, p.st) != 0;
  p.st = v;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (changed && notify) NotifyChange(hwnd, p);
}

struct Range {
  int lo, hi;
};

// Limits of a numeric field by itself; the DTM_SETRANGE limits are applied later by SetValue. The
// last day follows the current month and year, so it is 30 in April.
Range RangeOf(const Picker& p, Kind k) {
  switch (k) {
    case Kind::Day: return {1, DaysInMonth(p.st.wYear, p.st.wMonth)};
    case Kind::Month: case Kind::MonthName: return {1, 12};
    case Kind::Year: return {1601, 9999};
    case Kind::Hour12: return {1, 12};
    case Kind::Hour24: return {0, 23};
    case Kind::Minute: case Kind::Second: return {0, 59};
    default: return {0, 0};
  }
}

int ValueOf(const SYSTEMTIME& st, Kind k) {
  switch (k) {
    case Kind::Day: return st.wDay;
    case Kind::Month: case Kind::MonthName: return st.wMonth;
    case Kind::Year: return st.wYear;
    case Kind::Hour12: return st.wHour % 12 == 0 ? 12 : st.wHour % 12;
    case Kind::Hour24: return st.wHour;
    case Kind::Minute: return st.wMinute;
    case Kind::Second: return st.wSecond;
    default: return 0;
  }
}

// Returns a copy with one field replaced. v must already lie within RangeOf, as neither Step nor
// Commit passes anything else.
SYSTEMTIME WithValue(SYSTEMTIME st, Kind k, int v) {
  switch (k) {
    case Kind::Day: st.wDay = WORD(v); break;
    case Kind::Month: case Kind::MonthName: st.wMonth = WORD(v); break;
    case Kind::Year: st.wYear = WORD(v); break;
    // Keeps the half of the day: at 15:00, 12 gives 12 % 12 + 12 = 12 (noon) and 4 gives 16; at
    // 09:00, 12 gives 0 (midnight).
    case Kind::Hour12: st.wHour = WORD((v % 12) + (st.wHour >= 12 ? 12 : 0)); break;
    case Kind::Hour24: st.wHour = WORD(v); break;
    case Kind::Minute: st.wMinute = WORD(v); break;
    case Kind::Second: st.wSecond = WORD(v); break;
    default: break;
  }
  // A new month or year can be too short for the old day: 31 January with the month set to 2
  // becomes 28 February, or 29 in a leap year. Without this SetValue would reject the date as
  // invalid.
  st.wDay = WORD(std::min<int>(st.wDay, DaysInMonth(st.wYear, st.wMonth)));
  return st;
}

// Up and Down (step +-1, wrapping), Home and End (to = lowest or highest).
void Step(HWND hwnd, Picker& p, int step, int to = 0) {
  // Callers commit typed digits first, so that the step starts from what the field shows: "1"
  // typed and then Up gives 2.
  if (p.sel < 0) return;
  Kind k = p.fields[p.sel].kind;
  // A weekday has no range of its own, so stepping it moves the whole date by a day. Home and End
  // come with step 0 and leave the date alone.
  if (k == Kind::DayName) {
    SetValue(hwnd, p, AddDays(p.st, step), true);
    return;
  }
  if (k == Kind::AmPm) {
    SYSTEMTIME v = p.st;
    // Either direction swaps the half of the day. Home and End then force one half: 15 becomes 3
    // with Home and stays 15 with End.
    v.wHour = WORD((v.wHour + 12) % 24);
    if (to) v.wHour = WORD(v.wHour % 12 + (to > 0 ? 12 : 0));
    SetValue(hwnd, p, v, true);
    return;
  }
  // Wrapping does not carry into the neighbouring field: minute 59 stepped up becomes 0 and the
  // hour stays. The year stops at its limits instead of wrapping.
  Range r = RangeOf(p, k);
  int v = ValueOf(p.st, k);
  if (to)
    v = to < 0 ? r.lo : r.hi;
  else if (k == Kind::Year)
    v = std::clamp(v + step, r.lo, r.hi);
  else
    v = v + step < r.lo ? r.hi : v + step > r.hi ? r.lo : v + step;
  SetValue(hwnd, p, WithValue(p.st, k, v), true);
}

// Typed digits of the field become its value; two-digit years fall in 1930-2029.
void Commit(HWND hwnd, Picker& p) {
  if (p.sel < 0 || p.typed.empty()) return;
  const Field& f = p.fields[p.sel];
  int v = std::atoi(p.typed.c_str());
  size_t digits = p.typed.size();
  // Cleared before SetValue notifies the parent: a handler that answers by reading the value with
  // DTM_GETSYSTEMTIME enters Commit again, which then finds nothing to do.
  p.typed.clear();
  // 29 becomes 2029 and 30 becomes 1930. In a wide year field, three or four digits are taken as
  // they are and then clamped, so 199 becomes 1601.
  if (f.kind == Kind::Year && (f.width < 3 || digits <= 2)) v = v < 30 ? 2000 + v : v < 100 ? 1900 + v : v;
  Range r = RangeOf(p, f.kind);
  SetValue(hwnd, p, WithValue(p.st, f.kind, std::clamp(v, r.lo, r.hi)), true);
}

// Commits first because the typed digits belong to the field being left. Literals are skipped, and
// at either end the selection stays where it is.
void MoveSel(HWND hwnd, Picker& p, int dir) {
  Commit(hwnd, p);
  for (int i = p.sel + dir; i >= 0 && i < (int)p.fields.size(); i += dir)
    if (Editable(p.fields[i])) {
      p.sel = i;
      break;
    }
  InvalidateRect(hwnd, nullptr, TRUE);
}

void TypeDigit(HWND hwnd, Picker& p, char digit) {
  if (p.sel < 0) return;
  const Field& f = p.fields[p.sel];
  if (f.kind == Kind::DayName || f.kind == Kind::AmPm) return;
  Range r = RangeOf(p, f.kind);
  size_t maxDigits = f.kind == Kind::Year ? (f.width >= 3 ? 4 : 2) : 2;
  std::string next = p.typed + digit;
  // A digit that would overflow the field starts it afresh: in a month, "1" followed by "3" would
  // be 13, so the text becomes "3". That completes the field, since 30 is above 12, while "1"
  // alone waits because 10 still fits.
  if (f.kind != Kind::Year && std::atoi(next.c_str()) > r.hi) next = std::string(1, digit);
  p.typed = next;
  int v = std::atoi(p.typed.c_str());
  InvalidateRect(hwnd, nullptr, TRUE);
  // The field is complete when no further digit could fit: it takes the value and the next field is chosen.
  if (p.typed.size() >= maxDigits || (f.kind != Kind::Year && v * 10 > r.hi)) {
    int sel = p.sel;
    Commit(hwnd, p);
    MoveSel(hwnd, p, 1);
    if (p.sel == sel) InvalidateRect(hwnd, nullptr, TRUE);
  }
}

HFONT FontOf(const Picker& p) { return p.font ? p.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

RECT ButtonRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  // A window narrower than a scroll bar gets a button of its full width rather than one that
  // starts left of the client area.
  r.left = std::max(r.left, r.right - GetSystemMetrics(SM_CXVSCROLL));
  return r;
}

// Places the fields from left to right, measured with the font selected in dc. Committed texts are
// measured, not pending digits, so the other fields do not shift during typing. OnLButtonDown uses
// these rectangles for its hit test.
void Layout(HWND hwnd, Picker& p, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  int x = 2;
  for (Field& f : p.fields) {
    std::string s = FieldText(p, f, false);
    SIZE size{};
    GetTextExtentPoint32(dc, s.c_str(), (int)s.size(), &size);
    f.rect = RECT{x, client.top + 1, x + size.cx, client.bottom - 1};
    x += size.cx;
  }
}

void Paint(HWND hwnd, Picker& p) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  bool enabled = IsWindowEnabled(hwnd);
  HBRUSH bk = CreateSolidBrush(GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  FillRect(dc, &client, bk);
  DeleteObject(bk);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(p));
  // Has to follow SelectObject, since the text widths depend on the selected font.
  Layout(hwnd, p, dc);
  SetBkMode(dc, TRANSPARENT);
  bool focused = GetFocus() == hwnd;
  for (size_t i = 0; i < p.fields.size(); i++) {
    Field& f = p.fields[i];
    bool editing = focused && (int)i == p.sel;
    std::string s = FieldText(p, f, editing);
    RECT r = f.rect;
    if (editing) {
      SIZE size{};
      GetTextExtentPoint32(dc, s.c_str(), (int)s.size(), &size);
      // The pending digits may be wider or narrower than the committed text that Layout measured,
      // so the highlight is fitted to what is drawn.
      r.right = r.left + size.cx;
      HBRUSH hi = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(dc, &r, hi);
      DeleteObject(hi);
    }
    SetTextColor(dc, GetSysColor(editing ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawText(dc, s.c_str(), (int)s.size(), &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
  }
  SelectObject(dc, oldFont);
  RECT button = ButtonRect(hwnd);
  UINT inactive = enabled ? 0 : DFCS_INACTIVE;
  if (HasSpin(Style(hwnd))) {
    RECT up = button, down = button;
    up.bottom = down.top = (button.top + button.bottom) / 2;
    DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | inactive);
    DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | inactive);
  } else {
    DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (p.calendar ? DFCS_PUSHED : 0) | inactive);
  }
  EndPaint(hwnd, &ps);
}

void CloseUp(HWND hwnd, Picker& p) {
  if (!p.calendar) return;
  HWND cal = p.calendar;
  // Cleared before the window is destroyed, so that messages arriving during the destruction, such
  // as a focus change, find no calendar and cannot close it or send DTN_CLOSEUP a second time.
  p.calendar = nullptr;
  if (GetCapture() == cal) ReleaseCapture();
  DestroyWindow(cal);
  InvalidateRect(hwnd, nullptr, TRUE);
  NMHDR h{};
  NotifyParent(hwnd, DTN_CLOSEUP, &h);
}

// Opens the calendar on the committed value. The keyboard focus stays with the picker, and
// OnKeyDown passes the keys on.
void DropDown(HWND hwnd, Picker& p) {
  if (p.calendar || HasSpin(Style(hwnd))) return;
  Commit(hwnd, p);
  if (GetFocus() != hwnd) SetFocus(hwnd);
  // Made hidden first, so that the DTN_DROPDOWN handler can restyle it before it shows.
  p.calendar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, MONTHCAL_CLASS, "", WS_POPUP | WS_BORDER, 0, 0, 10, 10,
                              hwnd, nullptr, nullptr, hwnd);
  if (!p.calendar) return;
  if (p.calendarFont) SendMessage(p.calendar, WM_SETFONT, (WPARAM)p.calendarFont, FALSE);
  SendMessage(p.calendar, MCM_SETCURSEL, 0, (LPARAM)&p.st);
  NMHDR h{};
  NotifyParent(hwnd, DTN_DROPDOWN, &h);
  // The parent's handler ran in between and may have closed the calendar.
  if (!p.calendar || !IsWindow(p.calendar)) return;
  RECT need{};
  SendMessage(p.calendar, MCM_GETMINREQRECT, 0, (LPARAM)&need);
  int w = need.right + 2, hgt = need.bottom + 2;  // with the border
  RECT picker;
  GetWindowRect(hwnd, &picker);
  int x = (Style(hwnd) & DTS_RIGHTALIGN) ? picker.right - w : picker.left, y = picker.bottom;
  SIZE screen = GetScreenSize();
  // With no room below, the calendar goes above the picker: on a screen 768 high, a picker from
  // 680 to 700 and a calendar 160 high would end at 860, so y becomes 520.
  if (y + hgt > screen.cy) y = picker.top - hgt;
  x = std::clamp<int>(x, 0, std::max<int>(0, screen.cx - w));
  SetWindowPos(p.calendar, HWND_TOPMOST, x, std::max(0, y), w, hgt, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // With the capture, the calendar also receives mouse clicks made outside it.
  SetCapture(p.calendar);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// One handler per message or close family; DateTimeProc only dispatches.

LRESULT OnDestroy(Picker& p) {
  if (p.calendar) {
    HWND cal = p.calendar;
    p.calendar = nullptr;
    DestroyWindow(cal);
  }
  return 0;
}

LRESULT OnKillFocus(HWND hwnd, Picker& p, HWND gaining) {
  Commit(hwnd, p);
  // Focus moving to the calendar itself must not close it.
  if (p.calendar && gaining != p.calendar) CloseUp(hwnd, p);
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnGetText(const Picker& p, WPARAM size, LPARAM buffer) {
  if (!buffer || size == 0) return 0;
  std::string s = FullText(p);
  // Leaves room for the terminating zero; the count returned excludes it.
  size_t n = std::min(s.size(), (size_t)size - 1);
  std::memcpy((char*)buffer, s.data(), n);
  ((char*)buffer)[n] = 0;
  return (LRESULT)n;
}

LRESULT OnLButtonDown(HWND hwnd, Picker& p, LPARAM lParam) {
  POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
  SetFocus(hwnd);
  RECT button = ButtonRect(hwnd);
  if (PtInRect(&button, pt)) {
    Commit(hwnd, p);
    if (HasSpin(Style(hwnd)))
      Step(hwnd, p, pt.y < (button.top + button.bottom) / 2 ? 1 : -1);
    else if (p.calendar)
      CloseUp(hwnd, p);
    else
      DropDown(hwnd, p);
    return 0;
  }
  // The field under the point, or the nearest one before it.
  int hit = -1;
  // The first editable field is the starting choice, and each later one replaces it if it begins
  // at or left of the point. With fields at 2, 20 and 38, a click at 25 picks the second.
  for (size_t i = 0; i < p.fields.size(); i++)
    if (Editable(p.fields[i]) && (hit < 0 || pt.x >= p.fields[i].rect.left)) hit = (int)i;
  if (hit >= 0 && hit != p.sel) {
    Commit(hwnd, p);
    p.sel = hit;
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// True when the key was the picker's own.
bool OnKeyDown(HWND hwnd, Picker& p, WPARAM key, LPARAM lParam) {
  // While the calendar is down it gets the keys, apart from Escape and F4, which close it; the
  // fields do not react.
  if (p.calendar) {
    if (key == VK_ESCAPE || key == VK_F4)
      CloseUp(hwnd, p);
    else
      SendMessage(p.calendar, WM_KEYDOWN, key, lParam);
    return true;
  }
  switch (key) {
    case VK_F4: DropDown(hwnd, p); return true;
    case VK_LEFT: MoveSel(hwnd, p, -1); return true;
    case VK_RIGHT: MoveSel(hwnd, p, 1); return true;
    case VK_UP: Commit(hwnd, p); Step(hwnd, p, 1); return true;
    case VK_DOWN: Commit(hwnd, p); Step(hwnd, p, -1); return true;
    case VK_HOME: Commit(hwnd, p); Step(hwnd, p, 0, -1); return true;
    case VK_END: Commit(hwnd, p); Step(hwnd, p, 0, 1); return true;
  }
  return false;
}

LRESULT OnChar(HWND hwnd, Picker& p, char ch) {
  if (ch >= '0' && ch <= '9') {
    TypeDigit(hwnd, p, ch);
  } else if (p.sel >= 0 && p.fields[p.sel].kind == Kind::AmPm) {
    std::string am = Locale(LOCALE_S1159), pm = Locale(LOCALE_S2359);
    auto starts = [&](const std::string& s) { return !s.empty() && std::toupper((unsigned char)s[0]) == std::toupper((unsigned char)ch); };
    // A marker's first letter acts only when the time is in the other half of the day, where one
    // step swaps the halves. If both markers share that letter, it toggles between them.
    if (starts(am) && p.st.wHour >= 12) Step(hwnd, p, 1);
    else if (starts(pm) && p.st.wHour < 12) Step(hwnd, p, 1);
  }
  return 0;
}

LRESULT OnNotify(HWND hwnd, Picker& p, LPARAM lParam) {
  auto* h = reinterpret_cast<NMHDR*>(lParam);
  if (h && h->hwndFrom == p.calendar && h->code == MCN_SELECT) {
    // The chosen day with the picker's time of day.
    SYSTEMTIME v = reinterpret_cast<NMSELCHANGE*>(lParam)->stSelStart;
    v.wHour = p.st.wHour, v.wMinute = p.st.wMinute, v.wSecond = p.st.wSecond;
    SetValue(hwnd, p, v, true);
    // This runs inside a notification from the calendar, so the window is only hidden now; the
    // posted message destroys it through CloseUp once the calendar's own handler has returned.
    PostMessage(hwnd, kCalendarCloseUp, 0, 0);
    if (GetCapture() == p.calendar) ReleaseCapture();
    ShowWindow(p.calendar, SW_HIDE);
  }
  return 0;
}

LRESULT OnSetSystemTime(HWND hwnd, Picker& p, WPARAM flag, LPARAM lParam) {
  if (flag == GDT_NONE) return (Style(hwnd) & DTS_SHOWNONE) ? TRUE : FALSE;
  auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (!st || !ValidDate(*st)) return FALSE;
  // Digits left pending would overwrite the new value at the next Commit. A value set by message
  // is kept within the range but sends no DTN_DATETIMECHANGE.
  p.typed.clear();
  SetValue(hwnd, p, *st, false);
  if (p.calendar) SendMessage(p.calendar, MCM_SETCURSEL, 0, (LPARAM)&p.st);
  return TRUE;
}

LRESULT OnGetRange(const Picker& p, LPARAM lParam) {
  auto* r = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (!r) return 0;
  // The caller passes an array of two. An end without a limit is left unwritten, so only the
  // returned flags tell which entries count.
  if (p.hasMin) r[0] = p.minDate;
  if (p.hasMax) r[1] = p.maxDate;
  return (p.hasMin ? GDTR_MIN : 0) | (p.hasMax ? GDTR_MAX : 0);
}

LRESULT OnSetRange(HWND hwnd, Picker& p, WPARAM which, LPARAM lParam) {
  auto* r = reinterpret_cast<SYSTEMTIME*>(lParam);
  if (!r) return FALSE;
  // Both ends are checked before anything is stored, so a refused call leaves the old range whole.
  // An end whose flag is absent loses its limit.
  if (((which & GDTR_MIN) && !ValidDate(r[0])) || ((which & GDTR_MAX) && !ValidDate(r[1]))) return FALSE;
  p.hasMin = (which & GDTR_MIN) != 0;
  p.hasMax = (which & GDTR_MAX) != 0;
  if (p.hasMin) p.minDate = r[0];
  if (p.hasMax) p.maxDate = r[1];
  // Pulls the current value into the new range without notifying the parent.
  SetValue(hwnd, p, p.st, false);
  return TRUE;
}

LRESULT CALLBACK DateTimeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // The state has to exist before WM_CREATE, where Rebuild fills in the fields.
    Picker& p = g_pickers.Create(hwnd);
    GetLocalTime(&p.st);
    p.st.wMilliseconds = 0;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    g_pickers.Erase(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  Picker* p = Get(hwnd);
  if (!p) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
    case WM_STYLECHANGED: Rebuild(hwnd, *p); return 0;
    case WM_DESTROY: return OnDestroy(*p);
    case WM_PAINT: Paint(hwnd, *p); return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_SETFONT:
      p->font = (HFONT)wParam;
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)p->font;
    // While the calendar is down, Enter and Escape are its own (choose, close) and not the dialog's buttons.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (p->calendar ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_KILLFOCUS: return OnKillFocus(hwnd, *p, (HWND)wParam);
    case WM_GETTEXTLENGTH: return (LRESULT)FullText(*p).size();
    case WM_GETTEXT: return OnGetText(*p, wParam, lParam);
    case WM_LBUTTONDOWN: return OnLButtonDown(hwnd, *p, lParam);
    case WM_SYSKEYDOWN:
      // Only Alt+Down is the picker's; other system keys go on to DefWindowProc.
      if (wParam != VK_DOWN) break;
      DropDown(hwnd, *p);
      return 0;
    case WM_KEYDOWN:
      if (OnKeyDown(hwnd, *p, wParam, lParam)) return 0;
      break;
    case WM_CHAR: return OnChar(hwnd, *p, (char)wParam);
    case WM_NOTIFY: return OnNotify(hwnd, *p, lParam);
    case kCalendarCloseUp: CloseUp(hwnd, *p); return 0;
    case DTM_GETSYSTEMTIME:
      if (!lParam) return GDT_ERROR;
      // A digit still waiting for a second one is part of what the field shows: whoever reads the value (a dialog
      // ended by Enter reads it with the focus still here) gets it.
      Commit(hwnd, *p);
      *reinterpret_cast<SYSTEMTIME*>(lParam) = p->st;
      return GDT_VALID;
    case DTM_SETSYSTEMTIME: return OnSetSystemTime(hwnd, *p, wParam, lParam);
    case DTM_GETRANGE: return OnGetRange(*p, lParam);
    case DTM_SETRANGE: return OnSetRange(hwnd, *p, wParam, lParam);
    case DTM_SETFORMAT:
      // A null or empty picture brings back the locale's format.
      p->custom = lParam ? (const char*)lParam : "";
      Rebuild(hwnd, *p);
      return TRUE;
    case DTM_GETMONTHCAL: return (LRESULT)p->calendar;
    // Takes effect at the next drop-down; a calendar already open keeps its font.
    case DTM_SETMCFONT: p->calendarFont = (HFONT)wParam; return 0;
    case DTM_GETMCFONT: return (LRESULT)p->calendarFont;
    case DTM_SETMCCOLOR:
    case DTM_GETMCCOLOR: return (LRESULT)CLR_INVALID;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterDateTimeClasses() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = DateTimeProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = DATETIMEPICK_CLASS;
  RegisterClass(&wc);
  // DropDown creates a window of the month calendar class, so the two are registered together.
  RegisterMonthCalendarClass();
}

}  // namespace platform::controls
