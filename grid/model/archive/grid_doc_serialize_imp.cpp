#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "grid/model/base/coll_map.h"
#include "grid/model/param/data.h"
#include "grid/model/state/feature_installer.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/archive/serialize_imps.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

namespace {

constexpr UINT kStandardStyleId = 52768;
constexpr UINT kRowHeaderStyleId = 52769;
constexpr UINT kColHeaderStyleId = 52770;
constexpr DWORD kEndOfList = 0xFFFFFFFF;

// Style arrays are sized as stored, so their sizes are bounded: one array may not exceed kMaxArraySize entries,
// and all arrays of one cell store or parameter object together not kSlotBudget, which keeps a hostile archive
// from making a few bytes allocate gigabytes. Beyond kFreeSlots (one array of the largest size), the slots made
// must be backed by entries actually read, kSlotsPerEntry each: a real store's arrays hold what it stored, while
// an archive that declares millions of empty slots in a few bytes is refused before they are made.
constexpr DWORD kMaxArraySize = 1u << 22;
constexpr ULONGLONG kSlotBudget = 1u << 24;
constexpr ULONGLONG kFreeSlots = kMaxArraySize;
constexpr ULONGLONG kSlotsPerEntry = 1024;

struct SlotBudget {
  ULONGLONG nLeft = kSlotBudget;
  ULONGLONG nMade = 0;
  ULONGLONG nEntries = 0;
};
thread_local SlotBudget* t_pSlotBudget = nullptr;

class SlotBudgetScope {
public:
  SlotBudgetScope() : m_pSaved(t_pSlotBudget) {
    if (!t_pSlotBudget) t_pSlotBudget = &m_budget;
  }
  ~SlotBudgetScope() { t_pSlotBudget = m_pSaved; }
  SlotBudgetScope(const SlotBudgetScope&) = delete;
  SlotBudgetScope& operator=(const SlotBudgetScope&) = delete;

private:
  SlotBudget m_budget;
  SlotBudget* m_pSaved;
};

// A declared array size, charged when it is read.
void ChargeSlots(DWORD n) {
  if (n > kMaxArraySize) AfxThrowArchiveException(CArchiveException::badIndex);
  if (t_pSlotBudget) {
    if (t_pSlotBudget->nLeft < n) AfxThrowArchiveException(CArchiveException::badIndex);
    t_pSlotBudget->nLeft -= n;
  }
}

void CountEntry() {
  if (t_pSlotBudget) t_pSlotBudget->nEntries++;
}

// The slots of an array about to be made, once its entries were read.
void MakeSlots(DWORD n) {
  if (!t_pSlotBudget) return;
  t_pSlotBudget->nMade += n;
  if (t_pSlotBudget->nMade > kFreeSlots + kSlotsPerEntry * t_pSlotBudget->nEntries)
    AfxThrowArchiveException(CArchiveException::badIndex);
}

// Sets the archive's document pointer to a styles map for the time of a scope, so that base-style references
// inside cell styles resolve.
class ArchiveDocumentScope {
public:
  ArchiveDocumentScope(CArchive& ar, CGXStylesMap* pStylesMap) : m_ar(ar), m_pSaved(ar.m_pDocument) {
    if (pStylesMap) ar.m_pDocument = reinterpret_cast<CDocument*>(static_cast<CObject*>(pStylesMap));
  }
  ~ArchiveDocumentScope() { m_ar.m_pDocument = m_pSaved; }
  ArchiveDocumentScope(const ArchiveDocumentScope&) = delete;
  ArchiveDocumentScope& operator=(const ArchiveDocumentScope&) = delete;

private:
  CArchive& m_ar;
  CDocument* m_pSaved;
};

[[noreturn]] void ThrowBadSchema() { AfxThrowArchiveException(CArchiveException::badSchema); }

template <class T>
T Read(CArchive& ar) {
  return GxArchiveRead<T>(ar);
}

// The entries of an array being read, owned until the array takes them.
template <class Entry>
struct PendingEntries {
  std::vector<std::pair<DWORD, Entry*>> items;
  PendingEntries() = default;
  PendingEntries(const PendingEntries&) = delete;
  PendingEntries& operator=(const PendingEntries&) = delete;
  ~PendingEntries() {
    for (auto& item : items) delete item.second;
  }
};

// The form of an array of owned entries by index: WORD version exactly 1, DWORD size, per non-null entry its DWORD
// index and its form, a DWORD 0xFFFFFFFF at the end. Reading empties the array, sizes it and fills the indexes.
// The entries are kept as they arrive and the array gets its size once the list has ended, so that a damaged or
// cut archive fails before its declared size costs anything; null entries are made and passed over in runs.
template <class Array, class Entry, class StoreEntry, class LoadEntry>
void SerializeIndexedArray(Array& array, CArchive& ar, StoreEntry storeEntry, LoadEntry loadEntry) {
  if (ar.IsStoring()) {
    const INT_PTR size = array.GetSize();
    ar << (WORD)1 << (DWORD)size;
    for (INT_PTR i = array.NextEntry(0); i < size; i = array.NextEntry(i + 1)) {
      ar << (DWORD)i;
      storeEntry(static_cast<Entry*>(array.GetAt(i)));
    }
    ar << kEndOfList;
    return;
  }
  if (Read<WORD>(ar) != 1) ThrowBadSchema();
  DWORD size = Read<DWORD>(ar);
  ChargeSlots(size);
  array.DeleteAll();
  PendingEntries<Entry> pending;
  for (;;) {
    DWORD index = Read<DWORD>(ar);
    if (index == kEndOfList) break;
    if (index >= size) AfxThrowArchiveException(CArchiveException::badIndex);
    CountEntry();
    // Owned by the pending list before it is read, so that a failure frees it.
    pending.items.emplace_back(index, nullptr);
    loadEntry(pending.items.back().second);
  }
  MakeSlots(size);
  array.SetNullSize(size);
  for (auto& item : pending.items) {
    // A repeated index keeps its last entry.
    delete static_cast<Entry*>(array.GetAt(item.first));
    array.SetAt(item.first, item.second);
    item.second = nullptr;
  }
}

BOOL ReadBool(CArchive& ar) { return Read<BYTE>(ar) != 0; }
void StoreBool(CArchive& ar, BOOL b) { ar << (BYTE)(b ? 1 : 0); }

// The keys in the order of the map's walk: buckets ascending, each chain from its newest entry.
std::vector<WORD> WalkKeys(const CMapWordToPtr& map) {
  std::vector<WORD> keys;
  POSITION pos = map.GetStartPosition();
  while (pos) {
    WORD key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    keys.push_back(key);
  }
  return keys;
}

std::vector<WORD> SortedKeys(const CMapWordToPtr& map) {
  std::vector<WORD> keys = WalkKeys(map);
  std::sort(keys.begin(), keys.end());
  return keys;
}

template <class T>
T* LookupWordMap(const CMapWordToPtr& map, WORD key) {
  void* p = nullptr;
  return map.Lookup(key, p) ? static_cast<T*>(p) : nullptr;
}

// Stores the value under the key; a value held there before is deleted.
template <class T>
void ReplaceWordMapValue(CMapWordToPtr& map, WORD key, T* value) {
  T* old = LookupWordMap<T>(map, key);
  map.SetAt(key, value);
  delete old;
}

// Reads one object that belongs to a pool feature; the pool classes come with the grid engine, so the class is
// demanded by name.
CObject* ReadPool(CArchive& ar, LPCSTR pszClassName) {
  CRuntimeClass* pClass = CRuntimeClass::FromName(pszClassName);
  CObject* p = ar.ReadNewObject(pClass);
  if (p && !pClass) {
    delete p;
    AfxThrowArchiveException(CArchiveException::badClass);
  }
  return p;
}

void ReplacePool(CObject*& slot, CObject* p) {
  delete slot;
  slot = p;
}

CString ResourceNameOr(UINT nId, LPCTSTR pszFormat) {
  CString s;
  if (!s.LoadString(nId)) s.Format(pszFormat, nId);
  return s;
}

}  // namespace

