/*
 * Shows a row of text panes along a frame and keeps their ids, styles, texts and widths in
 * m_panes. SetIndicators builds that list, and the setters change one pane and invalidate what has
 * to be redrawn. Pane positions are not stored: CalcPaneRects works them out from the client area
 * whenever GetItemRect or DoPaint needs them. OnUpdateCmdUI offers each pane that is not a
 * separator to the command handlers, whose answers come back through CStatusCmdUI as style bits
 * and text. WindowProc makes pane 0 serve as the window text.
 */
#include "platform/framework/bars/status_bar.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend/automation.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
END_MESSAGE_MAP()

namespace {
constexpr int kPanePadding = 4;  // text inset inside a pane's sunken edge, both sides together

// Update-UI of one pane: enabled panes show their text, a check pops the pane out.
class CStatusCmdUI : public CCmdUI {
public:
  // Must be set before DoUpdate; m_nIndex then selects the pane that the overrides change.
  CStatusBar* bar = nullptr;
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    // The bit is cleared first and set again only if needed, so an unchanged state yields the same
    // style and SetPaneStyle skips the repaint.
    UINT style = bar->GetPaneStyle((int)m_nIndex) & ~SBPS_DISABLED;
    bar->SetPaneStyle((int)m_nIndex, bOn ? style : (style | SBPS_DISABLED));
  }
  void SetCheck(int nCheck) override {
    UINT style = bar->GetPaneStyle((int)m_nIndex) & ~SBPS_POPOUT;
    // Any nonzero check value pops the pane out, so there is no separate look for an undetermined
    // state.
    bar->SetPaneStyle((int)m_nIndex, nCheck ? (style | SBPS_POPOUT) : style);
  }
  void SetText(LPCTSTR lpszText) override { bar->SetPaneText((int)m_nIndex, lpszText); }
};
}  // namespace

CStatusBar::CStatusBar() {
  m_cxLeftBorder = 0;
  m_cxRightBorder = 0;
  m_cyTopBorder = 2;
  m_cyBottomBorder = 0;
  // A stock font, which needs no deleting; a font from WM_SETFONT is not deleted here either, so
  // it stays the sender's and must outlive its use.
  m_hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
}

CStatusBar::~CStatusBar() = default;

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) { return CreateEx(pParentWnd, 0, dwStyle, nID); }

// The unnamed DWORD is ignored, so an extra style passed there has no effect.
BOOL CStatusBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
  // The status bar has no border of its own at the top: the frame's edge is there.
  dwStyle &= ~CBRS_BORDER_ANY;
  return CWnd::CreateEx(0, nullptr, nullptr, dwStyle, 0, 0, 0, 0, pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID, nullptr);
}

// Before the window exists m_hWnd is null and GetDC gives the screen's DC, so panes can be
// measured early. The font must be selected first, or the width would be that of the DC's default
// font.
int CStatusBar::TextWidth(LPCTSTR lpszText) const {
  HDC dc = ::GetDC(m_hWnd);
  if (!dc) return 0;
  HGDIOBJ old = ::SelectObject(dc, m_hFont);
  SIZE s{0, 0};
  ::GetTextExtentPoint32(dc, lpszText, (int)std::strlen(lpszText), &s);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  return s.cx;
}

// Bad arguments leave the old panes alone. A string that cannot be loaded makes the result FALSE,
// but its pane stays without text, the loop goes on, and the new list still replaces the old one.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0 || (nIDCount > 0 && !lpIDArray)) return FALSE;
  std::vector<Pane> panes((size_t)nIDCount);
  BOOL ok = TRUE;
  for (int i = 0; i < nIDCount; ++i) {
    Pane& p = panes[(size_t)i];
    p.nID = lpIDArray[i];
    if (p.nID == ID_SEPARATOR) {
      // A separator in first place becomes the borderless message area that takes the spare width;
      // later separators are ordinary fixed panes.
      p.nStyle = i == 0 ? (SBPS_STRETCH | SBPS_NOBORDERS) : SBPS_NORMAL;
      continue;
    }
    // An indicator's string sets its first text and its width.
    if (!p.strText.LoadString(p.nID)) {
      ok = FALSE;
      continue;
    }
    p.cxText = TextWidth(p.strText);
  }
  m_panes = std::move(panes);
  m_nCount = (int)m_panes.size();
  if (m_hWnd) Invalidate();
  return ok;
}

