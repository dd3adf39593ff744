/*
 * Stacks bars along one axis, each a label with a window behind it, and opens one at a time.
 * Adding a bar creates its window, measures its label and puts it in m_bars; opening one sets the
 * open extents, from which RecalcLayout derives label and window rectangles and then moves the
 * windows. Mouse messages reach ActivateBar through a hit test on the labels. m_nOpenBar is an
 * index into m_bars, so every insertion or removal has to keep it in step. The window must exist
 * before bars are added, since they are its children and are measured on its device context.
 */
#include "toolkit/controls/shortcut_bar/shortcut_bar.h"
#include "toolkit/controls/shortcut_bar/shortcut_list_ctrl.h"

#include <cstring>
#include <functional>
#include <memory>

#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/object/exceptions.h"
#include "platform/menus/menu.h"
#include "platform/time/tick_count.h"
#include "platform/window/input.h"

namespace {

constexpr UINT kFaceNameString = 20695;
constexpr UINT kFirstBarId = 60160;
// Nothing is repainted by a move with these flags, so the callers invalidate or redraw afterwards.
constexpr UINT kBarWindowFlags = SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOCOPYBITS;  // 0x11C

LPCTSTR ShortcutBarClass() {
  // Static, so the class is registered once and the returned pointer stays valid.
  static CString name = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1), nullptr);
  return name;
}

using BarIterator = SECArrayIteratorTypes::SECCArrayIterator<SECBar*, SECBar*>;

}  // namespace

IMPLEMENT_DYNCREATE(SECShortcutBar, CWnd)

BEGIN_MESSAGE_MAP(SECShortcutBar, CWnd)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CONTEXTMENU()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

SECShortcutBar::SECShortcutBar()
    : m_pBarClass(RUNTIME_CLASS(SECBar)),
      m_pListBarClass(RUNTIME_CLASS(SECListBar)),
      m_pListClass(RUNTIME_CLASS(SECShortcutListCtrl)),
      m_clrLabelText(::GetSysColor(COLOR_MENUTEXT)),
      m_clrLabelBack(::GetSysColor(COLOR_BTNFACE)) {
  ShortcutBarClass();
  m_strFaceName.LoadString(kFaceNameString);
}

SECShortcutBar::~SECShortcutBar() {
  // Our WM_DESTROY handler must still run, which the base destructor's destruction would no longer reach.
  if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
  // If the window existed, OnDestroy has already emptied everything and both calls find nothing;
  // otherwise the work is done here.
  DeleteAllBars();
  DeleteLabelFonts();
}

void SECShortcutBar::DeleteAllBars() {
  for (INT_PTR i = 0; i < m_bars.GetSize(); ++i) {
    SECBar* pBar = m_bars[i];
    // The window goes before the owned object because for a list bar that object is the one behind
    // this very window.
    pBar->DestroyWnd();
    pBar->DeleteOwnedObject();
    if (pBar->m_bAutoDelete) delete pBar;
  }
  m_bars.RemoveAll();
  m_nOpenBar = -1;
  m_bOpen = FALSE;
}

BOOL SECShortcutBar::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID,
                            CCreateContext*) {
  // The class, title, rectangle and context arguments are ignored; without an alignment the bar
  // becomes vertical.
  if (!(dwStyle & (SCB_ALIGN_VERT | SCB_ALIGN_HORZ))) dwStyle |= SCB_ALIGN_VERT;
  return Create(pParentWnd, dwStyle, nID);
}

BOOL SECShortcutBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // The low six style bits belong to this control: two for alignment, four for behaviour. They are
  // stored before the window test, so a second call on a live window still changes them, and they
  // are masked out of the style given to Windows.
  m_dwAlign = dwStyle & 0x03;
  m_dwBehavior = dwStyle & 0x3C;
  if (m_hWnd) return TRUE;
  if (!CWnd::Create(ShortcutBarClass(), nullptr, dwStyle & ~0x3Fu, CRect(0, 0, 0, 0), pParentWnd, nID)) return FALSE;
  CreateLabelFonts();
  return TRUE;
}

