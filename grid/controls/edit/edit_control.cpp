/*
 * Edits a grid cell's text in one native edit window that is moved onto the active cell.
 * SetupForCell loads the text, Draw fits font and style and places the window, and WindowProc
 * routes keys and characters to the grid, the window or the validation. Accepted text causes a
 * change notice, on which OnCommand lets the cell float or resize, and StoreValue writes the text
 * back only if the window is marked modified. The shown state decides throughout whether the
 * window or the stored cell holds the text that counts. The window may be destroyed and rebuilt
 * during editing, so nothing may rely on its handle staying the same.
 */
#include "grid/controls/edit/edit_control.h"

#include <algorithm>
#include <charconv>

#include "grid/controls/found_text.h"
#include "grid/engine/cells/child.h"
#include "grid/engine/cells/focus_lock.h"
#include "grid/engine/find_replace/find_replace_imp.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/control_ids.h"
#include "platform/clipboard/clipboard.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

// Shared by every edit control in the process. It is set while an input method composes a
// character, and Draw then leaves the window alone; loading a cell clears it.
BOOL GX_IME_COMPOSING = FALSE;

const GX_CONTROL_CLASS CGXEditControl::classCGXEditControl = {"CGXEditControl", &CGXStatic::classCGXStatic};

namespace {

// The high bit of the key state means that the key is down as of the message being handled.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

using FocusLock = CGXFocusLock;

// Empties the clipboard first, so a copy that puts nothing there leaves nothing behind.
void EmptyClipboardOf(CWnd* owner) {
  // OpenClipboard fails while another window holds the clipboard; the old contents then stay.
  if (::OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

// DT_LEFT is 0 and cannot be tested as a bit, so left is what remains. Right wins if both other
// bits are set.
UINT EditAlignment(UINT horizontal) {
  if (horizontal & DT_RIGHT) return ES_RIGHT;
  if (horizontal & DT_CENTER) return ES_CENTER;
  return ES_LEFT;
}

}  // namespace

// No window is made here; SetupForCell creates it when the first cell is loaded. The font and the
// pending input belong to this object.
CGXEditControl::CGXEditControl(CGXGridCore* pGrid, UINT nID)
    : CGXWindowCell(pGrid, nID), m_nWndID(nID), m_pFont(new CFont), m_rgbHighlight(::GetSysColor(COLOR_HIGHLIGHT)),
      m_psPendingInput(new CString) {}

CGXEditControl::~CGXEditControl() {
  // The window goes first, because its last messages still reach WindowProc, which uses the
  // members freed below.
  if (m_hWnd) DestroyWindow();
  delete m_psPendingInput;
  delete m_pFont;
}

const GX_CONTROL_CLASS* CGXEditControl::GetControlClass() const { return &classCGXEditControl; }
CRuntimeClass* CGXEditControl::GetWndRuntimeClass() { return RUNTIME_CLASS(CEdit); }

// ---- activation and showing -----------------------------------------------------------------------------------

void CGXEditControl::ShowInCell(BOOL bShow) {
  CGXWindowCell::ShowInCell(bShow);
  // A change between window and drawn text can change the room the cell needs, so its floating
  // over neighbours is worked out again.
  if (WindowExists() && m_bIsActive) {
    m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol));
    m_pGrid->EvalFloatCells(m_nRow, m_nCol, m_nRow, m_nCol);
  }
}

void CGXEditControl::SetModify(BOOL bModified) {
  // The modified flag lives in the edit window itself, so it is lost with the window unless it is
  // carried over, as UpdateEditStyle does.
  if (WindowExists()) SendMessage(EM_SETMODIFY, bModified);
}

BOOL CGXEditControl::GetModify() { return WindowExists() && SendMessage(EM_GETMODIFY); }

void CGXEditControl::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  // A composition begun in the cell edited before must not keep this one from being drawn.
  GX_IME_COMPOSING = FALSE;
  CGXStatic::SetupForCell(nRow, nCol);
  if (!WindowExists()) CreateEditWindow(0, nullptr);
  CGXStyle* style = GetCachedStyle();
  CString text = m_pGrid->GetStoredValueText(nRow, nCol);
  // Stored numbers use "." and the user edits them with the locale's separator, so the text is
  // converted before it is shown.
  if (style) LocalizeNumberText(text, style);
  m_bAutoSize = style && style->GetIncludeAutoSize() && style->GetAutoSize();
  // The first keystroke's change notice comes before the cell is drawn: fit the way the cell wraps.
  m_bWrapText = style && style->GetWrapText();
  SetValue(text);
  if (WindowExists()) {
    SetSel(0, -1);
    if (IsShownInCell()) LineScroll(255);
  }
  // This comes last so that filling the window does not count as an edit, which would make
  // StoreValue write the cell when it is left.
  SetModify(FALSE);
}

BOOL CGXEditControl::CreateEditWindow(DWORD dwStyle, const RECT* pRect) {
  const RECT rect = pRect ? *pRect : RECT{0, 0, 0, 0};
  const DWORD exStyle = m_nRTL > 0 ? WS_EX_RTLREADING : 0;
  // The style is kept as requested, for comparison in UpdateEditStyle. The 0 that SetupForCell
  // passes never equals a result of CalcEditStyle, which always has WS_CHILD, so the first fit of
  // a visible window rebuilds it.
  m_dwEditStyle = dwStyle;
  return CreateEx(exStyle, WC_EDIT, nullptr, dwStyle | WS_CHILD, rect, GetGridWnd(), m_nWndID);
}

void CGXEditControl::HideCaretAndFocus() {
  if (!WindowExists() || !IsWindowVisible()) return;
  // The lock covers the whole method, since both the focus change and the hiding can send focus
  // messages.
  FocusLock lock(m_pGrid);
  // The focus goes back to the grid, not to nowhere, when its window hides.
  if (::GetFocus() == m_hWnd && GetGridWnd()) GetGridWnd()->SetFocus();
  HideCaret();
  MoveWindow(CRect(0, 0, 0, 0), FALSE);
  ShowWindow(SW_HIDE);
}

