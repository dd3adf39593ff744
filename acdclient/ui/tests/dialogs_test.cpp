// The four small dialogs driven by injected keys and clicks: poll rate, server choice, custom period, settings.
#include <gtest/gtest.h>

#include <functional>

#include "acdclient/ui/custom_date_dialog.h"
#include "acdclient/ui/poll_rate_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/select_server_dlg.h"
#include "acdclient/ui/settings_sheet.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/controls/common/common_controls.h"
#include "platform/controls/standard/edit.h"
#include "platform/dialogs/property_sheet.h"
#include "platform/window/caret.h"
#include "platform/window/input.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

// Runs the dialogs modally against a started application and scripts the user's part in advance.
// Steps are queued with ScriptModal before DoModal blocks, and run in order while the dialog is
// open; a step that sets `answered` to false only injects input and leaves the outcome to the
// dialog's own handling, while true makes its return value the result. Since the steps run inside
// DoModal, they report through variables captured by reference, which the test checks once the
// dialog has ended. ModalsOfKind then gives the record of the modals shown, message boxes
// included.
class DialogsTest : public ::testing::Test {
protected:
  // The registry is cleared before the start so that settings left by an earlier test cannot reach
  // the application, and the script is reset after it so that a test sees only its own modals.
  // GoogleTest still runs TearDown when the assertion here fails, so StopApp also has to cope with
  // an application that did not start.
  void SetUp() override {
    FreshRegistry();
    ASSERT_TRUE(StartApp());
    platform::headless::ResetModalScript();
  }
  void TearDown() override { StopApp(); }
};

// Types into the focused control of a dialog: the keys of each character, as a user does.
void Type(HWND control, const char* text) {
  ::SetFocus(control);
  // The text goes to whatever has the focus, not to a window handle, so the SetFocus above decides
  // where it lands.
  platform::headless::TypeText(text);
}

// Scripts the poll rate dialog's first steps: the text replaced by a refused value, Enter, and Enter again on the
// message box (its OK button has the focus). The edit is noted in `edit`.
void ScriptRefusedPollRate(const char* refused, HWND& edit) {
  // The step runs after this function has returned. `refused` is therefore copied as a pointer,
  // and its text must live until DoModal ends, while `edit` refers to the caller's variable, which
  // must live as long.
  ScriptModal("Dialog", [refused, &edit](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    edit = DialogItem(e, IDC_POLL_RATE);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    Type(edit, refused);
    platform::headless::PressKey(VK_RETURN);
    return 0;
  });
  // Enter is injected instead of answering the box directly, so it closes the way it does for a
  // user and the dialog gets the focus back by the normal route.
  ScriptModal("MessageBox", [](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    platform::headless::PressKey(VK_RETURN);
    return 0;
  });
}

}  // namespace

TEST_F(DialogsTest, PollRateEntries) {
  // `seconds` is the member's value after the dialog has ended, whatever the result: a refused
  // entry has already been stored by then, so "0" ends with IDCANCEL and 0, not with the initial
  // 5. `messages` lists the box texts in the order shown; "3" gets one and is still accepted,
  // since that one is only a recommendation.
  struct Case {
    const char* typed;
    INT_PTR result;
    int seconds;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"8", IDOK, 8, {}},
      {"3", IDOK, 3, {"It is recommended to select poll rate greater than 5 second."}},
      {"0", IDCANCEL, 0, {"Acceptable poll rate value should be greater than 0"}},
      // Beyond one day the milliseconds would not fit 32 bits: refused, the dialog stays.
      {"9999999", IDCANCEL, 9999999, {"Acceptable poll rate value should not be greater than 86400"}},
      {"86400", IDOK, 86400, {}},
      // Eight digits cannot be typed.
      {"12345678", IDCANCEL, 1234567, {"Acceptable poll rate value should not be greater than 86400"}},
  };
  for (const Case& c : cases) {
    // Without this, the boxes recorded for earlier cases would still be in the list compared
    // below.
    platform::headless::ResetModalScript();
    CPollRateDialog dialog(Frame());
    dialog.m_nSeconds = 5;
    std::string shown;
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      HWND edit = DialogItem(e, IDC_POLL_RATE);
      // Read before anything is typed: the edit must show the 5 put into m_nSeconds before
      // DoModal.
      shown = ItemText(edit);
      ::SendMessage(edit, EM_SETSEL, 0, -1);
      Type(edit, c.typed);
      platform::headless::PressKey(VK_RETURN);
      return 0;
    });
    INT_PTR result = dialog.DoModal();
    EXPECT_EQ("5", shown);
    EXPECT_EQ(c.result, result) << c.typed;
    EXPECT_EQ(c.seconds, dialog.m_nSeconds) << c.typed;
    std::vector<std::string> messages;
    for (auto& m : ModalsOfKind("MessageBox")) messages.push_back(m.text);
    EXPECT_EQ(c.messages, messages) << c.typed;
  }
}

