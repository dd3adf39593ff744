/*
 * Derives a menu item's mnemonic from its text by looking at the first '&' and lower-casing what
 * follows.
 */
#include "toolkit/frames/menus/bmp_menu_item_info.h"

#include <cctype>

IMPLEMENT_DYNAMIC(SECBmpMenuItemInfo, CObject)

char SECBmpMenuItemInfo::MnemonicOf(const CString& strText) {
  int amp = strText.Find('&');
  if (amp < 0 || amp + 1 >= strText.GetLength()) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(strText[amp + 1])));
}
