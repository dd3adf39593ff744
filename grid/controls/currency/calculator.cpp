/*
 * Implements a calculator window and a pop-up variant that reports its result to an owner. Clicks
 * and keys are matched to a button, whose code goes through OnButtonKey to HandleKey, which edits
 * the display text or applies an operator. The entry lives in m_strDisplay, the running result in
 * m_dAccum and the waiting operator in m_nPending; an operator reads its operand back from the
 * text. Buttons and display font must exist before Layout, which also derives the digit limits
 * used by typing and formatting. The pop-up holds the drop-down lock while open, and m_bClosing
 * keeps one way of closing from setting off another.
 */
#include "grid/controls/currency/calculator.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

#include "grid/controls/popup_lock.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/dib.h"
#include "platform/base/mul_div.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/locale/locale_info.h"
#include "platform/text/tchar.h"
#include "platform/theme/theme_library.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CGXBCalculator, CWnd)
IMPLEMENT_DYNAMIC(CGXBPopupCalculator, CGXBCalculator)

namespace {

constexpr COLORREF kDarkBlue = RGB(0, 0, 128), kDarkRed = RGB(128, 0, 0);
// Upper bound for digits before the separator, however wide the display is.
constexpr int kMaxIntegerDigits = 13;

// One entry of the button table. The width counts button units, a virtKey of 0 means no virtual
// key, and keys lists the characters that press the button.
struct ButtonSpec {
  LPCTSTR caption;  // null: the decimal separator; "=": string 20124 with bitmap 20037
  int code;
  LPCTSTR keys;
  UINT virtKey;
  int width;
  bool newRow;
  COLORREF color;
};

// Order matters, since Layout places a button to the right of the one before it unless newRow is
// set. The widths of each row add up to four units, so the right edges line up. Codes 9 to 18 are
// the digits 0 to 9; HandleKey subtracts GXB_CALC_DIGIT0, so code 16 enters a 7.
constexpr ButtonSpec kButtons[20] = {
    {"C", GXB_CALC_CLEAR, "C", 0, 1, true, kDarkBlue},
    {"CE", GXB_CALC_CLEAR_ENTRY, "E", 0, 1, false, kDarkBlue},
    {"<-", GXB_CALC_BACKSPACE, "\b", VK_DELETE, 1, false, kDarkBlue},
    {"%", GXB_CALC_PERCENT, "%", 0, 1, false, kDarkBlue},
    {"7", 16, "7", 0, 1, true, kDarkRed},
    {"8", 17, "8", 0, 1, false, kDarkRed},
    {"9", 18, "9", 0, 1, false, kDarkRed},
    {"/", GXB_CALC_DIVIDE, "/", 0, 1, false, kDarkBlue},
    {"4", 13, "4", 0, 1, true, kDarkRed},
    {"5", 14, "5", 0, 1, false, kDarkRed},
    {"6", 15, "6", 0, 1, false, kDarkRed},
    {"*", GXB_CALC_MULTIPLY, "*", 0, 1, false, kDarkBlue},
    {"1", 10, "1", 0, 1, true, kDarkRed},
    {"2", 11, "2", 0, 1, false, kDarkRed},
    {"3", 12, "3", 0, 1, false, kDarkRed},
    {"-", GXB_CALC_SUBTRACT, "-", 0, 1, false, kDarkBlue},
    {"0", 9, "0", 0, 2, true, kDarkRed},
    {nullptr, GXB_CALC_DECIMAL, nullptr, 0, 1, false, kDarkRed},
    {"+", GXB_CALC_ADD, "+", 0, 1, false, kDarkBlue},
    {"=", GXB_CALC_EQUALS, "=", VK_RETURN, 4, true, 0},
};

// Lower-cases byte by byte. The cast to unsigned char is needed because tolower is undefined for
// negative char values.
CString Lower(CString s) {
  for (int i = 0; i < s.GetLength(); i++) s.SetAt(i, (TCHAR)tolower((unsigned char)s[i]));
  return s;
}

// Digits before and after the separator, a leading "-" not counted.
void CountDigits(const CString& text, const CString& sep, int& nInt, int& nFrac) {
  // For "-12.50" with "." as separator the start is 1 and the separator is at 3, which gives two
  // integer and two fraction digits.
  const int start = (!text.IsEmpty() && text[0] == '-') ? 1 : 0;
  const int at = sep.IsEmpty() ? -1 : text.Find(sep);
  if (at < 0) {
    nInt = text.GetLength() - start;
    nFrac = 0;
  } else {
    nInt = at - start;
    nFrac = text.GetLength() - at - sep.GetLength();
  }
}

// Draws a one-pixel frame and shrinks r by that pixel, so that successive calls nest their frames.
void DrawEdgeColors(CDC* pDC, CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  pDC->Draw3dRect(&r, topLeft, bottomRight);
  r.DeflateRect(1, 1);
}

}  // namespace

// ---- buttons ----------------------------------------------------------------------------------------------------

CGXBCalculator::CGXBCalcBtnArray::~CGXBCalcBtnArray() {
  // The array owns its buttons, which CreateButtons allocates with new. The bitmap and font
  // handles inside them belong to the calculator and are not freed here.
  for (INT_PTR i = 0; i < GetSize(); i++) delete Btn(i);
  RemoveAll();
}

