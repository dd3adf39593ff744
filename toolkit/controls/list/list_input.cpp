// The list engine's input: hit testing, mouse, keys, type-ahead, wheel, focus, notifications, timers, scrolling,
// the engine's own scroll bars, the header band and label editing.
#include <algorithm>
#include <cstring>

#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "toolkit/controls/list/list_core.h"
#include "toolkit/controls/list/list_edit.h"
#include "toolkit/controls/list/list_tip.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {
// These ids share the host window with kWidthTimer, so each value must stay distinct: OnListTimer
// picks its action by id alone, and SetTimer on an id already running replaces that timer.
constexpr UINT_PTR kEditTimer = 1, kScrollTimer = 2, kTypeAheadTimer = 3;
}  // namespace

// ---- notifications ------------------------------------------------------------------------------------------------

CWnd* SECListCore::GetNotifyTarget() const { return m_pNotifyTarget ? m_pNotifyTarget : m_pHost->GetParent(); }

// Fills the common header and sends synchronously, so whatever the target writes into the
// structure around hdr is there when the call returns. Without a target window the answer is 0,
// which the callers read in different ways: it lets a label edit begin, but makes EndLabelEdit put
// the old text back.
static LRESULT SendNotify(const SECListCore* core, NMHDR* hdr, UINT code) {
  CWnd* target = core->GetNotifyTarget();
  hdr->hwndFrom = core->GetListWnd();
  hdr->idFrom = (UINT_PTR)core->ListWnd()->GetDlgCtrlID();
  hdr->code = code;
  if (!target || !target->GetSafeHwnd()) return 0;
  return ::SendMessage(target->GetSafeHwnd(), WM_NOTIFY, hdr->idFrom, (LPARAM)hdr);
}

LRESULT SECListCore::NotifyParent(UINT nCode) {
  NMHDR hdr{};
  return SendNotify(this, &hdr, nCode);
}

// EditLabel sends this once the edit control exists, filled but still hidden. An answer of 1
// refuses the edit; other values let it go on.
LRESULT SECListCore::NotifyBeginLabelEdit(int nItem, int nSubItem) {
  NMLVDISPINFO di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = nItem;
  di.item.iSubItem = nSubItem;
  di.item.lParam = GetItemData(nItem);
  return SendNotify(this, &di.hdr, LVN_BEGINLABELEDITA);
}

