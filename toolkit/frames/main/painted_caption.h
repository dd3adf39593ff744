// The toolkit frames' own caption: the caption rectangle less the caption buttons, the gradient of the title bar,
// the two caption fonts, the title laid out in two parts, and the non-client painting that leaves the caption to
// the frame.
#pragma once
#include <functional>

#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/gdi_object.h"

class CDC;

namespace secframe {

// The caption rectangle (window coordinates): inside the frame's border, SM_CYSIZE high, the caption buttons cut
// off at the right on platform version 4 or later.
CRect CaptionRect(CWnd* pWnd, BOOL bWin4);
// Fills the rectangle from the start colour at its left edge to the end colour at its right edge in at most 120
// solid bands; a rectangle without width draws nothing.
void FillCaptionGradient(CDC* pDC, const CRect& rect, COLORREF clrStart, COLORREF clrEnd);
// The system caption font, and the same font in italics.
BOOL CreateCaptionFont(CFont& font, BOOL bItalic);
// The title shortened with an ellipsis until it fits the width; "W..." (its first character and the ellipsis) is
// the shortest form kept.
CString FitTitle(CDC* pDC, const CString& title, int width);
// The whole painted caption of the window: the gradient, the icon space, the title split at its first '-' (the
// first part in the caption font, the rest in the italic one) and the caption buttons.
void PaintFrameCaption(CWnd* pWnd, BOOL bWin4, BOOL bActive, CFont& font, CFont& italicFont);
// The same in the frame's own two fonts (its CreateCaptionFont and CreateItalicCaptionFont, which a frame class may
// override).
template <class TFrame>
void PaintFrameCaptionInOwnFonts(TFrame* pFrame, BOOL bWin4, BOOL bActive) {
  CFont font, italic;
  pFrame->CreateCaptionFont(font);
  pFrame->CreateItalicCaptionFont(italic);
  PaintFrameCaption(pFrame, bWin4, bActive, font, italic);
}
// WM_NCPAINT with the caption left to the frame: a region (screen coordinates) that misses the caption paints as the
// framework does and answers FALSE; otherwise the framework paints the frame without the caption and paintCaption
// follows.
BOOL NcPaintWithoutCaption(CWnd* pWnd, BOOL bWin4, WPARAM wRegion, const std::function<void()>& paintCaption);
// A frame that paints its caption, as the caption messages need it.
struct CaptionFrame {
  CFrameWnd* pFrame;
  BOOL bWin4;
  BOOL bKeepActive;       // the caption stays active while the frame or its last popup is in the foreground
  BOOL bRepaintByNcPaint;  // after WM_NCACTIVATE the frame sends itself WM_NCPAINT (else paints the caption)
  std::function<LRESULT(UINT, WPARAM, LPARAM)> base;  // the framework's path
  std::function<void(BOOL)> paint;                    // PaintCaption
};
// WM_SETTEXT, WM_NCACTIVATE and WM_NCPAINT of a frame with the painted caption; bActive is the caption's state.
LRESULT PaintedCaptionMessage(const CaptionFrame& frame, BOOL& bActive, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a frame may paint its caption: platform version 4 or later, and no active theme.
BOOL PaintedCaptionAllowed(BOOL bWin4);

}  // namespace secframe
