/*
 * Variants of the text cell that override only the steps where they differ: one masks its text,
 * the others give up a strip at the right edge to a scroll bar, a button or a pair of arrows.
 * GetInteriorRect takes the strip off the text area, AddBorderToSize adds it to the size where a
 * child button needs it, and LayoutChildren widens the interior again to place the buttons there.
 * The spin cell also keeps state: a mouse press loads its limits from the style, and the button
 * click that follows steps the window text with them.
 */
#include "grid/controls/edit/edit_variants.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "grid/controls/children/arrow_buttons.h"
#include "grid/controls/children/hot_spot_button.h"
#include "grid/engine/grid_core.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXPasswordControl::classCGXPasswordControl = {"CGXPasswordControl",
                                                                      &CGXEditControl::classCGXEditControl};
const GX_CONTROL_CLASS CGXVScrollEdit::classCGXVScrollEdit = {"CGXVScrollEdit", &CGXEditControl::classCGXEditControl};
const GX_CONTROL_CLASS CGXHotSpotEdit::classCGXHotSpotEdit = {"CGXHotSpotEdit", &CGXEditControl::classCGXEditControl};
const GX_CONTROL_CLASS CGXSpinEdit::classCGXSpinEdit = {"CGXSpinEdit", &CGXEditControl::classCGXEditControl};

// ---- password -------------------------------------------------------------------------------------------------

CGXPasswordControl::CGXPasswordControl(CGXGridCore* pGrid) : CGXEditControl(pGrid, GX_CONTROL_PASSWORD) {
  m_bRefreshOnSetCurrentCell = TRUE;
}

const GX_CONTROL_CLASS* CGXPasswordControl::GetControlClass() const { return &classCGXPasswordControl; }

// ES_PASSWORD works only in single-line edit windows, so the multi-line bit the base may have set
// has to go.
DWORD CGXPasswordControl::CalcEditStyle(RECT* pRect, int& nHeight) {
  return (CGXEditControl::CalcEditStyle(pRect, nHeight) & ~(DWORD)ES_MULTILINE) | ES_PASSWORD;
}

BOOL CGXPasswordControl::CreateEditWindow(DWORD dwStyle, const RECT* pRect) {
  if (!CGXEditControl::CreateEditWindow(dwStyle, pRect)) return FALSE;
  SetPasswordChar(m_chPassword);
  return TRUE;
}

BOOL CGXPasswordControl::FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue,
                                         const CGXStyle& style) {
  const BOOL result = CGXEditControl::FormatValueText(sResult, nRow, nCol, pszValue, style);
  if (m_bMask) {
    // One mark per character, not per byte.
    int chars = 0;
    // In UTF-8 every byte after the first of a character has the form 10xxxxxx and is skipped: "é"
    // is the bytes C3 A9 and counts once, so it gets one mark.
    for (int i = 0; i < sResult.GetLength(); i++)
      if (((BYTE)sResult[i] & 0xC0) != 0x80) chars++;
    sResult = CString(m_chPassword, chars);
  }
  return result;
}

void CGXPasswordControl::SetValue(LPCTSTR pszValue) {
  // With the mask off, FormatValueText yields the real text while the base sets the value;
  // otherwise the marks themselves could end up as the content. The edit window hides the text on
  // its own through its password character. The flag must be back on before the cell is next
  // drawn.
  m_bMask = FALSE;
  CGXEditControl::SetValue(pszValue);
  m_bMask = TRUE;
  if (m_hWnd) SetPasswordChar(m_chPassword);
}

// Reports the command as handled without touching the clipboard, so the clear text can't leave the
// cell this way.
BOOL CGXPasswordControl::Copy() { return TRUE; }
BOOL CGXPasswordControl::Cut() { return TRUE; }
BOOL CGXPasswordControl::TestValueEmpty(ROWCOL, ROWCOL, const CGXStyle&, BOOL) { return FALSE; }

