/*
 * Prints and previews a view through one set of callbacks: OnPreparePrinting, OnBeginPrinting,
 * then OnPrepareDC and OnPrint for a page, and OnEndPrinting. A CPrintInfo travels through them,
 * and its CPrintDialog holds the page range, the printer settings and the printer DC. OnFilePrint
 * sends the pages to a print job, while DoPrintPreview puts a CPreviewView in the frame's pane,
 * which draws one page at a time. CPreviewDC lets the view measure on the printer while its output
 * lands scaled on the screen. The print info owns the printer DC, so a CDC that borrows it must
 * detach first.
 */
#include <algorithm>
#include <cstring>

#include "platform/dialogs/message_box.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/print_info.h"
#include "platform/framework/docview/printing_progress.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CObject)
IMPLEMENT_DYNAMIC(CPreviewDC, CDC)
IMPLEMENT_DYNCREATE(CPreviewView, CView)

namespace {
constexpr int kPreviewMargin = 8;
}  // namespace

// ---- CPrintDialog ------------------------------------------------------------------------------------------------------

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) {
  std::memset(&m_pd, 0, sizeof m_pd);
  m_pd.lStructSize = sizeof m_pd;
  // A dialog for a job has to hand back a DC to print on; the setup dialog just picks settings.
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : PD_RETURNDC);
  m_pd.hwndOwner = platform::SafeHwnd(pParentWnd);
  m_pd.nMinPage = 1;
  // 0xFFFF stands for a last page not known yet; CView::OnPrepareDC tests for it.
  m_pd.nMaxPage = 0xFFFF;
  m_pd.nFromPage = 1;
  m_pd.nToPage = 0xFFFF;
  m_pd.nCopies = 1;
}

CPrintDialog::~CPrintDialog() = default;

INT_PTR CPrintDialog::DoModal() {
  if (!m_pd.hwndOwner)
    if (CWnd* main = AfxGetMainWnd()) m_pd.hwndOwner = main->m_hWnd;
  return ::PrintDlg(&m_pd) ? IDOK : IDCANCEL;
}

// PD_RETURNDEFAULT makes PrintDlg fill in the default printer without showing a dialog. The flags
// are put back so that a later DoModal does show one.
BOOL CPrintDialog::GetDefaults() {
  DWORD flags = m_pd.Flags;
  m_pd.Flags |= PD_RETURNDEFAULT;
  BOOL ok = ::PrintDlg(&m_pd);
  m_pd.Flags = flags;
  return ok;
}

// The DC is kept in m_pd, where a CPrintInfo that owns this dialog finds and deletes it.
HDC CPrintDialog::CreatePrinterDC() {
  m_pd.hDC = CreatePrinterDCFromSettings(m_pd.hDevNames, m_pd.hDevMode);
  return m_pd.hDC;
}

namespace {
// Reads one string of a DEVNAMES block, whose offsets count from the start of the block. A null
// handle or an offset beyond the block gives an empty string, and the text is copied out before
// the block is unlocked.
CString DevName(HGLOBAL h, int which) {
  CString out;
  auto* p = static_cast<const char*>(h ? ::GlobalLock(h) : nullptr);
  if (!p) return out;
  auto* dn = reinterpret_cast<const DEVNAMES*>(p);
  WORD off = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
  if (off < ::GlobalSize(h)) out = CString(p + off);
  ::GlobalUnlock(h);
  return out;
}
}  // namespace

CString CPrintDialog::GetDriverName() const { return DevName(m_pd.hDevNames, 0); }
CString CPrintDialog::GetDeviceName() const { return DevName(m_pd.hDevNames, 1); }
CString CPrintDialog::GetPortName() const { return DevName(m_pd.hDevNames, 2); }
// The block stays locked when this returns, so the caller owes a GlobalUnlock on the handle.
LPDEVMODE CPrintDialog::GetDevMode() const {
  return m_pd.hDevMode ? static_cast<LPDEVMODE>(::GlobalLock(m_pd.hDevMode)) : nullptr;
}

