/*
 * Runs each created thread as a detached pthread behind a shared object that carries its waits,
 * exit code and priority. CreateThread fills in the object and starts it at once or leaves it for
 * ResumeThread; the pthread enters Run, which binds the object to the thread, calls the routine
 * and marks the object ended, waking its waiters. Threads made elsewhere get an object when one is
 * first asked for. SyncMutex() is not recursive, so handles are resolved before it is taken.
 */
#include "platform/sync/thread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>

#include "platform/sync/kernel_object_internal.h"

namespace platform {
namespace {

// Fields other than the start data are guarded by SyncMutex().
class ThreadObject : public Waitable {
public:
  bool IsSignalled() const override { return ended; }

  // The first call wins: Run reports the routine's result, and the later call from the
  // thread-local holder's destructor then changes nothing. State and code are set before the
  // waiters are notified, all under one lock.
  void Finish(DWORD code) {
    std::lock_guard lock(SyncMutex());
    if (ended) return;
    ended = true;
    exitCode = code;
    NotifyWaiters();
  }

  DWORD id = 0;
  LPTHREAD_START_ROUTINE routine = nullptr;
  LPVOID parameter = nullptr;
  size_t stackSize = 0;
  bool started = false;
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD suspendCount = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  pid_t kernelId = 0;
};

// Marks a thread's object ended when the thread goes, whatever made it.
struct CurrentHolder {
  std::shared_ptr<ThreadObject> object;
  ~CurrentHolder() {
    if (object) object->Finish(0);
  }
};

thread_local DWORD t_id = 0;
thread_local CurrentHolder t_current;

DWORD NewThreadId() {
  static std::atomic<DWORD> next{1};
  return next.fetch_add(1);
}

// Nice value for a priority, relative to the nice the process started with.
int NiceFor(int priority) {
  static const int base = getpriority(PRIO_PROCESS, 0);
  int nice = base;
  switch (priority) {
    case THREAD_PRIORITY_IDLE: nice = 19; break;
    case THREAD_PRIORITY_LOWEST: nice = base + 4; break;
    case THREAD_PRIORITY_BELOW_NORMAL: nice = base + 2; break;
    case THREAD_PRIORITY_ABOVE_NORMAL: nice = base - 2; break;
    case THREAD_PRIORITY_HIGHEST: nice = base - 4; break;
    case THREAD_PRIORITY_TIME_CRITICAL: nice = base - 10; break;
    default: break;
  }
  // With a base of 18, LOWEST gives 22 and is cut to 19.
  return nice < -20 ? -20 : nice > 19 ? 19 : nice;
}

// Called with SyncMutex() held. Raising a priority needs privileges; without them the thread keeps its old value.
void ApplyPriority(ThreadObject& t) {
  // The kernel id is used only between start and end. The thread itself sets `ended` under this
  // lock, so while it is false the id cannot have passed to another thread.
  if (t.started && !t.ended && t.kernelId != 0) setpriority(PRIO_PROCESS, (id_t)t.kernelId, NiceFor(t.priority));
}

std::shared_ptr<ThreadObject> Current() {
  if (!t_current.object) {
    auto t = std::make_shared<ThreadObject>();
    t->id = GetCurrentThreadId();
    t->kernelId = gettid();
    std::lock_guard lock(SyncMutex());
    t->started = true;
    t_current.object = std::move(t);
  }
  return t_current.object;
}

void* Run(void* arg) {
  auto* holder = static_cast<std::shared_ptr<ThreadObject>*>(arg);
  std::shared_ptr<ThreadObject> self = std::move(*holder);
  delete holder;
  t_id = self->id;
  t_current.object = self;
  {
    // Start's caller holds this lock until `started` is set, so ApplyPriority finds it true and a
    // priority chosen before the start takes effect here.
    std::lock_guard lock(SyncMutex());
    self->kernelId = gettid();
    // Linux threads inherit their creator's nice value; start from the thread's own priority instead.
    ApplyPriority(*self);
  }
  self->Finish(self->routine(self->parameter));
  return nullptr;
}

// Called with SyncMutex() held.
bool Start(const std::shared_ptr<ThreadObject>& t) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  size_t defaultSize = 0;
  pthread_attr_getstacksize(&attr, &defaultSize);
  // Only ever grow the stack: sizes chosen for another platform are too small for sanitized builds.
  if (t->stackSize > defaultSize) {
    size_t page = (size_t)sysconf(_SC_PAGESIZE);
    // Rounded up to whole pages: with 4096-byte pages, 10000000 becomes 2442 pages, 10002432
    // bytes.
    pthread_attr_setstacksize(&attr, (t->stackSize + page - 1) / page * page);
  }
  // A heap copy of the pointer carries a reference into Run, so closing the handle cannot free the
  // object under the thread. Run deletes the copy; if no thread came up, it is deleted here.
  auto* arg = new std::shared_ptr<ThreadObject>(t);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, &Run, arg);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete arg;
    return false;
  }
  t->started = true;
  return true;
}

