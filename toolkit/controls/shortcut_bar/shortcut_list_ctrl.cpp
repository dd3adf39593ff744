/*
 * Runs an icon list that scrolls by two painted arrow buttons, lights rows under the mouse and
 * lets rows be dragged between lists of one process. Messages enter through WindowProc, which
 * serves them here or passes them to SECListCtrl. The mouse handlers and the drop target act on
 * what HitTest returns: a row index, -10 or -11 for the arrows, or -1. Hot and pressed looks are
 * state bits of the items, while m_nHotItem, m_ptButtonDown and the arrows' pressed bits carry a
 * gesture from one message to the next. WM_CREATE builds the arrows and the drop target, so the
 * mouse handlers need a created window.
 */
#include "toolkit/controls/shortcut_bar/shortcut_list_ctrl.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/color_math.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"
#include "platform/theme/theme_library.h"
#include "toolkit/foundation/sec_icon.h"

IMPLEMENT_DYNCREATE(SECShortcutListCtrl, SECListCtrl)

namespace {
// The drag block: the process GUID, the dragged row's record, then its text (the record's text pointer is not
// carried; a drop reads the text from the block, never from the source's row).
constexpr size_t kGuidBytes = 16;
// The record travels as raw LVITEM bytes, its lParam included, so it has meaning only inside one
// process; the GUID in front lets a target check that.
constexpr size_t kRecordOffset = kGuidBytes;
constexpr size_t kTextOffset = kRecordOffset + sizeof(LVITEM);

// True once g_processGuid holds a real value. The first list to register its drop target creates
// it and later lists share it.
bool g_guidMade = false;
GUID g_processGuid{};

CPoint MessagePoint(HWND hwnd) {
  // The point belongs to the last message fetched, not to the present cursor. The casts to short
  // keep the sign: on a monitor left of the primary one, 0xFFF6 must become -10, not 65526.
  DWORD pos = ::GetMessagePos();
  CPoint pt((short)LOWORD(pos), (short)HIWORD(pos));
  ::ScreenToClient(hwnd, &pt);
  return pt;
}

// The insertion mark's pen and brush, made on first use.
CPen& MarkPen() {
  static CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  return pen;
}
CBrush& MarkBrush() {
  static CBrush brush(RGB(0, 0, 0));
  return brush;
}
}  // namespace

CLIPFORMAT SecShortcutListFormat() {
  // Registering the same name gives the same format number in every process, so the format alone
  // does not show where a block came from.
  static const CLIPFORMAT cf = (CLIPFORMAT)::RegisterClipboardFormat("SEC_CF_LISTCTRL");
  return cf;
}

// Null until the GUID exists; the drop target then refuses every drag.
const GUID* SecShortcutListProcessGuid() { return g_guidMade ? &g_processGuid : nullptr; }

// ---- ScrollButton ---------------------------------------------------------------------------------------------------

