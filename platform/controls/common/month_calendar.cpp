// The month calendar: a title with the month and year between two arrows, the locale's day names, six weeks of
// days and the "Today:" line. A click on a day selects it (MCN_SELCHANGE, then MCN_SELECT to the notify window:
// the parent, or for a drop-down pop-up the picker that made it).
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/controls/controls_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/locale/date_format.h"
#include "platform/locale/locale_info.h"
#include "platform/time/system_time.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::controls {

// Does proleptic date arithmetic for years 1601 to 9999 and runs a month calendar window on top of
// it. The window procedure keeps one Calendar record per window, made at WM_NCCREATE and dropped
// at WM_NCDESTROY. Painting and hit testing both derive their geometry from LayoutOf and their
// dates from BoxDate, so what is drawn and what a click selects agree. Clicks and keys pass
// through Select, which stores the date, turns the page to it and notifies; MCM_SETCURSEL stores a
// date without notifying.
int DaysInMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 30;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return days[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Returns 0 for Sunday to 6 for Saturday. January and February count as part of the previous year,
// so a leap day affects only the dates after it. For 15 March 2024: 2024 + 506 - 20 + 5 + 2 + 15 =
// 2532, and 2532 % 7 = 5, a Friday. The month must be 1 to 12, since it indexes the table
// unchecked.
int DayOfWeek(int year, int month, int day) {
  static const int t[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + t[month - 1] + day) % 7;
}

// The month is tested before DaysInMonth is called and the day limit follows leap years, so 29
// February passes for 2024 but not for 2023. The weekday and milliseconds are not examined.
bool ValidDate(const SYSTEMTIME& st) {
  return st.wYear >= 1601 && st.wYear <= 9999 && st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 &&
         st.wDay <= DaysInMonth(st.wYear, st.wMonth) && st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60;
}

// Carries the day number across month ends one month at a time and keeps the time of day. Moving 3
// March 2024 by -7 gives day -4, then -4 + 29 = 25 February. A result outside 1601 to 9999 returns
// the input unchanged.
SYSTEMTIME AddDays(const SYSTEMTIME& st, int days) {
  SYSTEMTIME r = st;
  int d = r.wDay + days;
  int y = r.wYear, m = r.wMonth;
  while (d < 1) {
    if (--m < 1) m = 12, --y;
    d += DaysInMonth(y, m);
  }
  while (d > DaysInMonth(y, m)) {
    d -= DaysInMonth(y, m);
    if (++m > 12) m = 1, ++y;
  }
  if (y < 1601 || y > 9999) return st;
  r.wYear = WORD(y), r.wMonth = WORD(m), r.wDay = WORD(d);
  r.wDayOfWeek = WORD(DayOfWeek(y, m, d));
  return r;
}

// The locale counts from '0' for Monday to '6' for Sunday, while DayOfWeek counts from Sunday as
// 0, hence the shift by one. An unreadable answer counts as 6, and (6 + 1) % 7 = 0 makes the week
// start on Sunday.
int FirstDayOfWeek() {
  char buf[8] = {0};
  GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_IFIRSTDAYOFWEEK, buf, sizeof buf);
  int monday0 = buf[0] >= '0' && buf[0] <= '6' ? buf[0] - '0' : 6;
  return (monday0 + 1) % 7;
}

