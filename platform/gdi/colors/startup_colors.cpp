#include "platform/gdi/colors/startup_colors.h"

#include "platform/gdi/colors/system_colors.h"

namespace {
// Initialised with the program's static objects, before main.
const COLORREF g_startupHighlight = platform::SystemColor(COLOR_BTNHIGHLIGHT);
}  // namespace

COLORREF GxGetStartupHighlightColor() { return g_startupHighlight; }
