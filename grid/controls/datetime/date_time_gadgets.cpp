/*
 * Lets the parts of a date-time control measure, draw and edit themselves. A gadget measures
 * itself into m_rect at the origin, draws wherever that rectangle is later placed, and turns keys,
 * characters and mouse input into ChangeField requests. A typed or searched value is offered with
 * GXDT_OP_TEST and sent with GXDT_OP_SET once the control agrees; steps go out directly as up and
 * down operations. The list and spin gadgets share one timer procedure, which finds its gadget in
 * a map keyed by timer id. The base destructor stops the timer, so the map keeps no pointer to a
 * destroyed gadget.
 */
#include "grid/controls/datetime/date_time_gadgets.h"

#include <algorithm>
#include <map>

#include "grid/controls/datetime/date_time_ctrl.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dib.h"
#include "platform/text/unicode.h"
#include "platform/theme/theme_library.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"

IMPLEMENT_DYNAMIC(CGXBDTGadget, CObject)
IMPLEMENT_DYNAMIC(CGXBDTStaticGadget, CGXBDTGadget)
IMPLEMENT_DYNAMIC(CGXBDTNumericGadget, CGXBDTGadget)
IMPLEMENT_DYNAMIC(CGXBDTListGadget, CGXBDTGadget)
IMPLEMENT_DYNAMIC(CGXBDTSpinGadget, CGXBDTGadget)
IMPLEMENT_DYNAMIC(CGXBDTButtonGadget, CGXBDTGadget)

namespace {

constexpr UINT kDrawFlags = DT_CENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;          // 2593
constexpr UINT kMeasureFlags = DT_CALCRECT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;     // 3616
constexpr UINT kStaticFlags = DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;                    // 2592
constexpr UINT kTypeAheadMs = 2000;
constexpr UINT kBeepDefault = 0xFFFFFFFF;

// Timer id -> gadget, for the one timer procedure of all gadgets (the user-interface thread's timers only).
std::map<UINT_PTR, CGXBDTGadget*>& TimerMap() {
  static std::map<UINT_PTR, CGXBDTGadget*> map;
  return map;
}

// KillTimer does not remove a WM_TIMER that is already queued, so a tick can arrive for an id
// StopTimer has erased; the lookup drops it. OnTimer may erase the entry, so the iterator must not
// be used after the call.
void CALLBACK GadgetTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = TimerMap().find(id);
  if (it != TimerMap().end()) it->second->OnTimer();
}

// DT_CALCRECT sizes the rectangle and paints nothing. The result depends on the font selected into
// pDC, which must be the one used for drawing.
CSize Measure(CDC* pDC, const CString& text) {
  CRect r(0, 0, 0, 0);
  pDC->DrawText(text, &r, kMeasureFlags);
  return r.Size();
}

// A 3-D frame: one-pixel rectangle with its top-left and bottom-right colours; the rectangle shrinks by one.
void Frame3d(CDC* pDC, CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  pDC->Draw3dRect(&r, topLeft, bottomRight);
  r.DeflateRect(1, 1);
}

}  // namespace

// ---- CGXBDTGadget ---------------------------------------------------------------------------------------------------

CGXBDTGadget::~CGXBDTGadget() { StopTimer(); }

void CGXBDTGadget::CalcSize(CDC*) {}
void CGXBDTGadget::Draw(CDC*) {}
void CGXBDTGadget::OnKeyDown(UINT) {}
void CGXBDTGadget::OnChar(UINT) {}
void CGXBDTGadget::OnLButtonDown(UINT, int, int) {}
void CGXBDTGadget::OnLButtonUp(UINT, int, int) {}
void CGXBDTGadget::OnMouseMove(UINT, int, int) {}
void CGXBDTGadget::OnCancelMode() {}
void CGXBDTGadget::OnTimer() {}
void CGXBDTGadget::OnSysColorChange() {}

