// The "Static" window class.
#include "platform/controls/standard/static_control.h"

#include <cstdlib>
#include <string>

#include "platform/base/screen_scale.h"
#include "platform/controls/control_util.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"

namespace platform::controls {

namespace {

// Shows text, a picture, a plain or etched shape, or whatever the parent draws, chosen by the type
// bits of the window style. StaticProc makes one Static per window at WM_NCCREATE; WM_CREATE loads
// the picture that the window text names, and STM_SETIMAGE or STM_SETICON replaces it through
// SetImage. Changes store a value and invalidate, and the drawing follows on WM_PAINT. image is
// what is shown, while loaded is set only as long as the control itself must free that picture.
struct Static : ControlState {
  HWND hwnd = nullptr;
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
  // The image the control loaded itself from the resource its text named: it goes with the control, unless
  // STM_SETIMAGE handed it back to a caller. Every dialog opened would otherwise keep its pictures.
  HANDLE loaded = nullptr;

  DWORD Style() const { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  DWORD Type() const { return Style() & SS_TYPEMASK; }
};

Static* S(HWND hwnd) { return StateOf<Static>(hwnd); }

// Gives 0 by 0 for no image or an unreadable bitmap.
SIZE ImageSize(HANDLE image, UINT type) {
  SIZE s{0, 0};
  if (!image) return s;
  if (type == IMAGE_BITMAP) {
    BITMAP bm{};
    if (GetObject(image, sizeof bm, &bm)) s = SIZE{bm.bmWidth, bm.bmHeight};
    return s;
  }
  ICONINFO ii{};
  if (GetIconInfo((HICON)image, &ii)) {
    BITMAP bm{};
    // An icon without a colour bitmap keeps its two masks stacked in one, so a 32 by 64 mask
    // stands for a 32 by 32 icon.
    HBITMAP shape = ii.hbmColor ? ii.hbmColor : ii.hbmMask;
    if (shape && GetObject(shape, sizeof bm, &bm))
      s = SIZE{bm.bmWidth, ii.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
    // GetIconInfo makes new bitmaps for the caller, and each call would leak them if they were not
    // deleted here.
    if (ii.hbmColor) DeleteObject(ii.hbmColor);
    if (ii.hbmMask) DeleteObject(ii.hbmMask);
  }
  // When the icon's own size cannot be read, the system's icon size stands in.
  if (s.cx == 0) s = SIZE{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
  return s;
}

// An image static takes the size of its image unless it centres it.
void FitToImage(Static* s) {
  if (!s->image || (s->Style() & (SS_CENTERIMAGE | SS_REALSIZECONTROL))) return;
  SIZE sz = ImageSize(s->image, s->imageType);
  SetWindowPos(s->hwnd, nullptr, 0, 0, sz.cx, sz.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HANDLE SetImage(Static* s, UINT type, HANDLE image) {
  HANDLE old = s->image;
  // The old handle goes back to the caller, who owns it from now on; leaving it in loaded would
  // free it a second time at WM_NCDESTROY.
  if (old == s->loaded) s->loaded = nullptr;
  s->image = image;
  s->imageType = type;
  FitToImage(s);
  InvalidateRect(s->hwnd, nullptr, TRUE);
  return old;
}

// The resource an image static's template text names: "#123", a decimal id, or a resource name.
LPCTSTR ResourceName(LPCTSTR text, std::string* keep) {
  if (!text) return nullptr;
  // Tested before the text is copied: such a value is a number in the place of a pointer and
  // cannot be read as a string.
  if (IS_INTRESOURCE(text)) return text;
  *keep = text;
  const char* digits = keep->c_str();
  if (*digits == '#') ++digits;
  char* end = nullptr;
  long id = std::strtol(digits, &end, 10);
  // Only a whole number from 1 to 65535 counts as an id: "#123" and "123" both give 123, while
  // "12ab" and "70000" stay names.
  if (*digits && end && !*end && id > 0 && id < 0x10000) return MAKEINTRESOURCE(id);
  // The result can point into keep, so the caller's string must live as long as the name is used.
  return keep->empty() ? nullptr : keep->c_str();
}

void PaintImage(Static* s, HDC dc, const RECT& client) {
  if (!s->image) return;
  SIZE sz = ImageSize(s->image, s->imageType);
  int x = client.left, y = client.top;
  if (s->Style() & SS_CENTERIMAGE) {
    // The offset goes negative for an image larger than the control: 140 wide in a client of 100
    // starts at -20, which cuts both sides alike.
    x += (client.right - client.left - sz.cx) / 2;
    y += (client.bottom - client.top - sz.cy) / 2;
  }
  if (s->imageType == IMAGE_ICON || s->imageType == IMAGE_CURSOR) {
    DrawIconEx(dc, x, y, (HICON)s->image, sz.cx, sz.cy, 0, nullptr, DI_NORMAL);
    return;
  }
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, s->image);
  BitBlt(dc, x, y, sz.cx, sz.cy, mem, 0, 0, SRCCOPY);
  // The bitmap has to leave the memory DC before that is deleted; it belongs to the control or its
  // caller and is drawn again later.
  SelectObject(mem, old);
  DeleteDC(mem);
}

void Paint(Static* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s->hwnd, &ps);
  RECT client;
  GetClientRect(s->hwnd, &client);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(s->font));
  DWORD style = s->Style();
  auto fill = [&](int color) { FillRect(dc, &client, GetSysColorBrush(color)); };
  auto frame = [&](int color) { FrameRect(dc, &client, GetSysColorBrush(color)); };
  switch (s->Type()) {
    case SS_BLACKRECT: fill(COLOR_3DDKSHADOW); break;
    case SS_GRAYRECT: fill(COLOR_3DSHADOW); break;
    case SS_WHITERECT: fill(COLOR_3DHILIGHT); break;
    case SS_BLACKFRAME: frame(COLOR_3DDKSHADOW); break;
    case SS_GRAYFRAME: frame(COLOR_3DSHADOW); break;
    case SS_WHITEFRAME: frame(COLOR_3DHILIGHT); break;
    case SS_ETCHEDHORZ: {
      RECT r = client;
      DrawEdge(dc, &r, EDGE_ETCHED, BF_TOP);
      break;
    }
    case SS_ETCHEDVERT: {
      RECT r = client;
      DrawEdge(dc, &r, EDGE_ETCHED, BF_LEFT);
      break;
    }
    case SS_ETCHEDFRAME: {
      RECT r = client;
      DrawEdge(dc, &r, EDGE_ETCHED, BF_RECT);
      break;
    }
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = (UINT)GetDlgCtrlID(s->hwnd);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = IsWindowEnabled(s->hwnd) ? 0 : ODS_DISABLED;
      dis.hwndItem = s->hwnd;
      dis.hDC = dc;
      dis.rcItem = client;
      // The parent draws during this call, while the DC from BeginPaint is still valid.
      if (HWND parent = GetParent(s->hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
      break;
    }
    case SS_ICON:
    case SS_BITMAP:
      FillRect(dc, &client, ParentBrush(s->hwnd, dc, WM_CTLCOLORSTATIC));
      PaintImage(s, dc, client);
      break;
    default: {
      HBRUSH bg = ParentBrush(s->hwnd, dc, WM_CTLCOLORSTATIC);
      FillRect(dc, &client, bg);
      std::string text = WindowText(s->hwnd);
      UINT format = DT_EXPANDTABS;
      switch (s->Type()) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_SIMPLE: format |= DT_SINGLELINE; break;
        // Adds no flag, so lines break only where the text itself breaks them.
        case SS_LEFTNOWORDWRAP: break;
        default: format |= DT_WORDBREAK;
      }
      if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
      // On a text control this style centres vertically, which DrawText does only for a single
      // line.
      if (style & SS_CENTERIMAGE) format |= DT_SINGLELINE | DT_VCENTER;
      switch (style & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS: format |= DT_END_ELLIPSIS; break;
        case SS_PATHELLIPSIS: format |= DT_PATH_ELLIPSIS; break;
        case SS_WORDELLIPSIS: format |= DT_WORD_ELLIPSIS; break;
      }
      SetBkMode(dc, TRANSPARENT);
      // Comes after the WM_CTLCOLORSTATIC step, so the grey of a disabled control wins over a text
      // colour chosen there.
      if (!IsWindowEnabled(s->hwnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawText(dc, text.c_str(), (int)text.size(), &client, format);
    }
  }
  // Drawn last and for every type, so the edge lies on top of the content.
  if (style & SS_SUNKEN) {
    RECT r = client;
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
  }
  // The font belongs to whoever sent WM_SETFONT; it is only taken out of the DC here and is not
  // freed with the control.
  SelectObject(dc, oldFont);
  EndPaint(s->hwnd, &ps);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Static* s = S(hwnd);
  if (msg == WM_NCCREATE) {
    s = new Static;
    s->hwnd = hwnd;
    SetStateOf(hwnd, s);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  KeepAlive keep(s);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = (CREATESTRUCT*)lParam;
      // Declared out here because name may point into it and is used again for the scaled load.
      std::string keep;
      LPCTSTR name = ResourceName(cs ? cs->lpszName : nullptr, &keep);
      if (s->Type() == SS_ICON && name) {
        s->imageType = IMAGE_ICON;
        s->image = LoadIcon(cs->hInstance, name);
      } else if (s->Type() == SS_BITMAP && name) {
        s->imageType = IMAGE_BITMAP;
        s->image = LoadBitmap(cs->hInstance, name);
        // A picture of the program grows with the screen's scale, from the resource's drawing for larger screens
        // where it has one (an icon comes at the system's icon size already).
        SIZE natural = ImageSize(s->image, IMAGE_BITMAP);
        if (s->image && platform::ScreenScale() != 1 && natural.cx > 0) {
          if (HANDLE scaled = LoadImage(cs->hInstance, name, IMAGE_BITMAP, platform::ScaleToScreen(natural.cx),
                                        platform::ScaleToScreen(natural.cy), 0)) {
            // The first bitmap goes only once the scaled one exists; if that load fails, the
            // picture stays at its natural size.
            DeleteObject(s->image);
            s->image = scaled;
          }
        }
      }
      // Taken after the possible swap, so it holds the handle that is still alive.
      s->loaded = s->image;
      if (s->Type() == SS_ICON || s->Type() == SS_BITMAP) {
        // The text only named the image.
        DefWindowProc(hwnd, WM_SETTEXT, 0, (LPARAM)"");
        FitToImage(s);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // imageType still describes loaded here, because any SetImage that changes the type has also
      // cleared loaded.
      if (s->loaded && s->imageType == IMAGE_BITMAP) DeleteObject(s->loaded);
      else if (s->loaded) DestroyIcon((HICON)s->loaded);
      s->loaded = nullptr;
      return ReleaseState(hwnd, s, wParam, lParam);
    case WM_NCHITTEST:
      // Without SS_NOTIFY the mouse passes through to the window beneath, so the click handlers
      // below see no ordinary clicks.
      return (s->Style() & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT: {
      // The text must be stored before the repaint, which reads it back from the window.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_SETFONT:
      s->font = (HFONT)wParam;
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return (LRESULT)s->font;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      if (s->Style() & SS_NOTIFY) NotifyParent(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(s);
      return 0;
    case WM_LBUTTONDOWN:
      if (s->Style() & SS_NOTIFY) NotifyParent(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (s->Style() & SS_NOTIFY) NotifyParent(hwnd, STN_DBLCLK);
      return 0;
    case STM_SETIMAGE:
      return (LRESULT)SetImage(s, (UINT)wParam, (HANDLE)lParam);
    case STM_GETIMAGE:
      // Asking for another type than the one shown gives 0, so a caller does not take an icon for
      // a bitmap.
      return wParam == s->imageType ? (LRESULT)s->image : 0;
    case STM_SETICON:
      return (LRESULT)SetImage(s, IMAGE_ICON, (HANDLE)wParam);
    case STM_GETICON:
      return s->imageType == IMAGE_ICON ? (LRESULT)s->image : 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterStaticClass() {
  // STN_DBLCLK depends on CS_DBLCLKS, without which WM_LBUTTONDBLCLK would not arrive.
  RegisterControlClass(WC_STATIC, StaticProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::controls
