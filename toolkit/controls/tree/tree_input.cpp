// The tree layer's input: hit testing, clicks, keys, label editing and drag starts.
#include <cstring>

#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/controls/list/list_tip.h"
#include "toolkit/controls/tree/tree_view.h"

// Translates the list's hit flags into tree flags and a node handle. The first matching zone wins,
// from the label down to the indent, so a point gets one zone even if the list reports several.
// Off the rows the handle is null and the flags alone tell where the point lies; pFlags may be
// null.
HTREEITEM SECTreeBaseV::HitTest(CPoint pt, UINT* pFlags) {
  UINT flags = 0, tree = 0;
  int col = -1;
  int nItem = SECListCore::HitTest(pt.x, pt.y, flags, col);
  _Node* node = NodeOfRow(nItem);
  HTREEITEM result = nullptr;
  if ((flags & SEC_LVHT_ONROW) && node) {
    result = HandleOf(node);
    if (flags & LVHT_ONITEMLABEL) {
      tree = 0x4000 | TVHT_ONITEMLABEL;
    } else if (flags & LVHT_ONITEMICON) {
      tree = 0x4000 | TVHT_ONITEMICON;
    } else if (flags & SEC_LVHT_RIGHTOFLABEL) {
      tree = 0x4000 | TVHT_ONITEMRIGHT;
    } else if (flags & LVHT_ONITEMSTATEICON) {
      tree = 0x4000 | TVHT_ONITEMSTATEICON;
    } else if (flags & SEC_LVHT_LEFTOFLABEL) {
      tree = 0x4000 | TVHT_ONITEMINDENT;
      // The list reports the area left of the label as a whole. It counts as a button hit if the
      // point lies in the rectangle that GetButtonRect fills in for the row.
      if (HasTreeStyle(TVS_HASBUTTONS)) {
        CRect rcItem, button;
        GetSubItemRect(nItem, 0, &rcItem, LVIR_BOUNDS);
        GetButtonRect(button, nItem, rcItem);
        if (button.PtInRect(pt)) tree = 0x4000 | TVHT_ONITEMBUTTON;
      }
    } else {
      tree = 0x4000;
      // Without full row select, a point on the row but in none of the zones above yields no item,
      // although 0x4000 is still reported.
      if (!HasListStyleEx(LVXS_FULLROWSELECT)) result = nullptr;
    }
  } else {
    if (flags & LVHT_ABOVE) tree = TVHT_ABOVE;
    else if (flags & LVHT_BELOW) tree = TVHT_BELOW;
    else if (flags & LVHT_TOLEFT) tree = TVHT_TOLEFT;
    else if (flags & LVHT_TORIGHT) tree = TVHT_TORIGHT;
    else if (flags & SEC_LVHT_ONDIVIDER) tree = 0x1000;
    else if (flags & SEC_LVHT_ONHEADER) tree = 0x2000;
    else if (flags & LVHT_NOWHERE) tree = TVHT_NOWHERE;
  }
  if (pFlags) *pFlags = tree;
  return result;
}

void SECTreeBaseV::OnTreeLButtonDown(UINT nFlags, CPoint pt) {
  if (m_pTip && m_pTip->GetSafeHwnd() && m_pTip->IsWindowVisible()) {
    CFrameWnd* frame = GetParentFrame();
    SendMessage(WM_MOUSEACTIVATE, (WPARAM)(frame ? frame->GetSafeHwnd() : nullptr),
                MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  }
  if (::GetFocus() != GetSafeHwnd()) SetFocus();
  // The caret is read before the list handles the press, which may move it; the single-expand
  // branch compares the two.
  HTREEITEM old = GetCaretItem();
  UINT flags = 0;
  HTREEITEM hit = HitTest(pt, &flags);
  if (HasTreeStyle(TVS_SINGLEEXPAND) && old && hit) {
    OnListLButtonDown(nFlags, pt);
    HTREEITEM caret = GetCaretItem();
    if (caret != hit) return;
    if (caret != old) {
      // The old item stays open when the new caret lies below it. Collapsing it would make Expand
      // pull the caret back up to the old item.
      if (NodeOf(old)->IsExpanded() && !NodeOf(old)->IsAncestorOf(NodeOf(caret))) Expand(old, TVE_COLLAPSE, TRUE);
      Expand(caret, TVE_EXPAND, TRUE);
    } else {
      Expand(hit, TVE_TOGGLE, TRUE);
    }
    return;
  }
  if (hit && (flags & TVHT_ONITEMBUTTON)) {
    Expand(hit, TVE_TOGGLE, TRUE);  // the list never sees a click on a button
    return;
  }
  OnListLButtonDown(nFlags, pt);
}

void SECTreeBaseV::OnTreeLButtonDblClk(UINT nFlags, CPoint pt) {
  OnListLButtonDblClk(nFlags, pt);
  // No toggle while a label is being edited or with Shift or Control held. The button is among the
  // zones because the second press of a quick pair arrives as a double click, not as another
  // button-down.
  if (m_nEditItem < 0 && !(nFlags & (MK_SHIFT | MK_CONTROL))) {
    UINT flags = 0;
    HTREEITEM hit = HitTest(pt, &flags);
    if (hit && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMBUTTON))) Expand(hit, TVE_TOGGLE, TRUE);
  }
  HideTipWindow();
}

