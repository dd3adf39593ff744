/*
 * Keeps the state of a month calendar's drawn pieces and paints them into the owner's device
 * context. Setters that change the look, the state or the geometry only mark the insets as dirty;
 * the next Draw or GetInteriorRect recomputes them. Draw then paints from the outside in: frame,
 * 3-D border and fill, or one themed background instead, followed by the virtual DrawContent and
 * the mark frame on top. Panel rectangles include their right and bottom pixels, so they pass
 * through WinRect before they reach GDI. The title also places real button windows, which have to
 * be repainted after the panel beneath them.
 */
#include "grid/controls/datetime/calendar_panels.h"

#include <algorithm>
#include <utility>

#include "grid/model/drawing/sys_color_cache.h"
#include "platform/framework/core/window_dc.h"
#include "platform/locale/locale_info.h"
#include "platform/theme/theme_library.h"

IMPLEMENT_DYNCREATE(CGXBPanel, CObject)
IMPLEMENT_DYNCREATE(CGXBCalTitle, CGXBPanel)
IMPLEMENT_DYNCREATE(CGXBDayBox, CGXBPanel)

namespace {

// Names read once from the user's locale; an empty entry is a lookup that failed.
struct LocaleNames {
  // The first index picks abbreviated (0) or full (1) names; the second counts from January = 0.
  CString months[2][12];
  // Same first index as months; the second counts from Sunday = 0.
  CString days[2][7];
  LocaleNames() {
    const LCID lcid = GetUserDefaultLCID();
    char buf[128];
    for (int m = 0; m < 12; m++) {
      if (GetLocaleInfo(lcid, LOCALE_SABBREVMONTHNAME1 + m, buf, sizeof buf) > 0) months[0][m] = buf;
      if (GetLocaleInfo(lcid, LOCALE_SMONTHNAME1 + m, buf, sizeof buf) > 0) months[1][m] = buf;
    }
    // The locale numbers its day names from Monday; ours start on Sunday.
    for (int d = 0; d < 7; d++) {
      // Sunday (d = 0) gives i = 6, the locale's seventh day; Monday (d = 1) gives 0.
      const int i = (d + 6) % 7;
      if (GetLocaleInfo(lcid, LOCALE_SABBREVDAYNAME1 + i, buf, sizeof buf) > 0) days[0][d] = buf;
      if (GetLocaleInfo(lcid, LOCALE_SDAYNAME1 + i, buf, sizeof buf) > 0) days[1][d] = buf;
    }
  }
};
const LocaleNames& Names() {
  // Built on the first call and kept for the life of the process, so a later change of the user's
  // locale does not show.
  static const LocaleNames names;
  return names;
}

// Column boundaries of the calendar's seven columns, as fractions of the width.
constexpr double kColumnFractions[8] = {0, 0.143, 0.286, 0.429, 0.572, 0.715, 0.858, 1.0};

// Turns a panel rectangle into one whose right and bottom are exclusive, as GDI expects: columns
// 0..9 become 0..10.
CRect WinRect(const CRect& inclusive) {
  return CRect(inclusive.left, inclusive.top, inclusive.right + 1, inclusive.bottom + 1);
}

}  // namespace

BOOL GxGetMonthName(int nMonth, CString& sName, BOOL bLong) {
  if (nMonth < 1 || nMonth > 12) return FALSE;
  const CString& s = Names().months[bLong ? 1 : 0][nMonth - 1];
  if (s.IsEmpty()) return FALSE;
  sName = s;
  return TRUE;
}

BOOL GxGetDayName(int nDay, CString& sName, BOOL bLong) {
  if (nDay < 1 || nDay > 7) return FALSE;
  const CString& s = Names().days[bLong ? 1 : 0][nDay - 1];
  if (s.IsEmpty()) return FALSE;
  sName = s;
  return TRUE;
}

// ---- CGXBPanel ------------------------------------------------------------------------------------------------------

CGXBPanel::CGXBPanel() : m_rect(0, 0, 0, 0) {}

BOOL CGXBPanel::Create(const RECT& rect, CWnd* pOwner, UINT, DWORD, BOOL bSelected, BOOL bMarked, DWORD dwLook,
                       DWORD dwBehavior, int nBorderWidth) {
  m_rect = rect;
  m_pOwner = pOwner;
  m_bSelected = bSelected;
  m_bMarked = bMarked;
  m_dwLook = dwLook;
  m_dwBehavior = dwBehavior;
  m_nBorderWidth = nBorderWidth;
  m_bInsetsDirty = TRUE;
  // InvalidateOwner does nothing until this flag is set, so setters called before Create ask for
  // no repaint.
  m_bCreated = TRUE;
  return TRUE;
}

