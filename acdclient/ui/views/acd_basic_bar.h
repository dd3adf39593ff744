// CAcdBasicBar: the left pane of the main window (the tab window of grid pages, CAcdTabWnd, is the right one), a
// shortcut bar with the bars "ACD Groups" and "ACD Agents", one open at a time, each holding a tree view. The open
// bar decides the active tree: only its tree reports its selection to the document.
#pragma once
#include "toolkit/controls/shortcut_bar/shortcut_bar.h"

class CAcdTreeView;
struct CCreateContext;

class CAcdBasicBar : public SECShortcutBar {
  DECLARE_DYNCREATE(CAcdBasicBar)
public:
  CAcdBasicBar() = default;

  // Adds the two bars with their trees (called once by the main frame), opens the first and makes its tree active.
  void CreateTrees(CCreateContext* pContext);
  // Always TRUE; a bar other than the open one deactivates the old tree before the new one reports its keys.
  BOOL CanActivateBar(int nIndex) override;

  // Opens a bar as a click on its label does and gives its tree the focus, also when the bar was open already.
  void OpenTree(int nIndex);

  SECBar* GetActiveBar() const { return m_pActiveBar; }
  // The tree of a bar, null when it has none.
  static CAcdTreeView* TreeOf(SECBar* pBar);

protected:
  // The main frame's splitter makes the bar from its class, so the bar goes with its window.
  void PostNcDestroy() override;

  SECBar* m_pActiveBar = nullptr;
};
