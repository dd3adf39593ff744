// CToolBar: a control bar of command buttons drawn from one bitmap strip. Buttons carry the framework's style word
// (TBBS_*: separator, check box, checked, pressed, disabled, hidden ...); a click sends the button's command to the
// frame, and at idle time each button is enabled and checked as its command's update handler says.
#pragma once
#include <vector>

#include "platform/framework/bars/control_bar.h"

#ifndef TBSTYLE_FLAT
#define TBSTYLE_FLAT 0x0800
#define TBSTYLE_TRANSPARENT 0x8000
#endif

#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_GROUP 0x0004
#define TBBS_CHECKGROUP (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN 0x0008
#define TBBS_AUTOSIZE 0x0010
#define TBBS_NOPREFIX 0x0020
#define TBBS_CHECKED 0x00010000
#define TBBS_PRESSED 0x00020000
#define TBBS_DISABLED 0x00040000
#define TBBS_HIDDEN 0x00080000
#define TBBS_INDETERMINATE 0x00100000
#define TBBS_WRAPPED 0x00200000

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)
public:
  CToolBar();
  ~CToolBar() override;

  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);

  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  void SetHeight(int cyHeight);
  // The RT_TOOLBAR resource (WORD version 1, image width, image height, count, then the command ids, 0 for a
  // separator) and the bitmap of the same id.
  BOOL LoadToolBar(LPCTSTR lpszResourceName);
  BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
  BOOL SetBitmap(HBITMAP hbmImageWell);
  // The buttons (ID_SEPARATOR for separators); null ids leave nIDCount empty buttons.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
  CString GetButtonText(int nIndex) const;
  DWORD GetCtrlStyle() const { return m_dwCtrlStyle; }

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  INT_PTR HitTestCommand(CPoint point) const override;
  void DoPaint(CDC* pDC) override;
  void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

  HBITMAP m_hbmImageWell = nullptr;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};

protected:
  struct Button {
    UINT nID = 0;
    UINT nStyle = 0;
    int iImage = 0;
    CString text;
  };
  std::vector<Button> m_buttons;
  DWORD m_dwCtrlStyle = 0;
  int m_iButtonCapture = -1;  // the button held down
  int HitTestIndex(CPoint point) const;
  RECT ItemRectOf(INT_PTR nCommand) const override;
  // Places the buttons along a row (horizontal) or a column; returns the size of the bar's items.
  CSize LayoutButtons(BOOL bHorz, std::vector<CRect>* pRects) const;
  void DrawButton(CDC* pDC, const Button& b, const CRect& rect);
  void InvalidateButton(int nIndex);

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  DECLARE_MESSAGE_MAP()
  friend class CToolCmdUI;
};
