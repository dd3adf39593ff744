// A small program for the display smoke test: a frame with a File menu (Exit ends it with code 0) over a blue
// client area. "--print-backend" prints the backend the program chose and ends.
#include <cstdio>
#include <cstring>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/menu.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {
const UINT kExit = 100;
const UINT kOpen = 101;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      // BeginPaint marks the update region as painted; without this pair WM_PAINT would come again
      // without end.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH b = CreateSolidBrush(RGB(0, 0, 255));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_COMMAND:
      // Only Exit acts; Open is accepted and does nothing. Destroying the frame sends WM_DESTROY,
      // whose PostQuitMessage(0) ends the loop in main.
      if (LOWORD(wp) == kExit) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}
}  // namespace

int main(int argc, char** argv) {
  const platform::DisplayChoice& choice = platform::CurrentDisplayChoice();
  // Answered before a class or window is made, so asking for the backend shows nothing on the
  // screen.
  if (argc > 1 && std::strcmp(argv[1], "--print-backend") == 0) {
    std::printf("%s%s\n", choice.backend.c_str(), choice.displayMissing ? " (display missing)" : "");
    return 0;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "VxaSmokeFrame";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClass(&wc);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, kOpen, "&Open...");
  AppendMenu(file, MF_SEPARATOR, 0, nullptr);
  AppendMenu(file, MF_STRING, kExit, "E&xit");
  // With MF_POPUP the item's id parameter carries the submenu's handle, hence the cast. The bar is
  // then given to the frame, which destroys it together with its submenu.
  AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File");
  HWND frame = CreateWindowEx(0, "VxaSmokeFrame", "VXA smoke", WS_OVERLAPPEDWINDOW, 100, 100, 480, 320, nullptr, bar,
                              nullptr, nullptr);
  ShowWindow(frame, SW_SHOW);
  UpdateWindow(frame);
  SetFocus(frame);
  MSG msg;
  // GetMessage returns 0 on WM_QUIT, and that message's wParam is the code given to
  // PostQuitMessage, so Exit ends the process with 0.
  while (GetMessage(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return (int)msg.wParam;
}
