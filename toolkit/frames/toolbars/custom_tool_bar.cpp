/*
 * Implements a tool bar whose buttons are objects of its own: they are created from button maps,
 * wrapped into rows, placed, painted through a drawing buffer and fed with mouse, menu and
 * command-update events. WrapToolBar marks row ends with TBBS_WRAPPED and CalcLayout turns the
 * marks into positions, which hit testing and painting then rely on. m_nPressed, m_nHot and
 * m_nCurMenuBtn are indices into the button array, with -1 for none. Changes to the set of buttons
 * end in Relayout, which marks the remembered sizes as stale and has the frame lay out again.
 */
#include "toolkit/frames/toolbars/custom_tool_bar.h"

#include <algorithm>

#include "platform/controls/common/tool_bar_rebar.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

IMPLEMENT_DYNCREATE(SECCustomToolBar, SECControlBar)

namespace {
// Asks a floating bar in customize mode to show now rather than at the next layout.
const UINT kNoDelayHide = ::RegisterWindowMessage("WM_NODELAYHIDE");
}  // namespace

BEGIN_MESSAGE_MAP(SECCustomToolBar, SECControlBar)
  ON_WM_WINDOWPOSCHANGING()
  ON_WM_SHOWWINDOW()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_CANCELMODE()
  ON_WM_MOUSEACTIVATE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_MESSAGE(WM_SIZEPARENT, &SECCustomToolBar::OnSizeParent)
  ON_MESSAGE(TB_ADDBUTTONS, &SECCustomToolBar::OnAddButtons)
  ON_MESSAGE(TB_DELETEBUTTON, &SECCustomToolBar::OnDeleteButton)
  ON_REGISTERED_MESSAGE(kNoDelayHide, &SECCustomToolBar::OnNoDelayHide)
END_MESSAGE_MAP()

BOOL SECCustomToolBar::m_bMenuTracking = FALSE;
// Static like m_bMenuTracking, so one value serves all bars: while either flag is set,
// RefreshHotTrack finds no button to light in any of them.
BOOL SECCustomToolBar::m_bDragging = FALSE;

namespace {
constexpr int kHotTrackMs = 100;
// Stands for an unbounded width or height, and is the upper end of the search in SizeToolBar,
// which narrows it down in 15 halvings.
constexpr int kNoLimit = 32767;
}  // namespace

// ---- command update ----------------------------------------------------------------------------------------------------

void SECCustomToolCmdUI::Enable(BOOL bOn) {
  // Set even when the button is gone: CCmdUI::DoUpdate reads it to learn that a handler has
  // decided the state, and otherwise may disable the command itself.
  m_bEnableChanged = TRUE;
  SECStdBtn* btn = m_pToolBar->GetBtn(m_nBtnIndex);
  if (!btn) return;
  m_pToolBar->SetBtnStyle(m_nBtnIndex, (btn->m_nStyle & ~TBBS_DISABLED) | (bOn ? 0 : TBBS_DISABLED));
}

void SECCustomToolCmdUI::SetCheck(int nCheck) {
  SECStdBtn* btn = m_pToolBar->GetBtn(m_nBtnIndex);
  if (!btn) return;
  // Both state bits are cleared first so that 0 leaves the button unchecked and 1 and 2 cannot
  // combine. Any call also turns the button into a check box.
  DWORD style = (btn->m_nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | TBBS_CHECKBOX;
  if (nCheck == 1) style |= TBBS_CHECKED;
  if (nCheck == 2) style |= TBBS_INDETERMINATE;
  m_pToolBar->SetBtnStyle(m_nBtnIndex, style);
}

// ---- construction ----------------------------------------------------------------------------------------------------------

SECCustomToolBar::SECCustomToolBar() : m_hBtnFont((HFONT)::GetStockObject(DEFAULT_GUI_FONT)), m_pBmpMgr(new SECBmpMgr) {}

SECCustomToolBar::~SECCustomToolBar() {
  if (m_pBmpMgr) m_pBmpMgr->Release();
  m_pBmpMgr = nullptr;
  RemoveAllButtons();
}

void SECCustomToolBar::SetBmpMgr(SECBmpMgr* pMgr) {
  // AddRef comes first so that passing the manager already held is harmless: its count goes 1, 2,
  // 1, where the other order would delete it at 0.
  if (pMgr) pMgr->AddRef();
  if (m_pBmpMgr) m_pBmpMgr->Release();
  m_pBmpMgr = pMgr;
}

void SECCustomToolBar::SetManager(SECToolBarManager* pManager) {
  m_pToolBarMgr = pManager;
  m_pManager = pManager;
}

BOOL SECCustomToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle) {
  return CreateEx(0, pParentWnd, dwStyle, nID, lpszTitle);
}

BOOL SECCustomToolBar::CreateEx(DWORD dwExStyle, CWnd* pParentWnd, DWORD dwStyle, UINT nID, LPCTSTR lpszTitle) {
  static LPCTSTR className = nullptr;
  if (!className)
    className = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_BTNFACE + 1));
  if (!SECControlBar::CreateEx(className, lpszTitle, dwStyle, dwExStyle | CBRS_EX_TOOLBAR_DEFAULT, CRect(0, 0, 0, 0),
                               pParentWnd, nID))
    return FALSE;
  m_bRecalcMRUWidth = m_bRecalcHorz = m_bRecalcVert = TRUE;
  if (m_pToolBarMgr) m_pToolBarMgr->BarNotify(this, SECControlBarManager::noticeCreated);
  return TRUE;
}

CWnd* SECCustomToolBar::GetNotifyFrame() const {
  CWnd* owner = GetOwner();
  // An owner with a live window gets the bar's WM_COMMAND and status-text messages; the parent
  // frame is only the fallback.
  if (owner && owner->m_hWnd) return owner;
  return GetParentFrame();
}

int SECCustomToolBar::IndexOf(const SECStdBtn* pBtn) const {
  for (int i = 0; i < GetBtnCount(); ++i)
    if (m_btns.At(i) == pBtn) return i;
  return -1;
}

// ---- sizes -------------------------------------------------------------------------------------------------------------------

int SECCustomToolBar::GetImageWidth() const {
  return !m_pBmpMgr || m_pBmpMgr->m_bSmallImages ? (m_pBmpMgr ? m_pBmpMgr->m_szSmall.cx : 16) : m_pBmpMgr->m_szLarge.cx;
}

int SECCustomToolBar::GetImageHeight() const {
  return !m_pBmpMgr || m_pBmpMgr->m_bSmallImages ? (m_pBmpMgr ? m_pBmpMgr->m_szSmall.cy : 15) : m_pBmpMgr->m_szLarge.cy;
}

