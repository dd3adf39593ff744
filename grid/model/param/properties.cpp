/*
 * Sets up and keeps the display, print, colour and user-property settings that grids share. The
 * constructor fills in the defaults; copying, archiving and the profile go to feature objects of
 * the library state, and such a call does nothing when its object is absent. Replacing tokens and
 * drawing page headers and footers need the print implementation of the first grid registered
 * under the properties; without one they give empty text, a height of 0 or no output.
 */
#include "grid/model/param/properties.h"

#include <cmath>

#include "grid/model/state/feature_imps.h"
#include "grid/model/style/font.h"
#include "grid/model/style/font_state.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/store_feature_imps.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/base/color.h"

IMPLEMENT_SERIAL(CGXProperties, CObject, 0)

namespace {

// x inches in display pixels; 0.51 is added before truncation.
int Inches(double x) { return (int)(x * GXGetFontState()->m_nLogPixelsX + 0.51); }

// A system colour in the library's encoding: 254 - index in the top byte over the colour's present value.
COLORREF SystemColorCode(int nIndex) { return ((COLORREF)(254 - nIndex) << 24) | (LookupSysColor(nIndex) & 0xFFFFFF); }

// A missing resource still gives a distinct name, such as COLOR52232 for id 52232. AddColor needs
// that, because it takes two equal names for one colour.
CString LoadStringOr(UINT nId, LPCTSTR pszFallbackFormat) {
  CString s;
  if (!s.LoadString(nId)) s.Format(pszFallbackFormat, nId);
  return s;
}

}  // namespace

// Resource ids of the frame style names (in choice order) and of the default colours' names.
enum : UINT {
  kInvertThinText = 51006,
  kInvertThickText = 51007,
  kThinBorderText = 51008,
  kThickBorderText = 51009,
  kNoBorderText = 20059,
  kGrayTextColorName = 52232,
  kCaptionColorName = 52233,
  kRedColorName = 52234,
  kButtonFaceColorName = 52235,
  kSecondRedColorName = 52236,
};

CGXProperties::CGXProperties() : m_pAppData(GXGetLibraryState()), m_UserPropertyMap(10), m_sSection("Grid") {
  static const UINT choiceIds[5] = {kInvertThinText, kInvertThickText, kThinBorderText, kThickBorderText, kNoBorderText};
  for (int i = 0; i < 5; ++i) m_asChoiceText[i].LoadString(choiceIds[i]);
  for (LPCTSTR token : {"$F", "$A", "$P", "$N", "$D", "$R"}) m_asTokenNames.Add(token);

  // System colours 17 (grey text), 2 (active caption) and 15 (button face) follow the colour scheme.
  AddColorById(kGrayTextColorName, SystemColorCode(17));
  AddColorById(kCaptionColorName, SystemColorCode(2));
  AddColorById(kRedColorName, RGB(255, 0, 0));
  AddColorById(kSecondRedColorName, RGB(255, 0, 0));
  // 254 - 15 is 239, so a button face of RGB(192, 192, 192) is stored as 0xEFC0C0C0. The order of
  // these calls fixes the indexes that GetColor takes, 0 to 4 while the five names differ.
  AddColorById(kButtonFaceColorName, SystemColorCode(15));

  // At 96 pixels per inch, 1.5 gives 144.51, cut to 144, and 0.4 gives 38.91, cut to 38.
  m_nBottomMargin = Inches(1.5);
  m_nLeftMargin = Inches(1.0);
  m_nTopMargin = Inches(1.5);
  m_nRightMargin = Inches(1.0);
  m_nDistHeader = Inches(0.4);
  m_nDistFooter = Inches(0.4);

  // Row 1 of each store is one line: columns 1, 2 and 3 are its left, centre and right parts.
  m_dataFooter.StoreRowCount(10);
  m_dataFooter.StoreColCount(3);
  m_dataFooter.StoreStyleRowCol(1, 1, &CGXStyle().SetValue("$D"), gxCopy);
  m_dataFooter.StoreStyleRowCol(1, 3, &CGXStyle().SetValue("$P/$N"), gxCopy);
  m_dataHeader.StoreRowCount(10);
  m_dataHeader.StoreColCount(3);
  CGXStyle title;
  title.SetValue("$R").SetFont(CGXFont().SetSize(16).SetBold(TRUE), gxOverride);
  m_dataHeader.StoreStyleRowCol(1, 2, &title, gxCopy);

  // Comes after the choice texts are loaded, because the list is built from them. A virtual call
  // in a constructor runs this class's version, so an override in a derived class is not used
  // here.
  AddDefaultUserProperties();
}

// The members start with their plain defaults, without the other constructor's colours and
// margins; the rest is left to the assignment and its copy object.
CGXProperties::CGXProperties(const CGXProperties& other) : m_pAppData(GXGetLibraryState()), m_UserPropertyMap(10) {
  *this = other;
}

CGXProperties::~CGXProperties() { DeleteContents(); }

CGXProperties& CGXProperties::operator=(const CGXProperties& other) {
  if (CGXAbstractGridParamCopyOperatorImp* imp = m_pAppData->m_pParamCopyOperatorImp) imp->CopyProperties(*this, other);
  return *this;
}

void CGXProperties::DeleteContents() {
  m_asColorNames.RemoveAll();
  m_adwColors.RemoveAll();
  // The map holds untyped pointers, so the entry type must be named here for the destructor that
  // deletes each style to run.
  GxDeleteWordMapValues<UserPropertyEntry>(m_UserPropertyMap);
}

void CGXProperties::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = m_pAppData->m_pDocSerializeImp) imp->SerializeProperties(this, ar);
}

