/*
 * Creates the bare top-level test window, builds snapshot paths and converts window points to
 * screen or client points, the client conversion going through the screen one.
 */
#include "filter_test_support.h"

#include <cstdlib>
#include <filesystem>

BOOL FilterTestWnd::CreateTop(DWORD style, DWORD exStyle, const CRect& rect, LPCTSTR title) {
  return CreateEx(exStyle, AfxRegisterWndClass(CS_DBLCLKS), title, style, rect.left, rect.top, rect.Width(),
                  rect.Height(), nullptr, nullptr);
}

std::string FilterSnapshotPath(const std::string& name) {
  // Without the variable, snapshots go below the current directory; missing folders are created.
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

CPoint WindowToScreen(CWnd* wnd, CPoint windowPoint) {
  CRect r;
  wnd->GetWindowRect(&r);
  return CPoint(r.left + windowPoint.x, r.top + windowPoint.y);
}

CPoint WindowToClient(CWnd* wnd, CPoint windowPoint) {
  CPoint origin(0, 0);
  wnd->ClientToScreen(&origin);
  // The client origin lies below the caption, so caption points come out with a negative y.
  return WindowToScreen(wnd, windowPoint) - origin;
}

void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
