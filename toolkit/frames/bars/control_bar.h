// The toolkit's base of every dockable bar: sizes remembered for horizontal docking, vertical docking and floating,
// a share of its dock row, a caption with a gripper, a title and hide and expand buttons, a pin button in auto-hide
// mode, a standard context menu and an extended bar style.
#pragma once
#include <memory>
#include <vector>

#include "platform/framework/bars/control_bar.h"
#include "toolkit/frames/bars/gripper_info.h"

class CMenu;
class SECControlBarManager;
class SECControlBarInfo;

// Extended bar style bits.
#define CBRS_EX_STDCONTEXTMENU 0x00001L  // standard context menu on a right click
#define CBRS_EX_SIZE_TO_FIT 0x00002L     // child windows are scaled with the bar
#define CBRS_EX_FIXEDFLOAT 0x00004L      // the floating frame keeps a fixed size
#define CBRS_EX_BORDERHILITE 0x00008L    // the outer border line in the highlight colour
#define CBRS_EX_MARGINS 0x00010L         // the inner area is inset by the margin rectangle
#define CBRS_EX_ALLOW_MDI_FLOAT 0x00020L // "Float In Main Window" offered by the MDI frame
#define CBRS_EX_FILLCHILD 0x00040L       // the first child window fills the inner area
#define CBRS_EX_FLATBORDERS 0x00100L     // each border bit takes one pixel
#define CBRS_EX_GRIPPER 0x00200L         // caption shown while docked
#define CBRS_EX_GRIPPER_CLOSE 0x00400L   // hide button in the caption
#define CBRS_EX_GRIPPER_EXPAND 0x00800L  // expand/contract button in the caption
#define CBRS_EX_FLATCAPTION 0x10000L     // "Tahoma" title and "Marlett" glyphs
#define CBRS_EX_THEMECAPTION 0x20000L    // the visual-style gripper when themes are active; never cleared

// Commands of the standard context menu and the message that lets the dock site edit it (wParam the bar,
// lParam the CMenu).
#define ID_SEC_ALLOW_DOCKING 43040
#define ID_SEC_HIDE 43041
#define ID_SEC_FLOAT_IN_MAIN 43042
#define WM_SEC_EXTEND_CONTEXT_MENU (WM_USER + 13567)
// Non-client hit code of the pin button; timer that watches the mouse leave it.
#define HT_SEC_PIN 323
#define SEC_PIN_TIMER 2

class SECControlBar : public CControlBar {
  DECLARE_DYNCREATE(SECControlBar)
public:
  SECControlBar();
  ~SECControlBar() override;

  // The default size of a new bar in every docking state, and whether scaled children skip redrawing while moved.
  static CSize m_szDefaultBar;
  static BOOL m_bNoRedrawScaling;
  // The first id from nProposed up that no control bar of the frame uses, within 1000 steps; 0 when none.
  static UINT FindFreeBarID(CFrameWnd* pFrame, UINT nProposed);

