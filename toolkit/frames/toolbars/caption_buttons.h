// The caption buttons of a maximized MDI child shown in the frame's menu bar: the child's icon, which drops its
// system menu, and one button object holding the minimize, restore and close boxes, which send the matching system
// commands to the active child.
#pragma once
#include "toolkit/frames/toolbars/std_btn.h"

class CMDIChildWnd;

class SECBtnCaption : public SECStdBtn {
public:
  enum Part { partNone = -1, partMinimize = 0, partRestore = 1, partClose = 2 };
  SECBtnCaption();
  static SECStdBtn* Create() { return new SECBtnCaption; }

  void AdjustSize() override;
  BOOL BtnPressDown(CPoint point) override;
  void BtnPressMouseMove(CPoint point) override;
  void BtnPressCancel() override;
  UINT BtnPressUp(CPoint point) override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  void DrawFace(SECBtnDrawData& data, BOOL bPlain, int& x, int& y) override;
  const void* GetButtonClass() const override;
  // The part under a point of the bar's client area; partNone without WS_SYSMENU in the style bits.
  int HitPart(CPoint point) const;
  // The box of a part, in the bar's client area.
  CRect PartRect(int nPart) const;

  DWORD m_dwWndStyle = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  int m_cxGlyph = 0;
  int m_cyGlyph = 0;
  int m_nPressedPart = partNone;
};

class SECCapMenuBtn : public SECTBMenuBtn {
public:
  SECCapMenuBtn();
  static SECStdBtn* Create() { return new SECCapMenuBtn; }

  void AdjustSize() override;
  void DrawFace(SECBtnDrawData& data, BOOL bPlain, int& x, int& y) override;
  void ShowMenu() override;
  const void* GetButtonClass() const override;

  HICON m_hIcon = nullptr;
};

// The active MDI child of the frame a bar lives in, or null.
CMDIChildWnd* SECActiveMDIChildOf(CWnd* pBar);