BOOL CGXBDTGadget::SetFocus(BOOL bFocus) {
  if (!(m_nStyle & GXDT_FOCUSABLE)) return FALSE;
  if (m_bFocus != bFocus) {
    m_bFocus = bFocus;
    Redraw();
  }
  return TRUE;
}

void CGXBDTGadget::SetValue(int nValue, BOOL bRedraw) {
  if (m_nValue == nValue) return;
  m_nValue = nValue;
  if (bRedraw) Redraw();
}

void CGXBDTGadget::Redraw(BOOL bNow) {
  if (!m_pCtrl || !::IsWindow(m_pCtrl->m_hWnd)) return;
  CRect r = m_pCtrl->GadgetClientRect(this);
  m_pCtrl->InvalidateRect(&r, FALSE);
  if (bNow) m_pCtrl->UpdateWindow();
}

// Without a window, SetTimer ignores the id passed in and returns a new one, so the map is keyed
// by the returned value. The old timer is stopped first; overwriting m_nTimerID would leave it
// running with no way to kill it.
void CGXBDTGadget::StartTimer(UINT nDelay) {
  StopTimer();
  m_nTimerID = ::SetTimer(nullptr, 1, nDelay, GadgetTimerProc);
  if (m_nTimerID) TimerMap()[m_nTimerID] = this;
}

void CGXBDTGadget::StopTimer() {
  if (!m_nTimerID) return;
  ::KillTimer(nullptr, m_nTimerID);
  TimerMap().erase(m_nTimerID);
  m_nTimerID = 0;
}

void CGXBDTGadget::StepByKey(UINT nChar) {
  if (!m_pCtrl) return;
  switch (nChar) {
    case VK_END: m_pCtrl->ChangeField(GXDT_OP_END, m_nID, 0); break;
    case VK_HOME: m_pCtrl->ChangeField(GXDT_OP_HOME, m_nID, 0); break;
    case VK_UP:
    case VK_ADD: m_pCtrl->ChangeField(GXDT_OP_UP, m_nID, 0); break;
    case VK_DOWN:
    case VK_SUBTRACT: m_pCtrl->ChangeField(GXDT_OP_DOWN, m_nID, 0); break;
    default: break;
  }
}

// Leaves its changes in the DC, so callers wrap it in SaveDC and RestoreDC. It reads the focus
// state, so the same call serves both looks.
void CGXBDTGadget::SelectFieldColors(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* cache = GXGetSysColorCache();
  if (m_bFocus) {
    pDC->SetTextColor(cache->m_clrHighlightText);
    pDC->SetBkColor(cache->m_clrHighlightBk);
    pDC->SetBkMode(OPAQUE);
  } else {
    pDC->SetTextColor(cache->m_clrWindowText);
    pDC->SetBkColor(m_pCtrl ? m_pCtrl->GetBackgroundColor() : cache->m_clrWindow);
  }
}

// ---- CGXBDTStaticGadget ---------------------------------------------------------------------------------------------

CGXBDTStaticGadget::CGXBDTStaticGadget(LPCTSTR text) : m_strText(text) { m_nStyle = 0; }

void CGXBDTStaticGadget::CalcSize(CDC* pDC) {
  const CSize s = Measure(pDC, m_strText);
  m_rect.SetRect(0, 0, s.cx, s.cy);
}

void CGXBDTStaticGadget::Draw(CDC* pDC) {
  CRect r(m_rect);
  pDC->DrawText(m_strText, &r, kStaticFlags);
}

// ---- CGXBDTNumericGadget --------------------------------------------------------------------------------------------

CGXBDTNumericGadget::CGXBDTNumericGadget(int nMin, int nMax, BOOL bLeadingZeros)
    : m_nMin(nMin),
      m_nMax(nMax),
      m_nDigits(nMax < 10 ? 1 : nMax < 100 ? 2 : nMax < 1000 ? 3 : 4),
      m_bLeadingZeros(bLeadingZeros) {}

