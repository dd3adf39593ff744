#include "grid/engine/grid_core.h"

#include <memory>

#include "grid/engine/cells/control.h"
#include "grid/engine/control_factory.h"
#include "grid/engine/drag_line_wnd.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/engine/mouse/grid_mouse_wheel_plugin.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/engine/undo/commands.h"
#include "platform/framework/core/app_ending.h"
#include "grid/model/param/data.h"
#include "grid/model/format/date_time_formatting.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/param/param.h"
#include "grid/model/state/plugin_component.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"
#include "platform/collections/arrays.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/wnd.h"
#include "platform/framework/docview/document.h"
#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"
#include "grid/model/style/control_ids.h"

namespace {
// Library texts (GX_LIBRARY_STATE::m_astrResourceTexts): the status text while styles are stored.
enum { txtStoringStyles = 16 };
}  // namespace

CGXGridCore::CGXGridCore(CWnd* pGridWnd, CDocument* pDocument, BOOL bIsViewContext)
    : m_pAppData(GXGetLibraryState()), m_pGridWnd(pGridWnd), m_pDocument(pDocument),
      m_bIsViewContext(bIsViewContext) {
  if (CGXAbstractControlFactory* factory = m_pAppData->m_pControlFactory) factory->InstallGridImps(this);
}

CGXGridCore::~CGXGridCore() {
  CleanUp();
  // A DC still held (GDI objects kept between passes) goes back to its window.
  DetachGridDC();
  // Feature objects go through their own destructors, each once, in the order they were installed (a vector's
  // own destruction order is not promised), before the plug-ins and the rest of the members.
  for (auto& imp : m_ownedImps) imp.reset();
}

void CGXGridCore::DragLineDeleter::operator()(CGXDragLineWnd* pWnd) const {
  if (pWnd->GetSafeHwnd()) pWnd->DestroyWindow();
  delete pWnd;
}

void CGXGridCore::CleanUp() {
  m_controls.clear();
  m_pDefaultControl = nullptr;  // always one of the registered controls
  m_pCachedControl = nullptr;
  m_nCachedControlId = 0;
  ReleaseRowStyleCache();
  FreeObjectCache();
  m_pParam = nullptr;
  // At the program's end a large grid's cells are left to the system.
  platform::DeleteUnlessEnding(m_pOwnedParam.release());
  // The base styles lived in the parameter object's styles map; the current cell's control is gone.
  m_pStyleStandard = m_pStyleColHeader = m_pStyleRowHeader = nullptr;
  m_pCurrentControl = nullptr;
  m_bCurrentCell = FALSE;
  m_styleScratch.Free();
  m_styleCurrentCell.Free();
  // The library state must not name this grid for objects it no longer uses (a new object may take their address).
  m_pAppData->UnregisterGrid(this);
}

void CGXGridCore::InstallMouseWheelPlugin() {
  if (m_pMouseWheelPlugin) return;
  m_pMouseWheelPlugin = new CGXGridMouseWheelPlugin(this);
  AddPlugin(m_pMouseWheelPlugin);
}

void CGXGridCore::AddPlugin(CGXPluginComponent* pPlugin) {
  if (!pPlugin) return;
  m_plugins.emplace_back(pPlugin);
  if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) pPlugin->PlugIn(m_pGridWnd);
}

void CGXGridCore::AttachParam(CGXGridParam* pParam, BOOL bMustDelete) {
  if (pParam && pParam == m_pParam) {
    // The object the grid already holds stays; only the ownership changes.
    if (!bMustDelete) (void)m_pOwnedParam.release();
    else if (!m_pOwnedParam) m_pOwnedParam.reset(pParam);
    return;
  }
  if (!pParam) {
    pParam = new CGXGridParam;
    bMustDelete = TRUE;
  }
  FreeObjectCache();
  if (m_pOwnedParam) {
    // The library state must not keep the freed objects' addresses under this grid (a new object may take one).
    m_pAppData->UnregisterGrid(this);
    m_pOwnedParam.reset();
  }
  m_pParam = pParam;
  if (bMustDelete) m_pOwnedParam.reset(pParam);
  m_pStyleStandard = m_pStyleColHeader = m_pStyleRowHeader = nullptr;
  m_pCachedControl = nullptr;
  m_nCachedControlId = 0;
}