void SECCustomToolBar::ResetButtonSizes() {
  // The largest size starts again from a plain button because a button's AdjustSize may only raise
  // it. Separators come last, as their height follows from the final heights of their row.
  m_szLargestBtn = CSize(GetButtonWidth(), GetButtonHeight());
  for (int i = 0; i < GetBtnCount(); ++i) m_btns.At(i)->AdjustSize();
  FixAllSeparatorHeights();
}

int SECCustomToolBar::GetImage(UINT nID, UINT& nFoundID) const {
  HBITMAP bmp = nullptr;
  UINT index = 0;
  if (m_pBmpMgr && m_pBmpMgr->GetBitmap(nID, bmp, index, FALSE)) {
    nFoundID = nID;
    return (int)index;
  }
  // Index 0 is also a valid image, so a caller that must tell an unknown id from the first image
  // has to look at nFoundID.
  nFoundID = 0;
  return 0;
}

// ---- buttons -----------------------------------------------------------------------------------------------------------------

SECStdBtn* SECCustomToolBar::CreateButton(UINT nID, SECCustomToolBar* pOwner) {
  SECCustomToolBar* owner = pOwner ? pOwner : this;
  // The manager's maps replace the bar's own ones when there is a manager. The first map wins over
  // the second, and an id in neither gives a plain SECStdBtn. The new button is not in the array
  // yet, so it is the caller's until it is inserted.
  const SECBtnMapEntry* first = m_pToolBarMgr ? m_pToolBarMgr->m_pBtnMap : m_pOwnBtnMap;
  const SECBtnMapEntry* second = m_pToolBarMgr ? m_pToolBarMgr->m_pBtnMap2 : m_pOwnBtnMap2;
  const SECBtnMapEntry* entry = SECFindBtnMapEntry(first, nID);
  if (!entry) entry = SECFindBtnMapEntry(second, nID);
  SECStdBtn* btn = entry ? entry->m_pfnCreate() : new SECStdBtn;
  btn->m_nID = nID;
  if (entry) btn->SetStyle((DWORD)entry->m_nStyle);
  if (btn->m_nType != SECStdBtn::kindMenu) {
    UINT found = 0;
    btn->m_nImage = GetImage(nID, found);
  }
  btn->SetVertical(owner->m_bVertical);
  btn->Init(owner, entry ? entry->m_params : nullptr);
  return btn;
}

SECStdBtn* SECCustomToolBar::CreateSeparator(SECCustomToolBar* pOwner) {
  SECCustomToolBar* owner = pOwner ? pOwner : this;
  auto* btn = new SECStdBtn;
  btn->SetStyle(TBBS_SEPARATOR);
  btn->m_cx = m_nSepBase;
  // A provisional height: FixSeparatorHeights replaces it once the separator has neighbours in a
  // row.
  btn->m_cy = GetButtonHeight();
  btn->SetVertical(owner->m_bVertical);
  btn->Init(owner, nullptr);
  return btn;
}

void SECCustomToolBar::RowOf(int nIndex, int& nFirst, int& nEnd) const {
  // The row is the half-open range from nFirst to nEnd, and a wrapped button belongs to the row it
  // ends. With six buttons and the mark on button 2, index 1 gives 0 to 3 and index 4 gives 3 to
  // 6.
  nFirst = nIndex;
  while (nFirst > 0 && !(m_btns.At(nFirst - 1)->m_nStyle & TBBS_WRAPPED)) --nFirst;
  nEnd = nIndex;
  while (nEnd < GetBtnCount() && !(m_btns.At(nEnd)->m_nStyle & TBBS_WRAPPED)) ++nEnd;
  nEnd = std::min(nEnd + 1, GetBtnCount());
}

void SECCustomToolBar::FixSeparatorHeights(int nIndex) {
  if (nIndex < 0 || nIndex >= GetBtnCount()) return;
  int first, end;
  RowOf(nIndex, first, end);
  int tallest = 0;
  for (int i = first; i < end; ++i) {
    SECStdBtn* b = m_btns.At(i);
    if (!(b->m_nStyle & (TBBS_SEPARATOR | TBBS_HIDDEN))) tallest = std::max(tallest, b->m_cy);
  }
  // A separator alone in its row is two thirds of the base size high.
  const int height = tallest ? tallest : m_nSepBase * 2 / 3;
  for (int i = first; i < end; ++i)
    if (m_btns.At(i)->m_nStyle & TBBS_SEPARATOR) m_btns.At(i)->m_cy = height;
}

void SECCustomToolBar::FixAllSeparatorHeights() {
  // RowOf returns an end past the index it was given, so each turn moves on by at least one
  // button.
  for (int first = 0; first < GetBtnCount();) {
    int f, end;
    RowOf(first, f, end);
    FixSeparatorHeights(first);
    first = end;
  }
}

BOOL SECCustomToolBar::InsertButton(int nIndex, UINT nID, BOOL bSeparator, BOOL bNoRecalc) {
  InsertButtonObject(nIndex, bSeparator ? CreateSeparator() : CreateButton(nID));
  if (!bNoRecalc) Relayout();
  return TRUE;
}

int SECCustomToolBar::InsertButtonObject(int nIndex, SECStdBtn* pBtn) {
  // An index out of range means append. From here the bar owns the button and deletes it.
  if (nIndex < 0 || nIndex > GetBtnCount()) nIndex = GetBtnCount();
  m_btns.InsertAt(nIndex, pBtn);
  // The remembered floating width grows with the button, so a row that just fitted need not wrap
  // because of the newcomer.
  m_nMRUWidth += (UINT)pBtn->m_cx;
  FixSeparatorHeights(nIndex);
  // Keeps the index on the same button: with button 3 pressed, an insertion at 1 makes it 4.
  if (m_nPressed >= nIndex) ++m_nPressed;
  if (m_nHot >= nIndex) ++m_nHot;
  return nIndex;
}

