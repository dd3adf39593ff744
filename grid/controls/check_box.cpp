/*
 * Draws a check box with an optional label in a grid cell and turns clicks and the space bar into
 * new cell values. The cell's text is the only record of the state: it is compared with a checked
 * and an unchecked text taken from the style, and drawing, toggling and text input all go by that
 * comparison. Mouse handling depends on order: button-down computes the box rectangle, and the
 * move, release and double-click handlers test the pointer against it. The base class writes each
 * toggle straight to the grid. The derived class collects toggles in a cached style and writes
 * them only when its value is stored.
 */
#include "grid/controls/check_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "grid/controls/static_control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/dc_theme.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"
#include "platform/window/window_constants.h"

const GX_CONTROL_CLASS CGXCheckBox::classCGXCheckBox = {"CGXCheckBox", &CGXControl::classCGXControl};
const GX_CONTROL_CLASS CGXCheckBoxEx::classCGXCheckBoxEx = {"CGXCheckBoxEx", &CGXCheckBox::classCGXCheckBox};

namespace {

// An absent or empty attribute falls back to "1", so an empty cell value can never count as
// checked.
CString CheckedText(const CGXStyle& style) {
  CString s;
  style.GetUserAttributeText(GX_ATTR_CHECKBOX_CHECKED, s);
  return s.IsEmpty() ? CString("1") : s;
}

CString UncheckedText(const CGXStyle& style) {
  CString s;
  style.GetUserAttributeText(GX_ATTR_CHECKBOX_UNCHECKED, s);
  return s.IsEmpty() ? CString("0") : s;
}

// The include flag is tested first, so a style that does not set the tri-state attribute counts as
// two-state.
BOOL IsTriState(const CGXStyle& style) { return style.GetIncludeTriState() && style.GetTriState(); }

// The result is a set of DT_ flags shared by box placement and label drawing. Attributes the style
// does not set add nothing, which leaves 0, that is left and top.
UINT AlignFlags(const CGXStyle& style) {
  UINT flags = 0;
  if (style.GetIncludeHorizontalAlignment()) flags |= style.GetHorizontalAlignment();
  if (style.GetIncludeVerticalAlignment()) flags |= style.GetVerticalAlignment();
  return flags;
}

CString Label(const CGXStyle& style) { return style.GetIncludeChoicesList() ? style.GetChoicesList() : CString(); }

}  // namespace

CGXCheckBox::CGXCheckBox(CGXGridCore* pGrid, BOOL bDraw3d, UINT nBitmapResourceId, UINT nPrintResourceId)
    : CGXControl(pGrid), m_bDraw3d(bDraw3d), m_rectBox(0, 0, 0, 0) {
  // A resource id of 0 asks for the default. The screen strip then depends on the 3D flag and the
  // library's shell setting, whereas the print strip defaults to the flat one in either case.
  m_nBitmapResourceId = nBitmapResourceId ? nBitmapResourceId
                        : !bDraw3d        ? GX_IDB_CHECKBOX_FLAT
                        : GXGetLibraryState()->m_bNewShell ? GX_IDB_CHECKBOX_NEW_LOOK
                                                           : GX_IDB_CHECKBOX_3D;
  m_nPrintResourceId = nPrintResourceId ? nPrintResourceId : GX_IDB_CHECKBOX_FLAT;
}

CGXCheckBox::~CGXCheckBox() { FreeBitmaps(); }

const GX_CONTROL_CLASS* CGXCheckBox::GetControlClass() const { return &classCGXCheckBox; }

void CGXCheckBox::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  pStylesMap->AddUserAttribute(GX_ATTR_CHECKBOX_CHECKED, nullptr);
  pStylesMap->AddUserAttribute(GX_ATTR_CHECKBOX_UNCHECKED, nullptr);
}

// ---- state, value and toggle ----------------------------------------------------------------------------------

WORD CGXCheckBox::GetCheckState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) {
  WORD state = 0;
  if (IsActiveAt(nRow, nCol)) {
    state |= GX_CHECK_CURRENT;
    if (m_bPressed) state |= GX_CHECK_PRESSED;
  }
  // A disabled cell borrows the pressed look. This affects the drawing only, because m_bPressed is
  // left alone.
  if (style.GetIncludeEnabled() && !style.GetEnabled()) state |= GX_CHECK_PRESSED;
  const CString& value = style.GetValue();
  // A two-state box treats everything but the checked text as unchecked. A tri-state box showing
  // "abc" or an empty value gets neither bit, and the drawing code reads the missing bits as the
  // third state.
  if (value == CheckedText(style)) state |= GX_CHECK_CHECKED;
  else if (!IsTriState(style) || value == UncheckedText(style)) state |= GX_CHECK_UNCHECKED;
  return state;
}