// ---- CPrintInfo -------------------------------------------------------------------------------------------------------

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {
  SetMinPage(1);
  SetMaxPage(0xFFFF);
  m_pPD->m_pd.nFromPage = 1;
  m_pPD->m_pd.nToPage = 0xFFFF;
  m_rectDraw.SetRectEmpty();
}

CPrintInfo::~CPrintInfo() {
  if (m_pPD && m_pPD->m_pd.hDC) ::DeleteDC(m_pPD->m_pd.hDC);
  delete m_pPD;
}

// ---- the application's printer ---------------------------------------------------------------------------------------

BOOL CWinApp::GetPrinterDeviceDefaults(PRINTDLG* pPrintDlg) {
  if (!pPrintDlg) return FALSE;
  // Made on first use and shared from then on: the dialog structure receives the handles
  // themselves, not copies of the blocks.
  if (!m_hDevNames) {
    m_hDevMode = platform::print::CreateDefaultDevMode();
    m_hDevNames = platform::print::CreateDevNames(nullptr);
  }
  pPrintDlg->hDevMode = m_hDevMode;
  pPrintDlg->hDevNames = m_hDevNames;
  return m_hDevNames != nullptr;
}

int CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  // Filled in before the dialog opens, so that it starts on the application's current printer.
  GetPrinterDeviceDefaults(&pPD->m_pd);
  return (int)pPD->DoModal();
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
  PRINTDLG pd{};
  if (!GetPrinterDeviceDefaults(&pd)) return FALSE;
  HDC h = CreatePrinterDCFromSettings(pd.hDevNames, pd.hDevMode);
  // On success the caller's CDC takes over the handle.
  return h && dc.Attach(h);
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog pd(TRUE);
  DoPrintDialog(&pd);
}

// ---- the view's print loop --------------------------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

// Success promises a printer DC in pInfo. An override of OnPreparePrinting sets the minimum and
// maximum page before it calls this, because both branches copy them into the from and to pages.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo) {
  CWinApp* app = AfxGetApp();
  if (!app || !pInfo) return FALSE;
  PRINTDLG& pd = pInfo->m_pPD->m_pd;
  if (pInfo->m_bPreview || pInfo->m_bDirect) {
    // No dialog: the application's printer, every page.
    if (!app->GetPrinterDeviceDefaults(&pd)) return FALSE;
    // A DC already in the structure is kept.
    if (!pd.hDC) pInfo->m_pPD->CreatePrinterDC();
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
  } else {
    pd.nFromPage = pd.nMinPage;
    pd.nToPage = pd.nMaxPage;
    if (app->DoPrintDialog(pInfo->m_pPD) != IDOK) return FALSE;
  }
  // Both branches meet here: without a DC the job ends as if it had been cancelled, and
  // OnFilePrint returns without a message.
  if (!pd.hDC) return FALSE;
  pInfo->m_nNumPreviewPages = app->m_nNumPreviewPages ? app->m_nNumPreviewPages : 1;
  pInfo->m_strPageDesc = "Page %u\nPages %u-%u\n";
  return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}
