// CCheckListBox: a list box that draws a check box before each item and keeps a check state per item (0 clear,
// 1 checked, 2 indeterminate). Space and clicks on the box change the state of enabled items and tell the parent
// with CLBN_CHKCHANGE. A list made without an owner-draw style is made owner-drawn (fixed).
#pragma once
#include <vector>

#include "platform/controls/standard/button.h"
#include "platform/framework/wrappers/list_box_ctrl.h"

#define CLBN_CHKCHANGE 40

class CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)
public:
  CCheckListBox() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE or BS_AUTO3STATE.
  void SetCheckStyle(UINT nStyle);
  UINT GetCheckStyle() const { return m_nStyle; }
  void SetCheck(int nIndex, int nCheck);
  int GetCheck(int nIndex) const;
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex) const;
  // Where the check box of an item goes (rectCheckBox is its default place).
  virtual CRect OnGetCheckPosition(CRect rectItem, CRect rectCheckBox);

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Space toggles the selected item; a press on an item's box toggles it.
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

private:
  struct State {
    int check = 0;
    bool enabled = true;
  };
  CRect CheckRect(int nIndex);
  void Toggle(int nIndex);
  UINT m_nStyle = BS_AUTOCHECKBOX;
  std::vector<State> m_states;  // one per item, kept in step with the list's items
};