// ---- styles map

void CGXGridDocSerializeImp::SerializeStylesMap(CGXStylesMap* pMap, CArchive& ar) {
  CGXStylesMap& map = *pMap;
  if (ar.IsStoring()) {
    ar << (WORD)nStylesMapVersion << map.m_sSection;

    std::vector<WORD> controls = WalkKeys(map.m_ControlNameMap);
    GxStoreMapCount(ar, (int)controls.size());
    for (WORD id : controls) ar << (DWORD)id << *LookupWordMap<CString>(map.m_ControlNameMap, id);

    std::vector<std::pair<WORD, CString>> names;
    POSITION pos = map.m_NameMap.GetStartPosition();
    while (pos) {
      CString name;
      void* p;
      map.m_NameMap.GetNextAssoc(pos, name, p);
      names.emplace_back((WORD)(UINT_PTR)p, name);
    }
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return a.first != b.first ? a.first < b.first : a.second < b.second; });
    GxStoreMapCount(ar, (int)names.size());
    for (const auto& n : names) ar << n.first << n.second;

    std::vector<WORD> styles = SortedKeys(map.m_BaseStyleMap);
    GxStoreMapCount(ar, (int)styles.size());
    for (WORD id : styles) {
      auto* e = LookupWordMap<CGXStylesMap::BaseStyleEntry>(map.m_BaseStyleMap, id);
      ar << e->m_wStyleId << (DWORD)e->m_nResourceId << e->m_sName;
      StoreBool(ar, e->m_dwFlags != 0);
      CGXStyle empty;
      (e->m_pStyle ? e->m_pStyle : &empty)->SerializeWithParam(ar, &map);
    }
    ar << map.m_wNextStyleId;

    std::vector<WORD> attributes = WalkKeys(map.m_UserAttrInfoMap);
    GxStoreMapCount(ar, (int)attributes.size());
    for (WORD id : attributes) {
      auto* e = LookupWordMap<CGXStylesMap::UserAttributeEntry>(map.m_UserAttrInfoMap, id);
      ar << (DWORD)id;
      CGXStyle empty;
      (e->m_pStyle ? e->m_pStyle : &empty)->SerializeWithParam(ar, &map);
    }
    return;
  }

  WORD version = Read<WORD>(ar);
  if (version > nStylesMapVersion) ThrowBadSchema();
  map.DeleteAll();
  map.m_ResourceIdMap.RemoveAll();
  map.m_sSection = Read<CString>(ar);

  // Entered from the last stored to the first, so that the map walks them in the stored order again.
  std::vector<std::pair<WORD, CString>> controls(Read<WORD>(ar));
  for (auto& control : controls) {
    control.first = (WORD)Read<DWORD>(ar);
    control.second = Read<CString>(ar);
  }
  for (auto it = controls.rbegin(); it != controls.rend(); ++it)
    ReplaceWordMapValue(map.m_ControlNameMap, it->first, new CString(it->second));
  // The name index is rebuilt from the base styles below.
  for (WORD n = Read<WORD>(ar); n > 0; --n) {
    Read<WORD>(ar);
    Read<CString>(ar);
  }
  for (WORD n = Read<WORD>(ar); n > 0; --n) {
    auto entry = std::make_unique<CGXStylesMap::BaseStyleEntry>();
    entry->m_wStyleId = Read<WORD>(ar);
    entry->m_nResourceId = Read<DWORD>(ar);
    entry->m_sName = Read<CString>(ar);
    entry->m_dwFlags = ReadBool(ar) ? 1 : 0;
    entry->m_pStyle = map.CreateStyle();
    entry->m_pStyle->SerializeWithParam(ar, &map);
    if (entry->m_nResourceId != 0) {
      entry->m_sName = ResourceNameOr(entry->m_nResourceId, "STYLE%u");
      map.m_ResourceIdMap.SetAt((WORD)entry->m_nResourceId, (void*)(UINT_PTR)entry->m_wStyleId);
    }
    map.m_NameMap.SetAt(entry->m_sName, (void*)(UINT_PTR)entry->m_wStyleId);
    WORD id = entry->m_wStyleId;
    ReplaceWordMapValue(map.m_BaseStyleMap, id, entry.release());
  }
  map.m_wNextStyleId = Read<WORD>(ar);
  if (version >= 2) {
    std::vector<std::unique_ptr<CGXStylesMap::UserAttributeEntry>> entries(Read<WORD>(ar));
    for (auto& entry : entries) {
      entry = std::make_unique<CGXStylesMap::UserAttributeEntry>();
      entry->m_nId = (WORD)Read<DWORD>(ar);
      entry->m_sName = ResourceNameOr(entry->m_nId, "UA%u");
      entry->m_pStyle = map.CreateStyle();
      entry->m_pStyle->SerializeWithParam(ar, &map);
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      WORD id = (*it)->m_nId;
      ReplaceWordMapValue(map.m_UserAttrInfoMap, id, it->release());
    }
  }
  map.m_wStyleStandard = map.GetBaseStyleId(kStandardStyleId);
  map.m_wStyleColHeader = map.GetBaseStyleId(kColHeaderStyleId);
  map.m_wStyleRowHeader = map.GetBaseStyleId(kRowHeaderStyleId);
}

