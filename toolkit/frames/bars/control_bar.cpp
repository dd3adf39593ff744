/*
 * Implements a dockable control bar that draws its own caption and can collapse to a tab at the
 * frame's edge. Painting goes from DoPaint, OnNcPaint or RepaintFrame into DrawFrame, which draws
 * the borders and then blits a cached caption or draws a new one. Drawing also places the hide,
 * expand and pin rectangles that the mouse, hit-test and tooltip handlers read later, so these
 * depend on an earlier paint. The remembered horizontal, vertical and floating sizes link layout,
 * saved state and sliding. In auto-hide mode, m_bPinned decides whether the bar is docked or
 * floats hidden behind its tab.
 */
#include "toolkit/frames/bars/control_bar.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/base/mul_div.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/cmenu.h"
#include "platform/theme/theme_library.h"
#include "platform/time/tick_count.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/control_bar_info.h"
#include "toolkit/frames/bars/control_bar_manager.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_context.h"

IMPLEMENT_DYNCREATE(SECControlBar, CControlBar)

BEGIN_MESSAGE_MAP(SECControlBar, CControlBar)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_CONTEXTMENU()
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_WM_NCPAINT()
  ON_WM_CTLCOLOR()
  ON_WM_NCHITTEST()
  ON_WM_NCMOUSEMOVE()
  ON_WM_TIMER()
  ON_MESSAGE(WM_SETTEXT, &SECControlBar::OnSetText)
  ON_COMMAND(ID_SEC_ALLOW_DOCKING, &SECControlBar::OnAllowDocking)
  ON_COMMAND(ID_SEC_HIDE, &SECControlBar::OnHide)
  ON_COMMAND(ID_SEC_FLOAT_IN_MAIN, &SECControlBar::OnFloatInMain)
END_MESSAGE_MAP()

CSize SECControlBar::m_szDefaultBar(300, 180);
// Shared by all bars. While TRUE, OnSize moves the scaled children with SWP_NOREDRAW, so they are
// not repainted by the move itself.
BOOL SECControlBar::m_bNoRedrawScaling = TRUE;

namespace {
// Keeps bits 0 to 15 and bit 22 of the style. General window bits such as WS_CHILD (0x40000000)
// and WS_VISIBLE (0x10000000) fall outside and are dropped.
constexpr DWORD kBarStyleBits = 0x40FFFF;
// Bounds the search in FindFreeBarID, so a crowded id range ends in failure and not in an endless
// loop.
constexpr int kMaxIdSteps = 1000;
// Slide divides the full extent by this and sleeps once per step, so it sets both the smoothness
// and the length of the slide.
constexpr int kSlideSteps = 5;
constexpr int RP_GRIPPER = 1;  // the "Rebar" class's gripper part
// The non-client hit test and the pin timer look at the cursor shifted by this much.
constexpr int kPinShiftX = 5, kPinShiftY = 23;
enum ButtonState { stateNormal, stateHot, statePressed };

// The id of the frame's dock bar along an auto-hide side.
UINT DockBarIdOfSide(DWORD side) {
  // A value that is not exactly left, right or top, 0 included, falls through to the bottom dock
  // bar.
  return side == CBRS_ALIGN_LEFT    ? AFX_IDW_DOCKBAR_LEFT
         : side == CBRS_ALIGN_RIGHT ? AFX_IDW_DOCKBAR_RIGHT
         : side == CBRS_ALIGN_TOP   ? AFX_IDW_DOCKBAR_TOP
                                    : AFX_IDW_DOCKBAR_BOTTOM;
}

// A font of the DC's resolution from tenths of a point, optionally rotated (escapement in tenths of a degree);
// made once for each such combination, since captions repaint often.
CFont* CaptionFont(CDC* pDC, LPCTSTR face, int tenths, int escapement) {
  // The lock guards the map and the making of a font. The returned pointer is used after the lock
  // is released, which works because entries are not erased and the map owns each font through its
  // own pointer.
  static std::mutex lock;
  static std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<CFont>> fonts;
  const int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  std::lock_guard<std::mutex> hold(lock);
  // Looking up a missing key inserts an empty pointer, and the reference lets the code below fill
  // that same entry.
  std::unique_ptr<CFont>& font = fonts[{face, tenths, escapement, dpi}];
  if (!font) {
    LOGFONT lf{};
    // A negative height asks for character height without internal leading. 80 tenths of a point
    // at 96 dpi give 80 * 96 / 720 = 10.67, rounded to 11, so lfHeight is -11; 60 tenths give -8.
    lf.lfHeight = -::MulDiv(tenths, dpi, 720);
    lf.lfEscapement = lf.lfOrientation = escapement;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = PROOF_QUALITY;
    // The structure was zeroed and the copy stops one byte short, so even an overlong face name
    // stays terminated.
    std::strncpy(lf.lfFaceName, face, sizeof(lf.lfFaceName) - 1);
    font = std::make_unique<CFont>();
    font->CreateFontIndirect(&lf);
  }
  return font.get();
}
}  // namespace

SECControlBar::SECControlBar() = default;

SECControlBar::~SECControlBar() {
  // The frame's list holds plain pointers to its bars, so the bar has to leave it before its
  // memory goes.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  m_pDockSite = nullptr;
}

// Tries nProposed and the ids after it, and returns the first that no bar with a window in the
// frame's list uses. With 5000 and 5001 taken, a proposal of 5000 gives 5002. A null frame accepts
// the proposal at once, and 0 means that 1000 ids in a row were taken.
UINT SECControlBar::FindFreeBarID(CFrameWnd* pFrame, UINT nProposed) {
  UINT id = nProposed;
  for (int step = 0; step < kMaxIdSteps; ++step, ++id) {
    BOOL used = FALSE;
    if (pFrame) {
      for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos && !used;) {
        auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        used = bar && bar->m_hWnd && (UINT)bar->GetDlgCtrlID() == id;
      }
    }
    if (!used) return id;
  }
  return 0;
}

// ---- creation ----------------------------------------------------------------------------------------------------------

BOOL SECControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID) {
  return CreateEx(nullptr, lpszWindowName, dwStyle, dwExStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL SECControlBar::CreateEx(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Set before the window exists, because the size and paint handlers test these bits and may run
  // during creation.
  m_dwExStyle = dwExStyle;
  if (!CWnd::CreateEx(0, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, nullptr)) return FALSE;
  m_dwStyle &= kBarStyleBits;
  if (m_dwExStyle & CBRS_EX_SIZE_TO_FIT) RecordChildren();
  // All three remembered sizes start at 300 by 180, so the first layout has a size to return
  // before anything was committed or loaded.
  m_szMRUHorzDock = m_szMRUVertDock = m_szMRUFloat = m_szDefaultBar;
  EnableToolTips(TRUE);
  // Null when the parent is no frame window. SetAutoHide later replaces it with the dock site.
  m_pAutoHideFrame = dynamic_cast<CFrameWnd*>(pParentWnd);
  return TRUE;
}

int SECControlBar::OnCreate(LPCREATESTRUCT lpcs) { return CControlBar::OnCreate(lpcs); }

// May be called repeatedly: the dock context and the dock site are set up once and then kept, even
// when dwDockStyle is 0 and docking is being forbidden. OnAllowDocking relies on that when it
// switches docking off and on.
void SECControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
  if (!m_pDockContext) m_pDockContext = CreateDockContext();
  if (!m_pDockSite) m_pDockSite = dynamic_cast<CFrameWnd*>(GetParent());
}

CDockContext* SECControlBar::CreateDockContext() { return new SECDockContext(this); }

BOOL SECControlBar::IsInMDIChild() const {
  CFrameWnd* frame = GetDockingFrame();
  return frame && frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd));
}

// ---- styles -------------------------------------------------------------------------------------------------------------