// By default a printed page runs the same drawing code as the screen; a view with several pages
// moves the origin in OnPrepareDC or overrides this.
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* msg = GetCurrentMessage();
  // Both print commands can share this handler, so the command ID in the current message tells
  // them apart.
  if (msg && msg->message == WM_COMMAND && LOWORD(msg->wParam) == ID_FILE_PRINT_DIRECT) info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  HDC hdc = info.m_pPD->m_pd.hDC;
  if (!hdc) return;
  CDC dc;
  // The handle is only borrowed. Each way out below detaches it, or both dc and info would delete
  // it.
  dc.Attach(hdc);
  dc.m_bPrinting = TRUE;
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  if (title.GetLength() > 31) title = title.Left(31);
  DOCINFO di{};
  di.cbSize = sizeof di;
  // The structure points into title, which must stay alive and unchanged until StartDoc has run.
  di.lpszDocName = title;
  bool failed = false, cancelled = false;
  CString error;
  // Kept in a local because the view may be deleted while messages run, and m_hWnd could not be
  // read then.
  const HWND self = m_hWnd;
  {
    // The job shows its progress from its start: a view that takes long to prepare lets the window's messages
    // through (PrintingProgress::LetMessagesThrough), as the loop does between pages; Cancel ends the job.
    platform::PrintingProgress progress(self, title, info.m_pPD->GetDeviceName());
    ::SetAbortProc(hdc, &platform::PrintingProgress::AbortProc);
    // Runs before StartDoc, so a view can count its pages and set the range first. It may let
    // messages through, which is why the window and Cancel are tested next.
    OnBeginPrinting(&dc, &info);
    if (!::IsWindow(self)) {
      dc.Detach();
      return;
    }
    try {
      // Cancelled before StartDoc: there is no job to abort, but OnEndPrinting still runs below.
      if (progress.Cancelled()) {
        cancelled = true;
      } else if (::StartDoc(hdc, &di) <= 0) {
        failed = true;
        error = platform::print::GetLastJobError(hdc);
      } else {
        // The later of the two starts wins: from 1 with a minimum of 3 starts at 3. A start past
        // the end, such as 8 with a last page of 5, skips the loop and ends a job without pages.
        UINT first = std::max(info.GetFromPage(), info.GetMinPage());
        // The last page is read again for every page: a view may find more pages while it prints.
        for (info.m_nCurPage = first; info.m_nCurPage <= std::min(info.GetToPage(), info.GetMaxPage());
             ++info.m_nCurPage) {
          progress.ShowPage(info.m_nCurPage, info.GetMaxPage());
          // Prepared before StartPage, so a view that clears m_bContinuePrinting here leaves no
          // blank sheet. Stopping this way is a normal end: the job goes on to EndDoc.
          OnPrepareDC(&dc, &info);
          if (!info.m_bContinuePrinting) break;
          if (::StartPage(hdc) < 0) {
            failed = true;
            break;
          }
          // The page's printable area, in the view's logical units.
          info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
          // Has to follow OnPrepareDC, whose mapping it uses: in MM_LOENGLISH at 600 dpi, a height
          // of 6000 pixels becomes a bottom of -1000.
          dc.DPtoLP(&info.m_rectDraw);
          OnPrint(&dc, &info);
          // The page ends with the window's messages (the abort procedure).
          const int ended = ::EndPage(hdc);
          if (!::IsWindow(self)) {
            // The view went while the messages ran: the job goes with it, and nothing of the view is touched.
            ::AbortDoc(hdc);
            dc.Detach();
            return;
          }
          // SP_APPABORT is itself negative, so this test must precede the one for errors, or a
          // cancelled job would be reported as failed.
          if (ended == SP_APPABORT || progress.Cancelled()) {
            cancelled = true;
            break;
          }
          if (ended < 0) {
            failed = true;
            break;
          }
          if (info.m_nCurPage == 0xFFFF) break;
        }
        if (failed || cancelled) {
          // Read before AbortDoc, which could replace the error.
          if (failed) error = platform::print::GetLastJobError(hdc);
          // Nothing of the job stays: no partial file, nothing handed to a printer.
          ::AbortDoc(hdc);
        } else if (::EndDoc(hdc) <= 0) {
          // Pages that went well do not settle the job: closing it can still fail.
          failed = true;
          error = platform::print::GetLastJobError(hdc);
        }
      }
    } catch (...) {
      // A handler that throws still ends the job and lets the view clean up.
      ::AbortDoc(hdc);
      OnEndPrinting(&dc, &info);
      // Detached before the rethrow, as unwinding destroys both dc and info, and the handle may be
      // deleted just once.
      dc.Detach();
      throw;
    }
  }
  // The progress object is gone by now; the view is checked again before it is called.
  if (!::IsWindow(self)) {
    dc.Detach();
    return;
  }
  // Reached after success, failure and cancel alike, to pair with OnBeginPrinting.
  OnEndPrinting(&dc, &info);
  dc.Detach();  // the print info releases the DC
  // A cancelled job stays silent. The message box runs its own message loop, so it comes last,
  // after the final use of the view.
  if (failed) {
    CString text = "Failed to print.";
    if (!error.IsEmpty()) text += "\n" + error;
    AfxMessageBox(text, MB_ICONEXCLAMATION);
  }
}

