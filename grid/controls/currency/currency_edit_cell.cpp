/*
 * Shows and edits money amounts in grid cells, turning plain decimal text into formatted text and
 * back. Both directions start in ApplyStyleToFormat, which lays the cell's style attributes over
 * cached locale settings. The cell being edited uses this object's own window, while formatting on
 * behalf of a style goes through the captive gadget, so the open edit is left alone. SetupForCell
 * loads the value into the window, Draw places and shows that window, and StoreValue writes the
 * amount back if it was modified. While m_bInitialising is set, text put into the window does not
 * count as a user's edit.
 */
#include "grid/controls/currency/currency_edit_cell.h"

#include <algorithm>
#include <cmath>

#include "grid/controls/found_text.h"
#include "grid/engine/find_replace/find_replace_imp.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/core/window_dc.h"
#include "platform/locale/locale_info.h"
#include "platform/object/exceptions.h"
#include "platform/window/caret.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CGXCaptiveCurEdit, CGXBCurrencyEdit)

const GX_CONTROL_CLASS CGXCurrencyEdit::classCGXCurrencyEdit = {"CGXCurrencyEdit", &CGXStatic::classCGXStatic};

namespace {

constexpr WORD kAttrMask = 51023;  // the masked edit's mask
// Handled in WindowProc, where lParam points to the result text.
constexpr UINT kCalcResult = WM_USER + 995;
constexpr LPCTSTR kTooWideWarning =
    "This amount has more integer digits than the cell shows. It is kept as stored; clear the cell or change it "
    "outside the editor.";

bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Leading white space, an optional sign, then digits; the first other character ends the number; no digits give 0.
int ReadInteger(const CString& s) {
  int i = 0;
  while (i < s.GetLength() && (s[i] == ' ' || s[i] == '\t')) i++;
  bool negative = false;
  // The index moves past either sign, so "+3" reads as 3 and "-1" as -1, the value that means no
  // limit for the integer digits.
  if (i < s.GetLength() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long n = 0;
  while (i < s.GetLength() && s[i] >= '0' && s[i] <= '9' && n < 1000000000) n = n * 10 + (s[i++] - '0');
  return int(negative ? -n : n);
}

// An attribute that is absent and one that is set but empty both come back as an empty string, and
// callers take either to mean that the default stays.
CString Attribute(const CGXStyle& style, WORD id) {
  CString s;
  if (style.GetIncludeUserAttribute(id)) style.GetUserAttributeText(id, s);
  return s;
}

// Holds the grid's m_bIgnoreFocus at TRUE for a scope and then puts back the value found at the
// start, not FALSE, so that nested locks unwind correctly.
class FocusLock {
public:
  explicit FocusLock(CGXGridCore* grid) : m_grid(grid), m_old(grid->m_bIgnoreFocus) { grid->m_bIgnoreFocus = TRUE; }
  ~FocusLock() { m_grid->m_bIgnoreFocus = m_old; }

private:
  CGXGridCore* m_grid;
  BOOL m_old;
};

}  // namespace

CGXCurrencyEdit::CGXCurrencyEdit(CGXGridCore* pGrid, UINT nID) : CGXWindowCell(pGrid, nID), m_nWndID(nID) {}

// The windows go before the font, because WM_SETFONT gave the edit window a handle that it uses
// but does not own.
CGXCurrencyEdit::~CGXCurrencyEdit() {
  if (m_captive.m_hWnd) m_captive.DestroyWindow();
  if (m_hWnd) DestroyWindow();
  if (m_hCellFont) ::DeleteObject(m_hCellFont);
}

const GX_CONTROL_CLASS* CGXCurrencyEdit::GetControlClass() const { return &classCGXCurrencyEdit; }
CRuntimeClass* CGXCurrencyEdit::GetWndRuntimeClass() { return RUNTIME_CLASS(CGXBCurrencyEdit); }

// Registers the attributes together with the editors a user sets them with. The two form lists are
// zero-based because ApplyStyleToFormat reads the stored text back as the form number itself, and
// forms count from 0.
void CGXCurrencyEdit::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle mask;
  mask.SetControlId(GX_CONTROL_MASK_EDIT).SetUserAttribute(kAttrMask, "##AAAA#");
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_OPTIONS, &mask);
  CString positive, negative;
  positive.LoadString(GX_IDS_CURRENCY_POSITIVE);
  negative.LoadString(GX_IDS_CURRENCY_NEGATIVE);
  CGXStyle positiveCombo, negativeCombo;
  positiveCombo.SetControlId(GX_CONTROL_CHOICE_COMBO_ZERO_BASED).SetChoicesList(positive);
  negativeCombo.SetControlId(GX_CONTROL_CHOICE_COMBO_ZERO_BASED).SetChoicesList(negative);
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_POSITIVE, &positiveCombo);
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_NEGATIVE, &negativeCombo);
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_INT_DIGITS);
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_DECIMALS);
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_SYMBOL);
  pStylesMap->AddUserAttribute(GX_ATTR_CURRENCY_SEPARATORS);
}

// ---- format and windows -------------------------------------------------------------------------------------------