void CGXBDTNumericGadget::CalcSize(CDC* pDC) {
  // Measures zeros instead of the current value, so the field keeps its width as the number
  // changes. A maximum of 59 gives two digits and measures "00".
  const CSize s = Measure(pDC, CString("00000").Left(m_nDigits));
  m_rect.SetRect(0, 0, s.cx, s.cy);
}

// A pending entry is shown in place of the stored value. With leading zeros the format is itself
// formatted: two digits produce "%02d", which shows 7 as 07.
CString CGXBDTNumericGadget::GetText() const {
  const int n = m_nTypedDigits > 0 ? m_nTypedValue : m_nValue;
  CString format("%d"), text;
  if (m_bLeadingZeros) format.Format("%%0%dd", m_nDigits);
  text.Format(format, n);
  return text;
}

void CGXBDTNumericGadget::Draw(CDC* pDC) {
  const int saved = pDC->SaveDC();
  SelectFieldColors(pDC);
  CRect r(m_rect);
  pDC->DrawText(GetText(), &r, kDrawFlags);
  pDC->RestoreDC(saved);
}

BOOL CGXBDTNumericGadget::Commit() {
  // The entry ends before the control is called, so a focus change or cancel arriving from inside
  // ChangeField finds nothing left to commit. It also makes GetText return to m_nValue, which the
  // repaint after a refusal shows.
  m_nTypedDigits = 0;
  BOOL ok = FALSE;
  if (m_pCtrl && m_pCtrl->ChangeField(GXDT_OP_TEST, m_nID, m_nTypedValue)) {
    m_nValue = m_nTypedValue;
    m_pCtrl->ChangeField(GXDT_OP_SET, m_nID, m_nTypedValue);
    ok = TRUE;
  } else {
    ::MessageBeep(kBeepDefault);
    Redraw(TRUE);
  }
  if (m_pCtrl) m_pCtrl->ChangeField(GXDT_OP_TYPING, m_nID, 0);
  return ok;
}

// The entry commits itself once m_nDigits digits are counted. In a two-digit field, 0 then 7 gives
// 0 * 10 + 7 = 7 with two digits counted, so 7 is tested and, if accepted, the focus moves on. A
// character that is no digit discards a pending entry and the stored value shows again.
void CGXBDTNumericGadget::OnChar(UINT nChar) {
  if (nChar >= '0' && nChar <= '9') {
    if (m_nTypedDigits > 0) {
      // The dropped zero is not counted either, so after 0 and 0 the entry is still one digit long
      // and stays pending.
      if (nChar == '0' && m_nTypedValue == 0) return;  // a second leading zero
      m_nTypedValue *= 10;
    } else {
      if (m_pCtrl) m_pCtrl->ChangeField(GXDT_OP_TYPING, m_nID, 1);
      m_nTypedValue = 0;
    }
    m_nTypedValue += int(nChar - '0');
    m_nTypedDigits++;
    if (m_nTypedDigits >= m_nDigits && Commit() && m_pCtrl) m_pCtrl->ChangeField(GXDT_OP_NEXT_FIELD, m_nID, 0);
    Redraw(TRUE);
  } else if (m_nTypedDigits > 0) {
    ::MessageBeep(kBeepDefault);
    m_nTypedDigits = 0;
    Redraw(TRUE);
    if (m_pCtrl) m_pCtrl->ChangeField(GXDT_OP_TYPING, m_nID, 0);
  }
}

void CGXBDTNumericGadget::OnKeyDown(UINT nChar) {
  const BOOL digit = (nChar >= '0' && nChar <= '9') || (nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9);
  // Digit keys leave the entry open because their character follows through OnChar. Another key
  // commits first, so 5 then Up sets 5 and steps from there. If the number is refused, the key is
  // dropped.
  if (m_nTypedDigits > 0 && !digit && !Commit()) return;
  StepByKey(nChar);
}

BOOL CGXBDTNumericGadget::SetFocus(BOOL bFocus) {
  if (!bFocus && m_nTypedDigits > 0) Commit();
  return CGXBDTGadget::SetFocus(bFocus);
}

