/*
 * Lays out, draws and runs a bar of command buttons from one vector, in which a separator keeps
 * its width in the field where a button keeps its picture index. Painting, hit testing and size
 * queries compute the rectangles afresh through one layout routine, so what is drawn and what is
 * clicked agree. Mouse presses, releases and update handlers change a button through
 * SetButtonStyle, which decides between repainting that button and asking the frame for a new
 * layout. A press captures the mouse, and the command is sent only when the release falls on the
 * same button.
 */
#include "platform/framework/bars/tool_bar.h"

#include <algorithm>
#include <cmath>

#include "platform/base/screen_scale.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_CANCELMODE()
END_MESSAGE_MAP()

namespace {
// Unscaled width; it is stored in a separator's iImage, and LayoutButtons scales it.
constexpr int kSeparatorWidth = 6;
constexpr COLORREF kTransparent = RGB(192, 192, 192);  // the strip's background, shown as the button face
}  // namespace

// Update-UI of one button: the answers change the button's style word.
class CToolCmdUI : public CCmdUI {
public:
  // Must be set before DoUpdate, since the overrides below use it without a check.
  CToolBar* bar = nullptr;
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    UINT style = bar->GetButtonStyle((int)m_nIndex) & ~TBBS_DISABLED;
    if (!bOn) style |= TBBS_DISABLED & ~TBBS_PRESSED;
    bar->SetButtonStyle((int)m_nIndex, style);
  }
  // An answer of 0, 1 or 2 first clears both check bits, so checked and indeterminate never stand
  // together. The check-box bit is added whatever the answer, so from then on a click on this
  // button also toggles its checked bit in OnLButtonUp.
  void SetCheck(int nCheck) override {
    UINT style = bar->GetButtonStyle((int)m_nIndex) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (nCheck == 1) style |= TBBS_CHECKED;
    if (nCheck == 2) style |= TBBS_INDETERMINATE;
    bar->SetButtonStyle((int)m_nIndex, style | TBBS_CHECKBOX);
  }
  // Ignored, so a handler that renames its menu item leaves the button's text alone.
  void SetText(LPCTSTR) override {}
};

CToolBar::CToolBar() {
  m_cxLeftBorder = m_cxRightBorder = 2;
  m_cyTopBorder = m_cyBottomBorder = 2;
}

// The bar owns its strip, so a bitmap handed to SetBitmap must not be deleted by the caller.
CToolBar::~CToolBar() {
  if (m_hbmImageWell) ::DeleteObject(m_hbmImageWell);
}

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                  nID);
}

// The borders given here replace the ones set by the constructor; Create passes those same values
// back in to keep them. The parent must already have a window.
BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  if (!pParentWnd || !pParentWnd->m_hWnd) return FALSE;
  SetBorders(&rcBorders);
  m_dwCtrlStyle = dwCtrlStyle;
  // A tool bar with no border bits keeps the default look of its side.
  if (!CWnd::CreateEx(0, nullptr, nullptr, dwStyle, 0, 0, 0, 0, pParentWnd->m_hWnd, (HMENU)(UINT_PTR)nID, nullptr))
    return FALSE;
  return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  if (sizeButton.cx <= 0 || sizeButton.cy <= 0 || sizeImage.cx <= 0 || sizeImage.cy <= 0) return;
  m_sizeButton = sizeButton;
  m_sizeImage = sizeImage;
  if (m_hWnd) Invalidate();
}

void CToolBar::SetHeight(int cyHeight) {
  if (cyHeight > 0) m_sizeButton.cy = cyHeight - m_cyTopBorder - m_cyBottomBorder;
}