void CGXCurrencyEdit::ApplyStyleToFormat(CGXBCurrencyEdit* pTarget, const CGXStyle& style) {
  CString code = Attribute(style, GX_ATTR_CURRENCY_OPTIONS);
  const bool applyCode = !code.IsEmpty();
  if (applyCode && code.GetLength() != 4) code = "11 1";
  // The locale's settings as read at set-up or at the last settings change (reading them is most of the cost).
  Format f(m_localeFormat);
  // These two flags have no style attribute. They carry over from this gadget's current format,
  // even when the target is the captive.
  f.m_bKeepTrailingDigits = GetFormat().m_bKeepTrailingDigits;
  f.m_bPadBeforeGrouping = GetFormat().m_bPadBeforeGrouping;
  if (applyCode) {
    f.m_bLeadingZero = code[0] - '0';
    f.m_bDecimalLine = code[1] - '0';
    f.SetPadChar(code[2]);
  }
  const struct {
    WORD id;
    int* field;
  } numbers[] = {{GX_ATTR_CURRENCY_POSITIVE, &f.m_nPositiveFormat},
                 {GX_ATTR_CURRENCY_NEGATIVE, &f.m_nNegativeFormat},
                 {GX_ATTR_CURRENCY_INT_DIGITS, &f.m_nMaxIntegerDigits},
                 {GX_ATTR_CURRENCY_DECIMALS, &f.m_nDecimalDigits}};
  // An empty attribute leaves the locale's number in place, while text without digits sets 0: "3"
  // for the decimals gives three places, "abc" gives none.
  for (const auto& n : numbers) {
    const CString text = Attribute(style, n.id);
    if (!text.IsEmpty()) *n.field = ReadInteger(text);
  }
  const CString symbol = Attribute(style, GX_ATTR_CURRENCY_SYMBOL);
  if (!symbol.IsEmpty()) f.m_strSymbol = symbol[0] == '0' ? CString() : symbol;
  CString separators = Attribute(style, GX_ATTR_CURRENCY_SEPARATORS);
  if (!separators.IsEmpty()) {
    // Any length other than two falls back to ",." as a whole. With "0," there is no thousands
    // separator and the decimal separator is a comma.
    if (separators.GetLength() != 2) separators = ",.";
    f.m_cThousandSeparator = separators[0] == '0' ? 0 : separators[0];
    f.m_cDecimalSeparator = separators[1];
  }
  (pTarget ? pTarget : this)->SetFormat(f);
}

// Can be called again at any time: only a window that does not exist yet is created, and the
// result is TRUE only when both exist.
BOOL CGXCurrencyEdit::CreateControl(DWORD dwStyle) {
  if (!GXBRegisterCurrencyEditClass()) AfxThrowResourceException();
  CWnd* grid = GetGridWnd();
  // The windows live inside the grid window.
  const DWORD style = (dwStyle & ~DWORD(0x107C)) | WS_CHILD;
  BOOL ok = m_hWnd != nullptr;
  if (!m_hWnd)
    ok = CreateEx(0, "CGXBCurrencyEdit", "", style, CRect(0, 0, 0, 0), grid, m_nWndID);
  BOOL captive = m_captive.m_hWnd != nullptr;
  // The captive never gets WS_VISIBLE. It takes the id after the cell's own, so each currency
  // control needs two consecutive window ids.
  if (!m_captive.m_hWnd)
    captive = m_captive.CreateEx(0, "CGXBCurrencyEdit", "", style & ~WS_VISIBLE, CRect(0, 0, 0, 0), grid, m_nWndID + 1);
  return ok && captive;
}

// -1234.5 with two decimals gives "-1234.50". The lower clamp matters because printf rules treat a
// negative precision as absent and would print six places.
CString CGXCurrencyEdit::CanonicalText(double dValue, int nDecimals) {
  return VxaFormat("%.*f", std::clamp(nDecimals, 0, 340), dValue);
}

// Stored values use "." whatever the locale, so they must pass through here before ParseValue
// reads them under a cell's format: with a decimal comma "1234.50" becomes "1234,50". A format
// without a decimal separator leaves the text unchanged.
CString CGXCurrencyEdit::Localized(const CString& sValue, const Format& format) {
  CString s = sValue;
  const int at = s.Find('.');
  if (at >= 0 && format.m_cDecimalSeparator) s.SetAt(at, format.m_cDecimalSeparator);
  return s;
}

// ---- activation ---------------------------------------------------------------------------------------------------

void CGXCurrencyEdit::ShowInCell(BOOL bShow) { m_bShownInCell = bShow && m_hWnd != nullptr; }

// This renews only the cached locale format; a gadget takes up the new settings when
// ApplyStyleToFormat next runs for it.
void CGXCurrencyEdit::OnGridWinIniChange(LPCTSTR pszSection) {
  m_localeFormat.ReadLocaleSettings();
  CGXStatic::OnGridWinIniChange(pszSection);
}

void CGXCurrencyEdit::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  m_localeFormat.ReadLocaleSettings();
  // SetValue below sends WM_SETTEXT to the window. Without this flag OnWndSetText would mark the
  // cell as modified and notify the grid merely because a value was loaded.
  m_bInitialising = TRUE;
  CGXStatic::SetupForCell(nRow, nCol);
  if (!m_hWnd) CreateControl(m_dwCreateStyle);
  CGXStyle* style = GetCachedStyle();
  const CString value = style && style->GetIncludeValue() ? style->GetValue() : CString();
  // The format has to be in place before SetValue, since the window receives text already
  // formatted for this style and must read it under the same separators and symbol.
  if (style) ApplyStyleToFormat(nullptr, *style);
  SetValue(value);
  if (style && style->GetIncludeHorizontalAlignment() && m_hWnd) {
    const UINT align = style->GetHorizontalAlignment();
    // Left, center and right are 0, 1 and 2 both as DT_ alignments and as ES_ edit styles, so the
    // value can replace the two low style bits directly. Anything larger is no horizontal
    // alignment and is skipped.
    if (align <= 2) ModifyStyle(3, align);
  }
  if (m_hWnd) {
    SelectAllInWindow();
    CGXGridParam* param = m_pGrid->GetParam();
    // Even with this option the editor opens only if NotifyStartEditing agrees; otherwise the cell
    // is set up but stays drawn as static text.
    if (param && (param->m_wCurrentCellOption & CGXGridParam::kActivateAtOnce) && NotifyStartEditing())
      ShowInCell(TRUE);
  }
  m_bInitialising = FALSE;
  // Cleared last, so that nothing done during set-up counts as an edit that StoreValue would write
  // back.
  m_bModified = FALSE;
}

