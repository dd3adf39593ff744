// Thread message queues: posting and sending across threads, retrieval with paint and timer generation, timers,
// registered messages and waiting for messages together with handles.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>

#include "platform/window/display_backend.h"
#include "platform/base/errors.h"
#include "platform/sync/event.h"
#include "platform/sync/thread.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/hooks.h"
#include "platform/window/input.h"
#include "platform/window/window_internal.h"

namespace platform::wm {

namespace {

// Declared ahead because the holder's destructor below calls it.
void ThreadEnded(const std::shared_ptr<ThreadQueue>& q);

// One per thread. Its destructor runs as the thread exits, and that is what closes the queue and
// removes the thread's windows.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> q;
  ~QueueHolder() {
    if (q) ThreadEnded(q);
  }
};
thread_local QueueHolder t_queue;

// Wakes every live queue in two steps: strong references are gathered under the manager's lock,
// and the queues are locked one by one after it is released. The two kinds of lock are thus not
// held together here, and no queue can vanish midway.
void WakeAll() {
  std::vector<std::shared_ptr<ThreadQueue>> all;
  {
    Manager& m = M();
    std::lock_guard<std::mutex> lock(m.m);
    for (auto& [id, wq] : m.queues)
      if (auto q = wq.lock()) all.push_back(q);
  }
  for (auto& q : all) {
    std::lock_guard<std::mutex> lock(q->m);
    WakeQueue(*q);
  }
}

// Registered once per process. A change of virtual time may make timers due on any thread, so all
// queues are woken to look again.
void EnsureClockListener() {
  static std::once_flag once;
  std::call_once(once, [] { platform::AddVirtualClockListener([](ULONGLONG) { WakeAll(); }); });
}

// Hands a result to the waiting sender, at most once. A notification, or a message whose sender
// was detached after a time-out, is only marked as replied.
void Complete(SentMessage* s, LRESULT result) {
  if (s->replied) return;
  s->replied = true;
  if (s->notify || !s->sender) return;
  // The result and the done flag are written under the sender's own mutex, the one SendAcross
  // holds while it tests them, so the wake cannot be missed.
  std::lock_guard<std::mutex> lock(s->sender->m);
  s->result = result;
  s->done = true;
  s->sender->cv.notify_all();
}

// Closes a queue in stages: it is marked dead so that later posts and sends are refused, the
// waiting senders are released with 0, the thread's windows leave the manager's table, and finally
// they are taken out of the window tree.
void ThreadEnded(const std::shared_ptr<ThreadQueue>& q) {
  std::deque<std::shared_ptr<SentMessage>> pending;
  {
    std::lock_guard<std::mutex> lock(q->m);
    q->alive = false;
    // Moved out so that Complete, which locks the sender's queue, runs without this queue's lock
    // held.
    pending.swap(q->sent);
    q->posted.clear();
    q->input.clear();
    q->timers.clear();
  }
  for (auto& s : pending) Complete(s.get(), 0);
  // The thread's windows go with it, silently: nobody is left to handle their messages.
  Manager& m = M();
  // Keeps the windows alive after their table entries are erased, until the unlinking below is
  // done.
  std::vector<std::shared_ptr<Window>> gone;
  {
    std::lock_guard<std::mutex> lock(m.m);
    for (auto it = m.windows.begin(); it != m.windows.end();) {
      if (it->second->queue == q) {
        it->second->destroyed = true;
        gone.push_back(it->second);
        it = m.windows.erase(it);
        m.generation.fetch_add(1, std::memory_order_acq_rel);
      } else {
        ++it;
      }
    }
    m.queues.erase(q->threadId);
  }
  for (auto& w : gone) {
    // A parent that was destroyed in the same sweep needs no unlinking.
    if (w->parent && !w->parent->destroyed) UnlinkFromParent(w.get());
    w->children.clear();
    ReleaseSurface(w.get());
  }
}

bool InRange(UINT message, UINT lo, UINT hi) {
  // A range of 0 to 0 means no filter. WM_QUIT passes any range.
  if (lo == 0 && hi == 0) return true;
  if (message == WM_QUIT) return true;
  return message >= lo && message <= hi;
}

bool MatchesWindow(HWND msgHwnd, HWND filter) {
  if (!filter) return true;
  // The filter value -1 asks for thread messages only, those with no window.
  if (filter == (HWND)-1) return msgHwnd == nullptr;
  return msgHwnd == filter || IsChild(filter, msgHwnd);
}

// The signed difference survives the wrap of the 32-bit tick count: with now = 5 and due =
// 0xFFFFFFF0 it is 21, so the timer is due. This works for distances below 2^31 ms, which is why
// SetTimer caps the interval at 0x7FFFFFFF.
bool Due(DWORD now, DWORD due) { return (int32_t)(now - due) >= 0; }

// Handles messages sent from other threads, one at a time until none is left. The lock is released
// before the window procedure runs, so that the procedure may itself post, send or read messages.
void ProcessSent(ThreadQueue& q) {
  for (;;) {
    std::shared_ptr<SentMessage> s;
    {
      std::lock_guard<std::mutex> lock(q.m);
      if (q.sent.empty()) return;
      s = q.sent.front();
      q.sent.pop_front();
    }
    // The stack shows which sent messages are being handled now; InSendMessage and ReplyMessage
    // read it. With nested calls the innermost message is last.
    q.receiving.push_back(s.get());
    LRESULT r = 0;
    // A window that has gone meanwhile answers 0, so its sender does not wait in vain.
    if (auto w = GetShared(s->hwnd)) r = CallProc(w.get(), s->message, s->wParam, s->lParam);
    q.receiving.pop_back();
    // Does nothing when the procedure has already answered through ReplyMessage.
    Complete(s.get(), r);
  }
}

bool RouteNextInput(ThreadQueue& q) {
  RawInput in;
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (q.input.empty()) return false;
    in = q.input.front();
    q.input.pop_front();
  }
  std::vector<MSG> routed;
  // Called without the lock, because routing sends messages to windows and their procedures use
  // this queue.
  RouteInput(in, routed);
  std::lock_guard<std::mutex> lock(q.m);
  // The new messages go to the front in their own order, ahead of whatever is still posted, so the
  // next scan in TryFetch meets them first.
  q.posted.insert(q.posted.begin(), routed.begin(), routed.end());
  return true;
}

