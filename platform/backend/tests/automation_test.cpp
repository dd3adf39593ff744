// The automation channel driven from another thread through its socket, as another process drives a program: the
// requests reach the user-interface thread while it runs its own loop (and a modal loop), input arrives as input,
// idle waits for what was posted, and windows answer queries about what they draw.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "platform/backend/automation.h"
#include "platform/backend/automation_client.h"
#include "platform/backend/headless.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

using Words = std::vector<std::string>;

// What the window procedure below has recorded. The test body reads it only after Drive or
// MessageBox has returned, on the thread that dispatches the messages, so it needs no lock.
struct Seen {
  std::vector<UINT> messages;
  POINT click{-1, -1};
  std::string typed;
  int posted = 0;
  std::vector<HWND> painted;
};
Seen g_seen;

// Serves the top window and both children alike, so only the painted list tells which window a
// message reached.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // The casts through short keep the sign of a coordinate left of or above the client area;
      // LOWORD alone would turn -1 into 65535.
      g_seen.click = POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)};
      g_seen.messages.push_back(message);
      return 0;
    case WM_KEYDOWN:
      g_seen.messages.push_back(message);
      return 0;
    case WM_CHAR:
      // One message adds one byte, so a character outside ASCII shows up whole in typed only when
      // its UTF-8 bytes arrive in order, one WM_CHAR for each.
      g_seen.typed += (char)wParam;
      return 0;
    case WM_PAINT: {
      // BeginPaint validates the update region; without it the window would stay invalid and
      // WM_PAINT would keep coming.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      g_seen.painted.push_back(hwnd);
      return 0;
    }
    case WM_APP:
      // A chain of posted messages: idle must wait for its end.
      if (++g_seen.posted < 50) PostMessage(hwnd, WM_APP, 0, 0);
      return 0;
  }
  // The number of this message comes from a call, so it cannot be a case label in the switch
  // above.
  if (message == platform::AutomationQueryMessage()) {
    auto* q = reinterpret_cast<platform::AutomationQuery*>(lParam);
    if (q->words.empty() || q->words[0] != "echo") return FALSE;
    // Answers with the words after "echo" in reverse order: rend() - 1 stops short of the first
    // word, so {echo, a, b c} gives {b c, a}. The reversal shows that the window made the answer.
    q->answer.assign(q->words.rbegin(), q->words.rend() - 1);
    return TRUE;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class AutomationTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    WNDCLASS wc{};
    wc.lpfnWndProc = RecordingProc;
    wc.lpszClassName = "VxaAutomationTest";
    RegisterClass(&wc);
    // The record is global and outlives a test, so it is cleared before the windows exist and can
    // add to it.
    g_seen = Seen{};
    top = CreateWindowEx(0, "VxaAutomationTest", "Top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 300, 200, nullptr,
                         nullptr, nullptr, nullptr);
    child = CreateWindowEx(0, "VxaAutomationTest", "Child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 50, top, (HMENU)7,
                           nullptr, nullptr);
    // Shares its class and title with the other child but lacks WS_VISIBLE and has id 8, so
    // searches must tell the two apart by order, visibility or id.
    hidden = CreateWindowEx(0, "VxaAutomationTest", "Child", WS_CHILD, 10, 70, 100, 50, top, (HMENU)8, nullptr,
                            nullptr);
    socket = "/tmp/vxa-automation-test-" + std::to_string(getpid());
    ASSERT_TRUE(platform::StartAutomation(socket));
    ASSERT_TRUE(platform::AutomationActive());
    ASSERT_FALSE(platform::ModalLoopsEndWhenIdle());
  }
  void TearDown() override {
    // The channel stops while the windows still exist; after that its socket file must be gone
    // from the disk.
    platform::StopAutomation();
    EXPECT_FALSE(platform::AutomationActive());
    EXPECT_NE(0, access(socket.c_str(), F_OK));
    DestroyWindow(top);
  }
  // Runs the client on a thread of its own while this (the user-interface) thread runs a message loop.
  void Drive(const std::function<void(platform::AutomationClient&)>& script) {
    std::atomic<bool> done{false};
    std::thread client([&] {
      platform::AutomationClient c;
      if (c.Connect(socket)) script(c);
      else ADD_FAILURE() << "no connection";
      // The flag is set before the message is posted. The other way round, the loop could take
      // WM_NULL, still see done as false and block in GetMessage with nothing left to wake it.
      done = true;
      PostMessage(top, WM_NULL, 0, 0);
    });
    MSG msg;
    while (!done && GetMessage(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    client.join();
  }
  // Handles are compared as text, so this must match the channel's own spelling: 0x, then
  // lowercase digits without padding.
  static std::string Hex(HWND h) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%llx", (unsigned long long)(uintptr_t)h);
    return b;
  }
  HWND top = nullptr, child = nullptr, hidden = nullptr;
  std::string socket;
};

}  // namespace

