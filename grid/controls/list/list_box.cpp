/*
 * Shows a cell's choices as a list, either painted straight into the grid or through a real list
 * box window laid over the cell. SetupForCell readies the hidden window for a cell; a click or key
 * that is allowed to start editing turns on the shown state and asks for a repaint. It is Draw
 * that then fills, places and shows the window, so code that needs the window in position must
 * paint first. Selections come back as commands through ForwardCommand, and StoreValue writes the
 * selected line to the grid when m_bModified is set.
 */
#include "grid/controls/list/list_box.h"

#include <algorithm>

#include "grid/controls/combo/choice_lines.h"
#include "grid/controls/combo/combo_box.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXListBox::classCGXListBox = {"CGXListBox", &CGXControl::classCGXControl};

namespace {

// Measuring, painting and filling the window all take their lines from here, so a line has the
// same index in each. A style without a choices list gives no lines.
std::vector<CString> ChoiceLines(const CGXStyle& style) {
  if (!style.GetIncludeChoicesList()) return {};
  return GxSplitChoiceLines(style.GetChoicesList());
}

bool BlackWhitePrinting(CGXGridCore* grid) {
  CGXGridParam* param = grid->GetParam();
  return grid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite;
}

}  // namespace

// m_pFont is owned here: Draw replaces it each time it shows the window, and the destructor
// deletes it.
CGXListBox::CGXListBox(CGXGridCore* pGrid, UINT nID)
    : CGXWindowCell(pGrid, nID), m_nWndID(nID), m_pFont(new CFont), m_rgbHighlight(::GetSysColor(COLOR_HIGHLIGHT)) {}

CGXListBox::~CGXListBox() {
  // The window goes before the font, since it draws with m_pFont.
  if (m_hWnd) DestroyWindow();
  delete m_pFont;
}

const GX_CONTROL_CLASS* CGXListBox::GetControlClass() const { return &classCGXListBox; }
CRuntimeClass* CGXListBox::GetWndRuntimeClass() { return RUNTIME_CLASS(CListBox); }

// Half the sizing frame's width, but at least 2: a frame of 8 gives 4, a frame of 3 gives 2.
int CGXListBox::FrameMargin() { return std::max(2, ::GetSystemMetrics(SM_CXFRAME) / 2); }

// ---- control interface ----------------------------------------------------------------------------------------

void CGXListBox::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXControl::SetupForCell(nRow, nCol);
  // The window is made once and reused for later cells. Later methods test m_hWnd because the
  // result of the creation is not checked here.
  if (!m_hWnd) CreateListWindow();
  GetCachedStyle();
  ShowInCell(FALSE);
  m_bModified = FALSE;
}

// A read-only cell is set up afresh and its modified flag cleared, so the call succeeds without
// writing. Otherwise the selected line replaces the cell's value; with no line selected the stored
// text is empty. The result of SetValueRange is passed on, so a refused store is seen by the
// caller.
BOOL CGXListBox::StoreValue() {
  if (IsReadOnly()) {
    SetupForCell(m_nRow, m_nCol);
    m_bModified = FALSE;
    Refresh();
  }
  // The shown state ends before the value is stored, so the repaint that follows takes the painted
  // branch of Draw. The window still exists, and its selection can still be read.
  ShowInCell(FALSE);
  if (m_pStyle && m_bModified) {
    CString text;
    const int sel = m_hWnd ? GetCurSel() : -1;
    if (sel >= 0) GetText(sel, text);
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), text, gxOverride, gxStoreCell, kUpdateInvalidate);
  }
  return TRUE;
}

RECT& CGXListBox::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                  const CGXStyle* pStyle) {
  CGXControl::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  // The left side loses the full margin and the right side half of it: a margin of 4 takes 4 and 2
  // pixels. AddBorderToSize adds the same 6 back, so the two must change together.
  const int b = FrameMargin();
  rect.left += b;
  rect.right -= b / 2;
  return rect;
}

SIZE& CGXListBox::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  const int b = FrameMargin();
  return CGXControl::AddBorderToSize(size, cx + b + b / 2, cy, style);
}

