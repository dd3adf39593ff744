// A toolkit control bar whose contents come from a dialog template, and the control bar that hosts a dockable frame.
#pragma once
#include "toolkit/frames/bars/control_bar.h"

class SECDialogBar : public SECControlBar {
  DECLARE_DYNCREATE(SECDialogBar)
public:
  SECDialogBar() = default;

  // The bar as the dialog of the template, a child of the parent with the id; its size is the dialog's in every
  // docking state. Nonzero on success.
  virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTemplateName, UINT nStyle, UINT nID);
  BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID) {
    return Create(pParentWnd, MAKEINTRESOURCE(nIDTemplate), nStyle, nID);
  }
  using SECControlBar::Create;

  // The dialog's controls follow their commands' update handlers.
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  LPCTSTR m_lpszTemplateName = nullptr;  // the template id (saved with the bar's state)
  DWORD m_dwSecondValue = 0;
  BOOL m_bCreating = FALSE;  // set while the dialog is being created
};

// The control bar that hosts a dockable frame: messages are not pre-translated as a control bar's, a mouse
// activation activates its floating frame.
class SECFrameBar : public SECControlBar {
  DECLARE_DYNCREATE(SECFrameBar)
public:
  SECFrameBar() = default;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
