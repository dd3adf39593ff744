/*
 * Manages the view's print device and finds its scroll bars. Printing and print set-up go through
 * the installed print-device object together with the view's own device, or through the framework
 * when no such object exists. Since the initial update clears the device, a derived view sets its
 * own after calling the base.
 */
#include "grid/engine/view/gx_view.h"

#include "grid/model/state/library_state.h"
#include "grid/model/param/print_device.h"
#include "platform/framework/docview/print_info.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/dialogs/dialog.h"
#include "platform/framework/core/win_app.h"

IMPLEMENT_DYNAMIC(CGXView, CView)

BEGIN_MESSAGE_MAP(CGXView, CView)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CGXView::OnFilePrintSetup)
END_MESSAGE_MAP()

CGXView::~CGXView() { SetPrintDevice(nullptr, FALSE); }

void CGXView::OnPrintDialogOK() {}

// Setting the same device again does not delete it but only changes who owns it. A null device
// resets ownership whatever bMustDelete says.
void CGXView::SetPrintDevice(CGXPrintDevice* pDevice, BOOL bMustDelete) {
  if (m_bOwnPD && m_pPD != pDevice) delete m_pPD;
  m_pPD = pDevice;
  m_bOwnPD = pDevice ? bMustDelete : FALSE;
}

void CGXView::OnInitialUpdate() {
  SetPrintDevice(nullptr, FALSE);
  CView::OnInitialUpdate();
}

CScrollBar* CGXView::GetScrollBarCtrl(int nBar) const {
  const DWORD style = GetStyle();
  // A view with a bar of its own in this direction returns null, the framework's sign for a bar
  // that belongs to the window.
  if ((nBar == SB_HORZ && (style & WS_HSCROLL)) || (nBar == SB_VERT && (style & WS_VSCROLL))) return nullptr;
  if (CWnd* parent = GXGetLibraryState()->FindScrollBarParent(const_cast<CGXView*>(this))) {
    HWND bar = ::GetDlgItem(parent->m_hWnd, nBar == SB_HORZ ? 0xEA00 : 0xEA10);
    return bar ? reinterpret_cast<CScrollBar*>(FromHandle(bar)) : nullptr;
  }
  return CView::GetScrollBarCtrl(nBar);
}

BOOL CGXView::OnPreparePrinting(CPrintInfo* pInfo) {
  CWaitCursor wait;
  pInfo->SetMaxPage(0xFFFF);
  return DoPreparePrinting(pInfo);
}

BOOL CGXView::DoPreparePrinting(CPrintInfo* pInfo) {
  if (CGXAbstractPrintDeviceImp* imp = GXGetLibraryState()->m_pPrintDeviceImp) {
    // FALSE makes the framework give up the print job.
    if (!m_pPD || !imp->DoPreparePrinting(m_pPD, pInfo, this)) return FALSE;
    OnPrintDialogOK();
    return TRUE;
  }
  return CView::DoPreparePrinting(pInfo);
}

int CGXView::DoPrintDialog(CPrintDialog* pDialog) {
  if (CGXAbstractPrintDeviceImp* imp = GXGetLibraryState()->m_pPrintDeviceImp) {
    // Without a device the result is 0, not IDOK, so OnPrintDialogOK is not called.
    const int result = m_pPD ? imp->DoPrintDialog(m_pPD, pDialog) : 0;
    if (result == IDOK) OnPrintDialogOK();
    return result;
  }
  CWinApp* app = AfxGetApp();
  return app ? app->DoPrintDialog(pDialog) : IDCANCEL;
}

void CGXView::OnFilePrintSetup() {
  CWaitCursor wait;
  CPrintDialog dialog(TRUE, PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION, nullptr);
  DoPrintDialog(&dialog);
}
