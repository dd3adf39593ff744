// Windows for filter tests: a window class whose window procedure offers its non-client mouse messages and the
// extended system command to a root filter first and lets the filters repaint the caption after the layer's own
// drawing, as the toolkit's frames do; it records the system commands and registered messages it receives.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/framework/core/wnd.h"
#include "platform/framework/docview/view.h"
#include "toolkit/frames/filters/msg_filter.h"

struct RecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

template <class Base>
class FilteredWnd : public Base {
public:
  FilteredWnd() : root(this, -1) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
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
        LRESULT def = Base::WindowProc(message, wParam, lParam);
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
          lastFilterResult = root.FilterIfEnabled(message, wParam, lParam, &result);
          return result;
        }
    }
    return Base::WindowProc(message, wParam, lParam);
  }
  // The system commands that reached the window, oldest first.
  std::vector<RecordedMessage> SysCommands() const {
    std::vector<RecordedMessage> out;
    for (const auto& m : received)
      if (m.message == WM_SYSCOMMAND) out.push_back(m);
    return out;
  }

  SECMsgFilter root;
  std::vector<RecordedMessage> received;
  bool runSysCommands = false;  // carry system commands out (maximize, restore ...) instead of only recording them
  int lastFilterResult = 0;
};

class FilterTestWnd : public FilteredWnd<CWnd> {
public:
  BOOL CreateTop(DWORD style, DWORD exStyle, const CRect& rect, LPCTSTR title = "Filters");
};

// A view without a client edge: the layer's frames drop their WS_BORDER (and so their caption) for a view with one.
class EdgelessView : public CView {
public:
  void OnDraw(CDC*) override {}
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    BOOL ok = CView::PreCreateWindow(cs);
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return ok;
  }
};

// Path of a snapshot for people (build/<config>/snapshots/toolkit/<name>).
std::string FilterSnapshotPath(const std::string& name);
// Screen point of a window point (relative to the window's top-left corner).
CPoint WindowToScreen(CWnd* wnd, CPoint windowPoint);
// Client point of a window point.
CPoint WindowToClient(CWnd* wnd, CPoint windowPoint);

// Readable rectangles in test failures.
void PrintTo(const CRect& r, std::ostream* os);