// ---- print preview ---------------------------------------------------------------------------------------------------

void CView::OnFilePrintPreview() {
  auto* state = new CPrintPreviewState;
  // On success the preview view keeps the state and deletes it in its destructor.
  if (!DoPrintPreview(0, this, RUNTIME_CLASS(CPreviewView), state)) delete state;
}

BOOL CView::DoPrintPreview(UINT, CView* pPrintView, CRuntimeClass* pPreviewViewClass, CPrintPreviewState* pState) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || !pPrintView || !pPreviewViewClass || !pState) return FALSE;
  // The preview covers the outermost frame, even when the view sits in a nested one.
  frame = frame->GetTopLevelFrame();
  auto* preview = dynamic_cast<CPreviewView*>(pPreviewViewClass->CreateObject());
  if (!preview) return FALSE;
  // Noted before anything changes: ClosePreview gives the active place and the focus back to this
  // view.
  pState->pViewActiveOld = frame->GetActiveView();
  pState->hWndFocus = ::GetFocus();
  pState->lpfnCloseProc = frame->m_lpfnCloseProc;
  preview->m_pPreviewState = pState;
  // The frame's pane steps aside while the preview takes its place.
  HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_FIRST);
  // The pane is found by its ID, so the old one gives AFX_IDW_PANE_FIRST up to the preview, and
  // ClosePreview finds it again under AFX_IDW_PANE_SAVE.
  if (pane) {
    ::SetWindowLongPtr(pane, GWLP_ID, AFX_IDW_PANE_SAVE);
    ::ShowWindow(pane, SW_HIDE);
  }
  frame->OnSetPreviewMode(TRUE, pState);
  // No current document is set, so CView::OnCreate does not join the preview to one.
  CCreateContext context;
  context.m_pCurrentFrame = frame;
  context.m_pLastView = this;
  auto undo = [&] {
    if (pane) {
      ::SetWindowLongPtr(pane, GWLP_ID, AFX_IDW_PANE_FIRST);
      ::ShowWindow(pane, SW_SHOW);
    }
    frame->OnSetPreviewMode(FALSE, pState);
  };
  // Created with an empty rectangle; RecalcLayout below gives it its size.
  if (!preview->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST,
                       &context)) {
    undo();
    return FALSE;
  }
  if (!preview->SetPrintView(pPrintView)) {
    // DestroyWindow deletes the preview, whose destructor would take the state along, yet undo and
    // the caller still need it.
    preview->m_pPreviewState = nullptr;
    preview->DestroyWindow();
    undo();
    return FALSE;
  }
  frame->SetActiveView(preview);
  preview->SetFocus();
  frame->RecalcLayout();
  preview->UpdateWindow();
  return TRUE;
}

// An override must end by calling this or ClosePreview, or the preview stays open. pDC and pInfo
// belong to the preview and are gone once it closes.
void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CView* pView) {
  OnEndPrinting(pDC, pInfo);
  if (auto* preview = dynamic_cast<CPreviewView*>(pView)) preview->ClosePreview();
}

// ---- CPreviewDC -------------------------------------------------------------------------------------------------------

void CPreviewDC::SetAttribDC(HDC hDC) {
  CDC::SetAttribDC(hDC);
  m_bPrinting = TRUE;
}

void CPreviewDC::SetOutputDC(HDC hDC) {
  CDC::SetOutputDC(hDC);
  MirrorMapping();
}

void CPreviewDC::SetScaleRect(const CRect& rectPage, CSize sizePrinter) {
  m_rectPage = rectPage;
  // Kept at 1 or more because MirrorMapping divides by it.
  m_sizePrinter = CSize(std::max<LONG>(1, sizePrinter.cx), std::max<LONG>(1, sizePrinter.cy));
  MirrorMapping();
}

