// Tool-bar and rebar messages, notifications and records, as the common controls declare them. Declarations only:
// the toolkit's tool bars answer the tool-bar messages themselves, and a rebar is whatever window answers these.
#pragma once
#include "platform/base/types.h"
#include "platform/window/messages.h"

// ---- tool bar ------------------------------------------------------------------------------------------------------------
#define TB_ADDBUTTONS (WM_USER + 20)
#define TB_DELETEBUTTON (WM_USER + 22)

// Single bits that combine in fsState: a checked, usable button holds 0x01 | 0x04 = 0x05.
#define TBSTATE_CHECKED 0x01
#define TBSTATE_PRESSED 0x02
#define TBSTATE_ENABLED 0x04
#define TBSTATE_HIDDEN 0x08
#define TBSTATE_INDETERMINATE 0x10
#define TBSTATE_WRAP 0x20

// This is zero, so it cannot be tested with a bitwise AND; a plain button is one without the other
// style bits.
#define TBSTYLE_BUTTON 0x0000
#define TBSTYLE_SEP 0x0001
#define TBSTYLE_CHECK 0x0002
#define TBSTYLE_DROPDOWN 0x0008

struct TBBUTTON {
  int iBitmap;
  int idCommand;
  BYTE fsState;
  BYTE fsStyle;
  // Fills the record to 16 bytes, which puts the pointer-sized dwData on an 8-byte boundary in
  // 64-bit builds.
  BYTE bReserved[6];
  DWORD_PTR dwData;
  INT_PTR iString;
};
typedef TBBUTTON* LPTBBUTTON;
typedef const TBBUTTON* LPCTBBUTTON;

// Unsigned wrap-around gives 4294966596, and TBN_DROPDOWN is 4294966586. Codes count downwards
// from the base.
#define TBN_FIRST (0U - 700U)
#define TBN_DROPDOWN (TBN_FIRST - 10)

struct NMTOOLBAR {
  // Must stay first, so that the lParam of WM_NOTIFY can be read as an NMHDR before its code is
  // known.
  NMHDR hdr;
  int iItem;
  TBBUTTON tbButton;
  int cchText;
  LPSTR pszText;
  RECT rcButton;
};
typedef NMTOOLBAR* LPNMTOOLBAR;

// ---- rebar -------------------------------------------------------------------------------------------------------------------
#define RB_GETBANDCOUNT (WM_USER + 12)
#define RB_SETBANDINFO (WM_USER + 6)
#define RB_GETBANDINFO (WM_USER + 28)

// Bits for fMask, telling which fields of REBARBANDINFO a call reads or fills.
#define RBBIM_STYLE 0x0001
#define RBBIM_COLORS 0x0002
#define RBBIM_TEXT 0x0004
#define RBBIM_IMAGE 0x0008
#define RBBIM_CHILD 0x0010
#define RBBIM_CHILDSIZE 0x0020
#define RBBIM_SIZE 0x0040
#define RBBIM_BACKGROUND 0x0080
#define RBBIM_ID 0x0100

struct REBARBANDINFO {
  UINT cbSize;
  UINT fMask;
  UINT fStyle;
  COLORREF clrFore;
  COLORREF clrBack;
  LPSTR lpText;
  UINT cch;
  int iImage;
  HWND hwndChild;
  UINT cxMinChild;
  UINT cyMinChild;
  UINT cx;
  HBITMAP hbmBack;
  UINT wID;
};
typedef REBARBANDINFO* LPREBARBANDINFO;