void SECControlBar::SetExBarStyle(DWORD dwExStyle, BOOL bRedraw) {
  DWORD old = m_dwExStyle;
  // The themed caption bit is sticky: once set, it survives a call that leaves it out, so
  // ModifyExBarStyle cannot remove it either.
  if (old & CBRS_EX_THEMECAPTION) dwExStyle |= CBRS_EX_THEMECAPTION;
  if (m_hWnd && IsFloating()) {
    if (CWnd* frame = GetParentFrame()) {
      // A floating bar's sizing border belongs to the frame around it, so the frame's style has to
      // follow. MFS_4THICKFRAME keeps a mini frame from being resized; taking it away and adding
      // the thick frame bits allows resizing again.
      if (dwExStyle & CBRS_EX_FIXEDFLOAT)
        frame->ModifyStyle(0, MFS_4THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
      else
        frame->ModifyStyle(MFS_4THICKFRAME, MFS_THICKFRAME | WS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
    }
  }
  m_dwExStyle = dwExStyle;
  // The children are recorded when the bit turns on, not on each call. Recording again later would
  // make the already scaled positions the new reference.
  if ((dwExStyle & CBRS_EX_SIZE_TO_FIT) && !(old & CBRS_EX_SIZE_TO_FIT)) RecordChildren();
  if (!(dwExStyle & CBRS_EX_SIZE_TO_FIT) && (old & CBRS_EX_SIZE_TO_FIT)) FreeChildRecord();
  // SWP_FRAMECHANGED makes Windows work out the non-client area again, since the new bits can
  // change the borders. With bRedraw FALSE the caller has to bring this about.
  if (m_hWnd && old != dwExStyle && bRedraw)
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void SECControlBar::ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw) {
  // Removal comes first, so a bit given in both arguments ends up set.
  SetExBarStyle((m_dwExStyle & ~dwRemove) | dwAdd, bRedraw);
}

// ---- saved state -------------------------------------------------------------------------------------------------------

void SECControlBar::GetBarInfo(SECControlBarInfo* pInfo) {
  // Without a window the record is left untouched, because the id, place and title all come from
  // the window.
  if (!pInfo || !m_hWnd) return;
  // Only the low 16 bits of the control id are kept.
  pInfo->m_nBarID = (UINT)GetDlgCtrlID() & 0xFFFF;
  pInfo->m_pBar = this;
  pInfo->m_bVisible = (GetStyle() & WS_VISIBLE) != 0;
  // A floating bar's place is its floating dock bar's record.
  pInfo->m_bFloating = FALSE;
  pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  pInfo->m_bDockBar = IsDockBar();
  pInfo->m_nMRUWidth = (int)m_nMRUWidth;
  // The place is stored in the dock bar's client coordinates, the form SetBarInfo hands back to
  // SetWindowPos. Without a dock bar window the record keeps the position it came with.
  if (m_pDockBar && m_pDockBar->m_hWnd) {
    CRect r;
    GetWindowRect(&r);
    m_pDockBar->ScreenToClient(&r);
    pInfo->m_pointPos = r.TopLeft();
  }
  // m_bDocking tells SetBarInfo that the most recent docking fields hold values; a bar without a
  // dock context leaves them alone.
  if (m_pDockContext) {
    pInfo->m_bDocking = TRUE;
    pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
    pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
    pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
    pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
    if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext))
      pInfo->m_bPreviouslyFloating = context->m_bWasFloating;
  }
  pInfo->m_szMRUHorzDock = m_szMRUHorzDock;
  pInfo->m_szMRUVertDock = m_szMRUVertDock;
  pInfo->m_szMRUFloat = m_szMRUFloat;
  pInfo->m_dwMRUDockingState = m_dwMRUDockingState;
  pInfo->m_dwDockStyle = m_dwDockStyle;
  pInfo->m_fPctWidth = m_fRowShare;
  pInfo->m_dwStyle = m_dwStyle;
  pInfo->m_dwExStyle = m_dwExStyle;
  pInfo->m_nTypeID = m_pManager ? m_pManager->GetBarTypeID(this) : 0;
  pInfo->m_strClassName = GetRuntimeClass()->m_lpszClassName;
  GetWindowText(pInfo->m_strWindowName);
  // Runs last, so an override finds the common fields already filled in.
  GetBarInfoEx(pInfo);
}

void SECControlBar::SetBarInfo(SECControlBarInfo* pInfo, CFrameWnd* pFrame) {
  // Dock bars are refused here, although GetBarInfo does record them.
  if (!pInfo || !m_hWnd || IsDockBar()) return;
  m_nMRUWidth = (UINT)pInfo->m_nMRUWidth;
  m_szMRUHorzDock = pInfo->m_szMRUHorzDock;
  m_szMRUVertDock = pInfo->m_szMRUVertDock;
  m_szMRUFloat = pInfo->m_szMRUFloat;
  m_dwMRUDockingState = pInfo->m_dwMRUDockingState;
  m_dwDockStyle = pInfo->m_dwDockStyle;
  m_fRowShare = pInfo->m_fPctWidth;
  m_dwStyle = pInfo->m_dwStyle;
  // Both sides are needed: a record that holds docking values, and a bar whose docking was enabled
  // before the record is applied. Otherwise the values are skipped.
  if (pInfo->m_bDocking && m_pDockContext) {
    m_pDockContext->m_uMRUDockID = pInfo->m_uMRUDockID;
    m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
    m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle;
    m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
    if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext))
      context->m_bWasFloating = pInfo->m_bPreviouslyFloating;
  }
  // The extension hook runs before the bar is shown or moved, and not at all for a record without
  // extra data.
  if (pInfo->m_pBarInfoEx) SetBarInfoEx(pInfo, pFrame);
  UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (pInfo->m_bVisible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  // The recorded point is relative to a dock bar, so a bar that has none takes its visibility from
  // the record but keeps its place.
  if (!m_pDockBar) flags |= SWP_NOMOVE;
  SetWindowPos(nullptr, pInfo->m_pointPos.x, pInfo->m_pointPos.y, 0, 0, flags);
  // The dock bar places it at the next layout.
  if (pFrame) pFrame->DelayRecalcLayout();
}

// ---- layout -------------------------------------------------------------------------------------------------------------

CSize SECControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? m_szMRUHorzDock : m_szMRUVertDock; }

// Serves as both setter and query: with LM_COMMIT it first stores nLength in the size that the
// mode selects, then returns the size for that mode.
CSize SECControlBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  if (nMode & LM_COMMIT) {
    // A stretched length is that of the whole row, and the bar keeps its share of it: 400 pixels
    // at a share of 0.5 store 200.
    int length = (nMode & LM_STRETCH) ? (int)((float)nLength * m_fRowShare) : nLength;
    // The reference picks the remembered size to change. A mode with neither dock flag means
    // floating.
    CSize& size = (nMode & LM_HORZDOCK) ? m_szMRUHorzDock : (nMode & LM_VERTDOCK) ? m_szMRUVertDock : m_szMRUFloat;
    if (nMode & LM_LENGTHY) {
      size.cy = length;
    } else {
      size.cx = length;
      // The width last used is kept for floating alone, so committing a docked size does not
      // disturb it.
      if (!(nMode & (LM_HORZDOCK | LM_VERTDOCK))) m_nMRUWidth = (UINT)length;
    }
  }
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
    return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZDOCK) != 0);
  // This branch overwrites m_szMRUFloat even on a plain query. For a left side whose dock bar is
  // 600 high, with a docked width of 200, it gives 176 by 592. Without that dock bar the stored
  // floating size is returned.
  if (m_bAutoHide && IsFloating() && m_pAutoHideFrame) {
    // The slid-out bar runs along the dock bar of its side.
    const UINT side = DockBarIdOfSide(m_dwAutoHideSide);
    if (CControlBar* dock = m_pAutoHideFrame->GetControlBar(side)) {
      CRect r;
      dock->GetWindowRect(&r);
      if (side == AFX_IDW_DOCKBAR_LEFT || side == AFX_IDW_DOCKBAR_RIGHT)
        m_szMRUFloat = CSize(m_szMRUVertDock.cx - 24, r.Height() - 8);
      else
        m_szMRUFloat = CSize(r.Width() - 8, m_szMRUHorzDock.cy);
    }
  }
  return m_szMRUFloat;
}

// Adds the room the caption strip takes: width for a horizontal bar, whose strip stands at the
// left end, and height for a vertical one, whose strip lies across the top.
void SECControlBar::CalcGripperInset(CSize& size, BOOL bHorz) const {
  if (bHorz)
    size.cx += m_gripperInfo.GetHorzWidth();
  else
    size.cy += m_gripperInfo.GetVertWidth();
}

// The client area left for content. A docked bar's gripper wins over the margin style, and a bar
// with neither gets the whole client area.
void SECControlBar::GetInnerRect(CRect& rect) const {
  GetClientRect(&rect);
  const int m = m_gripperInfo.m_nMargin;
  if ((m_dwExStyle & CBRS_EX_GRIPPER) && !IsFloating()) {
    if (IsHorzBar())
      rect = CRect(rect.left + m_gripperInfo.GetHorzWidth(), rect.top + m, rect.right - m, rect.bottom - m);
    else
      rect = CRect(rect.left + m, rect.top + m_gripperInfo.GetVertWidth(), rect.right - m, rect.bottom - m);
  } else if (m_dwExStyle & CBRS_EX_MARGINS) {
    // A collapsed bar floats yet still shows its caption across the top, so that strip's room is
    // kept free in place of the plain margins.
    if (m_bAutoHide && !m_bPinned)
      rect = CRect(rect.left + m, rect.top + m_gripperInfo.GetVertWidth(), rect.right - m, rect.bottom - m);
    else
      rect = CRect(rect.left + m_rcMargins.left, rect.top + m_rcMargins.top, rect.right - m_rcMargins.right,
                   rect.bottom - m_rcMargins.bottom);
  }
}

void SECControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const { CalcInsideRect(rect, bHorz, TRUE); }

void SECControlBar::CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bCaption) const {
  // Without flat borders the framework's arithmetic applies unchanged, and bCaption has no effect.
  if (!(m_dwExStyle & CBRS_EX_FLATBORDERS)) {
    CControlBar::CalcInsideRect(rect, bHorz);
    return;
  }
  // A bar in auto-hide mode gives up no room to the one-pixel border lines.
  if (!m_bAutoHide) {
    if (m_dwStyle & CBRS_BORDER_LEFT) ++rect.left;
    if (m_dwStyle & CBRS_BORDER_TOP) ++rect.top;
    if (m_dwStyle & CBRS_BORDER_RIGHT) --rect.right;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) --rect.bottom;
  }
  if (!(m_dwStyle & CBRS_FLOATING) && (m_dwExStyle & CBRS_EX_GRIPPER) && bCaption) {
    if (bHorz)
      rect.left += m_gripperInfo.GetHorzWidth();
    else
      rect.top += m_gripperInfo.GetVertWidth();
  } else if (bHorz) {
    rect.DeflateRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
  } else {
    // For a vertical bar the four inner borders turn with it: the top border's value is used on
    // the left and the left border's on the top.
    rect.DeflateRect(m_cyTopBorder, m_cxLeftBorder, m_cyBottomBorder, m_cxRightBorder);
  }
}

// Takes the present client size and the direct children's places as the reference that OnSize
// scales from. Children added later are not scaled until a new record is taken.
void SECControlBar::RecordChildren() {
  m_children.clear();
  m_bHaveChildRecord = FALSE;
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_szRecordedClient = client.Size();
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    CRect r;
    ::GetWindowRect(child, &r);
    // Converted to client coordinates, so the record stays valid when the bar is moved.
    ScreenToClient(&r);
    m_children.push_back({child, r});
  }
  m_bHaveChildRecord = TRUE;
}

void SECControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // A minimized or empty bar has no room to share out, so the children keep their last places.
  if (nType == SIZE_MINIMIZED || cx <= 0 || cy <= 0) return;
  const int m = m_gripperInfo.m_nMargin;
  CPoint origin(0, 0);
  CSize inner(cx, cy);
  // Works out where the content starts and how large it is; the gripper wins over the margins. A
  // horizontal bar of 300 by 100 with a strip of 20 and a margin of 2 gets origin (20, 2) and an
  // inner size of 278 by 96.
  if (m_dwExStyle & CBRS_EX_GRIPPER) {
    if (m_dwStyle & CBRS_ORIENT_HORZ) {
      origin = CPoint(m_gripperInfo.GetHorzWidth(), m);
      inner = CSize(cx - (m_gripperInfo.GetHorzWidth() + m), cy - 2 * m);
    } else {
      origin = CPoint(m, m_gripperInfo.GetVertWidth());
      inner = CSize(cx - 2 * m, cy - (m_gripperInfo.GetVertWidth() + m));
    }
  } else if (m_dwExStyle & CBRS_EX_MARGINS) {
    origin = m_rcMargins.TopLeft();
    inner = CSize(cx - m_rcMargins.left - m_rcMargins.right, cy - m_rcMargins.top - m_rcMargins.bottom);
  }
  // A bar smaller than its strip and margins would give negative sizes, so they stop at 0.
  inner.cx = std::max<LONG>(inner.cx, 0);
  inner.cy = std::max<LONG>(inner.cy, 0);

  if ((m_dwExStyle & CBRS_EX_SIZE_TO_FIT) && m_bHaveChildRecord) {
    const int W = m_szRecordedClient.cx, H = m_szRecordedClient.cy;
    // The recorded size is the divisor below, so a record taken while the client area was empty
    // scales nothing.
    if (W <= 0 || H <= 0 || m_children.empty()) return;
    CPoint offset = origin;
    if (m_dwExStyle & CBRS_EX_MARGINS) offset += m_rcMargins.TopLeft();
    HDWP dwp = ::BeginDeferWindowPos((int)m_children.size());
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | (m_bNoRedrawScaling ? SWP_NOREDRAW : 0);
    for (const ChildRecord& c : m_children) {
      // The record holds bare handles, and a child may have been destroyed since it was taken.
      if (!::IsWindow(c.hwnd)) continue;
      // Scales edges, not widths, so children that shared an edge still share it after rounding.
      // An edge at 50 in a recorded width of 300 moves to 75 when the inner width is 450. The
      // 64-bit product avoids overflow before the division.
      auto scale = [](LONG v, LONG now, LONG was) { return (LONG)((long long)v * now / was); };
      CRect r(scale(c.rect.left, inner.cx, W), scale(c.rect.top, inner.cy, H), scale(c.rect.right, inner.cx, W),
              scale(c.rect.bottom, inner.cy, H));
      r.OffsetRect(offset);
      // DeferWindowPos returns null when it fails, and the batch is then lost: the remaining
      // children are skipped and EndDeferWindowPos is not called.
      if (dwp) dwp = ::DeferWindowPos(dwp, c.hwnd, nullptr, r.left, r.top, r.Width(), r.Height(), flags);
    }
    if (dwp) ::EndDeferWindowPos(dwp);
    if (IsFloating()) Invalidate();
  } else if (m_dwExStyle & CBRS_EX_FILLCHILD) {
    if (IsFloating() && (m_dwExStyle & CBRS_EX_GRIPPER)) {
      // The caption shows only while docked: its room goes back to the child.
      origin = CPoint(0, 0);
      inner = CSize(cx, cy);
    }
    // Only the first child in z-order is fitted; other children keep their places.
    if (CWnd* child = GetWindow(GW_CHILD))
      child->SetWindowPos(nullptr, origin.x, origin.y, inner.cx, inner.cy, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- drawing --------------------------------------------------------------------------------------------------------------

void SECControlBar::DrawBorderLines(CDC* pDC, CRect& rect) {
  // Each border drawn below also moves rect inwards past it, so on return the caller holds the
  // area inside the borders.
  if (!(m_dwExStyle & CBRS_EX_FLATBORDERS)) {
    if (!(m_dwExStyle & CBRS_EX_BORDERHILITE)) {
      DrawBorders(pDC, rect);
      return;
    }
    // The framework's two lines per border, the outer one in the highlight colour.
    const COLORREF outer = ::GetSysColor(COLOR_BTNHIGHLIGHT), inner = ::GetSysColor(COLOR_BTNSHADOW);
    // Top and bottom come first and span the full width. The left and right lines then use the
    // reduced height and do not paint over them.
    if (m_dwStyle & CBRS_BORDER_TOP) {
      pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, outer);
      pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, inner);
      rect.top += 2;
    }
    if (m_dwStyle & CBRS_BORDER_BOTTOM) {
      pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, inner);
      pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, outer);
      rect.bottom -= 2;
    }
    if (m_dwStyle & CBRS_BORDER_LEFT) {
      pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), outer);
      pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), inner);
      rect.left += 2;
    }
    if (m_dwStyle & CBRS_BORDER_RIGHT) {
      pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), inner);
      pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), outer);
      rect.right -= 2;
    }
    return;
  }
  if (IsFloating()) return;
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // The near edges step in after use and the far edges before it, so each line lands on the
  // outermost pixel. Each call changes one axis and measures the other, so the order in which its
  // arguments are evaluated does not matter.
  if (m_dwStyle & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left++, rect.top, 1, rect.Height(), shadow);
  if (m_dwStyle & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top++, rect.Width(), 1, shadow);
  if (m_dwStyle & CBRS_BORDER_RIGHT) pDC->FillSolidRect(--rect.right, rect.top, 1, rect.Height(), shadow);
  if (m_dwStyle & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, --rect.bottom, rect.Width(), 1, shadow);
}

