// The connection dialog against a registry file of the test's own: the list, New, Save, Delete and Connect, the
// refused names, and the file's contents after each scenario.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/settings_report.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/controls/standard/edit.h"
#include "platform/dialogs/message_box.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

class ConnectionDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    registry = FreshRegistry();
    ASSERT_TRUE(StartApp());
    platform::headless::ResetModalScript();
  }
  void TearDown() override { StopApp(); }

  static void Seed(const char* name, const char* host, const char* user, const char* password) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, CConnectionDialog::ConnectionKey(name), 0, nullptr,
                                            0, KEY_WRITE, nullptr, &key, nullptr));
    for (auto [value, text] : {std::pair{"HostAddress", host}, {"Password", password}, {"UserName", user}})
      RegSetValueEx(key, value, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
    RegCloseKey(key);
  }
  std::string File() const {
    std::ifstream f(registry);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The names under the connections key, in registry order.
  static std::vector<std::string> SavedNames() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\Connection Name", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return names;
    char name[256];
    for (DWORD i = 0; RegEnumKey(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) names.push_back(name);
    RegCloseKey(key);
    return names;
  }
  static std::vector<std::string> ComboEntries(HWND dialog) {
    std::vector<std::string> entries;
    HWND combo = ::GetDlgItem(dialog, IDC_SAVED_CONNECTIONS);
    int count = (int)::SendMessage(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      char text[256] = {};
      ::SendMessage(combo, CB_GETLBTEXT, i, (LPARAM)text);
      entries.push_back(text);
    }
    return entries;
  }
  static std::string Selected(HWND dialog) {
    HWND combo = ::GetDlgItem(dialog, IDC_SAVED_CONNECTIONS);
    int sel = (int)::SendMessage(combo, CB_GETCURSEL, 0, 0);
    char text[256] = {};
    if (sel >= 0) ::SendMessage(combo, CB_GETLBTEXT, sel, (LPARAM)text);
    return text;
  }
  static bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }
  // A step that acts on the live dialog and lets it run.
  static void Step(std::function<void(ModalEvent&)> act) {
    ScriptModal("Dialog", [act](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      act(e);
      return 0;
    });
  }
  // Picks an entry of the saved-connections list with the keyboard, as a user does.
  static void PickEntry(HWND dialog, int index) {
    ::SetFocus(::GetDlgItem(dialog, IDC_SAVED_CONNECTIONS));
    platform::headless::PressKey(VK_HOME);
    for (int i = 0; i < index; ++i) platform::headless::PressKey(VK_DOWN);
  }
  std::string registry;
};

}  // namespace

TEST_F(ConnectionDialogTest, WithNoSavedConnectionOnlyNewAndCancelWork) {
  std::map<int, bool> enabled;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    for (int id : {IDC_NEW, IDC_CANCEL, IDC_SAVE, IDC_DELETE, IDC_CONNECT, IDC_SAVED_CONNECTIONS, IDC_HOST_ADDRESS,
                   IDC_USER_NAME, IDC_PASSWORD})
      enabled[id] = Enabled(e.hwnd, id);
    answered = true;
    return IDCANCEL;
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_TRUE(enabled[IDC_NEW]);
  EXPECT_TRUE(enabled[IDC_CANCEL]);
  for (int id : {IDC_SAVE, IDC_DELETE, IDC_CONNECT, IDC_SAVED_CONNECTIONS, IDC_HOST_ADDRESS, IDC_USER_NAME,
                 IDC_PASSWORD})
    EXPECT_FALSE(enabled[id]) << id;
  EXPECT_TRUE(SavedNames().empty());
}

