// A tool bar whose buttons are objects of several kinds held in an array: made by command id from button maps,
// laid out in wrapped rows, hot-tracked on flat bars, pressed and fired with the status bar's prompt, and driven
// from the keyboard in menu mode. Images come from a shared bitmap manager.
#pragma once
#include <memory>

#include "platform/collections/arrays.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"
#include "toolkit/frames/toolbars/btn_map.h"
#include "toolkit/frames/toolbars/std_btn.h"

class SECToolBarManager;

// Extended bar style bits the tool bar reads besides the control bar's.
#define CBRS_EX_STRETCH_ON_SIZE 0x00080L  // docked, the bar takes its side's full length
#define CBRS_EX_NOSEPFILL 0x01000L        // with flat borders: separators are not filled with the face colour
#define CBRS_EX_TOOLBAR_DEFAULT 0x20004L  // ORed in at creation

// Hot tracking's timer and the first control id of a bar made by the tool-bar manager.
#define SEC_IDT_HOTTRACK 57346
#define SEC_IDW_FIRST_MANAGED_BAR 59424

// The command update of one button.
class SECCustomToolCmdUI : public CCmdUI {
public:
  SECCustomToolCmdUI(SECCustomToolBar* pBar, int nIndex) : m_pToolBar(pBar), m_nBtnIndex(nIndex) {}
  void Enable(BOOL bOn = TRUE) override;
  void SetCheck(int nCheck = 1) override;
  SECCustomToolBar* m_pToolBar;
  int m_nBtnIndex;
};

class SECCustomToolBar : public SECControlBar {
  DECLARE_DYNCREATE(SECCustomToolBar)
public:
  class SECBtnArray : public CPtrArray {
  public:
    SECStdBtn* At(INT_PTR i) const { return static_cast<SECStdBtn*>(GetAt(i)); }
  };

  SECCustomToolBar();
  ~SECCustomToolBar() override;
  BOOL IsCustomToolBar() const override { return TRUE; }

