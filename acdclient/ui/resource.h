// Resource and command ids of the monitor: menus, dialogs, controls, icons, bitmaps, strings and commands.
#pragma once

// The main frame's menu, accelerators, tool bar, icon and document string.
#define IDR_MAINFRAME 128

// Dialog templates.
#define IDD_ABOUTBOX 100
#define IDD_CUSTOM_DATE 130
#define IDD_CONNECTION 132
#define IDD_NEW_CONNECTION 134
#define IDD_POLL_RATE 136
#define IDD_SELECT_SERVER 141
#define IDD_GROUP_SETTINGS 170
#define IDD_AGENT_SETTINGS 171
#define IDD_COMMON_SETTINGS 172

// Pictures: the connection dialog's bitmap; tree item icons; tab icons.
#define IDB_CONNECTION 139
#define IDI_SERVER 143
#define IDI_SERVER_OFFLINE 144
#define IDI_SERVER_SELECTED 145
#define IDI_GROUPS 146
#define IDI_AGENTS 147
#define IDI_AGENT_SELECTED 148
#define IDI_GROUP_SELECTED 149
#define IDI_AGENT 150
#define IDI_GROUP 151
#define IDI_STATUS_STATISTICS 164
#define IDI_CALL_STATISTICS 165
#define IDI_CURRENT_STATUS 166

// Controls.
#define IDC_END_DATE 1004
#define IDC_SAVED_CONNECTIONS 1013
#define IDC_NEW 1021
#define IDC_START_TIME 1030
#define IDC_END_TIME 1031
#define IDC_START_DATE 1033
#define IDC_SAVE 1035
#define IDC_DELETE 1036
#define IDC_USER_NAME 1037
#define IDC_PASSWORD 1038
#define IDC_CONNECT 1047
#define IDC_CANCEL 1048
#define IDC_HOST_ADDRESS 1060
#define IDC_NEW_NO 1061
#define IDC_NEW_NAME 1063
#define IDC_NEW_YES 1064
#define IDC_USER_NAME_LABEL 1065
#define IDC_POLL_RATE 1071
#define IDC_PICTURE 1072
#define IDC_SERVER_LIST 1074
#define IDC_ACTIVE_SERVER 1075
#define IDC_SHOW_AGENT_CALLER 1076
#define IDC_SHOW_HOLD_TIME 1077

// Commands, in ranges by what they reach (a new command takes the next free id of its range; the ids between the
// ranges are kept free so that each can grow):
//   40002-40039  the menu's commands of the first release (show graphics, poll rate, connect, time frames, help ...)
//   40040-40049  the pages and trees by key
//   40050-40069  stepping and sorting the page shown
//   40070-40099  what a page is written to (export)
//   43108-43110  the status bar's indicators
#define ID_VIEW_SHOW_GRAPHICS 40002
#define ID_OPTIONS_POLL_RATE 40003
#define ID_FILE_CONNECT 40004
#define ID_FILE_DISCONNECT 40005
#define ID_TIMEFRAME_DAILY 40009
#define ID_TIMEFRAME_WEEKLY 40010
#define ID_TIMEFRAME_MONTHLY 40011
#define ID_TIMEFRAME_CUSTOM 40012
#define ID_FILE_CHANGE_SERVER 40013
#define ID_HELP_CONTENTS 40029
#define ID_OPTIONS_SETTINGS 40034
// The keyboard's way to the pages and trees (accelerators): a page shown with its grid focused, a bar of trees opened
// with its tree focused.
#define ID_VIEW_PAGE_STATUS 40040
#define ID_VIEW_PAGE_STATS 40041
#define ID_VIEW_PAGE_CALLS 40042
#define ID_VIEW_TREE_GROUPS 40043
#define ID_VIEW_TREE_AGENTS 40044
// The next and the previous page (Ctrl+Tab, Ctrl+Shift+Tab), round from the last to the first.
#define ID_VIEW_NEXT_PAGE 40050
#define ID_VIEW_PREV_PAGE 40051
// View > Sort: the page shown sorted as its grid's keys sort it (Ctrl+Shift+Right, Ctrl+Shift+Left, Ctrl+Shift+Space).
#define ID_VIEW_SORT_NEXT 40052
#define ID_VIEW_SORT_PREV 40053
#define ID_VIEW_SORT_AGAIN 40054
// The page shown to a CSV file (File > Export...).
#define ID_FILE_EXPORT 40070

// Status-bar indicators.
#define ID_INDICATOR_TIME_WINDOW 43108
#define ID_INDICATOR_CONNECTION 43109
#define ID_INDICATOR_PROGRESS 43110
