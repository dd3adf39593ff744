/*
 * Turns the text items of popup menus into owner-drawn ones with an image column, then measures
 * and draws them and answers their mnemonic keys. OnInitMenuPopup starts it: each converted item
 * gets a record whose address becomes the item's data, and m_menuMap keeps the records by menu
 * handle. OnMeasureItem, OnDrawItem and OnMenuChar find the record again through that data and
 * leave items without one alone. PurgeMenuInfo, run at idle and on setting changes, drops records
 * that no item uses, and the destructor gives converted items their text back before it deletes
 * the records.
 */
#include "toolkit/frames/menus/bmp_menu_plugin.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/bitmaps/transparent_blt.h"
#include "platform/menus/menu.h"
#include "platform/resources/resource.h"
#include "platform/theme/theme.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "toolkit/foundation/sec_sys_color_bitmap.h"
#include "toolkit/frames/base/menu_colors.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"

namespace {

constexpr UINT kSeparatorId = 0xFFFFFFFF;
constexpr UINT kToolkitCheckBitmap = 20525;  // the toolkit's own check mark; not among this program's resources

// The range of the window menu's commands, SC_CLOSE (0xF060) for one. OnInitMenuPopup leaves such
// items unconverted.
bool IsSystemCommand(UINT nID) { return nID >= 0xF000 && nID <= 0xFEFF; }

bool VisualStyles() { return ::IsAppThemed() && ::IsThemeActive(); }

void FillColor(CDC* pDC, const CRect& rc, COLORREF color) {
  if (!rc.IsRectEmpty()) pDC->FillSolidRect(&rc, color);
}

}  // namespace

using zorvik::foundation::SECWndPlugIn;

IMPLEMENT_DYNAMIC(SECBmpMenuPlugIn, SECWndPlugIn)

BEGIN_MESSAGE_MAP(SECBmpMenuPlugIn, SECWndPlugIn)
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_MENUCHAR, &SECBmpMenuPlugIn::OnMenuCharMsg)
  ON_MESSAGE(WM_INITMENUPOPUP, &SECBmpMenuPlugIn::OnInitMenuPopupMsg)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &SECBmpMenuPlugIn::OnIdleUpdateCmdUI)
  ON_WM_SETTINGCHANGE()
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

// ---- records ---------------------------------------------------------------------------------------------------------

SECBmpMenuPlugIn::SECBmpMenuInfo::~SECBmpMenuInfo() {
  // The list owns its records but holds them as plain pointers, so each is deleted here before the
  // list is emptied.
  POSITION pos = m_items.GetHeadPosition();
  while (pos) delete static_cast<SECBmpMenuItemInfo*>(m_items.GetNext(pos));
  m_items.RemoveAll();
}

// Compares addresses and does not dereference data, so a value that another owner stored in its
// item is harmless here and simply finds nothing. Callers use the record this returns, or check
// for one, before they read through an item's data.
SECBmpMenuItemInfo* SECBmpMenuPlugIn::SECBmpMenuInfo::FindRecord(ULONG_PTR data) const {
  if (data == 0) return nullptr;
  POSITION pos = m_items.GetHeadPosition();
  while (pos) {
    auto* rec = static_cast<SECBmpMenuItemInfo*>(m_items.GetNext(pos));
    if (reinterpret_cast<ULONG_PTR>(rec) == data) return rec;
  }
  return nullptr;
}

BOOL SECBmpMenuPlugIn::SECBmpMenuInfo::HasId(UINT nID) const {
  POSITION pos = m_items.GetHeadPosition();
  while (pos)
    if (static_cast<SECBmpMenuItemInfo*>(m_items.GetNext(pos))->m_nID == nID) return TRUE;
  return FALSE;
}

// ---- life ------------------------------------------------------------------------------------------------------------

SECBmpMenuPlugIn::SECBmpMenuPlugIn(BOOL bOwnCheckBitmap) : m_bOwnCheckBitmap(bOwnCheckBitmap) {
  // The hash tables are sized while the maps are still empty, as InitHashTable requires.
  m_menuMap.InitHashTable(17);
  m_foreignItems.InitHashTable(17);
  RefreshMenuColors();
  if (m_bOwnCheckBitmap) {
    // One radio dot serves every plug-in: made by the first, deleted by the last.
    SECAddRadioDotUser();
    // Remembered so that the destructor gives back exactly the one use counted here; a plug-in
    // that did not register must not release the shared dot.
    m_bRadioDotUser = true;
    if (SECGetRadioDotBitmap() == nullptr) CreateRadioDotBitmap();
  }
  m_pBmpMgr = new SECBmpMgr;
  m_pBmpMgr->SetKeepBoth(TRUE);
}

