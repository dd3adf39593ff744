/*
 * Shows the sheets of an MDI frame as tabs in a strip below the MDI client. RecalcLayout shortens
 * the client to make room, and the tab shapes follow from the client's rectangle, m_nTabWidth and
 * the order of m_sheets; painting, clicks and tips all take them from GetTabPolygon. A click only
 * asks the sheet to activate itself. The subclassed client then sends
 * SEC_WM_WORKBOOK_ACTIVE_SHEET, and OnActiveSheetChanged copies the MDI client's active sheet into
 * m_nActiveSheet, which decides the raised tab.
 */
#include "toolkit/frames/workbook/workbook_wnd.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/controls/common/common_controls.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/docview/document.h"
#include "platform/gdi/colors/color_math.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/workbook/worksheet_wnd.h"

IMPLEMENT_DYNCREATE(SECWorkbookWnd, SECMDIFrameWnd)

BEGIN_MESSAGE_MAP(SECWorkbookWnd, SECMDIFrameWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_MESSAGE(SEC_WM_WORKBOOK_ACTIVE_SHEET, &SECWorkbookWnd::OnActiveSheetChanged)
END_MESSAGE_MAP()

// ---- the MDI client ------------------------------------------------------------------------------------------------------

LRESULT SECWorkbookClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCALCSIZE: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      // lParam points to a RECT or to an NCCALCSIZE_PARAMS, whose first member is the same
      // rectangle, so one cast serves both. The default handling must run first, because the
      // insets are taken off its result.
      auto* r = reinterpret_cast<RECT*>(lParam);
      r->left += m_rectInsets.left;
      r->top += m_rectInsets.top;
      // Insets larger than the space give an empty rectangle, not an inverted one: from 0 to 10
      // with insets of 8 on both sides, left becomes 8 and right is max(8, 2) = 8.
      r->right = std::max(r->left, r->right - m_rectInsets.right);
      r->bottom = std::max(r->top, r->bottom - m_rectInsets.bottom);
      return result;
    }
    case WM_MDISETMENU: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      // Sent after the default handling, so the frame looks up the active sheet once the client
      // has dealt with the message.
      if (CWnd* parent = GetParent()) parent->SendMessage(SEC_WM_WORKBOOK_ACTIVE_SHEET, 0, 0);
      return result;
    }
    case SEC_WM_WORKBOOK_REFRESH:
      if (CWnd* parent = GetParent()) parent->SendMessage(SEC_WM_WORKBOOK_ACTIVE_SHEET, wParam, lParam);
      return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- the workbook -------------------------------------------------------------------------------------------------------

SECWorkbookWnd::SECWorkbookWnd() : m_pControlBarSheetClass(RUNTIME_CLASS(SECControlBarWorksheet)) {}

int SECWorkbookWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (SECMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  // A font set before creation is kept. The default is a stock object, which needs no deleting.
  if (!m_hTabFont) m_hTabFont = (HFONT)::GetStockObject(ANSI_VAR_FONT);
  m_penHilight.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
  m_penBlack.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  m_penShadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  m_penFace.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
  return 0;
}

BOOL SECWorkbookWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (!SECMDIFrameWnd::OnCreateClient(lpcs, pContext)) return FALSE;
  // The client window has to exist before it can be subclassed, hence the base call first. Failing
  // here makes the creation of the client fail as a whole.
  return m_wndClient.SubclassWindow(m_hWndMDIClient);
}

// Any index out of range gives null, including the -1 that m_nActiveSheet holds when no sheet is
// active; callers rely on this.
SECWorksheetWnd* SECWorkbookWnd::GetSheet(int nIndex) const {
  return nIndex >= 0 && nIndex < GetSheetCount() ? static_cast<SECWorksheetWnd*>(m_sheets.GetAt(nIndex)) : nullptr;
}

int SECWorkbookWnd::IndexOf(const SECWorksheetWnd* pSheet) const {
  for (int i = 0; i < GetSheetCount(); ++i)
    if (m_sheets.GetAt(i) == pSheet) return i;
  return -1;
}

int SECWorkbookWnd::VisiblePosition(const SECWorksheetWnd* pSheet) const {
  int n = 0;
  for (int i = 0; i < GetSheetCount(); ++i) {
    const SECWorksheetWnd* s = GetSheet(i);
    // Tested before visibility, so a hidden sheet also gets a position, the one the next visible
    // sheet has. Painting, clicks and tips therefore check visibility themselves.
    if (s == pSheet) return n;
    if (s->m_hWnd && s->IsWindowVisible()) ++n;
  }
  return -1;
}

