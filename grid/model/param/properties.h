// CGXProperties: grid-wide display and print settings, named colours, user properties and the page header and
// footer, shared by the grids of one parameter object.
#pragma once
#include "grid/model/param/data.h"
#include "grid/model/style/style.h"
#include "platform/collections/arrays.h"
#include "platform/collections/maps.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CDC;
class CDocument;
class CGXGridParam;
class CGXStylesMap;
class CPrintInfo;
class GX_LIBRARY_STATE;

class CGXProperties : public CObject {
  DECLARE_SERIAL(CGXProperties)

public:
  // One user property: a named style under a 16-bit id; the entry owns its style.
  struct UserPropertyEntry {
    UserPropertyEntry() = default;
    UserPropertyEntry(const UserPropertyEntry&) = delete;
    UserPropertyEntry& operator=(const UserPropertyEntry&) = delete;
    ~UserPropertyEntry() { delete m_pStyle; }
    WORD m_nId = 0;
    CString m_sName;
    CGXStyle* m_pStyle = nullptr;
  };

  CGXProperties();
  CGXProperties(const CGXProperties& other);
  ~CGXProperties() override;
  CGXProperties& operator=(const CGXProperties& other);

  void Serialize(CArchive& ar) override;
  virtual void AddDefaultUserProperties();
  virtual void WriteProfile();
  virtual BOOL ReadProfile();
  // The text with every token replaced by its value, through the print implementation of the first grid.
  virtual CString SubstTokenText(const CString& sText);
  virtual CString GetTokenValue(int nToken, CString& sRest);

  int AddColor(LPCTSTR pszName, COLORREF color);
  int AddColorById(WORD nStringId, COLORREF color);
  COLORREF GetColor(int nIndex) const;
  int GetColorCount() const { return (int)m_adwColors.GetSize(); }
  int AddToken(LPCTSTR pszToken);
  void AddUserProperty(WORD nId, const CGXStyle& style);
  // The style of a user property; the default (empty) style when the id is not defined.
  // The user property that names the current cell's frame style ("Invert Thin.", "Thin Border.", ...).
  enum : WORD { GX_PROPERTY_CURRENT_CELL_FRAME = 51005 };

  const CGXStyle& GetUserProperty(WORD nId) const;
  CMapWordToPtr& GetUserPropertyMap() { return m_UserPropertyMap; }

  void PrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo, CDocument* pDoc, CGXGridParam* pParam);
  int CalcHeaderFooterHeight(CDC* pDC, CGXData* pData, CGXStylesMap* pStylesMap);
  void PrintHeaderFooter(CDC* pDC, CPrintInfo* pInfo, CRect rect, CGXData* pData, CGXStylesMap* pStylesMap);
  // A leading "{...}": returns what stands between the braces and removes it with them from the text.
  CString GetTokenArgs(CString& sRest);

  // Deletes the user properties and the colour tables.
  void DeleteContents();

  GX_LIBRARY_STATE* m_pAppData;
  CString m_asChoiceText[5];
  CGXStyle m_styleDefaultUserProperty;
  CStringArray m_asTokenNames;
  CStringArray m_asTokenValues;
  CMapWordToPtr m_UserPropertyMap;  // id -> UserPropertyEntry*
  BOOL m_b3dHeader = TRUE;
  BOOL m_bVerticalLines = TRUE;
  BOOL m_bHorizontalLines = TRUE;
  BOOL m_bMarkRowHeader = TRUE;
  BOOL m_bMarkColHeader = TRUE;
  BOOL m_bOption = FALSE;  // neither archived nor in the profile
  CString m_sSection;
  CStringArray m_asColorNames;
  CDWordArray m_adwColors;
  int m_nScale = 100;
  // Margins in display pixels; the profile lists them top, left, bottom, right.
  int m_nBottomMargin = 0;
  int m_nLeftMargin = 0;
  int m_nTopMargin = 0;
  int m_nRightMargin = 0;
  BOOL m_bCenterHorizontal = TRUE;
  BOOL m_bCenterVertical = FALSE;
  BOOL m_bPrintColHeaders = TRUE;
  BOOL m_bPrintHorzLines = TRUE;
  BOOL m_bPrintRowHeaders = TRUE;
  BOOL m_bPrintVertLines = TRUE;
  int m_nPageOrder = 0;
  BOOL m_bBlackWhite = TRUE;
  BOOL m_bPrintFrame = TRUE;
  int m_nDistHeader = 0;  // display pixels
  int m_nDistFooter = 0;
  int m_nFirstPage = -1;  // start page numbering; -1 counts from the first printed page
  CGXData m_dataFooter;
  CGXData m_dataHeader;
  CDWordArray m_adwArray1;
  CDWordArray m_adwArray2;
  WORD m_wWord1 = 0;
  WORD m_wWord2 = 0;

private:
  // The print implementation of the first grid registered under these properties, null without one.
  class CGXAbstractGridPrintImp* GetPrintImp();
};

// Reads a properties object with its class from an archive.
CArchive& GxReadProperties(CArchive& ar, CGXProperties*& pProperties);