void SECControlBar::DrawFrame(CDC* pDC) {
  CRect window;
  GetWindowRect(&window);
  // The drawing coordinates start at the window's top left corner, not the client area's, which
  // suits the window DCs used by OnNcPaint and RepaintFrame.
  CRect rect(0, 0, window.Width(), window.Height());
  DrawBorderLines(pDC, rect);
  // A FALSE from the cache, whether by choice or because a bitmap could not be made, falls back to
  // drawing the caption directly.
  if ((m_dwExStyle & CBRS_EX_GRIPPER) && !DrawCachedCaption(pDC, rect)) DrawCaption(pDC, rect);
}

// Everything the caption's picture depends on, and that picture.
struct SECControlBar::CaptionCache {
  struct Key {
    CRect cap;
    // A counter raised by OnSetText stands for the title, so comparing keys needs no text to be
    // read.
    UINT title = 0;
    DWORD dwExStyle = 0, dwStyle = 0;
    int state[6] = {};
    COLORREF colors[6] = {};
    int dpi = 0;
    bool operator==(const Key& o) const {
      return cap == o.cap && title == o.title && dwExStyle == o.dwExStyle && dwStyle == o.dwStyle &&
             std::equal(std::begin(state), std::end(state), o.state) &&
             std::equal(std::begin(colors), std::end(colors), o.colors) && dpi == o.dpi;
    }
  };
  Key key;
  bool valid = false;
  CDC dc;
  CBitmap bitmap;
  HGDIOBJ hOldBitmap = nullptr;
  // The button rectangles belong to the picture: a blit from the cache places no buttons, so the
  // rectangles are kept here and copied back.
  CRect rcHide, rcExpand, rcPin;
  ~CaptionCache() {
    // GDI cannot delete a bitmap while it is selected into a DC. The old one goes back in here,
    // before the members are destroyed.
    if (bitmap.GetSafeHandle()) ::SelectObject(dc.GetSafeHdc(), hOldBitmap);
  }
};

BOOL SECControlBar::DrawCachedCaption(CDC* pDC, const CRect& rect) {
  // The themed gripper and derived captions draw themselves each time.
  if ((m_dwExStyle & CBRS_EX_THEMECAPTION) && GxIsAppThemed() && GxIsThemeActive()) return FALSE;
  CRect cap = GetCaptionRect();
  if (cap.IsRectEmpty()) return FALSE;
  CaptionCache::Key key;
  key.cap = cap;
  key.title = m_nTitleChanges;
  key.dwExStyle = m_dwExStyle;
  key.dwStyle = m_dwStyle;
  auto takeState = [&] {
    const int state[6] = {m_bActive, m_bHorzRow, m_nExpandState, m_bExpandEnabled, m_bAutoHide, m_bPinned};
    std::copy(std::begin(state), std::end(state), key.state);
  };
  // Placing the expand button refreshes its state from the dock bar first.
  if (m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) UpdateExpandState(m_bHorzRow);
  // Taken after the refresh above, so that the key describes the same state the picture is drawn
  // with.
  takeState();
  const int colors[6] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_ACTIVECAPTION,
                         COLOR_CAPTIONTEXT};
  for (int i = 0; i < 6; ++i) key.colors[i] = ::GetSysColor(colors[i]);
  key.dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  if (!m_pCaptionCache) m_pCaptionCache = std::make_unique<CaptionCache>();
  CaptionCache& cache = *m_pCaptionCache;
  if (!(cache.valid && cache.key == key)) {
    // Cleared before the rebuild: if a step below fails, the next paint tries again and does not
    // use a half-made picture.
    cache.valid = false;
    if (!cache.dc.GetSafeHdc() && !cache.dc.CreateCompatibleDC(pDC)) return FALSE;
    if (cache.bitmap.GetSafeHandle()) {
      ::SelectObject(cache.dc.GetSafeHdc(), cache.hOldBitmap);
      cache.bitmap.DeleteObject();
    }
    // Made compatible with the target DC, because a new memory DC holds a monochrome bitmap and
    // would give a picture without colours.
    if (!cache.bitmap.CreateCompatibleBitmap(pDC, cap.Width(), cap.Height())) return FALSE;
    cache.hOldBitmap = ::SelectObject(cache.dc.GetSafeHdc(), cache.bitmap.GetSafeHandle());
    // Shifts the origin so that DrawCaption can keep using window coordinates. With the caption at
    // (3, 2), a pixel drawn at (3, 2) lands on (0, 0) of the bitmap; the blit below names its
    // source in the same shifted coordinates.
    cache.dc.SetViewportOrg(-cap.left, -cap.top);
    DrawCaption(&cache.dc, rect);
    cache.key = key;
    cache.rcHide = m_rcHideBtn;
    cache.rcExpand = m_rcExpandBtn;
    cache.rcPin = m_rcPinBtn;
    cache.valid = true;
  }
  // Copied back on a cache hit as well, so the mouse handlers test the rectangles of the picture
  // on screen.
  m_rcHideBtn = cache.rcHide;
  m_rcExpandBtn = cache.rcExpand;
  m_rcPinBtn = cache.rcPin;
  return pDC->BitBlt(cap.left, cap.top, cap.Width(), cap.Height(), &cache.dc, cap.left, cap.top, SRCCOPY);
}

void SECControlBar::DoPaint(CDC* pDC) {
  DrawFrame(pDC);
  // Another window can ask to be repainted after this bar. The pointer is followed at each paint,
  // so it must be cleared before that window object is destroyed.
  if (m_pRedrawAfterPaint && m_pRedrawAfterPaint->m_hWnd) m_pRedrawAfterPaint->Invalidate();
}

void SECControlBar::OnNcPaint() {
  CWindowDC dc(this);
  DrawFrame(&dc);
}

// Draws at once, without waiting for a paint message, so a change of state such as m_bActive or
// m_bPinned shows immediately. It does nothing before the window exists.
void SECControlBar::RepaintFrame() {
  if (!m_hWnd) return;
  CWindowDC dc(this);
  DrawFrame(&dc);
}

BOOL SECControlBar::OnEraseBkgnd(CDC* pDC) {
  // With margins, just the four edge strips are filled and TRUE stops further erasing. The middle
  // is left to whatever covers it, which avoids flicker there.
  if (!(m_dwExStyle & CBRS_EX_MARGINS)) return CControlBar::OnEraseBkgnd(pDC);
  CRect r;
  GetClientRect(&r);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  pDC->FillSolidRect(r.left, r.top, r.Width(), m_rcMargins.top, face);
  pDC->FillSolidRect(r.left, r.bottom - m_rcMargins.bottom, r.Width(), m_rcMargins.bottom, face);
  pDC->FillSolidRect(r.left, r.top, m_rcMargins.left, r.Height(), face);
  pDC->FillSolidRect(r.right - m_rcMargins.right, r.top, m_rcMargins.right, r.Height(), face);
  return TRUE;
}

HBRUSH SECControlBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  return CControlBar::OnCtlColor(pDC, pWnd, nCtlColor);
}

// The caption strip in window coordinates, or an empty rectangle when the bar shows none. A docked
// vertical bar of 200 by 400 with flat borders, a left border, a margin of 2 and a strip of 20
// gives (4, 1, 197, 21).
CRect SECControlBar::GetCaptionRect() const {
  if (!m_hWnd || !(m_dwExStyle & CBRS_EX_GRIPPER)) return CRect(0, 0, 0, 0);
  DWORD style = m_dwStyle;
  if (IsFloating()) {
    // A floating bar has its frame's caption, so it draws its own only while collapsed to a tab in
    // auto-hide mode.
    if (!(m_bAutoHide && !m_bPinned)) return CRect(0, 0, 0, 0);
    // Clearing the horizontal bits makes the slid-out bar count as vertical, which puts the strip
    // across its top whatever side it came from.
    style = (style & ~CBRS_ORIENT_HORZ) | CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
  }
  CRect window;
  GetWindowRect(&window);
  CRect r(0, 0, window.Width(), window.Height());
  // Flat borders take one pixel each, and a floating bar with flat borders takes none, which
  // matches what DrawBorderLines draws.
  if ((m_dwExStyle & CBRS_EX_FLATBORDERS) && !IsFloating()) {
    if (m_dwStyle & CBRS_BORDER_LEFT) ++r.left;
    if (m_dwStyle & CBRS_BORDER_TOP) ++r.top;
    if (m_dwStyle & CBRS_BORDER_RIGHT) --r.right;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) --r.bottom;
  } else if (!(m_dwExStyle & CBRS_EX_FLATBORDERS)) {
    // The framework's borders take two pixels each.
    if (m_dwStyle & CBRS_BORDER_LEFT) r.left += 2;
    if (m_dwStyle & CBRS_BORDER_TOP) r.top += 2;
    if (m_dwStyle & CBRS_BORDER_RIGHT) r.right -= 2;
    if (m_dwStyle & CBRS_BORDER_BOTTOM) r.bottom -= 2;
  }
  r.DeflateRect(1, 1);
  const int m = m_gripperInfo.m_nMargin;
  if (style & CBRS_ORIENT_HORZ) return CRect(r.left, r.top + m, r.left + m_gripperInfo.GetHorzWidth(), r.bottom - m);
  return CRect(r.left + m, r.top, r.right - m, r.top + m_gripperInfo.GetVertWidth());
}