TEST_F(ConnectionDialogTest, OpensOnTheLastSavedConnectionWithoutWritingAnything) {
  Seed("alpha", "alpha.example", "ann", "pa");
  Seed("beta", "beta.example", "bob", "pb");
  std::string before = File();
  Step([&](ModalEvent& e) {
    EXPECT_EQ((std::vector<std::string>{"alpha", "beta"}), ComboEntries(e.hwnd));
    EXPECT_EQ("beta", Selected(e.hwnd));
    EXPECT_EQ("beta.example", ItemText(DialogItem(e, IDC_HOST_ADDRESS)));
    EXPECT_EQ("bob", ItemText(DialogItem(e, IDC_USER_NAME)));
    EXPECT_EQ("pb", ItemText(DialogItem(e, IDC_PASSWORD)));
    EXPECT_TRUE(::GetWindowLong(DialogItem(e, IDC_PASSWORD), GWL_STYLE) & ES_PASSWORD);
    // Loading the fields is no change of the user's.
    EXPECT_FALSE(Enabled(e.hwnd, IDC_SAVE));
    EXPECT_TRUE(Enabled(e.hwnd, IDC_CONNECT));
    EXPECT_TRUE(platform::headless::SnapshotWindow(e.hwnd, SnapshotPath("connection_dialog.png")));
    ClickItem(DialogItem(e, IDC_CONNECT));
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDOK, dialog.DoModal());
  // Untouched details are not questioned and not written.
  EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
  EXPECT_EQ("beta", std::string((LPCTSTR)dialog.GetConnectionName()));
  EXPECT_EQ("beta.example", std::string((LPCTSTR)dialog.m_strHostAddress));
  EXPECT_EQ("bob", std::string((LPCTSTR)dialog.m_strUserName));
  EXPECT_EQ("pb", std::string((LPCTSTR)dialog.m_strPassword));
  EXPECT_EQ(before, File());
}

// With a saved connection shown, Enter at once connects with it; without a saved password the focus is on the
// password, and Enter after typing it connects.
TEST_F(ConnectionDialogTest, EnterConnectsWithTheSavedConnectionShown) {
  const std::pair<const char*, const char*> cases[] = {{"pb", ""}, {"", "typed"}};
  for (const auto& c : cases) {
    const char *saved = c.first, *typed = c.second;
    platform::headless::ResetModalScript();
    Seed("beta", "beta.example", "bob", saved);
    int focused = 0;
    Step([&](ModalEvent&) {
      focused = ::GetDlgCtrlID(::GetFocus());
      platform::headless::TypeText(typed);
      platform::headless::PressKey(VK_RETURN);
    });
    CConnectionDialog dialog(Frame());
    EXPECT_EQ(IDOK, dialog.DoModal()) << saved;
    EXPECT_EQ(*saved ? IDC_CONNECT : IDC_PASSWORD, focused) << saved;
    // No "New Connection" came up.
    EXPECT_EQ(1u, ModalsOfKind("Dialog").size()) << saved;
    EXPECT_EQ("beta", std::string((LPCTSTR)dialog.GetConnectionName())) << saved;
    EXPECT_EQ(std::string(*saved ? saved : typed), std::string((LPCTSTR)dialog.m_strPassword)) << saved;
  }
}

TEST_F(ConnectionDialogTest, NewConnectionConnectsAndIsSavedOnlyWhenTheUserSaysYes) {
  for (INT_PTR answer : {IDYES, IDNO}) {
    platform::headless::ResetModalScript();
    const char* name = answer == IDYES ? "gamma" : "delta";
    Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_NEW)); });
    Step([&](ModalEvent& e) {
      EXPECT_EQ("New Connection", e.caption);
      SetItemText(DialogItem(e, IDC_NEW_NAME), name);
      ClickItem(DialogItem(e, IDC_NEW_YES));
    });
    Step([&](ModalEvent& e) {
      EXPECT_EQ(name, Selected(e.hwnd));
      EXPECT_EQ("localhost", ItemText(DialogItem(e, IDC_HOST_ADDRESS)));
      EXPECT_EQ("root", ItemText(DialogItem(e, IDC_USER_NAME)));
      EXPECT_TRUE(Enabled(e.hwnd, IDC_SAVE));
      EXPECT_TRUE(Enabled(e.hwnd, IDC_DELETE));
      // The password field starts empty: typed in.
      ::SetFocus(DialogItem(e, IDC_PASSWORD));
      ::SendMessage(DialogItem(e, IDC_PASSWORD), EM_SETSEL, 0, -1);
      platform::headless::TypeText("s3cret %s");
    });
    Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_CONNECT)); });
    ScriptModalAnswer("MessageBox", answer);
    CConnectionDialog dialog(Frame());
    EXPECT_EQ(IDOK, dialog.DoModal());
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("You have changed your connection details. Do you want to save changes?", boxes[0].text);
    EXPECT_EQ((UINT)MB_YESNO, boxes[0].flags);
    EXPECT_EQ(name, std::string((LPCTSTR)dialog.GetConnectionName()));
    EXPECT_EQ("localhost", std::string((LPCTSTR)dialog.m_strHostAddress));
    EXPECT_EQ("s3cret %s", std::string((LPCTSTR)dialog.m_strPassword));
  }
  // Only the connection answered with Yes is in the file, its three values in their order, the password as typed.
  EXPECT_EQ((std::vector<std::string>{"gamma"}), SavedNames());
  std::string file = File();
  size_t key = file.find("[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\gamma]");
  ASSERT_NE(std::string::npos, key) << file;
  size_t host = file.find("\"HostAddress\"=\"localhost\"", key);
  size_t password = file.find("\"Password\"=\"s3cret %s\"", key);
  size_t user = file.find("\"UserName\"=\"root\"", key);
  EXPECT_LT(host, password);
  EXPECT_LT(password, user);
  EXPECT_NE(std::string::npos, user) << file;
}

