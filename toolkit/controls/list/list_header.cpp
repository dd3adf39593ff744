// The list engine's column header: the band and its buttons, column images, divider tracking, the column drag's
// picture and drop marker, and moving columns.
#include <algorithm>

#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/theme/theme_library.h"
#include "toolkit/controls/list/list_core.h"

namespace {

CBrush& FaceBrush() {
  static CBrush brush(GetSysColor(COLOR_BTNFACE));
  return brush;
}

// A null result sends callers to classic DrawFrameControl drawing; a handle must be given back
// through GxCloseThemeData.
HTHEME OpenHeaderTheme(HWND hwnd) {
  if (GxIsAppThemed() && GxIsThemeActive()) return GxOpenThemeData(hwnd, u"HEADER");
  return nullptr;
}

}  // namespace

// Places the 16-pixel icon beside the text, then narrows pRect and rewrites nFormat so the
// caller's DrawText packs the text against it. Icon and 10-pixel gap make up the 26. With a rect
// from 6 to 106 and centred text 40 wide, x is 23 and the text starts at 49; with the image on the
// right, the icon moves to 73 and the text ends at 63.
void SECListCore::DrawColumnImage(CDC* pDC, int nCol, RECT* pRect, UINT& nFormat) {
  SECListColumn* p = GetColumn(nCol);
  if (!p || !m_pHeaderImageList || p->iImage < 0) return;
  CRect rc(*pRect);
  int cw = pDC->GetTextExtent(p->strText).cx;
  int fmt = p->fmt & ~LVCFMT_BITMAP_ON_RIGHT;
  int x = rc.left;
  if (fmt == LVCFMT_CENTER) x = rc.left + (rc.Width() - cw - 26) / 2;
  else if (fmt == LVCFMT_RIGHT) x = rc.right - cw - 26;
  bool onRight = (p->fmt & LVCFMT_BITMAP_ON_RIGHT) != 0;
  if (onRight) x = std::min(x + 10 + cw, (int)rc.right - 16);
  // In a narrow column the sums above can fall left of the cell, so the icon is held at its left
  // edge.
  x = std::max(x, (int)rc.left);
  if (HICON icon = ImageList_GetIcon(m_pHeaderImageList->GetSafeHandle(), p->iImage, 0)) {
    DrawIconEx(pDC->GetSafeHdc(), x, rc.top + 1, icon, 16, 16, 0, nullptr, DI_NORMAL);
    // ImageList_GetIcon makes a new icon for the caller, which would leak on each paint if not
    // destroyed.
    DestroyIcon(icon);
  }
  if (onRight) {
    pRect->right = x - 10;
    nFormat = (nFormat & ~(UINT)(DT_CENTER | DT_RIGHT)) | DT_RIGHT;
  } else {
    pRect->left = x + 26;
    nFormat &= ~(UINT)(DT_CENTER | DT_RIGHT);
  }
}

void SECListCore::DrawCaption(CDC* pDC, int nCol, CRect rc, BOOL bDragPicture) {
  SECListColumn* p = GetColumn(nCol);
  if (!p) return;
  CRect cap(rc.left + 6, rc.top, rc.right - 1 - 5, rc.bottom);
  UINT align = 0;
  int fmt = p->fmt & ~LVCFMT_BITMAP_ON_RIGHT;
  if (fmt == LVCFMT_RIGHT) align = DT_RIGHT;
  else if (fmt == LVCFMT_CENTER) align = DT_CENTER;
  // The two width tests differ: a 30-pixel column passes on the header (29 > 22), but its drag
  // picture goes without the image, since cap is only 18 wide.
  bool image = m_pHeaderImageList && p->iImage >= 0 && (bDragPicture ? cap.Width() > 22 : rc.Width() - 1 > 22);
  if (image) DrawColumnImage(pDC, nCol, &cap, align);
  // Measured after DrawColumnImage has narrowed cap, so the ellipsis accounts for the space the
  // image took.
  if (pDC->GetTextExtent(p->strText).cx > cap.Width()) align |= DT_END_ELLIPSIS;
  pDC->DrawText(p->strText, &cap, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER | align);
}