SECStdBtn* SECCustomToolBar::DetachButton(int nIndex, int* pDroppedSep) {
  // The caller becomes the owner of the returned button. A separator dropped along with it is
  // deleted here, and its index is reported as counted after the button itself has left the array.
  if (pDroppedSep) *pDroppedSep = -1;
  if (nIndex < 0 || nIndex >= GetBtnCount()) return nullptr;
  if (m_nHot == nIndex) {
    m_nHot = -1;
    if (m_hWnd) KillTimer(SEC_IDT_HOTTRACK);
  }
  SECStdBtn* btn = m_btns.At(nIndex);
  m_btns.RemoveAt(nIndex);
  if (m_nPressed == nIndex) m_nPressed = -1;
  else if (m_nPressed > nIndex) --m_nPressed;
  if (m_nHot > nIndex) --m_nHot;
  if (m_nCurMenuBtn == nIndex) m_nCurMenuBtn = -1;
  else if (m_nCurMenuBtn > nIndex) --m_nCurMenuBtn;
  // A separator left at either end, or beside another separator, goes too.
  auto isSep = [&](int i) { return i >= 0 && i < GetBtnCount() && (m_btns.At(i)->m_nStyle & TBBS_SEPARATOR); };
  int drop = -1;
  // Taking B out of A, separator, B, separator, C leaves separators at 1 and 2, and the one at 2
  // is dropped.
  if (isSep(nIndex - 1) && isSep(nIndex)) drop = nIndex;
  else if (nIndex == 0 && isSep(0)) drop = 0;
  else if (nIndex == GetBtnCount() && isSep(nIndex - 1)) drop = nIndex - 1;
  if (drop >= 0) {
    // The manager must forget a button before it is deleted, or it could keep a pointer to freed
    // memory; RemoveButton and RemoveAllButtons keep the same order.
    if (m_pToolBarMgr) m_pToolBarMgr->ForgetButton(m_btns.At(drop));
    delete m_btns.At(drop);
    m_btns.RemoveAt(drop);
    if (m_nPressed > drop) --m_nPressed;
    if (m_nHot > drop) --m_nHot;
    if (pDroppedSep) *pDroppedSep = drop;
  }
  if (GetBtnCount() > 0) FixSeparatorHeights(std::min(nIndex, GetBtnCount() - 1));
  return btn;
}

BOOL SECCustomToolBar::RemoveButton(int nIndex, BOOL bNoRecalc) {
  // TRUE means that the bar still exists and has buttons. FALSE covers a bad index, an emptied bar
  // and a destroyed one, so a caller must not use the bar after FALSE without knowing which.
  SECStdBtn* btn = DetachButton(nIndex, nullptr);
  if (!btn) return FALSE;
  if (m_pToolBarMgr) m_pToolBarMgr->ForgetButton(btn);
  delete btn;
  if (GetBtnCount() == 0 && m_hWnd && (UINT)GetDlgCtrlID() >= SEC_IDW_FIRST_MANAGED_BAR) {
    // The manager's bar goes with its last button; nothing may touch this object afterwards.
    CFrameWnd* frame = GetDockingFrame();
    DestroyWindow();
    // Goes through the frame pointer fetched before DestroyWindow, because the bar itself can no
    // longer be asked.
    if (frame) frame->DelayRecalcLayout();
    return FALSE;
  }
  if (!bNoRecalc) Relayout();
  return GetBtnCount() > 0;
}

void SECCustomToolBar::RemoveAllButtons() {
  if (m_hWnd) KillTimer(SEC_IDT_HOTTRACK);
  for (int i = 0; i < GetBtnCount(); ++i) {
    if (m_pToolBarMgr) m_pToolBarMgr->ForgetButton(m_btns.At(i));
    delete m_btns.At(i);
  }
  m_btns.RemoveAll();
  m_nPressed = m_nHot = m_nCurMenuBtn = -1;
}

BOOL SECCustomToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  RemoveAllButtons();
  // Id 0 stands for a separator. Each insertion skips the layout, which then runs once for the
  // whole set.
  for (int i = 0; lpIDArray && i < nIDCount; ++i) InsertButton(GetBtnCount(), lpIDArray[i], lpIDArray[i] == 0, TRUE);
  Relayout();
  return TRUE;
}

void SECCustomToolBar::Relayout() {
  m_bRecalcMRUWidth = m_bRecalcHorz = m_bRecalcVert = TRUE;
  // The flags above are set even without a window, so a bar filled before its creation is still
  // measured afresh later.
  if (!m_hWnd) return;
  if (CFrameWnd* frame = GetDockingFrame()) frame->RecalcLayout();
  Invalidate();
}

void SECCustomToolBar::SetBtnStyle(int nIndex, DWORD dwStyle) {
  SECStdBtn* btn = GetBtn(nIndex);
  // Update handlers set the same state over and over in idle time; without the comparison each
  // pass would repaint every button.
  if (!btn || btn->m_nStyle == dwStyle) return;
  btn->SetStyle(dwStyle);
  InvalidateButton(nIndex);
}

void SECCustomToolBar::SetCheckAll(UINT nID, BOOL bChecked) {
  for (int i = 0; i < GetBtnCount(); ++i) {
    SECStdBtn* b = m_btns.At(i);
    // No early exit, since the same command may sit on the bar more than once.
    if (b->m_nID != nID || (b->m_nStyle & TBBS_SEPARATOR)) continue;
    SetBtnStyle(i, (b->m_nStyle & ~(TBBS_CHECKED | TBBS_INDETERMINATE)) | (bChecked ? TBBS_CHECKED : 0));
  }
}

void SECCustomToolBar::InvalidateButton(int nIndex) {
  if (SECStdBtn* btn = GetBtn(nIndex)) btn->Invalidate(FALSE);
}

// ---- layout --------------------------------------------------------------------------------------------------------------------

CSize SECCustomToolBar::WrapToolBar(int nWidth, int& nRows) {
  // Works in two passes, marking and then measuring, and leaves its marks in the buttons. The
  // marks in force are those of the latest call, so a search over widths must finish with a call
  // at the width it chose.
  const int n = GetBtnCount();
  for (int i = 0; i < n; ++i) m_btns.At(i)->m_nStyle &= ~TBBS_WRAPPED;
  // Mark the row ends.
  int x = 0, rowStart = 0, lastSep = -1;
  for (int i = 0; i < n; ++i) {
    SECStdBtn* b = m_btns.At(i);
    if (b->m_nStyle & TBBS_HIDDEN) continue;
    // At width 100 with buttons 23 wide, the fourth ends at 92 and stays, while the fifth would
    // end at 115, over the limit of 102, and wraps. The second condition gives a button wider than
    // the bar a row of its own; without it the loop would retry that button for ever.
    if (x + b->m_cx > nWidth + 2 && i > rowStart) {
      if (lastSep >= rowStart && lastSep < i) {
        m_btns.At(lastSep)->m_nStyle |= TBBS_WRAPPED;
        // The buttons between the separator and the overflow are visited again, now as the start
        // of the new row.
        i = lastSep;  // the row goes on after the separator
      } else {
        // With no separator to break at, the mark goes back over hidden buttons to a visible one,
        // because CalcLayout skips hidden buttons before it looks at their marks.
        int prev = i - 1;
        while (prev > rowStart && (m_btns.At(prev)->m_nStyle & TBBS_HIDDEN)) --prev;
        m_btns.At(prev)->m_nStyle |= TBBS_WRAPPED;
        // Undoes the loop's increment, so the button that did not fit is tried again at x 0.
        --i;
      }
      x = 0;
      rowStart = i + 1;
      lastSep = -1;
      continue;
    }
    if (b->m_nStyle & TBBS_SEPARATOR) lastSep = i;
    x += b->m_cx;
  }
  // Measure the rows.
  CSize size(0, 0);
  nRows = 0;
  int rowWidth = 0, rowHeight = 0;
  bool rowHasButtons = false;
  for (int i = 0; i < n; ++i) {
    SECStdBtn* b = m_btns.At(i);
    const BOOL sep = (b->m_nStyle & TBBS_SEPARATOR) != 0, wrap = (b->m_nStyle & TBBS_WRAPPED) != 0;
    if (!(b->m_nStyle & TBBS_HIDDEN)) {
      // A separator that ends a row takes no width in it. It adds height instead, the gap of two
      // thirds of the base size below the row: 6 for a base of 9.
      if (!(sep && wrap)) rowWidth += b->m_cx;
      if (!sep) rowHeight = std::max(rowHeight, b->m_cy);
      rowHasButtons = true;
    }
    // The last button closes its row even without a mark, or the final row would not be counted.
    if (wrap || i == n - 1) {
      if (rowHasButtons) {
        if (!rowHeight) rowHeight = m_nSepBase * 2 / 3;
        size.cx = std::max<LONG>(size.cx, rowWidth);
        size.cy += rowHeight;
        if (wrap && sep) size.cy += m_nSepBase * 2 / 3;
        ++nRows;
      }
      rowWidth = rowHeight = 0;
      rowHasButtons = false;
    }
  }
  return size;
}

