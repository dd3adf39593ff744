// CGXCalcSizeImp: the size a static-text cell's content needs, asked by the static cell control when rows or
// columns are fitted to their contents.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "grid/model/base/range.h"

class CDC;
class CGXControl;
class CGXStyle;

class CGXAbstractCalcSizeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractCalcSizeImp() = default;
  virtual SIZE& CalcStaticSize(SIZE& size, CGXControl* pControl, CDC* pDC, ROWCOL nRow, ROWCOL nCol,
                               const CGXStyle& style, const CGXStyle* pStandardStyle, BOOL bHeight) = 0;
};

class CGXCalcSizeImp : public CGXAbstractCalcSizeImp {
public:
  // bHeight asks for the height at the cell's width (wrapped lines x line height + 1), otherwise the width of the
  // widest line; both with the control's borders.
  SIZE& CalcStaticSize(SIZE& size, CGXControl* pControl, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                       const CGXStyle* pStandardStyle, BOOL bHeight) override;
};