CRect SECWorkbookWnd::ClientRectOfMDIClient() const {
  CRect r(0, 0, 0, 0);
  if (!m_hWndMDIClient) return r;
  ::GetWindowRect(m_hWndMDIClient, &r);
  ScreenToClient(&r);
  return r;
}

BOOL SECWorkbookWnd::UpdateTabWidth() {
  // Without sheets there is nothing to divide: the strip is empty and the width stays.
  if (GetSheetCount() == 0) return FALSE;
  // Hidden sheets count too. The added 5 lets the row of tabs run up to 5 pixels past the client:
  // 600 wide with 7 sheets gives 605 / 7 = 86, and 7 * 86 = 602.
  const int width = std::min<int>((ClientRectOfMDIClient().Width() + 5) / GetSheetCount(), kMaxTabWidth);
  if (width == m_nTabWidth) return FALSE;
  m_nTabWidth = width;
  return TRUE;
}

CRect SECWorkbookWnd::GetTabStripRect() {
  const CRect client = ClientRectOfMDIClient();
  if (client.IsRectEmpty()) return CRect(0, 0, 0, 0);
  // One row taller than a raised tab reaches, so that its bottom line, drawn at the lowest polygon
  // points, still lies inside.
  return CRect(client.left, client.bottom, client.right, client.bottom + kStripGap + kTabHeight + kRaisedHeight + 1);
}

