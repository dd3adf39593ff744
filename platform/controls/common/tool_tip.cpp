// The tool-tip control: tools are rectangles of windows (or whole windows); relayed mouse messages pick the tool
// under the pointer, and the tip appears after the initial delay and disappears after the auto-pop delay, both
// timed on the tick count. The tip is a top-most pop-up that never takes the focus or the activation.
#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"
#include "platform/time/tick_count.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::controls {

namespace {

// Shows a small text window for the tool under the pointer, driven by two timers. The owner
// registers tools, which are kept in the window's Tip record, and relays mouse messages; Relay
// finds the tool with ToolAt and starts the show timer. When it fires, Show gets the text, sizes
// and places the window and starts the pop timer, which leads to Hide. Hide reports to the current
// tool's window, so it must run before the current index changes or that tool is erased.
constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2;
// Show adds these margins to the window size and Paint insets the text by them, so both must use
// the same values.
constexpr int kMarginX = 3, kMarginY = 1;

// A tool is identified by its window and id together. With TTF_IDISHWND the id is itself a window
// handle, the whole of that window is the tool, and rect is not used to find it.
struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  HINSTANCE hinst = nullptr;
  // When set, text stays empty and the owner is asked each time the text is needed.
  bool callback = false;
  std::string text;
  LPARAM lParam = 0;
};

struct Tip {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;    // the tool under the pointer
  bool shown = false;
  bool popped = false;  // the tip of the current tool timed out or was popped: not again until the tool changes
  UINT initial = 500, autopop = 5000, reshow = 100;
  // Meaningful only once hiddenOnce is set; the flag keeps the initial zero from passing for a
  // real time.
  DWORD lastHidden = 0;
  bool hiddenOnce = false;
  // CLR_DEFAULT is resolved when painting or answering, so the tip follows changes of the system
  // colours.
  COLORREF bk = CLR_DEFAULT, fg = CLR_DEFAULT;
  // Zero or less means a single line; a positive width turns on word wrapping.
  int maxWidth = -1;
  HFONT font = nullptr;
  std::string text;  // the text shown
};

WindowStates<Tip> g_tips;

Tip* Get(HWND hwnd) { return g_tips.Get(hwnd); }

// Accepts either a text pointer or a string resource id packed into one. A null pointer or a
// resource that fails to load gives an empty string.
std::string TextOf(LPCSTR text, HINSTANCE hinst) {
  if (!text) return std::string();
  if (IS_INTRESOURCE(text)) {
    char buffer[1024];
    int n = LoadString(hinst, (UINT)(UINT_PTR)text, buffer, sizeof buffer);
    return std::string(buffer, n > 0 ? n : 0);
  }
  return std::string(text);
}

// Copies the text, so the caller may release its own after the call. The callback marker is
// checked first because it is not a readable pointer.
void Store(Tool& tool, const TOOLINFO& ti) {
  tool.flags = ti.uFlags;
  tool.hwnd = ti.hwnd;
  tool.id = ti.uId;
  tool.rect = ti.rect;
  tool.hinst = ti.hinst;
  tool.lParam = ti.lParam;
  tool.callback = ti.lpszText == LPSTR_TEXTCALLBACK;
  tool.text = tool.callback ? std::string() : TextOf(ti.lpszText, ti.hinst);
}

// Leaves lpszText alone unless the tool uses the callback; the text itself is fetched with
// TTM_GETTEXT.
void Fill(TOOLINFO* ti, const Tool& tool) {
  ti->uFlags = tool.flags;
  ti->hwnd = tool.hwnd;
  ti->uId = tool.id;
  ti->rect = tool.rect;
  ti->hinst = tool.hinst;
  ti->lParam = tool.lParam;
  if (tool.callback) ti->lpszText = LPSTR_TEXTCALLBACK;
}

// If the same window and id were added twice, the first entry is the one found.
int Find(Tip& tip, const TOOLINFO* ti) {
  if (!ti) return -1;
  for (size_t i = 0; i < tip.tools.size(); i++)
    if (tip.tools[i].hwnd == ti->hwnd && tip.tools[i].id == ti->uId) return (int)i;
  return -1;
}

