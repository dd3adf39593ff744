// The date-time cell's drawing, its window's messages, and the keys and clicks the grid hands it.
#include <algorithm>

#include "grid/controls/datetime/date_time_cell.h"
#include "grid/engine/cells/focus_lock.h"
#include "grid/engine/grid_core.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/user_attribute.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/cdc.h"
#include "platform/theme/theme_library.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace {

// The high bit of GetKeyState is set while the key is down. The state belongs to the message being
// handled, so a modifier let go afterwards does not change the answer.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// DT_NOPREFIX keeps an ampersand in a literal or a name as a plain character instead of an
// underline mark.
constexpr UINT kFieldFormat = DT_CENTER | DT_SINGLELINE | DT_EXTERNALLEADING | DT_NOPREFIX;

// EmptyClipboard gives the clipboard to the window that opened it, so the owner is passed to
// OpenClipboard. When the clipboard cannot be opened it is left as it is, and the caller's copy or
// cut still runs.
void EmptyClipboardOf(CWnd* owner) {
  if (::OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

// A one-pixel frame in two colours; the rectangle shrinks by one.
void Frame(CDC* pDC, CRect& r, COLORREF topLeft, COLORREF bottomRight) {
  pDC->Draw3dRect(&r, topLeft, bottomRight);
  // r is the caller's rectangle, so two calls in a row draw nested frames, as the button does for
  // its two-pixel edge.
  r.DeflateRect(1, 1);
}

// Returns null when themes are off or when the DC belongs to no window, as with a memory or
// printer DC; callers then draw the classic look. A handle that is returned belongs to the caller,
// who closes it with GxCloseThemeData.
HTHEME OpenTheme(CDC* pDC, const char16_t* cls) {
  if (!GxIsAppThemed() || !GxIsThemeActive()) return nullptr;
  HWND hwnd = ::WindowFromDC(pDC->GetSafeHdc());
  return hwnd ? GxOpenThemeData(hwnd, (LPCWSTR)cls) : nullptr;
}

// Draws a field's text centred in its rectangle, highlighted while it has the focus state.
void DrawFieldText(CDC* pDC, CGXBDTGadget* field, const CString& text, const CRect& clip) {
  // Without the focus state the text takes the colours and background mode the caller has set on
  // the DC.
  if (!field->IsFocused()) {
    GxDrawTextInRect(pDC, text, -1, *field->GetRect(), kFieldFormat, &clip);
    return;
  }
  const COLORREF oldText = pDC->SetTextColor(LookupSysColor(COLOR_HIGHLIGHTTEXT));
  const COLORREF oldBk = pDC->SetBkColor(LookupSysColor(COLOR_HIGHLIGHT));
  // Draw leaves the DC transparent, so without OPAQUE the highlight colour would not appear behind
  // the text. All three settings are put back below because the fields drawn next share the DC.
  const int oldMode = pDC->SetBkMode(OPAQUE);
  GxDrawTextInRect(pDC, text, -1, *field->GetRect(), kFieldFormat, &clip);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
  pDC->SetBkMode(oldMode);
}

}  // namespace

// ---- drawing --------------------------------------------------------------------------------------------------------

void CGXDateTimeCtrl::LayoutGadgets(CDC* pDC, const CRect& rect) {
  // Fixed gadgets are packed inwards from the right edge in array order, the others from one pixel
  // inside the left edge. In a rectangle from 100 to 200, a 16-pixel button gets 184..200 and
  // fields of 20 and 10 pixels get 101..121 and 121..131. The cell's font must already be
  // selected, since it is the key to the stored sizes.
  m_drawGadget.m_nFixedWidth = 0;
  int x = 1, right = rect.right;
  // Every cell of a font and format measures alike: the fields measure themselves once.
  std::vector<CSize>& sizes = m_drawGadget.MeasuredSizes((HFONT)::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT));
  const bool measure = sizes.empty();
  for (INT_PTR i = 0; i < m_drawGadget.m_gadgets.GetSize(); i++) {
    CGXBDTGadget* g = m_drawGadget.m_gadgets.Gadget(i);
    // On the first pass for a font, entry i is appended just before it is read below. Later passes
    // skip CalcSize and rely on the gadgets standing in the same order as when they were measured.
    if (measure) {
      g->CalcSize(pDC);
      sizes.push_back(g->GetRect()->Size());
    }
    CRect r(CPoint(0, 0), sizes[(size_t)i]);
    const int w = r.Width();
    r.OffsetRect(rect.left, rect.top + 1);
    if (g->WantsFullHeight()) r.top = rect.top, r.bottom = rect.bottom;
    if (g->GetStyle() & GXDT_FIXED) {
      r.left = right - w, r.right = right;
      right -= w;
      m_drawGadget.m_nFixedWidth += w;
    } else {
      r.OffsetRect(x, 0);
      x += w;
    }
    g->SetRect(r);
  }
}