// A new connection starts with an empty password: the one of the connection shown before stays with it, hidden
// behind the mask.
TEST_F(ConnectionDialogTest, ANewConnectionStartsWithAnEmptyPassword) {
  Seed("alpha", "alpha.example", "ann", "pa");
  Step([](ModalEvent& e) {
    EXPECT_EQ("pa", ItemText(DialogItem(e, IDC_PASSWORD)));
    ClickItem(DialogItem(e, IDC_NEW));
  });
  Step([](ModalEvent& e) {
    SetItemText(DialogItem(e, IDC_NEW_NAME), "beta");
    ClickItem(DialogItem(e, IDC_NEW_YES));
  });
  // beta just made, then alpha and beta picked from the list.
  std::vector<std::string> seen;
  auto look = [&](ModalEvent& e) {
    seen.push_back(Selected(e.hwnd) + "|" + ItemText(DialogItem(e, IDC_HOST_ADDRESS)) + "|" +
                   ItemText(DialogItem(e, IDC_PASSWORD)));
  };
  Step([&](ModalEvent& e) {
    look(e);
    PickEntry(e.hwnd, 0);
  });
  Step([&](ModalEvent& e) {
    look(e);
    PickEntry(e.hwnd, 1);
  });
  Step([&](ModalEvent& e) {
    look(e);
    ClickItem(DialogItem(e, IDC_CANCEL));
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ((std::vector<std::string>{"beta|localhost|", "alpha|alpha.example|pa", "beta|localhost|"}), seen);
  EXPECT_EQ(0, platform::headless::PendingModalSteps("Dialog"));
}

// Every label of the dialog shows its whole text in the dialog's font.
TEST_F(ConnectionDialogTest, LabelsShowTheirWholeText) {
  std::vector<std::string> labels;
  Step([&](ModalEvent& e) {
    for (HWND c = ::GetWindow(e.hwnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = {};
      ::GetClassName(c, cls, sizeof cls);
      std::string text = ItemText(c);
      if (strcasecmp(cls, "Static") != 0 || text.empty() || text[0] == '#') continue;
      labels.push_back(text);
      RECT client;
      ::GetClientRect(c, &client);
      HDC dc = ::GetDC(c);
      HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessage(c, WM_GETFONT, 0, 0));
      SIZE size{};
      ::GetTextExtentPoint32(dc, text.c_str(), (int)text.size(), &size);
      ::SelectObject(dc, old);
      ::ReleaseDC(c, dc);
      EXPECT_LE(size.cx, client.right) << text;
    }
    ClickItem(DialogItem(e, IDC_CANCEL));
  });
  CConnectionDialog dialog(Frame());
  dialog.DoModal();
  EXPECT_EQ((std::vector<std::string>{"Saved Connections:", "Host Adress", "UserName", "Password"}), labels);
}

TEST_F(ConnectionDialogTest, EditingMarksTheEntryAndSaveStoresIt) {
  Seed("alpha", "alpha.example", "ann", "pa");
  Step([](ModalEvent& e) {
    ::SetFocus(DialogItem(e, IDC_HOST_ADDRESS));
    platform::headless::PressKey(VK_END);
    platform::headless::TypeText(".org");
  });
  Step([](ModalEvent& e) {
    EXPECT_TRUE(Enabled(e.hwnd, IDC_SAVE));
    ClickItem(DialogItem(e, IDC_SAVE));
  });
  Step([](ModalEvent& e) {
    EXPECT_FALSE(Enabled(e.hwnd, IDC_SAVE));
    ClickItem(DialogItem(e, IDC_CANCEL));
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_NE(std::string::npos, File().find("\"HostAddress\"=\"alpha.example.org\""));
}

// Save, by the mouse or by the keyboard, leaves the focus on a control that takes keys: Tab moves it on and Escape
// closes the dialog.
TEST_F(ConnectionDialogTest, KeysWorkAfterSave) {
  Seed("alpha", "alpha.example", "ann", "pa");
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Save by the keyboard" : "Save by the mouse");
    Step([](ModalEvent& e) {
      ::SetFocus(DialogItem(e, IDC_HOST_ADDRESS));
      platform::headless::PressKey(VK_END);
      platform::headless::TypeText("x");
    });
    Step([byKey](ModalEvent& e) {
      ASSERT_TRUE(Enabled(e.hwnd, IDC_SAVE));
      if (byKey) {
        ::SetFocus(DialogItem(e, IDC_SAVE));
        platform::headless::PressKey(VK_SPACE);
      } else {
        ClickItem(DialogItem(e, IDC_SAVE));
      }
    });
    // Each step runs once the dialog has taken the keys of the one before.
    HWND focus = nullptr;
    bool open = false;
    Step([&focus](ModalEvent& e) {
      EXPECT_FALSE(Enabled(e.hwnd, IDC_SAVE));
      focus = ::GetFocus();
      EXPECT_TRUE(focus && ::IsChild(e.hwnd, focus) && ::IsWindowEnabled(focus));
      platform::headless::PressKey(VK_TAB);
    });
    Step([&focus](ModalEvent&) {
      EXPECT_NE(focus, ::GetFocus()) << "Tab did not move the focus";
      platform::headless::PressKey(VK_ESCAPE);
    });
    Step([&open](ModalEvent& e) {
      open = true;
      ClickItem(DialogItem(e, IDC_CANCEL));
    });
    CConnectionDialog dialog(Frame());
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_FALSE(open) << "Escape did not close the dialog";
    platform::headless::ResetModalScript();
  }
}

TEST_F(ConnectionDialogTest, DeletingSelectsTheNeighbourOrDisablesTheDialog) {
  struct Case {
    std::vector<const char*> seeded;
    int picked;  // -1: the list is not used (the last entry is the one shown)
    std::vector<std::string> left;
    std::string selected;
  };
  const Case cases[] = {
      {{"alpha", "beta", "gamma"}, 0, {"beta", "gamma"}, "gamma"},
      {{"alpha", "beta", "gamma"}, 1, {"alpha", "gamma"}, "alpha"},
      {{"alpha", "beta", "gamma"}, -1, {"alpha", "beta"}, "beta"},
      {{"solo"}, -1, {}, ""},
  };
  for (const Case& c : cases) {
    FreshRegistry();
    platform::headless::ResetModalScript();
    for (const char* name : c.seeded) Seed(name, (std::string(name) + ".host").c_str(), "u", "p");
    std::vector<std::string> entries;
    std::string selected, host;
    bool connectEnabled = true, newEnabled = false;
    Step([&](ModalEvent& e) {
      if (c.picked >= 0) PickEntry(e.hwnd, c.picked);
    });
    Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_DELETE)); });
    ScriptModalAnswer("MessageBox", IDYES);
    Step([&](ModalEvent& e) {
      entries = ComboEntries(e.hwnd);
      selected = Selected(e.hwnd);
      host = ItemText(DialogItem(e, IDC_HOST_ADDRESS));
      connectEnabled = Enabled(e.hwnd, IDC_CONNECT);
      newEnabled = Enabled(e.hwnd, IDC_NEW);
      ClickItem(DialogItem(e, IDC_CANCEL));
    });
    CConnectionDialog dialog(Frame());
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ("Do you really want to delete connection detail", boxes[0].text);
    EXPECT_EQ(c.left, entries) << c.picked;
    EXPECT_EQ(c.left, SavedNames()) << c.picked;
    EXPECT_EQ(c.selected, selected) << c.picked;
    if (!c.selected.empty()) { EXPECT_EQ(c.selected + ".host", host); }
    EXPECT_EQ(!c.left.empty(), connectEnabled);
    EXPECT_TRUE(newEnabled);
  }
}

