// CGXOleVarUserAttribute: a cell user attribute whose value is a variant (the OLE preview cell keeps its viewer's
// value in one under id 52794). Its variant comes from, and goes back to, the application's variant pool.
#pragma once
#include "grid/controls/ole/captive_manager.h"
#include "grid/model/style/user_attribute.h"
#include "platform/ole/automation.h"

class CGXOleVarUserAttribute : public CGXAbstractUserAttribute {
  DECLARE_SERIAL(CGXOleVarUserAttribute)

public:
  CGXOleVarUserAttribute() = default;
  CGXOleVarUserAttribute(const CGXOleVarUserAttribute&) = delete;
  CGXOleVarUserAttribute& operator=(const CGXOleVarUserAttribute&) = delete;
  ~CGXOleVarUserAttribute() override;

  // Absent value: one 32-bit zero word. Present: DWORD 0x10000 | type, DWORD byte count, the bytes (the scalar's
  // own bytes, or the byte array's elements). Unknown types or counts that do not fit the type are refused.
  void Serialize(CArchive& ar) override;
  // A variant has no text form: setting text does nothing, the text is empty.
  CGXAbstractUserAttribute& SetValue(LPCTSTR) override { return *this; }
  CGXAbstractUserAttribute& SetValue(const CString&) override { return *this; }
  CGXAbstractUserAttribute* Clone() const override;
  // Same id, same variant type and the same bytes.
  BOOL IsEqual(const CGXAbstractUserAttribute& other) const override;
  BOOL IsEmpty() const override;

  // Same id and the very same variant object.
  BOOL IsSameVariant(const CGXOleVarUserAttribute& other) const;
  // Copies source into the attribute's variant (taken from the pool on first use); a failed copy throws the OLE
  // exception with its code, leaving the variant cleared.
  CGXOleVarUserAttribute& SetVariant(const VARIANT* source);
  const VARIANT* GetVariant() const { return m_pVariant; }

  VARIANT* m_pVariant = nullptr;
  DWORD m_dwFlags = 0;
};

using CGXVariantPool = CGXCaptiveManager<COleVariant>;
