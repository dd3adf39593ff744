// Whether one style contains another: every attribute the second includes is in the first with an equal value.
#pragma once
#include "grid/model/state/feature_imps.h"

class CGXStyleCompareSubsetImp : public CGXAbstractStyleCompareSubsetImp {
public:
  BOOL IsSubset(const CGXStyle* a, const CGXStyle* b) override;
};

// Creates the compare object when the library state has none and hands it to the state to own.
void GXInitStyleCompareSubsetImp();