BOOL SECShortcutBar::CreateLabelFonts() {
  // Frees the earlier fonts and brush first, so this can be called again.
  DeleteLabelFonts();
  LOGFONT lf{};
  lf.lfHeight = m_nLabelFontHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = FF_SWISS;
  // The structure was zeroed, so a name cut at LF_FACESIZE - 1 characters is still terminated.
  strncpy(lf.lfFaceName, m_strFaceName, LF_FACESIZE - 1);
  m_fontUpright.CreateFontIndirect(&lf);
  // In tenths of a degree: 900 turns the text by 90 degrees, to read upwards.
  lf.lfEscapement = 900;
  m_fontRotated.CreateFontIndirect(&lf);
  m_pBackBrush = new CBrush;
  m_pBackBrush->CreateSolidBrush(m_bListLook ? GxGetSysColorMix(0) : ::GetSysColor(COLOR_WINDOW));
  return TRUE;
}

void SECShortcutBar::DeleteLabelFonts() {
  m_fontUpright.DeleteObject();
  m_fontRotated.DeleteObject();
  delete m_pBackBrush;
  m_pBackBrush = nullptr;
}

// ---- bars ------------------------------------------------------------------------------------------------------

SECBar* SECShortcutBar::GetBar(int nIndex) const {
  // Out-of-range indices, -1 included, give null; callers pass m_nOpenBar or a hit test result
  // without checking it first.
  return nIndex >= 0 && nIndex < GetBarCount() ? m_bars[nIndex] : nullptr;
}

SECBar* SECShortcutBar::CreateBarObject() {
  // The cast is unchecked, so m_pBarClass must name SECBar or a class derived from it.
  SECBar* pBar = static_cast<SECBar*>(m_pBarClass->CreateObject());
  if (!pBar) AfxThrowMemoryException();
  return pBar;
}

SECListBar* SECShortcutBar::CreateListBarObject() {
  SECListBar* pBar = static_cast<SECListBar*>(m_pListBarClass->CreateObject());
  if (!pBar) AfxThrowMemoryException();
  return pBar;
}

CWnd* SECShortcutBar::CreateBarWindow(CRuntimeClass* pClass, UINT nID, CCreateContext* pContext) {
  if (!pClass || !pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd))) return nullptr;
  // An id of -1 asks for a default: with three bars present the new window gets 60163.
  if (nID == (UINT)-1) nID = kFirstBarId + (UINT)GetBarCount();
  CWnd* pWnd = nullptr;
  TRY {
    pWnd = static_cast<CWnd*>(pClass->CreateObject());
    if (!pWnd) AfxThrowMemoryException();
  }
  // A failed creation, by exception or not, reaches the caller as null.
  CATCH_ALL(e) {
    e->Delete();
    return nullptr;
  }
  END_CATCH_ALL
  if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext)) {
    // A view deletes itself when its creation fails half-way; any other object is ours to free.
    if (!pWnd->IsKindOf(RUNTIME_CLASS(CView))) delete pWnd;
    return nullptr;
  }
  if (!OnBarWndCreated(pWnd)) {
    // Asked before DestroyWindow, because a view deletes itself there and could not be asked
    // afterwards.
    const bool selfDeleting = pWnd->IsKindOf(RUNTIME_CLASS(CView));
    pWnd->DestroyWindow();
    if (!selfDeleting) delete pWnd;
    return nullptr;
  }
  return pWnd;
}

SECBar* SECShortcutBar::AddBar(CRuntimeClass* pViewClass, LPCTSTR lpszLabel, CCreateContext* pContext,
                               BOOL bRecalc, UINT nID) {
  CWnd* pWnd = CreateBarWindow(pViewClass, nID, pContext);
  if (!pWnd) return nullptr;
  return AddBarWnd(pWnd, lpszLabel, bRecalc);
}

SECBar* SECShortcutBar::AddBarWnd(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc) {
  return DoAddBarWnd(pWnd, lpszLabel, bRecalc);
}

SECBar* SECShortcutBar::InsertBar(int nIndex, CRuntimeClass* pViewClass, LPCTSTR lpszLabel,
                                  CCreateContext* pContext, BOOL bRecalc, UINT nID) {
  // Checked before the window is created, so a bad index leaves nothing to undo. An index equal to
  // the count appends.
  if (nIndex < 0 || nIndex > GetBarCount()) return nullptr;
  CWnd* pWnd = CreateBarWindow(pViewClass, nID, pContext);
  if (!pWnd) return nullptr;
  return InsertBarWnd(nIndex, pWnd, lpszLabel, bRecalc);
}

SECBar* SECShortcutBar::InsertBarWnd(int nIndex, CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc) {
  return DoInsertBarWnd(nIndex, pWnd, lpszLabel, bRecalc);
}