// ---- cell data and style arrays

void CGXGridDocSerializeImp::SerializeData(CGXData* pData, CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (WORD)nDataVersion << (DWORD)pData->m_nRows << (DWORD)pData->m_nCols;
  } else {
    if (Read<WORD>(ar) != nDataVersion) ThrowBadSchema();
    pData->m_nRows = Read<DWORD>(ar);
    pData->m_nCols = Read<DWORD>(ar);
  }
  SlotBudgetScope budget;
  SerializeStylePtrArrayPtrArray(&pData->m_apapCellStyle, ar);
  SerializeStylePtrArray(&pData->m_apRowBaseStyles, ar);
  SerializeStylePtrArray(&pData->m_apColBaseStyles, ar);
}

void CGXGridDocSerializeImp::SerializeStylePtrArrayPtrArray(CGXStylePtrArrayPtrArray* pArray, CArchive& ar) {
  SerializeIndexedArray<CGXStylePtrArrayPtrArray, CGXStylePtrArray>(
      *pArray, ar, [&](CGXStylePtrArray* row) { SerializeStylePtrArray(row, ar); },
      [&](CGXStylePtrArray*& row) {
        row = new CGXStylePtrArray;
        SerializeStylePtrArray(row, ar);
      });
}

void CGXGridDocSerializeImp::SerializeStylePtrArray(CGXStylePtrArray* pArray, CArchive& ar) {
  SerializeIndexedArray<CGXStylePtrArray, CGXStyle>(
      *pArray, ar, [&](CGXStyle* style) { ar.WriteObject(style); },
      [&](CGXStyle*& style) { style = static_cast<CGXStyle*>(ar.ReadNewObject(RUNTIME_CLASS(CGXStyle))); });
}