void CGXGridCore::CacheBaseStyles() {
  m_pStyleStandard = m_pStyleColHeader = m_pStyleRowHeader = nullptr;
  CGXStylesMap* map = m_pParam ? m_pParam->GetStylesMap() : nullptr;
  if (!map) return;
  CGXStyle* style = nullptr;
  if (map->LookupStyle(map->m_wStyleStandard, style)) m_pStyleStandard = style;
  if (map->LookupStyle(map->m_wStyleColHeader, style)) m_pStyleColHeader = style;
  if (map->LookupStyle(map->m_wStyleRowHeader, style)) m_pStyleRowHeader = style;
}

void CGXGridCore::InitGrid() {
  WNDCLASS wc{};
  if (!::GetClassInfo(AfxGetInstanceHandle(), "GXWND", &wc)) AfxThrowNotSupportedException();

  m_pAppData->m_nLock = 0;
  for (auto& plugin : m_plugins) plugin->PlugIn(m_pGridWnd);

  if (!m_pParam) AttachParam(nullptr, TRUE);
  m_pAppData->RegisterGrid(this, m_pParam);

  if (!m_pParam->GetProperties()) {
    auto* properties = new CGXProperties;
    properties->AddDefaultUserProperties();
    if (m_pAppData->m_bReadProfile) properties->ReadProfile();
    m_pParam->SetProperties(properties, TRUE);
  }
  m_pAppData->RegisterGrid(this, m_pParam->GetProperties());

  if (!m_pParam->GetStylesMap()) {
    auto* map = new CGXStylesMap;
    map->CreateStandardBaseStyles();
    if (m_pAppData->m_bReadProfile) map->ReadProfile();
    m_pParam->SetStylesMap(map, TRUE);
  }
  m_pAppData->RegisterGrid(this, m_pParam->GetStylesMap());
  CacheBaseStyles();

  if (CGXAbstractControlFactory* factory = m_pAppData->m_pControlFactory) {
    const WORD id = m_pStyleStandard ? m_pStyleStandard->GetControlId() : 0;
    if (!m_pDefaultControl)
      if (CGXControl* control = factory->CreateControl(id, this)) RegisterControl(id, control, TRUE);
  }

  if (!m_pParam->GetData()) {
    auto* data = new CGXData;
    m_pParam->SetData(data, TRUE);
    data->InitParam(m_pParam);
  }
  m_pAppData->RegisterGrid(this, m_pParam->GetData());

  m_pParam->m_bInitialized = TRUE;
  // The zoom starts at the properties' scale value.
  if (m_pParam->GetProperties()->m_nScale > 0) m_nZoom = m_pParam->GetProperties()->m_nScale;
  UpdateFontMetrics();
  m_bInitDone = TRUE;

  m_nTopRow = std::max<ROWCOL>(m_nTopRow, GetFrozenRows() + 1);
  m_nLeftCol = std::max<ROWCOL>(m_nLeftCol, GetFrozenCols() + 1);

  if (CGXAbstractWindowNameHook* hook = m_pAppData->m_pWindowNameHook)
    hook->SetWindowName(m_pGridWnd, m_pParam->m_sString, !m_pParam->m_sString.IsEmpty());

  // The current cell the parameter object remembers (its second and third initialisation options), when it lies
  // within the counts.
  const ROWCOL row = m_pParam->m_anInitOptions[1], col = m_pParam->m_anInitOptions[2];
  if (row <= GetRowCount() && col <= GetColCount() && row > 0 && col > 0) {
    StoreCurrentCell(row, col);
    NotifyLibraryObservers();
  }

  // The last range of the selection becomes the core's current range.
  if (!m_pParam->GetRangeList()->IsEmpty()) m_rgCurrent = *m_pParam->GetRangeList()->GetTail();
  m_pCurrentControl = nullptr;
  UpdateFontMetrics();
  // The screen's floated blocks are worked out again for this window (a delayed mode queues the whole table).
  if (CGXAbstractSpanCellPoolImp* pools = m_pAppData->m_pSpanCellPoolImp) {
    pools->ReleaseAll(m_pParam->GetFloatCellPool());
    if (m_pParam->GetFloatCellPool()) DelayFloatCells(CGXRange().SetTable());
  }
  UpdateScrollbars(TRUE, FALSE);
}