void CGXCurrencyEdit::HideCaretAndFocus() {
  if (!m_hWnd || !IsWindowVisible()) return;
  // The lock covers the whole hiding sequence. The focus goes back to the grid window before the
  // edit window is collapsed and hidden, so the keyboard does not stay with an invisible window.
  FocusLock lock(m_pGrid);
  if (::GetFocus() == m_hWnd && GetGridWnd()) GetGridWnd()->SetFocus();
  HideCaret();
  MoveWindow(CRect(0, 0, 0, 0), FALSE);
  ShowWindow(SW_HIDE);
}

// ---- values -------------------------------------------------------------------------------------------------------

BOOL CGXCurrencyEdit::GetValue(CString& sValue) {
  if (!m_bIsActive) return FALSE;
  const Format format(GetFormat());
  // The gadget keeps the magnitude and the sign apart, so the cut to the permitted integer digits
  // works on the magnitude and the sign is added afterwards. A magnitude of 1234.5 with the
  // negative flag and two decimals yields "-1234.50".
  const double v = Format::KeepLeadingDigits(GetAmount(), format.m_nMaxIntegerDigits);
  sValue = CanonicalText(IsNegative() ? -v : v, format.m_nDecimalDigits);
  return TRUE;
}

void CGXCurrencyEdit::SetValue(LPCTSTR pszValue) {
  CString text;
  CGXStyle* style = GetCachedStyle();
  // If the value does not parse, text stays empty and that is what the window receives, so the
  // previous cell's amount does not linger.
  if (style) FormatValueText(text, m_nRow, m_nCol, pszValue ? pszValue : "", *style);
  if (m_hWnd) SendMessage(WM_SETTEXT, 0, (LPARAM)(LPCTSTR)text);
}

BOOL CGXCurrencyEdit::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue, const CGXStyle& style) {
  // Static cells can ask for their text before any cell has been set up, so the windows are
  // created on demand here.
  if (!m_captive.m_hWnd && !CreateControl(m_dwCreateStyle)) return FALSE;
  CString value;
  // A null pointer means the style's own value, and sResult is emptied first. With a given text
  // that does not parse, sResult keeps what the caller had in it, so callers should pass an empty
  // string or check the result.
  if (pszValue) {
    value = pszValue;
  } else {
    sResult.Empty();
    if (!style.GetIncludeValue() || style.GetValue().IsEmpty()) return FALSE;
    value = style.GetValue();
  }
  // Another cell's value is formatted by the captive gadget: the text being edited stays as it is.
  ApplyStyleToFormat(&m_captive, style);
  // Must follow ApplyStyleToFormat, because the separator comes from the format that has just been
  // set on the captive.
  value = Localized(value, m_captive.GetFormat());
  // The captive's own text path, without the round trip through its window procedure.
  double amount = 0;
  BOOL negative = FALSE;
  if (!m_captive.GetFormat().ParseValue(value, amount, negative)) return FALSE;
  m_captive.SetAmount(amount, negative, FALSE);
  m_captive.GetWindowText(sResult);
  return !sResult.IsEmpty();
}

BOOL CGXCurrencyEdit::AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  ApplyStyleToFormat(&m_captive, style);
  const Format format(m_captive.GetFormat());
  // Empty text is accepted as it is, which lets a cell be cleared instead of turned into zero.
  if (sText.IsEmpty()) return TRUE;
  double amount = 0;
  BOOL negative = FALSE;
  // The text is not passed through Localized: unlike a stored value it must already use the
  // format's own decimal separator. It is rewritten to canonical form only on success, so a
  // rejected text reaches the caller unchanged.
  if (!format.ParseValue(sText, amount, negative)) return FALSE;
  sText = CanonicalText(negative ? -amount : amount, format.m_nDecimalDigits);
  (void)nRow, (void)nCol;
  return TRUE;
}

BOOL CGXCurrencyEdit::GetStyleValueText(ROWCOL, ROWCOL, LPARAM, const CGXStyle& style, CString& sText) {
  sText = style.GetValue();
  if (sText.IsEmpty()) return TRUE;
  ApplyStyleToFormat(&m_captive, style);
  const Format format(m_captive.GetFormat());
  double amount = 0;
  BOOL negative = FALSE;
  // A value that is no amount is handed out as stored; one that parses is brought to the format's
  // decimals, "1234.5" becoming "1234.50" with two. The result is TRUE in both cases.
  if (format.ParseValue(Localized(sText, format), amount, negative))
    sText = CanonicalText(negative ? -amount : amount, format.m_nDecimalDigits);
  return TRUE;
}