// ---- properties

void CGXGridDocSerializeImp::SerializeProperties(CGXProperties* pProp, CArchive& ar) {
  CGXProperties& p = *pProp;
  // Margins and distances as the archive orders them.
  int* const numbers[] = {&p.m_nTopMargin, &p.m_nLeftMargin, &p.m_nRightMargin, &p.m_nBottomMargin};
  if (ar.IsStoring()) {
    ar << (WORD)nPropertiesVersion;
    p.m_adwColors.Serialize(ar);
    ar.WriteCount(0);
    StoreBool(ar, p.m_bVerticalLines);
    StoreBool(ar, p.m_bHorizontalLines);
    StoreBool(ar, p.m_b3dHeader);
    StoreBool(ar, p.m_bMarkRowHeader);
    StoreBool(ar, p.m_bMarkColHeader);
    ar << p.m_sSection << (DWORD)p.m_nScale;
    for (WORD id : SortedKeys(p.m_UserPropertyMap)) {
      auto* e = LookupWordMap<CGXProperties::UserPropertyEntry>(p.m_UserPropertyMap, id);
      if (id == 0) continue;  // id 0 ends the list
      ar << (DWORD)id << e->m_sName;
      ar.WriteObject(e->m_pStyle);
    }
    ar << (DWORD)0;
    ar << (DWORD)p.m_bPrintVertLines << (DWORD)p.m_bPrintHorzLines << (DWORD)p.m_nPageOrder
       << (DWORD)p.m_bBlackWhite << (DWORD)p.m_bPrintRowHeaders << (DWORD)p.m_bCenterVertical
       << (DWORD)p.m_bCenterHorizontal;
    for (int* n : numbers) ar << (DWORD)*n;
    ar << (DWORD)p.m_bPrintFrame << (DWORD)p.m_nDistHeader << (DWORD)p.m_nDistFooter << (DWORD)p.m_nFirstPage;
    ar << p.m_wWord1 << p.m_wWord2;
    p.m_adwArray1.Serialize(ar);
    p.m_adwArray2.Serialize(ar);
    SerializeData(&p.m_dataFooter, ar);
    SerializeData(&p.m_dataHeader, ar);
    ar << (DWORD)p.m_bPrintColHeaders;
    return;
  }

  WORD version = Read<WORD>(ar);
  if (version > nPropertiesVersion) ThrowBadSchema();
  p.m_adwColors.Serialize(ar);
  p.m_adwColors.SetSize(p.m_asColorNames.GetSize());
  CStringArray dropped;
  dropped.Serialize(ar);
  p.m_bVerticalLines = ReadBool(ar);
  p.m_bHorizontalLines = ReadBool(ar);
  p.m_b3dHeader = ReadBool(ar);
  p.m_bMarkRowHeader = ReadBool(ar);
  p.m_bMarkColHeader = ReadBool(ar);
  p.m_sSection = Read<CString>(ar);
  p.m_nScale = (int)Read<DWORD>(ar);
  for (;;) {
    WORD id = (WORD)Read<DWORD>(ar);
    if (id == 0) break;
    CString name = Read<CString>(ar);
    std::unique_ptr<CObject> style(ar.ReadNewObject(RUNTIME_CLASS(CGXStyle)));
    auto* e = LookupWordMap<CGXProperties::UserPropertyEntry>(p.m_UserPropertyMap, id);
    if (!e) {
      e = new CGXProperties::UserPropertyEntry;
      e->m_nId = id;
      e->m_sName = name;
      p.m_UserPropertyMap.SetAt(id, e);
    }
    delete e->m_pStyle;
    e->m_pStyle = style ? static_cast<CGXStyle*>(style.release()) : new CGXStyle;
  }
  p.m_bPrintVertLines = (BOOL)Read<DWORD>(ar);
  p.m_bPrintHorzLines = (BOOL)Read<DWORD>(ar);
  p.m_nPageOrder = (int)Read<DWORD>(ar);
  p.m_bBlackWhite = (BOOL)Read<DWORD>(ar);
  p.m_bPrintRowHeaders = (BOOL)Read<DWORD>(ar);
  p.m_bCenterVertical = (BOOL)Read<DWORD>(ar);
  p.m_bCenterHorizontal = (BOOL)Read<DWORD>(ar);
  for (int* n : numbers) *n = (int)Read<DWORD>(ar);
  p.m_bPrintFrame = (BOOL)Read<DWORD>(ar);
  p.m_nDistHeader = (int)Read<DWORD>(ar);
  p.m_nDistFooter = (int)Read<DWORD>(ar);
  p.m_nFirstPage = (int)Read<DWORD>(ar);
  p.m_wWord1 = Read<WORD>(ar);
  p.m_wWord2 = Read<WORD>(ar);
  if (version >= 3) {
    p.m_adwArray1.Serialize(ar);
    p.m_adwArray2.Serialize(ar);
  }
  SerializeData(&p.m_dataFooter, ar);
  SerializeData(&p.m_dataHeader, ar);
  if (version == 2 || version >= 4) p.m_bPrintColHeaders = (BOOL)Read<DWORD>(ar);
}

