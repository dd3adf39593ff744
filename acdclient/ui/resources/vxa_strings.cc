// The monitor's string table and tool bar 128 (its button images are toolbar.bmp, registered by resources.cmake).
#include "acdclient/ui/resource.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kStrings({
    {IDR_MAINFRAME, "VXA\n\nAcd\n\n\nAcd.Document\nAcd.Document"},
    {AFX_IDS_APP_TITLE, "VXA"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_VIEW_SHOW_GRAPHICS, "Show or hide the graphics chart bars \n"},
    {ID_OPTIONS_POLL_RATE, "Change poll rate\nPoll rate "},
    {ID_FILE_CONNECT, "Make a connection to MySQL server\nConnect"},
    {ID_FILE_DISCONNECT, "Close connection\nDisconnect"},
    {ID_FILE_CHANGE_SERVER, "Change active server\nChange server"},
    {ID_INDICATOR_TIME_WINDOW, " "},
    {ID_INDICATOR_CONNECTION, " "},
    {ID_INDICATOR_PROGRESS, " "},
    // The framework's own commands.
    // The help key has no place in the Help item's own text: its prompt names it.
    {ID_HELP_CONTENTS, "Open the user's guide (F1)\nHelp"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application\nExit"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},
});

// Version 1, buttons of 16 x 16, five places: Connect, Disconnect, a separator, Change server, Poll rate.
const WORD kToolBar[] = {1,  16, 16, 5, ID_FILE_CONNECT, ID_FILE_DISCONNECT, 0, ID_FILE_CHANGE_SERVER,
                         ID_OPTIONS_POLL_RATE};
const platform::ResourceRegistrar kToolBarResource(RT_TOOLBAR, MAKEINTRESOURCE(IDR_MAINFRAME), kToolBar,
                                                   sizeof kToolBar);

}  // namespace