void CGXBDTNumericGadget::OnCancelMode() {
  if (m_nTypedDigits > 0) Commit();
}

// ---- CGXBDTListGadget -----------------------------------------------------------------------------------------------

void CGXBDTListGadget::CalcSize(CDC* pDC) {
  int w = 0, h = 0;
  for (INT_PTR i = 0; i < m_entries.GetSize(); i++) {
    const CSize s = Measure(pDC, m_entries[i]);
    w = std::max<int>(w, s.cx), h = std::max<int>(h, s.cy);
  }
  m_rect.SetRect(0, 0, w, h);
}

void CGXBDTListGadget::Draw(CDC* pDC) {
  if (m_nValue < 0 || m_nValue >= m_entries.GetSize()) return;
  const int saved = pDC->SaveDC();
  SelectFieldColors(pDC);
  CRect r(m_rect);
  pDC->DrawText(m_entries[m_nValue], &r, kDrawFlags);
  pDC->RestoreDC(saved);
}

void CGXBDTListGadget::EndTypeAhead() {
  StopTimer();
  m_bTypeAhead = FALSE;
  m_strPrefix.Empty();
}

void CGXBDTListGadget::OnKeyDown(UINT nChar) {
  if (m_bTypeAhead) EndTypeAhead();
  StepByKey(nChar);
}

BOOL CGXBDTListGadget::Search(int nStart, const CString& prefix) {
  const int n = int(m_entries.GetSize());
  if (n == 0 || !m_pCtrl) return FALSE;
  if (nStart < 0 || nStart >= n) nStart = 0;
  // Tries each entry once, wrapping at the end. A caller that starts behind the current entry
  // reaches that one last: with English month names, J on January (0) finds June (5), then July
  // (6), then wraps round to January.
  for (int k = 0; k < n; k++) {
    const int i = (nStart + k) % n;
    if (m_entries[i].Left(prefix.GetLength()).CompareNoCase(prefix) == 0 &&
        m_pCtrl->ChangeField(GXDT_OP_TEST, m_nID, i)) {
      m_pCtrl->ChangeField(GXDT_OP_SET, m_nID, i);
      return TRUE;
    }
  }
  return FALSE;
}

void CGXBDTListGadget::OnChar(UINT nChar) {
  // A character arrives as its UTF-8 bytes; act once the sequence is whole.
  m_strPending += char(nChar & 0xFF);
  const BYTE lead = BYTE(m_strPending[0]);
  // The first byte gives the length: é is C3 A9, so the first call waits and the second continues.
  // A byte that cannot lead a sequence counts as a character by itself and does not hold up later
  // input.
  const int need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 1;
  if (m_strPending.GetLength() < need) return;
  const CString ch = m_strPending;
  m_strPending.Empty();
  if (m_strPrefix.IsEmpty()) {
    if (Search(m_nValue + 1, ch)) {
      Redraw();
      m_strPrefix = ch;
      StartTimer(kTypeAheadMs);
      m_bTypeAhead = TRUE;
    } else {
      ::MessageBeep(kBeepDefault);
    }
  } else if (m_strPrefix == ch) {
    // Repeating the first letter steps through the entries that begin with it; it does not search
    // for a doubled letter.
    Search(m_nValue + 1, m_strPrefix);
    Redraw();
    StartTimer(kTypeAheadMs);
  } else {
    // A longer prefix starts at the current entry, which may still match: after J has found June,
    // u stays on June and a following l moves to July. Without a match the prefix is dropped, and
    // the next letter begins a new one.
    m_strPrefix += ch;
    if (Search(m_nValue, m_strPrefix)) {
      Redraw();
      StartTimer(kTypeAheadMs);
    } else {
      EndTypeAhead();
      ::MessageBeep(kBeepDefault);
    }
  }
}

void CGXBDTListGadget::OnTimer() { EndTypeAhead(); }

