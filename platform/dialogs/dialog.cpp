/*
 * Builds dialog windows from binary templates, runs them modal or modeless, and supplies their
 * default message handling and keyboard navigation. Creation parses the bytes, makes a hidden
 * window, adds the controls in template order and sends WM_INITDIALOG before showing anything. A
 * DialogState for each window sits in one map until WM_NCDESTROY, and the window procedure, the
 * modal loop and EndDialog meet there. EndDialog only records an answer; the modal loop notices it
 * and gives activation back to the owner, after which the DialogBox calls destroy the window.
 */
#include "platform/dialogs/dialog.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/window/display_backend.h"
#include "platform/backend/modal_script.h"
#include "platform/base/errors.h"
#include "platform/base/mul_div.h"
#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/menu.h"
#include "platform/resources/resource.h"
#include "platform/window/hooks.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// Button styles and messages used here (the controls area owns their full set).
constexpr DWORD kPushButton = 0x0, kDefPushButton = 0x1, kTypeMask = 0xF, kGroupBox = 0x7;
constexpr UINT kEmSetSel = 0x00B1;

// Owned by the States map once the window exists. A raw pointer to it dies with the window, so
// code that dispatches messages must look it up again afterwards.
struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font = nullptr;
  // Set when the template made the font; WM_NCDESTROY then deletes it.
  bool ownFont = false;
  SIZE base{};  // dialog base units of the font
  // The button Enter presses when no push button has the focus. It stays IDOK unless the template
  // has a default push button or DM_SETDEFID changes it.
  int defId = IDOK;
  // Saved when the dialog is deactivated or hidden, and used by WM_SETFOCUS to return to the same
  // control. The handle can go stale, so it is checked before use.
  HWND lastFocus = nullptr;
  // The focus window when the dialog was created: a modal dialog gives the focus back to it when it ends.
  HWND focusBefore = nullptr;
  // Set by EndDialog, possibly as early as WM_INITDIALOG, before any modal loop runs.
  bool ended = false;
  INT_PTR result = 0;
  // Tells EndDialog to leave the hiding to RunModalDialog, which must enable the owner first.
  bool modal = false;
};

// The map is allocated once and never destroyed, so windows that go away during program exit can
// still look up their state.
std::map<HWND, std::unique_ptr<DialogState>>& States() {
  static auto* m = new std::map<HWND, std::unique_ptr<DialogState>>;
  return *m;
}

// Null for a window that is not a dialog of this manager or whose state is already gone; callers
// must check.
DialogState* StateOf(HWND h) {
  auto it = States().find(h);
  return it == States().end() ? nullptr : it->second.get();
}

// The dialog being created on this thread: its state is attached at the window's first message.
thread_local DialogState* t_creating = nullptr;

// Average character width and text height of a font, from which dialog units are scaled. A null
// font measures DEFAULT_GUI_FONT. The old font is selected back before the DC goes, so the caller
// is free to delete its own.
SIZE BaseUnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE s{};
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32(dc, kLetters, 52, &s);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The 52 letters divided by 26 give twice the average width, and adding one before halving
  // rounds it: a total of 338 gives 13, then 14 / 2 = 7.
  return SIZE{(s.cx / 26 + 1) / 2, tm.tmHeight};
}