// Sizes and buttons are set before the bitmap is loaded, so when only the bitmap is missing the
// result is FALSE but the buttons are already in place.
BOOL CToolBar::LoadToolBar(LPCTSTR lpszResourceName) {
  HRSRC res = ::FindResource(AfxGetInstanceHandle(), lpszResourceName, RT_TOOLBAR);
  if (!res) return FALSE;
  auto* data = static_cast<const BYTE*>(::LockResource(::LoadResource(AfxGetInstanceHandle(), res)));
  DWORD size = ::SizeofResource(AfxGetInstanceHandle(), res);
  // Reads the little-endian 16-bit word number i, byte by byte, so the data needs no alignment.
  auto word = [&](size_t i) -> WORD { return (WORD)(data[2 * i] | (data[2 * i + 1] << 8)); };
  if (!data || size < 8 || word(0) != 1) return FALSE;
  WORD width = word(1), height = word(2), count = word(3);
  // Four header words and one word per id must fit: three ids need 8 + 6 = 14 bytes. Without this
  // test a wrong count would read past the resource.
  if (width == 0 || height == 0 || size < 8u + 2u * count) return FALSE;
  std::vector<UINT> ids(count);
  for (WORD i = 0; i < count; ++i) ids[i] = word(4 + i);
  // Seven extra pixels leave room for the edge and the pressed shift: a 16 x 15 image gives a 23 x
  // 22 button, the class's default sizes.
  SetSizes(CSize(width + 7, height + 7), CSize(width, height));
  if (!SetButtons(ids.data(), count)) return FALSE;
  return LoadBitmap(lpszResourceName);
}

BOOL CToolBar::LoadBitmap(LPCTSTR lpszResourceName) {
  HBITMAP bmp = ::LoadBitmap(AfxGetInstanceHandle(), lpszResourceName);
  if (!bmp) return FALSE;
  return SetBitmap(bmp);
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell) {
  // Setting the same handle again must not delete it, as it stays in use.
  if (m_hbmImageWell && m_hbmImageWell != hbmImageWell) ::DeleteObject(m_hbmImageWell);
  m_hbmImageWell = hbmImageWell;
  if (m_hWnd) Invalidate();
  return hbmImageWell != nullptr;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (nIDCount < 0) return FALSE;
  m_buttons.assign((size_t)nIDCount, Button{});
  // Counts pictures, not items: separators take none from the strip. The ids New, 0, Open get
  // picture 0, width 6 and picture 1.
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    Button& b = m_buttons[(size_t)i];
    b.nID = lpIDArray ? lpIDArray[i] : 0;
    if (lpIDArray && b.nID == ID_SEPARATOR) {
      b.nStyle = TBBS_SEPARATOR;
      b.iImage = kSeparatorWidth;
    } else {
      b.nStyle = TBBS_BUTTON;
      b.iImage = image++;
    }
  }
  m_nCount = nIDCount;
  if (m_hWnd) {
    Invalidate();
    if (CFrameWnd* f = GetDockingFrame()) f->DelayRecalcLayout();
  }
  return TRUE;
}

// The first match wins. Separators are not skipped, so id 0 finds the first of them.
int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (m_buttons[i].nID == nIDFind) return (int)i;
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_buttons.size() ? m_buttons[(size_t)nIndex].nID : 0;
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_buttons.size() ? m_buttons[(size_t)nIndex].nStyle : 0;
}

// An unchanged style returns early, so update handlers that repeat their answer at idle time cause
// no repainting.
void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return;
  Button& b = m_buttons[(size_t)nIndex];
  if (b.nStyle == nStyle) return;
  // Only the separator and hidden bits affect how much room an item takes; a change in any other
  // bit needs just the one button repainted.
  bool sized = (b.nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) != (nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN));
  b.nStyle = nStyle;
  if (sized) {
    Invalidate();
    if (CFrameWnd* f = GetDockingFrame()) f->DelayRecalcLayout();
  } else {
    InvalidateButton(nIndex);
  }
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  nID = nStyle = 0;
  iImage = 0;
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return;
  const Button& b = m_buttons[(size_t)nIndex];
  nID = b.nID;
  nStyle = b.nStyle;
  iImage = b.iImage;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return;
  Button& b = m_buttons[(size_t)nIndex];
  b.nID = nID;
  b.iImage = iImage;
  // With all bits set the old style reads as both separator and hidden, so SetButtonStyle sees a
  // size change for any new style lacking one of them. That matters because iImage may be a new
  // separator width.
  b.nStyle = ~0u;  // forces the layout to follow
  SetButtonStyle(nIndex, nStyle);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCTSTR lpszText) {
  if (nIndex < 0 || nIndex >= (int)m_buttons.size()) return FALSE;
  m_buttons[(size_t)nIndex].text = lpszText ? lpszText : "";
  return TRUE;
}

