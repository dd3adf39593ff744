/*
 * Copies one parameter object onto another: scalar options by value, then the styles map, data
 * store, properties and print device as new objects that the destination owns, then ranges, sizes,
 * byte arrays and cell pools. CopyParam drives it and calls CopyStylesMap and CopyProperties for
 * the two parts whose maps hold allocated entries. The destination's undo and redo lists and its
 * copied ranges are left alone. CGXGridParam's assignment reaches this code through the library
 * state, once the function at the end has installed it.
 */
#include "grid/model/param/param_copy_operator_imp.h"

#include "grid/model/param/data.h"
#include "grid/model/state/feature_installer.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"

namespace {

constexpr UINT kStandardStyleId = 52768;
constexpr UINT kRowHeaderStyleId = 52769;
constexpr UINT kColHeaderStyleId = 52770;

// A new cell store of the source's own class (a formula sheet stays a formula sheet).
CGXData* NewDataLike(const CGXData& src) {
  // CreateObject gives null for a class without dynamic creation; the cast then gives null too,
  // the delete does nothing, and a plain store is used.
  CObject* p = src.GetRuntimeClass()->CreateObject();
  if (CGXData* data = DYNAMIC_DOWNCAST(CGXData, p)) return data;
  delete p;
  return new CGXData;
}

// Calls f(key, value) for every entry of a word map.
template <class F>
void ForEachEntry(const CMapWordToPtr& map, F f) {
  // GetNextAssoc moves pos on before f runs, but f must still not change the map being walked.
  POSITION pos = map.GetStartPosition();
  while (pos) {
    WORD key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    f(key, value);
  }
}

}  // namespace

