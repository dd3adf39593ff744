/*
 * Keeps the event by which a view reports a refresh message as taken, and paints or invalidates a
 * grid pane's focus bar.
 */
#include "acdclient/ui/views/acd_view.h"

#include "acdclient/engine/document/handshake.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

const int kFocusCueHeight = 3;

}  // namespace

BYTE ChartBarFlag = 1;

IAcdView::IAcdView() {
  m_hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  AcdEnableRefreshAcknowledgement(m_hEvent);
}

IAcdView::~IAcdView() {
  if (m_hEvent) {
    // Forgotten before closing, because the system may give a closed handle's value to a new
    // object.
    AcdForgetRefreshEvent(m_hEvent);
    CloseHandle(m_hEvent);
  }
}

void IAcdView::SignalTaken(WPARAM wParam) {
  // Recorded before the event is set, so a thread the event wakes finds the message already
  // acknowledged.
  AcdAcknowledgeRefresh(m_hEvent, wParam);
  SetEvent(m_hEvent);
}

void AcdDrawFocusCue(CWnd* view, CDC* pDC) {
  // A focused child window does not count.
  if (!view || !pDC || ::GetFocus() != view->m_hWnd) return;
  CRect client;
  view->GetClientRect(&client);
  pDC->FillSolidRect(0, 0, client.Width(), kFocusCueHeight, ::GetSysColor(COLOR_HIGHLIGHT));
}

void AcdInvalidateFocusCue(CWnd* view) {
  if (!view || !view->m_hWnd) return;
  CRect client;
  view->GetClientRect(&client);
  CRect strip(0, 0, client.Width(), kFocusCueHeight);
  view->InvalidateRect(&strip, FALSE);
}