// The tool at a screen point over a window: a whole-window tool of it, or a rectangle of it.
int ToolAt(Tip& tip, HWND over, POINT screen) {
  for (size_t i = 0; i < tip.tools.size(); i++) {
    const Tool& t = tip.tools[i];
    // A whole-window tool is matched by the window in its id, a rectangle tool by the window that
    // contains it. Where tools overlap, the one added first wins.
    if ((t.flags & TTF_IDISHWND) ? (HWND)t.id != over : t.hwnd != over) continue;
    if (t.flags & TTF_IDISHWND) return (int)i;
    POINT p = screen;
    ScreenToClient(t.hwnd, &p);
    if (PtInRect(&t.rect, p)) return (int)i;
  }
  return -1;
}

// The request goes out synchronously with a zeroed record, so an owner that does not answer yields
// an empty text.
std::string AskText(HWND hwnd, const Tool& tool) {
  if (!tool.callback) return tool.text;
  NMTTDISPINFO info{};
  info.hdr.hwndFrom = hwnd;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFO;
  info.uFlags = tool.flags;
  info.lParam = tool.lParam;
  info.hinst = nullptr;
  if (IsWindow(tool.hwnd)) SendMessage(tool.hwnd, WM_NOTIFY, tool.id, (LPARAM)&info);
  if (info.lpszText == LPSTR_TEXTCALLBACK) return std::string();
  // The answer is a text, a string resource id, or the record's own buffer.
  if (info.lpszText) return TextOf(info.lpszText, info.hinst);
  // Bounded by the buffer size in case the owner filled it without a terminating zero.
  return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
}

HFONT FontOf(Tip& tip) { return tip.font ? tip.font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }

// Calling it on a hidden tip only stops the pop timer; TTN_POP is sent solely for a tip that was
// visible. The shown flag is cleared before any message goes out, so a nested call returns early.
void Hide(HWND hwnd, Tip& tip) {
  KillTimer(hwnd, kPopTimer);
  if (!tip.shown) return;
  tip.shown = false;
  tip.lastHidden = GetTickCount();
  tip.hiddenOnce = true;
  ShowWindow(hwnd, SW_HIDE);
  if (tip.current >= 0 && tip.current < (int)tip.tools.size()) {
    NMHDR h{hwnd, tip.tools[tip.current].id, TTN_POP};
    if (IsWindow(tip.tools[tip.current].hwnd)) SendMessage(tip.tools[tip.current].hwnd, WM_NOTIFY, h.idFrom, (LPARAM)&h);
  }
}

