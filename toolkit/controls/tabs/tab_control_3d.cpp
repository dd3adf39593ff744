/*
 * Keeps a strip of tabs along one side of a window: it makes the fonts and pens, shortens labels
 * to the room there is, places the tabs and answers mouse and keyboard. Changes to tabs, icons,
 * fonts or size end in RecalcLayout, which measures the full labels, fits them if m_bAutoFit is
 * set and stores a rectangle per tab. Hit testing, dragging, tooltips and invalidation read those
 * rectangles, so they are right only after a layout. Each tab has a full label and a shown one;
 * fitting rewrites the shown label and starts from the full one.
 */
#include "toolkit/controls/tabs/tab_control_3d.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/controls/common/common_controls.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNAMIC(SEC3DTab, SECTab)
IMPLEMENT_DYNAMIC(SEC3DTabControl, SECTabControlBase)

namespace {

// FitLabels cuts and compares with literal 3s and a 4 that depend on the length of this text.
const char kEllipsis[] = "...";

// Placement at the left or right is the case where neither bit is set; the tabs then run down the
// strip.
bool IsHorizontal(DWORD style) { return (style & (TAB3D_TOP | TAB3D_BOTTOM)) != 0; }

}  // namespace

// The window is destroyed here, while this class's part of the object still exists and its
// messages can be handled. The fonts and pens follow, once no window can paint with them.
SEC3DTabControl::~SEC3DTabControl() {
  if (GetSafeHwnd()) DestroyWindow();
  DestroyGDIObjects();
}

// ---- set-up ---------------------------------------------------------------------------------------------------------

void SEC3DTabControl::Initialize(DWORD dwStyle) {
  // Takes the style as an argument, whereas Escapement reads it from the window.
  CreateTabFonts(dwStyle);
  CreatePens();
  m_clrText = ::GetSysColor(COLOR_BTNTEXT);
  m_clrActiveText = ::GetSysColor(COLOR_BTNTEXT);
  EnableToolTips(TRUE);
}

