#include "filter_test_support.h"

#include <cstdlib>
#include <filesystem>

BOOL FilterTestWnd::CreateTop(DWORD style, DWORD exStyle, const CRect& rect, LPCTSTR title) {
  return CreateEx(exStyle, AfxRegisterWndClass(0), title, style, rect.left, rect.top, rect.Width(), rect.Height(),
                  nullptr, nullptr);
}

LRESULT FilterTestWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP:
    case WM_NCRBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      lastFilterResult = root.FilterIfEnabled(message, wParam, lParam, &result);
      if (lastFilterResult & 1) return result;
      break;
    case WM_SETTEXT:
    case WM_NCPAINT:
    case WM_NCACTIVATE: {
      LRESULT def = CWnd::WindowProc(message, wParam, lParam);
      root.FilterIfEnabled(message, wParam, lParam, &result);
      return def;
    }
    case WM_SYSCOMMAND:
      received.push_back({message, wParam, lParam});
      if (!runSysCommands) return 0;
      break;
    default:
      if (message >= 0xC000) {
        received.push_back({message, wParam, lParam});
        root.FilterIfEnabled(message, wParam, lParam, &result);
        return result;
      }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

std::vector<RecordedMessage> FilterTestWnd::SysCommands() const {
  std::vector<RecordedMessage> out;
  for (const auto& m : received)
    if (m.message == WM_SYSCOMMAND) out.push_back(m);
  return out;
}

std::string FilterSnapshotPath(const std::string& name) {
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

void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