TEST_F(DialogsTest, PollRateTextThatIsNoNumberKeepsTheDialogOpen) {
  CPollRateDialog dialog(Frame());
  dialog.m_nSeconds = 5;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // The edit takes digits only from the keyboard; a pasted or set text can still be anything.
    SetItemText(DialogItem(e, IDC_POLL_RATE), "");
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  // This step runs only if the first OK was refused and the dialog lives on; a valid number then
  // lets the same dialog end with IDOK.
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_TRUE(::IsWindowVisible(e.hwnd));
    SetItemText(DialogItem(e, IDC_POLL_RATE), "7");
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(7, dialog.m_nSeconds);
  auto boxes = ModalsOfKind("MessageBox");
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("Please enter an integer.", boxes[0].text);
}

TEST_F(DialogsTest, AfterTheMessageBoxTheEditHasTheFocusAndTheCaretAgain) {
  CPollRateDialog dialog(Frame());
  dialog.m_nSeconds = 5;
  HWND edit = nullptr, focus = nullptr, caretOwner = nullptr;
  bool caret = false;
  ScriptRefusedPollRate("0", edit);
  ScriptModal("Dialog", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    // Taken in a step of its own, after the box has closed, because while the box is up the focus
    // belongs to its button.
    focus = ::GetFocus();
    caret = platform::CaretVisible();
    caretOwner = platform::CaretOwner();
    // Typing goes on where it was.
    platform::headless::TypeText("7");
    platform::headless::PressKey(VK_RETURN);
    return 0;
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  ASSERT_EQ(1u, ModalsOfKind("MessageBox").size());
  EXPECT_EQ(edit, focus);
  EXPECT_TRUE(caret);
  EXPECT_EQ(edit, caretOwner);
  EXPECT_EQ(7, dialog.m_nSeconds);
}

// After a refusal the value is selected, so the digit typed next replaces it; Ctrl+A selects it again.
TEST_F(DialogsTest, ARefusedPollRateIsSelectedForRetyping) {
  for (const char* refused : {"0", "9999999"}) {
    platform::headless::ResetModalScript();
    CPollRateDialog dialog(Frame());
    dialog.m_nSeconds = 5;
    HWND edit = nullptr;
    std::string retyped, again;
    ScriptRefusedPollRate(refused, edit);
    // Each step's keys are taken before the next step reads the text.
    const std::function<void()> steps[] = {
        [] { platform::headless::TypeText("3"); },
        [&] {
          // "3" alone proves that the refused text was replaced; typed after an unselected "0" it
          // would have read "03", which is the same number and would hide the difference.
          retyped = ItemText(edit);
          platform::headless::PressChord({VK_CONTROL, 'A'});
          platform::headless::TypeText("8");
        },
        [&] {
          again = ItemText(edit);
          platform::headless::PressKey(VK_RETURN);
        }};
    for (const auto& step : steps)
      ScriptModal("Dialog", [&step](ModalEvent&, bool& answered) -> LRESULT {
        answered = false;
        step();
        return 0;
      });
    // Only the final "8" is submitted. The "3" in between is never confirmed, so it brings up no
    // recommendation box that would need an answer.
    EXPECT_EQ(IDOK, dialog.DoModal()) << refused;
    EXPECT_EQ("3", retyped) << refused;
    EXPECT_EQ("8", again) << refused;
    EXPECT_EQ(8, dialog.m_nSeconds) << refused;
  }
}

TEST_F(DialogsTest, TenServersAreListedSortedWithTheFirstActive) {
  CString names[10] = {"srv7", "srv2", "alpha", "srv9", "beta", "srv0", "zeta", "srv5", "gamma", "srv1"};
  CSelectServerDlg dialog;
  dialog.SetServerList(names, 10);
  std::vector<std::string> listed;
  std::string active;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    HWND list = DialogItem(e, IDC_SERVER_LIST);
    int count = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      // LB_GETTEXT takes no buffer size, so the names used here must stay below 64 characters.
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, i, (LPARAM)text);
      listed.push_back(text);
    }
    active = ItemText(DialogItem(e, IDC_ACTIVE_SERVER));
    // No system menu, so no close box.
    EXPECT_FALSE(::GetWindowLong(e.hwnd, GWL_STYLE) & WS_SYSMENU);
    // Esc does nothing: the dialog ends only with OK.
    platform::headless::PressKey(VK_ESCAPE);
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_TRUE(::IsWindowVisible(e.hwnd));
    // Choosing "srv2" with the keyboard: four steps down from "alpha" to "srv1", then one more.
    ::SetFocus(DialogItem(e, IDC_SERVER_LIST));
    // The sorted list runs alpha, beta, gamma, srv0, srv1, so four steps from index 0 reach index
    // 4. The last step down is left to the next script step, so that the active server's text can
    // be checked in between.
    for (int i = 0; i < 4; ++i) platform::headless::PressKey(VK_DOWN);
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ("srv1", ItemText(DialogItem(e, IDC_ACTIVE_SERVER)));
    platform::headless::PressKey(VK_DOWN);
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"alpha", "beta", "gamma", "srv0", "srv1", "srv2", "srv5", "srv7", "srv9",
                                      "zeta"}),
            listed);
  EXPECT_EQ("alpha", active);
  EXPECT_EQ("srv2", std::string((LPCTSTR)dialog.m_strSelected));
}