CRect CGXBPanel::SetRect(const RECT& rect) {
  CRect old = m_rect;
  m_rect = rect;
  m_bInsetsDirty = TRUE;
  return old;
}

DWORD CGXBPanel::SetLook(DWORD dwLook) {
  m_bInsetsDirty = TRUE;
  return std::exchange(m_dwLook, dwLook);
}

DWORD CGXBPanel::SetBehavior(DWORD dwBehavior) {
  m_bInsetsDirty = TRUE;
  return std::exchange(m_dwBehavior, dwBehavior);
}

int CGXBPanel::SetBorderWidth(int nWidth) {
  m_bInsetsDirty = TRUE;
  return std::exchange(m_nBorderWidth, nWidth);
}

// Colours do not move the insets, so nothing is marked dirty; the new colour shows at the next
// paint.
COLORREF CGXBPanel::SetTextColor(COLORREF clr) { return std::exchange(m_clrText, clr); }
COLORREF CGXBPanel::SetGrayTextColor(COLORREF clr) { return std::exchange(m_clrGrayText, clr); }

// Each layer starts where the previous one ends. With look 0x17F, border width 3, unselected and
// marked: the frame ends at 1, the 3-D border at 4 and the mark frame at 7. Unmarked, the last
// layer is empty and the total is 4.
void CGXBPanel::RecalcInsets() {
  const BOOL sel = m_bSelected;
  m_nFrameStart = 0;
  m_nFrameEnd = (m_dwLook & (sel ? GXB_LOOK_FRAME_SELECTED : GXB_LOOK_FRAME_UNSELECTED)) ? 1 : 0;
  m_n3dEnd = m_nFrameEnd + ((m_dwLook & (sel ? GXB_LOOK_3D_SELECTED : GXB_LOOK_3D_UNSELECTED)) ? m_nBorderWidth : 0);
  m_nMarkEnd =
      m_n3dEnd +
      ((m_bMarked && (m_dwLook & (sel ? GXB_LOOK_MARK_SELECTED : GXB_LOOK_MARK_UNSELECTED))) ? m_nBorderWidth : 0);
  m_bInsetsDirty = FALSE;
}

int CGXBPanel::GetTotalInset() {
  // Recomputes even when the flag is clear, so direct writes to the public fields are taken into
  // account.
  RecalcInsets();
  return m_nMarkEnd;
}

CRect CGXBPanel::GetInteriorRect() {
  if (m_bInsetsDirty) RecalcInsets();
  CRect r(m_rect.left + m_nMarkEnd, m_rect.top + m_nMarkEnd, m_rect.right - m_nMarkEnd, m_rect.bottom - m_nMarkEnd);
  // Drawing code tests right < left to detect this empty result, so keep its right edge below its
  // left.
  if (r.right < r.left || r.bottom < r.top) r.SetRect(0, 0, -1, -1);
  return r;
}

void CGXBPanel::InvalidateOwner() {
  // No background erase is requested; the owner may also have no window yet, in which case the
  // call is dropped.
  if (m_bCreated && m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) m_pOwner->InvalidateRect(WinRect(m_rect), FALSE);
}

BOOL CGXBPanel::SetSelected(BOOL b, BOOL bRedraw) {
  // A panel that cannot be selected still gives its selection up.
  if (b && !(m_dwBehavior & GXB_CAL_SELECTABLE)) return FALSE;
  if (m_bSelected != b) {
    m_bSelected = b;
    // Selected and unselected panels read different look bits, so the insets can change with the
    // state.
    m_bInsetsDirty = TRUE;
    if (bRedraw) InvalidateOwner();
  }
  return TRUE;
}

BOOL CGXBPanel::SetMarked(BOOL b, BOOL bRedraw) {
  if (b && !(m_dwBehavior & GXB_CAL_MARKABLE)) return FALSE;
  if (m_bMarked != b) {
    m_bMarked = b;
    m_bInsetsDirty = TRUE;
    if (bRedraw) InvalidateOwner();
  }
  return TRUE;
}