BOOL CGXGridCore::IsReadOnly() { return m_pParam && m_pParam->m_bReadOnly; }

BOOL CGXGridCore::SetReadOnly(BOOL bReadOnly) {
  if (!m_pParam) return FALSE;
  // Composed styles carry the grid's read-only mark: a change composes them again (a running paint holds them
  // and the next one composes anew).
  if ((m_pParam->m_bReadOnly != FALSE) != (bReadOnly != FALSE) && m_nPaintDepth == 0) DropAllCachedStyles();
  m_pParam->m_bReadOnly = bReadOnly;
  return TRUE;
}

BOOL CGXGridCore::SetReadOnlyEx(BOOL bReadOnly) {
  const BOOL old = IsReadOnly();
  if (!SetReadOnly(bReadOnly)) return FALSE;
  OnReadOnlyChanged(old, TRUE);
  return TRUE;
}

void CGXGridCore::OnReadOnlyChanged(BOOL bOldReadOnly, BOOL bCreateHint) {
  // Replayed from another view, the change finds this grid's composed styles made under the old state.
  if (m_nPaintDepth == 0) DropAllCachedStyles();
  ROWCOL row = 0, col = 0;
  if (GetCurrentCell(row, col))
    if (CGXControl* control = GetControl(row, col); control && control->IsActiveAt(row, col)) {
      control->Deactivate();
      control->SetupForCell(row, col);
      control->Refresh();
    }
  if (HintsWanted(bCreateHint)) m_pUpdateHintImp->HintReadOnly(this, (DWORD_PTR)bOldReadOnly);
}

void CGXGridCore::NotifyLibraryObservers() {
  for (CGXAbstractGridObserver* observer : m_pAppData->m_apGridObservers)
    if (observer) observer->OnGridChanged(this);
}

void CGXGridCore::SetModifiedFlag(BOOL bModified) {
  // The document learns of every change made through a grid bound to it, so that closing it asks to save.
  if (m_pDocument && m_bHintsEnabled) m_pDocument->SetModifiedFlag(bModified);
}

void CGXGridCore::ShowScrollBar(UINT nBar, BOOL bShow) {
  if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) ::ShowScrollBar(m_pGridWnd->GetSafeHwnd(), (int)nBar, bShow);
}

RECT* CGXGridCore::GetGridClientRect(RECT* pRect) {
  if (m_bPrintInProgress) *pRect = m_rectPrint;
  else if (m_bExplicitArea) *pRect = m_rectExplicit;
  else if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->GetClientRect(pRect);
  else *pRect = RECT{0, 0, 0, 0};
  if (pRect->right < pRect->left || pRect->bottom < pRect->top) *pRect = RECT{0, 0, 0, 0};
  return pRect;
}


LRESULT CGXGridCore::OnReadOnlyOptionQuery() { return m_pParam ? m_pParam->m_bReadOnlyOption : 0; }

LRESULT CGXGridCore::OnNameChange(LPARAM lArgument, BOOL bCreateHint) {
  CGXAbstractWindowNameHook* hook = m_pAppData->m_pWindowNameHook;
  if (!hook || !m_pParam) return 0;
  hook->SetWindowName(m_pGridWnd, m_pParam->m_sString, FALSE);
  CString name;
  if (hook->GetWindowName(name, m_pGridWnd, lArgument)) m_pParam->m_sString = name;
  if (HintsWanted(bCreateHint)) m_pUpdateHintImp->HintNameChanged(this, (DWORD_PTR)lArgument);
  return 0;
}

ROWCOL CGXGridCore::GetRowCount() { return m_pParam && m_pParam->GetData() ? m_pParam->GetData()->GetRowCount() : 0; }
ROWCOL CGXGridCore::GetColCount() { return m_pParam && m_pParam->GetData() ? m_pParam->GetData()->GetColCount() : 0; }
ROWCOL CGXGridCore::GetHeaderRows() { return m_pParam ? m_pParam->m_nHeaderRows : 0; }
ROWCOL CGXGridCore::GetHeaderCols() { return m_pParam ? m_pParam->m_nHeaderCols : 0; }
ROWCOL CGXGridCore::GetFrozenRows() {
  if (!m_pParam || (m_bHideFrozenRows && !(m_bPrintInProgress && m_bPrintFrozen))) return 0;
  return m_pParam->m_nFrozenRows;
}
ROWCOL CGXGridCore::GetFrozenCols() {
  if (!m_pParam || (m_bHideFrozenCols && !(m_bPrintInProgress && m_bPrintFrozen))) return 0;
  return m_pParam->m_nFrozenCols;
}