// ---- CGXBDTSpinGadget -----------------------------------------------------------------------------------------------

CGXBDTSpinGadget::CGXBDTSpinGadget() { m_nStyle = GXDT_MOUSE; }

void CGXBDTSpinGadget::CalcSize(CDC*) {
  m_rect.SetRect(0, 0, 16, 0);
  m_bFullHeight = TRUE;
}

UINT CGXBDTSpinGadget::GetInitialDelay() const { return m_pCtrl ? m_pCtrl->GetInitialSpinDelay() : 500; }
UINT CGXBDTSpinGadget::GetRepeatDelay() const { return m_pCtrl ? m_pCtrl->GetRepeatSpinDelay() : 100; }

// Steps once immediately, then leaves further steps to the timer. The captured bit remembers the
// half that was pressed for the whole drag, while the pressed bit follows the pointer and decides
// whether ticks step.
void CGXBDTSpinGadget::OnLButtonDown(UINT, int, int y) {
  const BOOL upper = InUpperHalf(y);
  m_nState &= ~(upPressed | downPressed | upCaptured | downCaptured);
  m_nState |= upper ? (upPressed | upCaptured) : (downPressed | downCaptured);
  if (m_pCtrl) m_pCtrl->ChangeField(upper ? GXDT_OP_UP_BY : GXDT_OP_DOWN_BY, m_nID, 1);
  Redraw(TRUE);
  if (m_pCtrl) m_pCtrl->CaptureGadget(this);
  StartTimer(GetInitialDelay());
  m_nState |= timerRunning | firstDelay;
  m_nRepeatCount = 0;
}

void CGXBDTSpinGadget::OnMouseMove(UINT, int x, int y) {
  if (!(m_nState & (upCaptured | downCaptured))) return;
  const BOOL upper = (m_nState & upCaptured) != 0;
  const BOOL inside = m_rect.PtInRect(CPoint(x, y)) && InUpperHalf(y) == upper;
  const int bit = upper ? upPressed : downPressed;
  if (inside != ((m_nState & bit) != 0)) {
    m_nState ^= bit;
    Redraw(TRUE);
  }
  if (!(m_nState & (upPressed | downPressed))) {
    // Leaving during the initial delay keeps the timer, so a quick return does not shorten that
    // delay. After it, leaving stops the timer, and a return restarts it at the repeat rate with
    // the count at 0.
    if ((m_nState & timerRunning) && !(m_nState & firstDelay)) {
      StopTimer();
      m_nState &= ~timerRunning;
    }
  } else if (!(m_nState & timerRunning)) {
    StartTimer(GetRepeatDelay());
    m_nState |= timerRunning;
    m_nRepeatCount = 0;
  }
}

void CGXBDTSpinGadget::OnTimer() {
  if (m_nState & firstDelay) {
    StartTimer(GetRepeatDelay());
    m_nState &= ~firstDelay;
  }
  // The pointer left the pressed half: no steps until it comes back.
  if (!(m_nState & (upPressed | downPressed))) {
    StopTimer();
    m_nState &= ~timerRunning;
    return;
  }
  m_nRepeatCount++;
  // Holding speeds up: ticks 1 to 20 step by 1, 21 to 50 by 2 and later ones by 5. Fifty ticks
  // make 20 + 60 = 80, plus 1 from the press.
  const int step = m_nRepeatCount <= 20 ? 1 : m_nRepeatCount <= 50 ? 2 : 5;
  if (m_pCtrl) m_pCtrl->ChangeField((m_nState & upPressed) ? GXDT_OP_UP_BY : GXDT_OP_DOWN_BY, m_nID, step);
}

void CGXBDTSpinGadget::Release() {
  if (m_pCtrl) m_pCtrl->ReleaseGadgetCapture(this);
  const BOOL shown = (m_nState & (upPressed | downPressed)) != 0;
  m_nState &= ~(upPressed | downPressed | upCaptured | downCaptured);
  if (shown) Redraw(TRUE);
  if (m_nState & timerRunning) StopTimer();
  m_nState &= ~(timerRunning | firstDelay);
}

