// The scroll bars of a window (WS_HSCROLL / WS_VSCROLL) and, through SB_CTL, of scroll-bar controls.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/window/window_constants.h"

struct SCROLLINFO {
  UINT cbSize;
  UINT fMask;
  int nMin;
  int nMax;
  UINT nPage;
  int nPos;
  int nTrackPos;
};
typedef SCROLLINFO* LPSCROLLINFO;
typedef const SCROLLINFO* LPCSCROLLINFO;

// Messages with which SB_CTL calls reach a scroll-bar control.
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_SETRANGEREDRAW 0x00E6
#define SBM_GETRANGE 0x00E3
#define SBM_ENABLE_ARROWS 0x00E4
#define SBM_SETSCROLLINFO 0x00E9
#define SBM_GETSCROLLINFO 0x00EA

int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows);

namespace platform {
// The parts of a window scroll bar in window coordinates (for drawing, hit testing and tests): the whole bar, the
// two arrows and the thumb (empty when the bar has no room for it). False when the bar is not shown.
struct ScrollBarParts {
  RECT bar;
  RECT arrow1;
  RECT arrow2;
  RECT thumb;
};
bool GetScrollBarParts(HWND hwnd, int bar, ScrollBarParts* parts);
}  // namespace platform