// ---- parameter object

namespace {

void StoreParam(CGXGridParam& p, CArchive& ar) {
  ar << (WORD)CGXGridDocSerializeImp::nParamVersion;
  StoreBool(ar, p.m_bThumbTrack);
  StoreBool(ar, p.m_bReadOnlyOption);
  StoreBool(ar, p.m_bReadOnly);
  StoreBool(ar, p.m_bUndoEnabled);
  StoreBool(ar, p.m_nCellOption);
  StoreBool(ar, p.m_nCellOption2);
  StoreBool(ar, p.m_bReadOnly);
  StoreBool(ar, p.m_bReadOnlyOption);
  StoreBool(ar, p.m_bDragSelectedCols);
  StoreBool(ar, p.m_bDragSelectedRows);
  // An owned part is stored only when it is there.
  BOOL ownData = p.m_bOwnData && p.m_pData;
  BOOL ownPD = p.m_bOwnPD && p.m_pPD;
  BOOL ownProperties = p.m_bOwnProperties && p.m_pProperties;
  BOOL ownStylesMap = p.m_bOwnStylesMap && p.m_pStylesMap;
  StoreBool(ar, ownData);
  StoreBool(ar, ownPD);
  StoreBool(ar, ownProperties);
  StoreBool(ar, ownStylesMap);
  StoreBool(ar, p.m_nCoreOption);
  StoreBool(ar, p.m_nBackgroundOption);
  StoreBool(ar, p.m_bCountChangeCheck);
  StoreBool(ar, p.m_bSizeOption);
  ar << p.m_wAllowSelection << p.m_wAllowRowResize << p.m_wAllowColResize;
  ar << p.m_nFrozenRows << p.m_nFrozenCols << (DWORD)p.m_nDefaultColWidth << (DWORD)p.m_nDefaultRowHeight;
  ar << p.m_sString;
  ar << p.m_wCurrentCellOption << p.m_wCurrentCellFrameOption << (WORD)p.m_nResizeOption1
     << (WORD)p.m_nResizeOption2 << p.m_wDrawOption;
  ar << p.m_nHeaderRows << p.m_nHeaderCols;
  {
    ArchiveDocumentScope doc(ar, p.m_pStylesMap);
    if (ownStylesMap) ar.WriteObject(p.m_pStylesMap);
    if (ownData) ar.WriteObject(p.m_pData);
    if (ownProperties) ar.WriteObject(p.m_pProperties);
    if (ownPD) ar.WriteObject(p.m_pPD);
  }
  p.m_SelRects.Serialize(ar);
  p.m_CoveredCellsList.Serialize(ar);
  p.m_RowHeights.Serialize(ar);
  p.m_ColWidths.Serialize(ar);
  p.m_abArray1.Serialize(ar);
  p.m_abArray2.Serialize(ar);
  StoreBool(ar, p.m_bMovementOption);
  StoreBool(ar, p.m_anInitOptions[0]);
  StoreBool(ar, p.m_anOptions16[1]);
  ar << p.m_anOptionsAfterFrozen[0] << p.m_anOptionsAfterFrozen[1] << p.m_anOptionsAfterFrozen[2];
  ar << p.m_wModeFlags;
  StoreBool(ar, p.m_nDCOption);
  ar << p.m_wUndoOption << p.m_nUndoLimit;
  StoreBool(ar, p.m_anOptionsAfterGridLine[4]);
  StoreBool(ar, p.m_anOptionsAfterGridLine[5]);
  StoreBool(ar, p.m_anOptionsAfterGridLine[0]);
  StoreBool(ar, p.m_anOptionsAfterGridLine[1]);
  ar << (BYTE)p.m_dwGridLineOption;  // the line style (0 solid, 1 dashed, 2 dotted) in one byte
  ar << p.m_wFloatCellsMode;
  ar.WriteObject(p.m_apFeaturePools[CGXGridParam::poolFloatDelayed]);
  ar.WriteObject(p.m_apFeaturePools[CGXGridParam::poolFloatCells]);
  ar << p.m_wMergeCellsMode;
  ar.WriteObject(p.m_apFeaturePools[CGXGridParam::poolMergeDelayed]);
  ar.WriteObject(p.m_apFeaturePools[CGXGridParam::poolMergeRows]);
  ar.WriteObject(p.m_apFeaturePools[CGXGridParam::poolMergeCols]);
  ar << p.m_wGridLineOption;
  StoreBool(ar, p.m_anOptions16[2]);
  StoreBool(ar, p.m_anOptions16[3]);
  StoreBool(ar, p.m_anOptions16[4]);
  ar << p.m_wEditOption;
  StoreBool(ar, p.m_anOptionsAfterGridLine[2]);
  StoreBool(ar, p.m_anOptions16[0]);
  ar << (DWORD)p.m_anMinusOneOptions[1] << (DWORD)p.m_anMinusOneOptions[0];
}

void LoadParam(CGXGridParam& p, CArchive& ar) {
  p.DeleteOwnedParts();
  WORD version = Read<WORD>(ar);
  if (version > CGXGridDocSerializeImp::nParamVersion) ThrowBadSchema();
  SlotBudgetScope budget;
  p.m_bThumbTrack = ReadBool(ar);
  p.m_bReadOnlyOption = ReadBool(ar);
  p.m_bReadOnly = ReadBool(ar);
  p.m_bUndoEnabled = ReadBool(ar);
  p.m_nCellOption = ReadBool(ar);
  p.m_nCellOption2 = ReadBool(ar);
  p.m_bReadOnly = ReadBool(ar);
  p.m_bReadOnlyOption = ReadBool(ar);
  p.m_bDragSelectedCols = ReadBool(ar);
  p.m_bDragSelectedRows = ReadBool(ar);
  BOOL ownData = ReadBool(ar);
  BOOL ownPD = ReadBool(ar);
  BOOL ownProperties = ReadBool(ar);
  BOOL ownStylesMap = ReadBool(ar);
  p.m_nCoreOption = ReadBool(ar);
  p.m_nBackgroundOption = ReadBool(ar);
  p.m_bCountChangeCheck = ReadBool(ar);
  p.m_bSizeOption = ReadBool(ar);
  p.m_wAllowSelection = Read<WORD>(ar);
  p.m_wAllowRowResize = Read<WORD>(ar);
  p.m_wAllowColResize = Read<WORD>(ar);
  p.m_nFrozenRows = Read<DWORD>(ar);
  p.m_nFrozenCols = Read<DWORD>(ar);
  p.m_nDefaultColWidth = (LONG)Read<DWORD>(ar);
  p.m_nDefaultRowHeight = (LONG)Read<DWORD>(ar);
  p.m_sString = Read<CString>(ar);
  p.m_wCurrentCellOption = Read<WORD>(ar);
  p.m_wCurrentCellFrameOption = Read<WORD>(ar);
  p.m_nResizeOption1 = Read<WORD>(ar);
  p.m_nResizeOption2 = Read<WORD>(ar);
  p.m_wDrawOption = Read<WORD>(ar);
  p.m_nHeaderRows = Read<DWORD>(ar);
  p.m_nHeaderCols = Read<DWORD>(ar);
  // Each part belongs to the parameter object as soon as it is read, so a later failure frees it with the object.
  if (ownStylesMap)
    p.SetStylesMap(static_cast<CGXStylesMap*>(ar.ReadNewObject(RUNTIME_CLASS(CGXStylesMap))), TRUE);
  {
    ArchiveDocumentScope doc(ar, p.m_pStylesMap);
    if (ownData) p.SetData(static_cast<CGXData*>(ar.ReadNewObject(RUNTIME_CLASS(CGXData))), TRUE);
    if (ownProperties)
      p.SetProperties(static_cast<CGXProperties*>(ar.ReadNewObject(RUNTIME_CLASS(CGXProperties))), TRUE);
  }
  if (ownPD) p.SetPrintDevice(static_cast<CGXPrintDevice*>(ar.ReadNewObject(RUNTIME_CLASS(CGXPrintDevice))), TRUE);
  p.m_SelRects.Serialize(ar);
  p.m_CoveredCellsList.Serialize(ar);
  p.UpdateCoveredCellPool();
  p.m_RowHeights.Serialize(ar);
  p.m_ColWidths.Serialize(ar);
  p.m_abArray1.Serialize(ar);
  p.m_abArray2.Serialize(ar);
  if (version >= 2) p.m_bMovementOption = ReadBool(ar);
  if (version >= 3) {
    p.m_anInitOptions[0] = ReadBool(ar);
    p.m_anOptions16[1] = ReadBool(ar);
    for (int i = 0; i < 3; i++) p.m_anOptionsAfterFrozen[i] = Read<DWORD>(ar);
  }
  if (version >= 4) p.m_wModeFlags = Read<WORD>(ar);
  if (version >= 5) {
    p.m_nDCOption = ReadBool(ar);
    p.m_wUndoOption = Read<WORD>(ar);
    p.m_nUndoLimit = Read<DWORD>(ar);
  }
  if (version >= 6) {
    p.m_anOptionsAfterGridLine[4] = ReadBool(ar);
    p.m_anOptionsAfterGridLine[5] = ReadBool(ar);
    p.m_anOptionsAfterGridLine[0] = ReadBool(ar);
    p.m_anOptionsAfterGridLine[1] = ReadBool(ar);
    p.m_dwGridLineOption = Read<BYTE>(ar);
    p.m_wFloatCellsMode = Read<WORD>(ar);
    ReplacePool(p.m_apFeaturePools[CGXGridParam::poolFloatDelayed], ReadPool(ar, "CGXDelayedRangePool"));
    ReplacePool(p.m_apFeaturePools[CGXGridParam::poolFloatCells], ReadPool(ar, "CGXSpanCellPool"));
    p.m_wMergeCellsMode = Read<WORD>(ar);
    ReplacePool(p.m_apFeaturePools[CGXGridParam::poolMergeDelayed], ReadPool(ar, "CGXDelayedRangePool"));
    ReplacePool(p.m_apFeaturePools[CGXGridParam::poolMergeRows], ReadPool(ar, "CGXSpanCellPool"));
    ReplacePool(p.m_apFeaturePools[CGXGridParam::poolMergeCols], ReadPool(ar, "CGXSpanCellPool"));
    p.m_wGridLineOption = Read<WORD>(ar);
  }
  if (version >= 8)
    for (int i = 2; i <= 4; i++) p.m_anOptions16[i] = ReadBool(ar);
  if (version >= 9) p.m_wEditOption = Read<WORD>(ar);
  if (version >= 10) p.m_anOptionsAfterGridLine[2] = ReadBool(ar);
  if (version >= 11) {
    p.m_anOptions16[0] = ReadBool(ar);
    p.m_anMinusOneOptions[1] = (LONG)Read<DWORD>(ar);
    p.m_anMinusOneOptions[0] = (LONG)Read<DWORD>(ar);
  }

  // Pools of older archives are worked out again: each delayed-range pool queues the whole table, from which the
  // float and merge features rebuild their span pools when the cells are next drawn.
  if (version < 7 && p.m_pAppData->m_pDelayedRangePoolImp)
    for (int i : {CGXGridParam::poolFloatDelayed, CGXGridParam::poolMergeDelayed})
      if (CObject* pool = p.m_apFeaturePools[i]) p.m_pAppData->m_pDelayedRangePoolImp->ResetToTable(pool);
}

}  // namespace

void CGXGridDocSerializeImp::SerializeParam(CGXGridParam* pParam, CArchive& ar) {
  if (ar.IsStoring()) StoreParam(*pParam, ar);
  else LoadParam(*pParam, ar);
}

void GXInitDocSerializeImp() {
  GxInstallFeatureImp<CGXGridDocSerializeImp>(GXGetLibraryState()->m_pDocSerializeImp);
  GXInitStyleSerializeImp();
}