SECBmpMenuPlugIn::~SECBmpMenuPlugIn() {
  // Converted items get their text back; foreign items and items that are no longer ours stay as they are.
  ForEachRecordedItem([this](SECBmpMenuInfo* info, int pos, MENUITEMINFO& mii, SECBmpMenuItemInfo* rec) {
    // A null record means that the item's data is not one of this menu's records, so there is no
    // text to restore.
    if (rec == nullptr || IsForeignItem(mii.hSubMenu ? 0 : mii.wID)) return;
    MENUITEMINFO set{};
    set.cbSize = GetMenuItemInfoSize();
    set.fMask = MIIM_TYPE | MIIM_DATA;
    // Without MFT_OWNERDRAW the item is a string again and the system draws it. This has to come
    // before the infos are deleted below: the menu can outlive the plug-in, and its items would
    // otherwise keep pointers to freed records.
    set.fType = mii.fType & ~MFT_OWNERDRAW;
    set.dwTypeData = const_cast<LPTSTR>(static_cast<LPCTSTR>(rec->m_strText));
    set.dwItemData = 0;
    ::SetMenuItemInfo(info->m_hMenu, UINT(pos), TRUE, &set);
  });
  POSITION pos = m_menuMap.GetStartPosition();
  while (pos) {
    HMENU hMenu;
    SECBmpMenuInfo* info;
    m_menuMap.GetNextAssoc(pos, hMenu, info);
    delete info;
  }
  m_menuMap.RemoveAll();
  if (m_pBmpMgr) m_pBmpMgr->Release();
  m_pBmpMgr = nullptr;
  if (m_hDitherBrush) ::DeleteObject(m_hDitherBrush);
  m_hDitherBrush = nullptr;
  if (m_bRadioDotUser) SECReleaseRadioDotBitmap();
}

void SECBmpMenuPlugIn::ForEachRecordedItem(
    const std::function<void(SECBmpMenuInfo*, int, MENUITEMINFO&, SECBmpMenuItemInfo*)>& fn) {
  POSITION pos = m_menuMap.GetStartPosition();
  while (pos) {
    HMENU hMenu;
    SECBmpMenuInfo* info;
    m_menuMap.GetNextAssoc(pos, hMenu, info);
    // A menu can be destroyed between two purges while its entry is still in the map, so the
    // handle is checked before it is used.
    if (!::IsMenu(hMenu)) continue;
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; i++) {
      MENUITEMINFO mii{};
      mii.cbSize = GetMenuItemInfoSize();
      mii.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
      // The callback sees owner-drawn items only, and gets a null record for those whose data
      // belongs to someone else.
      if (!::GetMenuItemInfo(hMenu, UINT(i), TRUE, &mii) || !(mii.fType & MFT_OWNERDRAW)) continue;
      fn(info, i, mii, info->FindRecord(mii.dwItemData));
    }
  }
}

void SECBmpMenuPlugIn::SetBmpMgr(SECBmpMgr* pBmpMgr) {
  if (pBmpMgr == nullptr) return;
  // The new manager is referenced before the old one is released; if both are the same object, the
  // reverse order could drop its last reference.
  pBmpMgr->AddRef();
  if (m_pBmpMgr) m_pBmpMgr->Release();
  m_pBmpMgr = pBmpMgr;
  m_pBmpMgr->SetKeepBoth(TRUE);
}

// The map serves as a set: OnInitMenuPopup stores the ID as its own value, and only whether the
// lookup succeeds matters.
BOOL SECBmpMenuPlugIn::IsForeignItem(UINT nID) const {
  UINT value;
  return m_foreignItems.Lookup(nID, value);
}

SECBmpMenuPlugIn::SECBmpMenuInfo* SECBmpMenuPlugIn::GetMenuInfo(HMENU hMenu) const {
  SECBmpMenuInfo* info = nullptr;
  return m_menuMap.Lookup(hMenu, info) ? info : nullptr;
}

// Without an image manager the sizes fall back to 16 by 15, so the column keeps a usable width.
int SECBmpMenuPlugIn::SmallImageWidth() const { return m_pBmpMgr ? m_pBmpMgr->m_szSmall.cx : 16; }
int SECBmpMenuPlugIn::SmallImageHeight() const { return m_pBmpMgr ? m_pBmpMgr->m_szSmall.cy : 15; }

// ---- fonts -----------------------------------------------------------------------------------------------------------