// ---- keys -----------------------------------------------------------------------------------------------------------

void SECTreeBaseV::OnKeyLeft(int nFocus, int, BOOL, BOOL, UINT, UINT) {
  if (_Node* node = NodeOfRow(nFocus)) {
    // Two steps: an open item closes first, and the next press moves to the parent. GetParentItem
    // gives null for a top-level item, so there the key does nothing more.
    if (ChildrenCountAtLeastOne(node) && node->IsExpanded()) {
      Expand(HandleOf(node), TVE_COLLAPSE, TRUE);
    } else if (HTREEITEM parent = GetParentItem(HandleOf(node))) {
      DeselectAllExcept(-1);
      SelectItem(parent, TVGN_CARET);
    }
  }
  HideTipWindow();
}

void SECTreeBaseV::OnKeyBack(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) {
  OnKeyLeft(nFocus, nSub, bShift, bCtrl, nRep, nFlags);
}

void SECTreeBaseV::OnKeyPlus(int nFocus, int, BOOL, BOOL, UINT, UINT) {
  if (_Node* node = NodeOfRow(nFocus)) {
    // An open item passes the caret to its first child. The other branch also covers an item
    // without child nodes whose owner claims children, so that Expand can notify the owner.
    if (node->GetFirstChild() && node->IsExpanded()) SelectItem(GetChildItem(HandleOf(node)), TVGN_CARET);
    else if (ChildrenCountAtLeastOne(node)) Expand(HandleOf(node), TVE_EXPAND, TRUE);
  }
  HideTipWindow();
}

void SECTreeBaseV::OnKeyMultiply(int nFocus, int, BOOL, BOOL, UINT, UINT) {
  if (_Node* node = NodeOfRow(nFocus)) ExpandAll(HandleOf(node), TRUE);
  HideTipWindow();
}

// ---- drags and label editing ----------------------------------------------------------------------------------------

void SECTreeBaseV::NotifyBeginDrag(int nItem, int x, int y, UINT nCode) {
  _Node* node = NodeOfRow(nItem);
  if (!node || HasTreeStyle(TVS_DISABLEDRAGDROP)) return;
  NMTREEVIEW nm{};
  FillNotifyItem(nm.itemNew, node);
  nm.ptDrag = POINT{x, y};
  SendTreeNotify(&nm.hdr, nCode);
}

void SECTreeBaseV::OnBeginDrag(int nItem, int x, int y) { NotifyBeginDrag(nItem, x, y, TVN_BEGINDRAGA); }

void SECTreeBaseV::OnBeginRightDrag(int nItem, int x, int y) { NotifyBeginDrag(nItem, x, y, TVN_BEGINRDRAGA); }

LRESULT SECTreeBaseV::NotifyBeginLabelEdit(int nItem, int nSubItem) {
  _Node* node = NodeOfRow(nItem);
  if (nSubItem != 0 || !node) return SECListCore::NotifyBeginLabelEdit(nItem, nSubItem);
  NMTVDISPINFO di{};
  FillNotifyItem(di.item, node);
  di.item.mask |= TVIF_TEXT;
  return SendTreeNotify(&di.hdr, TVN_BEGINLABELEDITA);
}

LRESULT SECTreeBaseV::NotifyEndLabelEdit(int nItem, int nSubItem, CString& strText, BOOL bSave) {
  _Node* node = NodeOfRow(nItem);
  if (nSubItem != 0 || !node) return SECListCore::NotifyEndLabelEdit(nItem, nSubItem, strText, bSave);
  char buf[2048];
  NMTVDISPINFO di{};
  FillNotifyItem(di.item, node);
  di.item.mask |= TVIF_TEXT;
  // A null text tells the owner that the edit was cancelled.
  di.item.pszText = nullptr;
  di.item.cchTextMax = 0;
  if (bSave) {
    // The owner gets a copy cut to 2047 characters and terminated by hand, because strncpy writes
    // no terminator when the text fills the limit.
    std::strncpy(buf, strText, sizeof buf - 1);
    buf[sizeof buf - 1] = '\0';
    di.item.pszText = buf;
    di.item.cchTextMax = sizeof buf;
  }
  LRESULT r = SendTreeNotify(&di.hdr, TVN_ENDLABELEDITA);
  if (bSave) {
    // The handler may have rewritten the buffer, so it is terminated again before strText takes
    // it. A handler that points pszText elsewhere has no effect here.
    buf[sizeof buf - 1] = '\0';
    strText = buf;
  }
  return r;
}

void SECTreeBaseV::OnLabelEdited(int nItem, int nSubItem) {
  _Node* node = NodeOfRow(nItem);
  if (nSubItem != 0 || !node || !GetListWnd()) return;
  CWnd* target = GetNotifyTarget();
  if (target && target->GetSafeHwnd())
    ::SendMessage(target->GetSafeHwnd(), GetEndLabelEditMessage(), (WPARAM)m_pHost->GetDlgCtrlID(),
                  (LPARAM)HandleOf(node));
}
