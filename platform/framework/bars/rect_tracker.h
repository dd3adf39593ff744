// CRectTracker: a rectangle the user moves or resizes with the mouse, drawn with its border and handles, and
// tracked with drag-rectangle feedback until the button goes up (Escape or the right button cancel).
#pragma once
#include "platform/framework/core/wnd.h"

class CRectTracker {
public:
  enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8, resizeOutside = 16,
                    hatchInside = 32 };
  enum TrackerHit { hitNothing = -1, hitTopLeft = 0, hitTopRight = 1, hitBottomRight = 2, hitBottomLeft = 3,
                    hitTop = 4, hitRight = 5, hitBottom = 6, hitLeft = 7, hitMiddle = 8 };

  CRectTracker();
  CRectTracker(LPCRECT lpSrcRect, UINT nStyle);
  virtual ~CRectTracker();

  UINT m_nStyle = 0;
  CRect m_rect;
  CSize m_sizeMin;
  int m_nHandleSize;
  BOOL m_bAllowInvert = FALSE;  // a rectangle dragged past itself turns inside out instead of stopping
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bErase = FALSE;       // the feedback is being taken away
  BOOL m_bFinalErase = FALSE;  // ... for the last time

  void Draw(CDC* pDC) const;
  void GetTrueRect(LPRECT lpTrueRect) const;
  BOOL SetCursor(CWnd* pWnd, UINT nHitTest) const;
  // Moves or resizes from the handle under point (window coordinates); TRUE when the rectangle changed and the
  // button went up, FALSE when cancelled. pWndClipTo: where the feedback is drawn (null: pWnd).
  BOOL Track(CWnd* pWnd, CPoint point, BOOL bAllowInvert = FALSE, CWnd* pWndClipTo = nullptr);
  BOOL TrackRubberBand(CWnd* pWnd, CPoint point, BOOL bAllowInvert = TRUE);
  int HitTest(CPoint point) const;
  int NormalizeHit(int nHandle) const;

  virtual void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd);
  virtual void AdjustRect(int nHandle, LPRECT lpRect);
  virtual void OnChangedRect(const CRect& rectOld);
  virtual UINT GetHandleMask() const;

protected:
  BOOL TrackHandle(int nHandle, CWnd* pWnd, CPoint point, CWnd* pWndClipTo);
  int HitTestHandles(CPoint point) const;
  void GetHandleRect(int nHandle, CRect* pHandleRect) const;
  int GetHandleSize(LPCRECT lpRect = nullptr) const;
  // Which edges a handle moves: pointers into m_rect (null for none) and the offsets from the mouse.
  void GetModifyPointers(int nHandle, int** ppx, int** ppy, int* px, int* py);
};
