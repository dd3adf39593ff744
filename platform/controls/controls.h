// The standard controls: window classes that draw themselves, registered when the program starts using windows.
#pragma once
#include "platform/controls/standard/button.h"
#include "platform/controls/standard/combo_box.h"
#include "platform/controls/standard/edit.h"
#include "platform/controls/standard/list_box.h"
#include "platform/controls/rich_text/rich_edit.h"
#include "platform/controls/standard/scroll_bar_control.h"
#include "platform/controls/standard/static_control.h"

namespace platform {
// Registers "Edit", "Button", "Static", "ListBox", "ComboBox", "ComboLBox", "ScrollBar" and the rich-edit class (once; the window
// manager calls it before its first class lookup).
void RegisterStandardControls();
}  // namespace platform