void SECListCore::DrawHeader(SECListPaintContext* pCtx) {
  CDC* pDC = pCtx->pdc;
  CRect client, draw;
  GetItemAreaRect(&client);
  GetDrawRect(&draw);
  int total = 0;
  for (int c = 0; c < GetColumnCount(); ++c) total += GetColumnWidth(c);
  // The band scrolls with the columns and reaches at least one pixel past the client width, so
  // short columns leave no unpainted gap. With 300 pixels of columns in a 400-pixel client and no
  // scroll offset, it runs from 0 to 401.
  CRect band(-m_nHorzOffset, draw.top, -m_nHorzOffset + std::max(total, (int)client.Width() + 1), draw.top + m_cyHeader);
  if (!pDC->IsPrinting() && !pDC->RectVisible(band)) return;
  CFont* pOld = pDC->SelectObject(m_pHeaderFont ? m_pHeaderFont : GetListFont());
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  pDC->FillRect(band, &FaceBrush());
  HTHEME theme = OpenHeaderTheme(GetListWnd());
  int x = band.left;
  for (int c = 0; c < GetColumnCount(); ++c) {
    int w = GetColumnWidth(c);
    if (w > 0) {
      CRect b(x, band.top, x + w, band.bottom);
      if (theme) GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 1, c == m_nHotColumn ? 2 : 1, &b, nullptr);
      else pDC->DrawFrameControl(&b, DFC_BUTTON, DFCS_BUTTONPUSH);
    }
    x += w;
  }
  CRect rest(x, band.top, std::max(x, (int)client.right) + 2, band.bottom);
  if (theme) GxDrawThemeBackground(theme, pDC->GetSafeHdc(), 3, 1, &rest, nullptr);
  else pDC->DrawFrameControl(&rest, DFC_BUTTON, DFCS_BUTTONPUSH);
  if (theme) GxCloseThemeData(theme);
  COLORREF oldText = pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  // Captions go in a second pass, over finished backgrounds and with the text colour set once for
  // all of them.
  for (int c = 0; c < GetColumnCount(); ++c)
    DrawCaption(pDC, c, CRect(GetColumnLeft(c), band.top, GetColumnRight(c), band.bottom));
  pDC->SetTextColor(oldText);
  pDC->SetBkMode(oldMode);
  pDC->SelectObject(pOld);
}

// Repaints one button straight to the window, outside the normal paint pass, for press feedback
// and for wiping the drop marker.
void SECListCore::DrawHeaderButton(int nCol, BOOL bPressed) {
  if (!GetListWnd() || !GetColumn(nCol)) return;
  CClientDC dc(m_pHost);
  CRect draw;
  GetDrawRect(&draw);
  CRect b(GetColumnLeft(nCol), draw.top, GetColumnRight(nCol), draw.top + m_cyHeader);
  // A client DC may paint over the vertical scroll bar, so its rectangle is converted to client
  // coordinates and clipped out.
  if (m_pScrollV && HasVertBar()) {
    CRect v;
    m_pScrollV->GetWindowRect(&v);
    m_pHost->ScreenToClient(&v);
    dc.ExcludeClipRect(&v);
  }
  CFont* pOld = dc.SelectObject(m_pHeaderFont ? m_pHeaderFont : GetListFont());
  CBrush* pOldBrush = dc.SelectObject(&FaceBrush());
  dc.SetBkMode(TRANSPARENT);
  if (HTHEME theme = OpenHeaderTheme(GetListWnd())) {
    GxDrawThemeBackground(theme, dc.GetSafeHdc(), 1, bPressed ? 3 : (nCol == m_nHotColumn ? 2 : 1), &b, nullptr);
    GxCloseThemeData(theme);
  } else {
    dc.DrawFrameControl(&b, DFC_BUTTON, bPressed ? (DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_FLAT) : DFCS_BUTTONPUSH);
  }
  // Shifted only after the background is drawn, so the caption appears to sink while the button
  // frame stays put.
  if (bPressed) b.OffsetRect(1, 1);
  dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  DrawCaption(&dc, nCol, b);
  dc.SelectObject(pOldBrush);
  dc.SelectObject(pOld);
}

// Runs its own message loop until the button is released, the drag is cancelled or capture is
// lost, and returns the width change in pixels. It returns 0 at once if some window already holds
// the capture. The column keeps at least 10 pixels: with its left edge at 100 and the grab at 180,
// a release at 105 counts as 110 and gives -70.
int SECListCore::TrackDivider(int x, int /*y*/, int nCol) {
  if (::GetCapture() != nullptr || !GetListWnd()) return 0;
  HWND hwnd = GetListWnd();
  m_pHost->SetCapture();
  // Pending painting is flushed first, because a repaint beneath an inverted bar would spoil its
  // removal by a second inversion.
  m_pHost->UpdateWindow();
  ++m_nCaptureLoops;
  int startX = x;
  int minX = GetColumnLeft(nCol) + 10;
  CRect client;
  m_pHost->GetClientRect(&client);
  // DSTINVERT is its own inverse: drawing the bar twice at one position restores the pixels, so
  // each bar(shown) must be paired with another at the same x.
  auto bar = [&](int bx) {
    CClientDC dc(m_pHost);
    dc.PatBlt(bx - 1, client.top, 2, client.Height(), DSTINVERT);
  };
  int shown = GetColumnLeft(nCol);
  bar(shown);
  bar(shown);  // replaced at once by the bar at the divider
  shown = x;
  bar(shown);
  bool done = false;
  MSG msg;
  while (!done && ::GetCapture() == hwnd) {
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);  // the application's loop still has to see it
      x = startX;
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
        // Captured mouse positions can be negative, hence the signed GET_X_LPARAM.
        x = std::max((int)GET_X_LPARAM(msg.lParam), minX);
        bar(shown);
        shown = x;
        bar(shown);
        break;
      case WM_LBUTTONUP:
        x = GET_X_LPARAM(msg.lParam);
        done = true;
        break;
      case WM_RBUTTONDOWN:
        x = startX;
        done = true;
        break;
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) {
          x = startX;
          done = true;
        }
        break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }
  if (::GetCapture() == hwnd) bar(shown);
  --m_nCaptureLoops;
  if (::GetCapture() == hwnd) ReleaseCapture();
  if (x == startX) return 0;
  return std::max(x, minX) - startX;
}

