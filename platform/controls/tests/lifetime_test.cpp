// A parent may destroy a control in the handler of the control's own notification: the control finishes its
// message without touching what went (the debug build runs this under the address sanitizer).
#include "platform/controls/tests/controls_fixture.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// Runs on the controls fixture with a parent that can be told, through Rec().destroyOn, which
// notification code makes it destroy the sender.
class LifetimeTest : public ControlTest {};

// Every row makes a fresh control, arms the parent with a code, then provokes that code by input
// or messages. The control must be gone afterwards, so a notification that never came fails the
// row as well.
TEST_F(LifetimeTest, ControlsDestroyedByTheirOwnNotificationsEndCleanly) {
  struct Case {
    const char* name;
    LPCTSTR cls;
    DWORD style;
    int code;
    std::function<void(HWND)> act;
  };
  auto items = [](HWND h, UINT add) {
    for (const char* s : {"one", "two", "three"}) SendMessage(h, add, 0, (LPARAM)s);
  };
  const Case cases[] = {
      {"edit on EN_UPDATE", WC_EDIT, ES_AUTOHSCROLL, EN_UPDATE, [](HWND) { hl::TypeText("a"); }},
      {"edit on EN_CHANGE by undo", WC_EDIT, ES_AUTOHSCROLL, EN_CHANGE,
       [](HWND e) {
         SendMessage(e, EM_REPLACESEL, TRUE, (LPARAM) "x");
         // Armed only now, because the replacement above changes the text too and would end the
         // control before the undo was tried.
         Rec().destroyOn = EN_CHANGE;
         SendMessage(e, EM_UNDO, 0, 0);
       }},
      {"button on BN_CLICKED", WC_BUTTON, BS_AUTORADIOBUTTON, BN_CLICKED, [](HWND b) { hl::Click(b, POINT{5, 5}); }},
      {"list on LBN_SELCHANGE", WC_LISTBOX, LBS_NOTIFY, LBN_SELCHANGE,
       [&](HWND l) {
         items(l, LB_ADDSTRING);
         hl::Click(l, POINT{10, 5});
       }},
      {"combo on CBN_DROPDOWN", WC_COMBOBOX, CBS_DROPDOWNLIST, CBN_DROPDOWN,
       [&](HWND c) {
         items(c, CB_ADDSTRING);
         hl::Click(c, POINT{10, 5});
       }},
      {"combo on CBN_SELENDOK", WC_COMBOBOX, CBS_DROPDOWNLIST, CBN_SELENDOK,
       [&](HWND c) {
         items(c, CB_ADDSTRING);
         SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
         // The filling and opening above run unarmed; the keys below then pick an item and accept
         // it.
         Rec().destroyOn = CBN_SELENDOK;
         hl::PressKey(VK_DOWN);
         hl::PressKey(VK_RETURN);
       }},
      {"combo on CBN_CLOSEUP after a click outside", WC_COMBOBOX, CBS_DROPDOWN, CBN_CLOSEUP,
       [&](HWND c) {
         items(c, CB_ADDSTRING);
         SendMessage(c, CB_SHOWDROPDOWN, TRUE, 0);
         Rec().destroyOn = CBN_CLOSEUP;
         // The combo box covers 10 to 210 by 10 to 150 of the parent, so this point lies well
         // outside it.
         hl::Click(GetParent(c), POINT{500, 350});
       }},
  };
  int id = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rec().destroyOn = -1;
    HWND h = Make(c.cls, "", WS_BORDER | c.style, RECT{10, 10, 210, 150}, ++id);
    SetFocus(h);
    Pump();
    // The three codes left out are armed inside their own act, after its preparation. The others
    // wait until here so that creation and focus cannot set them off.
    if (c.code != EN_CHANGE && c.code != CBN_SELENDOK && c.code != CBN_CLOSEUP) Rec().destroyOn = c.code;
    c.act(h);
    Pump();
    EXPECT_FALSE(IsWindow(h));
    // A mouse press may have captured the mouse, and a destroyed window must not still hold it.
    EXPECT_NE(GetCapture(), h);
  }
}

}  // namespace