// ---- styles ---------------------------------------------------------------------------------------------------

BOOL CGXGridCore::GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt, int nType) {
  CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
  return data ? data->GetStyleRowCol(nRow, nCol, style, mt, nType) : FALSE;
}

CString CGXGridCore::GetColumnLetters(ROWCOL nCol) {
  char letters[11];
  int n = 0;
  while (nCol > 0 && n < 10) {
    letters[n++] = (char)('A' + (nCol - 1) % 26);
    nCol = (nCol - 1) / 26;
  }
  CString s;
  while (n > 0) s += letters[--n];
  return s;
}

void CGXGridCore::ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bWithStandard) {
  if (!pStyle) return;
  GetStyleRowCol(nRow, nCol, *pStyle, gxCopy, gxStoreCell);
  if (m_bValueOnly && pStyle->GetIncludeValue()) return;
  const ROWCOL headerRows = GetHeaderRows(), headerCols = GetHeaderCols();
  if (nCol > headerCols) GetStyleRowCol(nRow, 0, *pStyle, gxApplyNew, gxStoreBase);
  if (nRow > headerRows) {
    GetStyleRowCol(0, nCol, *pStyle, gxApplyNew, gxStoreBase);
    if (nCol > headerCols) GetStyleRowCol(0, 0, *pStyle, gxApplyNew, gxStoreBase);
  }
  if (m_pParam && m_pParam->GetStylesMap()) pStyle->LoadBaseStyle(*m_pParam->GetStylesMap());
  if (nRow <= headerRows && m_pStyleColHeader) pStyle->MergeStyle(*m_pStyleColHeader, gxApplyNew);
  if (nCol <= headerCols && m_pStyleRowHeader) pStyle->MergeStyle(*m_pStyleRowHeader, gxApplyNew);

  if (!pStyle->GetIncludeValue() && m_pParam) {
    if (nRow == 0 && nCol != 0 && m_pParam->m_bNumberedColHeaders) pStyle->SetValue(GetColumnLetters(nCol));
    else if (nCol == 0 && nRow != 0 && m_pParam->m_bNumberedRowHeaders) pStyle->SetValueFromULong(nRow);
  }
  if (bWithStandard && m_pStyleStandard) pStyle->MergeStyle(*m_pStyleStandard, gxApplyNew);

  // Cells of the copied ranges show hatched while the parameter object marks them.
  if (m_pParam && m_pParam->MarkCopiedRanges() && m_pParam->CopiedRanges().IsCellInList(nRow, nCol))
    pStyle->SetInterior(CGXBrush().SetPattern(17).SetColor(RGB(0xC0, 0xC0, 0xC0)));

  if (m_bCurrentCell && nRow == m_nCurrentRow && nCol == m_nCurrentCol && pStyle->GetIncludeControlId())
    if (CGXControl* control = GetRegisteredControl(pStyle->GetControlId()))
      if (control->IsActiveAt(nRow, nCol) && control->IsShownInCell()) return;

  // Negative numbers in the colour of the negative-number colour attribute.
  if (pStyle->GetIncludeValue() && pStyle->GetIncludeUserAttribute(GX_ATTR_NEGATIVE_COLOR)) {
    const CString& value = pStyle->GetValue();
    char* end = nullptr;
    const double d = strtod(value, &end);
    if (end && end != (const char*)value && d < 0) {
      CString colour;
      pStyle->GetUserAttributeText(GX_ATTR_NEGATIVE_COLOR, colour);
      pStyle->SetTextColor((COLORREF)strtoul(colour, nullptr, 10));
    }
  }
}

BOOL CGXGridCore::StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType) {
  if (m_pParam && m_pParam->m_bCountChangeCheck && IsReadOnly() && !m_bLockReadOnly) return FALSE;
  CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
  if (!data) return FALSE;
  DropCachedStyles(nRow, nCol, nType);
  return data->StoreStyleRowCol(nRow, nCol, pStyle, mt, nType);
}