  // ---- operations added after the control bar's, in slot order ------------------------------------------------------
  using SECControlBar::Create;
  using SECControlBar::CreateEx;
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle = nullptr);
  // FALSE for an index out of range; else whether buttons remain (a manager-made bar left empty is destroyed).
  virtual BOOL RemoveButton(int nIndex, BOOL bNoRecalc = FALSE);
  virtual BOOL InsertButton(int nIndex, UINT nID, BOOL bSeparator = FALSE, BOOL bNoRecalc = FALSE);
  virtual int GetImage(UINT nID, UINT& nFoundID) const;
  virtual void ResetButtonSizes();
  virtual BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  virtual void FitToParent();
  virtual void DropMenu(SECStdBtn* pBtn, UINT_PTR p1, UINT_PTR p2);
  virtual void OpenMenuButton(int nIndex);
  virtual void SetCurrentMenuButton(int nIndex);
  virtual void HotTrackAt(CPoint point);
  virtual void LeaveMenuMode();
  virtual BOOL IsMenuMode() const { return m_bMenuMode; }
  virtual int GetFirstMenuButton() const;
  virtual int GetLastMenuButton() const;
  virtual int GetFirstTextMenuButton() const;
  virtual int GetNextMenuButton(BOOL bForward) const;
  virtual HFONT GetButtonFont() const { return m_hBtnFont; }
  virtual CFont* GetButtonCFont() const { return CFont::FromHandle(m_hBtnFont); }
  virtual void BalanceRows(CSize& size, int nWidth);
  virtual BOOL IsCtrlKeyDown() const { return ::GetKeyState(VK_CONTROL) < 0; }
  virtual BOOL CanDropHook() { return TRUE; }
  virtual void RemoveAllButtons();
  virtual BOOL IsFlat() const { return (m_dwExStyle & CBRS_EX_FLATBORDERS) != 0; }
  virtual int GetImageWidth() const;
  virtual int GetImageHeight() const;
  virtual int GetButtonWidth() const { return GetImageWidth() + 7; }
  virtual int GetButtonHeight() const { return GetImageHeight() + 7; }
  virtual int GetSeparatorWidth() const { return (GetImageWidth() + m_nSepBase) / 3; }
  virtual int GetSeparatorHeight() const { return GetButtonHeight(); }
  // A message while a drop-down is open (point in screen coordinates); TRUE when taken.
  virtual BOOL OnTrackingMouse(const MSG& msg, CPoint point);
  virtual void OnCloseDropDown();
  virtual void DragButton(int nIndex, CPoint point);
  virtual void UpdateRebarBand();
  // Wraps the rows at the width; answers the size and the row count.
  virtual CSize WrapToolBar(int nWidth, int& nRows);
  virtual void SizeToolBar(CSize& size, int nLength, BOOL bHorz);
  virtual CSize CalcLayout(int nLength, DWORD dwMode);
  virtual void InvalidateButton(int nIndex);
  virtual int HitTest(CPoint point) const;
  virtual void UpdateButton(int nIndex);
  virtual BOOL DropButton(const CRect& rectDrop, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoRecalc);
  virtual SECStdBtn* CreateButton(UINT nID, SECCustomToolBar* pOwner = nullptr);
  virtual SECStdBtn* CreateSeparator(SECCustomToolBar* pOwner = nullptr);

  // ---- customization and the saved buttons ------------------------------------------------------------------------------
  // A copy of a source button (its id, its kind by the button maps, its saved data) inserted at the index.
  BOOL InsertButton(int nIndex, const SECStdBtn* pSrc, BOOL bNoRecalc = FALSE);
  // Drops the customize selection and repaints when the mode changes.
  void SetCustomizeMode(BOOL bCustomize);
  BOOL IsCustomizeMode() const { return m_bCustomizing; }
  void GetBarInfoEx(SECControlBarInfo* pInfo) override;
  void SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd* pFrame) override;

  // ---- framework and control-bar operations ---------------------------------------------------------------------------
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void DoPaint(CDC* pDC) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;

  void SetBmpMgr(SECBmpMgr* pMgr);
  SECBmpMgr* GetBmpMgr() const { return m_pBmpMgr; }
  void SetManager(SECToolBarManager* pManager);
  SECToolBarManager* GetToolBarManager() const { return m_pToolBarMgr; }
  void SetButtonMaps(const SECBtnMapEntry* pFirst, const SECBtnMapEntry* pSecond) {
    m_pOwnBtnMap = pFirst;
    m_pOwnBtnMap2 = pSecond;
  }
  int GetBtnCount() const { return (int)m_btns.GetSize(); }
  SECStdBtn* GetBtn(int nIndex) const { return nIndex >= 0 && nIndex < GetBtnCount() ? m_btns.At(nIndex) : nullptr; }
  int IndexOf(const SECStdBtn* pBtn) const;
  // Sets and clears style bits of a button, repainting it when they change.
  void SetBtnStyle(int nIndex, DWORD dwStyle);
  // A check-box button's click: every button of the id checked (or cleared), none indeterminate.
  void SetCheckAll(UINT nID, BOOL bChecked);
  BOOL IsVertical() const { return m_bVertical; }
  // The frame that receives the bar's commands and notices.
  CWnd* GetNotifyFrame() const;
  SECBtnDrawData& GetDrawData();
  // Re-evaluates which button is hot (after a drop-down closes, or on the hot-tracking timer).
  void RefreshHotTrack();

  int m_nSepBase = 8;
  int m_nPressed = -1;
  int m_nHot = -1;
  int m_nCurMenuBtn = -1;
  BOOL m_bCustomizing = FALSE;
  BOOL m_bVertical = FALSE;
  BOOL m_bRecalcMRUWidth = TRUE;
  BOOL m_bRecalcHorz = TRUE;
  BOOL m_bRecalcVert = TRUE;
  HFONT m_hBtnFont = nullptr;
  CSize m_szLargestBtn{23, 22};
  BOOL m_bMenuMode = FALSE;
  BOOL m_bDropDownOpen = FALSE;
  // Toolkit-wide: a drop-down menu is being tracked (no hot tracking anywhere meanwhile).
  static BOOL m_bMenuTracking;
  // Toolkit-wide: a button is being dragged.
  static BOOL m_bDragging;

protected:
  // The row (first and past-the-last index) of a button: the run up to the next wrap bit, both ways.
  void RowOf(int nIndex, int& nFirst, int& nEnd) const;
  void FixSeparatorHeights(int nIndex);
  void FixAllSeparatorHeights();
  void SetHot(int nIndex);
  void DrawBorderLines(CDC* pDC, CRect& rect) override;
  void Relayout();
  // Takes a button out of the array without deleting it, with the separator rules of removal; the index of a
  // separator that went with it (or -1).
  SECStdBtn* DetachButton(int nIndex, int* pDroppedSep);
  // Puts a button object into the array; its index.
  int InsertButtonObject(int nIndex, SECStdBtn* pBtn);
  // A new button like the source one, for this bar.
  SECStdBtn* CloneButton(const SECStdBtn* pSrc);
  // The selected button nudged beside its own place: a separator put on that side, or the one on the other side
  // taken away. FALSE when the drop is no nudge.
  BOOL NudgeSeparator(int nIndex, const CRect& rectDrop);
  // The customizable tool bar of this bar's frame under a screen point.
  SECCustomToolBar* ToolBarAt(CPoint ptScreen) const;

  SECBmpMgr* m_pBmpMgr = nullptr;
  SECToolBarManager* m_pToolBarMgr = nullptr;
  const SECBtnMapEntry* m_pOwnBtnMap = nullptr;
  const SECBtnMapEntry* m_pOwnBtnMap2 = nullptr;
  std::unique_ptr<SECBtnDrawData> m_pDrawData;
  SECBtnArray m_btns;

  afx_msg void OnWindowPosChanging(WINDOWPOS* lpwp);
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnSysColorChange();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnAddButtons(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDeleteButton(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnNoDelayHide(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
