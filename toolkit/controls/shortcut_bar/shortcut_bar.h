// A child window that stacks named bars: each label a button, at most one bar open, its window filling the space the
// labels leave free.
#pragma once
#include <functional>

#include "platform/base/screen_scale.h"
#include "platform/collections/carray.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/core/wnd.h"
#include "toolkit/controls/shortcut_bar/sec_bar.h"
#include "toolkit/controls/shortcut_bar/sec_iterator.h"

#define SCB_ALIGN_VERT 0x01
#define SCB_ALIGN_HORZ 0x02
#define SCB_TRACKPRESS 0x04
#define SCB_BARMENUS 0x08
#define SCB_ANIMATE 0x10
#define SCB_MARKOPEN 0x20

class SECShortcutBar : public CWnd {
  DECLARE_DYNCREATE(SECShortcutBar)
public:
  SECShortcutBar();
  ~SECShortcutBar() override;

  // The framework's form: adds SCB_ALIGN_VERT when no alignment bit is given.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  virtual SECListBar* AddListBar(LPCTSTR lpszLabel, BOOL bRecalc = TRUE);
  virtual SECBar* AddBar(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext = nullptr,
                         BOOL bRecalc = TRUE, UINT nID = (UINT)-1);
  virtual SECBar* AddBarWnd(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc = TRUE);
  virtual SECListBar* InsertListBar(int nIndex, LPCTSTR lpszLabel, BOOL bRecalc = TRUE);
  virtual SECBar* InsertBar(int nIndex, CRuntimeClass* pViewClass, LPCTSTR lpszLabel,
                            CCreateContext* pContext = nullptr, BOOL bRecalc = TRUE, UINT nID = (UINT)-1);
  virtual SECBar* InsertBarWnd(int nIndex, CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc = TRUE);
  virtual BOOL RemoveBar(int nIndex);
  virtual BOOL SetBarLabel(int nIndex, LPCTSTR lpszLabel);
  virtual BOOL ActivateBar(int nIndex);
  virtual BOOL RecalcLayout();
  virtual BOOL DisableBar(int nIndex);
  virtual BOOL EnableBar(int nIndex);
  virtual void UpdateOpenMark(DWORD dwRemoved, DWORD dwAdded);
  virtual BOOL CanActivateBar(int nIndex);
  virtual BOOL CanRemoveBar(int nIndex);
  virtual BOOL CanDisableBar(int nIndex);
  virtual BOOL CanEnableBar(int nIndex);
  virtual BOOL OnBarWndCreated(CWnd* pWnd);
  virtual BOOL CanAddBar(SECBar* pBar);
  virtual BOOL CreateLabelFonts();
  virtual void DeleteLabelFonts();
  virtual void DistributeSpace(int nExtent, int nUnused = 0);
  virtual void CalcBarRects(BOOL bVertical, const RECT& rcClient);
  virtual void PositionBarWindows();
  virtual void RedrawBar(SECBar* pBar);
  virtual void InvalidateBar(SECBar* pBar);
  virtual void InvalidateBarAt(int nIndex);
  virtual SECBar* CreateBarObject();
  virtual SECListBar* CreateListBarObject();
  virtual SECBar* DoAddBarWnd(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc);
  virtual SECBar* DoInsertBarWnd(int nIndex, CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc);
  virtual void DrawBars(CDC* pDC);
  virtual void ShowBar(int nIndex);
  virtual void AnimateBarSwitch(int nOld, int nNew);
  virtual BOOL FindPrevEnabledBar(int* pIndex);
  virtual BOOL FindNextEnabledBar(int* pIndex);

  int GetBarCount() const { return (int)m_bars.GetSize(); }
  SECBar* GetBar(int nIndex) const;
  int HitTestBar(CPoint pt) const;
  void SetBarFont(CFont* pFont, int nIndex = -1);
  void SetBarTextColor(COLORREF clr, int nIndex = -1);
  void SetBarBkColor(COLORREF clr, int nIndex = -1);
  void SetAlignStyle(DWORD dwAlign);
  DWORD GetAlignStyle() const { return m_dwAlign; }
  DWORD GetBehaviorStyle() const { return m_dwBehavior; }
  int GetOpenBar() const { return m_nOpenBar; }

  // Escape during a press tracking ends it; every other message has the framework's default translation.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  int m_nPressedBar = -1;
  int m_nOpenBar = -1;
  int m_nInitialOpenExtent = 25;
  int m_nLabelFontHeight = platform::ScaleToScreen(15);  // 15 on the classic screen
  int m_nStepDelay = 7;
  int m_nStepCount = 8;
  BOOL m_bOpen = FALSE;
  BOOL m_bTracking = FALSE;
  DWORD m_dwAlign = 0;
  DWORD m_dwBehavior = 0;
  CRuntimeClass* m_pBarClass;
  CRuntimeClass* m_pListBarClass;
  CRuntimeClass* m_pListClass;  // the icon list
  int m_nLastWidth = 0;
  int m_nLastHeight = 0;
  CString m_strFaceName;
  CBrush* m_pBackBrush = nullptr;
  CArray<SECBar*, SECBar*> m_bars;
  CFont m_fontUpright;
  CFont m_fontRotated;
  COLORREF m_clrLabelText;
  COLORREF m_clrLabelBack;
  BOOL m_bListLook = FALSE;

protected:
  // The creation path of bar windows: object through the class, then the child window; NULL on any failure.
  CWnd* CreateBarWindow(CRuntimeClass* pClass, UINT nID, CCreateContext* pContext);
  SECListBar* AddOrInsertListBar(int nIndex, LPCTSTR lpszLabel, BOOL bRecalc);
  void ActivateBarWindow(SECBar* pBar);
  // Label, enabled, window, the label font of the alignment and the measured label.
  void SetUpBar(SECBar* pBar, CWnd* pWnd, LPCTSTR lpszLabel);
  void MeasureBar(SECBar* pBar, CDC* pDC);
  CFont* LabelFont() { return (m_dwAlign & SCB_ALIGN_VERT) ? &m_fontUpright : &m_fontRotated; }
  void RelayoutAndInvalidate();
  // One bar, or all for -1 (then the whole window is invalidated).
  void ApplyToBars(int nIndex, const std::function<void(SECBar*)>& apply);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

private:
  void DeleteAllBars();
};