// As wide as the widest choice and as high as all of them together, plus 4 pixels each way. Three
// lines of 16 pixels need 52 before the borders; without choices 4 by 4 is left.
SIZE& CGXListBox::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                  const CGXStyle* pStandardStyle, BOOL) {
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  int width = 0, height = 0;
  for (const CString& line : ChoiceLines(style)) {
    width = std::max<int>(width, pDC->GetTextExtent(line, line.GetLength()).cx);
    height += tm.tmHeight + tm.tmExternalLeading;
  }
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  return AddBorderToSize(size, width + 4, height + 4, style);
}

// Has two branches: for the active, shown cell outside printing it puts the list box window in
// place, and for other cells it paints the lines itself.
void CGXListBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                      const CGXStyle* pStandardStyle) {
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && m_hWnd && !m_pGrid->m_bPrintInProgress) {
    // A repaint of the cell while its list is up keeps the line the user picked.
    const int picked = IsWindowVisible() ? GetCurSel() : -1;
    // The picked line has to be read before this call, which hides the window, and before
    // FillList, which empties it.
    HideCaretAndFocus();
    m_bModified = TRUE;
    const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
    // The style's font is selected only to read its description back from the device context. The
    // window needs a font of its own that lasts beyond this paint, so one is built from that
    // description.
    LOGFONT lf{};
    ::GetObject(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT), sizeof lf, &lf);
    if (old) ::SelectObject(pDC->GetSafeHdc(), old);
    delete m_pFont;
    m_pFont = new CFont;
    m_pFont->CreateFontIndirect(&lf);
    m_rgbBackground = BlackWhitePrinting(m_pGrid) ? RGB(255, 255, 255) : style.GetInterior().GetColor();
    DrawBackground(pDC, rect, style);
    CRect interior;
    GetInteriorRect(interior, nRow, nCol, &rect, &style);
    if (style.GetIncludeHorizontalAlignment() && (style.GetHorizontalAlignment() & DT_RIGHT)) interior.right++;
    SetFont(m_pFont, FALSE);
    ShowInCell(TRUE);
    // FillList selects the line of the stored value, so the user's pick is put back after it, not
    // before.
    FillList();
    if (picked >= 0) SetCurSel(picked);
    // The window was shrunk to nothing when hidden; moving it before showing it keeps it from
    // appearing at the wrong size.
    MoveWindow(interior, FALSE);
    ShowWindow(SW_SHOW);
    ClipWindowToScrollingArea(m_hWnd, interior, nRow, nCol, pDC);
    UpdateWindow();
    // The list takes the focus only if the grid has it, so a repaint does not pull it from
    // elsewhere. A list that was focused handed it to the grid in HideCaretAndFocus and gets it
    // back here.
    if (m_pGrid->GridHasFocus()) {
      CGXScopedFlag lock(m_pGrid->m_bIgnoreFocus);
      SetFocus();
    }
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddWindowRect(interior);
    return;
  }
  if (rect.Width() < 2 || rect.Height() < 2) return;
  const bool blackWhite = BlackWhitePrinting(m_pGrid);
  DrawBackground(pDC, rect, style);
  const int oldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = pDC->SetTextColor(blackWhite ? RGB(0, 0, 0) : style.GetTextColor());
  CRect interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  interior.left += 2;
  const HFONT old = SelectStyleFont(pDC, style, pStandardStyle);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  // At least 1, because the interior height is divided by it below.
  const int lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  const std::vector<CString> lines = ChoiceLines(style);
  if (!lines.empty()) {
    const CString& value = style.GetValue();
    // The whole text must match, and among equal lines the first one is highlighted. Without a
    // match nothing is highlighted and painting starts at the first line.
    const auto found = std::find(lines.begin(), lines.end(), value);
    const int highlighted = found == lines.end() ? -1 : (int)(found - lines.begin());
    // The highlighted line is kept in view: it becomes the last line that fits.
    const int fit = std::max(1, interior.Height() / lineHeight);
    const int first = highlighted >= fit ? highlighted - fit + 1 : 0;
    const UINT format =
        (style.GetIncludeHorizontalAlignment() ? style.GetHorizontalAlignment() : DT_LEFT) | DT_SINGLELINE;
    for (int i = first; i < (int)lines.size(); i++) {
      CRect line(interior.left, interior.top + (i - first) * lineHeight, interior.right,
                 interior.top + (i - first + 1) * lineHeight);
      // A line that would be cut off at the bottom is left out, so a cell lower than one line
      // shows no text at all.
      if (line.bottom > interior.bottom) break;
      pDC->DrawText(lines[i], line, format);
      // Inverting comes after the text so that text and background swap together.
      if (i == highlighted) pDC->InvertRect(line);
    }
  }
  if (old) ::SelectObject(pDC->GetSafeHdc(), old);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  DrawCellFrame(pDC, rect, style);
}