// With bSave the text travels in a local buffer that the target may change in place, and strText
// takes the result. Without bSave, pszText stays null, which tells the target that the edit was
// cancelled.
LRESULT SECListCore::NotifyEndLabelEdit(int nItem, int nSubItem, CString& strText, BOOL bSave) {
  NMLVDISPINFO di{};
  char buf[2048];
  di.item.mask = LVIF_TEXT;
  di.item.iItem = nItem;
  di.item.iSubItem = nSubItem;
  di.item.lParam = GetItemData(nItem);
  if (bSave) {
    // Copies at most 2047 characters. strncpy writes no terminator when the source is that long or
    // longer, so the next line sets it.
    std::strncpy(buf, strText, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    di.item.pszText = buf;
    di.item.cchTextMax = sizeof buf;
  }
  LRESULT r = SendNotify(this, &di.hdr, LVN_ENDLABELEDITA);
  if (bSave) {
    // The target may have overwritten the last byte, so the buffer is terminated again before the
    // string reads it. The text comes from buf, so a pointer the target stored in pszText has no
    // effect.
    buf[sizeof buf - 1] = '\0';
    strText = buf;
  }
  return r;
}

// Without a window there is no handle or control id to put in the header, so the notice is
// dropped.
LRESULT SECListCore::NotifyDeleteItem(int nItem) {
  if (!GetListWnd()) return 0;
  NMLISTVIEW nm{};
  nm.iItem = nItem;
  return SendNotify(this, &nm.hdr, LVN_DELETEITEM);
}

LRESULT SECListCore::NotifyInsertItem(int nItem) {
  if (!GetListWnd()) return 0;
  NMLISTVIEW nm{};
  nm.iItem = nItem;
  return SendNotify(this, &nm.hdr, LVN_INSERTITEM);
}

LRESULT SECListCore::NotifyGetDispInfo(LVITEM* pItem) const {
  if (!GetListWnd()) return 0;
  NMLVDISPINFO di{};
  // The request goes out as a copy and the whole item is copied back afterwards, so the fields the
  // target filled in reach the caller.
  di.item = *pItem;
  LRESULT r = SendNotify(this, &di.hdr, LVN_GETDISPINFOA);
  *pItem = di.item;
  return r;
}

LRESULT SECListCore::NotifyKeyDown(UINT nVK) {
  NMLVKEYDOWN kd{};
  kd.wVKey = (WORD)nVK;
  return SendNotify(this, &kd.hdr, LVN_KEYDOWN);
}

// A header click belongs to no row, hence iItem -1; the column travels in iSubItem.
LRESULT SECListCore::NotifyColumnClick(int nCol) {
  NMLISTVIEW nm{};
  nm.iItem = -1;
  nm.iSubItem = nCol;
  return SendNotify(this, &nm.hdr, LVN_COLUMNCLICK);
}

// ---- hit testing and selection ------------------------------------------------------------------------------------

int SECListCore::HitTest(int x, int y, UINT& nFlags, int& nCol) {
  // The return value depends on the flags: a row index for a point on a row, a column index when
  // nFlags is SEC_LVHT_ONDIVIDER or SEC_LVHT_ONHEADER, and -1 elsewhere. Callers must look at the
  // flags before they use the result as a row.
  nFlags = 0;
  nCol = -1;
  CRect client, draw;
  GetItemAreaRect(&client);
  GetDrawRect(&draw);
  // Above is measured from the draw rectangle and the other sides from the item area, so the
  // header band between the two tops still counts as inside.
  if (y < draw.top) nFlags |= LVHT_ABOVE;
  if (y >= client.bottom) nFlags |= LVHT_BELOW;
  if (x < client.left) nFlags |= LVHT_TOLEFT;
  if (x >= client.right) nFlags |= LVHT_TORIGHT;
  // A point outside leaves with one or two flags, for example LVHT_ABOVE with LVHT_TOLEFT past the
  // top left corner.
  if (nFlags) return -1;
  if (GetColumnCount() <= 1) {
    nCol = 0;
  } else {
    // Column edges start at minus the scroll offset. With offset 30 and widths 100 and 50, column
    // 0 covers x -30 to 69 and column 1 covers 70 to 119, so x 80 gives column 1. A point past the
    // last column leaves nCol at -1.
    int left = -m_nHorzOffset;
    for (int c = 0; c < GetColumnCount(); ++c) {
      int w = GetColumnWidth(c);
      if (x >= left && x < left + w) {
        nCol = c;
        break;
      }
      left += w;
    }
  }
  bool report = (m_dwListStyle & LVS_TYPEMASK) == LVS_REPORT;
  if (report && HasHeader() && y < client.top) {
    int n = GetColumnCount();
    // When the columns fill the width, the last right edge is no divider to drag.
    if (HasListStyleEx(LVXS_FITCOLUMNSONSIZE)) --n;
    for (int c = 0; c < n; ++c) {
      int right = GetColumnRight(c);
      // The grip reaches 4 pixels to both sides: an edge at 100 takes x 96 to 104. Dividers are
      // tested before the header buttons, which would otherwise claim the same pixels, and where
      // two grips overlap the left one wins.
      if (x >= right - 4 && x <= right + 4) {
        nFlags = SEC_LVHT_ONDIVIDER;
        nCol = c;
        return c;
      }
    }
    for (int c = 0; c < GetColumnCount(); ++c)
      if (x >= GetColumnLeft(c) && x < GetColumnRight(c)) {
        nFlags = SEC_LVHT_ONHEADER;
        nCol = c;
        return c;
      }
    nFlags = LVHT_NOWHERE;
    return -1;
  }
  int nItem = ItemFromY(y);
  if (nItem >= 0) {
    SECListItem* p = GetItemAt(nItem);
    nFlags |= SEC_LVHT_ONROW;
    // Only column 0 is split into label, icon and extra parts; a hit in another column reports
    // just SEC_LVHT_ONROW.
    if (nCol == 0) {
      // The item's rectangles are relative to its own row and to column 0, so the point is moved
      // there by taking off the heights of the rows between the top row and this one.
      int top = client.top + GetHeightBetween(m_nTopIndex, nItem);
      CPoint pt(x - GetColumnLeft(0), y - top);
      if (p->m_rcText.PtInRect(pt)) nFlags |= LVHT_ONITEMLABEL;
      else if (p->m_rcIcon.PtInRect(pt)) nFlags |= LVHT_ONITEMICON;
      else if (p->m_rcExtra.PtInRect(pt)) nFlags |= LVHT_ONITEMSTATEICON;
      else nFlags |= pt.x < p->m_rcText.left ? SEC_LVHT_LEFTOFLABEL : SEC_LVHT_RIGHTOFLABEL;
    }
    return nItem;
  }
  nFlags = LVHT_NOWHERE;
  return -1;
}

// nKeyFlags carries 4 for Shift and 8 for Control. The result is 0 only when OnSelectionChanging
// refuses the change; 1 also covers input that changed nothing. The refusal is asked for before
// the selection is touched, so a refused change leaves it as it was.
BOOL SECListCore::SelectItemFromInput(int nItem, UINT nHitFlags, UINT nKeyFlags, BOOL bByMouse) {
  // Taken before SetFocusItem moves the focus, because both the changing and the changed calls
  // report the row the focus came from.
  int nFocus = m_nFocusIndex;
  bool shift = (nKeyFlags & 4) != 0, ctrl = (nKeyFlags & 8) != 0;
  if (IsMultipleSelection() && (shift || ctrl)) {
    if (m_bVetoed) return 1;
    if (shift) {
      // A range needs an anchor. A Shift click on the focus row changes nothing, while the
      // keyboard may select the range to that row again.
      if ((m_nAnchor >= 0 && nItem != nFocus) || (!bByMouse && nItem == nFocus && m_nAnchor >= 0)) {
        if ((m_bVetoed = OnSelectionChanging(nItem, nFocus, bByMouse))) return 0;
        HideTipWindow();
        // The anchor is put back after the calls that follow, so repeated Shift input grows or
        // shrinks one range: with anchor 3, row 7 selects 3 to 7, and row 5 after it selects 3 to
        // 5.
        int anchor = m_nAnchor;
        DeselectAllExcept(-1);
        SelectRange(anchor, nItem, TRUE);
        SetFocusItem(nItem, TRUE);
        m_nAnchor = anchor;
        OnSelectionChanged(nItem, nFocus, bByMouse);
      }
      return 1;
    }
    if (bByMouse) {
      // During the press OnListLButtonDown holds this flag TRUE, so a Control click stops here.
      // OnListLButtonUp clears it and calls again, and that second call toggles the row. A drag
      // can thus begin on a selected row without deselecting it.
      if (m_bButtonDownPending) return 1;
      if ((m_bVetoed = OnSelectionChanging(nItem, nFocus, bByMouse))) return 0;
      SetFocusItem(nItem, !IsItemSelected(nItem));
      OnSelectionChanged(nItem, nFocus, bByMouse);
      return 1;
    }
    // With Control, a key that goes to another row moves only the caret, and the selection stays.
    // On the focus row itself it toggles: Control+Down from row 2 moves to 3, then Control+Space
    // toggles row 3.
    int anchor = m_nAnchor;
    if (nItem != nFocus) {
      SetCaretItem(nItem);
      m_nAnchor = anchor;
      return 1;
    }
    if ((m_bVetoed = OnSelectionChanging(nItem, nFocus, bByMouse))) return 0;
    SetFocusItem(nItem, !IsItemSelected(nItem));
    m_nAnchor = anchor;
    OnSelectionChanged(nItem, nFocus, bByMouse);
    return 1;
  }
  // Other selected rows survive a plain press on the focus row, so that all of them can be
  // dragged. If no drag follows, OnListLButtonUp reduces the selection to this row.
  if (nItem == nFocus && IsItemSelected(nItem)) return 1;
  // Pressing the icon of a selected row moves only the caret, again keeping a multiple selection
  // whole.
  if ((nHitFlags & LVHT_ONITEMICON) && IsItemSelected(nItem)) {
    SetCaretItem(nItem);
    return 1;
  }
  if ((m_bVetoed = OnSelectionChanging(nItem, nFocus, bByMouse))) return 0;
  HideTipWindow();
  DeselectAllExcept(nItem);
  SetFocusItem(nItem, TRUE);
  OnSelectionChanged(nItem, nFocus, bByMouse);
  return 1;
}

BOOL SECListCore::EnsureVisible(int nItem, BOOL /*bPartialOK*/) {
  if (nItem < 0 || nItem >= GetItemCount()) return 1;
  int last = GetLastFullyVisibleRow();
  // Applies to a row at or below the last fully visible one, unless the list's end already shows.
  // The row becomes the last that fits: for row 20 with 8 rows fitting, the top is 20 - 8 + 1 =
  // 13. The minimum of 1 puts a row taller than the area at the top.
  if (nItem >= last && last != GetItemCount() - 1) {
    CRect rc;
    GetItemAreaRect(&rc);
    int n = RowsFittingUp(nItem, rc.Height());
    ScrollRowsTo(nItem - std::max(1, n) + 1);
  } else if (nItem <= m_nTopIndex) {
    // Leaves one row of context above the target, so row 5 is shown with row 4 at the top; row 0
    // stays at 0.
    ScrollRowsTo(std::max(0, nItem - 1));
  }
  return 1;
}

// ---- mouse --------------------------------------------------------------------------------------------------------

void SECListCore::OnListLButtonDown(UINT nFlags, CPoint pt) {
  // Taking the focus from an open label edit makes it send EN_KILLFOCUS, which saves the edit and
  // lays the rows out again. This must come before the hit test, or the test would use the old row
  // heights.
  if (::GetFocus() != GetListWnd()) m_pHost->SetFocus();
  UINT flags;
  int col;
  int nItem = HitTest(pt.x, pt.y, flags, col);
  // Remembered as the column to edit, for the edit timer and for F2; a press outside the columns
  // counts as column 0.
  m_nPendingEditCol = std::max(0, col);
  m_bButtonDownPending = FALSE;
  if (flags == SEC_LVHT_ONDIVIDER) {
    OnDividerClick(col, pt);
    return;
  }
  bool selectNow = false;
  SECListItem* p = GetItemAt(nItem);
  if (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) {
    selectNow = true;
  } else if (flags == SEC_LVHT_ONHEADER) {
    // Column 0 cannot be dragged. For the others the flag only arms the drag, and OnListMouseMove
    // starts it once the mouse has moved far enough.
    if ((m_dwListStyleEx & LVXS_HEADERDRAG) && col >= 1) m_bButtonDownPending = TRUE;
  } else if ((flags & SEC_LVHT_ONROW) && !(flags & LVHT_ONITEMSTATEICON)) {
    // Without full row selection, a press beside the label selects only in the gap between icon
    // and text: with the icon ending at 20 and the text starting at 24, that is x 20 to 23 within
    // the column.
    selectNow = HasListStyleEx(LVXS_FULLROWSELECT) ||
                ((flags & SEC_LVHT_LEFTOFLABEL) && p && pt.x - GetColumnLeft(0) >= p->m_rcIcon.right);
  }
  if (selectNow) m_bButtonDownPending = TRUE;
  if (selectNow && nItem >= 0) {
    UINT keys = (nFlags & MK_SHIFT ? 4 : 0) | (nFlags & MK_CONTROL ? 8 : 0);
    BOOL pending = m_bButtonDownPending;
    if (keys & 8) m_bButtonDownPending = TRUE;  // a Control click toggles at release
    SelectItemFromInput(nItem, flags, keys, 1);
    m_bButtonDownPending = pending;
    OnFocusMoved(nItem, 1);
  }
  if (flags == SEC_LVHT_ONHEADER && !HasListStyle(LVS_NOSORTHEADER)) {
    // The capture brings the next moves and the release here even outside the window, so the
    // pressed look can be undone.
    m_nPressedColumn = col;
    DrawHeaderButton(col, TRUE);
    m_pHost->SetCapture();
  }
  m_ptDown = pt;
  HideTipWindow();
  m_bDragStarted = m_bColumnDrag = FALSE;
}

// The cases are tried in order: the end of a column drag, the end of a row drag, a header click,
// then a click on the rows. Only the last sends NM_CLICK, so a drag is not reported as a click.
void SECListCore::OnListLButtonUp(UINT nFlags, CPoint pt) {
  m_bButtonDownPending = FALSE;
  if (m_bColumnDrag) {
    EndColumnDrag();
    return;
  }
  if (m_bDragStarted) {
    m_bDragStarted = FALSE;
    return;
  }
  if (m_nPressedColumn >= 0) {
    // The pressed state is cleared before the notice, so a handler that changes the columns or
    // pumps messages finds no button still down.
    int col = m_nPressedColumn;
    if (::GetCapture() == GetListWnd()) ReleaseCapture();
    m_nPressedColumn = -1;
    DrawHeaderButton(col, FALSE);
    NotifyColumnClick(col);
    return;
  }
  UINT flags;
  int col;
  int nItem = HitTest(pt.x, pt.y, flags, col);
  UINT keys = (nFlags & MK_SHIFT ? 4 : 0) | (nFlags & MK_CONTROL ? 8 : 0);
  // A plain press may have kept a multiple selection for dragging. Released without a drag, it
  // becomes an ordinary click and only this row stays selected.
  if (nItem >= 0 && IsItemSelected(nItem) && GetSelectedCount() > 1 && keys == 0) {
    DeselectAllExcept(nItem);
    SelectItemFromInput(nItem, flags, keys, 1);
  } else if (nItem >= 0 && (keys & 8)) {
    SelectItemFromInput(nItem, flags, keys, 1);
  }
  SECListItem* p = GetItemAt(nItem);
  bool onLabel = (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL)) != 0;
  bool onRow = (flags & SEC_LVHT_ONROW) != 0;
  bool gap = onRow && (flags & SEC_LVHT_LEFTOFLABEL) && p && pt.x - GetColumnLeft(0) >= p->m_rcIcon.right;
  // Editing needs two separate clicks: the first release stores the row in m_nPendingEdit, and a
  // later release on the same row starts the timer. The 500 ms leave time for a double click,
  // which stops the timer.
  if ((onLabel || (onRow && HasListStyleEx(LVXS_FULLROWSELECT)) || gap) && nItem >= 0 && nItem == m_nPendingEdit) {
    m_nEditTimer = m_pHost->SetTimer(kEditTimer, 500, nullptr);
  }
  // Arms the row for the next click if it is selected and the release is on its label. With full
  // row selection a sub-item also counts, if both press and release are past column 0. Anything
  // else disarms.
  bool arm = HasListStyle(LVS_EDITLABELS) && nItem >= 0 && IsItemSelected(nItem) &&
             ((flags & LVHT_ONITEMLABEL) ||
              (HasListStyleEx(LVXS_FULLROWSELECT) && onRow && m_nPendingEditCol >= 1 && col >= 1));
  m_nPendingEdit = arm ? nItem : -1;
  NotifyParent(NM_CLICK);
}