void CPreviewDC::MirrorMapping() {
  // Output: the printer's logical-to-device mapping followed by the scale from printer pixels to the page on the
  // screen. The window origin is the same on both DCs (SetWindowOrg sets both).
  if (!m_hDC || !m_hAttribDC || m_hDC == m_hAttribDC) return;
  // Example: a printer 4800 pixels wide, shown 400 wide at left 50, in MM_TEXT. The extents become
  // 4800 to 400, so x = 2400 lands at 200 + 50 = 250. A printer viewport origin of 1200 adds 1200
  // * 400 / 4800 = 100, making 350. MM_ANISOTROPIC must be set before the extents, as fixed modes
  // ignore them.
  SIZE wExt{1, 1}, vExt{1, 1};
  POINT vOrg{0, 0}, wOrg{0, 0};
  ::GetWindowExtEx(m_hAttribDC, &wExt);
  ::GetViewportExtEx(m_hAttribDC, &vExt);
  ::GetViewportOrgEx(m_hAttribDC, &vOrg);
  ::GetWindowOrgEx(m_hAttribDC, &wOrg);
  ::SetMapMode(m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(m_hDC, wExt.cx * m_sizePrinter.cx, wExt.cy * m_sizePrinter.cy, nullptr);
  ::SetViewportExtEx(m_hDC, vExt.cx * m_rectPage.Width(), vExt.cy * m_rectPage.Height(), nullptr);
  ::SetViewportOrgEx(m_hDC, m_rectPage.left + (int)((long long)vOrg.x * m_rectPage.Width() / m_sizePrinter.cx),
                     m_rectPage.top + (int)((long long)vOrg.y * m_rectPage.Height() / m_sizePrinter.cy), nullptr);
  ::SetWindowOrgEx(m_hDC, wOrg.x, wOrg.y, nullptr);
}

// Like the setters below, this changes the printer DC and then derives the screen mapping from it.
// The old value returned is the printer's, so a view can put it back unchanged.
int CPreviewDC::SetMapMode(int nMapMode) {
  int old = ::SetMapMode(m_hAttribDC, nMapMode);
  MirrorMapping();
  return old;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y) {
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hAttribDC, x, y, &old);
  MirrorMapping();
  return CPoint(old);
}

CPoint CPreviewDC::OffsetViewportOrg(int nWidth, int nHeight) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &old);
  MirrorMapping();
  return CPoint(old);
}

CSize CPreviewDC::SetViewportExt(int x, int y) {
  SIZE old{0, 0};
  ::SetViewportExtEx(m_hAttribDC, x, y, &old);
  MirrorMapping();
  return CSize(old);
}

// Scales the printer's extents; the screen's are computed afresh from them, so rounding on the
// screen side does not build up.
CSize CPreviewDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE old{0, 0};
  ::ScaleViewportExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &old);
  MirrorMapping();
  return CSize(old);
}

CSize CPreviewDC::SetWindowExt(int x, int y) {
  SIZE old{0, 0};
  ::SetWindowExtEx(m_hAttribDC, x, y, &old);
  MirrorMapping();
  return CSize(old);
}

CSize CPreviewDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom) {
  SIZE old{0, 0};
  ::ScaleWindowExtEx(m_hAttribDC, xNum, xDenom, yNum, yDenom, &old);
  MirrorMapping();
  return CSize(old);
}

// ---- CPreviewView ------------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPreviewView, CView)
  ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &CPreviewView::OnPreviewClose)
  ON_COMMAND(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnNextPage)
  ON_COMMAND(AFX_ID_PREVIEW_PREV, &CPreviewView::OnPrevPage)
  ON_COMMAND(AFX_ID_PREVIEW_PRINT, &CPreviewView::OnPreviewPrint)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnZoomIn)
  ON_COMMAND(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnZoomOut)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_NEXT, &CPreviewView::OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_PREV, &CPreviewView::OnUpdatePrevPage)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMIN, &CPreviewView::OnUpdateZoomIn)
  ON_UPDATE_COMMAND_UI(AFX_ID_PREVIEW_ZOOMOUT, &CPreviewView::OnUpdateZoomOut)
  ON_WM_KEYDOWN()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CPreviewView::CPreviewView() = default;

CPreviewView::~CPreviewView() {
  // Goes before the print info, whose printer DC it refers to.
  delete m_pPreviewDC;
  delete m_pPreviewInfo;  // releases the printer DC
  delete m_pPreviewState;
}

