/*
 * Runs the list engine inside a framework view and prints it page by page. SECListBaseV leads the
 * creation overloads to shared helpers, offers messages to the engine before the framework, and
 * keeps screen painting and printing apart with two flags. SECListView replaces the fonts, the top
 * row and the drawing area in OnBeginPrinting, moves the top row on by a page at a time, and puts
 * the window's own state back in OnEndPrinting.
 */
#include "toolkit/controls/list/list_view.h"

#include <algorithm>

#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/window_dc.h"
#include "toolkit/controls/list/list_host_create.h"

IMPLEMENT_DYNAMIC(SECListBaseV, CView)
IMPLEMENT_DYNCREATE(SECListView, SECListBaseV)

SECListBaseV::~SECListBaseV() = default;

BOOL SECListBaseV::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwStyle, 0, rect, pParentWnd, nID, lpParam);
}

BOOL SECListBaseV::CreateEx(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                            LPVOID lpParam) {
  return CreateEx(dwExStyle, nullptr, nullptr, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, (HMENU)(UINT_PTR)nID,
                  lpParam);
}

// The class and window names of the framework's signature are ignored.
BOOL SECListBaseV::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                          CCreateContext* pContext) {
  return CreateEx(dwStyle, 0, rect, pParentWnd, nID, pContext);
}

BOOL SECListBaseV::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                            int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  return SecCreateListHost(this, dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                           nIDorHMenu, lpParam);
}

BOOL SECListBaseV::CreateFromDlgItem(UINT nID, CWnd* pParent) { return SecCreateListFromDlgItem(this, nID, pParent); }

void SECListBaseV::OnDraw(CDC* pDC) {
  if (pDC->IsPrinting() || m_bInListPaint) SECListCore::OnDraw(pDC);
}

void SECListBaseV::OnListPaint() {
  if (m_bPrinting) {
    // Without validating, the area would stay invalid and WM_PAINT would keep coming for the
    // length of the job.
    ValidateRect(nullptr);  // the fonts and the top row belong to the print job
    return;
  }
  m_bInListPaint = TRUE;
  SECListCore::OnListPaint();
  m_bInListPaint = FALSE;
}

LRESULT SECListBaseV::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // The framework's part of the creation goes first; a -1 from it stops the creation before the
    // engine sets anything up.
    LRESULT r = CView::WindowProc(message, wParam, lParam);
    if (r == -1) return -1;
    return OnListCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
  }
  LRESULT result = 0;
  if (ListWindowProc(message, wParam, lParam, &result)) return result;
  return CView::WindowProc(message, wParam, lParam);
}

// ---- printing -----------------------------------------------------------------------------------------------------

SECListView::~SECListView() = default;

BEGIN_MESSAGE_MAP(SECListView, SECListBaseV)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

void SECListView::GetDrawRect(RECT* pRect) const {
  if (m_bPrinting) *pRect = m_rcPage;
  else SECListCore::GetDrawRect(pRect);
}

CDC* SECListView::GetDrawDC(BOOL& bOwned) {
  if (m_bPrinting && m_pPrinterDC) {
    // The printer context belongs to the print job, so the caller must not release it.
    bOwned = FALSE;
    return m_pPrinterDC;
  }
  return SECListCore::GetDrawDC(bOwned);
}

int SECListView::GetPrintRowLimit() const {
  if (!m_bPrinting) return -1;
  auto* self = const_cast<SECListView*>(this);
  CRect area;
  GetItemAreaRect(&area);
  // The first row past the page: top row 20 with 15 rows fitting gives 35. A row taller than the
  // page still counts as one.
  return m_nTopIndex + std::max(1, self->RowsFittingDown(m_nTopIndex, area.Height()));
}

void SECListView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  if (pDC->IsPrinting()) SetupPrintPage(pDC);
  else CView::OnPrepareDC(pDC, pInfo);
}

BOOL SECListView::OnPreparePrinting(CPrintInfo* pInfo) {
  pInfo->m_pPD->m_pd.Flags |= PD_NOPAGENUMS | PD_NOSELECTION;
  return DoPreparePrinting(pInfo);
}