void SECShortcutListCtrl::ScrollButton::Draw(CDC* pDC) {
  RECT rc = m_rect;
  if (GxIsAppThemed() && GxIsThemeActive()) {
    CWnd* pOwner = pDC->GetWindow();
    HTHEME hTheme = GxOpenThemeData(pOwner ? pOwner->GetSafeHwnd() : ::GetDesktopWindow(), u"scrollbar");
    if (!hTheme) return;
    // In the themed drawing 1 and 3 are the up arrow at rest and pressed, 5 and 7 the same for the
    // down arrow.
    int state = m_nDirection == 1 ? (IsPressed() ? 3 : 1) : (IsPressed() ? 7 : 5);
    GxDrawThemeBackground(hTheme, pDC->GetSafeHdc(), 1, state, &rc, nullptr);
    GxCloseThemeData(hTheme);
    return;
  }
  UINT state = (m_nDirection == 1 ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | (IsPressed() ? DFCS_PUSHED : 0);
  pDC->DrawFrameControl(&rc, DFC_SCROLL, state);
}

// ---- creation, colours, destruction ---------------------------------------------------------------------------------

SECShortcutListCtrl::SECShortcutListCtrl() { (void)SecShortcutListFormat(); }

// The window is destroyed here, while the object is still of this class, so that WM_DESTROY
// reaches this WindowProc and revokes the drop target before it is deleted.
SECShortcutListCtrl::~SECShortcutListCtrl() {
  if (GetSafeHwnd()) DestroyWindow();
  delete m_pDropTarget;
  delete m_pUpArrow;
  delete m_pDownArrow;
}

int SECShortcutListCtrl::OnCreate(LPCREATESTRUCT) {
  m_pDropTarget = CreateDropTarget();
  m_pUpArrow = CreateUpButton();
  m_pDownArrow = CreateDownButton();
  LoadShortcutColors();
  if (SecShortcutListFormat() != 0 && m_pDropTarget) {
    // The back pointer is set before Register, because drag calls may arrive as soon as the window
    // is registered.
    m_pDropTarget->m_pList = this;
    m_pDropTarget->Register(this);
    if (!g_guidMade && SUCCEEDED(::CoCreateGuid(&g_processGuid))) g_guidMade = true;
  }
  ModifyListStyle(0, LVS_NOSCROLL | LVS_SHAREIMAGELISTS, FALSE);
  ModifyListStyleEx(0, LVXS_FITCOLUMNSONSIZE, FALSE);
  return 0;
}

// Runs at creation, on a change of look and on WM_SYSCOLORCHANGE. Colours a caller has set are
// overwritten each time and must then be set again.
void SECShortcutListCtrl::LoadShortcutColors() {
  COLORREF a = GxGetSysColorMix(2);
  COLORREF b = SecGetGradientStyleFlag() ? GxGetThemeColorEntry(2) : GxGetSysColorMix(0);
  SetBkColor(m_bLookFlag ? b : ::GetSysColor(COLOR_BTNSHADOW));
  SetTextColor(m_bLookFlag ? a : RGB(255, 255, 255));
  SetTextBkColor(m_bLookFlag ? b : ::GetSysColor(COLOR_INACTIVECAPTION));
  SetSelTextColor(m_bLookFlag ? a : RGB(255, 255, 255));
  SetSelBkColor(m_bLookFlag ? RGB(255, 0, 0) : ::GetSysColor(COLOR_INACTIVECAPTION));
}

void SECShortcutListCtrl::SetLookFlag(BOOL bLook) {
  m_bLookFlag = bLook;
  LoadShortcutColors();
  if (GetSafeHwnd()) {
    Invalidate(TRUE);
    UpdateWindow();
  }
}

// The selected text takes the same colour, so a caller that wants a different one must call
// SetSelTextColor afterwards. Both calls are made even if the first fails.
BOOL SECShortcutListCtrl::SetTextColor(COLORREF c) {
  BOOL a = SECListCtrl::SetTextColor(c);
  BOOL b = SetSelTextColor(c);
  return a && b;
}

// ---- draw states and notifications ----------------------------------------------------------------------------------

UINT SECShortcutListCtrl::GetItemDrawState(int nItem) const { return GetItemState(nItem, SLIS_DRAWSTATEMASK); }

void SECShortcutListCtrl::SetItemDrawState(int nItem, UINT nState) {
  UINT cur = GetItemState(nItem, SLIS_DRAWSTATEMASK);
  // OnMouseMove comes here on nearly each move over a row, and a change repaints the whole window,
  // so an unchanged state stops here.
  if ((nState != 0 && nState == cur) || (nState == 0 && cur == 0)) return;
  SetItemState(nItem, nState, SLIS_DRAWSTATEMASK);
  if (GetSafeHwnd()) Invalidate(TRUE);
}

void SECShortcutListCtrl::ClearDrawStates() {
  // Goes to SetItemState directly, so the window is invalidated once and not for each row.
  for (int i = 0; i < GetItemCount(); ++i)
    if (GetItemState(i, SLIS_DRAWSTATEMASK)) SetItemState(i, 0, SLIS_DRAWSTATEMASK);
  Invalidate(TRUE);
}

// Sends synchronously and returns the target's answer, or 0 without a target window. The structure
// lives on this stack frame, so a receiver must copy what it wants to keep.
LRESULT SECShortcutListCtrl::NotifyItem(UINT nCode, const LVITEM* pItem) {
  SECShortcutListNotify nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
  nm.hdr.code = nCode;
  nm.iItem = pItem ? pItem->iItem : -1;
  CWnd* pTarget = GetNotifyTarget();
  LRESULT r = 0;
  if (pTarget && pTarget->GetSafeHwnd())
    r = ::SendMessage(pTarget->GetSafeHwnd(), WM_NOTIFY, nm.hdr.idFrom, (LPARAM)&nm);
  return r;
}

// Deleting shifts the rows behind, so the hot index is dropped first; a stale one would later
// clear the state of another row. The other two deletions do the same.
BOOL SECShortcutListCtrl::DeleteItem(SECListItem* pItem) {
  m_nHotItem = -1;
  return SECListCtrl::DeleteItem(pItem);
}

BOOL SECShortcutListCtrl::DeleteItems(int nFirst, int nCount) {
  m_nHotItem = -1;
  return SECListCtrl::DeleteItems(nFirst, nCount);
}

BOOL SECShortcutListCtrl::DeleteAllItems() {
  m_nHotItem = -1;
  return SECListCtrl::DeleteAllItems();
}

// ---- hit testing ----------------------------------------------------------------------------------------------------

int SECShortcutListCtrl::HitTest(int x, int y, UINT& nFlags, int& nCol) {
  CPoint pt(x, y);
  // The arrows lie over the rows and are therefore tested first. These returns leave nFlags
  // untouched, so callers set it to 0 beforehand.
  if (m_pUpArrow && CRect(m_pUpArrow->m_rect).PtInRect(pt)) return -10;
  if (m_pDownArrow && CRect(m_pDownArrow->m_rect).PtInRect(pt)) return -11;
  if ((m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT) return SECListCtrl::HitTest(x, y, nFlags, nCol);
  nCol = 0;
  CRect client;
  GetClientRect(&client);
  // The comma expressions set the flag, then return -1. The sides are tested first: a point both
  // right of and below the client area gives LVHT_TORIGHT.
  if (x > client.right) return nFlags = LVHT_TORIGHT, -1;
  if (x < client.left) return nFlags = LVHT_TOLEFT, -1;
  if (y > client.bottom) return nFlags = LVHT_BELOW, -1;
  if (y < client.top) return nFlags = LVHT_ABOVE, -1;
  int top = client.top;
  for (int i = m_nTopIndex; i < GetItemCount() && top < client.bottom; ++i) {
    // Bands are stacked from the top row down, since rows may differ in height; scrolling changes
    // m_nTopIndex, not the band's origin.
    CRect band(-m_nHorzOffset, top, client.right, top + ItemHeight(i));
    top = band.bottom;
    if (!band.PtInRect(pt)) continue;
    SECListItem* p = GetItemAt(i);
    // Icon and label are centred in the band. With no offset, a client width of 200,
    // m_rcIcon.right of 32 and a text 60 wide, mid is 100, the icon spans 84 to 116 and the label
    // 70 to 130. The icon area reaches down to the label, so the gap between them counts as icon.
    int mid = band.Width() / 2;
    CRect icon(mid - 16, band.top + p->m_rcIcon.top, mid - 16 + p->m_rcIcon.right, band.top + p->m_rcText.top);
    int w = p->m_rcText.Width();
    CRect label(mid - w / 2, icon.bottom, mid - w / 2 + w, icon.bottom + p->m_rcText.Height());
    // A point beside the icon or label still returns the row; only the flags tell it apart, and
    // callers that want a true hit must test them.
    if (label.PtInRect(pt)) nFlags = LVHT_ONITEMLABEL;
    else if (icon.PtInRect(pt)) nFlags = LVHT_ONITEMICON;
    else nFlags = x < label.left ? SEC_LVHT_LEFTOFLABEL : SEC_LVHT_RIGHTOFLABEL;
    return i;
  }
  // Inside the client area but on no row. OnDrop accepts this flag alone.
  nFlags = LVHT_NOWHERE;
  return -1;
}

// ---- drawing --------------------------------------------------------------------------------------------------------

void SECShortcutListCtrl::DrawItemImage(SECListPaintContext* pCtx) {
  CImageList* pList = GetImageList(pCtx->viewMode == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL);
  SECListItem* pItem = pCtx->pItem;
  if (!pList || !pList->GetSafeHandle() || !pItem) return;
  IMAGEINFO info{};
  // A negative image index is measured as image 0 here and drawn as image 0 below.
  if (!pList->GetImageInfo(std::max(0, pItem->iImage), &info)) return;
  int cx = info.rcImage.right - info.rcImage.left, cy = info.rcImage.bottom - info.rcImage.top;
  CPoint pt = pCtx->rect.TopLeft() + pItem->m_rcIcon.TopLeft();
  // Centres by the real image width: a 32 wide image in a 200 wide row starts 84 from the left.
  if (pCtx->viewMode == LVS_ICON) pt.x = pCtx->rect.left + (pCtx->rect.Width() - cx) / 2;
  // The frame lies just outside the image. For an image from 84 to 116 it runs from 83 to 118; the
  // other look takes one off the right and bottom, leaving a one-pixel border on each side.
  CRect edge(pt.x - 1, pt.y - 1, pt.x + cx + 2, pt.y + cy + 2);
  if (m_bLookFlag) edge.DeflateRect(0, 0, 1, 1);
  UINT state = GetItemDrawState(pCtx->lvi.iItem);
  CDC* pDC = pCtx->pdc;
  COLORREF bk = GetBkColor();
  // At rest both edges have the background colour, so the frame drawn at the end does not show.
  // Hot gives a raised edge, pressed a sunken one, and hot wins if both bits are set.
  COLORREF tl = bk, br = bk;
  if (state & SLIS_HOT) tl = ::GetSysColor(COLOR_3DHILIGHT), br = RGB(0, 0, 0);
  else if (state & SLIS_PRESSED) tl = RGB(0, 0, 0), br = ::GetSysColor(COLOR_3DHILIGHT);
  COLORREF oldImageBk = pList->GetBkColor();
  COLORREF imageBk = pCtx->rgbRow;
  if (m_bLookFlag && (state & (SLIS_HOT | SLIS_PRESSED))) {
    bool hot = (state & SLIS_HOT) != 0;
    tl = br = GxGetSysColorMix(hot ? 6 : 8);
    if (SecGetGradientStyleFlag())
      imageBk = hot ? GxGetThemeColorEntry(3) : GxAdjustColorHLS(GxGetThemeColorEntry(3), 0, 0.45f, -0.3f);
    else imageBk = GxGetSysColorMix(hot ? 5 : 7);
    pDC->FillSolidRect(CRect(edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1), imageBk);
  }
  // ILD_NORMAL fills the transparent parts with the list's background colour. The image list may
  // serve other rows and windows, so its own colour is put back after drawing.
  pList->SetBkColor(imageBk);
  int img = pItem->iImage < 0 ? 0 : pItem->iImage;
  pList->Draw(pDC, img, pt, ILD_NORMAL);
  pList->SetBkColor(oldImageBk);
  pDC->Draw3dRect(edge, tl, br);
}

void SECShortcutListCtrl::DrawItemText(SECListPaintContext* pCtx) {
  SECListItem* pItem = pCtx->pItem;
  if (!pItem || !pCtx->lvi.pszText) return;
  CDC* pDC = pCtx->pdc;
  CFont* pOldFont = pCtx->pFont ? pDC->SelectObject(pCtx->pFont) : nullptr;
  COLORREF oldText = pDC->SetTextColor(pCtx->rgbText);
  COLORREF oldBk = pDC->SetBkColor(pCtx->rgbTextBk);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  CString text(pCtx->lvi.pszText);
  UINT fmt;
  CRect rc = pCtx->rect;
  if (pCtx->viewMode == LVS_ICON) {
    rc.top = pCtx->rect.top + pItem->m_rcText.top;
    rc.bottom = rc.top + pItem->m_rcText.Height();
    fmt = DT_NOPREFIX | DT_WORDBREAK | DT_CENTER;
    // Text that would run past the row's bottom is cut to the row and reduced to a single line.
    if (rc.bottom > pCtx->rect.bottom) {
      rc.bottom = pCtx->rect.bottom;
      fmt = 0x8831;  // one centred line with an ellipsis
    }
  } else {
    rc.left = pCtx->rect.left + pItem->m_rcIcon.right + 4;
    rc.top = pCtx->rect.top + 3;
    int f = pCtx->pCol ? (pCtx->pCol->fmt & LVCFMT_JUSTIFYMASK) : LVCFMT_LEFT;
    // The values differ only in their low alignment bits: 2 for right, 1 for centre, 0 for left.
    fmt = f == LVCFMT_RIGHT ? 0x812 : f == LVCFMT_CENTER ? 0x811 : 0x810;
  }
  if (HasListStyle(LVS_NOLABELWRAP)) {
    // Without wrapping only the first line is kept, its newline included: "ab\ncd" becomes "ab\n".
    int nl = text.Find('\n');
    if (nl >= 0) text = text.Left(nl + 1);
    fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_END_ELLIPSIS;
  }
  pDC->DrawText(text, &rc, fmt);
  pDC->SetBkMode(oldMode);
  pDC->SetBkColor(oldBk);
  pDC->SetTextColor(oldText);
  if (pOldFont) pDC->SelectObject(pOldFont);
}

// Adds up row heights from the top row; a row that fits only in part counts as not visible. With
// five rows of 40 in a height of 100, the sums are 40, 80 and 120, so row 1 is the last and the
// answer is FALSE. An empty list gives TRUE, as -1 is compared with -1.
BOOL SECShortcutListCtrl::IsLastRowVisible() {
  CRect client;
  GetItemAreaRect(&client);
  int cy = 0, last = m_nTopIndex - 1;
  for (int i = m_nTopIndex; i < GetItemCount(); ++i) {
    cy += ItemHeight(i);
    if (cy > client.Height()) break;
    last = i;
  }
  return last >= GetItemCount() - 1;
}

void SECShortcutListCtrl::OnDraw(CDC* pDC) {
  SECListCtrl::OnDraw(pDC);
  SECListPaintContext ctx(pDC);
  // Painted after the rows, so that the arrows stay on top of them.
  DrawScrollButtons(&ctx);
}

void SECShortcutListCtrl::DrawScrollButtons(SECListPaintContext* pCtx) {
  if (GetItemCount() == 0 || !m_pUpArrow || !m_pDownArrow) return;
  CDC* pDC = pCtx->pdc;
  // An arrow shows only while there are rows to reach in its direction.
  if (m_nTopIndex != 0 && pDC->RectVisible(&m_pUpArrow->m_rect)) m_pUpArrow->Draw(pDC);
  if (!IsLastRowVisible() && pDC->RectVisible(&m_pDownArrow->m_rect)) m_pDownArrow->Draw(pDC);
}

void SECShortcutListCtrl::PlaceArrows() {
  if (!m_pUpArrow || !m_pDownArrow) return;
  CRect client;
  GetClientRect(&client);
  int cx = ::GetSystemMetrics(SM_CXVSCROLL), cy = ::GetSystemMetrics(SM_CYVSCROLL);
  // Both arrows sit 5 pixels inside the right-hand corners. In a 200 by 300 client area with
  // 17-pixel scroll metrics, x is 178, the up arrow spans 5 to 22 and the down arrow 278 to 295.
  int x = client.right - cx - 5;
  m_pUpArrow->m_rect = CRect(x, client.top + 5, x + cx, client.top + 5 + cy);
  m_pDownArrow->m_rect = CRect(x, client.bottom - cy - 5, x + cx, client.bottom - 5);
}

// Returns a new array of three points that the caller must free with delete[]. An nPos of -1 means
// near the row's bottom, -2 near its top, and other values are the y itself. The middle point is
// the tip: left 0 and y 45 give (0,41), (8,45), (0,49).
POINT* SECShortcutListCtrl::GetInsertMarkLeft(const RECT& rcRow, int nPos) {
  int y = nPos == -1 ? rcRow.bottom - 2 : nPos == -2 ? rcRow.top + 2 : nPos;
  return new POINT[3]{{rcRow.left, y - 4}, {rcRow.left + 8, y}, {rcRow.left, y + 4}};
}

// Mirror of the left triangle with the same ownership and nPos rules; it starts at right - 1
// because a rectangle's right edge lies outside it.
POINT* SECShortcutListCtrl::GetInsertMarkRight(const RECT& rcRow, int nPos) {
  int y = nPos == -1 ? rcRow.bottom - 2 : nPos == -2 ? rcRow.top + 2 : nPos;
  return new POINT[3]{{rcRow.right - 1, y - 4}, {rcRow.right - 9, y}, {rcRow.right - 1, y + 4}};
}

void SECShortcutListCtrl::DrawInsertMark(CDC* pDC, const RECT& rcRow, int nPos) {
  std::unique_ptr<POINT[]> left(GetInsertMarkLeft(rcRow, nPos));
  std::unique_ptr<POINT[]> right(GetInsertMarkRight(rcRow, nPos));
  CPen* pOldPen = pDC->SelectObject(&MarkPen());
  CBrush* pOldBrush = pDC->SelectObject(&MarkBrush());
  pDC->Polygon(left.get(), 3);
  pDC->Polygon(right.get(), 3);
  // Index 1 is the tip of each triangle, so the line joins the two tips.
  pDC->MoveTo(left[1].x, left[1].y);
  pDC->LineTo(right[1].x, right[1].y);
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
}

// ---- scrolling ------------------------------------------------------------------------------------------------------

void SECShortcutListCtrl::StartArrowTimer() {
  // Restarting keeps a single timer. It serves two ends: it repeats the scroll of a held arrow,
  // and it notices that the mouse has left a hot row.
  if (m_nArrowTimer) KillTimer(m_nArrowTimer);
  m_nArrowTimer = SetTimer(SEC_SHORTCUT_ARROW_TIMER, 250, nullptr);
}

void SECShortcutListCtrl::StopArrowTimer() {
  if (m_nArrowTimer) KillTimer(m_nArrowTimer);
  m_nArrowTimer = 0;
}

void SECShortcutListCtrl::ScrollLineUp() {
  // Sent to this window itself, so the step passes through WindowProc to OnVScroll. The timer set
  // afterwards is what makes a held arrow repeat.
  SendMessage(WM_VSCROLL, SB_LINEUP, (LPARAM)(m_pScrollV ? m_pScrollV->GetSafeHwnd() : nullptr));
  Invalidate(TRUE);
  StartArrowTimer();
}

void SECShortcutListCtrl::ScrollLineDown() {
  SendMessage(WM_VSCROLL, SB_LINEDOWN, (LPARAM)(m_pScrollV ? m_pScrollV->GetSafeHwnd() : nullptr));
  Invalidate(TRUE);
  StartArrowTimer();
}

void SECShortcutListCtrl::OnVScroll(UINT nCode, LPARAM lParam) {
  // The icon list shows no scroll bar: a line step moves the top row itself, down only while rows lie below.
  if (HasVertBar() || (nCode != SB_LINEUP && nCode != SB_LINEDOWN)) {
    SECListCtrl::WindowProc(WM_VSCROLL, nCode, lParam);
    return;
  }
  if (nCode == SB_LINEUP && m_nTopIndex > 0) ScrollLines(-1, FALSE);
  if (nCode == SB_LINEDOWN && !IsLastRowVisible()) ScrollLines(1, FALSE);
}

// ---- mouse, timer, menu ---------------------------------------------------------------------------------------------

void SECShortcutListCtrl::OnMouseMove(UINT nFlags, CPoint pt) {
  UINT flags = 0;
  int col = 0;
  int nItem = HitTest(pt.x, pt.y, flags, col);
  bool onItem = nItem >= 0 && (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) != 0;
  // Off the icons and labels no row may stay lit, whichever one it was.
  if (!onItem) ClearDrawStates();
  const bool down = (nFlags & MK_LBUTTON) != 0;
  if (down) {
    bool changed = false;
    // Leaving an arrow with the button held releases it, which ends the repeat in OnArrowTimer.
    // Coming back does not press it again; that takes a new click.
    if (m_pUpArrow->IsPressed() && nItem != -10) m_pUpArrow->m_nState &= ~1u, changed = true;
    if (m_pDownArrow->IsPressed() && nItem != -11) m_pDownArrow->m_nState &= ~1u, changed = true;
    if (changed) {
      InvalidateRect(&m_pUpArrow->m_rect, TRUE);
      InvalidateRect(&m_pDownArrow->m_rect, TRUE);
    }
  }
  // Also covers the arrows, whose codes are negative.
  if (nItem < 0) {
    if (m_nHotItem >= 0) SetItemDrawState(m_nHotItem, 0);
    m_nHotItem = -1;
    return;
  }
  // Without the button, or over the blank part of a row, this is hot tracking only. Past this
  // point the button is held over an icon or label and a drag may begin.
  if (!down || !onItem) {
    SetItemDrawState(nItem, onItem ? SLIS_HOT : 0);
    if (m_nHotItem >= 0 && m_nHotItem != nItem) SetItemDrawState(m_nHotItem, 0);
    m_nHotItem = nItem;
    StartArrowTimer();
    return;
  }
  // The point (-1, -1) means that no press is pending: none was made, or a drag has already used
  // it up.
  if (m_ptButtonDown.x == -1 && m_ptButtonDown.y == -1) return;
  // Small movements still count as a click. After a press at x 50 the square holds 45 to 54, so a
  // drag starts at 44 or 55.
  CRect square(m_ptButtonDown.x - 5, m_ptButtonDown.y - 5, m_ptButtonDown.x + 5, m_ptButtonDown.y + 5);
  if (square.PtInRect(pt)) return;
  // Cleared before the drag, so that this press can neither start a second one nor be taken for a
  // click in OnLButtonUp.
  m_ptButtonDown = CPoint(-1, -1);
  COleDataSource source;
  LVITEM lvi{};
  lvi.iItem = nItem;
  if (!PrepareDragData(&source, &lvi)) return;
  // A move within this list inserts the copy first: the dragged row is then found again by its record, so the
  // item itself is removed (never the row that now sits at its old index).
  SECListItem* pDragged = GetItemAt(nItem);
  DROPEFFECT effect = source.DoDragDrop(DROPEFFECT_MOVE);
  // DoDragDrop returns only when the drag is over, and by then the window may be gone. Dragging
  // row 2 to the front puts the copy at 0 and the original at 3, where the loop finds it. The
  // pointer is only compared, not followed.
  if (effect == DROPEFFECT_MOVE && GetSafeHwnd()) {
    m_nHotItem = -1;
    for (int i = 0; i < GetItemCount(); ++i)
      if (GetItemAt(i) == pDragged) {
        DeleteItems(i, 1);
        break;
      }
    RecalcLayout();
    Invalidate(TRUE);
  }
}

BOOL SECShortcutListCtrl::PrepareDragData(COleDataSource* pSource, LVITEM* pItem) {
  char text[1024] = {};
  pItem->mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  pItem->iSubItem = 0;
  pItem->pszText = text;
  pItem->cchTextMax = sizeof text;
  if (!GetItem(pItem, TRUE, TRUE)) return FALSE;
  // The drag takes over the mouse, so the hot or pressed look is removed now instead of waiting
  // for a button-up.
  SetItemState(pItem->iItem, 0, SLIS_DRAWSTATEMASK);
  Invalidate(TRUE);
  size_t len = std::strlen(text);
  // The extra byte holds the terminating zero: a text of 4 characters takes kTextOffset + 5 bytes.
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kTextOffset + len + 1);
  if (!h) return FALSE;
  BYTE* p = (BYTE*)::GlobalLock(h);
  if (g_guidMade) std::memcpy(p, &g_processGuid, kGuidBytes);
  LVITEM rec = *pItem;
  rec.pszText = nullptr;  // the text travels after the record
  rec.cchTextMax = (int)len + 1;
  std::memcpy(p + kRecordOffset, &rec, sizeof rec);
  std::memcpy(p + kTextOffset, text, len + 1);
  ::GlobalUnlock(h);
  // The data source owns the block from here on, so it is not freed in this method.
  pSource->CacheGlobalData(SecShortcutListFormat(), h);
  return TRUE;
}

// Scrolls one line at once; the timer adds further lines while bit 0 of m_nState stays set and the
// mouse is over the arrow.
void SECShortcutListCtrl::PressArrow(ScrollButton* pArrow) {
  pArrow->m_nState |= 1u;
  InvalidateRect(&pArrow->m_rect, TRUE);
  if (pArrow == m_pUpArrow) ScrollLineUp();
  else ScrollLineDown();
}

void SECShortcutListCtrl::OnLButtonDown(CPoint pt) {
  // Stored for arrows and blank space too, since OnLButtonUp ignores a release without a stored
  // press and would leave an arrow pressed.
  m_ptButtonDown = pt;
  UINT flags = 0;
  int col = 0;
  int nItem = HitTest(pt.x, pt.y, flags, col);
  if (nItem == -10) return PressArrow(m_pUpArrow);
  if (nItem == -11) return PressArrow(m_pDownArrow);
  if (nItem < 0) return;
  if (GetItemDrawState(nItem) & SLIS_HOT) SetItemDrawState(nItem, 0);
  SetItemDrawState(nItem, (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) ? SLIS_PRESSED : 0);
}

void SECShortcutListCtrl::OnLButtonUp(CPoint pt) {
  // A drag has consumed this press, so its release is no click.
  if (m_ptButtonDown.x == -1 && m_ptButtonDown.y == -1) return;
  m_ptButtonDown = CPoint(-1, -1);
  UINT flags = 0;
  int col = 0;
  int nItem = HitTest(pt.x, pt.y, flags, col);
  if (nItem == -10 || nItem == -11) {
    ScrollButton* pArrow = nItem == -10 ? m_pUpArrow : m_pDownArrow;
    pArrow->m_nState &= ~1u;
    InvalidateRect(&pArrow->m_rect, TRUE);
    return;
  }
  if (nItem < 0) return;
  bool onItem = (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) != 0;
  if (GetItemDrawState(nItem) & SLIS_PRESSED) SetItemDrawState(nItem, 0);
  SetItemDrawState(nItem, onItem ? SLIS_HOT : 0);
  // The parent gets NM_CLICK for a release anywhere on a row, but SLN_ITEMCLICKED only for one on
  // the icon or label.
  NotifyParent(NM_CLICK);
  if (onItem) {
    LVITEM lvi{};
    lvi.iItem = nItem;
    NotifyItem(SLN_ITEMCLICKED, &lvi);
  }
}

void SECShortcutListCtrl::OnArrowTimer() {
  // Each timer run is used once; the scroll calls below start a new one if the repeat is to go on.
  StopArrowTimer();
  CPoint pt = MessagePoint(m_hWnd);
  CRect client;
  GetClientRect(&client);
  // This is how the hot look ends when the mouse has left the window, where no further move
  // message arrives to clear it.
  if (!client.PtInRect(pt) && m_nHotItem >= 0) {
    SetItemState(m_nHotItem, 0, SLIS_DRAWSTATEMASK);
    Invalidate(TRUE);
  }
  if (m_pUpArrow->IsPressed() && CRect(m_pUpArrow->m_rect).PtInRect(pt)) ScrollLineUp();
  else if (m_pDownArrow->IsPressed() && CRect(m_pDownArrow->m_rect).PtInRect(pt)) ScrollLineDown();
}

void SECShortcutListCtrl::OnContextMenu(CPoint ptScreen) {
  CMenu menu;
  if (!menu.LoadMenu(SEC_SHORTCUT_LIST_MENU)) return;
  CMenu* pPopup = menu.GetSubMenu(0);
  if (!pPopup) return;
  UINT view = m_dwListStyle & LVS_TYPEMASK;
  if (view == LVS_ICON || view == LVS_REPORT) {
    // The checks mirror the WM_COMMAND cases: the small icon command stands for the report view.
    // In other views neither item is touched.
    pPopup->CheckMenuItem(SEC_SHORTCUT_LARGE_ICON, MF_BYCOMMAND | (view == LVS_ICON ? MF_CHECKED : MF_UNCHECKED));
    pPopup->CheckMenuItem(SEC_SHORTCUT_SMALL_ICON, MF_BYCOMMAND | (view == LVS_REPORT ? MF_CHECKED : MF_UNCHECKED));
  }
  PrepareContextMenu(pPopup);
  // This window owns the menu, so the chosen command comes back to WindowProc as WM_COMMAND.
  pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, this);
  menu.DestroyMenu();
}

