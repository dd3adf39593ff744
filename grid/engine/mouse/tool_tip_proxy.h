// The tool tip of the cell under the mouse (the text of its user attribute 51022), reached through a proxy so that
// a grid without tool tips carries no tool-tip control.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/geometry.h"
#include "grid/model/base/range.h"
#include "platform/base/types.h"
#include "platform/framework/wrappers/tool_tip_ctrl.h"
#include "platform/framework/core/wnd.h"
#include "platform/text/cstring.h"
#include "platform/window/messages.h"

class CGXGridCore;

class CGXNoToolTipCtrlProxy : public CGXFeatureImp {
public:
  virtual ~CGXNoToolTipCtrlProxy() = default;
  virtual void RelayEvent(MSG* pMsg) = 0;
  virtual BOOL OnMouseMove(UINT nFlags, CPoint point) = 0;
  virtual void OnSize() = 0;
  virtual void Reset() = 0;
  virtual BOOL Create() = 0;
};

class CGXToolTipCtrlProxy : public CGXNoToolTipCtrlProxy {
public:
  // The id of the hidden child window and of the one tool.
  enum { nToolId = 51085 };
  CGXToolTipCtrlProxy(CGXGridCore* pGrid, CWnd* pGridWnd);
  ~CGXToolTipCtrlProxy() override;
  void RelayEvent(MSG* pMsg) override;
  // TRUE when the mouse came onto another cell (or left the grid) and the tip was brought up to date.
  BOOL OnMouseMove(UINT nFlags, CPoint point) override;
  void OnSize() override;
  void Reset() override;
  BOOL Create() override;

  CGXGridCore* m_pGrid;
  CWnd* m_pGridWnd;
  CWnd m_wndHidden;
  ROWCOL m_nLastRow = 0xFFFFFFFF, m_nLastCol = 0xFFFFFFFF;
  CString m_sTipText;
  CToolTipCtrl m_wndToolTip;

private:
  void RefreshGridWnd();
};
