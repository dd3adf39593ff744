// What the common controls share inside the layer: class registration and the parent notification.
#pragma once
#include "platform/controls/common_controls.h"

namespace platform::controls {

void RegisterToolTipClass();
void RegisterDateTimeClasses();
// WM_NOTIFY from a control to its parent with the header filled in; answers the parent's result.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);

}  // namespace platform::controls
