// Dialogs from compiled templates driven headless: layout in dialog units, focus and keyboard navigation, the
// default button, Enter and Esc, data exchange, failures, the owner's state and a snapshot.
#include <functional>

#include "platform/controls/controls.h"
#include "platform/dialogs/cdialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/tests/dialog_support.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

using namespace platform::headless;
using dlgtest::DialogTest;

// The list control of the templates: answers like a simple list box.
LRESULT CALLBACK TestListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTARROWS;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class TemplateDialogTest : public DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = TestListProc;
    wc.lpszClassName = "TestList";
    RegisterClass(&wc);
  }
};

// A test dialog on template 200 with a count exchanged with edit 1002 and OK that can be switched off.
class CountDialog : public CDialog {
public:
  explicit CountDialog(CWnd* parent = nullptr, UINT id = 200) : CDialog(id, parent) {}
  int m_count = 0;
  CString m_name;
  int m_keep = 0;
  bool okDoesNothing = false;
  std::function<void(CountDialog&)> onInit;
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 1001, m_name);
    DDX_Text(pDX, 1002, m_count);
    DDX_Check(pDX, 1006, m_keep);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return TRUE;
  }
  void OnOK() override {
    if (!okDoesNothing) CDialog::OnOK();
  }
};

// Queues one "Dialog" step per row: each checks what the keys of the row before did, then presses its own keys.
struct Row {
  std::vector<std::vector<UINT>> chords;  // each chord pressed together
  std::function<void(HWND)> check;        // runs before the keys
};
void Script(std::vector<Row> rows) {
  for (Row& r : rows)
    ScriptModal("Dialog", [r](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      if (r.check) r.check(e.hwnd);
      for (auto& chord : r.chords) {
        for (UINT vk : chord) KeyDown(vk);
        for (auto it = chord.rbegin(); it != chord.rend(); ++it) KeyUp(*it);
      }
      return 0;
    });
}

TEST_F(TemplateDialogTest, ControlRectanglesFollowDialogUnitsOfTheTemplateFont) {
  platform::UseTestFont(true);
  // The test font at 8 points: 11 pixels high, 5 wide: a dialog unit is 5/4 pixel across and 11/8 down.
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(200), owner, nullptr, 0);
  ASSERT_NE(dlg, nullptr);
  struct Case {
    int id;
    RECT want;  // client coordinates of the dialog
  } cases[] = {
      {1001, {63, 7, 188, 26}},    // 50,5 100x14
      {1002, {63, 32, 188, 51}},   // 50,23 100x14
      {1003, {9, 62, 71, 76}},     // 7,45 50x10
      {1006, {100, 62, 175, 76}},  // 80,45 60x10
      {1, {113, 121, 175, 140}},   // 90,88 50x14
      {2, {181, 121, 244, 140}},   // 145,88 50x14
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    RECT r;
    GetWindowRect(GetDlgItem(dlg, c.id), &r);
    MapWindowPoints(nullptr, dlg, (LPPOINT)&r, 2);
    EXPECT_EQ(r.left, c.want.left);
    EXPECT_EQ(r.top, c.want.top);
    EXPECT_EQ(r.right, c.want.right);
    EXPECT_EQ(r.bottom, c.want.bottom);
  }
  RECT client;
  GetClientRect(dlg, &client);
  EXPECT_EQ(client.right, 250);   // 200 units
  EXPECT_EQ(client.bottom, 151);  // 110 units
  RECT units{4, 8, 8, 16};
  ASSERT_TRUE(MapDialogRect(dlg, &units));
  EXPECT_EQ(units.left, 5);
  EXPECT_EQ(units.top, 11);
  EXPECT_EQ(units.right, 10);
  EXPECT_EQ(units.bottom, 22);
  // The controls have the dialog's font; the ids and texts come from the template.
  EXPECT_EQ(SendMessage(GetDlgItem(dlg, 1001), WM_GETFONT, 0, 0), (LRESULT)platform::DialogFont(dlg));
  char text[32];
  GetDlgItemText(dlg, 1005, text, sizeof text);
  EXPECT_STREQ(text, "R&ight");
  DestroyWindow(dlg);
  platform::UseTestFont(false);
}