BOOL CGXCurrencyEdit::StoredAmount(const CGXStyle& style, double& dAmount, BOOL& bNegative) {
  if (!style.GetIncludeValue() || style.GetValue().IsEmpty()) return FALSE;
  ApplyStyleToFormat(&m_captive, style);
  const Format format(m_captive.GetFormat());
  return format.ParseValue(Localized(style.GetValue(), format), dAmount, bNegative);
}

void CGXCurrencyEdit::GetCurrentText(CString& sText) {
  sText.Empty();
  // While the editor is shown, its window holds text that may not be stored yet, so that text wins
  // over the cell's value. Otherwise an active cell formats its cached style's value, and an
  // inactive one gives empty text.
  if (IsShownInCell() && m_hWnd) GetWindowText(sText);
  else if (m_bIsActive && GetCachedStyle()) FormatValueText(sText, m_nRow, m_nCol, nullptr, *GetCachedStyle());
}

void CGXCurrencyEdit::SetValueToGrid(const CString& sText) {
  if (!m_bIsActive || !m_hWnd) return;
  // The editor has to count as shown first, since GetCurrentText and GetSelectedText read the
  // window only in that state.
  if (!IsShownInCell()) ShowInCell(TRUE);
  if (!ValidateWindowText(sText)) return;
  if (!SendMessage(WM_SETTEXT, 0, (LPARAM)(LPCTSTR)sText)) return;
  // Needed because OnWndSetText returns early, without marking or notifying, when
  // m_bParseOnSetText is set.
  m_bModified = TRUE;
  NotifyTextChanged();
}

BOOL CGXCurrencyEdit::ValidateValue() {
  // An amount wider than the cell's integer digits shows cut in the editor; storing the edit would lose digits.
  if (IsShownInCell() && GetModify() && GetFormat().m_nMaxIntegerDigits != -1) {
    // The test is on the amount stored in the cell, not on the edited one, because the digits at
    // risk are those the editor could not show.
    const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
    double amount = 0;
    BOOL negative = FALSE;
    // The cut must change the amount, and the loss must be in the integer part. With a maximum of
    // 3 the limit is 10^3 = 1000: a stored 1234.5 has floor 1234 and is refused, while 999.5 has
    // floor 999 and passes.
    if (StoredAmount(style, amount, negative) &&
        Format::KeepLeadingDigits(amount, GetFormat().m_nMaxIntegerDigits) != amount &&
        std::floor(amount) >= std::pow(10.0, GetFormat().m_nMaxIntegerDigits)) {
      m_pGrid->SetWarningText(kTooWideWarning);
      return FALSE;
    }
  }
  return CGXStatic::ValidateValue();
}

BOOL CGXCurrencyEdit::StoreValue() {
  CString text;
  // Nothing to store counts as success, so leaving an untouched cell is not blocked. GetValue also
  // fails for an inactive cell, which ends the same way.
  if (!m_pStyle || !GetModify() || !GetValue(text)) return TRUE;
  ShowInCell(FALSE);
  return m_pGrid->SetCellValue(m_nRow, m_nCol, text, kUpdateInvalidate);
}

BOOL CGXCurrencyEdit::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                                 const CGXStyle* pOldStyle) {
  // Read before the base call, which may change the flag; the decision below depends on whether an
  // edit was pending when the style arrived.
  const BOOL modifiedBefore = GetModify();
  if (!CGXStatic::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle)) return FALSE;
  if ((mt != gxOverride && mt != gxApplyNew) || !m_pGrid->IsCurrentCell(nRow, nCol) || !pStyle) return TRUE;
  // A new value for the current cell makes the loaded text stale, so the cell is deactivated,
  // unless the user has a pending edit, which is kept. A new control id below deactivates in
  // either case, as another control may then own the cell.
  if (pStyle->GetIncludeValue() && !modifiedBefore) {
    Deactivate();
  } else if (pStyle->GetIncludeControlId()) {
    Deactivate();
  } else if (m_bIsActive) {
    for (WORD id : {GX_ATTR_CURRENCY_OPTIONS, GX_ATTR_CURRENCY_POSITIVE, GX_ATTR_CURRENCY_NEGATIVE,
                    GX_ATTR_CURRENCY_INT_DIGITS, GX_ATTR_CURRENCY_DECIMALS})
      if (pStyle->GetIncludeUserAttribute(id)) {
        ApplyStyleToFormat(nullptr, *pStyle);
        break;
      }
  }
  return TRUE;
}

// ---- drawing ------------------------------------------------------------------------------------------------------

