// The framework's standard ids, styles and layout records: command and string ids, window ids of bars, panes and
// scroll bars, control-bar styles and layout modes.
#pragma once
#include "platform/base/types.h"
#include "platform/window/window.h"

// ---- standard commands ------------------------------------------------------------------------------------------
#define ID_SEPARATOR 0
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
#define ID_FILE_PRINT 0xE107
#define ID_FILE_PRINT_DIRECT 0xE108
#define ID_FILE_PRINT_PREVIEW 0xE109
// The recent-file commands form one closed range of 16 ids, 0xE110 to 0xE11F, so an entry's index
// is its id less the first. FIRST and FILE1 share a value, as do LAST and FILE16.
#define ID_FILE_MRU_FIRST 0xE110
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE16 0xE11F
#define ID_FILE_MRU_LAST 0xE11F
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_CLEAR_ALL 0xE121
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_REPEAT 0xE128
#define ID_EDIT_REPLACE 0xE129
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_EDIT_REDO 0xE12C
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_WINDOW_SPLIT 0xE135
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_HELP_INDEX 0xE142
#define ID_HELP_FINDER 0xE143
#define ID_HELP_USING 0xE144
#define ID_CONTEXT_HELP 0xE145
#define ID_HELP 0xE146
#define ID_DEFAULT_HELP 0xE147
// Bases of help contexts: commands, resources, non-client areas.
#define HID_BASE_COMMAND 0x00010000UL
// The bases lie above the 16-bit ids, so a base plus an id stays unique to its kind: 0x20000 +
// 0xE146 is 0x2E146.
#define HID_BASE_RESOURCE 0x00020000UL
#define HID_BASE_NCAREAS 0x00060000UL
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
// Equal to AFX_IDW_TOOLBAR, as the next id equals AFX_IDW_STATUS_BAR: the command that shows or
// hides a bar carries that bar's window id. Change them only in pairs.
#define ID_VIEW_TOOLBAR 0xE800
#define ID_VIEW_STATUS_BAR 0xE801
#define ID_INDICATOR_EXT 0xE700
#define ID_INDICATOR_CAPS 0xE701
#define ID_INDICATOR_NUM 0xE702
#define ID_INDICATOR_SCRL 0xE703
#define ID_INDICATOR_OVR 0xE704
#define ID_INDICATOR_REC 0xE705
#define AFX_IDM_FIRST_MDICHILD 0xFF00

// Print preview's own commands.
#define AFX_ID_PREVIEW_CLOSE 0xE300
#define AFX_ID_PREVIEW_NUMPAGE 0xE301
#define AFX_ID_PREVIEW_NEXT 0xE302
#define AFX_ID_PREVIEW_PREV 0xE303
#define AFX_ID_PREVIEW_PRINT 0xE304
#define AFX_ID_PREVIEW_ZOOMIN 0xE305
#define AFX_ID_PREVIEW_ZOOMOUT 0xE306

// ---- standard strings -----------------------------------------------------------------------------------------
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_IDLEMESSAGE 0xE001
#define AFX_IDS_HELPMODEMESSAGE 0xE002
#define AFX_IDS_UNTITLED 0xEF02
#define AFX_IDS_HIDE 0xF011

// ---- window ids ---------------------------------------------------------------------------------------------------
#define AFX_IDW_CONTROLBAR_FIRST 0xE800
// The range holds 256 ids and includes the dock bars at 0xE81B to 0xE81F.
#define AFX_IDW_CONTROLBAR_LAST 0xE8FF
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define AFX_IDW_PREVIEW_BAR 0xE802
#define AFX_IDW_RESIZE_BAR 0xE803
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF
#define AFX_IDW_HSCROLL_FIRST 0xEA00
// Sixteen ids after the first horizontal bar, so horizontal scroll bars have 0xEA00 to 0xEA0F
// before the two ranges would meet.
#define AFX_IDW_VSCROLL_FIRST 0xEA10
#define AFX_IDW_SIZE_BOX 0xEA20
// Lies outside the pane range, so a window given this id is not taken for a pane.
#define AFX_IDW_PANE_SAVE 0xEA21

// ---- frame styles ----------------------------------------------------------------------------------------------------
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L
#define AFX_WS_DEFAULT_VIEW (WS_CHILD | WS_VISIBLE | WS_BORDER)

// ---- control-bar styles ------------------------------------------------------------------------------------------
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
// The border bits follow the order of the alignment bits, four places lower: left is 0x1000 there
// and 0x0100 here.
#define CBRS_BORDER_LEFT 0x0100L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_RIGHT 0x0400L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_BORDER_ANY 0x0F00L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_FLOAT_MULTI 0x0040L
#define CBRS_BORDER_3D 0x0080L
#define CBRS_HIDE_INPLACE 0x0008L
#define CBRS_SIZE_DYNAMIC 0x0004L
#define CBRS_SIZE_FIXED 0x0002L
#define CBRS_FLOATING 0x0001L
// The one bar style above the low 16 bits. It has the same value as WS_DLGFRAME, so the two cannot
// be told apart in a window's style word.
#define CBRS_GRIPPER 0x00400000L
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
// A bar at the left or right side runs vertically; CToolBar tests this mask to choose a column
// over a row.
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define CBRS_ORIENT_ANY (CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT)
// The mask of all bar styles: the low 16 bits and the gripper.
#define CBRS_ALL 0x0040FFFFL
#define CBRS_NOALIGN 0x00000000L
// Each of these four sides pairs its alignment with a border on the opposite edge, the one facing
// the frame's middle: left gives 0x1000 | 0x0400 = 0x1400.
#define CBRS_LEFT (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// Modes of CControlBar::CalcDynamicLayout.
#define LM_STRETCH 0x01
// The modes are single bits and may be combined, for example a docked row that is also stretched.
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
// Marks a length as final; CToolBar then stores it as its last used width, unless the bar is
// docked vertically.
#define LM_COMMIT 0x40

// WM_FLOATSTATUS flags.
#define FS_SHOW 0x01
// Show and hide are separate bits, as are the pairs below, so a message with neither leaves that
// state alone.
#define FS_HIDE 0x02
#define FS_ACTIVATE 0x04
#define FS_DEACTIVATE 0x08
#define FS_ENABLE 0x10
#define FS_DISABLE 0x20
#define FS_SYNCACTIVE 0x40

// Mini-frame styles.
#define MFS_SYNCACTIVE 0x00000100L
#define MFS_4THICKFRAME 0x00000200L
#define MFS_THICKFRAME 0x00000400L
#define MFS_MOVEFRAME 0x00000800L
#define MFS_BLOCKSYSMENU 0x00001000L

// What WM_SIZEPARENT carries: the space left for the next bar, and the deferred moves of the bars placed so far.
struct AFX_SIZEPARENTPARAMS {
  // DeferWindowPos may return a different handle, so each deferred move must store its result here
  // for the next one.
  HDWP hDWP;
  // Shrinks as bars are placed, so their order matters: in 300 x 200 a top bar 26 high leaves a
  // later left bar 174.
  RECT rect;
  SIZE sizeTotal;
  BOOL bStretch;
};

// Moves a window within a layout pass (deferred when the pass defers, at once otherwise).
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect);
