/*
 * Keeps a process-wide table of class descriptors and answers type questions from the descriptors.
 * Static registrar objects add them during start-up; FromName searches the table, and the static
 * CreateObject calls the factory of the class it finds. IsKindOf and IsSerializable do without the
 * table and read the descriptor returned by the virtual GetRuntimeClass.
 */
#include "platform/object/object.h"

#include <cstring>
#include <mutex>
#include <vector>

CDumpContext afxDump;

namespace {
struct ClassTable {
  std::mutex lock;
  std::vector<const CRuntimeClass*> classes;
};

// Function-local so registration during static initialisation never meets an unconstructed table.
ClassTable& Table() {
  static ClassTable table;
  return table;
}
}  // namespace

namespace platform {
RuntimeClassRegistrar::RuntimeClassRegistrar(const CRuntimeClass* pClass) {
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  t.classes.push_back(pClass);
}
}  // namespace platform

const CRuntimeClass CObject::classCObject = {"CObject", (int)sizeof(CObject), 0xFFFF, nullptr, nullptr};
// Registered by hand because the IMPLEMENT_ macros need a base class, which CObject does not have.
static const platform::RuntimeClassRegistrar registerCObject(&CObject::classCObject);

CObject* CRuntimeClass::CreateObject() const {
  return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  // The walk starts at the class itself, so a class counts as derived from itself. From CMemFile
  // it goes on to CFile, then CObject, and ends at null.
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  ClassTable& t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  // If two classes share a name, the one registered first is found.
  for (const CRuntimeClass* c : t.classes)
    if (std::strcmp(c->m_lpszClassName, lpszClassName) == 0) return const_cast<CRuntimeClass*>(c);
  return nullptr;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->m_wSchema != 0xFFFF; }

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

void CObject::Serialize(CArchive&) {}
