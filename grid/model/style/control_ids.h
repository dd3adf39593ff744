// Ids of the cell controls (a style's ControlId names the control that shows and edits the cell) and of the user
// attributes the controls read. The values are stored in documents and profiles.
#pragma once
#include "platform/base/types.h"

enum : UINT {
  GX_CONTROL_EDIT = 52512,
  GX_CONTROL_STATIC = 52513,
  GX_CONTROL_PUSHBUTTON = 52514,
  GX_CONTROL_RADIO = 52515,
  GX_CONTROL_CHECKBOX = 52516,
  GX_CONTROL_COMBO_NO_TEXT_FIT = 52517,
  GX_CONTROL_HOTSPOT_EDIT = 52518,
  GX_CONTROL_SPIN_EDIT = 52519,
  GX_CONTROL_HEADER = 52520,
  GX_CONTROL_SCROLL_EDIT = 52521,
  GX_CONTROL_LISTBOX = 52522,
  GX_CONTROL_CHECKBOX_3D = 52523,
  GX_CONTROL_RADIO_3D = 52524,
  GX_CONTROL_COMBO_ZERO_BASED = 52525,
  GX_CONTROL_COMBO_ONE_BASED = 52526,
  GX_CONTROL_COMBO_TEXT_FIT = 52527,
  GX_CONTROL_WND_COMBO = 52528,
  GX_CONTROL_WND_DROPDOWN_LIST = 52529,
  GX_CONTROL_CHOICE_COMBO_ONE_BASED = 52531,
  GX_CONTROL_CHOICE_COMBO_ZERO_BASED = 52532,
  GX_CONTROL_RICH_EDIT = 52534,
  GX_CONTROL_MASK_EDIT = 52535,
  GX_CONTROL_PROGRESS = 52536,
  GX_CONTROL_PASSWORD = 52537,
  GX_CONTROL_TABBED_WND_COMBO = 52539,
  GX_CONTROL_TABBED_WND_DROPDOWN_LIST = 52540,
  GX_CONTROL_TABBED_COMBO = 52541,
  GX_CONTROL_CHECKLIST_COMBO = 52542,
  GX_CONTROL_DATETIME_CALENDAR = 52543,
  GX_CONTROL_DATETIME = 52544,
  GX_CONTROL_CURRENCY = 52545,
  GX_CONTROL_BITMAP = 20128,
  GX_CONTROL_CHECKBOX_EX = 20130,
  GX_CONTROL_CHECKBOX_3D_EX = 20131,
  GX_CONTROL_OBJECT_PREVIEW = 20132,
  GX_CONTROL_RADIO_3D_EX = 20136,
  GX_CONTROL_RADIO_EX = 20137,
};

// Ids of user attributes that the controls read from a cell's style.
enum : UINT {
  GX_ATTR_VALID_MIN = 51011,      // lowest accepted number
  GX_ATTR_VALID_MAX = 51012,      // highest accepted number
  GX_ATTR_VALID_MESSAGE = 51013,  // the warning when a number is out of range
  GX_ATTR_RTL_READING = 52570,    // right-to-left reading of the cell text
  GX_ATTR_TOOLTIP_TEXT = 51022,   // the tip shown for the cell under the mouse
  GX_ATTR_ELLIPSIS_MODE = 52792,  // how a static cell shortens text that does not fit
  GX_ATTR_NEGATIVE_COLOR = 52797, // the text colour of a negative number
  GX_ATTR_OLE_VALUE = 52794,      // the variant an OLE preview cell keeps; a bitmap cell draws its picture
  GX_ATTR_OLE_VIEWER_KEY = 52801, // the key of an OLE preview cell's viewer (a long); -1 without it
};