BOOL CGXEditControl::GridHasFocus() {
  CWnd* grid = GetGridWnd();
  return grid && ::GetFocus() == grid->GetSafeHwnd();
}

// For focus changes the control makes itself; the lock is held only until this call returns.
void CGXEditControl::SetFocusLocked(CWnd* pWnd) {
  FocusLock lock(m_pGrid);
  pWnd->SetFocus();
}

// An editor that is already shown counts as success without asking again. Otherwise
// NotifyStartEditing can refuse, and the state is read back after showing rather than assumed.
BOOL CGXEditControl::StartEditing() {
  if (IsShownInCell()) return TRUE;
  if (!NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  return IsShownInCell();
}

void CGXEditControl::SetCaretAfterShow(int nStart, int nEnd) {
  // The selection is set before the style is fitted, because UpdateEditStyle carries it over into
  // a rebuilt window and scrolls it into view.
  SetSel(nStart, nEnd);
  UpdateEditStyle();
}

// ---- drawing --------------------------------------------------------------------------------------------------

void CGXEditControl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle) {
  // Only the active cell with its editor shown uses the window. Other cells, and everything
  // printed, are drawn as static text.
  if (!IsActiveAt(nRow, nCol) || !IsShownInCell() || m_pGrid->m_bPrintInProgress || !WindowExists()) {
    CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }
  // Moving or hiding the window now would disturb the composition in progress.
  if (GX_IME_COMPOSING) return;
  // Typing that changed the floating only needs the area around the live window redrawn. Hiding,
  // refitting and moving it would interrupt the typing. The flag serves for one drawing and is
  // cleared.
  if (m_bRefreshedByFloating && IsWindowVisible()) {
    RECT interior;
    GetInteriorRect(interior, nRow, nCol, &rect, &style);
    DrawBackground(pDC, rect, style);
    AddWindowRect(interior);
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    m_bRefreshedByFloating = FALSE;
    return;
  }
  HideCaretAndFocus();

  // The cell font at the grid's zoom, read back from the font the grid selects for the style.
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  // The font is read back while it is still selected in the device context, and the window then
  // gets its own copy of it.
  LOGFONT lf{};
  ::GetObject(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT), sizeof lf, &lf);
  delete m_pFont;
  m_pFont = new CFont;
  m_pFont->CreateFontIndirect(&lf);
  CGXGridParam* param = m_pGrid->GetParam();
  const bool blackWhite = m_pGrid->m_bPrintInProgress && param && param->GetProperties() &&
                          param->GetProperties()->m_bBlackWhite;
  m_rgbBackground = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();

  // The metrics belong to the selected font, so they are read before the old one is put back.
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  m_nLineHeight = tm.tmHeight + tm.tmExternalLeading;
  m_nMaxCharWidth = tm.tmMaxCharWidth;
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);

  CRect interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  const UINT horizontal = style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : DT_LEFT;
  // Without wrapping the window is exactly one line high and vertical alignment moves it. In an
  // interior 30 high with a line of 16, centring adds (30 - 16) / 2 = 7 to the top. A line taller
  // than the interior stays at the top.
  if (!style.GetWrapText()) {
    const UINT vertical = style.GetIncludeVerticalAlignment() ? style.GetVerticalAlignment() : DT_TOP;
    if (vertical == DT_VCENTER) interior.top += std::max(0, (interior.Height() - m_nLineHeight) / 2);
    else if (vertical == DT_BOTTOM && interior.bottom - m_nLineHeight > interior.top)
      interior.top = interior.bottom - m_nLineHeight;
    interior.bottom = interior.top + m_nLineHeight;
  }
  if (horizontal & DT_RIGHT) interior.right++;

  DrawBackground(pDC, rect, style);
  SetFont(m_pFont, TRUE);
  m_nAlignment = EditAlignment(horizontal);

  // These members must be current before the window is shown or focused, because those messages
  // run UpdateEditStyle, which builds the window style from them.
  m_bVertScrollBar = style.GetIncludeVerticalScrollbar() && style.GetVerticalScrollbar();
  m_bAutoSize = style.GetIncludeAutoSize() && style.GetAutoSize();
  m_bAllowEnter = style.GetAllowEnter();
  m_bWrapText = style.GetWrapText();
  m_nRTL = style.GetIncludeUserAttribute(GX_ATTR_RTL_READING)
               ? (int)style.GetUserAttribute(GX_ATTR_RTL_READING).GetLongValue()
               : 0;
  m_nMaxLength = style.GetIncludeMaxLength() ? style.GetMaxLength() : 0;

  ShowInCell(TRUE);
  // A length of 0 means that the cell sets no limit, and the edit window then applies its own
  // default.
  SendMessage(EM_LIMITTEXT, m_nMaxLength);
  MoveWindow(interior, FALSE);
  ShowWindow(SW_SHOW);
  SetReadOnly(IsReadOnly());
  // The editor takes the focus only from the grid, so a repaint does not pull it away from some
  // other window.
  if (GridHasFocus()) SetFocusLocked(this);

  ClipWindowToScrollingArea(m_hWnd, interior, nRow, nCol, pDC);

  UpdateWindow();
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  AddWindowRect(interior);
}

// ---- window style ---------------------------------------------------------------------------------------------

