/*
 * Draws one month as a grid of six weeks under a title and a bar of day names, and lets the user
 * select and mark days by mouse and keyboard. Clicks and moves end in SetSelected, SetMarked or
 * SetPage; SetPage rebuilds the boxes from the page date, the selection and the list of marks, so
 * those three are the lasting state and the boxes mirror them. Dates are held at noon to make them
 * comparable. Results go to the notify window as posted messages. The pop-up variant sizes itself,
 * finds a place beside an anchor and accepts or cancels when deactivated.
 */
#include "grid/controls/datetime/calendar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "grid/model/drawing/sys_color_cache.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/input.h"

IMPLEMENT_DYNCREATE(CGXBCalendar, CWnd)
IMPLEMENT_DYNCREATE(CGXBPopupCalendar, CGXBCalendar)

namespace {

// Top edges of the six week rows, then the bottom edge, as shares of the client height. The first
// quarter is left to the title and the day bar.
constexpr double kRowFractions[7] = {0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1.0};
constexpr double kColFractions[8] = {0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1.0};
// The platform draws fonts up to this height; doubling stops before it.
constexpr int kMaxFontHeight = 4096;

// Panel rectangles include their right and bottom pixels, while PtInRect and RectVisible leave
// those edges out. Without the added pixel the last row and column of a panel would be missed.
CRect WinRect(const CRect& inclusive) {
  return CRect(inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1);
}

bool SameMonth(const COleDateTime& a, const COleDateTime& b) {
  return a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth();
}

// GetHours and GetMinutes give what remains after whole days and hours, so the parts add up to the
// span: 90061 seconds become 1 day, 1 hour, 1 minute and 1 second.
COleDateTimeSpan ToOleSpan(const CTimeSpan& span) {
  const LONGLONG s = span.GetTotalSeconds();
  return COleDateTimeSpan(LONG(s / 86400), span.GetHours(), span.GetMinutes(), int(s % 60));
}

COleDateTime ToOleDate(const CTime& t) {
  return COleDateTime(t.GetYear(), t.GetMonth(), t.GetDay(), t.GetHour(), t.GetMinute(), t.GetSecond());
}

}  // namespace

BEGIN_MESSAGE_MAP(CGXBCalendar, CWnd)
  ON_WM_PAINT()
  ON_WM_NCHITTEST()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CANCELMODE()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_SYSCOLORCHANGE()
  ON_COMMAND(GXB_ID_NEXT_MONTH, &CGXBCalendar::OnNextMonth)
  ON_COMMAND(GXB_ID_PREV_YEAR, &CGXBCalendar::OnPrevYear)
  ON_COMMAND(GXB_ID_NEXT_YEAR, &CGXBCalendar::OnNextYear)
  ON_COMMAND(GXB_ID_PREV_MONTH, &CGXBCalendar::OnPrevMonth)
  ON_MESSAGE(GXB_WM_CAL_ACCEPT, &CGXBCalendar::OnAccept)
  ON_MESSAGE(GXB_WM_CAL_CANCEL, &CGXBCalendar::OnCancel)
END_MESSAGE_MAP()

CGXBCalendar::CGXBCalendar() : m_datePage(1970, 1, 1, 12, 0, 0) {
  LOGFONT system{};
  ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
  // The fonts are created from the system font before m_lf is changed to Arial. The changed
  // descriptions take effect when FitFonts creates the fonts again, which needs GXB_CAL_FIT_FONTS.
  for (int i = 0; i < 3; i++) {
    m_lf[i] = system;
    m_fonts[i].CreateFontIndirect(&m_lf[i]);
    strcpy(m_lf[i].lfFaceName, "Arial");
    m_lf[i].lfQuality = DRAFT_QUALITY;
    m_lf[i].lfOutPrecision = OUT_TT_ONLY_PRECIS;
  }
  // Has to follow the loop, which gives the three descriptions the same precision.
  m_lf[fontTitle].lfOutPrecision = OUT_CHARACTER_PRECIS;
  m_lf[fontTitle].lfPitchAndFamily = VARIABLE_PITCH;
  m_dateAnchor = m_datePage;
  RefreshSysColors();
}

CGXBCalendar::~CGXBCalendar() {
  // The list holds plain pointers to dates allocated in SetMarked and owns them, so each is
  // deleted here.
  for (POSITION pos = m_marked.GetHeadPosition(); pos;) delete static_cast<COleDateTime*>(m_marked.GetNext(pos));
  m_marked.RemoveAll();
  // The window goes while the fonts and panels still exist, since members are destroyed after this
  // body.
  if (m_hWnd) DestroyWindow();
}

// Sets the time to noon, so that == compares whole days and a small rounding error after adding
// days cannot tip a date into its neighbour. An invalid date comes back unchanged.
COleDateTime CGXBCalendar::Normalize(const COleDateTime& date) {
  if (date.GetStatus() != COleDateTime::valid) return date;
  return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), 12, 0, 0);
}

// The grid also shows days of the neighbouring months, so the first and last months of the
// COleDateTime range, January 100 and December 9999, are left out. In the years 101 to 9998 the
// month is not looked at, so CheckMove may pass a sum such as month 14.
BOOL CGXBCalendar::IsDisplayableMonth(int nYear, int nMonth, int) {
  return (nYear >= 101 && nYear <= 9998) || (nYear == 100 && nMonth >= 2) || (nYear == 9999 && nMonth < 12);
}

