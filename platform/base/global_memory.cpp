#include "platform/base/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/base/errors.h"

namespace {
struct Block {
  BYTE* data = nullptr;
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

// Blocks by handle. A moveable block's handle is the address of its Block record; a fixed one's is its data.
struct Heap {
  std::mutex lock;
  std::unordered_map<HGLOBAL, std::unique_ptr<Block>> blocks;

  Block* Find(HGLOBAL h) {
    auto it = blocks.find(h);
    return it == blocks.end() ? nullptr : it->second.get();
  }
};

Heap& TheHeap() {
  static Heap heap;
  return heap;
}

BYTE* AllocData(SIZE_T n, BOOL zero) {
  // One spare byte keeps zero-sized blocks addressable and distinct.
  return static_cast<BYTE*>(zero ? std::calloc(n + 1, 1) : std::malloc(n + 1));
}

HGLOBAL Fail(DWORD err, HGLOBAL result) {
  SetLastError(err);
  return result;
}
}  // namespace

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (dwBytes >= SIZE_MAX / 2) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  auto b = std::make_unique<Block>();
  b->data = AllocData(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
  if (!b->data) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  b->size = dwBytes;
  b->flags = uFlags & (GMEM_MOVEABLE | GMEM_DISCARDABLE | GMEM_SHARE);
  HGLOBAL h = (uFlags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(b.get()) : static_cast<HGLOBAL>(b->data);
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  heap.blocks.emplace(h, std::move(b));
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = heap.Find(hMem);
  if (!b) return Fail(ERROR_INVALID_HANDLE, nullptr);
  if (uFlags & GMEM_MODIFY) {
    b->flags = (b->flags & GMEM_MOVEABLE) | (uFlags & (GMEM_DISCARDABLE | GMEM_SHARE));
    return hMem;
  }
  if (dwBytes >= SIZE_MAX / 2) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  bool moveable = (b->flags & GMEM_MOVEABLE) != 0;
  // The data may move only when no one holds its address: an unlocked moveable block, or the caller allows it.
  bool mayMove = (moveable && b->locks == 0) || (uFlags & GMEM_MOVEABLE);
  if (dwBytes > b->size && !mayMove) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  BYTE* data = b->data;
  if (dwBytes > b->size) {
    data = static_cast<BYTE*>(std::realloc(b->data, dwBytes + 1));
    if (!data) return Fail(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    if (uFlags & GMEM_ZEROINIT) std::memset(data + b->size, 0, dwBytes - b->size);
  }
  b->data = data;
  b->size = dwBytes;
  if (moveable || data == hMem) return hMem;
  // A fixed block's handle is its address, so a moved one gets a new handle.
  auto node = heap.blocks.extract(hMem);
  node.key() = data;
  heap.blocks.insert(std::move(node));
  return data;
}

// Runs f on the handle's block under the heap lock; an unknown handle gives onInvalid (last error set).
template <class R, class F>
R WithBlock(HGLOBAL hMem, R onInvalid, F f) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  Block* b = heap.Find(hMem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return onInvalid;
  }
  return f(*b);
}

LPVOID GlobalLock(HGLOBAL hMem) {
  return WithBlock(hMem, (LPVOID) nullptr, [](Block& b) -> LPVOID {
    if ((b.flags & GMEM_MOVEABLE) && b.locks < GMEM_LOCKCOUNT) ++b.locks;
    return b.data;
  });
}

BOOL GlobalUnlock(HGLOBAL hMem) {
  return WithBlock(hMem, (BOOL)FALSE, [](Block& b) -> BOOL {
    if (b.locks > 0 && --b.locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
  });
}

SIZE_T GlobalSize(HGLOBAL hMem) {
  return WithBlock(hMem, (SIZE_T)0, [](Block& b) { return b.size; });
}

UINT GlobalFlags(HGLOBAL hMem) {
  return WithBlock(hMem, (UINT)GMEM_INVALID_HANDLE,
                   [](Block& b) { return (b.flags & (GMEM_DISCARDABLE | GMEM_SHARE)) | b.locks; });
}

HGLOBAL GlobalHandle(LPCVOID pMem) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  for (auto& [h, b] : heap.blocks)
    if (b->data == pMem) return h;
  return Fail(ERROR_INVALID_HANDLE, nullptr);
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
  Heap& heap = TheHeap();
  std::lock_guard<std::mutex> guard(heap.lock);
  auto it = heap.blocks.find(hMem);
  if (it == heap.blocks.end()) return Fail(ERROR_INVALID_HANDLE, hMem);
  std::free(it->second->data);
  heap.blocks.erase(it);
  return nullptr;
}
