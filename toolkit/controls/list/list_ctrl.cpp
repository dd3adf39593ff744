/*
 * Runs the list engine inside an ordinary child window. The short creation calls reorder their
 * arguments and end in the eleven-argument CreateEx, which hands over to SecCreateListHost; a
 * dialog item goes through SecCreateListFromDlgItem instead. Once the window exists, WindowProc
 * offers messages to the engine first and passes on to CWnd what the engine doesn't take.
 * WM_CREATE goes the other way round: the framework first, then the engine's setup.
 */
#include "toolkit/controls/list/list_ctrl.h"

#include "toolkit/controls/list/list_host_create.h"

IMPLEMENT_DYNAMIC(SECListBaseC, CWnd)
IMPLEMENT_DYNAMIC(SECListCtrl, SECListBaseC)

SECListBaseC::~SECListBaseC() {
  // Destroying the window sends messages through WindowProc to the engine, so it must happen while
  // the engine base still exists.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL SECListBaseC::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwStyle, 0, rect, pParentWnd, nID, lpParam);
}

BOOL SECListBaseC::CreateEx(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                            LPVOID lpParam) {
  return CreateEx(dwExStyle, nullptr, nullptr, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, (HMENU)(UINT_PTR)nID,
                  lpParam);
}

BOOL SECListBaseC::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x,
                            int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  return SecCreateListHost(this, dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent,
                           nIDorHMenu, lpParam);
}

BOOL SECListBaseC::PreCreateWindow(CREATESTRUCT& cs) {
  if (cs.lpszClass == nullptr) {
    // The static initialiser runs once, so later windows reuse the registered class.
    static const char* cls = [] {
      WNDCLASS wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = ::DefWindowProc;
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = "SECListCtrl";
      RegisterClass(&wc);
      return "SECListCtrl";
    }();
    cs.lpszClass = cls;
  }
  return CWnd::PreCreateWindow(cs);
}

BOOL SECListBaseC::CreateFromDlgItem(UINT nID, CWnd* pParent) { return SecCreateListFromDlgItem(this, nID, pParent); }

LRESULT SECListBaseC::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    // -1 makes window creation fail, so the engine is not set up for it.
    if (r == -1) return -1;
    return OnListCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
  }
  LRESULT result = 0;
  if (ListWindowProc(message, wParam, lParam, &result)) return result;
  return CWnd::WindowProc(message, wParam, lParam);
}