void SECListCore::OnDividerClick(int nCol, CPoint pt) {
  int delta = TrackDivider(pt.x, pt.y, nCol);
  // Looked up after tracking, since the loop dispatches messages and the column may no longer
  // exist.
  SECListColumn* p = GetColumn(nCol);
  if (!p) return;
  p->cx += delta;
  // In fit mode the right-hand neighbour gives up what this column gains, keeping the total
  // constant until the minimum of 5 below steps in.
  if (HasListStyleEx(LVXS_FITCOLUMNSONSIZE) && GetColumn(nCol + 1)) GetColumn(nCol + 1)->cx -= delta;
  int total = 0;
  for (int c = 0; c < GetColumnCount(); ++c) {
    GetColumn(c)->cx = std::max(GetColumn(c)->cx, 5);
    total += GetColumn(c)->cx;
  }
  CRect client;
  GetItemAreaRect(&client);
  // Column 0 absorbs any slack. If columns of 100 and 50 fill a 150-pixel client and the last
  // shrinks by 20, the total is 130 and column 0 grows to 120.
  if (HasListStyleEx(LVXS_FITCOLUMNSONSIZE) && total < client.Width()) GetColumn(0)->cx += client.Width() - total;
  InvalidateRowHeights();
  RecalcLayout();
  m_pHost->Invalidate();
}

// Renders the caption on a plain grey ground as a one-image list. The caller owns the result;
// EndColumnDrag deletes it.
CImageList* SECListCore::CreateHeaderDragImage(int nCol) {
  SECListColumn* p = GetColumn(nCol);
  if (!p || !GetListWnd()) return nullptr;
  int w = std::max(1, p->cx), h = m_cyHeader + 1;
  CClientDC screen(m_pHost);
  CDC mem;
  mem.CreateCompatibleDC(&screen);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&screen, w, h);
  CBitmap* pOldBmp = mem.SelectObject(&bmp);
  mem.FillSolidRect(0, 0, w, h, RGB(110, 110, 110));
  CFont* pOldFont = mem.SelectObject(m_pHeaderFont ? m_pHeaderFont : GetListFont());
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(GetSysColor(COLOR_BTNTEXT));
  DrawCaption(&mem, nCol, CRect(0, 0, w, h), TRUE);
  mem.SelectObject(pOldFont);
  // The bitmap must be out of the DC before the image list reads it.
  mem.SelectObject(pOldBmp);
  auto* list = new CImageList;
  list->Create(w, h, ILC_MASK | ILC_COLOR24, 0, 1);
  // Pixels of the button face colour become transparent in the drag picture.
  list->Add(&bmp, GetSysColor(COLOR_BTNFACE));
  return list;
}

// Turns the cursor position into an insertion index in m_nDropPos and draws the marker there. The
// index means "before this column", from 1 up to the column count, so nothing lands ahead of
// column 0. With 100-pixel columns, x = 170 lies past the middle of column 1 and gives 2 with the
// line at 200. Over the left half of column 0 the previous index stays.
void SECListCore::TrackHeaderDrop(int x, int /*y*/, int nCol) {
  int n = GetColumnCount();
  if (n < 2) return;
  int target = nCol < 0 ? n - 1 : std::max(nCol, 1);
  int left = GetColumnLeft(target), right = GetColumnRight(target);
  int lineX;
  if (x < (left + right) / 2) {
    if (x < GetColumnLeft(0) + GetColumnWidth(0) / 2) return;
    lineX = left;
    m_nDropPos = target;
  } else {
    lineX = right;
    m_nDropPos = target + 1;
  }
  CClientDC dc(m_pHost);
  // COLORREF keeps blue in the high byte, so this line is blue.
  dc.FillSolidRect(lineX, 0, 1, m_cyHeader, 0xFF0000);
}

