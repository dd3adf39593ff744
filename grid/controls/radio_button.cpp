/*
 * Shows the lines of a choice list as radio buttons and keeps the picked line's zero-based index
 * as the cell's value. LayoutChoices computes the rectangles for drawing and for the click test
 * alike, so that a click lands on what is shown. Clicks and the space bar both end in the virtual
 * SelectChoice: CGXRadioButton writes to the grid at once, whereas CGXRadioButtonEx changes its
 * cached style and marks itself modified, leaving the grid to StoreValue. CurrentStyle is virtual
 * to match, so the shared input code starts from the pending value.
 */
#include "grid/controls/radio_button.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "grid/controls/check_box.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/base/screen_scale.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"
#include "platform/window/window_constants.h"

const GX_CONTROL_CLASS CGXRadioButton::classCGXRadioButton = {"CGXRadioButton", &CGXControl::classCGXControl};
// The modify-state variant is a control of its own, not a kind of CGXRadioButton.
const GX_CONTROL_CLASS CGXRadioButtonEx::classCGXRadioButtonEx = {"CGXRadioButtonEx", &CGXControl::classCGXControl};

namespace {

// Sizes of the classic screen, grown with the screen's scale.
constexpr int kClassicButton = 13;
int Button() { return platform::ScaleToScreen(kClassicButton); }
// Measured from the choice's left edge: 3 of indent, 13 of button and 2 of gap make the 18.
int TextIndent() { return platform::ScaleToScreen(18); }
int ButtonIndent() { return platform::ScaleToScreen(3); }
int Gap() { return platform::ScaleToScreen(2); }

// The non-empty lines of the style's choice list.
std::vector<CString> Choices(const CGXStyle& style) {
  std::vector<CString> out;
  if (!style.GetIncludeChoicesList()) return out;
  const char* p = style.GetChoicesList();
  while (*p) {
    const size_t n = std::strcspn(p, "\r\n");
    // Blank lines take no index: "A\n\nB" gives A as 0 and B as 1.
    if (n) out.emplace_back(p, (int)n);
    p += n;
    while (*p == '\r' || *p == '\n') p++;
  }
  return out;
}

// The selection: the value's leading digits (none give 0); no value or an empty one selects nothing (-1).
int Selection(const CGXStyle& style) {
  if (!style.GetIncludeValue() || style.GetValue().IsEmpty()) return -1;
  const char* p = style.GetValue();
  // "2 items" selects 2, while "x" and "-1" select 0 because their first character is no digit.
  // The limit keeps the result within an int where long is wider.
  return std::isdigit((unsigned char)*p) ? (int)std::min(std::strtol(p, nullptr, 10), 0x7FFFFFFFL) : 0;
}

// Measures the font currently selected into the DC, so callers select the cell's font first. If
// the metrics can't be had, the zeroed structure leads to the minimum of 12.
int RowHeight(CDC* pDC) {
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  return std::max<int>(12, tm.tmHeight + tm.tmExternalLeading);
}

// Only the exact text "1" switches the option on; other text, such as "01", leaves it off.
BOOL AttributeIsOne(const CGXStyle& style, UINT nId) {
  CString s;
  style.GetUserAttributeText((WORD)nId, s);
  return s == "1";
}

// Each choice in its row (vertical) or after the other (horizontal); the text after its button, or before it.
std::vector<GX_RADIO_CHOICE> Lay(CDC* pDC, const CRect& interior, const std::vector<CString>& choices,
                                 BOOL bHorizontal, BOOL bTextFirst) {
  // At a scale of 1, from x = 0 with a text 30 wide, a horizontal choice has its button at 3 to 16
  // and its label at 18 to 48; with the text first the label is at 3 to 33 and the button at 35 to
  // 48. Both give a slot of 3 to 48, and the next choice starts at x = 50.
  std::vector<GX_RADIO_CHOICE> out;
  const int h = RowHeight(pDC);
  int x = interior.left;
  for (size_t i = 0; i < choices.size(); i++) {
    GX_RADIO_CHOICE c;
    c.text = choices[i];
    const int top = bHorizontal ? interior.top : interior.top + (int)i * h;
    const int tw = pDC->GetTextExtent(c.text).cx;
    const int buttonTop = top + (h - Button()) / 2;
    if (bTextFirst) {
      c.label.SetRect(x + ButtonIndent(), top, x + ButtonIndent() + tw, top + h);
      c.button.SetRect(c.label.right + Gap(), buttonTop, c.label.right + Gap() + Button(), buttonTop + Button());
    } else {
      c.button.SetRect(x + ButtonIndent(), buttonTop, x + ButtonIndent() + Button(), buttonTop + Button());
      // A vertical label runs to the interior's right edge, so a click beside a short text still
      // picks its row.
      c.label.SetRect(x + TextIndent(), top, bHorizontal ? x + TextIndent() + tw : interior.right, top + h);
    }
    c.slot.UnionRect(&c.button, &c.label);
    // The slot takes the full row height, so a click just above or below the button counts as
    // well.
    c.slot.top = top, c.slot.bottom = top + h;
    if (bHorizontal) x = c.slot.right + Gap();
    out.push_back(c);
  }
  return out;
}

}  // namespace

