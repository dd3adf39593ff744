// Property sheets, the find and replace dialogs and dialog init data, driven headless.
#include "platform/controls/controls.h"
#include "platform/dialogs/common_dialog.h"
#include "platform/dialogs/find_replace.h"
#include "platform/dialogs/property_sheet.h"
#include "platform/dialogs/tests/dialog_support.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

using namespace platform::headless;
using dlgtest::DialogTest;

// A page that counts the sheet's calls into it, so the tests can check which ones a tab switch,
// Apply, OK or Esc causes. With refuseKill set, OnKillActive answers FALSE without asking the base
// class, like a page whose data did not validate.
class CountingPage : public CPropertyPage {
public:
  explicit CountingPage(UINT id) : CPropertyPage(id) {}
  int setActive = 0, killActive = 0, ok = 0, applied = 0;
  bool refuseKill = false;
  BOOL OnSetActive() override {
    ++setActive;
    return CPropertyPage::OnSetActive();
  }
  BOOL OnKillActive() override {
    ++killActive;
    return refuseKill ? FALSE : CPropertyPage::OnKillActive();
  }
  // Counts only and does not call the base class, unlike the other overrides, which pass the call
  // on.
  void OnOK() override { ++ok; }
  BOOL OnApply() override {
    ++applied;
    return CPropertyPage::OnApply();
  }
};

// Clicks the middle of a tab. GetTabRect answers in client coordinates, which is what Click is
// given here with the sheet's own window, so the sheet must be open.
void ClickTab(CPropertySheet& sheet, int page) {
  RECT r = sheet.GetTabRect(page);
  Click(sheet.m_hWnd, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

TEST_F(DialogTest, ThreePageSheetOpensOnItsFirstPageWithoutApplyOrHelp) {
  CPropertySheet sheet("Configuration Settings", nullptr, 0);
  CountingPage common(210), agent(211), group(212);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  sheet.m_psh.dwFlags &= ~PSH_HASHELP;
  // The sheet keeps plain pointers to its pages, so they have to outlive DoModal; here they are
  // locals of the same test.
  for (CountingPage* p : {&common, &agent, &group}) {
    p->m_psp.dwFlags &= ~PSP_HASHELP;
    sheet.AddPage(p);
  }
  // Both steps are queued now but run inside DoModal below. Leaving answered false keeps the sheet
  // open, so its loop handles the click before the second step looks at the result.
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(e.caption, "Configuration Settings");
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_NE(GetDlgItem(e.hwnd, IDOK), nullptr);
    EXPECT_NE(GetDlgItem(e.hwnd, IDCANCEL), nullptr);
    EXPECT_EQ(GetDlgItem(e.hwnd, ID_APPLY_NOW), nullptr);
    EXPECT_EQ(GetDlgItem(e.hwnd, IDHELP), nullptr);
    EXPECT_TRUE(IsWindowVisible(common.m_hWnd));
    EXPECT_EQ(agent.m_hWnd, nullptr);  // pages are made when first shown
    EXPECT_EQ(common.setActive, 1);
    ClickTab(sheet, 1);
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(common.killActive, 1);
    EXPECT_EQ(agent.setActive, 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_FALSE(IsWindowVisible(common.m_hWnd));
    EXPECT_TRUE(IsWindowVisible(agent.m_hWnd));
    char text[32];
    GetDlgItemText(agent.m_hWnd, 1077, text, sizeof text);
    EXPECT_STREQ(text, "Show Hold Time ");
    EXPECT_TRUE(SnapshotScreen(dlgtest::SnapshotPath("settings_sheet.png")));
    // The active tab is drawn on the face colour and the page area's frame is raised.
    RECT tab = sheet.GetTabRect(1);
    // The sample point lies 3 pixels inside the tab's lower left corner, so it reads the fill and
    // not the edge.
    EXPECT_EQ(GetWindowPixel(e.hwnd, POINT{tab.left + 3, tab.bottom - 3}), GetSysColor(COLOR_3DFACE));
    PressKey(VK_ESCAPE);
    return 0;
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Esc must not reach OnOK on any page, neither the two that were shown nor the third, which
  // never was.
  EXPECT_EQ(common.ok + agent.ok + group.ok, 0);
  EXPECT_EQ(sheet.m_hWnd, nullptr);
  EXPECT_EQ(common.m_hWnd, nullptr);
}

TEST_F(DialogTest, SheetApplyOkAndAPageThatKeepsTheFocus) {
  CPropertySheet sheet("Sheet", CWnd::FromHandle(owner));
  CountingPage first(210), second(211);
  sheet.AddPage(&first);
  sheet.AddPage(&second);
  // Set before the sheet opens, so that the first attempt to leave this page fails.
  first.refuseKill = true;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    HWND apply = GetDlgItem(e.hwnd, ID_APPLY_NOW);
    EXPECT_NE(apply, nullptr);
    EXPECT_FALSE(IsWindowEnabled(apply));
    // No messages are pumped between this call and the next check, so the Apply button has to
    // follow within SetModified itself.
    first.SetModified(TRUE);
    EXPECT_TRUE(IsWindowEnabled(apply));
    EXPECT_FALSE(IsWindowEnabled(owner));
    ClickTab(sheet, 1);  // refused by the page
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // The refusal comes before the new page is made: the second page still has no window.
    EXPECT_EQ(second.m_hWnd, nullptr);
    // Lifted before Apply and OK, so that the refusal plays no part in what they do.
    first.refuseKill = false;
    HWND apply = GetDlgItem(e.hwnd, ID_APPLY_NOW);
    RECT r;
    GetClientRect(apply, &r);
    Click(apply, POINT{r.right / 2, r.bottom / 2});
    return 0;
  });
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    EXPECT_EQ(first.applied, 1);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(e.hwnd, ID_APPLY_NOW)));
    // Enter in the page's edit presses the sheet's OK.
    SetFocus(GetDlgItem(first.m_hWnd, 1080));
    PressKey(VK_RETURN);
    return 0;
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // One call from the Apply button and one from OK make 2. The page's OnOK count keeps step with
  // it.
  EXPECT_EQ(first.applied, 2);
  EXPECT_EQ(first.ok, 2);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

