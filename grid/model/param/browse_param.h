// CGXBrowseParam: the parameter object of a browse grid, the grid parameter object with the browse settings.
#pragma once
#include "grid/model/param/param.h"

class CGXBrowseParam : public CGXGridParam {
  DECLARE_SERIAL(CGXBrowseParam)

public:
  enum : WORD { nVersion = 2 };

  // One record of the browse grid's record table; the record owns its object.
  struct Record {
    CString m_sName;
    CObject* m_pObject = nullptr;
  };

  CGXBrowseParam();
  ~CGXBrowseParam() override;

  // After the base part: WORD version 2, the one-byte setting, from version 2 on the owned object with its class.
  void Serialize(CArchive& ar) override;
  // The base copy, then the four settings and the limit.
  virtual CGXBrowseParam& operator=(const CGXBrowseParam& other);
  using CGXGridParam::operator=;

  DWORD m_anSettings[4] = {0, 0, 255, 1};
  DWORD m_anWords[2] = {};
  BOOL m_bByteSetting = FALSE;
  CDWordArray m_adwArray1;
  CDWordArray m_adwArray2;
  CPtrArray* m_paRecords = nullptr;  // Record*, owned
  DWORD m_anWords2[3] = {};
  CObject* m_pOwnedObject = nullptr;
  LONG m_anWords3[3] = {1, -1, -1};
  // The original left these unset; here they start at 0.
  DWORD m_anWords4[3] = {};
  DWORD m_nLimit = 0x7FFFFFFF;
  CObject* m_pArchivedObject = nullptr;
};