void Show(HWND hwnd, Tip& tip) {
  // Window timers repeat until killed, and this one must fire only once.
  KillTimer(hwnd, kShowTimer);
  if (!tip.active || tip.current < 0 || tip.current >= (int)tip.tools.size()) return;
  // A copy, so it stays valid if the owner changes the tool list while handling the messages sent
  // below.
  const Tool tool = tip.tools[tip.current];
  // Without TTS_ALWAYSTIP a tip appears only while the tool's top-level window is the active one.
  if (!(GetWindowLong(hwnd, GWL_STYLE) & TTS_ALWAYSTIP) &&
      GetAncestor(tool.hwnd, GA_ROOT) != GetActiveWindow())
    return;
  std::string text = AskText(hwnd, tool);
  // With no text nothing appears, and shown stays false.
  if (text.empty()) return;
  tip.text = text;
  HDC dc = GetDC(hwnd);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(tip));
  RECT r{0, 0, tip.maxWidth > 0 ? tip.maxWidth : 0, 0};
  // The wrapping choice must match the one in Paint, or the text would not fit the measured size.
  UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (tip.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
  DrawText(dc, text.c_str(), (int)text.size(), &r, format);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd, dc);
  // The extra 2 covers a one-pixel border on each side. Text of 80 by 13 gives a window of 88 by
  // 17.
  int w = r.right - r.left + 2 * kMarginX + 2, h = r.bottom - r.top + 2 * kMarginY + 2;
  POINT at;
  if (tool.flags & TTF_CENTERTIP) {
    RECT tr = tool.rect;
    if (tool.flags & TTF_IDISHWND) GetClientRect((HWND)tool.id, &tr);
    HWND base = (tool.flags & TTF_IDISHWND) ? (HWND)tool.id : tool.hwnd;
    POINT c{(tr.left + tr.right) / 2, tr.bottom};
    ClientToScreen(base, &c);
    at = POINT{c.x - w / 2, c.y + 2};
  } else {
    GetCursorPos(&at);
    // Places the tip below the pointer's hot spot: a cursor 32 high moves it down by 21.
    at.y += GetSystemMetrics(SM_CYCURSOR) * 2 / 3;
  }
  SIZE screen = platform::GetScreenSize();
  // Keeps the tip on the screen: at 1024 wide, an 88-pixel tip wanted at x 1000 moves to 936. The
  // inner max keeps the upper limit from dropping below 0 for a tip wider than the screen, as
  // clamp needs ordered limits.
  at.x = std::clamp<LONG>(at.x, 0, std::max<LONG>(0, screen.cx - w));
  at.y = std::clamp<LONG>(at.y, 0, std::max<LONG>(0, screen.cy - h));
  SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(hwnd, nullptr, TRUE);
  tip.shown = true;
  NMHDR hdr{hwnd, tool.id, TTN_SHOW};
  if (IsWindow(tool.hwnd)) SendMessage(tool.hwnd, WM_NOTIFY, tool.id, (LPARAM)&hdr);
  SetTimer(hwnd, kPopTimer, tip.autopop, nullptr);
}