DWORD CGXEditControl::CalcEditStyle(RECT* pRect, int& nHeight) {
  // A forced left alignment overrides the cell's own while the text is edited.
  UINT alignment = m_bForceLeft ? ES_LEFT : m_nAlignment;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  CFont* old = m_pFont->GetSafeHandle() ? dc.SelectObject(m_pFont) : nullptr;
  const int width = dc.GetTextExtent(text, text.GetLength()).cx;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  const int h = tm.tmHeight + tm.tmExternalLeading;
  nHeight = h;
  DWORD edit = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
  if (m_bAllowEnter) edit |= ES_WANTRETURN;
  // Three layouts are possible: wrapped with a scrollbar, wrapped without one, or a single line
  // that scrolls sideways. Wrapping without a scrollbar needs more than a line and a third. With a
  // line of 15, a client height of 21 wraps because 21 - 5 > 15, and 20 does not.
  if (m_bWrapText && m_bVertScrollBar) {
    style |= WS_VSCROLL;
  } else if (!(m_bWrapText && client.Height() - h / 3 > h)) {
    edit |= ES_AUTOHSCROLL;
    // Text that comes within one widest character of filling the line is edited left-aligned. In a
    // client 100 wide with a widest character of 12, that starts above 88.
    if (width > client.Width() - tm.tmMaxCharWidth) alignment = ES_LEFT;
  }
  if (pRect) {
    *pRect = client;
    // The formatting rectangle is kept at least one line and one pixel high, even when the window
    // itself is lower.
    pRect->bottom = std::max<LONG>(pRect->bottom, pRect->top + h + 1);
  }
  // Window styles sit in the high word and edit styles in the low word, so the mask lets the two
  // sets be joined without overlap.
  return (style & 0xFFFF0000) | edit | alignment;
}

void CGXEditControl::UpdateEditStyle() {
  // A hidden window has no size to fit its style to.
  if (m_bUpdateEditStyle || !WindowExists() || !IsWindowVisible()) return;
  CRect format;
  int height = m_nLineHeight;
  const DWORD needed = CalcEditStyle(&format, height);
  m_nLineHeight = height;
  const bool rtl = (GetExStyle() & WS_EX_RTLREADING) != 0;
  bool recreated = false;
  // If style and reading direction still fit, moving the text rectangle is enough. Otherwise the
  // window is replaced, because layout styles such as wrapping are fixed when an edit window is
  // created.
  if (needed == m_dwEditStyle && rtl == (m_nRTL > 0)) {
    SetRectNP(&format);
  } else {
    // Destroying and creating the window sends messages that lead back here. The flag stops that
    // recursion until the new window is complete.
    m_bUpdateEditStyle = TRUE;
    // Everything read from here on exists only in the old window and has to be collected before it
    // is destroyed.
    const BOOL modified = GetModify();
    const BOOL readOnly = (GetStyle() & ES_READONLY) != 0;
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    CEdit::GetSel(start, end);
    const HFONT font = (HFONT)SendMessage(WM_GETFONT);
    CRect place;
    GetClientRect(&place);
    // CreateEditWindow expects the position relative to the grid, its parent, while the client
    // rectangle is relative to the window itself.
    MapWindowPoints(GetGridWnd(), &place);
    const bool hadFocus = ::GetFocus() == m_hWnd || GridHasFocus();
    HideCaret();
    MoveWindow(CRect(0, 0, 0, 0), FALSE);
    {
      FocusLock lock(m_pGrid);
      DestroyWindow();
      CreateEditWindow(needed, &place);
      SetRect(&format);
      SendMessage(WM_SETFONT, (WPARAM)font, TRUE);
      // Setting the text resets the selection and the modified flag, so both are restored after
      // it. Without the flag, StoreValue would drop the user's edit.
      SetWindowText(text);
      SetSel(start, end);
      SetModify(modified);
      SetReadOnly(readOnly);
      SendMessage(EM_LIMITTEXT, m_nMaxLength);
      // Cleared before the focus is given back: that message may run the method again, now against
      // the new window and its recorded style.
      m_bUpdateEditStyle = FALSE;
      HideCaret();
      UpdateWindow();
      ShowCaret();
      SendMessage(EM_SCROLLCARET);
      if (hadFocus) SetFocus();
    }
    recreated = true;
  }
  // Keep the caret's line in view.
  const int first = GetFirstVisibleLine();
  const int last = GetLastVisibleLine();
  int start = 0, end = 0;
  CEdit::GetSel(start, end);
  // Passing -1 asks for the line of the caret or of the selection's start. After a rebuild the
  // saved end of the selection is used instead.
  const int line = LineFromChar(recreated ? end : -1);
  if (line > last || line < first) {
    LineScroll(line > last ? line - last : line - first);
    HideCaret();
    SendMessage(EM_SCROLLCARET);
    UpdateWindow();
    ShowCaret();
  } else {
    SendMessage(EM_SCROLLCARET);
  }
}

int CGXEditControl::GetLastVisibleLine() {
  CRect client;
  GetClientRect(&client);
  const int fit = m_nLineHeight > 0 ? std::max(0, (int)client.Height() / m_nLineHeight) : 0;
  return GetFirstVisibleLine() + fit;
}

// Works from the drawn layout of the text and not from the window, so a click can be mapped to a
// character before the editor is shown. Callers take a negative result as no character hit.
int CGXEditControl::CharFromPoint(CPoint point) {
  CGXStyle* style = GetCachedStyle();
  CRect cell = m_pGrid->CalcRectFromRowCol(m_nRow, m_nCol);
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol, &cell, style);
  CString text;
  GetCurrentText(text);
  CWnd* grid = GetGridWnd();
  if (!grid) return -1;
  CDC* dc = grid->GetDC();
  const HFONT old = SelectStyleFont(dc, *style, nullptr);
  const UINT horizontal = style->GetIncludeHorizontalAlignment() ? style->GetHorizontalAlignment() : DT_LEFT;
  // DT_EDITCONTROL makes the layout follow that of a multiline edit control, so the hit matches
  // the character the window will show there.
  const UINT format = DT_EDITCONTROL | (style->GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE) | horizontal;
  const int hit =
      GxGetDrawingAndFormatting()->HitTestText(dc, text, text.GetLength(), interior, format, point.x, point.y);
  if (old) ::SelectObject(dc->GetSafeHdc(), old);
  grid->ReleaseDC(dc);
  return hit;
}

// ---- text in and out ------------------------------------------------------------------------------------------