SECListBar* SECShortcutBar::AddListBar(LPCTSTR lpszLabel, BOOL bRecalc) {
  return AddOrInsertListBar(-1, lpszLabel, bRecalc);
}

SECListBar* SECShortcutBar::InsertListBar(int nIndex, LPCTSTR lpszLabel, BOOL bRecalc) {
  if (nIndex < 0 || nIndex > GetBarCount()) return nullptr;
  return AddOrInsertListBar(nIndex, lpszLabel, bRecalc);
}

// A negative index appends and any other inserts; InsertListBar has already checked the range.
// Only the appending form asks CanAddBar.
SECListBar* SECShortcutBar::AddOrInsertListBar(int nIndex, LPCTSTR lpszLabel, BOOL bRecalc) {
  CWnd* pList = CreateBarWindow(m_pListClass, (UINT)-1, nullptr);
  if (!pList) return nullptr;
  if (auto* pIcons = DYNAMIC_DOWNCAST(SECShortcutListCtrl, pList)) pIcons->SetLookFlag(m_bListLook);
  pList->SendMessage(WM_SYSCOLORCHANGE);
  // Frees the bar on refusal or on an exception until the array has taken it.
  std::unique_ptr<SECListBar> pBar(CreateListBarObject());
  pBar->CreateBrushes();
  if (nIndex < 0) {
    if (!CanAddBar(pBar.get())) {
      pList->DestroyWindow();
      delete pList;
      return nullptr;
    }
    m_bars.Add(pBar.get());
  } else {
    m_bars.InsertAt(nIndex, pBar.get());
    // With bar 2 open, inserting at 1 makes it bar 3. When nothing is open the index is -1 and the
    // test fails.
    if (m_nOpenBar >= nIndex) ++m_nOpenBar;
  }
  SECListBar* p = pBar.release();
  // Both forms own their icon list: it goes with the bar.
  p->SetOwnedObject(pList);
  SetUpBar(p, pList, lpszLabel);
  // Only an appended bar takes the current label colours; an inserted one keeps the system colours
  // from its constructor.
  if (nIndex < 0) {
    p->SetTextColor(m_clrLabelText);
    p->SetBkColor(m_clrLabelBack);
  }
  if (bRecalc) RelayoutAndInvalidate();
  return p;
}

// Text and font must be set before MeasureBar, which computes the label extent from them.
void SECShortcutBar::SetUpBar(SECBar* pBar, CWnd* pWnd, LPCTSTR lpszLabel) {
  pBar->SetLabel(lpszLabel);
  pBar->SetEnabled(TRUE);
  pBar->SetWnd(pWnd);
  pBar->SetFont(LabelFont());
  CClientDC dc(this);
  MeasureBar(pBar, &dc);
}

void SECShortcutBar::MeasureBar(SECBar* pBar, CDC* pDC) { pBar->CalcLabelSize(pDC, (m_dwAlign & SCB_ALIGN_VERT) != 0); }

void SECShortcutBar::RelayoutAndInvalidate() {
  // RecalcLayout fails on an empty client area, where there is nothing to repaint.
  if (RecalcLayout()) Invalidate(TRUE);
}

SECBar* SECShortcutBar::DoAddBarWnd(CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc) {
  SECBar* pBar = CreateBarObject();
  pBar->CreateBrushes();
  if (!CanAddBar(pBar)) {
    delete pBar;
    return nullptr;
  }
  m_bars.Add(pBar);
  SetUpBar(pBar, pWnd, lpszLabel);
  pBar->SetTextColor(m_clrLabelText);
  pBar->SetBkColor(m_clrLabelBack);
  if (bRecalc) RelayoutAndInvalidate();
  return pBar;
}

SECBar* SECShortcutBar::DoInsertBarWnd(int nIndex, CWnd* pWnd, LPCTSTR lpszLabel, BOOL bRecalc) {
  if (nIndex < 0 || nIndex > GetBarCount()) return nullptr;
  SECBar* pBar = CreateBarObject();
  pBar->CreateBrushes();
  m_bars.InsertAt(nIndex, pBar);
  // The open index follows its bar.
  if (m_nOpenBar >= nIndex) ++m_nOpenBar;
  SetUpBar(pBar, pWnd, lpszLabel);
  if (bRecalc) RelayoutAndInvalidate();
  return pBar;
}

