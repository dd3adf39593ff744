/*
 * Keeps two colour tables: one mixed from the system colours, one taken from the visual style or
 * fixed defaults. A static object fills the mixed table during start-up, and the getters only read
 * what the last update stored. GxUpdateSysColors must therefore run again after a system colour
 * changes, and theme entries remain zero until GxUpdateThemeColors is first called.
 */
#include "platform/theme/sys_color_mix.h"

#include <cstdlib>

#include "platform/gdi/colors/color_math.h"
#include "platform/theme/theme_library.h"
#include "platform/base/color.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

struct ColorTables {
  COLORREF window = 0, windowText = 0, face = 0, shadow = 0, btnText = 0, highlight = 0, grayText = 0, menuText = 0;
  COLORREF mix[GX_SYSCOLOR_MIX_COUNT] = {};
  COLORREF theme[GX_SYSCOLOR_MIX_COUNT] = {};
};

// The function-local static is built on first use, so the tables exist even when the start-up
// object below needs them during static initialization.
ColorTables& Tables() {
  static ColorTables t;
  return t;
}

// Start-up: the common-controls version, the theme library and the derived colours; the library is released at exit.
struct ThemeStartup {
  ThemeStartup() {
    GxCheckCommonControlsVersion();
    GxLoadThemeLibrary();
    GxUpdateSysColors();
    // atexit takes a plain function pointer, which a lambda without captures converts to.
    std::atexit([] { GxFreeThemeLibrary(); });
  }
} g_themeStartup;

}  // namespace

COLORREF GxGetSysColorMix(int nIndex) {
  // Negative indexes also get white.
  if (nIndex < 0 || nIndex >= GX_SYSCOLOR_MIX_COUNT) return RGB(255, 255, 255);
  return Tables().mix[nIndex];
}

COLORREF GxGetThemeColorEntry(int nIndex) {
  if (nIndex < 0 || nIndex >= GX_SYSCOLOR_MIX_COUNT) return RGB(255, 255, 255);
  return Tables().theme[nIndex];
}

void GxUpdateSysColors() {
  ColorTables& t = Tables();
  t.window = platform::SystemColor(COLOR_WINDOW);
  t.windowText = platform::SystemColor(COLOR_WINDOWTEXT);
  t.face = platform::SystemColor(COLOR_BTNFACE);
  t.shadow = platform::SystemColor(COLOR_BTNSHADOW);
  t.btnText = platform::SystemColor(COLOR_BTNTEXT);
  t.highlight = platform::SystemColor(COLOR_HIGHLIGHT);
  t.grayText = platform::SystemColor(COLOR_GRAYTEXT);
  t.menuText = platform::SystemColor(COLOR_MENUTEXT);

  const COLORREF W = t.window, WT = t.windowText, F = t.face, SH = t.shadow, BT = t.btnText, H = t.highlight,
                 G = t.grayText, MT = t.menuText;
  // The third argument is the first colour's share, in percent up to 100; 165 acts as 16.5 %. With
  // window 255 and face 200, A is 200 + 55 * 0.165, about 209.
  auto Mix = GxMixColors;
  // Keeps c at about distance m or more from the reference r.
  auto Fix = [](COLORREF c, COLORREF r, double m) { return GxEnsureColorContrast(c, r, m); };
  // A comes first because most of the contrast adjustments below measure against it.
  const COLORREF A = Mix(W, F, 165);
  const COLORREF B = Fix(Mix(SH, W, 70), A, 50);
  const COLORREF Z = Fix(BT, A, 180);
  const COLORREF E = Fix(Mix(H, W, 30), A, 50);
  const COLORREF K = Fix(H, A, 100);
  const COLORREF L = Mix(H, W, 50);
  // Starts from L, and entry 14 in turn is adjusted against N, so this order has to stay.
  const COLORREF N = Fix(L, A, 30);
  const COLORREF P = Mix(F, W, 143);
  const COLORREF Q = Mix(G, W, 70);

  COLORREF* m = t.mix;
  m[0] = A, m[1] = B, m[2] = Z, m[3] = A, m[4] = A, m[5] = E, m[6] = K, m[7] = L, m[8] = H, m[9] = A, m[10] = A;
  // Two mixes: 48 % face on window, then 7 % highlight on that result.
  m[11] = Fix(Mix(H, Mix(F, W, 48), 7), A, 5);
  m[12] = H, m[13] = N, m[14] = Fix(H, N, 100), m[15] = P, m[16] = Fix(WT, P, 180), m[17] = P;
  m[18] = Fix(Q, P, 80), m[19] = E, m[20] = K, m[21] = Fix(MT, E, 180), m[22] = P, m[23] = Q, m[24] = K, m[25] = A;
  m[26] = Fix(Mix(BT, SH, 20), A, 100), m[27] = B, m[28] = F, m[29] = Z, m[30] = Mix(RGB(0, 0, 0), E, 25);
  m[31] = Mix(SH, W, 90), m[32] = Fix(Mix(SH, W, 75), A, 85);
}

void GxUpdateThemeColors(HWND hwnd) {
  COLORREF* e = Tables().theme;
  HTHEME hTheme = nullptr;
  if (GxIsAppThemed() && GxIsThemeActive()) hTheme = GxOpenThemeData(hwnd, u"TASKBAND");
  if (hTheme) {
    GxGetThemeColor(hTheme, 2, 0, 3821, &e[0]);
    GxGetThemeColor(hTheme, 2, 0, 3808, &e[1]);
    auto avg = [](int a, int b) { return (a + b) / 2; };
    // Averages each channel separately, after both entries are read; reds of 66 and 231 give 148.
    e[2] = RGB(avg(GetRValue(e[0]), GetRValue(e[1])), avg(GetGValue(e[0]), GetGValue(e[1])),
               avg(GetBValue(e[0]), GetBValue(e[1])));
    GxGetThemeColor(hTheme, 2, 0, 3823, &e[3]);
    // Derived from e[3], so that entry has to be read first.
    e[4] = GxAdjustColorDistance(e[3], e[3], -0.45);
    // Fixed even when a theme is open, and equal to the default below.
    e[5] = 0xBDF0FF;
    GxGetThemeColor(hTheme, 2, 0, 3808, &e[6]);
    GxGetThemeColor(hTheme, 2, 0, 3807, &e[7]);
    // The handle is closed on the one path that opened it, and the return keeps the defaults from
    // overwriting the theme's colours.
    GxCloseThemeData(hTheme);
    return;
  }
  // COLORREF stores blue, green, red from the high byte down: 0xEF8A42 is red 0x42, green 0x8A,
  // blue 0xEF.
  e[0] = 0xEF8A42, e[1] = 0xDEE7E7, e[2] = 0xE7B694, e[3] = 0xB6BEFF;
  e[4] = 0x089AF7, e[5] = 0xBDF0FF, e[6] = 0xC66931, e[7] = 0;
}