void CGXBCalendar::RefreshSysColors() {
  m_clrText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_clrGrayText = ::GetSysColor(COLOR_GRAYTEXT);
}

void CGXBCalendar::OnInvalidMove() { ::MessageBeep(MB_ICONEXCLAMATION); }

// Without CS_DBLCLKS the window would get no double-click messages and OnLButtonDblClk would not
// run.
UINT CGXBCalendar::GetClassStyle() { return CS_DBLCLKS; }

// Returns the old flags. Create hands the flags to the boxes, so those meant for them have to be
// set before it.
DWORD CGXBCalendar::SetBehavior(DWORD dwBehavior) { return std::exchange(m_dwBehavior, dwBehavior); }
// Boxes take up the new look at the next FillBoxes, that is, when the page is next set.
DWORD CGXBCalendar::SetOtherMonthLook(DWORD dwLook) { return std::exchange(m_dwOtherMonthLook, dwLook); }

COleDateTime CGXBCalendar::GetFocusDate() const { return m_pFocusBox ? m_pFocusBox->GetDate() : COleDateTime(); }

// Posting lets the calling method finish before the receiver acts. A box pointer in lParam points
// into m_boxes, so it is good only as long as this calendar lives, and its date may have changed
// with the page by then. The IsWindow test drops messages for an owner whose window is gone.
void CGXBCalendar::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pNotifyWnd && ::IsWindow(m_pNotifyWnd->m_hWnd)) ::PostMessage(m_pNotifyWnd->m_hWnd, message, wParam, lParam);
}

BOOL CGXBCalendar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  GXGetSysColorCache()->Refresh();
  RefreshSysColors();
  m_pNotifyWnd = m_pParentWnd = pParentWnd;
  LPCTSTR cls = AfxRegisterWndClass(GetClassStyle(), ::LoadCursor(nullptr, IDC_ARROW),
                                    reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), nullptr);
  // A pop-up stays a top-level window: here the child bit would make it a child of its owner.
  const DWORD style = dwStyle | WS_CLIPCHILDREN | ((dwStyle & WS_POPUP) ? 0 : WS_CHILD);
  const CRect r(rect);
  if (!CreateEx(0, cls, "CGXBCalendar", style, r.left, r.top, r.Width(), r.Height(),
                pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)(UINT_PTR)nID, pContext))
    return FALSE;
  // This size merely gives the panels a first rectangle; Layout places them from the real client
  // area.
  CRect sized(r);
  CalcAutoSize(sized);
  BOOL ok = TRUE;
  for (CGXBDayBox& box : m_boxes)
    ok &= box.Create(sized, this, 0, 0, TRUE, FALSE, m_dwOtherMonthLook, m_dwBehavior, m_nBorderWidth);
  // The day bar holds names, not dates, so the select and mark flags are taken out for it.
  const DWORD barBehavior = m_dwBehavior & ~(GXB_CAL_SELECTABLE | GXB_CAL_MARKABLE);
  ok &= m_dayBar.Create(sized, this, 0, 0, FALSE, FALSE, m_dwCurrentMonthLook, barBehavior, m_nBorderWidth);
  ok &= m_title.Create(sized, this, 0, 0, FALSE, FALSE, m_dwCurrentMonthLook | GXB_LOOK_CENTERED, m_dwBehavior,
                       m_nBorderWidth);
  ok &= m_title.CreateButtons(this);
  // Runs before m_bCreated is set, so the first page is accepted even with GXB_CAL_FIXED_PAGE.
  ok &= SetPage(m_datePage, FALSE);
  if (ok) {
    // Layout comes first because FitFonts reads the panel rectangles, and the title gets its font
    // last because FitFonts deletes and creates the fonts again.
    Layout();
    FitFonts();
    m_title.SetFont(&m_fonts[fontTitle]);
    CGXBPanel* panels[2] = {&m_title, &m_dayBar};
    for (CGXBPanel* p : panels) p->SetTextColor(m_clrText), p->SetGrayTextColor(m_clrGrayText);
    for (CGXBDayBox& box : m_boxes) box.SetTextColor(m_clrText), box.SetGrayTextColor(m_clrGrayText);
  }
  m_bCreated = TRUE;
  UpdateWindow();
  SetFocus();
  return ok;
}

void CGXBCalendar::Layout() {
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height(), w = W - 1, h = H - 1;
  m_title.SetRect(CRect(0, 0, w, int(0.175 * h)));
  m_dayBar.SetRect(CRect(0, int(0.175 * h), w, int(0.25 * h)));
  for (int i = 0; i < nBoxes; i++) {
    const int row = i / 7, col = i % 7;
    // A box ends one pixel before the cut-off start of the next, so boxes neither overlap nor
    // leave gaps. With W = 140 the first column covers 0 to 19 and the second starts at int(0.143
    // * 140) = 20.
    const int top = int(kRowFractions[row] * H), bottom = int(kRowFractions[row + 1] * H) - 1;
    const int left = int(kColFractions[col] * W), right = int(kColFractions[col + 1] * W) - 1;
    m_boxes[i].SetRect(CRect(left, top, right, bottom));
  }
}

