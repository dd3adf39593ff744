// The list engine in a framework view, with printing and print preview.
#pragma once
#include "platform/framework/docview/print_info.h"
#include "platform/framework/docview/view.h"
#include "toolkit/controls/list/list_core.h"

// Joins the framework's view with the list engine, which is handed this object as its window.
// CView stays the first base, as the framework's message maps require. Printing itself is left to
// the derived class, but its flag lives here because screen painting must stop during a job.
class SECListBaseV : public CView, public SECListCore {
  DECLARE_DYNAMIC(SECListBaseV)
public:
  ~SECListBaseV() override;

  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  // Takes the style before the extended style; the framework's form below takes them the other way
  // round.
  virtual BOOL CreateEx(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                        LPVOID lpParam = nullptr);
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr) override;
  using CWnd::CreateEx;
  virtual BOOL CreateFromDlgItem(UINT nID, CWnd* pParent);
  CScrollBar* GetScrollBarCtrl(int nBar) const override { return GetListScrollBar(nBar); }
  CFont* GetFont() const { return GetListFont(); }

  // Printer contexts go to the engine; the screen is painted by WM_PAINT alone.
  void OnDraw(CDC* pDC) override;

protected:
  SECListBaseV() : SECListCore(this) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnListPaint() override;
  // Set just while OnListPaint runs; OnDraw ignores a screen context at other times.
  BOOL m_bInListPaint = FALSE;
  BOOL m_bPrinting = FALSE;
};

class SECListView : public SECListBaseV {
  DECLARE_DYNCREATE(SECListView)
public:
  SECListView() = default;
  ~SECListView() override;

  void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  virtual BOOL PrintNextPage();
  virtual void SetupPrintPage(CDC* pDC);
  virtual void GoToPage(UINT nPage, CDC* pDC);
  virtual BOOL CreatePrintFonts(CDC* pDC);
  // Stays TRUE after a job, since the fonts are kept until the next one replaces them.
  virtual BOOL HasPrintFonts() const { return m_fontPrintList.GetSafeHandle() != nullptr; }

  void GetDrawRect(RECT* pRect) const override;
  CDC* GetDrawDC(BOOL& bOwned) override;
  int GetPrintRowLimit() const override;
  BOOL IsPrintingList() const override { return m_bPrinting; }

  // Borrowed pointers, handed back to the engine when the job ends.
  CFont* m_pSavedListFont = nullptr;
  CFont* m_pSavedHeaderFont = nullptr;
  // The engine's font pointers refer to these two members during a job.
  CFont m_fontPrintList;
  CFont m_fontPrintHeader;
  // The printable page in logical units; empty again after the job.
  CRect m_rcPage;
  int m_nSavedTopIndex = 0;
  // The page GoToPage last went to; 0 matches no page, so the first call always positions.
  UINT m_nCurPage = 0;
  CDC* m_pPrinterDC = nullptr;

  DECLARE_MESSAGE_MAP()
};
