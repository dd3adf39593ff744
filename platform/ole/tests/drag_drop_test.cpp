/*
 * Tests drag and drop between two windows on a headless screen. The fixture places a source and a
 * target window side by side and registers a recording drop target; Drag presses the mouse in the
 * source and runs the drag, while a script set beforehand supplies the input or a direct answer.
 * The target notes its calls in order, and the tests compare that list, the dropped bytes and the
 * resulting effect. The script must be set before Drag, because DoDragDrop returns only when the
 * drag has ended.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/core/wnd.h"
#include "platform/ole/drag_drop.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

// Registering the same name again gives the same id, so source and target agree without sharing a
// variable.
CLIPFORMAT Format() { return (CLIPFORMAT)RegisterClipboardFormat("VXA drag test"); }

// Accepts the test format with the move effect and records each call.
class CRecordingTarget : public COleDropTarget {
public:
  std::vector<std::string> calls;
  std::string dropped;
  CPoint lastPoint;
  // Makes the target unregister itself from inside its own callback, the hardest moment for the
  // drag code that is calling it.
  bool revokeOnOver = false;
  // A window to close once the target is entered; null closes nothing.
  HWND closeOnEnter = nullptr;
  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* data, DWORD, CPoint point) override {
    calls.push_back("enter");
    // Posted, not sent, so the window closes when the message is handled later and not inside this
    // callback.
    if (closeOnEnter) ::PostMessage(closeOnEnter, WM_CLOSE, 0, 0);
    lastPoint = point;
    // Also checks that the window passed in is the registered one. Both effects are offered, so
    // the source's allowed effects decide which remain.
    return data->IsDataAvailable(Format()) && pWnd->m_hWnd == m_hWnd ? DROPEFFECT_MOVE | DROPEFFECT_COPY
                                                                       : DROPEFFECT_NONE;
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD, CPoint point) override {
    calls.push_back("over");
    lastPoint = point;
    if (revokeOnOver) Revoke();
    return data->IsDataAvailable(Format()) ? DROPEFFECT_MOVE | DROPEFFECT_COPY : DROPEFFECT_NONE;
  }
  void OnDragLeave(CWnd*) override { calls.push_back("leave"); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT, CPoint point) override {
    calls.push_back("drop");
    lastPoint = point;
    // The handle is this method's to free once the bytes are copied.
    HGLOBAL h = data->GetGlobalData(Format());
    if (!h) return FALSE;
    // The block has no terminating zero, so the length must come from GlobalSize.
    dropped.assign((const char*)GlobalLock(h), GlobalSize(h));
    GlobalUnlock(h);
    GlobalFree(h);
    return TRUE;
  }
};

// Holds the windows and the target of one test; SetUp and TearDown also reset the modal script, so
// a script left over from one test cannot answer the drag of the next.
class DragDropTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(800, 600);
    platform::headless::ResetModalScript();
    LPCTSTR cls = AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1));
    source.CreateEx(0, cls, "source", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr);
    // The target covers x 300 to 499 and y 0 to 199 on the screen, which leaves a gap of 100 after
    // the source. A screen point (360, 60) is therefore (60, 60) in the target.
    target.CreateEx(0, cls, "target", WS_POPUP | WS_VISIBLE, 300, 0, 200, 200, nullptr, nullptr);
    ASSERT_TRUE(drop.Register(&target));
    // Handles the messages of window creation now, so that they do not mix with those of the drag.
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    // Comes before the target window is destroyed, and also runs when a test has already revoked
    // the target.
    drop.Revoke();
    // A test may have closed the source during a drag.
    if (source.m_hWnd) source.DestroyWindow();
    target.DestroyWindow();
    platform::headless::ResetModalScript();
  }
  // A source holding "payload" under the test format, dragged from the middle of the source window.
  DROPEFFECT Drag(DWORD effects = DROPEFFECT_MOVE) {
    platform::headless::MoveMouse(source.m_hWnd, POINT{100, 100});
    // The button must be down before the drag begins, since releasing it is what ends a drag with
    // a drop.
    platform::headless::MouseDown(POINT{100, 100});
    platform::headless::PumpUntilIdle();
    COleDataSource data;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 7);
    std::memcpy(GlobalLock(h), "payload", 7);
    GlobalUnlock(h);
    // The data source takes over the block, so it is not freed here.
    data.CacheGlobalData(Format(), h);
    return data.DoDragDrop(effects);
  }
  // Runs act when the drag starts and leaves it unanswered, so the input that act queued decides
  // the outcome and the returned 0 does not.
  static void Script(std::function<void()> act) {
    platform::headless::ScriptModal("Drag", [act](platform::headless::ModalEvent&, bool& answered) {
      act();
      answered = false;
      return (LRESULT)0;
    });
  }
  CWnd source, target;
  CRecordingTarget drop;
};

}  // namespace

TEST_F(DragDropTest, ScriptedMovesEnterMoveOverAndDropWithTheData) {
  Script([] {
    platform::headless::MoveMouse(POINT{350, 50});
    platform::headless::MoveMouse(POINT{360, 60});
    platform::headless::MouseUp(POINT{360, 60});
  });
  EXPECT_EQ(Drag(), (DROPEFFECT)DROPEFFECT_MOVE);  // COPY is not allowed by the source
  EXPECT_EQ(drop.calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(drop.dropped, "payload");
  // Targets get client coordinates: (360, 60) less the window's origin (300, 0). The log checked
  // below keeps the screen point.
  EXPECT_EQ(drop.lastPoint, CPoint(60, 60));
  auto log = platform::headless::ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].kind, "Drag");
  EXPECT_EQ(log[0].result, (LRESULT)DROPEFFECT_MOVE);
  EXPECT_EQ(CPoint(log[0].point), CPoint(360, 60));
}

// Runs a table of endings without a drop, one after another on the same fixture, so the loop must
// put windows, keys and button back in order between cases.
TEST_F(DragDropTest, EscapeAndOtherEndingsLeaveTheTarget) {
  struct Case {
    const char* name;
    std::function<void(CWnd& source)> act;
    std::vector<std::string> calls;
  } cases[] = {
      {"escape over the target",
       [](CWnd&) {
         platform::headless::MoveMouse(POINT{350, 50});
         platform::headless::KeyDown(VK_ESCAPE);
       },
       {"enter", "leave"}},
      {"moving off the target (a key between the moves keeps them apart), then releasing",
       [](CWnd&) {
         platform::headless::MoveMouse(POINT{350, 50});
         platform::headless::KeyDown(VK_SHIFT);
         // This point is outside both windows: the target ends at x 499 and y 199.
         platform::headless::MoveMouse(POINT{600, 400});
         platform::headless::MouseUp(POINT{600, 400});
         platform::headless::KeyUp(VK_SHIFT);
       },
       {"enter", "over", "leave"}},
      {"the source window goes away (closed when the target is entered)",
       [](CWnd&) {
         platform::headless::MoveMouse(POINT{350, 50});
         platform::headless::KeyDown(VK_SHIFT);
         platform::headless::MouseUp(POINT{350, 50});
         platform::headless::KeyUp(VK_SHIFT);
       },
       {"enter", "leave"}},
      {"no input at all (headless)", [](CWnd&) {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drop.calls.clear();
    // The case that closes the source destroys its window, and the next case needs one again.
    if (!source.m_hWnd)
      source.CreateEx(0, AfxRegisterWndClass(0), "source", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr);
    CWnd* src = &source;
    // The case is recognised by its name, so the words "goes away" must stay in that text and
    // appear in no other.
    drop.closeOnEnter = std::string(c.name).find("goes away") != std::string::npos ? source.m_hWnd : nullptr;
    Script([src, act = c.act] { act(*src); });
    EXPECT_EQ(Drag(), (DROPEFFECT)DROPEFFECT_NONE);
    // A key may repeat the over call; what matters is the order of distinct calls.
    std::vector<std::string> calls = drop.calls;
    // Only neighbouring repeats are merged: enter, over, over, leave becomes enter, over, leave,
    // while a second enter after a leave would still show.
    calls.erase(std::unique(calls.begin(), calls.end()), calls.end());
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(drop.dropped.empty());
    // Some cases end with Escape or the button still down; releasing both keeps that state out of
    // the next case.
    platform::headless::KeyUp(VK_ESCAPE);
    platform::headless::MouseUp(POINT{600, 400});
    platform::headless::PumpUntilIdle();
  }
}

// Here the script answers the drag itself: the point says where it ends, and TRUE or FALSE whether
// it drops or cancels. The target still sees enter and over first.
TEST_F(DragDropTest, PlainAnswersDropOrCancelAtTheirPoint) {
  platform::headless::ScriptModal("Drag", [](platform::headless::ModalEvent& e, bool& answered) {
    e.point = POINT{400, 100};
    answered = true;
    return (LRESULT)TRUE;
  });
  // Source and target both allow the two effects, so both come back; the result is not narrowed to
  // one.
  EXPECT_EQ(Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE), (DROPEFFECT)(DROPEFFECT_COPY | DROPEFFECT_MOVE));
  EXPECT_EQ(drop.calls, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(drop.lastPoint, CPoint(100, 100));

  drop.calls.clear();
  platform::headless::ScriptModal("Drag", [](platform::headless::ModalEvent& e, bool& answered) {
    e.point = POINT{400, 100};
    answered = true;
    return (LRESULT)FALSE;
  });
  EXPECT_EQ(Drag(), (DROPEFFECT)DROPEFFECT_NONE);
  EXPECT_EQ(drop.calls, (std::vector<std::string>{"enter", "over", "leave"}));
}

TEST_F(DragDropTest, RevokedTargetsAreNeverCalled) {
  CRecordingTarget second;
  EXPECT_FALSE(second.Register(&target));  // one target per window
  drop.revokeOnOver = true;  // revokes itself during the drag
  Script([] {
    platform::headless::MoveMouse(POINT{350, 50});
    platform::headless::MoveMouse(POINT{360, 50});
    platform::headless::MoveMouse(POINT{370, 50});
    platform::headless::MouseUp(POINT{370, 50});
  });
  EXPECT_EQ(Drag(), (DROPEFFECT)DROPEFFECT_NONE);
  // After revoking itself in the over call the target gets neither leave nor drop, though the
  // script goes on to release over its window.
  EXPECT_EQ(drop.calls, (std::vector<std::string>{"enter", "over"}));

  // Revoked before the drag: nothing at all; the window may then take another target.
  drop.calls.clear();
  // Succeeds because the first target gave up the window during the drag above.
  EXPECT_TRUE(second.Register(&target));
  second.Revoke();
  Script([] {
    platform::headless::MoveMouse(POINT{350, 50});
    platform::headless::MouseUp(POINT{350, 50});
  });
  EXPECT_EQ(Drag(), (DROPEFFECT)DROPEFFECT_NONE);
  EXPECT_TRUE(drop.calls.empty());
  EXPECT_TRUE(second.calls.empty());
}

TEST(ComTest, InitialisationCountsPerThread) {
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
  CoUninitialize();
  CoUninitialize();
  // S_OK instead of S_FALSE shows that the two calls above brought the count back to zero.
  EXPECT_EQ(CoInitialize(nullptr), S_OK);
  CoUninitialize();
}

TEST(CoCreateGuidTest, MakesDistinctVersion4Guids) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; i++) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    // The top four bits of Data3 hold the version: 0x4ABC >> 12 is 4. The next check wants the top
    // two bits of Data4[0] to be 10, so that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(g.Data3 >> 12, 4);
    EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
    // The raw bytes serve as the key, which spares an ordering for GUID.
    seen.insert(std::string((const char*)&g, sizeof g));
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
  GUID a{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}, b = a;
  EXPECT_TRUE(a == b);
  // Changes only the last byte, so a comparison that stopped early would miss it.
  b.Data4[7] = 0;
  EXPECT_TRUE(a != b);
}