void CGXEditControl::GetCurrentText(CString& sText) {
  // Emptied first, so an inactive control returns an empty text and not the caller's old one.
  sText.Empty();
  if (IsShownInCell() && WindowExists()) GetWindowText(sText);
  else if (m_bIsActive) FormatValueText(sText, m_nRow, m_nCol, nullptr, *GetCachedStyle());
}

void CGXEditControl::SetValueToGrid(const CString& sText) {
  if (!m_bIsActive || !WindowExists()) return;
  if (!IsShownInCell()) ShowInCell(TRUE);
  // A text that fails validation leaves the window as it was, yet the floating below is evaluated
  // in either case.
  if (ValidateWindowText(sText)) {
    SetWindowText(sText);
    // Set after the text, because setting a window's text clears the flag.
    SetModify(TRUE);
    NotifyTextChanged();
  }
  m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol));
  m_pGrid->EvalFloatCells(m_nRow, m_nCol, m_nRow, m_nCol);
}

BOOL CGXEditControl::GetValue(CString& sValue) {
  if (!m_bIsActive) return FALSE;
  GetCurrentText(sValue);
  return TRUE;
}

void CGXEditControl::SetValue(LPCTSTR pszValue) {
  if (!WindowExists()) return;
  // A null pointer means that the cell's stored value is loaded again, as ReplaceText does after
  // storing.
  const CString value = pszValue ? CString(pszValue) : m_pGrid->GetStoredValueText(m_nRow, m_nCol);
  CString text;
  if (m_bIsActive) FormatValueText(text, m_nRow, m_nCol, value, *GetCachedStyle());
  else text = value;
  SetWindowText(text);
  if (IsShownInCell()) {
    m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol));
    m_pGrid->EvalFloatCells(m_nRow, m_nCol, m_nRow, m_nCol);
  }
}

BOOL CGXEditControl::TestValueEmpty(ROWCOL, ROWCOL, const CGXStyle& style, BOOL bWantFilled) {
  // A style without a value counts as empty, the same as one with an empty text.
  const bool empty = !style.GetIncludeValue() || style.GetValue().IsEmpty();
  return bWantFilled ? !empty : empty;
}

BOOL CGXEditControl::NotifyEndEditing() {
  // The base class can refuse to end the editing; the floating is then left untouched.
  if (!CGXStatic::NotifyEndEditing()) return FALSE;
  m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol));
  return TRUE;
}

// Builds the text as it would be after the insertion, so that it can be validated before the
// window changes. For "abcd" with characters 1 to 3 selected, inserting "X" gives "aXd".
CString CGXEditControl::TextWithInsertion(const CString& sInsert) {
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  CEdit::GetSel(start, end);
  if (end < 0) return sInsert;
  // The bounds are held inside the text, with the end never before the start, so Left and Mid get
  // valid positions.
  start = std::clamp(start, 0, text.GetLength());
  end = std::clamp(end, start, text.GetLength());
  return text.Left(start) + sInsert + text.Mid(end);
}

BOOL CGXEditControl::TestInsertion(const CString& sText) { return ValidateWindowText(TextWithInsertion(sText)); }

void CGXEditControl::ReplaceSelection(LPCTSTR pszText) {
  if (!IsShownInCell()) {
    CGXStatic::ReplaceSelection(pszText);
    return;
  }
  if (IsReadOnly()) return;
  // Raised before the replacement, so the flag is already set when the change notice arrives and
  // listeners see a modified cell.
  SetModify(TRUE);
  ReplaceSel(pszText ? pszText : "", FALSE);
}

// The return value tells whether there is a real selection. Without one the caller still gets the
// whole text, together with FALSE.
BOOL CGXEditControl::GetSelectedText(CString& sText) {
  if (!IsShownInCell()) {
    GetCurrentText(sText);
    return FALSE;
  }
  CString text;
  GetWindowText(text);
  int start = 0, end = 0;
  CEdit::GetSel(start, end);
  if (start == end) {
    sText = text;
    return FALSE;
  }
  sText = end < 0 ? text.Mid(start) : text.Mid(start, end - start);
  return TRUE;
}

BOOL CGXEditControl::Copy() { return CGXStatic::Copy(); }

// ---- numbers --------------------------------------------------------------------------------------------------

BOOL CGXEditControl::IsNumberFormat(const CGXStyle* pStyle) {
  if (!pStyle || !pStyle->GetIncludeFormat()) return FALSE;
  // This list decides both display and storage, because NormalizeNumberText and LocalizeNumberText
  // both ask here. An id added to it makes typed text in such cells be parsed and stored as a
  // number.
  switch (pStyle->GetFormat()) {
    case 1: case 2: case 3: case 4: case 5: case 23: case 28: return TRUE;
    default: return FALSE;
  }
}

// Text and value are written only on success, so a caller can go on with the original text after
// FALSE.
BOOL CGXEditControl::NormalizeNumberText(CString& sText, const CGXStyle* pStyle, double* pValue) {
  double d = 0;
  if (!IsNumberFormat(pStyle) || !GxGetDrawingAndFormatting()->ParseNumber(sText, d)) return FALSE;
  // "%.14g" without the process's locale: the decimal point is always ".".
  char buf[64];
  // One byte of the buffer is held back, because to_chars writes no terminating null. Fourteen
  // significant digits drop binary noise, so 0.1 + 0.2 comes out as 0.3.
  const auto res = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::general, 14);
  *res.ptr = '\0';
  sText = buf;
  if (pValue) *pValue = d;
  return TRUE;
}

BOOL CGXEditControl::LocalizeNumberText(CString& sText, const CGXStyle* pStyle) {
  if (!IsNumberFormat(pStyle)) return FALSE;
  const TCHAR sep = GXGetLibraryState()->m_cDecimalSeparator;
  const int at = sText.Find('.');
  // Only the first "." is changed, so with a comma as separator "1.5" becomes "1,5".
  if (sep != '.' && at >= 0) sText.SetAt(at, sep);
  // TRUE says that the cell has a number format, even when nothing had to be replaced.
  return TRUE;
}