TEST_F(ConnectionDialogTest, DeleteAnsweredNoKeepsEverything) {
  Seed("alpha", "a", "u", "p");
  std::string before = File();
  Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_DELETE)); });
  ScriptModalAnswer("MessageBox", IDNO);
  Step([](ModalEvent& e) {
    EXPECT_EQ((std::vector<std::string>{"alpha"}), ComboEntries(e.hwnd));
    EXPECT_TRUE(Enabled(e.hwnd, IDC_CONNECT));
    ClickItem(DialogItem(e, IDC_CANCEL));
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  EXPECT_EQ(before, File());
}

TEST_F(ConnectionDialogTest, EmptyBackslashedAndExistingNamesAreRefused) {
  Seed("beta", "b", "u", "p");
  std::string before = File();
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"", "Please enter a name for the connection."},
      {"a\\b", "A connection name cannot contain \"\\\"."},
      {"beta", "A connection with this name already exists."},
      {"BETA", "A connection with this name already exists."},
  };
  for (const Case& c : cases) {
    platform::headless::ResetModalScript();
    std::vector<std::string> entries;
    Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_NEW)); });
    Step([&](ModalEvent& e) {
      SetItemText(DialogItem(e, IDC_NEW_NAME), c.name);
      ClickItem(DialogItem(e, IDC_NEW_YES));
    });
    Step([&](ModalEvent& e) {
      entries = ComboEntries(e.hwnd);
      // Save, had the name been taken, would write under the refused key.
      EXPECT_FALSE(Enabled(e.hwnd, IDC_SAVE));
      ClickItem(DialogItem(e, IDC_CONNECT));
    });
    CConnectionDialog dialog(Frame());
    EXPECT_EQ(IDOK, dialog.DoModal());
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size()) << c.name;
    EXPECT_EQ(c.message, boxes[0].text);
    EXPECT_EQ((std::vector<std::string>{"beta"}), entries);
    EXPECT_EQ("beta", std::string((LPCTSTR)dialog.GetConnectionName()));
  }
  EXPECT_EQ(before, File());
}

