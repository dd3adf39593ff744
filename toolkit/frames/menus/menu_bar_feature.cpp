#include "toolkit/frames/menus/menu_bar_feature.h"

#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/frames/menus/menu_bar.h"

IMPLEMENT_DYNCREATE(SECMenuBarFeature, SECBmpMenuPlugIn)

BEGIN_MESSAGE_MAP(SECMenuBarFeature, SECBmpMenuPlugIn)
ON_MESSAGE(WM_MENUSELECT, &SECMenuBarFeature::OnMenuSelectMsg)
ON_REGISTERED_MESSAGE(WM_SEC_MENUPROD, &SECMenuBarFeature::OnMenuProdMsg)
ON_MESSAGE(WM_INITMENUPOPUP, &SECMenuBarFeature::OnInitMenuPopupBarMsg)
ON_MESSAGE(WM_SYSCOMMAND, &SECMenuBarFeature::OnSysCommandMsg)
ON_MESSAGE(WM_NCACTIVATE, &SECMenuBarFeature::OnNcActivateMsg)
END_MESSAGE_MAP()

SECMenuBarFeature::SECMenuBarFeature(SECMenuBar* pBar) : SECBmpMenuPlugIn(TRUE), SECMenuBarMessages(pBar) {}

zorvik::foundation::SECWndPlugIn* SECMenuBarFeature::CreateFor(CFrameWnd* pFrame, CWnd* pMenuBar) {
  auto* feature = new SECMenuBarFeature(dynamic_cast<SECMenuBar*>(pMenuBar));
  if (!feature->PlugInTo(pFrame)) {
    delete feature;
    return nullptr;
  }
  return feature;
}

BOOL SECMenuBarFeature::PreTranslateMessage(MSG* pMsg) { return PreTranslateMenuBarMessage(pMsg); }

BOOL SECMenuBarFeature::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (OnMenuBarNotify(reinterpret_cast<const SECMenuBarNotify*>(lParam))) {
    if (pResult) *pResult = 0;
    m_bHandled = TRUE;
    return TRUE;
  }
  return SECBmpMenuPlugIn::OnNotify(wParam, lParam, pResult);
}

LRESULT SECMenuBarFeature::OnMenuSelectMsg(WPARAM wParam, LPARAM lParam) {
  if (SECMenuBarMessages::OnMenuSelect(wParam, lParam)) m_bHandled = TRUE;
  return 0;
}

LRESULT SECMenuBarFeature::OnMenuProdMsg(WPARAM wParam, LPARAM lParam) {
  return SECMenuBarMessages::OnMenuProd(wParam, lParam);
}

LRESULT SECMenuBarFeature::OnInitMenuPopupBarMsg(WPARAM wParam, LPARAM lParam) {
  if (SECMenuBarMessages::OnInitMenuPopup(wParam, lParam)) m_bHandled = TRUE;
  return OnInitMenuPopupMsg(wParam, lParam);  // the bitmap menu converts the popup
}

LRESULT SECMenuBarFeature::OnSysCommandMsg(WPARAM wParam, LPARAM lParam) {
  const LRESULT done = SECMenuBarMessages::OnSysCommand(wParam, lParam);
  if (done) m_bHandled = TRUE;
  return 0;
}

LRESULT SECMenuBarFeature::OnNcActivateMsg(WPARAM wParam, LPARAM lParam) {
  if (SECMenuBarMessages::OnNcActivate(wParam, lParam)) {
    m_bHandled = TRUE;
    return TRUE;
  }
  return 0;
}