BOOL CPreviewView::SetPrintView(CView* pPrintView) {
  m_pPrintView = pPrintView;
  m_pPreviewInfo = new CPrintInfo;
  // Must be set before OnPreparePrinting: it is what keeps DoPreparePrinting from showing the
  // dialog.
  m_pPreviewInfo->m_bPreview = TRUE;
  if (!pPrintView->OnPreparePrinting(m_pPreviewInfo)) return FALSE;
  HDC printer = m_pPreviewInfo->m_pPD->m_pd.hDC;
  if (!printer) return FALSE;
  m_pPreviewDC = new CPreviewDC;
  // The view can measure on the printer in OnBeginPrinting, though there is no output DC until
  // OnDraw.
  m_pPreviewDC->SetAttribDC(printer);
  pPrintView->OnBeginPrinting(m_pPreviewDC, m_pPreviewInfo);
  // OnBeginPrinting may choose the first page shown through m_nCurPage; 0 becomes 1.
  SetCurrentPage(std::max<UINT>(1, m_pPreviewInfo->m_nCurPage), TRUE);
  return TRUE;
}

void CPreviewView::SetCurrentPage(UINT nPage, BOOL) {
  UINT maxPage = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 1;
  // With a last page of 5, a request for 9 gives 5 and one for 0 gives 1. A last page of 0 is
  // taken as 1 to keep the clamp's bounds in order.
  m_nCurrentPage = std::clamp<UINT>(nPage, 1, std::max<UINT>(1, maxPage));
  if (m_hWnd) Invalidate();
}

CRect CPreviewView::PageRect() const {
  CRect client;
  GetClientRect(&client);
  HDC printer = m_pPreviewInfo ? m_pPreviewInfo->m_pPD->m_pd.hDC : nullptr;
  int pw = printer ? ::GetDeviceCaps(printer, HORZRES) : 1, ph = printer ? ::GetDeviceCaps(printer, VERTRES) : 1;
  pw = std::max(1, pw);
  ph = std::max(1, ph);
  int availW = std::max(1, (int)client.Width() - 2 * kPreviewMargin);
  int availH = std::max(1, (int)client.Height() - 2 * kPreviewMargin);
  // Fit the page, then zoom: 1x, 2x, 3x of the fitted size.
  double scale = std::min((double)availW / pw, (double)availH / ph) * (1 + m_nZoomState);
  int w = std::max(1, (int)(pw * scale)), h = std::max(1, (int)(ph * scale));
  // A 4800 by 6400 printer page in a 616 by 816 client fits at scale 0.125 as 600 by 800, at (8,
  // 8). With m_nZoomState at 1 it is 1200 by 1600; centring would give a negative corner, so it
  // stays at the margin and runs off to the right and below.
  int x = client.left + std::max(kPreviewMargin, ((int)client.Width() - w) / 2);
  int y = client.top + std::max(kPreviewMargin, ((int)client.Height() - h) / 2);
  return CRect(x, y, x + w, y + h);
}

// OnDraw fills the whole client area, so erasing first would just flicker.
BOOL CPreviewView::OnEraseBkgnd(CDC*) { return TRUE; }