void CGXBPanel::DrawLayer(CDC* pDC, int a, int b, COLORREF clrTopLeft, COLORREF clrBottomRight) {
  // Draw3dRect leaves its last colour as the background colour; the interior fill needs button face.
  const COLORREF bk = pDC->GetBkColor();
  // Ring b is drawn too, so a layer overlaps the next by one ring: a frame from 0 to 1 paints
  // rings 0 and 1, and the 3-D border starting at 1 paints over the second. This is why the layers
  // must be drawn from the outside in.
  for (int i = a; a < b && i <= b; i++) {
    // The + 1 counts the inclusive last pixel: for columns 0..9, ring 0 is 10 wide and ring 1 is
    // 8.
    const int w = m_rect.Width() + 1 - 2 * i, h = m_rect.Height() + 1 - 2 * i;
    if (w <= 0 || h <= 0) break;
    pDC->Draw3dRect(m_rect.left + i, m_rect.top + i, w, h, clrTopLeft, clrBottomRight);
  }
  pDC->SetBkColor(bk);
}

void CGXBPanel::DrawFrame(CDC* pDC) { DrawLayer(pDC, m_nFrameStart, m_nFrameEnd, m_clrFrame, m_clrFrame); }

void CGXBPanel::Draw3dBorder(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* cache = GXGetSysColorCache();
  // Swapping the two colours makes a selected panel look pressed in and an unselected one raised.
  if (m_bSelected)
    DrawLayer(pDC, m_nFrameEnd, m_n3dEnd, cache->m_clrShadow, cache->m_clrHighlight);
  else
    DrawLayer(pDC, m_nFrameEnd, m_n3dEnd, cache->m_clrHighlight, cache->m_clrShadow);
}

void CGXBPanel::DrawMarkFrame(CDC* pDC) { DrawLayer(pDC, m_n3dEnd, m_nMarkEnd, m_clrMark, m_clrMark); }

void CGXBPanel::FillInterior(CDC* pDC) {
  CRect r = GetInteriorRect();
  if (r.right < r.left) return;
  CRect fill = WinRect(r);
  // An empty string with ETO_OPAQUE paints the rectangle in the current background colour, which
  // Draw has set to button face.
  pDC->ExtTextOut(0, 0, ETO_OPAQUE, &fill, "", 0, nullptr);
}

void CGXBPanel::DrawContent(CDC* pDC) {
  CRect in = GetInteriorRect();
  if (in.right < in.left) return;
  CRect clip = WinRect(in);
  // Under a theme the text must not fill its background, or it would cover the themed surface.
  const UINT opts = ETO_CLIPPED | (m_bThemed ? 0 : ETO_OPAQUE);
  UINT oldAlign;
  if (m_dwLook & GXB_LOOK_CENTERED) {
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
    // The baseline goes half an ascent below the middle: for an interior from 0 to 20 and an
    // ascent of 12, y is 10 + 6 = 16.
    pDC->ExtTextOut((in.left + in.right) / 2, (in.top + in.bottom) / 2 + tm.tmAscent / 2, opts, &clip, m_strText,
                    m_strText.GetLength(), nullptr);
  } else {
    oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
    pDC->ExtTextOut(in.left + in.Width() / 10, in.top + in.Height() / 10, opts, &clip, m_strText,
                    m_strText.GetLength(), nullptr);
  }
  pDC->SetTextAlign(oldAlign);
}

void CGXBPanel::Draw(CDC* pDC) {
  if (m_bInsetsDirty) RecalcInsets();
  const GX_SYSCOLOR_CACHE* cache = GXGetSysColorCache();
  // Must precede the layers and the fill: DrawLayer restores this colour after each layer and
  // FillInterior paints with it.
  const COLORREF oldBk = pDC->SetBkColor(cache->m_clrFace);
  const COLORREF oldText = pDC->SetTextColor(m_clrText);
  HTHEME theme = nullptr;
  // A memory or printer context has no window, so such drawing takes the classic branch.
  HWND hwnd = ::WindowFromDC(pDC->GetSafeHdc());
  if (GxIsAppThemed() && GxIsThemeActive() && hwnd) theme = GxOpenThemeData(hwnd, u"Button");
  m_bThemed = theme != nullptr;
  int oldMode = 0;
  if (theme) {
    // A panel that is not selectable gets state 4 even if it is selected; selection only decides
    // between 3 and 1.
    const int state = !(m_dwBehavior & GXB_CAL_SELECTABLE) ? 4 : m_bSelected ? 3 : 1;
    CRect r = WinRect(m_rect);
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, state, &r, nullptr);
    oldMode = pDC->SetBkMode(TRANSPARENT);
  } else {
    DrawFrame(pDC);
    Draw3dBorder(pDC);
    FillInterior(pDC);
  }
  DrawContent(pDC);
  // Drawn after the content, and in both branches, so the mark stays visible over the theme and
  // the text.
  DrawMarkFrame(pDC);
  if (theme) {
    pDC->SetBkMode(oldMode);
    GxCloseThemeData(theme);
  }
  pDC->SetBkColor(oldBk);
  pDC->SetTextColor(oldText);
  m_bThemed = FALSE;
}