// Each pen is deleted before it is created, so the function can run again on an object that
// already has its pens.
void SEC3DTabControl::CreatePens() {
  for (CPen& pen : m_penOutline) {
    pen.DeleteObject();
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  }
  m_penShadow.DeleteObject();
  m_penShadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
  m_penHighlight.DeleteObject();
  m_penHighlight.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

// Text rotation for the current placement, in tenths of a degree: 900 reads upwards on the left,
// -900 downwards on the right.
int SEC3DTabControl::Escapement() const {
  DWORD style = GetStyle();
  if (style & TAB3D_LEFT) return 900;
  if (style & TAB3D_RIGHT) return -900;
  return 0;
}

// Makes m_fonts[0] for ordinary tabs and m_fonts[1] for the active one. In the flat style both get
// the same weight; otherwise the active one is heavier, and so wider.
void SEC3DTabControl::CreateTabFonts(DWORD dwStyle) {
  m_fonts[0].DeleteObject();
  m_fonts[1].DeleteObject();
  LOGFONT lf{};
  lf.lfHeight = 15;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = FF_SWISS;
  std::strcpy(lf.lfFaceName, "Arial Narrow");
  if (dwStyle & TAB3D_FLAT) {
    std::strcpy(lf.lfFaceName, "Tahoma");
    HDC screen = ::GetDC(nullptr);
    // 85/720 of an inch is 8.5 points. At 96 dpi that gives 96 * 85 / 720 = 11 pixels after
    // integer division.
    POINT pts[2] = {{0, 0}, {0, ::GetDeviceCaps(screen, LOGPIXELSY) * 85 / 720}};
    ::DPtoLP(screen, pts, 2);
    ::ReleaseDC(nullptr, screen);
    // Taking the difference of two converted points cancels the DC's origin. A negative lfHeight
    // asks for a character height, while the positive 15 above is a cell height.
    lf.lfHeight = -std::abs(pts[1].y - pts[0].y);
  }
  lf.lfEscapement = (dwStyle & TAB3D_LEFT) ? 900 : (dwStyle & TAB3D_RIGHT) ? -900 : 0;
  m_fonts[0].CreateFontIndirect(&lf);
  if (!(dwStyle & TAB3D_FLAT)) lf.lfWeight = 600;
  m_fonts[1].CreateFontIndirect(&lf);
}

void SEC3DTabControl::DestroyGDIObjects() {
  m_fonts[0].DeleteObject();
  m_fonts[1].DeleteObject();
  m_penOutline[0].DeleteObject();
  m_penOutline[1].DeleteObject();
  m_penShadow.DeleteObject();
  m_penHighlight.DeleteObject();
}

// InsertTab and AddTab cast the base's new tab to SEC3DTab without a check, so the tabs made here
// must be of that class or derived from it.
SECTab* SEC3DTabControl::CreateNewTab() { return new SEC3DTab; }

// Falls back to the shown label for a tab of another class, which has no separate full one.
LPCTSTR SEC3DTabControl::FullLabel(const SECTab* pTab) const {
  const auto* p = dynamic_cast<const SEC3DTab*>(pTab);
  return p ? (LPCTSTR)p->m_csFullLabel : (LPCTSTR)pTab->m_csLabel;
}

// ---- tabs -----------------------------------------------------------------------------------------------------------

SECTab* SEC3DTabControl::InsertTab(int nIndex, LPCTSTR lpszLabel, CObject* pClient, void* pExtra1, void* pExtra2) {
  auto* pTab = static_cast<SEC3DTab*>(SECTabControlBase::InsertTab(nIndex, lpszLabel, pClient, pExtra1, pExtra2));
  if (!pTab) return nullptr;
  // Must come before RecalcLayout: fitting restores the shown label from the full one and would
  // blank it if this were still empty.
  pTab->m_csFullLabel = pTab->m_csLabel;
  // Keeps the same tab active. Inserting at 2 while tab 2 is active moves that tab to 3, and the
  // index follows.
  if (m_bActiveTab && nIndex <= m_nActiveTab) ++m_nActiveTab;
  RecalcLayout();
  for (int i = nIndex; i < GetTabCount(); ++i) InvalidateTab(i);
  return pTab;
}

SECTab* SEC3DTabControl::AddTab(LPCTSTR lpszLabel, CObject* pClient, void* pExtra1, void* pExtra2) {
  // Both labels are set before the base lays out and redraws.
  auto* pTab = static_cast<SEC3DTab*>(SECTabControlBase::InsertTab(GetTabCount(), lpszLabel, pClient, pExtra1, pExtra2));
  if (!pTab) return nullptr;
  pTab->m_csFullLabel = pTab->m_csLabel;
  RecalcLayout();
  // A tab added at the end can't shift the active index, so InsertTab's correction is not needed
  // here.
  InvalidateTab(GetTabCount() - 1);
  return pTab;
}

void SEC3DTabControl::SetTabIcon(int nIndex, LPCTSTR lpszResource, int cx, int cy) {
  // Checked before loading, so no icon is loaded for a tab that doesn't exist.
  if (!IsValidTab(nIndex)) return;
  HICON hIcon = (HICON)::LoadImage(AfxFindResourceHandle(lpszResource, RT_GROUP_ICON), lpszResource, IMAGE_ICON,
                                   cx, cy, 0);
  SetTabIcon(nIndex, hIcon);
}

void SEC3DTabControl::SetTabIcon(int nIndex, UINT nIDResource, int cx, int cy) {
  SetTabIcon(nIndex, MAKEINTRESOURCE(nIDResource), cx, cy);
}

void SEC3DTabControl::SetTabIcon(int nIndex, HICON hIcon) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab) return;
  // Just the handle is stored; DestroyGDIObjects does not destroy it. A null handle takes the
  // icon's 19 px out of the tab's width again.
  pTab->m_hIcon = hIcon;
  RecalcLayout();
  for (int i = nIndex; i < GetTabCount(); ++i) InvalidateTab(i);
}

void SEC3DTabControl::RenameTab(int nIndex, LPCTSTR lpszLabel) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab) return;
  // Set ahead of the base call, so that a layout started from there already fits the new text. A
  // null label counts as empty.
  pTab->m_csFullLabel = lpszLabel ? lpszLabel : "";
  SECTabControlBase::RenameTab(nIndex, lpszLabel);
}

void SEC3DTabControl::InvalidateTab(int nIndex) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab || !m_hWnd) return;
  CRect rc(pTab->m_rect);
  // A rectangle's right and bottom edges are not part of it, so one more pixel on each includes a
  // line drawn on those edges.
  rc.right += 1;
  rc.bottom += 1;
  InvalidateRect(&rc, TRUE);
}