namespace {

struct Calendar {
  // The selection carries a time of day as well; BoxDate copies it into the grid dates, so picking
  // another day there keeps the time.
  SYSTEMTIME sel{};
  SYSTEMTIME today{};
  // The month on view, which the arrows change without touching the selection.
  int pageYear = 0, pageMonth = 0;
  // Set only for a pop-up; while null, notifications go to the parent window.
  HWND notify = nullptr;
  // Borrowed from whoever sent WM_SETFONT and not deleted here; null means the default GUI font.
  HFONT font = nullptr;
};

WindowStates<Calendar> g_calendars;

Calendar* Get(HWND hwnd) { return g_calendars.Get(hwnd); }

std::string Locale(LCTYPE type) { return LocaleText(type); }

struct Layout {
  int cw, ch;     // a day box
  int margin = 6;
  RECT title, prev, next, names, grid, todayLine;
};

HFONT FontOf(const Calendar& c) { return c.font ? c.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

// Measured afresh on each call, so a new font takes effect without any cached geometry to reset.
// If "00" measures 12 by 13, a box is 22 by 16, the width is 7 * 22 + 12 = 166, the grid spans y
// 44 to 140 and the today line y 142 to 160.
Layout LayoutOf(HWND hwnd, const Calendar& c) {
  Layout l;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, FontOf(c));
  SIZE s{};
  GetTextExtentPoint32(dc, "00", 2, &s);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  l.cw = s.cx + 10;
  l.ch = s.cy + 3;
  int w = 7 * l.cw + 2 * l.margin;
  l.title = RECT{0, 0, w, l.ch + 8};
  l.prev = RECT{l.margin, 2, l.margin + l.ch + 4, l.title.bottom - 2};
  l.next = RECT{w - l.margin - l.ch - 4, 2, w - l.margin, l.title.bottom - 2};
  l.names = RECT{l.margin, l.title.bottom + 2, w - l.margin, l.title.bottom + 2 + l.ch};
  l.grid = RECT{l.margin, l.names.bottom + 2, w - l.margin, l.names.bottom + 2 + 6 * l.ch};
  l.todayLine = RECT{l.margin, l.grid.bottom + 2, w - l.margin, l.grid.bottom + 4 + l.ch};
  return l;
}

// The date shown in a box of the grid (row 0-5, column 0-6).
SYSTEMTIME BoxDate(const Calendar& c, int row, int col) {
  SYSTEMTIME first{};
  first.wYear = WORD(c.pageYear), first.wMonth = WORD(c.pageMonth), first.wDay = 1;
  // Counts the boxes before the 1st. March 2024 starts on a Friday (5); with weeks from Monday (1)
  // the lead is 4, so the first box is 26 February. Adding 7 keeps the remainder from going
  // negative when the month starts on a Sunday.
  int lead = (DayOfWeek(c.pageYear, c.pageMonth, 1) - FirstDayOfWeek() + 7) % 7;
  SYSTEMTIME d = AddDays(first, row * 7 + col - lead);
  d.wHour = c.sel.wHour, d.wMinute = c.sel.wMinute, d.wSecond = c.sel.wSecond;
  return d;
}

// Ignores the time, because the selection may carry one while today's date starts at midnight.
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

// The arrows are tested before the title because they lie inside it. The date in st is written
// only for a grid or today-line hit, so callers must look at the returned code before using it.
UINT HitTest(HWND hwnd, const Calendar& c, POINT p, SYSTEMTIME* st) {
  Layout l = LayoutOf(hwnd, c);
  if (PtInRect(&l.prev, p)) return MCHT_TITLEBTNPREV;
  if (PtInRect(&l.next, p)) return MCHT_TITLEBTNNEXT;
  if (PtInRect(&l.title, p)) return MCHT_TITLE;
  if (PtInRect(&l.grid, p)) {
    int col = (p.x - l.grid.left) / l.cw, row = (p.y - l.grid.top) / l.ch;
    if (st) *st = BoxDate(c, std::min(row, 5), std::min(col, 6));
    return MCHT_CALENDARDATE;
  }
  if (PtInRect(&l.names, p)) return MCHT_CALENDAR;
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  if (!(style & MCS_NOTODAY) && PtInRect(&l.todayLine, p)) {
    if (st) *st = c.today;
    return MCHT_TODAYLINK;
  }
  return MCHT_NOWHERE;
}

// The record lives on this stack frame, which is enough because SendMessage returns only after the
// receiver has handled it. IsWindow skips a receiver that has already been destroyed.
void Notify(HWND hwnd, Calendar& c, UINT code) {
  NMSELCHANGE n{};
  n.nmhdr.hwndFrom = hwnd;
  n.nmhdr.idFrom = (UINT_PTR)GetDlgCtrlID(hwnd);
  n.nmhdr.code = code;
  n.stSelStart = n.stSelEnd = c.sel;
  HWND to = c.notify ? c.notify : GetParent(hwnd);
  if (to && IsWindow(to)) SendMessage(to, WM_NOTIFY, n.nmhdr.idFrom, (LPARAM)&n);
}

// The comparison must come before the assignment. State is updated before notifying, so a receiver
// that asks for the selection gets the new date. Choosing the day already selected sends no
// MCN_SELCHANGE, but with final set it still sends MCN_SELECT.
void Select(HWND hwnd, Calendar& c, const SYSTEMTIME& date, bool final) {
  if (!ValidDate(date)) return;
  bool changed = !SameDay(date, c.sel);
  c.sel = date;
  c.pageYear = date.wYear;
  c.pageMonth = date.wMonth;
  InvalidateRect(hwnd, nullptr, TRUE);
  if (changed) Notify(hwnd, c, MCN_SELCHANGE);
  if (final) Notify(hwnd, c, MCN_SELECT);
}

void FillBox(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// Takes the rectangle by value because DrawText wants a writable one. DT_VCENTER works only
// together with DT_SINGLELINE, and DT_NOPREFIX draws an ampersand as it is.
void DrawText1(HDC dc, const std::string& s, RECT r, UINT format) {
  DrawText(dc, s.c_str(), (int)s.size(), &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// Fills the whole client area first, since WM_ERASEBKGND is answered without erasing anything.
void Paint(HWND hwnd, Calendar& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  FillBox(dc, client, GetSysColor(COLOR_WINDOW));
  Layout l = LayoutOf(hwnd, c);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(c));
  SetBkMode(dc, TRANSPARENT);
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);

  // Title: month and year between the arrows.
  FillBox(dc, l.title, GetSysColor(COLOR_ACTIVECAPTION));
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  std::string title = Locale(LOCALE_SMONTHNAME1 + c.pageMonth - 1) + " " + std::to_string(c.pageYear);
  DrawText1(dc, title, l.title, DT_CENTER);
  // Copies, because DrawFrameControl takes a writable rectangle.
  RECT prev = l.prev, next = l.next;
  DrawFrameControl(dc, &prev, DFC_SCROLL, DFCS_SCROLLLEFT);
  DrawFrameControl(dc, &next, DFC_SCROLL, DFCS_SCROLLRIGHT);

  // Day names from the locale's first day of the week, underlined.
  SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
  int first = FirstDayOfWeek();
  for (int col = 0; col < 7; col++) {
    int sunday0 = (first + col) % 7;
    // The locale's day names start at Monday, so Sunday (0) becomes offset 6 and Monday (1)
    // becomes offset 0.
    std::string name = Locale(LOCALE_SABBREVDAYNAME1 + (sunday0 + 6) % 7);
    RECT r{l.names.left + col * l.cw, l.names.top, l.names.left + (col + 1) * l.cw, l.names.bottom};
    DrawText1(dc, name.substr(0, 2), r, DT_CENTER);
  }
  RECT line{l.names.left, l.names.bottom, l.names.right, l.names.bottom + 1};
  FillBox(dc, line, GetSysColor(COLOR_GRAYTEXT));

  for (int row = 0; row < 6; row++)
    for (int col = 0; col < 7; col++) {
      SYSTEMTIME d = BoxDate(c, row, col);
      RECT r{l.grid.left + col * l.cw, l.grid.top + row * l.ch, l.grid.left + (col + 1) * l.cw,
             l.grid.top + (row + 1) * l.ch};
      // Comparing the month alone is enough: 42 consecutive days cannot reach the same month of
      // another year.
      bool inMonth = d.wMonth == c.pageMonth;
      bool selected = SameDay(d, c.sel);
      // The highlight goes down before the number, and the selected colour wins over the grey of a
      // neighbouring month.
      if (selected) FillBox(dc, r, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, selected  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                       : inMonth ? GetSysColor(COLOR_WINDOWTEXT)
                                 : GetSysColor(COLOR_GRAYTEXT));
      DrawText1(dc, std::to_string(d.wDay), r, DT_CENTER);
      if (SameDay(d, c.today) && !(style & MCS_NOTODAYCIRCLE)) {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // The hollow brush keeps the ellipse from covering the number already drawn. The old pen
        // goes back into the context before the new one is deleted, as a selected pen must not be
        // deleted.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Ellipse(dc, r.left, r.top, r.right, r.bottom);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
      }
    }

  if (!(style & MCS_NOTODAY)) {
    char date[64] = {0};
    GetDateFormat(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &c.today, nullptr, date, sizeof date);
    RECT r = l.todayLine;
    if (!(style & MCS_NOTODAYCIRCLE)) {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      Rectangle(dc, r.left + 2, r.top + 3, r.left + 2 + l.cw - 4, r.bottom - 3);
      SelectObject(dc, oldBrush);
      SelectObject(dc, oldPen);
      DeleteObject(pen);
      // Moves the text past the red sample box. With 22-pixel day boxes the sample ends 20 pixels
      // from the left edge and the text starts at 24.
      r.left += l.cw + 2;
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    DrawText1(dc, std::string("Today: ") + date, r, DT_LEFT);
  }
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no record and get default
// handling.
LRESULT CALLBACK MonthCalProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    Calendar& c = g_calendars.Create(hwnd);
    GetLocalTime(&c.today);
    c.today.wHour = c.today.wMinute = c.today.wSecond = c.today.wMilliseconds = 0;
    c.sel = c.today;
    c.pageYear = c.today.wYear;
    c.pageMonth = c.today.wMonth;
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    // Only a pop-up treats its creation parameter as the window to notify.
    if (cs && (cs->style & WS_POPUP)) c.notify = (HWND)cs->lpCreateParams;
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    g_calendars.Erase(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  Calendar* c = Get(hwnd);
  if (!c) return DefWindowProc(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_PAINT: Paint(hwnd, *c); return 0;
    // Reports the background as erased; Paint covers it in full, which avoids flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_SETFONT:
      c->font = (HFONT)wParam;
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)c->font;
    // Makes a dialog leave the arrow keys to the calendar instead of moving the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_MOUSEACTIVATE:
      // Keeps a click on the pop-up from taking the activation away from the window that opened
      // it.
      return (GetWindowLong(hwnd, GWL_STYLE) & WS_POPUP) ? MA_NOACTIVATE : DefWindowProc(hwnd, message, wParam, lParam);
    case WM_STYLECHANGED: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: {
      // The casts keep the sign: with the mouse captured, a point left of or above the window has
      // negative coordinates.
      POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      RECT client;
      GetClientRect(hwnd, &client);
      bool popup = (GetWindowLong(hwnd, GWL_STYLE) & WS_POPUP) != 0;
      if (!PtInRect(&client, p)) {
        // A drop-down closes on a click outside it.
        if (popup && c->notify) PostMessage(c->notify, kCalendarCloseUp, 0, 0);
        return 0;
      }
      if (!popup) SetFocus(hwnd);
      SYSTEMTIME st{};
      UINT hit = HitTest(hwnd, *c, p, &st);
      if (hit == MCHT_TITLEBTNPREV || hit == MCHT_TITLEBTNNEXT) {
        int step = hit == MCHT_TITLEBTNPREV ? -1 : 1;
        // Turns the page only; the selection stays and no notification goes out. From January 2024
        // a step of -1 gives month 0, which becomes December 2023.
        c->pageMonth += step;
        if (c->pageMonth < 1) c->pageMonth = 12, c->pageYear--;
        if (c->pageMonth > 12) c->pageMonth = 1, c->pageYear++;
        c->pageYear = std::clamp(c->pageYear, 1601, 9999);
        InvalidateRect(hwnd, nullptr, TRUE);
      } else if (hit == MCHT_CALENDARDATE || hit == MCHT_TODAYLINK) {
        Select(hwnd, *c, st, true);
      }
      return 0;
    }
    case WM_KEYDOWN: {
      int days = 0;
      switch (wParam) {
        case VK_LEFT: days = -1; break;
        case VK_RIGHT: days = 1; break;
        case VK_UP: days = -7; break;
        case VK_DOWN: days = 7; break;
        case VK_PRIOR:
        case VK_NEXT: {
          SYSTEMTIME d = c->sel;
          int m = d.wMonth + (wParam == VK_PRIOR ? -1 : 1), y = d.wYear;
          if (m < 1) m = 12, y--;
          if (m > 12) m = 1, y++;
          d.wYear = WORD(y), d.wMonth = WORD(m);
          // Shortens the day to fit the new month: Page Up on 31 March 2024 selects 29 February. A
          // year outside the range is turned down by Select.
          d.wDay = WORD(std::min<int>(d.wDay, DaysInMonth(y, m)));
          Select(hwnd, *c, d, false);
          return 0;
        }
        case VK_RETURN: Notify(hwnd, *c, MCN_SELECT); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
      }
      // At either end of the date range AddDays returns the same date, so no MCN_SELCHANGE is
      // sent. Arrow keys never commit; Return does that.
      Select(hwnd, *c, AddDays(c->sel, days), false);
      return 0;
    }
    case MCM_GETCURSEL:
      if (!lParam) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = c->sel;
      return TRUE;
    case MCM_SETCURSEL: {
      auto* st = reinterpret_cast<SYSTEMTIME*>(lParam);
      if (!st || !ValidDate(*st)) return FALSE;
      c->sel = *st;
      // Recomputed so that a caller need not supply a correct weekday.
      c->sel.wDayOfWeek = WORD(DayOfWeek(st->wYear, st->wMonth, st->wDay));
      c->pageYear = st->wYear;
      c->pageMonth = st->wMonth;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case MCM_SETTODAY:
      // A null or invalid date leaves today's date as it was.
      if (lParam && ValidDate(*reinterpret_cast<SYSTEMTIME*>(lParam))) c->today = *reinterpret_cast<SYSTEMTIME*>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case MCM_GETTODAY:
      if (!lParam) return FALSE;
      *reinterpret_cast<SYSTEMTIME*>(lParam) = c->today;
      return TRUE;
    case MCM_GETMINREQRECT: {
      if (!lParam) return FALSE;
      Layout l = LayoutOf(hwnd, *c);
      *reinterpret_cast<RECT*>(lParam) = RECT{0, 0, l.title.right, l.todayLine.bottom + 2};
      return TRUE;
    }
    case MCM_HITTEST: {
      auto* info = reinterpret_cast<MCHITTESTINFO*>(lParam);
      if (!info) return -1;
      info->uHit = HitTest(hwnd, *c, info->pt, &info->st);
      return info->uHit;
    }
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_GLOBALCLASS lets any module in the process create the control by its class name.
void RegisterMonthCalendarClass() {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = MonthCalProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = MONTHCAL_CLASS;
  RegisterClass(&wc);
}

}  // namespace platform::controls
