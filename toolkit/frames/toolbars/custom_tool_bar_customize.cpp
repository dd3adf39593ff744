// The customizable tool bar's customization: the selected button, dragging buttons within and between bars and
// onto new bars, dropping with the separator nudge, and the saved button list of the layout.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/framework/frames/frame_wnd.h"
#include "toolkit/frames/bars/frame_docking.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"
#include "toolkit/frames/toolbars/custom_tool_bar_info_ex.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"
#include "toolkit/frames/toolbars/tool_bar_rect_tracker.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {
// The floating tool window a new bar's frame is: its window rectangle around the dropped button.
constexpr DWORD kFloatFrameStyle = 0x80CC0000;
constexpr DWORD kFloatFrameExStyle = 0x180;
// A shift of fewer pixels than this counts as no move, in NudgeSeparator and in DropButton alike.
constexpr int kNudge = 2;
}  // namespace

// ---- buttons from other buttons -------------------------------------------------------------------------------------

SECStdBtn* SECCustomToolBar::CloneButton(const SECStdBtn* pSrc) {
  // The copy is made from the command id, or as a separator, and then takes over the source's own
  // data; position and selection are not copied here. pSrc must not be null, which both callers
  // test.
  SECStdBtn* btn = (pSrc->m_nStyle & TBBS_SEPARATOR) ? CreateSeparator() : CreateButton(pSrc->m_nID);
  BYTE* data = nullptr;
  UINT length = 0;
  pSrc->GetBtnInfo(&data, &length);
  btn->SetBtnInfo(data, length);
  delete[] data;
  return btn;
}

BOOL SECCustomToolBar::InsertButton(int nIndex, const SECStdBtn* pSrc, BOOL bNoRecalc) {
  if (!pSrc) return FALSE;
  InsertButtonObject(nIndex, CloneButton(pSrc));
  if (!bNoRecalc) Relayout();
  return TRUE;
}

// ---- customize mode -------------------------------------------------------------------------------------------------

void SECCustomToolBar::SetCustomizeMode(BOOL bCustomize) {
  // Both sides are negated so that any nonzero value counts as the same TRUE.
  if (!bCustomize == !m_bCustomizing) return;
  if (m_pToolBarMgr && m_pToolBarMgr->GetSelectedBar() == this) m_pToolBarMgr->SelectButton(nullptr, nullptr);
  m_bCustomizing = bCustomize;
  if (m_hWnd) Invalidate();
}

// ---- dragging -------------------------------------------------------------------------------------------------------

SECCustomToolBar* SECCustomToolBar::ToolBarAt(CPoint ptScreen) const {
  // Climbs from the window under the point through its parents, and the first customizable bar met
  // settles the answer. It counts if it is this bar, shares this bar's manager or has the same
  // docking frame; a foreign bar gives null and ends the search.
  CFrameWnd* frame = GetDockingFrame();
  for (HWND h = ::WindowFromPoint(ptScreen); h; h = ::GetParent(h)) {
    auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(h));
    if (!bar) continue;
    if (bar == this || (m_pToolBarMgr && bar->m_pToolBarMgr == m_pToolBarMgr) || bar->GetDockingFrame() == frame)
      return bar;
    return nullptr;
  }
  return nullptr;
}

