// User attributes: values that cell controls and the application attach to a style under a 16-bit id, the map that
// holds them sorted by id, and the serializable DWORD -> text map of older archives.
#pragma once
#include "grid/model/base/map_storage.h"
#include "platform/collections/arrays.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CGXAbstractUserAttribute : public CObject {
  DECLARE_SERIAL(CGXAbstractUserAttribute)

public:
  CGXAbstractUserAttribute() = default;
  ~CGXAbstractUserAttribute() override = default;

  // The value as text.
  void Serialize(CArchive& ar) override;
  virtual CGXAbstractUserAttribute& SetValue(LPCTSTR pszValue);
  virtual CGXAbstractUserAttribute& SetValue(const CString& sValue);
  virtual const CString& GetValue() const;
  virtual LONG GetLongValue() const;
  virtual DWORD GetDWordValue() const;
  virtual double GetDoubleValue() const;
  virtual CGXAbstractUserAttribute* Clone() const;
  virtual BOOL IsEqual(const CGXAbstractUserAttribute& other) const;
  virtual BOOL IsEmpty() const;

  LPCTSTR GetValueText() const { return GetValue(); }
  WORD GetId() const { return m_nId; }

  // Set by the map that holds the attribute.
  WORD m_nId = 0;

protected:
  CGXAbstractUserAttribute(const CGXAbstractUserAttribute&) = default;
  CGXAbstractUserAttribute& operator=(const CGXAbstractUserAttribute&) = default;
};

// A number or a text. A text that reads back unchanged as a number is held as a double; a text of at most 8
// characters lives in the value bytes themselves, a longer one on the heap.
class CGXUserAttribute : public CGXAbstractUserAttribute {
  DECLARE_SERIAL(CGXUserAttribute)

public:
  enum Type : DWORD { typeEmpty = 0, typeDWord = 1, typeLong = 2, typeShortText = 3, typeLongText = 4,
                      typeDouble = 5, typeBinary = 6 };

  CGXUserAttribute();
  explicit CGXUserAttribute(LPCTSTR pszValue);
  explicit CGXUserAttribute(DWORD dwValue);
  explicit CGXUserAttribute(LONG lValue);
  explicit CGXUserAttribute(double dValue);
  CGXUserAttribute(const void* pBinary, int nBytes);
  CGXUserAttribute(const CGXUserAttribute& other);
  CGXUserAttribute& operator=(const CGXUserAttribute& other);
  ~CGXUserAttribute() override;

  void Serialize(CArchive& ar) override;
  CGXAbstractUserAttribute& SetValue(LPCTSTR pszValue) override;
  CGXAbstractUserAttribute& SetValue(const CString& sValue) override { return SetValue((LPCTSTR)sValue); }
  const CString& GetValue() const override;
  LONG GetLongValue() const override;
  DWORD GetDWordValue() const override;
  double GetDoubleValue() const override;
  CGXAbstractUserAttribute* Clone() const override;
  BOOL IsEqual(const CGXAbstractUserAttribute& other) const override;

  DWORD GetType() const { return m_nType; }

private:
  void FreeValue();
  CString GetText() const;

  DWORD m_nType = typeEmpty;
  union {
    DWORD dwValue;
    LONG lValue;
    double dValue;
    char szShort[8];
    char* pszLong;
    BYTE binary[8];
  } m_value;
  // The text GetValue answers with.
  mutable CString m_sValueText;
};

// How overlong text is shortened in a cell (a code the drawing code interprets).
class CGXEllipseUserAttribute : public CGXAbstractUserAttribute {
  DECLARE_SERIAL(CGXEllipseUserAttribute)

public:
  CGXEllipseUserAttribute() = default;
  explicit CGXEllipseUserAttribute(DWORD nCode) : m_nCode(nCode) {}