CObArray* CGXGridCore::CopyRangeStyles(const CGXRange& range, int nType, BOOL bProgress) {
  std::unique_ptr<CObArray, void (*)(CObArray*)> styles(new CObArray,
                                                        [](CObArray* a) { GxDeleteStyleArray(a, a->GetSize()); });
  CGXLongOperationScope scope;
  const double cells = (double)range.GetHeight() * range.GetWidth();
  double done = 0;
  for (ROWCOL row = range.top; row <= range.bottom; row++)
    for (ROWCOL col = range.left; col <= range.right; col++) {
      auto style = std::make_unique<CGXStyle>();
      styles->Add(GetStyleRowCol(row, col, *style, gxCopy, nType) ? style.release() : nullptr);
      done++;
      if (bProgress && scope.IsFeedbackDue()) {
        GxSetLongOperationPercentDone((int)(done * 100 / cells));
        BOOL canceled = FALSE;
        scope.DoMessagesCheckCancel(canceled);
        if (canceled) AfxThrowUserException();
      }
    }
  return styles.release();
}

BOOL CGXGridCore::SetStyleRange(const CGXRange& rangeIn, const CGXStyle* pStyle, int mt, int nType,
                                const CObArray* pStyles, UINT flags, int ctCmd) {
  if (!m_pParam || !m_pParam->GetData()) return FALSE;
  CGXRange range = rangeIn;
  // Whole rows, columns or the table address the row, column or table styles.
  if (range.IsRows()) range.left = range.right = 0, nType = gxStoreBase;
  else if (range.IsCols()) range.top = range.bottom = 0, nType = gxStoreBase;
  else if (range.IsTable()) range.top = range.bottom = range.left = range.right = 0, nType = gxStoreBase;
  const ROWCOL width = range.GetWidth();

  CGXLongOperationScope scope;
  scope.SetStatusText(m_pAppData->m_astrResourceTexts[txtStoringStyles], FALSE);

  // The old styles go into the command that takes the change back. A range too large to keep them asks first:
  // Cancel changes nothing, OK goes on without undo.
  std::unique_ptr<CObArray, void (*)(CObArray*)> oldStyles(
      nullptr, [](CObArray* a) { GxDeleteStyleArray(a, a ? a->GetSize() : 0); });
  if (IsRecording(ctCmd)) {
    if ((double)range.GetHeight() * width < (double)0x7FFFFFFF && range.GetHeight() < 0x8000 && width < 0x8000)
      oldStyles.reset(CopyRangeStyles(range, nType, TRUE));
    else if (AfxMessageBox(GxLibraryText(GX_IDS_STYLECHANGE_NOUNDO), MB_OKCANCEL) == IDCANCEL)
      return FALSE;
  }

  const BOOL wasStoring = m_bStoring;
  m_bStoring = TRUE;
  BOOL changed = FALSE;
  const double cells = (double)range.GetHeight() * width;
  double done = 0;
  // The data store records what it replaces; the undo information of a command rides behind its last style and is
  // applied before the styles (a store that computes its cells gets them back with their formulas).
  const BOOL recordingMode = SetDataUndoInfoMode(m_pParam->IsUndoEnabled() && ctCmd != kCmdRollback);
  struct RestoreMode {
    CGXGridCore* core;
    BOOL mode;
    ~RestoreMode() { core->SetDataUndoInfoMode(mode); }
  } restoreMode{this, recordingMode};
  if (pStyles && cells < (double)pStyles->GetSize())
    if (CObject* info = pStyles->GetAt((INT_PTR)cells))
      if (ApplyDataUndoInfo(info, ctCmd != kCmdRollback, FALSE)) Recalc(TRUE, nullptr, TRUE);
  BOOL stopped = FALSE;
  try {
    for (ROWCOL row = range.top; row <= range.bottom && !stopped; row++) {
      for (ROWCOL col = range.left; col <= range.right; col++) {
        const CGXStyle* newStyle = pStyle;
        if (pStyles) {
          INT_PTR index = (INT_PTR)done;
          newStyle = index < pStyles->GetSize() ? static_cast<const CGXStyle*>(pStyles->GetAt(index)) : nullptr;
        }
        if (nType <= gxStoreBase) {
          changed |= StoreStyleRowCol(row, col, newStyle, mt, nType);
        } else {
          m_styleScratch.Free();
          ComposeStyleRowCol(row, col, &m_styleScratch, TRUE);
          const WORD id = newStyle && newStyle->GetIncludeControlId() ? newStyle->GetControlId()
                                                                       : m_styleScratch.GetControlId();
          CGXControl* control = GetRegisteredControl(id);
          changed |= control ? control->StoreStyle(row, col, newStyle, mt, nType, &m_styleScratch)
                             : StoreStyleRowCol(row, col, newStyle, mt, nType);
        }
        done++;
        if (scope.IsFeedbackDue()) {
          GxSetLongOperationPercentDone((int)(done * 100 / cells));
          BOOL canceled = FALSE;
          scope.DoMessagesCheckCancel(canceled);
          // The user's stop: the rows up to this cell become the range (the cells after it in this row get their
          // own styles back on undo), recorded below; then the stop ends the operation.
          if (canceled) {
            stopped = TRUE;
            range.bottom = row;
            break;
          }
        }
      }
    }
  } catch (...) {
    m_bStoring = wasStoring;
    // No command is recorded for a failed run: nothing is left to carry the store's undo information.
    FreeDataUndoInfo();
    if (changed) UpdateStyleRange(rangeIn, pStyle, mt, nType, flags ? flags : kUpdateInvalidate, TRUE);
    throw;
  }
  m_bStoring = wasStoring;
  if (stopped && oldStyles) {
    const INT_PTR kept = (INT_PTR)range.GetHeight() * width;
    for (INT_PTR i = kept; i < oldStyles->GetSize(); i++) delete oldStyles->GetAt(i);
    oldStyles->SetSize(kept);
  }
  // A stopped cell range is redrawn as far as it got; row, column and table styles reach their whole range.
  CGXRange shown = rangeIn;
  if (stopped && rangeIn.IsCells()) shown.bottom = range.bottom;
  if (changed) SetModifiedFlag(TRUE);
  if (changed) UpdateStyleRange(shown, pStyle, mt, nType, flags ? flags : kUpdateInvalidate, TRUE);
  CObject* dataInfo = GetDataUndoInfo();
  if (changed && oldStyles && dataInfo) oldStyles->Add(dataInfo);
  else delete dataInfo;
  if (changed && oldStyles) {
    AddCommand(m_pUndoImp->CreateSetStyleRangeCmd(range, nType, oldStyles.release()), ctCmd);
    if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) RestoreCurrentCell(range.top, range.left, FALSE);
  }
  if (stopped) AfxThrowUserException();
  return changed;
}

