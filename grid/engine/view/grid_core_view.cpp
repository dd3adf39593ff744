// The core's side of the view and window messages, update hints, find and replace and the tab window's messages.
#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/find_replace/find_replace_imp.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/view/grid_update_hint_imp.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/plugin_component.h"
#include "platform/dialogs/find_replace.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/framework/docview/view.h"

// ---- window messages ----------------------------------------------------------------------------------------------

void CGXGridCore::OnGridPrepareDC(CDC* pDC, CPrintInfo* pInfo) { PrepareDC(pDC, pInfo); }
// The three flags are added to nCode, not put in its place. They tell a dialog that the grid wants
// arrows, Tab and characters itself, so these keys do not move the focus between controls.
UINT CGXGridCore::OnGridGetDlgCode(UINT nCode) { return nCode | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }

// Hiding zeroes the client size and sets the last hit cell to 0xFFFFFFFF, so no measure or hit
// from the visible time stays behind. Showing changes nothing here, and the answer is TRUE either
// way.
BOOL CGXGridCore::OnGridShowWindow(BOOL bShow, UINT) {
  if (!bShow) {
    m_nClientWidth = m_nClientHeight = 0;
    m_nLastHitRow = m_nLastHitCol = 0xFFFFFFFF;
  }
  return TRUE;
}

// A command goes to the control of the current cell. FALSE means that there is no current cell,
// that it has no control, or that the control did not take the command.
BOOL CGXGridCore::OnGridCommand(WPARAM wParam, LPARAM lParam) {
  if (!m_bCurrentCell) return FALSE;
  CGXControl* control = GetControl(m_nCurrentRow, m_nCurrentCol);
  return control && control->ForwardCommand(wParam, lParam);
}

// The find and replace state can point at another grid, so each pointer is cleared only when it
// refers to this grid or its window.
BOOL CGXGridCore::OnGridDestroy() {
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  CFindReplaceDialog* dialog = state->LiveDialog();
  if (dialog && m_pGridWnd && state->m_pParentWnd == m_pGridWnd) {
    // SendMessage returns only after the close was handled, so the state lets go of the dialog
    // first.
    state->SetDialog(nullptr);
    dialog->SendMessage(WM_CLOSE);
  }
  if (state->m_pActiveGrid == this) state->m_pActiveGrid = nullptr;
  if (state->m_pParentWnd == m_pGridWnd) state->m_pParentWnd = nullptr;
  return FALSE;
}

// The automation query comes before the plugins, and its result is TRUE. The plugins then run in
// list order until one marks the message as handled, and that one's result is returned. When FALSE
// is returned, *pResult is left as it was.
BOOL CGXGridCore::OnGridWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (!m_bInitDone) return FALSE;
  if (OnGridAutomationQuery(message, lParam)) {
    if (pResult) *pResult = TRUE;
    return TRUE;
  }
  for (auto& plugin : m_plugins) {
    LRESULT result = 0;
    plugin->HandleMessage(message, wParam, lParam, &result);
    if (plugin->m_bMessageHandled) {
      if (pResult) *pResult = result;
      return TRUE;
    }
    // A plugin can end the round without handling the message; the answer is then still FALSE.
    if (plugin->m_bStopOtherPlugins) break;
  }
  return FALSE;
}

// nullptr stands for "no separate control": the window has its own bar in that direction, no
// parent was found, or the parent has no child with the bar's id.
CScrollBar* CGXGridCore::OnGridGetScrollBarCtrl(int nBar) const {
  if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return nullptr;
  const DWORD style = m_pGridWnd->GetStyle();
  if ((nBar == SB_HORZ && (style & WS_HSCROLL)) || (nBar == SB_VERT && (style & WS_VSCROLL))) return nullptr;
  CWnd* parent = m_pAppData->FindScrollBarParent(m_pGridWnd);
  if (!parent) return nullptr;
  HWND bar = ::GetDlgItem(parent->m_hWnd, nBar == SB_HORZ ? 0xEA00 : 0xEA10);
  return bar ? reinterpret_cast<CScrollBar*>(CWnd::FromHandle(bar)) : nullptr;
}

// Entering is answered with TRUE. Leaving gives the opposite of the validation: a valid current
// cell gives FALSE, a refused one TRUE.
BOOL CGXGridCore::OnSheetActivate(BOOL bEntering) { return bEntering ? TRUE : !ValidateCurrentCell(FALSE); }

void CGXGridCore::SetParentResizing(BOOL bResizing) {
  m_bParentResizing = bResizing;
  // The repaint comes once, when the resizing ends.
  if (!bResizing) InvalidateGrid(TRUE);
}

