// CGXScrollTip: the small window beside a dragged scroll-bar thumb that shows what the thumb stands for.
#pragma once
#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi_object.h"

// What all tips of the module share: class name, font, brush and the scroll-bar metrics read at each creation.
struct GX_SCROLLTIP_STATE {
  CString m_sClassName;
  CFont m_font;
  CBrush m_brush;
  int m_cxVScroll = 0, m_cyVScroll = 0, m_cxHScroll = 0, m_cyHScroll = 0, m_cxHThumb = 0, m_cyVThumb = 0;
};
GX_SCROLLTIP_STATE* GxGetScrollTipState();

class CGXScrollTip : public CWnd {
public:
  CGXScrollTip();
  ~CGXScrollTip() override;

  // SB_THUMBTRACK shows the text beside the thumb (0 when the tip cannot be made); SB_THUMBPOSITION removes the
  // tip. pScrollBar is the scroll-bar control, null for the window's own bar.
  LRESULT HandleScrollMessage(CWnd* pWnd, WPARAM nSBCode, int nBar, LPCTSTR pszText, CWnd* pScrollBar = nullptr);
  virtual BOOL CreateTip();
  virtual BOOL ShowTip(CWnd* pWnd, int nBar, LPCTSTR pszText, CWnd* pScrollBar);
  // The tip's top-left corner in screen coordinates, beside the thumb.
  virtual void CalcTipPosition(CPoint& pt, CWnd* pWnd, int nBar, CWnd* pScrollBar, int cx, int cy);

  HFONT m_hFont = nullptr;
  CString m_sText;
  CRect m_rect;

protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
