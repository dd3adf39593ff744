// Snapshots for people: every standard control in its states, drawn with the real fonts, and a dropped combo on
// the screen. The checks make sure each picture shows what it is named for.
#include "platform/controls/tests/controls_fixture.h"
#include "platform/framework/wrappers/check_list_box.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

class GalleryTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    platform::UseTestFont(false);
    font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);
  }
  HWND Add(LPCTSTR cls, LPCTSTR text, DWORD style, RECT r, DWORD exStyle = 0) {
    HWND h = Make(cls, text, style, r, ++id, exStyle);
    SendMessage(h, WM_SETFONT, (WPARAM)font, TRUE);
    return h;
  }
  HFONT font = nullptr;
  int id = 200;
};

TEST_F(GalleryTest, EveryControlInItsStates) {
  SetWindowPos(parent, nullptr, 20, 20, 760, 420, SWP_NOZORDER);
  // Edits: with a selection and the focus, multi-line, password, read-only, disabled.
  HWND e1 = Add(WC_EDIT, "Selected text here", ES_AUTOHSCROLL, RECT{10, 10, 210, 31}, WS_EX_CLIENTEDGE);
  HWND multi = Add(WC_EDIT, "First line\r\nSecond line wraps at the edge of the edit\r\nThird",
                   ES_MULTILINE | WS_VSCROLL, RECT{10, 40, 210, 110}, WS_EX_CLIENTEDGE);
  Add(WC_EDIT, "secret", ES_PASSWORD | ES_AUTOHSCROLL, RECT{10, 120, 210, 141}, WS_EX_CLIENTEDGE);
  Add(WC_EDIT, "Read-only", ES_READONLY | ES_AUTOHSCROLL, RECT{10, 150, 210, 171}, WS_EX_CLIENTEDGE);
  Add(WC_EDIT, "Disabled", WS_DISABLED | ES_AUTOHSCROLL, RECT{10, 180, 210, 201}, WS_EX_CLIENTEDGE);
  // Buttons: push, default, pushed, disabled; check boxes in three states; radio buttons; a group box.
  Add(WC_BUTTON, "Push", BS_PUSHBUTTON, RECT{230, 10, 320, 35});
  Add(WC_BUTTON, "Default", BS_DEFPUSHBUTTON, RECT{330, 10, 420, 35});
  HWND pushed = Add(WC_BUTTON, "Pushed", BS_PUSHBUTTON, RECT{230, 45, 320, 70});
  Add(WC_BUTTON, "Disabled", BS_PUSHBUTTON | WS_DISABLED, RECT{330, 45, 420, 70});
  HWND group = Add(WC_BUTTON, "Options", BS_GROUPBOX, RECT{230, 80, 420, 200});
  HWND c1 = Add(WC_BUTTON, "Checked", BS_AUTO3STATE, RECT{240, 100, 410, 118});
  HWND c2 = Add(WC_BUTTON, "Indeterminate", BS_AUTO3STATE, RECT{240, 120, 410, 138});
  Add(WC_BUTTON, "Clear", BS_AUTO3STATE, RECT{240, 140, 410, 158});
  HWND r1 = Add(WC_BUTTON, "Radio on", BS_AUTORADIOBUTTON | WS_GROUP, RECT{240, 160, 320, 178});
  Add(WC_BUTTON, "Radio off", BS_AUTORADIOBUTTON, RECT{325, 160, 410, 178});
  SendMessage(c1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(c2, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessage(r1, BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(pushed, BM_SETSTATE, TRUE, 0);
  // Statics: text, a sunken label, an etched line, a black frame.
  Add(WC_STATIC, "A static label that wraps onto a second line", SS_LEFT, RECT{10, 215, 210, 250});
  Add(WC_STATIC, "Sunken", SS_CENTER | SS_SUNKEN, RECT{10, 255, 210, 275});
  Add(WC_STATIC, "", SS_ETCHEDHORZ, RECT{10, 285, 210, 287});
  Add(WC_STATIC, "", SS_BLACKFRAME, RECT{10, 295, 60, 330});
  // A list box with a selection, a drop-down list combo and an editable combo, a scroll bar.
  HWND list = Add(WC_LISTBOX, "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, RECT{440, 10, 600, 130});
  for (const char* s : {"Queue North", "Queue South", "Queue East", "Queue West", "Overflow", "Night service",
                        "Hunt group", "Voice mail"})
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
  SendMessage(list, LB_SETCURSEL, 2, 0);
  HWND combo = Add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL, RECT{440, 150, 600, 300});
  HWND ecombo = Add(WC_COMBOBOX, "", CBS_DROPDOWN | CBS_AUTOHSCROLL, RECT{440, 185, 600, 300});
  for (HWND c : {combo, ecombo})
    for (const char* s : {"5 seconds", "10 seconds", "30 seconds", "1 minute", "5 minutes"})
      SendMessage(c, CB_ADDSTRING, 0, (LPARAM)s);
  SendMessage(combo, CB_SETCURSEL, 1, 0);
  SendMessage(ecombo, CB_SETCURSEL, 3, 0);
  HWND bar = Add(WC_SCROLLBAR, "", SBS_HORZ, RECT{440, 230, 600, 247});
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 100, 20, 40, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  Add(WC_SCROLLBAR, "", SBS_VERT, RECT{620, 10, 637, 200});
  SetFocus(e1);
  SendMessage(e1, EM_SETSEL, 0, 8);
  Pump();
  Snapshot(parent, "gallery");

  RECT c;
  GetClientRect(e1, &c);
  EXPECT_GT(CountColor(e1, c, GetSysColor(COLOR_HIGHLIGHT)), 50);
  GetClientRect(list, &c);
  EXPECT_GT(CountColor(list, c, GetSysColor(COLOR_HIGHLIGHT)), 200);
  EXPECT_GT(SendMessage(multi, EM_GETLINECOUNT, 0, 0), 3) << "the long line wraps";
  EXPECT_EQ(hl::GetWindowPixel(group, POINT{100, 118}), GetSysColor(COLOR_3DSHADOW));

  // The combo dropped over the window, on the screen.
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  Pump();
  EXPECT_TRUE(hl::SnapshotScreen(ControlSnapshotPathFor("combo_dropped_screen.png")));
  platform::PngPixels png(ControlSnapshotPathFor("combo_dropped_screen.png"));
  RECT cr;
  GetWindowRect(combo, &cr);
  ASSERT_TRUE(png.IsLoaded());
  // The dropped list's second item (selected) is highlighted just below the field.
  int itemH = (int)SendMessage(combo, CB_GETITEMHEIGHT, 0, 0);
  EXPECT_EQ(png.Pixel(cr.right - 30, cr.bottom + 1 + itemH + itemH / 2), GetSysColor(COLOR_HIGHLIGHT));
}

}  // namespace