void CGXCurrencyEdit::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle) {
  // Saved and restored instead of simply cleared, because a draw can run while SetupForCell has
  // the flag set.
  const BOOL initialising = m_bInitialising;
  m_bInitialising = TRUE;
  if (!IsActiveAt(nRow, nCol) || !IsShownInCell() || !m_hWnd || m_pGrid->m_bPrintInProgress) {
    CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    m_bInitialising = initialising;
    return;
  }
  // Drops the cached style so that the next line composes it afresh; the style passed in serves
  // only if there is none.
  FreeCachedStyle(TRUE);
  CGXStyle* cached = GetCachedStyle();
  const CGXStyle& st = cached ? *cached : style;

  const HFONT old = SelectStyleFont(pDC, st, pStandardStyle);
  LOGFONT lf{};
  ::GetObject(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT), sizeof lf, &lf);
  if (m_hCellFont) ::DeleteObject(m_hCellFont);
  // The window keeps its font after this paint is over, so it gets a copy owned by the cell
  // instead of the font selected into the DC. It must receive the new handle through WM_SETFONT
  // before it paints again.
  m_hCellFont = ::CreateFontIndirect(&lf);

  COLORREF text = st.GetTextColor(), back = st.GetInterior().GetColor();
  CGXGridParam* param = m_pGrid->GetParam();
  if (m_pGrid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite)
    text = RGB(0, 0, 0), back = RGB(255, 255, 255);
  Format format(GetFormat());

  DrawBackground(pDC, rect, st);
  CRect interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &st);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  m_nLineHeight = tm.tmHeight + tm.tmExternalLeading + 1;
  m_nMaxCharWidth = tm.tmMaxCharWidth;
  // Restored only now, because the text metrics above have to be those of the cell's font.
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  if (!st.GetWrapText()) {
    // Unwrapped text gets a window one line high, placed by the vertical alignment. For an
    // interior from 0 to 40 and a line height of 17, centering gives top (40 - 17) / 2 = 11 and
    // bottom 27; bottom alignment gives 23 to 39. In a cell lower than the line both leave the top
    // where it is.
    const UINT vertical = st.GetIncludeVerticalAlignment() ? st.GetVerticalAlignment() : DT_TOP;
    if (vertical == DT_VCENTER) interior.top += std::max(0, (int)(interior.bottom - m_nLineHeight - interior.top) / 2);
    else if (vertical == DT_BOTTOM && interior.top < interior.bottom - m_nLineHeight)
      interior.top = interior.bottom - m_nLineHeight;
    interior.bottom = interior.top + m_nLineHeight - 1;
  }
  SendMessage(WM_SETFONT, (WPARAM)m_hCellFont, 1);

  const CString code = Attribute(st, GX_ATTR_CURRENCY_OPTIONS);
  // The drop button needs a code of at least four characters whose fourth is not "0". A missing or
  // shorter code means no button, as the "11 1" fallback of ApplyStyleToFormat does not apply
  // here.
  const UINT bitmap = code.GetLength() >= 4 && code[3] != '0' ? (UINT)GX_IDB_CURRENCY_DROP : 0u;
  if (GetBitmapID() != bitmap) SetBitmap(bitmap);
  // Moved without repainting; the painting follows once colors, focus and read-only state are set.
  MoveWindow(interior, FALSE);

  format.SetBackColor(back);
  format.SetPositiveColor(text);
  format.SetNegativeColor(text);
  SetFormat(format);
  ShowInCell(TRUE);
  CWnd* grid = GetGridWnd();
  // The editor takes the focus only from the grid itself, so redrawing a cell does not pull the
  // keyboard away from another window.
  if (grid && ::GetFocus() == grid->m_hWnd) {
    FocusLock lock(m_pGrid);
    SetFocus();
    Invalidate(FALSE);
    UpdateWindow();
  }
  ShowWindow(SW_SHOW);
  SendMessage(EM_SETREADONLY, ControlReadOnly());

  RECT clip;
  if ((nRow < m_pGrid->GetTopRow() || nCol < m_pGrid->GetLeftCol()) && pDC->GetClipBox(&clip) != NULLREGION) {
    CRect area;
    m_pGrid->GetGridClientRect(&area);
    CRect visible;
    visible.IntersectRect(&interior, &area);
    // Both rectangles are in grid coordinates, and subtracting the interior's origin makes them
    // relative to the edit window: with interior.left at 50 a clip edge at 60 becomes 10.
    // Validating comes before invalidating; the other way round, any overlap would drop out of the
    // repaint.
    visible.OffsetRect(-interior.left, -interior.top);
    ValidateRect(&visible);
    CRect box(clip);
    box.OffsetRect(-interior.left, -interior.top);
    InvalidateRect(&box, TRUE);
  }
  // Paints at once, while m_bInitialising is still set.
  UpdateWindow();
  // Goes past CGXStatic to CGXControl, since CGXStatic::Draw is the path for cells that have no
  // window over them.
  CGXControl::Draw(pDC, rect, nRow, nCol, st, pStandardStyle);
  AddWindowRect(interior);
  m_bInitialising = initialising;
}

// ---- window messages ----------------------------------------------------------------------------------------------

BOOL CGXCurrencyEdit::ForwardCommand(WPARAM wParam, LPARAM lParam) { return OnCommand(wParam, lParam); }

BOOL CGXCurrencyEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only a change reported by this cell's own window while it is shown counts; the captive's
  // notifications have another handle and are not passed on.
  if (HIWORD(wParam) == EN_CHANGE && (HWND)lParam == m_hWnd && m_hWnd && IsShownInCell()) NotifyTextChanged();
  return CGXBCurrencyEdit::OnCommand(wParam, lParam);
}

LRESULT CGXCurrencyEdit::OnWndSetText(LPCTSTR pszText) {
  // In this mode the text goes straight to the gadget, with no modified flag, notification or
  // repaint; SetValueToGrid and ReplaceSelection do the marking themselves.
  if (m_bParseOnSetText) return CGXBCurrencyEdit::WindowProc(WM_SETTEXT, 0, (LPARAM)pszText);
  const LRESULT result = CGXBCurrencyEdit::WindowProc(WM_SETTEXT, 0, (LPARAM)pszText);
  if (!m_bInitialising) {
    m_bModified = TRUE;
    NotifyTextChanged();
  }
  Invalidate(FALSE);
  return result;
}

