// CGXDrawingAndFormatting: the grid library's text layout, text drawing, frame drawing and number formatting, one
// replaceable object for the whole process (GxGetDrawingAndFormatting), plus the cached pattern brushes.
#pragma once
#include <atomic>

#include "grid/model/base/range.h"
#include "grid/model/state/feature_imp.h"
#include "grid/model/style/value_kinds.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CBrush;
class CDC;
class CGXControl;
class CGXStyle;

class CGXDrawingAndFormatting : public CGXFeatureImp {
public:
  enum { nPatternBrushes = 41, nMaxDrawLines = 32 };

  virtual ~CGXDrawingAndFormatting() = default;

  // Brush n (0..40) of the pattern table, made on first use; null for any other index.
  virtual CBrush* GetPatternBrush(int n);
  // Mode 0 draws like DrawTextInRect; 1 ends the last visible line with "..."; 2 shows a cut single-line value
  // as a row of "#". Returns 0.
  virtual int DrawTextEllipsis(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat,
                               LPCRECT lpRectClip, int nEllipsisMode);
  // Breaks the text into at most 32 lines and draws them top to bottom; nCount -1 = up to the terminator.
  virtual int DrawTextInRect(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat,
                             LPCRECT lpRectClip = nullptr);
  // Forwards to the application-wide rotated-text object; 0 without drawing when it is not installed.
  virtual int DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat, LONG lfOrientation,
                              LPCRECT lpRectClip);
  // The index of the character under (x, y) as the text is drawn in rc, or -1.
  virtual int HitTestText(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat, int x, int y);
  virtual int CountTextLines(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat);
  // Fills the line starts and lengths (byte offsets) and returns the line count; moves rc's top for DT_VCENTER
  // and DT_BOTTOM.
  virtual int BreakTextIntoLines(CDC* pDC, LPCTSTR lpszString, int nCount, CRect& rc, UINT nFormat, int* pLineStart,
                                 int* pLineLen, int nMaxLines);
  // The number-formatting object's text for the value (the style's own value when pszValue is null); without that
  // object the value text as it stands.
  virtual CString& FormatNumber(CString& sResult, const CGXStyle* pStyle, LPCTSTR pszValue = nullptr,
                                unsigned nValueType = gxValueText);
  // The number-formatting object's parse; FALSE when it is not installed.
  virtual BOOL ParseNumber(LPCTSTR pszText, double& d, unsigned* pnFormat = nullptr, unsigned* pnPlaces = nullptr);
  // nWidth rings of 1-pixel strips: top and left in one colour, bottom and right in the other.
  virtual void Draw3dFrame(CDC* pDC, int x0, int y0, int x1, int y1, int nWidth, COLORREF rgbTopLeft,
                           COLORREF rgbBottomRight);
  // Flat border (bBorder) and sunken edge (bPressed); shrinks rect by the edges drawn.
  virtual void DrawButtonBorder(CDC* pDC, CRect& rect, BOOL bBorder, BOOL bPressed);
  // The text (or the space of "--") centred in rect, with an open-cornered shadow frame when bFrame is set.
  virtual int DrawCaptionCentered(CDC* pDC, CRect rect, BOOL bFrame, LPCTSTR szText, UINT nFormat);
  // The drawing of a text cell, run by the static-text control's Draw (defined with the grid engine, as it calls
  // the control and the grid core).
  virtual void DrawStaticCell(CGXControl* pControl, CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol,
                              const CGXStyle& style, const CGXStyle* pStandardStyle);
  // Whether this object is exactly a CGXDrawingAndFormatting (a derived one may draw otherwise). Asked of a made
  // object; the answer is kept, so that each cell's text drawing does not read the class's type record.
  bool IsLibraryHelper() const;

protected:
  struct LaidOutText {
    int starts[nMaxDrawLines], lens[nMaxDrawLines];
    int nLines = 0;
    CRect rc, rcClip;
  };
  // Breaks the text (nCount -1 becomes its length) into a copy of rc; false when there is no line to draw.
  bool LayOut(CDC* pDC, LPCTSTR lpszString, int& nCount, const CRect& rc, UINT nFormat, LPCRECT lpRectClip,
              LaidOutText& t);
  // Draws one line; a single character wider than the clip rectangle is drawn clipped to it.
  void DrawLine(CDC* pDC, LPCTSTR pszLine, int nLen, CRect& rc, UINT nFormat, const CRect& rcClip);
  void DrawClipped(CDC* pDC, LPCTSTR pszText, int nLen, CRect& rc, UINT nFormat, const CRect& rcClip);
  // Drawing line height: the font's line height less 1 from 20 pixels on.
  static int DrawLineHeight(CDC* pDC);

private:
  // The kept answer of IsLibraryHelper (threads may draw with one helper); a copy asks again (it may be of another
  // class).
  struct ClassAnswer {
    std::atomic<signed char> value{-1};
    ClassAnswer() = default;
    ClassAnswer(const ClassAnswer&) {}
    ClassAnswer& operator=(const ClassAnswer&) { return *this; }
  };
  mutable ClassAnswer m_libraryHelper;
};

// The application-wide object, created on first use.
CGXDrawingAndFormatting* GxGetDrawingAndFormatting();
int GxDrawCaptionCentered(CDC* pDC, CRect rect, BOOL bFrame, LPCTSTR szText, UINT nFormat);
// Draws a text in a rectangle through the application-wide object (DrawTextInRect), cut to lpRectClip when given.
int GxDrawTextInRect(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat, LPCRECT lpRectClip = nullptr);