void SEC3DTabControl::EnableTab(int nIndex, BOOL bEnable) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab) return;
  // Turned into exactly TRUE or FALSE first; otherwise a value such as 2 would look like a change
  // to a tab that is already enabled.
  bEnable = bEnable ? TRUE : FALSE;
  if (pTab->m_bEnabled == bEnable) return;
  pTab->m_bEnabled = bEnable;
  InvalidateTab(nIndex);
}

BOOL SEC3DTabControl::IsTabEnabled(int nIndex) const {
  SEC3DTab* pTab = Get3DTab(nIndex);
  return pTab ? pTab->m_bEnabled : FALSE;
}

// Returns the tab itself, so null tells of a bad index; *pRect is then left as it was. pRect may
// be null.
SEC3DTab* SEC3DTabControl::GetTabRect(int nIndex, RECT* pRect) const {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (pTab && pRect) *pRect = pTab->m_rect;
  return pTab;
}

// A disabled tab is never hit, which is what keeps clicks and double clicks from acting on it.
BOOL SEC3DTabControl::HitTestTab(int nIndex, POINT pt) const {
  SEC3DTab* pTab = Get3DTab(nIndex);
  return pTab && pTab->m_bEnabled && ::PtInRect(&pTab->m_rect, pt);
}

// ---- fonts and style ------------------------------------------------------------------------------------------------

BOOL SEC3DTabControl::ModifyTabStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  BOOL result = ModifyStyle(dwRemove, dwAdd, nFlags);
  if (dwAdd & TAB3D_PLACEMENT) {
    const int esc = (dwAdd & TAB3D_LEFT) ? 900 : (dwAdd & TAB3D_RIGHT) ? -900 : 0;
    for (CFont& font : m_fonts) {
      LOGFONT lf{};
      // A font not created yet is skipped. The others are rebuilt from their own description, so
      // one set through SetTabFontObject keeps its face and size and only turns.
      if (!font.GetSafeHandle() || !font.GetLogFont(&lf)) continue;
      lf.lfEscapement = esc;
      font.DeleteObject();
      font.CreateFontIndirect(&lf);
    }
    RecalcLayout();
  }
  return result;
}

// Copies the font's description, so the caller keeps its font. It fails if the slot has no font
// yet, because the old description is needed to go back to.
BOOL SEC3DTabControl::SetTabFontObject(CFont* pFont, int nWhich, BOOL bRedraw) {
  if (!pFont || !pFont->GetSafeHandle() || (nWhich != 0 && nWhich != 1)) return FALSE;
  LOGFONT lfNew{}, lfOld{};
  if (!pFont->GetLogFont(&lfNew) || !m_fonts[nWhich].GetSafeHandle() || !m_fonts[nWhich].GetLogFont(&lfOld))
    return FALSE;
  // The caller's rotation is replaced by the one the placement needs.
  lfNew.lfEscapement = Escapement();
  m_fonts[nWhich].DeleteObject();
  if (!m_fonts[nWhich].CreateFontIndirect(&lfNew)) {
    m_fonts[nWhich].CreateFontIndirect(&lfOld);
    return FALSE;
  }
  RecalcLayout();
  if (bRedraw) {
    // Slot 1 is used to draw the active tab alone, so redrawing that one tab is enough.
    if (nWhich == 1) {
      InvalidateTab(m_nActiveTab);
    } else {
      for (int i = 0; i < GetTabCount(); ++i) InvalidateTab(i);
    }
  }
  return TRUE;
}

// ---- measuring and layout -------------------------------------------------------------------------------------------

int SEC3DTabControl::GetTabTextWidth(int nIndex, BOOL bFull) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab || !m_hWnd) return 0;
  CClientDC dc(this);
  // Measured in the active tab's font even for the others, so a tab keeps its width when it
  // becomes active.
  CFont* pOld = dc.SelectObject(&m_fonts[1]);
  const CString& text = bFull ? pTab->m_csFullLabel : pTab->m_csLabel;
  int cx = text.IsEmpty() ? 0 : dc.GetTextExtent(text).cx;
  dc.SelectObject(pOld);
  return cx;
}