LRESULT CGXCurrencyEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
  switch (message) {
    case WM_GETDLGCODE: return CGXBCurrencyEdit::WindowProc(message, wParam, lParam) | kCellDlgCode;
    case WM_KEYDOWN: OnWndKeyDown((UINT)wParam, repeat, flags); return 0;
    case WM_CHAR: OnWndChar((UINT)wParam, repeat, flags); return 0;
    // Claims the background as erased, which avoids flicker, since Draw has already painted it in
    // the grid.
    case WM_ERASEBKGND: return 1;
    case WM_KILLFOCUS: {
      // The gadget finishes its own handling first, because the grid may react to the lost focus
      // by acting on this cell.
      const LRESULT result = CGXBCurrencyEdit::WindowProc(message, wParam, lParam);
      PassKillFocusToGrid(CWnd::FromHandle((HWND)wParam));
      return result;
    }
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
      // The grid has first refusal on these keys. Of those it leaves, only WM_SYSKEYDOWN reaches
      // the gadget; the rest get default handling.
      if (m_pGrid->ProcessKeys(this, message, (UINT)wParam, repeat, flags)) return 0;
      if (message == WM_SYSKEYDOWN) {
        CGXBCurrencyEdit::OnSysKeyDown((UINT)wParam, repeat, flags);
        return 0;
      }
      return DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
      // The casts to short keep negative coordinates negative.
      OnWndLButtonDown((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
      return 0;
    case kCalcResult: {
      if (ControlReadOnly()) return 1;
      // The calculator writes its own decimal separator; the cell's format may use another one, or even that
      // character as thousands separator.
      CString text = (LPCTSTR)lParam;
      char sep[8] = {};
      const char calc = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sep, sizeof sep) > 0 && sep[0] ? sep[0] : '.';
      const int at = text.Find(calc);
      // Only the first separator is exchanged, and a format without one gets ".". With a
      // calculator writing "12.5" and a decimal comma in the cell, the window receives "12,5".
      if (at >= 0) text.SetAt(at, GetFormat().m_cDecimalSeparator ? GetFormat().m_cDecimalSeparator : '.');
      return OnWndSetText(text);
    }
    // Default handling passes the message on to the parent, so the grid window gets the request
    // for a context menu.
    case WM_CONTEXTMENU: return DefWindowProc(message, wParam, lParam);
    case WM_SETTEXT: return OnWndSetText((LPCTSTR)lParam);
  }
  return CGXBCurrencyEdit::WindowProc(message, wParam, lParam);
}

void CGXCurrencyEdit::OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE);
  if (KeyHeld(VK_CONTROL)) {
    CGXBCurrencyEdit::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  CString text;
  GetWindowText(text);
  bool toGrid = false;
  switch (nChar) {
    // An arrow key belongs to the editor until the caret is at the end it points to; from there
    // the grid gets it and can move on.
    case VK_LEFT: toGrid = GetCaretIndex() <= 0; break;
    case VK_RIGHT: toGrid = GetCaretIndex() >= text.GetLength(); break;
    case VK_UP:
    case VK_DOWN: toGrid = true; break;  // one line: no line above or below
    case VK_INSERT:
      if (KeyHeld(VK_SHIFT)) {
        Paste();
        return;
      }
      break;
    case VK_DELETE:
      m_bModified = TRUE;
      if (KeyHeld(VK_SHIFT)) OnCut(0, 0);
      else DoClear();
      return;
    case VK_SPACE: {
      double amount = 0;
      BOOL negative = FALSE;
      if (GetFormat().ParseValue(text, amount, negative) && !ControlReadOnly()) {
        // Space flips the sign. The amount and the flag are set directly and the text is written
        // without parsing, so the amount does not depend on reading its own formatted text back.
        m_dAmount = amount;
        m_bNegative = !negative;
        CString shown;
        GetFormat().FormatValue(amount, shown, m_bNegative);
        SetWindowTextNoParse(shown);
      }
      return;
    }
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: toGrid = true; break;
    default: toGrid = nChar >= VK_F1 && nChar <= VK_F24;
  }
  if (toGrid) m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
  else CGXBCurrencyEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXCurrencyEdit::OnWndChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The backspace character is dropped because its key press has already reached the gadget
  // through OnWndKeyDown.
  if (!m_bIsActive || !IsShownInCell() || ControlReadOnly() || nChar == VK_BACK) return;
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE);
  if (KeyHeld(VK_CONTROL) || nChar == 13 || nChar == 10) return;
  CGXBCurrencyEdit::OnChar(nChar, nRepCnt, nFlags);
  // The grid sees the character only after the gadget has handled it, and its answer is not used.
  m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
}

void CGXCurrencyEdit::OnWndLButtonDown(UINT nFlags, CPoint point) {
  int start = 0, end = 0;
  GetSel(start, end);
  const bool hadSelection = HasSelection();
  // The click itself may clear the selection, which is why its bounds were read beforehand.
  CGXBCurrencyEdit::OnLButtonDown(nFlags, point);
  int s = 0, e = 0;
  GetSel(s, e);
  const int caret = GetCaretIndex();
  int from = std::min(start, end), to = std::max(start, end);
  // The pair 0 and -1 means the whole text, so it is turned into real bounds for the comparison
  // below.
  if (start == 0 && end == -1) from = 0, to = GetWindowTextLength();
  // A click inside the old selection starts a text drag instead of only moving the caret. With 2
  // to 5 selected, a caret landing at 3 brings the selection back and starts the drag; one landing
  // at 7 leaves it cleared.
  if (hadSelection && !HasSelection() && caret >= from && caret <= to) {
    CGXBCurrencyEdit::SetSel(start, end);
    m_pGrid->OnTextDragStart(m_nRow, m_nCol);
  }
  if (m_bIsActive && IsShownInCell() && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) SetCaretPos(caret, FALSE);
}