void CGXBDTSpinGadget::OnLButtonUp(UINT, int, int) { Release(); }
void CGXBDTSpinGadget::OnCancelMode() { Release(); }

void GxDrawSpinHalf(CDC* pDC, const CRect& rect, BOOL bDown, BOOL bPressed) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  CRect r(rect);
  if (bPressed) {
    Frame3d(pDC, r, c->m_clrShadow, c->m_clrHighlight);
    Frame3d(pDC, r, c->m_clrWindowFrame, c->m_clrFace);
  } else {
    Frame3d(pDC, r, c->m_clrFace, c->m_clrWindowFrame);
    Frame3d(pDC, r, c->m_clrHighlight, c->m_clrShadow);
  }
  const int halfHeight = rect.Height();
  // The arrow has at most 4 rows and shrinks with the height: 11 pixels give 11 / 4 + 1 = 3 rows,
  // 1, 3 and 5 pixels wide. Below 4 pixels, a is 1 and one dot is drawn instead.
  const int a = std::min(4, halfHeight / 4 + 1);
  const int shift = bPressed ? 1 : 0;
  const int cx = rect.left + rect.Width() / 2 + shift, top = rect.top + (halfHeight - a) / 2 + shift;
  const COLORREF black = RGB(0, 0, 0);
  if (a < 2) {
    pDC->FillSolidRect(cx, rect.top + halfHeight / 2 + shift, 1, 1, black);
    return;
  }
  // Row k of the arrow is 2k + 1 pixels wide, counted from its point.
  for (int k = 0; k < a; k++) {
    const int y = bDown ? top + (a - 1 - k) : top + k;
    pDC->FillSolidRect(cx - k, y, 2 * k + 1, 1, black);
  }
}

void CGXBDTSpinGadget::Draw(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  // With an odd height the halves leave one row between them: 21 pixels split into 10, 1 and 10.
  // This fill colours that row.
  pDC->FillSolidRect(&m_rect, c->m_clrFace);
  const int h = m_rect.Height();
  const CRect upper(m_rect.left, m_rect.top, m_rect.right, m_rect.top + h / 2);
  const CRect lower(m_rect.left, m_rect.bottom - h / 2, m_rect.right, m_rect.bottom);
  HWND hwnd = m_pCtrl ? m_pCtrl->m_hWnd : nullptr;
  // A null theme, whether from a missing window, inactive themes or a failed open, selects the
  // classic drawing below.
  HTHEME theme = (hwnd && GxIsAppThemed() && GxIsThemeActive()) ? GxOpenThemeData(hwnd, u"SPIN") : nullptr;
  if (theme) {
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, (m_nState & upPressed) ? 3 : 1, &upper, nullptr);
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 2, (m_nState & downPressed) ? 3 : 1, &lower, nullptr);
    GxCloseThemeData(theme);
    return;
  }
  GxDrawSpinHalf(pDC, upper, FALSE, (m_nState & upPressed) != 0);
  GxDrawSpinHalf(pDC, lower, TRUE, (m_nState & downPressed) != 0);
}

// ---- CGXBDTButtonGadget ---------------------------------------------------------------------------------------------

CGXBDTButtonGadget::CGXBDTButtonGadget() { m_nStyle = GXDT_MOUSE; }

BOOL CGXBDTButtonGadget::Create(CGXBDateTimeCtrl* pCtrl, int nID, UINT nBitmapID) {
  Attach(pCtrl, nID);
  m_nBitmapID = nBitmapID;
  return GxLoadSysColorBitmap(&m_bitmap, nBitmapID);
}

void CGXBDTButtonGadget::CalcSize(CDC*) {
  m_rect.SetRect(0, 0, 16, 0);
  m_bFullHeight = TRUE;
}