// ---- CGXBCalTitle ---------------------------------------------------------------------------------------------------

BOOL CGXBCalTitle::CreateButtons(CWnd* pParent) {
  m_pParent = pParent;
  const CRect r(0, 0, 1, 1);
  BOOL ok = TRUE;
  // Only pairs whose behaviour bit is set now get windows. Later code tests m_hWnd, so a pair
  // without windows is skipped. A failed button does not stop the others from being tried, but
  // makes the result FALSE.
  if (m_dwBehavior & GXB_CAL_MONTH_BUTTONS) {
    ok &= m_btnPrevMonth.Create("<", WS_CHILD, r, pParent, GXB_ID_PREV_MONTH);
    ok &= m_btnNextMonth.Create(">", WS_CHILD, r, pParent, GXB_ID_NEXT_MONTH);
  }
  if (m_dwBehavior & GXB_CAL_YEAR_BUTTONS) {
    ok &= m_btnPrevYear.Create("<<", WS_CHILD, r, pParent, GXB_ID_PREV_YEAR);
    ok &= m_btnNextYear.Create(">>", WS_CHILD, r, pParent, GXB_ID_NEXT_YEAR);
  }
  return ok;
}

// Places the buttons in 200ths of the title's width and in the middle three fifths of its height.
// A title 200 wide and 50 high at the origin has year buttons at 10..30 and 170..190, month
// buttons at 30..50 and 150..170, all from 10 to 40 vertically.
CRect CGXBCalTitle::SetRect(const RECT& rect) {
  CRect old = CGXBPanel::SetRect(rect);
  const int left = m_rect.left, right = m_rect.right, tw = m_rect.Width(), th = m_rect.Height();
  const int top = m_rect.top + th / 5, bottom = m_rect.bottom - th / 5;
  auto place = [&](CButton& b, int l, int r, BOOL shown) {
    if (!b.m_hWnd) return;
    b.MoveWindow(l, top, r - l, bottom - top);
    b.ShowWindow(shown ? SW_SHOW : SW_HIDE);
    b.EnableWindow(TRUE);
  };
  // The existence of the year buttons decides the layout, not their visibility: when hidden
  // through m_bYearButtons they still keep the outer places.
  const BOOL years = m_btnPrevYear.m_hWnd != nullptr;
  if (years) {
    place(m_btnPrevMonth, left + 30 * tw / 200, left + 50 * tw / 200, m_bMonthButtons);
    place(m_btnNextMonth, right - 50 * tw / 200, right - 30 * tw / 200, m_bMonthButtons);
  } else {
    place(m_btnPrevMonth, left + 10 * tw / 200, left + 30 * tw / 200, m_bMonthButtons);
    place(m_btnNextMonth, right - 30 * tw / 200, right - 10 * tw / 200, m_bMonthButtons);
  }
  place(m_btnPrevYear, left + 10 * tw / 200, left + 30 * tw / 200, m_bYearButtons);
  place(m_btnNextYear, right - 30 * tw / 200, right - 10 * tw / 200, m_bYearButtons);
  return old;
}

void CGXBCalTitle::SetDate(const COleDateTime& date) {
  CString name;
  // The long-name bit is read only here, so a changed look reaches the title text with the next
  // SetDate.
  GxGetMonthName(date.GetMonth(), name, (m_dwLook & GXB_LOOK_LONG_MONTHS) != 0);
  m_strText.Format("%s %d", (LPCTSTR)name, date.GetYear());
  InvalidateOwner();
}