LRESULT SECShortcutListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Decoded for every message but a point only for some. It is in client coordinates for the moves
  // and buttons, in screen coordinates for the wheel and the context menu.
  CPoint pt((short)LOWORD(lParam), (short)HIWORD(lParam));
  switch (message) {
    case WM_CREATE: {
      // The base class sets itself up first; its -1 stops the creation before anything is built
      // here.
      LRESULT r = SECListCtrl::WindowProc(message, wParam, lParam);
      if (r == -1) return -1;
      return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    }
    case WM_DESTROY:
      StopArrowTimer();
      if (m_pDropTarget) {
        // With the back pointer cleared, a late drag call finds no list. Revoke has to run while
        // the window handle still exists.
        m_pDropTarget->m_pList = nullptr;
        m_pDropTarget->Revoke();
      }
      break;
    case WM_SIZE: {
      LRESULT r = SECListCtrl::WindowProc(message, wParam, lParam);
      PlaceArrows();
      return r;
    }
    case WM_SYSCOLORCHANGE: {
      LRESULT r = SECListCtrl::WindowProc(message, wParam, lParam);
      // Loaded after the base class has handled the change, so that these colours have the last
      // word.
      LoadShortcutColors();
      return r;
    }
    case WM_MOUSEMOVE: OnMouseMove((UINT)wParam, pt); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(pt); return 0;
    // The second press of a fast pair arrives as a double click. Treating it as a press keeps
    // quick clicks on an arrow scrolling one line each.
    case WM_LBUTTONDBLCLK:
      if (wParam & MK_LBUTTON) OnLButtonDown(pt);
      return 0;
    case WM_LBUTTONUP: OnLButtonUp(pt); return 0;
    case WM_MBUTTONDOWN: SetFocus(); return 0;
    case WM_KILLFOCUS: {
      LRESULT r = SECListCtrl::WindowProc(message, wParam, lParam);
      // The upper bound is checked as well, because the stored index may lie past the end of a
      // list that has changed.
      if (m_nHotItem >= 0 && m_nHotItem < GetItemCount()) {
        SetItemState(m_nHotItem, 0, SLIS_DRAWSTATEMASK);
        Invalidate(TRUE);
      }
      return r;
    }
    case WM_TIMER:
      if (m_nArrowTimer && wParam == m_nArrowTimer) {
        OnArrowTimer();
        return 0;
      }
      break;
    case WM_MOUSEWHEEL: {
      short delta = (short)HIWORD(wParam);
      CRect rc;
      GetWindowRect(&rc);
      if (rc.PtInRect(pt)) {  // the wheel's point is in screen coordinates
        // Only the sign counts: deltas of 120 and 240 both scroll one line.
        if (delta >= 0) ScrollLineUp();
        else ScrollLineDown();
      }
      m_nLastWheelDelta = delta;
      return 1;
    }
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), lParam); return 0;
    case WM_CONTEXTMENU: OnContextMenu(pt); return 0;
    case WM_COMMAND:
      // A zero lParam marks a menu command; a control's notification carries its window handle
      // there.
      if (LOWORD(wParam) == SEC_SHORTCUT_LARGE_ICON && lParam == 0) {
        ModifyListStyle(LVS_TYPEMASK, LVS_ICON, TRUE);
        return 0;
      }
      if (LOWORD(wParam) == SEC_SHORTCUT_SMALL_ICON && lParam == 0) {
        ModifyListStyle(LVS_TYPEMASK, LVS_REPORT, TRUE);
        return 0;
      }
      break;
    default: break;
  }
  return SECListCtrl::WindowProc(message, wParam, lParam);
}