void SECCustomToolBar::DragButton(int nIndex, CPoint point) {
  SECStdBtn* btn = GetBtn(nIndex);
  // Kept in a local because the selection is cleared at the end, when RemoveButton may already
  // have taken this bar away.
  SECToolBarManager* mgr = m_pToolBarMgr;
  if (!btn || !mgr || m_bDragging) return;
  // Ctrl is read once, at the start: pressing or releasing it during the drag does not turn a move
  // into a copy.
  const BOOL copy = IsCtrlKeyDown();
  mgr->SelectButton(this, btn);
  const CRect start = btn->GetRect();
  SECToolBarRectTracker tracker(&start);
  HCURSOR oldCursor = copy ? ::SetCursor(SECLoadDragCopyCursor()) : nullptr;
  m_bDragging = TRUE;
  const BOOL moved = tracker.Track(this, point);
  // Cleared before the drop, since DropButton selects the dropped button only while no drag is on.
  m_bDragging = FALSE;
  if (oldCursor) ::SetCursor(oldCursor);
  if (moved) {
    CRect drop = tracker.m_rect;
    drop.NormalizeRect();
    // The rectangle moves as far as the mouse does, so its shift gives the release point: pressed
    // at (30, 10), with the left edge going from 20 to 120 and the top unchanged, it is (130, 10).
    CPoint cursor = point + (drop.TopLeft() - start.TopLeft());
    ClientToScreen(&cursor);
    ClientToScreen(&drop);
    SECCustomToolBar* target = ToolBarAt(cursor);
    // A rectangle's right and bottom lie just outside it, so one is taken off to get points
    // inside. The corners are tried only when the release point itself finds no bar.
    const CPoint corners[4] = {drop.TopLeft(), CPoint(drop.right - 1, drop.top), CPoint(drop.left, drop.bottom - 1),
                               CPoint(drop.right - 1, drop.bottom - 1)};
    for (int i = 0; !target && i < 4; ++i) target = ToolBarAt(corners[i]);
    CFrameWnd* frame = GetDockingFrame();
    CRect frameRect;
    if (frame) frame->GetWindowRect(&frameRect);
    if (target) {
      CRect r = drop;
      target->ScreenToClient(&r);
      // In another bar the button has no index, which leaves DropButton no path that refuses it,
      // so the source can be removed afterwards. Within this bar a move is done by DropButton
      // itself.
      target->DropButton(r, btn, copy, FALSE);
      // Last: the source bar may go with its last button.
      if (target != this && !copy) RemoveButton(IndexOf(btn));
    } else if (frame && !frameRect.PtInRect(cursor)) {
      // Outside the frame: a new floating bar with the button; none free, nothing changes.
      if (SECCustomToolBar* bar = mgr->CreateNewBar(frame)) {
        bar->InsertButton(0, btn, TRUE);
        // AdjustWindowRectEx grows the rectangle from client area to whole window, so its top left
        // moves up and left and the button appears about where it was dropped.
        CRect place = drop;
        ::AdjustWindowRectEx(&place, kFloatFrameStyle, FALSE, kFloatFrameExStyle);
        secframe::FloatThroughFrame(frame, bar, place.TopLeft(), CBRS_ALIGN_TOP);
        if (!copy) RemoveButton(IndexOf(btn));
      }
    } else if (!copy) {
      // Dropped on the frame away from every bar: the button is taken off its bar.
      RemoveButton(IndexOf(btn));
    }
  }
  // An Alt-drag outside customize mode leaves nothing selected.
  if (!mgr->IsCustomizeMode()) mgr->SelectButton(nullptr, nullptr);
}

// ---- dropping -------------------------------------------------------------------------------------------------------

BOOL SECCustomToolBar::NudgeSeparator(int nIndex, const CRect& rectDrop) {
  // Treats a short sideways drag of the selected button as a change of separators, not a move. The
  // shift must be at least kNudge and less than the button's width, and the drop must still
  // overlap the button's height: for a button 23 wide, 2 to 22 pixels either way.
  SECStdBtn* btn = GetBtn(nIndex);
  if (!btn || !(btn->m_nStyle & SEC_TBBS_SELECTED)) return FALSE;
  const CRect own = btn->GetRect();
  const int dx = rectDrop.left - own.left;
  if (std::abs(dx) < kNudge || std::abs(dx) >= own.Width() || rectDrop.bottom <= own.top || rectDrop.top >= own.bottom)
    return FALSE;
  const int side = dx > 0 ? 1 : -1;
  // Indexes outside the bar count as no separator, so the first and last buttons need no test of
  // their own.
  auto isSep = [&](int i) { return i >= 0 && i < GetBtnCount() && (m_btns.At(i)->m_nStyle & TBBS_SEPARATOR); };
  if (!isSep(nIndex + side)) {
    InsertButtonObject(side > 0 ? nIndex + 1 : nIndex, CreateSeparator());
  } else if (isSep(nIndex - side)) {
    int dropped = -1;
    delete DetachButton(nIndex - side, &dropped);
  }
  FixAllSeparatorHeights();
  // TRUE even when neither branch changed anything, which ends the drop in DropButton without a
  // move.
  return TRUE;
}