TEST_F(ConnectionDialogTest, AHundredThousandSavedConnectionsAreAllListed) {
  // Written into the file at once: saving them one by one would rewrite the file each time.
  std::string text = File();
  char line[128];
  for (int i = 0; i < 100000; ++i) {
    snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\c%06d]\n\"HostAddress\"=\"h%d\"\n",
             i, i);
    text += line;
  }
  std::ofstream(registry, std::ios::binary | std::ios::trunc) << text;
  Step([&](ModalEvent& e) {
    // The names come in slices between the dialog's messages.
    HWND combo = ::GetDlgItem(e.hwnd, IDC_SAVED_CONNECTIONS);
    platform::headless::PumpUntil([&] { return ::SendMessage(combo, CB_GETCOUNT, 0, 0) >= 100000; }, 300000);
    std::vector<std::string> entries = ComboEntries(e.hwnd);
    ASSERT_EQ(100000u, entries.size());
    EXPECT_EQ("c000000", entries.front());
    EXPECT_EQ("c050000", entries[50000]);
    EXPECT_EQ("c099999", Selected(e.hwnd));
    EXPECT_EQ("h99999", ItemText(DialogItem(e, IDC_HOST_ADDRESS)));
    ClickItem(DialogItem(e, IDC_CANCEL));
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

// Many saved connections are listed a slice at a time between the dialog's other messages: the dialog shows the
// last connection's details at once, no message lists more than a slice, the last entry is selected once all are
// listed, and a command acts on the whole list (the rest is listed first).
TEST_F(ConnectionDialogTest, ManySavedConnectionsAreListedInSlicesBetweenMessages) {
  std::string text = File();
  char line[128];
  const int total = 5 * (int)CConnectionDialog::kNamesPerSlice + 7;
  for (int i = 0; i < total; ++i) {
    snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\c%06d]\n\"HostAddress\"=\"h%d\"\n",
             i, i);
    text += line;
  }
  std::ofstream(registry, std::ios::binary | std::ios::trunc) << text;
  for (bool interrupt : {false, true}) {
    CConnectionDialog dialog(Frame());
    ASSERT_TRUE(dialog.Create(IDD_CONNECTION, Frame()));
    HWND combo = ::GetDlgItem(dialog.m_hWnd, IDC_SAVED_CONNECTIONS);
    auto count = [&] { return (int)::SendMessage(combo, CB_GETCOUNT, 0, 0); };
    EXPECT_EQ((int)CConnectionDialog::kNamesPerSlice, count());
    EXPECT_EQ("h" + std::to_string(total - 1), ItemText(::GetDlgItem(dialog.m_hWnd, IDC_HOST_ADDRESS)));
    if (interrupt) {
      // A change of the details while names are still to come: the whole list first, then the change counts.
      ::SetWindowText(::GetDlgItem(dialog.m_hWnd, IDC_USER_NAME), "someone");
      EXPECT_EQ(total, count());
      EXPECT_TRUE(Enabled(dialog.m_hWnd, IDC_SAVE));
    }
    int most = 0, messages = 0;
    MSG msg;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    for (int before = count(); before < total && std::chrono::steady_clock::now() < deadline;) {
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      ++messages;
      most = std::max(most, count() - before);
      before = count();
    }
    ASSERT_EQ(total, count());
    EXPECT_LE(most, (int)CConnectionDialog::kNamesPerSlice);
    EXPECT_EQ("c000000", ComboEntries(dialog.m_hWnd).front());
    EXPECT_EQ("c" + std::string(6 - std::to_string(total - 1).size(), '0') + std::to_string(total - 1),
              Selected(dialog.m_hWnd));
    dialog.DestroyWindow();
  }
}