void CGXDateTimeCtrl::DrawNumericGadget(CDC* pDC, CGXBDTNumericGadget* pGadget, const CRect& rectCell) {
  DrawFieldText(pDC, pGadget, pGadget->GetText(), rectCell);
}

void CGXDateTimeCtrl::DrawListGadget(CDC* pDC, CGXBDTListGadget* pGadget, const CRect& rectCell) {
  const int i = pGadget->GetValue();
  // A value outside the name list draws nothing instead of reading past the entries.
  if (i >= 0 && i < pGadget->m_entries.GetSize()) DrawFieldText(pDC, pGadget, pGadget->m_entries[i], rectCell);
}

void CGXDateTimeCtrl::DrawStaticGadget(CDC* pDC, CGXBDTStaticGadget* pGadget, const CRect& rectCell) {
  // Blanks between fields show nothing on the transparent background.
  const CString& text = pGadget->m_strText;
  int i = 0;
  while (i < text.GetLength() && text[i] == ' ') i++;
  // A blank text that has the focus state goes on, because its highlight would be visible.
  if (i == text.GetLength() && !pGadget->IsFocused()) return;
  DrawFieldText(pDC, pGadget, text, rectCell);
}

void CGXDateTimeCtrl::DrawSpinGadget(CDC* pDC, CGXBDTSpinGadget* pGadget, const CRect& rectCell) {
  const CRect& r = *pGadget->GetRect();
  // RestoreDC at the end undoes the narrowed clip area and the stock pen and brush together, so
  // nothing leaks into the next field.
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&rectCell);
  pDC->FillSolidRect(&r, LookupSysColor(COLOR_BTNFACE));
  pDC->SelectStockObject(BLACK_PEN);
  pDC->SelectStockObject(BLACK_BRUSH);
  // With an odd height the lower half gets the extra pixel: a height of 21 splits into 10 and 11.
  const CRect upper(r.left, r.top, r.right, r.top + r.Height() / 2), lower(r.left, upper.bottom, r.right, r.bottom);
  const BOOL upPressed = (pGadget->m_nState & CGXBDTSpinGadget::upPressed) != 0;
  const BOOL downPressed = (pGadget->m_nState & CGXBDTSpinGadget::downPressed) != 0;
  // Theme part 1 is drawn in the upper half and part 2 in the lower, with state 3 for a pressed
  // half and 1 otherwise. Without a theme handle the halves are drawn by hand.
  if (HTHEME theme = OpenTheme(pDC, u"SPIN")) {
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, upPressed ? 3 : 1, &upper, nullptr);
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 2, downPressed ? 3 : 1, &lower, nullptr);
    GxCloseThemeData(theme);
  } else {
    GxDrawSpinHalf(pDC, upper, FALSE, upPressed);
    GxDrawSpinHalf(pDC, lower, TRUE, downPressed);
  }
  pDC->RestoreDC(saved);
}