CGXRadioButton::CGXRadioButton(CGXGridCore* pGrid, BOOL bDraw3dFrame) : CGXControl(pGrid), m_bDraw3dFrame(bDraw3dFrame) {}

const GX_CONTROL_CLASS* CGXRadioButton::GetControlClass() const { return &classCGXRadioButton; }

const CGXStyle& CGXRadioButton::CurrentStyle() { return m_pGrid->GetCellStyle(m_nRow, m_nCol); }

std::vector<GX_RADIO_CHOICE> CGXRadioButton::LayoutChoices(CDC* pDC, const CRect& interior, const CGXStyle& style) {
  std::vector<GX_RADIO_CHOICE> laid = Lay(pDC, interior, Choices(style), FALSE, FALSE);
  // The count reflects the latest layout, whether that was made for drawing or for a click.
  m_nRadioBtns = (int)laid.size();
  return laid;
}

// Takes the first way that applies: the theme's radio button, a circle drawn with pen and brush
// when printing, or a picture from the bitmap strip on the screen.
void CGXRadioButton::DrawButton(CDC* pDC, const CRect& button, BOOL bSelected, const CGXStyle& style) {
  {
    CGXDCTheme theme(pDC, u"BUTTON");
    if (theme) {
      const BOOL disabled = style.GetIncludeEnabled() && !style.GetEnabled();
      // Gives 1 for unselected and 5 for selected, and 4 and 8 for the same two when disabled, as
      // the theme numbers its radio button states.
      const int state = (bSelected ? 5 : 1) + (disabled ? 3 : 0);
      GxDrawThemeBackground(theme.Get(), pDC->GetSafeHdc(), 2, state, &button, nullptr);
      return;
    }
  }
  if (m_pGrid->m_bPrintInProgress || pDC->IsPrinting()) {
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = pDC->SelectObject(&pen);
    // The hollow brush leaves the cell's background visible inside the circle.
    CBrush* oldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Ellipse(button);
    if (bSelected) {
      CBrush dot(RGB(0, 0, 0));
      pDC->SelectObject(&dot);
      CRect inner = button;
      // Four units off every side leave a dot of 5 in a button of 13.
      inner.DeflateRect(4, 4);
      pDC->Ellipse(inner);
      // The dot's brush is destroyed at the end of this block, so it has to leave the DC first.
      pDC->SelectObject(oldBrush);
    } else {
      pDC->SelectObject(oldBrush);
    }
    pDC->SelectObject(oldPen);
    return;
  }
  // The strip is loaded at the first need and kept for later drawings. If loading fails the button
  // is left out, but its label is still drawn.
  if (!m_strip.GetSafeHandle() && !GxLoadSysColorBitmap(&m_strip, GX_IDB_RADIO_BUTTONS)) return;
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return;
  CBitmap* old = mem.SelectObject(&m_strip);
  // The strip holds unselected and selected without the frame, then the same two with it; a
  // selected button with the frame is number 3 and starts at pixel 39.
  const int index = (bSelected ? 1 : 0) + (m_bDraw3dFrame ? 2 : 0);
  // The strip's buttons are of the classic size: each of their pixels a block of whole pixels.
  pDC->StretchBlt(button.left, button.top, Button(), Button(), &mem, index * kClassicButton, 0, kClassicButton,
                  kClassicButton, SRCCOPY);
  // A bitmap can be in only one memory DC at a time, so the kept strip must be released for the
  // next button.
  mem.SelectObject(old);
}