BOOL SECBmpMenuPlugIn::CreateMenuFont() {
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) return FALSE;
  // The old font goes only after the metrics have been read, so a failed query leaves the previous
  // font in place.
  m_menuFont.DeleteObject();
  return m_menuFont.CreateFontIndirect(&ncm.lfMenuFont);
}

BOOL SECBmpMenuPlugIn::CreateBoldMenuFont() {
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0)) return FALSE;
  ncm.lfMenuFont.lfWeight = FW_BOLD;
  m_boldMenuFont.DeleteObject();
  return m_boldMenuFont.CreateFontIndirect(&ncm.lfMenuFont);
}

// The font is made on first use and again after OnSettingChange has deleted it. The pointer is to
// a member, so the caller must not delete it and must select it out of its DC before the font is
// dropped.
CFont* SECBmpMenuPlugIn::GetMenuFont() {
  if (m_menuFont.GetSafeHandle() == nullptr) CreateMenuFont();
  return &m_menuFont;
}

CFont* SECBmpMenuPlugIn::GetBoldMenuFont() {
  if (m_boldMenuFont.GetSafeHandle() == nullptr) CreateBoldMenuFont();
  return &m_boldMenuFont;
}

// ---- converting ------------------------------------------------------------------------------------------------------

LRESULT SECBmpMenuPlugIn::OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam) {
  OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(lParam), BOOL(HIWORD(lParam)));
  return 0;
}

void SECBmpMenuPlugIn::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu) {
  // The window menu stays with the system and gets no info.
  if (pPopupMenu == nullptr || bSysMenu) return;
  HMENU hMenu = pPopupMenu->GetSafeHmenu();
  if (!::IsMenu(hMenu)) return;
  SECBmpMenuInfo* info = GetMenuInfo(hMenu);
  // The info is made at the first opening and reused at later ones, when just the items added or
  // reset since then are converted.
  if (info == nullptr) {
    info = new SECBmpMenuInfo(hMenu);
    m_menuMap.SetAt(hMenu, info);
  }
  int count = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < count; i++) {
    char text[256] = "";
    // Set up afresh for each item, since GetMenuItemInfo writes the text length into cch and the
    // next call would otherwise see a shortened buffer. The 256 bytes include the terminating
    // null, so a longer text is cut to 255 characters.
    MENUITEMINFO mii{};
    mii.cbSize = GetMenuItemInfoSize();
    mii.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    mii.dwTypeData = text;
    mii.cch = sizeof text;
    if (!::GetMenuItemInfo(hMenu, UINT(i), TRUE, &mii)) continue;
    // An item that opens a submenu is recorded under ID 0, and the other methods that test for
    // foreign items use the same convention.
    UINT id = mii.hSubMenu ? 0 : mii.wID;
    // Items that are already owner-drawn are skipped, which keeps a menu that opens again from
    // getting a second record for the same item.
    if (!(mii.fType & (MFT_BITMAP | MFT_OWNERDRAW)) && !IsSystemCommand(id) && !IsForeignItem(id)) {
      if (mii.fType & MFT_SEPARATOR) continue;  // separators stay as they are in the classic look
      auto* rec = new SECBmpMenuItemInfo;
      rec->m_nID = id;
      // The text is kept whole, with '&' and the tab: OnDrawItem splits it at the tab and the
      // destructor restores it unchanged.
      rec->m_strText = text;
      rec->m_cMnemonic = SECBmpMenuItemInfo::MnemonicOf(rec->m_strText);
      rec->m_bBold = (mii.fState & MFS_DEFAULT) != 0;
      MENUITEMINFO set{};
      set.cbSize = GetMenuItemInfoSize();
      set.fMask = MIIM_TYPE | MIIM_DATA;
      set.fType = mii.fType | MFT_OWNERDRAW;
      set.dwTypeData = reinterpret_cast<LPTSTR>(rec);
      // This value comes back as itemData in the measure and draw messages and is what FindRecord
      // looks for.
      set.dwItemData = reinterpret_cast<ULONG_PTR>(rec);
      ::SetMenuItemInfo(hMenu, UINT(i), TRUE, &set);
      // From here on the info owns the record; it lives until PurgeMenuInfo finds it unused or the
      // info is deleted.
      info->m_items.AddTail(rec);
    } else if ((mii.fType & MFT_OWNERDRAW) && !IsForeignItem(id) && !info->HasId(id)) {
      // An owner-drawn item whose ID has no record here was made owner-drawn by other code.
      // Remembering its ID makes the measure, draw and mnemonic handlers pass it by.
      m_foreignItems.SetAt(id, id);
    }
  }
}

// ---- measuring -------------------------------------------------------------------------------------------------------