// Asks the control itself through WM_GETDLGCODE instead of comparing class names, so a custom
// button that answers with these flags takes part too.
bool IsPushButton(HWND h) {
  return (SendMessage(h, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void SetButtonDefault(HWND h, bool on) {
  if (!h || !IsPushButton(h)) return;
  DWORD style = (DWORD)GetWindowLong(h, GWL_STYLE);
  DWORD want = on ? kDefPushButton : kPushButton;
  // Sent only when the type differs, which spares buttons a needless redraw as the focus moves.
  if ((style & kTypeMask) != want) SendMessage(h, BM_SETSTYLE, want, TRUE);
}

// The default button follows the focus: a focused push button looks like the default one; elsewhere the
// dialog's default button does.
void UpdateDefaultButton(HWND dialog, HWND focus) {
  DialogState* s = StateOf(dialog);
  if (!s) return;
  HWND def = GetDlgItem(dialog, s->defId);
  bool focusIsButton = focus && focus != dialog && IsChild(dialog, focus) && IsPushButton(focus);
  // Every push button among the direct children is set one way or the other, so a previously
  // marked button loses its look in the same pass.
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsPushButton(h)) continue;
    SetButtonDefault(h, focusIsButton ? h == focus : h == def);
  }
}

void FocusControl(HWND dialog, HWND ctl) {
  if (!ctl) return;
  SetFocus(ctl);
  // Controls that report DLGC_HASSETSEL, such as edits, get all their text selected (0 to -1), so
  // typing replaces it.
  if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(ctl, kEmSetSel, 0, -1);
  UpdateDefaultButton(dialog, ctl);
}

// A control that can take the focus: its own visible style counts, as the dialog may not be shown yet.
bool Usable(HWND h) {
  DWORD style = (DWORD)GetWindowLong(h, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// Direct children in z-order, which is also the tab order. Being a copy, the list stays walkable
// while messages to the controls change the windows.
std::vector<HWND> Children(HWND dialog) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(dialog, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

// The direct child of the dialog that holds a window.
HWND ChildOf(HWND dialog, HWND h) {
  while (h && GetParent(h) != dialog) h = GetParent(h);
  // Null when the window is not inside the dialog. For the edit inside a combo box this gives the
  // combo box, which is what tab and group order work with.
  return h;
}

LRESULT CALLBACK DialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The map takes ownership here, and clearing t_creating keeps a dialog created from within a
  // later message from claiming the same state.
  if (message == WM_NCCREATE && t_creating) {
    States()[hwnd].reset(t_creating);
    t_creating = nullptr;
  }
  DialogState* s = StateOf(hwnd);
  if (s && s->proc) {
    // Cleared for each message so that an old answer cannot leak into this one. A nested message
    // to the same dialog clears it as well, so a procedure should set DWLP_MSGRESULT last, just
    // before it returns nonzero.
    SetWindowLongPtr(hwnd, DWLP_MSGRESULT, 0);
    INT_PTR r = s->proc(hwnd, message, wParam, lParam);
    if (r) {
      // For these messages the procedure's return value is itself the answer, such as a brush or a
      // comparison result. For the others nonzero only means handled, and the answer is read from
      // DWLP_MSGRESULT.
      switch (message) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
        case WM_QUERYDRAGICON:
        case WM_COMPAREITEM:
        case WM_VKEYTOITEM:
        case WM_CHARTOITEM:
          return r;
      }
      return GetWindowLongPtr(hwnd, DWLP_MSGRESULT);
    }
  }
  if (message == WM_INITDIALOG) return TRUE;
  return DefDlgProc(hwnd, message, wParam, lParam);
}

void RegisterDialogClass() {
  static std::once_flag once;
  // Registers the class once per process, however many dialogs or threads ask for it.
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA + 2;  // room for three pointer-sized slots
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A class background given as a system colour is its index plus one, which keeps index 0 apart
    // from a null brush.
    wc.hbrBackground = (HBRUSH)(COLOR_3DFACE + 1);
    wc.lpszClassName = DIALOG_CLASS;
    RegisterClass(&wc);
  });
}

bool Headless() { return ModalLoopsEndWhenIdle(); }