// The bar is freed first and the open index mended after. If the open bar was removed, a neighbour
// opens: removing open bar 2 of three leaves two, so bar 1 opens.
BOOL SECShortcutBar::RemoveBar(int nIndex) {
  SECBar* pBar = GetBar(nIndex);
  if (!pBar || !CanRemoveBar(nIndex)) return FALSE;
  pBar->DestroyWnd();
  pBar->DeleteOwnedObject();
  if (pBar->m_bAutoDelete) delete pBar;
  m_bars.RemoveAt(nIndex);
  if (m_nOpenBar != -1) {
    if (GetBarCount() == 0) {
      m_nOpenBar = -1;
      m_bOpen = FALSE;
    } else if (nIndex == m_nOpenBar) {
      // The bar that now holds the index (or the new last one) opens.
      int nNext = nIndex < GetBarCount() ? nIndex : GetBarCount() - 1;
      // Cleared before ActivateBar so that the next bar is shown directly and not animated from a
      // bar that is gone.
      m_nOpenBar = -1;
      m_bOpen = FALSE;
      ActivateBar(nNext);
    } else if (nIndex < m_nOpenBar) {
      --m_nOpenBar;  // the open index follows its bar
    }
  }
  RelayoutAndInvalidate();
  return TRUE;
}

BOOL SECShortcutBar::SetBarLabel(int nIndex, LPCTSTR lpszLabel) {
  SECBar* pBar = GetBar(nIndex);
  if (!pBar) return FALSE;
  pBar->SetLabel(lpszLabel);
  // Only repaints; the extent measured when the bar was set up is kept.
  InvalidateBar(pBar);
  return TRUE;
}

// ---- opening ---------------------------------------------------------------------------------------------------

BOOL SECShortcutBar::ActivateBar(int nIndex) {
  // -1 closes the open bar and leaves only labels.
  if (nIndex == -1) {
    if (SECBar* pOpen = GetBar(m_nOpenBar)) {
      if (CWnd* pWnd = pOpen->GetWnd()) pWnd->ShowWindow(SW_HIDE);
      pOpen->m_nOpenExtent = 0;
      pOpen->m_dwFlags &= ~SECBAR_OPENMARK;
    }
    m_bOpen = FALSE;
    m_nOpenBar = -1;
  } else {
    SECBar* pBar = GetBar(nIndex);
    if (!pBar) return FALSE;
    // Animation needs another bar to be open already; the first bar to open, or the same one
    // again, is shown directly.
    if ((m_dwBehavior & SCB_ANIMATE) && m_nOpenBar != -1 && m_nOpenBar != nIndex)
      AnimateBarSwitch(m_nOpenBar, nIndex);
    else
      ShowBar(nIndex);
    if (m_dwBehavior & SCB_MARKOPEN) {
      // m_nOpenBar still names the previous bar here, so this must run before the index is
      // updated. If it is the same bar, its mark is cleared and set again.
      if (SECBar* pOld = GetBar(m_nOpenBar)) {
        pOld->m_dwFlags &= ~SECBAR_OPENMARK;
        InvalidateBar(pOld);
      }
      pBar->m_dwFlags |= SECBAR_OPENMARK;
    }
    m_nOpenBar = nIndex;
    m_bOpen = TRUE;
  }
  // Replaces the provisional open extent with the real free space. FALSE means the client area was
  // empty, not that the bar failed to open.
  BOOL bResult = RecalcLayout();
  if (bResult) Invalidate(TRUE);
  return bResult;
}

void SECShortcutBar::ActivateBarWindow(SECBar* pBar) {
  CWnd* pWnd = pBar->GetWnd();
  if (!pWnd) return;
  if (!(pBar->m_dwFlags & SECBAR_NOACTIVATE)) pWnd->SetActiveWindow();
  pWnd->ShowWindow(SW_SHOW);
  if (!(pBar->m_dwFlags & SECBAR_NOACTIVATE)) {
    // A view is also made the frame's active view, which a plain focus change would leave to the
    // view itself.
    if (CView* pView = DYNAMIC_DOWNCAST(CView, pWnd)) {
      if (CFrameWnd* pFrame = GetParentFrame()) pFrame->SetActiveView(pView, TRUE);
    }
    pWnd->SetFocus();
  }
}