// ---- keys, characters and clicks offered by the grid --------------------------------------------------------------

BOOL CGXCurrencyEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_hWnd || KeyHeld(VK_CONTROL)) return CGXStatic::OnKeyDown(nChar, nRepCnt, nFlags);
  if (nChar == VK_SPACE) {
    double amount = 0;
    BOOL negative = FALSE;
    // The editor may not be open here, so the amount comes from the grid's composed value instead
    // of the window, and as canonical text it needs Localized before parsing.
    const CString value = Localized(m_pGrid->GetComposedValueText(m_nRow, m_nCol), GetFormat());
    if (GetFormat().ParseValue(value, amount, negative) && !ControlReadOnly()) {
      m_dAmount = amount;
      m_bNegative = !negative;
      CString shown;
      GetFormat().FormatValue(amount, shown, m_bNegative);
      SetWindowTextNoParse(shown);
    }
    return TRUE;
  }
  if (nChar == VK_HOME || nChar == VK_END) {
    if (!NotifyStartEditing()) return CGXStatic::OnKeyDown(nChar, nRepCnt, nFlags);
    if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
    ShowInCell(TRUE);
    // A refresh is needed only when the scroll call reports FALSE.
    if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE)) Refresh();
    return TRUE;
  }
  return CGXStatic::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CGXCurrencyEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_hWnd) return FALSE;
  // Control characters, and any character arriving while the editor is already open, are left to
  // the base class.
  if (nChar < 32 || nChar == 127 || IsShownInCell()) return CGXStatic::OnChar(nChar, nRepCnt, nFlags);
  if (ControlReadOnly()) return FALSE;
  if (!NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  // Posted, not sent, so that the character is handled after Refresh has run. ShowInCell has to
  // come first, since OnWndChar discards characters while the editor is not shown. The packing
  // matches what WindowProc takes apart.
  PostMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
  Refresh();
  return CGXStatic::OnChar(nChar, nRepCnt, nFlags);
}

BOOL CGXCurrencyEdit::OnCharText(const CString&, UINT, UINT) { return TRUE; }

BOOL CGXCurrencyEdit::OnSysKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_UP) {
    if (m_hWnd) SetFocus();
  } else if (nChar == VK_DOWN && m_hWnd && NotifyStartEditing()) {
    ShowInCell(TRUE);
    if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
    Refresh();
    // Redrawn at once before HasButton is asked, because Draw is where the cell's drop bitmap is
    // set.
    m_pGrid->RedrawCell(m_nRow, m_nCol, kUpdateNow, 1);
    if (HasButton()) ShowCalculator();
  }
  return FALSE;
}

int CGXCurrencyEdit::CharFromPoint(CPoint point) {
  CGXStyle* style = GetCachedStyle();
  // An unmodified cell without a value has no text to hit.
  if (!style || (!GetModify() && (!style->GetIncludeValue() || style->GetValue().IsEmpty()))) return -1;
  CWnd* grid = GetGridWnd();
  if (!grid || !m_hWnd) return -1;
  CRect cell = m_pGrid->CalcRectFromRowCol(m_nRow, m_nCol);
  CRect interior;
  // The hit test lays the text out in grid coordinates with the cell's own font and alignment, so
  // it also works before the edit window has been placed.
  GetInteriorRect(interior, m_nRow, m_nCol, &cell, style);
  CString text;
  GetWindowText(text);
  CDC* dc = grid->GetDC();
  const HFONT old = SelectStyleFont(dc, *style, nullptr);
  const UINT align = (style->GetIncludeHorizontalAlignment() ? style->GetHorizontalAlignment() : DT_LEFT) |
                     (style->GetIncludeVerticalAlignment() ? style->GetVerticalAlignment() : DT_TOP);
  const UINT format = align | (style->GetWrapText() ? 0x810 : 0x820);
  const int hit =
      GxGetDrawingAndFormatting()->HitTestText(dc, text, text.GetLength(), interior, format, point.x, point.y);
  // The DC has to get its former font back before it is released.
  if (old) ::SelectObject(dc->GetSafeHdc(), old);
  grid->ReleaseDC(dc);
  return hit;
}

BOOL CGXCurrencyEdit::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  if (m_hWnd) {
    const int hit = CharFromPoint(CPoint(x, y));
    CGXGridParam* param = m_pGrid->GetParam();
    const WORD options = param ? param->m_wCurrentCellOption : 0;
    // One option opens the editor only when the click hits a character, the other on any click. A
    // hit puts the caret at that character; with hit at -1 the whole text is selected.
    if ((hit >= 0 && (options & CGXGridParam::kActivateAtCaret)) || (options & CGXGridParam::kActivateAnyClick)) {
      bool shown = IsShownInCell();
      if (!shown && NotifyStartEditing()) {
        ShowInCell(TRUE);
        shown = IsShownInCell();
      }
      if (shown) {
        if (hit >= 0) CGXBCurrencyEdit::SetSel(hit, hit);
        else SelectAllInWindow();
      }
    }
    if (IsShownInCell() && ::GetFocus() != m_hWnd) Refresh();
  }
  CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
  return TRUE;
}