// Adds to both totals, so the caller must set them to 0 first. Two tabs with 40 and 30 px of text,
// the first with an icon, give 6 + 19 + 40 + 6 = 71 and 6 + 30 + 6 = 42, together 113. nIconsOnly
// grows by 19 per tab, with or without an icon, here to 38.
void SEC3DTabControl::MeasureTabs(int& nTotal, int& nIconsOnly, BOOL bFull) {
  for (int i = 0; i < GetTabCount(); ++i) {
    nTotal += 6;
    if (Get3DTab(i)->m_hIcon) nTotal += 19;
    nTotal += GetTabTextWidth(i, bFull) + 6;
    nIconsOnly += 19;
  }
}

int SEC3DTabControl::FindWidestTab() {
  if (GetTabCount() < 2) return 0;
  int best = 0, bestWidth = -1;
  for (int i = 0; i < GetTabCount(); ++i) {
    int w = GetTabTextWidth(i, FALSE);
    // On equal widths the first tab wins.
    if (w > bestWidth) best = i, bestWidth = w;
  }
  return best;
}

// Unlike GetTabTextWidth it uses the caller's DC, which must already have m_fonts[1] selected.
int SEC3DTabControl::LabelWidth(CDC* pDC, int nIndex) {
  const CString& text = Get3DTab(nIndex)->m_csLabel;
  return text.IsEmpty() ? 0 : pDC->GetTextExtent(text).cx;
}

// The same sum as in MeasureTabs. Change both together, because FitLabels starts with a total from
// there and goes on with totals from here.
int SEC3DTabControl::TabsTotal(const std::vector<int>& widths) const {
  int total = 0;
  for (int i = 0; i < GetTabCount(); ++i) total += 6 + (Get3DTab(i)->m_hIcon ? 19 : 0) + widths[i] + 6;
  return total;
}

// Shortens the shown labels until the tabs and 12 spare pixels fit into nAvail. nTotal is the
// width with full labels; if that fits already, the labels are merely put back to full length.
void SEC3DTabControl::FitLabels(int nTotal, int nIconsOnly, int nAvail) {
  const int n = GetTabCount();
  if (nTotal == 0 || n == 0 || !m_hWnd) return;
  // One DC for the whole pass, and each label measured again only when it changed.
  CClientDC dc(this);
  CFont* pOldFont = dc.SelectObject(&m_fonts[1]);
  std::vector<int> widths(n);
  auto widest = [&] {
    int best = 0;
    for (int i = 1; i < n; ++i)
      if (widths[i] > widths[best]) best = i;
    return best;
  };

  // 1. Do "..." labels fit? Then shortening can start again from the full labels.
  std::vector<CString> previous(n);
  for (int i = 0; i < n; ++i) {
    SEC3DTab* pTab = Get3DTab(i);
    previous[i] = pTab->m_csLabel;
    // Labels under three characters stay, as "..." would not make them shorter.
    if (pTab->m_csFullLabel.GetLength() >= 3) pTab->m_csLabel = kEllipsis;
    widths[i] = LabelWidth(&dc, i);
  }
  // If not even these fit, the labels stay as they are now and step 4 goes on from there;
  // otherwise the full ones are put back for step 3.
  BOOL bCanShrink = !(nAvail < TabsTotal(widths) + 12);
  if (bCanShrink) {
    for (int i = 0; i < n; ++i) {
      SEC3DTab* pTab = Get3DTab(i);
      pTab->m_csLabel = pTab->m_csFullLabel;
      pTab->m_bShortened = FALSE;
      widths[i] = LabelWidth(&dc, i);
    }
  }

  // 2.
  m_bLabelsShown = nAvail > nIconsOnly;
  if (nAvail < 1) {
    dc.SelectObject(pOldFont);
    return;
  }

  // 3. The widest label loses one character at a time and ends in "...".
  while (nAvail < nTotal + 12 && bCanShrink) {
    for (int i = 0; i < n; ++i) {
      const CString& shown = Get3DTab(i)->m_csLabel;
      bCanShrink = !(shown.GetLength() < 3 || shown == kEllipsis);
    }
    const int w = widest();
    SEC3DTab* pTab = Get3DTab(w);
    // A reference into the tab, so the cuts below change the shown label directly.
    CString& shown = pTab->m_csLabel;
    // A "..." (or shorter) label cannot get narrower this way; stop rather than grow it.
    if (shown.GetLength() <= 3 && shown != pTab->m_csFullLabel && shown.Find(kEllipsis) <= 0) break;
    const int len = shown.GetLength();
    if (shown == pTab->m_csFullLabel) {
      // The first cut takes four characters and "..." is added after it, so the label gets one
      // shorter: "Statistics" with 10 characters becomes "Statis..." with 9.
      shown = shown.Left(std::max(0, len - (shown.Find(kEllipsis) == 0 ? 3 : 4)));
    } else {
      // Later cuts take off the old "...", then one character, and add it again: "Statis..."
      // becomes "Stati...".
      if (shown.Find(kEllipsis) > 0) shown = shown.Left(len - 3);
      shown = shown.Left(std::max(0, shown.GetLength() - 1));
    }
    if (pTab->m_csFullLabel.GetLength() >= 3) shown += kEllipsis;
    // OnToolHitTest reads this flag to offer the full label as a tooltip.
    pTab->m_bShortened = TRUE;
    widths[w] = LabelWidth(&dc, w);
    nTotal = TabsTotal(widths);
  }

  // 4. Then characters without "..." until the labels are gone.
  while (nAvail < nTotal + 12 && m_bLabelsShown && !bCanShrink) {
    for (int i = 0; i < n; ++i) {
      // Set for every tab here, even where the label is still whole.
      Get3DTab(i)->m_bShortened = TRUE;
      m_bLabelsShown = !Get3DTab(i)->m_csLabel.IsEmpty();
    }
    const int w = widest();
    CString& shown = Get3DTab(w)->m_csLabel;
    if (!shown.IsEmpty()) shown = shown.Left(shown.GetLength() - 1);
    widths[w] = LabelWidth(&dc, w);
    nTotal = TabsTotal(widths);
  }
  dc.SelectObject(pOldFont);
}

