// The document's side of the records view's page requests, and the two short-lived threads that bridge a request
// made while the worker is in a pass.
#include <algorithm>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "platform/sync/thread.h"
#include "platform/time/tick_count.h"
#include "platform/window/message_queue.h"

namespace {

// How long the user-interface thread waits for the call-statistics view to take a page it was sent.
const DWORD kPageHandshakeMs = 1000;
// How long a waiter thread waits for the worker's tick before it gives the page up, counted on the tick clock in
// slices of kDetailsSliceMs.
const DWORD kDetailsTimerMs = 20000;
const DWORD kDetailsSliceMs = 200;
const int kMinPollRate = 1000;

}  // namespace

DWORD WINAPI CAcdDoc::DetailsWaiterThreadProc(LPVOID param) {
  if (param) static_cast<CAcdDoc*>(param)->WaitForDetailsTimer();
  return 0;
}

DWORD WINAPI CAcdDoc::DetailsTickThreadProc(LPVOID param) {
  if (param) static_cast<CAcdDoc*>(param)->RaiseDetailsTimer();
  return 0;
}

void CAcdDoc::ParkPollRate() {
  int rate = pollRate;
  if (rate == -1) return;
  ParkedPollRate = rate;
  pollRate = -1;
}

void CAcdDoc::RestorePollRate() {
  if (pollRate != -1) return;
  pollRate = std::max<int>(ParkedPollRate, kMinPollRate);
}

void CAcdDoc::SendDetailsPage(AcdRecordPage* page) {
  HWND view = hostWnd[2];
  HANDLE event = hostEvent[2];
  if (!view || !event || !page) return;
  {
    CriticalSectionLock lock(&SelectionLock);
    page->answer = recordsRead[activeTree];
    page->answer.page = 2;
  }
  ResetEvent(event);
  SendMessage(view, WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)page);
  WaitForSingleObject(event, kPageHandshakeMs);
}

BOOL CAcdDoc::WakeForDetails() {
  if (workerWaiting) {
    if (!SetEvent(DetailsRequestEvent)) SetEvent(DetailsRequestEvent);
    return TRUE;
  }
  if (detailsWaiterThread) {
    // One waiter serves every request of a pass.
    if (WaitForSingleObject(detailsWaiterThread, 0) == WAIT_TIMEOUT) return TRUE;
    CloseHandle(detailsWaiterThread);
    detailsWaiterThread = nullptr;
  }
  detailsWaiterThread = CreateThread(nullptr, 0, DetailsWaiterThreadProc, this, 0, nullptr);
  return detailsWaiterThread != nullptr;
}

void CAcdDoc::HandleDetailsRequest(int code, AcdRequestRange* range) {
  CriticalSectionLock lock(&SelectionLock);
  AcdQueryGridCallStatDetails* details = detailsQueries[activeTree];
  AcdRecordCache* cache = details ? details->GetRecordCache() : nullptr;
  if (!cache) return;
  switch (code) {
    case ACD_REQUEST_CLEAR:
      cache->ClearState();
      break;
    case ACD_REQUEST_SUSPEND: {
      cache->Suspend();
      CriticalSectionLock waitStateLock(&WaitStateLock);
      detailsPending = 1;
      ResetEvent(DetailsTimerEvent);
      break;
    }
    case ACD_REQUEST_FETCH_NOW: {
      if (!range) break;
      cache->RequestPlaceNow(*range);
      CriticalSectionLock waitStateLock(&WaitStateLock);
      if (!WakeForDetails()) SetEvent(DetailsRequestEvent);
      break;
    }
    case ACD_REQUEST_FETCH:
      if (!range) break;
      cache->RequestPlace(*range);
      if (cache->NeedsFetch()) {
        CriticalSectionLock waitStateLock(&WaitStateLock);
        detailsPending = 1;
        ResetEvent(DetailsTimerEvent);
        WakeForDetails();
      } else if (cache->IsFilled()) {
        SendDetailsPage(cache->BuildPage());
      }
      break;
    case ACD_REQUEST_RESEND:
      // While a fresh start's run is out, its page comes with the run.
      if (cache->IsFilled()) SendDetailsPage(cache->BuildPage());
      break;
    default:
      break;
  }
}

void CAcdDoc::ResumePolling() {
  CriticalSectionLock lock(&WaitStateLock);
  if (detailsPending) {
    detailsPending = 0;
    RestorePollRate();
  }
}

void CAcdDoc::IsFetchingRecords(BYTE* fetching) {
  if (!fetching) return;
  CriticalSectionLock lock(&SelectionLock);
  AcdQueryGridCallStatDetails* details = detailsQueries[activeTree];
  *fetching = details ? details->GetRecordCache()->IsBusy() : 0;
}

void CAcdDoc::WaitForDetailsTimer() {
  // StopEvent ends the wait too, so that the end of a session never waits for the time-out.
  HANDLE wait[2] = {DetailsTimerEvent, StopEvent};
  DWORD start = GetTickCount();
  DWORD r;
  for (;;) {
    DWORD elapsed = GetTickCount() - start;
    DWORD left = elapsed < kDetailsTimerMs ? kDetailsTimerMs - elapsed : 0;
    r = WaitForMultipleObjects(2, wait, FALSE, std::min(left, kDetailsSliceMs));
    if (r != WAIT_TIMEOUT || left == 0) break;
  }
  if (r == WAIT_OBJECT_0) {
    if (!SetEvent(DetailsRequestEvent)) SetEvent(DetailsRequestEvent);
  } else if (r == WAIT_TIMEOUT) {
    // Nobody fetched the page: it is given up and polling resumes.
    CriticalSectionLock lock(&WaitStateLock);
    detailsPending = 0;
    RestorePollRate();
  }
}

void CAcdDoc::RaiseDetailsTimer() {
  Sleep(100);
  SetEvent(DetailsTimerEvent);
}

void CAcdDoc::JoinDetailsThreads() {
  HANDLE waiter, tick;
  {
    CriticalSectionLock lock(&WaitStateLock);
    waiter = detailsWaiterThread;
    detailsWaiterThread = nullptr;
    tick = detailsTickThread;
    detailsTickThread = nullptr;
  }
  for (HANDLE thread : {waiter, tick}) {
    if (!thread) continue;
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}