// The dialog opens on the server given (the one being watched): highlighted, shown as active, and OK keeps it; a
// name no longer listed gives the first.
TEST_F(DialogsTest, TheServerListOpensOnTheServerBeingWatched) {
  // The sorted order is Branch, Depot, Main. "ACD-Main" is first as given but last in the list, so
  // a selection made by its index in this array would highlight the wrong server.
  CString names[3] = {"ACD-Main", "ACD-Branch", "ACD-Depot"};
  const std::pair<const char*, const char*> cases[] = {
      {"ACD-Main", "ACD-Main"}, {"ACD-Depot", "ACD-Depot"}, {"ACD-Gone", "ACD-Branch"}, {"", "ACD-Branch"}};
  for (const auto& c : cases) {
    const char *watched = c.first, *opened = c.second;
    platform::headless::ResetModalScript();
    CSelectServerDlg dialog;
    dialog.SetServerList(names, 3);
    dialog.m_strSelected = watched;
    std::string highlighted, active;
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      HWND list = DialogItem(e, IDC_SERVER_LIST);
      // Starts out empty, so if no entry is selected and nothing is copied, the comparison with
      // the expected name fails.
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, ::SendMessage(list, LB_GETCURSEL, 0, 0), (LPARAM)text);
      highlighted = text;
      active = ItemText(DialogItem(e, IDC_ACTIVE_SERVER));
      platform::headless::PressKey(VK_RETURN);
      return 0;
    });
    EXPECT_EQ(IDOK, dialog.DoModal()) << watched;
    EXPECT_EQ(opened, highlighted) << watched;
    EXPECT_EQ(opened, active) << watched;
    EXPECT_EQ(opened, std::string((LPCTSTR)dialog.m_strSelected)) << watched;
  }
}

// Needs no running application, as the dialog is never opened. Ten is the largest list accepted;
// eleven names are refused as a whole, not cut to the first ten.
TEST(SelectServer, MoreThanTenNamesCopyNothing) {
  CString names[11];
  CSelectServerDlg dialog;
  dialog.SetServerList(names, 11);
  EXPECT_EQ(0, dialog.m_nCount);
  dialog.SetServerList(names, 10);
  EXPECT_EQ(10, dialog.m_nCount);
}

TEST_F(DialogsTest, CustomPeriodRefusesAnEndThatIsNotLater) {
  CCustomDateDialog dialog(Frame());
  dialog.m_dtStart = COleDateTime(2026, 5, 4, 10, 0, 0);
  dialog.m_dtEnd = COleDateTime(2026, 5, 4, 10, 0, 0);
  DWORD calendarStyle = 0;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // The end equals the start.
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_TRUE(::IsWindowVisible(e.hwnd));
    // The end date's calendar drops down (F4) without the today circle; Right and Enter choose the next day.
    ::SetFocus(DialogItem(e, IDC_END_DATE));
    platform::headless::PressKey(VK_F4);
    // The drop-down key has to be handled before the calendar can be asked for within this same
    // step.
    platform::headless::PumpUntilIdle();
    // The calendar control exists only while it is dropped down. If it is missing, calendarStyle
    // stays 0 and the style check at the end fails instead of a null pointer being used.
    if (CMonthCalCtrl* calendar = dialog.m_dtcEndDate.GetMonthCalCtrl()) {
      calendarStyle = calendar->GetStyle();
      EXPECT_TRUE(platform::headless::SnapshotScreen(SnapshotPath("custom_period_calendar.png")));
    }
    platform::headless::PressKey(VK_RIGHT);
    platform::headless::PressKey(VK_RETURN);
    platform::headless::PumpUntilIdle();
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(calendarStyle & MCS_NOTODAYCIRCLE);
  auto boxes = ModalsOfKind("MessageBox");
  // One box for two clicks on OK: the first was refused, the second accepted.
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("The End Date and Time value cannot be less than the Start Date and Time value.", boxes[0].text);
  EXPECT_TRUE(dialog.m_dtStart == COleDateTime(2026, 5, 4, 10, 0, 0));
  // Choosing a day changes only the date: 4 May 10:00 becomes 5 May 10:00, now a day after the
  // start.
  EXPECT_TRUE(dialog.m_dtEnd == COleDateTime(2026, 5, 5, 10, 0, 0)) << (LPCTSTR)dialog.m_dtEnd.Format();
}