// Hands the press straight to the window's own processing and bypasses the base class's click
// handling.
void CGXPasswordControl::OnWndLButtonDown(UINT nFlags, CPoint point) {
  DefWindowProc(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// ---- vertical scroll bar --------------------------------------------------------------------------------------

CGXVScrollEdit::CGXVScrollEdit(CGXGridCore* pGrid) : CGXEditControl(pGrid, GX_CONTROL_SCROLL_EDIT) {}

const GX_CONTROL_CLASS* CGXVScrollEdit::GetControlClass() const { return &classCGXVScrollEdit; }

DWORD CGXVScrollEdit::CalcEditStyle(RECT* pRect, int& nHeight) {
  // Must precede the base call, which works out the style, and it also makes GetInteriorRect leave
  // room for the bar from then on.
  SetVertScrollBar(TRUE);
  return CGXEditControl::CalcEditStyle(pRect, nHeight);
}

RECT& CGXVScrollEdit::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                      const CGXStyle* pStyle) {
  CGXEditControl::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  if (pStyle && m_bVertScrollBar) rect.right -= ::GetSystemMetrics(SM_CXVSCROLL);
  return rect;
}

// ---- hot spot -------------------------------------------------------------------------------------------------

CGXHotSpotEdit::CGXHotSpotEdit(CGXGridCore* pGrid) : CGXEditControl(pGrid, GX_CONTROL_HOTSPOT_EDIT) {
  m_pButton = new CGXHotSpotButton(this);
  AddChild(m_pButton);
}

const GX_CONTROL_CLASS* CGXHotSpotEdit::GetControlClass() const { return &classCGXHotSpotEdit; }

RECT& CGXHotSpotEdit::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                      const CGXStyle* pStyle) {
  CGXEditControl::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  // The 13 pixels here, in AddBorderToSize and in LayoutChildren must stay equal, or the button
  // and the text drift apart.
  rect.right -= 13;
  return rect;
}

SIZE& CGXHotSpotEdit::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return CGXEditControl::AddBorderToSize(size, cx + 13, cy, style);
}

void CGXHotSpotEdit::LayoutChildren(ROWCOL, ROWCOL, const RECT& rectInterior) {
  // The button sits at the right of the static interior, which the text's interior leaves free.
  CRect outer(rectInterior);
  outer.right += 13;
  // With an interior of 0 to 87 across and 20 high, outer.right is 100 and the button spans 86 to
  // 99. It is 13 high, less than 19, so it moves down one pixel to 1 to 14. In a cell 10 high it
  // is clipped to 10 and stays at the top.
  CRect button(outer.right - 14, outer.top, outer.right - 1, outer.top + 13);
  button.IntersectRect(&button, &outer);
  if (button.Height() < outer.Height() - 1) button.OffsetRect(0, 1);
  m_pButton->SetRect(button);
}

void CGXHotSpotEdit::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXEditControl::SetupForCell(nRow, nCol);
  m_pButton->Invalidate();
}

// ---- spin -----------------------------------------------------------------------------------------------------

CGXSpinEdit::CGXSpinEdit(CGXGridCore* pGrid) : CGXEditControl(pGrid, GX_CONTROL_SPIN_EDIT) {
  m_pUpButton = new CGXUpArrowButton(this);
  m_pDownButton = new CGXDownArrowButton(this);
  AddChild(m_pUpButton);
  AddChild(m_pDownButton);
}

const GX_CONTROL_CLASS* CGXSpinEdit::GetControlClass() const { return &classCGXSpinEdit; }

RECT& CGXSpinEdit::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect,
                                   const CGXStyle* pStyle) {
  CGXEditControl::GetInteriorRect(rect, nRow, nCol, pCellRect, pStyle);
  rect.right -= 14;
  return rect;
}

SIZE& CGXSpinEdit::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return CGXEditControl::AddBorderToSize(size, cx + 14, cy, style);
}

void CGXSpinEdit::LayoutChildren(ROWCOL, ROWCOL, const RECT& rectInterior) {
  CRect outer(rectInterior);
  outer.right += 14;
  CRect strip(outer.right - 15, outer.top + 1, outer.right - 1, outer.bottom - 1);
  strip.IntersectRect(&strip, &outer);
  // For an interior 21 high the strip runs from 1 to 20 and the middle is 1 + 19 / 2 = 10, so the
  // lower arrow gets the odd pixel.
  const int middle = strip.top + strip.Height() / 2;
  m_pUpButton->SetRect(CRect(strip.left, strip.top, strip.right, middle));
  m_pDownButton->SetRect(CRect(strip.left, middle, strip.right, strip.bottom));
}

void CGXSpinEdit::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXEditControl::SetupForCell(nRow, nCol);
  m_pUpButton->Invalidate();
  m_pDownButton->Invalidate();
  GetCachedStyle();
}

namespace {

// A text read as a whole number from its leading digits (0 without any), held to 32 bits.
LONG ReadLong(const CString& sText) {
  // strtoll stops at its own 64-bit limits on overflow, so even a 30-digit number reaches the
  // clamp with the right sign and ends at the 32-bit limit.
  const long long v = std::strtoll(sText, nullptr, 10);
  return (LONG)std::clamp<long long>(v, INT_MIN, INT_MAX);
}

}  // namespace