void CGXBDTButtonGadget::SetPressed(BOOL b) {
  // Compares b with a bool, so b must be exactly TRUE or FALSE. Returning early avoids a repaint
  // for each mouse move that changes nothing.
  if (((m_nState & pressed) != 0) == b) return;
  b ? m_nState |= pressed : m_nState &= ~pressed;
  if (m_pCtrl) m_pCtrl->SetStateBits(GXDT_BUTTON_PRESSED, b);
  Redraw(TRUE);
}

void CGXBDTButtonGadget::Draw(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  const BOOL down = (m_nState & pressed) != 0;
  CRect r(m_rect);
  HWND hwnd = m_pCtrl ? m_pCtrl->m_hWnd : nullptr;
  HTHEME theme = (hwnd && GxIsAppThemed() && GxIsThemeActive()) ? GxOpenThemeData(hwnd, u"BUTTON") : nullptr;
  if (theme) {
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, down ? 3 : 1, &r, nullptr);
    GxCloseThemeData(theme);
    // Equals the two one-pixel frames of the classic look, so the picture is centred in the same
    // inner area.
    r.DeflateRect(2, 2);
  } else if (down) {
    Frame3d(pDC, r, c->m_clrShadow, c->m_clrShadow);
    Frame3d(pDC, r, c->m_clrFace, c->m_clrFace);
    pDC->FillSolidRect(&r, c->m_clrFace);
  } else {
    Frame3d(pDC, r, c->m_clrFace, c->m_clrWindowFrame);
    Frame3d(pDC, r, c->m_clrHighlight, c->m_clrShadow);
    pDC->FillSolidRect(&r, c->m_clrFace);
  }
  if (!m_bitmap.GetSafeHandle()) return;
  BITMAP bm{};
  m_bitmap.GetBitmap(&bm);
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return;
  CBitmap* old = mem.SelectObject(&m_bitmap);
  const int shift = down ? 1 : 0;
  const int x = r.left + (r.Width() - bm.bmWidth) / 2 + shift, y = r.top + (r.Height() - bm.bmHeight) / 2 + shift;
  pDC->BitBlt(x, y, std::min<int>(bm.bmWidth, r.Width()), std::min<int>(bm.bmHeight, r.Height()), &mem, 0, 0,
              SRCCOPY);
  // A bitmap still selected into a DC cannot be deleted, so it is taken out before the memory DC
  // goes away.
  mem.SelectObject(old);
}

void CGXBDTButtonGadget::OnLButtonDown(UINT, int, int) {
  m_nState |= captured;
  SetPressed(TRUE);
  if (m_pCtrl) m_pCtrl->CaptureGadget(this);
}

void CGXBDTButtonGadget::OnMouseMove(UINT, int x, int y) {
  if (m_nState & captured) SetPressed(m_rect.PtInRect(CPoint(x, y)));
}

void CGXBDTButtonGadget::OnLButtonUp(UINT, int x, int y) {
  if (!(m_nState & captured)) return;
  // Capture ends before the control hears of the click, so the operation runs with the mouse free.
  // The pressed look is cleared last and therefore lasts while ChangeField runs. A release outside
  // the rectangle sends no click.
  m_nState &= ~captured;
  if (m_pCtrl) m_pCtrl->ReleaseGadgetCapture(this);
  if (m_rect.PtInRect(CPoint(x, y)) && m_pCtrl) m_pCtrl->ChangeField(GXDT_OP_BUTTON, m_nID, 0);
  SetPressed(FALSE);
}

void CGXBDTButtonGadget::OnCancelMode() {
  if (m_nState & captured) {
    m_nState &= ~captured;
    if (m_pCtrl) m_pCtrl->ReleaseGadgetCapture(this);
  }
  SetPressed(FALSE);
}

// The picture was loaded in the system colours of that moment, so a change means rebuilding it
// from the stored id.
void CGXBDTButtonGadget::OnSysColorChange() {
  m_bitmap.DeleteObject();
  GxLoadSysColorBitmap(&m_bitmap, m_nBitmapID);
}