void SECCustomToolBar::BalanceRows(CSize& size, int nWidth) {
  // The narrowest width that keeps the row count of the given width.
  int rows = 0;
  WrapToolBar(nWidth, rows);
  int lo = 0, hi = nWidth;
  // Halving works because a wider bar does not need more rows: once a width keeps the row count,
  // only narrower ones remain to be tried.
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    int r = 0;
    WrapToolBar(mid, r);
    if (r <= rows) hi = mid;
    else lo = mid + 1;
  }
  // The trial widths have overwritten the wrap marks, so this call sets them again for the width
  // that was found.
  size = WrapToolBar(hi, rows);
}

void SECCustomToolBar::SizeToolBar(CSize& size, int nLength, BOOL bHorz) {
  int rows = 0;
  if (bHorz) {
    // A width: the rows as wide as it allows (0 allows any width).
    size = WrapToolBar(nLength > 0 ? nLength : kNoLimit, rows);
    return;
  }
  // A height: the narrowest rows whose height fits in it.
  int lo = 0, hi = kNoLimit;
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (WrapToolBar(mid, rows).cy <= nLength) hi = mid;
    else lo = mid + 1;
  }
  // If no width brings the height down to nLength, hi is still kNoLimit and the result is a single
  // row.
  size = WrapToolBar(hi, rows);
}

CSize SECCustomToolBar::CalcLayout(int nLength, DWORD dwMode) {
  const BOOL horz = (dwMode & LM_HORZ) != 0;
  CRect inside(0, 0, 0, 0);
  // Starting from an empty rectangle, the insets come back as a negative size: 2 on each side
  // gives left 2, right -2 and a width of -4, so margin.cx becomes 4.
  CalcInsideRect(inside, horz);
  const CSize margin(-inside.Width(), -inside.Height());
  const BOOL stretch = (m_dwExStyle & CBRS_EX_STRETCH_ON_SIZE) != 0;
  CFrameWnd* frame = GetDockingFrame();
  // A stretched bar takes its length from its surroundings: a horizontal one from its parent in
  // any case, a vertical one from a side dock bar, and only when the caller gave no length.
  if (stretch && (dwMode & LM_HORZDOCK) && GetParent()) {
    CRect pr;
    GetParent()->GetClientRect(&pr);
    nLength = pr.Width();
  } else if (stretch && (dwMode & LM_VERTDOCK) && nLength <= 0 && frame) {
    CControlBar* side = frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT);
    if (!side) side = frame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT);
    if (side && side->m_hWnd) {
      CRect sr;
      side->GetClientRect(&sr);
      nLength = sr.Height();
    }
  }
  BOOL any = FALSE;
  for (int i = 0; i < GetBtnCount(); ++i) any = any || !(m_btns.At(i)->m_nStyle & TBBS_HIDDEN);
  CSize size(0, 0);
  if (!any) {
    // With all buttons hidden, or none at all, the bar keeps the room of one plain button instead
    // of shrinking to its margins.
    size = CSize(GetButtonWidth(), GetButtonHeight()) + margin;
    if (stretch && nLength > 0) (horz ? size.cx : size.cy) = nLength;
  } else {
    if (dwMode & LM_COMMIT) {
      // The orientation changes only on a commit. The order matters: buttons learn the direction,
      // separators then take their size from it, and the heights are evened out last.
      m_bVertical = (m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) != 0 && !(dwMode & LM_HORZ);
      for (int i = 0; i < GetBtnCount(); ++i) m_btns.At(i)->SetVertical(m_bVertical);
      for (int i = 0; i < GetBtnCount(); ++i)
        if (m_btns.At(i)->m_nStyle & TBBS_SEPARATOR) m_btns.At(i)->AdjustSize();
      FixAllSeparatorHeights();
    }
    // Fixed bars get one row. Bars that are not dynamic get one row when horizontal; when
    // vertical, the unlimited height lets the search go down to the narrowest width. For dynamic
    // bars nLength is a height with LM_LENGTHY and a width otherwise, and the margin is taken off
    // because only the buttons are measured. The remembered width already excludes it.
    if (m_dwStyle & CBRS_SIZE_FIXED)
      SizeToolBar(size, kNoLimit, TRUE);
    else if (!(m_dwStyle & CBRS_SIZE_DYNAMIC))
      SizeToolBar(size, horz ? 0 : kNoLimit, horz);
    else if (dwMode & LM_MRUWIDTH)
      SizeToolBar(size, (int)m_nMRUWidth, TRUE);
    else if (dwMode & LM_LENGTHY)
      SizeToolBar(size, nLength - margin.cy, FALSE);
    else
      SizeToolBar(size, nLength - margin.cx, TRUE);

    // Place the buttons row by row from the inside corner.
    const int left = inside.left, top = inside.top;
    // This runs without LM_COMMIT too, so the buttons' positions follow the latest call, even one
    // that only asked for a size.
    int x = left, y = top, rowFirst = 0, rowHeight = 0;
    auto finishRow = [&](int end) {
      // Centring has to wait until the row is complete and its height known. In a row 22 high, a
      // button 16 high moves down by 3.
      for (int k = rowFirst; k < end; ++k) {
        SECStdBtn* b = m_btns.At(k);
        if ((b->m_nStyle & SEC_TBBS_VCENTER) && b->m_cy < rowHeight) b->SetPos(b->m_x, b->m_y + (rowHeight - b->m_cy) / 2);
      }
    };
    for (int i = 0; i < GetBtnCount(); ++i) {
      SECStdBtn* b = m_btns.At(i);
      if (b->m_nStyle & TBBS_HIDDEN) continue;
      const BOOL sep = (b->m_nStyle & TBBS_SEPARATOR) != 0;
      const BOOL wrap = (b->m_nStyle & TBBS_WRAPPED) != 0;
      if (sep && wrap) {
        // For a row 22 high and a base of 9, the separator lies 22 below the row's top, or 25 in a
        // vertical bar, and the next row starts at 28.
        finishRow(i);
        if (!rowHeight) rowHeight = m_nSepBase * 2 / 3;
        y += rowHeight;
        // A separator ending a row lies in the gap after it, across the bar when the bar is vertical.
        b->SetPos(left, y + (m_bVertical ? m_nSepBase / 3 : 0));
        if (m_bVertical) b->m_cx = size.cx;
        y += m_nSepBase * 2 / 3;
        x = left;
        rowFirst = i + 1;
        rowHeight = 0;
        continue;
      }
      b->SetPos(x, y);
      x += b->m_cx;
      if (!sep) rowHeight = std::max(rowHeight, b->m_cy);
      if (wrap) {
        finishRow(i + 1);
        y += rowHeight ? rowHeight : m_nSepBase * 2 / 3;
        x = left;
        rowFirst = i + 1;
        rowHeight = 0;
      }
    }
    finishRow(GetBtnCount());
    size += margin;
    if (stretch && nLength > 0) (horz ? size.cx : size.cy) = nLength;
  }
  if (dwMode & LM_HORZDOCK) {
    m_szMRUHorzDock = size;
    m_bRecalcHorz = FALSE;
  } else if (dwMode & LM_VERTDOCK) {
    m_szMRUVertDock = size;
    m_bRecalcVert = FALSE;
  } else {
    m_szMRUFloat = size;
    m_bRecalcMRUWidth = FALSE;
    // Stored without the margin, as LM_MRUWIDTH hands it straight to SizeToolBar. A layout driven
    // by height leaves the remembered width alone.
    if (!(dwMode & LM_LENGTHY)) m_nMRUWidth = (UINT)(size.cx - margin.cx);
  }
  if (stretch && GetBtnCount() > 0) {
    SECStdBtn* last = m_btns.At(GetBtnCount() - 1);
    // A caption button at the end of a stretched bar is moved to the far edge after the normal
    // placing: in a bar 400 wide, a button 56 wide goes to x 342.
    if (last->m_nType == SECStdBtn::kindCaption) {
      if (horz) last->SetPos(size.cx - 2 - last->m_cx, last->m_y);
      else last->SetPos(last->m_x, size.cy - 2 - last->m_cy);
    }
  }
  if (IsFloating()) size -= CSize(2, 2);
  UpdateRebarBand();
  return size;
}