void CGXGridCore::UpdateStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mt, int nType, UINT flags,
                                   BOOL bHint) {
  // Merged and floated blocks around the changed cells are worked out again (the redraw below shows the old blocks
  // whole).
  if (GetMergeCellsMode() & 3) DelayMergeCells(range);
  if (GetFloatCellsMode()) DelayFloatCells(range);
  if (m_pParam && !m_pParam->m_bLockUpdate && m_pGridWnd && m_pGridWnd->GetSafeHwnd() &&
      m_pGridWnd->IsWindowVisible()) {
    CGXRange widened = range;
    ExpandRangeToCoveredCells(widened);
    RedrawRangeEx(widened, flags, FALSE);
  }
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintStyleRange(this, range, (DWORD)mt, (DWORD)nType, (DWORD_PTR)pStyle, flags);
}

CGXStyle& CGXGridCore::GetBaseStyle(WORD wStyleId) {
  CGXStylesMap* map = m_pParam ? m_pParam->GetStylesMap() : nullptr;
  CGXStyle* style = nullptr;
  if (!map || !map->LookupStyle(wStyleId, style) || !style) AfxThrowNotSupportedException();
  return *style;
}

const CGXStyle& CGXGridCore::GetStandardBaseStyle() const {
  static const CGXStyle empty;
  return m_pStyleStandard ? *m_pStyleStandard : empty;
}

CString CGXGridCore::GetComposedValueText(ROWCOL nRow, ROWCOL nCol) {
  m_styleScratch.Free();
  m_bValueOnly = TRUE;
  ComposeStyleRowCol(nRow, nCol, &m_styleScratch, TRUE);
  m_bValueOnly = FALSE;
  return m_styleScratch.GetValue();
}