void SECListCore::EraseDropMarker(int nPos) {
  int n = GetColumnCount();
  if (!GetListWnd() || nPos < 1) return;
  // A marker after the last column lies in the empty strip beyond it, where there is no button to
  // redraw.
  if (nPos >= n) {
    CRect client, draw;
    GetItemAreaRect(&client);
    GetDrawRect(&draw);
    int x = GetColumnRight(n - 1);
    CRect rest(x, draw.top, std::max(x, (int)client.right) + 2, draw.top + m_cyHeader);
    CClientDC dc(m_pHost);
    dc.DrawFrameControl(&rest, DFC_BUTTON, DFCS_BUTTONPUSH);
    return;
  }
  DrawHeaderButton(nPos, nPos == m_nPressedColumn);
}

void SECListCore::OnColumnDragMove(CPoint pt) {
  int col = m_nPressedColumn;
  if (!m_bColumnDrag) {
    m_bColumnDrag = TRUE;
    // Once the mouse has moved as a drag, the press no longer counts as a pending click.
    m_bButtonDownPending = FALSE;
    if (!m_pDragImage) {
      m_pDragImage = CreateHeaderDragImage(col);
      if (m_pDragImage) {
        CImageList::DragShowNolock(TRUE);
        // The hot spot is the grab point within the column, so the picture does not jump under the
        // cursor.
        m_pDragImage->BeginDrag(0, CPoint(pt.x - GetColumnLeft(col), 0));
      }
    }
  }
  CRect client;
  GetItemAreaRect(&client);
  // The drag stays live up to 30 pixels below the header; HitTest therefore gets a y held to the
  // header's last row.
  if (pt.x < client.left || pt.x >= client.right || pt.y < 0 || pt.y >= m_cyHeader + 30) {
    if (CImageList::DragLeave(m_pHost)) EraseDropMarker(m_nDropPos);
    return;
  }
  CImageList::DragEnter(m_pHost, pt);
  CImageList::DragMove(CPoint(pt.x, 0));
  UINT flags;
  int under;
  HitTest(pt.x, std::min(pt.y, m_cyHeader - 1), flags, under);
  if (!(flags & (SEC_LVHT_ONHEADER | SEC_LVHT_ONDIVIDER))) under = -1;
  int old = m_nDropPos;
  TrackHeaderDrop(pt.x, pt.y, under);
  if (old != m_nDropPos) {
    // DragEnter locks window updates, so the marker is changed between DragLeave and DragEnter.
    // The first TrackHeaderDrop call finds the new position; the second draws it once the old
    // marker is gone.
    CImageList::DragLeave(m_pHost);
    EraseDropMarker(old);
    TrackHeaderDrop(pt.x, pt.y, under);
    CImageList::DragEnter(m_pHost, pt);
  }
}

void SECListCore::EndColumnDrag() {
  int col = m_nPressedColumn;
  CImageList::EndDrag();
  delete m_pDragImage;
  m_pDragImage = nullptr;
  // Must precede the reset of m_nPressedColumn, which EraseDropMarker compares against.
  EraseDropMarker(m_nDropPos);
  if (::GetCapture() == GetListWnd()) ReleaseCapture();
  m_nPressedColumn = -1;
  m_bColumnDrag = FALSE;
  DrawHeaderButton(col, FALSE);
  int drop = m_nDropPos;
  m_nDropPos = -1;
  // Dropping before itself or before its right neighbour leaves a column in place: for column 2,
  // positions 2 and 3 change nothing.
  if (drop >= 0 && drop != col && drop != col + 1) MoveColumn(col, drop, TRUE);
}

// Takes nTo as an insertion index counted before removal. Column 0 neither moves nor gives up its
// place; such requests return 0.
BOOL SECListCore::MoveColumn(int nFrom, int nTo, BOOL bRedraw) {
  int n = GetColumnCount();
  if (nFrom < 1 || nTo < 1 || nFrom >= n) return 0;
  bool clamped = false;
  if (nTo >= n) nTo = n - 1, clamped = true;
  void* p = m_arrColumns[nFrom];
  m_arrColumns.RemoveAt(nFrom);
  // Removal shifts later columns down by one. In A B C D E, moving 1 to 3 inserts at 2, giving A C
  // B D E. A clamped nTo of 5 is already 4, the end of the shortened array, and must not drop
  // further.
  if (nFrom < nTo && !clamped) --nTo;
  m_arrColumns.InsertAt(nTo, p);
  // Columns keep their own sub-items, so every column shows the cells it showed before the move.
  OnColumnMoved(nFrom, nTo);
  if (bRedraw) {
    RecalcLayout();
    if (GetListWnd()) m_pHost->Invalidate();
  }
  return 1;
}
