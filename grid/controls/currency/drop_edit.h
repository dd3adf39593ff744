// An edit window with a push button in its non-client area (left or right edge). The button shows a bitmap from
// the resources; clicking it, F4 or Alt+Down calls OnButtonClicked, which by default tells the parent.
#pragma once
#include "platform/framework/core/message_map.h"
#include "platform/framework/wrappers/edit_ctrl.h"
#include "platform/gdi/gdi_object.h"

// Bits of the drop edit's button flags.
enum : WORD {
  GXB_DROP_PRESSED = 0x1,
  GXB_DROP_TRACKING = 0x2,
  GXB_DROP_RIGHT = 0x4,
  GXB_DROP_HOT = 0x8,
};

class CGXBDropEdit : public CEdit {
  DECLARE_DYNAMIC(CGXBDropEdit)
public:
  CGXBDropEdit();
  ~CGXBDropEdit() override;

  // Loads the button bitmap (0 removes the button) and recalculates the non-client area.
  void SetBitmap(UINT nID);
  UINT GetBitmapID() const { return m_nBmpID; }
  BOOL HasButton() const { return m_nBmpID != 0; }
  // Point in the gadget's client coordinates (bClient) or screen coordinates.
  virtual BOOL HitTestButton(int x, int y, BOOL bClient);
  virtual void OnButtonClicked();
  virtual void DrawButton(CDC* pDC, RECT rect);

  // The button rectangle in the parent's client coordinates.
  const CRect& GetButtonRect() const { return m_btnRect; }
  WORD GetButtonFlags() const { return m_wFlags; }
  // Button at the right edge (default) or the left one.
  void SetRightAlign(BOOL bRight);

protected:
  void RedrawButton();
  void PaintButton(CDC* pWindowDC);

  afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcPaint();
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnNcMouseLeave();
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnCancelMode();
  afx_msg void OnEnable(BOOL bEnable);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysColorChange();
  DECLARE_MESSAGE_MAP()

  CRect m_btnRect;
  CBitmap m_bitmap;
  UINT m_nBmpID = 0;
  WORD m_wFlags = GXB_DROP_RIGHT;
  WORD m_wLeftPad = 1;
  WORD m_wRightPad = 1;
};