// Draws with the visual theme if one is active and drawing it succeeds, otherwise with classic 3D
// edges. A pressed button shifts its content by two pixels in both cases.
void CGXBCalcBtn::Draw(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  CRect r(m_rect);
  const BOOL isPressed = (m_nState & pressed) != 0;
  BOOL themed = FALSE;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    CGXDCTheme theme(pDC, u"Button");
    if (theme) {
      // Pressed takes precedence over hot: 3 is pressed, 2 hot, 1 normal.
      const int state = isPressed ? 3 : (m_nState & hot) ? 2 : 1;
      themed = SUCCEEDED(GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 1 /* BP_PUSHBUTTON */, state, &r,
                                               nullptr));
    }
  }
  if (!themed) {
    DrawEdgeColors(pDC, r, c->m_clrShadow, c->m_clrHighlight);
    pDC->Draw3dRect(&r, c->m_clrWindowFrame, c->m_clrWindowFrame);
    r.DeflateRect(1, 1);
    if (isPressed) {
      pDC->Draw3dRect(&r, c->m_clrShadow, c->m_clrShadow);
      r.DeflateRect(1, 1);
      pDC->FillSolidRect(&r, c->m_clrFace);
      r.OffsetRect(2, 2);
    } else {
      DrawEdgeColors(pDC, r, c->m_clrHighlight, c->m_clrShadow);
      DrawEdgeColors(pDC, r, c->m_clr3dLight, c->m_clrShadow);
      pDC->FillSolidRect(&r, c->m_clrFace);
    }
  } else if (isPressed) {
    r.OffsetRect(2, 2);
  }
  const int saved = pDC->SaveDC();
  // Without this clip the shifted content of a pressed button could run over its neighbours.
  // RestoreDC removes the clip again along with the text settings.
  pDC->IntersectClipRect(&m_rect);
  if (m_hBitmap) {
    BITMAP bm{};
    ::GetObject(m_hBitmap, sizeof bm, &bm);
    // A bitmap alone is centred. With a caption it goes to the left edge, and the caption is then
    // centred in the space that remains.
    const int x = m_strCaption.IsEmpty() ? r.left + (r.Width() - bm.bmWidth) / 2 : r.left + 5;
    const int y = r.top + (r.Height() - bm.bmHeight) / 2;
    CDC mem;
    if (mem.CreateCompatibleDC(pDC)) {
      HGDIOBJ old = mem.SelectObject((HGDIOBJ)m_hBitmap);
      pDC->BitBlt(x, y, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
      mem.SelectObject(old);
    }
    if (!m_strCaption.IsEmpty()) r.left = x + bm.bmWidth;
  }
  if (!m_strCaption.IsEmpty()) {
    HGDIOBJ oldFont = m_hFont ? pDC->SelectObject((HGDIOBJ)m_hFont) : nullptr;
    pDC->SetTextColor(m_clrText);
    pDC->SetBkColor(c->m_clrFace);
    // Over a themed background the text must be transparent, or its face-coloured box would cover
    // the theme drawing.
    pDC->SetBkMode(themed ? TRANSPARENT : OPAQUE);
    pDC->DrawText(m_strCaption, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (oldFont) pDC->SelectObject(oldFont);
  }
  pDC->RestoreDC(saved);
}

// ---- calculator -------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXBCalculator, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_NCPAINT()
  ON_WM_NCCALCSIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_CANCELMODE()
  ON_WM_GETDLGCODE()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CGXBCalculator::CGXBCalculator() = default;

CGXBCalculator::~CGXBCalculator() {
  if (m_hWnd) DestroyWindow();
  // The calculator owns this bitmap; the equals button only borrows the handle.
  if (m_hEqualsBitmap) ::DeleteObject(m_hEqualsBitmap);
}

UINT CGXBCalculator::GetClassStyle() { return 0; }

// Takes only the first character of the locale's separator and falls back to a point. DoBackspace
// relies on the single character, since it removes exactly one.
CString CGXBCalculator::GetDecimalSeparator() {
  char buf[8] = {};
  if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, sizeof buf) > 0 && buf[0]) return CString(buf[0]);
  return CString(".");
}

// Reads the locale once and keeps the result, so the button caption, the typed text and the
// parsing agree on one separator for the life of the calculator.
const CString& CGXBCalculator::Separator() {
  if (m_strSeparator.IsEmpty()) m_strSeparator = GetDecimalSeparator();
  return m_strSeparator;
}

