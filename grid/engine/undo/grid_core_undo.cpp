// The grid core's undo forwarders to the command factory, and its recorded changes of the styles map, the
// properties, base styles and range names.
#include <memory>

#include "grid/engine/grid_core.h"
#include "grid/engine/undo/command.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/engine/undo/commands.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "platform/collections/arrays.h"
#include "platform/framework/core/cmd_target.h"

void CGXGridCore::InstallCommandFactory() {
  // A second call changes nothing, so a factory already in use is not replaced.
  if (m_pUndoImp) return;
  auto* factory = new CGXCommandFactory;
  m_pUndoImp = factory;
  AddOwnedImp(factory);
}

BOOL CGXGridCore::IsRecording(int ctCmd) const {
  // The order protects the m_pParam access. A rollback does not record, because the commands it
  // runs would otherwise leave new entries behind. A TRUE result also guarantees that m_pUndoImp
  // is set, which the callers below rely on when they call its Create methods without a test.
  return m_pUndoImp && ctCmd != kCmdRollback && m_pParam && m_pParam->IsUndoEnabled();
}

// Without a factory there is nothing to undo, which FALSE reports in the same way as a failed
// undo.
BOOL CGXGridCore::Undo() { return m_pUndoImp ? m_pUndoImp->Undo(this) : FALSE; }
BOOL CGXGridCore::Redo() { return m_pUndoImp ? m_pUndoImp->Redo(this) : FALSE; }
void CGXGridCore::BeginTransaction(LPCTSTR pszName) {
  if (m_pUndoImp) m_pUndoImp->BeginTransaction(this, pszName);
}
void CGXGridCore::CommitTransaction() {
  if (m_pUndoImp) m_pUndoImp->CommitTransaction(this);
}
void CGXGridCore::RollbackTransaction() {
  if (m_pUndoImp) m_pUndoImp->RollbackTransaction(this);
}

BOOL CGXGridCore::OnUpdateEditUndo(CCmdUI* pCmdUI) {
  if (m_pUndoImp) return m_pUndoImp->GetUndoMenuText(this, pCmdUI);
  // With no factory the menu item is greyed out. A null pCmdUI is accepted here, and the result is
  // FALSE either way.
  if (pCmdUI) pCmdUI->Enable(FALSE);
  return FALSE;
}

BOOL CGXGridCore::OnUpdateEditRedo(CCmdUI* pCmdUI) {
  if (m_pUndoImp) return m_pUndoImp->GetRedoMenuText(this, pCmdUI);
  if (pCmdUI) pCmdUI->Enable(FALSE);
  return FALSE;
}

void CGXGridCore::UpdateUndoCommandUI(CCmdUI* pCmdUI) { OnUpdateEditUndo(pCmdUI); }
void CGXGridCore::UpdateRedoCommandUI(CCmdUI* pCmdUI) { OnUpdateEditRedo(pCmdUI); }

// Takes over pCmd in every case: with no factory the command is deleted at once. Callers must not
// use the pointer afterwards.
void CGXGridCore::AddCommand(CGXCommand* pCmd, int ctCmd) {
  if (m_pUndoImp) m_pUndoImp->AddCommand(this, pCmd, ctCmd);
  else delete pCmd;
}

void CGXGridCore::RemoveLastCommand(int ctCmd) {
  if (m_pUndoImp) m_pUndoImp->RemoveLastCommand(this, ctCmd);
}

void CGXGridCore::RestoreCurrentCell(ROWCOL nRow, ROWCOL nCol, BOOL bMakeCurrent) {
  if (m_pUndoImp) m_pUndoImp->RestoreCurrentCell(this, nRow, nCol, bMakeCurrent);
}

BOOL CGXGridCore::SetDataUndoInfoMode(BOOL bEnable) {
  // The data store's undo calls are routed through the factory too. Without one they return FALSE
  // or null and do nothing.
  return m_pUndoImp ? m_pUndoImp->ForwardToData1(this, bEnable) : FALSE;
}
CObject* CGXGridCore::GetDataUndoInfo() { return m_pUndoImp ? m_pUndoImp->ForwardToData2(this) : nullptr; }
BOOL CGXGridCore::ApplyDataUndoInfo(CObject* pInfo, BOOL b1, BOOL b2) {
  // When there is no factory pInfo is left untouched, so it still belongs to the caller.
  return m_pUndoImp ? m_pUndoImp->ForwardToData3(this, pInfo, b1, b2) : FALSE;
}
void CGXGridCore::FreeDataUndoInfo() {
  if (m_pUndoImp) m_pUndoImp->DeleteCoreResult(this);
}
BOOL CGXGridCore::ExecuteCommand(CGXCommand* pCmd, int ctCmd) {
  // Without a factory the command is neither run nor deleted here.
  return m_pUndoImp ? m_pUndoImp->ExecuteCommand(pCmd, this, ctCmd) : FALSE;
}

// ---- recorded changes of the styles map, the properties and base styles -----------------------------------------