void CGXDateTimeCtrl::DrawButtonGadget(CDC* pDC, CGXBDTButtonGadget* pGadget, const CRect& rectCell) {
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&rectCell);
  // The pressed look comes from the control's own state bits, whereas the spin button keeps its
  // state in the gadget.
  const BOOL pressed = (m_dwState & GXDT_BUTTON_PRESSED) != 0;
  CRect r = *pGadget->GetRect();
  if (HTHEME theme = OpenTheme(pDC, u"BUTTON")) {
    GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, pressed ? 3 : 1, &r, nullptr);
    GxCloseThemeData(theme);
    r.DeflateRect(2, 2);
  } else {
    const COLORREF face = LookupSysColor(COLOR_BTNFACE), shadow = LookupSysColor(COLOR_BTNSHADOW);
    if (pressed) {
      Frame(pDC, r, shadow, shadow);
      Frame(pDC, r, face, face);
    } else {
      Frame(pDC, r, face, LookupSysColor(COLOR_WINDOWFRAME));
      Frame(pDC, r, LookupSysColor(COLOR_BTNHIGHLIGHT), shadow);
    }
    r.DeflateRect(1, 1);
    pDC->FillSolidRect(&r, face);
  }
  // The picture is centred in what is left of r and moves one pixel right and down while pressed.
  // An 8-pixel bitmap in a 14-pixel space starts at 3, or at 4 when pressed. The copied size is
  // limited to r.
  if (pGadget->m_bitmap.GetSafeHandle()) {
    BITMAP bm{};
    pGadget->m_bitmap.GetBitmap(&bm);
    CDC mem;
    if (mem.CreateCompatibleDC(pDC)) {
      CBitmap* old = mem.SelectObject(&pGadget->m_bitmap);
      const int shift = pressed ? 1 : 0;
      pDC->BitBlt(r.left + (r.Width() - bm.bmWidth) / 2 + shift, r.top + (r.Height() - bm.bmHeight) / 2 + shift,
                  std::min<int>(bm.bmWidth, r.Width()), std::min<int>(bm.bmHeight, r.Height()), &mem, 0, 0, SRCCOPY);
      // The gadget's bitmap has to leave the memory DC before that DC is destroyed, since a bitmap
      // can be selected into one DC at a time.
      mem.SelectObject(old);
    }
  }
  pDC->RestoreDC(saved);
}

