/*
 * Keeps the process-wide state that grids and feature objects share, in one instance reached
 * through GXGetLibraryState. It owns the engine, parse and evaluation states, the singletons and
 * the installed feature objects, and its destructor takes them down in a fixed order. It also
 * records which grids use which object, as one list of grids per object address, and holds the
 * number separators and the scroll-bar parent classes.
 */
#include "grid/model/state/library_state.h"

#include "platform/framework/core/wnd.h"
#include "platform/locale/locale_info.h"

GX_LIBRARY_STATE::GX_LIBRARY_STATE() = default;

GX_LIBRARY_STATE::~GX_LIBRARY_STATE() {
  // The engine's worksheets hold attached styles: they go while the rest of the state still stands.
  delete m_pEngineState;
  m_pEngineState = nullptr;
  delete m_pParseState;
  m_pParseState = nullptr;
  delete m_pEvalState;
  m_pEvalState = nullptr;
  // These objects go before the feature objects, so their destructors still run while the
  // installed feature objects are alive.
  DeleteOwnedPtrs();
  for (CObject*& p : m_apOwnedSingletons) {
    delete p;
    p = nullptr;
  }
  DeleteOwnedImps();
  POSITION pos = m_mapGrids.GetStartPosition();
  while (pos) {
    void* key;
    void* value;
    m_mapGrids.GetNextAssoc(pos, key, value);
    delete static_cast<CPtrList*>(value);
  }
  m_mapGrids.RemoveAll();
}

// Nulling the slots makes a repeated call harmless, such as the one from the destructor.
void GX_LIBRARY_STATE::DeleteOwnedPtrs() {
  for (CObject*& p : m_apOwnedPtrs) {
    delete p;
    p = nullptr;
  }
}

void GX_LIBRARY_STATE::AddScrollBarParentClass(CRuntimeClass* pClass) {
  if (pClass && !m_ScrollBarParentClasses.Find(pClass)) m_ScrollBarParentClasses.AddTail(pClass);
}

// Looks at the immediate parent only; a class derived from a registered one matches too.
CWnd* GX_LIBRARY_STATE::FindScrollBarParent(CWnd* pView) const {
  if (!pView || !pView->GetSafeHwnd()) return nullptr;
  HWND hParent = ::GetParent(pView->GetSafeHwnd());
  if (!hParent) return nullptr;
  CWnd* pParent = CWnd::FromHandle(hParent);
  for (POSITION pos = m_ScrollBarParentClasses.GetHeadPosition(); pos;) {
    auto* pClass = static_cast<CRuntimeClass*>(m_ScrollBarParentClasses.GetNext(pos));
    if (pParent->IsKindOf(pClass)) return pParent;
  }
  return nullptr;
}

void GX_LIBRARY_STATE::RefreshLocaleSeparators() {
  if (!m_bFollowLocale) return;
  TCHAR buf[8] = {};
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buf, (int)sizeof buf) > 0 && buf[0])
    m_cDecimalSeparator = buf[0];
  buf[0] = 0;
  // An empty thousands symbol (some locales group with nothing) leaves the separator as it was.
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, buf, (int)sizeof buf) > 0 && buf[0])
    m_cThousandSeparator = buf[0];
}

void GX_LIBRARY_STATE::DeleteOwnedImps() {
  // A destructor may touch the state; take the list over before deleting, in the order of installation.
  auto imps = std::move(m_ownedImps);
  // A moved-from container has unspecified contents, so clearing gives anything added during the
  // deletions an empty list to start from.
  m_ownedImps.clear();
  for (auto& imp : imps) imp.reset();
}

GX_LIBRARY_STATE* GXGetLibraryState() {
  static GX_LIBRARY_STATE state;
  return &state;
}

void GX_LIBRARY_STATE::RegisterGrid(CGXGridCore* pGrid, const void* pObject) {
  if (!pGrid || !pObject) return;
  void* value = nullptr;
  CPtrList* pList;
  if (m_mapGrids.Lookup(const_cast<void*>(pObject), value)) {
    pList = static_cast<CPtrList*>(value);
    // A grid that registers the same object again (a re-initialisation) stays listed once.
    if (pList->Find(pGrid)) return;
  } else {
    pList = new CPtrList(10);
    m_mapGrids.SetAt(const_cast<void*>(pObject), pList);
  }
  pList->AddTail(pGrid);
}

// Works in two passes, because removing keys during the walk would disturb the map's iteration.
// The first takes the grid out of each list and notes the keys whose lists became empty; the
// second deletes those lists and their keys. The grid pointer is only compared, not dereferenced.
void GX_LIBRARY_STATE::UnregisterGrid(CGXGridCore* pGrid) {
  std::vector<void*> emptied;
  POSITION pos = m_mapGrids.GetStartPosition();
  while (pos) {
    void* key;
    void* value;
    m_mapGrids.GetNextAssoc(pos, key, value);
    auto* pList = static_cast<CPtrList*>(value);
    while (POSITION found = pList->Find(pGrid))
      pList->RemoveAt(found);
    if (pList->IsEmpty()) emptied.push_back(key);
  }
  for (void* key : emptied) {
    void* value = nullptr;
    m_mapGrids.Lookup(key, value);
    delete static_cast<CPtrList*>(value);
    m_mapGrids.RemoveKey(key);
  }
}

// Lists keep the order of registration, so this is the earliest grid still registered; when it
// unregisters, the next one moves up.
CGXGridCore* GX_LIBRARY_STATE::GetFirstGridOf(const void* pObject) const {
  void* value = nullptr;
  if (!pObject || !m_mapGrids.Lookup(const_cast<void*>(pObject), value)) return nullptr;
  auto* pList = static_cast<CPtrList*>(value);
  return pList->IsEmpty() ? nullptr : static_cast<CGXGridCore*>(pList->GetHead());
}
