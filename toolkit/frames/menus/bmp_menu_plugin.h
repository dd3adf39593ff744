// The bitmap-menu plug-in: every ordinary item of every popup its host opens becomes owner-drawn and is drawn with
// the command's tool-bar image from the shared bitmap manager in a column on the left, the text, the accelerator
// text right-aligned, check marks and a disabled look. Items others made owner-drawn are left to them.
#pragma once
#include <functional>

#include "platform/collections/cmap.h"
#include "platform/collections/lists.h"
#include "platform/gdi/gdi_object.h"
#include "platform/menus/cmenu.h"
#include "toolkit/frames/base/wnd_plugin.h"
#include "toolkit/frames/menus/bmp_menu_item_info.h"

class SECBmpMgr;

class SECBmpMenuPlugIn : public zorvik::foundation::SECWndPlugIn {
  DECLARE_DYNAMIC(SECBmpMenuPlugIn)
public:
  // One popup menu seen: its handle and the records of its converted items (owned).
  class SECBmpMenuInfo {
  public:
    explicit SECBmpMenuInfo(HMENU hMenu) : m_hMenu(hMenu) {}
    ~SECBmpMenuInfo();
    SECBmpMenuInfo(const SECBmpMenuInfo&) = delete;
    SECBmpMenuInfo& operator=(const SECBmpMenuInfo&) = delete;
    // The record with this address, or null: item data is trusted only when it is one of ours.
    SECBmpMenuItemInfo* FindRecord(ULONG_PTR data) const;
    BOOL HasId(UINT nID) const;
    HMENU m_hMenu;
    CPtrList m_items{10};
  };

  explicit SECBmpMenuPlugIn(BOOL bOwnCheckBitmap = FALSE);
  ~SECBmpMenuPlugIn() override;  // gives every converted item its text back

  // Removes the records of items that are no longer owner-drawn by them and of menus that are gone.
  virtual void PurgeMenuInfo();
  virtual BOOL CreateMenuFont();
  virtual BOOL CreateBoldMenuFont();
  // A monochrome mask of the image at srcX in the source: white where it shows the face or highlight colour.
  virtual BOOL CreateImageMask(CDC* pSrcDC, CDC* pMaskDC, CBitmap& mask, HGDIOBJ& hOldBitmap, int width, int height,
                               int srcX);
  // The checkerboard behind a checked image (the image stays).
  virtual void DrawCheckedImageBackground(CDC* pDC, int x, int y, int width, int height, CDC* pSrcDC, int srcX);
  // The image embossed in the highlight and shadow colours.
  virtual void DrawDisabledImage(CDC* pDC, int x, int y, int width, int height, CDC* pSrcDC, int srcX);
  // The image column of an item: rect's left moves to the column's right edge, where the text begins. Index -1:
  // no image.
  virtual void DrawItemImage(LPDRAWITEMSTRUCT lpDIS, CDC* pDC, CRect& rect, HBITMAP hBitmap, int nIndex, int width,
                             int height);

  // Converts the popup's items (skipped for a system menu); the host also calls it directly.
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  // Shares the manager (one reference taken, the former one's released) and keeps both its image sizes loaded.
  void SetBmpMgr(SECBmpMgr* pBmpMgr);
  SECBmpMgr* GetBmpMgr() const { return m_pBmpMgr; }
  CFont* GetMenuFont();
  CFont* GetBoldMenuFont();

  afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMIS);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS);
  afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
  afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
  afx_msg void OnSysColorChange();

  BOOL IsForeignItem(UINT nID) const;
  // The menu's record, or null.
  SECBmpMenuInfo* GetMenuInfo(HMENU hMenu) const;

  CMap<HMENU, HMENU, SECBmpMenuInfo*, SECBmpMenuInfo*> m_menuMap{10};
  CMap<UINT, UINT, UINT, UINT> m_foreignItems{10};
  BOOL m_bOwnCheckBitmap;
  SECBmpMgr* m_pBmpMgr = nullptr;
  CFont m_menuFont;
  CFont m_boldMenuFont;
  HBRUSH m_hDitherBrush = nullptr;

protected:
  LRESULT OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnMenuCharMsg(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  // Builds the image's mask and runs blit with the destination's text black and background white.
  void BlitImageMask(CDC* pDC, CDC* pSrcDC, int width, int height, int srcX,
                     const std::function<void(CDC& maskDC)>& blit);
  void DrawItemText(CDC* pDC, const CRect& rcText, const CString& strText, const CString& strAccel);
  void ForEachRecordedItem(const std::function<void(SECBmpMenuInfo*, int, MENUITEMINFO&, SECBmpMenuItemInfo*)>& fn);
  int SmallImageWidth() const;
  int SmallImageHeight() const;
  bool m_bRadioDotUser = false;  // this plug-in holds a share of the module's radio dot
};