// There are two ways through. The active cell being edited on screen gets the live window moved
// over it, which then paints itself. Any other cell, and any cell being printed, is painted from
// the shared m_drawGadget without a window.
void CGXDateTimeCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle) {
  const BOOL printing = m_pGrid->m_bPrintInProgress;
  // The window is created on the first draw at one pixel in size. It gets its real place further
  // down or in ActivateAtPoint.
  if (!m_hWnd) CreateControl(m_dwPendingStyle, CRect(0, 0, 1, 1));
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && !printing && m_hWnd) {
    // The live window over the cell, in the cell's font at the grid's zoom and in its colours.
    CFont* oldEditFont = m_pEditFont;
    m_pEditFont = new CFont;
    // Read back from the font the grid selects for the style: the cell's font scaled by the grid's zoom.
    const HFONT selected = SelectStyleFont(pDC, *GetCachedStyle(), pStandardStyle);
    LOGFONT lf{};
    ::GetObject(::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT), sizeof lf, &lf);
    // The LOGFONT has been read by now. This puts back the font the DC had before SelectStyleFont,
    // which is what that call returned.
    if (selected) ::SelectObject(pDC->GetSafeHdc(), selected);
    m_pEditFont->CreateFontIndirect(&lf);
    // The window's own painting in OnPaint and DrawGadgets uses these two colours, so they are set
    // before it is shown.
    m_clrText = style.GetTextColor();
    m_clrWindow = style.GetInterior().GetColor();
    DrawBackground(pDC, rect, *GetCachedStyle(), TRUE);
    CRect interior;
    GetInteriorRect(interior, nRow, nCol, &rect, &style);
    // The window keeps the editing font while it is shown: its later repaints (a field gaining the focus, a
    // changed value) draw in the cell's font, not in the font it had before.
    SendMessage(WM_SETFONT, (WPARAM)m_pEditFont->GetSafeHandle(), TRUE);
    // The old font can go only after WM_SETFONT: OnSetFont keeps just the handle, so until then
    // the window still draws with the old one.
    delete oldEditFont;
    MoveWindow(interior, FALSE);
    ShowWindow(SW_SHOW);
    RECT clip;
    // For a cell above the top row or left of the first scrolled column, the window repaints just
    // the part the grid is painting. The cell's whole visible part is marked valid first, then the
    // clip box alone is marked invalid, both converted through screen coordinates into the
    // window's own.
    const bool frozen = nRow < m_pGrid->GetTopRow() || nCol < m_pGrid->GetLeftCol();
    if (frozen && pDC->GetClipBox(&clip) != NULLREGION && !::IsRectEmpty(&clip)) {
      CRect area;
      m_pGrid->GetGridClientRect(&area);
      CRect part;
      part.IntersectRect(&rect, &area);
      CWnd* grid = GetGridWnd();
      grid->ClientToScreen(&part);
      ScreenToClient(&part);
      ValidateRect(&part);
      CRect clipPart(clip);
      grid->ClientToScreen(&clipPart);
      ScreenToClient(&clipPart);
      InvalidateRect(&clipPart, TRUE);
    }
    UpdateWindow();
    CWnd* grid = GetGridWnd();
    // The window takes the focus only from the grid itself, so a repaint does not pull it away
    // from some other window.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
      CGXFocusLock lock(m_pGrid);
      SetFocus();
    }
    AddWindowRect(interior);
    return;
  }

  const BOOL current = m_pGrid->IsCurrentCell(nRow, nCol);
  const HFONT oldFont = SelectStyleFont(pDC, style, pStandardStyle);
  DrawBackground(pDC, rect, style, TRUE);
  CRect interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  // The inactive flags show the button and the spin in every cell, on paper too. Without them they
  // appear just in the current cell on screen, and the spin also needs a cell that is not
  // read-only.
  const BOOL buttonWanted = m_bInactiveButton || (current && !printing);
  const BOOL spinWanted = m_bInactiveSpin || (current && !printing && !ReadOnlyStyle(style));
  // One m_drawGadget serves all cells drawn this way, so the numeric flag, the value and the
  // format are set again on each draw, before LayoutGadgets places the fields.
  m_drawGadget.m_bNumericOnly =
      style.GetIncludeUserAttribute(GX_ATTR_DT_NUMERIC_ONLY) &&
      style.GetUserAttribute(GX_ATTR_DT_NUMERIC_ONLY).GetLongValue() != 0;
  const CString value = style.GetIncludeValue() ? style.GetValue() : CString();
  m_drawGadget.SetValueText(value);
  ApplyStyleFormat(&m_drawGadget, style);
  LayoutGadgets(pDC, interior);

  CGXGridParam* param = m_pGrid->GetParam();
  const bool blackWhite = printing && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite;
  const COLORREF text = blackWhite ? RGB(0, 0, 0) : style.GetTextColor();
  const COLORREF back = blackWhite ? RGB(255, 255, 255) : style.GetInterior().GetColor();
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(text);
  pDC->SetBkColor(back);
  // Only the fields that meet the interior are painted, the last first.
  for (INT_PTR i = m_drawGadget.m_gadgets.GetSize() - 1; i >= 0; i--) {
    CGXBDTGadget* g = m_drawGadget.m_gadgets.Gadget(i);
    CRect meet;
    // IntersectRect returns zero for rectangles that do not overlap, so fields pushed out of a
    // narrow cell are passed over.
    if (!meet.IntersectRect(g->GetRect(), &interior)) continue;
    // The spin and the button are tested ahead of the empty value, so a cell without a date still
    // shows its buttons while its text fields are skipped.
    if (auto* spin = dynamic_cast<CGXBDTSpinGadget*>(g)) {
      if (spinWanted) DrawSpinGadget(pDC, spin, interior);
    } else if (auto* button = dynamic_cast<CGXBDTButtonGadget*>(g)) {
      if (buttonWanted) DrawButtonGadget(pDC, button, interior);
    } else if (value.IsEmpty()) {
      continue;
    } else if (auto* numeric = dynamic_cast<CGXBDTNumericGadget*>(g)) {
      DrawNumericGadget(pDC, numeric, interior);
    } else if (auto* list = dynamic_cast<CGXBDTListGadget*>(g)) {
      DrawListGadget(pDC, list, interior);
    } else if (auto* fixed = dynamic_cast<CGXBDTStaticGadget*>(g)) {
      DrawStaticGadget(pDC, fixed, interior);
    }
  }
  if (oldFont) ::SelectObject(pDC->GetSafeHdc(), oldFont);
}