  // The code as a WORD.
  void Serialize(CArchive& ar) override;
  CGXAbstractUserAttribute& SetValue(LPCTSTR) override { return *this; }
  CGXAbstractUserAttribute& SetValue(const CString&) override { return *this; }
  LONG GetLongValue() const override { return (LONG)m_nCode; }
  DWORD GetDWordValue() const override { return m_nCode; }
  double GetDoubleValue() const override { return (double)m_nCode; }
  CGXAbstractUserAttribute* Clone() const override;
  BOOL IsEqual(const CGXAbstractUserAttribute& other) const override;

  CGXEllipseUserAttribute& SetEllipseValue(DWORD nCode) {
    m_nCode = nCode;
    return *this;
  }
  DWORD GetEllipseValue() const { return m_nCode; }

private:
  DWORD m_nCode = 0;
};

// The user attributes of one style: owned objects, sorted by id, at most one per id.
class CGXUserAttributeMap : public CObArray {
  DECLARE_SERIAL(CGXUserAttributeMap)

public:
  CGXUserAttributeMap() = default;
  CGXUserAttributeMap(const CGXUserAttributeMap&) = delete;
  CGXUserAttributeMap& operator=(const CGXUserAttributeMap&) = delete;
  ~CGXUserAttributeMap() override;

  // WORD count, then per attribute the object with its class and its WORD id (at most 65535 attributes).
  void Serialize(CArchive& ar) override;

  CGXAbstractUserAttribute* GetAttributeAt(INT_PTR nIndex) const {
    return static_cast<CGXAbstractUserAttribute*>(GetAt(nIndex));
  }
  INT_PTR FindIndex(WORD nId) const;
  const CGXAbstractUserAttribute* FindAttribute(WORD nId) const;
  CGXAbstractUserAttribute* FindAttribute(WORD nId);
  // The map owns the object from now on; one held under the id already is deleted.
  void SetAttributePtr(WORD nId, CGXAbstractUserAttribute* pAttribute);
  // Stores a clone.
  void SetAttribute(WORD nId, const CGXAbstractUserAttribute& attribute);
  // The index the attribute had, -1 when there is none.
  INT_PTR RemoveAttribute(WORD nId);
  BOOL IsEmpty() const { return GetSize() == 0; }
  void DeleteAll();
  void Sort();
  // Style merge modes: 0 take every attribute of other, 1 only ids not here, 2 copy, 3 remove other's ids.
  void ChangeMap(const CGXUserAttributeMap* pOther, int nMode);
  // Each value text under "UA<id>" in the section of the application's profile.
  void WriteProfile(LPCTSTR pszSection) const;
};

void GxReadUserAttributeMap(CArchive& ar, CGXUserAttributeMap*& pMap);
void GxReadUserAttribute(CArchive& ar, CGXAbstractUserAttribute*& pAttribute);

// DWORD -> text; the archive form stores a WORD count, then per entry the key and the text.
class CGXCollMapDWordToString : public CObject, public CGXMapBase<CGXAssocDWord<CString>> {
  DECLARE_SERIAL(CGXCollMapDWordToString)

public:
  explicit CGXCollMapDWordToString(int nBlockSize = 10);
  CGXCollMapDWordToString(const CGXCollMapDWordToString&) = delete;
  CGXCollMapDWordToString& operator=(const CGXCollMapDWordToString&) = delete;
  ~CGXCollMapDWordToString() override;

  // A new zeroed bucket table; entries already present move into it.
  void InitHashTable(UINT nHashSize);
  BOOL Lookup(DWORD key, CString& rValue) const;
  CString& operator[](DWORD key) { return FindOrAdd(HashKey(key), key)->value; }
  void SetAt(DWORD key, LPCTSTR pszValue) { (*this)[key] = pszValue; }
  BOOL RemoveKey(DWORD key) { return Remove(HashKey(key), key); }
  void GetNextAssoc(POSITION& rPos, DWORD& rKey, CString& rValue) const;

  // More than 65535 entries raise the archive exception instead of writing a count that would not read back.
  void Serialize(CArchive& ar) override;

private:
  UINT HashKey(DWORD key) const { return (key >> 4) % m_map.m_nHashTableSize; }
};