// Builds the bold button font, the unit size and the button objects. It can run again: the old
// font, bitmap and buttons are released first. The buttons hold raw handles to the font and
// bitmap, so these have to be replaced together with them.
void CGXBCalculator::CreateButtons(CWnd* pFontSource) {
  m_nTopMargin = 1, m_nLeftMargin = 4, m_nVertGap = 1, m_nHorzGap = 0;
  LOGFONT lf{};
  CFont* src = pFontSource && pFontSource->m_hWnd ? pFontSource->GetFont() : nullptr;
  ::GetObject(src ? src->m_hObject : ::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_BOLD;
  m_btnFont.DeleteObject();
  m_btnFont.CreateFontIndirect(&lf);
  {
    CWindowDC dc(nullptr);
    CFont* old = dc.SelectObject(&m_btnFont);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // Average width of the 52 letters; adding 26 rounds to the nearest pixel.
    const int width = (dc.GetTextExtent("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz").cx + 26) / 52;
    const int height = tm.tmHeight + tm.tmExternalLeading;
    dc.SelectObject(old);
    // A button unit is 16 by 14 dialog units, scaled by the font. With an average width of 8 and a
    // height of 16 it becomes 32 by 28 pixels.
    m_nUnitWidth = MulDiv(16, width, 4);
    m_nUnitHeight = MulDiv(14, height, 8);
  }
  if (m_hEqualsBitmap) ::DeleteObject(m_hEqualsBitmap), m_hEqualsBitmap = nullptr;
  CBitmap bitmap;
  // Detach hands the bitmap to the calculator; otherwise the local CBitmap would delete it on
  // return.
  if (GxLoadSysColorBitmap(&bitmap, GX_IDB_CALC_EQUALS)) m_hEqualsBitmap = (HBITMAP)bitmap.Detach();
  CString equals;
  equals.LoadString(GX_IDS_CALC_EQUALS);

  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++) delete m_buttons.Btn(i);
  m_buttons.RemoveAll();
  for (const ButtonSpec& spec : kButtons) {
    auto* btn = new CGXBCalcBtn;
    btn->m_hFont = (HFONT)m_btnFont.m_hObject;
    btn->m_clrText = spec.color;
    btn->m_nCode = spec.code;
    btn->m_nVirtKey = spec.virtKey;
    btn->m_nWidth = spec.width;
    // The row mark shares m_nState with the pressed and hot bits, so later changes must touch
    // single bits and never assign the whole state.
    btn->m_nState = spec.newRow ? CGXBCalcBtn::newRow : 0;
    if (!spec.caption) {
      btn->m_strCaption = btn->m_strKeys = Separator();
    } else if (spec.code == GXB_CALC_EQUALS) {
      btn->m_strCaption = equals;
      btn->m_strKeys = spec.keys;
      btn->m_hBitmap = m_hEqualsBitmap;
    } else {
      btn->m_strCaption = spec.caption;
      // Stored in lower case because OnChar lowers the typed text before it searches here.
      btn->m_strKeys = Lower(spec.keys);
    }
    m_buttons.Add(btn);
  }
}

// Uses the same source font as the buttons but at normal weight, and the stock system font when
// the source has no window or no font.
void CGXBCalculator::CreateDisplayFont(CWnd* pFontSource) {
  LOGFONT lf{};
  CFont* src = pFontSource && pFontSource->m_hWnd ? pFontSource->GetFont() : nullptr;
  ::GetObject(src ? src->m_hObject : ::GetStockObject(SYSTEM_FONT), sizeof lf, &lf);
  lf.lfWeight = FW_NORMAL;
  m_displayFont.DeleteObject();
  m_displayFont.CreateFontIndirect(&lf);
}

// Places the display and the buttons, sets the digit limits and returns the client size needed. It
// reads the button list, unit sizes and display font, so CreateButtons and CreateDisplayFont must
// have run.
CSize CGXBCalculator::Layout(DWORD dwStyle) {
  int displayHeight = 0;
  CWindowDC dc(nullptr);
  CFont* old = dc.SelectObject(&m_displayFont);
  CRect t(0, 0, 0, 0);
  dc.DrawText("T", &t, DT_CALCRECT | DT_SINGLELINE | DT_RIGHT | DT_EXTERNALLEADING);
  displayHeight = t.Height() + 4;

  // With the separator style the display starts lower, at 8 for a top margin of 1, which leaves
  // room for the two lines that Draw puts at 3 and 4.
  int y = (dwStyle & GXB_CALC_SEPARATOR) ? m_nTopMargin * 2 + 6 : m_nTopMargin;
  // The display has no width yet; its right edge is set once the widest button row is known.
  m_rectDisplay = CRect(m_nLeftMargin, y, m_nLeftMargin, y + displayHeight);
  int rowTop = y + displayHeight + m_nVertGap;
  int x = m_nLeftMargin, maxRight = 0, maxBottom = 0;
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++) {
    CGXBCalcBtn* b = m_buttons.Btn(i);
    if (b->m_nState & CGXBCalcBtn::newRow) {
      x = m_nLeftMargin;
      if (i > 0) rowTop += m_nUnitHeight + m_nVertGap;
    } else if (i > 0) {
      x = m_buttons.Btn(i - 1)->m_rect.right + m_nHorzGap;
    }
    b->m_rect = CRect(x, rowTop, x + m_nUnitWidth * b->m_nWidth, rowTop + m_nUnitHeight);
    maxRight = std::max(maxRight, int(b->m_rect.right));
    maxBottom = std::max(maxBottom, int(b->m_rect.bottom));
  }
  m_rectDisplay.right = maxRight;

  const int usable = m_rectDisplay.Width() - 4 - dc.GetTextExtent(Separator()).cx;
  const int zero = std::max(1, int(dc.GetTextExtent("0").cx));
  // Digits that fit beside the separator, less one in reserve. A display 128 wide with a separator
  // of 4 and digits of 8 gives (128 - 4 - 4) / 8 - 1 = 14.
  m_nMaxDigits = usable / zero - 1;
  // This can only lower the limit, so a later, wider layout does not bring lost decimals back.
  m_nMaxDecimals = std::min(m_nMaxDecimals, m_nMaxDigits);
  dc.SelectObject(old);
  return CSize(maxRight + m_nLeftMargin, maxBottom + m_nTopMargin);
}

void CGXBCalculator::Reset() {
  // A value set before the window exists must survive the reset that Create performs. Otherwise
  // the result and the text are cleared.
  if (!((m_dwFlags & GXB_CALC_VALUE_SET) && !m_hWnd)) {
    m_dAccum = 0.0;
    m_strDisplay.Empty();
  }
  m_dwFlags &= ~GXB_CALC_ERROR;
  m_nPending = 0;
  m_bNewEntry = TRUE;
}