void SECBmpMenuPlugIn::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMIS) {
  if (lpMIS == nullptr || lpMIS->CtlType != ODT_MENU || IsForeignItem(lpMIS->itemID)) return;
  auto* rec = reinterpret_cast<SECBmpMenuItemInfo*>(lpMIS->itemData);
  // Only records of ours are measured.
  bool ours = false;
  // A measure message does not name its menu, so the records of all menus are searched. Until one
  // matches, rec is just a cast number and must not be read.
  POSITION pos = m_menuMap.GetStartPosition();
  while (pos && !ours) {
    HMENU hMenu;
    SECBmpMenuInfo* info;
    m_menuMap.GetNextAssoc(pos, hMenu, info);
    ours = info->FindRecord(lpMIS->itemData) != nullptr;
  }
  if (!ours) return;
  HDC screen = ::CreateCompatibleDC(nullptr);  // measures as the screen does
  CDC* pDC = CDC::FromHandle(screen);
  CFont* pOld = pDC->SelectObject(rec->m_bBold ? GetBoldMenuFont() : GetMenuFont());
  CRect rc(0, 0, 0, 0);
  pDC->DrawText(rec->m_strText, &rc, DT_CALCRECT | DT_SINGLELINE | DT_VCENTER);
  pDC->SelectObject(pOld);
  ::DeleteDC(screen);
  // The 30 pixels are the margins that OnDrawItem uses. With 16-pixel images and a text of 80, the
  // width is 80 + 16 + 30 = 126; drawn from 0, the text runs from 1 + 20 + 2 = 23 to 126 - 23 =
  // 103, which is 80 again. A change to one side needs the same change to the other.
  lpMIS->itemWidth = UINT(rc.Width() + SmallImageWidth() + 30);
  // The tallest of text, system menu height and image box counts; a 15-pixel image needs 15 + 4 =
  // 19.
  lpMIS->itemHeight = UINT(std::max(rc.Height(), std::max(::GetSystemMetrics(SM_CYMENU), SmallImageHeight() + 4)));
  // Set only after a record of ours has been measured; the early returns above leave the message
  // unclaimed.
  m_bHandled = TRUE;
  SetPlugInResult(TRUE);
}

// ---- drawing ---------------------------------------------------------------------------------------------------------

