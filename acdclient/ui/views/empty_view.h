// CEmptyView: the placeholder view. The document template's view class and the lower pane of the host views that
// have no records grid; it only paints its area in the dialog background colour.
#pragma once
#include "platform/framework/docview/view.h"

class CEmptyView : public CView {
  DECLARE_DYNCREATE(CEmptyView)
public:
  CEmptyView() = default;
  void OnDraw(CDC* pDC) override;
};