BOOL CGXBCalculator::Create(DWORD dwExStyle, DWORD dwStyle, int x, int y, CWnd* pParentWnd, UINT nID,
                            CCreateContext* pContext) {
  GXGetSysColorCache()->Refresh();
  LPCTSTR cls = AfxRegisterWndClass(GetClassStyle(), GXGetSysColorCache()->m_hcurArrow, nullptr, nullptr);
  Reset();
  if (m_buttons.GetSize() == 0) CreateButtons(pParentWnd);
  if (!m_displayFont.m_hObject) CreateDisplayFont(pParentWnd);
  // The calculator paints this border itself, so the system borders are taken off to avoid a
  // double frame.
  if (dwStyle & GXB_CALC_BORDER) {
    dwStyle &= ~WS_BORDER;
    dwExStyle &= ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  }
  const CSize client = Layout(dwStyle);
  CRect frame(0, 0, client.cx, client.cy);
  ::AdjustWindowRectEx(&frame, dwStyle, FALSE, dwExStyle);
  // Two pixels on each side make up for what OnNcCalcSize takes away, so the client area keeps the
  // size from Layout.
  if (dwStyle & GXB_CALC_BORDER) frame.InflateRect(2, 2);
  const BOOL ok = CreateEx(dwExStyle, cls, "", dwStyle, x, y, frame.Width(), frame.Height(),
                           pParentWnd ? pParentWnd->m_hWnd : nullptr, (HMENU)(UINT_PTR)nID, pContext);
  // A value set before the first layout had no digit limit to be formatted with, so its text is
  // made now. The flag is then dropped, and later resets clear the value normally.
  if (ok && m_strDisplay.IsEmpty() && (m_dwFlags & GXB_CALC_VALUE_SET)) FormatDisplay();
  m_dwFlags &= ~GXB_CALC_VALUE_SET;
  return ok;
}

// Replaces the result and forgets any pending operator or error. The next digit starts a new
// entry, while an operator pressed first uses the value as its operand.
void CGXBCalculator::SetValue(double dValue) {
  if (!m_hWnd) m_dwFlags &= ~GXB_CALC_VALUE_SET;  // a reset may clear what an earlier call set
  Reset();
  m_dAccum = dValue;
  if (m_nMaxDigits > 0) FormatDisplay();
  else m_strDisplay.Empty();  // formatted once the display's size is known
  if (!m_hWnd) m_dwFlags |= GXB_CALC_VALUE_SET;
}

BOOL CGXBCalculator::Refuse() {
  ::MessageBeep((UINT)-1);
  return FALSE;
}

void CGXBCalculator::InvalidateDisplay() {
  if (m_hWnd) InvalidateRect(&m_rectDisplay, FALSE);
}

// Sends a button code to its handler. The operator test relies on the codes from GXB_CALC_MULTIPLY
// to GXB_CALC_EQUALS being one unbroken range; unknown codes return FALSE.
BOOL CGXBCalculator::HandleKey(int nCode) {
  if (nCode >= GXB_CALC_MULTIPLY && nCode <= GXB_CALC_EQUALS) return ApplyOperator(nCode);
  if (nCode >= GXB_CALC_DIGIT0 && nCode <= GXB_CALC_DIGIT0 + 9) return DoDigit(nCode - GXB_CALC_DIGIT0);
  switch (nCode) {
    case GXB_CALC_CLEAR: return DoClear();
    case GXB_CALC_CLEAR_ENTRY: return DoClearEntry();
    case GXB_CALC_DECIMAL: return DoDecimal();
    case GXB_CALC_BACKSPACE: return DoBackspace();
    default: return FALSE;
  }
}

BOOL CGXBCalculator::DoDigit(int nDigit) {
  if (IsError()) return Refuse();
  // After a result or a clear the first digit replaces the text instead of being added to it.
  if (m_bNewEntry) {
    m_strDisplay.Empty();
    m_bNewEntry = FALSE;
  }
  // Leading zeros are not stored: the text stays empty and is drawn as 0, so typing 0, 0, 5 leaves
  // "5".
  if (nDigit == 0 && m_strDisplay.IsEmpty()) {
    InvalidateDisplay();
    return TRUE;
  }
  const CString& sep = Separator();
  const CString body = (!m_strDisplay.IsEmpty() && m_strDisplay[0] == '-') ? m_strDisplay.Mid(1) : m_strDisplay;
  // One more digit is allowed when the text begins with 0, since that zero adds no precision. The
  // display width may lower the limit further.
  const int limit = std::min(m_nMaxDigits, (!body.IsEmpty() && body[0] == '0') ? 16 : 15);
  int nInt = 0, nFrac = 0;
  CountDigits(m_strDisplay, sep, nInt, nFrac);
  const bool hasSep = m_strDisplay.Find(sep) >= 0;
  if (nFrac >= m_nMaxDecimals || (!hasSep && nInt >= kMaxIntegerDigits) || nInt + nFrac >= limit) return Refuse();
  m_strDisplay += TCHAR('0' + nDigit);
  InvalidateDisplay();
  return TRUE;
}

BOOL CGXBCalculator::DoDecimal() {
  if (IsError()) return Refuse();
  if (m_bNewEntry) {
    m_strDisplay.Empty();
    m_bNewEntry = FALSE;
  }
  if (m_strDisplay.Find(Separator()) >= 0) return FALSE;
  // A separator typed first becomes "0" and the separator, so that an integer part is present.
  if (m_strDisplay.IsEmpty()) m_strDisplay = "0";
  m_strDisplay += Separator();
  InvalidateDisplay();
  return TRUE;
}

