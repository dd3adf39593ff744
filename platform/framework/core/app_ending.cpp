#include "platform/framework/core/app_ending.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace platform {

namespace {
std::atomic<int> g_ending{0};
std::mutex g_keptLock;
// Never destroyed: a global pointer is a root to a leak checker, and the kept blocks are not freed at exit either.
std::vector<const void*>* g_kept = nullptr;
}  // namespace

bool AppEnding() { return g_ending.load(std::memory_order_acquire) > 0; }

void KeepUntilExit(const void* p) {
  if (!p) return;
  std::lock_guard<std::mutex> lock(g_keptLock);
  if (!g_kept) g_kept = new std::vector<const void*>;
  g_kept->push_back(p);
}

AppEndingScope::AppEndingScope() { g_ending.fetch_add(1, std::memory_order_acq_rel); }
AppEndingScope::~AppEndingScope() { g_ending.fetch_sub(1, std::memory_order_acq_rel); }

}  // namespace platform