// One pass over the queue in the platform's order: posted messages (input included), quit, paint, timers.
bool TryFetch(ThreadQueue& q, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  // What the messages taken so far drew is shown before the next one is looked for.
  PresentComposedFrames(q);
  // Each round scans the posted messages and, if none fits, turns one raw input into messages and
  // scans again. It ends with a match or when the raw input runs out, and only then are paint and
  // timers considered.
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(q.m);
      for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (it->hwnd && !IsWindow(it->hwnd)) {  // the window has gone: its messages go with it
          it = q.posted.erase(it);
          continue;
        }
        if (MatchesWindow(it->hwnd, hwnd) && InRange(it->message, lo, hi)) {
          *out = *it;
          // A peek without removal leaves the message in place, but input routed on the way stays
          // routed.
          if (remove) q.posted.erase(it);
          return true;
        }
        ++it;
      }
      // The quit belongs to no window: a loop that takes one window's messages leaves it to the loop that owns it
      // (whatever the range, as documented for the quit).
      if (q.quit && (!hwnd || hwnd == (HWND)-1)) {
        *out = MSG{nullptr, WM_QUIT, (WPARAM)q.quitCode, 0, Now(), CursorPosition()};
        // The quit is a flag rather than a queued message; clearing it here makes it arrive once.
        if (remove) q.quit = false;
        return true;
      }
      if (q.input.empty()) break;
    }
    // Input becomes a message for a window only now: capture, focus and hit testing as they are at this point.
    RouteNextInput(q);
  }
  // Paint messages are never stored. They are made up as long as FindPaintWindow finds a window,
  // so taking one removes nothing and a window left unpainted is offered again.
  if (hwnd != (HWND)-1 && InRange(WM_PAINT, lo, hi)) {
    if (Window* pw = FindPaintWindow(q, hwnd)) {
      *out = MSG{pw->hwnd, WM_PAINT, 0, 0, Now(), CursorPosition()};
      return true;
    }
  }
  if ((lo == 0 && hi == 0) || (WM_TIMER >= lo && WM_TIMER <= hi)) {
    std::lock_guard<std::mutex> lock(q.m);
    DWORD now = Now();
    for (Timer& t : q.timers) {
      if (!Due(now, t.due) || !MatchesWindow(t.hwnd, hwnd)) continue;
      *out = MSG{t.hwnd, WM_TIMER, t.id, (LPARAM)t.proc, now, CursorPosition()};
      // Counted from now and not from the missed due time, so late ticks do not pile up: a 100 ms
      // timer due at 1000 and fetched at 1350 gives one message and is next due at 1450.
      if (remove) t.due = now + t.elapse;
      return true;
    }
  }
  return false;
}