// Another process saves a connection whose name sorts among those already listed while the dialog fills a long
// list: the list still ends with the name whose details the fields show, selected, and Delete takes that
// connection and nothing else from the file.
TEST_F(ConnectionDialogTest, AConnectionSavedElsewhereWhileTheListFillsMovesNothingDeleteTakes) {
  std::string text = File();
  char line[128];
  const int total = 3 * (int)CConnectionDialog::kNamesPerSlice;
  std::vector<std::string> names;
  for (int i = 0; i < total; ++i) {
    snprintf(line, sizeof line, "c%06d", i);
    names.push_back(line);
    text += "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\" + names.back() + "]\n\"HostAddress\"=\"h" +
            std::to_string(i) + "\"\n";
  }
  text += "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\last]\n\"HostAddress\"=\"the last\"\n";
  std::ofstream(registry, std::ios::binary | std::ios::trunc) << text;
  const char* build = std::getenv("VXA_BUILD_DIR");
  const std::string tool = "echo p | env VXA_REGISTRY_FILE=" + registry + " " + (build ? build : ".") +
                           "/acdclient/ui/tools/vxa-save-connection --password-stdin ";

  CConnectionDialog dialog(Frame());
  ASSERT_TRUE(dialog.Create(IDD_CONNECTION, Frame()));
  HWND combo = ::GetDlgItem(dialog.m_hWnd, IDC_SAVED_CONNECTIONS);
  auto count = [&] { return (int)::SendMessage(combo, CB_GETCOUNT, 0, 0); };
  ASSERT_LT(count(), total);
  // Before the names listed so far, and (a second one) after the last name of all.
  ASSERT_EQ(0, std::system((tool + "c000100x 10.0.0.1 u >/dev/null").c_str()));
  ASSERT_EQ(0, std::system((tool + "zulu 10.0.0.2 u >/dev/null").c_str()));
  platform::headless::PumpUntil([&] { return !dialog.IsLoadingNames(); }, 300000);
  std::vector<std::string> entries = ComboEntries(dialog.m_hWnd);
  // The name before the listed place came too late for the list; the one after it is listed.
  std::vector<std::string> listed = names;
  listed.push_back("last");
  listed.push_back("zulu");
  EXPECT_EQ(listed, entries);
  EXPECT_EQ("last", Selected(dialog.m_hWnd));
  EXPECT_EQ("the last", ItemText(::GetDlgItem(dialog.m_hWnd, IDC_HOST_ADDRESS)));

  dialog.ShowWindow(SW_SHOW);
  ScriptModalAnswer("MessageBox", IDYES);
  ClickItem(::GetDlgItem(dialog.m_hWnd, IDC_DELETE));
  platform::headless::PumpUntil([&] { return count() < (int)entries.size(); }, 20000);
  listed.erase(listed.end() - 2);
  EXPECT_EQ(listed, ComboEntries(dialog.m_hWnd));
  std::vector<std::string> saved = names;
  saved.insert(saved.begin() + 101, "c000100x");
  saved.push_back("zulu");
  EXPECT_EQ(saved, SavedNames());
  dialog.DestroyWindow();
}