void SECBmpMenuPlugIn::OnDrawItem(int, LPDRAWITEMSTRUCT lpDIS) {
  if (lpDIS == nullptr || lpDIS->CtlType != ODT_MENU) return;
  // For a menu item, hwndItem carries the menu handle, so one info can be looked up directly where
  // OnMeasureItem has to search them all.
  HMENU hMenu = reinterpret_cast<HMENU>(lpDIS->hwndItem);
  if (!::IsMenu(hMenu) || IsForeignItem(lpDIS->itemID)) return;
  SECBmpMenuInfo* info = GetMenuInfo(hMenu);
  SECBmpMenuItemInfo* rec = info ? info->FindRecord(lpDIS->itemData) : nullptr;
  if (rec == nullptr || rec->m_nID == kSeparatorId) return;  // separator records belong to the alternative looks
  const SECMenuColors& colors = SECGetMenuColors();
  CDC* pDC = CDC::FromHandle(lpDIS->hDC);
  const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;

  CString strText = rec->m_strText, strAccel;
  // The accelerator text is cut off here because it is drawn right-aligned: "Open\tCtrl+O" gives
  // "Open" and "Ctrl+O".
  int tab = strText.Find('\t');
  if (tab >= 0) {
    strAccel = strText.Mid(tab + 1);
    strText = strText.Left(tab);
  }
  HBITMAP hImage = nullptr;
  UINT nIndex = 0;
  const bool hasImage = m_pBmpMgr && m_pBmpMgr->GetBitmap(rec->m_nID, hImage, nIndex, TRUE) && hImage != nullptr;
  CFont* pOldFont = pDC->SelectObject((lpDIS->itemState & ODS_DEFAULT) ? GetBoldMenuFont() : GetMenuFont());

  CRect rcItem(lpDIS->rcItem);
  rcItem.left += 1;
  CRect rc = rcItem;
  // A command image takes the place of the check mark; DrawItemImage then shows the checked state
  // around the image. Without an image the column holds the item's own check bitmap, a default
  // mark, or nothing.
  if (hasImage) {
    DrawItemImage(lpDIS, pDC, rc, hImage, int(nIndex), SmallImageWidth(), SmallImageHeight());
  } else {
    MENUITEMINFO mii{};
    mii.cbSize = GetMenuItemInfoSize();
    mii.fMask = MIIM_CHECKMARKS;
    ::GetMenuItemInfo(hMenu, lpDIS->itemID, FALSE, &mii);
    HBITMAP hMark = nullptr;
    // Tells a bitmap obtained here, which must be deleted after drawing, from the item's own check
    // bitmaps, which belong to whoever set them.
    bool loaded = false;
    if (lpDIS->itemState & ODS_CHECKED) {
      if (mii.hbmpChecked) {
        hMark = mii.hbmpChecked;
      } else if (!m_bOwnCheckBitmap) {
        hMark = ::LoadBitmap(nullptr, MAKEINTRESOURCE(OBM_CHECK));
        loaded = true;
      } else {
        // Detach takes the handle away from the local CBitmap, whose destructor would otherwise
        // delete it before it is drawn.
        CBitmap own;
        if (LoadSysColorBitmap(own, MAKEINTRESOURCE(kToolkitCheckBitmap))) hMark = (HBITMAP)own.Detach();
        loaded = true;
      }
    } else if (mii.hbmpUnchecked) {
      hMark = mii.hbmpUnchecked;
    }
    // The mark is drawn at its own size, read from the bitmap. If there is none or it cannot be
    // read, index -1 makes DrawItemImage fill the column and nothing more; either way rc.left
    // moves past the column.
    BITMAP bm{};
    if (hMark && ::GetObject(hMark, sizeof bm, &bm))
      DrawItemImage(lpDIS, pDC, rc, hMark, 0, bm.bmWidth, bm.bmHeight);
    else
      DrawItemImage(lpDIS, pDC, rc, nullptr, -1, 0, 0);
    if (loaded && hMark) ::DeleteObject(hMark);
  }

  // The 1-pixel column right of the image column, then the text area.
  if (!VisualStyles())
    FillColor(pDC, CRect(rc.left, rcItem.top, rc.left + 1, rcItem.bottom),
              selected && !hasImage ? colors.m_clrHighlight : colors.m_clrMenu);
  pDC->SetBkMode(TRANSPARENT);
  COLORREF area = selected ? colors.m_clrHighlight : colors.m_clrMenu;
  FillColor(pDC, CRect(rc.left + 1, rcItem.top, rcItem.right, rcItem.bottom), area);
  pDC->SetBkColor(area);
  // DrawItemImage has moved rc.left to the right edge of the image column; the text starts 2
  // pixels further on and ends 23 pixels short of the item's right edge.
  CRect rcText(rc.left + 2, rcItem.top, int(lpDIS->rcItem.right) - 23, rcItem.bottom);

  // Grayed text is flat while selected. Otherwise it looks engraved: a highlight copy one pixel
  // down and right, then the shadow copy over it, so the order of the two matters.
  if (!(lpDIS->itemState & ODS_GRAYED)) {
    pDC->SetTextColor(selected ? colors.m_clrHighlightText : colors.m_clrMenuText);
    DrawItemText(pDC, rcText, strText, strAccel);
  } else if (selected) {
    pDC->SetTextColor(colors.m_clrGrayText);
    DrawItemText(pDC, rcText, strText, strAccel);
  } else {
    CRect rcRaised = rcText;
    rcRaised.OffsetRect(1, 1);
    pDC->SetTextColor(colors.m_clr3DHighlight);
    DrawItemText(pDC, rcRaised, strText, strAccel);
    pDC->SetTextColor(colors.m_clrShadow);
    DrawItemText(pDC, rcText, strText, strAccel);
  }
  pDC->SelectObject(pOldFont);
}