// While the list is shown the answer is its selected line, or empty text with none selected;
// otherwise the base class answers.
void CGXListBox::GetCurrentText(CString& sText) {
  sText.Empty();
  if (!IsShownInCell() || !m_hWnd) {
    CGXControl::GetCurrentText(sText);
    return;
  }
  const int sel = GetCurSel();
  if (sel >= 0) GetText(sel, sText);
}

void CGXListBox::SetValueToGrid(const CString& sText) {
  if (!m_bIsActive || !m_hWnd) return;
  if (!IsShownInCell()) ShowInCell(TRUE);
  if (ValidateWindowText(sText)) {
    SetWindowText(sText);
    m_bModified = TRUE;
    NotifyTextChanged();
  }
}

void CGXListBox::HideCaretAndFocus() {
  if (!m_hWnd) return;
  // The focus goes back to the grid, not to nowhere, when the list hides.
  if (::GetFocus() == m_hWnd)
    if (CWnd* grid = GetGridWnd()) {
      CGXScopedFlag lock(m_pGrid->m_bIgnoreFocus);
      grid->SetFocus();
    }
  HideCaret();
  MoveWindow(CRect(0, 0, 0, 0), FALSE);
  ShowWindow(SW_HIDE);
}

// Presses the mouse in the list at the point clicked in the grid. The point is made relative to
// the interior, where Draw puts the window: x = 130 with the interior starting at 104 becomes 26.
// The button-up must follow the button-down, as a list box holds the mouse capture until the
// release. Posted messages wait in the queue until the current one is done; sent ones finish
// before this returns.
void CGXListBox::ClickIntoWindow(UINT nFlags, int x, int y, BOOL bPost) {
  ShowInCell(TRUE);
  Refresh();
  // The window is placed by the cell's painting: paint now, then press where the user clicked.
  if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol);
  const LPARAM at = MAKELPARAM(x - interior.left, y - interior.top);
  if (bPost) {
    PostMessage(WM_LBUTTONDOWN, nFlags | MK_LBUTTON, at);
    PostMessage(WM_LBUTTONUP, nFlags, at);
  } else {
    SendMessage(WM_LBUTTONDOWN, nFlags | MK_LBUTTON, at);
    SendMessage(WM_LBUTTONUP, nFlags, at);
  }
}

BOOL CGXListBox::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  CGXGridParam* param = m_pGrid->GetParam();
  // When editing may not start, the click ends here with FALSE and the base class does not see it.
  // A click into an activated cell is sent, so the selection is made before the base class runs.
  if (!(nExtra & 2) && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateByClick) && m_hWnd &&
      m_bIsActive) {
    if (!NotifyStartEditing()) return FALSE;
    ClickIntoWindow(nFlags, x, y, FALSE);
  }
  CGXControl::OnLButtonUp(nFlags, x, y, nExtra);
  return TRUE;
}

BOOL CGXListBox::OnLButtonDblClk(UINT nFlags, int x, int y) {
  CGXGridParam* param = m_pGrid->GetParam();
  // Applies only while the list is not yet shown. Unlike a single click, a refused start of
  // editing still passes the double click to the base class and reports it as handled.
  if (!IsShownInCell() && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateOnDblClk) && m_hWnd &&
      m_bIsActive) {
    if (NotifyStartEditing()) ClickIntoWindow(nFlags, x, y, TRUE);
    CGXControl::OnLButtonDblClk(nFlags, x, y);
    return TRUE;
  }
  return CGXControl::OnLButtonDblClk(nFlags, x, y);
}