// The font a template sets, or null for the system font.
HFONT TemplateFont(const DialogTemplate& t) {
  if (!(t.style & DS_SETFONT)) return nullptr;
  LOGFONT lf{};
  // A negative height asks for character height without internal leading. Points are 1/72 inch, so
  // 9 points at 96 dpi give -(9 * 96 / 72) = -12.
  lf.lfHeight = -MulDiv(t.pointSize, platform::ScreenDpi(), 72);
  lf.lfWeight = t.weight ? t.weight : FW_NORMAL;
  lf.lfItalic = t.italic;
  lf.lfCharSet = DEFAULT_CHARSET;
  // The structure starts zeroed and the last byte is never written, so a longer face name is cut
  // but still terminated.
  std::strncpy(lf.lfFaceName, t.face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

}  // namespace

// Reads the fixed header, three texts, an optional font block and then the items, moving p along
// as it goes. The result is built in a local and moved to *out at the end, so a failed parse
// leaves *out untouched.
bool ParseDialogTemplate(const void* data, size_t size, DialogTemplate* out) {
  const BYTE* p = (const BYTE*)data;
  const BYTE* end = p + size;
  if (!data || size < sizeof(DLGTEMPLATE)) return false;
  // Values are put together byte by byte in little-endian order, as fields after a text can lie at
  // odd addresses.
  auto word = [&](const BYTE* q) { return (WORD)(q[0] | (q[1] << 8)); };
  auto dword = [&](const BYTE* q) { return (DWORD)(word(q) | ((DWORD)word(q + 2) << 16)); };
  if (word(p) != 1 || word(p + 2) != 0xFFFF) return false;
  DialogTemplate t;
  t.exStyle = dword(p + 8);
  t.style = dword(p + 12);
  int count = word(p + 16);
  t.x = (short)word(p + 18);
  t.y = (short)word(p + 20);
  t.cx = (short)word(p + 22);
  t.cy = (short)word(p + 24);
  p += 26;
  // Takes one zero-terminated text and moves p past its terminator. An empty text still uses one
  // byte; a missing terminator fails the parse.
  auto text = [&](std::string* s) {
    const BYTE* z = (const BYTE*)std::memchr(p, 0, (size_t)(end - p));
    if (!z) return false;
    s->assign((const char*)p, (size_t)(z - p));
    p = z + 1;
    return true;
  };
  if (!text(&t.menu) || !text(&t.cls) || !text(&t.caption)) return false;
  if (t.style & DS_SETFONT) {
    // Point size and weight take two bytes each, then come the italic byte and one more that is
    // skipped; the face name follows.
    if (end - p < 6) return false;
    t.pointSize = word(p);
    t.weight = word(p + 2);
    t.italic = p[4] != 0;
    p += 6;
    if (!text(&t.face)) return false;
  }
  for (int i = 0; i < count; ++i) {
    size_t off = (size_t)(p - (const BYTE*)data);
    // Items start at multiples of four counted from the start of the data, not from its memory
    // address: offset 53 skips (4 - 1) % 4 = 3 bytes to 56, while offset 56 skips none.
    p += (4 - off % 4) % 4;
    if (end - p < 24) return false;
    DialogTemplate::Item it;
    it.exStyle = dword(p + 4);
    it.style = dword(p + 8);
    it.x = (short)word(p + 12);
    it.y = (short)word(p + 14);
    it.cx = (short)word(p + 16);
    it.cy = (short)word(p + 18);
    DWORD id = dword(p + 20);
    // The 16-bit form of IDC_STATIC becomes -1; BuildDialogTemplate maps it back.
    it.id = id == 0xFFFF ? -1 : (int)id;
    p += 24;
    if (!text(&it.cls) || !text(&it.text) || end - p < 2) return false;
    // A length word ends each item, followed by that many bytes of creation data, which are
    // stepped over and not kept.
    p += 2 + word(p);
    t.items.push_back(std::move(it));
  }
  *out = std::move(t);
  return true;
}

// The mirror of ParseDialogTemplate: field order, padding and terminators must change in both
// together, or code-built dialogs stop parsing.
std::vector<BYTE> BuildDialogTemplate(const DialogTemplate& t) {
  std::vector<BYTE> b;
  auto word = [&](DWORD v) {
    b.push_back((BYTE)(v & 0xFF));
    b.push_back((BYTE)((v >> 8) & 0xFF));
  };
  auto dword = [&](DWORD v) {
    word(v & 0xFFFF);
    word(v >> 16);
  };
  auto text = [&](const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
  };
  // A face name switches the font block on. If the flag is set without a face, the block is still
  // written with an empty name, because the reader goes by the flag alone.
  DWORD style = t.style | (t.face.empty() ? 0 : DS_SETFONT);
  word(1);
  word(0xFFFF);
  dword(0);
  dword(t.exStyle);
  dword(style);
  word((DWORD)t.items.size());
  for (short v : {t.x, t.y, t.cx, t.cy}) word((WORD)v);
  text(t.menu);
  text(t.cls);
  text(t.caption);
  if (style & DS_SETFONT) {
    word((DWORD)t.pointSize);
    word(t.weight ? (DWORD)t.weight : FW_NORMAL);
    b.push_back(t.italic ? 1 : 0);
    // Fills the sixth byte of the font block, which ParseDialogTemplate passes over.
    b.push_back(1);
    text(t.face);
  }
  // Each item is padded with zeros to a multiple of four first, matching the reader's alignment.
  for (const DialogTemplate::Item& it : t.items) {
    while (b.size() % 4) b.push_back(0);
    dword(0);
    dword(it.exStyle);
    dword(it.style);
    for (short v : {it.x, it.y, it.cx, it.cy}) word((WORD)v);
    dword(it.id == -1 ? 0xFFFF : (DWORD)it.id);
    text(it.cls);
    text(it.text);
    // No creation data: a zero length.
    word(0);
  }
  return b;
}

SIZE DialogTemplatePixelSize(const DialogTemplate& t) {
  HFONT font = TemplateFont(t);
  SIZE base = BaseUnitsOf(font);
  if (font) DeleteObject(font);
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With a 6 by 13 base, 200 by 80 units become 300 by 130 pixels.
  return SIZE{MulDiv(t.cx, base.cx, 4), MulDiv(t.cy, base.cy, 8)};
}

// The pointer leads into the loaded resource, so the caller does not free it. The size is written
// only when the resource is found.
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, LPCTSTR name, size_t* size) {
  HRSRC res = FindResource(instance, name, RT_DIALOG);
  if (!res) return nullptr;
  if (size) *size = SizeofResource(instance, res);
  return (const DLGTEMPLATE*)LockResource(LoadResource(instance, res));
}

// The result is written only when the dialog has ended; otherwise the caller's variable keeps its
// value.
bool DialogEnded(HWND dialog, INT_PTR* result) {
  DialogState* s = StateOf(dialog);
  if (!s || !s->ended) return false;
  if (result) *result = s->result;
  return true;
}

HFONT DialogFont(HWND dialog) {
  DialogState* s = StateOf(dialog);
  return s ? s->font : nullptr;
}