TEST_F(TemplateDialogTest, KeyboardNavigationMnemonicsAndTheDefaultButton) {
  CountDialog dlg(CWnd::FromHandle(owner));
  auto focusIs = [](int id) { return [id](HWND) { EXPECT_EQ(FocusId(), id); }; };
  auto defaultIs = [](int id) {
    return [id](HWND d) {
      EXPECT_EQ(GetWindowLong(GetDlgItem(d, id), GWL_STYLE) & 0xF, 1) << "default " << id;
      EXPECT_EQ(GetWindowLong(GetDlgItem(d, id == 1 ? 2 : 1), GWL_STYLE) & 0xF, 0);
    };
  };
  auto both = [](std::function<void(HWND)> a, std::function<void(HWND)> b) {
    return [a, b](HWND d) {
      a(d);
      b(d);
    };
  };
  Script({
      {{{VK_TAB}}, [&](HWND d) {
         // The owner is disabled while the dialog runs; the focus starts on the first tab stop.
         EXPECT_FALSE(IsWindowEnabled(owner));
         EXPECT_EQ(FocusId(), 1001);
         EXPECT_EQ(GetParent(GetFocus()), d);
       }},
      {{{VK_TAB}}, focusIs(1002)},
      {{{VK_DOWN}}, focusIs(1003)},  // the radio group: arrows move and check
      {{{VK_DOWN}}, [](HWND d) {
         EXPECT_EQ(FocusId(), 1004);
         EXPECT_EQ(IsDlgButtonChecked(d, 1004), (UINT)BST_CHECKED);
         EXPECT_EQ(IsDlgButtonChecked(d, 1003), (UINT)BST_UNCHECKED);
       }},
      {{{VK_DOWN}}, focusIs(1005)},
      {{{VK_UP}}, focusIs(1003)},  // wrapped within the group
      {{{VK_TAB}}, focusIs(1005)},  // and back the other way
      {{{VK_TAB}}, both(focusIs(1006), defaultIs(1))},
      {{{VK_TAB}}, both(focusIs(1), defaultIs(1))},
      {{{VK_TAB}}, both(focusIs(2), defaultIs(2))},  // the default look follows the focused button
      {{{VK_SHIFT, VK_TAB}}, both(focusIs(1001), defaultIs(1))},
      {{{VK_MENU, 'C'}}, focusIs(2)},  // Alt+C: the label Count gives the focus to its edit
      {{{VK_MENU, 'K'}}, focusIs(1002)},
      {{}, [](HWND d) {
         EXPECT_EQ(FocusId(), 1006);  // Alt+K clicks the check box
         EXPECT_EQ(IsDlgButtonChecked(d, 1006), (UINT)BST_CHECKED);
       }},
  });
  // Back in the count edit, type and press Enter: the default button gives IDOK.
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    SetFocus(GetDlgItem(e.hwnd, 1002));
    SetDlgItemText(e.hwnd, 1002, "");
    TypeText("42");
    PressKey(VK_RETURN);
    return 0;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_EQ(dlg.m_keep, 1);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(PendingModalSteps("Dialog"), 0);
}