// Closes every other bar before opening this one, because DistributeSpace gives the whole free
// space to each bar with a nonzero extent.
void SECShortcutBar::ShowBar(int nIndex) {
  SECBar* pShown = GetBar(nIndex);
  for (int i = 0; i < GetBarCount(); ++i) {
    SECBar* pBar = m_bars[i];
    if (pBar == pShown) continue;
    pBar->m_nOpenExtent = 0;
    if (CWnd* pWnd = pBar->GetWnd()) pWnd->ShowWindow(SW_HIDE);
  }
  if (!pShown) return;
  // Provisional: any nonzero value marks the bar as open until DistributeSpace sets the true size.
  pShown->m_nOpenExtent = m_nInitialOpenExtent;
  ActivateBarWindow(pShown);
}

// Moves space from the old bar to the new one in equal steps. An extent of 700 in 8 steps gives 87
// a step; after eight steps 4 remain, too few for another, and the code after the loop closes the
// rest.
void SECShortcutBar::AnimateBarSwitch(int nOld, int nNew) {
  SECBar* pOld = GetBar(nOld);
  SECBar* pNew = GetBar(nNew);
  if (!pOld || !pNew || nOld == nNew) {
    ShowBar(nNew);
    return;
  }
  int nSteps = m_nStepCount < 1 ? 1 : m_nStepCount;
  int nStep = pOld->m_nOpenExtent / nSteps;
  // An extent smaller than the step count would give a step of 0, and the loop would never end.
  if (nStep == 0) nStep = 1;
  CRect rcClient;
  GetClientRect(&rcClient);
  // Shown before the first step so that it is visible while it grows.
  if (CWnd* pWnd = pNew->GetWnd()) pWnd->ShowWindow(SW_SHOW);
  const BOOL bVertical = (m_dwAlign & SCB_ALIGN_VERT) != 0;
  HWND hRedraw = m_hWnd;
  if (pOld->m_hWnd && ::GetParent(pOld->m_hWnd)) hRedraw = ::GetParent(pOld->m_hWnd);
  // The switch runs to its end here, handling no messages: each step waits for the tick count.
  DWORD deadline = ::GetTickCount() + (DWORD)m_nStepDelay;
  while (pOld->m_nOpenExtent - nStep >= 1) {
    // The signed difference keeps the wait right when the tick count wraps: at 0xFFFFFFFE with a
    // deadline of 5 it is -7, so the wait goes on.
    while ((LONG)(::GetTickCount() - deadline) < 0) {
    }
    // What one bar loses the other gains, so the total stays filled and only the labels between
    // them move.
    pOld->m_nOpenExtent -= nStep;
    pNew->m_nOpenExtent += nStep;
    CalcBarRects(bVertical, rcClient);
    PositionBarWindows();
    ::RedrawWindow(hRedraw, nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_FRAME);
    ::UpdateWindow(hRedraw);
    // Counted from the end of the redraw, so the painting time adds to the delay.
    deadline = ::GetTickCount() + (DWORD)m_nStepDelay;
  }
  pOld->m_nOpenExtent = 0;
  // Provisional again; RecalcLayout in ActivateBar sets the final size.
  pNew->m_nOpenExtent = m_nInitialOpenExtent;
  CalcBarRects(bVertical, rcClient);
  PositionBarWindows();
  if (CWnd* pWnd = pOld->GetWnd()) pWnd->ShowWindow(SW_HIDE);
  ActivateBarWindow(pNew);
}

BOOL SECShortcutBar::DisableBar(int nIndex) {
  SECBar* pBar = GetBar(nIndex);
  if (!pBar || !CanDisableBar(nIndex)) return FALSE;
  // Done before the search below, which would otherwise find this same bar.
  pBar->SetEnabled(FALSE);
  pBar->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
  // Another bar opens only when the disabled one was open.
  if (nIndex == m_nOpenBar) {
    // Looks forward first, then back from the last bar. With bar 2 of four being disabled and bar
    // 3 already disabled, the backward search passes 3 and 2 and can stop at 1. If none is
    // enabled, -1 closes everything.
    int nFound = nIndex + 1;
    if (!FindNextEnabledBar(&nFound)) {
      nFound = GetBarCount() - 1;
      if (!FindPrevEnabledBar(&nFound)) nFound = -1;
    }
    ActivateBar(nFound);
  }
  Invalidate(TRUE);
  return TRUE;
}