// Real milliseconds to wait for the next timer (INFINITE when none, or when virtual time decides).
DWORD TimerWait(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(q.m);
  if (q.timers.empty()) return INFINITE;
  // Virtual time moves when a test advances it (which wakes every queue) or when the tick count is read with an
  // automatic step: look again soon, so a loop that only waits still lets such time pass.
  if (platform::IsVirtualClockEnabled()) return 1;
  DWORD now = Now();
  DWORD best = INFINITE;
  for (const Timer& t : q.timers) {
    // An overdue timer gives 0, which keeps the unsigned subtraction from yielding a huge wait.
    DWORD wait = Due(now, t.due) ? 0 : t.due - now;
    best = std::min(best, wait);
  }
  return best;
}

// Waits in the display's event wait (which feeds display input in) until `ready` holds or `wait` ms passed; a
// message posted meanwhile, from any thread, ends the display's wait through Wake. So does a window that the
// display's events left to be painted (a size given from outside lays the windows out at once and invalidates
// them, with no message), as invalidation wakes a waiting loop on the platform.
void WaitForDisplay(ThreadQueue& q, platform::DisplayBackend& display, DWORD wait, const std::function<bool()>& ready) {
  // Only a paint that appears during the wait ends it. One that was pending before would otherwise
  // end every wait at once.
  const bool paintBefore = FindPaintWindow(q, nullptr) != nullptr;
  int hookId;
  {
    std::lock_guard<std::mutex> lock(q.m);
    if (ready()) return;
    hookId = q.nextWakeHook++;
    // The hook is added under the same lock as the ready test, so nothing can arrive unnoticed
    // between the two.
    q.wakeHooks[hookId] = [&display] { display.Wake(); };
  }
  auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Worked out anew each round, as PumpEvents may return before its time is up. The steady clock
    // is used because the limit is in real milliseconds, even when the tick count is virtual.
    DWORD left = INFINITE;
    if (wait != INFINITE) {
      auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      left = spent.count() >= (long long)wait ? 0 : wait - (DWORD)spent.count();
    }
    {
      std::lock_guard<std::mutex> lock(q.m);
      if (ready() || left == 0) break;
    }
    // The lock is not held here: the display submits input during the call, and QueueInput takes
    // this same mutex.
    display.PumpEvents(left);
    if (!paintBefore && FindPaintWindow(q, nullptr)) break;
  }
  std::lock_guard<std::mutex> lock(q.m);
  // The hook refers to a local reference, so it must go before this function returns.
  q.wakeHooks.erase(hookId);
}

// Sleeps until something arrives after the sequence number `seq` was read, or the next timer is due.
void WaitForWake(ThreadQueue& q, unsigned long long seq) {
  DWORD wait = TimerWait(q);
  // A changed sequence number covers posts, input, quit and timer changes. Sent messages are also
  // tested directly.
  auto ready = [&] { return q.wakeSeq != seq || !q.sent.empty(); };
  platform::DisplayBackend& display = platform::Backend();
  if (display.DeliversEvents()) {
    WaitForDisplay(q, display, wait, ready);
    return;
  }
  std::unique_lock<std::mutex> lock(q.m);
  // INFINITE has to be handled apart: as a number of milliseconds it would be an ordinary, finite
  // time-out.
  if (wait == INFINITE)
    q.cv.wait(lock, ready);
  else
    q.cv.wait_for(lock, std::chrono::milliseconds(wait), ready);
}

// Shared end of GetMessage and PeekMessage. It records the time and place for GetMessageTime and
// GetMessagePos, then updates the key state, then runs the hooks, which therefore see the state
// that belongs to this message.
void AfterFetch(ThreadQueue& q, MSG* msg, bool remove) {
  q.lastTime = msg->time;
  q.lastPos = msg->pt;
  // Only a removed message counts; a message peeked twice would otherwise be applied twice.
  if (remove) OnInputRetrieved(msg);
  platform::RunGetMessageHooks(msg, remove);
}

}  // namespace

