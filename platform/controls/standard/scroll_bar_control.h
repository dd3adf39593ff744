// The "ScrollBar" window class: a scroll bar as a control (the SB_CTL routes of the scroll-bar functions reach it
// through its SBM_ messages), or a size box that sizes its top-level window.
#pragma once
#include "platform/base/types.h"
#include "platform/window/scroll_bar.h"

#define WC_SCROLLBAR "ScrollBar"

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOXTOPLEFTALIGN 0x0002L
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L
#define SBS_SIZEGRIP 0x0010L