// Both the running timer and the armed row are dropped, so the release that ends the double click
// cannot start an edit.
void SECListCore::OnListLButtonDblClk(UINT, CPoint) {
  CancelPendingEdit();
  m_nPendingEdit = -1;
  NotifyParent(NM_DBLCLK);
}

void SECListCore::OnListRButtonDown(UINT nFlags, CPoint pt) {
  if (m_pTip->GetSafeHwnd() && m_pTip->IsWindowVisible())
    m_pHost->SendMessage(WM_SETCURSOR, (WPARAM)GetListWnd(), MAKELPARAM(HTCLIENT, WM_RBUTTONDOWN));
  if (::GetFocus() != GetListWnd()) m_pHost->SetFocus();
  UINT flags;
  int col;
  int nItem = HitTest(pt.x, pt.y, flags, col);
  // Unlike the left button, the right one selects wherever HitTest finds a row, since
  // SEC_LVHT_ONROW is set for every row hit.
  if (!(flags & SEC_LVHT_ONDIVIDER) && nItem >= 0 && (flags & (LVHT_ONITEMICON | LVHT_ONITEMLABEL | SEC_LVHT_ONROW)) &&
      !(flags & SEC_LVHT_ONHEADER)) {
    UINT keys = (nFlags & MK_SHIFT ? 4 : 0) | (nFlags & MK_CONTROL ? 8 : 0);
    SelectItemFromInput(nItem, flags, keys, 1);
    OnFocusMoved(nItem, 1);
  }
  m_ptDown = pt;
}

// The release that ends a right button drag is used up here and sends no NM_RCLICK.
void SECListCore::OnListRButtonUp(UINT, CPoint) {
  if (m_bDragStarted) {
    m_bDragStarted = FALSE;
    return;
  }
  NotifyParent(NM_RCLICK);
}