// ---- update hints -------------------------------------------------------------------------------------------------

void CGXGridCore::InstallGridUpdateHintImp() {
  // A second call keeps the object already installed. Without one, OnGridUpdate ignores incoming
  // hints.
  if (m_pUpdateHintImp) return;
  auto* imp = new CGXGridUpdateHintImp;
  m_pUpdateHintImp = imp;
  AddOwnedImp(imp);
}

// A pSender that is not a CView becomes null here, so the document is then told of no sending
// view.
void CGXGridCore::UpdateAllViews(CWnd* pSender, LPARAM lHint, CObject* pHint) {
  if (m_pDocument && m_bHintsEnabled) m_pDocument->UpdateAllViews(dynamic_cast<CView*>(pSender), lHint, pHint);
}

void CGXGridCore::OnGridUpdate(CView*, LPARAM, CObject* pHint) {
  if (m_pUpdateHintImp && pHint) m_pUpdateHintImp->OnUpdateHint(this, pHint);
}

// ---- find and replace ---------------------------------------------------------------------------------------------

void CGXGridCore::InstallGridFindReplaceImp() {
  // Until this has run, the find and replace calls below do nothing or answer FALSE.
  if (m_pFindReplaceImp) return;
  auto* imp = new CGXGridFindReplaceImp;
  m_pFindReplaceImp = imp;
  AddOwnedImp(imp);
}

void CGXGridCore::OnShowFindReplaceDialog(BOOL bFindOnly) {
  if (m_pFindReplaceImp) m_pFindReplaceImp->OnShowFindReplaceDialog(this, bFindOnly);
}

void CGXGridCore::OnFindNext(LPCTSTR pszFind, BOOL bNext, BOOL bCase) {
  if (m_pFindReplaceImp) m_pFindReplaceImp->OnFindNext(this, pszFind, bNext, bCase);
}

void CGXGridCore::OnReplaceSel(LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace) {
  if (m_pFindReplaceImp) m_pFindReplaceImp->OnReplaceSel(this, pszFind, bNext, bCase, pszReplace);
}

void CGXGridCore::OnReplaceAll(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase) {
  if (m_pFindReplaceImp) m_pFindReplaceImp->OnReplaceAll(this, pszFind, pszReplace, bCase);
}

void CGXGridCore::OnFindReplace(CFindReplaceDialog* pDialog) {
  if (m_pFindReplaceImp) m_pFindReplaceImp->OnFindReplace(this, pDialog);
}

BOOL CGXGridCore::FindText(BOOL bSetCell) {
  return m_pFindReplaceImp ? m_pFindReplaceImp->FindText(this, bSetCell) : FALSE;
}

BOOL CGXGridCore::FindInCells(ROWCOL& nRow, ROWCOL& nCol, BOOL bSetCell) {
  return m_pFindReplaceImp ? m_pFindReplaceImp->FindInCells(this, nRow, nCol, bSetCell) : FALSE;
}

// Repeats the search for the text already in the shared state, and fails if that text is empty.
// The direction has to be stored before PrepareFindReplace, and the search itself takes no text or
// direction as arguments.
BOOL CGXGridCore::FindNext(BOOL bNext) {
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  if (!m_pFindReplaceImp || state->strFind.IsEmpty()) return FALSE;
  state->bNext = bNext;
  state->PrepareFindReplace();
  return m_pFindReplaceImp->FindText(this, TRUE);
}

void CGXGridCore::PrepareRows(ROWCOL, int) {}

// ---- replayed changes -----------------------------------------------------------------------------------------------

void CGXGridCore::OnStylesMapChanged(UINT flags, BOOL bCreateHint) {
  // The base styles are cached again and the object cache is freed before the redraw, so that it
  // does not draw from what was cached under the old map. ReplayHint calls this with bCreateHint
  // FALSE, which keeps a received change from being sent on.
  if (m_pParam) CacheBaseStyles();
  FreeObjectCache();
  RedrawGrid(flags, FALSE);
  if (HintsWanted(bCreateHint)) m_pUpdateHintImp->HintStylesMapChanged(this, flags);
}

void CGXGridCore::OnBaseStyleChanged(WORD wStyleId, UINT flags, BOOL bCreateHint) {
  // Before the grid is initialised there is nothing to cache or draw, but the hint is still
  // considered. Unlike OnStylesMapChanged, this leaves the object cache alone.
  if (m_bInitDone && m_pParam) {
    CacheBaseStyles();
    RedrawGrid(flags, FALSE);
  }
  if (HintsWanted(bCreateHint)) m_pUpdateHintImp->HintBaseStyleChanged(this, wStyleId, flags);
}
