// What the combo box and its list ("ComboLBox") need of the list box beyond its messages.
#pragma once
#include "platform/base/types.h"
#include "platform/window/messages.h"

namespace platform::controls {

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Makes a list the list of a combo box: its notifications (WM_COMMAND with LBN_ codes) go to the combo, and owner
// drawing and measuring go to the combo's parent as the combo's items (ODT_COMBOBOX).
void AttachListToCombo(HWND list, HWND combo);
HWND ListCombo(HWND list);
// The item under a client point, or -1.
int ListItemAt(HWND list, POINT client);
// Selects an item (or -1) and shows it without telling anyone.
void ListSelectQuietly(HWND list, int index);

// The combo box side of its dropped-down list.
void ComboListChosen(HWND combo);
void ComboListCancelled(HWND combo);

}  // namespace platform::controls