TEST(AutomationLineTest, WordsQuoteAndSplitBack) {
  const Words cases[] = {{"find", "class=X", "text=two words"},
                         {"type", "a \"quoted\" \\ back\nslash\ttab"},
                         {"ok", "", "é", "0x10"}};
  for (const Words& words : cases) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + platform::QuoteAutomationWord(w);
    // A request is one line, so a newline inside a word has to be escaped, not written as it is.
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(platform::SplitAutomationLine(line), words) << line;
  }
  // Runs of spaces, also at the ends, make no empty words, and a quote may open in the middle of a
  // word, as after text=.
  EXPECT_EQ(platform::SplitAutomationLine(" find  text=\"Connect to\" id=3 "), (Words{"find", "text=Connect to", "id=3"}));
}

TEST_F(AutomationTest, FindsWindowsReadsThemAndAnswersErrors) {
  Drive([&](platform::AutomationClient& c) {
    EXPECT_EQ(c.Request({"ping"}), Words{"ok"});
    EXPECT_EQ(c.Value({"find", "text=Top"}), Hex(top));
    EXPECT_EQ(c.Value({"find", "class=VxaAutomationTest", "text=Child"}), Hex(child));
    // nth counts from 0 in the order of the matches: 0 is the shown child, 1 the hidden one.
    EXPECT_EQ(c.Value({"find", "text=Child", "nth=1"}), Hex(hidden));
    EXPECT_EQ(c.Value({"find", "in=" + Hex(top), "id=8"}), Hex(hidden));
    // The visible filter applies before nth counts, which leaves one match at index 0 and none at
    // 1.
    EXPECT_EQ(c.Request({"find", "text=Child", "visible", "nth=1"}), (Words{"error", "no window"}));
    EXPECT_EQ(c.Request({"children", Hex(top)}), (Words{"ok", Hex(child), Hex(hidden)}));
    EXPECT_EQ(c.Request({"text", Hex(child)}), (Words{"ok", "Child"}));
    Words info;
    ASSERT_TRUE(c.Ok({"info", Hex(hidden)}, &info));
    // Guards the indexing up to info[6]. A failed ASSERT returns from this lambda only, so Drive
    // still ends its loop and joins the thread.
    ASSERT_GE(info.size(), 7u);
    EXPECT_EQ(info[0], "VxaAutomationTest");
    EXPECT_EQ(info[2], "8");
    EXPECT_EQ(info[4], "0");  // not visible
    EXPECT_EQ(info[6], Hex(top));
    EXPECT_EQ(c.Request({"query", Hex(child), "echo", "a", "b c"}), (Words{"ok", "b c", "a"}));
    // Failures say so and the channel goes on.
    EXPECT_EQ(c.Request({"query", Hex(child), "what"}), (Words{"error", "not answered"}));
    EXPECT_EQ(c.Request({"text", "0x1234"}), (Words{"error", "no such window"}));
    EXPECT_EQ(c.Request({"frobnicate", Hex(top)}), (Words{"error", "unknown request frobnicate"}));
    EXPECT_EQ(c.Request({"key", "NOSUCHKEY"}), (Words{"error", "unknown key NOSUCHKEY"}));
    EXPECT_EQ(c.Request({"click", Hex(top), "x", "1"})[0], "error");
    EXPECT_EQ(c.Request({"find", "color=red"})[0], "error");
    EXPECT_EQ(c.Request({"ping"}), Words{"ok"});
  });
}