// With the default texts a two-state box goes "1", "0", "1", and a tri-state box goes "1", "0",
// empty, "1". A value that matches neither text becomes checked on the first toggle.
CString CGXCheckBox::ToggledValue(const CString& sOld, const CGXStyle& style) {
  if (sOld == CheckedText(style)) return UncheckedText(style);
  if (IsTriState(style) && sOld == UncheckedText(style)) return CString();
  return CheckedText(style);
}

// Either the control as a whole or the style of its current cell can forbid changes.
BOOL CGXCheckBox::IsCellReadOnly() {
  if (IsReadOnly()) return TRUE;
  const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  return style.GetIncludeReadOnly() && style.GetReadOnly();
}

const CGXStyle& CGXCheckBox::CurrentStyle() { return m_pGrid->GetCellStyle(m_nRow, m_nCol); }

// The start-editing notification comes first and can refuse the toggle. The base handler runs
// last, when the grid already holds the new value.
void CGXCheckBox::OnChildButtonClicked(CGXChild* pChild) {
  if (!NotifyStartEditing() || IsCellReadOnly()) return;
  const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  const CString value = ToggledValue(style.GetValue(), style);
  m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, gxStoreCell, kUpdateNow);
  CGXControl::OnChildButtonClicked(pChild);
}

// No text is refused. In a tri-state cell, text that matches neither state, ignoring case, is
// emptied and so becomes the third state; a two-state cell keeps it as typed.
BOOL CGXCheckBox::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  if (IsTriState(style) && sText.CompareNoCase(CheckedText(style)) != 0 &&
      sText.CompareNoCase(UncheckedText(style)) != 0)
    sText.Empty();
  return TRUE;
}

// ---- geometry -------------------------------------------------------------------------------------------------

CRect& CGXCheckBox::CalcBoxRect(CRect& rectBox, CDC* pDC, CRect rect, LPCTSTR pszLabel, UINT nAlign) {
  // The font of the label must already be selected into pDC, since the label's extent moves a
  // centred or right-aligned box. Here b is the height used for vertical placement, and w is the
  // width of the box, a gap of half a box and the label.
  const int s = m_nCheckBoxSize;
  int b = s, w = s;
  if (pszLabel && *pszLabel) {
    TEXTMETRIC tm{};
    pDC->GetTextMetrics(&tm);
    b = std::min<int>(s, tm.tmHeight + tm.tmInternalLeading);
    w = s * 3 / 2 + pDC->GetTextExtent(pszLabel, (int)std::strlen(pszLabel)).cx;
  }
  // f is the free height, negative when the cell is lower than the box. For a box size of 13
  // without a label in a cell 100 wide and 20 high, f is 7: the default place is (3, 3) from the
  // corner, and centring both ways gives (43, 3).
  const int f = rect.Height() - b;
  int x = rect.left + 3, y = rect.top + std::min(3, std::max(f, 0));
  if (nAlign & DT_CENTER) x = rect.left + std::max((rect.Width() - w) / 2, 0);
  else if (nAlign & DT_RIGHT) x = rect.left + std::max(rect.Width() - w, 0);
  if (nAlign & DT_VCENTER) y = rect.top + std::max(std::abs(f) / 2, 0);
  else if (nAlign & DT_BOTTOM) y = rect.top + std::max(f, 0);
  // The box is cut at the right and bottom edges of the cell, so callers must expect a width or
  // height below the box size.
  rectBox.SetRect(x, y, std::min<int>(rect.right, x + s), std::min<int>(rect.bottom, y + s));
  return rectBox;
}

