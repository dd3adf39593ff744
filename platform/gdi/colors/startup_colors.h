// Colours read once when the program starts and never refreshed afterwards.
#pragma once
#include "platform/base/types.h"

// GetSysColor(COLOR_BTNHIGHLIGHT) as it was at program start.
COLORREF GxGetStartupHighlightColor();
