// The base-style walk reaches the styles map, which is built on top of the style record.
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"

const CGXStyle* CGXStyle::LoadBaseStyle(const CGXStylesMap& stylesMap) {
  if (!GetIncludeBaseStyle())
    return this;  // most cells: no chain to walk
  return MergeBaseStyleChain([&](WORD nStyleId) -> const CGXStyle* {
    CGXStyle* pStyle = nullptr;
    return stylesMap.LookupStyle(nStyleId, pStyle) ? pStyle : nullptr;
  });
}
