// Printing in the framework: CPrintInfo (one print or preview job as the view's print handlers see it),
// CPrintDialog (the print dialog and the printer DC it makes), CPreviewDC (output on the screen, measured on the
// printer) and CPreviewView (the print preview that replaces a frame's view until it is closed).
#pragma once
#include "platform/framework/docview/view.h"
#include "platform/print/print_dialog.h"

class CPrintDialog : public CObject {
  DECLARE_DYNAMIC(CPrintDialog)
public:
  explicit CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                               PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  ~CPrintDialog() override;

  PRINTDLG m_pd;

  // IDOK or IDCANCEL.
  virtual INT_PTR DoModal();
  BOOL GetDefaults();
  HDC CreatePrinterDC();
  HDC GetPrinterDC() const { return m_pd.hDC; }
  int GetCopies() const { return m_pd.nCopies; }
  int GetFromPage() const { return m_pd.nFromPage; }
  int GetToPage() const { return m_pd.nToPage; }
  BOOL PrintAll() const { return !PrintRange() && !PrintSelection(); }
  BOOL PrintRange() const { return (m_pd.Flags & PD_PAGENUMS) != 0; }
  BOOL PrintSelection() const { return (m_pd.Flags & PD_SELECTION) != 0; }
  CString GetDeviceName() const;
  CString GetDriverName() const;
  CString GetPortName() const;
  LPDEVMODE GetDevMode() const;
};

class CPrintInfo {
public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  CPrintDialog* m_pPD;
  BOOL m_bDocObject = FALSE;
  BOOL m_bDirect = FALSE;          // print without the dialog
  BOOL m_bPreview = FALSE;
  BOOL m_bContinuePrinting = TRUE; // OnPrepareDC clears it to end the job
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;           // the preview's page text: "Page %u\nPages %u-%u\n"
  LPVOID m_lpUserData = nullptr;
  CRect m_rectDraw;                // the printable area of the page, logical units
  int m_nJobNumber = 0;

  void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = (WORD)nMinPage; }
  void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = (WORD)nMaxPage; }
  UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
  UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
  UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
  UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
  UINT GetOffsetPage() const { return m_nCurPage - m_pPD->m_pd.nFromPage; }
};

// A DC whose drawing goes to the screen (m_hDC) scaled to a page rectangle while measuring and state stay on the
// printer (m_hAttribDC), so the preview lays out text as the printer will.
class CPreviewDC : public CDC {
  DECLARE_DYNAMIC(CPreviewDC)
public:
  CPreviewDC() = default;
  void SetAttribDC(HDC hDC) override;
  void SetOutputDC(HDC hDC) override;
  // The page on the screen (output device pixels) that shows the printer's whole page.
  void SetScaleRect(const CRect& rectPage, CSize sizePrinter);
  int SetMapMode(int nMapMode) override;
  CPoint SetViewportOrg(int x, int y) override;
  CPoint OffsetViewportOrg(int nWidth, int nHeight) override;
  CSize SetViewportExt(int x, int y) override;
  CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) override;
  CSize SetWindowExt(int x, int y) override;
  CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) override;

protected:
  void MirrorMapping();
  CRect m_rectPage;
  CSize m_sizePrinter{1, 1};
};

struct CPrintPreviewState {
  UINT nIDMainPane = AFX_IDW_PANE_FIRST;
  HMENU hMenu = nullptr;
  DWORD dwStates = 0;
  HWND hWndFocus = nullptr;
  HACCEL hAccelTable = nullptr;
  CView* pViewActiveOld = nullptr;
  BOOL (*lpfnCloseProc)(CFrameWnd*) = nullptr;
};

class CPreviewView : public CView {
  DECLARE_DYNCREATE(CPreviewView)
public:
  CPreviewView();
  ~CPreviewView() override;

  BOOL SetPrintView(CView* pPrintView);
  void SetCurrentPage(UINT nPage, BOOL bClearRatios);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  int GetZoomState() const { return m_nZoomState; }
  CPrintInfo* GetPrintInfo() const { return m_pPreviewInfo; }
  // Back to the view that was previewed.
  void ClosePreview();

  void OnDraw(CDC* pDC) override;
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;

  enum { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };
  CView* m_pPrintView = nullptr;
  CPrintPreviewState* m_pPreviewState = nullptr;
  CPreviewDC* m_pPreviewDC = nullptr;
  CDC m_dcPrint;

protected:
  CPrintInfo* m_pPreviewInfo = nullptr;
  UINT m_nCurrentPage = 1;
  int m_nZoomState = ZOOM_OUT;
  CRect PageRect() const;

  afx_msg void OnPreviewClose();
  afx_msg void OnNextPage();
  afx_msg void OnPrevPage();
  afx_msg void OnPreviewPrint();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateNextPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdatePrevPage(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomIn(CCmdUI* pCmdUI);
  afx_msg void OnUpdateZoomOut(CCmdUI* pCmdUI);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
  friend class CView;
};