// Steps back from the page date to the 1st, then to the first weekday of the bar, and gives the
// boxes consecutive days from there. m_pFocusBox is not moved: it keeps its place in the grid and
// now holds another date.
void CGXBCalendar::FillBoxes() {
  // The anchor falls back to the page date unless the selected day turns up in the grid below.
  m_dateAnchor = m_datePage;
  const COleDateTimeSpan day(1.0);
  COleDateTime d = m_datePage;
  while (d.GetStatus() == COleDateTime::valid && d.GetDay() != 1) d -= day;
  while (d.GetStatus() == COleDateTime::valid && d.GetDayOfWeek() != m_dayBar.m_nFirstDayOfWeek) d -= day;
  BOOL inMonth = FALSE;
  for (CGXBDayBox& box : m_boxes) {
    // Flips on at the 1st of the page's month and off at the 1st of the next. At most six days
    // lead in, so the grid cannot contain the 1st of the month before.
    if (d.GetDay() == 1) inMonth = !inMonth;
    const COleDateTime n = Normalize(d);
    box.SetDate(n);
    box.SetLook(inMonth ? m_dwCurrentMonthLook : m_dwOtherMonthLook);
    box.SetOutOfMonth(!inMonth);
    // Boxes are reused from page to page, so the old mark is cleared before the list is searched.
    box.SetMarked(FALSE, FALSE);
    for (POSITION pos = m_marked.GetHeadPosition(); pos;)
      if (*static_cast<COleDateTime*>(m_marked.GetNext(pos)) == n) box.SetMarked(TRUE, FALSE);
    const BOOL selected = m_pSelected && *m_pSelected == n;
    box.SetSelected(selected, FALSE);
    if (selected) m_dateAnchor = n;
    d += day;
  }
}

BOOL CGXBCalendar::SetPage(const COleDateTime& date, BOOL bRedraw) {
  // A fixed page binds only after creation. A refusal comes before any state is touched, so the
  // old page stays complete.
  if ((m_bCreated && (m_dwBehavior & GXB_CAL_FIXED_PAGE)) || date.GetStatus() != COleDateTime::valid ||
      !IsDisplayableMonth(date.GetYear(), date.GetMonth(), date.GetDay())) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return FALSE;
  }
  m_datePage = Normalize(date);
  m_title.SetDate(m_datePage);
  FillBoxes();
  if (bRedraw && m_hWnd) {
    // FALSE skips erasing the background; OnPaint draws over the old picture.
    Invalidate(FALSE);
    UpdateWindow();
  }
  return TRUE;
}

// Keeps at most one day selected. A date outside the grid is still remembered in m_dateSelected
// and appears once its page is shown, but it moves no focus box and posts nothing.
BOOL CGXBCalendar::SetSelected(const COleDateTime& date, BOOL b) {
  const COleDateTime d = Normalize(date);
  if (b) {
    m_dateSelected = m_dateAnchor = d;
    // m_pSelected is either null, for no selection, or points at m_dateSelected; it owns nothing.
    m_pSelected = &m_dateSelected;
  } else {
    // Leaves m_dateAnchor alone, so the space key can select the same day again.
    m_pSelected = nullptr;
  }
  for (CGXBDayBox& box : m_boxes) {
    if (box.GetDate() == d) {
      box.SetSelected(b, TRUE);
      m_pFocusBox = &box;
      if (m_hWnd) Post(GXB_WM_CAL_SELECTED, b, (LPARAM)&box);
      if (m_dwBehavior & GXB_CAL_ACCEPT_ON_SELECT) Post(GXB_WM_CAL_ACCEPT, b, (LPARAM)&box);
    } else if (box.IsSelected()) {
      box.SetSelected(FALSE, TRUE);
    }
  }
  if (m_hWnd) SetFocus();
  return TRUE;
}

BOOL CGXBCalendar::SetSelected(const CTime& date, BOOL b) { return SetSelected(ToOleDate(date), b); }

