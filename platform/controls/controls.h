// The standard controls: window classes that draw themselves, registered when the program starts using windows.
#pragma once
#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/rich_edit.h"
#include "platform/controls/scroll_bar_control.h"
#include "platform/controls/static_control.h"

namespace platform {
// Registers "Edit", "Button", "Static", "ListBox", "ComboBox", "ComboLBox", "ScrollBar" and the rich-edit class (once; the window
// manager calls it before its first class lookup).
void RegisterStandardControls();
}  // namespace platform