// ---- storing --------------------------------------------------------------------------------------------------

BOOL CGXEditControl::StoreValue() {
  CString text;
  // Nothing to store is a success, so that leaving an untouched cell goes through. The text is
  // read here, before the editor is hidden, because GetCurrentText takes it from the window only
  // while that is shown.
  if (!m_pStyle || !GetModify() || !GetValue(text)) return TRUE;
  // The style is needed below, after the control let go of it.
  CGXStyle* style = m_pStyle->Clone();
  ShowInCell(FALSE);
  FreeCachedStyle(TRUE);
  BOOL result;
  // In a number format, text that parses is stored as a number, with value and type set together.
  // Text that does not parse is stored as it was typed.
  if (NormalizeNumberText(text, style)) {
    CGXStyle number;
    number.SetValue(text);
    number.SetValueType(gxValueNumber);
    result = m_pGrid->SetStyleRange(CGXRange(m_nRow, m_nCol), &number, gxOverride);
  } else {
    result = m_pGrid->SetCellValue(m_nRow, m_nCol, text, kUpdateInvalidate);
  }
  delete style;
  return result;
}

// Stores a text given from outside the editor, without using the window. The order of the checks
// matters: AcceptText may rewrite the text, and the length limit and the number conversion then
// work on the result.
BOOL CGXEditControl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags,
                                 const CGXStyle* pStyle) {
  CGXStyle* scratch = nullptr;
  // Without a style from the caller the composed style of the cell is used. It is borrowed, so the
  // method has no early return and gives it back at the end.
  if (!pStyle) {
    scratch = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, scratch, TRUE);
    pStyle = scratch;
  }
  CString text = sText;
  BOOL result = FALSE;
  CGXGridParam* param = m_pGrid->GetParam();
  // The read-only state of the grid or the cell counts only while the grid's read-only option is
  // on.
  const bool readOnly = param && param->m_bReadOnlyOption &&
                        (m_pGrid->IsReadOnly() || (pStyle->GetIncludeReadOnly() && pStyle->GetReadOnly()));
  if (AcceptText(text, nRow, nCol, *pStyle) && !readOnly) {
    const int maxLength = pStyle->GetIncludeMaxLength() ? pStyle->GetMaxLength() : 0;
    // Lengths are counted in bytes. With a limit of 4 and "abc" followed by a two-byte character,
    // byte 4 lies inside that character, so the cut moves back to 3 and "abc" is stored. A text
    // cut this way is not converted to a number.
    if (maxLength > 0 && text.GetLength() > maxLength) {
      // Cut at a whole character so no half character is stored.
      int n = maxLength;
      while (n > 0 && ((BYTE)text[n] & 0xC0) == 0x80) n--;
      result = m_pGrid->SetCellValue(nRow, nCol, text.Left(n), flags);
    } else if (NormalizeNumberText(text, pStyle)) {
      CGXStyle number;
      number.SetValue(text);
      number.SetValueType(gxValueNumber);
      result = m_pGrid->SetStyleRange(CGXRange(nRow, nCol), &number, gxOverride);
    } else {
      result = m_pGrid->SetCellValue(nRow, nCol, text, flags);
    }
  }
  // A failure leaves every cell and editor as it was.
  if (scratch) m_pGrid->ReleaseScratchStyle(scratch);
  return result;
}

// ---- find and replace -----------------------------------------------------------------------------------------

BOOL CGXEditControl::FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  // An empty search text would match everywhere, so it is treated as not found.
  if (!state || state->strFindUpper.IsEmpty()) return FALSE;
  const int length = state->strFindUpper.GetLength();
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && WindowExists()) {
    CString text;
    GetWindowText(text);
    int start = 0, end = 0;
    CEdit::GetSel(start, end);
    // When case is ignored, the cell text is raised to upper case to compare with strFindUpper.
    if (!state->bCase) text.MakeUpper();
    // Starting one character after the selection's start keeps the hit already selected from being
    // found again. Searching "a" in "aaa" with the first character selected then finds position 1.
    const int at = text.Find(state->strFindUpper, bCurrentPos ? start : start + 1);
    if (at < 0) return FALSE;
    if (bSetCell) {
      m_pGrid->ScrollCellInView(nRow, nCol);
      SetSel(at, at + length);
    }
    return TRUE;
  }
  CString text;
  // A style supplied in the search state saves composing the cell's style again for this search.
  if (state->m_pStyle) {
    FormatValueText(text, nRow, nCol, nullptr, *state->m_pStyle);
  } else {
    CGXStyle* style = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
    FormatValueText(text, nRow, nCol, nullptr, *style);
    m_pGrid->ReleaseScratchStyle(style);
  }
  if (!state->bCase) text.MakeUpper();
  if (text.Find(state->strFindUpper) < 0) return FALSE;
  // The position in the formatted text is not used. Once the cell is shown, the search runs again
  // inside the window and selects the hit there, and it counts a hit at the current position.
  if (bSetCell)
    ShowFoundText(*this, nRow, nCol, GxFoundCellScroll::withFloatedCells,
                  [&] { FindText(pFindSettings, nRow, nCol, TRUE, TRUE); });
  return TRUE;
}