// Works only for dates in the current grid, since the box holds the state to flip; other dates
// give FALSE.
BOOL CGXBCalendar::ToggleSelected(const COleDateTime& date) {
  const COleDateTime d = Normalize(date);
  for (CGXBDayBox& box : m_boxes) {
    if (box.GetDate() == d) {
      SetSelected(d, !box.IsSelected());
      if (m_dwBehavior & GXB_CAL_ACCEPT_ON_SELECT) AcceptStep();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CGXBCalendar::ToggleSelected(const CTime& date) { return ToggleSelected(ToOleDate(date)); }

BOOL CGXBCalendar::SetMarked(const COleDateTime& date, BOOL b) {
  const COleDateTime d = Normalize(date);
  if (d.GetStatus() != COleDateTime::valid) return FALSE;
  for (CGXBDayBox& box : m_boxes) {
    if (box.GetDate() == d) {
      box.SetMarked(b, TRUE);
      Post(GXB_WM_CAL_MARKED, b, (LPARAM)&box);
    }
  }
  // Keeps the list in ascending order without duplicates. With the 3rd and 9th marked, the 5th
  // stops at the 9th, the first later date, and goes in before it. A date already in the list
  // gives FALSE.
  if (b) {
    for (POSITION pos = m_marked.GetHeadPosition(); pos;) {
      // GetNext moves pos on to the following entry, so the position of the current one is saved
      // first.
      const POSITION at = pos;
      const COleDateTime& e = *static_cast<COleDateTime*>(m_marked.GetNext(pos));
      if (e == d) return FALSE;
      if (e > d) {
        m_marked.InsertBefore(at, new COleDateTime(d));
        return TRUE;
      }
    }
    m_marked.AddTail(new COleDateTime(d));
    return TRUE;
  }
  for (POSITION pos = m_marked.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    COleDateTime* e = static_cast<COleDateTime*>(m_marked.GetNext(pos));
    if (*e == d) {
      // pos already points past this entry, so removing it does not disturb the walk.
      m_marked.RemoveAt(at);
      delete e;
    }
  }
  return TRUE;
}

BOOL CGXBCalendar::SetMarked(const CTime& date, BOOL b) { return SetMarked(ToOleDate(date), b); }

// A date outside the grid is left as it is; the result is TRUE either way.
BOOL CGXBCalendar::ToggleMarked(const COleDateTime& date) {
  const COleDateTime d = Normalize(date);
  for (CGXBDayBox& box : m_boxes) {
    if (box.GetDate() == d) {
      SetMarked(d, !box.IsMarked());
      break;
    }
  }
  return TRUE;
}

BOOL CGXBCalendar::ToggleMarked(const CTime& date) { return ToggleMarked(ToOleDate(date)); }

// ---- moves ----------------------------------------------------------------------------------------------------------

COleDateTime CGXBCalendar::SourceDate(BOOL bSelection) const {
  // Without a focus box this falls back to the page date, but MoveSelection then refuses the move.
  return bSelection && m_pFocusBox ? m_pFocusBox->GetDate() : m_datePage;
}

// A rough range check made before the date arithmetic, counting years as 365 days and months as
// 28. A span of 400 days is 1 year, 1 month and 7 days. From 1 November 9999, 30 days count as 1
// month and give month 12, which is refused. Since this is an estimate, SetPage tests the real
// target again.
BOOL CGXBCalendar::CheckMove(const COleDateTime& source, const COleDateTimeSpan& span) {
  const double days = double(span);
  // Adds half a second away from zero before cutting, so a span that rounding left just under 31
  // days still counts as 31.
  const long d = long(days + (days < 0 ? -0.5 : 0.5) / 86400.0);
  const long years = d / 365, rest = d - 365 * years, months = rest / 28, restDays = rest - 28 * months;
  if (source.GetStatus() == COleDateTime::valid &&
      IsDisplayableMonth(source.GetYear() + int(years), source.GetMonth() + int(months),
                         source.GetDay() + int(restDays)))
    return TRUE;
  OnInvalidMove();
  return FALSE;
}

BOOL CGXBCalendar::MoveSelection(const COleDateTimeSpan& span) {
  if (!m_pFocusBox) {
    OnInvalidMove();
    return FALSE;
  }
  // A copy is needed: SetPage below puts another date into the focus box.
  const COleDateTime source = m_pFocusBox->GetDate();
  if (!CheckMove(source, span)) return FALSE;
  const COleDateTime target = Normalize(source + span);
  if (target.GetStatus() != COleDateTime::valid) {
    OnInvalidMove();
    return FALSE;
  }
  // The page turns first, so that SetSelected finds a box for the target. If the page is refused,
  // the selection stays.
  if (!SameMonth(target, source) && !SetPage(target, TRUE)) return FALSE;
  return SetSelected(target, TRUE);
}

BOOL CGXBCalendar::MoveSelection(const CTimeSpan& span) { return MoveSelection(ToOleSpan(span)); }

BOOL CGXBCalendar::MovePage(const COleDateTimeSpan& span) {
  if (!CheckMove(m_datePage, span)) return FALSE;
  return SetPage(m_datePage + span, TRUE);
}

BOOL CGXBCalendar::MovePage(const CTimeSpan& span) { return MovePage(ToOleSpan(span)); }

BOOL CGXBCalendar::MoveBy(BOOL bSelection, const COleDateTimeSpan& span) {
  if (span.GetStatus() != COleDateTimeSpan::valid) return FALSE;
  return bSelection ? MoveSelection(span) : MovePage(span);
}

BOOL CGXBCalendar::NextDay(BOOL bSelection) { return MoveBy(bSelection, COleDateTimeSpan(1.0)); }
BOOL CGXBCalendar::PrevDay(BOOL bSelection) { return MoveBy(bSelection, COleDateTimeSpan(-1.0)); }

BOOL CGXBCalendar::NextWeek(BOOL bSelection) {
  if (m_hWnd) SetFocus();
  return MoveBy(bSelection, COleDateTimeSpan(7.0));
}

BOOL CGXBCalendar::PrevWeek(BOOL bSelection) {
  if (m_hWnd) SetFocus();
  return MoveBy(bSelection, COleDateTimeSpan(-7.0));
}

// Goes to the 1st of the neighbouring month, whatever day it starts from.
BOOL CGXBCalendar::MonthMove(BOOL bSelection, BOOL bNext) {
  const COleDateTime source = SourceDate(bSelection);
  if (source.GetStatus() != COleDateTime::valid) return FALSE;
  COleDateTime target(source.GetYear(), source.GetMonth(), 1, 12, 0, 0);
  const COleDateTimeSpan day(bNext ? 1.0 : -1.0);
  // From a 1st, 27 days forward reach the 28th, still in the same month, and 27 days back stay
  // within the previous one, so single steps find the wanted 1st. Forward from January: the 28th,
  // then four steps to 1 February. Back from 1 March in a common year: 2 February, then one step.
  target += COleDateTimeSpan(bNext ? 27.0 : -27.0);
  // Stepping stops at the end of the date range, where the move is refused.
  while (target.GetStatus() == COleDateTime::valid && target.GetDay() != 1) target += day;
  if (target.GetStatus() != COleDateTime::valid) {
    OnInvalidMove();
    return FALSE;
  }
  if (m_hWnd) SetFocus();
  // After a pure page move the focus box holds a new date, and the day now in its place becomes
  // the selection.
  const BOOL ok = MoveBy(bSelection, target - source);
  // A refused move changes nothing, the selection included.
  if (ok && m_pFocusBox) SetSelected(m_pFocusBox->GetDate(), TRUE);
  return ok;
}

BOOL CGXBCalendar::NextMonth(BOOL bSelection) { return MonthMove(bSelection, TRUE); }
BOOL CGXBCalendar::PrevMonth(BOOL bSelection) { return MonthMove(bSelection, FALSE); }

BOOL CGXBCalendar::YearMove(BOOL bSelection, BOOL bNext) {
  const COleDateTime source = SourceDate(bSelection);
  if (source.GetStatus() != COleDateTime::valid) return FALSE;
  const int year = source.GetYear();
  // Going forward asks whether December of the current year can be shown, so 9998 passes and 9999
  // does not. Going back asks about the year before, so 101 passes and 100 does not.
  if (!(bNext ? IsDisplayableMonth(year, 12, 31) : IsDisplayableMonth(year - 1, 12, 31))) {
    OnInvalidMove();
    return FALSE;
  }
  // A year next to a leap year is never one itself, so 29 February would give an invalid target.
  const int day = (source.GetMonth() == 2 && source.GetDay() == 29) ? 28 : source.GetDay();
  const COleDateTime target(year + (bNext ? 1 : -1), source.GetMonth(), day, 12, 0, 0);
  if (m_hWnd) SetFocus();
  const BOOL ok = MoveBy(bSelection, target - source);
  // A refused move changes nothing, the selection included.
  if (ok && m_pFocusBox) SetSelected(m_pFocusBox->GetDate(), TRUE);
  return ok;
}

BOOL CGXBCalendar::NextYear(BOOL bSelection) { return YearMove(bSelection, TRUE); }
BOOL CGXBCalendar::PrevYear(BOOL bSelection) { return YearMove(bSelection, FALSE); }

void CGXBCalendar::OnNextMonth() { NextMonth(FALSE); }
void CGXBCalendar::OnPrevYear() { PrevYear(FALSE); }
void CGXBCalendar::OnNextYear() { NextYear(FALSE); }
void CGXBCalendar::OnPrevMonth() { PrevMonth(FALSE); }

// ---- accept and cancel ----------------------------------------------------------------------------------------------

void CGXBCalendar::AcceptStep() {
  // The window is hidden, not destroyed, so the dates can still be read when the posted message
  // arrives.
  Post(GXB_WM_CAL_ACCEPT, 0, 0);
  if (m_hWnd) ShowWindow(SW_HIDE);
}

void CGXBCalendar::CancelStep() {
  Post(GXB_WM_CAL_CANCEL, 0, 0);
  if (m_hWnd) ShowWindow(SW_HIDE);
}

// Receives the accept message that OnLButtonDblClk posts to this window and passes it on to the
// notify window with the same parameters.
LRESULT CGXBCalendar::OnAccept(WPARAM wParam, LPARAM lParam) {
  Post(GXB_WM_CAL_ACCEPT, wParam, lParam);
  ShowWindow(SW_HIDE);
  return 0;
}

LRESULT CGXBCalendar::OnCancel(WPARAM wParam, LPARAM lParam) {
  Post(GXB_WM_CAL_CANCEL, wParam, lParam);
  ShowWindow(SW_HIDE);
  return 0;
}

// ---- mouse ----------------------------------------------------------------------------------------------------------

CGXBDayBox* CGXBCalendar::BoxFromPoint(CPoint point) {
  for (CGXBDayBox& box : m_boxes)
    if (WinRect(box.GetRect()).PtInRect(point)) return &box;
  return nullptr;
}

void CGXBCalendar::ClickAction(CGXBDayBox* pBox) {
  // Copied before SetPage, which gives this box another date.
  const COleDateTime date = pBox->GetDate();
  // A day of a neighbouring month turns the page first, unless such days may be selected in place.
  // If the page is refused, the click does nothing.
  if (pBox->IsOutOfMonth() && !(m_dwBehavior & GXB_CAL_OTHER_MONTH_SELECTABLE) && !SetPage(date, TRUE)) return;
  if (m_dwBehavior & GXB_CAL_CLICK_SELECTS)
    SetSelected(date, TRUE);
  else
    ToggleSelected(date);
}

void CGXBCalendar::RestoreSavedSelection() {
  if (m_bSavedSelection) SetSelected(m_dateSaved, TRUE);
}

void CGXBCalendar::OnLButtonDown(UINT, CPoint point) {
  Default();
  CGXBDayBox* box = BoxFromPoint(point);
  if (!box) return;
  m_bSavedSelection = FALSE;
  // Remembered so that a drag released outside the window, or cancelled, can bring the old
  // selection back. A selection in another month than the page is not kept.
  if (m_pSelected && SameMonth(m_datePage, *m_pSelected)) {
    m_dateSaved = *m_pSelected;
    m_bSavedSelection = TRUE;
  }
  ClickAction(box);
  // If the click turned the page, this box now holds another date and is not the selected one, so
  // no drag starts.
  if (box->IsSelected() && (m_dwBehavior & GXB_CAL_CLICK_SELECTS)) {
    SetCapture();
    m_bCapture = TRUE;
  }
}

void CGXBCalendar::OnMouseMove(UINT, CPoint point) {
  Default();
  if (!m_bCapture) return;
  CRect client;
  GetClientRect(&client);
  if (CGXBDayBox* box = BoxFromPoint(point)) {
    // Skips the box that is already selected; otherwise small movements within it would post the
    // same selection again and again.
    if (!box->IsSelected()) ClickAction(box);
  } else if (!client.PtInRect(point)) {
    // Dragging out of the window clears the selection but keeps the capture, so coming back over a
    // box selects again. Over the title or the day bar nothing changes.
    if (m_pFocusBox && m_pFocusBox->IsSelected()) SetSelected(m_pFocusBox->GetDate(), FALSE);
  }
}

void CGXBCalendar::OnLButtonUp(UINT, CPoint point) {
  Default();
  if (!m_bCapture) return;
  // Cleared before the release, so a handler that runs meanwhile sees the drag as finished.
  m_bCapture = FALSE;
  ReleaseCapture();
  CRect client;
  GetClientRect(&client);
  // Three endings: on a box that day is selected, elsewhere inside the window the current state
  // stands, and outside the selection from before the press returns.
  if (CGXBDayBox* box = BoxFromPoint(point)) {
    ClickAction(box);
    if (m_dwBehavior & GXB_CAL_CLOSE_ON_CLICK) AcceptStep();
  } else if (client.PtInRect(point)) {
    if (m_dwBehavior & GXB_CAL_CLOSE_ON_CLICK) AcceptStep();
  } else {
    RestoreSavedSelection();
  }
}

void CGXBCalendar::OnCancelMode() {
  Default();
  if (!m_bCapture) return;
  m_bCapture = FALSE;
  ReleaseCapture();
  RestoreSavedSelection();
}

void CGXBCalendar::OnLButtonDblClk(UINT, CPoint point) {
  Default();
  CGXBDayBox* box = BoxFromPoint(point);
  if (!box) return;
  // The first click has normally selected the day already; acting again in toggle mode would clear
  // it.
  if (!box->IsSelected()) ClickAction(box);
  // Posted to this window itself, so OnAccept hides it after this handler has returned.
  if (m_dwBehavior & GXB_CAL_CLOSE_ON_CLICK) PostMessage(GXB_WM_CAL_ACCEPT, 0, 0);
}

void CGXBCalendar::OnRButtonDown(UINT, CPoint point) {
  Default();
  CGXBDayBox* box = BoxFromPoint(point);
  if (!box) return;
  if (box->IsOutOfMonth() && !SetPage(box->GetDate(), TRUE)) return;
  ToggleMarked(box->GetDate());
}

LRESULT CGXBCalendar::OnNcHitTest(CPoint) {
  LRESULT hit = Default();
  // The hit codes from HTLEFT to HTBORDER are the window's edges and corners. Reporting them as
  // client area keeps the user from resizing the calendar.
  if (!(m_dwBehavior & GXB_CAL_SIZING_BORDER) && hit >= HTLEFT && hit <= HTBORDER) hit = HTCLIENT;
  return hit;
}

// ---- keys -----------------------------------------------------------------------------------------------------------

void CGXBCalendar::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!(m_dwBehavior & GXB_CAL_KEYBOARD)) return;
  // GetKeyState sets the top bit while the key is down, which makes the result negative.
  const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0;
  switch (nChar) {
    case VK_RETURN:
      if (m_pFocusBox)
        AcceptStep();
      else
        CancelStep();
      break;
    case VK_ESCAPE:
    case VK_CANCEL: CancelStep(); break;
    // The anchor is the last selected day, or the page date if there is none, so space also works
    // before any box has the focus.
    case VK_SPACE: ToggleSelected(m_dateAnchor); break;
    case VK_HOME:
      SetSelected(COleDateTime(m_datePage.GetYear(), m_datePage.GetMonth(), 1, 12, 0, 0), TRUE);
      break;
    case VK_END: {
      // Four days after the 28th always lie in the next month; stepping back then finds the last
      // day. 28 January gives 1 February and one step back to the 31st.
      COleDateTime d(m_datePage.GetYear(), m_datePage.GetMonth(), 28, 12, 0, 0);
      d += COleDateTimeSpan(4.0);
      while (d.GetStatus() == COleDateTime::valid && d.GetMonth() != m_datePage.GetMonth()) d -= COleDateTimeSpan(1.0);
      SetSelected(d, TRUE);
      break;
    }
    case VK_RIGHT:
    case VK_NUMPAD6: ctrl ? NextMonth(TRUE) : NextDay(TRUE); break;
    case VK_LEFT:
    case VK_NUMPAD4: ctrl ? PrevMonth(TRUE) : PrevDay(TRUE); break;
    case VK_DOWN:
    case VK_NUMPAD2: ctrl ? NextYear(TRUE) : NextWeek(TRUE); break;
    case VK_UP:
    case VK_NUMPAD8: ctrl ? PrevYear(TRUE) : PrevWeek(TRUE); break;
    case VK_NEXT: ctrl ? NextYear(TRUE) : NextMonth(TRUE); break;
    case VK_PRIOR: ctrl ? PrevYear(TRUE) : PrevMonth(TRUE); break;
    default: break;
  }
  if (m_hWnd) Default();
}

void CGXBCalendar::OnSysColorChange() {
  GXGetSysColorCache()->Refresh();
  RefreshSysColors();
  Default();
}

// ---- painting and sizes ---------------------------------------------------------------------------------------------

void CGXBCalendar::OnPaint() {
  CPaintDC dc(this);
  // Each group of panels is drawn with the font selected just before it. The old font goes back at
  // the end, before the device context is released.
  CFont* old = dc.SelectObject(&m_fonts[fontTitle]);
  if (dc.RectVisible(WinRect(m_title.GetRect()))) m_title.Draw(&dc);
  dc.SelectObject(&m_fonts[fontDayBar]);
  if (dc.RectVisible(WinRect(m_dayBar.GetRect()))) m_dayBar.Draw(&dc);
  dc.SelectObject(&m_fonts[fontDayBox]);
  for (CGXBDayBox& box : m_boxes)
    if (dc.RectVisible(WinRect(box.GetRect()))) box.Draw(&dc);
  dc.SelectObject(old);
}

// Returns the room a panel needs for sample text, measured with the trial font in pLf or, without
// one, with the current font.
CSize CGXBCalendar::MeasureSample(CDC* pDC, int nFont, const LOGFONT* pLf) {
  CFont temp;
  CFont* font = &m_fonts[nFont];
  if (pLf && temp.CreateFontIndirect(pLf)) font = &temp;
  CFont* old = pDC->SelectObject(font);
  CSize size;
  if (nFont == fontTitle) {
    const BOOL longNames = (m_title.GetLook() | m_dwCurrentMonthLook) & GXB_LOOK_LONG_MONTHS;
    const CSize ext = pDC->GetTextExtent(longNames ? "September, 2000" : "Sep, 2000");
    // Buttons share the title row, so a text 100 pixels wide asks for 220 with them and 120
    // without.
    const BOOL buttons = (m_dwBehavior & (GXB_CAL_MONTH_BUTTONS | GXB_CAL_YEAR_BUTTONS)) != 0;
    size = CSize(int(ext.cx * (buttons ? 2.2 : 1.2)), int(ext.cy * 1.2));
  } else if (nFont == fontDayBar) {
    CString name;
    GxGetDayName(4, name, (m_dayBar.GetLook() | m_dwCurrentMonthLook) & GXB_LOOK_LONG_DAYS);
    const CSize ext = pDC->GetTextExtent(name);
    size = CSize(ext.cx * 7, ext.cy);
  } else {
    const CSize ext = pDC->GetTextExtent("88");
    size = CSize(int(ext.cx * 1.25), int(ext.cy * 1.25));
    CGXBDayBox& box = m_boxes[0];
    // Text that is not centred gets half as much room again: a sample of 16 by 16 gives 20 by 20,
    // then 30 by 30.
    if (!(box.GetLook() & GXB_LOOK_CENTERED)) size = CSize(int(size.cx * 1.5), int(size.cy * 1.5));
    const BOOL sel = box.m_bSelected, mark = box.m_bMarked;
    // The inset is measured as if the box were both selected and marked, so that the size also
    // holds for that state. The flags are then put back, and m_bInsetsDirty makes the box work out
    // its inset afresh.
    box.m_bSelected = box.m_bMarked = TRUE;
    const int inset = box.GetTotalInset();
    box.m_bSelected = sel, box.m_bMarked = mark;
    box.m_bInsetsDirty = TRUE;
    size.cx = std::max<int>(size.cx, ext.cx + inset);
    size.cy = std::max<int>(size.cy, ext.cy + inset);
  }
  // The trial font must leave the device context before temp is destroyed at the return.
  pDC->SelectObject(old);
  return size;
}

void CGXBCalendar::CalcAutoSize(CRect& rect, CDC* pDC) {
  if (!(m_dwBehavior & GXB_CAL_AUTOSIZE)) return;
  // Before the window exists this is a device context for the whole screen, which is enough for
  // measuring.
  CClientDC own(m_hWnd ? this : nullptr);
  CDC* dc = pDC ? pDC : &own;
  // The first box serves as the sample. Before creation it has none of these settings yet, and its
  // look and insets affect the result.
  m_boxes[0].SetBehavior(m_dwBehavior);
  m_boxes[0].SetLook(m_dwOtherMonthLook);
  m_boxes[0].SetBorderWidth(m_nBorderWidth);
  const CSize box = MeasureSample(dc, fontDayBox), bar = MeasureSample(dc, fontDayBar),
              title = MeasureSample(dc, fontTitle);
  // The widest part decides the width, while heights add up. Boxes of 20 by 20, a bar of 210 by 16
  // and a title of 150 by 20 give 210 by 156.
  const int width = std::max({7 * int(box.cx), int(bar.cx), int(title.cx)});
  const int height = title.cy + bar.cy + 6 * box.cy;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
}

// Doubles the font until the sample outgrows the target on one side, then shrinks it in small
// steps until it fits or reaches the floor.
void CGXBCalendar::FitFont(int nFont, CSize target) {
  LOGFONT& lf = m_lf[nFont];
  if (target.cx <= 0 || target.cy <= 0) {
    lf.lfHeight = lf.lfWidth = 0;
    return;
  }
  CClientDC dc(m_hWnd ? this : nullptr);
  const double factor = nFont == fontTitle ? 0.95 : 0.9;
  // A negative lfHeight means character height and a positive one cell height. The search works on
  // the size alone, and the sign is put back at the end.
  const int sign = lf.lfHeight < 0 ? -1 : 1;
  int h = std::abs(int(lf.lfHeight)), w = int(lf.lfWidth);
  auto measure = [&] {
    LOGFONT t = lf;
    t.lfHeight = sign * h;
    t.lfWidth = w;
    return MeasureSample(&dc, nFont, &t);
  };
  // The loop below needs h above 0, since doubling 0 would never end.
  CSize size = measure();
  // Doubling stops below the largest height the platform draws.
  while (size.cx < target.cx && size.cy < target.cy && h > 0 && 2 * h <= kMaxFontHeight) {
    h *= 2, w *= 2;
    size = measure();
  }
  // Shrinking stops at the floor, whether or not the sample fits by then. A width of 0 means the font's own.
  while (size.cx > target.cx || size.cy > target.cy) {
    if (nFont == fontDayBar && (size.cx < 3 || size.cy < 3)) break;
    const int floor = nFont == fontTitle ? 2 : 1;
    // Each pass takes at least one unit off, so the loop ends: 16 goes to 15 at a factor of 0.95
    // and to 14 at 0.9. A width of 0 stays 0.
    const int nh = std::min(int(h * factor), h - 1), nw = w ? std::min(int(w * factor), w - 1) : 0;
    if (nh < floor || (w && nw < floor)) break;
    h = nh, w = nw;
    size = measure();
  }
  lf.lfHeight = sign * h;
  lf.lfWidth = w;
}

void CGXBCalendar::FitFonts() {
  if (!(m_dwBehavior & GXB_CAL_FIT_FONTS)) return;
  LOGFONT system{};
  ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof system, &system);
  // The day box is fitted to its whole rectangle because MeasureSample already counts its insets;
  // the title and bar are fitted to their interiors.
  const CRect box = m_boxes[0].GetRect();
  const CRect title = m_title.GetInteriorRect(), bar = m_dayBar.GetInteriorRect();
  // Indexed by the font constants, so the order must match them. The rectangles include their last
  // pixel, hence the + 1.
  const CSize targets[3] = {CSize(title.Width() + 1, title.Height() + 1), CSize(bar.Width() + 1, bar.Height() + 1),
                            CSize(box.Width() + 1, box.Height() + 1)};
  for (int i : {fontDayBox, fontTitle, fontDayBar}) {
    // Starts from the system size on each call, so earlier fits do not influence the result.
    m_lf[i].lfHeight = system.lfHeight;
    m_lf[i].lfWidth = system.lfWidth;
    FitFont(i, targets[i]);
    // A CFont must be empty before a new font is created in it.
    m_fonts[i].DeleteObject();
    m_fonts[i].CreateFontIndirect(&m_lf[i]);
  }
}

