// What the tree layer knows of a column-0 cell while it is measured or drawn.
#pragma once
#include "platform/controls/common/tree_view.h"
#include "toolkit/controls/list/list_paint_context.h"

class _Node;

class SECTreePaintContext : public SECListPaintContext {
 public:
  explicit SECTreePaintContext(CDC* pDC) : SECListPaintContext(pDC) {}

  TVITEM tvi{};
  SECListExState tvix{};
  _Node* pNode = nullptr;
};
