// The grid library's own texts: long-operation status, questions, status texts of long grid operations and the
// names of undoable actions. Control and attribute names are not here: the grid layout resource carries them.
#include "grid/engine/resources/library_text_ids.h"
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kGridStrings({
    {GX_IDS_LONGOP_STATUS, "Working..."},
    {GX_IDS_LONGOP_IDLE, "Ready"},
    {GX_IDS_LONGOP_STOPHINT, "Press Esc to stop."},
    {GX_IDS_LONGOP_STOPQUESTION,
     "Do you want to stop the running operation?\n\nAbort stops here, Retry stops and takes back what was done, "
     "Ignore goes on."},
    {GX_IDS_STYLECHANGE_NOUNDO, "This change is too large to be undone. Do you want to go on without undo?"},
    {GX_IDS_REDOING, "Redoing %1..."},
    {GX_IDS_UNDOING, "Undoing %1..."},
    {GX_IDS_UNDO_ACTION, "Undo %1"},
    {GX_IDS_REDO_ACTION, "Redo %1"},
    {GX_IDS_UNDO, "Undo"},
    {GX_IDS_REDO, "Redo"},
    {GX_IDS_INSERT_ROWS, "Insert Rows"},
    {GX_IDS_INSERT_COLS, "Insert Columns"},
    {GX_IDS_COPYING_TEXT, "Copying text..."},
    {GX_IDS_COPYING_STYLES, "Copying styles..."},
    {GX_IDS_BLOCK_TOO_LARGE, "The block is too large for the clipboard."},
    {GX_IDS_CUT, "Cut"},
    {GX_IDS_STORING_STYLES, "Storing styles..."},
    {GX_IDS_PASTING, "Pasting..."},
    {GX_IDS_PASTE_ONE_RANGE, "Paste cannot be used with more than one selected range."},
    {GX_IDS_PASTE, "Paste"},
    {GX_IDS_REPLACING, "Replacing..."},
    {GX_IDS_REPLACE_ALL, "Replace All"},
    {GX_IDS_SEARCHING, "Searching..."},
    {GX_IDS_ROW_HEIGHT, "Row Height"},
    {GX_IDS_COL_WIDTH, "Column Width"},
    {GX_IDS_DEFAULT_ROW_HEIGHT, "Default Row Height"},
    {GX_IDS_DEFAULT_COL_WIDTH, "Default Column Width"},
    {GX_IDS_MOVE_ROWS, "Move Rows"},
    {GX_IDS_MOVE_COLS, "Move Columns"},
    {GX_IDS_REMOVE_ROWS, "Remove Rows"},
    {GX_IDS_REMOVE_COLS, "Remove Columns"},
    {GX_IDS_COVER_CELLS, "Cover Cells"},
    {GX_IDS_FORMAT_CELLS, "Format Cells"},
    {GX_IDS_FREEZE_COLS, "Freeze Columns"},
    {GX_IDS_FREEZE_ROWS, "Freeze Rows"},
    {GX_IDS_HIDE_ROWS, "Hide Rows"},
    {GX_IDS_HIDE_COLS, "Hide Columns"},
    {GX_IDS_INSERTING_ROWS, "Inserting rows..."},
    {GX_IDS_REMOVING_ROWS, "Removing rows..."},
    {GX_IDS_TYPING, "Typing"},
    {GX_IDS_PASTE_SIZE_DIFFERS, "The copied block and the selection differ in size. Paste anyway?"},
    {GX_IDS_COPY_CELLS, "Copy Cells"},
    {GX_IDS_MOVE_CELLS, "Move Cells"},
    {GX_IDS_CLEAR, "Clear"},
    {GX_IDS_SORT_ROWS, "Sort Rows"},
    {GX_IDS_SORT_COLS, "Sort Columns"},
    {GX_IDS_SORT_NO_MEMORY, "There is not enough memory to sort."},
    {GX_IDS_SORT_CANCELED, "Sorting was canceled."},
    {GX_IDS_CHANGE_BASE_STYLES, "Change Base Styles"},
    {GX_IDS_CHANGE_PROPERTIES, "Change Properties"},
    {GX_IDS_NAME_RANGE, "Name Range"},
    {GX_IDS_DELETE_RANGE_NAME, "Delete Range Name"},
    {GX_IDS_OLE_BAD_DATA, "The object in this cell could not be read or stored."},
    {GX_IDS_OLE_COPY_FAILED, "The object could not be copied."},
    {GX_IDS_OLE_CUT_FAILED, "The object could not be cut."},
    {GX_IDS_OLE_INSERT_TITLE, "Insert Object"},
    {GX_IDS_OLE_BUSY, "An object is already open. Close it first."},
    {GX_IDS_OLE_CREATE_FAILED, "A new object could not be created."},
    // Date-time cells: a caption, then one line per field bit; tab-separated value and name per line.
    {GX_IDS_DT_FIELD_CHOICES, "Fields without focus\nYear\nMonth\nDay\nHour\nMinute\nSecond"},
    {GX_IDS_DT_RANGE_CHOICES, "0\tDate and time\n1\tTime of day\n2\tDate"},
    {GX_IDS_DT_FORMAT_CHOICES, "0\tTime\n1\tShort date\n2\tLong date\n3\tCustom\n4\tShort date and time"},
});

// The currency cells' texts: the calculator's equals caption and error text, and the choice lists of the negative
// (20064) and positive (20065) amount forms, one line per code.
const platform::ResourceRegistrar kCurrencyStrings({
    {20124, "="},
    {20125, "Error"},
    {20064, "($1.1)\n-$1.1\n$-1.1\n$1.1-\n(1.1$)\n-1.1$\n1.1-$\n1.1$-\n-1.1 $\n-$ 1.1\n1.1 $-\n$ 1.1-\n$ -1.1\n"
            "1.1- $\n($ 1.1)\n(1.1 $)"},
    {20065, "$1.1\n1.1$\n$ 1.1\n1.1 $"},
});

}  // namespace
