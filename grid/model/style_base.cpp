// The base-style walk reaches the styles map, which is built on top of the style record.
#include "grid/model/style.h"

#if __has_include("grid/model/styles_map.h")
#include "grid/model/styles_map.h"

const CGXStyle* CGXStyle::LoadBaseStyle(const CGXStylesMap& stylesMap) {
  return MergeBaseStyleChain([&](WORD nStyleId) -> const CGXStyle* {
    CGXStyle* pStyle = nullptr;
    return stylesMap.LookupStyle(nStyleId, pStyle) ? pStyle : nullptr;
  });
}
#else
// Without a styles map no base style is registered.
const CGXStyle* CGXStyle::LoadBaseStyle(const CGXStylesMap&) {
  return MergeBaseStyleChain([](WORD) -> const CGXStyle* { return nullptr; });
}
#endif