// ---- drop target ----------------------------------------------------------------------------------------------------

DROPEFFECT SECShortcutListCtrl::ListDropTarget::OnDragEnter(CWnd*, COleDataObject* pData, DWORD, CPoint) {
  // Wiped first, so that a match from an earlier drag cannot carry over to a block that fails the
  // tests below.
  std::memset(m_guid, 0, sizeof m_guid);
  CLIPFORMAT cf = SecShortcutListFormat();
  if (!cf || !pData->IsDataAvailable(cf)) return DROPEFFECT_NONE;
  HGLOBAL h = pData->GetGlobalData(cf);
  if (!h) return DROPEFFECT_NONE;
  if (::GlobalSize(h) >= kGuidBytes) {
    std::memcpy(m_guid, ::GlobalLock(h), kGuidBytes);
    ::GlobalUnlock(h);
  }
  ::GlobalFree(h);
  const GUID* g = SecShortcutListProcessGuid();
  // The copied GUID stays in m_guid, so OnDragOver can repeat this test on each move without
  // fetching the block again.
  return g && std::memcmp(m_guid, g, kGuidBytes) == 0 ? DROPEFFECT_MOVE : DROPEFFECT_NONE;
}

void SECShortcutListCtrl::ListDropTarget::EraseMark() {
  // An empty rectangle means that no mark is showing. This has to run before m_rcInsertMark gets a
  // new value, or the old mark would stay on the screen.
  if (!m_pList || IsRectEmpty(&m_rcInsertMark)) return;
  CClientDC dc(m_pList);
  dc.FillSolidRect(&m_rcInsertMark, m_pList->GetBkColor());
  SetRectEmpty(&m_rcInsertMark);
}