BOOL SECCustomToolBar::DropButton(const CRect& rectDrop, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoRecalc) {
  if (!pBtn) return FALSE;
  const int src = IndexOf(pBtn);
  if (src >= 0 && GetBtnCount() == 1) return FALSE;
  // Less than the nudge beside its own place: back on its own place.
  if (src >= 0 && std::abs(rectDrop.left - pBtn->m_x) < kNudge && rectDrop.bottom > pBtn->m_y &&
      rectDrop.top < pBtn->m_y + pBtn->m_cy)
    return FALSE;
  enum { kNoSeparator, kSeparatorAfter, kSeparatorBefore } newSep = kNoSeparator;
  CRect area(0, 0, 0, 0);
  for (int i = 0; i < GetBtnCount(); ++i) {
    const CRect r = m_btns.At(i)->GetRect();
    // Hidden buttons do not count: a bar with none visible leaves area empty, and the button is
    // appended.
    if (!(m_btns.At(i)->m_nStyle & TBBS_HIDDEN)) area.UnionRect(area.IsRectEmpty() ? r : area, r);
  }
  int target = GetBtnCount();
  if (area.IsRectEmpty()) {
    target = GetBtnCount();
  } else if (rectDrop.bottom <= area.top) {
    target = 0;
    newSep = kSeparatorAfter;
  } else if (rectDrop.top >= area.bottom) {
    target = GetBtnCount();
    newSep = kSeparatorBefore;
  } else {
    // The row under the rectangle: the one that holds its middle, else the last above it.
    const int middle = rectDrop.CenterPoint().y;
    int rowFirst = 0, rowEnd = 0;
    for (int first = 0; first < GetBtnCount();) {
      int f, end;
      RowOf(first, f, end);
      int top = INT_MAX, bottom = INT_MIN;
      for (int i = f; i < end; ++i) {
        const SECStdBtn* b = m_btns.At(i);
        if (b->m_nStyle & TBBS_HIDDEN) continue;
        top = std::min(top, b->m_y);
        bottom = std::max(bottom, b->m_y + b->m_cy);
      }
      // A row whose buttons are all hidden keeps INT_MAX and is passed over. With rows at 0 to 22
      // and 30 to 52, a middle of 25 falls in the gap and stays with the first row.
      if (top != INT_MAX && (top <= middle || first == 0)) rowFirst = f, rowEnd = end;
      if (top != INT_MAX && middle < bottom && top <= middle) break;
      first = end;
    }
    if (src >= 0 && NudgeSeparator(src, rectDrop)) {
      if (!bNoRecalc) Relayout();
      return TRUE;
    }
    // The button goes before the first visible one whose right edge passes the drop's left edge,
    // else to the row's end. With buttons 23 wide at 0, 23 and 46, a left edge of 30 gives target
    // 1.
    target = rowEnd;
    for (int i = rowFirst; i < rowEnd; ++i) {
      const SECStdBtn* b = m_btns.At(i);
      if (b->m_nStyle & TBBS_HIDDEN) continue;
      if (b->m_x + b->m_cx > rectDrop.left) {
        target = i;
        break;
      }
    }
  }
  // Back on its own place: nothing changes.
  if (src >= 0 && !bCopy && newSep == kNoSeparator && (target == src || target == src + 1)) return FALSE;
  SECStdBtn* moving = nullptr;
  if (src >= 0 && !bCopy) {
    int dropped = -1;
    moving = DetachButton(src, &dropped);
    // The target was found with the button still in place, so each index lost below it lowers it
    // by one: src 1 and target 4 give 3, and a dropped index of 1 then gives 2.
    if (target > src) --target;
    if (dropped >= 0 && dropped < target) --target;
  } else {
    moving = CloneButton(pBtn);
  }
  // A separator standing where the button lands, under the rectangle, gives way.
  if (SECStdBtn* at = GetBtn(target); at && (at->m_nStyle & TBBS_SEPARATOR) && !(at->m_nStyle & TBBS_WRAPPED) &&
                                      CRect().IntersectRect(at->GetRect(), rectDrop)) {
    int dropped = -1;
    SECStdBtn* sep = DetachButton(target, &dropped);
    if (m_pToolBarMgr) m_pToolBarMgr->ForgetButton(sep);
    delete sep;
    if (dropped >= 0 && dropped < target) --target;
  }
  // The separators go by the index returned here; one inserted at that same index pushes the
  // button one place further.
  int at = InsertButtonObject(target, moving);
  if (newSep == kSeparatorAfter) InsertButtonObject(at + 1, CreateSeparator());
  if (newSep == kSeparatorBefore) InsertButtonObject(at, CreateSeparator());
  FixAllSeparatorHeights();
  if (!bNoRecalc) Relayout();
  if (!m_bDragging && m_pToolBarMgr) m_pToolBarMgr->SelectButton(this, moving);
  return TRUE;
}