void SECControlBar::DrawCaption(CDC* pDC, const CRect&) {
  CRect cap = GetCaptionRect();
  if (cap.IsRectEmpty()) return;
  // A strip taller than wide runs down the left end. The second test covers a docked horizontal
  // bar so low that its strip is wider than tall.
  const BOOL horz = cap.Height() > cap.Width() || (IsHorzBar() && !IsFloating());
  const BOOL flat = (m_dwExStyle & CBRS_EX_FLATCAPTION) != 0;
  const COLORREF face = ::GetSysColor(flat && m_bActive ? COLOR_ACTIVECAPTION : COLOR_BTNFACE);
  if (m_dwExStyle & CBRS_EX_THEMECAPTION) {
    if (m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) PlaceHideButton(pDC, cap, horz);
    if (m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) PlaceExpandButton(pDC, cap, horz);
    if (GxIsAppThemed() && GxIsThemeActive()) {
      CWnd* main = AfxGetMainWnd();
      if (HTHEME theme = GxOpenThemeData(main ? main->m_hWnd : m_hWnd, u"Rebar")) {
        GxDrawThemeBackground(theme, pDC->m_hDC, RP_GRIPPER, 1, &cap, nullptr);
        GxCloseThemeData(theme);
      }
      return;
    }
    // Placing the buttons above cut their room off cap. The full strip is taken again, because the
    // unthemed path fills it and places the buttons anew.
    cap = GetCaptionRect();
  }
  pDC->FillSolidRect(&cap, face);
  // The hide button goes first and takes the outer end; the expand button then gets the end of
  // what remains. Swapping the two calls would swap the buttons.
  if (m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) PlaceHideButton(pDC, cap, horz);
  if (m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) PlaceExpandButton(pDC, cap, horz);
  if (m_bAutoHide) PlacePinButton(pDC, GetCaptionRect(), horz);
  if (flat) {
    CString title;
    GetWindowText(title);
    // An untitled flat caption is finished once its background and buttons are drawn.
    if (title.IsEmpty()) return;
    // An escapement of 900 tenths of a degree turns the title by 90 degrees for the upright strip.
    CFont* old = pDC->SelectObject(CaptionFont(pDC, "Tahoma", 80, horz ? 900 : 0));
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(m_bActive ? COLOR_CAPTIONTEXT : COLOR_BTNTEXT));
    CSize extent = pDC->GetTextExtent(title);
    // Rotated text runs upwards from its origin at the bottom of the strip.
    if (horz)
      pDC->ExtTextOut(cap.left + (cap.Width() - extent.cy) / 2, cap.bottom - 2, ETO_CLIPPED, &cap, title, nullptr);
    else
      pDC->ExtTextOut(cap.left + 2, cap.top + (cap.Height() - extent.cy) / 2, ETO_CLIPPED, &cap, title, nullptr);
    pDC->SelectObject(old);
    return;
  }
  // Classic: two raised lines along the strip, at the gripper's measures.
  const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  const int* g = horz ? m_gripperInfo.m_nHorz : m_gripperInfo.m_nVert;
  // The offset runs across the strip. With an outer margin of 3, lines of 3 and a gap of 1, the
  // first line starts at 3 and the second at 3 + 3 + 1 = 7.
  int at = g[SECGripperInfo::outerMargin];
  for (int line : {SECGripperInfo::firstLine, SECGripperInfo::secondLine}) {
    if (horz)
      pDC->Draw3dRect(cap.left + at, cap.top, g[line], cap.Height(), hilite, shadow);
    else
      pDC->Draw3dRect(cap.left, cap.top + at, cap.Width(), g[line], hilite, shadow);
    at += g[line] + g[SECGripperInfo::gap];
  }
}

// Cuts a square button off the end of the strip and shrinks cap to what is left, less a gap of 2.
// An upright strip from x = 2 to 22 with outer and inner margins of 3 gives a button from 3 to 21,
// so it is 18 high as well. A null DC places the button without drawing it.
void SECControlBar::PlaceHideButton(CDC* pDC, CRect& cap, BOOL bHorz) {
  const int* g = bHorz ? m_gripperInfo.m_nHorz : m_gripperInfo.m_nVert;
  const int first = g[SECGripperInfo::outerMargin], fifth = g[SECGripperInfo::innerMargin];
  CRect b;
  if (bHorz) {
    b.left = std::max<LONG>(0, cap.left + first - 2);
    b.right = std::min<LONG>(cap.right, cap.right - fifth + 2);
    b.top = cap.top;
    b.bottom = b.top + (b.right - b.left);
    cap.top = b.bottom + 2;
  } else {
    b.top = std::max<LONG>(0, cap.top + first - 2);
    b.bottom = std::min<LONG>(cap.bottom, cap.bottom - fifth + 2);
    b.right = cap.right;
    b.left = b.right - (b.bottom - b.top);
    cap.right = b.left - 2;
  }
  m_rcHideBtn = b;
  DrawHideButtonNormal(pDC);
}

void SECControlBar::PlaceExpandButton(CDC* pDC, CRect& cap, BOOL bHorz) {
  // Passing the current orientation changes nothing in itself, but refreshes the expand and
  // enabled state from the dock bar.
  UpdateExpandState(m_bHorzRow);
  // PlaceHideButton writes its result to m_rcHideBtn, so the real hide rectangle is set aside and
  // put back afterwards.
  CRect saved = m_rcHideBtn;
  PlaceHideButton(nullptr, cap, bHorz);  // the same square arithmetic on what remains
  m_rcExpandBtn = m_rcHideBtn;
  m_rcHideBtn = saved;
  DrawExpandButtonNormal(pDC);
}

void SECControlBar::PlacePinButton(CDC* pDC, const CRect& cap, BOOL bHorz) {
  // Unlike the other two, this takes no room from cap. A strip 20 high gives an 18 by 18 square at
  // its right end, starting 2 below the top.
  if (bHorz)
    m_rcPinBtn = CRect(cap.left, cap.top + 2, cap.right, cap.top + cap.Width());
  else
    m_rcPinBtn = CRect(cap.right - (cap.Height() - 2), cap.top + 2, cap.right, cap.bottom);
  if (!pDC || m_rcPinBtn.IsRectEmpty()) return;
  // A pin seen from the side when unpinned, from above when pinned.
  const CPoint c = m_rcPinBtn.CenterPoint();
  // The pin is sized in quarters and eighths of the button: a height of 18 gives q = 4 and e = 2.
  // The minimum of 1 keeps the head visible in a button less than 8 high.
  const int q = m_rcPinBtn.Height() / 4, e = std::max<int>(1, m_rcPinBtn.Height() / 8);
  const COLORREF ink = ::GetSysColor(COLOR_BTNTEXT);
  if (m_bPinned) {
    pDC->Draw3dRect(c.x - q, c.y - q, 2 * q, 2 * q, ink, ink);
    pDC->FillSolidRect(c.x - e, c.y + q, 1, q, ink);
  } else {
    pDC->Draw3dRect(c.x - q, c.y - e, 2 * q, 2 * e, ink, ink);
    pDC->FillSolidRect(c.x + q, c.y - q, 1, 2 * q, ink);
    pDC->FillSolidRect(c.x - 2 * q, c.y, q, 1, ink);
  }
}

void SECControlBar::DrawFlatButton(CDC* pDC, const CRect& b, int state, LPCTSTR glyph) {
  // The face is filled before the edge and glyph, so drawing a new state wipes out the previous
  // one.
  pDC->FillSolidRect(&b, ::GetSysColor(COLOR_BTNFACE));
  const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  if (state == stateHot) pDC->Draw3dRect(&b, hilite, shadow);
  // Swapping the two colours turns the raised edge into a sunken one.
  if (state == statePressed) pDC->Draw3dRect(&b, shadow, hilite);
  DrawGlyph(pDC, b, glyph, state == statePressed);
}