SIZE& CGXCheckBox::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                   const CGXStyle* pStandardStyle, BOOL) {
  const int s = m_nCheckBoxSize, m = CGXStatic::GetMargin();
  // The label wraps within the covered block's width.
  CGXRange block(nRow, nCol);
  m_pGrid->GetCoveredCellsRowCol(nRow, nCol, block);
  const int cellWidth = m_pGrid->CalcSumOfColWidths(block.left, block.right);
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  const CString label = Label(style);
  int width = 0, height = 0;
  auto measure = [&](const char* p, int n) {
    const CSize e = pDC->GetTextExtent(p, n);
    width = std::max<int>(width, e.cx);
    height += e.cy;
  };
  if (!label.IsEmpty() && style.GetWrapText()) {
    int starts[CGXDrawingAndFormatting::nMaxDrawLines], lens[CGXDrawingAndFormatting::nMaxDrawLines];
    // The wrapping width is what remains after the box, 6 pixels of spacing and both margins, and
    // is kept at 1 or more for very narrow columns. The large bottom keeps height from limiting
    // the line breaks.
    CRect rc(0, 0, std::max(1, cellWidth - s - 6 - 2 * m), 0x7FFF);
    const int n = GxGetDrawingAndFormatting()->BreakTextIntoLines(pDC, label, -1, rc, DT_WORDBREAK, starts, lens,
                                                                  CGXDrawingAndFormatting::nMaxDrawLines);
    for (int i = 0; i < n; i++) measure((LPCTSTR)label + starts[i], lens[i]);
  } else if (!label.IsEmpty()) {
    const char* p = label;
    // Without wrapping, only the label's own line breaks count. "\r\n" is skipped as one break,
    // and a lone '\r' or '\n' also ends a line.
    while (*p) {
      const size_t n = std::strcspn(p, "\r\n");
      measure(p, (int)n);
      p += n;
      if (*p == '\r' && p[1] == '\n') p += 2;
      else if (*p) p++;
    }
  }
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
  // The box sets the minimum height: with a box size of 13, a label 16 high still needs 17.
  return AddBorderToSize(size, width + 2 * m + s + 6, std::max(height, s + 4), style);
}

// ---- drawing --------------------------------------------------------------------------------------------------

void CGXCheckBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                       const CGXStyle* pStandardStyle) {
  const WORD state = GetCheckState(nRow, nCol, style);
  const UINT align = AlignFlags(style);
  // The font goes in before the box is drawn because DrawCheckBox measures the label to place it.
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  DrawBackground(pDC, rect, style, FALSE);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetBkColor(style.GetInterior().GetColor());
  pDC->SetTextColor(style.GetTextColor());
  RECT interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  const CString label = Label(style);
  DrawCheckBox(pDC, interior, state, align, label);
  if (!label.IsEmpty()) {
    CRect text(interior);
    // The label starts one and a half box sizes from the interior's left edge, the same spacing
    // CalcBoxRect reserves. A cell too narrow for that shows the box alone.
    text.left += m_nCheckBoxSize * 3 / 2;
    if (text.left < text.right)
      GxDrawTextInRect(pDC, label, -1, text,
                       align | DT_NOPREFIX | (style.GetWrapText() ? DT_WORDBREAK : DT_SINGLELINE), &rect);
  }
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
}

void CGXCheckBox::DrawCheckBox(CDC* pDC, CRect rect, WORD nState, UINT nAlign, LPCTSTR pszLabel) {
  {
    // The inner block limits the theme object's life, so it is gone before the bitmap fallback
    // starts.
    CGXDCTheme theme(pDC, u"Button");
    if (theme) {
      DrawThemedBox(theme.Get(), pDC, rect, nState, nAlign, pszLabel);
      return;
    }
  }
  // The strips are loaded on the first drawing without a theme. If the screen strip cannot be
  // loaded, no box is drawn.
  if (!m_hbmScreen && !LoadBitmaps()) return;
  CRect box;
  CalcBoxRect(box, pDC, rect, pszLabel, nAlign);
  // The strip's images are ordered unchecked, checked, pressed unchecked, pressed checked, third
  // state. Pressed and checked together give 2 + 1 = 3, while the third state is 4 whether pressed
  // or not.
  int index = (nState & GX_CHECK_PRESSED ? 2 : 0) + (nState & GX_CHECK_CHECKED ? 1 : 0);
  if (!(nState & (GX_CHECK_CHECKED | GX_CHECK_UNCHECKED))) index = 4;
  const BOOL printing = m_pGrid->m_bPrintInProgress || pDC->IsPrinting();
  // When printing, a missing print strip is replaced by the screen strip.
  HGLOBAL dib = printing && m_hbmPrint ? m_hbmPrint : m_hbmScreen;
  const auto* bmi = static_cast<const BITMAPINFO*>(::GlobalLock(dib));
  if (!bmi) return;
  // In a packed DIB the pixels follow the header and its colour table, so both sizes are added to
  // reach them.
  const BYTE* bits = reinterpret_cast<const BYTE*>(bmi) + bmi->bmiHeader.biSize +
                     GxDIBNumColors(&bmi->bmiHeader) * sizeof(RGBQUAD);
  // The strip holds boxes of the classic screen's size; the box on the screen is that grown with its scale, each
  // pixel of the strip a block of whole pixels.
  const int cell = std::abs((int)bmi->bmiHeader.biHeight), s = m_nCheckBoxSize, w = box.Width(), h = box.Height();
  // The source size shrinks with a cut box, so that the image is cropped and not squeezed. With
  // strip images of 13 and a box size of 26, a box cut to 10 wide reads 10 * 13 / 26 = 5 source
  // pixels.
  const int sw = w * cell / s, sh = h * cell / s;
  // The top-left part of the image when the box is cut; a bottom-up strip counts its rows from the bottom.
  const int ys = bmi->bmiHeader.biHeight > 0 ? cell - sh : 0;
  if (w > 0 && h > 0 && sw > 0 && sh > 0)
    ::StretchDIBits(pDC->GetSafeHdc(), box.left, box.top, w, h, index * cell, ys, sw, sh, bits, bmi, DIB_RGB_COLORS,
                    SRCCOPY);
  ::GlobalUnlock(dib);
}

