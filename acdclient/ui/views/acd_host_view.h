// The host views: each page of the tab window is a plain view split into two panes, its grid view above and a
// placeholder or the records view below. The host is the address the document's threads talk to: it registers its
// window and hand-shake event with the document, passes each WM_ACD_REFRESH on to its panes, then signals that it
// has done so, and tells the document which page is active.
#pragma once
#include <memory>

#include "acdclient/engine/queries/answer.h"
#include "acdclient/ui/views/acd_view.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/framework/docview/view.h"

class CAcdDoc;
struct AcdRecordPage;

// The splitter of a page's two panes, which tells the height a row is to have (the user's drag sets it), beside
// the height the layout gave it.
class CAcdPaneSplitter : public CSplitterWnd {
public:
  int GetIdealHeight(int row) const {
    return m_pRowInfo && row >= 0 && row < m_nRows ? m_pRowInfo[row].nIdealSize : 0;
  }
  int GetBarHeight() const { return m_cySplitterGap; }
};

class CAcdHostView : public CView, public IAcdView {
  DECLARE_DYNAMIC(CAcdHostView)
public:
  ~CAcdHostView() override;

  // The page index the host passes to the document: 0 current status, 1 status statistics, 2 call statistics.
  int GetPageIndex() const { return m_nPage; }
  CSplitterWnd& GetSplitter() { return m_wndSplitter; }
  // Pane 0 the grid view, pane 1 the placeholder or records view; null when it does not exist.
  CWnd* GetPane(int row) const;
  // The page waits for the figures of what the window shows, and says so.
  bool IsReading() const { return m_bReading; }

  void OnInitialUpdate() override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  void OnDraw(CDC* pDC) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
  CAcdHostView(int nPage, CRuntimeClass* pUpper, CRuntimeClass* pLower, SIZE lowerSize);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Sends WM_ACD_REFRESH on to the panes the code goes to; the default sends every code to the grid pane.
  virtual void PassOnRefresh(WPARAM wParam, LPARAM lParam);
  // The lower pane lists the records of the grid's selection.
  virtual bool HasRecords() const { return false; }
  // Row heights after a size change; the default gives the grid the whole height and the lower pane none.
  virtual void SetRowHeights();
  void SendToPane(int row, WPARAM wParam, LPARAM lParam);
  CAcdDoc* GetAcdDoc() const;
  // A result or records page is passed on only while it answers what the window shows; otherwise its pane is
  // emptied. A check (ACD_REFRESH_CHECK) empties the panes whose answer the window no longer shows. The records of
  // an answer whose figures the grid does not show yet wait for them, so that both come in one frame.
  void TakeRefresh(CAcdDoc* doc, WPARAM wParam, LPARAM lParam);
  void ClearPane(int row);
  // Passes on the records page held for the grid's figures, if any.
  void PassHeldRecords();
  // While a session is open and the grid shows nothing of what the window shows, the page says that it reads the
  // figures of the period.
  void UpdateReading(CAcdDoc* doc);
  // The period pane gives the times of the figures the page shows (the shown page only).
  void ShowPeriodOf(CAcdDoc* doc, const AcdAnswer& answer);

  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* pOldWnd);

  int m_nPage;
  CRuntimeClass* m_pUpperClass;
  CRuntimeClass* m_pLowerClass;
  SIZE m_lowerSize;
  CAcdPaneSplitter m_wndSplitter;
  // What the grid pane (0) and the records pane (1) show; session -1 when nothing.
  AcdAnswer m_shown[2];
  bool m_bReading = false;
  std::unique_ptr<AcdRecordPage> m_heldRecords;

  DECLARE_MESSAGE_MAP()
};
