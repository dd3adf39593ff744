// The derived user-interface colours mixed from the system colours, and the theme colours of the task bar (fixed
// defaults when no visual style is active).
#pragma once
#include "platform/base/types.h"

enum { GX_SYSCOLOR_MIX_COUNT = 33 };

// Entry 0..32 of the derived table; white for an index of 33 or more.
COLORREF GxGetSysColorMix(int nIndex);
// Entry 0..32 of the theme colour table (only 0..7 are filled); white for an index of 33 or more.
COLORREF GxGetThemeColorEntry(int nIndex);
// Re-reads the system colours the derived table is mixed from and recomputes it.
void GxUpdateSysColors();
// Refills theme colour entries 0..7 from the visual style of hwnd, or with the defaults.
void GxUpdateThemeColors(HWND hwnd);
