// The extended system commands: the registered window message that moves a window between an MDI child, a docked
// and a floating place, its codes, its command record and the window-state codes.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace nsSysCommandEx {

// "Zorvik::WM_SYSCOMMANDEX", registered on first use.
UINT GetSysCommandExMessage();

// Codes in wParam; the low four bits are ignored.
enum : UINT { scxApplyState = 0xC000, scxGetStateMenu = 0xC010, scxShowStateMenu = 0xC020 };
inline UINT ScxCode(WPARAM wParam) { return (UINT)wParam & ~0xFu; }

// Window states; the codes are also the state menu's command ids.
enum : int {
  scxNone = 0,
  scxMdiChild = 1,
  scxMdiMinimized = 2,
  scxMdiMaximized = 3,
  scxMdiNormal = 4,
  scxDocked = 5,
  scxDockedLeft = 6,
  scxDockedTop = 7,
  scxDockedRight = 8,
  scxDockedBottom = 9,
  scxFloating = 10,
  scxToggle = -1,
};

// Flags of the record.
enum : UINT { scxPosValid = 0x1, scxSizeValid = 0x2 };

// Docking data: a 64-byte block that starts with the target state.
union ScxDockBlock {
  struct {
    int nTargetState;
    RECT rcDock;  // where a bar docks (empty: anywhere on the edge)
    SIZE sizeDock;
  } dock;
  BYTE bytes[64];
};
static_assert(sizeof(ScxDockBlock) == 64);

// What lParam of the message points to.
struct ScxCommand {
  HWND hWnd = nullptr;  // the window to change
  UINT nFlags = 0;
  POINT pt{0, 0};
  SIZE size{0, 0};
  RECT rcAnchor{0, 0, 0, 0};  // screen coordinates
  HMENU hMenu = nullptr;      // filled by the state-menu query
  ScxDockBlock block{};

  ScxCommand() { block.dock.nTargetState = scxToggle; }
  int& TargetState() { return block.dock.nTargetState; }
};

// Sends the message with a code and a record to the record's window; answers the window's result.
LRESULT SendSysCommandEx(UINT nCode, ScxCommand& command);

}  // namespace nsSysCommandEx
