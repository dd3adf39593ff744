#include "platform/gdi/colors/startup_colors.h"

#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window.h"

namespace {
// Initialised with the program's static objects, before main.
const COLORREF g_startupHighlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
}  // namespace

COLORREF GxGetStartupHighlightColor() { return g_startupHighlight; }