TEST_F(TemplateDialogTest, EscCloseBoxAndAnOkThatDoesNothing) {
  CountDialog dlg(CWnd::FromHandle(owner));
  dlg.okDoesNothing = true;
  Script({
      {{{VK_RETURN}}, nullptr},
      {{}, [](HWND d) {
         // OnOK did nothing: still open.
         EXPECT_TRUE(IsWindowVisible(d));
         EXPECT_FALSE(platform::DialogEnded(d));
       }},
      {{{VK_ESCAPE}}, nullptr},
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(PendingModalSteps("Dialog"), 0);

  // The close box gives IDCANCEL too.
  CountDialog again(CWnd::FromHandle(owner));
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    SendMessage(e.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  });
  EXPECT_EQ(again.DoModal(), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(TemplateDialogTest, IntegerExchangeRefusesWhatIsNotAnInteger) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"12", true}, {"", false}, {"x", false}, {"99999999999", false}, {"12x", false}, {" -7 ", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ResetModalScript();
    CountDialog dlg(CWnd::FromHandle(owner));
    dlg.m_count = 5;
    bool stillOpen = false;
    int focus = 0;
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      SetDlgItemText(e.hwnd, 1002, c.text);
      SetFocus(GetDlgItem(e.hwnd, 1003));
      PressKey(VK_RETURN);
      return 0;
    });
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      stillOpen = !platform::DialogEnded(e.hwnd);
      focus = FocusId();
      answered = true;
      return IDCANCEL;
    });
    INT_PTR r = dlg.DoModal();
    std::vector<std::string> boxes;
    for (auto& ev : ModalLog())
      if (ev.kind == "MessageBox") boxes.push_back(ev.text);
    if (c.ok) {
      EXPECT_EQ(r, IDOK);
      EXPECT_EQ(dlg.m_count, std::atoi(c.text));
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(r, IDCANCEL);
      EXPECT_TRUE(stillOpen);
      EXPECT_EQ(focus, 1002);  // back on the edit that failed
      EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an integer."});
      EXPECT_EQ(dlg.m_count, 5);
    }
  }
}

TEST_F(TemplateDialogTest, FailuresLeaveTheOwnerEnabled) {
  // An unknown control class, a missing template.
  for (UINT id : {201u, 999u}) {
    CDialog dlg(id, CWnd::FromHandle(owner));
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(201), owner, nullptr, 0), -1);
  EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(201), owner, nullptr, 0), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // A second DoModal of an open dialog fails.
  CountDialog dlg(CWnd::FromHandle(owner));
  INT_PTR second = 0;
  ScriptModal("Dialog", [&](ModalEvent&, bool& answered) -> LRESULT {
    second = dlg.DoModal();
    answered = true;
    return IDOK + 100;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK + 100);
  EXPECT_EQ(second, -1);
}

TEST_F(TemplateDialogTest, HoweverTheLoopEndsTheOwnerComesBack) {
  // EndDialog inside OnInitDialog: no loop runs.
  CountDialog early(CWnd::FromHandle(owner));
  early.onInit = [](CountDialog& d) { d.EndDialog(77); };
  EXPECT_EQ(early.DoModal(), 77);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);

  // WM_QUIT ends it and is posted again for the outer loop.
  CountDialog quit(CWnd::FromHandle(owner));
  ScriptModal("Dialog", [](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    PostQuitMessage(3);
    return 0;
  });
  EXPECT_EQ(quit.DoModal(), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);

  // The owner destroyed meanwhile: the dialog goes with it and the loop ends.
  HWND other = Top();
  CountDialog orphan(CWnd::FromHandle(other));
  ScriptModal("Dialog", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    DestroyWindow(other);
    return 0;
  });
  EXPECT_EQ(orphan.DoModal(), IDCANCEL);
  EXPECT_EQ(orphan.m_hWnd, nullptr);
}

INT_PTR CALLBACK PlainProc(HWND dlg, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtr(dlg, DWLP_USER, lParam);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    EndDialog(dlg, GetWindowLongPtr(dlg, DWLP_USER));
    return TRUE;
  }
  return FALSE;
}

TEST_F(TemplateDialogTest, DialogBoxParamRunsAProcedureAndSendsEnterIdle) {
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // No system menu: no close box on the caption.
    EXPECT_EQ(GetWindowLong(e.hwnd, GWL_STYLE) & WS_SYSMENU, 0);
    return 0;
  });
  // Once idle (the owner has had WM_ENTERIDLE), Enter reaches the default button.
  ScriptModal("Dialog", [](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    PressKey(VK_RETURN);
    return 0;
  });
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(202), owner, PlainProc, 1234), 1234);
  bool idle = false;
  for (auto& l : wmtest::Log())
    if (l.hwnd == owner && l.message == WM_ENTERIDLE && l.wParam == MSGF_DIALOGBOX) idle = true;
  EXPECT_TRUE(idle);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

