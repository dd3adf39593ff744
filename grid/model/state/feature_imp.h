// The common base of the feature objects a grid or the library state owns: owners hold them as
// std::unique_ptr<CGXFeatureImp>, so each is deleted through its own destructor.
#pragma once

class CGXFeatureImp {
public:
  CGXFeatureImp() = default;
  CGXFeatureImp(const CGXFeatureImp&) = default;
  CGXFeatureImp& operator=(const CGXFeatureImp&) = default;
  virtual ~CGXFeatureImp() = default;
};