BOOL SECShortcutBar::EnableBar(int nIndex) {
  SECBar* pBar = GetBar(nIndex);
  if (!pBar || !CanEnableBar(nIndex)) return FALSE;
  pBar->SetEnabled(TRUE);
  // The bar gets the current label colour, not the one it had before it was disabled. It is not
  // opened.
  pBar->SetTextColor(m_clrLabelText);
  Invalidate(TRUE);
  return TRUE;
}

// Tests the starting index itself before moving on, and leaves the found index in *pIndex.
BOOL SECShortcutBar::FindNextEnabledBar(int* pIndex) {
  for (; *pIndex >= 0 && *pIndex < GetBarCount(); ++*pIndex)
    if (m_bars[*pIndex]->IsEnabled()) return TRUE;
  return FALSE;
}

BOOL SECShortcutBar::FindPrevEnabledBar(int* pIndex) {
  for (; *pIndex >= 0 && *pIndex < GetBarCount(); --*pIndex)
    if (m_bars[*pIndex]->IsEnabled()) return TRUE;
  return FALSE;
}

// ActivateBar sets the mark only when a bar opens, so this applies a changed SCB_MARKOPEN to the
// bar already open.
void SECShortcutBar::UpdateOpenMark(DWORD dwRemoved, DWORD dwAdded) {
  SECBar* pOpen = GetBar(m_nOpenBar);
  if (!pOpen) return;
  if (dwAdded & SCB_MARKOPEN) pOpen->m_dwFlags |= SECBAR_OPENMARK;
  if (dwRemoved & SCB_MARKOPEN) pOpen->m_dwFlags &= ~SECBAR_OPENMARK;
  InvalidateBar(pOpen);
}

// Asked for mouse clicks; ActivateBar does not ask it, so a direct call can open a disabled bar.
BOOL SECShortcutBar::CanActivateBar(int nIndex) {
  SECBar* pBar = GetBar(nIndex);
  return pBar && pBar->IsEnabled();
}
BOOL SECShortcutBar::CanRemoveBar(int) { return TRUE; }
BOOL SECShortcutBar::CanDisableBar(int) { return TRUE; }
BOOL SECShortcutBar::CanEnableBar(int) { return TRUE; }
// FALSE makes CreateBarWindow destroy the new window and return null.
BOOL SECShortcutBar::OnBarWndCreated(CWnd*) { return TRUE; }
BOOL SECShortcutBar::CanAddBar(SECBar*) { return TRUE; }

// ---- layout ----------------------------------------------------------------------------------------------------

BOOL SECShortcutBar::RecalcLayout() {
  CRect rc;
  GetClientRect(&rc);
  if (rc.IsRectEmpty()) return FALSE;
  const BOOL bVertical = (m_dwAlign & SCB_ALIGN_VERT) != 0;
  DistributeSpace(bVertical ? rc.Height() : rc.Width());
  CalcBarRects(bVertical, rc);
  PositionBarWindows();
  return TRUE;
}

// Gives the open bar what the labels leave: 600 pixels with three labels of 21 leave 537.
void SECShortcutBar::DistributeSpace(int nExtent, int) {
  std::unique_ptr<SECIterator<SECBar*>> it(new BarIterator(&m_bars));
  int nFree = nExtent;
  for (it->First(); !it->IsDone(); it->Next()) nFree -= it->Current()->m_nLabelExtent;
  // A 0 would turn the open bar into a closed one, which later layouts would pass over.
  if (nFree == 0) nFree = 1;
  for (it->First(); !it->IsDone(); it->Next())
    if (it->Current()->m_nOpenExtent != 0) it->Current()->m_nOpenExtent = nFree;
}

// Works from the far edge back to the first bar, placing each window and then its label before it.
// With a height of 600, labels of 21 and bar 0 open at 537, label 2 takes 579 to 600, label 1 558
// to 579, the window 21 to 558 and label 0 0 to 21.
void SECShortcutBar::CalcBarRects(BOOL bVertical, const RECT& rcClient) {
  const int cx = rcClient.right - rcClient.left, cy = rcClient.bottom - rcClient.top;
  int edge = bVertical ? cy : cx;
  std::unique_ptr<SECIterator<SECBar*>> it(new BarIterator(&m_bars));
  for (it->Last(); !it->IsDone(); it->Prev()) {
    SECBar* pBar = it->Current();
    if (bVertical) {
      pBar->SetRect(CRect(0, edge - pBar->m_nOpenExtent, cx, edge));
      edge -= pBar->m_nOpenExtent;
      pBar->SetLabelRect(CRect(0, edge - pBar->m_nLabelExtent, cx, edge));
    } else {
      pBar->SetRect(CRect(edge - pBar->m_nOpenExtent, 0, edge, cy));
      edge -= pBar->m_nOpenExtent;
      pBar->SetLabelRect(CRect(edge - pBar->m_nLabelExtent, 0, edge, cy));
    }
    edge -= pBar->m_nLabelExtent;
  }
}