void SECControlBar::DrawGlyph(CDC* pDC, const CRect& b, LPCTSTR glyph, BOOL bPressed) {
  // Marlett's letters are window symbols, so the glyph strings passed in are pictures, not text:
  // "r" is the close cross.
  CFont* old = pDC->SelectObject(CaptionFont(pDC, "Marlett", 60, 0));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  // One pixel more to the right and down while pressed makes the glyph move with the button.
  const int d = bPressed ? 3 : 2;
  pDC->ExtTextOut(b.left + d, b.top + d, ETO_CLIPPED, &b, glyph, (UINT)std::strlen(glyph), nullptr);
  pDC->SelectObject(old);
}

namespace {
void DrawClassicHide(CDC* pDC, CRect b, BOOL bPressed) {
  b.right -= 1;
  b.bottom -= 1;
  pDC->DrawFrameControl(&b, DFC_CAPTION, DFCS_CAPTIONCLOSE | (bPressed ? DFCS_PUSHED : 0));
}
}  // namespace

void SECControlBar::DrawHideButtonPressed(CDC* pDC) {
  if (!pDC || m_rcHideBtn.IsRectEmpty()) return;
  if (m_dwExStyle & CBRS_EX_FLATCAPTION)
    DrawFlatButton(pDC, m_rcHideBtn, statePressed, "r");
  else
    DrawClassicHide(pDC, m_rcHideBtn, TRUE);
}

// The classic button has no hot look of its own, so it is drawn as in the normal state.
void SECControlBar::DrawHideButtonHot(CDC* pDC) {
  if (!pDC || m_rcHideBtn.IsRectEmpty()) return;
  if (m_dwExStyle & CBRS_EX_FLATCAPTION)
    DrawFlatButton(pDC, m_rcHideBtn, stateHot, "r");
  else
    DrawClassicHide(pDC, m_rcHideBtn, FALSE);
}

void SECControlBar::DrawHideButtonNormal(CDC* pDC) {
  if (!pDC || m_rcHideBtn.IsRectEmpty()) return;
  if (m_dwExStyle & CBRS_EX_FLATCAPTION)
    DrawFlatButton(pDC, m_rcHideBtn, stateNormal, "r");
  else
    DrawClassicHide(pDC, m_rcHideBtn, FALSE);
}

namespace {
// The expand glyph and scroll arrow follow the row's orientation and whether the bar is maximized in it.
LPCTSTR ExpandGlyph(BOOL bHorzRow, int nExpandState) {
  // In Marlett 3, 4, 5 and 6 are arrows to the left, right, up and down. State 1, a bar not
  // maximized in its row, points left in a horizontal row and up in a vertical one.
  if (bHorzRow) return nExpandState ? "3" : "4";
  return nExpandState ? "5" : "6";
}
UINT ExpandArrow(BOOL bHorzRow, int nExpandState) {
  if (bHorzRow) return nExpandState ? DFCS_SCROLLLEFT : DFCS_SCROLLRIGHT;
  return nExpandState ? DFCS_SCROLLUP : DFCS_SCROLLDOWN;
}
}  // namespace

void SECControlBar::DrawExpandButtonPressed(CDC* pDC) {
  if (!pDC || m_rcExpandBtn.IsRectEmpty()) return;
  if (m_dwExStyle & CBRS_EX_FLATCAPTION) {
    DrawFlatButton(pDC, m_rcExpandBtn, statePressed, ExpandGlyph(m_bHorzRow, m_nExpandState));
    return;
  }
  // The classic button is drawn one pixel smaller at the right and bottom, and greys its arrow
  // when expanding is disabled. The flat one above looks the same in either case.
  CRect b(m_rcExpandBtn.left, m_rcExpandBtn.top, m_rcExpandBtn.right - 1, m_rcExpandBtn.bottom - 1);
  pDC->DrawFrameControl(&b, DFC_SCROLL, ExpandArrow(m_bHorzRow, m_nExpandState) | DFCS_PUSHED |
                                            (m_bExpandEnabled ? 0 : DFCS_INACTIVE));
}

void SECControlBar::DrawExpandButtonHot(CDC* pDC) {
  if (!pDC || m_rcExpandBtn.IsRectEmpty()) return;
  if (m_dwExStyle & CBRS_EX_FLATCAPTION)
    DrawFlatButton(pDC, m_rcExpandBtn, stateHot, ExpandGlyph(m_bHorzRow, m_nExpandState));
  else
    DrawExpandButtonNormal(pDC);
}

void SECControlBar::DrawExpandButtonNormal(CDC* pDC) {
  if (!pDC || m_rcExpandBtn.IsRectEmpty()) return;
  if (m_dwExStyle & CBRS_EX_FLATCAPTION) {
    DrawFlatButton(pDC, m_rcExpandBtn, stateNormal, ExpandGlyph(m_bHorzRow, m_nExpandState));
    return;
  }
  CRect b(m_rcExpandBtn.left, m_rcExpandBtn.top, m_rcExpandBtn.right - 1, m_rcExpandBtn.bottom - 1);
  pDC->DrawFrameControl(&b, DFC_SCROLL,
                        ExpandArrow(m_bHorzRow, m_nExpandState) | (m_bExpandEnabled ? 0 : DFCS_INACTIVE));
}

void SECControlBar::UpdateExpandState(BOOL bHorzRow) {
  m_bHorzRow = bHorzRow;
  // State 0 means the bar is maximized in its row, 1 that it is not. A bar alone in its row has
  // nobody to take room from, so its button is disabled. The cast also gives null when there is no
  // dock bar, and the defaults below then apply.
  if (auto* dock = dynamic_cast<SECDockBar*>(m_pDockBar)) {
    m_nExpandState = dock->IsBarMaximizedInRow(this) ? 0 : 1;
    m_bExpandEnabled = !dock->IsOnlyBarInRow(this);
  } else {
    m_nExpandState = 1;
    m_bExpandEnabled = TRUE;
  }
}

// ---- mouse on the caption -----------------------------------------------------------------------------------------------

void SECControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  if ((m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) && m_rcHideBtn.PtInRect(point)) {
    // On a floating bar the click is swallowed without a press, so it does not go on to start a
    // drag.
    if (IsFloating()) {
      m_bHidePushed = FALSE;
    } else if (!m_bHidePushed && CanHide()) {
      m_bHidePushed = TRUE;
      CClientDC dc(this);
      DrawHideButtonPressed(&dc);
      // With the capture held, the release arrives here even outside the window. OnLButtonUp
      // carries out the command when the button is released over it and otherwise just restores
      // its look.
      SetCapture();
    }
    return;
  }
  // A disabled expand button is not caught here, so a click on it is handled like one on the empty
  // caption.
  if ((m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) && m_bExpandEnabled && m_rcExpandBtn.PtInRect(point)) {
    if (IsFloating()) {
      m_bExpandPushed = FALSE;
    } else if (!m_bExpandPushed && CanExpand()) {
      m_bExpandPushed = TRUE;
      CClientDC dc(this);
      DrawExpandButtonPressed(&dc);
      SetCapture();
    }
    return;
  }
  if (m_bAutoHide && m_rcPinBtn.PtInRect(point)) {
    SetCapture();
    return;
  }
  // A press flag can still be set if the earlier release did not arrive, for instance because
  // another window took the capture. The button is redrawn and the flag dropped before a new
  // action starts.
  if (m_bHidePushed || m_bExpandPushed) {
    CClientDC dc(this);
    if (m_bHidePushed) DrawHideButtonNormal(&dc);
    if (m_bExpandPushed) DrawExpandButtonNormal(&dc);
    m_bHidePushed = m_bExpandPushed = FALSE;
  }
  CFrameWnd* frame = GetParentFrame();
  // Inside a floating frame that is no mini dock frame, the framework's control bar handling,
  // which begins a drag, is bypassed.
  if (IsFloating() && !(frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))))
    CWnd::OnLButtonDown(nFlags, point);
  else
    CControlBar::OnLButtonDown(nFlags, point);
}