void SECListCore::OnListMouseMove(UINT nFlags, CPoint pt) {
  if (m_bDragStarted && !m_bColumnDrag) return;
  UINT flags;
  int col;
  HitTest(pt.x, pt.y, flags, col);
  BOOL wasOver = m_bOverDivider;
  m_bOverDivider = flags == SEC_LVHT_ONDIVIDER && !(HasListStyleEx(LVXS_FITCOLUMNSONSIZE) && col == GetColumnCount() - 1);
  // WM_SETCURSOR came before this move: the cursor follows the change at once instead of one move late.
  if (wasOver != m_bOverDivider && m_hSplitCursor)
    ::SetCursor(m_bOverDivider ? m_hSplitCursor : LoadCursor(nullptr, IDC_ARROW));
  // A header press becomes a column drag after more than 1 pixel of movement, and m_bColumnDrag
  // then keeps it going whatever the distance. This test must precede the next one, which would
  // drop the press as soon as the mouse left the button.
  if (m_nPressedColumn >= 0 && (nFlags & MK_LBUTTON) && (m_dwListStyleEx & LVXS_HEADERDRAG) &&
      m_nPressedColumn >= 1 &&
      (m_bColumnDrag || (m_bButtonDownPending && (std::abs(pt.x - m_ptDown.x) > 1 || std::abs(pt.y - m_ptDown.y) > 1)))) {
    OnColumnDragMove(pt);
    return;
  }
  // Leaving the pressed button without a drag drops the press for good: moving back does not press
  // it again, and the release sends no LVN_COLUMNCLICK.
  if (m_nPressedColumn >= 0 && !m_bColumnDrag && !(flags == SEC_LVHT_ONHEADER && col == m_nPressedColumn)) {
    if (::GetCapture() == GetListWnd()) ReleaseCapture();
    int c = m_nPressedColumn;
    m_nPressedColumn = -1;
    m_bButtonDownPending = FALSE;
    DrawHeaderButton(c, FALSE);
    return;
  }
  // Rows need more than 3 pixels: from a press at x 50, a move to 53 is still a click and one to
  // 54 starts the drag.
  if (m_nFocusIndex >= 0 && m_bButtonDownPending && flags != SEC_LVHT_ONHEADER && !m_bOverDivider &&
      (nFlags & (MK_LBUTTON | MK_RBUTTON)) && (std::abs(pt.x - m_ptDown.x) > 3 || std::abs(pt.y - m_ptDown.y) > 3)) {
    // The flags change before the drag call, so a mouse move handled inside it returns at the top
    // of this method instead of starting a second drag. The call gets the press point, not the
    // current one.
    m_bDragStarted = TRUE;
    m_bButtonDownPending = FALSE;
    if (nFlags & MK_LBUTTON) OnBeginDrag(m_nFocusIndex, m_ptDown.x, m_ptDown.y);
    else OnBeginRightDrag(m_nFocusIndex, m_ptDown.x, m_ptDown.y);
  }
  if (HasListStyleEx(LVXS_FLYBYTOOLTIPS) && HasListStyle(LVS_NOLABELWRAP)) {
    int nItem = ItemFromY(pt.y);
    // The separate test for nItem below 0 is needed because m_nEditItem is -1 when nothing is
    // edited; comparing alone would treat empty space as the edited row.
    if (!m_bDragStarted && !m_bColumnDrag && (nItem < 0 || nItem != m_nEditItem))
      m_pTip->ShowTip(flags, nItem, col, pt.x, pt.y);
    else
      HideTipWindow();
  }
}

// Relies on m_bOverDivider from the last mouse move. TRUE ends the message, so the default cursor
// does not replace the split cursor.
BOOL SECListCore::OnListSetCursor(UINT nHitTest) {
  if (nHitTest == HTCLIENT && m_bOverDivider && m_hSplitCursor) {
    ::SetCursor(m_hSplitCursor);
    return TRUE;
  }
  return FALSE;
}

void SECListCore::OnListMouseWheel(UINT, short zDelta) {
  // Fine wheels send parts of a notch, so the parts are added up: with WHEEL_DELTA 120, three
  // messages of 40 scroll nothing twice and one notch the third time.
  m_nWheelAccum += zDelta;
  int notches = m_nWheelAccum / WHEEL_DELTA;
  if (notches == 0) return;
  HideTipWindow();
  m_nWheelAccum = 0;
  // The wheel moves rows while there is a vertical bar, and columns by 15 pixels a notch only when
  // the horizontal bar is alone. Turning forward is positive and scrolls back, hence the minus.
  if (HasVertBar()) {
    if ((notches > 0 && m_nTopIndex == 0) || (notches < 0 && m_nTopIndex >= GetMaxTopIndex())) return;
    ScrollLines(-notches);
  } else if (HasHorzBar()) {
    ScrollPixelsH(-notches * 15);
  }
}

// ---- keys ---------------------------------------------------------------------------------------------------------

void SECListCore::OnKeySpace(int nFocus, int, BOOL bShift, BOOL bCtrl, UINT, UINT) {
  if (nFocus < 0) return;
  if (SelectItemFromInput(nFocus, 0x46, (bShift ? 4 : 0) | (bCtrl ? 8 : 0), 0)) {
    OnFocusMoved(nFocus, 0);
    EnsureVisible(nFocus, FALSE);
  }
}

void SECListCore::OnKeyUp(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) {
  if (nFocus > 0) OnKeySpace(nFocus - 1, nSub, bShift, bCtrl, nRep, nFlags);
}

// With no focus row the index is -1, so Down selects row 0, while Up does nothing.
void SECListCore::OnKeyDown(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) {
  if (nFocus < GetItemCount() - 1) OnKeySpace(nFocus + 1, nSub, bShift, bCtrl, nRep, nFlags);
}

void SECListCore::OnKeyF2(int nFocus, int nSub, BOOL, BOOL, UINT, UINT) {
  if (HasListStyle(LVS_EDITLABELS) && nFocus >= 0) EditLabel(nFocus, nSub);
}

void SECListCore::OnKeyReturn(int, int, BOOL, BOOL, UINT, UINT) { NotifyParent(NM_RETURN); }

void SECListCore::OnKeyHome(int, int, BOOL bShift, BOOL bCtrl, UINT, UINT) {
  if (GetItemCount() == 0) return;
  // The view is scrolled and painted before the selection moves. The scroll message also ends an
  // open label edit and hides the tip, by way of OnListVScroll.
  if (HasVertBar() && m_pScrollV) {
    m_pHost->SendMessage(WM_VSCROLL, SB_TOP, (LPARAM)m_pScrollV->GetSafeHwnd());
    m_pHost->UpdateWindow();
  }
  SelectItemFromInput(0, 0x46, (bShift ? 4 : 0) | (bCtrl ? 8 : 0), 0);
  OnFocusMoved(0, 0);
  m_pHost->UpdateWindow();
}

void SECListCore::OnKeyEnd(int, int, BOOL bShift, BOOL bCtrl, UINT, UINT) {
  if (GetItemCount() == 0) return;
  if (HasVertBar() && m_pScrollV) {
    m_pHost->SendMessage(WM_VSCROLL, SB_BOTTOM, (LPARAM)m_pScrollV->GetSafeHwnd());
    m_pHost->UpdateWindow();
  }
  int last = GetItemCount() - 1;
  SelectItemFromInput(last, 0x46, (bShift ? 4 : 0) | (bCtrl ? 8 : 0), 0);
  OnFocusMoved(last, 0);
  m_pHost->UpdateWindow();
}

void SECListCore::OnKeyPageUp(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) {
  if (!HasVertBar()) return OnKeyHome(nFocus, nSub, bShift, bCtrl, nRep, nFlags);
  // The first press goes to the top row of the current page, and only a press made there scrolls:
  // with top 10 and focus 14, the focus moves to 10, and the next press turns the page. The target
  // row is read after the scroll, so it belongs to the new page.
  if (nFocus == m_nTopIndex && m_pScrollV)
    m_pHost->SendMessage(WM_VSCROLL, SB_PAGEUP, (LPARAM)m_pScrollV->GetSafeHwnd());
  int n = m_nTopIndex;
  SelectItemFromInput(n, 0x46, (bShift ? 4 : 0) | (bCtrl ? 8 : 0), 0);
  OnFocusMoved(n, 0);
  m_pHost->UpdateWindow();
}

