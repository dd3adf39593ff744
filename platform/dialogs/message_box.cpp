/*
 * Shows a message box as an ordinary modal dialog, built in memory from the text and the MB_
 * flags. MessageBox gathers a Box, turns it into a template without positions and creates the
 * dialog; on WM_INITDIALOG the procedure has Layout measure the text and place everything. The id
 * of the button that ends the modal loop is the answer. The AfxMessageBox functions end in the
 * same MessageBox, by way of the application object when there is one.
 */
#include "platform/dialogs/message_box.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/screen_scale.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/menu.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

// The box's sizes on the classic screen, grown with the screen's scale.
int Px(int classic) { return platform::ScaleToScreen(classic); }
// Names the text control in the template, in Layout and in BoxProc alike.
constexpr int kTextId = 0xFFFF;

// Lives on the stack of MessageBox while the dialog procedure holds a pointer to it, which works
// because the modal loop ends before MessageBox returns. Layout fills iconRect and painting reads
// it.
struct Box {
  std::string text;
  UINT type = 0;
  std::vector<std::pair<int, const char*>> buttons;
  int defIndex = 0;
  RECT iconRect{};
};

// The order is the order on screen, left to right, and the one defIndex counts in. Each id is also
// the answer its button gives, and an unlisted type falls back to a single OK.
std::vector<std::pair<int, const char*>> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// Draws the icon as a filled disc with a letter on it: a red X, a yellow "!", a blue "?", and a
// blue "i" for the rest. The brush and the font are selected out again before they are deleted,
// since GDI objects must not be deleted while a device context holds them.
void DrawIcon(HDC dc, const RECT& r, UINT icon) {
  COLORREF fill = icon == MB_ICONHAND ? RGB(200, 0, 0) : icon == MB_ICONEXCLAMATION ? RGB(240, 200, 0) : RGB(0, 80, 200);
  const char* glyph = icon == MB_ICONHAND ? "X" : icon == MB_ICONQUESTION ? "?" : icon == MB_ICONEXCLAMATION ? "!" : "i";
  HBRUSH b = CreateSolidBrush(fill);
  HGDIOBJ ob = SelectObject(dc, b);
  HGDIOBJ op = SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, op);
  SelectObject(dc, ob);
  DeleteObject(b);
  LOGFONT lf{};
  // A negative height asks for the height of the characters, not of the whole line cell.
  lf.lfHeight = platform::ScaleToScreen(-20);
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT f = CreateFontIndirect(&lf);
  HGDIOBJ of = SelectObject(dc, f);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, icon == MB_ICONEXCLAMATION ? RGB(0, 0, 0) : RGB(255, 255, 255));
  RECT t = r;
  DrawText(dc, glyph, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, of);
  DeleteObject(f);
}

