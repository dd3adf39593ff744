// Drawing from several threads at once, each on its own surface, with shared stock objects and fonts.
#include <thread>
#include <vector>

#include "platform/gdi/tests/gdi_fixture.h"

TEST(GdiThreads, SeparateSurfacesDrawConcurrently) {
  HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  std::vector<int> widths(4, 0), inked(4, 0), heights(4, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&, t] {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 40);
      HDC dc = platform::CreateSurfaceDC(s, POINT{0, 0}, nullptr, nullptr);
      RECT all{0, 0, 200, 40};
      FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
      HGDIOBJ old = SelectObject(dc, font);
      SetBkMode(dc, TRANSPARENT);
      for (int i = 0; i < 20; i++) {
        RECT r{0, 0, 200, 40};
        DrawText(dc, "Calls waiting: 12", -1, &r, DT_SINGLELINE | DT_VCENTER);
        HBRUSH b = CreateSolidBrush(RGB(t * 40, 0, 0));
        RECT bar{0, 35, 10 + i, 40};
        FillRect(dc, &bar, b);
        DeleteObject(b);
      }
      SIZE sz;
      GetTextExtentPoint32(dc, "Calls waiting: 12", 17, &sz);
      widths[size_t(t)] = sz.cx;
      TEXTMETRIC tm{};
      GetTextMetrics(dc, &tm);
      heights[size_t(t)] = tm.tmHeight;
      for (int y = 0; y < 35; y++)
        for (int x = 0; x < 200; x++) inked[size_t(t)] += platform::SurfacePixel(s, x, y) != RGB(255, 255, 255);
      SelectObject(dc, old);
      platform::DestroySurfaceDC(dc);
      cairo_surface_destroy(s);
    });
  for (auto& th : threads) th.join();
  for (int t = 1; t < 4; t++) {
    EXPECT_EQ(widths[size_t(t)], widths[0]);
    EXPECT_EQ(heights[size_t(t)], heights[0]);
    EXPECT_EQ(inked[size_t(t)], inked[0]);
  }
  EXPECT_GT(inked[0], 50);
  EXPECT_GT(heights[0], 10);
  DeleteObject(font);
}

// A DC handle stays refused once its DC is deleted, also right after a call used it and when another thread
// deleted it.
TEST(GdiThreads, DeletedDCsAreRefusedAfterUse) {
  HDC mine = CreateCompatibleDC(nullptr);
  EXPECT_NE(SetBkColor(mine, RGB(1, 2, 3)), CLR_INVALID);
  EXPECT_TRUE(DeleteDC(mine));
  EXPECT_EQ(SetBkColor(mine, RGB(1, 2, 3)), CLR_INVALID);

  HDC shared = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SetTextColor(shared, RGB(4, 5, 6)), RGB(0, 0, 0));
  std::thread([shared] { EXPECT_TRUE(DeleteDC(shared)); }).join();
  EXPECT_EQ(GetTextColor(shared), CLR_INVALID);
  EXPECT_EQ(GetBkMode(shared), 0);
}

// Deleting an object looks through every DC's selections and saved states while other threads select, save and
// restore on their own DCs.
TEST(GdiThreads, ObjectsAreDeletedWhileOtherDCsSaveAndSelect) {
  HPEN shared = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  std::thread worker([shared] {
    HDC dc = CreateCompatibleDC(nullptr);
    for (int i = 0; i < 300; i++) {
      int saved = SaveDC(dc);
      SelectObject(dc, shared);
      SaveDC(dc);
      RestoreDC(dc, saved);
    }
    DeleteDC(dc);
  });
  int deleted = 0;
  for (int i = 0; i < 300; i++) deleted += DeleteObject(CreateSolidBrush(RGB(i & 255, 0, 0)));
  worker.join();
  EXPECT_EQ(deleted, 300);
  EXPECT_TRUE(DeleteObject(shared));
}