// Returns the first match, so for ID_SEPARATOR, which several panes may share, it finds the
// leftmost one.
int CStatusBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i].nID == nIDFind) return (int)i;
  return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].nID : 0;
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  nID = nStyle = 0;
  cxWidth = 0;
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  const Pane& p = m_panes[(size_t)nIndex];
  nID = p.nID;
  nStyle = p.nStyle;
  cxWidth = p.cxText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return;
  Pane& p = m_panes[(size_t)nIndex];
  p.nID = nID;
  p.nStyle = nStyle;
  p.cxText = std::max(0, cxWidth);
  // A new width or stretch style moves the panes beside it, so the whole bar is redrawn.
  if (m_hWnd) Invalidate();
}

UINT CStatusBar::GetPaneStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].nStyle : 0;
}

void CStatusBar::SetPaneStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size() || m_panes[(size_t)nIndex].nStyle == nStyle) return;
  m_panes[(size_t)nIndex].nStyle = nStyle;
  if (m_hWnd) {
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateRect(&r);
  }
}

CString CStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_panes.size() ? m_panes[(size_t)nIndex].strText : CString();
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= (int)m_panes.size()) return FALSE;
  Pane& p = m_panes[(size_t)nIndex];
  CString text = lpszNewText ? lpszNewText : "";
  if (p.strText == text) return TRUE;
  // The pane keeps its width: text longer than cxText is cut off when drawn until SetPaneInfo
  // widens the pane. With bUpdate FALSE the new text shows at the next repaint.
  p.strText = text;
  if (bUpdate && m_hWnd) {
    CRect r;
    GetItemRect(nIndex, &r);
    InvalidateRect(&r);
  }
  return TRUE;
}

void CStatusBar::CalcPaneRects(std::vector<CRect>& rects) const {
  CRect client;
  if (m_hWnd)
    GetClientRect(&client);
  else
    client.SetRectEmpty();
  CRect inside = client;
  inside.top += m_cyTopBorder;
  inside.bottom -= m_cyBottomBorder;
  // Fixed panes take their text width; stretching panes share what is left.
  int fixed = 0, stretch = 0;
  for (const Pane& p : m_panes) {
    if (p.nStyle & SBPS_STRETCH)
      ++stretch;
    else
      fixed += p.cxText + kPanePadding;
  }
  int gaps = m_panes.empty() ? 0 : m_cxPaneGap * ((int)m_panes.size() - 1);
  // For a width of 400, a gap of 2, one stretching pane and two with text 30 wide: fixed is 68,
  // gaps 4 and extra 328, giving panes at 0-328, 330-364 and 366-400. In a bar that is too narrow
  // extra is 0 and the fixed panes run past the right edge. Pixels left over by the division stay
  // unused.
  int extra = stretch ? std::max(0, (int)inside.Width() - fixed - gaps) / stretch : 0;
  int x = inside.left;
  rects.clear();
  for (const Pane& p : m_panes) {
    int w = (p.nStyle & SBPS_STRETCH) ? extra : p.cxText + kPanePadding;
    rects.emplace_back(x, inside.top, x + w, inside.bottom);
    x += w + m_cxPaneGap;
  }
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  std::vector<CRect> rects;
  CalcPaneRects(rects);
  *lpRect = nIndex >= 0 && nIndex < (int)rects.size() ? rects[(size_t)nIndex] : CRect(0, 0, 0, 0);
}