BOOL CGXEditControl::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state) return FALSE;
  // In the open editor only the text from the selection's start onward is replaced, and the part
  // before it is kept. For "one two one" with the selection at 4, replacing "one" with "1" gives
  // "one two 1". Any other cell is replaced from its beginning.
  const bool inWindow = IsActiveAt(nRow, nCol) && IsShownInCell() && WindowExists();
  CString text, prefix;
  if (inWindow) {
    GetWindowText(text);
    int start = 0, end = 0;
    CEdit::GetSel(start, end);
    start = std::clamp(start, 0, text.GetLength());
    prefix = text.Left(start);
    text = text.Mid(start);
  } else if (state->m_pStyle) {
    FormatValueText(text, nRow, nCol, nullptr, *state->m_pStyle);
  } else {
    CGXStyle* style = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
    FormatValueText(text, nRow, nCol, nullptr, *style);
    m_pGrid->ReleaseScratchStyle(style);
  }
  // The new text grows as it needs: a long cell text is replaced whole.
  CString result;
  // Without a match nothing is stored, so the cell stays untouched.
  if (!GxReplaceAllMatches(text, state->strFindUpper, state->bCase, state->strReplace, result)) return FALSE;
  const BOOL stored = m_pGrid->StoreTextFromControl(nRow, nCol, prefix + result, gxCopy, state->m_pStyle);
  // The editor shows what the cell now holds, so leaving it does not store the old text back.
  if (stored && inWindow) {
    SetValue(nullptr);
    SetModify(FALSE);
  }
  return stored;
}

// ---- change notices -------------------------------------------------------------------------------------------

BOOL CGXEditControl::ForwardCommand(WPARAM wParam, LPARAM lParam) { return OnCommand(wParam, lParam); }

BOOL CGXEditControl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Only notices from this window while it is shown count; others take the default route and cause
  // no floating or resizing.
  if (HIWORD(wParam) == EN_CHANGE && (HWND)lParam == m_hWnd && m_hWnd && IsShownInCell()) {
    NotifyTextChanged();
    m_pGrid->DelayFloatCells(CGXRange(m_nRow, m_nCol));
    // Floating and automatic sizing are alternatives: a text whose floating changed makes Draw
    // take its short path, and only otherwise is the cell resized.
    if (m_pGrid->EvalFloatCells(m_nRow, m_nCol, m_nRow, m_nCol)) {
      m_bRefreshedByFloating = TRUE;
    } else if (m_bAutoSize) {
      CGXRange range(m_nRow, m_nCol);
      // A covered cell is measured over its whole range and not over its first cell alone.
      m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, range);
      // Wrapped text grows downward, so the row height follows it; unwrapped text widens the
      // column.
      if (m_bWrapText) m_pGrid->ResizeRowHeightsToFit(range, kUpdateInvalidate, 10);
      else m_pGrid->ResizeColWidthsToFit(range, kUpdateInvalidate, 10);
      LineScroll(255);
    }
    return TRUE;
  }
  return CEdit::OnCommand(wParam, lParam);
}

// The edit window can change its own alignment or reading direction. The change is written into
// the cell's style, so that the next drawing does not undo it.
void CGXEditControl::OnEditStyleChanged(int nStyleType, const STYLESTRUCT* pStyle) {
  if (!IsShownInCell() || !pStyle) return;
  // The exclusive or leaves just the bits that differ, so a change of some unrelated style stores
  // nothing.
  const DWORD changed = pStyle->styleOld ^ pStyle->styleNew;
  CGXStyle* style = m_pGrid->TakeScratchStyle();
  bool store = false;
  if (nStyleType == GWL_STYLE && (changed & ES_RIGHT)) {
    style->SetHorizontalAlignment((pStyle->styleNew & ES_RIGHT) ? DT_RIGHT : DT_LEFT);
    store = true;
  } else if (nStyleType == GWL_EXSTYLE && (changed & WS_EX_RTLREADING)) {
    style->SetUserAttribute(GX_ATTR_RTL_READING, (pStyle->styleNew & WS_EX_RTLREADING) ? "1" : "0");
    store = true;
  }
  if (store) StoreStyle(m_nRow, m_nCol, style, gxOverride, gxStoreCell, nullptr);
  m_pGrid->ReleaseScratchStyle(style);
}

// ---- keys and characters offered by the grid ------------------------------------------------------------------

BOOL CGXEditControl::OnKeyDown(UINT nChar, UINT, UINT) {
  // Ctrl combinations are left to the grid.
  if (KeyHeld(VK_CONTROL)) return FALSE;
  bool home = nChar == VK_HOME;
  switch (nChar) {
    case VK_DELETE: {
      CGXGridParam* param = m_pGrid->GetParam();
      // Shift+Delete, a read-only cell and pasting of whole styles leave Delete unhandled here,
      // and either notification can refuse it as well.
      if ((param && param->m_bPasteStyles) || IsReadOnly() || KeyHeld(VK_SHIFT) || !NotifyDeleteRequest() ||
          !NotifyStartEditing())
        return FALSE;
      // The editor is shown before the text is cleared, and the code then falls through to the
      // Home branch, which puts the caret at 0.
      ShowInCell(TRUE);
      SetModify(TRUE);
      SetValueToGrid("");
      home = true;
      [[fallthrough]];
    }
    case VK_END:
    case VK_HOME: {
      // After Delete the editor is already shown, so NotifyStartEditing is not asked a second
      // time.
      if (!IsShownInCell() && !NotifyStartEditing()) return FALSE;
      if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
      ShowInCell(TRUE);
      const int at = home ? 0 : GetWindowTextLength();
      SetCaretAfterShow(at, at);
      // If no scrolling took place, the cell still has to be drawn for the editor to appear, so it
      // is refreshed.
      if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol)) Refresh();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CGXEditControl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Control characters and DEL are not text, so they are handed back unhandled.
  if (nChar < 32 || nChar == 127) return FALSE;
  return OnCharText(CString((char)nChar), nRepCnt, nFlags);
}