BOOL CGXBCalculator::DoBackspace() {
  if (IsError()) return Refuse();
  // A finished result cannot be shortened digit by digit; only an entry in progress can.
  if (m_bNewEntry || m_strDisplay.IsEmpty()) return FALSE;
  m_strDisplay = m_strDisplay.Left(m_strDisplay.GetLength() - 1);
  InvalidateDisplay();
  return TRUE;
}

// Completes the pending operation with the shown number and then makes nCode the pending one. It
// works from left to right without precedence: 2 + 3 * 4 = stores 2, then 5, then 20.
BOOL CGXBCalculator::ApplyOperator(int nCode) {
  if (IsError()) return Refuse();
  double operand = 0.0;
  if (!m_strDisplay.IsEmpty()) {
    CString text = m_strDisplay;
    const CString& sep = Separator();
    // from_chars ignores the locale and accepts only a point, so the locale's separator is swapped
    // in a copy of the text.
    if (sep != ".") text.Replace(sep, ".");
    const char* begin = text;
    const auto [end, ec] = std::from_chars(begin, begin + text.GetLength(), operand);
    if (ec != std::errc() || end == begin) return FALSE;
  }
  double result = 0.0;
  if (nCode == GXB_CALC_PERCENT) {
    // Percent completes the pending product or quotient: 200 x 5 % is 10, 200 / 5 % is 4000.
    if (m_nPending == GXB_CALC_MULTIPLY) result = m_dAccum * operand / 100.0;
    else if (m_nPending == GXB_CALC_DIVIDE && operand != 0.0) result = m_dAccum / operand * 100.0;
    else if (m_nPending == GXB_CALC_DIVIDE) m_dwFlags |= GXB_CALC_ERROR;
  } else {
    switch (m_nPending) {
      case GXB_CALC_MULTIPLY: result = m_dAccum * operand; break;
      case GXB_CALC_ADD: result = m_dAccum + operand; break;
      case GXB_CALC_SUBTRACT: result = m_dAccum - operand; break;
      case GXB_CALC_DIVIDE:
        if (operand == 0.0) m_dwFlags |= GXB_CALC_ERROR;
        else result = m_dAccum / operand;
        break;
      // With nothing pending the shown number itself becomes the result. After an earlier result
      // this is its rounded display text, not the full value in m_dAccum.
      default: result = operand; break;
    }
  }
  // After a division by zero the result, text and pending operator are left alone. The error flag
  // then refuses further entry until a clear.
  if (!IsError()) {
    m_dAccum = result;
    m_bNewEntry = TRUE;
    m_nPending = (nCode == GXB_CALC_EQUALS || nCode == GXB_CALC_PERCENT) ? 0 : nCode;
    FormatDisplay();
  }
  InvalidateDisplay();
  return TRUE;
}

BOOL CGXBCalculator::DoClear() {
  Reset();
  InvalidateDisplay();
  return TRUE;
}

// Drops only the number being entered and keeps the result and pending operator: 7 + 5, CE, 3 =
// gives 10. In the error state it clears everything.
BOOL CGXBCalculator::DoClearEntry() {
  if (IsError()) return DoClear();
  m_strDisplay.Empty();
  m_bNewEntry = TRUE;
  InvalidateDisplay();
  return TRUE;
}

// Turns m_dAccum into text that fits the digit limits, giving up decimals as needed. If the
// integer part alone is too long it sets the error flag and leaves m_strDisplay unchanged.
void CGXBCalculator::FormatDisplay() {
  const CString& sep = Separator();
  int d = std::max(0, m_nMaxDecimals);
  for (;;) {
    CString text = VxaFormat("%.*f", d, m_dAccum);
    const int point = text.Find('.');
    if (point >= 0) {
      text = text.Left(point) + sep + text.Mid(point + 1);
      // Trailing zeros are cut only behind the separator, which itself stays: 5.00 becomes "5."
      // and not "5".
      const int after = point + sep.GetLength();
      int end = text.GetLength();
      while (end > after && text[end - 1] == '0') end--;
      text = text.Left(end);
    }
    const int limit = std::min(m_nMaxDigits, (m_dAccum > -1 && m_dAccum < 1) ? 16 : 15);
    int nInt = 0, nFrac = 0;
    CountDigits(text, sep, nInt, nFrac);
    if (nInt > limit || nInt > kMaxIntegerDigits) {
      m_dwFlags |= GXB_CALC_ERROR;
      InvalidateDisplay();
      return;
    }
    if (nInt + nFrac > limit && d > 0) {
      // Formats again with the decimals that fit, so the last one is rounded, not cut off. With a
      // limit of 10, 1234.56789012 has 4 + 8 digits; six decimals remain, and the next pass yields
      // 1234.56789.
      d = std::max(0, limit - nInt);
      if (nFrac > d) continue;
    }
    m_strDisplay = text;
    return;
  }
}

// Text for drawing only: an empty entry reads as 0, and a separator is added when there is none.
// m_strDisplay itself is not changed.
CString CGXBCalculator::DisplayedText() {
  if (IsError()) {
    CString error;
    error.LoadString(GX_IDS_CALC_ERROR);
    return error;
  }
  CString text = m_strDisplay.IsEmpty() ? CString("0") : m_strDisplay;
  if (text.Find(Separator()) < 0) text += Separator();
  return text;
}