void SECBmpMenuPlugIn::DrawItemText(CDC* pDC, const CRect& rcText, const CString& strText, const CString& strAccel) {
  CRect rc = rcText;
  pDC->DrawText(strText, &rc, DT_SINGLELINE | DT_VCENTER);
  if (!strAccel.IsEmpty()) {
    // Both parts share one rectangle, the text at its left and the accelerator at its right. They
    // stay apart only as far as the item is wide enough.
    rc = rcText;
    pDC->DrawText(strAccel, &rc, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  }
}

void SECBmpMenuPlugIn::DrawItemImage(LPDRAWITEMSTRUCT lpDIS, CDC* pDC, CRect& rect, HBITMAP hBitmap, int nIndex,
                                     int width, int height) {
  const SECMenuColors& colors = SECGetMenuColors();
  const bool selected = (lpDIS->itemState & ODS_SELECTED) != 0;
  const bool checked = (lpDIS->itemState & ODS_CHECKED) != 0;
  const bool disabled = (lpDIS->itemState & ODS_GRAYED) != 0;
  const bool styles = VisualStyles();
  // Two pixels on each side of the small image width, whatever the size of the bitmap passed in,
  // so that texts line up throughout a menu.
  const int right = rect.left + SmallImageWidth() + 4;
  CRect column(rect.left, int(lpDIS->rcItem.top), right, int(lpDIS->rcItem.bottom));
  if (nIndex != -1 && hBitmap) {
    FillColor(pDC, column, selected && styles ? colors.m_clrHighlight : colors.m_clrMenu);
    // The box is centred in the item's height. In an item 25 high with 15-pixel images it is 19
    // high and starts at (25 - 19) / 2 = 3, which puts the image at 5.
    int boxHeight = SmallImageHeight() + 4;
    CRect box(column.left, column.top + (column.Height() - boxHeight) / 2, column.right, 0);
    box.bottom = box.top + boxHeight;
    // In the classic look the edge shows the state: sunken for checked, raised for selected.
    // Checked is tested first, so an item that is both gets the sunken edge.
    if (!styles) {
      if (checked)
        pDC->DrawEdge(&box, BDR_SUNKENOUTER, BF_RECT);
      else if (selected && !disabled)
        pDC->DrawEdge(&box, BDR_RAISEDINNER, BF_RECT);
    }
    int x = box.left + 2, y = box.top + 2;
    CDC src;
    if (src.CreateCompatibleDC(pDC)) {
      HGDIOBJ hOld = ::SelectObject(src.GetSafeHdc(), hBitmap);
      // The images lie side by side in one strip: index 3 at a width of 16 starts at 48. A check
      // mark comes with index 0 and so starts at 0.
      int srcX = nIndex * width;
      if (!disabled) {
        // Source pixels in the face colour are left out, so the column's fill shows through around
        // the image.
        GxTransparentBlt(pDC->GetSafeHdc(), x, y, width, height, src.GetSafeHdc(), srcX, 0, width, height,
                         colors.m_clrFace);
        if (checked && !selected) DrawCheckedImageBackground(pDC, x, y, width, height, &src, srcX);
      } else {
        DrawDisabledImage(pDC, x, y, width, height, &src, srcX);
      }
      ::SelectObject(src.GetSafeHdc(), hOld);
    }
  } else {
    FillColor(pDC, column, selected ? colors.m_clrHighlight : colors.m_clrMenu);
  }
  // Tells the caller where the column ends, with or without an image drawn.
  rect.left = right;
}

// Builds a monochrome mask that is white where the image has the face or the mask highlight colour
// and black elsewhere. On success the mask is selected into pMaskDC and the caller must select
// hOldBitmap back; on failure nothing stays selected.
BOOL SECBmpMenuPlugIn::CreateImageMask(CDC* pSrcDC, CDC* pMaskDC, CBitmap& mask, HGDIOBJ& hOldBitmap, int width,
                                       int height, int srcX) {
  const SECMenuColors& colors = SECGetMenuColors();
  if (pSrcDC == nullptr || pMaskDC == nullptr || !pMaskDC->CreateCompatibleDC(pSrcDC)) return FALSE;
  if (!mask.CreateBitmap(width, height, 1, 1, nullptr)) {
    pMaskDC->DeleteDC();
    return FALSE;
  }
  hOldBitmap = ::SelectObject(pMaskDC->GetSafeHdc(), mask.GetSafeHandle());
  pMaskDC->PatBlt(0, 0, width, height, WHITENESS);
  // A blit from colour to monochrome makes pixels of the source DC's background colour white and
  // the others black. The first copy marks the face colour; the second, with SRCPAINT, adds the
  // highlight colour without clearing what the first has marked.
  COLORREF oldBk = pSrcDC->SetBkColor(colors.m_clrFace);
  pMaskDC->BitBlt(0, 0, width, height, pSrcDC, srcX, 0, SRCCOPY);
  pSrcDC->SetBkColor(colors.m_clrMaskHighlight);
  pMaskDC->BitBlt(0, 0, width, height, pSrcDC, srcX, 0, SRCPAINT);
  pSrcDC->SetBkColor(oldBk);
  return TRUE;
}

void SECBmpMenuPlugIn::BlitImageMask(CDC* pDC, CDC* pSrcDC, int width, int height, int srcX,
                                     const std::function<void(CDC& maskDC)>& blit) {
  CDC maskDC;
  CBitmap mask;
  HGDIOBJ hOld = nullptr;
  if (!CreateImageMask(pSrcDC, &maskDC, mask, hOld, width, height, srcX)) return;
  // When a monochrome bitmap is copied to a colour DC, black takes the text colour and white the
  // background colour. With these two set, the mask arrives as pure black and white, which the
  // raster operations of the callers depend on.
  COLORREF oldText = pDC->SetTextColor(RGB(0, 0, 0));
  COLORREF oldBk = pDC->SetBkColor(RGB(255, 255, 255));
  // The mask is valid only during this call. It is selected out of maskDC afterwards because the
  // bitmap, declared later, is destroyed before the DC, and a bitmap still selected cannot be
  // deleted.
  blit(maskDC);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
  ::SelectObject(maskDC.GetSafeHdc(), hOld);
}

void SECBmpMenuPlugIn::DrawCheckedImageBackground(CDC* pDC, int x, int y, int width, int height, CDC* pSrcDC,
                                                  int srcX) {
  if (VisualStyles()) return;
  // The brush is made at the first checked image and kept until the system colours change or the
  // plug-in goes.
  if (m_hDitherBrush == nullptr) m_hDitherBrush = CreateDitherBrush();
  if (m_hDitherBrush == nullptr) return;
  // Runs after the image has been drawn: the pattern goes where the mask is white, so the image's
  // remaining pixels stay as they are.
  BlitImageMask(pDC, pSrcDC, width, height, srcX, [&](CDC& maskDC) {
    HGDIOBJ oldBrush = ::SelectObject(pDC->GetSafeHdc(), m_hDitherBrush);
    pDC->BitBlt(x, y, width, height, &maskDC, 0, 0, 0xE20746);  // the pattern where the mask is white
    ::SelectObject(pDC->GetSafeHdc(), oldBrush);
  });
}

void SECBmpMenuPlugIn::DrawDisabledImage(CDC* pDC, int x, int y, int width, int height, CDC* pSrcDC, int srcX) {
  const SECMenuColors& colors = SECGetMenuColors();
  BlitImageMask(pDC, pSrcDC, width, height, srcX, [&](CDC& maskDC) {
    // The brush where the mask is black (the image's own pixels): highlight one pixel down and right, then shadow.
    const struct {
      COLORREF color;
      int offset;
    } passes[] = {{colors.m_clr3DHighlight, 1}, {colors.m_clrShadow, 0}};
    for (const auto& pass : passes) {
      // Each pass selects the old brush back before it deletes its own, as GDI does not delete a
      // brush that is still selected.
      HBRUSH brush = ::CreateSolidBrush(pass.color);
      HGDIOBJ oldBrush = ::SelectObject(pDC->GetSafeHdc(), brush);
      pDC->BitBlt(x + pass.offset, y + pass.offset, width, height, &maskDC, 0, 0, 0xB8074A);
      ::SelectObject(pDC->GetSafeHdc(), oldBrush);
      ::DeleteObject(brush);
    }
  });
}

// ---- mnemonics -------------------------------------------------------------------------------------------------------

LRESULT SECBmpMenuPlugIn::OnMenuCharMsg(WPARAM wParam, LPARAM lParam) {
  return OnMenuChar(LOWORD(wParam), HIWORD(wParam), CMenu::FromHandle(reinterpret_cast<HMENU>(lParam)));
}

LRESULT SECBmpMenuPlugIn::OnMenuChar(UINT nChar, UINT, CMenu* pMenu) {
  HMENU hMenu = pMenu ? pMenu->GetSafeHmenu() : nullptr;
  SECBmpMenuInfo* info = hMenu ? GetMenuInfo(hMenu) : nullptr;
  if (info == nullptr || !::IsMenu(hMenu)) return 0;
  // Lower-cased like the recorded mnemonics, so the key matches with or without Shift.
  const char c = static_cast<char>(std::tolower(static_cast<int>(nChar & 0xFF)));
  std::vector<int> hits;
  int hilite = -1;
  int count = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < count; i++) {
    MENUITEMINFO mii{};
    mii.cbSize = GetMenuItemInfoSize();
    mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_DATA | MIIM_ID | MIIM_SUBMENU;
    if (!::GetMenuItemInfo(hMenu, UINT(i), TRUE, &mii)) continue;
    if (mii.fState & MFS_HILITE) hilite = i;
    if (!(mii.fType & MFT_OWNERDRAW) || IsForeignItem(mii.hSubMenu ? 0 : mii.wID)) continue;
    SECBmpMenuItemInfo* rec = info->FindRecord(mii.dwItemData);
    if (rec && rec->m_cMnemonic != 0 && rec->m_cMnemonic == c) hits.push_back(i);
  }
  // No match returns 0 with m_bHandled untouched, so the key is not claimed.
  if (hits.empty()) return 0;
  m_bHandled = TRUE;
  // A mnemonic that occurs once runs its item at once; a shared one just moves the selection,
  // leaving the choice to the user.
  if (hits.size() == 1) return MAKELRESULT(hits[0], MNC_EXECUTE);
  // Picks the first hit below the highlighted item, or wraps to the first of all. With hits at 1,
  // 4 and 6, a highlight at 4 gives 6 and one at 6 gives 1; with nothing highlighted, hilite is -1
  // and the result is 1.
  auto next = std::find_if(hits.begin(), hits.end(), [hilite](int pos) { return pos > hilite; });
  return MAKELRESULT(next == hits.end() ? hits[0] : *next, MNC_SELECT);
}