CSize SECCustomToolBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  return CalcLayout(-1, bHorz ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
}

CSize SECCustomToolBar::CalcDynamicLayout(int nLength, DWORD nMode) {
  // A mere query becomes a committed layout while the matching size is stale. CalcLayout clears
  // that flag, so later queries go on to the branches below.
  if (!(nMode & LM_COMMIT)) {
    if ((nMode & LM_MRUWIDTH) && m_bRecalcMRUWidth) return CalcLayout(kNoLimit, LM_HORZ | LM_COMMIT | LM_MRUWIDTH);
    if ((nMode & LM_HORZDOCK) && m_bRecalcHorz) return CalcLayout(kNoLimit, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    if ((nMode & LM_VERTDOCK) && m_bRecalcVert) return CalcLayout(0, LM_VERTDOCK | LM_COMMIT);
  }
  if (nMode & LM_COMMIT) return CalcLayout(nLength, nMode);
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout(nMode & LM_STRETCH, nMode & LM_HORZDOCK);
  return CalcLayout(nLength, nMode);
}

void SECCustomToolBar::FitToParent() {
  // A floating bar has no parent edge to fill and keeps its own size. Docked, it spans the parent
  // along its orientation and keeps its thickness.
  if (IsFloating() || !GetParent()) return;
  CRect pr;
  GetParent()->GetClientRect(&pr);
  CRect r;
  GetWindowRect(&r);
  if (m_dwStyle & CBRS_ORIENT_HORZ)
    SetWindowPos(nullptr, 0, 0, pr.Width(), r.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(nullptr, 0, 0, r.Width(), pr.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT SECCustomToolBar::OnSizeParent(WPARAM wParam, LPARAM lParam) {
  if (m_dwExStyle & CBRS_EX_STRETCH_ON_SIZE) FitToParent();
  return CControlBar::OnSizeParent(wParam, lParam);
}

void SECCustomToolBar::UpdateRebarBand() {
  if (!(m_dwExStyle & CBRS_EX_STRETCH_ON_SIZE) || !m_hWnd) return;
  CWnd* rebar = GetParent();
  if (!rebar || !rebar->m_hWnd) return;
  // The parent need not be a rebar: a window that does not handle this message answers 0, and the
  // loop is skipped.
  const int count = (int)rebar->SendMessage(RB_GETBANDCOUNT, 0, 0);
  CRect r;
  GetWindowRect(&r);
  for (int i = 0; i < count; ++i) {
    REBARBANDINFO band{};
    band.cbSize = sizeof(band);
    band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE;
    if (!rebar->SendMessage(RB_GETBANDINFO, (WPARAM)i, (LPARAM)&band)) continue;
    if (band.hwndChild != m_hWnd || band.cyMinChild == 0) continue;
    BOOL changed = FALSE;
    if (band.cyMinChild != (UINT)r.Height()) band.cyMinChild = (UINT)r.Height(), changed = TRUE;
    if (r.Width() >= 1 && band.cxMinChild != (UINT)r.Width()) band.cxMinChild = (UINT)r.Width(), changed = TRUE;
    // Written only on a real change, because new band sizes make the rebar arrange its bands,
    // which can lead back here through CalcLayout.
    if (changed) {
      band.fMask = RBBIM_CHILDSIZE;
      rebar->SendMessage(RB_SETBANDINFO, (WPARAM)i, (LPARAM)&band);
    }
    return;
  }
}

int SECCustomToolBar::HitTest(CPoint point) const {
  for (int i = 0; i < GetBtnCount(); ++i) {
    const SECStdBtn* b = m_btns.At(i);
    if (b->m_nStyle & TBBS_HIDDEN) continue;
    // A separator answers like empty space, so a press on it goes to the base class. Positions
    // come from the last layout, and hidden buttons are passed over because the layout does not
    // place them.
    if (b->GetRect().PtInRect(point)) return (b->m_nStyle & TBBS_SEPARATOR) ? -1 : i;
  }
  return -1;
}

// ---- painting ------------------------------------------------------------------------------------------------------------------

SECBtnDrawData& SECCustomToolBar::GetDrawData() {
  // Bars under a manager share its drawing buffer; a bar without one makes its own at first use.
  if (m_pToolBarMgr) return m_pToolBarMgr->GetDrawData();
  if (!m_pDrawData) m_pDrawData = std::make_unique<SECBtnDrawData>();
  return *m_pDrawData;
}

void SECCustomToolBar::DrawBorderLines(CDC* pDC, CRect& rect) {
  if (!IsFlat()) {
    CRect inner(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    SECControlBar::DrawBorderLines(pDC, inner);
    rect = inner;
    return;
  }
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  const COLORREF lead = (m_dwStyle & CBRS_BORDER_3D) ? hilite : shadow;
  // The rectangle shrinks with each line, so the next line starts inside the ones already drawn,
  // and the caller gets back what is left for the content.
  if (m_dwStyle & CBRS_BORDER_LEFT) pDC->FillSolidRect(rect.left++, rect.top, 1, rect.Height(), lead);
  if (m_dwStyle & CBRS_BORDER_TOP) pDC->FillSolidRect(rect.left, rect.top++, rect.Width(), 1, lead);
  if (m_dwStyle & CBRS_BORDER_RIGHT) pDC->FillSolidRect(--rect.right, rect.top, 1, rect.Height(), shadow);
  if (m_dwStyle & CBRS_BORDER_BOTTOM) pDC->FillSolidRect(rect.left, --rect.bottom, rect.Width(), 1, shadow);
  if ((m_dwStyle & CBRS_BORDER_ANY) && !IsFloating()) {
    // A docked bar: an etched line along its top.
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, hilite);
    rect.top += 2;
  }
}

void SECCustomToolBar::DoPaint(CDC* pDC) {
  SECControlBar::DoPaint(pDC);
  if (GetBtnCount() == 0) return;
  SECBtnDrawData& data = GetDrawData();
  // One pair of bitmaps serves all the buttons in turn, hence the size of the largest button.
  if (!data.PrepareBitmaps(pDC, m_szLargestBtn)) return;
  for (int i = 0; i < GetBtnCount(); ++i) {
    SECStdBtn* b = m_btns.At(i);
    if (!(b->m_nStyle & TBBS_HIDDEN)) b->Draw(*pDC, data);
  }
  data.ReleaseBitmaps();
}

// ---- command update and tips --------------------------------------------------------------------------------------------------

void SECCustomToolBar::UpdateButton(int nIndex) {
  SECStdBtn* btn = GetBtn(nIndex);
  if (!btn || (btn->m_nStyle & TBBS_SEPARATOR)) return;
  CFrameWnd* frame = GetParentFrame();
  // Starts the update at the active frame, which in an MDI program is the active child, so its
  // handlers get their say.
  if (CFrameWnd* active = frame ? frame->GetActiveFrame() : nullptr) frame = active;
  if (!frame) return;
  SECCustomToolCmdUI ui(this, nIndex);
  ui.m_nID = btn->m_nID;
  ui.m_nIndex = (UINT)nIndex;
  ui.m_nIndexMax = (UINT)GetBtnCount();
  ui.m_pOther = this;
  // A button with SEC_TBBS_NODISABLE stays enabled even when no handler is found for its command.
  ui.DoUpdate(frame, !(btn->m_nStyle & SEC_TBBS_NODISABLE));
}

void SECCustomToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  SECControlBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
  for (int i = 0; i < GetBtnCount(); ++i) {
    SECStdBtn* btn = m_btns.At(i);
    if (btn->m_nStyle & TBBS_SEPARATOR) continue;
    SECCustomToolCmdUI ui(this, i);
    ui.m_nID = btn->m_nID;
    ui.m_nIndex = (UINT)i;
    ui.m_nIndexMax = (UINT)GetBtnCount();
    ui.m_pOther = this;
    ui.DoUpdate(pTarget, bDisableIfNoHndler && !(btn->m_nStyle & SEC_TBBS_NODISABLE));
  }
}

INT_PTR SECCustomToolBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  const int hit = HitTest(point);
  if (hit >= 0) return m_btns.At(hit)->OnToolHitTest(point, pTI);
  return SECControlBar::OnToolHitTest(point, pTI);
}

// ---- hot tracking and menu mode -----------------------------------------------------------------------------------------------

void SECCustomToolBar::SetHot(int nIndex) {
  if (nIndex == m_nHot) return;
  // The old button loses its hot look before m_nHot changes, as the index is still needed to reach
  // it.
  if (SECStdBtn* old = GetBtn(m_nHot)) SetBtnStyle(m_nHot, old->m_nStyle & ~SEC_TBBS_HOT);
  m_nHot = nIndex;
  if (SECStdBtn* now = GetBtn(m_nHot)) SetBtnStyle(m_nHot, now->m_nStyle | SEC_TBBS_HOT);
  if (!m_hWnd) return;
  // The timer runs only while a button is hot. It is needed because a pointer that leaves the
  // window sends no more moves to it; the next tick, about 100 ms later, finds it gone.
  if (m_nHot >= 0)
    SetTimer(SEC_IDT_HOTTRACK, kHotTrackMs, nullptr);
  else
    KillTimer(SEC_IDT_HOTTRACK);
}

void SECCustomToolBar::RefreshHotTrack() {
  // In menu mode the hot style marks the current menu button, and tracking the pointer would take
  // it away.
  if (!m_hWnd || !IsFlat() || m_bMenuMode) return;
  int hot = -1;
  CPoint cursor;
  ::GetCursorPos(&cursor);
  // Nothing lights up while the thread has no active window, a menu or drag is in progress, a
  // button is pressed, or another window holds the mouse capture.
  const BOOL canTrack = ::GetActiveWindow() && !m_bMenuTracking && !m_bDragging && !m_bDropDownOpen && m_nPressed < 0 &&
                        (!::GetCapture() || ::GetCapture() == m_hWnd);
  // Asks for the topmost window, so a button covered by something else does not light up.
  if (canTrack && ::WindowFromPoint(cursor) == m_hWnd) {
    CPoint client = cursor;
    ScreenToClient(&client);
    hot = HitTest(client);
    if (hot >= 0 && (m_btns.At(hot)->m_nStyle & TBBS_DISABLED)) hot = -1;
  }
  SetHot(hot);
}

void SECCustomToolBar::SetCurrentMenuButton(int nIndex) {
  if (SECStdBtn* old = GetBtn(m_nCurMenuBtn)) SetBtnStyle(m_nCurMenuBtn, old->m_nStyle & ~SEC_TBBS_HOT);
  m_nCurMenuBtn = nIndex;
  m_bMenuMode = TRUE;
  if (SECStdBtn* now = GetBtn(nIndex)) {
    SetBtnStyle(nIndex, now->m_nStyle | SEC_TBBS_HOT);
    now->SendToolBarNotify(SEC_TBN_ENTERMENUMODE, 0, 0);
  }
  // String id 0 empties the status line, where LeaveMenuMode puts back the idle text.
  if (CWnd* frame = GetNotifyFrame()) frame->SendMessage(WM_SETMESSAGESTRING, 0, 0);
}

void SECCustomToolBar::LeaveMenuMode() {
  m_bMenuMode = FALSE;
  SECStdBtn* cur = GetBtn(m_nCurMenuBtn);
  // Sent before m_nCurMenuBtn is reset, so a handler can still see which button was current.
  if (cur) cur->SendToolBarNotify(SEC_TBN_LEAVEMENUMODE, 0, 0);
  if (cur) SetBtnStyle(m_nCurMenuBtn, cur->m_nStyle & ~SEC_TBBS_HOT);
  m_nCurMenuBtn = -1;
  if (CWnd* frame = GetNotifyFrame()) frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
}

namespace {
bool IsMenuKind(const SECStdBtn* b) {
  return (b->m_nType == SECStdBtn::kindMenu || b->m_nType == SECStdBtn::kindCapMenu) && !(b->m_nStyle & TBBS_HIDDEN);
}
}  // namespace

int SECCustomToolBar::GetFirstMenuButton() const {
  for (int i = 0; i < GetBtnCount(); ++i)
    if (IsMenuKind(m_btns.At(i))) return i;
  return -1;
}

int SECCustomToolBar::GetLastMenuButton() const {
  for (int i = GetBtnCount() - 1; i >= 0; --i)
    if (IsMenuKind(m_btns.At(i))) return i;
  return -1;
}

int SECCustomToolBar::GetFirstTextMenuButton() const {
  for (int i = 0; i < GetBtnCount(); ++i)
    if (m_btns.At(i)->m_nType == SECStdBtn::kindMenu && !(m_btns.At(i)->m_nStyle & TBBS_HIDDEN)) return i;
  return -1;
}

int SECCustomToolBar::GetNextMenuButton(BOOL bForward) const {
  // With no current button the search starts from the near end for its direction. It does not wrap
  // round: past the last menu button the answer is -1, and the caller decides how to go on.
  if (m_nCurMenuBtn < 0) return bForward ? GetFirstMenuButton() : GetLastMenuButton();
  if (bForward) {
    for (int i = m_nCurMenuBtn + 1; i < GetBtnCount(); ++i)
      if (IsMenuKind(m_btns.At(i))) return i;
  } else {
    for (int i = m_nCurMenuBtn - 1; i >= 0; --i)
      if (IsMenuKind(m_btns.At(i))) return i;
  }
  return -1;
}

void SECCustomToolBar::OpenMenuButton(int nIndex) {
  if (m_bMenuMode) LeaveMenuMode();
  SECStdBtn* btn = GetBtn(nIndex);
  if (!btn || !(btn->m_nType == SECStdBtn::kindMenu || btn->m_nType == SECStdBtn::kindCapMenu)) return;
  // Only one button may be pressed at a time, so the open one is released before the new index
  // overwrites its own.
  if (SECStdBtn* open = GetBtn(m_nPressed)) open->BtnPressCancel();
  m_nPressed = nIndex;
  // There is no real mouse point here, so the button's own corner is passed, which lies inside it.
  btn->BtnPressDown(CPoint(btn->m_x, btn->m_y));
}

void SECCustomToolBar::DropMenu(SECStdBtn* pBtn, UINT_PTR p1, UINT_PTR p2) {
  m_nCurMenuBtn = IndexOf(pBtn);
  RefreshHotTrack();
  // Set before the notification, so its handler already finds the bar in the open state. It stays
  // set, holding off hot tracking, until OnCloseDropDown.
  m_bDropDownOpen = TRUE;
  if (pBtn) pBtn->SendToolBarNotify(SEC_TBN_DROPMENU, p1, p2);
}

void SECCustomToolBar::HotTrackAt(CPoint point) {
  const int hit = HitTest(point);
  if (hit >= 0) m_nCurMenuBtn = hit;
}

BOOL SECCustomToolBar::OnTrackingMouse(const MSG& msg, CPoint point) {
  // Handles mouse messages while a menu is open; the point is in screen coordinates, and TRUE
  // means that the message is used up. Moving to another menu button opens that one, moving to an
  // ordinary button closes the menu, and gaps change nothing. A click on the open button closes
  // its menu.
  SECStdBtn* open = GetBtn(m_nCurMenuBtn);
  if (!open) return FALSE;
  CPoint client = point;
  ScreenToClient(&client);
  const int hit = HitTest(client);
  if (msg.message == WM_MOUSEMOVE) {
    if (hit < 0 || hit == m_nCurMenuBtn) return TRUE;
    SECStdBtn* other = m_btns.At(hit);
    if (other->m_nType == SECStdBtn::kindMenu || other->m_nType == SECStdBtn::kindCapMenu)
      OpenMenuButton(hit);
    else
      open->SendToolBarNotify(SEC_TBN_CLOSEMENU, 0, 0);
    return TRUE;
  }
  if (msg.message == WM_LBUTTONDOWN && hit == m_nCurMenuBtn) {
    open->SendToolBarNotify(SEC_TBN_CLOSEMENU, 0, 0);
    return TRUE;
  }
  return FALSE;
}

void SECCustomToolBar::OnCloseDropDown() {
  if (SECStdBtn* open = GetBtn(m_nPressed)) open->BtnPressCancel();
  // Often the same button as the one above, which then gets a second cancel.
  if (SECStdBtn* cur = GetBtn(m_nCurMenuBtn)) cur->BtnPressCancel();
  m_nPressed = -1;
  m_nCurMenuBtn = -1;
  m_bDropDownOpen = FALSE;
  // Comes last because tracking resumes only with m_nPressed at -1 and the drop-down flag cleared.
  RefreshHotTrack();
}


// ---- mouse --------------------------------------------------------------------------------------------------------------------

void SECCustomToolBar::OnLButtonDown(UINT nFlags, CPoint point) {
  const int hit = HitTest(point);
  if (hit < 0 || m_bDragging) {
    SECControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  SECStdBtn* btn = m_btns.At(hit);
  // With Alt held or in customize mode a press moves the button instead of using it. The base
  // class is not called, so the bar itself does not start to move as well.
  if ((::GetKeyState(VK_MENU) < 0 || m_bCustomizing) && m_pToolBarMgr) {
    if (btn->CanDrag()) DragButton(hit, point);
    return;
  }
  if (btn->m_nStyle & TBBS_DISABLED) {
    SECControlBar::OnLButtonDown(nFlags, point);
    return;
  }
  // Refreshes the state just before the press, as the last idle update may be out of date and the
  // command disabled since.
  UpdateButton(hit);
  if (!btn->BtnPressDown(point)) return;
  m_nPressed = hit;
  InvalidateButton(hit);
  // With the capture the bar also sees moves and the release outside its window, which the button
  // needs to lift or cancel its pressed look.
  SetCapture();
  if (CWnd* frame = GetNotifyFrame()) frame->SendMessage(WM_SETMESSAGESTRING, btn->m_nID, 0);
}

// The window class asks for double clicks, so the second of two quick clicks arrives here and must
// count as a press, or fast clicking would lose it.
void SECCustomToolBar::OnLButtonDblClk(UINT nFlags, CPoint point) { OnLButtonDown(nFlags, point); }

void SECCustomToolBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (SECStdBtn* btn = GetBtn(m_nPressed); btn && !m_bCustomizing) {
    if (::GetCapture() == m_hWnd) {
      btn->BtnPressMouseMove(point);
    } else {
      // The capture was lost without a button-up, so the press is dropped and no command is sent.
      btn->BtnPressCancel();
      m_nPressed = -1;
      if (CWnd* frame = GetNotifyFrame()) frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
    }
    return;
  }
  RefreshHotTrack();
  SECControlBar::OnMouseMove(nFlags, point);
}

void SECCustomToolBar::OnLButtonUp(UINT nFlags, CPoint point) {
  SECStdBtn* btn = GetBtn(m_nPressed);
  if (!btn) {
    SECControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  const int index = m_nPressed;
  // The button decides what to send: 0 means nothing, as when the release fell outside or the
  // button did its work itself.
  const UINT fire = btn->BtnPressUp(point);
  CWnd* frame = GetNotifyFrame();
  if (frame) frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
  InvalidateButton(index);
  // Cleared before the command goes out, since its handler may run a modal loop or change the bar
  // and must not find a button still pressed.
  m_nPressed = -1;
  if (fire && frame) {
    CRect r = btn->GetRect();
    ClientToScreen(&r);
    // The manager holds the button's screen rectangle only while the command is being handled, so
    // a handler can place a window beside it.
    if (m_pToolBarMgr) m_pToolBarMgr->m_rectCmdBtn = r;
    frame->SendMessage(WM_COMMAND, fire, (LPARAM)m_hWnd);
    if (m_pToolBarMgr) m_pToolBarMgr->m_rectCmdBtn.SetRectEmpty();
  }
}

void SECCustomToolBar::OnCancelMode() {
  SECControlBar::OnCancelMode();
  if (m_bMenuMode) LeaveMenuMode();
  // During menu tracking the pressed button belongs to the open menu, and OnCloseDropDown releases
  // it instead.
  if (!m_bCustomizing && !m_bMenuTracking && m_nPressed >= 0) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (SECStdBtn* btn = GetBtn(m_nPressed)) btn->BtnPressCancel();
    InvalidateButton(m_nPressed);
    m_nPressed = -1;
  }
}

int SECCustomToolBar::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // A click on a docked bar being customized leaves the activation with the window that has it.
  if (m_bCustomizing && !IsFloating()) return MA_NOACTIVATE;
  return SECControlBar::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

void SECCustomToolBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == SEC_IDT_HOTTRACK) {
    RefreshHotTrack();
    return;
  }
  SECControlBar::OnTimer(nIDEvent);
}