CString CToolBar::GetButtonText(int nIndex) const {
  return nIndex >= 0 && nIndex < (int)m_buttons.size() ? m_buttons[(size_t)nIndex].text : CString();
}

// ---- layout ----------------------------------------------------------------------------------------------------------

CSize CToolBar::LayoutButtons(BOOL bHorz, std::vector<CRect>* pRects) const {
  // Starting from an empty rectangle, the borders come out as offsets: with 2 on each side, left
  // is 2 and right is -2, so the extra width below is 4.
  CRect inside(0, 0, 0, 0);
  CalcInsideRect(inside, bHorz);
  // The sizes are the classic screen's: the buttons grow with the screen's scale.
  const CSize button(platform::ScaleToScreen(m_sizeButton.cx), platform::ScaleToScreen(m_sizeButton.cy));
  // pos runs along the bar and thickness lies across it. At scale 1, two 23-pixel buttons and a
  // separator of 6 in a row end at pos 52.
  int pos = 0, thickness = bHorz ? button.cy : button.cx;
  if (pRects) pRects->assign(m_buttons.size(), CRect(0, 0, 0, 0));
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    const Button& b = m_buttons[i];
    // A hidden item takes no room and keeps its empty rectangle, so the indexes of pRects still
    // match those of m_buttons.
    if (b.nStyle & TBBS_HIDDEN) continue;
    int len = (b.nStyle & TBBS_SEPARATOR) ? platform::ScaleToScreen(std::max(0, b.iImage)) : (bHorz ? button.cx : button.cy);
    if (pRects) {
      CRect r = bHorz ? CRect(pos, 0, pos + len, button.cy) : CRect(0, pos, button.cx, pos + len);
      r.OffsetRect(inside.left, inside.top);
      (*pRects)[i] = r;
    }
    pos += len;
  }
  // The borders around the items: what CalcInsideRect takes off a rectangle.
  CSize extra(inside.left - inside.right, inside.top - inside.bottom);
  return bHorz ? CSize(pos + extra.cx, thickness + extra.cy) : CSize(thickness + extra.cx, pos + extra.cy);
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize size = LayoutButtons(bHorz, nullptr);
  // Stretched along the bar as any bar is.
  CSize stretched = CControlBar::CalcFixedLayout(bStretch, bHorz);
  // A nonzero extent from the base class wins over the buttons' own; a zero one means the buttons
  // decide.
  return CSize(stretched.cx ? stretched.cx : size.cx, stretched.cy ? stretched.cy : size.cy);
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  // Only a committed length is remembered, so trial sizes during a drag leave the last width
  // alone.
  if ((nMode & LM_COMMIT) && nLength > 0 && !(nMode & LM_VERTDOCK)) m_nMRUWidth = (UINT)nLength;
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
  return CalcFixedLayout(FALSE, (nMode & LM_HORZ) != 0 || !(nMode & LM_VERTDOCK));
}

// An index out of range gives an empty rectangle; ItemRectOf relies on this when CommandToIndex
// returns -1.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  std::vector<CRect> rects;
  // A row unless the bar is aligned left or right; a floating bar is a row whatever its alignment
  // bits. HitTestIndex and DoPaint must use the same test, or clicks would miss the drawn buttons.
  LayoutButtons((m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_FLOATING), &rects);
  *lpRect = nIndex >= 0 && nIndex < (int)rects.size() ? rects[(size_t)nIndex] : CRect(0, 0, 0, 0);
}

// Disabled buttons are still found, so callers must test for them.
int CToolBar::HitTestIndex(CPoint point) const {
  std::vector<CRect> rects;
  LayoutButtons((m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_FLOATING), &rects);
  for (size_t i = 0; i < rects.size(); ++i)
    if (!(m_buttons[i].nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN)) && rects[i].PtInRect(point)) return (int)i;
  return -1;
}

RECT CToolBar::ItemRectOf(INT_PTR nCommand) const {
  CRect r(0, 0, 0, 0);
  GetItemRect(CommandToIndex((UINT)nCommand), &r);
  return r;
}

INT_PTR CToolBar::HitTestCommand(CPoint point) const {
  int i = HitTestIndex(point);
  return i < 0 ? -1 : (INT_PTR)m_buttons[(size_t)i].nID;
}

void CToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
  CControlBar::OnBarStyleChange(dwOldStyle, dwNewStyle);
}

// ---- drawing -----------------------------------------------------------------------------------------------------------

void CToolBar::InvalidateButton(int nIndex) {
  if (!m_hWnd) return;
  CRect r;
  GetItemRect(nIndex, &r);
  InvalidateRect(&r);
}

void CToolBar::DrawButton(CDC* pDC, const Button& b, const CRect& rect) {
  COLORREF face = ::GetSysColor(COLOR_BTNFACE), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT),
           shadow = ::GetSysColor(COLOR_BTNSHADOW);
  if (b.nStyle & TBBS_SEPARATOR) {
    // An etched line in the middle of the gap.
    bool vertical = rect.Height() > rect.Width();
    if (vertical) {
      // The shadow and highlight lines lie side by side about the middle: a gap 6 wide puts them
      // at offsets 2 and 3.
      int x = rect.left + rect.Width() / 2 - 1;
      pDC->FillSolidRect(x, rect.top + 1, 1, rect.Height() - 2, shadow);
      pDC->FillSolidRect(x + 1, rect.top + 1, 1, rect.Height() - 2, hilite);
    } else {
      int y = rect.top + rect.Height() / 2 - 1;
      pDC->FillSolidRect(rect.left + 1, y, rect.Width() - 2, 1, shadow);
      pDC->FillSolidRect(rect.left + 1, y + 1, rect.Width() - 2, 1, hilite);
    }
    return;
  }
  bool down = (b.nStyle & (TBBS_PRESSED | TBBS_CHECKED)) != 0;
  bool disabled = (b.nStyle & TBBS_DISABLED) != 0;
  // A checked button is filled halfway between the face colour and white: a channel of 192 becomes
  // 223.
  if (b.nStyle & TBBS_CHECKED) pDC->FillSolidRect(&rect, RGB((GetRValue(face) + 255) / 2, (GetGValue(face) + 255) / 2, (GetBValue(face) + 255) / 2));
  if (down)
    pDC->Draw3dRect(&rect, shadow, hilite);
  else if (!(m_dwCtrlStyle & TBSTYLE_FLAT))
    pDC->Draw3dRect(&rect, hilite, shadow);
  if (!m_hbmImageWell) return;
  // The picture at the screen's scale: each of its pixels a block of whole device pixels (no blur).
  const int k4 = int(std::lround(platform::ScreenScale() * 4));
  // At scale 1.25 k4 is 5, so 16 pixels become 20. Source pixel 3 runs from 3 to 5, two device
  // pixels wide, while pixel 2 covers just one; neighbours share an edge, so no gaps appear.
  auto at = [k4](int v) { return v * k4 / 4; };
  const CSize image(at(m_sizeImage.cx), at(m_sizeImage.cy));
  // The image is centred, and a pressed or checked button shifts it one pixel right and down.
  int x = rect.left + (rect.Width() - image.cx) / 2 + (down ? 1 : 0);
  int y = rect.top + (rect.Height() - image.cy) / 2 + (down ? 1 : 0);
  HDC mem = ::CreateCompatibleDC(pDC->m_hDC);
  // The previous bitmap is kept so that it can be selected back before the memory DC is deleted,
  // which frees the strip from it.
  HGDIOBJ old = ::SelectObject(mem, m_hbmImageWell);
  // Pictures stand side by side in the strip, each as wide as the image size: index 3 at width 16
  // starts at 48.
  int sx = b.iImage * m_sizeImage.cx;
  if (!disabled) {
    ::TransparentBlt(pDC->m_hDC, x, y, image.cx, image.cy, mem, sx, 0, m_sizeImage.cx, m_sizeImage.cy, kTransparent);
  } else {
    // Embossed: the image's shape in the highlight colour, then offset in the shadow colour.
    const int lift = std::max(1, at(1));
    for (int pass = 0; pass < 2; ++pass)
      for (int j = 0; j < m_sizeImage.cy; ++j)
        for (int i = 0; i < m_sizeImage.cx; ++i) {
          COLORREF c = ::GetPixel(mem, sx + i, j);
          // Pixels outside the strip and those of the background colour do not belong to the
          // shape.
          if (c == CLR_INVALID || c == kTransparent) continue;
          int lum = (GetRValue(c) * 3 + GetGValue(c) * 6 + GetBValue(c)) / 10;
          // Light pixels are left out so that only the dark outline is embossed: yellow weighs
          // (765 + 1530) / 10 = 229 and is skipped, mid grey 128 is kept.
          if (lum > 200) continue;
          // The highlight goes first, shifted right and down; the unshifted shadow pass then
          // covers it where they overlap.
          const int off = pass == 0 ? lift : 0;
          CRect cell(x + at(i) + off, y + at(j) + off, x + at(i + 1) + off, y + at(j + 1) + off);
          if (cell.Width() == 1 && cell.Height() == 1)
            ::SetPixel(pDC->m_hDC, cell.left, cell.top, pass == 0 ? hilite : shadow);
          else
            pDC->FillSolidRect(&cell, pass == 0 ? hilite : shadow);
        }
  }
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
}

void CToolBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  std::vector<CRect> rects;
  LayoutButtons((m_dwStyle & CBRS_ORIENT_VERT) == 0 || (m_dwStyle & CBRS_FLOATING), &rects);
  for (size_t i = 0; i < m_buttons.size(); ++i)
    if (!(m_buttons[i].nStyle & TBBS_HIDDEN)) DrawButton(pDC, m_buttons[i], rects[i]);
}

// ---- mouse -----------------------------------------------------------------------------------------------------------

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  int i = HitTestIndex(point);
  // A press on a disabled button is swallowed; only a press beside the buttons goes to the base
  // class.
  if (i < 0 || (m_buttons[(size_t)i].nStyle & TBBS_DISABLED)) {
    if (i < 0) CControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  m_iButtonCapture = i;
  SetButtonStyle(i, m_buttons[(size_t)i].nStyle | TBBS_PRESSED);
  // Capture brings the moves and the release here even when the mouse leaves the bar.
  SetCapture();
  UpdateWindow();
}

void CToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_iButtonCapture >= 0) {
    // Sliding off the held button lets it rise and sliding back presses it again; no other button
    // reacts meanwhile.
    bool over = HitTestIndex(point) == m_iButtonCapture;
    UINT style = m_buttons[(size_t)m_iButtonCapture].nStyle;
    SetButtonStyle(m_iButtonCapture, over ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED));
  }
  CControlBar::OnMouseMove(nFlags, point);
}

void CToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  int i = m_iButtonCapture;
  if (i < 0) {
    CControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  // The held state ends before the command is sent, so a handler that runs its own message loop
  // finds no button held.
  m_iButtonCapture = -1;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Button& b = m_buttons[(size_t)i];
  bool over = HitTestIndex(point) == i;
  UINT style = b.nStyle & ~TBBS_PRESSED;
  // Only a release over the button toggles a check box; its command's update handler may later set
  // the mark otherwise.
  if (over && (style & TBBS_CHECKBOX)) style ^= TBBS_CHECKED;
  SetButtonStyle(i, style);
  // Shows the raised button before the command runs, which may take long.
  UpdateWindow();
  if (!over) return;
  // The command goes to the frame as a menu command would.
  CWnd* owner = m_pDockSite ? m_pDockSite : GetOwner();
  if (owner && owner->m_hWnd) owner->SendMessage(WM_COMMAND, MAKEWPARAM(b.nID, 0), 0);
}

// Ends a press without sending its command.
void CToolBar::OnCancelMode() {
  if (m_iButtonCapture >= 0) {
    SetButtonStyle(m_iButtonCapture, m_buttons[(size_t)m_iButtonCapture].nStyle & ~TBBS_PRESSED);
    m_iButtonCapture = -1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  CControlBar::OnCancelMode();
}

// ---- update-UI ---------------------------------------------------------------------------------------------------------

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  CToolCmdUI state;
  state.bar = this;
  state.m_pOther = this;
  state.m_nIndexMax = (UINT)m_buttons.size();
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    // Hidden buttons are still updated, so their state is right when they are shown again.
    if (m_buttons[i].nStyle & TBBS_SEPARATOR) continue;
    state.m_nIndex = (UINT)i;
    state.m_nID = m_buttons[i].nID;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}