BOOL CGXListBox::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  GetCachedStyle();
  // The message is tested first, so other key messages do not ask to start editing.
  if (nMessage != WM_KEYDOWN || !NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  CGXControl::ProcessKeys(nMessage, nChar, nRepCnt, nFlags);
  // The window appears only when the cell is painted, so the cell is refreshed here if
  // ScrollCellInView reports FALSE.
  if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow)) Refresh();
  return TRUE;
}

// A list box sends its notifications to its parent, the grid's window; this is the way back to the
// cell.
BOOL CGXListBox::ForwardCommand(WPARAM wParam, LPARAM lParam) { return OnCommand(wParam, lParam); }

// ---- window side --------------------------------------------------------------------------------------------------

void CGXListBox::FillList() {
  const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  ResetContent();
  for (const CString& line : ChoiceLines(style)) AddString(line);
  CString shown;
  FormatValueText(shown, m_nRow, m_nCol, nullptr, style);
  // SelectString takes the first line that begins with the text, ignoring case, whereas the
  // painted list highlights only an exact match.
  if (!shown.IsEmpty()) SelectString(-1, shown);
}

BOOL CGXListBox::CreateListWindow() {
  // Starts hidden and empty-sized, to be placed by Draw. LBS_NOTIFY is what makes the selection
  // changes reach OnCommand, and leaving out LBS_SORT keeps the lines in the order of the choices.
  return CreateEx(0, "LISTBOX", nullptr, WS_CHILD | LBS_NOTIFY | WS_HSCROLL | WS_VSCROLL, CRect(0, 0, 0, 0),
                  GetGridWnd(), m_nWndID);
}

BOOL CGXListBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Windows sends this notification for the user's changes, not for SetCurSel or SelectString, so
  // refilling the list in Draw does not pass here. In a read-only cell the change is swallowed
  // without being marked.
  if (HIWORD(wParam) == LBN_SELCHANGE && m_hWnd && (HWND)lParam == m_hWnd) {
    if (!IsReadOnly()) {
      m_bModified = TRUE;
      NotifyTextChanged();
    }
    return TRUE;
  }
  return CListBox::OnCommand(wParam, lParam);
}

// Splits the keys between grid and list: Ctrl combinations, function keys and those listed in the
// switch go to the grid, while the rest, such as Up, Down, Home and End, move within the list.
void CGXListBox::OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  bool toGrid = ctrl;
  switch (nChar) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_DELETE: toGrid = true; break;
    default:
      if (nChar >= VK_F1 && nChar <= VK_F24) toGrid = true;
  }
  if (toGrid) m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
  else DefWindowProc(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

LRESULT CGXListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
  switch (message) {
    case WM_GETDLGCODE: return CListBox::WindowProc(message, wParam, lParam) | kCellDlgCode;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle((HDC)wParam);
      CRect client;
      GetClientRect(&client);
      // White goes down first for styles that include no interior. Returning 1 tells Windows that
      // the background is done.
      dc->FillSolidRect(client, RGB(255, 255, 255));
      if (m_pStyle && m_pStyle->GetIncludeInterior()) m_pGrid->FillRectWithBrush(dc, client, m_pStyle->GetInterior());
      return 1;
    }
    case WM_KEYDOWN: OnWndKeyDown((UINT)wParam, repeat, flags); return 0;
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // The grid is offered these keys first; the list box sees only those it does not take.
      if (m_pGrid->ProcessKeys(this, message, (UINT)wParam, repeat, flags)) return 0;
      break;
    case WM_KILLFOCUS: {
      // The list box finishes its own handling before the grid learns which window receives the
      // focus.
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      PassKillFocusToGrid(CWnd::FromHandle((HWND)wParam));
      return result;
    }
  }
  return CListBox::WindowProc(message, wParam, lParam);
}