void SECShortcutBar::PositionBarWindows() {
  const int n = GetBarCount();
  if (n == 0) return;
  HDWP hdwp = ::BeginDeferWindowPos(n);
  if (!hdwp) {
    // The batch could not begin: move each window directly, to the same rectangle.
    for (int i = 0; i < n; ++i) {
      SECBar* pBar = m_bars[i];
      if (!pBar->m_hWnd) continue;
      const CRect& rc = pBar->GetRect();
      ::SetWindowPos(pBar->m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), kBarWindowFlags);
    }
    return;
  }
  for (int i = n - 1; i >= 0; --i) {
    SECBar* pBar = m_bars[i];
    if (!pBar->m_hWnd) continue;
    const CRect& rc = pBar->GetRect();
    CRect now;
    ::GetWindowRect(pBar->m_hWnd, &now);
    // Bar rectangles are in client coordinates, so the screen rectangle is converted before the
    // two are compared.
    ScreenToClient(&now);
    if (now == rc) continue;
    // The call may return a different handle, which the next call must use. Null means the batch
    // is lost, and then it must not be ended.
    hdwp = ::DeferWindowPos(hdwp, pBar->m_hWnd, nullptr, rc.left, rc.top, rc.Width(), rc.Height(), kBarWindowFlags);
    if (!hdwp) return;
  }
  ::EndDeferWindowPos(hdwp);
}

// ---- labels ----------------------------------------------------------------------------------------------------

int SECShortcutBar::HitTestBar(CPoint pt) const {
  for (int i = 0; i < GetBarCount(); ++i)
    if (m_bars[i]->HitTest(pt)) return i;
  return -1;
}

// Measures the labels again but does not lay them out; the caller does that, as SetAlignStyle
// shows.
void SECShortcutBar::SetBarFont(CFont* pFont, int nIndex) {
  CClientDC dc(this);
  if (nIndex == -1) {
    for (int i = 0; i < GetBarCount(); ++i) {
      m_bars[i]->SetFont(pFont);
      MeasureBar(m_bars[i], &dc);
    }
  } else if (SECBar* pBar = GetBar(nIndex)) {
    pBar->SetFont(pFont);
    MeasureBar(pBar, &dc);
  }
}

void SECShortcutBar::ApplyToBars(int nIndex, const std::function<void(SECBar*)>& apply) {
  if (nIndex == -1) {
    for (int i = 0; i < GetBarCount(); ++i) apply(m_bars[i]);
    if (m_hWnd) Invalidate(TRUE);
  } else if (SECBar* pBar = GetBar(nIndex)) {
    apply(pBar);
    InvalidateBar(pBar);
  }
}

void SECShortcutBar::SetBarTextColor(COLORREF clr, int nIndex) {
  // Remembered even when a single bar is changed, so bars appended later take this colour too.
  m_clrLabelText = clr;
  ApplyToBars(nIndex, [clr](SECBar* pBar) { pBar->SetTextColor(clr); });
}

void SECShortcutBar::SetBarBkColor(COLORREF clr, int nIndex) {
  m_clrLabelBack = clr;
  ApplyToBars(nIndex, [clr](SECBar* pBar) { pBar->SetBkColor(clr); });
}

void SECShortcutBar::SetAlignStyle(DWORD dwAlign) {
  // Set before SetBarFont, which measures each label for the new direction; the layout then uses
  // those extents. Fonts set on single bars are replaced.
  m_dwAlign = dwAlign & 0x03;
  if (!m_hWnd) return;
  SetBarFont((dwAlign & SCB_ALIGN_VERT) ? &m_fontUpright : &m_fontRotated, -1);
  if (RecalcLayout()) Invalidate(TRUE);
}

void SECShortcutBar::RedrawBar(SECBar* pBar) { InvalidateBar(pBar); }