void CGXBCalculator::DrawDisplay(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  CRect r(m_rectDisplay);
  BOOL themed = FALSE;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    CGXDCTheme theme(pDC, u"Edit");
    if (theme)
      themed = SUCCEEDED(GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 1, 6, &r, nullptr)), r.DeflateRect(2, 2);
  }
  if (!themed) {
    DrawEdgeColors(pDC, r, c->m_clrShadow, c->m_clrHighlight);
    DrawEdgeColors(pDC, r, c->m_clrWindowFrame, c->m_clrFace);
    pDC->FillSolidRect(&r, c->m_clrWindow);
  }
  r.right -= 2;
  CFont* old = pDC->SelectObject(&m_displayFont);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(c->m_clrWindowText);
  pDC->DrawText(DisplayedText(), &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX);
  pDC->SelectObject(old);
}

void CGXBCalculator::Draw(CDC* pDC) {
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, c->m_clrFace);
  if (GetStyle() & GXB_CALC_SEPARATOR) {
    const int y = client.top + m_nTopMargin + 2;
    pDC->FillSolidRect(1, y, client.right - 2, 1, c->m_clrHighlight);
    pDC->FillSolidRect(1, y + 1, client.right - 2, 1, c->m_clrShadow);
  }
  if (pDC->RectVisible(&m_rectDisplay)) DrawDisplay(pDC);
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    if (pDC->RectVisible(&m_buttons.Btn(i)->m_rect)) m_buttons.Btn(i)->Draw(pDC);
}

void CGXBCalculator::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CDC mem;
  CBitmap bitmap;
  // Paints the whole client area off screen and copies just the clip box, which avoids flicker. If
  // the bitmap cannot be made, it draws straight to the window.
  if (mem.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
    CBitmap* old = mem.SelectObject(&bitmap);
    Draw(&mem);
    CRect clip;
    dc.GetClipBox(&clip);
    dc.BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &mem, clip.left, clip.top, SRCCOPY);
    // The bitmap must be deselected first, because the local CBitmap is destroyed before the
    // memory DC.
    mem.SelectObject(old);
  } else {
    Draw(&dc);
  }
}

// Draw fills the entire client area, so erasing beforehand would only cause flicker.
BOOL CGXBCalculator::OnEraseBkgnd(CDC*) { return TRUE; }

void CGXBCalculator::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  Default();
  // Reserves the two pixels on each side that OnNcPaint fills with its two nested edges.
  if (GetStyle() & GXB_CALC_BORDER) ::InflateRect(&lpncsp->rgrc[0], -2, -2);
}

void CGXBCalculator::OnNcPaint() {
  Default();
  if (!(GetStyle() & GXB_CALC_BORDER)) return;
  CWindowDC dc(this);
  CRect r;
  GetWindowRect(&r);
  // A window DC has its origin at the window's corner, so the screen rectangle is moved to 0, 0.
  r.OffsetRect(-r.left, -r.top);
  const GX_SYSCOLOR_CACHE* c = GXGetSysColorCache();
  DrawEdgeColors(&dc, r, c->m_clr3dLight, c->m_clr3dDkShadow);
  DrawEdgeColors(&dc, r, c->m_clrHighlight, c->m_clrShadow);
}

int CGXBCalculator::ButtonFromPoint(CPoint point) const {
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    if (m_buttons.Btn(i)->m_rect.PtInRect(point)) return int(i);
  return -1;
}

void CGXBCalculator::OnButtonKey(int nIndex) { HandleKey(m_buttons.Btn(nIndex)->m_nCode); }

// Shows a keyboard press: UpdateWindow paints the pressed state at once, before the bit is cleared
// and the released state is queued. The action runs last, since in the pop-up it may begin closing
// the window.
void CGXBCalculator::PressButton(int nIndex) {
  CGXBCalcBtn* b = m_buttons.Btn(nIndex);
  b->m_nState |= CGXBCalcBtn::pressed;
  InvalidateRect(&b->m_rect, FALSE);
  UpdateWindow();
  b->m_nState &= ~CGXBCalcBtn::pressed;
  if (m_hWnd) InvalidateRect(&b->m_rect, FALSE);
  OnButtonKey(nIndex);
}

void CGXBCalculator::OnLButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (GetFocus() != this) {
    if (!client.PtInRect(point)) return;
    SetFocus();
  }
  const int i = ButtonFromPoint(point);
  if (i < 0) return;
  // Remembers the pressed button, so that moving and releasing the mouse refer to it and not to
  // whatever lies under the pointer. The action waits for the release.
  m_nCapture = i;
  m_dwFlags |= GXB_CALC_CAPTURED;
  SetCapture();
  m_buttons.Btn(i)->m_nState |= CGXBCalcBtn::pressed;
  InvalidateRect(&m_buttons.Btn(i)->m_rect, FALSE);
}

// Windows reports the second of two quick clicks as a double click; handling it as a press lets
// fast clicking enter a digit twice.
void CGXBCalculator::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void CGXBCalculator::OnLButtonUp(UINT, CPoint point) {
  if (!(m_dwFlags & GXB_CALC_CAPTURED)) return;
  // The capture state is copied and reset before the button's action runs.
  const int i = m_nCapture;
  m_dwFlags &= ~GXB_CALC_CAPTURED;
  m_nCapture = -1;
  ::ReleaseCapture();
  if (i < 0 || i >= m_buttons.GetSize()) return;
  m_buttons.Btn(i)->m_nState &= ~CGXBCalcBtn::pressed;
  InvalidateRect(&m_buttons.Btn(i)->m_rect, FALSE);
  // Releasing outside the pressed button cancels the press.
  if (m_buttons.Btn(i)->m_rect.PtInRect(point)) OnButtonKey(i);
}