// Looks at y only and returns the row to insert before. With the client top at 0, top index 2 and
// rows of 40, y 50 falls in 40 to 80 and gives 3. A point on no row gives the item count, which
// appends.
int SECShortcutListCtrl::InsertPosFromPoint(CPoint pt) {
  CRect client;
  GetItemAreaRect(&client);
  int top = client.top;
  for (int i = m_nTopIndex; i < GetItemCount() && top < client.bottom; ++i) {
    int bottom = top + ItemHeight(i);
    if (pt.y >= top && pt.y < bottom) return i;
    top = bottom;
  }
  return GetItemCount();
}

DROPEFFECT SECShortcutListCtrl::ListDropTarget::OnDragOver(CWnd*, COleDataObject* pData, DWORD, CPoint point) {
  const GUID* g = SecShortcutListProcessGuid();
  if (!m_pList || !g || std::memcmp(m_guid, g, kGuidBytes) != 0) return DROPEFFECT_NONE;
  EraseMark();
  UINT flags = 0;
  int col = 0;
  int nItem = m_pList->HitTest(point.x, point.y, flags, col);
  // A row or an arrow under the mouse refuses the drop; only free space takes it.
  if (nItem != -1 || !pData->IsDataAvailable(SecShortcutListFormat())) return DROPEFFECT_NONE;
  // The mark goes at the top of the row it precedes, or below the last row.
  int pos = m_pList->InsertPosFromPoint(point);
  CRect client;
  m_pList->GetItemAreaRect(&client);
  // Sums the same heights as InsertPosFromPoint, so mark and insertion agree. With top index 2,
  // rows of 40 and pos 4, y is 80 and the mark's rectangle runs from 75 to 85. The triangles reach
  // 4 either way, so EraseMark covers them fully.
  int y = client.top;
  for (int i = m_pList->m_nTopIndex; i < pos; ++i) y += m_pList->ItemHeight(i);
  CRect row(client.left, y - 5, client.right, y + 5);
  CClientDC dc(m_pList);
  m_pList->DrawInsertMark(&dc, row, y);
  m_rcInsertMark = row;
  return DROPEFFECT_MOVE;
}