void SECShortcutBar::InvalidateBar(SECBar* pBar) {
  if (pBar && m_hWnd) InvalidateRect(&pBar->GetLabelRect(), TRUE);
}

void SECShortcutBar::InvalidateBarAt(int nIndex) { InvalidateBar(GetBar(nIndex)); }

void SECShortcutBar::DrawBars(CDC* pDC) {
  const BOOL bRotated = (m_dwAlign & SCB_ALIGN_HORZ) != 0;
  std::unique_ptr<SECIterator<SECBar*>> it(new BarIterator(&m_bars));
  for (it->First(); !it->IsDone(); it->Next()) it->Current()->Draw(pDC, bRotated);
}

// ---- messages --------------------------------------------------------------------------------------------------

void SECShortcutBar::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimized or empty window keeps its layout for when it is restored.
  if (nType == SIZE_MINIMIZED || cx < 1 || cy < 1) return;
  if (RecalcLayout()) Invalidate(TRUE);
  m_nLastWidth = cx;
  m_nLastHeight = cy;
}

BOOL SECShortcutBar::OnEraseBkgnd(CDC* pDC) {
  // Filled only while no bar is open. TRUE is returned in both cases, so the class brush does not
  // paint.
  if (m_nOpenBar == -1 && !m_bOpen && m_pBackBrush) {
    CRect rc;
    pDC->GetClipBox(&rc);
    pDC->FillRect(&rc, m_pBackBrush);
  }
  return TRUE;
}

void SECShortcutBar::OnPaint() {
  CPaintDC dc(this);
  DrawBars(&dc);
}

void SECShortcutBar::OnLButtonDown(UINT, CPoint point) {
  int nIndex = HitTestBar(point);
  if (nIndex < 0 || !CanActivateBar(nIndex)) return;
  if (m_dwBehavior & SCB_TRACKPRESS) {
    // With the mouse captured, the button release arrives here even outside the window.
    SetCapture();
    SECBar* pBar = m_bars[nIndex];
    pBar->m_dwFlags |= SECBAR_PRESSED;
    InvalidateBar(pBar);
    m_nPressedBar = nIndex;
    m_bTracking = TRUE;
  } else if (nIndex != m_nOpenBar) {
    ActivateBar(nIndex);
  }
}

void SECShortcutBar::OnLButtonUp(UINT, CPoint point) {
  if (::GetCapture() != m_hWnd) return;
  SECBar* pPressed = GetBar(m_nPressedBar);
  // Opens the bar only if the button is released on the label where it was pressed. An animation
  // runs with the label still drawn pressed, since the flag is cleared afterwards.
  if (m_bTracking && pPressed && pPressed->HitTest(point) && m_nPressedBar != m_nOpenBar) ActivateBar(m_nPressedBar);
  m_bTracking = FALSE;
  if (pPressed) {
    pPressed->m_dwFlags &= ~SECBAR_PRESSED;
    InvalidateBar(pPressed);
  }
  m_nPressedBar = -1;
  ::ReleaseCapture();
}

BOOL SECShortcutBar::PreTranslateMessage(MSG* pMsg) {
  if (m_bTracking && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    if (SECBar* pPressed = GetBar(m_nPressedBar)) {
      pPressed->m_dwFlags &= ~SECBAR_PRESSED;
      InvalidateBar(pPressed);
    }
    // The capture stays until the button is released; OnLButtonUp then finds tracking off, opens
    // nothing and releases it.
    m_bTracking = FALSE;
    return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

void SECShortcutBar::OnContextMenu(CWnd*, CPoint pos) {
  if (!(m_dwBehavior & SCB_BARMENUS)) return;
  // The hit test needs client coordinates and the popup menu screen ones, so a copy is converted.
  CPoint pt = pos;
  ScreenToClient(&pt);
  SECBar* pBar = GetBar(HitTestBar(pt));
  if (!pBar || !pBar->GetMenu()) return;
  ::TrackPopupMenu(pBar->GetMenu(), TPM_RIGHTBUTTON | TPM_VCENTERALIGN, pos.x, pos.y, 0,
                   pBar->m_hWnd ? pBar->m_hWnd : m_hWnd, nullptr);
}

void SECShortcutBar::OnDestroy() {
  CWnd::OnDestroy();
  // Bars go before the fonts they point to. The brush pointer becomes null, which OnEraseBkgnd
  // checks.
  DeleteAllBars();
  DeleteLabelFonts();
}