void SEC3DTabControl::LayoutTab(int nIndex, int x, int y, DWORD dwStyle) {
  SEC3DTab* pTab = Get3DTab(nIndex);
  if (!pTab) return;
  // 25 is the 6 px of lead plus the icon's 19. With a 40-px label and no scaling the extent is 25
  // + 40 + 6 = 71, as in MeasureTabs.
  int extent = platform::ScaleToScreen(pTab->m_hIcon ? 25 : 6);
  if (m_bLabelsShown) extent += GetTabTextWidth(nIndex, FALSE) + platform::ScaleToScreen(6);
  if (IsHorizontal(dwStyle)) {
    pTab->m_nWidth = extent;
    pTab->m_nHeight = m_nHorzThickness;
  } else {
    // On a vertical strip the text is turned, so its width counts as the tab's height.
    pTab->m_nWidth = m_nVertThickness;
    pTab->m_nHeight = extent;
  }
  ::SetRect(&pTab->m_rect, x, y, x + pTab->m_nWidth, y + pTab->m_nHeight);
}

void SEC3DTabControl::RecalcLayout() {
  if (!m_hWnd || GetTabCount() == 0) return;
  const DWORD style = GetStyle();
  CRect rc;
  GetClientRect(&rc);
  int total = 0, iconsOnly = 0;
  // Always measured with the full labels; with the shown ones, tabs shortened once would never
  // grow again when the strip gets wider.
  MeasureTabs(total, iconsOnly, TRUE);
  const bool horz = IsHorizontal(style);
  const int avail = horz ? rc.Width() : rc.Height();
  // Without fitting it is all or nothing: either the full strip has room and the labels show, or
  // none of them does.
  if (m_bAutoFit)
    FitLabels(total, iconsOnly, avail);
  else
    m_bLabelsShown = avail > total + 12;
  if (horz) {
    int x = rc.left + m_nHorzLead;
    const int y = (style & TAB3D_BOTTOM) ? rc.top + 2 : rc.bottom - m_nHorzThickness - 3;
    for (int i = 0; i < GetTabCount(); ++i) {
      LayoutTab(i, x, y, style);
      x += Get3DTab(i)->m_nWidth;
    }
  } else {
    const int x = (style & TAB3D_LEFT) ? rc.right - m_nVertThickness - 3 : rc.left + 2;
    int y = rc.top + m_nVertLead;
    for (int i = 0; i < GetTabCount(); ++i) {
      LayoutTab(i, x, y, style);
      y += Get3DTab(i)->m_nHeight;
    }
  }
  SEC3DTab* pActive = m_bActiveTab ? Get3DTab(m_nActiveTab) : nullptr;
  // Done after all tabs are placed, so the active tab overlaps its neighbours instead of pushing
  // them aside. In a bottom strip a tab at x 100 to 160 becomes 97 to 163 and gets 3 px more at
  // the bottom.
  if (pActive && !(style & (TAB3D_FIXEDACTIVE | TAB3D_FLAT))) {
    RECT& r = pActive->m_rect;
    if (horz) {
      r.left -= 3;
      r.right += 3;
    } else {
      r.top -= 3;
      r.bottom += 3;
    }
    if (style & TAB3D_BOTTOM)
      r.bottom += 3;
    else if (style & TAB3D_TOP)
      r.top -= 3;
    else if (style & TAB3D_LEFT)
      r.left -= 3;
    else
      r.right += 3;
  }
}