void SECWorkbookWnd::RecalcLayout(BOOL bNotify) {
  // The base call has to lay the client out at its full height again; the strip is then taken off
  // that height, and without the fresh layout every call would shorten the client further.
  SECMDIFrameWnd::RecalcLayout(bNotify);
  if (!m_hWndMDIClient) return;
  if (m_bShowTabs) {
    // The MDI client gives up the strip's height at its bottom.
    CRect r = ClientRectOfMDIClient();
    const int strip = kStripGap + kTabHeight + kRaisedHeight + 1;
    ::SetWindowPos(m_hWndMDIClient, nullptr, r.left, r.top, r.Width(), std::max(0, r.Height() - strip),
                   SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Runs after the client got its final size, since the width is computed from its rectangle.
  if (UpdateTabWidth()) Invalidate();
}

void SECWorkbookWnd::SetShowTabs(BOOL bShow) {
  m_bShowTabs = bShow;
  // Before the window exists only the flag is stored, and the first layout picks it up.
  if (m_hWnd) {
    RecalcLayout();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

void SECWorkbookWnd::SetFlatLook(BOOL bFlat) {
  m_bFlatLook = bFlat;
  if (m_hWnd) Invalidate();
}

BOOL SECWorkbookWnd::CanActivateSheet(SECWorksheetWnd*) { return TRUE; }

void SECWorkbookWnd::AddSheet(SECWorksheetWnd* pSheet, int nIndex) {
  // A null sheet or one already in the list is ignored, so each sheet appears once and IndexOf is
  // unambiguous. An index out of range appends.
  if (!pSheet || IndexOf(pSheet) >= 0) return;
  if (nIndex < 0 || nIndex > GetSheetCount()) nIndex = GetSheetCount();
  m_sheets.InsertAt(nIndex, pSheet);
  for (int i = 0; i < GetSheetCount(); ++i) GetSheet(i)->m_nIndex = i;
  if (m_hWnd && !(m_nFlags & WF_TOOLTIPS)) EnableToolTips(TRUE);  // tips for shortened titles
  UpdateTabWidth();
  if (m_hWnd) Invalidate();
}

void SECWorkbookWnd::RemoveSheet(SECWorksheetWnd* pSheet) {
  const int index = IndexOf(pSheet);
  if (index < 0) return;
  m_sheets.RemoveAt(index);
  for (int i = 0; i < GetSheetCount(); ++i) GetSheet(i)->m_nIndex = i;
  // Keeps the index on the same sheet: with sheet 3 active, removing sheet 1 makes it 2. Removing
  // the active sheet itself leaves -1 until OnActiveSheetChanged finds the next one.
  if (m_nActiveSheet == index) m_nActiveSheet = -1;
  else if (m_nActiveSheet > index) --m_nActiveSheet;
  UpdateTabWidth();
  if (m_hWnd) Invalidate();
}

// pPoints must have room for seven points. A null or unknown sheet has no visible position and
// returns before it is dereferenced.
BOOL SECWorkbookWnd::GetTabPolygon(SECWorksheetWnd* pSheet, POINT* pPoints, int& nCount) {
  nCount = 0;
  const int n = VisiblePosition(pSheet);
  if (n < 0 || !pPoints) return FALSE;
  const CRect R = ClientRectOfMDIClient();
  // A is 1 for a raised tab, which is the active one or one being pressed, and turns the extra
  // width and height on.
  const int A = (IndexOf(pSheet) == m_nActiveSheet || pSheet->m_bPressed) ? 1 : 0;
  const int W = m_nTabWidth, H = kTabHeight, d = kCornerCut, s = kRaisedWidth, e = kRaisedHeight;
  // With width 90, cut 2, raised width 4 and R.left 0, the active tab at position 1 starts at 90 -
  // 2 = 88 and x1 is 88 - 2 + 90 + 4 = 180, so it ends at 182 and covers 2 pixels of each
  // neighbour. The flat look keeps it at 90 to 180 but still makes it taller.
  const int x0 = n * W - (m_bFlatLook ? 0 : (s / 2) * A) + R.left;
  const int y0 = R.bottom + kStripGap;
  const int x1 = x0 - d + W + (m_bFlatLook ? 0 : s * A);
  const POINT pts[7] = {{x0, y0},         {x0, y0 + H - d},  {x0 + d, y0 + H + e * A}, {x1, y0 + H + e * A},
                        {x1 + d, y0 + H - d}, {x1 + d, y0}, {x0, y0}};
  std::copy(pts, pts + 7, pPoints);
  nCount = 7;
  return TRUE;
}

CRect SECWorkbookWnd::GetTabTextRect(const POINT* pPoints, int nIconWidth) {
  // The icon is drawn 1 pixel right of point 2, so an offset of its width plus 3 leaves 2 pixels
  // between icon and text.
  return CRect(pPoints[2].x + nIconWidth + 3, pPoints[0].y, pPoints[4].x - 2, pPoints[3].y);
}

CString SECWorkbookWnd::GetSheetTitle(SECWorksheetWnd* pSheet) {
  CString title;
  if (!pSheet || !pSheet->m_hWnd) return title;
  // The document's title wins; the window text serves sheets without a document or with an
  // untitled one.
  if (CDocument* doc = pSheet->GetActiveDocument()) title = doc->GetTitle();
  if (title.IsEmpty()) pSheet->GetWindowText(title);
  return title;
}

// The DC must already hold the tab font, because the widths are measured with it. Titles under
// four characters are returned as they are, since "..." would not be shorter.
CString SECWorkbookWnd::FitTitle(CDC* pDC, const CString& strTitle, int nWidth) const {
  auto fits = [&](const CString& t) { return pDC->GetTextExtent(t).cx <= nWidth; };
  if (strTitle.GetLength() < 4 || fits(strTitle)) return strTitle;
  // The last three characters become "...", then one more character goes at each step.
  for (int keep = strTitle.GetLength() - 3; keep >= 0; --keep) {
    CString t = strTitle.Left(keep) + "...";
    // For "abcd" the tries are "a..." and "...". The second is under four characters and is
    // returned even if it is too wide, which ends the loop.
    if (fits(t) || t.GetLength() < 4) return t;
  }
  return CString("...");
}

HICON SECWorkbookWnd::GetSheetIcon(SECWorksheetWnd* pSheet) {
  if (!pSheet) return nullptr;
  // A small icon set on the sheet comes first; a control-bar sheet without one falls back to its
  // own m_hIcon.
  if (!pSheet->m_hSmallIcon)
    if (auto* barSheet = dynamic_cast<SECControlBarWorksheet*>(pSheet)) return barSheet->m_hIcon;
  return pSheet->m_hSmallIcon;
}

void SECWorkbookWnd::SetSheetIcon(SECWorksheetWnd* pSheet, HICON hIcon, BOOL bRedraw) {
  if (!pSheet) return;
  // The sheet owns its small icon, so the former one is destroyed here. Setting the same handle
  // again must not destroy it, as it stays in use.
  if (pSheet->m_hSmallIcon && pSheet->m_hSmallIcon != hIcon) ::DestroyIcon(pSheet->m_hSmallIcon);
  pSheet->m_hSmallIcon = hIcon;
  if (bRedraw) InvalidateTab(pSheet);
}

BOOL SECWorkbookWnd::TabTextFits(SECWorksheetWnd* pSheet) {
  POINT pts[7];
  int count = 0;
  // Without a tab there is nothing to shorten, so the answer is TRUE and no tip is shown.
  if (!GetTabPolygon(pSheet, pts, count)) return TRUE;
  const int icon = m_bShowIcons && GetSheetIcon(pSheet) ? 16 : 0;
  const CRect text = GetTabTextRect(pts, icon);
  CClientDC dc(this);
  HGDIOBJ old = dc.SelectObject(m_hTabFont);
  const CString title = GetSheetTitle(pSheet);
  // The same four-character rule as in FitTitle: shorter titles are drawn whole and need no tip.
  const BOOL fits = title.GetLength() < 4 || dc.GetTextExtent(title).cx <= text.Width();
  dc.SelectObject(old);
  return fits;
}

void SECWorkbookWnd::InvalidateTab(SECWorksheetWnd* pSheet) {
  POINT pts[7];
  int count = 0;
  if (!m_hWnd || !GetTabPolygon(pSheet, pts, count)) return;
  CRect box(pts[0].x, pts[0].y, pts[5].x + 1, pts[3].y + 1);
  // The box covers the tab both raised and lowered, because callers invalidate before or after the
  // state changes. OnLButtonUp, for one, clears m_bPressed first and still has to wipe the raised
  // outline.
  box.InflateRect(kRaisedWidth, 0, kRaisedWidth, kRaisedHeight);
  InvalidateRect(&box, TRUE);
}

COLORREF SECWorkbookWnd::LightenedHilight() const {
  WORD h = 0, l = 0, s = 0;
  SECRGBToHLS(::GetSysColor(COLOR_BTNHIGHLIGHT), &h, &l, &s);
  // Lightness runs from 0 to 240 here, so 120 becomes 220 while 200 is held at 240.
  return SECHLSToRGB(h, (WORD)std::min(240, l + 100), s);
}

// ---- drawing ------------------------------------------------------------------------------------------------------------------

void SECWorkbookWnd::DrawTab(CDC* pDC, SECWorksheetWnd* pSheet, BOOL bActive) {
  POINT p[7];
  int count = 0;
  if (!GetTabPolygon(pSheet, p, count)) return;
  CRgn region;
  region.CreatePolygonRgn(p, count, ALTERNATE);
  // Only the flat look gives the active tab the window colour; in the classic look its raised
  // shape and open top set it apart.
  const COLORREF faceColour = m_bFlatLook && bActive ? ::GetSysColor(COLOR_WINDOW) : ::GetSysColor(COLOR_BTNFACE);
  CBrush face(faceColour);
  pDC->FillRgn(&region, &face);
  CPen flatHilite, flatFrame;
  CPen* hilite = &m_penHilight;
  CPen* dark = &m_penBlack;
  if (m_bFlatLook) {
    flatHilite.CreatePen(PS_SOLID, 1, bActive ? LightenedHilight() : ::GetSysColor(COLOR_BTNHIGHLIGHT));
    flatFrame.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWFRAME));
    hilite = &flatHilite;
    dark = &flatFrame;
  }
  CPen* old = pDC->SelectObject(hilite);
  // Highlight down the left side, black along the bottom and up the right, shadow just inside them.
  pDC->MoveTo(p[0]);
  pDC->LineTo(p[1]);
  pDC->LineTo(p[2]);
  pDC->SelectObject(dark);
  pDC->LineTo(p[3]);
  pDC->LineTo(p[4]);
  // LineTo leaves out its end point, so aiming one pixel above the corner draws the corner itself.
  // The top line below goes to p[5].x + 1 for the same reason.
  pDC->LineTo(p[5].x, p[5].y - 1);
  if (!m_bFlatLook) {
    pDC->SelectObject(&m_penShadow);
    pDC->MoveTo(p[2].x, p[2].y - 1);
    pDC->LineTo(p[3].x, p[3].y - 1);
    pDC->LineTo(p[4].x - 1, p[4].y);
    pDC->LineTo(p[5].x - 1, p[5].y - 1);
  }
  // An inactive tab is closed at its top; the active one opens into its sheet.
  pDC->SelectObject(bActive ? &m_penFace : (m_bFlatLook ? dark : &m_penBlack));
  pDC->MoveTo(p[0]);
  pDC->LineTo(p[5].x + 1, p[5].y);
  pDC->SelectObject(old);
  DrawTabContent(pDC, pSheet, CRect(p[0].x, p[0].y, p[5].x, p[3].y));
}

void SECWorkbookWnd::DrawTabContent(CDC* pDC, SECWorksheetWnd* pSheet, const CRect& rect) {
  POINT p[7];
  int count = 0;
  if (!GetTabPolygon(pSheet, p, count)) return;
  HICON icon = m_bShowIcons ? GetSheetIcon(pSheet) : nullptr;
  if (icon) ::DrawIconEx(pDC->GetSafeHdc(), p[2].x + 1, rect.top + 4, icon, 16, 16, 0, nullptr, DI_NORMAL);
  CRect text = GetTabTextRect(p, icon ? 16 : 0);
  HGDIOBJ oldFont = pDC->SelectObject(m_hTabFont);
  const CString title = FitTitle(pDC, GetSheetTitle(pSheet), text.Width());
  pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  // DT_NOPREFIX keeps an ampersand in a title as a plain character.
  pDC->DrawText(title, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  pDC->SelectObject(oldFont);
}

void SECWorkbookWnd::DrawTabStrip(CDC* pDC) {
  if (!m_bFlatLook) return;
  const CRect strip = GetTabStripRect();
  CPen frame(PS_SOLID, 1, ::GetSysColor(COLOR_WINDOWFRAME));
  CPen* old = pDC->SelectObject(&frame);
  // This line lies at the height of the tabs' top edges. OnPaint draws it after the inactive tabs
  // and before the active one, whose open top then breaks it.
  pDC->MoveTo(strip.left, strip.top + kStripGap);
  pDC->LineTo(strip.right, strip.top + kStripGap);
  pDC->SelectObject(old);
}

// OnPaint fills the whole area around the MDI client itself, so erasing first would only add
// flicker.
BOOL SECWorkbookWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void SECWorkbookWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const CRect mdi = ClientRectOfMDIClient();
  // The area the bars leave, less the MDI client.
  CRect free;
  // reposQuery only computes the rectangle left by the bars and moves no window.
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
  CRgn area, hole;
  area.CreateRectRgnIndirect(&free);
  hole.CreateRectRgnIndirect(&mdi);
  area.CombineRgn(&area, &hole, RGN_DIFF);
  CBrush face(::GetSysColor(COLOR_BTNFACE));
  dc.FillRgn(&area, &face);
  if (m_bFlatLook) {
    // Starts one pixel above the frame line that DrawTabStrip draws. Combining it with the area
    // keeps the light colour off the MDI client.
    CRect below(free.left, GetTabStripRect().top + 3, free.right, free.bottom);
    CRgn lower;
    lower.CreateRectRgnIndirect(&below);
    lower.CombineRgn(&lower, &area, RGN_AND);
    CBrush light(LightenedHilight());
    dc.FillRgn(&lower, &light);
  }
  // A highlight line and, inside it, a shadow line along the client's bottom and right edges.
  if (!mdi.IsRectEmpty()) {
    CPen* old = dc.SelectObject(&m_penHilight);
    if (mdi.bottom < client.bottom) {
      // The highlight goes one pixel further out than the shadow, which takes the row and column
      // directly at the client's edge.
      dc.MoveTo(mdi.left, mdi.bottom + 1);
      dc.LineTo(mdi.right + 1, mdi.bottom + 1);
    }
    if (mdi.right < client.right) {
      dc.MoveTo(mdi.right + 1, mdi.top);
      dc.LineTo(mdi.right + 1, mdi.bottom + 1);
    }
    dc.SelectObject(&m_penShadow);
    if (mdi.bottom < client.bottom) {
      dc.MoveTo(mdi.left, mdi.bottom);
      dc.LineTo(mdi.right + 1, mdi.bottom);
    }
    if (mdi.right < client.right) {
      dc.MoveTo(mdi.right, mdi.top);
      dc.LineTo(mdi.right, mdi.bottom + 1);
    }
    dc.SelectObject(old);
  }
  if (m_bShowTabs && mdi.Width() > 0 && mdi.Height() > 0) {
    dc.SetBkMode(TRANSPARENT);
    // The active sheet is held back and drawn last, because its raised tab overlaps both
    // neighbours.
    SECWorksheetWnd* active = GetSheet(m_nActiveSheet);
    for (int i = 0; i < GetSheetCount(); ++i) {
      SECWorksheetWnd* sheet = GetSheet(i);
      if (sheet != active && sheet->m_hWnd && sheet->IsWindowVisible()) DrawTab(&dc, sheet, sheet->m_bPressed);
    }
    DrawTabStrip(&dc);
    if (active && active->m_hWnd && active->IsWindowVisible()) DrawTab(&dc, active, TRUE);
  }
  if (client != m_rectLastTabClient) {
    // Stored before the redraw is asked for, so the next paint finds the size unchanged and does
    // not ask again. A new client size thus costs one extra full repaint.
    m_rectLastTabClient = client;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// ---- mouse, tips and activation ------------------------------------------------------------------------------------------

void SECWorkbookWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bShowTabs) {
    for (int i = 0; i < GetSheetCount(); ++i) {
      SECWorksheetWnd* sheet = GetSheet(i);
      // The active tab is passed over, so a click that hits no other tab goes on to the base
      // class.
      if (i == m_nActiveSheet || !sheet->m_hWnd || !sheet->IsWindowVisible()) continue;
      POINT p[7];
      int count = 0;
      if (!GetTabPolygon(sheet, p, count)) continue;
      CRgn region;
      region.CreatePolygonRgn(p, count, ALTERNATE);
      if (!region.PtInRegion(point.x, point.y)) continue;
      if (CanActivateSheet(sheet)) {
        // The order matters: the mark makes GetTabPolygon return the raised shape, and
        // UpdateWindow paints it at once, before the activation can take time.
        sheet->m_bPressed = TRUE;
        InvalidateTab(sheet);
        UpdateWindow();
        sheet->SendMessage(WM_MOUSEACTIVATE, (WPARAM)m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
      }
      // A refused sheet ends the click here as well; it is neither pressed nor passed on to the
      // base class.
      return;
    }
  }
  SECMDIFrameWnd::OnLButtonDown(nFlags, point);
}

void SECWorkbookWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  // Clears every mark wherever the button goes up, so a tab does not stay raised when the mouse
  // has left it.
  for (int i = 0; i < GetSheetCount(); ++i)
    if (GetSheet(i)->m_bPressed) {
      GetSheet(i)->m_bPressed = FALSE;
      InvalidateTab(GetSheet(i));
    }
  SECMDIFrameWnd::OnLButtonUp(nFlags, point);
}

INT_PTR SECWorkbookWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  auto* self = const_cast<SECWorkbookWnd*>(this);
  if (!m_bShowTabs) return -1;
  for (int i = 0; i < GetSheetCount(); ++i) {
    SECWorksheetWnd* sheet = GetSheet(i);
    if (!sheet->m_hWnd || !sheet->IsWindowVisible()) continue;
    POINT p[7];
    int count = 0;
    if (!self->GetTabPolygon(sheet, p, count)) continue;
    CRgn region;
    region.CreatePolygonRgn(p, count, ALTERNATE);
    if (!region.PtInRegion(point.x, point.y)) continue;
    // Tips are only for shortened titles; a tab showing its full title reports no hit.
    if (self->TabTextFits(sheet)) return -1;
    // Ids start at 1 and follow the visible positions, so the second visible tab has id 2.
    const INT_PTR id = self->VisiblePosition(sheet) + 1;
    if (pTI) {
      pTI->hwnd = m_hWnd;
      pTI->uId = (UINT_PTR)id;
      region.GetRgnBox(&pTI->rect);
      const CString title = self->GetSheetTitle(sheet);
      // The text is handed over in memory from malloc, terminator included, and the receiver has
      // to free it. With a null pTI nothing is allocated.
      auto* text = static_cast<char*>(malloc((size_t)title.GetLength() + 1));
      memcpy(text, (LPCTSTR)title, (size_t)title.GetLength() + 1);
      pTI->lpszText = text;
    }
    return id;
  }
  return -1;
}

LRESULT SECWorkbookWnd::OnActiveSheetChanged(WPARAM, LPARAM) {
  BOOL maximized = FALSE;
  auto* active = dynamic_cast<SECWorksheetWnd*>(MDIGetActive(&maximized));
  // No active window, or one that is not a worksheet, gives a null pointer and so index -1, which
  // lowers all tabs.
  const int index = IndexOf(active);
  if (index == m_nActiveSheet) return 0;
  // The old tab is invalidated while it still counts as active and the new one after the index
  // changed, so both boxes are computed from the raised shape.
  if (SECWorksheetWnd* old = GetSheet(m_nActiveSheet)) InvalidateTab(old);
  m_nActiveSheet = index;
  if (active) InvalidateTab(active);
  if (!maximized) UpdateWindow();
  return 0;
}
