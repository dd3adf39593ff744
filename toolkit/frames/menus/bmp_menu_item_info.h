// The record a bitmap menu keeps for each item it made owner-drawn.
#pragma once
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class SECBmpMenuItemInfo : public CObject {
  DECLARE_DYNAMIC(SECBmpMenuItemInfo)
public:
  UINT m_nID = 0;         // the command; 0xFFFFFFFF for a separator record
  CString m_strText;      // as the menu held it: '&' marks and, behind a tab, the accelerator text
  char m_cMnemonic = 0;   // lower case; 0 when the text has none
  BOOL m_bBold = FALSE;   // the menu's default item

  // The character after the first '&' that has one, lower-cased; 0 when there is none.
  static char MnemonicOf(const CString& strText);
};
