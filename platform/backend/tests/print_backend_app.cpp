// Prints the backend this process chose ("sdl" or "headless", with " (display missing)" when a display was
// announced but could not be opened); VXA_DISPLAY's errors end it with their message and code 1. With "scale" it
// prints instead the screen's scale, a screen DC's dots per inch and the caption's height.
#include <cstdio>
#include <cstring>

#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/window/display_backend.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

int main(int argc, char** argv) {
  const platform::DisplayChoice& choice = platform::CurrentDisplayChoice();
  if (argc > 1 && !std::strcmp(argv[1], "scale")) {
    HDC screen = GetDC(nullptr);
    std::printf("%g %d %d\n", platform::ScreenScale(), GetDeviceCaps(screen, LOGPIXELSY), GetSystemMetrics(SM_CYCAPTION));
    ReleaseDC(nullptr, screen);
    return 0;
  }
  std::printf("%s%s\n", choice.backend.c_str(), choice.displayMissing ? " (display missing)" : "");
  return 0;
}
