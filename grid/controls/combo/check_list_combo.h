// CGXCheckListComboBox: a drop-down cell whose list has a check box before each item. The cell always shows the
// first line of its choice list as a caption; the further lines are the items, and the value is one decimal
// number whose bit i marks item i (empty when nothing is checked). Only bits 0-30 exist: items from index 31 on
// show unchecked and refuse a check with a beep.
#pragma once
#include "grid/controls/combo/combo_box.h"
#include "platform/framework/wrappers/check_list_box.h"

class CGXCheckListComboBox;

class CGXCheckListComboLBox : public CCheckListBox {
  DECLARE_DYNAMIC(CGXCheckListComboLBox)
public:
  explicit CGXCheckListComboLBox(CGXCheckListComboBox* pOwner) : m_pOwner(pOwner) {}

  BOOL m_bKeyUsed = FALSE;
  CGXCheckListComboBox* m_pOwner;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Takes back checks on items the value cannot hold, with a beep.
  void RefuseUnstorableChecks();
};

class CGXCheckListComboBox : public CGXComboBox {
public:
  // The edit window's and the list's ids.
  CGXCheckListComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID);

  static const GX_CONTROL_CLASS classCGXCheckListComboBox;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  // The caption: the choice list's first line.
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  // Only system keys (Alt+Down) reach the control; every other key stays with the grid.
  BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL FilterChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  DWORD CalcEditStyle(RECT* pRect, int& nHeight) override;

  CWnd* CreateListBox(CWnd* pParent, UINT nID) override;
  void TakeListSelection(CWnd* pList) override;
  void FillListBox(CWnd* pList) override;
  // Stores the checks (unless read-only) and closes the list; 0.
  virtual LRESULT CloseDropDown();

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The number of check items the last fill put into the list.
  int m_nItemCount = 0;
};

// The highest number of items a check-list value holds (bits 0-30 of a signed 32-bit number).
constexpr int GX_CHECKLIST_MAX_ITEMS = 31;