// Answers -1 for a window without dialog state. The window is hidden, not destroyed, on return;
// destroying it is the caller's job.
INT_PTR RunModalDialog(HWND dialog, HWND owner, const ModalDialogOptions& options) {
  const char* kind = options.kind;
  DialogState* s = StateOf(dialog);
  if (!s) return -1;
  s->modal = true;
  // Copied now because the state may be freed during the loop, while the focus is restored after
  // it.
  const HWND focusBefore = s->focusBefore;
  // An owner that was already disabled, for instance by an outer modal dialog, must stay disabled
  // when this one ends.
  bool ownerWasEnabled = owner && IsWindowEnabled(owner);
  // The answer if the dialog is destroyed without EndDialog, since no state is left to read one
  // from.
  INT_PTR result = IDCANCEL;
  // WM_INITDIALOG may already have called EndDialog; the dialog is then never shown and no loop
  // runs.
  if (!s->ended) {
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    headless::ModalEvent ev;
    ev.kind = kind;
    ev.hwnd = dialog;
    char caption[256];
    GetWindowText(dialog, caption, sizeof caption);
    ev.caption = caption;
    ev.text = options.text.empty() ? std::string(caption) : options.text;
    ev.flags = options.flags;
    ev.items = options.items;
    headless::ModalStep step;
    bool headless = Headless();
    auto runStep = [&]() {
      bool answered = false;
      LRESULT r = step(ev, answered);
      // The step may have destroyed the dialog itself, so the window is checked before its answer
      // is recorded.
      if (answered && IsWindow(dialog)) EndDialog(dialog, r);
    };
    if (headless && headless::TakeModalStep(kind, &step)) runStep();
    // Limits WM_ENTERIDLE to one per idle spell; the next message from the queue arms it again.
    bool idleSent = false;
    MSG msg;
    for (;;) {
      // Looked up afresh on every turn, as the message just handled may have ended or destroyed
      // the dialog.
      s = StateOf(dialog);
      if (!s || !IsWindow(dialog) || s->ended) break;
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!idleSent && owner && !(GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG)) {
          idleSent = true;
          SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)dialog);
          // The owner's idle handler may have posted messages, so the queue is tried again before
          // waiting or taking a scripted step.
          continue;
        }
        if (headless) {
          if (headless::TakeModalStep(kind, &step)) {
            runStep();
            continue;
          }
          // Nothing left to do: the dialog goes as if closed.
          if (StateOf(dialog)) EndDialog(dialog, options.idleResult);
          break;
        }
        WaitMessage();
        continue;
      }
      idleSent = false;
      if (msg.message == WM_QUIT) {
        // The quit message is posted again so that the outer message loop sees it too; swallowing
        // it here would keep the program running.
        PostQuitMessage((int)msg.wParam);
        if (StateOf(dialog)) EndDialog(dialog, IDCANCEL);
        break;
      }
      // A filter replaces IsDialogMessage entirely, so it must call that itself if it wants
      // keyboard navigation. Messages not taken are dispatched normally.
      if (options.filter ? options.filter(&msg, options.context) : IsDialogMessage(dialog, &msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    s = StateOf(dialog);
    if (s) result = s->result;
    ev.result = result;
    headless::RecordModal(ev);
  } else {
    result = s->result;
  }
  // The owner comes back before the dialog goes, so activation returns to it.
  if (owner && IsWindow(owner)) {
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(dialog) && GetActiveWindow() == dialog) SetActiveWindow(owner);
    else if (!GetActiveWindow() || !IsWindow(GetActiveWindow())) SetActiveWindow(owner);
  }
  if (IsWindow(dialog)) ShowWindow(dialog, SW_HIDE);
  if (owner && IsWindow(owner)) SetActiveWindow(owner);
  // The focus returns to where it was before the dialog took it (the dialog's own controls took it before the
  // owner was deactivated, so the owner kept no record of it), unless a handler has put it elsewhere meanwhile.
  HWND now = GetFocus();
  // True when the focus is nowhere or still within the dialog, including the hidden one; only then
  // is it moved back.
  bool taken = !now || now == dialog || (IsWindow(dialog) && IsChild(dialog, now));
  // The earlier window must still exist, be visible and enabled, and lie in the active top-level
  // window, otherwise focusing it would pull activation elsewhere.
  if (taken && focusBefore && focusBefore != dialog && IsWindow(focusBefore) && IsWindowVisible(focusBefore) &&
      IsWindowEnabled(focusBefore) && GetAncestor(focusBefore, GA_ROOT) == GetActiveWindow())
    SetFocus(focusBefore);
  return result;
}

}  // namespace platform

using namespace platform;

LONG GetDialogBaseUnits() {
  SIZE s = BaseUnitsOf(nullptr);
  return MAKELONG(s.cx, s.cy);
}

// Scales in place with the base units of this dialog's own font, so it needs a dialog of this
// manager and fails for other windows.
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  DialogState* s = StateOf(dialog);
  if (!s || !rect) return FALSE;
  rect->left = MulDiv(rect->left, s->base.cx, 4);
  rect->right = MulDiv(rect->right, s->base.cx, 4);
  rect->top = MulDiv(rect->top, s->base.cy, 8);
  rect->bottom = MulDiv(rect->bottom, s->base.cy, 8);
  return TRUE;
}