CSize CStatusBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  TEXTMETRIC tm{};
  HDC dc = ::GetDC(m_hWnd);
  if (dc) {
    HGDIOBJ old = ::SelectObject(dc, m_hFont);
    ::GetTextMetrics(dc, &tm);
    ::SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
  }
  CSize size = CControlBar::CalcFixedLayout(bStretch, bHorz);
  // Font height plus room for the pane edges and the borders: with the constructor's borders a
  // font 13 high gives 13 + 4 + 2 + 0 + 2 = 21. Without a DC the font height counts as 0.
  size.cy = tm.tmHeight + 2 * 2 + m_cyTopBorder + m_cyBottomBorder + 2;
  return size;
}

void CStatusBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  std::vector<CRect> rects;
  CalcPaneRects(rects);
  COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  HGDIOBJ oldFont = ::SelectObject(pDC->m_hDC, m_hFont);
  int oldMode = pDC->SetBkMode(TRANSPARENT);
  COLORREF oldColor = pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  for (size_t i = 0; i < m_panes.size(); ++i) {
    const Pane& p = m_panes[i];
    CRect r = rects[i];
    if (!(p.nStyle & SBPS_NOBORDERS)) {
      // Swapping the two colours turns the sunken edge into a raised one.
      if (p.nStyle & SBPS_POPOUT)
        pDC->Draw3dRect(&r, hilite, shadow);
      else
        pDC->Draw3dRect(&r, shadow, hilite);
    }
    // A disabled pane keeps its edge and place but shows no text.
    if (p.nStyle & SBPS_DISABLED) continue;
    CRect text = r;
    // Half the padding on each side, matching what CalcPaneRects added: a pane 34 wide leaves
    // exactly 30 for its text.
    text.DeflateRect(kPanePadding / 2, 1);
    pDC->DrawText(p.strText, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  // The DC belongs to the caller, so colour, mode and font go back to what they were.
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(oldMode);
  ::SelectObject(pDC->m_hDC, oldFont);
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window text is pane 0's text.
  switch (message) {
    case WM_SETTEXT:
      // Without panes the text messages go on to the base class.
      if (m_panes.empty()) break;
      SetPaneText(0, (LPCTSTR)lParam);
      return TRUE;
    case WM_GETTEXT: {
      if (m_panes.empty()) break;
      const CString& t = m_panes[0].strText;
      auto* buf = (LPTSTR)lParam;
      int cap = (int)wParam;
      if (!buf || cap <= 0) return 0;
      // One place is kept for the ending zero: a buffer of 5 receives "Read" from "Ready", and 4
      // is returned.
      int n = std::min(cap - 1, t.GetLength());
      std::memcpy(buf, (LPCTSTR)t, (size_t)n);
      buf[n] = 0;
      return n;
    }
    case WM_GETTEXTLENGTH:
      if (m_panes.empty()) break;
      return m_panes[0].strText.GetLength();
    case WM_SETFONT:
      // A null font means a return to the default. Pane widths are not measured again.
      m_hFont = wParam ? (HFONT)wParam : (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
      if (lParam) Invalidate();
      return 0;
    case WM_GETFONT:
      return (LRESULT)m_hFont;
  }
  // The automation channel reads a pane's text: "pane N".
  if (message == platform::AutomationQueryMessage()) {
    auto* q = reinterpret_cast<platform::AutomationQuery*>(lParam);
    // Answers only a query of exactly two words; FALSE means that q->answer was not set.
    if (q->words.size() != 2 || q->words[0] != "pane") return FALSE;
    int index = std::atoi(q->words[1].c_str());
    if (index < 0 || index >= (int)m_panes.size()) return FALSE;
    q->answer = {(LPCTSTR)m_panes[(size_t)index].strText};
    return TRUE;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CStatusCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)m_panes.size();
  for (size_t i = 0; i < m_panes.size(); ++i) {
    // Separators have no command of their own; their text changes only through SetPaneText or
    // WM_SETTEXT.
    if (m_panes[i].nID == ID_SEPARATOR) continue;
    state.m_nIndex = (UINT)i;
    state.m_nID = m_panes[i].nID;
    // Indicators without a handler keep their text (they are not disabled).
    state.DoUpdate(pTarget, FALSE);
  }
  (void)bDisableIfNoHndler;
}