void SECListCore::OnKeyPageDown(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) {
  if (!HasVertBar()) return OnKeyEnd(nFocus, nSub, bShift, bCtrl, nRep, nFlags);
  // Mirrors page up: it scrolls only from the last fully visible row, and reads that row again
  // afterwards.
  if (nFocus == GetLastFullyVisibleRow() && m_pScrollV)
    m_pHost->SendMessage(WM_VSCROLL, SB_PAGEDOWN, (LPARAM)m_pScrollV->GetSafeHwnd());
  int n = GetLastFullyVisibleRow();
  SelectItemFromInput(n, 0x46, (bShift ? 4 : 0) | (bCtrl ? 8 : 0), 0);
  OnFocusMoved(n, 0);
  m_pHost->UpdateWindow();
}

void SECListCore::OnListKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The parent hears of the key before the list acts on it. The focus row is read afterwards, so a
  // change the parent makes while handling the notice is taken into account.
  NotifyKeyDown(nChar);
  BOOL shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  int f = m_nFocusIndex, sub = m_nPendingEditCol;
  switch (nChar) {
    case VK_SPACE: OnKeySpace(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_UP: OnKeyUp(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_DOWN: OnKeyDown(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_HOME: OnKeyHome(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_END: OnKeyEnd(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_PRIOR: OnKeyPageUp(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_NEXT: OnKeyPageDown(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_F2: OnKeyF2(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_RETURN: OnKeyReturn(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_TAB:
      // Posted, not sent, so this key handler finishes before the focus moves. A nonzero shift
      // asks for the previous control instead of the next.
      if (CWnd* p = m_pHost->GetParent()) p->PostMessage(WM_NEXTDLGCTL, shift, 0);
      break;
    case VK_ESCAPE:
      if (CWnd* p = m_pHost->GetParent()) p->PostMessage(WM_COMMAND, 2, 0);
      break;
    case VK_LEFT:
    case VK_SUBTRACT:
    case VK_OEM_MINUS: OnKeyLeft(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_RIGHT:
    case VK_ADD:
    case VK_OEM_PLUS: OnKeyPlus(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_BACK: OnKeyBack(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    case VK_MULTIPLY: OnKeyMultiply(f, sub, shift, ctrl, nRepCnt, nFlags); break;
    default: break;
  }
}

BOOL SECListCore::OnListChar(UINT nChar) {
  // Control characters (Backspace, Tab, Escape, Return) and Space are keys, never part of a search.
  if (nChar < 0x20 || nChar == VK_SPACE || GetItemCount() == 0) return FALSE;
  // Bit 0x01 marks a running search, 0x02 a character since the last timer tick, and 0x04 a search
  // that found nothing. After a failure further characters are swallowed and only keep the search
  // alive, until typing pauses and OnListTimer resets it.
  if (m_nTypeAheadFlags & 0x04) {
    m_nTypeAheadFlags |= 0x02;
    return TRUE;
  }
  if (!(m_nTypeAheadFlags & 0x01)) {
    m_nTypeAheadFlags |= 0x01;
    m_strTypeAhead.Empty();
    m_nTypeAheadTimer = m_pHost->SetTimer(kTypeAheadTimer, m_nTypeAheadPeriod, nullptr);
  }
  m_nTypeAheadFlags |= 0x02;
  m_strTypeAhead += (char)nChar;
  int n = GetItemCount();
  // A first character looks past the focus row, so typing it again after a pause finds the next
  // match. Longer text starts at the focus row itself, which keeps that row if it still matches.
  int start = m_strTypeAhead.GetLength() == 1 ? m_nFocusIndex + 1 : std::max(0, m_nFocusIndex);
  if (start >= n || start < 0) start = 0;
  int i = start;
  // Visits each row at most once, wrapping from the end to row 0: with 5 rows and start 3 the
  // order is 3, 4, 0, 1, 2. The remainder needs a nonzero count, which the check at the top
  // ensures.
  do {
    CString text = GetCellText(i, 0);
    if (text.Find(m_strTypeAhead) == 0) {
      if (SelectItemFromInput(i, 0x46, 0, 0)) EnsureVisible(i, FALSE);
      return TRUE;
    }
    i = (i + 1) % n;
  } while (i != start);
  MessageBeep(0xFFFFFFFF);
  m_nTypeAheadFlags |= 0x04 | 0x02;
  return TRUE;
}

// ---- focus, timers ------------------------------------------------------------------------------------------------

void SECListCore::OnListSetFocus() {
  // A single selection list repaints just its focus row; with multiple selection any number of
  // rows may be selected, so the whole window is repainted.
  if (HasListStyle(LVS_SINGLESEL)) RedrawItem(m_nFocusIndex);
  else m_pHost->Invalidate(FALSE);
  NotifyParent(NM_SETFOCUS);
}

void SECListCore::OnListKillFocus(HWND hNew) {
  // The focus going to the list's own edit control is not a loss. Without this test, EditLabel's
  // SetFocus would end the edit it has just begun.
  if (m_pEdit->GetSafeHwnd() == nullptr || hNew != m_pEdit->GetSafeHwnd()) EndLabelEdit(TRUE);
  if (HasListStyle(LVS_SINGLESEL)) RedrawItem(m_nFocusIndex);
  else m_pHost->Invalidate(FALSE);
  NotifyParent(NM_KILLFOCUS);
}

void SECListCore::OnListEnable(BOOL bEnable) {
  if (!bEnable) HideTipWindow();
  m_pHost->Invalidate(FALSE);
}

// TRUE means the id was one of the list's; other timers are left to the host.
BOOL SECListCore::OnListTimer(UINT_PTR nID) {
  switch (nID) {
    case kWidthTimer:
      OnWidthTimer();
      return TRUE;
    case kEditTimer:
      // Makes the repeating timer fire once. The row must still be armed and hold the focus, since
      // either may have changed during the delay.
      CancelPendingEdit();
      if (m_nPendingEdit >= 0 && m_nPendingEdit == m_nFocusIndex) EditLabel(m_nPendingEdit, m_nPendingEditCol);
      return TRUE;
    case kTypeAheadTimer:
      // A tick clears the typed mark, and the next tick without a new character ends the search.
      // With period P and one character at time 0, the mark goes at P and the search ends at 2P,
      // so a pause of less than one period does not break a word.
      if (!(m_nTypeAheadFlags & 0x02)) {
        m_pHost->KillTimer(kTypeAheadTimer);
        m_nTypeAheadTimer = 0;
        m_nTypeAheadFlags = 0;
        m_strTypeAhead.Empty();
      } else {
        m_nTypeAheadFlags &= ~0x02u;
      }
      return TRUE;
    case kScrollTimer: {
      if (!m_bDragStarted) return TRUE;
      CPoint pt;
      // The timer message carries no mouse position, so the cursor is read here. A drag held still
      // over the first or last visible row therefore goes on scrolling, one row a tick.
      GetCursorPos(&pt);
      m_pHost->ScreenToClient(&pt);
      UINT flags;
      int col;
      int nItem = HitTest(pt.x, pt.y, flags, col);
      if (nItem < 0 || GetItemCount() <= 2) return TRUE;
      if (nItem == m_nTopIndex && m_nTopIndex > 0) {
        // The highlight goes first because ScrollLines moves painted pixels and would carry it
        // along with the row.
        SetDropHighlightItem(-1);
        ScrollLines(-1);
      } else if (nItem >= GetLastFullyVisibleRow() && GetLastFullyVisibleRow() != GetItemCount() - 1) {
        SetDropHighlightItem(-1);
        ScrollLines(1);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

void SECListCore::StartAutoScroll(UINT nPeriod) {
  // Stopping first means a period of 0 simply ends the scrolling.
  StopAutoScroll();
  if (nPeriod) m_nScrollTimer = m_pHost->SetTimer(kScrollTimer, nPeriod, nullptr);
}

void SECListCore::StopAutoScroll() {
  if (m_nScrollTimer && GetListWnd()) m_pHost->KillTimer(kScrollTimer);
  m_nScrollTimer = 0;
}

// Stops only the timer. m_nPendingEdit stays, because the timer handler reads it right after this
// call.
BOOL SECListCore::CancelPendingEdit() {
  if (m_nEditTimer && GetListWnd()) m_pHost->KillTimer(kEditTimer);
  m_nEditTimer = 0;
  return 1;
}

// ---- scrolling ----------------------------------------------------------------------------------------------------

void SECListCore::ScrollRowsTo(int nTop) {
  nTop = std::clamp(nTop, 0, std::max(0, GetItemCount() - 1));
  ScrollLines(nTop - m_nTopIndex);
}

void SECListCore::ScrollLines(int nLines, BOOL bUpdate) {
  // The top is limited to existing rows, not to the last full page; callers that want a full page
  // work out the limit themselves.
  int nTop = std::clamp(m_nTopIndex + nLines, 0, std::max(0, GetItemCount() - 1));
  if (nTop == m_nTopIndex) return;
  CRect client;
  GetItemAreaRect(&client);
  CRect scroll(client.left, client.top, client.right, client.bottom - 1);
  // The vertical bar covers the area's last column (as the horizontal one covers its last row): the bar's pixels
  // there neither move with the rows nor need the bar to paint them again.
  if (HasVertBar() && m_pScrollV && m_pScrollV->IsWindowVisible()) {
    CRect bar;
    m_pScrollV->GetWindowRect(&bar);
    m_pHost->ScreenToClient(&bar);
    if (bar.left > scroll.left && bar.top <= scroll.top && bar.bottom >= scroll.bottom)
      scroll.right = std::min(scroll.right, bar.left);
  }
  // Only a move shorter than the page needs its height: a long jump measures no rows on the way.
  int dy = 0;
  for (int i = std::min(nTop, m_nTopIndex), end = std::max(nTop, m_nTopIndex); i < end && dy < scroll.Height(); ++i)
    dy += ItemHeight(i);
  // Scrolling down moves the pixels up: three rows of 20 give -60.
  if (nTop > m_nTopIndex) dy = -dy;
  // Set before any painting, since the repaint below must already start from the new top row. It
  // also holds without a window, where the rest is skipped.
  m_nTopIndex = nTop;
  if (!GetListWnd()) return;
  if (std::abs(dy) < scroll.Height()) {
    // Move the pixels and paint only the uncovered strip.
    m_pHost->ScrollWindowEx(0, dy, &scroll, &scroll, nullptr, nullptr, SW_INVALIDATE);
  } else {
    m_pHost->InvalidateRect(&scroll, FALSE);
  }
  if (m_pScrollV) m_pScrollV->SetScrollPos(m_nTopIndex, TRUE);
  if (bUpdate) m_pHost->UpdateWindow();
}

void SECListCore::ScrollPixelsH(int nPixels) {
  CRect client;
  GetItemAreaRect(&client);
  int total = GetContentWidth();  // as the bar's range: a one-column list scrolls to its widest label
  // Content of 500 in an area of 300 allows offsets 0 to 200; content narrower than the area stays
  // at 0.
  int off = std::clamp(m_nHorzOffset + nPixels, 0, std::max(0, total - client.Width()));
  m_nHorzOffset = off;
  if (m_pScrollH) m_pScrollH->SetScrollPos(off, TRUE);
  if (GetListWnd()) m_pHost->Invalidate(FALSE);
}

void SECListCore::OnListVScroll(UINT nCode) {
  // The edit control sits at a fixed place in the host and does not move with the scrolled pixels,
  // so it is closed before the rows move.
  EndLabelEdit(TRUE);
  HideTipWindow();
  if (!m_pScrollV || !HasVertBar()) return;  // every row fits: nothing to scroll
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  m_pScrollV->GetScrollInfo(&si, SIF_ALL);
  switch (nCode) {
    case SB_LINEUP:
      if (si.nPos > 0) ScrollLines(-1);
      break;
    case SB_LINEDOWN:
      // nMax is the last row index, so this asks whether rows remain below the page. With 100 rows
      // and a page of 10, position 89 may still move to 90, where it stops.
      if (si.nPos + (int)si.nPage < si.nMax + 1) ScrollLines(1);
      break;
    // At least one row, so the view still moves when the row above is taller than the page.
    case SB_PAGEUP: ScrollLines(-std::max(1, GetRowsAboveTopThatFit())); break;
    case SB_PAGEDOWN:
      // Stops at the last full page: with 100 rows, page 10 and top 85, the target is the smaller
      // of 95 and 90.
      ScrollRowsTo(std::min(m_nTopIndex + (int)si.nPage, si.nMax - (int)si.nPage + 1));
      break;
    case SB_THUMBTRACK:
    // nPos still holds the old top row while the thumb is dragged, so the difference is the number
    // of rows to move.
    case SB_THUMBPOSITION: ScrollLines(si.nTrackPos - si.nPos); break;
    case SB_TOP: ScrollLines(-si.nPos); break;
    case SB_BOTTOM:
      // Wrapped rows differ in height, so the page size cannot give the last top row and it is
      // measured instead. Otherwise 100 rows, page 10 and position 40 give 99 - 10 - 40 + 1 = 50
      // lines, ending at 90.
      if (IsLabelWrap()) ScrollRowsTo(GetMaxTopIndex());
      else ScrollLines(si.nMax - (int)si.nPage - si.nPos + 1);
      break;
    default: break;
  }
}

void SECListCore::OnListHScroll(UINT nCode) {
  EndLabelEdit(TRUE);
  HideTipWindow();
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  if (m_pScrollH) m_pScrollH->GetScrollInfo(&si, SIF_ALL);
  CRect client;
  GetItemAreaRect(&client);
  switch (nCode) {
    case SB_LINELEFT: ScrollPixelsH(-15); break;
    case SB_LINERIGHT: ScrollPixelsH(15); break;
    case SB_PAGELEFT: ScrollPixelsH(-client.Width()); break;
    case SB_PAGERIGHT: ScrollPixelsH(client.Width()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollPixelsH(si.nTrackPos - m_nHorzOffset); break;
    case SB_LEFT: ScrollPixelsH(-m_nHorzOffset); break;
    // Far wider than the content; ScrollPixelsH cuts it to the largest offset.
    case SB_RIGHT: ScrollPixelsH(1 << 28); break;
    default: break;
  }
}

CScrollBar* SECListCore::GetListScrollBar(int nBar) const { return nBar == SB_HORZ ? m_pScrollH : m_pScrollV; }

void SECListCore::ShowScrollBars(int nBar, BOOL bShow, SCROLLINFO* pInfo) {
  if (!GetListWnd()) return;
  // LVS_NOSCROLL overrides the caller, so such a list shows no bars however long it gets.
  if (HasListStyle(LVS_NOSCROLL)) bShow = FALSE;
  for (int b = 0; b < 2; ++b) {
    // The loop index equals SB_HORZ (0) and SB_VERT (1); 3 stands for both.
    if (nBar != 3 && nBar != b) continue;
    CScrollBar*& bar = b == SB_HORZ ? m_pScrollH : m_pScrollV;
    DWORD bit = b == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    // A bar is created when first shown and later only hidden, so code must test m_dwBars, not the
    // pointer, to learn whether it is in use.
    if (bShow && !bar) {
      bar = new CScrollBar;
      bar->Create(WS_CHILD | (b == SB_HORZ ? SBS_HORZ : SBS_VERT), CRect(0, 0, 0, 0), m_pHost,
                  b == SB_HORZ ? SEC_LIST_SCROLL_H : SEC_LIST_SCROLL_V);
    }
    // The range is updated even when the bar is already visible; placing and repainting below
    // happen only when its state changes.
    if (bar && pInfo && bShow) bar->SetScrollInfo(pInfo, TRUE);
    bool was = (m_dwBars & bit) != 0;
    if (was != (bShow != FALSE)) {
      if (bShow) m_dwBars |= bit;
      else m_dwBars &= ~bit;
      if (bar) {
        PlaceScrollBars();
        bar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
        bar->Invalidate();
        bar->UpdateWindow();
      }
      m_pHost->Invalidate(FALSE);
    }
  }
}

void SECListCore::SetVertScrollRange() {
  int n = GetItemCount();
  int page = GetRowsPerPage();
  int before = m_dwBars & WS_VSCROLL;
  if (n > page && page > 0) {
    // Pulls the top back so that the last page stays full after rows are removed or the window
    // grows: with 100 rows, page 30 and top 80, the top becomes 70.
    if (m_nTopIndex > n - page) m_nTopIndex = n - page;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, n - 1, (UINT)page, m_nTopIndex, 0};
    ShowScrollBars(SB_VERT, TRUE, &si);
  } else {
    m_nTopIndex = 0;
    ShowScrollBars(SB_VERT, FALSE);
  }
  // A bar that appears or goes changes the width left for the rows, so columns that fill it are
  // fitted again. Comparing the bit with its earlier value avoids doing this on every range
  // update.
  if ((int)(m_dwBars & WS_VSCROLL) != before && GetColumnCount() > 0 &&
      (GetColumnCount() == 1 || HasListStyleEx(LVXS_FITCOLUMNSONSIZE))) {
    FitColumnsToWidth();
    m_pHost->Invalidate(FALSE);
  }
}

void SECListCore::SetHorzScrollRange() {
  CRect client;
  GetItemAreaRect(&client);
  int total = GetContentWidth();
  if (total <= client.Width()) {
    m_nHorzOffset = 0;
    ShowScrollBars(SB_HORZ, FALSE);
  } else {
    // Growing the window can leave the offset past the end: content 500, area 300 and offset 250
    // become 200.
    m_nHorzOffset = std::min(m_nHorzOffset, total - client.Width());
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, total, (UINT)client.Width(), m_nHorzOffset, 0};
    ShowScrollBars(SB_HORZ, TRUE, &si);
  }
}

void SECListCore::PlaceScrollBars() {
  if (!GetListWnd()) return;
  CRect client, draw;
  GetItemAreaRect(&client);
  GetDrawRect(&draw);
  if (m_pScrollH && m_pScrollH->GetSafeHwnd()) {
    // Both bars overlap the item area by one pixel, starting on its last row or column.
    // ScrollLines counts on this when it trims the scrolled rectangle.
    CRect r(client.left, client.bottom - 1, client.left + client.Width() + 1, client.bottom - 1 + GetSystemMetrics(SM_CYHSCROLL));
    CRect cur;
    m_pScrollH->GetWindowRect(&cur);
    m_pHost->ScreenToClient(&cur);
    // Moving only on a real change spares the bar a repaint at each layout.
    if (cur != r) m_pScrollH->MoveWindow(r, TRUE);
  }
  if (m_pScrollV && m_pScrollV->GetSafeHwnd()) {
    // Starts at the draw rectangle's top, so the vertical bar also runs beside the header band.
    CRect r(client.right - 1, draw.top, client.right - 1 + GetSystemMetrics(SM_CXVSCROLL), client.bottom);
    CRect cur;
    m_pScrollV->GetWindowRect(&cur);
    m_pHost->ScreenToClient(&cur);
    if (cur != r) m_pScrollV->MoveWindow(r, TRUE);
  }
}

// ---- label editing ------------------------------------------------------------------------------------------------

BOOL SECListCore::EditLabel(int nItem, int nCol) {
  // One edit at a time: a second request is refused while the control exists, as is one for a
  // missing row.
  if (m_pEdit->GetSafeHwnd() || !GetItemAt(nItem)) return FALSE;
  HideTipWindow();
  EndLabelEdit(TRUE);
  int nSub = GetColumnSubItem(nCol);
  if (nSub < 0) nSub = 0;
  m_nPendingEdit = -1;
  m_nEditItem = nItem;
  m_nPendingEditCol = nCol;
  CRect rc;
  if (!GetSubItemRect(nItem, nCol, &rc, LVIR_LABEL)) GetSubItemRect(nItem, nCol, &rc, LVIR_BOUNDS);
  CRect area;
  GetItemAreaRect(&area);
  // Leaves room around the text, cut to the list's area: a label from 50 to 120 gets a box from 46
  // to 130. OnEditUpdate uses the same margins of 4 and 10.
  rc.left = std::max<LONG>(0, rc.left - 4);
  rc.top -= 1;
  rc.bottom += 1;
  rc.right = std::min(rc.right + 10, area.right);
  // Lists without wrapping scroll the text sideways in one long line; the others break lines
  // inside the box, which then grows with the row.
  DWORD style = HasListStyle(LVS_NOLABELWRAP) ? (WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL | ES_WANTRETURN)
                                              : (WS_CHILD | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL);
  m_pEdit->Create(style, rc, m_pHost, SEC_LIST_EDIT_ID);
  m_pEdit->SetFont(GetListFont(), FALSE);
  CString text = GetCellText(nItem, nSub);
  m_pEdit->SetWindowText(text);
  m_pEdit->SetSel(0, -1);
  if (NotifyBeginLabelEdit(nItem, nSub) == 1) {
    m_pEdit->DestroyWindow();
    m_nEditItem = -1;
    m_nPendingEdit = -1;
    return FALSE;
  }
  m_pEdit->ShowWindow(SW_SHOW);
  m_pEdit->SetFocus();
  // OnEditUpdate writes the typed text into the item while the user types, so the original is kept
  // here for EndLabelEdit to restore.
  m_strEditPrevText = text;
  RedrawItem(nItem);
  // The flag stays TRUE from the end of the previous edit until here, so EndLabelEdit ignores
  // focus changes while a later edit is being set up.
  m_bEndingEdit = FALSE;
  return TRUE;
}

void SECListCore::OnEditUpdate() {
  if (m_nEditItem < 0 || !m_pEdit->GetSafeHwnd()) return;
  CString text;
  m_pEdit->GetWindowText(text);
  int nSub = std::max(0, GetColumnSubItem(m_nPendingEditCol));
  SECListItem* p = GetItemAt(m_nEditItem);
  int oldH = p ? p->m_cy : 0;
  SetItemText(m_nEditItem, nSub, text);
  MeasureRow(m_nEditItem);
  // A new layout is costly, so it is made only when the typed text changed the row's height.
  if (p && p->m_cy != oldH) {
    RecalcLayout();
    RedrawItem(m_nEditItem);
  }
  CRect lbl, area;
  GetItemAreaRect(&area);
  if (GetSubItemRect(m_nEditItem, m_nPendingEditCol, &lbl, LVIR_LABEL)) {
    int right = GetColumnCount() <= 1 ? area.right : GetColumnRight(m_nPendingEditCol);
    int left = std::max<LONG>(0, lbl.left - 4);
    // The box follows the text but stops at the column's right edge: a label from 50 to 120 asks
    // for 84 pixels, but a column ending at 110 allows 110 - 46 = 64.
    int w = std::min(lbl.Width() + 4 + 10, right - left);
    m_pEdit->SetWindowPos(nullptr, 0, 0, w, lbl.Height() + 1 + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

BOOL SECListCore::EndLabelEdit(BOOL bSave) {
  // Destroying a focused edit control sends EN_KILLFOCUS, which leads back here, and a target that
  // opens a window during the notice does the same. The flag turns such nested calls away.
  if (!m_pEdit || !m_pEdit->GetSafeHwnd() || m_bEndingEdit) return 0;
  m_bEndingEdit = TRUE;
  CString text;
  m_pEdit->GetWindowText(text);
  int nItem = m_nEditItem;
  int nSub = std::max(0, GetColumnSubItem(m_nPendingEditCol));
  LRESULT r = NotifyEndLabelEdit(nItem, nSub, text, bSave);
  // The text is kept only if the target answers nonzero, and it may be one the target changed.
  // Otherwise the old text must be written back, since the item already holds what was typed.
  if (bSave && r) {
    SetItemText(nItem, nSub, text);
    OnLabelEdited(nItem, nSub);
  } else {
    SetItemText(nItem, nSub, m_strEditPrevText);
  }
  m_pEdit->DestroyWindow();
  m_nEditItem = -1;
  RecalcLayout();
  if (GetListWnd()) m_pHost->Invalidate();
  return 1;
}

// ---- host messages ------------------------------------------------------------------------------------------------

int SECListCore::OnListCreate(LPCREATESTRUCT lpcs) {
  m_hSplitCursor = SECLoadSplitCursor();
  // Types other than report get one column without a header, so the column code has a column 0 to
  // work with there too. Report lists start without columns.
  if (((lpcs->style & LVS_TYPEMASK) != LVS_REPORT) && (m_dwListStyle & LVS_TYPEMASK) != LVS_REPORT) {
    ModifyListStyle(0, LVS_NOCOLUMNHEADER, FALSE);
    InsertColumn(0, "", 0, 20, -1, -1, TRUE);
  }
  return 0;
}

void SECListCore::OnListSize() {
  // The bars are placed first, then the columns take the width, and the layout comes last because
  // it depends on the column widths.
  PlaceScrollBars();
  if (GetColumnCount() >= 1) {
    if (GetColumnCount() == 1 || HasListStyleEx(LVXS_FITCOLUMNSONSIZE)) FitColumnsToWidth();
    RefreshLayout();
  }
}

void SECListCore::HideTipWindow() {
  if (m_pTip) m_pTip->HideTip();
}

void SECListCore::OnListDestroy() {
  StopAutoScroll();
  if (m_pTip->GetSafeHwnd()) m_pTip->DestroyWindow();
  // Shared image lists belong to someone else and are left alone. The pointers are cleared so that
  // later code does not find deleted lists.
  if (!HasListStyle(LVS_SHAREIMAGELISTS))
    for (CImageList*& p : m_pImageList) delete p, p = nullptr;
  // The window handle is still valid during WM_DESTROY, so notices about the rows can still be
  // sent from here.
  DeleteAllItems();
  DeleteAllColumns();
}

// TRUE means the message is finished with *pResult as its result; FALSE means the list has taken
// its share and leaves the rest to the host.
BOOL SECListCore::ListWindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  *pResult = 0;
  CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  switch (message) {
    case WM_PAINT: OnListPaint(); return TRUE;
    // Reports the background as erased without drawing, which avoids flicker; OnListPaint
    // therefore has to cover the whole area.
    case WM_ERASEBKGND: *pResult = 1; return TRUE;
    case WM_SIZE: OnListSize(); return FALSE;
    case WM_CANCELMODE: HideTipWindow(); return FALSE;
    case WM_DESTROY: OnListDestroy(); return FALSE;
    case WM_GETDLGCODE: *pResult = 0x87; return TRUE;
    case WM_SYSCOLORCHANGE: LoadColors(); return FALSE;
    case WM_COMMAND:
      // Losing the focus saves the edit instead of cancelling it.
      if (LOWORD(wParam) == SEC_LIST_EDIT_ID && HIWORD(wParam) == EN_KILLFOCUS) EndLabelEdit(TRUE);
      else if (LOWORD(wParam) == SEC_LIST_EDIT_ID && HIWORD(wParam) == EN_UPDATE) OnEditUpdate();
      return FALSE;
    case WM_LBUTTONDOWN: OnListLButtonDown((UINT)wParam, pt); return FALSE;
    case WM_LBUTTONUP: OnListLButtonUp((UINT)wParam, pt); return FALSE;
    case WM_LBUTTONDBLCLK: OnListLButtonDblClk((UINT)wParam, pt); return FALSE;
    case WM_RBUTTONDOWN: OnListRButtonDown((UINT)wParam, pt); return FALSE;
    case WM_RBUTTONUP: OnListRButtonUp((UINT)wParam, pt); return FALSE;
    case WM_MOUSEMOVE: OnListMouseMove((UINT)wParam, pt); return FALSE;
    case WM_SETCURSOR:
      if (OnListSetCursor(LOWORD(lParam))) return *pResult = TRUE, TRUE;
      return FALSE;
    case WM_MOUSEWHEEL: OnListMouseWheel(LOWORD(wParam), (short)HIWORD(wParam)); return TRUE;
    case WM_KEYDOWN: OnListKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return FALSE;
    // Combinations with Alt are only reported to the parent; the list does not act on them.
    case WM_SYSKEYDOWN: NotifyKeyDown((UINT)wParam); return FALSE;
    case WM_CHAR: return OnListChar((UINT)wParam);
    case WM_SETFOCUS: OnListSetFocus(); return FALSE;
    case WM_KILLFOCUS: OnListKillFocus((HWND)wParam); return FALSE;
    case WM_ENABLE: OnListEnable((BOOL)wParam); return FALSE;
    case WM_TIMER: return OnListTimer((UINT_PTR)wParam);
    case WM_VSCROLL: OnListVScroll(LOWORD(wParam)); return TRUE;
    case WM_HSCROLL: OnListHScroll(LOWORD(wParam)); return TRUE;
    case WM_MOUSELEAVE:
      if (m_nHotColumn >= 0) {
        // The field is cleared before the button is drawn, so the drawing no longer finds the
        // column hot.
        int c = m_nHotColumn;
        m_nHotColumn = -1;
        DrawHeaderButton(c, FALSE);
      }
      return FALSE;
    default: return FALSE;
  }
}