// ---- window life -----------------------------------------------------------------------------------------------------------------

void SECCustomToolBar::OnWindowPosChanging(WINDOWPOS* lpwp) {
  if (m_pToolBarMgr && (lpwp->flags & SWP_SHOWWINDOW)) m_pToolBarMgr->BarNotify(this, SECControlBarManager::noticeShown);
  if (m_pToolBarMgr && (lpwp->flags & SWP_HIDEWINDOW)) m_pToolBarMgr->BarNotify(this, SECControlBarManager::noticeHidden);
  // The layout runs without the border bits, which are put back afterwards.
  const DWORD borders = m_dwStyle & CBRS_BORDER_ANY;
  m_dwStyle &= ~CBRS_BORDER_ANY;
  SECControlBar::OnWindowPosChanging(lpwp);
  m_dwStyle |= borders;
  // A new size can wrap the buttons differently, so the whole face is painted again and not just
  // the uncovered strip.
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && !(lpwp->flags & SWP_NOSIZE)) Invalidate();
}

void SECCustomToolBar::OnShowWindow(BOOL bShow, UINT nStatus) {
  if (m_pToolBarMgr)
    m_pToolBarMgr->BarNotify(this, bShow ? SECControlBarManager::noticeShown : SECControlBarManager::noticeHidden);
  SECControlBar::OnShowWindow(bShow, nStatus);
}