DWORD Now() { return GetTickCount(); }

// A thread gets its queue on first use. The holder and the thread's windows own it, while the
// manager's map keeps only a weak reference, so a lookup by thread id must lock it and may find
// nothing.
std::shared_ptr<ThreadQueue> CurrentQueueShared() {
  if (!t_queue.q) {
    EnsureClockListener();
    auto q = std::make_shared<ThreadQueue>();
    q->threadId = GetCurrentThreadId();
    Manager& m = M();
    {
      std::lock_guard<std::mutex> lock(m.m);
      m.queues[q->threadId] = q;
    }
    t_queue.q = q;
  }
  return t_queue.q;
}

ThreadQueue& CurrentQueue() {
  if (!t_queue.q) CurrentQueueShared();
  return *t_queue.q;
}

// Unlike CurrentQueue, this never creates a queue and may answer null.
ThreadQueue* CurrentQueueIfAny() { return t_queue.q.get(); }

// The caller must hold q.m, which guards the sequence number and the hook table. The hooks run
// under that lock, so a hook must not take it again.
void WakeQueue(ThreadQueue& q) {
  ++q.wakeSeq;
  q.cv.notify_all();
  for (auto& [id, hook] : q.wakeHooks) hook();
}

void RemoveWindowTimers(ThreadQueue& q, HWND hwnd) {
  std::lock_guard<std::mutex> lock(q.m);
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
}

// Refuses a queue whose thread has ended. The front position serves TranslateMessage, whose
// character must follow its key directly.
static bool PostTo(ThreadQueue& q, const MSG& msg, bool front) {
  std::lock_guard<std::mutex> lock(q.m);
  if (!q.alive) return false;
  if (front)
    q.posted.push_front(msg);
  else
    q.posted.push_back(msg);
  WakeQueue(q);
  return true;
}

// Mouse moves replace an unread move to the same window, as the platform coalesces them.
bool PostInput(ThreadQueue& q, const MSG& msg) {
  std::lock_guard<std::mutex> lock(q.m);
  if (!q.alive) return false;
  // Only the newest entry is compared, so a move never jumps over a click posted after it. The
  // wParam must match as well: a move with a button held does not replace one without.
  if ((msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) && !q.posted.empty()) {
    MSG& last = q.posted.back();
    if (last.message == msg.message && last.hwnd == msg.hwnd && last.wParam == msg.wParam) {
      last = msg;
      WakeQueue(q);
      return true;
    }
  }
  q.posted.push_back(msg);
  WakeQueue(q);
  return true;
}

void QueueInput(const RawInput& in) {
  // Raw input goes to the queue of the calling thread, so the Submit functions belong on the
  // thread that owns the user interface.
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  // Moves that nobody has read yet collapse into the latest.
  if (in.kind == RawInput::Move && !q.input.empty() && q.input.back().kind == RawInput::Move)
    q.input.back() = in;
  else
    q.input.push_back(in);
  WakeQueue(q);
}

static bool QueueHasInput(ThreadQueue& q, DWORD wakeMask) {
  {
    std::lock_guard<std::mutex> lock(q.m);
    if ((wakeMask & QS_INPUT) && !q.input.empty()) return true;
    if ((wakeMask & QS_SENDMESSAGE) && !q.sent.empty()) return true;
    // A pending quit counts whatever the mask says, so that a waiting loop gets to see it.
    if (q.quit) return true;
    for (const MSG& m : q.posted) {
      bool input = (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
                   (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST);
      if (input ? (wakeMask & QS_INPUT) != 0 : (wakeMask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) != 0) return true;
    }
    if (wakeMask & QS_TIMER) {
      DWORD now = Now();
      for (const Timer& t : q.timers)
        if (Due(now, t.due)) return true;
    }
  }
  // Asked after the lock is released, as FindPaintWindow is in the other places that call it here.
  if ((wakeMask & QS_PAINT) && FindPaintWindow(q, nullptr)) return true;
  return false;
}

}  // namespace platform::wm

