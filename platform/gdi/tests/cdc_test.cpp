// The framework's CDC and CGdiObject wrappers.
#include "platform/gdi/cdc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/tests/gdi_fixture.h"

TEST_F(SurfaceTest, CDCSelectsAndRestoresWrappers) {
  CDC* dc = CDC::FromHandle(hdc);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetSafeHdc(), hdc);
  EXPECT_EQ(CDC::FromHandle(hdc), dc);  // the same temporary until idle
  CPen pen(PS_SOLID, 1, kRed);
  CPen* old = dc->SelectObject(&pen);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->m_hObject, GetStockObject(BLACK_PEN));
  EXPECT_TRUE(old->IsKindOf(RUNTIME_CLASS(CPen)));
  dc->MoveTo(0, 0);
  dc->LineTo(10, 0);
  EXPECT_EQ(At(9, 0), kRed);
  EXPECT_EQ(dc->SelectObject(old), &pen);  // the attached wrapper comes back
  CBrush brush(kBlue);
  CRect r(10, 10, 20, 20);
  dc->FillRect(&r, &brush);
  EXPECT_EQ(At(15, 15), kBlue);
  dc->FillSolidRect(30, 30, 5, 5, kRed);
  EXPECT_EQ(At(34, 34), kRed);
  EXPECT_EQ(dc->GetBkColor(), kRed);
  dc->Draw3dRect(40, 40, 10, 10, kBlue, kRed);
  EXPECT_EQ(At(40, 40), kBlue);
  EXPECT_EQ(At(49, 40), kRed);
  EXPECT_EQ(At(40, 49), kRed);
  EXPECT_EQ(At(45, 45), kWhite);
  platform::DeleteTempGdiObjects();
}

TEST_F(SurfaceTest, GdiObjectsOwnTheirHandles) {
  HGDIOBJ h;
  {
    CBrush b;
    ASSERT_TRUE(b.CreateSolidBrush(kRed));
    h = b.m_hObject;
    EXPECT_EQ(CGdiObject::FromHandle(h), &b);
    EXPECT_EQ(GetObjectType(h), DWORD(OBJ_BRUSH));
  }
  EXPECT_EQ(GetObjectType(h), 0u);  // deleted with its wrapper
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(80, "MS Shell Dlg"));
  LOGFONT lf;
  font.GetLogFont(&lf);
  EXPECT_EQ(lf.lfHeight, -11);
  CRgn a, b;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 0, 15, 10);
  EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), SIMPLEREGION);
  CRect box;
  a.GetRgnBox(&box);
  EXPECT_EQ(box.right, 15);
  HGDIOBJ detached = a.Detach();
  EXPECT_EQ(a.m_hObject, nullptr);
  EXPECT_TRUE(DeleteObject(detached));
  CDC mem;
  ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
  CBitmap bm;
  bm.CreateCompatibleBitmap(CDC::FromHandle(hdc), 4, 4);
  CBitmap* prev = mem.SelectObject(&bm);
  ASSERT_NE(prev, nullptr);
  mem.PatBlt(0, 0, 4, 4, WHITENESS);
  EXPECT_EQ(mem.GetPixel(1, 1), kWhite);
  mem.SelectObject(prev);
  platform::DeleteTempGdiObjects();
}

TEST_F(SurfaceTest, AttributeDCAnswersQueriesAndTakesSettings) {
  platform::UseTestFont(true);
  HDC attrib = CreateCompatibleDC(hdc);
  HFONT big = CreateFont(-32, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(attrib, big);
  CDC dc;
  dc.m_hDC = hdc;
  dc.SetAttribDC(attrib);
  EXPECT_EQ(dc.GetTextExtent("ab", 2).cx, 32);        // measured with the attribute DC's font
  EXPECT_EQ(dc.GetOutputTextExtent("ab", 2).cx, 16);  // the output DC's system font, 16 high
  dc.SetTextColor(kRed);
  EXPECT_EQ(GetTextColor(hdc), kRed);
  EXPECT_EQ(GetTextColor(attrib), kRed);
  dc.SetMapMode(MM_ANISOTROPIC);
  EXPECT_EQ(GetMapMode(hdc), MM_ANISOTROPIC);
  dc.m_hDC = dc.m_hAttribDC = nullptr;
  SelectObject(attrib, old);
  DeleteObject(big);
  DeleteDC(attrib);
  platform::UseTestFont(false);
}

TEST_F(SurfaceTest, DragRectanglesInvertAndRestore) {
  CDC* dc = CDC::FromHandle(hdc);
  CRect a(10, 10, 30, 30), b(12, 12, 40, 40);
  dc->DrawDragRect(&a, CSize(2, 2), nullptr, CSize(0, 0));
  int dark = Count(kBlack);
  EXPECT_EQ(dark, (20 * 20 - 16 * 16) / 2);  // every other pixel of the frame
  EXPECT_EQ(Count(kBlack, 13, 13, 27, 27), 0);
  dc->DrawDragRect(&b, CSize(2, 2), &a, CSize(2, 2));
  EXPECT_EQ(Count(kBlack, 0, 0, 11, 64), 0);  // the old frame is gone
  EXPECT_EQ(Count(kBlack), (28 * 28 - 24 * 24) / 2);
  dc->DrawDragRect(nullptr, CSize(0, 0), &b, CSize(2, 2));
  EXPECT_EQ(Count(kBlack), 0);
  platform::DeleteTempGdiObjects();
}
