// Prints the backend this process chose ("sdl" or "headless", with " (display missing)" when a display was
// announced but could not be opened); VXA_DISPLAY's errors end it with their message and code 1.
#include <cstdio>

#include "platform/window/display_backend.h"

int main() {
  const platform::DisplayChoice& choice = platform::CurrentDisplayChoice();
  std::printf("%s%s\n", choice.backend.c_str(), choice.displayMissing ? " (display missing)" : "");
  return 0;
}