void CGXCheckBox::DrawThemedBox(HTHEME hTheme, CDC* pDC, CRect rect, WORD nState, UINT nAlign, LPCTSTR pszLabel) {
  // The member rectangle is filled here, which gives the mouse handlers the box as last drawn; the
  // bitmap path uses a local rectangle instead.
  CalcBoxRect(m_rectBox, pDC, rect, pszLabel, nAlign);
  CRect box = m_rectBox;
  box.right = std::min<int>(box.right, box.left + m_nCheckBoxSize);
  box.bottom = std::min<int>(box.bottom, box.top + m_nCheckBoxSize);
  const BOOL checked = (nState & GX_CHECK_CHECKED) != 0, pressed = (nState & GX_CHECK_PRESSED) != 0;
  int themeState = pressed ? (checked ? 7 : 3) : (checked ? 5 : 1);
  // A state with neither the checked nor the unchecked bit overrides the choice above, so the
  // third state looks the same pressed or not.
  if (!(nState & (GX_CHECK_CHECKED | GX_CHECK_UNCHECKED))) themeState = 8;
  GxDrawThemeBackground(hTheme, pDC->GetSafeHdc(), 3, themeState, &box, nullptr);
}

// ---- bitmaps --------------------------------------------------------------------------------------------------

COLORREF CGXCheckBox::MapBitmapColor(COLORREF rgb, BOOL bPrint) {
  const GX_LIBRARY_STATE* state = GXGetLibraryState();
  switch (rgb) {
    case RGB(0, 0, 0): return bPrint ? rgb : LookupSysColor(COLOR_WINDOWTEXT);
    case RGB(255, 0, 0):
      if (state->m_clrCheckBoxFace != CLR_INVALID) return state->m_clrCheckBoxFace;
      return bPrint ? RGB(255, 255, 255) : LookupSysColor(COLOR_WINDOW);
    case RGB(0, 255, 0):
      return state->m_clrCheckBoxFrame != CLR_INVALID ? state->m_clrCheckBoxFrame : LookupSysColor(COLOR_WINDOWFRAME);
    case RGB(192, 192, 192): return LookupSysColor(COLOR_BTNFACE);
    default: return rgb;
  }
}

// The control owns both memory blocks. Clearing the handles lets this run again, from LoadBitmaps
// or the destructor, without freeing a block twice.
void CGXCheckBox::FreeBitmaps() {
  if (m_hbmScreen) ::GlobalFree(m_hbmScreen);
  if (m_hbmPrint) ::GlobalFree(m_hbmPrint);
  m_hbmScreen = m_hbmPrint = nullptr;
}

