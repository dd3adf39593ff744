// The "ComboLBox" window class: the list of a combo box. Dropped down, it holds the mouse: moving over it marks an
// item, releasing on an item chooses it, and a press outside closes it.
#include <algorithm>

#include "platform/controls/standard/combo_box.h"
#include "platform/controls/control_util.h"
#include "platform/controls/standard/list_box.h"
#include "platform/controls/standard/list_box_internal.h"
#include "platform/window/input.h"

namespace platform::controls {

namespace {

// Set once the mouse went over the dropped list (or pressed in it).
constexpr const char* kEntered = "VxaComboListEntered";

bool Dropped(HWND list) { return !(GetWindowLong(list, GWL_STYLE) & WS_CHILD) && IsWindowVisible(list); }

LRESULT CALLBACK ComboLBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    LRESULT r = ListBoxProc(hwnd, msg, wParam, lParam);
    AttachListToCombo(hwnd, (HWND)((CREATESTRUCT*)lParam)->lpCreateParams);
    return r;
  }
  if (!Dropped(hwnd)) {
    // A simple combo's list never takes the focus from the combo.
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return ListBoxProc(hwnd, msg, wParam, lParam);
  }
  HWND combo = ListCombo(hwnd);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
      int i = ListItemAt(hwnd, pt);
      if (i >= 0) {
        ListSelectQuietly(hwnd, i);
        SetProp(hwnd, kEntered, (HANDLE)1);
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      RECT c;
      GetClientRect(hwnd, &c);
      if (!PtInRect(&c, pt)) {
        RemoveProp(hwnd, kEntered);
        ComboListCancelled(combo);
        return 0;
      }
      int i = ListItemAt(hwnd, pt);
      if (i >= 0) ListSelectQuietly(hwnd, i);
      SetProp(hwnd, kEntered, (HANDLE)1);
      return 0;
    }
    case WM_LBUTTONUP: {
      // The release of the press that opened the list chooses only after the mouse went over the list.
      if (!GetProp(hwnd, kEntered)) return 0;
      int i = ListItemAt(hwnd, pt);
      if (i >= 0) {
        RemoveProp(hwnd, kEntered);
        ListSelectQuietly(hwnd, i);
        ComboListChosen(combo);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      return 0;
  }
  return ListBoxProc(hwnd, msg, wParam, lParam);
}

}  // namespace

void RegisterComboLBoxClass() { RegisterControlClass(WC_COMBOLBOX, ComboLBoxProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW); }

}  // namespace platform::controls
