// A button of the customizable tool bar: its command, image, style bits, place and size; it answers the bar's mouse
// calls and draws itself through a fixed sequence of steps, each of which a kind of button may change.
#pragma once
#include "platform/base/geometry.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/bars/tool_bar.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

class SECCustomToolBar;

// Button style bits besides the framework's TBBS_ ones.
#define SEC_TBBS_SELECTED 0x01000000L   // selected in customize mode: drawn with a drag frame
#define SEC_TBBS_HOT 0x02000000L        // under the mouse, or current in menu mode
#define SEC_TBBS_NODISABLE 0x10000000L  // never disabled for want of a command handler
#define SEC_TBBS_VCENTER 0x20000000L    // centred vertically in a taller row

// Notices a button sends its frame through SendToolBarNotify.
#define SEC_TBN_DROPMENU (-2120)
#define SEC_TBN_CLOSEMENU (-2121)
#define SEC_TBN_ENTERMENUMODE (-2122)
#define SEC_TBN_LEAVEMENUMODE (-2123)

// The drawing of one painting pass of a bar: the result, image and mask memory contexts, the dither brush and the
// bitmaps of the largest button. Making it throws the framework's resource exception when a context cannot be made.
class SECBtnDrawData {
public:
  SECBtnDrawData();
  ~SECBtnDrawData();
  SECBtnDrawData(const SECBtnDrawData&) = delete;
  SECBtnDrawData& operator=(const SECBtnDrawData&) = delete;

  // Bitmaps of the given size in the result and mask contexts, for one pass; ReleaseBitmaps puts the old ones back.
  BOOL PrepareBitmaps(CDC* pDC, CSize size);
  void ReleaseBitmaps();
  // The dither brush made anew (on a change of system colours).
  void RefreshDitherBrush();

  CDC m_drawDC;  // the result
  CDC m_bmpDC;   // the image strip
  CDC m_monoDC;  // the mask
  HBRUSH m_hDitherBrush = nullptr;
  CBitmap m_bmpDraw;
  CBitmap m_bmpMono;
  HGDIOBJ m_hOldBmpImage = nullptr;  // the image context's first bitmap, put back after a pass
  HGDIOBJ m_hOldDraw = nullptr;
  HGDIOBJ m_hOldMono = nullptr;
  CSize m_size{0, 0};
};

class SECStdBtn {
public:
  enum Kind { kindStandard = 0, kindMenu = 3, kindCapMenu = 4, kindCaption = 5 };
  SECStdBtn();
  SECStdBtn(const SECStdBtn&) = delete;
  SECStdBtn& operator=(const SECStdBtn&) = delete;

  // ---- operations, in slot order ---------------------------------------------------------------------------------------
  virtual void SetVertical(BOOL bVertical) { m_bVertical = bVertical; }
  virtual void SetStyle(DWORD dwStyle) { m_nStyle = dwStyle; }
  virtual DWORD GetStyle() const { return m_nStyle; }
  virtual BOOL HasStyle(DWORD dwMask) const { return (m_nStyle & dwMask) == dwMask; }
  virtual void SetPos(int x, int y) {
    m_x = x;
    m_y = y;
  }
  virtual void Invalidate(BOOL bErase = FALSE) const;
  // Parameters: the value of the button map's word 2 and the address of its word 3 (null for a plain button).
  virtual void Init(SECCustomToolBar* pToolBar, const UINT_PTR* pData);
  virtual BOOL CanDrag() { return TRUE; }
  virtual void Draw(CDC& dc, SECBtnDrawData& data);
  // The mouse protocol with the bar: TRUE when the press is taken; BtnPressUp answers the command to fire, or 0.
  virtual BOOL BtnPressDown(CPoint point);
  virtual void BtnPressMouseMove(CPoint point);
  virtual void BtnPressCancel();
  virtual UINT BtnPressUp(CPoint point);
  virtual void OnHookA() {}
  virtual void OnHookB() {}
  virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
  // Code 1: data[0] the bits to set, data[1] the bits to clear.
  virtual void BtnNotify(UINT nCode, const DWORD* pData);
  virtual void AdjustSize();
  // A standard button saves no data and takes none back.
  virtual void GetBtnInfo(BYTE** ppData, UINT* pnLength) const;
  virtual void SetBtnInfo(const BYTE* pData, UINT nLength);
  virtual LRESULT SendToolBarNotify(int nCode, UINT_PTR p1, UINT_PTR p2);
  virtual void DrawFace(SECBtnDrawData& data, BOOL bPlain, int& x, int& y);
  virtual void DrawDisabled(SECBtnDrawData& data, int x, int y);
  virtual void DrawChecked(SECBtnDrawData& data, int x, int y);
  virtual void DrawIndeterminate(SECBtnDrawData& data, int x, int y);
  virtual void DrawFrame(CDC& dc);
  virtual void SelectImage(SECBtnDrawData& data);
  // TRUE when the button is a separator (drawn, and nothing more to do).
  virtual BOOL DrawSeparator(CDC& dc);
  virtual void DrawState(SECBtnDrawData& data);
  virtual void DrawImage(SECBtnDrawData& data, int x, int y);
  // DrawState has drawn the themed face and the image already; a button class that draws more over them does it here.
  virtual void DrawThemedImage(SECBtnDrawData& data);
  virtual void DrawFrameIfAsked(SECBtnDrawData& data);
  virtual void BlitResult(CDC& dc, SECBtnDrawData& data);
  virtual ~SECStdBtn();
  virtual const void* GetButtonClass() const;

  CRect GetRect() const { return CRect(m_x, m_y, m_x + m_cx, m_y + m_cy); }
  static SECStdBtn* Create() { return new SECStdBtn; }

  UINT m_nID = 0;
  int m_nImage = 0;
  DWORD m_nStyle = 0;
  int m_x = -1, m_y = -1;
  int m_cx = 23, m_cy = 22;
  int m_nType = kindStandard;
  SECCustomToolBar* m_pToolBar = nullptr;
  BOOL m_bVertical = FALSE;

protected:
  void Repaint() const { Invalidate(FALSE); }
  // The mask of the image: white where it shows the face or highlight colour.
  void MakeMask(SECBtnDrawData& data, int x, int y);
  BOOL IsThemed() const;
};

// A text button that drops a menu.
class SECTBMenuBtn : public SECStdBtn {
public:
  SECTBMenuBtn();
  // Parameters: menu id, submenu position, text, further word.
  void Init(SECCustomToolBar* pToolBar, const UINT_PTR* pData) override;
  BOOL BtnPressDown(CPoint point) override;
  void AdjustSize() override;
  void DrawFace(SECBtnDrawData& data, BOOL bPlain, int& x, int& y) override;
  const void* GetButtonClass() const override;
  virtual void ShowMenu();
  virtual char ParseMnemonic() const;
  static SECStdBtn* Create() { return new SECTBMenuBtn; }

  CString m_strText;
  UINT m_nMenuID = 0;
  int m_nSubMenuPos = 0;
  char m_cMnemonic = 0;
  UINT_PTR m_dwExtra = 0;
};