// The popup may move the focus, so the grid's focus lock is held while the base class opens it.
// The lock ends with this call, not with the calendar.
void CGXDateTimeCtrl::DropDown() {
  CGXFocusLock lock(m_pGrid);
  CGXBDateTimeCtrl::DropDown();
}

void CGXDateTimeCtrl::HideCaretAndFocus() {
  if (!m_hWnd || !IsWindowVisible()) return;
  CGXFocusLock lock(m_pGrid);
  // The focus goes back to the grid, not to nowhere, when the window hides.
  if (::GetFocus() == m_hWnd && GetGridWnd()) GetGridWnd()->SetFocus();
  HideCaret();
  MoveWindow(CRect(10000, 10000, 10, 10), FALSE);
  ShowWindow(SW_HIDE);
}

// ---- the window's messages ------------------------------------------------------------------------------------------

LRESULT CGXDateTimeCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // These two hold the repeat count and key flags of a key message. For other messages lParam
  // means something else, so they are read in the key cases alone.
  const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
  switch (message) {
    // WM_KEYDOWN and WM_CHAR are taken here, ahead of the base class's message map, and go to the
    // Wnd handlers. This class's OnKeyDown and OnChar are the calls the grid makes on the cell and
    // answer whether the key was taken.
    case WM_KEYDOWN: OnKeyDownWnd((UINT)wParam, repeat, flags); return 0;
    case WM_CHAR: OnCharWnd((UINT)wParam, repeat, flags); return 0;
    case WM_KEYUP:
      // The grid gets the first chance at the key, and a nonzero answer ends it there. Otherwise
      // the base class acts first, so that a change it made is reported afterwards.
      if (m_pGrid->ProcessKeys(this, WM_KEYUP, (UINT)wParam, repeat, flags)) return 0;
      {
        const LRESULT result = CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
        if (GetModify()) NotifyTextChanged();
        return result;
      }
    case WM_SYSCHAR:
    case WM_SYSKEYUP:
      if (m_pGrid->ProcessKeys(this, message, (UINT)wParam, repeat, flags)) return 0;
      break;
    case WM_SYSKEYDOWN:
      // Alt+Down is taken even without the drop-down style, so it does not travel on to the grid.
      if (m_gadgets.GetSize() > 0 && wParam == VK_DOWN) {
        if (GetStyle() & GXDT_STYLE_DROPDOWN) DropDown();
        return 0;
      }
      if (m_pGrid->ProcessKeys(this, message, (UINT)wParam, repeat, flags)) return 0;
      CGXBDateTimeCtrl::OnSysKeyDown((UINT)wParam, repeat, flags);
      return 0;
    case WM_LBUTTONUP: {
      {
        // The inner braces release the focus lock before the change is reported.
        CGXFocusLock lock(m_pGrid);
        // The casts to short keep the sign. A drag released left of or above the window has
        // negative coordinates: 0xFFFB is -5, not 65531.
        CGXBDateTimeCtrl::OnLButtonUp((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
      }
      if (GetModify()) NotifyTextChanged();
      return 0;
    }
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle((HDC)wParam);
      CRect client;
      GetClientRect(&client);
      // White goes down first, under whatever the style's interior brush then paints over it.
      // Returning 1 tells Windows the background is done.
      dc->FillSolidRect(client, RGB(255, 255, 255));
      if (m_pStyle) m_pGrid->FillRectWithBrush(dc, client, m_pStyle->GetInterior());
      return 1;
    }
    // The scroll is reset before the base class runs, because its OnSetFocus may scroll the chosen
    // field into view again.
    case WM_SETFOCUS: m_nScrollOffset = 0; break;
    case WM_KILLFOCUS: {
      // The base class first takes the focus state off the field. The grid is then told of the
      // loss as if it had held the focus itself, unless the focus goes to the grid, to no window,
      // or m_bIgnoreFocus is set.
      const LRESULT result = CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
      CWnd* grid = GetGridWnd();
      HWND next = (HWND)wParam;
      if (next && grid && next != grid->GetSafeHwnd() && !m_pGrid->m_bIgnoreFocus)
        grid->SendMessage(WM_KILLFOCUS, (WPARAM)next);
      return result;
    }
    default: break;
  }
  return CGXBDateTimeCtrl::WindowProc(message, wParam, lParam);
}