void CGXGridParamCopyOperatorImp::CopyParam(CGXGridParam& dest, const CGXGridParam& src) {
  // Copying onto itself would delete the very parts that are to be copied.
  if (&dest == &src) return;
  dest.DeleteOwnedParts();

  // The scalar members, as the archive items 2-34, 45, 48-60, 63, 67-70 and 72 name them.
  dest.m_bThumbTrack = src.m_bThumbTrack;
  dest.m_bReadOnlyOption = src.m_bReadOnlyOption;
  dest.m_bReadOnly = src.m_bReadOnly;
  dest.m_bUndoEnabled = src.m_bUndoEnabled;
  dest.m_nCellOption = src.m_nCellOption;
  dest.m_nCellOption2 = src.m_nCellOption2;
  dest.m_bDragSelectedCols = src.m_bDragSelectedCols;
  dest.m_bDragSelectedRows = src.m_bDragSelectedRows;
  // These flags describe the source for the moment; each setter called below replaces its flag
  // with TRUE. A part missing in the source leaves its flag over a null pointer, where deleting
  // does nothing.
  dest.m_bOwnData = src.m_bOwnData;
  dest.m_bOwnPD = src.m_bOwnPD;
  dest.m_bOwnProperties = src.m_bOwnProperties;
  dest.m_bOwnStylesMap = src.m_bOwnStylesMap;
  dest.m_nCoreOption = src.m_nCoreOption;
  dest.m_nBackgroundOption = src.m_nBackgroundOption;
  dest.m_bCountChangeCheck = src.m_bCountChangeCheck;
  dest.m_bSizeOption = src.m_bSizeOption;
  dest.m_wAllowSelection = src.m_wAllowSelection;
  dest.m_wAllowRowResize = src.m_wAllowRowResize;
  dest.m_wAllowColResize = src.m_wAllowColResize;
  dest.m_nFrozenRows = src.m_nFrozenRows;
  dest.m_nFrozenCols = src.m_nFrozenCols;
  dest.m_nDefaultColWidth = src.m_nDefaultColWidth;
  dest.m_nDefaultRowHeight = src.m_nDefaultRowHeight;
  dest.m_sString = src.m_sString;
  dest.m_wCurrentCellOption = src.m_wCurrentCellOption;
  dest.m_wCurrentCellFrameOption = src.m_wCurrentCellFrameOption;
  dest.m_nResizeOption1 = src.m_nResizeOption1;
  dest.m_nResizeOption2 = src.m_nResizeOption2;
  dest.m_wDrawOption = src.m_wDrawOption;
  dest.m_nHeaderRows = src.m_nHeaderRows;
  dest.m_nHeaderCols = src.m_nHeaderCols;
  dest.m_bMovementOption = src.m_bMovementOption;
  for (int i = 0; i < 3; i++) dest.m_anOptionsAfterFrozen[i] = src.m_anOptionsAfterFrozen[i];
  dest.m_wModeFlags = src.m_wModeFlags;
  dest.m_nDCOption = src.m_nDCOption;
  dest.m_wUndoOption = src.m_wUndoOption;
  dest.m_nUndoLimit = src.m_nUndoLimit;
  // Entry 3 is left out and keeps the destination's value, as do entries 3 to 5 of the array
  // copied above.
  for (int i : {0, 1, 2, 4, 5}) dest.m_anOptionsAfterGridLine[i] = src.m_anOptionsAfterGridLine[i];
  dest.m_dwGridLineOption = src.m_dwGridLineOption;
  dest.m_wFloatCellsMode = src.m_wFloatCellsMode;
  dest.m_wMergeCellsMode = src.m_wMergeCellsMode;
  dest.m_wGridLineOption = src.m_wGridLineOption;
  // Only entries 2 to 4 go over, so the last sort direction in entry 0 and the cut and paste words
  // in 12 to 15 stay the destination's own.
  for (int i = 2; i <= 4; i++) dest.m_anOptions16[i] = src.m_anOptions16[i];

  // The parts: fresh copies, owned by the destination.
  dest.m_pStylesMap = nullptr;
  // DeleteOwnedParts leaves borrowed pointers in place, and the flags are the source's by now. If
  // dest only borrowed its store and src owns one, SetData would see TRUE with the old pointer and
  // delete an object that belongs to someone else.
  dest.m_pData = nullptr;
  dest.m_pProperties = nullptr;
  dest.m_pPD = nullptr;
  if (src.m_pStylesMap) {
    auto* map = new CGXStylesMap(src.m_pStylesMap->m_pStyleClass);
    CopyStylesMap(*map, *src.m_pStylesMap);
    dest.SetStylesMap(map, TRUE);
  }
  if (src.m_pData) {
    // The assignment is virtual, so a derived store can bring its own way of copying.
    CGXData* data = NewDataLike(*src.m_pData);
    *data = *src.m_pData;
    dest.SetData(data, TRUE);
  }
  if (src.m_pProperties) {
    auto* properties = new CGXProperties;
    CopyProperties(*properties, *src.m_pProperties);
    dest.SetProperties(properties, TRUE);
  }
  if (src.m_pPD) {
    auto* device = new CGXPrintDevice;
    device->CopyDeviceHandles(*src.m_pPD);
    dest.SetPrintDevice(device, TRUE);
  }

  dest.m_SelRects = src.m_SelRects;
  dest.m_CoveredCellsList = src.m_CoveredCellsList;
  dest.UpdateCoveredCellPool();
  dest.m_RowHeights = src.m_RowHeights;
  dest.m_ColWidths = src.m_ColWidths;
  dest.m_abArray1.Copy(src.m_abArray1);
  dest.m_abArray2.Copy(src.m_abArray2);

  GX_LIBRARY_STATE* state = dest.m_pAppData;
  struct Pool {
    int index;
    bool delayed;
  };
  // The two printing pools are not listed, since they live only through a print job. The delayed
  // flag picks which feature object copies the pool.
  static const Pool kPools[] = {{CGXGridParam::poolFloatDelayed, true},
                                {CGXGridParam::poolFloatCells, false},
                                {CGXGridParam::poolMergeDelayed, true},
                                {CGXGridParam::poolMergeRows, false},
                                {CGXGridParam::poolMergeCols, false}};
  for (const Pool& pool : kPools) {
    CObject*& slot = dest.m_apFeaturePools[pool.index];
    // The old pool goes first, so a source without one, or a feature object that is not installed,
    // leaves the slot null rather than out of date.
    delete slot;
    slot = nullptr;
    const CObject* source = src.m_apFeaturePools[pool.index];
    if (!source) continue;
    if (pool.delayed && state->m_pDelayedRangePoolImp)
      slot = state->m_pDelayedRangePoolImp->CreatePoolCopy(source);
    else if (!pool.delayed && state->m_pSpanCellPoolImp)
      slot = state->m_pSpanCellPoolImp->CreatePoolCopy(source);
  }
}