// ---- pop-up ---------------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXBPopupCalendar, CGXBCalendar)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CGXBPopupCalendar::CGXBPopupCalendar() {
  m_dwOtherMonthLook = 0x181;
  m_dwCurrentMonthLook = 0x83;
  m_dwBehavior = 0x39C100;
}

// CS_SAVEBITS asks the system to keep the screen content under the pop-up and restore it when the
// window is hidden.
UINT CGXBPopupCalendar::GetClassStyle() { return CS_SAVEBITS | CS_DBLCLKS; }

// Mode 1 accepts on deactivation and any other value cancels. The old mode comes back as 1 or 2.
int CGXBPopupCalendar::SetDeactivateMode(int nMode) {
  const int old = m_bAcceptOnDeactivate ? 1 : 2;
  m_bAcceptOnDeactivate = nMode == 1;
  return old;
}

BOOL CGXBPopupCalendar::Popup(DWORD dwStyle, const RECT& anchor, CWnd* pOwner, UINT) {
  // Forced on, because without it CalcAutoSize would leave the client rectangle empty.
  m_dwBehavior |= GXB_CAL_AUTOSIZE;
  CRect client(0, 0, 0, 0);
  {
    // The pop-up has no window yet, so the owner's device context does the measuring. The block
    // releases it before the window is created.
    CClientDC dc(pOwner);
    CalcAutoSize(client, &dc);
  }
  // Only the width and height are used afterwards; adding the borders moves the corner away from
  // 0,0.
  CRect frame(client);
  ::AdjustWindowRectEx(&frame, dwStyle | WS_POPUP, FALSE, 0);
  const int W = frame.Width(), H = frame.Height();
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfo(::MonitorFromPoint(CPoint(anchor.left, anchor.top), MONITOR_DEFAULTTONEAREST), &mi);
  const CRect work(mi.rcWork);
  // Opens below the anchor, or above it when the bottom would reach the end of the work area. With
  // an anchor from 500 to 520, a height of 200 and a work area ending at 700, 720 is too far, so
  // the top becomes 300.
  const int top = anchor.bottom + H >= work.bottom ? anchor.top - H : anchor.bottom;
  int left;
  // With this bit the pop-up lines up with the anchor's left edge, or with its right edge if there
  // is no room. Without it, it opens to the right of the anchor, or else to the left.
  if (dwStyle & 0x1)
    left = anchor.left + W >= work.right ? anchor.right - W : anchor.left;
  else
    left = anchor.right + W >= work.right ? anchor.left - W : anchor.right;
  if (!Create(dwStyle | WS_POPUP, CRect(left, top, left + W, top + H), pOwner, 0, nullptr)) return FALSE;
  SetFocus();
  return TRUE;
}

void CGXBPopupCalendar::OnActivate(UINT nState, CWnd*, BOOL) {
  if (nState != WA_INACTIVE) {
    Default();
    return;
  }
  // Accepting needs a focus box as well as the mode; with no day chosen, losing the activation
  // cancels.
  if (m_bAcceptOnDeactivate && m_pFocusBox)
    AcceptStep();
  else
    CancelStep();
}
