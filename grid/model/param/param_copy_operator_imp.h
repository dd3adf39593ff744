// The deep copies behind the assignment operators of the parameter object, the styles map and the properties.
#pragma once
#include "grid/model/state/store_feature_imps.h"

class CGXGridParamCopyOperatorImp : public CGXAbstractGridParamCopyOperatorImp {
public:
  void CopyParam(CGXGridParam& dest, const CGXGridParam& src) override;
  void CopyStylesMap(CGXStylesMap& dest, const CGXStylesMap& src) override;
  void CopyProperties(CGXProperties& dest, const CGXProperties& src) override;
};

// Creates the copy object when the library state has none and hands it to the state to own.
void GXInitParamCopyOperatorImp();
