/*
 * Drives the clipboard functions with two popup windows standing in for competing programs and a
 * headless backend standing in for the desktop. Each test opens the clipboard as one window,
 * changes it, and checks the result through the other window, the backend's text or the messages
 * the owner received. The clipboard itself lives for the whole process, so the tests start by
 * emptying it or by checking that it is closed, and the fixture closes it after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/base/errors.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

// Filled by OwnerProc for both windows, in order of arrival, without noting which window got the
// message.
std::vector<UINT> g_ownerMessages;

// Records the two owner messages but renders nothing, so a promised format stays null after
// WM_RENDERFORMAT.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROYCLIPBOARD || message == WM_RENDERFORMAT) g_ownerMessages.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Allocates exactly n bytes and adds no terminator, which lets a test build text that lacks its
// final zero.
HGLOBAL Block(const void* data, size_t n) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, n);
  std::memcpy(GlobalLock(h), data, n);
  GlobalUnlock(h);
  return h;
}
HGLOBAL Text(const char* s) { return Block(s, std::strlen(s) + 1); }

std::string ReadText(UINT format) {
  HGLOBAL h = (HGLOBAL)GetClipboardData(format);
  if (!h) return "<none>";
  const char* p = (const char*)GlobalLock(h);
  std::string s(p, strnlen(p, GlobalSize(h)));
  GlobalUnlock(h);
  return s;
}

class ClipboardTest : public ::testing::Test {
protected:
  void SetUp() override {
    backend = &platform::UseHeadlessBackend();
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "VxaClipOwner";
    RegisterClass(&wc);
    a = CreateWindowEx(0, "VxaClipOwner", "a", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    b = CreateWindowEx(0, "VxaClipOwner", "b", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    g_ownerMessages.clear();
  }
  void TearDown() override {
    // Ends a hold left behind when an assertion stops a test early; otherwise it just returns
    // FALSE.
    CloseClipboard();
    DestroyWindow(a);
    DestroyWindow(b);
  }
  platform::HeadlessBackend* backend = nullptr;
  HWND a = nullptr, b = nullptr;
};

}  // namespace

TEST_F(ClipboardTest, TextRoundTripReachesTheDesktopAndReadsAsOemText) {
  ASSERT_TRUE(OpenClipboard(a));
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL h = Text("r\xC3\xA9sum\xC3\xA9\t1\r\n");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  ASSERT_TRUE(CloseClipboard());

  std::string desktop;
  ASSERT_TRUE(backend->GetClipboardText(&desktop));
  EXPECT_EQ(desktop, "r\xC3\xA9sum\xC3\xA9\t1\r\n");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_OEMTEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  // Ownership came from EmptyClipboard and outlasts the close.
  EXPECT_EQ(GetClipboardOwner(), a);

  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_EQ(ReadText(CF_TEXT), desktop);
  EXPECT_EQ(ReadText(CF_OEMTEXT), desktop);
  EXPECT_EQ(GetClipboardData(CF_TEXT), h);  // the block itself, now the clipboard's
  EXPECT_EQ(EnumClipboardFormats(0), (UINT)CF_TEXT);
  // CF_OEMTEXT was not stored; the enumeration adds it after the stored formats because CF_TEXT is
  // there.
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), (UINT)CF_OEMTEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_OEMTEXT), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)NO_ERROR);
  CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatRoundTripStaysInTheProcess) {
  UINT grid = RegisterClipboardFormat("Grid Styles 0000abcd");
  UINT mask = RegisterClipboardFormat("GX_MASKDATA");
  EXPECT_GE(grid, 0xC000u);
  EXPECT_NE(grid, mask);
  EXPECT_EQ(RegisterClipboardFormat("grid styles 0000ABCD"), grid);  // names ignore case
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);
  char name[64];
  EXPECT_EQ(GetClipboardFormatName(mask, name, sizeof name), 11);
  EXPECT_STREQ(name, "GX_MASKDATA");
  // CF_TEXT is 1, below the registered range that starts at 0xC000, so it has no registered name.
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);

  // The zero bytes inside show that a registered format is kept as raw bytes, not cut off like
  // text.
  const BYTE payload[6] = {1, 0, 0, 0, 0xFF, 7};
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  SetClipboardData(mask, Block(payload, sizeof payload));
  SetClipboardData(CF_TEXT, Text("x"));
  SetClipboardData(grid, Block(payload, 2));
  CloseClipboard();

  // A null window may open the clipboard too; reading needs no owner.
  ASSERT_TRUE(OpenClipboard(nullptr));
  std::vector<UINT> formats;
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) formats.push_back(f);
  // The three stored formats come in the order set, and CF_OEMTEXT follows at the end.
  EXPECT_EQ(formats, (std::vector<UINT>{mask, CF_TEXT, grid, CF_OEMTEXT}));
  HGLOBAL got = (HGLOBAL)GetClipboardData(mask);
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(GlobalSize(got), sizeof payload);
  EXPECT_EQ(std::memcmp(GlobalLock(got), payload, sizeof payload), 0);
  GlobalUnlock(got);
  CloseClipboard();
  std::string desktop;
  backend->GetClipboardText(&desktop);
  EXPECT_EQ(desktop, "x");  // only text reaches the desktop
}

TEST_F(ClipboardTest, OneHolderAtATimeAndCallsOutsideAnOpenClipboardFail) {
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_CLIPBOARD_NOT_OPEN);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());

  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_EQ(GetOpenClipboardWindow(), a);
  // Both windows are on one thread, so it is the different window that gets the call refused.
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(OpenClipboard(b));
  // A holder that goes away releases the clipboard.
  DestroyWindow(b);
  EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
  EXPECT_TRUE(OpenClipboard(a));
  CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingFreesTheBlocksAndTellsTheOldOwner) {
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  HGLOBAL first = Text("one");
  SetClipboardData(CF_TEXT, first);
  HGLOBAL second = Text("two");
  SetClipboardData(CF_TEXT, second);  // replacing frees the first block
  // GlobalFlags reports an invalid handle once a block is freed, which is how the test sees that
  // the clipboard released it.
  EXPECT_EQ(GlobalFlags(first), (UINT)GMEM_INVALID_HANDLE);
  CloseClipboard();

  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GlobalFlags(second), (UINT)GMEM_INVALID_HANDLE);
  // The one message is a's, sent when b emptied the clipboard. The first EmptyClipboard found no
  // living earlier owner to tell.
  EXPECT_EQ(g_ownerMessages, std::vector<UINT>{WM_DESTROYCLIPBOARD});
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
  // Emptying leaves the backend's text alone. It still equals the text last recorded, "two", so
  // the sync does not bring it back as new.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(ClipboardTest, TextFromAnotherProgramReplacesTheProcessFormats) {
  UINT mine = RegisterClipboardFormat("VXA private");
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  SetClipboardData(mine, Text("p"));
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(mine));

  // Writing straight to the backend bypasses SetClipboardData, so the recorded text no longer
  // matches, just as when another program copies.
  backend->SetClipboardText("from outside");
  // This query runs the sync, which frees the private block and stores the new text as CF_TEXT.
  EXPECT_FALSE(IsClipboardFormatAvailable(mine));
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_EQ(ReadText(CF_TEXT), "from outside");
  CloseClipboard();
}

TEST_F(ClipboardTest, UnterminatedTextIsReadWithinTheBlockAndDelayedDataIsRendered) {
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  // The read must stop at the block's size, 3, as there is no zero to end it.
  SetClipboardData(CF_TEXT, Block("abc", 3));  // no terminating zero
  SetClipboardData(CF_DIB, nullptr);           // promised
  CloseClipboard();
  std::string desktop;
  backend->GetClipboardText(&desktop);
  EXPECT_EQ(desktop, "abc");

  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);  // the owner did not render it
  EXPECT_EQ(g_ownerMessages, std::vector<UINT>{WM_RENDERFORMAT});
  // Nothing was stored or promised for CF_BITMAP, so this returns null without asking the owner.
  EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
  CloseClipboard();
}