void CGXBCalTitle::Draw(CDC* pDC) {
  CGXBPanel::Draw(pDC);
  auto refresh = [&](CButton& b) {
    if (!b.m_hWnd) return;
    // Sent without a redraw because the next line repaints the button anyway. The title only
    // borrows the font, which must stay alive while the buttons use it.
    if (m_pFont) b.SendMessage(WM_SETFONT, (WPARAM)m_pFont->GetSafeHandle(), FALSE);
    b.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  };
  if (m_dwBehavior & GXB_CAL_MONTH_BUTTONS) refresh(m_btnPrevMonth), refresh(m_btnNextMonth);
  if (m_dwBehavior & GXB_CAL_YEAR_BUTTONS) refresh(m_btnPrevYear), refresh(m_btnNextYear);
}

// ---- CGXBDayBar -----------------------------------------------------------------------------------------------------

void CGXBDayBar::DrawContent(CDC* pDC) {
  CRect in = GetInteriorRect();
  if (in.right < in.left) return;
  const int iw = in.right - in.left - 1;
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const UINT oldAlign = pDC->SetTextAlign(TA_CENTER | TA_BASELINE);
  const COLORREF oldBk = pDC->SetBkColor(GXGetSysColorCache()->m_clrFace);
  CString name;
  for (int c = 1; c <= 7; c++) {
    // Neighbouring cells compute their common edge from the same fraction, so rounding leaves no
    // gap: at a width of 70, the first cell ends and the second starts at 10.
    CRect cell(in.left + int(kColumnFractions[c - 1] * iw), in.top, in.left + int(kColumnFractions[c] * iw),
               in.bottom + 1);
    // Rotates the week to its first day. With Monday first (2), column 1 gives 1 % 7 + 1 = 2,
    // Monday, and column 7 gives 7 % 7 + 1 = 1, Sunday.
    GxGetDayName((m_nFirstDayOfWeek + c - 2) % 7 + 1, name, (m_dwLook & GXB_LOOK_LONG_DAYS) != 0);
    pDC->ExtTextOut((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2 + tm.tmAscent / 2,
                    ETO_CLIPPED | (m_bThemed ? 0 : ETO_OPAQUE), &cell, name, name.GetLength(), nullptr);
  }
  pDC->SetBkColor(oldBk);
  pDC->SetTextAlign(oldAlign);
}

// ---- CGXBDayBox -----------------------------------------------------------------------------------------------------

COleDateTime CGXBDayBox::SetDate(const COleDateTime& date) {
  COleDateTime old = m_date;
  m_date = date;
  m_bHasDate = TRUE;
  return old;
}

// Changes only what later SetSelected and SetMarked calls accept; the current selection and mark
// stay as they are. The insets do not depend on these bits, so they need no recalculation.
void CGXBDayBox::SetOutOfMonth(BOOL b) {
  m_bOutOfMonth = b;
  if (b) {
    m_dwBehavior &= ~GXB_CAL_MARKABLE;
    if (!(m_dwBehavior & GXB_CAL_OTHER_MONTH_SELECTABLE)) m_dwBehavior &= ~GXB_CAL_SELECTABLE;
  } else {
    m_dwBehavior |= GXB_CAL_MARKABLE | GXB_CAL_SELECTABLE;
  }
}

void CGXBDayBox::DrawContent(CDC* pDC) {
  CRect in = GetInteriorRect();
  if (in.right < in.left) return;
  CString text;
  text.Format("%d", m_date.GetDay());
  const COLORREF clr = (m_bOutOfMonth && (m_dwLook & GXB_LOOK_GRAY_OTHER_MONTH)) ? m_clrGrayText : m_clrText;
  const COLORREF oldText = pDC->SetTextColor(clr);
  const UINT oldAlign = pDC->SetTextAlign(TA_LEFT | TA_TOP);
  int x, y;
  if (m_dwLook & GXB_LOOK_CENTERED) {
    CSize ext = pDC->GetTextExtent(text);
    // The + 1 turns the inclusive extent into a pixel count: columns 0..19 and a text 12 wide
    // start the number at (20 - 12) / 2 = 4.
    x = in.left + (in.Width() + 1 - ext.cx) / 2;
    y = in.top + (in.Height() + 1 - ext.cy) / 2;
  } else {
    x = in.left + in.Width() / 10;
    y = in.top + in.Height() / 10;
  }
  CRect clip = WinRect(in);
  pDC->ExtTextOut(x, y, ETO_CLIPPED | (m_bThemed ? 0 : ETO_OPAQUE), &clip, text, text.GetLength(), nullptr);
  pDC->SetTextAlign(oldAlign);
  pDC->SetTextColor(oldText);
}
