/*
 * Checks the backend that keeps its screen in memory: window pixels, the stacked screen, drawing
 * on the screen's DC, the clipboard, timers on a virtual clock, scripted modal answers and the
 * wait for messages. A fixture sets up a 1024 by 768 screen and a window class filled with the
 * button-face colour, and the expected numbers below rest on both. The drawing tests create a
 * window, pump until idle so that it is painted, then read pixels from the window itself or from a
 * PNG of the whole screen. The last test puts a display of its own in place of the fixture's.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <chrono>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/print/printer.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/screen_overlay.h"
#include "platform/window/window.h"

namespace {

// Each test starts with the headless backend selected again, whatever the test before it
// installed. TearDown undoes what would reach the next test: the virtual clock, the window in top
// and any modal steps left over. Windows other than top are the test's own to destroy.
class HeadlessTest : public ::testing::Test {
protected:
  void SetUp() override {
    backend = &platform::UseHeadlessBackend(1024, 768);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "VxaHeadless";
    // A class brush may be a system colour's index plus one, so that index 0 is not taken for no
    // brush. DefWindowProc erases with it, which is why untouched pixels are expected to be
    // COLOR_BTNFACE.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    RegisterClass(&wc);
  }
  void TearDown() override {
    platform::DisableVirtualClock();
    if (IsWindow(top)) DestroyWindow(top);
    platform::headless::ResetModalScript();
  }
  platform::HeadlessBackend* backend = nullptr;
  HWND top = nullptr;
};

}  // namespace

TEST_F(HeadlessTest, VirtualScreenTopLevelStateAndSurfaces) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  top = CreateWindowEx(0, "VxaHeadless", "t", WS_POPUP | WS_VISIBLE, 10, 20, 100, 50, nullptr, nullptr, nullptr, nullptr);
  RECT r;
  bool visible = false;
  ASSERT_TRUE(backend->TopLevelState(top, &r, &visible));
  EXPECT_TRUE(visible);
  EXPECT_EQ(r.left, 10);
  // The window is made from a position and a size, the state is a rectangle: 20 + 50 = 70.
  EXPECT_EQ(r.bottom, 70);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(platform::headless::GetWindowPixel(top, POINT{50, 25}), GetSysColor(COLOR_BTNFACE));
  // The window is 100 wide, so its columns are 0 to 99 and x = 100 is the first one outside.
  EXPECT_EQ(platform::headless::GetWindowPixel(top, POINT{100, 25}), CLR_INVALID);
  // Growing keeps what was drawn; only the new part is painted again.
  HDC dc = GetDC(top);
  HBRUSH b = CreateSolidBrush(RGB(1, 2, 3));
  RECT mark{0, 0, 5, 5};
  FillRect(dc, &mark, b);
  DeleteObject(b);
  ReleaseDC(top, dc);
  // The mark was drawn outside WM_PAINT, so repainting the old part would erase it for good. Going
  // from 100 to 200 wide must therefore leave only x = 100 and beyond to update.
  MoveWindow(top, 10, 20, 200, 50, TRUE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
  EXPECT_EQ(update.left, 100);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(platform::headless::GetWindowPixel(top, POINT{2, 2}), RGB(1, 2, 3));
  EXPECT_EQ(platform::headless::GetWindowPixel(top, POINT{150, 40}), GetSysColor(COLOR_BTNFACE));
  ShowWindow(top, SW_HIDE);
  backend->TopLevelState(top, &r, &visible);
  EXPECT_FALSE(visible);
}

TEST_F(HeadlessTest, ScreenSnapshotStacksTheVisibleWindowsOnTheDesktop) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "VxaHeadlessRed";
  wc.hbrBackground = CreateSolidBrush(RGB(200, 0, 0));
  RegisterClass(&wc);
  top = CreateWindowEx(0, "VxaHeadless", "low", WS_POPUP | WS_VISIBLE, 10, 10, 100, 100, nullptr, nullptr, nullptr,
                       nullptr);
  // Created later, so it stands above the first window. They cover 10 to 110 and 60 to 160 both
  // ways, so (80, 80) lies in both and (20, 20) only in the lower one.
  HWND upper = CreateWindowEx(0, "VxaHeadlessRed", "up", WS_POPUP | WS_VISIBLE, 60, 60, 100, 100, nullptr, nullptr,
                              nullptr, nullptr);
  HWND hidden = CreateWindowEx(0, "VxaHeadlessRed", "hidden", WS_POPUP, 300, 300, 50, 50, nullptr, nullptr, nullptr,
                               nullptr);
  platform::headless::PumpUntilIdle();
  // The process id keeps test processes that run at the same time from writing the same picture.
  const std::string png = ::testing::TempDir() + "vxa_screen_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(platform::headless::SnapshotScreen(png));
  platform::PngPixels shot(png);
  ASSERT_TRUE(shot.IsLoaded());
  ASSERT_EQ(shot.Width(), 1024);
  ASSERT_EQ(shot.Height(), 768);
  EXPECT_EQ(shot.Pixel(5, 5), GetSysColor(COLOR_DESKTOP));
  EXPECT_EQ(shot.Pixel(20, 20), GetSysColor(COLOR_BTNFACE));  // the lower window alone
  EXPECT_EQ(shot.Pixel(80, 80), RGB(200, 0, 0));              // the upper one covers the overlap
  EXPECT_EQ(shot.Pixel(310, 310), GetSysColor(COLOR_DESKTOP));  // hidden windows are not shown
  DestroyWindow(upper);
  DestroyWindow(hidden);
  DeleteObject(wc.hbrBackground);
  std::remove(png.c_str());
}

TEST_F(HeadlessTest, ScreenDCDrawsAboveEveryWindow) {
  top = CreateWindowEx(0, "VxaHeadless", "w", WS_POPUP | WS_VISIBLE, 400, 400, 100, 100, nullptr, nullptr, nullptr,
                       nullptr);
  platform::headless::PumpUntilIdle();
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  // The window starts at x = 400, so of the two points at y = 430, x = 390 is over the desktop and
  // x = 440 over the window. The bottom edge, 440, is exclusive; the points at y = 450 lie below
  // the drawing and must show what was there before.
  RECT r{380, 420, 450, 440};  // half over the desktop, half over the window
  FillRect(screen, &r, green);
  ReleaseDC(nullptr, screen);
  DeleteObject(green);
  const std::string png = ::testing::TempDir() + "vxa_screen_dc_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(platform::headless::SnapshotScreen(png));
  platform::PngPixels shot(png);
  ASSERT_TRUE(shot.IsLoaded());
  EXPECT_EQ(shot.Pixel(390, 430), RGB(0, 160, 0));
  EXPECT_EQ(shot.Pixel(440, 430), RGB(0, 160, 0));
  EXPECT_EQ(shot.Pixel(440, 450), GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(shot.Pixel(390, 450), GetSysColor(COLOR_DESKTOP));
  // The window's own pixels stay its own: the drawing lies above them, not in them.
  EXPECT_EQ(platform::headless::GetWindowPixel(top, POINT{40, 30}), GetSysColor(COLOR_BTNFACE));
  std::remove(png.c_str());
}

TEST_F(HeadlessTest, InvertingOnTheScreenTwiceLeavesItAsItWas) {
  top = CreateWindowEx(0, "VxaHeadless", "w", WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr, nullptr, nullptr,
                       nullptr);
  platform::headless::PumpUntilIdle();
  const std::string png = ::testing::TempDir() + "vxa_screen_inv_" + std::to_string(getpid()) + ".png";
  // Each call opens and deletes a DC of its own, so the second pass can cancel the first only if
  // the drawing outlives the DC. The ASSERT leaves just the lambda, not the test.
  auto invert = [] {
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    // The strip covers x 580 to 639 and y 120 to 149, across the window's left edge at 600: (590,
    // 130) is desktop and (620, 130) is window.
    PatBlt(dc, 580, 120, 60, 30, DSTINVERT);
    DeleteDC(dc);
  };
  invert();
  ASSERT_TRUE(platform::headless::SnapshotScreen(png));
  {
    platform::PngPixels shot(png);
    COLORREF face = GetSysColor(COLOR_BTNFACE), desk = GetSysColor(COLOR_DESKTOP);
    EXPECT_EQ(shot.Pixel(620, 130), RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face)));
    EXPECT_EQ(shot.Pixel(590, 130), RGB(255 - GetRValue(desk), 255 - GetGValue(desk), 255 - GetBValue(desk)));
  }
  // The window changes under the feedback; the second pass inverts back to what the window shows now.
  HDC wdc = GetDC(top);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
  // In screen coordinates this is 650 to 689 by 150 to 189, clear of the inverted strip. The scan
  // below stops at x = 649, so it never meets the blue, which is checked on its own at (670, 170).
  RECT inside{50, 50, 90, 90};
  FillRect(wdc, &inside, blue);
  ReleaseDC(top, wdc);
  DeleteObject(blue);
  invert();
  ASSERT_TRUE(platform::headless::SnapshotScreen(png));
  platform::PngPixels shot(png);
  // Scans the strip with a margin of ten pixels on every side, so that a pass shifted by a pixel
  // is found too. ASSERT stops at the first wrong pixel instead of reporting thousands.
  for (int y = 110; y < 160; ++y)
    for (int x = 570; x < 650; ++x) {
      COLORREF want = x < 600 ? GetSysColor(COLOR_DESKTOP) : GetSysColor(COLOR_BTNFACE);
      ASSERT_EQ(shot.Pixel(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(shot.Pixel(670, 170), RGB(0, 0, 200));
  std::remove(png.c_str());
}

// The screen's DC draws on two screens of pixels (the layer and what the screen showed): they are held only while
// a screen DC is open or something drawn on it shows, not for ever after the first DC that only asked for a size.
class ScreenOverlayTest : public HeadlessTest {};

TEST_F(ScreenOverlayTest, HoldsItsPixelsOnlyWhileADCIsOpenOrItsDrawingShows) {
  top = CreateWindowEx(0, "VxaHeadless", "w", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr, nullptr,
                       nullptr);
  platform::headless::PumpUntilIdle();
  // Two layers of 1024 by 768 pixels at 4 bytes each: 6,291,456 bytes.
  const size_t held = 2 * 1024 * 768 * 4;
  const std::string png = ::testing::TempDir() + "vxa_screen_trim_" + std::to_string(getpid()) + ".png";
  // Every call takes a new snapshot, so it presents the screen as well as reading it; where it
  // stands relative to a check of the bytes held matters.
  auto pixel = [&](int x, int y) {
    EXPECT_TRUE(platform::headless::SnapshotScreen(png));
    return platform::PngPixels(png).Pixel(x, y);
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF inverted = RGB(255 - GetRValue(face), 255 - GetGValue(face), 255 - GetBValue(face));
  // Inverting takes each channel v to 255 - v, so the same strip drawn twice gives v again. The
  // strip lies wholly inside the window and contains the point (160, 130) read below.
  auto invert = [](HDC dc) { PatBlt(dc, 150, 120, 40, 30, DSTINVERT); };

  // Many DCs that only ask for the resolution (tips and gadgets do) leave nothing held.
  for (int i = 0; i < 10; ++i) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(platform::ScreenOverlayBytes(), held);
    ReleaseDC(nullptr, dc);
    ASSERT_EQ(platform::ScreenOverlayBytes(), 0u) << i;
  }
  // Feedback that shows keeps them, and shows; drawn again with the inverting operation it is gone, and so are they.
  HDC dc = GetDC(nullptr);
  invert(dc);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(platform::ScreenOverlayBytes(), held);
  EXPECT_EQ(pixel(160, 130), inverted);
  dc = GetDC(nullptr);
  invert(dc);
  ReleaseDC(nullptr, dc);
  EXPECT_EQ(platform::ScreenOverlayBytes(), 0u);
  EXPECT_EQ(pixel(160, 130), face);
  // An open DC keeps them whatever shows; the last one released lets them go.
  HDC first = GetDC(nullptr), second = GetDC(nullptr);
  ReleaseDC(nullptr, first);
  EXPECT_EQ(platform::ScreenOverlayBytes(), held);
  ReleaseDC(nullptr, second);
  EXPECT_EQ(platform::ScreenOverlayBytes(), 0u);
  // A display DC ended by DeleteDC: the next presentation lets them go.
  HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  invert(display);
  invert(display);
  DeleteDC(display);
  // The snapshot has to come before the count here, as it is the presentation that frees the
  // pixels. After ReleaseDC above, the count is checked first, with no snapshot in between.
  EXPECT_EQ(pixel(160, 130), face);
  EXPECT_EQ(platform::ScreenOverlayBytes(), 0u);
  std::remove(png.c_str());
}

TEST_F(HeadlessTest, DisplayDCsAnswerTheScreensCaps) {
  top = CreateWindowEx(0, "VxaHeadless", "w", WS_POPUP | WS_VISIBLE, 10, 10, 120, 80, nullptr, nullptr, nullptr,
                       nullptr);
  HDC win = GetDC(top), screen = GetDC(nullptr), display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Memory DCs must answer for the screen as well, whether made from a window's DC or from null,
  // although no bitmap of that size was selected into them.
  HDC mem = CreateCompatibleDC(win), memNull = CreateCompatibleDC(nullptr);
  const struct { int index, value; } table[] = {
      {HORZRES, 1024}, {VERTRES, 768}, {BITSPIXEL, 32}, {LOGPIXELSX, 96}, {LOGPIXELSY, 96}};
  for (HDC dc : {win, screen, display, mem, memNull})
    for (auto& row : table) EXPECT_EQ(GetDeviceCaps(dc, row.index), row.value) << row.index;
  DeleteDC(memNull);
  DeleteDC(mem);
  DeleteDC(display);
  ReleaseDC(nullptr, screen);
  ReleaseDC(top, win);
}

TEST_F(HeadlessTest, ClipboardTextStaysInMemory) {
  std::string text;
  // Relies on a backend that has held no text yet. The text is then set through the fixture's
  // pointer and read through platform::Backend(), so both must lead to the same backend, and tabs
  // and line ends must come back unchanged.
  EXPECT_FALSE(backend->GetClipboardText(&text));
  backend->SetClipboardText("Agent\tCalls\r\nAnna\t3\r\n");
  ASSERT_TRUE(platform::Backend().GetClipboardText(&text));
  EXPECT_EQ(text, "Agent\tCalls\r\nAnna\t3\r\n");
}

TEST_F(HeadlessTest, PumpUntilRunsTimersOnTheVirtualClockWithoutWaiting) {
  top = CreateWindowEx(0, "VxaHeadless", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  platform::EnableVirtualClock(5000);
  // The timer procedure is a plain function pointer, so its lambda cannot capture and counts in a
  // static. It is zeroed apart from its declaration because a static is initialised only once,
  // even when the test is repeated in one process.
  static int fired;
  fired = 0;
  SetTimer(top, 1, 10000, [](HWND, UINT, UINT_PTR, DWORD) { ++fired; });
  auto start = std::chrono::steady_clock::now();
  // From 5000 with a period of 10000 the timer fires at 15000, 25000 and 35000, and the clock must
  // stand at the third.
  EXPECT_TRUE(platform::headless::PumpUntil([] { return fired == 3; }, 60000));
  // Waited for on the real clock the three timers would take 30 s.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(platform::VirtualClockNow(), 35000u);
  // The limit of 20000 counts from 35000, so the clock may run to 55000. The timer fires at 45000
  // and 55000, which makes five: one due exactly at the limit still runs.
  EXPECT_FALSE(platform::headless::PumpUntil([] { return fired == 100; }, 20000));
  EXPECT_EQ(fired, 5);
  platform::DisableVirtualClock();
  // With the virtual clock off, a condition that is never met must still end, now after 30 ms of
  // real time.
  EXPECT_FALSE(platform::headless::PumpUntil([] { return false; }, 30));
}

TEST_F(HeadlessTest, ModalScriptHandsOutStepsInOrderAndKeepsTheRecord) {
  using namespace platform::headless;
  ScriptModalAnswer("MessageBox", 6);
  ScriptModal("MessageBox", [](ModalEvent& e, bool& answered) {
    answered = e.text == "Save?";
    return (LRESULT)7;
  });
  EXPECT_EQ(PendingModalSteps("MessageBox"), 2);
  // Steps are kept by kind, so the two for message boxes are not handed to a popup menu.
  EXPECT_FALSE(TakeModalStep("PopupMenu", nullptr));
  ModalStep step;
  ASSERT_TRUE(TakeModalStep("MessageBox", &step));
  ModalEvent e;
  e.kind = "MessageBox";
  e.text = "Save?";
  bool answered = false;
  EXPECT_EQ(step(e, answered), 6);
  EXPECT_TRUE(answered);
  ASSERT_TRUE(TakeModalStep("MessageBox", &step));
  // This step sets answered itself from the event's text, so the true left by the first step does
  // not decide the outcome.
  e.result = step(e, answered);
  EXPECT_TRUE(answered);
  RecordModal(e);
  // Taking and running a step records nothing; only RecordModal does. It was called for the second
  // answer alone, hence one entry, with result 7.
  ASSERT_EQ(ModalLog().size(), 1u);
  EXPECT_EQ(ModalLog()[0].result, 7);
  EXPECT_EQ(PendingModalSteps("MessageBox"), 0);
}

TEST_F(HeadlessTest, ModalRecordKeepsTheLastEventsOnly) {
  using namespace platform::headless;
  ResetModalScript();
  // Three times as many loops as it keeps: the newest stay, in order.
  for (size_t i = 0; i < 3 * kModalLogEvents; ++i) {
    ModalEvent e;
    e.kind = "PopupMenu";
    e.result = (LRESULT)i;
    RecordModal(e);
  }
  std::vector<ModalEvent> log = ModalLog();
  ASSERT_EQ(log.size(), kModalLogEvents);
  // Results number the events from 0. Were the limit 4, 12 events would be recorded and 8 to 11
  // kept.
  EXPECT_EQ(log.front().result, (LRESULT)(2 * kModalLogEvents));
  EXPECT_EQ(log.back().result, (LRESULT)(3 * kModalLogEvents - 1));
  ResetModalScript();
}

namespace {
// A display whose events come through PumpEvents on the waiting thread, as a real display's do.
class EventDisplay : public platform::HeadlessBackend {
public:
  int pumps = 0;
  bool DeliversEvents() const override { return true; }
  bool PumpEvents(DWORD) override {
    // The first two calls return false with nothing posted, so the waiting code has to call again.
    // Equality makes it post once per count; setting pumps back to 0 arms it for another wait.
    if (++pumps == 3) {
      PostMessage(target, WM_USER + 42, 0, 0);
      return true;
    }
    return false;
  }
  HWND target = nullptr;
};
}  // namespace

TEST_F(HeadlessTest, GetMessageWaitsInTheDisplaysEventPump) {
  auto display = std::make_unique<EventDisplay>();
  EventDisplay* d = display.get();
  // The backend takes ownership, so d is kept to reach the counter and the target. The window is
  // created after this so that it belongs to the new display.
  platform::SetBackend(std::move(display));
  top = CreateWindowEx(0, "VxaHeadless", "t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Must be set before the wait, since the third pump posts to it.
  d->target = top;
  MSG msg;
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 42);
  EXPECT_EQ(d->pumps, 3);
  d->pumps = 0;
  // With no handles to wait for, WAIT_OBJECT_0 means that input arrived; running out the 5000 ms
  // would give WAIT_TIMEOUT.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_ALLINPUT), (DWORD)WAIT_OBJECT_0);
  EXPECT_EQ(d->pumps, 3);
}