void Relay(HWND hwnd, Tip& tip, const MSG* msg) {
  if (!msg) return;
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      // A click takes the tip away until the pointer reaches another tool.
      KillTimer(hwnd, kShowTimer);
      Hide(hwnd, tip);
      // The current tool is kept, so further moves over it find this flag and do not start the
      // timer again.
      tip.popped = true;
      return;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      break;
    default:
      return;
  }
  POINT screen;
  // WM_MOUSEMOVE carries client coordinates, while the non-client message already carries screen
  // coordinates. The short casts keep negative positions on monitors left of or above the primary
  // one.
  if (msg->message == WM_MOUSEMOVE) {
    screen = POINT{(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
    ClientToScreen(msg->hwnd, &screen);
  } else {
    screen = POINT{(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
  }
  int tool = ToolAt(tip, msg->hwnd, screen);
  if (tool != tip.current) {
    // Saved before Hide clears it, and Hide must still see the old current tool to notify its
    // window.
    bool wasShown = tip.shown;
    Hide(hwnd, tip);
    KillTimer(hwnd, kShowTimer);
    tip.current = tool;
    tip.popped = false;
    if (tool < 0 || !tip.active) return;
    // Moving from one shown tip to the next tool waits only the short reshow delay.
    bool quick = wasShown || (tip.hiddenOnce && GetTickCount() - tip.lastHidden < tip.reshow);
    // With the default delays the tip follows after 100 milliseconds instead of 500.
    SetTimer(hwnd, kShowTimer, quick ? tip.reshow : tip.initial, nullptr);
    return;
  }
  // Setting the same timer again restarts its count, so the tip appears only after the pointer has
  // rested on the tool for the full initial delay.
  if (tool >= 0 && tip.active && !tip.shown && !tip.popped) SetTimer(hwnd, kShowTimer, tip.initial, nullptr);
}

void Paint(HWND hwnd, Tip& tip) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH b = CreateSolidBrush(tip.bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : tip.bk);
  FillRect(dc, &r, b);
  DeleteObject(b);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, tip.fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : tip.fg);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(tip));
  InflateRect(&r, -kMarginX, -kMarginY);
  DrawText(dc, tip.text.c_str(), (int)tip.text.size(), &r,
           DT_NOPREFIX | DT_EXPANDTABS | (tip.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
  SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
}

// Returns a reference so that one function serves both reading and setting; an unknown selector
// means the initial delay.
UINT& DelayOf(Tip& tip, WPARAM which) {
  switch (which) {
    case TTDT_RESHOW: return tip.reshow;
    case TTDT_AUTOPOP: return tip.autopop;
    default: return tip.initial;
  }
}

// The state is looked up before the message is examined, so it is null during WM_NCCREATE, and
// that branch does not use it.
LRESULT CALLBACK ToolTipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Tip* tip = Get(hwnd);
  if (message == WM_NCCREATE) {
    g_tips.Create(hwnd);
    // A tip is a bordered top-most pop-up whatever style it was made with.
    SetWindowLong(hwnd, GWL_STYLE, (GetWindowLong(hwnd, GWL_STYLE) & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) |
                                       WS_POPUP | WS_BORDER);
    SetWindowLong(hwnd, GWL_EXSTYLE, GetWindowLong(hwnd, GWL_EXSTYLE) | WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    g_tips.Erase(hwnd);
    return DefWindowProc(hwnd, message, wParam, lParam);
  }
  if (!tip) return DefWindowProc(hwnd, message, wParam, lParam);
  // Only reinterpreted here; it is a tool record just for the messages that read it as one.
  auto* ti = reinterpret_cast<TOOLINFO*>(lParam);
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Lets the mouse through to the window below, so a tip under the pointer does not cut its tool
    // off from mouse messages.
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_ERASEBKGND: return TRUE;
    case WM_PAINT: Paint(hwnd, *tip); return 0;
    case WM_SETFONT: tip->font = (HFONT)wParam; return 0;
    case WM_GETFONT: return (LRESULT)tip->font;
    case WM_TIMER:
      if (wParam == kShowTimer) Show(hwnd, *tip);
      if (wParam == kPopTimer) {
        Hide(hwnd, *tip);
        // Keeps the tip from coming back while the pointer stays on the same tool.
        tip->popped = true;
      }
      return 0;
    case TTM_ACTIVATE:
      // Switching off hides the tip but keeps the tools and the current index; after switching on,
      // the next relayed move can start the timer.
      tip->active = wParam != 0;
      if (!tip->active) {
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, *tip);
      }
      return 0;
    case TTM_ADDTOOL: {
      if (!ti) return FALSE;
      Tool tool;
      Store(tool, *ti);
      tip->tools.push_back(tool);
      return TRUE;
    }
    case TTM_DELTOOL: {
      int i = Find(*tip, ti);
      if (i < 0) return 0;
      // Hide reads the tool by its index, so it runs before the erase. Removing an earlier entry
      // shifts the rest down: deleting tool 1 while tool 3 is current makes the index 2.
      if (i == tip->current) {
        KillTimer(hwnd, kShowTimer);
        Hide(hwnd, *tip);
        tip->current = -1;
      } else if (i < tip->current) {
        tip->current--;
      }
      tip->tools.erase(tip->tools.begin() + i);
      return 0;
    }
    case TTM_NEWTOOLRECT: {
      int i = Find(*tip, ti);
      if (i >= 0) tip->tools[i].rect = ti->rect;
      return 0;
    }
    case TTM_UPDATETIPTEXT: {
      int i = Find(*tip, ti);
      if (i < 0) return 0;
      Tool& tool = tip->tools[i];
      tool.callback = ti->lpszText == LPSTR_TEXTCALLBACK;
      // When the caller passes no module, a resource id is loaded from the one stored with the
      // tool.
      tool.text = tool.callback ? std::string() : TextOf(ti->lpszText, ti->hinst ? ti->hinst : tool.hinst);
      if (tip->shown && i == tip->current) {
        tip->text = AskText(hwnd, tool);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case TTM_GETTOOLINFO:
    case TTM_SETTOOLINFO: {
      int i = Find(*tip, ti);
      if (i < 0) return FALSE;
      if (message == TTM_GETTOOLINFO)
        Fill(ti, tip->tools[i]);
      else
        Store(tip->tools[i], *ti);
      return TRUE;
    }
    case TTM_GETTEXT: {
      int i = Find(*tip, ti);
      if (i < 0 || !ti->lpszText || ti->lpszText == LPSTR_TEXTCALLBACK) return 0;
      std::string text = AskText(hwnd, tip->tools[i]);
      // wParam is the buffer's size when given; 80 characters otherwise, as the record's own buffer holds.
      size_t cap = wParam ? (size_t)wParam : 80;
      // Leaves room for the terminating zero: a capacity of 80 copies at most 79 characters. A
      // wParam of 0 selects 80, so the subtraction cannot wrap.
      size_t n = std::min(text.size(), cap - 1);
      memcpy(ti->lpszText, text.data(), n);
      ti->lpszText[n] = 0;
      return (LRESULT)n;
    }
    case TTM_GETTOOLCOUNT: return (LRESULT)tip->tools.size();
    case TTM_ENUMTOOLS:
      if (wParam >= tip->tools.size() || !ti) return FALSE;
      Fill(ti, tip->tools[wParam]);
      return TRUE;
    case TTM_GETCURRENTTOOL:
      // Reports a tool only while its tip is visible, not while the show timer is still running.
      if (tip->current < 0 || !tip->shown) return FALSE;
      if (ti) Fill(ti, tip->tools[tip->current]);
      return TRUE;
    case TTM_HITTEST: {
      auto* hit = reinterpret_cast<TTHITTESTINFO*>(lParam);
      if (!hit) return FALSE;
      POINT screen = hit->pt;
      // The caller gives client coordinates, but ToolAt expects a screen point.
      ClientToScreen(hit->hwnd, &screen);
      int i = ToolAt(*tip, hit->hwnd, screen);
      if (i < 0) return FALSE;
      Fill(&hit->ti, tip->tools[i]);
      return TRUE;
    }
    case TTM_RELAYEVENT: Relay(hwnd, *tip, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_POP:
      KillTimer(hwnd, kShowTimer);
      Hide(hwnd, *tip);
      // Forgetting the tool makes the next move over it count as a fresh entry, so the tip can
      // return, unlike after a click.
      tip->current = -1;
      return 0;
    case TTM_UPDATE:
      if (tip->shown && tip->current >= 0) {
        tip->text = AskText(hwnd, tip->tools[tip->current]);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case TTM_SETDELAYTIME:
      if (wParam == TTDT_AUTOMATIC) {
        UINT base = lParam < 0 ? 500 : (UINT)lParam;
        // All three delays derive from one value: 500 gives 5000 for auto-pop and 100 for reshow.
        tip->initial = base, tip->autopop = base * 10, tip->reshow = base / 5;
      } else {
        // A negative value restores the default of the chosen delay.
        DelayOf(*tip, wParam) = lParam < 0 ? (wParam == TTDT_AUTOPOP ? 5000 : wParam == TTDT_RESHOW ? 100 : 500)
                                           : (UINT)lParam;
      }
      return 0;
    case TTM_GETDELAYTIME: return DelayOf(*tip, wParam);
    case TTM_SETTIPBKCOLOR: tip->bk = (COLORREF)wParam; return 0;
    case TTM_SETTIPTEXTCOLOR: tip->fg = (COLORREF)wParam; return 0;
    case TTM_GETTIPBKCOLOR: return tip->bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : tip->bk;
    case TTM_GETTIPTEXTCOLOR: return tip->fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : tip->fg;
    case TTM_SETMAXTIPWIDTH: {
      // The previous width is returned, so a caller can put it back later.
      int old = tip->maxWidth;
      tip->maxWidth = (int)lParam;
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return tip->maxWidth;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

// CS_SAVEBITS asks the system to keep the pixels behind the tip, which suits a small window shown
// briefly.
void RegisterToolTipClass() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = ToolTipProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = TOOLTIPS_CLASS;
  RegisterClass(&wc);
}

// Fills the common header and returns the parent's answer, or 0 when there is no parent. For a
// larger notification record the header must be its first member, since the parent gets only this
// address.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  header->hwndFrom = control;
  header->idFrom = (UINT_PTR)GetDlgCtrlID(control);
  header->code = code;
  HWND parent = GetParent(control);
  return parent ? SendMessage(parent, WM_NOTIFY, header->idFrom, (LPARAM)header) : 0;
}

}  // namespace platform::controls
