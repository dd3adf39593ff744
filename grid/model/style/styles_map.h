// CGXStylesMap: the base styles a grid's styles refer to by id, the display names of the cell-control types
// and the registered user attributes with their default styles.
#pragma once
#include "platform/collections/maps.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CGXStyle;

class CGXStylesMap : public CObject {
  DECLARE_SERIAL(CGXStylesMap)

public:
  // One registered base style; the entry owns its style.
  struct BaseStyleEntry {
    BaseStyleEntry() = default;
    BaseStyleEntry(const BaseStyleEntry&) = delete;
    BaseStyleEntry& operator=(const BaseStyleEntry&) = delete;
    ~BaseStyleEntry();
    WORD m_wStyleId = 0;
    UINT m_nResourceId = 0;  // 0 when registered by name
    CString m_sName;
    CGXStyle* m_pStyle = nullptr;
    DWORD m_dwFlags = 0;  // 1 for the library's standard styles
  };
  // One registered user attribute with its default style (owned, of the map's style class).
  struct UserAttributeEntry {
    UserAttributeEntry() = default;
    UserAttributeEntry(const UserAttributeEntry&) = delete;
    UserAttributeEntry& operator=(const UserAttributeEntry&) = delete;
    ~UserAttributeEntry();
    WORD m_nId = 0;
    CString m_sName;
    CGXStyle* m_pStyle = nullptr;
  };

  explicit CGXStylesMap(CRuntimeClass* pStyleClass = nullptr);
  CGXStylesMap(const CGXStylesMap& other);
  ~CGXStylesMap() override;
  CGXStylesMap& operator=(const CGXStylesMap& other);

  void Serialize(CArchive& ar) override;
  virtual void WriteProfile();
  virtual BOOL ReadProfile();

  WORD RegisterBaseStyle(UINT nResourceId, const CGXStyle& style, DWORD dwFlags = 0);
  WORD RegisterBaseStyleByName(LPCTSTR pszName, const CGXStyle& style, DWORD dwFlags = 0);
  void StoreBaseStyle(WORD wStyleId, const CGXStyle& style, LPCTSTR pszName, UINT nResourceId, DWORD dwFlags);
  BOOL LookupStyle(WORD wStyleId, CGXStyle*& pStyle) const;
  WORD GetBaseStyleId(UINT nResourceId) const;
  WORD GetBaseStyleIdByName(LPCTSTR pszName) const;
  // The entry's name (null when the id is not registered) and its resource id.
  LPCTSTR GetStyleName(WORD wStyleId, UINT& nResourceId) const;
  // Walks the base styles in the order of the names map.
  POSITION GetStartPosition() const;
  void GetNextBaseStyle(POSITION& pos, WORD& wStyleId, CString& sName, UINT& nResourceId,
                        const CGXStyle*& pStyle) const;

  // Registers a control type under the string resource of its id; a missing string throws CResourceException.
  void AddControl(WORD nControlId);
  // Registers a user attribute under the string resource of its id with a copy of the given default style.
  void AddUserAttribute(WORD nAttributeId, const CGXStyle* pDefaultStyle = nullptr);
  CMapWordToPtr& GetUserAttributeMap() { return m_UserAttrInfoMap; }
  const CMapWordToPtr& GetUserAttributeMap() const { return m_UserAttrInfoMap; }
  // The display name of a control type, null when it is not registered.
  LPCTSTR GetControlName(WORD nControlId) const;
  const CMapWordToPtr& GetControlNameMap() const { return m_ControlNameMap; }

  void CreateStandardBaseStyles();
  void RemoveAllBaseStyles();
  void RemoveAllControls();
  void DeleteAll();

  CGXStyle* CreateStyle() const;
  // Copies an entry, cloning its style.
  static BaseStyleEntry* CopyBaseStyleEntry(const BaseStyleEntry& entry);

  WORD m_wStyleStandard = 0;
  WORD m_wStyleColHeader = 0;
  WORD m_wStyleRowHeader = 0;
  CRuntimeClass* m_pStyleClass;
  CMapWordToPtr m_BaseStyleMap;        // style id -> BaseStyleEntry*
  CMapWordToPtr m_OwnedObjectMap;      // id -> owned CObject*
  CMapWordToPtr m_ResourceIdMap;       // string-resource id -> style id
  CMapStringToPtr m_NameMap;           // name -> style id
  WORD m_wNextStyleId = 0;
  CMapWordToPtr m_ControlNameMap;      // control id -> owned CString*
  CMapWordToPtr m_UserAttrInfoMap;     // attribute id -> UserAttributeEntry*
  CString m_sSection;

private:
  BaseStyleEntry* FindEntry(WORD wStyleId) const;
};

// Deletes every value of a word map as a T and empties the map.
template <class T>
void GxDeleteWordMapValues(CMapWordToPtr& map) {
  POSITION pos = map.GetStartPosition();
  while (pos) {
    WORD key;
    void* value;
    map.GetNextAssoc(pos, key, value);
    delete static_cast<T*>(value);
  }
  map.RemoveAll();
}

// Reads a styles map object with its class from an archive.
CArchive& GxReadStylesMap(CArchive& ar, CGXStylesMap*& pStylesMap);