// A save that cannot be written is told while the dialog is open, and the entry stays unsaved with Save at hand.
TEST_F(ConnectionDialogTest, ASaveThatFailsIsToldAtOnceAndLeavesTheEntryUnsaved) {
  Seed("alpha", "a", "u", "p");
  // A file below a file: neither it nor its lock can be made.
  platform::RegistryStore::Instance().SetFile(registry + "/below");
  std::vector<ModalEvent> boxesWhileOpen;
  bool saveEnabled = false;
  Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_NEW)); });
  Step([](ModalEvent& e) {
    SetItemText(DialogItem(e, IDC_NEW_NAME), "beta");
    ClickItem(DialogItem(e, IDC_NEW_YES));
  });
  ScriptModalAnswer("MessageBox", IDOK);
  Step([](ModalEvent& e) { ClickItem(DialogItem(e, IDC_SAVE)); });
  Step([&](ModalEvent& e) {
    boxesWhileOpen = ModalsOfKind("MessageBox");
    saveEnabled = Enabled(e.hwnd, IDC_SAVE);
    ClickItem(DialogItem(e, IDC_CANCEL));
  });
  CConnectionDialog dialog(Frame());
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  platform::RegistryStore::Instance().SetFile(registry);
  ASSERT_EQ(1u, boxesWhileOpen.size());
  EXPECT_NE(std::string::npos, boxesWhileOpen[0].text.find("\"beta\" could not be saved to " + registry + "/below"))
      << boxesWhileOpen[0].text;
  EXPECT_NE(std::string::npos, boxesWhileOpen[0].text.find("the folder " + registry + " cannot be written (Not a"))
      << boxesWhileOpen[0].text;
  EXPECT_TRUE(saveEnabled);
  // Told once: the program's own report after the dialog has nothing more to say.
  std::string file, reason;
  EXPECT_FALSE(platform::RegistryStore::Instance().TakeWriteFailure(file, reason));
}

// A settings file with a byte-order mark and "\r\n" line ends lists every connection; a damaged one lists all but
// the damaged connection, and a box tells the user what was left out and where the file as it was is kept.
TEST_F(ConnectionDialogTest, ADamagedSettingsFileLosesOnlyItsDamagedPartAndTheUserIsTold) {
  const std::string k = "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\";
  struct Case {
    std::string text;
    std::vector<std::string> listed;
    bool told;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF" + k + "alpha]\r\n\"HostAddress\"=\"a\"\r\n" + k + "beta]\r\n\"HostAddress\"=\"b\"\r\n",
       {"alpha", "beta"},
       false},
      {k + "alpha]\n\"HostAddress\"=\"a\"\n" + k + "broken]\n\"HostAddress\"=\"unterminated\n" + k +
           "gamma]\n\"HostAddress\"=\"g\"\n",
       {"alpha", "gamma"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::ofstream(registry, std::ios::binary | std::ios::trunc) << c.text;
    platform::headless::ResetModalScript();
    ScriptModalAnswer("MessageBox", IDOK);
    std::vector<std::string> entries;
    Step([&](ModalEvent& e) {
      entries = ComboEntries(e.hwnd);
      ClickItem(DialogItem(e, IDC_CANCEL));
    });
    CConnectionDialog dialog(Frame(), ReportSetAsideSettings);
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(c.listed, entries);
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(c.told ? 1u : 0u, boxes.size());
    if (!c.told) continue;
    const std::string& text = boxes[0].text;
    EXPECT_NE(std::string::npos, text.find("line 4 " + k + "broken]")) << text;
    const std::string keptAs = "kept unchanged as ";
    const size_t at = text.find(keptAs), end = text.find(". To get", at);
    ASSERT_NE(std::string::npos, end) << text;
    const std::string aside = text.substr(at + keptAs.size(), end - at - keptAs.size());
    std::ifstream in(aside, std::ios::binary);
    std::stringstream original;
    original << in.rdbuf();
    EXPECT_EQ(c.text, original.str()) << aside;
    std::remove(aside.c_str());
  }
}
