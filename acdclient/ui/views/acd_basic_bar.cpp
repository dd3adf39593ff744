/*
 * Keeps one tree of the shortcut bar active at a time: CreateTrees sets the first, and
 * CanActivateBar moves the active state whenever another bar is chosen.
 */
#include "acdclient/ui/views/acd_basic_bar.h"

#include "acdclient/ui/views/acd_tree_view.h"
#include "toolkit/controls/shortcut_bar/sec_bar.h"

IMPLEMENT_DYNCREATE(CAcdBasicBar, SECShortcutBar)

CAcdTreeView* CAcdBasicBar::TreeOf(SECBar* pBar) {
  CWnd* wnd = pBar ? pBar->GetWnd() : nullptr;
  // The permanent handle map yields only the attached object, never a temporary wrapper, so the
  // cast sees the real class.
  return wnd ? dynamic_cast<CAcdTreeView*>(CWnd::FromHandlePermanent(wnd->m_hWnd)) : nullptr;
}

void CAcdBasicBar::CreateTrees(CCreateContext* pContext) {
  m_pActiveBar = AddBar(RUNTIME_CLASS(CAcdGroupsTreeView), "ACD Groups", pContext, FALSE, (UINT)-1);
  AddBar(RUNTIME_CLASS(CAcdAgentsTreeView), "ACD Agents", pContext, FALSE, (UINT)-1);
  // Done by hand, since CanActivateBar skips a bar that m_pActiveBar already holds.
  if (CAcdTreeView* tree = TreeOf(m_pActiveBar)) tree->SetActive(TRUE);
  if (GetBarCount() > 0) ActivateBar(0);
  SetAlignStyle(1);
}

BOOL CAcdBasicBar::CanActivateBar(int nIndex) {
  SECBar* bar = GetBar(nIndex);
  if (bar != m_pActiveBar) {
    if (CAcdTreeView* old = TreeOf(m_pActiveBar)) old->SetActive(FALSE);
    m_pActiveBar = bar;
    if (CAcdTreeView* tree = TreeOf(bar)) tree->SetActive(TRUE);
  }
  return TRUE;
}

void CAcdBasicBar::OpenTree(int nIndex) {
  SECBar* bar = GetBar(nIndex);
  if (!bar) return;
  if (nIndex != GetOpenBar() && CanActivateBar(nIndex)) ActivateBar(nIndex);
  CAcdTreeView* tree = TreeOf(bar);
  // Checked again after the activation, so a bar that did not open gets no focus.
  if (tree && GetOpenBar() == nIndex && ::GetFocus() != tree->m_hWnd) tree->SetFocus();
}

void CAcdBasicBar::PostNcDestroy() {
  SECShortcutBar::PostNcDestroy();
  // Must come last, and needs an object made with new.
  delete this;
}
