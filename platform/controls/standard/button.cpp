// The "Button" window class.
#include "platform/controls/standard/button.h"

#include <vector>

#include "platform/controls/control_util.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"

namespace platform::controls {

namespace {

// Implements push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons in one
// window procedure that switches on the type bits of the window style. The state is created at
// WM_NCCREATE and released at WM_NCDESTROY. Mouse and space key set the pushed state, and a
// release while still pushed goes to Clicked, which updates the automatic types and then notifies
// the parent. Changes of state only invalidate the window; the drawing happens in Paint. Sent
// messages can destroy the window, so handlers test IsWindow where they go on to use it.
struct Button : ControlState {
  HWND hwnd = nullptr;
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool tracking = false;
  bool spaceDown = false;
  HFONT font = nullptr;

  // Read from the window each time, so a style changed from outside or by BM_SETSTYLE counts at
  // once.
  DWORD Style() const { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  DWORD Type() const { return Style() & BS_TYPEMASK; }
  bool IsCheck() const {
    DWORD t = Type();
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
  }
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  bool IsPush() const { return Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON || Type() == BS_PUSHBOX; }
};

Button* B(HWND hwnd) { return StateOf<Button>(hwnd); }

void Redraw(Button* b) { InvalidateRect(b->hwnd, nullptr, FALSE); }

// The buttons of the group a button is in: from the sibling that starts the group (WS_GROUP) up to the next start.
std::vector<HWND> GroupOf(HWND hwnd) {
  std::vector<HWND> sibs;
  HWND parent = GetParent(hwnd);
  for (HWND h = GetWindow(parent ? parent : hwnd, GW_CHILD); parent && h; h = GetWindow(h, GW_HWNDNEXT))
    sibs.push_back(h);
  size_t i = 0;
  while (i < sibs.size() && sibs[i] != hwnd) ++i;
  if (i == sibs.size()) return {hwnd};
  size_t start = i;
  while (start > 0 && !(GetWindowLong(sibs[start], GWL_STYLE) & WS_GROUP)) --start;
  size_t end = i + 1;
  while (end < sibs.size() && !(GetWindowLong(sibs[end], GWL_STYLE) & WS_GROUP)) ++end;
  return std::vector<HWND>(sibs.begin() + (long)start, sibs.begin() + (long)end);
}

void SetCheck(Button* b, UINT state) {
  DWORD t = b->Type();
  // Push buttons, group boxes and owner-drawn buttons have no check state, so BM_SETCHECK leaves
  // them unchanged.
  if (!b->IsCheck() && !b->IsRadio()) return;
  // Two-state types take the indeterminate state as checked, and values beyond it count as checked
  // for every type.
  if (state == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) state = BST_CHECKED;
  if (state > BST_INDETERMINATE) state = BST_CHECKED;
  if (b->IsRadio()) {
    // A checked radio button is the group's tab stop.
    DWORD style = b->Style();
    DWORD next = state ? style | WS_TABSTOP : style & ~WS_TABSTOP;
    if (next != style) SetWindowLong(b->hwnd, GWL_STYLE, (LONG)next);
  }
  // Tested only after the tab stop has been put right, so setting the same state again still
  // corrects the style.
  if (b->check == state) return;
  b->check = state;
  Redraw(b);
}

void Clicked(Button* b) {
  HWND hwnd = b->hwnd;
  switch (b->Type()) {
    case BS_AUTOCHECKBOX: SetCheck(b, b->check ? BST_UNCHECKED : BST_CHECKED); break;
    // Goes from unchecked (0) to checked (1) to indeterminate (2) and back to 0.
    case BS_AUTO3STATE: SetCheck(b, (b->check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      SetCheck(b, BST_CHECKED);
      // Each sibling is asked by message whether it is a radio button, as the group may hold other
      // controls. Unchecking it also takes away its tab stop, which leaves the group with the one
      // just set.
      for (HWND h : GroupOf(hwnd))
        if (h != hwnd && (SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
          SendMessage(h, BM_SETCHECK, BST_UNCHECKED, 0);
      break;
  }
  // The types that are not automatic change nothing themselves and leave the check to the parent.
  // The messages sent above may have destroyed the window, hence the test on the saved handle.
  if (IsWindow(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

void SetPushed(Button* b, bool pushed) {
  // Mouse moves call this again and again, so an unchanged state must neither redraw nor notify.
  if (b->pushed == pushed) return;
  b->pushed = pushed;
  Redraw(b);
  if (b->Style() & BS_NOTIFY) NotifyParent(b->hwnd, pushed ? BN_HILITE : BN_UNHILITE);
}

UINT TextFormat(Button* b, UINT defaultHorz) {
  DWORD style = b->Style();
  UINT f = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
  // BS_CENTER is BS_LEFT and BS_RIGHT together and so serves as the mask; with neither bit the
  // caller's default applies. BS_VCENTER works the same way for top and bottom.
  switch (style & BS_CENTER) {
    case BS_LEFT: f |= DT_LEFT; break;
    case BS_RIGHT: f |= DT_RIGHT; break;
    case BS_CENTER: f |= DT_CENTER; break;
    default: f |= defaultHorz;
  }
  switch (style & BS_VCENTER) {
    case BS_TOP: f |= DT_TOP; break;
    case BS_BOTTOM: f |= DT_BOTTOM; break;
    default: f |= DT_VCENTER;
  }
  return f;
}

// The text in a rectangle, grey when disabled; answers the rectangle the text took.
RECT DrawLabel(Button* b, HDC dc, RECT r, UINT format) {
  std::string text = WindowText(b->hwnd);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(b->hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT calc = r;
  // Measures without drawing. DrawText centres or bottom-aligns vertically only for a single line,
  // so those flags are removed and the position is worked out here: text 16 high in a rectangle
  // from 0 to 30 starts at 7.
  DrawText(dc, text.c_str(), (int)text.size(), &calc, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_CALCRECT);
  int h = calc.bottom - calc.top, w = calc.right - calc.left;
  RECT used = r;
  if (format & DT_CENTER) used.left = r.left + (r.right - r.left - w) / 2;
  else if (format & DT_RIGHT) used.left = r.right - w;
  used.right = used.left + w;
  if (format & DT_VCENTER) used.top = r.top + (r.bottom - r.top - h) / 2;
  else if (format & DT_BOTTOM) used.top = r.bottom - h;
  used.bottom = used.top + h;
  // Keeps the full width so that DrawText does the horizontal alignment for each line; only the
  // vertical range is narrowed.
  RECT draw = r;
  draw.top = used.top;
  draw.bottom = used.bottom;
  DrawText(dc, text.c_str(), (int)text.size(), &draw, (format & ~(DT_VCENTER | DT_BOTTOM)) | DT_NOCLIP);
  return used;
}

void DrawFocus(HDC dc, RECT r) {
  InflateRect(&r, 1, 1);
  DrawFocusRect(dc, &r);
}

void PaintPush(Button* b, HDC dc, const RECT& client) {
  ParentBrush(b->hwnd, dc, WM_CTLCOLORBTN);
  // Set after the parent was asked, so a text colour it chose for the DC does not reach the label.
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  RECT r = client;
  // A push-like check box or radio button stays down while its check is not zero, the
  // indeterminate state included.
  bool pushed = b->pushed || ((b->Style() & BS_PUSHLIKE) && b->check);
  if (b->Type() == BS_DEFPUSHBUTTON) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    // The default button's dark frame takes the outer pixel, so the button face moves in by one.
    InflateRect(&r, -1, -1);
  }
  DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
  RECT t = client;
  InflateRect(&t, -4, -3);
  if (pushed) OffsetRect(&t, 1, 1);
  DrawLabel(b, dc, t, TextFormat(b, DT_CENTER));
  if (b->focused) {
    RECT f = client;
    InflateRect(&f, -4, -4);
    DrawFocusRect(dc, &f);
  }
}

void PaintCheck(Button* b, HDC dc, const RECT& client) {
  HBRUSH bg = ParentBrush(b->hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, bg);
  const int kBox = GetSystemMetrics(SM_CXMENUCHECK);  // 13 on the classic screen
  bool leftText = (b->Style() & BS_LEFTTEXT) != 0;
  int top = client.top + (client.bottom - client.top - kBox) / 2;
  RECT box{leftText ? client.right - kBox : client.left, top, 0, top + kBox};
  // Filled in afterwards because it depends on which side the box is placed.
  box.right = box.left + kBox;
  UINT state = b->IsRadio() ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if (b->check == BST_CHECKED) state |= DFCS_CHECKED;
  // The frame control shows the third state only with both flags together.
  if (b->check == BST_INDETERMINATE) state |= DFCS_CHECKED | DFCS_BUTTON3STATE;
  if (b->pushed) state |= DFCS_PUSHED;
  if (!IsWindowEnabled(b->hwnd)) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
  RECT t = client;
  const int gap = GetSystemMetrics(SM_CXEDGE) * 2;  // 4 on the classic screen
  if (leftText) t.right = box.left - gap;
  else t.left = box.right + gap;
  RECT used = DrawLabel(b, dc, t, TextFormat(b, DT_LEFT));
  // The focus rectangle goes round the text alone, so an unlabelled box shows none.
  if (b->focused && !WindowText(b->hwnd).empty()) DrawFocus(dc, used);
}

void PaintGroup(Button* b, HDC dc, const RECT& client) {
  HBRUSH bg = ParentBrush(b->hwnd, dc, WM_CTLCOLORSTATIC);
  FillRect(dc, &client, bg);
  HGDIOBJ old = SelectObject(dc, FontOrDefault(b->font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  RECT frame = client;
  // Puts the top edge at half the text height, so that the caption sits across it: with text 16
  // high the line is at 8.
  frame.top += tm.tmHeight / 2;
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  std::string text = WindowText(b->hwnd);
  if (text.empty()) return;
  RECT t{client.left + 8, client.top, client.right - 8, client.top + tm.tmHeight};
  RECT calc = t;
  DrawText(dc, text.c_str(), (int)text.size(), &calc, DT_SINGLELINE | DT_CALCRECT);
  // Wipes the line behind the caption with two pixels to spare on each side, but not past the
  // caption's right limit. It must come after the edge and before the text.
  RECT gap{t.left - 2, t.top, std::min(t.right, calc.right + 2), t.bottom};
  FillRect(dc, &gap, bg);
  SetBkMode(dc, TRANSPARENT);
  if (!IsWindowEnabled(b->hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), (int)text.size(), &t, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

void PaintOwnerDraw(Button* b, HDC dc, const RECT& client, UINT action) {
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = (UINT)GetDlgCtrlID(b->hwnd);
  dis.itemAction = action;
  // Presses and focus changes reach the owner as complete redraws, so it has to read them from
  // these bits rather than from the action.
  dis.itemState = (b->pushed ? ODS_SELECTED : 0) | (b->focused ? ODS_FOCUS : 0) |
                  (IsWindowEnabled(b->hwnd) ? 0 : ODS_DISABLED) | (b->check ? ODS_CHECKED : 0);
  dis.hwndItem = b->hwnd;
  dis.hDC = dc;
  dis.rcItem = client;
  ParentBrush(b->hwnd, dc, WM_CTLCOLORBTN);
  if (HWND parent = GetParent(b->hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
}

void Paint(Button* b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(b->hwnd, &ps);
  RECT client;
  GetClientRect(b->hwnd, &client);
  HGDIOBJ old = SelectObject(dc, FontOrDefault(b->font));
  // The order matters: BS_PUSHLIKE is looked at only after owner-drawn buttons and group boxes
  // have been taken out.
  if (b->Type() == BS_OWNERDRAW)
    PaintOwnerDraw(b, dc, client, ODA_DRAWENTIRE);
  else if (b->Type() == BS_GROUPBOX)
    PaintGroup(b, dc, client);
  else if (b->IsPush() || (b->Style() & BS_PUSHLIKE) || b->Type() == BS_USERBUTTON)
    PaintPush(b, dc, client);
  else
    PaintCheck(b, dc, client);
  SelectObject(dc, old);
  EndPaint(b->hwnd, &ps);
}

void EndTracking(Button* b) {
  // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED straight away and that handler
  // would otherwise treat it as a lost capture.
  b->tracking = false;
  if (GetCapture() == b->hwnd) ReleaseCapture();
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Button* b = B(hwnd);
  if (msg == WM_NCCREATE) {
    b = new Button;
    b->hwnd = hwnd;
    SetStateOf(hwnd, b);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  // Messages that arrive before WM_NCCREATE find no state yet.
  if (!b) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Notifications sent from the cases below can destroy this window while the handler still has b
  // to use afterwards, so the guard spans the whole switch.
  KeepAlive keep(b);
  switch (msg) {
    case WM_NCDESTROY:
      return ReleaseState(hwnd, b, wParam, lParam);
    case WM_NCHITTEST:
      // Lets the mouse through to the controls that the box surrounds.
      if (b->Type() == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE:
      switch (b->Type()) {
        case BS_GROUPBOX: return DLGC_STATIC;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_PUSHBOX: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        default: return DLGC_BUTTON;
      }
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      // The font stays the caller's and is not deleted here; null selects the default one when
      // painting.
      b->font = (HFONT)wParam;
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return (LRESULT)b->font;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as done, since the paint functions fill it themselves and erasing
      // first would flicker.
      return 1;
    case WM_PAINT:
      Paint(b);
      return 0;
    case WM_SETFOCUS:
      b->focused = true;
      Redraw(b);
      if (b->Style() & BS_NOTIFY) NotifyParent(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      b->focused = false;
      // Forgetting the space key here means that releasing it after the focus has gone does not
      // click.
      b->spaceDown = false;
      if (b->tracking) EndTracking(b);
      SetPushed(b, false);
      Redraw(b);
      if (b->Style() & BS_NOTIFY) NotifyParent(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (b->IsRadio() || b->Type() == BS_OWNERDRAW || (b->Style() & BS_NOTIFY)) {
        // Returns without starting to track, so the button-up that follows makes no second click.
        // Other types fall through and treat the double click as another press.
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (b->Type() == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus runs handlers in other windows, which may have destroyed this one.
      if (!IsWindow(hwnd)) return 0;
      b->tracking = true;
      SetCapture(hwnd);
      SetPushed(b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) {
        RECT c;
        GetClientRect(hwnd, &c);
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Dragging off the button releases it and dragging back presses it again, while the
        // capture keeps the moves coming.
        SetPushed(b, PtInRect(&c, pt) != 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (b->tracking) {
        // Read before it is reset: letting go outside the button ends the tracking without a
        // click. The button is already up when the parent hears of the click.
        bool wasPushed = b->pushed;
        EndTracking(b);
        SetPushed(b, false);
        if (wasPushed) Clicked(b);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (b->tracking) {
        // Another window took the capture, so the press is dropped without a click.
        b->tracking = false;
        SetPushed(b, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && b->Type() != BS_GROUPBOX) {
        b->spaceDown = true;
        SetPushed(b, true);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && b->spaceDown) {
        b->spaceDown = false;
        bool wasPushed = b->pushed;
        SetPushed(b, false);
        if (wasPushed) Clicked(b);
        return 0;
      }
      break;
    case BM_GETCHECK:
      return b->check;
    case BM_SETCHECK:
      SetCheck(b, (UINT)wParam);
      return 0;
    case BM_GETSTATE:
      // The check takes the values 0 to 2, below the pushed and focus bits, so the three can share
      // one number.
      return b->check | (b->pushed ? BST_PUSHED : 0) | (b->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(b, wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Replaces the type bits alone; the other bits of wParam are ignored and the window's own
      // are kept.
      DWORD style = (b->Style() & ~BS_TYPEMASK) | ((DWORD)wParam & BS_TYPEMASK);
      SetWindowLong(hwnd, GWL_STYLE, (LONG)style);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd) || !IsWindowVisible(hwnd)) return 0;
      // Goes through the real mouse handlers, so focus, redraw and notifications match a user's
      // click. The position 0,0 does no harm, as the button-up looks only at the pushed state.
      SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      if (IsWindow(hwnd)) SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterButtonClass() {
  // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
  RegisterControlClass(WC_BUTTON, ButtonProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::controls