  // ---- added operations ----------------------------------------------------------------------------------------------
  virtual BOOL Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID);
  virtual BOOL CreateEx(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle,
                        const RECT& rect, CWnd* pParentWnd, UINT nID);
  virtual void GetInnerRect(CRect& rect) const;
  virtual void EnableDocking(DWORD dwDockStyle);
  virtual CDockContext* CreateDockContext();
  virtual void SetExBarStyle(DWORD dwExStyle, BOOL bRedraw = TRUE);
  virtual void ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw = TRUE);
  // The bar's state for the saved layout.
  virtual void GetBarInfo(SECControlBarInfo* pInfo);
  virtual void CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bCaption) const;
  // Notifications around docking, floating and hiding; nothing in the base.
  virtual void OnBarBeginDock() {}
  virtual void OnBarDock() {}
  virtual void OnBarEndDock() {}
  virtual void OnBarBeginFloat() {}
  virtual void OnBarFloat() {}
  virtual void OnBarEndFloat() {}
  virtual void OnBarBeginHide() {}
  virtual void OnBarHide() {}
  virtual void OnBarEndHide() {}
  // What a bar class adds to its saved state; nothing in the base.
  virtual void GetBarInfoEx(SECControlBarInfo*) {}
  virtual void SetBarInfoEx(SECControlBarInfo*, CFrameWnd*) {}
  // The pin button of auto-hide mode, cut from the caption strip and drawn.
  virtual void PlacePinButton(CDC* pDC, const CRect& rectCaption, BOOL bHorz);
  // A bar class adds its own items to its context menu here; the base adds none.
  virtual void OnExtendContextMenu(CMenu* pMenu);
  virtual BOOL CanHide() { return TRUE; }
  virtual BOOL CanExpand() { return TRUE; }
  virtual void CalcGripperInset(CSize& size, BOOL bHorz) const;
  virtual void DrawCaption(CDC* pDC, const CRect& rect);
  virtual void PlaceHideButton(CDC* pDC, CRect& rectCaption, BOOL bHorz);
  virtual void DrawHideButtonPressed(CDC* pDC);
  virtual void DrawHideButtonHot(CDC* pDC);
  virtual void DrawHideButtonNormal(CDC* pDC);
  virtual void PlaceExpandButton(CDC* pDC, CRect& rectCaption, BOOL bHorz);
  virtual void DrawExpandButtonPressed(CDC* pDC);
  virtual void DrawExpandButtonHot(CDC* pDC);
  virtual void DrawExpandButtonNormal(CDC* pDC);
  // Called with the row's orientation whenever the dock bar lays the row out.
  virtual void UpdateExpandState(BOOL bHorzRow);
  // TRUE for a customizable tool bar (the dock bar repaints it with its row, the docking context floats it without the
  // border offset), so that the docking code need not know the tool bars' classes.
  virtual BOOL IsCustomToolBar() const { return FALSE; }

  // Takes back a saved state (not for dock bars): sizes, styles, share, the dock context's values, the position
  // and the visibility.
  void SetBarInfo(SECControlBarInfo* pInfo, CFrameWnd* pFrame);
  DWORD GetExBarStyle() const { return m_dwExStyle; }
  BOOL IsInMDIChild() const;
  // The caption strip of the bar as docked now (empty when no caption shows), window coordinates.
  CRect GetCaptionRect() const;
  // Slides an auto-hide bar out of (into) its side: five steps, m_nSlideDelay ms each.
  void SlideOut();
  void SlideIn();
  // The pin button's action: a pinned bar docks on the frame's dock bar of its auto-hide side, an unpinned one
  // collapses to a tab on the frame's auto-hide bar of that side.
  void TogglePinned();
  // Auto-hide mode for a bar docked on an edge of a frame with an auto-hide bar there: the bar stays pinned where it
  // is and its caption shows the pin button, which collapses it to a tab of that side and pins it back. FALSE when
  // the bar cannot take the mode. Switching the mode off pins a collapsed bar back first.
  BOOL SetAutoHide(BOOL bAutoHide);

  // ---- framework operations ----------------------------------------------------------------------------------------------
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void CalcInsideRect(CRect& rect, BOOL bHorz) const override;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  void DoPaint(CDC* pDC) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

  // ---- state -------------------------------------------------------------------------------------------------------------
  CSize m_szMRUHorzDock{0, 0};
  CSize m_szMRUVertDock{0, 0};
  CSize m_szMRUFloat{0, 0};
  DWORD m_dwMRUDockingState = 0;  // the docking sides "Allow Docking" switched off
  float m_fRowShare = 1.0f;
  float m_fSavedRowShare = 1.0f;
  BOOL m_bRowShareSettled = FALSE;  // the share was settled by a dock bar's row normalisation
  DWORD m_dwExStyle = 0;
  SECControlBarManager* m_pManager = nullptr;
  SECGripperInfo m_gripperInfo;
  CRect m_rcHideBtn;
  BOOL m_bHidePushed = FALSE;
  CRect m_rcExpandBtn;
  BOOL m_bExpandPushed = FALSE;
  BOOL m_bExpandEnabled = TRUE;
  int m_nExpandState = 1;  // 1 not maximized in the row, 0 maximized
  BOOL m_bHorzRow = FALSE;
  BOOL m_bAutoHide = FALSE;
  BOOL m_bPinned = FALSE;
  CRect m_rcPinBtn;
  DWORD m_dwAutoHideSide = 0;
  CFrameWnd* m_pAutoHideFrame = nullptr;
  CWnd* m_pRedrawAfterPaint = nullptr;
  CRect m_rcMargins{10, 10, 10, 10};
  BOOL m_bActive = FALSE;
  int m_nSlideDelay = 10;

protected:
  // A recorded child window and its rectangle (for scaling), with the client size they were recorded in.
  struct ChildRecord {
    HWND hwnd;
    CRect rect;
  };
  void RecordChildren();
  void FreeChildRecord() { m_children.clear(); }
  BOOL IsHorzBar() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
  // Borders and caption, over the whole window (the bar has no non-client area of its own).
  void DrawFrame(CDC* pDC);
  // The borders by the bar style's border bits; the rectangle comes back less them.
  virtual void DrawBorderLines(CDC* pDC, CRect& rect);
  void DrawGlyph(CDC* pDC, const CRect& button, LPCTSTR glyph, BOOL bPressed);
  void DrawFlatButton(CDC* pDC, const CRect& button, int state, LPCTSTR glyph);
  void RepaintFrame();
  // Copies the caption from its picture of the last paint when nothing it shows has changed since; FALSE when it
  // must be drawn.
  BOOL DrawCachedCaption(CDC* pDC, const CRect& rect);
  struct CaptionCache;
  std::unique_ptr<CaptionCache> m_pCaptionCache;
  UINT m_nTitleChanges = 0;  // counts the window text's changes, so a repaint need not read the text
  void Slide(BOOL bGrow);
  std::vector<ChildRecord> m_children;
  CSize m_szRecordedClient{0, 0};
  BOOL m_bHaveChildRecord = FALSE;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
  afx_msg void OnDestroy();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnNcPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg void OnAllowDocking();
  afx_msg void OnHide();
  afx_msg void OnFloatInMain();
  DECLARE_MESSAGE_MAP()
};