void CGXProperties::AddDefaultUserProperties() {
  CString choices = m_asChoiceText[0];
  for (int i = 1; i < 5; ++i) choices += "\n" + m_asChoiceText[i];
  CGXStyle style;
  style.SetControlId(GX_CONTROL_WND_DROPDOWN_LIST).SetChoicesList(choices).SetValue(m_asChoiceText[0]);
  AddUserProperty(GX_PROPERTY_CURRENT_CELL_FRAME, style);
}

void CGXProperties::WriteProfile() {
  if (CGXAbstractGridProfileImp* imp = m_pAppData->m_pProfileImp) imp->WriteProperties(this);
}

BOOL CGXProperties::ReadProfile() {
  CGXAbstractGridProfileImp* imp = m_pAppData->m_pProfileImp;
  return imp ? imp->ReadProperties(this) : FALSE;
}

CGXAbstractGridPrintImp* CGXProperties::GetPrintImp() {
  // The print implementation is a feature object of the first grid core registered under these properties.
  CGXGridCore* grid = m_pAppData ? m_pAppData->GetFirstGridOf(this) : nullptr;
  return grid && m_pAppData->m_pfnGetGridPrintImp ? m_pAppData->m_pfnGetGridPrintImp(grid) : nullptr;
}

CString CGXProperties::SubstTokenText(const CString& sText) {
  CString result;
  // Without a print implementation the result is empty, not the text that was passed in.
  if (CGXAbstractGridPrintImp* imp = GetPrintImp()) imp->SubstTokenText(result, this, sText);
  return result;
}

CString CGXProperties::GetTokenValue(int nToken, CString& sRest) {
  CString result;
  if (CGXAbstractGridPrintImp* imp = GetPrintImp()) imp->GetTokenValue(result, this, nToken, sRest);
  return result;
}

CString CGXProperties::GetTokenArgs(CString& sRest) {
  CString result;
  if (CGXAbstractGridPrintImp* imp = GetPrintImp()) return imp->GetTokenArgument(result, this, sRest);
  // The same rule the print implementation applies; it needs no grid.
  if (sRest.GetLength() > 0 && sRest[0] == '{') {
    // For {abc}def the brace is found at 4, so the result is abc and def remains. Without a
    // closing brace the result is empty and the text stays as it was.
    int close = sRest.Find('}');
    if (close > 0) {
      result = sRest.Mid(1, close - 1);
      sRest = sRest.Mid(close + 1);
    }
  }
  return result;
}

void CGXProperties::PrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo, CDocument* pDoc, CGXGridParam* pParam) {
  if (CGXAbstractGridPrintImp* imp = GetPrintImp()) imp->PrintHeaderAndFooter(this, pDC, pInfo, pDoc, pParam);
}

int CGXProperties::CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap) {
  CGXAbstractGridPrintImp* imp = GetPrintImp();
  return imp ? imp->CalcHeaderFooterHeight(this, pDC, pData, pStylesMap) : 0;
}

void CGXProperties::PrintHeaderFooter(CDC* pDC, CPrintInfo* pInfo, CRect rect, CGXData* pData,
                                      CGXStylesMap* pStylesMap) {
  if (CGXAbstractGridPrintImp* imp = GetPrintImp()) imp->DrawHeaderFooter(this, pDC, pInfo, rect, pData, pStylesMap);
}

int CGXProperties::AddColor(LPCTSTR pszName, COLORREF color) {
  // A known name returns its index and keeps its old colour; the new value is ignored. A new name
  // goes into both arrays together, so one index serves the name and the colour.
  for (INT_PTR i = 0; i < m_asColorNames.GetSize(); ++i)
    if (m_asColorNames[i] == pszName) return (int)i;
  m_asColorNames.Add(pszName);
  return (int)m_adwColors.Add(color);
}

int CGXProperties::AddColorById(WORD nStringId, COLORREF color) {
  return AddColor(LoadStringOr(nStringId, "COLOR%u"), color);
}

COLORREF CGXProperties::GetColor(int nIndex) const {
  // An index out of range gives 0, the same value as black.
  return nIndex >= 0 && nIndex < m_adwColors.GetSize() ? m_adwColors[nIndex] : 0;
}

int CGXProperties::AddToken(LPCTSTR pszToken) { return (int)m_asTokenNames.Add(pszToken); }

void CGXProperties::AddUserProperty(WORD nId, const CGXStyle& style) {
  void* p = nullptr;
  if (m_UserPropertyMap.Lookup(nId, p)) {
    UserPropertyEntry* entry = static_cast<UserPropertyEntry*>(p);
    CGXStyle* old = entry->m_pStyle;
    // The new style is cloned before the old one is deleted, as the caller may pass the very style
    // that GetUserProperty returned for this id. The entry and its name stay.
    entry->m_pStyle = style.Clone();
    delete old;
    return;
  }
  UserPropertyEntry* entry = new UserPropertyEntry;
  entry->m_nId = nId;
  entry->m_sName = LoadStringOr(nId, "USERPROP%u");
  entry->m_pStyle = style.Clone();
  m_UserPropertyMap.SetAt(nId, entry);
}

const CGXStyle& CGXProperties::GetUserProperty(WORD nId) const {
  void* p = nullptr;
  // The reference points to the entry's own style and goes stale when AddUserProperty replaces
  // that style or DeleteContents runs.
  if (m_UserPropertyMap.Lookup(nId, p)) return *static_cast<UserPropertyEntry*>(p)->m_pStyle;
  return m_styleDefaultUserProperty;
}

CArchive& GxReadProperties(CArchive& ar, CGXProperties*& pProperties) { return ar >> pProperties; }