using namespace platform::wm;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window it becomes a thread message, which DispatchMessage does not deliver to any
  // window procedure.
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  if (hwnd == HWND_BROADCAST) {
    // The handles are gathered under the manager's lock and posted to after its release, so no
    // queue is locked while it is held. TRUE is returned whatever the single posts answered.
    std::vector<HWND> tops;
    {
      Manager& m = M();
      std::lock_guard<std::mutex> lock(m.m);
      for (auto& [h, w] : m.windows)
        if (w->parent == m.desktop) tops.push_back(h);
    }
    for (HWND h : tops) PostMessage(h, message, wParam, lParam);
    return TRUE;
  }
  std::shared_ptr<Window> w = GetShared(hwnd);
  if (!w || w.get() == M().desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(*w->queue, MSG{hwnd, message, wParam, lParam, Now(), CursorPosition()}, false);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<ThreadQueue> q;
  // The calling thread gets a queue if it has none yet. Another thread must already have one,
  // otherwise the call fails.
  if (threadId == GetCurrentThreadId()) {
    q = CurrentQueueShared();
  } else {
    Manager& m = M();
    std::lock_guard<std::mutex> lock(m.m);
    auto it = m.queues.find(threadId);
    if (it != m.queues.end()) q = it->second.lock();
  }
  if (!q) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return PostTo(*q, MSG{nullptr, message, wParam, lParam, Now(), CursorPosition()}, false);
}

namespace {
// Queues a message for another thread's window; waits (handling messages sent to this thread meanwhile) unless
// the message is a notification. Answers false when the receiver's thread has ended or the time-out passed.
bool SendAcross(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam, bool notify,
                DWORD timeout, LRESULT* result) {
  // Shared by both threads: after a time-out the sender returns while the receiver may still hold
  // the message in its queue.
  auto s = std::make_shared<SentMessage>();
  s->hwnd = w->hwnd;
  s->message = message;
  s->wParam = wParam;
  s->lParam = lParam;
  s->notify = notify;
  std::shared_ptr<ThreadQueue> me = CurrentQueueShared();
  // Without a sender, Complete has nobody to wake.
  if (!notify) s->sender = me;
  {
    ThreadQueue& target = *w->queue;
    std::lock_guard<std::mutex> lock(target.m);
    if (!target.alive) return false;
    target.sent.push_back(s);
    WakeQueue(target);
  }
  if (notify) return true;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout == INFINITE ? 0 : timeout);
  for (;;) {
    // Messages sent to this thread are handled while it waits. Without this, two threads sending
    // to each other would each wait for the other for ever.
    ProcessSent(*me);
    // The done flag and the list of sent messages change only under this mutex. Testing both while
    // holding it and then waiting means no reply or new message slips by; a wake without cause
    // only leads round the loop again.
    std::unique_lock<std::mutex> lock(me->m);
    if (s->done) {
      *result = s->result;
      return true;
    }
    if (!me->sent.empty()) continue;
    if (timeout == INFINITE) {
      me->cv.wait(lock);
    } else if (me->cv.wait_until(lock, deadline) == std::cv_status::timeout && !s->done) {
      s->sender = nullptr;  // a late reply goes nowhere
      return false;
    }
  }
}
}  // namespace

