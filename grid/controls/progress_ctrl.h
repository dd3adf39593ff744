// CGXProgressCtrl: a cell's numeric value drawn as a horizontal bar between a lower (user attribute 51025) and an
// upper bound (51026), with an optional text (51027, a printf format with one integer conversion) centred over it;
// values stored through the control are kept within the bounds (control id 52536). Window-less, never edits.
#pragma once
#include "grid/engine/cells/control.h"

class CGXStylesMap;

enum : UINT {
  GX_ATTR_PROGRESS_LOW = 51025,
  GX_ATTR_PROGRESS_HIGH = 51026,
  GX_ATTR_PROGRESS_FORMAT = 51027,
};

class CGXProgressCtrl : public CGXControl {
public:
  explicit CGXProgressCtrl(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXProgressCtrl;
  const GX_CONTROL_CLASS* GetControlClass() const override;

  // The value through the format of 51027; a format that is not exactly one integer conversion (with flags, width,
  // precision and literal text, "%%" included) gives the plain number. Empty without a format.
  virtual void GetProgressText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
  // bWhich: the bar (the text colour); else the text over the bar (the interior colour).
  virtual COLORREF GetBarColor(BOOL bWhich, const CGXStyle& style);
  // bWhich: the rest of the cell (the interior colour); else the text over it (the text colour).
  virtual COLORREF GetBackColor(BOOL bWhich, const CGXStyle& style);

  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                  const CGXStyle* pOldStyle) override;
  static void AddUserAttributes(CGXStylesMap* pStylesMap);

  // Units of value per pixel, recomputed at every drawing (0 when the bounds leave no range).
  double m_dScale = 1.0;
};