namespace {
// Answers null when the bytes do not parse, a window cannot be made, or WM_INITDIALOG destroys the
// dialog. The state's ownership passes from the unique_ptr through t_creating to the map.
HWND CreateFromBytes(HINSTANCE instance, const void* bytes, size_t size, HWND parent, DLGPROC proc, LPARAM initParam) {
  DialogTemplate t;
  if (!ParseDialogTemplate(bytes, size, &t)) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return nullptr;
  }
  RegisterDialogClass();
  auto state = std::make_unique<DialogState>();
  state->focusBefore = GetFocus();
  state->proc = proc;
  state->font = TemplateFont(t);
  state->ownFont = state->font != nullptr;
  state->base = BaseUnitsOf(state->font);
  SIZE base = state->base;
  auto map = [&](int x, int y, int cx, int cy) {
    // Edges are mapped, not sizes, so controls that touch in dialog units also touch in pixels.
    // With a base width of 7, x 1 and width 2 run from 2 to 5, three pixels, though two units
    // alone would round to 4.
    return RECT{MulDiv(x, base.cx, 4), MulDiv(y, base.cy, 8), MulDiv(x + cx, base.cx, 4), MulDiv(y + cy, base.cy, 8)};
  };
  HMENU menu = nullptr;
  if (!t.menu.empty()) menu = LoadMenu(instance, t.menu.c_str());
  // The window starts hidden whatever the template says, so its controls do not appear one by one;
  // the visible style is honoured at the end.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
  if (!(style & WS_CHILD) && (style & WS_CAPTION) == 0 && !(style & WS_POPUP)) style |= WS_POPUP;
  RECT client = map(t.x, t.y, t.cx, t.cy);
  RECT frame{0, 0, client.right - client.left, client.bottom - client.top};
  // The template gives the client size, so the frame, caption and menu are added around it.
  AdjustWindowRectEx(&frame, style, menu != nullptr, exStyle);
  int w = frame.right - frame.left, h = frame.bottom - frame.top;
  int x = client.left, y = client.top;
  if (!(style & WS_CHILD)) {
    // Popups are placed relative to the owner's client area; centred with DS_CENTER or no position.
    POINT origin{0, 0};
    if (parent) ClientToScreen(parent, &origin);
    x += origin.x;
    y += origin.y;
    if ((t.style & DS_CENTER) || (t.x == 0 && t.y == 0)) {
      RECT area;
      SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
      HWND top = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
      RECT around = area;
      // Centres on the owner's top-level window if it can be seen, else on the work area.
      if (top && IsWindowVisible(top) && !IsIconic(top)) GetWindowRect(top, &around);
      x = around.left + ((around.right - around.left) - w) / 2;
      y = around.top + ((around.bottom - around.top) - h) / 2;
      // Keeps the dialog in the work area, with the left and top edges winning. In an area from 0
      // to 1024 a dialog 1200 wide gets min(x, -176), then max(0, -176) = 0.
      x = std::max((int)area.left, std::min(x, (int)area.right - w));
      y = std::max((int)area.top, std::min(y, (int)area.bottom - h));
    }
  }
  LPCTSTR cls = t.cls.empty() ? DIALOG_CLASS : t.cls.c_str();
  DialogState* raw = state.release();
  t_creating = raw;
  HWND dialog = CreateWindowEx(exStyle, cls, t.caption.c_str(), style, x, y, w, h, parent, menu, instance, nullptr);
  // If t_creating was taken, the map owns the state, and a failed creation must not delete it
  // again here.
  if (t_creating == raw) {
    // The window never got its first message (or is not of the dialog class).
    t_creating = nullptr;
    if (dialog) States()[dialog].reset(raw);
    else {
      if (raw->ownFont) DeleteObject(raw->font);
      delete raw;
    }
  }
  if (!dialog) return nullptr;
  SetWindowLongPtr(dialog, DWLP_DLGPROC, (LONG_PTR)proc);
  HFONT font = raw->font;
  // The controls, in template order (their z-order is the tab order).
  for (const DialogTemplate::Item& it : t.items) {
    RECT r = map(it.x, it.y, it.cx, it.cy);
    // For a child window the menu argument carries the control id, so -1 arrives as 0xFFFF.
    // WS_EX_NOPARENTNOTIFY keeps the dialog from getting WM_PARENTNOTIFY for its controls.
    HWND ctl = CreateWindowEx(it.exStyle | WS_EX_NOPARENTNOTIFY, it.cls.c_str(), it.text.c_str(), it.style, r.left,
                              r.top, r.right - r.left, r.bottom - r.top, dialog, (HMENU)(INT_PTR)(it.id & 0xFFFF),
                              instance, nullptr);
    if (!ctl) {
      if (t.style & DS_NOFAILCREATE) continue;
      // Destroying the dialog takes the controls made so far with it. The error is set afterwards,
      // as the destruction could overwrite it.
      DestroyWindow(dialog);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if (font) SendMessage(ctl, WM_SETFONT, (WPARAM)font, FALSE);
    // If several buttons have the default type, the last in template order wins.
    if (it.cls == "Button" || it.cls == "BUTTON" || it.cls == "button")
      if ((it.style & kTypeMask) == kDefPushButton) raw->defId = it.id;
  }
  if (font) SendMessage(dialog, WM_SETFONT, (WPARAM)font, FALSE);
  // WM_INITDIALOG: TRUE puts the focus on the first tab stop (wParam); FALSE leaves it to the procedure.
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT focus = SendMessage(dialog, WM_INITDIALOG, (WPARAM)first, initParam);
  // The procedure may destroy its own dialog during WM_INITDIALOG, so the window is checked before
  // it is touched again.
  if (!IsWindow(dialog)) return nullptr;
  if (focus && first && IsWindow(first)) FocusControl(dialog, first);
  else UpdateDefaultButton(dialog, GetFocus());
  // EndDialog called during WM_INITDIALOG has hidden the dialog, and it must not reappear.
  if ((t.style & WS_VISIBLE) && !DialogEnded(dialog)) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

// Creates, runs and destroys a modal dialog. The owner is the top-level window around the parent,
// since disabling only a child would leave the rest of that window usable.
INT_PTR BoxFromBytes(HINSTANCE instance, const void* bytes, size_t size, HWND parent, DLGPROC proc, LPARAM initParam) {
  HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
  bool wasEnabled = owner && IsWindowEnabled(owner);
  HWND dialog = bytes ? CreateFromBytes(instance, bytes, size, owner, proc, initParam) : nullptr;
  if (!dialog) {
    // Creation code, such as a WM_INITDIALOG handler, may have disabled the owner before failing,
    // so it is given back as it was.
    if (owner && wasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
    return -1;
  }
  INT_PTR r = RunModalDialog(dialog, owner);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return r;
}
}  // namespace

HWND platform::CreateDialogFromTemplate(HINSTANCE instance, const void* bytes, size_t size, HWND parent, DLGPROC proc,
                                        LPARAM initParam) {
  return CreateFromBytes(instance, bytes, size, parent, proc, initParam);
}

// Without a size an indirect template is read up to its last item.
HWND CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
  return CreateFromBytes(instance, dialogTemplate, 1u << 20, parent, proc, initParam);
}

HWND CreateDialogParam(HINSTANCE instance, LPCTSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  size_t size = 0;
  const DLGTEMPLATE* t = FindDialogTemplate(instance, templateName, &size);
  if (!t) return nullptr;
  return CreateFromBytes(instance, t, size, parent, proc, initParam);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                               LPARAM initParam) {
  return BoxFromBytes(instance, dialogTemplate, 1u << 20, parent, proc, initParam);
}

INT_PTR DialogBoxParam(HINSTANCE instance, LPCTSTR templateName, HWND parent, DLGPROC proc, LPARAM initParam) {
  size_t size = 0;
  const DLGTEMPLATE* t = FindDialogTemplate(instance, templateName, &size);
  if (!t) return -1;
  return BoxFromBytes(instance, t, size, parent, proc, initParam);
}

// Records the answer and returns at once; the window lives on until its creator or the DialogBox
// call destroys it. A second call replaces the first answer.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* s = StateOf(dialog);
  if (!s) return FALSE;
  s->ended = true;
  s->result = result;
  // Wake the loop; a modeless dialog just hides.
  PostMessage(dialog, WM_NULL, 0, 0);
  if (!s->modal) ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* s = StateOf(dialog);
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_GETFONT: return s ? (LRESULT)s->font : 0;
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      // A disabled Cancel button means the dialog refuses to close, so it beeps. Without a Cancel
      // button the command is still posted, with a null control handle.
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
      return 0;
    }
    case DM_GETDEFID:
      if (!s) return 0;
      // The high word marks a real answer, so a caller can tell it from the zero of a window that
      // does not know the message.
      return MAKELRESULT(s->defId, DC_HASDEFID);
    case DM_SETDEFID:
      if (!s) return FALSE;
      s->defId = (int)wParam;
      UpdateDefaultButton(dialog, GetFocus());
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND focus = GetFocus();
      // With a nonzero low word in lParam, wParam is the control itself; otherwise wParam chooses
      // the previous (nonzero) or next tab stop.
      HWND target = LOWORD(lParam) ? (HWND)wParam
                                   : GetNextDlgTabItem(dialog, ChildOf(dialog, focus), wParam != 0);
      if (target && IsChild(dialog, target)) FocusControl(dialog, target);
      return 0;
    }
    case WM_ACTIVATE:
      if (s && LOWORD(wParam) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) s->lastFocus = f;
      }
      return 0;
    case WM_SETFOCUS: {
      // Goes back to the control remembered at deactivation, or to the first tab stop if it is
      // gone or no longer in this dialog.
      HWND f = s && s->lastFocus && IsWindow(s->lastFocus) && IsChild(dialog, s->lastFocus)
                   ? s->lastFocus
                   : GetNextDlgTabItem(dialog, nullptr, FALSE);
      if (f) FocusControl(dialog, f);
      return 0;
    }
    case WM_SHOWWINDOW:
      if (!wParam && s) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) s->lastFocus = f;
      }
      break;
    // The last message a window gets, with its controls already destroyed, so nothing still draws
    // with the font deleted here.
    case WM_NCDESTROY: {
      auto it = States().find(dialog);
      if (it != States().end()) {
        if (it->second->ownFont) DeleteObject(it->second->font);
        States().erase(it);
      }
      break;
    }
  }
  return DefWindowProc(dialog, message, wParam, lParam);
}