// Marks the button at nIndex as hot and clears the mark on the others; -1 clears them all. Only
// buttons whose mark changes are repainted.
void CGXBCalculator::SetHot(int nIndex) {
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++) {
    CGXBCalcBtn* b = m_buttons.Btn(i);
    const UINT want = i == nIndex ? CGXBCalcBtn::hot : 0;
    if ((b->m_nState & CGXBCalcBtn::hot) != want) {
      b->m_nState = (b->m_nState & ~CGXBCalcBtn::hot) | want;
      InvalidateRect(&b->m_rect, FALSE);
    }
  }
}

void CGXBCalculator::OnMouseMove(UINT, CPoint point) {
  if (m_dwFlags & GXB_CALC_CAPTURED) {
    if (m_nCapture < 0) return;
    CGXBCalcBtn* b = m_buttons.Btn(m_nCapture);
    // While captured, the button looks pressed only as long as the pointer is over it, matching
    // what a release there would do.
    const UINT want = b->m_rect.PtInRect(point) ? CGXBCalcBtn::pressed : 0;
    if ((b->m_nState & CGXBCalcBtn::pressed) != want) {
      b->m_nState = (b->m_nState & ~CGXBCalcBtn::pressed) | want;
      InvalidateRect(&b->m_rect, FALSE);
    }
    return;
  }
  SetHot(ButtonFromPoint(point));
  // A leave notification is delivered once per request, so it is requested again on each move.
  TRACKMOUSEEVENT tme{};
  tme.cbSize = sizeof tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = m_hWnd;
  GxTrackMouseEvent(&tme);
}

void CGXBCalculator::OnMouseLeave() { SetHot(-1); }

// Ends a press without running its action, for instance when the system cancels mouse capture for
// a dialog.
void CGXBCalculator::OnCancelMode() {
  if (m_dwFlags & GXB_CALC_CAPTURED) {
    m_dwFlags &= ~GXB_CALC_CAPTURED;
    ::ReleaseCapture();
  }
  if (m_nCapture >= 0 && m_nCapture < m_buttons.GetSize()) {
    m_buttons.Btn(m_nCapture)->m_nState &= ~CGXBCalcBtn::pressed;
    InvalidateRect(&m_buttons.Btn(m_nCapture)->m_rect, FALSE);
  }
  m_nCapture = -1;
}

// Asks a dialog for all keys, so Return and Tab arrive here. OnKeyDown must therefore move the
// focus on Tab itself.
UINT CGXBCalculator::OnGetDlgCode() { return DLGC_WANTCHARS | DLGC_WANTALLKEYS; }

void CGXBCalculator::OnKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_TAB && !IsKindOf(RUNTIME_CLASS(CGXBPopupCalculator))) {
    // A wParam of 1 moves to the previous control, for Shift+Tab, and 0 to the next.
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_NEXTDLGCTL, (::GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0);
    return;
  }
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    if (m_buttons.Btn(i)->m_nVirtKey && m_buttons.Btn(i)->m_nVirtKey == nChar) {
      PressButton(int(i));
      return;
    }
}

void CGXBCalculator::OnChar(UINT nChar, UINT, UINT) {
  CString typed;
  // In a double-byte code page a character arrives as two messages. The lead byte is held back and
  // joined with the next byte, so that neither half is matched as a key of its own.
  if (m_dwFlags & GXB_CALC_LEADBYTE) {
    m_dwFlags &= ~GXB_CALC_LEADBYTE;
    typed = CString(TCHAR(m_nLeadByte)) + CString(TCHAR(nChar));
  } else if (IsDBCSLeadByte(BYTE(nChar))) {
    m_dwFlags |= GXB_CALC_LEADBYTE;
    m_nLeadByte = int(nChar);
    return;
  } else {
    typed = CString(TCHAR(nChar));
  }
  typed = Lower(typed);
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    if (!m_buttons.Btn(i)->m_strKeys.IsEmpty() && m_buttons.Btn(i)->m_strKeys.Find(typed) >= 0) {
      PressButton(int(i));
      return;
    }
}

void CGXBCalculator::OnSysColorChange() {
  GXGetSysColorCache()->Refresh();
  if (m_hEqualsBitmap) ::DeleteObject(m_hEqualsBitmap), m_hEqualsBitmap = nullptr;
  CBitmap bitmap;
  if (GxLoadSysColorBitmap(&bitmap, GX_IDB_CALC_EQUALS)) m_hEqualsBitmap = (HBITMAP)bitmap.Detach();
  // The old bitmap has just been deleted, so the handle borrowed by the equals button has to be
  // replaced too.
  for (INT_PTR i = 0; i < m_buttons.GetSize(); i++)
    if (m_buttons.Btn(i)->m_nCode == GXB_CALC_EQUALS) m_buttons.Btn(i)->m_hBitmap = m_hEqualsBitmap;
  Invalidate(FALSE);
}

// ---- pop-up -----------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CGXBPopupCalculator, CGXBCalculator)
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_KILLFOCUS()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CGXBPopupCalculator::CGXBPopupCalculator() = default;

CGXBPopupCalculator::~CGXBPopupCalculator() {
  m_bClosing = TRUE;
  if (m_hWnd) DestroyWindow();
}

// Asks the system to save the screen area beneath the pop-up and restore it when the pop-up
// closes.
UINT CGXBPopupCalculator::GetClassStyle() { return CS_SAVEBITS; }