// The enlarged rectangle belongs to the active tab, so a new active tab needs a new layout.
void SEC3DTabControl::OnActivateTab(int) { RecalcLayout(); }

// ---- input ----------------------------------------------------------------------------------------------------------

BOOL SEC3DTabControl::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      // Held back from CWnd, whose version passes mouse messages to the tooltips; WindowProc does
      // that itself through filterTips.
      return FALSE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void SEC3DTabControl::OnLButtonDown(UINT, CPoint point) {
  int nActive = 0;
  GetActiveTab(nActive);
  for (int i = 0; i < GetTabCount(); ++i) {
    if (!HitTestTab(i, point)) continue;
    if (i != nActive)
      ActivateTab(i);
    else
      ReactivateTab();
  }
  Default();
  // OnMouseMove drags only while this window has the capture, and WM_LBUTTONUP releases it.
  if (GetStyle() & TAB3D_DRAGTABS) SetCapture();
  CWnd* pParent = GetParent();
  if (pParent && (pParent->GetStyle() & WS_TABSTOP) && ::GetFocus() != m_hWnd) SetFocus();
}

void SEC3DTabControl::OnLButtonDblClk(CPoint point) {
  for (int i = 0; i < GetTabCount(); ++i)
    if (HitTestTab(i, point)) ::SendMessage(::GetParent(m_hWnd), SEC_TABN_DBLCLK, (WPARAM)i, 0);
  Default();
}

void SEC3DTabControl::OnMouseMove(CPoint point) {
  // Dragging needs the style, the capture taken on the press, and an active tab, since that is the
  // tab being moved.
  if (!(GetStyle() & TAB3D_DRAGTABS) || ::GetCapture() != m_hWnd || !m_bActiveTab) return;
  SEC3DTab* pA = Get3DTab(m_nActiveTab);
  if (!pA || ::PtInRect(&pA->m_rect, point)) return;
  const bool horz = IsHorizontal(GetStyle());
  const CRect a(pA->m_rect);
  for (int i = 0; i < GetTabCount(); ++i) {
    const CRect r(Get3DTab(i)->m_rect);
    if (!r.PtInRect(point)) continue;
    bool move;
    if (horz) {
      const int x = point.x;
      // Moves only if the pointer will then lie inside the dragged tab; otherwise the next mouse
      // move could swap the two back. With the dragged tab at 0 to 50 and its neighbour at 50 to
      // 150, the dragged one would end at 100 to 150, so x must be between 100 and 150.
      move = r.left > a.left ? (a.left + r.Width() < x && x < a.right + r.Width()) : (r.left < x && x < r.left + a.Width());
    } else {
      const int y = point.y;
      move = r.top > a.top ? (a.top + r.Height() < y && y < a.bottom + r.Height()) : (r.top < y && y < r.top + a.Height());
    }
    if (move && i != m_nActiveTab) {
      // Remembered because the activation notice may move the focus; it is given back below if
      // that window still exists.
      HWND hFocus = ::GetFocus();
      const int nOld = m_nActiveTab;
      CObject* pRec = m_pTabArray->GetAt(nOld);
      m_pTabArray->RemoveAt(nOld);
      // i is right in both directions: with A, B, C and A dragged onto B, removal leaves B, C and
      // inserting at 1 gives B, A, C.
      m_pTabArray->InsertAt(i, pRec);
      // The same record stays active under its new index.
      NotifyActivated(i, nOld, pA->m_pClient);
      Invalidate(TRUE);
      if (hFocus && ::IsWindow(hFocus)) ::SetFocus(hFocus);
    }
    break;
  }
}