void CGXGridParamCopyOperatorImp::CopyStylesMap(CGXStylesMap& dest, const CGXStylesMap& src) {
  if (&dest == &src) return;
  dest.DeleteAll();
  dest.m_ResourceIdMap.RemoveAll();
  dest.m_pStyleClass = src.m_pStyleClass;

  ForEachEntry(src.m_BaseStyleMap, [&](WORD id, void* p) {
    dest.m_BaseStyleMap.SetAt(id, CGXStylesMap::CopyBaseStyleEntry(*static_cast<CGXStylesMap::BaseStyleEntry*>(p)));
  });
  // The values are taken over as they stand, here and in the resource id map, while the other maps
  // get new entries. Anything a map has to delete must not be copied this way, or two maps would
  // own it.
  POSITION pos = src.m_NameMap.GetStartPosition();
  while (pos) {
    CString name;
    void* p;
    src.m_NameMap.GetNextAssoc(pos, name, p);
    dest.m_NameMap.SetAt(name, p);
  }
  ForEachEntry(src.m_ResourceIdMap, [&](WORD id, void* p) { dest.m_ResourceIdMap.SetAt(id, p); });
  dest.m_wNextStyleId = src.m_wNextStyleId;
  ForEachEntry(src.m_ControlNameMap,
               [&](WORD id, void* p) { dest.m_ControlNameMap.SetAt(id, new CString(*static_cast<CString*>(p))); });
  ForEachEntry(src.m_UserAttrInfoMap, [&](WORD id, void* p) {
    auto* from = static_cast<CGXStylesMap::UserAttributeEntry*>(p);
    auto* entry = new CGXStylesMap::UserAttributeEntry;
    entry->m_nId = from->m_nId;
    entry->m_sName = from->m_sName;
    // A null style stays null here, whereas CopyProperties puts a new style in its place.
    entry->m_pStyle = from->m_pStyle ? from->m_pStyle->Clone() : nullptr;
    dest.m_UserAttrInfoMap.SetAt(id, entry);
  });
  dest.m_sSection = src.m_sSection;
  // These three ids are looked up in dest instead of copied, so this comes after its base styles
  // have been filled in.
  dest.m_wStyleStandard = dest.GetBaseStyleId(kStandardStyleId);
  dest.m_wStyleColHeader = dest.GetBaseStyleId(kColHeaderStyleId);
  dest.m_wStyleRowHeader = dest.GetBaseStyleId(kRowHeaderStyleId);
}

void CGXGridParamCopyOperatorImp::CopyProperties(CGXProperties& dest, const CGXProperties& src) {
  if (&dest == &src) return;
  dest.DeleteContents();
  dest.m_b3dHeader = src.m_b3dHeader;
  dest.m_bVerticalLines = src.m_bVerticalLines;
  dest.m_bHorizontalLines = src.m_bHorizontalLines;
  dest.m_bMarkRowHeader = src.m_bMarkRowHeader;
  dest.m_bMarkColHeader = src.m_bMarkColHeader;
  dest.m_sSection = src.m_sSection;
  dest.m_nScale = src.m_nScale;
  dest.m_asColorNames.Copy(src.m_asColorNames);
  dest.m_adwColors.Copy(src.m_adwColors);
  ForEachEntry(src.m_UserPropertyMap, [&](WORD id, void* p) {
    auto* from = static_cast<CGXProperties::UserPropertyEntry*>(p);
    auto* entry = new CGXProperties::UserPropertyEntry;
    entry->m_nId = from->m_nId;
    entry->m_sName = from->m_sName;
    // Entries made here always have a style of their own: a missing one becomes a default
    // CGXStyle.
    entry->m_pStyle = from->m_pStyle ? from->m_pStyle->Clone() : new CGXStyle;
    dest.m_UserPropertyMap.SetAt(id, entry);
  });
  dest.m_bPrintVertLines = src.m_bPrintVertLines;
  dest.m_bPrintHorzLines = src.m_bPrintHorzLines;
  dest.m_nPageOrder = src.m_nPageOrder;
  dest.m_bBlackWhite = src.m_bBlackWhite;
  dest.m_bPrintRowHeaders = src.m_bPrintRowHeaders;
  dest.m_bPrintColHeaders = src.m_bPrintColHeaders;
  dest.m_bCenterVertical = src.m_bCenterVertical;
  dest.m_bCenterHorizontal = src.m_bCenterHorizontal;
  dest.m_bPrintFrame = src.m_bPrintFrame;
  dest.m_nTopMargin = src.m_nTopMargin;
  dest.m_nLeftMargin = src.m_nLeftMargin;
  dest.m_nBottomMargin = src.m_nBottomMargin;
  dest.m_nRightMargin = src.m_nRightMargin;
  dest.m_nDistHeader = src.m_nDistHeader;
  dest.m_nDistFooter = src.m_nDistFooter;
  dest.m_nFirstPage = src.m_nFirstPage;
  dest.m_dataFooter = src.m_dataFooter;
  dest.m_dataHeader = src.m_dataHeader;
}

// Until this has run, assigning one CGXGridParam to another leaves the target unchanged, so it
// belongs before the first copy.
void GXInitParamCopyOperatorImp() {
  GxInstallFeatureImp<CGXGridParamCopyOperatorImp>(GXGetLibraryState()->m_pParamCopyOperatorImp);
}