std::shared_ptr<ThreadObject> ThreadOf(HANDLE handle) {
  // The pseudo-handle is not in the table, so it must be caught before the lookup. Current() may
  // take SyncMutex(), so callers must not hold it yet.
  if (handle == GetCurrentThread()) return Current();
  auto t = LookupHandleAs<ThreadObject>(handle);
  if (!t) SetLastError(ERROR_INVALID_HANDLE);
  return t;
}

}  // namespace

std::shared_ptr<Waitable> CurrentThreadObject() { return Current(); }

}  // namespace platform

using platform::SyncMutex;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE startAddress, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!startAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto t = std::make_shared<platform::ThreadObject>();
  t->id = platform::NewThreadId();
  t->routine = startAddress;
  t->parameter = parameter;
  t->stackSize = stackSize;
  {
    std::lock_guard lock(SyncMutex());
    if (creationFlags & CREATE_SUSPENDED) {
      t->suspendCount = 1;
    } else if (!platform::Start(t)) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
  }
  if (threadId) *threadId = t->id;
  return platform::RegisterHandle(t);
}

DWORD ResumeThread(HANDLE handle) {
  auto t = platform::ThreadOf(handle);
  if (!t) return (DWORD)-1;
  std::lock_guard lock(SyncMutex());
  DWORD previous = t->suspendCount;
  // Only the step from 1 to 0 starts a thread that has not started. If that fails, the count goes
  // back to its old value, so the call can be repeated.
  if (previous > 0 && --t->suspendCount == 0 && !t->started && !platform::Start(t)) {
    t->suspendCount = previous;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return (DWORD)-1;
  }
  return previous;
}

BOOL SetThreadPriority(HANDLE handle, int priority) {
  switch (priority) {
    case THREAD_PRIORITY_IDLE: case THREAD_PRIORITY_LOWEST: case THREAD_PRIORITY_BELOW_NORMAL:
    case THREAD_PRIORITY_NORMAL: case THREAD_PRIORITY_ABOVE_NORMAL: case THREAD_PRIORITY_HIGHEST:
    case THREAD_PRIORITY_TIME_CRITICAL: break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
  }
  auto t = platform::ThreadOf(handle);
  if (!t) return FALSE;
  std::lock_guard lock(SyncMutex());
  t->priority = priority;
  platform::ApplyPriority(*t);
  return TRUE;
}

int GetThreadPriority(HANDLE handle) {
  auto t = platform::ThreadOf(handle);
  if (!t) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard lock(SyncMutex());
  return t->priority;
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode) {
  auto t = platform::ThreadOf(handle);
  if (!t || !exitCode) {
    // With no object, ThreadOf has already set ERROR_INVALID_HANDLE, which must not be
    // overwritten.
    if (t) SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(SyncMutex());
  *exitCode = t->exitCode;
  return TRUE;
}

DWORD GetCurrentThreadId() {
  // 0 means no id yet, which is why the counter starts at 1. Threads not made by CreateThread draw
  // from the same counter on first use, so their ids do not clash with created ones.
  if (platform::t_id == 0) platform::t_id = platform::NewThreadId();
  return platform::t_id;
}

HANDLE GetCurrentThread() { return (HANDLE)(LONG_PTR)-2; }