// Registering the same string again gives the same number, so this matches the message the dialog
// sends.
UINT FindMessage() { return RegisterWindowMessage(FINDMSGSTRING); }

// What one notification said, copied on arrival because the dialog object is gone once the closing
// notice has been handled. The notifier pointer is only for comparing.
struct Notice {
  DWORD flags;
  std::string find, replace;
  CFindReplaceDialog* notifier;
  bool terminating;
};

TEST_F(DialogTest, FindNextSendsFindNextWithDownAndCloseTerminates) {
  std::vector<Notice> notices;
  wmtest::Handler() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m != FindMessage()) return false;
    CFindReplaceDialog* d = CFindReplaceDialog::GetNotifier(l);
    // An EXPECT with a separate null check, since an ASSERT returns without a value and cannot
    // stand in a lambda that returns bool.
    EXPECT_NE(d, nullptr);
    if (d) notices.push_back({d->m_fr.Flags, (LPCTSTR)d->GetFindString(), (LPCTSTR)d->GetReplaceString(), d,
                              d->IsTerminating() != FALSE});
    return true;
  };
  // Allocated with new and not deleted here, because closing the window frees the object.
  auto* dlg = new CFindReplaceDialog;
  ASSERT_TRUE(dlg->Create(TRUE, "abc", nullptr, FR_DOWN | FR_HIDEWHOLEWORD, CWnd::FromHandle(owner)));
  // Kept apart from dlg, which must not be touched after WM_CLOSE; the last check needs only the
  // handle.
  HWND h = dlg->m_hWnd;
  PumpUntilIdle();
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetDlgItem(h, FINDDLG_WHOLE_WORD), nullptr);  // no whole-word box
  char text[16];
  GetDlgItemText(h, FINDDLG_WHAT, text, sizeof text);
  EXPECT_STREQ(text, "abc");
  auto clickId = [&](int id) {
    HWND b = GetDlgItem(h, id);
    RECT r;
    GetClientRect(b, &r);
    Click(b, POINT{r.right / 2, r.bottom / 2});
    PumpUntilIdle();
  };
  clickId(IDOK);  // Find Next
  ASSERT_EQ(notices.size(), 1u);
  // The mask leaves out flags such as FR_HIDEWHOLEWORD, which was passed to Create and is not in
  // question here.
  EXPECT_EQ(notices[0].flags & (FR_FINDNEXT | FR_DOWN | FR_MATCHCASE | FR_DIALOGTERM), (DWORD)(FR_FINDNEXT | FR_DOWN));
  EXPECT_EQ(notices[0].find, "abc");
  EXPECT_EQ(notices[0].notifier, dlg);
  // Up and match case, then another search.
  clickId(FINDDLG_UP);
  clickId(FINDDLG_MATCH_CASE);
  clickId(IDOK);
  ASSERT_EQ(notices.size(), 2u);
  // Choosing Up shows as FR_DOWN being absent; there is no flag for up.
  EXPECT_EQ(notices[1].flags & (FR_FINDNEXT | FR_DOWN | FR_MATCHCASE), (DWORD)(FR_FINDNEXT | FR_MATCHCASE));
  // An empty text disables Find Next.
  SetDlgItemText(h, FINDDLG_WHAT, "");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDOK)));
  SetDlgItemText(h, FINDDLG_WHAT, "xyz");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDOK)));
  // Closing ends with FR_DIALOGTERM; the window and its object go.
  SendMessage(h, WM_CLOSE, 0, 0);
  PumpUntilIdle();
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_TRUE(notices[2].terminating);
  EXPECT_FALSE(IsWindow(h));
}