void SECShortcutListCtrl::ListDropTarget::OnDragLeave(CWnd*) { EraseMark(); }

BOOL SECShortcutListCtrl::ListDropTarget::OnDrop(CWnd*, COleDataObject* pData, DROPEFFECT, CPoint point) {
  EraseMark();
  if (!m_pList) return FALSE;
  UINT flags = 0;
  int col = 0;
  CLIPFORMAT cf = SecShortcutListFormat();
  int hit = m_pList->HitTest(point.x, point.y, flags, col);
  if (hit != -1 || flags != LVHT_NOWHERE || !cf || !pData->IsDataAvailable(cf)) return FALSE;
  HGLOBAL h = pData->GetGlobalData(cf);
  if (!h) return FALSE;
  // The block must hold the GUID, the record and at least one byte of text; anything shorter is
  // freed and refused.
  if (::GlobalSize(h) < kTextOffset + 1) {
    ::GlobalFree(h);
    return FALSE;
  }
  const BYTE* p = (const BYTE*)::GlobalLock(h);
  LVITEM rec;
  std::memcpy(&rec, p + kRecordOffset, sizeof rec);
  // The text is taken from the block, bounded by it.
  size_t avail = ::GlobalSize(h) - kTextOffset;
  CString text((const char*)(p + kTextOffset), (int)strnlen((const char*)(p + kTextOffset), avail));
  ::GlobalUnlock(h);
  ::GlobalFree(h);
  rec.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  rec.iSubItem = 0;
  // Points into the local string, which therefore has to outlive the InsertItem call.
  rec.pszText = const_cast<LPSTR>((LPCSTR)text);
  rec.iItem = m_pList->InsertPosFromPoint(point);
  UINT view = m_pList->m_dwListStyle & LVS_TYPEMASK;
  CImageList* pImages = m_pList->GetImageList(view == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL);
  int count = pImages && pImages->GetSafeHandle() ? pImages->GetImageCount() : 0;
  // The index refers to the source's images. If this list has 5, an index of 7 falls back to 0.
  if (rec.iImage >= count) rec.iImage = 0;
  m_pList->InsertItem(&rec);
  m_pList->RecalcLayout();
  m_pList->Invalidate(TRUE);
  std::memset(m_guid, 0, sizeof m_guid);
  // Sent while the source is still inside DoDragDrop. For a move within one list, the parent
  // therefore sees both the copy and the original, which is removed only afterwards.
  m_pList->NotifyParent(SLN_ITEMDROPPED);
  return TRUE;
}
