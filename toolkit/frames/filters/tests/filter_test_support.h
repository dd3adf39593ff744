// A small window for filter tests: a top-level (or child) window whose window procedure offers its non-client
// mouse messages to a root filter first and lets the filters repaint the caption after the layer's own drawing;
// system commands are recorded instead of carried out.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "platform/framework/core/wnd.h"
#include "toolkit/frames/filters/sec_msg_filter.h"

struct RecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class FilterTestWnd : public CWnd {
public:
  FilterTestWnd() : root(this, -1) {}
  BOOL CreateTop(DWORD style, DWORD exStyle, const CRect& rect, LPCTSTR title = "Filters");
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The system commands that reached the window, oldest first.
  std::vector<RecordedMessage> SysCommands() const;

  SECMsgFilter root;
  std::vector<RecordedMessage> received;
  bool runSysCommands = false;  // carry system commands out (maximize, restore ...) instead of only recording them
  int lastFilterResult = 0;
};

// Path of a snapshot for people (build/<config>/snapshots/toolkit/<name>).
std::string FilterSnapshotPath(const std::string& name);
// Screen point of a window point (relative to the window's top-left corner).
CPoint WindowToScreen(CWnd* wnd, CPoint windowPoint);

// Readable rectangles in test failures.
void PrintTo(const CRect& r, std::ostream* os);
