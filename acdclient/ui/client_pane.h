// CClientPane: a plain pane that paints the dialog background, standing in the main frame's splitter until the
// shortcut bar and the tab window are built.
#pragma once
#include "platform/framework/view.h"

class CClientPane : public CView {
  DECLARE_DYNCREATE(CClientPane)

public:
  void OnDraw(CDC* pDC) override;
};