namespace {

// A strip in global memory with every colour-table entry passed through the control's mapping.
HGLOBAL LoadStrip(CGXCheckBox* pBox, UINT nId, BOOL bPrint) {
  LPCTSTR name = MAKEINTRESOURCE(nId);
  // The current resource module is tried before the application's instance. The caller owns the
  // returned block and must free it.
  HGLOBAL h = GxLoadBitmapResourceToGlobal(AfxGetResourceHandle(), name);
  if (!h) h = GxLoadBitmapResourceToGlobal(AfxGetInstanceHandle(), name);
  if (!h) return nullptr;
  auto* bmi = static_cast<BITMAPINFO*>(::GlobalLock(h));
  const UINT colors = GxDIBNumColors(&bmi->bmiHeader);
  auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(bmi) + bmi->bmiHeader.biSize);
  for (UINT i = 0; i < colors; i++) {
    const COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
    const COLORREF m = pBox->MapBitmapColor(c, bPrint);
    // Colour table entries store blue first, unlike COLORREF, hence the reversed order of the
    // components.
    if (m != c) table[i] = RGBQUAD{GetBValue(m), GetGValue(m), GetRValue(m), 0};
  }
  ::GlobalUnlock(h);
  return h;
}

}  // namespace

// Only the screen strip decides success, because drawing can do without the print strip.
BOOL CGXCheckBox::LoadBitmaps() {
  FreeBitmaps();
  m_hbmScreen = LoadStrip(this, m_nBitmapResourceId, FALSE);
  if (!m_hbmScreen) return FALSE;
  m_hbmPrint = LoadStrip(this, m_nPrintResourceId, TRUE);
  return TRUE;
}

// System colours are written into the strips when they load, so a colour change needs a fresh load
// from the resources.
void CGXCheckBox::OnGridSysColorChange() { LoadBitmaps(); }

// ---- mouse and keys -------------------------------------------------------------------------------------------

BOOL CGXCheckBox::OnLButtonDown(UINT nFlags, int x, int y, UINT nHitState) {
  if (IsCellReadOnly()) {
    // No stale box from another cell may look pressed while the button is held.
    m_rectBox.SetRectEmpty();
    return FALSE;
  }
  const CGXStyle style = CurrentStyle();
  RECT interior;
  GetInteriorRect(interior, m_nRow, m_nCol, nullptr, &style);
  CClientDC dc(GetGridWnd());
  m_pGrid->OnGridPrepareDC(&dc);
  const HFONT oldFont = SelectStyleFont(&dc, style, nullptr);
  // The box is computed afresh with the same interior, font, label and alignment as in Draw;
  // otherwise the clickable area of a centred or right-aligned box would not match the visible
  // one.
  CalcBoxRect(m_rectBox, &dc, interior, Label(style), AlignFlags(style));
  if (oldFont) dc.SelectObject(CFont::FromHandle(oldFont));
  if (m_rectBox.PtInRect(CPoint(x, y))) {
    m_bPressed = TRUE;
    Refresh();
  }
  CGXControl::OnLButtonDown(nFlags, x, y, nHitState);
  return TRUE;
}

BOOL CGXCheckBox::MouseToFocusChild(UINT nFlags, int x, int y, int nHitState) {
  // While the button is held, the pressed look follows the pointer out of the box and back in. The
  // repaint happens only when that state changes.
  const BOOL pressed = (nHitState & 0x40) && m_rectBox.PtInRect(CPoint(x, y));
  if (pressed != m_bPressed) {
    m_bPressed = pressed;
    Refresh();
  }
  CGXControl::MouseToFocusChild(nFlags, x, y, nHitState);
  return TRUE;
}

BOOL CGXCheckBox::OnLButtonUp(UINT nFlags, int x, int y, UINT nHitState) {
  // The pressed state is cleared before the toggle so that the repaint it causes shows a released
  // box. Releasing outside the box, or a release the base class handles, toggles nothing.
  m_bPressed = FALSE;
  if (!CGXControl::OnLButtonUp(nFlags, x, y, nHitState) && (nHitState & 0x40) && m_rectBox.PtInRect(CPoint(x, y)))
    OnChildButtonClicked(nullptr);
  return TRUE;
}

// Windows sends this message in place of the second button-down, so the pointer is tested against
// the rectangle computed earlier.
BOOL CGXCheckBox::OnLButtonDblClk(UINT nFlags, int x, int y) {
  m_bPressed = FALSE;
  if (!CGXControl::OnLButtonDblClk(nFlags, x, y) && m_rectBox.PtInRect(CPoint(x, y))) OnChildButtonClicked(nullptr);
  return TRUE;
}

// The base class sees every key first. Space toggles on WM_CHAR only, so its key-down message does
// not toggle a second time.
BOOL CGXCheckBox::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (CGXControl::ProcessKeys(nMessage, nChar, nRepCnt, nFlags)) return TRUE;
  if (nMessage != WM_CHAR || nChar != ' ') return FALSE;
  OnChildButtonClicked(nullptr);
  return TRUE;
}