void SECControlBar::OnLButtonUp(UINT nFlags, CPoint point) {
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_bHidePushed) {
    // Cleared before the command runs, so that messages handled during it do not see a press still
    // in progress.
    m_bHidePushed = FALSE;
    CClientDC dc(this);
    DrawHideButtonNormal(&dc);
    if (m_rcHideBtn.PtInRect(point)) {
      // Sent, not posted, so OnHide has finished before the bar leaves auto-hide mode below.
      SendMessage(WM_COMMAND, ID_SEC_HIDE, 0);
      if (m_bAutoHide) {
        // The bar leaves auto-hide mode, and its tab goes with it.
        m_bAutoHide = FALSE;
        if (SECAutoHideBar* tabs = SECAutoHideBar::OfSide(m_pAutoHideFrame, m_dwAutoHideSide))
          tabs->RemoveCollapsedBar((UINT)GetDlgCtrlID());
      }
      RepaintFrame();
    }
    return;
  }
  if (m_bExpandPushed) {
    m_bExpandPushed = FALSE;
    CClientDC dc(this);
    DrawExpandButtonNormal(&dc);
    if (m_rcExpandBtn.PtInRect(point)) {
      // The second argument is 1 for a bar not yet maximized and 2 for one that is, following the
      // state last read from the row.
      if (auto* dock = dynamic_cast<SECDockBar*>(m_pDockBar)) dock->ToggleBarMaximized(this, m_nExpandState ? 1 : 2);
    }
    return;
  }
  if (m_bAutoHide && m_rcPinBtn.PtInRect(point)) {
    TogglePinned();
    return;
  }
  CControlBar::OnLButtonUp(nFlags, point);
}

void SECControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // Quick clicks on a button also arrive as a double click, which the framework would take as a
  // request to dock or float the bar.
  if ((m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) && m_rcHideBtn.PtInRect(point)) return;
  if ((m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) && m_rcExpandBtn.PtInRect(point)) return;
  // A collapsed bar must not be docked by a double click, which would leave its tab behind.
  // TogglePinned is the way back.
  if (m_bAutoHide && !m_bPinned) return;
  CFrameWnd* frame = GetParentFrame();
  if (IsFloating() && !(frame && frame->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd))))
    CWnd::OnLButtonDblClk(nFlags, point);
  else
    CControlBar::OnLButtonDblClk(nFlags, point);
}

LRESULT SECControlBar::OnNcHitTest(CPoint point) {
  CRect pin = m_rcPinBtn;
  // The rectangle stays empty until PlacePinButton has run, so a bar without a pin goes straight
  // to the framework's hit test.
  if (!pin.IsRectEmpty()) {
    CRect window;
    GetWindowRect(&window);
    pin.OffsetRect(window.TopLeft());
    if (pin.PtInRect(CPoint(point.x + kPinShiftX, point.y + kPinShiftY))) return HT_SEC_PIN;
  }
  return CControlBar::OnNcHitTest(point);
}

void SECControlBar::OnNcMouseMove(UINT nHitTest, CPoint point) {
  // Setting the timer again under the same id restarts it and adds no second one. It polls the
  // cursor every 100 ms, and OnTimer stops it and repaints once the cursor has left the pin.
  if (nHitTest == HT_SEC_PIN) SetTimer(SEC_PIN_TIMER, 100, nullptr);
  RepaintFrame();
  CControlBar::OnNcMouseMove(nHitTest, point);
}

void SECControlBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != SEC_PIN_TIMER) {
    CControlBar::OnTimer(nIDEvent);
    return;
  }
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect window;
  GetWindowRect(&window);
  // The cursor is in screen coordinates, so the pin is moved there too. The shift must equal the
  // one in OnNcHitTest, or the two would disagree on whether the cursor is over the pin.
  CRect pin = m_rcPinBtn + window.TopLeft();
  if (!pin.PtInRect(CPoint(cursor.x + kPinShiftX, cursor.y + kPinShiftY))) {
    KillTimer(SEC_PIN_TIMER);
    RepaintFrame();
  }
}

LRESULT SECControlBar::OnSetText(WPARAM, LPARAM) {
  // Makes the cached caption's key differ, so the next paint draws the new title. Setting the same
  // text again also costs one redraw.
  ++m_nTitleChanges;
  return Default();
}

// ---- tips ------------------------------------------------------------------------------------------------------------------

INT_PTR SECControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  // Child controls found by the framework come first; the caption buttons are tried only when it
  // finds nothing.
  INT_PTR hit = CControlBar::OnToolHitTest(point, pTI);
  if (hit != -1) return hit;
  if (!(m_dwStyle & CBRS_TOOLTIPS) || IsFloating()) return -1;
  const CString* text = nullptr;
  CRect rect;
  if ((m_dwExStyle & CBRS_EX_GRIPPER_CLOSE) && m_rcHideBtn.PtInRect(point)) {
    // The two buttons return different codes, so that moving from one to the other counts as a new
    // tool and brings up the other tip.
    hit = 1024;
    text = &m_gripperInfo.m_strHideTip;
    rect = m_rcHideBtn;
  } else if ((m_dwExStyle & CBRS_EX_GRIPPER_EXPAND) && m_rcExpandBtn.PtInRect(point)) {
    hit = 2048;
    text = m_nExpandState ? &m_gripperInfo.m_strExpandTip : &m_gripperInfo.m_strContractTip;
    rect = m_rcExpandBtn;
  } else {
    return -1;
  }
  if (pTI) {
    pTI->hwnd = m_hWnd;
    pTI->uId = (UINT_PTR)hit;
    // Without this flag cleared, uId would be read as a window handle and not as the button's
    // code.
    pTI->uFlags &= ~TTF_IDISHWND;
    pTI->rect = rect;
    // The framework releases this text with free, so it needs a heap copy and not a pointer into
    // m_gripperInfo.
    pTI->lpszText = strdup(*text);
  }
  return hit;
}

// ---- context menu and commands ----------------------------------------------------------------------------------------

void SECControlBar::OnExtendContextMenu(CMenu*) {}

void SECControlBar::OnContextMenu(CWnd* pWnd, CPoint pos) {
  // In auto-hide mode the standard menu is not offered, so its docking and hide commands cannot
  // bypass the bar's tab.
  if (!(m_dwExStyle & CBRS_EX_STDCONTEXTMENU) || m_bAutoHide) {
    CControlBar::OnContextMenu(pWnd, pos);
    return;
  }
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING | ((m_dwDockStyle & CBRS_ALIGN_ANY) ? MF_CHECKED : MF_UNCHECKED), ID_SEC_ALLOW_DOCKING,
                  "Allow Docking");
  menu.AppendMenu(MF_STRING, ID_SEC_HIDE, "Hide");
  // A derived class adds its items first, then the frame through the message. The menu is a local
  // object, so neither may keep the pointer after returning.
  OnExtendContextMenu(&menu);
  if (m_pDockSite && m_pDockSite->m_hWnd)
    m_pDockSite->SendMessage(WM_SEC_EXTEND_CONTEXT_MENU, (WPARAM)this, (LPARAM)&menu);
  // Windows sends (-1, -1) when the menu is opened from the keyboard. It then appears at a quarter
  // of the window's width, 10 pixels down: at (100, 10) for a width of 400.
  if (pos.x == -1 && pos.y == -1 && pWnd && pWnd->m_hWnd) {
    CRect client;
    pWnd->GetClientRect(&client);
    pos = CPoint(client.Width() / 4, 10);
    pWnd->ClientToScreen(&pos);
  }
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, pos.x, pos.y, this);
}

void SECControlBar::OnAllowDocking() {
  // A nonzero style means docking is allowed. It is saved before being cleared, so the next use of
  // the command brings back the same sides.
  if (m_dwDockStyle) {
    m_dwMRUDockingState = m_dwDockStyle;
    // A docked bar is made to float while its dock style is still in force, before
    // EnableDocking(0) forbids docking.
    if (!IsFloating() && m_pDockContext) m_pDockContext->ToggleDocking();
    EnableDocking(0);
  } else {
    EnableDocking(m_dwMRUDockingState);
  }
}

void SECControlBar::OnHide() {
  CFrameWnd* frame = GetParentFrame();
  // When the bar's frame is a maximized MDI child, the child is restored before the bar is hidden.
  if (frame && frame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && frame->IsZoomed()) {
    if (CWnd* client = frame->GetParent()) client->SendMessage(WM_MDIRESTORE, (WPARAM)frame->m_hWnd, 0);
  }
  // The frame hides the bar, at once and not delayed. A bar without a dock site stays as it is.
  if (m_pDockSite) m_pDockSite->ShowControlBar(this, FALSE, FALSE);
}

void SECControlBar::OnFloatInMain() {
  if (auto* context = dynamic_cast<SECDockContext*>(m_pDockContext)) context->FloatInMainWindow();
}

// ---- idle and lifetime ------------------------------------------------------------------------------------------------------

void SECControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {
  // The caption counts as active while the focus is on the bar or anything inside it. This runs at
  // idle time, so the caption is redrawn only when the answer changes.
  HWND focus = ::GetFocus();
  BOOL active = focus && (focus == m_hWnd || ::IsChild(m_hWnd, focus));
  if (active != m_bActive) {
    m_bActive = active;
    RepaintFrame();
  }
}

