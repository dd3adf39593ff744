// Classic default user interface colours, replaceable by the window manager's table.
#include "platform/gdi/colors/system_colors.h"

#include <atomic>

namespace platform {

namespace {
// Null means the built-in table below answers. The constant initialiser sets it before any dynamic
// initialiser runs, so a colour asked for while static objects are still being built already gets
// an answer.
std::atomic<COLORREF (*)(int)> g_source{nullptr};

COLORREF Default(int index) {
  switch (index) {
    case COLOR_SCROLLBAR: return RGB(212, 208, 200);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU: return RGB(212, 208, 200);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(0, 0, 0);
    case COLOR_MENUTEXT: return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT: return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER: return RGB(212, 208, 200);
    case COLOR_INACTIVEBORDER: return RGB(212, 208, 200);
    case COLOR_APPWORKSPACE: return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(212, 208, 200);
    case COLOR_BTNSHADOW: return RGB(128, 128, 128);
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(212, 208, 200);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 0, 128);
    case COLOR_GRADIENTACTIVECAPTION: return RGB(166, 202, 240);
    case COLOR_GRADIENTINACTIVECAPTION: return RGB(192, 192, 192);
    case COLOR_MENUHILIGHT: return RGB(10, 36, 106);
    case COLOR_MENUBAR: return RGB(212, 208, 200);
  }
  // An index without a case gives black, which a caller cannot tell from a real black entry such
  // as COLOR_WINDOWTEXT.
  return RGB(0, 0, 0);
}
}  // namespace

COLORREF SystemColor(int index) {
  // Loaded once into a local, so the null test and the call use the same pointer even when another
  // thread swaps the source in between.
  auto source = g_source.load();
  return source ? source(index) : Default(index);
}

// Null brings the built-in colours back. Values fetched earlier, such as the startup highlight,
// stay as they were.
void SetSystemColorSource(COLORREF (*source)(int)) { g_source.store(source); }

}  // namespace platform