void CGXCheckBox::OnCancelMode() {
  if (!m_bPressed) return;
  m_bPressed = FALSE;
  Refresh();
}

// ---- the modify state ---------------------------------------------------------------------------------------------

BOOL GxStoreModifiedValue(CGXControl* pControl, const CGXStyle* pCachedStyle, BOOL bModified) {
  if (!pCachedStyle || !bModified) return TRUE;
  // The value is copied first because the cached style it comes from is released two lines below.
  const CString value = pCachedStyle->GetValue();
  pControl->ShowInCell(FALSE);
  pControl->FreeCachedStyle(TRUE);
  // Stored once: the grid's store puts the value back into the control, which is then no longer modified.
  pControl->SetModify(FALSE);
  const ROWCOL row = pControl->GetRow(), col = pControl->GetCol();
  return pControl->Grid()->SetValueRange(CGXRange(row, col), value, gxOverride, gxStoreCell, kUpdateInvalidate);
}

// Going from hidden to shown drops any old cached style and builds a new one, so editing starts
// from the grid's present value. Hiding only clears the flag.
void GxShowModifyState(CGXControl* pControl, BOOL& bShown, BOOL bShow) {
  if (bShow && !bShown) {
    pControl->FreeCachedStyle(TRUE);
    pControl->GetCachedStyle();
  }
  bShown = bShow;
}

CGXCheckBoxEx::CGXCheckBoxEx(CGXGridCore* pGrid, BOOL bDraw3d, UINT nBitmapResourceId, UINT nPrintResourceId)
    : CGXCheckBox(pGrid, bDraw3d, nBitmapResourceId, nPrintResourceId) {}

const GX_CONTROL_CLASS* CGXCheckBoxEx::GetControlClass() const { return &classCGXCheckBoxEx; }
void CGXCheckBoxEx::ShowInCell(BOOL bShow) { GxShowModifyState(this, m_bShown, bShow); }
BOOL CGXCheckBoxEx::IsShownInCell() { return m_bShown; }
void CGXCheckBoxEx::SetModify(BOOL bModified) { m_bModified = bModified; }
BOOL CGXCheckBoxEx::GetModify() { return m_bModified; }
// Without a pending change this reports success and leaves the grid alone.
BOOL CGXCheckBoxEx::StoreValue() { return GxStoreModifiedValue(this, m_pStyle, m_bModified); }

// While editing, hit testing must use the cached style, which is also the one Draw shows.
const CGXStyle& CGXCheckBoxEx::CurrentStyle() {
  return m_bShown ? *GetCachedStyle() : CGXCheckBox::CurrentStyle();
}

void CGXCheckBoxEx::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                         const CGXStyle* pStandardStyle) {
  // One control draws many cells, so the cached style replaces the given one only in the cell
  // being edited.
  const CGXStyle& shown = m_bShown && IsActiveAt(nRow, nCol) ? *GetCachedStyle() : style;
  CGXCheckBox::Draw(pDC, rect, nRow, nCol, shown, pStandardStyle);
}

void CGXCheckBoxEx::OnChildButtonClicked(CGXChild* pChild) {
  if (IsCellReadOnly()) return;
  // The start-editing notification is sent only for the first toggle; later ones find the control
  // already shown and go on changing the same cached style.
  if (!m_bShown) {
    if (!NotifyStartEditing()) return;
    ShowInCell(TRUE);
  }
  CGXStyle* cached = GetCachedStyle();
  // Only the cached style changes here. The grid keeps its old value until StoreValue runs, which
  // is why the cell is redrawn and marked modified by hand.
  cached->SetValue(ToggledValue(cached->GetValue(), *cached));
  m_pGrid->RedrawCell(m_nRow, m_nCol);
  SetModify(TRUE);
  NotifyTextChanged();
  CGXControl::OnChildButtonClicked(pChild);
}

BOOL CGXCheckBoxEx::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (CGXCheckBox::ProcessKeys(nMessage, nChar, nRepCnt, nFlags)) return TRUE;
  // Delete works only once a toggle has started editing. The empty value it leaves shows as the
  // third state in a tri-state box and as unchecked in a two-state one.
  if (nMessage != WM_KEYDOWN || nChar != VK_DELETE || !m_bShown) return FALSE;
  GetCachedStyle()->SetValue("");
  m_pGrid->RedrawCell(m_nRow, m_nCol);
  SetModify(TRUE);
  NotifyTextChanged();
  return TRUE;
}