BOOL CGXCurrencyEdit::OnLButtonDblClk(UINT nFlags, int x, int y) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (m_hWnd && !IsShownInCell() && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateOnDblClk)) {
    if (NotifyStartEditing()) {
      ShowInCell(TRUE);
      Refresh();
    }
    CGXStatic::OnLButtonDblClk(nFlags, x, y);
    return TRUE;
  }
  return CGXStatic::OnLButtonDblClk(nFlags, x, y);
}

// ---- clipboard, selection, find and replace -----------------------------------------------------------------------

BOOL CGXCurrencyEdit::Copy() { return CGXStatic::Copy(); }
BOOL CGXCurrencyEdit::Paste() { return CGXStatic::Paste(); }
BOOL CGXCurrencyEdit::Cut() { return CGXStatic::Cut(); }

void CGXCurrencyEdit::ReplaceSelection(LPCTSTR pszText) {
  if (!IsShownInCell()) {
    CGXStatic::ReplaceSelection(pszText);
    return;
  }
  CString result;
  // The gadget only composes the complete new text here. The window changes through WM_SETTEXT,
  // and the edit is marked only if that reports success.
  CGXBCurrencyEdit::ReplaceSelection(pszText, result);
  if (SendMessage(WM_SETTEXT, 0, (LPARAM)(LPCTSTR)result)) {
    m_bModified = TRUE;
    NotifyTextChanged();
  }
}

BOOL CGXCurrencyEdit::GetSelectedText(CString& sText) {
  if (!IsShownInCell()) {
    GetCurrentText(sText);
    return FALSE;
  }
  GetWindowText(sText);
  // FALSE means no selection, yet sText then holds the whole text, so callers must look at the
  // result and not only at the string.
  if (!HasSelection()) return FALSE;
  int start = 0, end = 0;
  GetSel(start, end);
  if (end == -1) {
    sText = sText.Mid(start);
  } else {
    // A selection may run backwards: 5 to 2 in "$12.50" gives from 2 and length 3, that is "2.5".
    const int from = std::min(start, end), to = std::max(start, end);
    sText = sText.Mid(from, to - from);
  }
  return TRUE;
}

BOOL CGXCurrencyEdit::FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state || state->strFindUpper.IsEmpty()) return FALSE;
  CString search = state->strFindUpper;
  CString symbol = GetFormat().m_strSymbol;
  if (!state->bCase) symbol.MakeUpper();
  // A leading currency symbol is not part of the search, so "$12" looks for "12" when the symbol
  // is "$". A search for the symbol alone ends empty and finds nothing.
  if (!symbol.IsEmpty() && search.Left(symbol.GetLength()) == symbol) search = search.Mid(symbol.GetLength());
  if (search.IsEmpty()) return FALSE;
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd) {
    CString text;
    GetWindowText(text);
    text.MakeUpper();
    int start = 0, end = 0;
    GetSel(start, end);
    const int from = HasSelection() ? std::max(0, std::min(start, end)) : GetCaretIndex();
    // With neither flag set the search starts one character later: if the current match begins at
    // 2, it starts at 3 and does not find the same match again.
    const int at = text.Find(search, (bCurrentPos || state->bCase) ? from : from + 1);
    if (at < 0) return FALSE;
    if (bSetCell) CGXBCurrencyEdit::SetSel(at, at + search.GetLength());
    return TRUE;
  }
  CString text;
  CGXStyle* style = m_pGrid->TakeScratchStyle();
  m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
  // A style supplied with the search state takes precedence over the one composed for the cell.
  FormatValueText(text, nRow, nCol, nullptr, state->m_pStyle ? *state->m_pStyle : *style);
  m_pGrid->ReleaseScratchStyle(style);
  if (!state->bCase) text.MakeUpper();
  const int at = text.Find(search);
  if (at < 0) return FALSE;
  // Without bSetCell this only tests for a match and moves nothing.
  if (bSetCell) {
    ShowFoundText(*this, nRow, nCol, GxFoundCellScroll::cellOnly,
                  [&] { CGXBCurrencyEdit::SetSel(at, at + search.GetLength()); });
    m_nLastFoundRow = nRow;
  }
  return TRUE;
}

BOOL CGXCurrencyEdit::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state) return FALSE;
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd) {
    CString selected;
    if (!GetSelectedText(selected)) return FALSE;
    if (!state->bCase) selected.MakeUpper();
    // In an open editor only a selection equal to the search text is replaced, so a match has to
    // be selected first, as FindText does with bSetCell.
    if (selected != state->strFindUpper) return FALSE;
    ReplaceSelection(state->strReplace);
    return TRUE;
  }
  CGXStyle* style = m_pGrid->TakeScratchStyle();
  m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
  const CGXStyle& cellStyle = state->m_pStyle ? *state->m_pStyle : *style;
  CString text;
  // An empty cell, or one whose value is no amount, is treated as "0", so a search for "0" can
  // match it.
  if (!FormatValueText(text, nRow, nCol, nullptr, cellStyle) || text.IsEmpty()) text = "0";
  // The new text grows as it needs.
  BOOL stored = FALSE;
  if (GxReplaceAllMatches(text, state->strFindUpper, state->bCase, state->strReplace, m_sReplace)) {
    CString value = m_sReplace;
    // The replaced text must still parse as an amount under the cell's format; otherwise nothing
    // is stored and the cell keeps its value.
    if (AcceptText(value, nRow, nCol, cellStyle)) stored = m_pGrid->SetCellValue(nRow, nCol, value, kUpdateInvalidate);
  }
  // Released last, because cellStyle may refer to this scratch style.
  m_pGrid->ReleaseScratchStyle(style);
  return stored;
}