void CGXRadioButton::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                          const CGXStyle* pStandardStyle) {
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  CGXGridParam* param = m_pGrid->GetParam();
  const BOOL blackWhite = m_pGrid->m_bPrintInProgress && param && param->GetProperties() &&
                          param->GetProperties()->m_bBlackWhite;
  const COLORREF text = blackWhite ? RGB(0, 0, 0) : style.GetTextColor();
  const COLORREF back = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();
  DrawBackground(pDC, rect, style, FALSE);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(text);
  pDC->SetBkColor(back);
  if (style.GetIncludeChoicesList()) {
    const int selected = Selection(style);
    RECT interior;
    GetInteriorRect(interior, nRow, nCol, &rect, &style);
    // Uses the font selected above, which decides row height and text widths; the click handler
    // selects the same cell's font for its own layout.
    const std::vector<GX_RADIO_CHOICE> laid = LayoutChoices(pDC, interior, style);
    for (size_t i = 0; i < laid.size(); i++) {
      // With nothing selected the index is -1, which matches no button, and neither does an index
      // past the end of the list.
      DrawButton(pDC, laid[i].button, (int)i == selected, style);
      CRect label = laid[i].label;
      // Cuts a label that would run out of the interior, as horizontal choices can.
      label.IntersectRect(&label, &interior);
      pDC->DrawText(laid[i].text, &label, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
}

SIZE& CGXRadioButton::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL, ROWCOL, const CGXStyle& style,
                                      const CGXStyle* pStandardStyle, BOOL) {
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  const std::vector<CString> choices = Choices(style);
  int width = 0;
  for (const CString& c : choices) width = std::max<int>(width, pDC->GetTextExtent(c).cx);
  const int height = RowHeight(pDC) * (int)choices.size();
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
  // Two choices 30 and 50 wide in rows of 16 ask, at a scale of 1, for 50 + 18 + 4 = 72 by 32 + 4
  // = 36 before borders.
  return AddBorderToSize(size, width + TextIndent() + 4, height + 4, style);
}

// Writes straight into the grid's cell, so no edit stays pending in the control.
BOOL CGXRadioButton::SelectChoice(int nIndex, UINT nStoreFlags) {
  CString value;
  value.Format("%d", nIndex);
  m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, gxStoreCell, nStoreFlags);
  return TRUE;
}

BOOL CGXRadioButton::OnLButtonUp(UINT nFlags, int x, int y, UINT nHitState) {
  if ((nHitState & 0x40) && !IsReadOnly()) {
    // Works on a copy, because selecting a choice can change the style that CurrentStyle refers
    // to.
    const CGXStyle style = CurrentStyle();
    const RECT cell = m_pGrid->CalcCoveredRectFromCell(m_nRow, m_nCol);
    RECT interior;
    GetInteriorRect(interior, m_nRow, m_nCol, &cell, &style);
    CClientDC dc(GetGridWnd());
    // Prepares the DC through the grid before measuring, since the layout is made anew here and
    // not kept from the last drawing.
    m_pGrid->OnGridPrepareDC(&dc);
    const HFONT oldFont = SelectStyleFont(&dc, style, nullptr);
    const std::vector<GX_RADIO_CHOICE> laid = LayoutChoices(&dc, interior, style);
    if (oldFont) dc.SelectObject(CFont::FromHandle(oldFont));
    int hit = -1;
    for (size_t i = 0; i < laid.size() && hit < 0; i++)
      if (laid[i].slot.PtInRect(CPoint(x, y))) hit = (int)i;
    // A click on the choice already selected changes nothing, and the editing notice goes out only
    // once a real change is certain.
    if (hit >= 0 && hit != Selection(style) && NotifyStartEditing()) SelectChoice(hit, 2);
  }
  // The base class gets the click whether or not a choice was hit.
  return CGXControl::OnLButtonUp(nFlags, x, y, nHitState);
}

BOOL CGXRadioButton::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (CGXControl::ProcessKeys(nMessage, nChar, nRepCnt, nFlags)) return TRUE;
  if (nMessage != WM_CHAR || nChar != ' ' || IsReadOnly()) return FALSE;
  const CGXStyle style = CurrentStyle();
  const int count = (int)Choices(style).size();
  // Starts from -1 when nothing is selected, so with three choices repeated presses go 0, 1, 2 and
  // back to 0. A stored index beyond the list also wraps to 0.
  int next = Selection(style) + 1;
  if (next >= count) next = 0;
  return SelectChoice(next, 2);
}

// ---- the modify-state variant -------------------------------------------------------------------------------------

CGXRadioButtonEx::CGXRadioButtonEx(CGXGridCore* pGrid, BOOL bDraw3dFrame) : CGXRadioButton(pGrid, bDraw3dFrame) {}

