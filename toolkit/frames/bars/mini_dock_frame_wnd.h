// The toolkit's floating frame: a tool window with a four-pixel frame whose system menu offers "&Hide" in place of
// Close and no sizing items; it snaps to its bars and closing it hides them.
#pragma once
#include "platform/framework/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_bar.h"

// Styles of the floating frame (kept in the window style's class-specific low word).
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

class SECMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(SECMiniDockFrameWnd)
public:
  SECMiniDockFrameWnd() : CMiniDockFrameWnd(&m_wndSECDockBar) {}
  BOOL Create(CWnd* pParent, DWORD dwBarStyle) override;
  void RecalcLayout(BOOL bNotify = TRUE) override;

  SECDockBar m_wndSECDockBar{TRUE};  // the embedded dock bar, built floating: the bars share rows as docked
  BOOL m_bInLayout = FALSE;            // guards the layout against re-entry
  DWORD m_dwReserved = 0;

protected:
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