// ---- idle, settings, colours -----------------------------------------------------------------------------------------

LRESULT SECBmpMenuPlugIn::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  PurgeMenuInfo();
  return 0;
}

void SECBmpMenuPlugIn::PurgeMenuInfo() {
  // Dead menus are collected first and removed after the loop, so that the map does not change
  // while it is being walked.
  std::vector<HMENU> gone;
  POSITION pos = m_menuMap.GetStartPosition();
  while (pos) {
    HMENU hMenu;
    SECBmpMenuInfo* info;
    m_menuMap.GetNextAssoc(pos, hMenu, info);
    if (!::IsMenu(hMenu)) {
      gone.push_back(hMenu);
      continue;
    }
    std::vector<ULONG_PTR> used;
    int count = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < count; i++) {
      MENUITEMINFO mii{};
      mii.cbSize = GetMenuItemInfoSize();
      mii.fMask = MIIM_FTYPE | MIIM_DATA;
      if (::GetMenuItemInfo(hMenu, UINT(i), TRUE, &mii) && (mii.fType & MFT_OWNERDRAW)) used.push_back(mii.dwItemData);
    }
    POSITION at = info->m_items.GetHeadPosition();
    while (at) {
      // GetNext moves at onward before the entry is removed, so the walk does not continue from a
      // freed position.
      POSITION here = at;
      auto* rec = static_cast<SECBmpMenuItemInfo*>(info->m_items.GetNext(at));
      // A record is in use while some owner-drawn item of its menu carries its address; items that
      // were deleted or given other data leave theirs behind.
      if (std::find(used.begin(), used.end(), reinterpret_cast<ULONG_PTR>(rec)) == used.end()) {
        info->m_items.RemoveAt(here);
        delete rec;
      }
    }
  }
  for (HMENU hMenu : gone) {
    // The info is fetched before its key goes, since afterwards nothing would point to it and it
    // could not be deleted.
    SECBmpMenuInfo* info = GetMenuInfo(hMenu);
    m_menuMap.RemoveKey(hMenu);
    delete info;
  }
}

