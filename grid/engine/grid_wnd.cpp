#include "grid/engine/grid_wnd.h"

#include "platform/resources/resource.h"

IMPLEMENT_DYNCREATE(CGXGridWnd, CWnd)

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_GETDLGCODE()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(WM_USER + 912, &CGXGridWnd::OnReadOnlyQueryMsg)
  ON_MESSAGE(WM_USER + 913, &CGXGridWnd::OnNameChangeMsg)
  ON_MESSAGE(WM_USER + 931, &CGXGridWnd::OnMoveRecordMsg)
END_MESSAGE_MAP()

namespace {

int g_madeByClassName = 0;

// The class procedure: a window made by class name gets its own object, which then takes its messages.
LRESULT CALLBACK GridWndClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE && !CWnd::FromHandlePermanent(hWnd)) {
    auto* wnd = new CGXGridWnd;
    wnd->m_bAutoDelete = TRUE;
    g_madeByClassName++;
    wnd->SubclassWindow(hWnd);
    return AfxCallWndProc(wnd, hWnd, message, wParam, lParam);
  }
  return ::DefWindowProc(hWnd, message, wParam, lParam);
}

}  // namespace

int GxGridWndsMadeByClassName() { return g_madeByClassName; }

CGXGridWnd::CGXGridWnd() : CGXGridCore(nullptr, nullptr, FALSE) {
  m_pGridWnd = this;
  m_pDocument = nullptr;
  m_bIsViewContext = FALSE;
}

CGXGridWnd::~CGXGridWnd() {
  if (m_hWnd) DestroyWindow();
}

BOOL CGXGridWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(WS_EX_CLIENTEDGE, "GXWND", "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CGXGridWnd::RegisterClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  if (::GetClassInfo(hInstance, "CGXGridWnd", &wc)) return TRUE;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = GridWndClassProc;
  wc.hInstance = hInstance;
  wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "CGXGridWnd";
  return ::RegisterClass(&wc) != 0;
}

BOOL CGXGridWnd::UnregisterClass(HINSTANCE hInstance) { return ::UnregisterClass("CGXGridWnd", hInstance); }

int CGXGridWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // A window made by class name carries the sunken border of the grid window too.
  if (m_bAutoDelete) ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  InitGrid();
  return 0;
}

void CGXGridWnd::PostNcDestroy() {
  if (m_bAutoDelete) {
    g_madeByClassName--;
    delete this;
  }
}

UINT CGXGridWnd::OnGetDlgCode() { return (UINT)Default() | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }

void CGXGridWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  // The focus comes to the grid unless one of its own children (a cell's edit window) has it.
  HWND focus = ::GetFocus();
  if (focus != m_hWnd && !::IsChild(m_hWnd, focus)) SetFocus();
  CWnd::OnLButtonDown(nFlags, point);
}

LRESULT CGXGridWnd::OnReadOnlyQueryMsg(WPARAM, LPARAM) { return OnReadOnlyOptionQuery(); }

LRESULT CGXGridWnd::OnNameChangeMsg(WPARAM, LPARAM lParam) { return OnNameChange(lParam); }

LRESULT CGXGridWnd::OnMoveRecordMsg(WPARAM wParam, LPARAM lParam) { return MoveRecord((int)wParam, (long)lParam); }
