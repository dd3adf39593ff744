// Message boxes headless: scripted answers and clicks, the default button, Esc, the application's caption, the
// work area as the limit of their size, and a snapshot.
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/tests/dialog_support.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"

namespace {

using namespace platform::headless;
using dlgtest::DialogTest;

const platform::ResourceRegistrar kStrings{{{61000, "Save the changes?"}}};

TEST_F(DialogTest, ScriptedAnswerIsReturnedAndTheTextReadBack) {
  ScriptModalAnswer("MessageBox", IDNO);
  EXPECT_EQ(MessageBox(owner, "Save the changes?", "Editor", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "MessageBox");
  EXPECT_EQ(log[0].text, "Save the changes?");
  EXPECT_EQ(log[0].caption, "Editor");
  EXPECT_EQ(log[0].flags, (UINT)(MB_YESNOCANCEL | MB_ICONQUESTION));
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(log[0].result, IDNO);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, DefaultButtonKeysAndClicksAnswer) {
  struct Case {
    UINT type;
    std::vector<UINT> keys;  // pressed in the box; empty: nothing happens and the default answers
    int click;               // a button to click instead (0: none)
    int want;
  } cases[] = {
      {MB_OK, {}, 0, IDOK},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, {}, 0, IDNO},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {}, 0, IDIGNORE},
      {MB_OKCANCEL, {VK_ESCAPE}, 0, IDCANCEL},
      {MB_OK, {VK_ESCAPE}, 0, IDOK},                    // a box with only OK closes with OK
      {MB_YESNO | MB_DEFBUTTON2, {VK_ESCAPE}, 0, IDNO},  // Esc does nothing without Cancel
      {MB_YESNO, {VK_TAB, VK_RETURN}, 0, IDNO},          // Enter presses the focused button
      {MB_YESNO, {'N'}, 0, IDNO},                        // mnemonic
      {MB_RETRYCANCEL, {}, IDCANCEL, IDCANCEL},
      {MB_YESNOCANCEL, {}, IDYES, IDYES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    ResetModalScript();
    if (!c.keys.empty() || c.click)
      ScriptModal("MessageBox", [&](ModalEvent& e, bool& answered) -> LRESULT {
        answered = false;
        for (UINT vk : c.keys) PressKey(vk);
        if (c.click) {
          HWND b = GetDlgItem(e.hwnd, c.click);
          RECT r;
          GetClientRect(b, &r);
          Click(b, POINT{r.right / 2, r.bottom / 2});
        }
        return 0;
      });
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", c.type), c.want);
    EXPECT_TRUE(IsWindowEnabled(owner));
  }
}

TEST_F(DialogTest, AfxMessageBoxUsesTheApplicationTitle) {
  CWinApp app("VXA");
  ScriptModalAnswer("MessageBox", IDYES);
  EXPECT_EQ(AfxMessageBox(61000, MB_YESNO), IDYES);
  EXPECT_EQ(AfxMessageBox("Plain"), IDOK);
  auto log = ModalLog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].text, "Save the changes?");
  EXPECT_EQ(log[0].caption, "VXA");
  EXPECT_EQ(log[1].caption, "VXA");
  // An unknown string id shows nothing.
  EXPECT_EQ(AfxMessageBox(61001), 0);
  EXPECT_EQ(ModalLog().size(), 2u);
}

TEST_F(DialogTest, ABoxNeverOutgrowsTheWorkArea) {
  std::string huge;
  // Taller than the screen, and one line wider than it.
  for (int i = 0; i < 300; ++i) huge += "line " + std::to_string(i) + "\n";
  huge += std::string(400, 'w');
  RECT shown{};
  ScriptModal("MessageBox", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    GetWindowRect(e.hwnd, &shown);
    // The button row stays inside the box.
    RECT b, c;
    GetWindowRect(GetDlgItem(e.hwnd, IDOK), &b);
    GetWindowRect(e.hwnd, &c);
    EXPECT_LE(b.bottom, c.bottom);
    return IDOK;
  });
  MessageBox(owner, huge.c_str(), "Long", MB_OK | MB_ICONINFORMATION);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GE(shown.left, work.left);
  EXPECT_GE(shown.top, work.top);
  EXPECT_LE(shown.right, work.right);
  EXPECT_LE(shown.bottom, work.bottom);
  EXPECT_GT(shown.right - shown.left, 200);
}

TEST_F(DialogTest, SnapshotOfAMessageBox) {
  ScriptModal("MessageBox", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = true;
    PumpUntilIdle();
    EXPECT_TRUE(SnapshotScreen(dlgtest::SnapshotPath("message_box.png")));
    // The error icon's red disc at the top left, the face colour beside it.
    EXPECT_EQ(GetWindowPixel(e.hwnd, POINT{11 + 16, 11 + 4}), RGB(200, 0, 0));
    EXPECT_EQ(GetWindowPixel(e.hwnd, POINT{4, 4}), GetSysColor(COLOR_3DFACE));
    return IDRETRY;
  });
  EXPECT_EQ(MessageBox(owner, "The connection to the server was lost.\nTry again?", "VXA",
                       MB_RETRYCANCEL | MB_ICONERROR),
            IDRETRY);
}

}  // namespace