// Steps through the direct children in z-order, wrapping at both ends and passing over hidden,
// disabled and non-tab-stop ones. Without any tab stop the control comes back unchanged.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> kids = Children(dialog);
  std::vector<HWND> stops;
  for (HWND h : kids)
    if (Usable(h) && (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP)) stops.push_back(h);
  if (stops.empty()) return control;
  control = ChildOf(dialog, control);
  auto at = std::find(kids.begin(), kids.end(), control);
  // No starting point inside the dialog: begin at the first tab stop, or at the last when going
  // backwards.
  if (!control || at == kids.end()) return previous ? stops.back() : stops.front();
  size_t n = kids.size(), i = (size_t)(at - kids.begin());
  for (size_t k = 1; k <= n; ++k) {
    // Adding n before subtracting k keeps the unsigned index from going below zero: with 4
    // children at index 0, previous gives (0 + 4 - 1) % 4 = 3. At k = n the search reaches the
    // starting control, so a lone tab stop finds itself.
    HWND h = kids[previous ? (i + n - k) % n : (i + k) % n];
    if (Usable(h) && (GetWindowLong(h, GWL_STYLE) & WS_TABSTOP)) return h;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> kids = Children(dialog);
  control = ChildOf(dialog, control);
  auto at = std::find(kids.begin(), kids.end(), control);
  if (!control || at == kids.end()) return nullptr;
  // The group runs from the WS_GROUP control at or before it up to the next WS_GROUP control.
  size_t i = (size_t)(at - kids.begin());
  size_t first = i;
  while (first > 0 && !(GetWindowLong(kids[first], GWL_STYLE) & WS_GROUP)) --first;
  // Starts after the control itself, as its own WS_GROUP opens the group and does not close it.
  size_t last = i + 1;
  while (last < kids.size() && !(GetWindowLong(kids[last], GWL_STYLE) & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t k = 1; k < n; ++k) {
    // Wraps inside the group only. For a group at indexes 2 to 4, next from 4 gives 2 + (2 + 1) %
    // 3 = 2, and previous from 2 gives 2 + (0 + 3 - 1) % 3 = 4.
    size_t j = first + (previous ? (i - first + n - k) % n : (i - first + k) % n);
    HWND h = kids[j];
    if (Usable(h) && (GetWindowLong(h, GWL_STYLE) & kTypeMask) != kGroupBox) return h;
  }
  return control;
}

namespace {

// The text's mnemonic (after a single '&'), lower-cased; 0 when none.
int MnemonicOf(HWND h) {
  char text[256];
  GetWindowText(h, text, sizeof text);
  // Stops when no character follows, so a trailing '&' is no mnemonic. A doubled '&&' is a literal
  // ampersand: "Save && E&xit" answers 'x'.
  for (size_t i = 0; text[i] && text[i + 1]; ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    // The unsigned cast keeps bytes from 0x80 up positive; they are compared as they are, without
    // lower-casing.
    unsigned char c = (unsigned char)text[i + 1];
    return c < 0x80 ? std::tolower(c) : c;
  }
  return 0;
}

// Alt+letter, or a letter where the focus takes no characters: the control with that mnemonic acts.
bool HandleMnemonic(HWND dialog, UINT ch) {
  int c = ch < 0x80 ? std::tolower((int)ch) : (int)ch;
  std::vector<HWND> kids = Children(dialog);
  HWND focus = ChildOf(dialog, GetFocus());
  size_t start = 0;
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == focus) start = i + 1;
  for (size_t k = 0; k < kids.size(); ++k) {
    // The search begins after the focused control and ends with it, so repeated presses cycle
    // through controls sharing a letter. With 5 children and the focus at 3 the order is 4, 0, 1,
    // 2, 3.
    HWND h = kids[(start + k) % kids.size()];
    if (!Usable(h) || MnemonicOf(h) != c) continue;
    LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
    if (code & DLGC_STATIC) {
      // A label gives the focus to the next control that takes it.
      HWND next = GetNextDlgTabItem(dialog, h, FALSE);
      if (next) FocusControl(dialog, next);
      return true;
    }
    if (code & DLGC_BUTTON) {
      FocusControl(dialog, h);
      SendMessage(h, BM_CLICK, 0, 0);
      return true;
    }
    FocusControl(dialog, h);
    return true;
  }
  return false;
}

}  // namespace

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!msg || !dialog || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // Message filter hooks see the message first, and one that takes it ends the handling here.
  if (CallMsgFilter(msg, MSGF_DIALOGBOX)) return TRUE;
  HWND focus = GetFocus();
  auto dispatch = [&]() {
    TranslateMessage(msg);
    DispatchMessage(msg);
    if (IsWindow(dialog)) {
      HWND now = GetFocus();
      // A click or a handler may have moved the focus during the dispatch, and the default
      // button's look has to follow it.
      if (now != focus) UpdateDefaultButton(dialog, now);
    }
    return TRUE;
  };
  if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR && msg->message != WM_SYSCHAR) return dispatch();
  // The control says which keys it wants for itself, and those are dispatched to it instead of
  // moving the focus.
  LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
  if (code & DLGC_WANTMESSAGE) return dispatch();
  if (msg->message == WM_KEYDOWN) {
    switch (msg->wParam) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0, 0);
        return TRUE;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN: {
        if (code & DLGC_WANTARROWS) break;
        HWND next = GetNextDlgGroupItem(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
        // Moves only if another control in the group was found. A radio button is also clicked, so
        // the arrows change the choice along with the focus.
        if (next && next != ChildOf(dialog, focus)) {
          FocusControl(dialog, next);
          if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) SendMessage(next, BM_CLICK, 0, 0);
        }
        return TRUE;
      }
      case VK_RETURN: {
        // A focused push button is pressed; otherwise the default button.
        int id;
        HWND button;
        if (focus && IsChild(dialog, focus) && IsPushButton(focus)) {
          button = focus;
          id = GetDlgCtrlID(focus);
        } else {
          LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
          // A dialog whose procedure does not answer with DC_HASDEFID falls back to IDOK.
          id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
          button = GetDlgItem(dialog, id);
        }
        // Enter on a disabled button only beeps, but the key still counts as handled. If no button
        // has the id, the command goes out with a null handle.
        if (button && !IsWindowEnabled(button)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)button);
        return TRUE;
      }
      case VK_ESCAPE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        if (cancel && !IsWindowEnabled(cancel)) {
          MessageBeep(0);
          return TRUE;
        }
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)cancel);
        return TRUE;
      }
    }
    return dispatch();
  }
  // Controls that take characters, such as edits, get plain letters as typing; their mnemonics
  // need Alt, which arrives as WM_SYSCHAR.
  if (msg->message == WM_CHAR && (code & DLGC_WANTCHARS)) return dispatch();
  // Control characters, such as those from Ctrl with a letter, are never mnemonics.
  if (msg->message == WM_CHAR && (msg->wParam < ' ')) return dispatch();
  if (HandleMnemonic(dialog, (UINT)msg->wParam)) return TRUE;
  if (msg->message == WM_SYSCHAR) return FALSE;  // the window's own (menu) handling
  return dispatch();
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND b = GetDlgItem(dialog, id);
  if (!b) return FALSE;
  SendMessage(b, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND b = GetDlgItem(dialog, id);
  // A missing button reads as unchecked, since BST_UNCHECKED is 0.
  return b ? (UINT)SendMessage(b, BM_GETCHECK, 0, 0) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  // Ids in the range without a control are skipped. A check id outside the range clears them all.
  for (int id = first; id <= last; ++id)
    if (HWND b = GetDlgItem(dialog, id)) SendMessage(b, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

// Each record is a 2-byte control id, a 2-byte message, a 4-byte length and the text. Id 0 ends
// the list. A malformed record or a refused message stops with FALSE, and strings already added
// stay in their controls.
BOOL ExecuteDialogInit(HWND dialog, const void* data, size_t size) {
  const BYTE* p = (const BYTE*)data;
  const BYTE* end = p + size;
  if (!p) return FALSE;
  while (end - p >= 2) {
    WORD id = (WORD)(p[0] | (p[1] << 8));
    if (!id) return TRUE;
    if (end - p < 8) return FALSE;
    WORD message = (WORD)(p[2] | (p[3] << 8));
    DWORD len = (DWORD)(p[4] | (p[5] << 8) | (p[6] << 16) | ((DWORD)p[7] << 24));
    p += 8;
    // The length counts the terminator, so "Red" has length 4 and its last byte must be zero,
    // because the control gets a pointer straight into the data.
    if ((size_t)(end - p) < len || len == 0 || p[len - 1] != 0) return FALSE;
    HWND ctl = GetDlgItem(dialog, id);
    // List and combo boxes report errors as negative values, while zero is a valid index for the
    // first string.
    if (!ctl || SendMessage(ctl, message, 0, (LPARAM)p) < 0) return FALSE;
    p += len;
  }
  return TRUE;
}
