#include "acdclient/ui/views/acd_view.h"

#include "acdclient/engine/document/handshake.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

BYTE ChartBarFlag = 1;

IAcdView::IAcdView() {
  m_hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  AcdEnableRefreshAcknowledgement(m_hEvent);
}

IAcdView::~IAcdView() {
  if (m_hEvent) {
    AcdForgetRefreshEvent(m_hEvent);
    CloseHandle(m_hEvent);
  }
}

void IAcdView::SignalTaken(WPARAM wParam) {
  AcdAcknowledgeRefresh(m_hEvent, wParam);
  SetEvent(m_hEvent);
}