// An absent or empty attribute means no limit, which the m_bHas flags keep apart from a limit of
// 0. Text without leading digits still counts as set and reads as 0. Any non-zero wrap value turns
// wrapping on.
void CGXSpinEdit::ReadSpinAttributes() {
  const CGXStyle* style = GetCachedStyle();
  auto text = [&](UINT id) {
    CString s;
    if (style->GetIncludeUserAttribute((WORD)id)) style->GetUserAttributeText((WORD)id, s);
    return s;
  };
  m_nWrap = ReadLong(text(GX_ATTR_SPIN_WRAP));
  const CString min = text(GX_ATTR_SPIN_MIN), max = text(GX_ATTR_SPIN_MAX), start = text(GX_ATTR_SPIN_START);
  m_bHasMin = !min.IsEmpty();
  m_nMin = m_bHasMin ? ReadLong(min) : 0;
  m_bHasMax = !max.IsEmpty();
  m_nMax = m_bHasMax ? ReadLong(max) : 0;
  m_bHasStart = !start.IsEmpty();
  m_nStart = m_bHasStart ? ReadLong(start) : 0;
}

// With limits 1 to 10, "10" stepped up stays 10, or becomes 1 when wrapping is on; wrapping needs
// the opposite limit to be set. An empty text takes the start value in either direction without a
// step, or counts as 0 when there is none. The final limits also pull in stray values: "50"
// stepped down gives 49, then 10.
LONG CGXSpinEdit::Step(const CString& sText, BOOL bUp) const {
  // In 64 bits, so a step past either end of the 32-bit range stays at that end.
  long long v;
  if (!m_bHasStart || !sText.IsEmpty()) {
    v = ReadLong(sText);
    if (bUp) {
      if (!m_bHasMax || v < m_nMax) v++;
      else if (m_nWrap && m_bHasMin) v = m_nMin;
    } else {
      if (!m_bHasMin || v > m_nMin) v--;
      else if (m_nWrap && m_bHasMax) v = m_nMax;
    }
  } else {
    v = m_nStart;
  }
  if (m_bHasMin && v < m_nMin) v = m_nMin;
  if (m_bHasMax && v > m_nMax) v = m_nMax;
  return (LONG)std::clamp<long long>(v, INT_MIN, INT_MAX);
}

BOOL CGXSpinEdit::OnLButtonDown(UINT nFlags, int x, int y, UINT nExtra) {
  // Read before the press is passed on, because Step relies on these fields when the click
  // arrives; changed attributes thus apply from the next press.
  ReadSpinAttributes();
  return CGXStatic::OnLButtonDown(nFlags, x, y, nExtra);
}

void CGXSpinEdit::OnChildButtonClicked(CGXChild* pChild) {
  // Taken before ShowInCell changes the answer: it decides whether the grid is asked for
  // permission to edit and which redraw follows at the end.
  const BOOL wasShown = IsShownInCell();
  if (!wasShown && !NotifyStartEditing()) return;
  ShowInCell(TRUE);
  if (!m_hWnd) return;
  CString text;
  GetWindowText(text);
  GetCachedStyle();
  // A read-only cell still opens and passes the click to the base, but its text stays as it is.
  if (!IsReadOnly()) {
    CString value;
    value.Format("%ld", (long)Step(text, pChild == m_pUpButton));
    SetWindowText(value);
    // Text set by the program doesn't mark an edit window as modified, so the change is flagged
    // here, before the notification goes out.
    SetModify(TRUE);
    NotifyTextChanged();
    SetSel(0, -1);
  }
  if (wasShown) UpdateEditStyle();
  else Refresh();
  CGXEditControl::OnChildButtonClicked(pChild);
}

void CGXSpinEdit::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle spin;
  // The numeric attributes are themselves edited in spin cells, while the wrap switch gets a check
  // box.
  spin.SetControlId(GX_CONTROL_SPIN_EDIT).SetWrapText(FALSE);
  pStylesMap->AddUserAttribute(GX_ATTR_SPIN_MIN, &spin);
  pStylesMap->AddUserAttribute(GX_ATTR_SPIN_MAX, &spin);
  pStylesMap->AddUserAttribute(GX_ATTR_SPIN_START, &spin);
  CGXStyle check;
  check.SetControlId(GX_CONTROL_CHECKBOX_3D).SetVerticalAlignment(DT_VCENTER).SetHorizontalAlignment(DT_CENTER);
  pStylesMap->AddUserAttribute(GX_ATTR_SPIN_WRAP, &check);
}
