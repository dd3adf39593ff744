// Docking: CDockBar holds the bars docked along one side of a frame (or in a floating frame) in rows;
// CDockContext drags a bar between docked and floating with rectangle feedback; CMiniDockFrameWnd is the small
// floating frame that holds a floating bar in its own dock bar.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/framework/bars/control_bar.h"
#include "platform/framework/frames/frame_wnd.h"

class CDockBar : public CControlBar {
  DECLARE_DYNAMIC(CDockBar)
public:
  explicit CDockBar(BOOL bFloating = FALSE);
  ~CDockBar() override;

  // The docked bars: a bar, a null entry ending a row, or a control id (below 0x10000) keeping a hidden bar's place.
  // Index 0 is always null.
  CPtrArray m_arrBars;
  BOOL m_bFloating;
  BOOL m_bLayoutQuery = FALSE;
  CRect m_rectLayout;

  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  BOOL IsDockBar() const override { return TRUE; }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

  int GetDockedCount() const;
  virtual int GetDockedVisibleCount() const;
  // Docks the bar: at the row and place under lpRect (screen) when given, else in a new last row.
  void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
  // Takes the bar out (nPosExclude: an index not to look at; bAddPlaceHolder: keep its id in its place).
  BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
  void RemovePlaceHolder(CControlBar* pBar);
  int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
  void ShowAll(BOOL bShow);
  // The bar array as ids (0 for row ends) and back; unknown ids are skipped when restored.
  void GetBarInfo(CControlBarInfo* pInfo);
  void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd);

  static BOOL IsPlaceHolder(void* p) { return p && (UINT_PTR)p < 0x10000; }
  static CControlBar* BarAt(void* p) { return p && !IsPlaceHolder(p) ? static_cast<CControlBar*>(p) : nullptr; }

protected:
  int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);
  afx_msg LRESULT OnSizeParentDock(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNcPaint();
  DECLARE_MESSAGE_MAP()
};

class CDockContext {
public:
  explicit CDockContext(CControlBar* pBar);
  virtual ~CDockContext();

  // Drag state (screen coordinates).
  CPoint m_ptLast;
  CRect m_rectLast;
  CSize m_sizeLast;
  BOOL m_bDitherLast = FALSE;
  CRect m_rectDragHorz, m_rectDragVert;      // the bar's rectangle docked horizontally and vertically
  CRect m_rectFrameDragHorz, m_rectFrameDragVert;  // floating, with the mini frame's borders
  DWORD m_dwDockStyle = 0;      // sides the bar may dock on
  DWORD m_dwOverDockStyle = 0;  // the side under the mouse now (0: floating)
  DWORD m_dwStyle = 0;          // the bar's style at the start
  BOOL m_bFlip = FALSE;         // Shift swaps horizontal and vertical
  BOOL m_bForceFrame = FALSE;   // Ctrl keeps the bar floating
  BOOL m_bDragging = FALSE;
  int m_nHitTest = 0;
  CPoint m_ptStart;
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos{-1, -1};
  CControlBar* m_pBar;
  CFrameWnd* m_pDockSite;

  virtual void StartDrag(CPoint pt);
  void Move(CPoint pt);
  void EndDrag();
  void OnKey(int nChar, BOOL bDown);
  virtual void StartResize(int nHitTest, CPoint pt);
  void Stretch(CPoint pt);
  void EndResize();
  // A floating bar docks back where it was docked last; a docked one floats where it floated last.
  virtual void ToggleDocking();
  void CancelLoop();
  void DrawFocusRect(BOOL bRemoveRect = FALSE);
  void UpdateState(BOOL* pFlag, BOOL bNewValue);
  DWORD CanDock();
  CDockBar* GetDockBar(DWORD dwOverDockStyle);
  BOOL IsTracking() const { return m_bTracking; }
  // Mouse and key messages of the bar while a drag or resize runs; TRUE when taken.
  BOOL OnTrackMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
  BOOL Track();
  void InitLoop();
  void EndTracking();
  BOOL m_bTracking = FALSE;
  CRect m_rectDrawn;  // the feedback on screen now, in screen coordinates (empty: none)
  HWND m_hWndFocusBefore = nullptr;
};

class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMiniFrameWnd)
public:
  CMiniFrameWnd() = default;
  BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd = nullptr, UINT nID = 0);
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd = nullptr, UINT nID = 0, LPVOID lpParam = nullptr) override;
  using CWnd::CreateEx;
};

class CMiniDockFrameWnd : public CMiniFrameWnd {
  DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
  CMiniDockFrameWnd();
  CDockBar m_wndDockBar;
  // The dock bar the frame holds its bars in: m_wndDockBar unless a derived frame brings its own.
  CDockBar& GetDockBar() { return *m_pDockBarInUse; }

  virtual BOOL Create(CWnd* pParent, DWORD dwBarStyle);
  void RecalcLayout(BOOL bNotify = TRUE) override;
  void PostNcDestroy() override;

protected:
  // For a derived frame that embeds a dock bar of its own kind (built floating; it must outlive this base).
  explicit CMiniDockFrameWnd(CDockBar* pDockBar);
  CDockBar* m_pDockBarInUse;
  afx_msg void OnClose();
  afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
  afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  DECLARE_MESSAGE_MAP()
};
