// CView: a child window that shows a document. It joins its document when created (from the CCreateContext), paints
// through OnPrepareDC and OnDraw, becomes its frame's active view when clicked, routes commands to itself and then
// to its document, and prints and previews through the framework's print loop.
#pragma once
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/wnd.h"

class CDocument;
class CDocTemplate;
class CFrameWnd;
class CView;
class CPrintInfo;
class CPreviewDC;
class CSplitterWnd;
struct CPrintPreviewState;

// What a frame's creation passes down to the views it makes.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
public:
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The splitter the view is a pane of, or null.
  CSplitterWnd* GetParentSplitter(BOOL bAnyState = FALSE) const;

  virtual BOOL IsSelected(const CObject* pDocItem) const;
  virtual void OnInitialUpdate();
  virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  virtual void OnDraw(CDC* pDC) = 0;
  // A document change: the default repaints the whole view.
  virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
  virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

  // ---- printing ---------------------------------------------------------------------------------------------------
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
  // Shows the print dialog (unless printing directly or previewing) and makes the printer DC; FALSE when cancelled.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CView* pView);
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                      CPrintPreviewState* pState);

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  void PostNcDestroy() override;
  // A pane of a splitter with shared scroll bars scrolls with the splitter's bars.
  CScrollBar* GetScrollBarCtrl(int nBar) const override;

  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();

protected:
  CView() = default;
  friend class CDocument;
  friend class CFrameWnd;
  CDocument* m_pDocument = nullptr;

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMsg(WPARAM, LPARAM);
  afx_msg BOOL OnNextPaneCmd(UINT nID);
  afx_msg void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()
};