// Sorts the window's keys between the grid and the fields. Ctrl combinations, Enter, Escape, the
// page keys and the function keys other than F4 go to the grid. Delete clears the cell, and the
// rest, such as arrows and digits, goes to the base class.
void CGXDateTimeCtrl::OnKeyDownWnd(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!IsShownInCell()) {
    m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return;
  }
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE);
  if (KeyHeld(VK_CONTROL)) {
    m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return;
  }
  switch (nChar) {
    case VK_TAB: {
      const BOOL back = KeyHeld(VK_SHIFT);
      // Tab walks the fields and reaches the grid only from the edge. With day, month and year, it
      // moves twice and the third Tab goes to the grid; Shift+Tab mirrors this from the first
      // field.
      if (m_bTabBetweenFields && !(back ? IsFirstField() : IsLastField())) {
        if (back) PrevField();
        else NextField();
      } else {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
      }
      return;
    }
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags); return;
    case VK_DELETE:
      ShowInCell(FALSE);
      // The fields' contents are being thrown away, so they must no longer count as a pending edit
      // when the empty text is stored.
      SetModify(FALSE);
      StoreEmptyValue();
      return;
    default:
      // F4 is left out because the base class opens the calendar with it.
      if ((nChar >= VK_F1 && nChar <= VK_F3) || (nChar >= VK_F5 && nChar <= VK_F24)) {
        m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
        return;
      }
      CGXBDateTimeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
  }
}

// A cleared cell holds an empty text rather than a date, and Draw then paints none of its text
// fields.
void CGXDateTimeCtrl::StoreEmptyValue() { m_pGrid->StoreTextFromControl(m_nRow, m_nCol, "", gxCopy, GetCachedStyle()); }

void CGXDateTimeCtrl::OnCharWnd(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_bIsActive || !IsShownInCell() || nChar == VK_BACK) return;
  const CGXStyle* style = GetCachedStyle();
  if (style->GetIncludeReadOnly() && style->GetReadOnly()) return;
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE);
  if (KeyHeld(VK_CONTROL)) {
    // Ctrl with a letter arrives as the letter's low five bits: C (0x43) is 3, V (0x56) is 0x16
    // and X (0x58) is 0x18. Other control characters go on to the field below.
    switch (nChar) {
      case 3:
        EmptyClipboardOf(this);
        Copy();
        return;
      case 0x16: Paste(); return;
      case 0x18:
        EmptyClipboardOf(this);
        Cut();
        return;
      default: break;
    }
  } else if (nChar == '\r' || nChar == '\n') {
    // The Enter key was already handed to the grid at its key-down, so its character is not typed
    // into a field.
    return;
  }
  // The base class changes the value before the notification, so a listener sees the new contents.
  // The grid gets the character last.
  SetModify(TRUE);
  CGXBDateTimeCtrl::OnChar(nChar, nRepCnt, nFlags);
  NotifyTextChanged();
  m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
}

// ---- keys the grid offers -------------------------------------------------------------------------------------------

void CGXDateTimeCtrl::FocusEdgeField(BOOL bLast) {
  // The search starts at the outermost gadget and runs inwards. When no field can take the focus
  // it gives -1 and the current field stays.
  const int i = bLast ? FindFocusable((int)m_gadgets.GetSize() - 1, -1) : FindFocusable(m_nFirstField, 1);
  if (i >= 0) SetFocusField(i);
}

