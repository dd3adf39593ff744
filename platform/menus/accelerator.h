// Accelerator tables: loading them from RT_ACCELERATOR resources, making them from ACCEL arrays, and turning key
// messages into WM_COMMAND.
#pragma once
#include "platform/base/types.h"
#include "platform/window/messages.h"

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

struct ACCEL {
  BYTE fVirt;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
  WORD key;    // a virtual key with FVIRTKEY, else a character
  WORD cmd;
};
typedef ACCEL* LPACCEL;

// RT_ACCELERATOR holds 8-byte entries: WORD flags (0x80 marks the last), WORD key, WORD command, WORD padding.
HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR name);
HACCEL CreateAcceleratorTable(LPACCEL entries, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
// Copies up to `count` entries; with a null buffer answers how many the table has.
int CopyAcceleratorTable(HACCEL accel, LPACCEL entries, int count);
// For a key message that an entry matches: WM_COMMAND (HIWORD 1) to the window, unless the command's menu item
// is disabled after WM_INITMENU and WM_INITMENUPOPUP. TRUE when an entry matched.
int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg);