// Arrow keys go to the nearest enabled tab on that side and don't wrap; with none left, target
// stays -1 and nothing is activated. The key is passed on in either case.
void SEC3DTabControl::OnKeyDown(UINT nChar) {
  int target = -1;
  if (m_bActiveTab) {
    if (nChar == VK_LEFT || nChar == VK_UP) {
      for (int i = m_nActiveTab - 1; i >= 0 && target < 0; --i)
        if (Get3DTab(i)->m_bEnabled) target = i;
    } else if (nChar == VK_RIGHT || nChar == VK_DOWN) {
      for (int i = m_nActiveTab + 1; i < GetTabCount() && target < 0; ++i)
        if (Get3DTab(i)->m_bEnabled) target = i;
    }
  }
  if (target >= 0) {
    ActivateTab(target);
    SetFocus();
  }
  Default();
}

INT_PTR SEC3DTabControl::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  INT_PTR hit = CWnd::OnToolHitTest(point, pTI);
  // A hit found by the base class takes precedence over the tabs.
  if (hit != -1) return hit;
  for (int i = 0; i < GetTabCount(); ++i) {
    SEC3DTab* pTab = Get3DTab(i);
    if (!::PtInRect(&pTab->m_rect, point)) continue;
    // A tip appears only when it says more than the tab does: the label was shortened, or fitting
    // is off and the labels are hidden.
    if (!pTab->m_bShortened && !(!m_bAutoFit && !m_bLabelsShown)) continue;
    if (pTI) {
      pTI->cbSize = 44;
      pTI->hwnd = m_hWnd;
      pTI->rect = pTab->m_rect;
      pTI->uId = (UINT_PTR)(i + 1);
      // A heap copy that the receiver frees, the MFC convention for text returned from this hook.
      pTI->lpszText = ::strdup(pTab->m_csFullLabel);
    }
    return i + 1;
  }
  return -1;
}

LRESULT SEC3DTabControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (OnTabAutomationQuery(message, lParam)) return TRUE;
  // The casts to short keep the sign: during a drag the pointer can be left of or above the
  // window, and 0xFFF6 must be read as -10.
  const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
  auto filterTips = [&] {
    // Built from the arguments for the case that there is no current message; if there is one, it
    // replaces this.
    MSG msg{m_hWnd, message, wParam, lParam, 0, {}};
    if (const MSG* cur = GetCurrentMessage()) msg = *cur;
    FilterToolTipMessage(&msg);
  };
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, which avoids flicker and leaves OnPaint to fill it.
      return TRUE;
    case WM_SYSCOLORCHANGE:
      CWnd::WindowProc(message, wParam, lParam);
      m_clrText = ::GetSysColor(COLOR_BTNTEXT);
      m_clrActiveText = ::GetSysColor(COLOR_BTNTEXT);
      // Only the two pens with system colours are made again; the outline pens are plain black.
      m_penHighlight.DeleteObject();
      m_penHighlight.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNHIGHLIGHT));
      m_penShadow.DeleteObject();
      m_penShadow.CreatePen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNSHADOW));
      return 0;
    case WM_SIZE:
      RecalcLayout();
      break;
    case WM_LBUTTONDOWN:
      filterTips();
      OnLButtonDown((UINT)wParam, point);
      return 0;
    case WM_LBUTTONUP:
      filterTips();
      if (GetStyle() & TAB3D_DRAGTABS) ::ReleaseCapture();
      break;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click arrives as this message and not as WM_LBUTTONDOWN, so
      // it starts no drag.
      filterTips();
      OnLButtonDblClk(point);
      return 0;
    case WM_MOUSEMOVE:
      filterTips();
      OnMouseMove(point);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      filterTips();
      break;
    case WM_KEYDOWN:
      OnKeyDown((UINT)wParam);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      LRESULT r = CWnd::WindowProc(message, wParam, lParam);
      HWND parent = ::GetParent(m_hWnd);
      // The same condition under which a click takes the focus; with other parents a focus change
      // causes no repaint here.
      if (parent && (::GetWindowLong(parent, GWL_STYLE) & WS_TABSTOP)) Invalidate(TRUE);
      return r;
    }
  }
  return SECTabControlBase::WindowProc(message, wParam, lParam);
}