BOOL SECListView::CreatePrintFonts(CDC* pDC) {
  auto make = [&](CFont& font, CFont* pFrom) {
    LOGFONT lf{};
    // Takes over the screen font's description; failing that, 11 point Times New Roman, as the
    // size is given in tenths of a point.
    if (pFrom && pFrom->GetSafeHandle() && pFrom->GetLogFont(&lf) && font.CreateFontIndirect(&lf)) return TRUE;
    return font.CreatePointFont(110, "Times New Roman", pDC);
  };
  // OnEndPrinting leaves the fonts of the last job in place, so they are freed here before new
  // ones are made.
  m_fontPrintList.DeleteObject();
  m_fontPrintHeader.DeleteObject();
  return make(m_fontPrintList, m_pFont) && make(m_fontPrintHeader, m_pHeaderFont);
}

void SECListView::SetupPrintPage(CDC* pDC) {
  // The extents have an effect only in this mode, so it is set first. With a 96 dpi screen and a
  // 600 dpi printer, 96 units cover 600 dots, and a page 4800 dots wide becomes 768 units.
  pDC->SetMapMode(MM_ANISOTROPIC);
  CClientDC screen(nullptr);
  pDC->SetWindowExt(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
  pDC->SetViewportExt(pDC->GetDeviceCaps(LOGPIXELSX), pDC->GetDeviceCaps(LOGPIXELSY));
  m_rcPage.SetRect(0, 0, pDC->GetDeviceCaps(HORZRES), pDC->GetDeviceCaps(VERTRES));
  pDC->DPtoLP(&m_rcPage);
}

void SECListView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  // Saved before anything can fail, because OnEndPrinting restores all three without asking
  // whether the start succeeded.
  m_nSavedTopIndex = m_nTopIndex;
  m_pSavedListFont = m_pFont;
  m_pSavedHeaderFont = m_pHeaderFont;
  m_nTopIndex = 0;
  m_nCurPage = 0;
  if (!CreatePrintFonts(pDC)) {
    if (pInfo) pInfo->m_bContinuePrinting = FALSE;
    return;
  }
  m_pFont = &m_fontPrintList;
  m_pHeaderFont = &m_fontPrintHeader;
  m_pPrinterDC = pDC;
  SetupPrintPage(pDC);
  m_bPrinting = TRUE;
  // Heights measured with the screen fonts do not hold for the print fonts.
  InvalidateRowHeights();
  if (pInfo && pInfo->m_bPreview) {
    // Walks the pages to count them, then rewinds: 45 rows at 20 a page start pages at 0, 20 and
    // 40, so the count is 3.
    UINT pages = 1;
    while (PrintNextPage()) ++pages;
    pInfo->SetMaxPage(pages);
    m_nTopIndex = 0;
  }
}

BOOL SECListView::PrintNextPage() {
  if (!m_pPrinterDC) return FALSE;
  CRect area;
  GetItemAreaRect(&area);
  int n = RowsFittingDown(m_nTopIndex, area.Height());
  int next = m_nTopIndex + std::max(1, n);
  if (next < GetItemCount()) {
    m_nTopIndex = next;
    return TRUE;
  }
  return FALSE;
}

void SECListView::GoToPage(UINT nPage, CDC* /*pDC*/) {
  if (nPage == m_nCurPage) return;
  // Pages can hold different numbers of rows, so a page is found by walking from the first; this
  // also serves going back. Past the end, the last page stays.
  m_nTopIndex = 0;
  for (UINT i = 1; i < nPage; ++i)
    if (!PrintNextPage()) break;
  m_nCurPage = nPage;
}

void SECListView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (pInfo && pInfo->m_bPreview) {
    GoToPage(pInfo->m_nCurPage, pDC);
    CView::OnPrint(pDC, pInfo);
    return;
  }
  CView::OnPrint(pDC, pInfo);
  // Moves on after the page is drawn; the answer decides whether another follows.
  if (pInfo) pInfo->m_bContinuePrinting = PrintNextPage();
}

void SECListView::OnEndPrinting(CDC*, CPrintInfo*) {
  m_rcPage.SetRectEmpty();
  m_pFont = m_pSavedListFont;
  m_pHeaderFont = m_pSavedHeaderFont;
  m_nTopIndex = m_nSavedTopIndex;
  m_bPrinting = FALSE;
  m_pPrinterDC = nullptr;
  // The flag must be off by now, or GetDrawRect would give the emptied page rectangle.
  RefreshLayout();
  if (GetSafeHwnd()) Invalidate();
}