TEST_F(DialogsTest, EscapeClosesTheDroppedCalendarAndLeavesTheDialogOpen) {
  CCustomDateDialog dialog(Frame());
  dialog.m_dtStart = COleDateTime(2026, 5, 4, 10, 0, 0);
  dialog.m_dtEnd = COleDateTime(2026, 5, 5, 10, 0, 0);
  bool dropped = false, closedByEscape = false;
  // Each key goes through the dialog's own loop, as typed keys do.
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ::SetFocus(DialogItem(e, IDC_END_DATE));
    platform::headless::PressKey(VK_F4);
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    dropped = dialog.m_dtcEndDate.GetMonthCalCtrl() != nullptr;
    // Moves the calendar's selection from 5 to 6 May, so that a wrongly applied choice would show
    // in m_dtEnd.
    platform::headless::PressKey(VK_RIGHT);
    platform::headless::PressKey(VK_ESCAPE);
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    // That this step runs with the dialog still there shows that Escape was used up by the
    // calendar; its OK button can still be clicked.
    closedByEscape = dialog.m_dtcEndDate.GetMonthCalCtrl() == nullptr;
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_TRUE(dropped);
  EXPECT_TRUE(closedByEscape);
  // The day moved to in the calendar was not chosen.
  EXPECT_TRUE(dialog.m_dtEnd == COleDateTime(2026, 5, 5, 10, 0, 0)) << (LPCTSTR)dialog.m_dtEnd.Format();
}

TEST_F(DialogsTest, SettingsSheetOpensOnCommonSettingsWithOkAndCancelOnly) {
  std::vector<std::string> tabs;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ("Configuration Settings", e.caption);
    EXPECT_NE(nullptr, ::GetDlgItem(e.hwnd, IDOK));
    EXPECT_NE(nullptr, ::GetDlgItem(e.hwnd, IDCANCEL));
    EXPECT_EQ(nullptr, ::GetDlgItem(e.hwnd, ID_APPLY_NOW));
    EXPECT_EQ(nullptr, ::GetDlgItem(e.hwnd, IDHELP));
    EXPECT_NE(nullptr, (HICON)::SendMessage(e.hwnd, WM_GETICON, ICON_BIG, 0));
    EXPECT_TRUE(platform::headless::SnapshotWindow(e.hwnd, SnapshotPath("settings_sheet.png")));
    ClickItem(::GetDlgItem(e.hwnd, IDOK));
    return 0;
  });
  // SendMessage returns only after the command has been handled, and so after the modal sheet has
  // closed; its result can be read right away.
  Frame()->SendMessage(WM_COMMAND, ID_OPTIONS_SETTINGS);
  auto sheets = ModalsOfKind("Dialog");
  ASSERT_EQ(1u, sheets.size());
  EXPECT_EQ(IDOK, sheets[0].result);
}

TEST_F(DialogsTest, SettingsPagesInOrder) {
  // Built directly rather than through the menu command, so that the test can query the sheet
  // object for its pages.
  CSettingsSheet sheet("Configuration Settings", nullptr, 0);
  ASSERT_EQ(3, sheet.GetPageCount());
  ScriptModal("Dialog", [&](ModalEvent&, bool& answered) -> LRESULT {
    EXPECT_EQ(0, sheet.GetActiveIndex());
    EXPECT_EQ("Common Settings", std::string((LPCTSTR)sheet.GetPage(0)->GetTitle()));
    EXPECT_EQ("Agent Settings", std::string((LPCTSTR)sheet.GetPage(1)->GetTitle()));
    EXPECT_EQ("Group Settings", std::string((LPCTSTR)sheet.GetPage(2)->GetTitle()));
    // Ends the sheet with the returned IDCANCEL, with no click needed.
    answered = true;
    return IDCANCEL;
  });
  EXPECT_EQ(IDCANCEL, sheet.DoModal());
}