BOOL CGXEditControl::OnCharText(const CString& sText, UINT, UINT) {
  if (IsReadOnly() || !WindowExists()) return FALSE;
  if (IsShownInCell()) {
    // With the editor open the character is consumed even when validation refuses it, so the grid
    // does not process it a second time.
    if (ValidateWindowText(TextWithInsertion(sText))) {
      int start = 0, end = 0;
      CEdit::GetSel(start, end);
      // While this is set, FilterChar keeps the pending input, so messages caused by the insertion
      // cannot empty it.
      m_bInserting = TRUE;
      ReplaceSelection(sText);
      m_bInserting = FALSE;
      SetSel(start + sText.GetLength(), start + sText.GetLength());
    }
    return TRUE;
  }
  // With the editor closed, typing replaces the whole value. The character is therefore validated
  // alone and not joined to the old text, and only then is the start of editing announced.
  if (!ValidateWindowText(sText) || !NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  SetValueToGrid(sText);
  const int at = GetWindowTextLength();
  SetSel(at, at);
  Refresh();
  return TRUE;
}

// ---- mouse ----------------------------------------------------------------------------------------------------

BOOL CGXEditControl::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  if (WindowExists() && m_bIsActive) {
    const int hit = CharFromPoint(CPoint(x, y));
    CGXGridParam* param = m_pGrid->GetParam();
    const WORD options = param ? param->m_wCurrentCellOption : 0;
    // One option needs a character under the mouse, the other accepts any click. Without a hit the
    // whole text is selected instead of placing the caret.
    if (((hit >= 0 && (options & CGXGridParam::kActivateAtCaret)) || (options & CGXGridParam::kActivateAnyClick)) &&
        StartEditing()) {
      if (hit >= 0) SetSel(hit, hit);
      else SetSel(0, -1);
    }
    // The refresh runs Draw, which places the window and gives it the focus if the grid had it.
    if (IsShownInCell() && ::GetFocus() != m_hWnd) Refresh();
  }
  CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
  return TRUE;
}

BOOL CGXEditControl::OnLButtonDblClk(UINT nFlags, int x, int y) {
  CGXGridParam* param = m_pGrid->GetParam();
  // Applies only when the editor is hidden and the grid's double-click option is on; otherwise the
  // base class alone decides.
  if (WindowExists() && m_bIsActive && !IsShownInCell() && param &&
      (param->m_wCurrentCellOption & CGXGridParam::kActivateOnDblClk)) {
    if (StartEditing()) {
      const int hit = CharFromPoint(CPoint(x, y));
      if (hit >= 0) SetSel(hit, hit);
      else SetSel(0, -1);
      Refresh();
    }
    CGXStatic::OnLButtonDblClk(nFlags, x, y);
    return TRUE;
  }
  return CGXStatic::OnLButtonDblClk(nFlags, x, y);
}

// ---- the edit window ------------------------------------------------------------------------------------------