// The grid offers these keys to the cell, and TRUE means the key was used. Home and End open the
// editing at the first or last field; Ctrl combinations stay with the grid.
BOOL CGXDateTimeCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!m_hWnd || KeyHeld(VK_CONTROL)) return FALSE;
  switch (nChar) {
    case VK_END:
    case VK_HOME:
      m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE);
      if (!NotifyStartEditing()) return FALSE;
      if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
      ShowInCell(TRUE);
      Refresh();
      FocusEdgeField(nChar == VK_END);
      return TRUE;
    case VK_DELETE: {
      CGXGridParam* param = m_pGrid->GetParam();
      // The tests run from left to right, so a refused delete does not go on to ask for the start
      // of editing. Shift+Delete is declined too.
      if ((param && param->m_bPasteStyles) || IsReadOnly() || KeyHeld(VK_SHIFT) || !NotifyDeleteRequest() ||
          !NotifyStartEditing())
        return FALSE;
      ShowInCell(FALSE);
      SetModify(FALSE);
      StoreEmptyValue();
      return TRUE;
    }
    default: return FALSE;
  }
}

BOOL CGXDateTimeCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_hWnd) return FALSE;
  // Control characters, including 127 (DEL), do not start an edit and go to the general cell
  // handling.
  if (nChar < 32 || nChar == 127) return CGXStatic::OnChar(nChar, nRepCnt, nFlags);
  return OnCharText(CString((char)nChar), nRepCnt, nFlags);
}

BOOL CGXDateTimeCtrl::OnCharText(const CString& sText, UINT, UINT) {
  // While the window is shown it receives characters through its own WM_CHAR, so the offer is just
  // marked as taken.
  if (IsShownInCell()) return TRUE;
  if (IsReadOnly() || !NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  Refresh();
  FocusEdgeField(FALSE);
  // The character that opened the editing is typed into the first field as well, so pressing 5 on
  // an idle cell is not lost. It is posted, so it arrives after this call has returned. The BYTE
  // cast keeps characters from 0x80 up from turning negative.
  if (sText.GetLength() == 1) PostMessage(WM_CHAR, (BYTE)sText[0], 1);
  return TRUE;
}

BOOL CGXDateTimeCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_gadgets.GetSize() == 0 || nChar != VK_DOWN) return CGXStatic::OnSysKeyDown(nChar, nRepCnt, nFlags);
  if (!NotifyStartEditing()) return TRUE;
  ShowInCell(TRUE);
  // A scroll that reports success has already redrawn, so Refresh is needed just for the other
  // case. The update that follows puts the window in place before DropDown, which anchors the
  // calendar to the window's rectangle.
  if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow, FALSE)) Refresh();
  if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
  if (GetStyle() & GXDT_STYLE_DROPDOWN) DropDown();
  return TRUE;
}

// ---- mouse ----------------------------------------------------------------------------------------------------------

BOOL CGXDateTimeCtrl::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  if (!m_pStyle || !m_hWnd || m_gadgets.GetSize() == 0) return FALSE;
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol);
  // A click outside the interior is not taken and stays with the grid.
  if (!interior.PtInRect(CPoint(x, y))) return FALSE;
  CGXFocusLock lock(m_pGrid);
  CGXGridParam* param = m_pGrid->GetParam();
  if (param && (param->m_wCurrentCellOption & CGXGridParam::kActivateByClick)) ActivateAtPoint(nFlags, x, y, FALSE);
  CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
  return TRUE;
}

BOOL CGXDateTimeCtrl::OnLButtonDblClk(UINT nFlags, int x, int y) {
  if (!m_hWnd) return FALSE;
  if (!IsShownInCell()) {
    // A double click forces the activation, so it also opens the field under the pointer in an
    // empty cell, where a single click would stop.
    ActivateAtPoint(nFlags, x, y, TRUE);
    CGXStatic::OnLButtonDblClk(nFlags, x, y);
    return TRUE;
  }
  return CGXStatic::OnLButtonDblClk(nFlags, x, y);
}

