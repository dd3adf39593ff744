/*
 * Turns timer ticks into scroll steps and synthetic mouse moves during a drag or while a key is
 * held. The core leaves a request in m_autoScroll and its neighbouring fields; the next Tick
 * copies it into the plug-in's members, and later ticks work from those. The message handlers end
 * the scrolling through Stop, which also raises m_bAutoScrollStopped in the core. The flag works
 * the other way too: when the core raises it, the next Tick calls Stop.
 */
#include "grid/engine/mouse/auto_scroll_plugin.h"

#include <algorithm>
#include <cstdlib>

#include "grid/engine/grid_core.h"
#include "platform/time/tick_count.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CGXAutoScrollPlugin, CGXPluginComponent)

BEGIN_MESSAGE_MAP(CGXAutoScrollPlugin, CGXPluginComponent)
  ON_WM_TIMER()
  ON_WM_LBUTTONUP()
  ON_WM_MBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_KEYUP()
  ON_WM_KEYDOWN()
  ON_WM_CANCELMODE()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CGXAutoScrollPlugin::CGXAutoScrollPlugin(CGXGridCore* pGrid) : m_pGrid(pGrid) { pGrid->m_bHasAutoScrollPlugin = TRUE; }

CGXAutoScrollPlugin::~CGXAutoScrollPlugin() = default;

void CGXGridCore::InstallAutoScrollPlugin() {
  // A second plug-in would handle each tick again, so further calls do nothing.
  if (m_pAutoScrollPlugin) return;
  m_pAutoScrollPlugin = new CGXAutoScrollPlugin(this);
  AddPlugin(m_pAutoScrollPlugin);
}

// Each handler lets the grid go on with the message too.
void CGXAutoScrollPlugin::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == nTimerId) Tick();
}
void CGXAutoScrollPlugin::OnLButtonUp(UINT, CPoint) { Stop(); }
void CGXAutoScrollPlugin::OnMButtonUp(UINT, CPoint) { Stop(); }
void CGXAutoScrollPlugin::OnRButtonUp(UINT, CPoint) { Stop(); }
void CGXAutoScrollPlugin::OnKeyUp(UINT, UINT, UINT) { Stop(); }
void CGXAutoScrollPlugin::OnKeyDown(UINT nChar, UINT, UINT) {
  // The repeats of the held key, and the key messages Tick sends itself, arrive here and must not
  // end the scrolling they belong to.
  if (m_pGrid->m_bAutoScrollKeyboard && nChar == m_nKey && nChar != VK_ESCAPE) return;
  Stop();
}
void CGXAutoScrollPlugin::OnCancelMode() { Stop(); }
void CGXAutoScrollPlugin::OnKillFocus(CWnd*) {
  if (!m_pGrid->m_bKeepFocusOnAutoScroll) Stop();
}

void CGXAutoScrollPlugin::Stop() {
  CWnd* wnd = m_pGrid->GridWnd();
  if (m_nTimer && wnd && wnd->GetSafeHwnd()) wnd->KillTimer(m_nTimer);
  m_nTimer = 0;
  m_pGrid->m_nAutoScrollMode = -1;
  m_pGrid->m_bAutoScrollKeyboard = FALSE;
  m_pGrid->m_bAutoScrollStopped = TRUE;
}

void CGXAutoScrollPlugin::SendMouseMove(CPoint point) {
  // Only a mouse drag needs this: the cells move under a resting cursor, and the core extends its
  // tracking on mouse moves alone.
  if (m_nMode != -1 || m_pGrid->m_bAutoScrollKeyboard) return;
  CWnd* wnd = m_pGrid->GridWnd();
  const WPARAM buttons = m_pGrid->m_nHitFlags & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON | MK_CONTROL | MK_SHIFT);
  wnd->SendMessage(WM_MOUSEMOVE, buttons, MAKELPARAM((short)point.x, (short)point.y));
}

