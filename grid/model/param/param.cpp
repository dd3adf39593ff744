/*
 * Manages the life of a grid's parameter object: it takes parts through setters that carry an
 * ownership flag, deletes what it owns at the end, and hands archiving, copying and covered-cell
 * pools to feature objects found in the library state. Where no such object is installed, those
 * operations do nothing. The loaders go from a named resource through a memory file to an archive,
 * and check the class of what comes out. The tabbed combo maps are owned here too, with a change
 * counter beside them.
 */
#include "grid/model/param/param.h"

#include <algorithm>

#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/param/print_device.h"
#include "grid/model/param/properties.h"
#include "grid/model/state/store_feature_imps.h"
#include "grid/model/style/styles_map.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"
#include "platform/resources/resource.h"

IMPLEMENT_SERIAL(CGXGridParam, CObject, 1)

// ---- CByteArray64

void CByteArray64::Serialize(CArchive& ar) {
  // CArchive takes its byte counts as UINT, so larger arrays go through in pieces.
  constexpr INT_PTR kPiece = 0x7FFFFFFF;
  if (ar.IsStoring()) {
    ar.WriteCount((DWORD_PTR)GetSize());
    for (INT_PTR done = 0; done < GetSize();) {
      INT_PTR n = std::min(GetSize() - done, kPiece);
      ar.Write(GetData() + done, (UINT)n);
      done += n;
    }
    return;
  }
  DWORD_PTR count = ar.ReadCount();
  ar.CheckAvailable(count);
  SetSize(0);
  // Grows with the bytes really read, so a count on a stream of unknown length allocates nothing ahead.
  while ((DWORD_PTR)GetSize() < count) {
    INT_PTR done = GetSize();
    // Each step at most doubles the array, starting at 4096: a count of 10000 is read as 4096,
    // 4096 and 1808 bytes.
    INT_PTR n = (INT_PTR)std::min<DWORD_PTR>(count - (DWORD_PTR)done, (DWORD_PTR)std::max<INT_PTR>(done, 4096));
    n = std::min(n, kPiece);
    SetSize(done + n);
    if (ar.Read(GetData() + done, (UINT)n) != (UINT)n) AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

// ---- CGXGridParam

CGXGridParam::CGXGridParam()
    : m_pAppData(GXGetLibraryState()),
      m_UndoList(10),
      m_RedoList(10),
      m_mapPtr(10) {
  m_RowHeights.InitHashTable(1021);
  m_ColWidths.InitHashTable(257);
  // Index 0 gets sizes of its own: 1400 against the default row height of 1200, 6000 against the
  // default column width of 10000.
  m_RowHeights.SetAt(0, 1400);
  m_ColWidths.SetAt(0, 6000);
  m_dwGridLineOption = m_pAppData->m_dwGridLineOption;
  m_wGridLineOption = m_pAppData->m_wGridLineOption;
}

CGXGridParam::~CGXGridParam() {
  EmptyUndoList();
  EmptyRedoList();
  delete m_pCoveredCellPool;
  for (CObject*& pool : m_apFeaturePools) {
    delete pool;
    pool = nullptr;
  }
  for (CPtrArray* array : {&m_apOwnedObjects1, &m_apOwnedObjects2}) {
    // The arrays hold void pointers; the cast is needed so that the virtual destructor of CObject
    // runs.
    for (INT_PTR i = 0; i < array->GetSize(); i++) delete static_cast<CObject*>(array->GetAt(i));
    array->RemoveAll();
  }
  DeleteOwnedParts();
  DeleteTabbedComboMaps(-1);
  m_SelRects.DeleteAll();
  m_CoveredCellsList.DeleteAll();
  m_PasteRanges.DeleteAll();
  m_DrawRanges.DeleteAll();
}

void CGXGridParam::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = m_pAppData->m_pDocSerializeImp) imp->SerializeParam(this, ar);
}

CGXGridParam& CGXGridParam::operator=(const CGXGridParam& other) {
  if (CGXAbstractGridParamCopyOperatorImp* imp = m_pAppData->m_pParamCopyOperatorImp) imp->CopyParam(*this, other);
  return *this;
}

// Passing the object already held deletes nothing and only changes the ownership flag. The flag
// tested is the old one, so a borrowed object is let go undeleted. The three setters below work
// alike.
void CGXGridParam::SetProperties(CGXProperties* pProperties, BOOL bOwn) {
  if (m_bOwnProperties && m_pProperties && m_pProperties != pProperties) delete m_pProperties;
  m_pProperties = pProperties;
  m_bOwnProperties = bOwn;
}

void CGXGridParam::SetStylesMap(CGXStylesMap* pStylesMap, BOOL bOwn) {
  if (m_bOwnStylesMap && m_pStylesMap && m_pStylesMap != pStylesMap) delete m_pStylesMap;
  m_pStylesMap = pStylesMap;
  m_bOwnStylesMap = bOwn;
}

void CGXGridParam::SetData(CGXData* pData, BOOL bOwn) {
  if (m_bOwnData && m_pData && m_pData != pData) delete m_pData;
  m_pData = pData;
  m_bOwnData = bOwn;
}

void CGXGridParam::SetPrintDevice(CGXPrintDevice* pPrintDevice, BOOL bOwn) {
  if (m_bOwnPD && m_pPD && m_pPD != pPrintDevice) delete m_pPD;
  m_pPD = pPrintDevice;
  m_bOwnPD = bOwn;
}