const GX_CONTROL_CLASS* CGXRadioButtonEx::GetControlClass() const { return &classCGXRadioButtonEx; }
void CGXRadioButtonEx::ShowInCell(BOOL bShow) { GxShowModifyState(this, m_bShown, bShow); }
BOOL CGXRadioButtonEx::IsShownInCell() { return m_bShown; }
void CGXRadioButtonEx::SetModify(BOOL bModified) { m_bModified = bModified; }
BOOL CGXRadioButtonEx::GetModify() { return m_bModified; }
BOOL CGXRadioButtonEx::StoreValue() { return GxStoreModifiedValue(this, m_pStyle, m_bModified); }
BOOL CGXRadioButtonEx::WantsCoveredCellClicks() { return TRUE; }

void CGXRadioButtonEx::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXControl::SetupForCell(nRow, nCol);
  GetCachedStyle();
  // A change made in the previous cell must not count as one for this cell.
  m_bModified = FALSE;
}

// While the control is shown the cached style holds the pick not yet stored, so a second press of
// the space bar moves on from that pick and not from the grid's old value.
const CGXStyle& CGXRadioButtonEx::CurrentStyle() {
  return m_bShown ? *GetCachedStyle() : CGXRadioButton::CurrentStyle();
}

void CGXRadioButtonEx::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle orientation;
  // The list order matters: AttributeIsOne looks for "1", the zero-based index of the second
  // entry, so "Vertical" has to stay first.
  orientation.SetControlId(GX_CONTROL_CHOICE_COMBO_ZERO_BASED).SetChoicesList("Vertical\nHorizontal");
  pStylesMap->AddUserAttribute(GX_ATTR_RADIO_ORIENTATION, &orientation);
  CGXStyle side;
  side.SetControlId(GX_CONTROL_CHOICE_COMBO_ZERO_BASED).SetChoicesList("Left\nRight");
  pStylesMap->AddUserAttribute(GX_ATTR_RADIO_TEXT_SIDE, &side);
}

// Differs from the base class only in reading the two attributes. It does not call the base
// version, so it has to set the count itself.
std::vector<GX_RADIO_CHOICE> CGXRadioButtonEx::LayoutChoices(CDC* pDC, const CRect& interior, const CGXStyle& style) {
  std::vector<GX_RADIO_CHOICE> laid = Lay(pDC, interior, Choices(style), AttributeIsOne(style, GX_ATTR_RADIO_ORIENTATION),
                                          AttributeIsOne(style, GX_ATTR_RADIO_TEXT_SIDE));
  m_nRadioBtns = (int)laid.size();
  return laid;
}

void CGXRadioButtonEx::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                            const CGXStyle* pStandardStyle) {
  // The one control also draws other cells, so the cached style replaces the given one only at the
  // active cell.
  const CGXStyle& shown = m_bShown && IsActiveAt(nRow, nCol) ? *GetCachedStyle() : style;
  CGXRadioButton::Draw(pDC, rect, nRow, nCol, shown, pStandardStyle);
}

void CGXRadioButtonEx::KeptValueChanged() {
  m_pGrid->RedrawCell(m_nRow, m_nCol);
  // The flag is set before the notice goes out, so a handler that asks GetModify already gets
  // TRUE.
  SetModify(TRUE);
  NotifyTextChanged();
}

// The store flags are ignored because nothing is written to the grid here.
BOOL CGXRadioButtonEx::SelectChoice(int nIndex, UINT) {
  if (!m_bShown) {
    // The first change asks whether editing may begin; a refusal leaves the value and the shown
    // state as they were.
    if (!NotifyStartEditing()) return FALSE;
    // Must come before the new value, since CurrentStyle and Draw look at the cached style only
    // while the control is shown.
    ShowInCell(TRUE);
  }
  CString value;
  value.Format("%d", nIndex);
  GetCachedStyle()->SetValue(value);
  KeptValueChanged();
  return TRUE;
}

BOOL CGXRadioButtonEx::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The space bar is handled in the base class, which comes back to this class's SelectChoice.
  if (CGXRadioButton::ProcessKeys(nMessage, nChar, nRepCnt, nFlags)) return TRUE;
  if (nMessage != WM_KEYDOWN || nChar != VK_DELETE || !m_bShown) return FALSE;
  // An empty value is read by Selection as -1, so no button stays marked. Like a pick, it remains
  // in the cached style until it is stored.
  GetCachedStyle()->SetValue("");
  KeptValueChanged();
  return TRUE;
}