BOOL CGXBPopupCalculator::CreatePopup(DWORD dwExStyle, DWORD dwStyle, const RECT& rectControl, CWnd* pOwner,
                                      UINT nID) {
  if (m_buttons.GetSize() == 0) CreateButtons(pOwner);
  if (!m_displayFont.m_hObject) CreateDisplayFont(pOwner);
  DWORD style = dwStyle | WS_POPUP;
  DWORD exStyle = dwExStyle;
  if (style & GXB_CALC_BORDER) style &= ~WS_BORDER, exStyle &= ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  // The size is needed here to choose the position. Create lays out once more with the same style
  // and reaches the same size.
  const CSize client = Layout(style);
  CRect frame(0, 0, client.cx, client.cy);
  ::AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  if (style & GXB_CALC_BORDER) frame.InflateRect(2, 2);
  const int W = frame.Width(), H = frame.Height();
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ::GetMonitorInfo(::MonitorFromPoint(CPoint(rectControl.left, rectControl.top), MONITOR_DEFAULTTONEAREST), &mi);
  const CRect work(mi.rcWork);
  // Opens below the control if it fits in the work area, else above it. With the control's bottom
  // at 700, a height of 200 and a work area ending at 800, it goes above.
  const int y = rectControl.bottom + H <= work.bottom ? rectControl.bottom : rectControl.top - H;
  const int x = rectControl.left + W <= work.right ? rectControl.left : rectControl.right - W;
  // The library's pop-up lock stays up while the calculator is open.
  GxSetDropDownCreating(TRUE);
  m_bLocked = TRUE;
  if (!Create(dwExStyle, style, x, y, pOwner, nID)) {
    // A failed creation gives the lock back here; after a successful one OnDestroy does so, guided
    // by m_bLocked.
    GxSetDropDownCreating(FALSE);
    m_bLocked = FALSE;
    return FALSE;
  }
  SetOwner(pOwner);
  SetFocus();
  return TRUE;
}

// Reports the entry as text, with the locale's separator and 0 for an empty entry. In the error
// state nothing is sent. The pointer refers to a local string, so the owner must copy the text
// while handling the message.
void CGXBPopupCalculator::NotifyOwner() {
  CWnd* owner = GetOwner();
  if (!owner || !::IsWindow(owner->m_hWnd) || IsError()) return;
  const CString text = m_strDisplay.IsEmpty() ? CString("0") : m_strDisplay;
  owner->SendMessage(WM_USER + 995, 0, (LPARAM)(LPCTSTR)text);
}

void CGXBPopupCalculator::Close(BOOL bNotify) {
  if (m_bClosing || !m_hWnd) return;
  // Set before the focus moves, because OnKillFocus would otherwise destroy the window in the
  // middle of this method.
  m_bClosing = TRUE;
  if (bNotify) NotifyOwner();
  // Closed by a key, the calculator hands the focus back to the control it serves.
  CWnd* owner = GetOwner();
  if (owner && ::IsWindow(owner->m_hWnd) && ::GetFocus() == m_hWnd) owner->SetFocus();
  // Must stay last: with m_bAutoDelete the object is deleted along with its window.
  DestroyWindow();
}

void CGXBPopupCalculator::OnButtonKey(int nIndex) {
  const int code = m_buttons.Btn(nIndex)->m_nCode;
  HandleKey(code);
  if (code == GXB_CALC_EQUALS && (GetStyle() & GXB_CALC_CLOSE_ON_EQUALS) && !m_bClosing) {
    NotifyOwner();
    m_bClosing = TRUE;  // the posted close ends it; focus moves meanwhile change nothing
    CWnd* owner = GetOwner();
    if (owner && ::IsWindow(owner->m_hWnd) && ::GetFocus() == m_hWnd) owner->SetFocus();
    // Closing is posted so that the window outlives the mouse or key handler that is still
    // running.
    PostMessage(WM_CLOSE);
  }
}

void CGXBPopupCalculator::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Return calculates, reports and closes whatever the close style says, so it does not go through
  // the button table. Escape closes without reporting.
  if (nChar == VK_RETURN) {
    HandleKey(GXB_CALC_EQUALS);
    Close(TRUE);
  } else if (nChar == VK_ESCAPE) {
    Close(FALSE);
  } else {
    CGXBCalculator::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

void CGXBPopupCalculator::OnSysKeyDown(UINT nChar, UINT, UINT) {
  // Alt+Down accepts the result just as Return does.
  if (nChar == VK_DOWN) {
    HandleKey(GXB_CALC_EQUALS);
    Close(TRUE);
  } else {
    Default();
  }
}

void CGXBPopupCalculator::OnKillFocus(CWnd* pNewWnd) {
  Default();
  // Losing the focus to another window closes the pop-up without reporting, so the entry is
  // dropped. While m_bClosing is set, the focus change belongs to a close already under way.
  if (m_bClosing || pNewWnd == this || (pNewWnd && IsChild(pNewWnd))) return;
  m_bClosing = TRUE;
  DestroyWindow();
}

void CGXBPopupCalculator::OnDestroy() {
  // Releases the drop-down lock however the window came to be destroyed. The flag is cleared
  // first, so it is not released a second time.
  if (m_bLocked) {
    m_bLocked = FALSE;
    GxSetDropDownCreating(FALSE);
  }
  Default();
}

void CGXBPopupCalculator::PostNcDestroy() {
  // This runs after the window is gone, so callers of DestroyWindow must not touch members
  // afterwards.
  if (m_bAutoDelete) delete this;
}
