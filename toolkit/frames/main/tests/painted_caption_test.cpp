// The frames' painted caption: its rectangle, the gradient's bands, and the non-client painting around it, by pixels.
#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/cmenu.h"
#include "platform/window/window.h"
#include "toolkit/frames/main/painted_caption.h"

namespace frametest {
namespace {

constexpr COLORREF kMarker = RGB(255, 0, 255);

// A pixel of the window at window coordinates.
COLORREF WindowPixel(CWnd* w, int x, int y) {
  CRect window, client;
  w->GetWindowRect(&window);
  w->GetClientRect(&client);
  w->ClientToScreen(&client);
  return platform::headless::GetWindowPixel(w->m_hWnd, POINT{window.left + x - client.left, window.top + y - client.top});
}

void FillWindow(CWnd* w, COLORREF colour) {
  CWindowDC dc(w);
  CRect window;
  w->GetWindowRect(&window);
  dc.FillSolidRect(CRect(0, 0, window.Width(), window.Height()), colour);
}

TEST_F(FramesTest, TheCaptionRectangleLeavesRoomForTheCaptionButtons) {
  struct Case {
    DWORD style;
    int cut;  // beyond the borders
  };
  const int cx = GetSystemMetrics(SM_CXSIZE), border = GetSystemMetrics(SM_CXBORDER);
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, 3 * cx + border},
      {WS_CAPTION | WS_THICKFRAME, cx},  // the close item of the system menu counts without WS_SYSMENU too
      {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, cx},
      {WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, 2 * cx + border},
  };
  for (const Case& c : cases) {
    auto* frame = new SECFrameWnd;  // frames delete themselves with their window
    ASSERT_TRUE(frame->Create(nullptr, "Caption", c.style, CRect(10, 10, 410, 310)));
    const CRect rect = frame->GetCaptionRect();
    const int inset = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(rect.left, inset);
    EXPECT_EQ(rect.top, GetSystemMetrics(SM_CYFRAME));
    EXPECT_EQ(rect.Height(), GetSystemMetrics(SM_CYSIZE));
    EXPECT_EQ(rect.right, 400 - inset - c.cut) << std::hex << c.style;
    frame->DestroyWindow();
  }
  // A frame without a sizing border sits inside a one-pixel border, one pixel lower.
  auto* thin = new SECFrameWnd;
  ASSERT_TRUE(thin->Create(nullptr, "Thin", WS_CAPTION, CRect(10, 10, 410, 310)));
  EXPECT_EQ(thin->GetCaptionRect(), CRect(1, 2, 399 - cx, 2 + GetSystemMetrics(SM_CYSIZE)));
  thin->DestroyWindow();
  // A grayed close item gives its room back.
  auto* grayed = new SECFrameWnd;
  ASSERT_TRUE(grayed->Create(nullptr, "Grayed", WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, CRect(10, 10, 410, 310)));
  grayed->GetSystemMenu(FALSE)->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_EQ(grayed->GetCaptionRect().right, 400 - GetSystemMetrics(SM_CXFRAME));
  grayed->DestroyWindow();
}

