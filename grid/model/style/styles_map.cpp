/*
 * Keeps the numbered base styles of a grid, plus the control names and user attributes registered
 * beside them. Registering a style turns a string-resource id or a name into a WORD style id, and
 * StoreBaseStyle then files a clone under that id, so callers keep their own style. Lookups go
 * from the id back to the entry and hand out pointers that the map still owns. Copying, archiving
 * and profile access are passed to helpers found in the library state and do nothing when the
 * helper is absent.
 */
#include "grid/model/style/styles_map.h"

#include "grid/model/state/feature_imps.h"
#include "grid/model/style/font.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/store_feature_imps.h"
#include "grid/model/style/style.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXStylesMap, CObject, 0)

namespace {

// Style ids are stored in the pointer maps as the pointer value itself, so m_NameMap and
// m_ResourceIdMap own nothing and their values must not be dereferenced or deleted.
WORD ToWord(void* p) { return (WORD)(UINT_PTR)p; }
void* FromWord(WORD w) { return (void*)(UINT_PTR)w; }

// String ids of the three standard base styles.
constexpr UINT kStandardStyleId = 52768;
constexpr UINT kRowHeaderStyleId = 52769;
constexpr UINT kColHeaderStyleId = 52770;
constexpr WORD kHeaderControlId = 52520;
// The top byte is 254 minus the system colour index: 0xEF is 239, and 254 - 239 = 15.
constexpr COLORREF kButtonFaceColor = 0xEF000000;  // system colour 15

}  // namespace

CGXStylesMap::BaseStyleEntry::~BaseStyleEntry() { delete m_pStyle; }

CGXStylesMap::UserAttributeEntry::~UserAttributeEntry() { delete m_pStyle; }

CGXStylesMap::CGXStylesMap(CRuntimeClass* pStyleClass)
    : m_pStyleClass(pStyleClass ? pStyleClass : RUNTIME_CLASS(CGXStyle)),
      m_BaseStyleMap(10),
      m_OwnedObjectMap(10),
      m_ResourceIdMap(10),
      m_NameMap(10),
      m_ControlNameMap(10),
      m_UserAttrInfoMap(10),
      m_sSection("Styles") {}

CGXStylesMap::CGXStylesMap(const CGXStylesMap& other) : CGXStylesMap(other.m_pStyleClass) {
  m_sSection.Empty();
  *this = other;
}

CGXStylesMap::~CGXStylesMap() { DeleteAll(); }

CGXStylesMap& CGXStylesMap::operator=(const CGXStylesMap& other) {
  if (CGXAbstractGridParamCopyOperatorImp* imp = GXGetLibraryState()->m_pParamCopyOperatorImp)
    imp->CopyStylesMap(*this, other);
  return *this;
}

void CGXStylesMap::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = GXGetLibraryState()->m_pDocSerializeImp) imp->SerializeStylesMap(this, ar);
}

void CGXStylesMap::WriteProfile() {
  if (CGXAbstractGridProfileImp* imp = GXGetLibraryState()->m_pProfileImp) imp->WriteStylesMap(this);
}

BOOL CGXStylesMap::ReadProfile() {
  CGXAbstractGridProfileImp* imp = GXGetLibraryState()->m_pProfileImp;
  return imp ? imp->ReadStylesMap(this) : FALSE;
}

CGXStyle* CGXStylesMap::CreateStyle() const {
  CObject* p = m_pStyleClass->CreateObject();
  // DYNAMIC_DOWNCAST gives null both for a failed creation and for an object of another class, and
  // the delete below covers both.
  CGXStyle* style = DYNAMIC_DOWNCAST(CGXStyle, p);
  if (!style) {
    // A style class that cannot make a CGXStyle falls back to the plain style.
    delete p;
    style = new CGXStyle;
  }
  return style;
}

CGXStylesMap::BaseStyleEntry* CGXStylesMap::FindEntry(WORD wStyleId) const {
  void* p = nullptr;
  return m_BaseStyleMap.Lookup(wStyleId, p) ? static_cast<BaseStyleEntry*>(p) : nullptr;
}