// Lays the box out in pixels: icon, text (wrapped, never wider or taller than the work area allows), buttons.
void Layout(HWND dlg, Box& box) {
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  HFONT font = (HFONT)SendMessage(dlg, WM_GETFONT, 0, 0);
  if (!font) font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  HDC dc = GetDC(dlg);
  HGDIOBJ old = SelectObject(dc, font);
  bool icon = (box.type & MB_ICONMASK) != 0;
  int nButtons = (int)box.buttons.size();
  // Three buttons need 3 * 75 + 2 * 6 = 237 pixels at a scale of one.
  int buttonsW = nButtons * Px(75) + (nButtons - 1) * Px(6);
  RECT frame{0, 0, 0, 0};
  // Starting from an empty rectangle, the result is the thickness of the frame and caption alone.
  AdjustWindowRectEx(&frame, (DWORD)GetWindowLong(dlg, GWL_STYLE), FALSE, (DWORD)GetWindowLong(dlg, GWL_EXSTYLE));
  int frameW = frame.right - frame.left, frameH = frame.bottom - frame.top;
  // The text may take three quarters of the work area less the frame, the margins and the icon
  // column. On 1024 pixels with a frame of 6 and an icon, unscaled, that is 768 - 6 - 22 - 43 =
  // 697.
  int maxText = std::max(100, (int)(work.right - work.left) * 3 / 4 - frameW - 2 * Px(11) - (icon ? Px(32) + Px(11) : 0));
  RECT tr{0, 0, maxText, 0};
  // DT_NOPREFIX matches the SS_NOPREFIX style of the text control; without it an ampersand would
  // be measured differently from how it is shown.
  DrawText(dc, box.text.c_str(), -1, &tr, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  // DT_CALCRECT widens the rectangle for a single word that is too long, so the width is capped
  // again.
  int textW = std::min((int)tr.right, maxText), textH = tr.bottom;
  // Three margins (above, between, below) and the row of buttons must still fit on the screen.
  int maxTextH = (int)(work.bottom - work.top) - frameH - 3 * Px(11) - Px(23);
  if (textH > maxTextH) textH = std::max(0, maxTextH);
  SelectObject(dc, old);
  ReleaseDC(dlg, dc);
  int contentW = std::max(buttonsW, (icon ? Px(32) + Px(11) : 0) + textW);
  int clientW = contentW + 2 * Px(11);
  int top = Px(11);
  int bodyH = std::max(textH, icon ? Px(32) : 0);
  int x = Px(11);
  if (icon) {
    box.iconRect = RECT{x, top, x + Px(32), top + Px(32)};
    x += Px(32) + Px(11);
  }
  HWND text = GetDlgItem(dlg, kTextId);
  // Text lower than the icon is centred beside it: 13 pixels of text next to a 32-pixel icon start
  // 9 pixels down.
  MoveWindow(text, x, top + (bodyH - textH) / 2, textW, textH, FALSE);
  int by = top + bodyH + Px(11);
  int bx = (clientW - buttonsW) / 2;
  for (auto& [id, label] : box.buttons) {
    MoveWindow(GetDlgItem(dlg, id), bx, by, Px(75), Px(23), FALSE);
    bx += Px(75) + Px(6);
  }
  int clientH = by + Px(23) + Px(11);
  int w = clientW + frameW, h = clientH + frameH;
  w = std::min(w, (int)(work.right - work.left));
  h = std::min(h, (int)(work.bottom - work.top));
  // Centred on the owner's window, or on the work area, and inside it.
  HWND owner = GetWindow(dlg, GW_OWNER);
  RECT around = work;
  // A hidden or minimized owner has no useful place, so the box then centres on the work area.
  if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &around);
  int px = around.left + ((around.right - around.left) - w) / 2;
  int py = around.top + ((around.bottom - around.top) - h) / 2;
  // An owner reaching from -200 to 200 puts a 300-wide box at -150, and this moves it to the work
  // area's left edge.
  px = std::max((int)work.left, std::min(px, (int)work.right - w));
  py = std::max((int)work.top, std::min(py, (int)work.bottom - h));
  SetWindowPos(dlg, nullptr, px, py, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  Box* box = platform::DialogUserState<Box>(dlg, message, lParam);
  switch (message) {
    case WM_INITDIALOG: {
      SetDlgItemText(dlg, kTextId, box->text.c_str());
      Layout(dlg, *box);
      // Without a Cancel button the close box is off (an OK box closes with OK).
      bool canCancel = false;
      for (auto& b : box->buttons) canCancel |= b.first == IDCANCEL;
      if (!canCancel && box->buttons.size() > 1)
        EnableMenuItem(GetSystemMenu(dlg, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      HWND def = GetDlgItem(dlg, box->buttons[(size_t)box->defIndex].first);
      SendMessage(dlg, DM_SETDEFID, box->buttons[(size_t)box->defIndex].first, 0);
      SetFocus(def);
      // FALSE keeps the focus just set; TRUE would let the dialog manager give it to the first tab
      // stop.
      return FALSE;
    }
    case WM_PAINT: {
      if (!box || !(box->type & MB_ICONMASK)) return FALSE;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dlg, &ps);
      DrawIcon(dc, box->iconRect, box->type & MB_ICONMASK);
      EndPaint(dlg, &ps);
      return TRUE;
    }
    case WM_COMMAND: {
      if (!box || HIWORD(wParam) != BN_CLICKED) return FALSE;
      int id = LOWORD(wParam);
      bool has = false, hasCancel = false;
      for (auto& b : box->buttons) {
        has |= b.first == id;
        hasCancel |= b.first == IDCANCEL;
      }
      if (id == IDCANCEL && !hasCancel) {
        // Esc and the close box answer OK in a box with only OK; elsewhere they do nothing.
        if (box->buttons.size() == 1) EndDialog(dlg, box->buttons[0].first);
        return TRUE;
      }
      // Only a button this box really has can end it; other ids are swallowed.
      if (has) EndDialog(dlg, id);
      return TRUE;
    }
  }
  return FALSE;
}

// A template with the text and the buttons; Layout places them.
std::vector<BYTE> BoxTemplate(const char* caption, const Box& box) {
  platform::DialogTemplate t;
  t.exStyle = WS_EX_DLGMODALFRAME | ((box.type & MB_TOPMOST) ? WS_EX_TOPMOST : 0);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.caption = caption;
  t.pointSize = 8;
  t.face = "MS Shell Dlg";
  platform::DialogTemplate::Item text;
  text.style = WS_CHILD | WS_VISIBLE | 0x80 /* SS_NOPREFIX */;
  text.id = kTextId;
  text.cls = "Static";
  t.items.push_back(text);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    platform::DialogTemplate::Item b;
    // WS_GROUP on the first button alone makes the row one group for the arrow keys. The last bit
    // is the default push button style.
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | ((int)i == box.defIndex ? 1 : 0);
    b.id = box.buttons[i].first;
    b.cls = "Button";
    b.text = box.buttons[i].second;
    t.items.push_back(b);
  }
  return platform::BuildDialogTemplate(t);
}

}  // namespace