INT_PTR CALLBACK ButtonsProc(HWND dlg, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Enter and Esc in a dropped list close the list only (Enter choosing, Esc going back); with the list closed they
// are the default button's and Cancel's again.
TEST_F(TemplateDialogTest, EnterAndEscInAnOpenDropDownListCloseTheListOnly) {
  struct Case {
    DWORD style;
    UINT key;
    int chosen;
    INT_PTR ended;
  } cases[] = {{CBS_DROPDOWNLIST, VK_RETURN, 1, IDOK},
               {CBS_DROPDOWNLIST, VK_ESCAPE, 0, IDCANCEL},
               {CBS_DROPDOWN, VK_RETURN, 1, IDOK},
               {CBS_DROPDOWN, VK_ESCAPE, 0, IDCANCEL}};
  for (const Case& c : cases) {
    platform::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
    t.face = "MS Shell Dlg";
    t.pointSize = 8;
    t.cx = 160;
    t.cy = 60;
    t.AddItem("ComboBox", "", 1010, 7, 7, 100, 60, c.style | WS_VSCROLL | WS_TABSTOP);
    t.AddItem("Button", "OK", IDOK, 50, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
    t.AddItem("Button", "Cancel", IDCANCEL, 105, 40, 50, 14, WS_TABSTOP);
    std::vector<BYTE> bytes = platform::BuildDialogTemplate(t);
    bool dropped = false, open = false;
    int chosen = -1;
    // Each step's keys go through the dialog's own loop once the step returns.
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      HWND combo = GetDlgItem(e.hwnd, 1010);
      for (const char* printer : {"PDF", "deskq", "closedq"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)printer);
      SendMessage(combo, CB_SETCURSEL, 0, 0);
      SetFocus(combo);
      PressKey(VK_F4);
      PressKey(VK_DOWN);
      return 0;
    });
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      dropped = SendDlgItemMessage(e.hwnd, 1010, CB_GETDROPPEDSTATE, 0, 0) != 0;
      PressKey(c.key);
      return 0;
    });
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      open = !platform::DialogEnded(e.hwnd) && SendDlgItemMessage(e.hwnd, 1010, CB_GETDROPPEDSTATE, 0, 0) == 0;
      chosen = (int)SendDlgItemMessage(e.hwnd, 1010, CB_GETCURSEL, 0, 0);
      PressKey(c.key);
      return 0;
    });
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, (LPCDLGTEMPLATE)bytes.data(), owner, ButtonsProc, 0), c.ended);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(open) << "the key closed the dialog with the list";
    EXPECT_EQ(chosen, c.chosen);
  }
}

TEST_F(TemplateDialogTest, SnapshotOfADialog) {
  CountDialog dlg(CWnd::FromHandle(owner));
  dlg.m_name = "Alpha";
  dlg.m_count = 7;
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    PumpUntilIdle();
    EXPECT_TRUE(SnapshotScreen(dlgtest::SnapshotPath("count_dialog.png")));
    // The dialog's face between the controls, the edit's white field.
    EXPECT_EQ(GetWindowPixel(e.hwnd, POINT{3, 120}), GetSysColor(COLOR_3DFACE));
    RECT r;
    GetWindowRect(GetDlgItem(e.hwnd, 1002), &r);
    POINT p{r.right - 6, (r.top + r.bottom) / 2};
    ScreenToClient(e.hwnd, &p);
    EXPECT_EQ(GetWindowPixel(e.hwnd, p), GetSysColor(COLOR_WINDOW));
    char text[16];
    GetDlgItemText(e.hwnd, 1002, text, sizeof text);
    EXPECT_STREQ(text, "7");
    return IDCANCEL;
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

}  // namespace