TEST_F(DialogTest, ReplaceDialogAndTheRecordsCounts) {
  std::vector<DWORD> flags;
  std::vector<std::string> finds, replaces;
  wmtest::Handler() = [&](HWND, UINT m, WPARAM, LPARAM l, LRESULT*) {
    if (m != FindMessage()) return false;
    auto* fr = (FINDREPLACE*)l;
    // The texts are copied at once, as the next notice writes into the same buffers.
    flags.push_back(fr->Flags);
    finds.push_back(fr->lpstrFindWhat);
    replaces.push_back(fr->lpstrReplaceWith);
    return true;
  };
  // A record of its own with small buffers: the texts are cut to them, at whole characters.
  char find[5] = "ab", repl[4] = "";
  // The lengths count the closing zero: 5 bytes hold four letters, 4 bytes hold three. The record
  // and both buffers must outlive the dialog, which works on them directly.
  FINDREPLACE fr{sizeof fr, owner, nullptr, FR_DOWN, find, repl, sizeof find, sizeof repl, 0, nullptr, nullptr};
  HWND h = ReplaceText(&fr);
  ASSERT_NE(h, nullptr);
  SetDlgItemText(h, FINDDLG_WHAT, "abcdef");
  SetDlgItemText(h, FINDDLG_REPLACE_WITH, "x\xC3\xA9y");  // x, e-acute (2 bytes), y
  for (int id : {FINDDLG_REPLACE, FINDDLG_REPLACE_ALL}) {
    HWND b = GetDlgItem(h, id);
    RECT r;
    GetClientRect(b, &r);
    Click(b, POINT{r.right / 2, r.bottom / 2});
    PumpUntilIdle();
  }
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0] & (FR_REPLACE | FR_REPLACEALL | FR_DOWN), (DWORD)(FR_REPLACE | FR_DOWN));
  // The second notice carries FR_REPLACEALL alone, so the FR_REPLACE of the first click must have
  // been cleared.
  EXPECT_EQ(flags[1] & (FR_REPLACE | FR_REPLACEALL), (DWORD)FR_REPLACEALL);
  EXPECT_EQ(finds[0], "abcd");
  // x takes one byte and e-acute two, which fills the three available, so y is dropped.
  EXPECT_EQ(replaces[0], "x\xC3\xA9");
  DestroyWindow(h);
  // Records without an owner or a buffer make no dialog.
  FINDREPLACE bad = fr;
  bad.hwndOwner = nullptr;
  EXPECT_EQ(FindText(&bad), nullptr);
  // Starts again from the good record, so that the zero length is the only thing wrong with it.
  bad = fr;
  bad.wFindWhatLen = 0;
  EXPECT_EQ(FindText(&bad), nullptr);
}

TEST_F(DialogTest, DialogInitDataFillsListsAndCombos) {
  CDialog dlg(220, CWnd::FromHandle(owner));
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    // Answering here ends the dialog with the returned IDOK, so the lists must already be filled
    // when the first step runs.
    answered = true;
    EXPECT_EQ(SendDlgItemMessage(e.hwnd, 1090, LB_GETCOUNT, 0, 0), 2);
    char text[16];
    SendDlgItemMessage(e.hwnd, 1090, LB_GETTEXT, 1, (LPARAM)text);
    EXPECT_STREQ(text, "beta");
    EXPECT_EQ(SendDlgItemMessage(e.hwnd, 1091, CB_GETCOUNT, 0, 0), 1);
    return IDOK;
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

}  // namespace