void CGXDateTimeCtrl::ActivateAtPoint(UINT nFlags, int x, int y, BOOL bForce) {
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol);
  // The point comes in grid coordinates and is made relative to the interior, where the window is
  // put next. HitTest needs the window at its final size and laid out, so both steps come before
  // it.
  if (x > interior.left && y > interior.top) x -= interior.left, y -= interior.top;
  MoveWindow(interior, FALSE);
  CGXBDateTimeCtrl::RecalcLayout();
  int hit = HitTest(x, y);
  if (hit >= 0 && (m_gadgets.Gadget(hit)->GetStyle() & GXDT_FOCUSABLE)) {
    const CGXStyle* style = GetCachedStyle();
    // Without bForce, a click on a field of a cell with no value leaves the cell closed.
    if (!bForce && (!style->GetIncludeValue() || style->GetValue().IsEmpty())) return;
    m_nCurrent = hit;
  } else {
    // Buttons and static text end up here. The activation still goes on, so that the replayed
    // click can press a button.
    hit = -1;
  }
  RepairFocusField();
  if (!NotifyStartEditing()) return;
  ShowInCell(TRUE);
  Refresh();
  if (hit >= 0)
    if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
  // The point is packed as a mouse message carries it, y above x: (12, 5) becomes 0x0005000C. The
  // down and up messages then repeat the click inside the window, which was not yet shown when it
  // happened.
  const LPARAM point = (LPARAM)(((DWORD)y << 16) | ((DWORD)x & 0xFFFF));
  SendMessage(WM_LBUTTONDOWN, nFlags, point);
  SendMessage(WM_LBUTTONUP, nFlags, point);
}

// ---- clipboard ------------------------------------------------------------------------------------------------------

BOOL CGXDateTimeCtrl::Copy() {
  if (!m_bIsActive || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) return FALSE;
  // The grid copies the cell as a whole, not just the field with the focus.
  return m_pGrid->CopyRange(CGXRange(m_nRow, m_nCol));
}

BOOL CGXDateTimeCtrl::CanPaste() {
  CGXGridParam* param = m_pGrid->GetParam();
  const UINT styles = GXGetLibraryState()->m_uiClipboardFormat;
  // When the grid pastes styles and the clipboard holds them, this control declines the paste.
  if (param && param->m_bPasteStyles && styles && ::IsClipboardFormatAvailable(styles)) return FALSE;
  if (!m_bIsActive || !IsShownInCell() || IsReadOnly()) return FALSE;
  // A clipboard that some window already holds open is neither opened nor closed here, so each
  // close matches an open of its own.
  const bool openHere = ::GetOpenClipboardWindow() == nullptr;
  CWnd* grid = GetGridWnd();
  if (openHere && !::OpenClipboard(grid ? grid->GetSafeHwnd() : nullptr)) return FALSE;
  const BOOL available = ::IsClipboardFormatAvailable(CF_TEXT);
  if (openHere) ::CloseClipboard();
  return available;
}

BOOL CGXDateTimeCtrl::Paste() {
  if (!CanPaste()) return FALSE;
  CWnd* grid = GetGridWnd();
  const bool openHere = ::GetOpenClipboardWindow() == nullptr;
  if (openHere && !::OpenClipboard(grid ? grid->GetSafeHwnd() : nullptr)) return FALSE;
  HANDLE data = ::GetClipboardData(CF_TEXT);
  if (!data) data = ::GetClipboardData(CF_OEMTEXT);
  CString text;
  if (data) {
    // The CString takes its own copy while the memory is locked. The handle belongs to the
    // clipboard and is not freed here, nor used once the clipboard is closed.
    text = (LPCTSTR)::GlobalLock(data);
    ::GlobalUnlock(data);
  }
  if (openHere) ::CloseClipboard();
  if (!data) return FALSE;
  // The whole text goes to the cell, split into its fields as a typed text would be.
  CGXStatic::ReplaceSelection(text);
  return TRUE;
}