// Borrowed parts keep their pointers, and the ownership flags stay as they are. Clearing the
// deleted ones makes a second call harmless.
void CGXGridParam::DeleteOwnedParts() {
  if (m_bOwnStylesMap) {
    delete m_pStylesMap;
    m_pStylesMap = nullptr;
  }
  if (m_bOwnData) {
    delete m_pData;
    m_pData = nullptr;
  }
  if (m_bOwnProperties) {
    delete m_pProperties;
    m_pProperties = nullptr;
  }
  if (m_bOwnPD) {
    delete m_pPD;
    m_pPD = nullptr;
  }
}

void CGXGridParam::CreateCoveredCellPool() {
  if (!m_pCoveredCellPool && m_pAppData->m_pCoveredCellPoolImp)
    m_pCoveredCellPool = m_pAppData->m_pCoveredCellPoolImp->CreatePool();
}

// The pool is built from the covered cells list, so code that replaces the list calls this
// afterwards, as CopyParam does.
void CGXGridParam::UpdateCoveredCellPool() {
  if (m_pAppData->m_pCoveredCellPoolImp)
    m_pAppData->m_pCoveredCellPoolImp->RebuildPool(m_pCoveredCellPool, &m_CoveredCellsList);
}

void CGXGridParam::EmptyUndoList() {
  while (!m_UndoList.IsEmpty()) delete m_UndoList.RemoveHead();
}

void CGXGridParam::EmptyRedoList() {
  while (!m_RedoList.IsEmpty()) delete m_RedoList.RemoveHead();
}

// ---- loaders

CObject* GxLoadObjectFromFile(CFile* pFile, const CRuntimeClass* pClass) {
  CObject* pObject = nullptr;
  CArchive ar(pFile, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
  try {
    pObject = ar.ReadObject(pClass);
    ar.Close();
  } catch (CException* e) {
    // The archive owns nothing it read: an object that failed was deleted while it was being read.
    e->Delete();
    ar.Abort();
    return nullptr;
  }
  if (pObject && pClass && !pObject->IsKindOf(pClass)) {
    delete pObject;
    return nullptr;
  }
  return pObject;
}

CObject* GxLoadObjectFromResource(LPCTSTR pszName, LPCTSTR pszType, const CRuntimeClass* pClass) {
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = FindResource(module, pszName, pszType);
  if (!resource) {
    module = AfxGetInstanceHandle();
    resource = FindResource(module, pszName, pszType);
  }
  if (!resource) return nullptr;
  HGLOBAL data = LoadResource(module, resource);
  if (!data) return nullptr;
  CObject* pObject = nullptr;
  try {
    BYTE* bytes = static_cast<BYTE*>(LockResource(data));
    DWORD size = SizeofResource(module, resource);
    if (bytes) {
      CMemFile file(1024);
      file.Attach(bytes, size);
      pObject = GxLoadObjectFromFile(&file, pClass);
      // The file only borrowed the resource's memory, so it gives it up before it closes.
      file.Detach();
      file.Close();
    }
  } catch (...) {
    // GxLoadObjectFromFile turns a CException into null; anything else thrown still has to release
    // the resource on its way out.
    FreeResource(data);
    throw;
  }
  FreeResource(data);
  return pObject;
}

CGXGridParam* GxLoadLayoutResource(LPCTSTR pszResourceName) {
  return static_cast<CGXGridParam*>(GxLoadObjectFromResource(pszResourceName, "GXLAYOUT", RUNTIME_CLASS(CGXGridParam)));
}

// ---- lookup maps of the tabbed combo cells ------------------------------------------------------------------------

CMapStringToString* CGXGridParam::GetTabbedComboMap(int nArray, int nId) const {
  if (nArray < 0 || nArray > 1 || nId < 0 || nId >= m_apTabbedComboMaps[nArray].GetSize()) return nullptr;
  return static_cast<CMapStringToString*>(m_apTabbedComboMaps[nArray].GetAt(nId));
}

void CGXGridParam::SetTabbedComboMap(int nArray, int nId, CMapStringToString* pMap) {
  if (nArray < 0 || nArray > 1 || nId < 0) {
    // The map belongs to this object from the call on, so a rejected one is deleted here and the
    // caller must not use it again.
    delete pMap;
    return;
  }
  CPtrArray& maps = m_apTabbedComboMaps[nArray];
  // New slots start null, so the delete below is harmless for them: with 2 slots, id 5 grows the
  // array to 6.
  if (nId >= maps.GetSize()) maps.SetSize(nId + 1);
  delete static_cast<CMapStringToString*>(maps.GetAt(nId));
  maps.SetAt(nId, pMap);
}

void CGXGridParam::DeleteTabbedComboMaps(int nId) {
  for (CPtrArray& maps : m_apTabbedComboMaps) {
    for (INT_PTR i = 0; i < maps.GetSize(); i++)
      if (nId < 0 || i == nId) {
        delete static_cast<CMapStringToString*>(maps.GetAt(i));
        // For one id the slot stays, empty, so that the other ids keep their places; only a
        // negative id empties the arrays themselves.
        maps.SetAt(i, nullptr);
      }
    if (nId < 0) maps.RemoveAll();
  }
}

void GxFlushTabbedComboCache(CGXGridParam* pParam, int nId) {
  if (!pParam) return;
  pParam->DeleteTabbedComboMaps(nId);
  // Map pointers fetched earlier may be dangling now; a changed count is how their holder can
  // tell.
  pParam->IncrementTabbedComboChangeCount();
}