// ---- the saved buttons ----------------------------------------------------------------------------------------------

void SECCustomToolBar::GetBarInfoEx(SECControlBarInfo* pInfo) {
  // Only a tool bar of a manager has its buttons saved: the record's type id brings the extension back.
  if (!pInfo || pInfo->m_nTypeID != SECToolBarManager::kToolBarTypeID) return;
  auto* ex = dynamic_cast<SECCustomToolBarInfoEx*>(pInfo->m_pBarInfoEx.get());
  if (!ex) {
    ex = new SECCustomToolBarInfoEx;
    pInfo->m_pBarInfoEx.reset(ex);
  }
  if (m_hWnd) GetWindowText(ex->m_strTitle);
  // Emptied first, as the extension may be left from an earlier save and would otherwise list the
  // buttons twice.
  ex->m_btnInfo.RemoveAllInfo();
  for (int i = 0; i < GetBtnCount(); ++i) {
    const SECStdBtn* btn = m_btns.At(i);
    BYTE* data = nullptr;
    UINT length = 0;
    btn->GetBtnInfo(&data, &length);
    // SECBtnInfo copies the data, so the buffer can be freed straight after.
    ex->m_btnInfo.Add(new SECBtnInfo((btn->m_nStyle & TBBS_SEPARATOR) ? 0 : btn->m_nID, data, length));
    delete[] data;
  }
}

void SECCustomToolBar::SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd*) {
  auto* ex = pInfo ? dynamic_cast<SECCustomToolBarInfoEx*>(pInfo->m_pBarInfoEx.get()) : nullptr;
  if (!ex) return;
  // Reached only with an extension, so a layout without one leaves the present buttons in place.
  RemoveAllButtons();
  if (!ex->m_strTitle.IsEmpty() && m_hWnd) SetWindowText(ex->m_strTitle);
  for (INT_PTR i = 0; i < ex->m_btnInfo.GetSize(); ++i) {
    const SECBtnInfo* info = ex->m_btnInfo.At(i);
    SECStdBtn* btn = info->m_nID ? CreateButton(info->m_nID) : CreateSeparator();
    btn->SetBtnInfo(info->m_pData, info->m_nDataLength);
    InsertButtonObject(GetBtnCount(), btn);
  }
  FixAllSeparatorHeights();
  m_bRecalcMRUWidth = m_bRecalcHorz = m_bRecalcVert = TRUE;
  if (m_hWnd) Invalidate();
}