CGXStylesMap::BaseStyleEntry* CGXStylesMap::CopyBaseStyleEntry(const BaseStyleEntry& entry) {
  BaseStyleEntry* copy = new BaseStyleEntry;
  copy->m_wStyleId = entry.m_wStyleId;
  copy->m_nResourceId = entry.m_nResourceId;
  copy->m_sName = entry.m_sName;
  copy->m_dwFlags = entry.m_dwFlags;
  copy->m_pStyle = entry.m_pStyle ? entry.m_pStyle->Clone() : nullptr;
  return copy;
}

// A known resource id keeps its style id, so references by id still reach the style; an unknown
// one takes the next number. A missing string gives a name built from the resource id, such as
// UA52768.
WORD CGXStylesMap::RegisterBaseStyle(UINT nResourceId, const CGXStyle& style, DWORD dwFlags) {
  CString name;
  if (!name.LoadString(nResourceId)) name.Format("UA%u", nResourceId);
  WORD id;
  void* p = nullptr;
  if (m_ResourceIdMap.Lookup((WORD)nResourceId, p)) {
    id = ToWord(p);
  } else {
    id = m_wNextStyleId++;
    m_ResourceIdMap.SetAt((WORD)nResourceId, FromWord(id));
  }
  m_NameMap.SetAt(name, FromWord(id));
  StoreBaseStyle(id, style, name, nResourceId, dwFlags);
  return id;
}

WORD CGXStylesMap::RegisterBaseStyleByName(LPCTSTR pszName, const CGXStyle& style, DWORD dwFlags) {
  WORD id;
  void* p = nullptr;
  if (m_NameMap.Lookup(pszName, p)) {
    id = ToWord(p);
  } else {
    id = m_wNextStyleId++;
    m_NameMap.SetAt(pszName, FromWord(id));
  }
  StoreBaseStyle(id, style, pszName, 0, dwFlags);
  return id;
}

void CGXStylesMap::StoreBaseStyle(WORD wStyleId, const CGXStyle& style, LPCTSTR pszName, UINT nResourceId,
                                  DWORD dwFlags) {
  // Registering an id again replaces only the style; the entry keeps its first name, resource id
  // and flags. The clone is made before the old style is deleted because the argument may be that
  // same style, obtained through LookupStyle.
  if (BaseStyleEntry* entry = FindEntry(wStyleId)) {
    CGXStyle* old = entry->m_pStyle;
    entry->m_pStyle = style.Clone();
    delete old;
    return;
  }
  BaseStyleEntry* entry = new BaseStyleEntry;
  entry->m_wStyleId = wStyleId;
  entry->m_nResourceId = nResourceId;
  entry->m_sName = pszName;
  entry->m_pStyle = style.Clone();
  entry->m_dwFlags = dwFlags;
  m_BaseStyleMap.SetAt(wStyleId, entry);
}

// Leaves pStyle untouched when the id is unknown. The pointer belongs to the entry and is gone
// once the id is registered again or the base styles are removed.
BOOL CGXStylesMap::LookupStyle(WORD wStyleId, CGXStyle*& pStyle) const {
  BaseStyleEntry* entry = FindEntry(wStyleId);
  if (!entry) return FALSE;
  pStyle = entry->m_pStyle;
  return TRUE;
}

WORD CGXStylesMap::GetBaseStyleId(UINT nResourceId) const {
  void* p = nullptr;
  return m_ResourceIdMap.Lookup((WORD)nResourceId, p) ? ToWord(p) : 0;
}

WORD CGXStylesMap::GetBaseStyleIdByName(LPCTSTR pszName) const {
  void* p = nullptr;
  return m_NameMap.Lookup(pszName, p) ? ToWord(p) : 0;
}

LPCTSTR CGXStylesMap::GetStyleName(WORD wStyleId, UINT& nResourceId) const {
  BaseStyleEntry* entry = FindEntry(wStyleId);
  nResourceId = entry ? entry->m_nResourceId : 0;
  return entry ? (LPCTSTR)entry->m_sName : nullptr;
}

POSITION CGXStylesMap::GetStartPosition() const { return m_NameMap.GetStartPosition(); }

// pos must be non-null on entry and becomes null after the last name. The name map gives only the
// id, so the entry is looked up for the rest, and pStyle is null if no entry has that id.
void CGXStylesMap::GetNextBaseStyle(POSITION& pos, WORD& wStyleId, CString& sName, UINT& nResourceId,
                                    const CGXStyle*& pStyle) const {
  void* p = nullptr;
  m_NameMap.GetNextAssoc(pos, sName, p);
  wStyleId = ToWord(p);
  BaseStyleEntry* entry = FindEntry(wStyleId);
  nResourceId = entry ? entry->m_nResourceId : 0;
  pStyle = entry ? entry->m_pStyle : nullptr;
}