void CGXAutoScrollPlugin::Tick() {
  CWnd* wnd = m_pGrid->GridWnd();
  if (!wnd || !wnd->GetSafeHwnd()) return;
  if (m_pGrid->m_bAutoScrollStopped) {
    Stop();
    return;
  }
  // The request is taken once; clearing bActive keeps later ticks from resetting the speed reached
  // so far.
  if (m_pGrid->m_autoScroll.bActive) {
    m_pGrid->m_autoScroll.bActive = 0;
    m_bVertical = m_pGrid->m_autoScroll.nValue1 != 0;
    m_bHorizontal = m_pGrid->m_autoScroll.nValue2 != 0;
    m_nMode = m_pGrid->m_nAutoScrollMode;
    m_nKey = m_pGrid->m_nAutoScrollKey;
    m_nKeyData = m_pGrid->m_nAutoScrollKeyData;
    m_nTimer = m_pGrid->m_nAutoScrollTimer;
    m_pGrid->GetGridClientRect(&m_rectInner);
    // Frozen rows and columns are cut off the area, so a cursor over them already counts as
    // outside and scrolls back.
    m_rectInner.top += m_pGrid->CalcSumOfRowHeights(0, m_pGrid->GetFrozenRows());
    m_rectInner.left += m_pGrid->CalcSumOfColWidths(0, m_pGrid->GetFrozenCols());
    m_dwStartTick = ::GetTickCount();
    m_dwLastStep = 0;
    m_nLastDistance = 0;
    m_nStepInterval = m_nRestInterval = 80;
    m_nAcceleration = 1;
    ::GetCursorPos(&m_ptStart);
    wnd->ScreenToClient(&m_ptStart);
  }
  const DWORD now = ::GetTickCount();
  CPoint cursor;
  ::GetCursorPos(&cursor);
  wnd->ScreenToClient(&cursor);

  // Between steps. The unsigned difference stays right when the tick count wraps around.
  if (now - m_dwLastStep <= (DWORD)std::max(m_nStepInterval, 0)) {
    if (std::abs(cursor.x - m_ptStart.x) + std::abs(cursor.y - m_ptStart.y) < 6) {
      if (now - m_dwLastStep > (DWORD)std::max(m_nRestInterval, 0)) {
        SendMouseMove(cursor);
        m_nRestInterval -= 3;
      }
    } else {
      SendMouseMove(cursor);
      m_nRestInterval = 100;
    }
    return;
  }

  m_dwLastStep = now;
  int distance = 0, divisor = 1;
  // Rows or columns per step: an acceleration below 20 gives 1, 45 gives 4 and the limit of 80
  // gives 8.
  const ROWCOL count = (ROWCOL)std::max(m_nAcceleration / 10, 1);
  bool accelerate = true;
  if (m_pGrid->m_bAutoScrollKeyboard) {
    // The threshold delays the first key: distance 8 takes 4 ms off the interval per step, so
    // eleven steps bring 80 down to 36 and the twelfth sends it.
    if (m_nStepInterval < 40)
      wnd->SendMessage(WM_KEYDOWN, m_nKey, MAKELPARAM(std::max(m_nAcceleration / 5, 1), m_nKeyData));
    distance = 8;
  } else if (m_nMode != -1) {
    if (m_nStepInterval < 40) m_pGrid->OnAutoScroll(m_nMode, count);
    distance = 2;
  } else {
    BOOL scrolled = FALSE;
    if (m_bVertical) {
      divisor = 5;
      int direction = 0;
      if (cursor.y < m_rectInner.top) direction = 1, distance = m_rectInner.top - cursor.y;
      else if (cursor.y > m_rectInner.bottom) direction = 3, distance = cursor.y - m_rectInner.bottom;
      if (direction) scrolled = m_pGrid->OnAutoScroll(direction, count);
    }
    // The horizontal direction gets its turn only when no vertical step was made, so one tick
    // scrolls one way at most.
    if (!scrolled) {
      if (!m_bHorizontal) {
        accelerate = false;
      } else {
        divisor = 10;
        distance = 0;
        int direction = 0;
        if (cursor.x < m_rectInner.left) direction = 2, distance = m_rectInner.left - cursor.x;
        else if (cursor.x > m_rectInner.right) direction = 4, distance = cursor.x - m_rectInner.right;
        if (!direction || !m_pGrid->OnAutoScroll(direction, count)) accelerate = false;
      }
      if (!accelerate) m_nStepInterval = 80, m_nAcceleration = 1;
    }
  }
  if (accelerate) {
    // An unchanged distance also speeds up. At 30 pixels a vertical step takes 30 / 5 / 2 = 3 ms
    // off the interval, a horizontal one 30 / 10 / 2 = 1.
    if (distance >= m_nLastDistance && distance > 1) {
      m_nStepInterval -= distance / divisor / 2;
      // With the interval used up, further speed comes from longer steps through the acceleration.
      if (m_nStepInterval < 0) {
        m_nStepInterval = 0;
        m_nAcceleration = std::min(m_nAcceleration + 2, 80);
      }
    } else if (distance < m_nLastDistance) {
      m_nStepInterval = 80;
      m_nAcceleration = 1;
    }
  }
  m_nLastDistance = distance;
  SendMouseMove(cursor);
}