BOOL CGXGridCore::ChangeStylesMap(const CGXStylesMap& stylesMap, UINT flags, int ctCmd) {
  CGXStylesMap* map = m_pParam ? m_pParam->GetStylesMap() : nullptr;
  // A read-only grid refuses the change only while m_bCountChangeCheck is set. A map that is not
  // null implies that m_pParam is set, so the access is valid.
  if (!map || (m_pParam->m_bCountChangeCheck && IsReadOnly())) return FALSE;
  // Has to come before the assignment, since the command must receive the old map. During an undo
  // this same line records the map being replaced, which is what redo needs.
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateChangeStylesMapCmd(*map), ctCmd);
  // The caller may pass the live map itself. The copy is then skipped, but the refresh below still
  // runs.
  if (map != &stylesMap) *map = stylesMap;
  SetModifiedFlag(TRUE);
  DelayFloatCells(CGXRange().SetTable());
  UpdateStylesMap(flags, TRUE);
  return TRUE;
}

// The assignment freed the old map's styles: every view of the parameter object looks its base styles up again.
void CGXGridCore::UpdateStylesMap(UINT flags, BOOL bHint) {
  // The caches are renewed before the redraw, because drawing from the old entries would use
  // styles that no longer exist.
  CacheBaseStyles();
  FreeObjectCache();
  RedrawGrid(flags, FALSE);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintStylesMapChanged(this, flags);
}

BOOL CGXGridCore::ChangeProperties(const CGXProperties& properties, UINT flags, int ctCmd) {
  CGXProperties* current = m_pParam ? m_pParam->GetProperties() : nullptr;
  if (!current || (m_pParam->m_bCountChangeCheck && IsReadOnly())) return FALSE;
  // Recorded before the assignment for the same reason as the styles map.
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateChangePropertiesCmd(*current), ctCmd);
  if (current != &properties) *current = properties;
  SetModifiedFlag(TRUE);
  UpdateProperties(flags, TRUE);
  return TRUE;
}

void CGXGridCore::UpdateProperties(UINT flags, BOOL bHint) {
  // Properties hold no base styles, so unlike a map change this needs a redraw but no new style
  // cache.
  RedrawGrid(flags, FALSE);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintRedrawGrid(this, flags);
}

BOOL CGXGridCore::ChangeBaseStyle(WORD wStyleId, const CGXStyle& style, int mt, UINT flags, int ctCmd) {
  CGXStylesMap* map = m_pParam ? m_pParam->GetStylesMap() : nullptr;
  if (!map || (m_pParam->m_bCountChangeCheck && IsReadOnly())) return FALSE;
  CGXStyle* base = nullptr;
  // An unknown style id fails here, before anything is recorded or changed.
  if (!map->LookupStyle(wStyleId, base) || !base) return FALSE;
  // Base styles set while the grid is still being initialised are applied but cannot be undone.
  if (m_bInitDone && IsRecording(ctCmd)) {
    UINT resourceId = 0;
    // The command gets the whole old style, not just the attributes in the new one, because mt
    // decides what the merge replaces. The style's name becomes the command's description, and
    // resourceId is only there to satisfy the call.
    AddCommand(m_pUndoImp->CreateChangeBaseStyleCmd(wStyleId, *base, map->GetStyleName(wStyleId, resourceId)), ctCmd);
  }
  if (base != &style) base->MergeStyle(style, mt);
  SetModifiedFlag(TRUE);
  DelayFloatCells(CGXRange().SetTable());
  UpdateBaseStyle(wStyleId, flags, TRUE);
  return TRUE;
}

void CGXGridCore::UpdateBaseStyle(WORD wStyleId, UINT flags, BOOL bHint) {
  // Before initialisation is done the caches and the redraw are skipped, but the hint below is
  // still considered.
  if (m_bInitDone) {
    CacheBaseStyles();
    FreeObjectCache();
    RedrawGrid(flags, FALSE);
  }
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintBaseStyleChanged(this, wStyleId, flags);
}

BOOL CGXGridCore::ChangeStandardStyle(const CGXStyle& style, int mt, UINT flags, int ctCmd) {
  CGXStylesMap* map = m_pParam ? m_pParam->GetStylesMap() : nullptr;
  return map ? ChangeBaseStyle(map->m_wStyleStandard, style, mt, flags, ctCmd) : FALSE;
}

// ---- range names -------------------------------------------------------------------------------------

BOOL CGXGridCore::SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo, UINT, int ctCmd) {
  CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
  if (!data || !pszName) return FALSE;
  CGXRange old;
  // Must be read before the store overwrites it. If the name is new, old stays a default range and
  // only hadRange tells the two cases apart.
  const BOOL hadRange = data->GetRangeName(pszName, old);
  if (!data->SetRangeName(pszName, range, pUndoInfo)) return FALSE;
  SetModifiedFlag(TRUE);
  // Recording can follow the change here because the old range was saved above. A refused change
  // thus leaves no command behind.
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateSetRangeNameCmd(pszName, hadRange, old), ctCmd);
  return TRUE;
}

BOOL CGXGridCore::DeleteRangeName(LPCTSTR pszName, UINT, int ctCmd) {
  CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
  if (!data || !pszName) return FALSE;
  CGXRange old;
  if (!data->GetRangeName(pszName, old)) return FALSE;
  CObject* info = nullptr;
  // The last argument asks the store for undo information only if a command will keep it.
  if (!data->DeleteRangeName(pszName, info, IsRecording(ctCmd))) {
    // The store may have filled info before failing, so it is freed here; deleting null does
    // nothing.
    delete info;
    return FALSE;
  }
  SetModifiedFlag(TRUE);
  // From here on info has exactly one owner: the command if one is recorded, otherwise this
  // method, which deletes it.
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateDeleteRangeNameCmd(pszName, old, info), ctCmd);
  else delete info;
  return TRUE;
}