void CPreviewView::OnDraw(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ::GetSysColor(COLOR_APPWORKSPACE));
  if (!m_pPreviewInfo || !m_pPreviewDC || !m_pPrintView) return;
  CRect page = PageRect();
  // The black shadow goes first; the white sheet then covers all but a 3-pixel strip at the right
  // and bottom.
  pDC->FillSolidRect(page.left + 3, page.top + 3, page.Width(), page.Height(), RGB(0, 0, 0));
  pDC->FillSolidRect(&page, RGB(255, 255, 255));
  HDC printer = m_pPreviewInfo->m_pPD->m_pd.hDC;
  int saved = ::SaveDC(pDC->m_hDC);
  ::IntersectClipRect(pDC->m_hDC, page.left, page.top, page.right, page.bottom);
  // The view changes the printer DC's mapping below. Restoring it afterwards keeps one paint's
  // offsets from adding to the next.
  int savedPrinter = ::SaveDC(printer);
  m_pPreviewDC->SetOutputDC(pDC->m_hDC);
  m_pPreviewDC->SetScaleRect(page, CSize(::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES)));
  m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  // Set again for each paint, since OnPrepareDC may have cleared it for an earlier page.
  m_pPreviewInfo->m_bContinuePrinting = TRUE;
  m_pPrintView->OnPrepareDC(m_pPreviewDC, m_pPreviewInfo);
  // A page past the end of the document shows as an empty sheet.
  if (m_pPreviewInfo->m_bContinuePrinting) {
    m_pPreviewInfo->m_rectDraw.SetRect(0, 0, ::GetDeviceCaps(printer, HORZRES), ::GetDeviceCaps(printer, VERTRES));
    m_pPreviewDC->DPtoLP(&m_pPreviewInfo->m_rectDraw);
    m_pPrintView->OnPrint(m_pPreviewDC, m_pPreviewInfo);
  }
  // The screen DC belongs to this paint, while the preview DC lives on, so it must let go here.
  m_pPreviewDC->ReleaseOutputDC();
  ::RestoreDC(printer, savedPrinter);
  ::RestoreDC(pDC->m_hDC, saved);
}

void CPreviewView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CPreviewView::ClosePreview() {
  CFrameWnd* frame = GetParentFrame();
  CPrintPreviewState* state = m_pPreviewState;
  if (!frame) return;
  HWND pane = ::GetDlgItem(frame->m_hWnd, AFX_IDW_PANE_SAVE);
  // The frame must not keep the preview as its active view, as it is about to be deleted.
  frame->SetActiveView(nullptr, FALSE);
  if (pane) {
    ::SetWindowLongPtr(pane, GWLP_ID, AFX_IDW_PANE_FIRST);
    ::ShowWindow(pane, SW_SHOW);
  }
  ::SetWindowLongPtr(m_hWnd, GWLP_ID, 0);
  frame->OnSetPreviewMode(FALSE, state);
  CView* old = state ? state->pViewActiveOld : nullptr;
  if (old && ::IsWindow(old->m_hWnd)) {
    frame->SetActiveView(old);
    old->SetFocus();
  }
  DestroyWindow();  // this object goes with its window
  // Called through the local pointer, since the members are gone with the object.
  frame->RecalcLayout();
}

// Normally closes through the printed view, so that its OnEndPrinting runs; without a complete
// setup it closes directly. The object may be deleted on return.
void CPreviewView::OnPreviewClose() {
  if (m_pPrintView && m_pPreviewDC && m_pPreviewInfo)
    m_pPrintView->OnEndPrintPreview(m_pPreviewDC, m_pPreviewInfo, CPoint(0, 0), this);
  else
    ClosePreview();
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1, TRUE); }
void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnPreviewPrint() {
  // Copied first, because closing the preview deletes this object and its members.
  CView* view = m_pPrintView;
  OnPreviewClose();
  if (view && ::IsWindow(view->m_hWnd)) view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoomState < ZOOM_IN) ++m_nZoomState;
  Invalidate();
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState > ZOOM_OUT) --m_nZoomState;
  Invalidate();
}

void CPreviewView::OnUpdateNextPage(CCmdUI* pCmdUI) {
  // While the length is unknown the last page is 0xFFFF, so Next stays enabled past the real end.
  pCmdUI->Enable(m_pPreviewInfo && m_nCurrentPage < m_pPreviewInfo->GetMaxPage());
}
void CPreviewView::OnUpdatePrevPage(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nCurrentPage > 1); }
void CPreviewView::OnUpdateZoomIn(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState < ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nZoomState > ZOOM_OUT); }

void CPreviewView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_NEXT: OnNextPage(); return;
    case VK_PRIOR: OnPrevPage(); return;
    // Returns at once: the preview may be deleted, and the base class call below would use it.
    case VK_ESCAPE: OnPreviewClose(); return;
    case VK_ADD: OnZoomIn(); return;
    case VK_SUBTRACT: OnZoomOut(); return;
  }
  CView::OnKeyDown(nChar, nRepCnt, nFlags);
}
