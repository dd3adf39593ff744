/*
 * Keeps the checks of a drop-down list as a bit mask in the cell's value. FillListBox turns the
 * mask into checks when the list opens, and TakeListSelection turns the checks back into a mask
 * when it closes; m_nItemCount, set by the fill, bounds both loops. The list window reports
 * closing keys and loss of focus to the control with WM_GX_LBOXEND. That message and
 * WM_GX_LBOXCANCEL both lead to CloseDropDown, so a cancel stores the checks too.
 */
#include "grid/controls/combo/check_list_combo.h"

#include <cstdlib>

#include "grid/controls/combo/choice_lines.h"
#include "grid/controls/combo/grid_combo.h"
#include "grid/controls/popup_lock.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range.h"
#include "grid/model/style/choice_list.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CGXCheckListComboLBox, CCheckListBox)

const GX_CONTROL_CLASS CGXCheckListComboBox::classCGXCheckListComboBox = {"CGXCheckListComboBox",
                                                                          &CGXComboBox::classCGXComboBox};

// ---- the list ---------------------------------------------------------------------------------------------------

void CGXCheckListComboLBox::RefuseUnstorableChecks() {
  // Runs after the base class has handled the input, so a check is undone, not prevented. With 33
  // items it looks at indexes 31 and 32; with 31 or fewer the loop never runs.
  for (int i = GX_CHECKLIST_MAX_ITEMS; i < GetCount(); i++)
    if (GetCheck(i) != 0) {
      SetCheck(i, 0);
      ::MessageBeep(0);
    }
}

LRESULT CGXCheckListComboLBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  switch (message) {
    case WM_KEYDOWN: {
      m_bKeyUsed = TRUE;
      const LRESULT result = CCheckListBox::WindowProc(message, wParam, lParam);
      RefuseUnstorableChecks();
      return result;
    }
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const LRESULT result = CCheckListBox::WindowProc(message, wParam, lParam);
      RefuseUnstorableChecks();
      return result;
    }
    case WM_KEYUP: {
      const LRESULT result = CCheckListBox::WindowProc(message, wParam, lParam);
      if (!m_bKeyUsed || !owner) return result;
      // Choosing destroys this list: nothing of it is touched after the message.
      switch (wParam) {
        // The two Tab messages are posted but the end message is sent, so the list is closed and
        // its checks are stored before the owner sees the Tab.
        case VK_TAB:
          ::PostMessage(owner, WM_KEYDOWN, VK_TAB, 0);
          ::PostMessage(owner, WM_KEYUP, VK_TAB, 0);
          ::SendMessage(owner, WM_GX_LBOXEND, 0, 0);
          break;
        case VK_RETURN:
        case VK_ESCAPE: ::SendMessage(owner, WM_GX_LBOXEND, 0, 0); break;
        // Any other release clears the flag, so the next key-up counts only after a key-down of
        // its own.
        default: m_bKeyUsed = FALSE;
      }
      return result;
    }
    case WM_SYSKEYDOWN: m_bKeyUsed = TRUE; break;
    case WM_SYSKEYUP:
      // When Alt+Down opened the list, the release of that key arrives here. m_bKeyUsed is still
      // FALSE then, so the list stays open; it takes a key press inside the list to arm this.
      if (m_bKeyUsed && wParam == VK_DOWN && owner) {
        ::SendMessage(owner, WM_GX_LBOXEND, 0, 0);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (GxEraseListWithParentBrush(this, (HDC)wParam)) return 1;
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = CCheckListBox::WindowProc(message, wParam, lParam);
      // Posted, because closing destroys this list while it is still handling its focus change. If
      // the list is already closed when the message arrives, CloseDropDown finds no pop-up and
      // returns.
      if (owner) ::PostMessage(owner, WM_GX_LBOXEND, 0, 0);
      return result;
    }
  }
  return CCheckListBox::WindowProc(message, wParam, lParam);
}

// ---- the cell ---------------------------------------------------------------------------------------------------

CGXCheckListComboBox::CGXCheckListComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID)
    : CGXComboBox(pGrid, nEditID, nListBoxID, GXCOMBO_NOTEXTFIT) {}

const GX_CONTROL_CLASS* CGXCheckListComboBox::GetControlClass() const { return &classCGXCheckListComboBox; }

void CGXCheckListComboBox::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                const CGXStyle* pStandardStyle) {
  const bool here = IsActiveAt(nRow, nCol) && IsShownInCell() && !m_pGrid->m_bPrintInProgress;
  if (here) HideCaretAndFocus();  // the edit window is never seen
  CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
  // Drawn after the text, so that the cell's painting cannot cover the frame.
  if (here) DrawCurrentCellFrame(pDC, rect);
}

BOOL CGXCheckListComboBox::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR, const CGXStyle& style) {
  sResult.Empty();
  if (style.GetIncludeChoicesList()) {
    CString rest = style.GetChoicesList();
    GxTakeFirstLine(rest, sResult);
  }
  return TRUE;
}

BOOL CGXCheckListComboBox::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nMessage != WM_SYSKEYDOWN) return FALSE;
  return CGXComboBox::ProcessKeys(nMessage, nChar, nRepCnt, nFlags);
}

BOOL CGXCheckListComboBox::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  return CGXControl::OnLButtonUp(nFlags, x, y, nExtra);
}

