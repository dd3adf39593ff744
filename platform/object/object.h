// CObject and CRuntimeClass: run-time class information, dynamic creation and the DYNAMIC/DYNCREATE/SERIAL macros.
#pragma once
#include "platform/base/types.h"

class CObject;
class CArchive;

// The schema bit that lets a class read older versions of itself (GetObjectSchema tells which).
#define VERSIONABLE_SCHEMA (0x80000000)

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;  // 0xFFFF for classes that are not serializable
  CObject* (*m_pfnCreateObject)();  // null for classes without dynamic creation
  const CRuntimeClass* m_pBaseClass;

  // A new object of this class, or null when the class cannot be created dynamically.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;

  // Looks a class up by name among every registered class (null when unknown).
  static CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);

  // Archive form of a class reference (schema, name length, name).
  void Store(CArchive& ar) const;
  static CRuntimeClass* Load(CArchive& ar, UINT* pwSchemaNum);
};

namespace platform {
// Adds a class to the table FromName searches; the IMPLEMENT_ macros call it during static initialisation.
struct RuntimeClassRegistrar {
  explicit RuntimeClassRegistrar(const CRuntimeClass* pClass);
};
// CArchive::ReadObject, reachable from IMPLEMENT_SERIAL without the archive's header.
CObject* ArchiveReadObject(CArchive& ar, const CRuntimeClass* pClassRequested);
}  // namespace platform

// Diagnostic output target of Dump; output is discarded.
class CDumpContext {
public:
  template <class T>
  CDumpContext& operator<<(const T&) { return *this; }
};
extern CDumpContext afxDump;

class CObject {
public:
  virtual CRuntimeClass* GetRuntimeClass() const;
  virtual ~CObject() = default;

  BOOL IsSerializable() const;
  BOOL IsKindOf(const CRuntimeClass* pClass) const;

  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}
  virtual void Dump(CDumpContext&) const {}

  static const CRuntimeClass classCObject;

protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (const_cast<CRuntimeClass*>(&class_name::class##class_name))

#define DECLARE_DYNAMIC(class_name) \
public: \
  static const CRuntimeClass class##class_name; \
  CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name) \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name) \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, pfnNew) \
  const CRuntimeClass class_name::class##class_name = { \
      #class_name, (int)sizeof(class class_name), (UINT)(wSchema), pfnNew, RUNTIME_CLASS(base_class_name)}; \
  CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); } \
  static const platform::RuntimeClassRegistrar _vxa_register_##class_name(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema) \
  CObject* class_name::CreateObject() { return new class_name; } \
  IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& pOb) { \
    pOb = static_cast<class_name*>(platform::ArchiveReadObject(ar, RUNTIME_CLASS(class_name))); \
    return ar; \
  }

#define ASSERT_KINDOF(class_name, object) ASSERT((object)->IsKindOf(RUNTIME_CLASS(class_name)))

// The object as a class_name*, or null when it is null or of another class.
#define DYNAMIC_DOWNCAST(class_name, object) \
  (static_cast<class_name*>(platform::DynamicDownCast(RUNTIME_CLASS(class_name), (object))))
// The object as a class_name*; the object must be of that class (a mismatch is a programming error).
#define STATIC_DOWNCAST(class_name, object) (static_cast<class_name*>(static_cast<CObject*>(object)))

namespace platform {
inline CObject* DynamicDownCast(const CRuntimeClass* pClass, const CObject* pObject) {
  return (pObject && pObject->IsKindOf(pClass)) ? const_cast<CObject*>(pObject) : nullptr;
}
}  // namespace platform