CString CGXGridCore::GetStoredValueText(ROWCOL nRow, ROWCOL nCol) {
  m_styleScratch.Free();
  GetStyleRowCol(nRow, nCol, m_styleScratch, gxOverride, gxStoreCell);
  return m_styleScratch.GetValue();
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, LPCTSTR pszValue, int mt, int nType, UINT flags) {
  CGXStyle style;
  style.SetValue(pszValue ? pszValue : "");
  return SetStyleRange(range, &style, mt, nType, nullptr, flags);
}

// ---- control registry -------------------------------------------------------------------------------------------

void CGXGridCore::RegisterControl(WORD nID, CGXControl* pControl, BOOL bDefault, BOOL bRegisterName) {
  auto it = m_controls.find(nID);
  if (it != m_controls.end()) {
    if (m_pCachedControl == it->second.get()) m_pCachedControl = nullptr, m_nCachedControlId = 0;
    if (m_pDefaultControl == it->second.get()) m_pDefaultControl = nullptr;
    // The current cell asks the registry again (and finds the new control).
    if (m_pCurrentControl == it->second.get()) m_pCurrentControl = nullptr;
    m_controls.erase(it);
  }
  if (!pControl) return;
  if (m_pDefaultControl == pControl) m_pDefaultControl = nullptr;  // now kept under its id
  m_controls[nID].reset(pControl);
  if (bRegisterName && m_pParam && m_pParam->GetStylesMap()) m_pParam->GetStylesMap()->AddControl(nID);
  if (bDefault || !m_pDefaultControl) m_pDefaultControl = pControl;
}

CGXControl* CGXGridCore::GetRegisteredControl(WORD nID) {
  if (nID == 0) return m_pDefaultControl;
  if (m_pCachedControl && nID == m_nCachedControlId) return m_pCachedControl;
  CGXControl* control = nullptr;
  auto it = m_controls.find(nID);
  if (it != m_controls.end()) {
    control = it->second.get();
  } else if (CGXAbstractControlFactory* factory = m_pAppData->m_pControlFactory) {
    control = factory->CreateControl(nID, this);
    if (control) RegisterControl(nID, control, FALSE, FALSE);
  }
  if (!control) return m_pDefaultControl;
  m_nCachedControlId = nID;
  m_pCachedControl = control;
  return control;
}


BOOL CGXGridCore::OnValidateCell(ROWCOL, ROWCOL) { return TRUE; }

void CGXGridCore::OnClickedButtonRowCol(ROWCOL, ROWCOL) {}
BOOL CGXGridCore::OnTextDragStart(ROWCOL nRow, ROWCOL nCol) {
  return m_pTextDragImp ? m_pTextDragImp->OnTextDragStart(this, nRow, nCol) : FALSE;
}

void CGXGridCore::SetPrintMode(BOOL bPrint, BOOL bInit) {
  if (bPrint && m_bCurrentCell)
    if (CGXControl* control = GetRegisteredControl(GetCellStyle(m_nCurrentRow, m_nCurrentCol).GetControlId()))
      if (control->IsActiveAt(m_nCurrentRow, m_nCurrentCol) && control->IsShownInCell()) {
        if (control->GetModify()) control->StoreValue();
        control->ShowInCell(FALSE);
      }
  m_bPrintInProgress = bPrint;
  if (bInit) {
    m_nPrintLeftCol = GetFrozenCols() + 1;
    m_nPrintTopRow = GetFrozenRows() + 1;
  }
  // The properties' printing flag: what reads the properties while a page is drawn knows it.
  if (CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr) prop->m_bOption = bPrint;
}


void CGXGridCore::OnGridSettingChange(UINT, LPCTSTR pszSection) {
  if (m_pAppData->m_pDateTimeImp) m_pAppData->m_pDateTimeImp->RefreshLocaleSettings();
  m_pAppData->RefreshLocaleSeparators();
  for (auto& entry : m_controls) entry.second->OnGridWinIniChange(pszSection);
  InvalidateGrid(TRUE);
}

void CGXGridCore::OnGridSysColorChange() {
  GXGetSysColorCache()->Refresh();
  for (auto& entry : m_controls) entry.second->OnGridSysColorChange();
  FreeObjectCache();
  InvalidateGrid(TRUE);
}