TEST_F(AutomationTest, InputArrivesAsInputAndIdleWaitsForWhatWasPosted) {
  Drive([&](platform::AutomationClient& c) {
    EXPECT_EQ(c.Request({"click", Hex(child), "12", "9"}), Words{"ok"});
    EXPECT_EQ(c.Request({"idle"}), Words{"ok"});
  });
  EXPECT_EQ(g_seen.click.x, 12);
  EXPECT_EQ(g_seen.click.y, 9);
  // Keyboard input goes to the window with the focus, so the child takes it before the key and the
  // text are sent.
  SetFocus(child);
  Drive([&](platform::AutomationClient& c) {
    EXPECT_EQ(c.Request({"key", "DOWN"}), Words{"ok"});
    EXPECT_EQ(c.Request({"type", "hé"}), Words{"ok"});
    // The first of 50 messages: the handler posts the next one while its count is below 50, so it
    // posts 49 more.
    EXPECT_EQ(c.Request({"post", Hex(child), std::to_string(WM_APP), "0", "0"}), Words{"ok"});
    EXPECT_EQ(c.Request({"idle"}), Words{"ok"});
    // Read after idle: the whole chain of posted messages has run.
    EXPECT_EQ(c.Request({"send", Hex(child), std::to_string(WM_GETTEXTLENGTH), "0", "0"}), (Words{"ok", "5"}));
  });
  EXPECT_EQ(g_seen.posted, 50);
  EXPECT_EQ(g_seen.typed, "hé");
  EXPECT_NE(std::find(g_seen.messages.begin(), g_seen.messages.end(), (UINT)WM_KEYDOWN), g_seen.messages.end());
}

TEST_F(AutomationTest, ARedrawPaintsTheWindowAndItsShownChildrenAtOnce) {
  // Lets the paints left from creating the windows finish, so that after the clear the list holds
  // only what redraw causes.
  Drive([&](platform::AutomationClient& c) { EXPECT_EQ(c.Request({"idle"}), Words{"ok"}); });
  g_seen.painted.clear();
  Drive([&](platform::AutomationClient& c) {
    EXPECT_EQ(c.Request({"redraw", Hex(top)}), Words{"ok"});
    EXPECT_EQ(c.Request({"redraw"})[0], "error");
  });
  // The parent paints before its child, each once, and the hidden child does not paint.
  EXPECT_EQ(g_seen.painted, (std::vector<HWND>{top, child}));
}

TEST_F(AutomationTest, AModalLoopWaitsForTheClientAndASnapshotIsWritten) {
  std::string png = "/tmp/vxa-automation-test-" + std::to_string(getpid()) + ".png";
  std::atomic<bool> answered{false};
  // Drive is not used here, because MessageBox runs its own loop on this thread and returns only
  // when the box is answered.
  std::thread client([&] {
    platform::AutomationClient c;
    ASSERT_TRUE(c.Connect(socket));
    // The message box waits (headless loops would end it at once without the channel).
    std::string box;
    for (int i = 0; i < 6000 && box.empty(); ++i) {  // a minute at most: only a hang fails
      box = c.Value({"find", "text=Question", "visible"});
      if (box.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(c.Request({"idle"}), Words{"ok"});
    EXPECT_EQ(c.Request({"snapshot", box, png}), Words{"ok"});
    // The button is looked up with and without the mnemonic mark in its caption.
    std::string no = c.Value({"find", "in=" + box, "text=&No"});
    if (no.empty()) no = c.Value({"find", "in=" + box, "text=No"});
    ASSERT_FALSE(no.empty());
    EXPECT_EQ(c.Request({"click", no, "3", "3"}), Words{"ok"});
    // Reached only when no ASSERT above has left the lambda early, so it shows that the client got
    // as far as clicking No.
    answered = true;
  });
  int result = MessageBox(top, "Go on?", "Question", MB_YESNO);
  client.join();
  EXPECT_TRUE(answered);
  EXPECT_EQ(result, IDNO);
  FILE* f = std::fopen(png.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char header[8] = {};
  EXPECT_EQ(std::fread(header, 1, 8, f), 8u);
  std::fclose(f);
  // The PNG signature has the letters PNG in its bytes 1 to 3, after a first byte that is not
  // ASCII.
  EXPECT_EQ(header[1], 'P');
  unlink(png.c_str());
}
