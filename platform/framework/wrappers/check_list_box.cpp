/*
 * Adds a check box to the items of an owner-drawn list box. The check and enabled states live in
 * m_states, which runs parallel to the items: WindowProc watches the messages that add, delete or
 * clear items and changes the vector to match. A click on the box or the space bar goes through
 * Toggle, which updates the state and then notifies the parent. Painting and hit testing both take
 * the box from CheckRect, so they agree on where it is.
 */
#include "platform/framework/wrappers/check_list_box.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace {
constexpr int kBox = 13;
}  // namespace

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CListBox::Create(dwStyle, rect, pParentWnd, nID);
}

// Without an owner-draw style the list box would paint the items itself and DrawItem would not be
// called; a variable-height style already chosen is kept.
BOOL CCheckListBox::PreCreateWindow(CREATESTRUCT& cs) {
  if (!(cs.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) cs.style |= LBS_OWNERDRAWFIXED;
  return CListBox::PreCreateWindow(cs);
}

void CCheckListBox::SetCheckStyle(UINT nStyle) {
  if (nStyle == BS_CHECKBOX || nStyle == BS_AUTOCHECKBOX || nStyle == BS_3STATE || nStyle == BS_AUTO3STATE)
    m_nStyle = nStyle;
}

// Out-of-range values are clamped: 2 becomes 1 in a two-state style and stays 2 in a three-state
// one. An index without a state entry is ignored.
void CCheckListBox::SetCheck(int nIndex, int nCheck) {
  if (nIndex < 0 || nIndex >= (int)m_states.size()) return;
  bool three = m_nStyle == BS_3STATE || m_nStyle == BS_AUTO3STATE;
  m_states[nIndex].check = std::clamp(nCheck, 0, three ? 2 : 1);
  CRect r;
  if (GetItemRect(nIndex, &r) != LB_ERR) InvalidateRect(&r, FALSE);
}

int CCheckListBox::GetCheck(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_states.size() ? m_states[nIndex].check : 0;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
  if (nIndex < 0 || nIndex >= (int)m_states.size()) return;
  m_states[nIndex].enabled = bEnabled != FALSE;
  CRect r;
  if (GetItemRect(nIndex, &r) != LB_ERR) InvalidateRect(&r, FALSE);
}

// An index without a state entry counts as disabled, which also makes Toggle ignore it.
BOOL CCheckListBox::IsEnabled(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_states.size() && m_states[nIndex].enabled;
}

CRect CCheckListBox::OnGetCheckPosition(CRect, CRect rectCheckBox) { return rectCheckBox; }

CRect CCheckListBox::CheckRect(int nIndex) {
  CRect item;
  GetItemRect(nIndex, &item);
  // Centres the box vertically: an item from 100 to 120 gives 100 + (20 - 13) / 2 = 103.
  int top = item.top + (item.Height() - kBox) / 2;
  return OnGetCheckPosition(item, CRect(item.left + 1, top, item.left + 1 + kBox, top + kBox));
}

// Only the automatic styles change the state here: two-state flips, three-state runs 0, 1, 2, 0.
// With the others the parent is merely notified and must call SetCheck itself. The notification
// comes last, so its handler already reads the new state.
void CCheckListBox::Toggle(int nIndex) {
  if (!IsEnabled(nIndex)) return;
  int now = GetCheck(nIndex);
  if (m_nStyle == BS_AUTOCHECKBOX) SetCheck(nIndex, now ? 0 : 1);
  else if (m_nStyle == BS_AUTO3STATE) SetCheck(nIndex, (now + 1) % 3);
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = std::max<UINT>(lpMeasureItemStruct->itemHeight, kBox + 2);
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
  // An empty list box that has the focus asks for item -1 to be drawn; there is nothing to paint
  // for it.
  if ((int)dis->itemID < 0 || (int)dis->itemID >= GetCount()) return;
  HDC dc = dis->hDC;
  int index = (int)dis->itemID;
  CRect item(dis->rcItem);
  CRect box = CheckRect(index);
  bool selected = (dis->itemState & ODS_SELECTED) != 0;
  bool enabled = IsEnabled(index) && !(dis->itemState & ODS_DISABLED);
  // The box sits on the window colour; the text part shows the selection.
  CRect boxArea(item.left, item.top, box.right + 2, item.bottom);
  ::FillRect(dc, &boxArea, GetSysColorBrush(COLOR_WINDOW));
  UINT state = DFCS_BUTTONCHECK | (enabled ? 0 : DFCS_INACTIVE);
  if (GetCheck(index) == 1) state |= DFCS_CHECKED;
  if (GetCheck(index) == 2) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  ::DrawFrameControl(dc, &box, DFC_BUTTON, state);
  CRect text(boxArea.right, item.top, item.right, item.bottom);
  ::FillRect(dc, &text, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  // Without LBS_HASSTRINGS the items hold plain data and not text, so there is no string to fetch.
  if (GetStyle() & LBS_HASSTRINGS) {
    CString s;
    GetText(index, s);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CRect t = text;
    t.left += 2;
    ::DrawText(dc, s, s.GetLength(), &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
  if (dis->itemState & ODS_FOCUS) ::DrawFocusRect(dc, &text);
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      // Room for the check box even when nobody measured the items.
      if (r != -1 && GetItemHeight(0) < kBox + 2) SetItemHeight(0, kBox + 2);
      return r;
    }
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      // The result is the index where the item really landed, which in a sorted list need not be
      // the end, so the new state goes in there. Error results are negative and add nothing.
      if (r >= 0 && r <= (LRESULT)m_states.size()) m_states.insert(m_states.begin() + r, State{});
      return r;
    }
    case LB_DELETESTRING: {
      LRESULT r = CListBox::WindowProc(message, wParam, lParam);
      // On success the result is the number of items left, not an index, so the entry to erase
      // comes from wParam.
      if (r >= 0 && (size_t)wParam < m_states.size()) m_states.erase(m_states.begin() + (long)wParam);
      return r;
    }
    case LB_RESETCONTENT:
      m_states.clear();
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

void CCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != VK_SPACE) {
    CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  int cur = GetCurSel();
  // With no current selection, the item holding the caret is toggled instead.
  if (cur < 0) cur = GetCaretIndex();
  if (cur >= 0 && cur < GetCount()) Toggle(cur);
}

// The space that toggles does not also search the items.
void CCheckListBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar != ' ') CListBox::OnChar(nChar, nRepCnt, nFlags);
}

void CCheckListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  BOOL outside = TRUE;
  int index = (int)ItemFromPoint(point, outside);
  // The base handler can notify the parent, whose code may destroy this window; the saved handle
  // lets that be checked before the box is tested.
  HWND self = m_hWnd;
  CListBox::OnLButtonDown(nFlags, point);
  if (!outside && ::IsWindow(self) && CheckRect(index).PtInRect(point)) Toggle(index);
}

// The second press of a quick pair arrives as a double click; treating it as a press makes two
// fast clicks toggle twice.
void CCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

BEGIN_MESSAGE_MAP(CCheckListBox, CListBox)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()