int MessageBox(HWND hwnd, LPCTSTR text, LPCTSTR caption, UINT type) {
  Box box;
  box.text = text ? text : "";
  box.type = type;
  box.buttons = ButtonsFor(type);
  // MB_DEFBUTTON3 is 0x200, which gives index 2. In a Yes/No box that is cut to 1, so No becomes
  // the default.
  box.defIndex = std::min((int)((type & MB_DEFMASK) >> 8), (int)box.buttons.size() - 1);
  std::vector<BYTE> tmpl = BoxTemplate(caption ? caption : "Error", box);
  // A caller may pass a child control, but a dialog is owned by a top-level window.
  HWND owner = hwnd ? GetAncestor(hwnd, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogIndirectParam(nullptr, (LPCDLGTEMPLATE)tmpl.data(), owner, BoxProc, (LPARAM)&box);
  if (!dlg) return 0;
  MessageBeep(type & MB_ICONMASK);
  platform::ModalDialogOptions options;
  options.kind = "MessageBox";
  options.idleResult = box.buttons[(size_t)box.defIndex].first;
  options.text = box.text;
  options.flags = type;
  for (auto& b : box.buttons) options.items.push_back(b.second);
  INT_PTR r = platform::RunModalDialog(dlg, owner, options);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return (int)r;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(lpszText, nType, nIDHelp);
  return MessageBox(nullptr, lpszText, nullptr, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  // When the string cannot be loaded no box is shown, and 0 is answered.
  if (!text.LoadString(nIDPrompt)) return 0;
  return AfxMessageBox(text, nType, nIDHelp == (UINT)-1 ? nIDPrompt : nIDHelp);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  HWND owner = nullptr;
  if (CWnd* main = GetMainWnd(); main && main->m_hWnd && IsWindow(main->m_hWnd)) owner = main->m_hWnd;
  // The active window comes before the main one, so a box raised from an open dialog belongs to
  // that dialog.
  if (HWND active = GetActiveWindow(); active && IsWindow(active)) owner = GetAncestor(active, GA_ROOT);
  return MessageBox(owner, lpszPrompt, m_pszAppName ? m_pszAppName : AfxGetAppName(), nType);
}
