// Font selection beyond the drawing interface: the deterministic test font and the resolved family.
#pragma once
#include <string>

#include "platform/gdi/gdi_types.h"

namespace platform {

// Maps every font to the test font (on) or back to the real fonts (off, the default). The test font has exact
// metrics: cell height C = |lfHeight| (16 when 0), ascent C - C/4, descent C/4, no internal leading, external
// leading C/8, and every character advances C/2 (lfWidth when given). Glyphs are drawn as solid boxes.
void UseTestFont(bool on);
bool IsTestFontOn();

// The installed family a font is drawn with ("Liberation Sans" for "Arial"); empty for a bad handle.
std::string ResolvedFontFamily(HFONT font);

}  // namespace platform