TEST_F(FramesTest, TheGradientMovesByEqualStepsInAtMost120Bands) {
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  CWindowDC screen(nullptr);
  bitmap.CreateCompatibleBitmap(&screen, 300, 4);
  CBitmap* old = mem.SelectObject(&bitmap);
  mem.FillSolidRect(CRect(0, 0, 300, 4), kMarker);
  secframe::FillCaptionGradient(&mem, CRect(0, 0, 300, 4), RGB(0, 0, 0), RGB(240, 120, 60));
  // 300 / 120 = 2 pixels a band; each band 2, 1 and 0.5 higher; the last reaches the right edge.
  struct Probe {
    int x;
    COLORREF colour;
  };
  const Probe probes[] = {{0, RGB(0, 0, 0)},       {1, RGB(0, 0, 0)},        {2, RGB(2, 1, 0)},
                          {5, RGB(4, 2, 1)},       {100, RGB(100, 50, 25)},  {237, RGB(236, 118, 59)},
                          {238, RGB(238, 119, 59)}, {299, RGB(238, 119, 59)}};
  for (const Probe& p : probes) EXPECT_EQ(mem.GetPixel(p.x, 1), p.colour) << "x " << p.x;
  // Fewer pixels than bands: one band a pixel; the end colour is never passed.
  secframe::FillCaptionGradient(&mem, CRect(0, 0, 50, 4), RGB(250, 10, 0), RGB(0, 10, 255));
  EXPECT_EQ(mem.GetPixel(0, 1), RGB(250, 10, 0));
  EXPECT_EQ(mem.GetPixel(1, 1), RGB(245, 10, 5));
  EXPECT_EQ(mem.GetPixel(49, 1), RGB(5, 10, 249));
  // A caption squeezed to nothing draws nothing (and divides by nothing).
  mem.FillSolidRect(CRect(0, 0, 300, 4), kMarker);
  secframe::FillCaptionGradient(&mem, CRect(10, 0, 10, 4), RGB(0, 0, 0), RGB(255, 255, 255));
  secframe::FillCaptionGradient(&mem, CRect(20, 0, 12, 4), RGB(0, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(mem.GetPixel(10, 1), kMarker);
  EXPECT_EQ(mem.GetPixel(12, 1), kMarker);
  mem.SelectObject(old);
}

TEST_F(FramesTest, TheTitleShortensWithAnEllipsisDownToItsFirstLetter) {
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CFont font;
  ASSERT_TRUE(secframe::CreateCaptionFont(font, FALSE));
  CFont* old = mem.SelectObject(&font);
  const CString title = "Workbook - Report";
  EXPECT_EQ(secframe::FitTitle(&mem, title, 1000), title);
  const CString shorter = secframe::FitTitle(&mem, title, mem.GetTextExtent("Workbook").cx);
  EXPECT_EQ(shorter.Right(3), CString("..."));
  EXPECT_LE(mem.GetTextExtent(shorter).cx, mem.GetTextExtent("Workbook").cx);
  EXPECT_EQ(secframe::FitTitle(&mem, title, 2), CString("W..."));
  mem.SelectObject(old);
  // The italic font differs from the caption font only in its italic byte.
  CFont italic;
  ASSERT_TRUE(secframe::CreateCaptionFont(italic, TRUE));
  LOGFONT plain{}, slanted{};
  font.GetLogFont(&plain);
  italic.GetLogFont(&slanted);
  EXPECT_EQ(slanted.lfItalic, 1);
  EXPECT_EQ(slanted.lfHeight, plain.lfHeight);
  EXPECT_STREQ(slanted.lfFaceName, plain.lfFaceName);
}

TEST_F(FramesTest, NonClientPaintingLeavesTheCaptionToTheFrame) {
  MakeSdi();
  sdi->SetWindowText("Workbook - Report");
  ASSERT_NE(sdi->SetPaintedCaption(TRUE, TRUE), TRUE);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(sdi->GetPaintedCaption());
  const CRect caption = sdi->GetCaptionRect();
  CRect window;
  sdi->GetWindowRect(&window);
  const CPoint captionProbe(caption.right - 3, caption.top + 3);
  const CPoint borderProbe(window.Width() / 2, window.Height() - 2);

  // A region that misses the caption: the frame's painting there, the caption untouched.
  FillWindow(sdi, kMarker);
  CRgn bottom;
  bottom.CreateRectRgn(window.left, window.bottom - 4, window.right, window.bottom);
  sdi->SendMessage(WM_NCPAINT, (WPARAM)(HRGN)bottom);
  EXPECT_EQ(WindowPixel(sdi, captionProbe.x, captionProbe.y), kMarker);
  EXPECT_NE(WindowPixel(sdi, borderProbe.x, borderProbe.y), kMarker);
  EXPECT_EQ(WindowPixel(sdi, borderProbe.x, 2), kMarker) << "the top border lies outside the region";

  // The whole window: the frame, then the caption's gradient in place of the platform's caption.
  for (BOOL active : {TRUE, FALSE}) {
    FillWindow(sdi, kMarker);
    sdi->m_bCaptionActive = active;
    sdi->SendMessage(WM_NCPAINT, 1);
    const COLORREF end = GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    const COLORREF start = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const COLORREF right = WindowPixel(sdi, captionProbe.x, captionProbe.y);
    EXPECT_NEAR(GetRValue(right), GetRValue(end), 3) << active;
    EXPECT_NEAR(GetBValue(right), GetBValue(end), 3) << active;
    EXPECT_EQ(WindowPixel(sdi, caption.left, caption.bottom - 1), start) << active;
    EXPECT_NE(WindowPixel(sdi, borderProbe.x, borderProbe.y), kMarker);
    EXPECT_EQ(WindowPixel(sdi, window.Width() / 2, window.Height() / 2), kMarker) << "the client area is not painted";
    sdi->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    ASSERT_TRUE(platform::headless::SnapshotWindow(
        sdi->m_hWnd, SnapshotPath(active ? "frames-painted-caption-active.png" : "frames-painted-caption-inactive.png")));
  }
  // Switched off: the platform's caption again, one colour across.
  EXPECT_TRUE(sdi->SetPaintedCaption(FALSE, TRUE));
  FillWindow(sdi, kMarker);
  sdi->SendMessage(WM_NCPAINT, 1);
  EXPECT_EQ(WindowPixel(sdi, captionProbe.x - 80, captionProbe.y), WindowPixel(sdi, caption.left + 30, captionProbe.y));
}

TEST_F(FramesTest, CaptionMessagesRepaintThePaintedCaptionOnly) {
  MakeMdi();
  mdi->SetWindowText("Main - Sheet");
  mdi->SetPaintedCaption(TRUE, FALSE);
  platform::headless::PumpUntilIdle();
  const CRect caption = mdi->GetCaptionRect();
  for (UINT message : {(UINT)WM_NCACTIVATE, (UINT)WM_SETTEXT}) {
    FillWindow(mdi, kMarker);
    if (message == WM_SETTEXT)
      mdi->SetWindowText("Main - Other sheet");
    else
      mdi->SendMessage(WM_NCACTIVATE, TRUE);
    EXPECT_TRUE(mdi->GetStyle() & WS_VISIBLE) << "visible again after the call";
    const COLORREF right = WindowPixel(mdi, caption.right - 3, caption.top + 3);
    EXPECT_NE(right, kMarker) << message;
    const COLORREF end = GetSysColor(mdi->m_bCaptionActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
    EXPECT_NEAR(GetRValue(right), GetRValue(end), 3) << message;
  }
  EXPECT_TRUE(mdi->m_bCaptionActive);
  // A disabled frame draws its caption inactive.
  mdi->EnableWindow(FALSE);
  mdi->SendMessage(WM_NCACTIVATE, TRUE);
  EXPECT_FALSE(mdi->m_bCaptionActive);
  mdi->EnableWindow(TRUE);
}

}  // namespace
}  // namespace frametest