BOOL CGXCheckListComboBox::FilterChar(UINT, UINT, UINT) {
  // Every typed character is refused and the pending input dropped, so typing cannot alter the
  // mask.
  m_psPendingInput->Empty();
  return FALSE;
}

DWORD CGXCheckListComboBox::CalcEditStyle(RECT* pRect, int& nHeight) {
  return CGXComboBox::CalcEditStyle(pRect, nHeight) | ES_READONLY;
}

CWnd* CGXCheckListComboBox::CreateListBox(CWnd* pParent, UINT nID) {
  auto* list = new CGXCheckListComboLBox(this);
  CRect rect;
  pParent->GetClientRect(&rect);
  rect.DeflateRect(1, 0);
  // The default is written to the member, so later lists of this control use it too.
  if (m_dwListBoxStyle == 0) m_dwListBoxStyle = WS_VSCROLL | LBS_NOTIFY;
  list->Create(m_dwListBoxStyle | WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_HASSTRINGS, rect, pParent, nID);
  return list;
}

void CGXCheckListComboBox::FillListBox(CWnd* pList) {
  auto* list = static_cast<CCheckListBox*>(pList);
  const CGXStyle& style = m_pGrid->GetCellStyle(m_nRow, m_nCol);
  if (style.GetIncludeChoicesList()) {
    m_nItemCount = 0;
    const std::vector<CString> lines = GxSplitChoiceLines(style.GetChoicesList());
    for (size_t i = 1; i < lines.size(); i++) {  // line 0 is the caption
      list->AddString(lines[i]);
      m_nItemCount++;
    }
  }
  if (style.GetIncludeValue()) {
    // An empty value reads as 0 and checks nothing. "5" is binary 101 and checks items 0 and 2.
    // The index test stands before the shift to keep the shift count within 0-30.
    const long mask = std::strtol(style.GetValue(), nullptr, 10);
    for (int i = 0; i < m_nItemCount; i++)
      list->SetCheck(i, i < GX_CHECKLIST_MAX_ITEMS && (mask & (1L << i)) ? 1 : 0);
  }
}

void CGXCheckListComboBox::TakeListSelection(CWnd* pList) {
  auto* list = static_cast<CCheckListBox*>(pList);
  CGXStyle* style = m_pGrid->TakeScratchStyle();
  m_pGrid->ComposeStyleRowCol(m_nRow, m_nCol, style);
  // The old value is taken out as a number before the scratch style is given back.
  const long old = std::strtol(style->GetValue(), nullptr, 10);
  m_pGrid->ReleaseScratchStyle(style);
  long mask = 0;
  for (int i = 0; i < m_nItemCount && i < GX_CHECKLIST_MAX_ITEMS && i < list->GetCount(); i++)
    if (list->GetCheck(i) == 1) mask |= 1L << i;
  // Opening and closing the list without a change writes nothing to the grid.
  if (mask == old) return;
  SetModify(TRUE);
  CString value;
  // Checks on items 0 and 2 give 1 + 4, stored as "5"; no checks give an empty string, not "0".
  if (mask > 0) value.Format("%ld", mask);
  m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, gxStoreCell, kUpdateNow);
}

LRESULT CGXCheckListComboBox::CloseDropDown() {
  CGXScopedFlag focusLock(m_pGrid->m_bIgnoreFocus);
  m_pGrid->m_bDropDownBusy = FALSE;
  if (!m_pDropDownWnd) return 0;
  {
    CGXPopupLock lock;
    GetCachedStyle();
    if (!IsReadOnly()) TakeListSelection(m_pDropDownWnd->m_pListBox);
    CGXGridCombo* drop = m_pDropDownWnd;
    // Cleared before the window is destroyed: focus messages raised by the destruction then find
    // the list closed and do not start a second close.
    m_pDropDownWnd = nullptr;
    DestroyDropDown(drop);
  }
  m_pGrid->m_bDropDownCell = FALSE;
  NotifyTextChanged();
  // The focus was in the list that is gone: it goes to the cell, not to nowhere.
  CWnd* grid = GetGridWnd();
  const HWND focus = ::GetFocus();
  if (grid && (!focus || focus == grid->m_hWnd)) SetFocus();
  // The mask went straight to the grid, so the edit window has nothing left to store.
  SetModify(FALSE);
  ShowInCell(FALSE);
  Refresh();
  return 0;
}

LRESULT CGXCheckListComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GX_LBOXEND:
    case WM_GX_LBOXCANCEL: return CloseDropDown();
    // Single changes are ignored while the list is open; all checks are read together at closing.
    case WM_GX_LBOXCHANGED: return 0;
    case WM_GX_LBOXKILLFOCUS: {
      CWnd* grid = GetGridWnd();
      const HWND focus = ::GetFocus();
      if (grid && !(focus == grid->m_hWnd || ::IsChild(grid->m_hWnd, focus))) SendMessage(WM_GX_LBOXCANCEL);
      return 0;
    }
    case WM_SETFOCUS: {
      if (IsDroppedDown()) CloseDropDown();
      // Calls the edit control directly, past the combo's own WM_SETFOCUS handling, and then hands
      // the focus on to the grid, which is to receive the keys.
      const LRESULT result = CGXEditControl::WindowProc(message, wParam, lParam);
      if (CWnd* grid = GetGridWnd()) grid->SetFocus();
      return result;
    }
  }
  return CGXComboBox::WindowProc(message, wParam, lParam);
}
