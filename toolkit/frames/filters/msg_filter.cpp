/*
 * Walks a tree of filters for a message: FilterIfEnabled gates a filter, Filter hands on to
 * FilterChildren, and the ORed answers travel back up. Trees are built from descriptor tables
 * through ApplyDescriptor and FindOrCreate, or copied by Clone. A filter and its children share
 * one window pointer, so SetWnd, AddChild and FindOrCreate pass it down.
 */
#include "toolkit/frames/filters/msg_filter.h"

IMPLEMENT_DYNCREATE(SECMsgFilter, CObject)
IMPLEMENT_DYNCREATE(SECNcMsgFilter, SECMsgFilter)

SECMsgFilter::DescriptorTable::~DescriptorTable() { RemoveAllDescriptors(); }

void SECMsgFilter::DescriptorTable::RemoveAllDescriptors() {
  for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
  // Emptied after the deletes, so a later call, such as the destructor's, deletes nothing twice.
  RemoveAll();
}

SECMsgFilter::SECMsgFilter() = default;

SECMsgFilter::SECMsgFilter(CWnd* pWnd, int nId) : m_nId(nId), m_pWnd(pWnd) {}

SECMsgFilter::~SECMsgFilter() { RemoveAllChildren(); }

void SECMsgFilter::RemoveAllChildren() {
  if (m_bOwnsChildren)
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i) delete m_children[i];
  m_children.RemoveAll();
}

void SECMsgFilter::AddChild(SECMsgFilter* pChild) {
  if (!pChild) return;
  pChild->SetWnd(m_pWnd);
  m_children.Add(pChild);
}

// The copy is made through the runtime class, so a derived filter needs DECLARE_DYNCREATE to be
// cloned as its own type; members that a derived class adds are not copied here.
SECMsgFilter* SECMsgFilter::Clone() const {
  CObject* obj = GetRuntimeClass()->CreateObject();
  auto* copy = obj && obj->IsKindOf(RUNTIME_CLASS(SECMsgFilter)) ? static_cast<SECMsgFilter*>(obj) : nullptr;
  if (!copy) {
    delete obj;
    return nullptr;
  }
  // A class that makes its own children at construction gets the copies instead.
  copy->RemoveAllChildren();
  copy->m_nId = m_nId;
  copy->m_bEnabled = m_bEnabled;
  copy->m_bOwnsChildren = TRUE;
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
    if (SECMsgFilter* child = m_children[i]->Clone()) copy->m_children.Add(child);
  copy->SetWnd(m_pWnd);
  return copy;
}

CWnd* SECMsgFilter::GetWnd() const { return m_pWnd; }

void SECMsgFilter::SetWnd(CWnd* pWnd) {
  m_pWnd = pWnd;
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i) m_children[i]->SetWnd(pWnd);
}

int SECMsgFilter::FilterIfEnabled(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return m_bEnabled ? Filter(message, wParam, lParam, pResult) : 0;
}

int SECMsgFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return FilterChildren(message, wParam, lParam, pResult);
}

int SECMsgFilter::FilterChildren(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  int result = 0;
  // By index: a filter may add children while the walk runs.
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i) {
    SECMsgFilter* child = m_children[i];
    if (!child->m_bEnabled) continue;
    result |= child->FilterIfEnabled(message, wParam, lParam, pResult);
    // Answers 1 and then 8 give 9, and the siblings after the second are not asked.
    if (result & resultStop) break;
  }
  return result;
}

SECMsgFilter* SECMsgFilter::FindOrCreate(int nId, CRuntimeClass* pClass, int nDepth) {
  for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
    if (m_children[i]->m_nId == nId) return m_children[i];
  if (nDepth != 0) {
    // The null class keeps the deeper search from creating anything. A depth of -1 counts down
    // without meeting 0, so it reaches the whole subtree.
    for (INT_PTR i = 0; i < m_children.GetSize(); ++i)
      if (SECMsgFilter* found = m_children[i]->FindOrCreate(nId, nullptr, nDepth - 1)) return found;
  }
  if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(SECMsgFilter))) return nullptr;
  CObject* obj = pClass->CreateObject();
  if (!obj) return nullptr;
  auto* filter = static_cast<SECMsgFilter*>(obj);
  filter->SetWnd(m_pWnd);
  filter->m_nId = nId;
  m_children.Add(filter);
  return filter;
}

SECMsgFilter* SECMsgFilter::ApplyDescriptor(const Descriptor& descriptor, BOOL bEnable) {
  SECMsgFilter* parent = this;
  // The parent is looked up, never created, so in a table its descriptor must come before those of
  // its children; without it the entry has no effect.
  if (descriptor.m_nParameter != -1) parent = FindOrCreate(descriptor.m_nParameter, nullptr, -1);
  if (!parent) return nullptr;
  SECMsgFilter* filter =
      parent->FindOrCreate((int)descriptor.m_nKind, bEnable ? descriptor.m_pClass : nullptr, 0);
  if (!filter) return nullptr;
  if (bEnable || !(descriptor.m_bFlag & 1)) filter->m_bEnabled = bEnable;
  return filter;
}

void SECMsgFilter::ApplyDescriptors(const DescriptorTable& table, const BOOL* pEnable) {
  for (INT_PTR i = 0; i < table.GetSize(); ++i)
    if (table[i]) ApplyDescriptor(*table[i], pEnable ? pEnable[i] : TRUE);
}

void SECMsgFilter::ApplyDescriptors(const DescriptorTable& table, BOOL bEnable) {
  for (INT_PTR i = 0; i < table.GetSize(); ++i)
    if (table[i]) ApplyDescriptor(*table[i], bEnable);
}