// The string is loaded before anything is allocated or stored, so a throw leaves the map as it
// was.
void CGXStylesMap::AddControl(WORD nControlId) {
  void* p = nullptr;
  if (m_ControlNameMap.Lookup(nControlId, p)) return;
  CString name;
  if (!name.LoadString(nControlId)) AfxThrowResourceException();
  m_ControlNameMap.SetAt(nControlId, new CString(name));
}

LPCTSTR CGXStylesMap::GetControlName(WORD nControlId) const {
  void* p = nullptr;
  return m_ControlNameMap.Lookup(nControlId, p) ? (LPCTSTR) * static_cast<CString*>(p) : nullptr;
}

void CGXStylesMap::AddUserAttribute(WORD nAttributeId, const CGXStyle* pDefaultStyle) {
  void* p = nullptr;
  // The first registration wins: a later call for the same id ignores its default style.
  if (m_UserAttrInfoMap.Lookup(nAttributeId, p)) return;
  CString name;
  if (!name.LoadString(nAttributeId)) AfxThrowResourceException();
  UserAttributeEntry* entry = new UserAttributeEntry;
  entry->m_nId = nAttributeId;
  entry->m_sName = name;
  entry->m_pStyle = CreateStyle();
  if (pDefaultStyle) entry->m_pStyle->CopyFrom(*pDefaultStyle);
  m_UserAttrInfoMap.SetAt(nAttributeId, entry);
}

void CGXStylesMap::CreateStandardBaseStyles() {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  const BOOL nullPenHeaders = state->m_bHeaderNullPens && state->m_bHeaderNullPensEnabled;
  // One scratch style serves all three registrations, since each stores a clone. Free clears it in
  // between so that the font and alignment of one do not reach the next. On a new map the ids come
  // out as 0 for standard, 1 for column header and 2 for row header.
  CGXStyle* style = CreateStyle();

  style->SetDefault();
  CGXFont font;
  font.SetDefault().SetSize(8);
  style->SetFont(font, gxOverride);
  m_wStyleStandard = RegisterBaseStyle(kStandardStyleId, *style, 1);

  style->Free();
  if (nullPenHeaders) style->SetBorders(-1, CGXPen().SetStyle(PS_NULL));
  style->SetFont(CGXFont().SetBold(TRUE), gxOverride);
  style->SetInterior(CGXBrush().Set(BS_SOLID, kButtonFaceColor, 0));
  style->SetHorizontalAlignment(DT_CENTER);
  style->SetVerticalAlignment(DT_VCENTER);
  style->SetControlId(kHeaderControlId);
  m_wStyleColHeader = RegisterBaseStyle(kColHeaderStyleId, *style, 1);

  style->Free();
  if (nullPenHeaders) style->SetBorders(-1, CGXPen().SetStyle(PS_NULL));
  style->SetControlId(kHeaderControlId);
  style->SetInterior(CGXBrush().Set(BS_SOLID, kButtonFaceColor, 0));
  m_wStyleRowHeader = RegisterBaseStyle(kRowHeaderStyleId, *style, 1);

  delete style;
}

void CGXStylesMap::RemoveAllBaseStyles() {
  // The values are void pointers, so the template argument must match the type they were created
  // as, or the wrong destructor would run.
  GxDeleteWordMapValues<BaseStyleEntry>(m_BaseStyleMap);
  m_NameMap.RemoveAll();
  GxDeleteWordMapValues<CObject>(m_OwnedObjectMap);
  m_wNextStyleId = 0;
}

void CGXStylesMap::RemoveAllControls() { GxDeleteWordMapValues<CString>(m_ControlNameMap); }

void CGXStylesMap::DeleteAll() {
  RemoveAllBaseStyles();
  RemoveAllControls();
  GxDeleteWordMapValues<UserAttributeEntry>(m_UserAttrInfoMap);
}

CArchive& GxReadStylesMap(CArchive& ar, CGXStylesMap*& pStylesMap) { return ar >> pStylesMap; }