// Calls the window procedure directly on the owning thread and goes through SendAcross otherwise.
// The shared pointer keeps the Window object alive through the call, even if the procedure
// destroys the window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == HWND_BROADCAST) {
    // Copied first, because a handler may create or destroy top-level windows and so change the
    // list being walked.
    std::vector<HWND> tops;
    for (Window* c : M().desktop->children) tops.push_back(c->hwnd);
    for (HWND h : tops) SendMessage(h, message, wParam, lParam);
    return 0;
  }
  std::shared_ptr<Window> w = GetShared(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (w.get() == M().desktop) return DefWindowProc(hwnd, message, wParam, lParam);
  if (w->queue.get() == &CurrentQueue()) {
    platform::RunCallWndProcHooks(hwnd, message, wParam, lParam);
    return CallProc(w.get(), message, wParam, lParam);
  }
  LRESULT r = 0;
  if (!SendAcross(w, message, wParam, lParam, false, INFINITE, &r)) return 0;
  return r;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT, UINT timeout,
                           DWORD_PTR* result) {
  if (result) *result = 0;
  std::shared_ptr<Window> w = GetShared(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // The result tells only whether the message was handled in time: 1 on success, 0 with the last
  // error set on failure. The procedure's own answer goes to *result.
  LRESULT r = 0;
  if (w->queue.get() == &CurrentQueue()) {
    r = CallProc(w.get(), message, wParam, lParam);
  } else if (!SendAcross(w, message, wParam, lParam, false, timeout, &r)) {
    SetLastError(ERROR_TIMEOUT);
    return 0;
  }
  if (result) *result = (DWORD_PTR)r;
  return 1;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<Window> w = GetShared(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // For a window of this thread the call is direct and finishes before returning; only across
  // threads does it return without waiting.
  if (w->queue.get() == &CurrentQueue()) {
    CallProc(w.get(), message, wParam, lParam);
    return TRUE;
  }
  // Needed for the call only: a notification returns before any result is written.
  LRESULT r;
  return SendAcross(w, message, wParam, lParam, true, 0, &r);
}

BOOL InSendMessage() { return !CurrentQueue().receiving.empty(); }

// Releases the sender early while the procedure goes on running; the value the procedure returns
// later is dropped by Complete. Only the innermost sent message can be answered, and only once.
BOOL ReplyMessage(LRESULT result) {
  ThreadQueue& q = CurrentQueue();
  if (q.receiving.empty() || q.receiving.back()->replied) return FALSE;
  Complete(q.receiving.back(), result);
  return TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT removeFlags) {
  ThreadQueue& q = CurrentQueue();
  // Sent messages are handled first, even when the call then finds nothing and answers FALSE.
  ProcessSent(q);
  MSG m{};
  bool remove = (removeFlags & PM_REMOVE) != 0;
  if (!TryFetch(q, &m, hwnd, lo, hi, remove)) return FALSE;
  if (msg) *msg = m;
  // The caller may pass no MSG; the local copy then serves the key state and the hooks.
  AfterFetch(q, msg ? msg : &m, remove);
  return TRUE;
}

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi) {
  if (!msg) return -1;
  if (hwnd && hwnd != (HWND)-1 && !IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  ThreadQueue& q = CurrentQueue();
  for (;;) {
    // Read before the queue is searched. Whatever arrives during the search changes the number, so
    // WaitForWake returns at once instead of sleeping past it.
    unsigned long long seq;
    {
      std::lock_guard<std::mutex> lock(q.m);
      seq = q.wakeSeq;
    }
    ProcessSent(q);
    if (TryFetch(q, msg, hwnd, lo, hi, true)) {
      AfterFetch(q, msg, true);
      // FALSE only for WM_QUIT. Errors give -1, which is also true as a condition, so a loop
      // should test for a result above 0.
      return msg->message != WM_QUIT;
    }
    WaitForWake(q, seq);
  }
}

BOOL WaitMessage() {
  ThreadQueue& q = CurrentQueue();
  PresentComposedFrames(q);
  if (QueueHasInput(q, QS_ALLINPUT)) return TRUE;
  unsigned long long seq;
  {
    std::lock_guard<std::mutex> lock(q.m);
    seq = q.wakeSeq;
  }
  WaitForWake(q, seq);
  return TRUE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  // Relies on the synchronous key table, so it must run for a key message before later ones are
  // retrieved.
  int ch = platform::wm::KeyToChar((UINT)msg->wParam);
  if (ch <= 0) return FALSE;
  // A display that delivers typed text gives the printable characters itself; keys give only the control codes.
  if (msg->message == WM_KEYDOWN && ch >= 0x20 && ch != 0x7F && platform::Backend().DeliversText()) return FALSE;
  UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // Posted at the front, the character is read right after its key and before any key typed later.
  // An unshifted A key with caps lock off gives WM_CHAR with 'a'.
  return PostTo(CurrentQueue(), MSG{msg->hwnd, charMsg, (WPARAM)ch, msg->lParam, msg->time, msg->pt}, true);
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a procedure is called directly and needs no window.
  if (msg->message == WM_TIMER && msg->lParam) {
    ((TIMERPROC)msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, Now());
    return 0;
  }
  // The size-move and scroll-tracking handlers each get the message before the window procedure,
  // and one that takes it ends the dispatch.
  if (SizeMoveMessage(msg)) return 0;
  std::shared_ptr<Window> w = GetShared(msg->hwnd);
  // A message for a window of another thread is dropped: a procedure runs only on its own thread.
  if (!w || w->queue.get() != &CurrentQueue()) return 0;
  if (ScrollTrackingMessage(msg)) return 0;
  return CallProc(w.get(), msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  // TryFetch looks at this flag only after the posted messages, so those already waiting are
  // delivered before the quit.
  q.quit = true;
  q.quitCode = exitCode;
  WakeQueue(q);
}

DWORD GetQueueStatus(UINT flags) {
  ThreadQueue& q = CurrentQueue();
  DWORD status = 0;
  static const UINT kinds[] = {QS_KEY, QS_MOUSEMOVE, QS_MOUSEBUTTON, QS_POSTMESSAGE, QS_TIMER, QS_PAINT, QS_SENDMESSAGE};
  for (UINT k : kinds)
    if ((flags & k) && QueueHasInput(q, k)) status |= k;
  // The same bits fill both words of the result.
  return MAKELONG(status, status);
}

BOOL GetInputState() { return QueueHasInput(CurrentQueue(), QS_INPUT); }
LONG GetMessageTime() { return (LONG)CurrentQueue().lastTime; }
DWORD GetMessagePos() {
  POINT p = CurrentQueue().lastPos;
  return (DWORD)MAKELONG((WORD)(short)p.x, (WORD)(short)p.y);
}
LPARAM GetMessageExtraInfo() { return 0; }

UINT RegisterWindowMessage(LPCTSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Names are compared without regard to case, so "MyMsg" and "MYMSG" share one number.
  std::string key = name;
  for (char& c : key) c = (char)std::toupper((unsigned char)c);
  Manager& m = M();
  std::lock_guard<std::mutex> lock(m.m);
  auto it = m.registeredMessages.find(key);
  if (it != m.registeredMessages.end()) return it->second;
  // The numbers end at 0xFFFF; after that new names get 0, while known names still resolve.
  if (m.nextRegisteredMessage > 0xFFFF) return 0;
  UINT id = m.nextRegisteredMessage++;
  m.registeredMessages[key] = id;
  return id;
}

// Waits for handles and queue input together. An index below count names a handle, and
// WAIT_OBJECT_0 + count means input. Each round waits for a slice, the shorter of the time left
// and the next timer, and then looks at the queue again.
DWORD MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                  DWORD flags) {
  ThreadQueue& q = CurrentQueue();
  bool waitAll = (flags & MWMO_WAITALL) != 0;
  // One place in the wait is kept free for the queue's wake event.
  if (count > MAXIMUM_WAIT_OBJECTS - 1 || (count && !handles)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  PresentComposedFrames(q);
  if (!waitAll && QueueHasInput(q, wakeMask)) return WAIT_OBJECT_0 + count;
  // Queue input wakes the wait through an event that the queue sets.
  platform::Event wake(true, false);
  int hookId;
  {
    std::lock_guard<std::mutex> lock(q.m);
    hookId = q.nextWakeHook++;
    q.wakeHooks[hookId] = [&wake] { wake.Set(); };
  }
  DWORD start = Now();
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    DWORD elapsed = Now() - start;
    DWORD left = milliseconds == INFINITE ? INFINITE : (elapsed >= milliseconds ? 0 : milliseconds - elapsed);
    // A timer posts nothing when it falls due, so the wait must end by itself at that time.
    DWORD timerWait = (wakeMask & QS_TIMER) ? TimerWait(q) : INFINITE;
    DWORD slice = std::min(left, timerWait);
    platform::DisplayBackend& display = platform::Backend();
    bool fromDisplay = display.DeliversEvents();
    if (fromDisplay) {
      // Events already waiting in the display are taken in without blocking before the thread goes
      // to sleep.
      display.PumpEvents(0);
      if (QueueHasInput(q, wakeMask)) {
        result = WAIT_OBJECT_0 + count;
        break;
      }
      // Handles cannot end the display's wait: with handles, display events come in between short waits.
      if (count) slice = std::min<DWORD>(slice, 10);
    }
    if (count == 0 && fromDisplay) {
      unsigned long long seq;
      {
        std::lock_guard<std::mutex> lock(q.m);
        seq = q.wakeSeq;
      }
      WaitForDisplay(q, display, slice, [&] { return q.wakeSeq != seq; });
      result = WAIT_TIMEOUT;
    } else if (count == 0) {
      std::unique_lock<std::mutex> lock(q.m);
      unsigned long long seq = q.wakeSeq;
      auto ready = [&] { return q.wakeSeq != seq; };
      if (slice == INFINITE)
        q.cv.wait(lock, ready);
      else
        q.cv.wait_for(lock, std::chrono::milliseconds(slice), ready);
      lock.unlock();
      result = WAIT_TIMEOUT;
    } else {
      result = platform::WaitForHandles(handles, count, waitAll, slice, waitAll ? nullptr : &wake);
      // A signalled handle or a failure ends the wait. The wake event, which comes at index count,
      // and the end of a slice lead on to the queue check below.
      if (result == WAIT_FAILED || (result != WAIT_TIMEOUT && result != WAIT_OBJECT_0 + count)) break;
    }
    // Reset before the queue is examined: something that arrives after the check sets the event
    // again and ends the next wait at once.
    wake.Reset();
    if (QueueHasInput(q, wakeMask)) {
      result = WAIT_OBJECT_0 + count;
      break;
    }
    if (milliseconds != INFINITE && Now() - start >= milliseconds) {
      result = WAIT_TIMEOUT;
      break;
    }
  }
  {
    std::lock_guard<std::mutex> lock(q.m);
    // The hook refers to the local event, so it must be removed before that event goes out of
    // scope.
    q.wakeHooks.erase(hookId);
  }
  return result;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds, DWORD wakeMask) {
  return MsgWaitForMultipleObjectsEx(count, handles, milliseconds, wakeMask, waitAll ? MWMO_WAITALL : 0);
}

// ---- timers --------------------------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  std::shared_ptr<ThreadQueue> q;
  // A window's timer lives in the queue of the thread that owns the window, which need not be the
  // caller's.
  if (hwnd) {
    std::shared_ptr<Window> w = GetShared(hwnd);
    if (!w) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
    q = w->queue;
  } else {
    q = CurrentQueueShared();
  }
  // Intervals below 10 ms become 10, so a timer of 0 ms cannot keep a loop busy without pause.
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  std::lock_guard<std::mutex> lock(q->m);
  if (!hwnd) {
    // Without a window, the given id counts only when it names an existing thread timer, which is
    // then changed; otherwise a new number from 0x7FFF0000 upwards is assigned.
    bool exists = id && std::any_of(q->timers.begin(), q->timers.end(),
                                    [&](const Timer& t) { return !t.hwnd && t.id == id; });
    if (!exists) id = 0x7FFF0000 + q->nextThreadTimer++;
  }
  DWORD due = Now() + elapse;
  for (Timer& t : q->timers)
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = due;
      WakeQueue(*q);
      // A window timer may have the id 0, but 0 as a result means failure, so 1 is returned for
      // it. The timer itself stays stored under 0, and KillTimer needs that same 0.
      return hwnd ? (id ? id : 1) : id;
    }
  q->timers.push_back(Timer{hwnd, id, elapse, proc, due});
  WakeQueue(*q);
  return hwnd ? (id ? id : 1) : id;
}

// WM_TIMER is made only at retrieval and never stored by the timer itself, so after this no tick
// of the timer is left waiting in the queue.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  std::shared_ptr<ThreadQueue> q;
  if (hwnd) {
    std::shared_ptr<Window> w = GetShared(hwnd);
    if (!w) return FALSE;
    q = w->queue;
  } else {
    q = CurrentQueueShared();
  }
  std::lock_guard<std::mutex> lock(q->m);
  auto it = std::find_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}

namespace platform::wm {
// Finds the earliest due time among this thread's timers. Comparing signed distances from now puts
// overdue timers first and survives the tick wrap: at 1000, due times 900 and 1100 lie at -100 and
// 100, so 900 is given.
bool NextTimerDue(DWORD* due) {
  ThreadQueue& q = CurrentQueue();
  std::lock_guard<std::mutex> lock(q.m);
  if (q.timers.empty()) return false;
  DWORD now = Now();
  DWORD best = q.timers.front().due;
  for (const Timer& t : q.timers)
    if ((int32_t)(t.due - now) < (int32_t)(best - now)) best = t.due;
  *due = best;
  return true;
}
}  // namespace platform::wm