LRESULT CGXEditControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For key messages the low word of lParam is the repeat count and the high word the key flags.
  // The handlers join them again before passing the message on.
  const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
  switch (message) {
    case WM_GETDLGCODE: return CEdit::WindowProc(message, wParam, lParam) | kCellDlgCode;
    case WM_KEYDOWN: OnWndKeyDown((UINT)wParam, repeat, flags); return 0;
    case WM_CHAR: OnWndChar((UINT)wParam, repeat, flags); return 0;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle((HDC)wParam);
      CRect client;
      GetClientRect(&client);
      // White is painted first and the cell's interior over it, so a cell without an interior
      // still gets a defined background.
      dc->FillSolidRect(client, RGB(255, 255, 255));
      if (m_pStyle && m_pStyle->GetIncludeInterior()) m_pGrid->FillRectWithBrush(dc, client, m_pStyle->GetInterior());
      return 1;
    }
    case WM_SHOWWINDOW: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      // Runs after the default handling, because it may destroy this window and build another one
      // in its place.
      if (wParam) UpdateEditStyle();
      return result;
    }
    case WM_SETFOCUS: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      UpdateEditStyle();
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      PassKillFocusToGrid(CWnd::FromHandle((HWND)wParam));
      return result;
    }
    case WM_KEYUP: {
      // The grid is offered the key first. Only a key it leaves alone reaches the edit window and
      // a new fit of the style.
      if (m_pGrid->ProcessKeys(this, WM_KEYUP, (UINT)wParam, repeat, flags)) return 0;
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      if (wParam != VK_SHIFT && wParam != VK_HOME && wParam != VK_END && wParam != VK_DOWN && wParam != VK_UP)
        UpdateEditStyle();
      return result;
    }
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      if (m_pGrid->ProcessKeys(this, message, (UINT)wParam, repeat, flags)) return 0;
      break;
    case WM_LBUTTONDOWN:
      // Both coordinates are read as signed, since they can be negative outside the window.
      OnWndLButtonDown((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
      return 0;
    case WM_STYLECHANGED: {
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      OnEditStyleChanged((int)wParam, (const STYLESTRUCT*)lParam);
      return result;
    }
    // Swallowed so that the edit window's own context menu does not open.
    case WM_CONTEXTMENU: return 0;
    case WM_IME_STARTCOMPOSITION: GX_IME_COMPOSING = TRUE; break;
    case WM_IME_ENDCOMPOSITION: GX_IME_COMPOSING = FALSE; break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void CGXEditControl::OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const LPARAM lParam = MAKELPARAM(nRepCnt, nFlags);
  // A hidden editor has no caret to move, so the key goes to the grid.
  if (!IsShownInCell()) {
    m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return;
  }
  if (nChar == VK_SHIFT || nChar == VK_CONTROL) {
    DefWindowProc(WM_KEYDOWN, nChar, lParam);
    return;
  }
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  // Ctrl combinations skip the switch below and so go to the grid.
  bool toGrid = true;
  if (!KeyHeld(VK_CONTROL)) {
    CString text;
    GetWindowText(text);
    const int length = text.GetLength();
    int start = 0, end = 0;
    CEdit::GetSel(start, end);
    const bool rtl = (GetExStyle() & WS_EX_RTLREADING) != 0;
    const bool shift = KeyHeld(VK_SHIFT);
    switch (nChar) {
      // Up and Down stay in the editor while there is a line to move to. On the first or last line
      // they go to the grid, which can move to another cell.
      case VK_UP: toGrid = LineFromChar(start) <= 0; break;
      case VK_DOWN: toGrid = LineFromChar(end) + 1 >= GetLineCount(); break;
      // An arrow goes to the grid only when the text ends in that direction: Left at position 0,
      // Right at the end. With right-to-left reading the two ends swap.
      case VK_LEFT: toGrid = !(rtl ? start < length : end > 0); break;
      case VK_RIGHT: toGrid = !(rtl ? end > 0 : start < length); break;
      case VK_RETURN: toGrid = (GetStyle() & ES_WANTRETURN) == 0; break;
      case VK_TAB:
      case VK_ESCAPE:
      case VK_PRIOR:
      case VK_NEXT: toGrid = true; break;
      case VK_INSERT:
        if (shift) {
          // The cast selects the cell's own Paste, which would otherwise compete with the one from
          // CEdit.
          static_cast<CGXControl*>(this)->Paste();
          return;
        }
        toGrid = false;
        break;
      case VK_DELETE:
        // Without a selection, Shift+Delete falls through to the window and works as an ordinary
        // Delete.
        if (shift && start != end) {
          EmptyClipboardOf(this);
          static_cast<CGXControl*>(this)->Cut();
          return;
        }
        toGrid = false;
        break;
      // Function keys belong to the grid; everything else not listed is editing and stays in the
      // window.
      default: toGrid = nChar >= VK_F1 && nChar <= VK_F24;
    }
  }
  if (toGrid) m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
  else DefWindowProc(WM_KEYDOWN, nChar, lParam);
}

BOOL CGXEditControl::FilterChar(UINT nChar, UINT nRepCnt, UINT) {
  // An old candidate must not be inserted again when this character is refused. During an
  // insertion it is kept.
  if (!m_bInserting) m_psPendingInput->Empty();
  if (!m_bIsActive || !IsShownInCell()) return FALSE;
  // A read-only cell still accepts character 3, which is Ctrl+C, so its text can be copied.
  if ((IsReadOnly() || (GetStyle() & ES_READONLY)) && nChar != 3) return FALSE;
  if (nChar != VK_BACK && nRepCnt == 0) return FALSE;
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  CString candidate;
  // With Ctrl held the characters arrive as control codes: 3 copies, 0x16 pastes and 0x18 cuts.
  // FALSE with nothing pending tells OnWndChar that the work is already done.
  if (KeyHeld(VK_CONTROL)) {
    switch (nChar) {
      case 3:
        EmptyClipboardOf(this);
        Copy();
        return FALSE;
      case 0x16: static_cast<CGXControl*>(this)->Paste(); return FALSE;
      case 0x18:
        EmptyClipboardOf(this);
        static_cast<CGXControl*>(this)->Cut();
        return FALSE;
      case 10:
      case 13:
        // A line break from Ctrl+Enter needs both the window style that wants returns and a cell
        // that wraps.
        if (!(GetStyle() & ES_WANTRETURN) || !GetCachedStyle()->GetWrapText()) return FALSE;
        candidate = "\r\n";
        break;
      default: return TRUE;
    }
  } else {
    CString joined;
    if (GxCombineDbcsChar(nChar, joined, m_bLeadBytePending, m_sLeadBytes)) {
      if (joined.IsEmpty()) return FALSE;  // the rest of the character is still to come
      candidate = joined;
    } else {
      // Control characters such as Backspace go straight to the edit window, which handles them
      // itself.
      if (nChar < 32) return TRUE;
      candidate = CString((char)nChar);
    }
  }
  const CString result = TextWithInsertion(candidate);
  const UINT limit = (UINT)SendMessage(EM_GETLIMITTEXT);
  // The limit applies to the whole resulting text, so typing over a selection can still succeed in
  // a full cell.
  if (limit && (UINT)result.GetLength() > limit) return FALSE;
  // The complete text is validated and not just the new character. Only an accepted candidate is
  // left pending for OnWndChar to insert.
  if (!ValidateWindowText(result)) {
    OnRejectedText(candidate);
    return FALSE;
  }
  *m_psPendingInput = candidate;
  return FALSE;
}

void CGXEditControl::OnWndChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_bRefreshedByFloating = FALSE;
  // TRUE means that the character goes to the edit window and then to the grid. Otherwise whatever
  // FilterChar left pending is inserted here, and an empty pending text means that nothing remains
  // to be done.
  if (FilterChar(nChar, nRepCnt, nFlags)) {
    DefWindowProc(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
    m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
  } else if (!m_psPendingInput->IsEmpty()) {
    int start = 0, end = 0;
    CEdit::GetSel(start, end);
    // The copy outlives the insertion, because its length positions the caret afterwards.
    const CString input = *m_psPendingInput;
    m_bInserting = TRUE;
    ReplaceSelection(input);
    // The change notice raised by the insertion set this flag. The grid is repainted at once, so
    // that Draw takes its short path while the flag still stands.
    if (m_bRefreshedByFloating) {
      SetSel(0, 0);
      if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
    }
    // The caret goes right after the inserted text, measured from the old selection's start, which
    // the insertion replaced.
    SetSel(start + input.GetLength(), start + input.GetLength());
    m_bInserting = FALSE;
  }
  m_bRefreshedByFloating = FALSE;
}

void CGXEditControl::OnWndLButtonDown(UINT nFlags, CPoint point) {
  // The old selection is saved first, because the default handling of the click collapses it.
  int start = 0, end = 0;
  CEdit::GetSel(start, end);
  const bool wasHidden = !IsShownInCell();
  DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
  ShowInCell(TRUE);
  if (wasHidden) Refresh();
  int s = 0, e = 0;
  CEdit::GetSel(s, e);
  // A plain click inside the old selection may begin a drag of that text. With 2 to 6 selected and
  // a click at 4, the selection is restored for the grid's drag start.
  if (start != end && s == e && s >= start && s <= end) {
    SetSel(start, end);
    m_pGrid->OnTextDragStart(m_nRow, m_nCol);
    // The caret moves to the clicked position only if this cell is still current and being edited,
    // since a drag can have changed that.
    if (m_bIsActive && IsShownInCell() && m_pGrid->IsCurrentCell(m_nRow, m_nCol)) SetSel(s, e);
  }
}
