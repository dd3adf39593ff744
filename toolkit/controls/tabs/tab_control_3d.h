// The 3-D tab strip: raised tabs side by side along one edge of a page, labels shortened with "..." when space runs
// short (then icons only), rotated labels on side strips, activation by mouse and arrow keys, tab dragging, tips.
#pragma once
#include <vector>

#include "platform/base/screen_scale.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "toolkit/controls/tabs/tab_control_base.h"

// Tab style bits, read from the control's (and the tab window's) style.
#define TAB3D_FLAT 0x0008L
#define TAB3D_BOTTOM 0x0010L
#define TAB3D_TOP 0x0020L
#define TAB3D_LEFT 0x0040L
#define TAB3D_RIGHT 0x0080L
#define TAB3D_FIXEDACTIVE 0x0100L
#define TAB3D_TABGAP 0x0200L
#define TAB3D_LIGHTBORDER 0x0400L
#define TAB3D_DRAGTABS 0x0800L
#define TAB3D_PLACEMENT (TAB3D_BOTTOM | TAB3D_TOP | TAB3D_LEFT | TAB3D_RIGHT)

class SEC3DTab : public SECTab {
  DECLARE_DYNAMIC(SEC3DTab)
public:
  SEC3DTab() { m_nWidth = 90; }
  ~SEC3DTab() override = default;

  RECT m_rect{0, 0, 0, 0};
  HICON m_hIcon = nullptr;  // not owned
  BOOL m_bEnabled = TRUE;
  CString m_csFullLabel;
  BOOL m_bShortened = FALSE;
};

class SEC3DTabControl : public SECTabControlBase {
  DECLARE_DYNAMIC(SEC3DTabControl)
public:
  SEC3DTabControl() = default;
  ~SEC3DTabControl() override;

  // ---- overrides of the base ------------------------------------------------------------------------------------
  void Initialize(DWORD dwStyle) override;
  SECTab* CreateNewTab() override;
  void RecalcLayout() override;
  void OnActivateTab(int nIndex) override;
  void DestroyGDIObjects() override;
  SECTab* InsertTab(int nIndex, LPCTSTR lpszLabel, CObject* pClient = nullptr, void* pExtra1 = nullptr,
                    void* pExtra2 = nullptr) override;
  SECTab* AddTab(LPCTSTR lpszLabel, CObject* pClient = nullptr, void* pExtra1 = nullptr,
                 void* pExtra2 = nullptr) override;
  void SetTabIcon(int nIndex, LPCTSTR lpszResource, int cx, int cy) override;
  void SetTabIcon(int nIndex, UINT nIDResource, int cx, int cy) override;
  void SetTabIcon(int nIndex, HICON hIcon) override;
  void RenameTab(int nIndex, LPCTSTR lpszLabel) override;
  void InvalidateTab(int nIndex) override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- added operations -----------------------------------------------------------------------------------------
  virtual void CreateTabFonts(DWORD dwStyle);
  virtual void EnableTab(int nIndex, BOOL bEnable = TRUE);
  virtual BOOL IsTabEnabled(int nIndex) const;
  virtual BOOL ModifyTabStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  virtual void FitLabels(int nTotal, int nIconsOnly, int nAvail);
  virtual BOOL SetTabFontObject(CFont* pFont, int nWhich, BOOL bRedraw = TRUE);
  virtual SEC3DTab* GetTabRect(int nIndex, RECT* pRect) const;
  // Answers the automation channel (platform/backend/automation.h): "tabs" (the labels in order) and "tab N" (the
  // rectangle of tab N, client coordinates); FALSE for any other message or question.
  BOOL OnTabAutomationQuery(UINT message, LPARAM lParam);
  virtual void LayoutTab(int nIndex, int x, int y, DWORD dwStyle);
  virtual void DrawTab(CDC* pDC, int nIndex);
  virtual void FillSolidRect(CDC* pDC, int x, int y, int cx, int cy, COLORREF color);
  virtual void DrawTabBottom(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags);
  virtual void DrawTabTop(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags);
  virtual void DrawTabLeft(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags);
  virtual void DrawTabRight(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags);
  virtual void DrawTabFace(CDC* pDC, SEC3DTab* pTab, DWORD dwFlags);
  virtual void DrawDisabledImage(CDC* pDC, int cx, int cy);

  int GetTabTextWidth(int nIndex, BOOL bFull);
  void MeasureTabs(int& nTotal, int& nIconsOnly, BOOL bFull);
  int FindWidestTab();
  BOOL HitTestTab(int nIndex, POINT pt) const;
  SEC3DTab* Get3DTab(int nIndex) const { return static_cast<SEC3DTab*>(GetTab(nIndex)); }
  BOOL AreLabelsShown() const { return m_bLabelsShown; }
  CFont* GetTabFont(int nWhich) { return &m_fonts[nWhich ? 1 : 0]; }

  BOOL m_bAutoFit = TRUE;
  int m_nHorzThickness = platform::ScaleToScreen(22);  // 22 on the classic screen
  int m_nVertThickness = platform::ScaleToScreen(22);
  int m_nHorzLead = 7;
  int m_nVertLead = 7;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LPCTSTR FullLabel(const SECTab* pTab) const override;
  void OnPaint();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonDblClk(CPoint point);
  void OnMouseMove(CPoint point);
  void OnKeyDown(UINT nChar);
  void CreatePens();
  // Escapement of the labels for the control's placement.
  int Escapement() const;
  // Shown-label widths in font [1], measured through one DC while labels are fitted.
  int LabelWidth(CDC* pDC, int nIndex);
  int TabsTotal(const std::vector<int>& widths) const;
  static COLORREF FlatTint();

  CFont m_fonts[2];
  CPen m_penOutline[2];
  CPen m_penShadow;
  CPen m_penHighlight;
  COLORREF m_clrText = 0;
  COLORREF m_clrActiveText = 0;
  BOOL m_bLabelsShown = TRUE;
};