void SECBmpMenuPlugIn::OnSettingChange(UINT, LPCTSTR) {
  // Both fonts are just dropped; the next measuring or drawing makes them again from the new
  // metrics.
  m_menuFont.DeleteObject();
  m_boldMenuFont.DeleteObject();
  if (m_pBmpMgr) m_pBmpMgr->ReloadAll(TRUE);
  PurgeMenuInfo();
  // Each item is set to a plain string and back, so that the system measures it again.
  ForEachRecordedItem([](SECBmpMenuInfo* info, int pos, MENUITEMINFO& mii, SECBmpMenuItemInfo* rec) {
    if (rec == nullptr) return;
    MENUITEMINFO set{};
    set.cbSize = GetMenuItemInfoSize();
    set.fMask = MIIM_TYPE;
    set.fType = mii.fType & ~MFT_OWNERDRAW;
    set.dwTypeData = const_cast<LPTSTR>("");
    ::SetMenuItemInfo(info->m_hMenu, UINT(pos), TRUE, &set);
    set.fMask = MIIM_TYPE | MIIM_DATA;
    // The second call brings back the original type, with MFT_OWNERDRAW, and the same record, so
    // the info's list stays valid.
    set.fType = mii.fType;
    set.dwTypeData = reinterpret_cast<LPTSTR>(rec);
    set.dwItemData = reinterpret_cast<ULONG_PTR>(rec);
    ::SetMenuItemInfo(info->m_hMenu, UINT(pos), TRUE, &set);
  });
}

void SECBmpMenuPlugIn::OnSysColorChange() {
  RefreshMenuColors();
  if (m_hDitherBrush) ::DeleteObject(m_hDitherBrush);
  // Cleared so that DrawCheckedImageBackground makes a new brush when it next needs one.
  m_hDitherBrush = nullptr;
  if (m_pBmpMgr) m_pBmpMgr->ReloadAll(TRUE);
}