void SECControlBar::OnDestroy() {
  // The bar gets this message before its children are destroyed, so the record goes while its
  // handles are still valid.
  FreeChildRecord();
  m_bHaveChildRecord = FALSE;
  if (m_pDockSite) m_pDockSite->DelayRecalcLayout(TRUE);
  CControlBar::OnDestroy();
}

// ---- auto-hide sliding ------------------------------------------------------------------------------------------------------

void SECControlBar::TogglePinned() {
  // Flipped first, because the docking, showing and painting below already read the new state,
  // GetCaptionRect among them. Without a frame or a tab bar, little more than this flag changes.
  m_bPinned = !m_bPinned;
  CFrameWnd* frame = m_pAutoHideFrame;
  SECAutoHideBar* tabs = SECAutoHideBar::OfSide(frame, m_dwAutoHideSide);
  const UINT side = DockBarIdOfSide(m_dwAutoHideSide);
  if (m_bPinned) {
    // Pinned: from the tab to the frame's dock bar of its side.
    if (tabs) tabs->RemoveCollapsedBar((UINT)GetDlgCtrlID());
    if (frame && frame->GetControlBar(side)) {
      frame->DockControlBar(this, side);
      // A collapsed bar was hidden, so docking alone would not bring it back into view.
      frame->ShowControlBar(this, TRUE, FALSE);
    }
  } else if (frame && tabs) {
    // Unpinned: collapsed to a tab, floating out of sight until the tab slides it out.
    CRect dock(0, 0, 0, 0);
    // Its top left corner is where the bar will float; without the dock bar that is (0, 0).
    if (CControlBar* dockBar = frame->GetControlBar(side)) dockBar->GetWindowRect(&dock);
    frame->FloatControlBar(this, dock.TopLeft(), CBRS_ALIGN_TOP | (m_dwStyle & CBRS_FLOAT_MULTI));
    // Hidden after floating, since it is the floating bar that has to be out of sight.
    frame->ShowControlBar(this, FALSE, FALSE);
    // The check keeps a bar from getting a second tab when one with its id is already there.
    if (!tabs->FindTab((UINT)GetDlgCtrlID())) tabs->AddCollapsedBar(this, m_dwAutoHideSide);
  }
  // The edge's tab bar shows or goes at once, so that its tabs can be reached.
  if (frame && frame->m_hWnd) frame->RecalcLayout();
  RepaintFrame();
}

BOOL SECControlBar::SetAutoHide(BOOL bAutoHide) {
  if (!bAutoHide) {
    // A collapsed bar is pinned first, which takes away its tab and docks it again. Clearing the
    // mode alone would leave it hidden with a tab that still names it.
    if (m_bAutoHide && !m_bPinned) TogglePinned();
    m_bAutoHide = FALSE;
    RepaintFrame();
    return TRUE;
  }
  if (m_bAutoHide) return TRUE;
  // The side is taken from the dock bar, so only a docked bar can enter auto-hide mode.
  if (!m_hWnd || !m_pDockBar || !m_pDockBar->m_hWnd || IsFloating()) return FALSE;
  CFrameWnd* frame = m_pDockSite;
  DWORD side = 0;
  switch (m_pDockBar->GetDlgCtrlID()) {
    case AFX_IDW_DOCKBAR_LEFT: side = CBRS_ALIGN_LEFT; break;
    case AFX_IDW_DOCKBAR_TOP: side = CBRS_ALIGN_TOP; break;
    case AFX_IDW_DOCKBAR_RIGHT: side = CBRS_ALIGN_RIGHT; break;
    case AFX_IDW_DOCKBAR_BOTTOM: side = CBRS_ALIGN_BOTTOM; break;
    default: return FALSE;
  }
  // Checked before any field changes: without a tab bar on that side, the bar would have nowhere
  // to collapse to, and a refusal leaves its state as it was.
  if (!SECAutoHideBar::OfSide(frame, side)) return FALSE;
  m_bAutoHide = TRUE;
  // Starts pinned, so the bar stays docked where it is until TogglePinned collapses it.
  m_bPinned = TRUE;
  m_dwAutoHideSide = side;
  m_pAutoHideFrame = frame;
  RepaintFrame();
  return TRUE;
}

void SECControlBar::SlideOut() {
  // Shown before the slide, so there is a visible window to grow. The size across the edge is then
  // set to 0, which is where the growth starts.
  if (m_pAutoHideFrame) m_pAutoHideFrame->ShowControlBar(this, TRUE, TRUE);
  if (m_dwAutoHideSide & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
    m_szMRUFloat.cx = 0;
  else
    m_szMRUFloat.cy = 0;
  Slide(TRUE);
  if (m_hWnd) KillTimer(SEC_PIN_TIMER);
}

void SECControlBar::SlideIn() {
  // The reverse order of SlideOut: the bar is hidden after it has shrunk, or the slide would not
  // be seen.
  Slide(FALSE);
  if (m_pAutoHideFrame) m_pAutoHideFrame->ShowControlBar(this, FALSE, FALSE);
}

// Runs the whole slide before returning. It blocks the calling thread for at least kSlideSteps *
// m_nSlideDelay milliseconds, and it leaves the last extent in m_szMRUFloat.
void SECControlBar::Slide(BOOL bGrow) {
  CWnd* floating = GetParentFrame();
  const BOOL across = (m_dwAutoHideSide & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0;
  const int full = across ? m_szMRUVertDock.cx : m_szMRUHorzDock.cy;
  // Integer division drops the remainder: a full extent of 203 gives steps of 40, so sliding out
  // ends at 200 and sliding in at 3.
  const int step = full / kSlideSteps;
  // The dock bar of the side (screen coordinates) the floating frame slides out beside.
  CRect dock(0, 0, 0, 0);
  CControlBar* dockBar = m_pAutoHideFrame ? m_pAutoHideFrame->GetControlBar(DockBarIdOfSide(m_dwAutoHideSide)) : nullptr;
  if (dockBar && dockBar->m_hWnd) dockBar->GetWindowRect(&dock);
  int extent = bGrow ? 0 : full;
  for (int i = 0; i < kSlideSteps; ++i) {
    extent += bGrow ? step : -step;
    const int e = std::max(0, extent);
    (across ? m_szMRUFloat.cx : m_szMRUFloat.cy) = e;
    // GetParentFrame may return the auto-hide frame itself when the bar is not floating; that
    // frame must not be resized or hidden.
    if (floating && floating != m_pAutoHideFrame && floating->m_hWnd) {
      const CSize size = across ? CSize(e, m_szMRUFloat.cy) : CSize(m_szMRUFloat.cx, e);
      UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
      CPoint at;
      if (dockBar) {
        // A left or top bar keeps its corner on the dock bar and grows away from it. For right and
        // bottom the position moves back by the current size: with the dock bar at x = 800 and a
        // width of 40, the frame starts at 760.
        at = m_dwAutoHideSide == CBRS_ALIGN_LEFT    ? CPoint(dock.right, dock.top)
             : m_dwAutoHideSide == CBRS_ALIGN_RIGHT ? CPoint(dock.left - size.cx, dock.top)
             : m_dwAutoHideSide == CBRS_ALIGN_TOP   ? CPoint(dock.left, dock.bottom)
                                                    : CPoint(dock.left, dock.top - size.cy);
      } else {
        // Without the dock bar there is no place to slide from, so the frame changes size where it
        // stands.
        flags |= SWP_NOMOVE;
      }
      floating->SetWindowPos(nullptr, at.x, at.y, size.cx, size.cy, flags);
      // The floating frame may fit itself around the bar: a frame sliding out of the right or bottom side keeps
      // its far edge on the dock bar whatever size it took.
      CRect placed;
      floating->GetWindowRect(&placed);
      const UINT moveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
      if (dockBar && m_dwAutoHideSide == CBRS_ALIGN_RIGHT && placed.right != dock.left)
        floating->SetWindowPos(nullptr, dock.left - placed.Width(), placed.top, 0, 0, moveOnly);
      else if (dockBar && m_dwAutoHideSide == CBRS_ALIGN_BOTTOM && placed.bottom != dock.top)
        floating->SetWindowPos(nullptr, placed.left, dock.top - placed.Height(), 0, 0, moveOnly);
      // Paints at once, since the loop handles no queued messages and the steps would otherwise
      // stay blank until the end.
      floating->UpdateWindow();
    }
    ::Sleep((DWORD)m_nSlideDelay);
  }
  // The floating frame is hidden as well, because a rest of the extent, such as the 3 pixels
  // above, could still be showing.
  if (!bGrow && floating && floating != m_pAutoHideFrame && floating->m_hWnd)
    floating->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
}