void SECCustomToolBar::OnSysColorChange() {
  SECControlBar::OnSysColorChange();
  if (m_pDrawData) m_pDrawData->RefreshDitherBrush();
  if (m_pToolBarMgr) m_pToolBarMgr->RefreshDrawData();
  // Forced, because strips loaded through the system-colour mapping still hold the old colours.
  if (m_pBmpMgr) m_pBmpMgr->ReloadAll(TRUE);
}

void SECCustomToolBar::OnDestroy() {
  KillTimer(SEC_IDT_HOTTRACK);
  // The index goes together with the timer, while the window handle is still valid for KillTimer.
  m_nHot = -1;
  if (m_pToolBarMgr) m_pToolBarMgr->BarNotify(this, SECControlBarManager::noticeDestroyed);
  SECControlBar::OnDestroy();
}

// ---- tool-bar messages ------------------------------------------------------------------------------------------------------

LRESULT SECCustomToolBar::OnAddButtons(WPARAM wParam, LPARAM lParam) {
  const auto* buttons = reinterpret_cast<const TBBUTTON*>(lParam);
  const int count = (int)wParam;
  if (!buttons || count <= 0) return FALSE;
  for (int i = 0; i < count; ++i) {
    const int at = GetBtnCount();
    // The last argument skips the layout for all but the last button, so adding five buttons lays
    // the bar out once.
    InsertButton(at, (UINT)buttons[i].idCommand, buttons[i].idCommand == 0, i < count - 1);
    if (SECStdBtn* btn = GetBtn(at)) btn->SetStyle(btn->m_nStyle | ((DWORD)buttons[i].fsState << 16) | buttons[i].fsStyle);
  }
  return TRUE;
}

LRESULT SECCustomToolBar::OnNoDelayHide(WPARAM, LPARAM) {
  if (m_bCustomizing && IsFloating()) {
    ShowWindow(SW_SHOWNA);
    m_nStateFlags &= ~delayHide;
  }
  return 0;
}

LRESULT SECCustomToolBar::OnDeleteButton(WPARAM wParam, LPARAM) {
  // The result is not passed on, and no member is used afterwards: removing the last button of a
  // managed bar destroys its window.
  RemoveButton((int)wParam);
  return TRUE;
}
