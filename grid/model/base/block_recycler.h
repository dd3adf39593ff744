// GxBlockRecycler: memory of one object size kept for reuse on each thread. A class's operator new and delete go
// through it, so objects that are made and deleted over and over (the cell styles each paint composes, with their
// fonts) cost no heap call. Each thread keeps at most MaxKept blocks; other sizes (derived classes) and blocks
// beyond that go to the heap. Only memory is reused: objects are constructed and destroyed as usual.
#pragma once
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/asan_interface.h>)
#include <sanitizer/asan_interface.h>
// A kept block stays poisoned, so a use after delete is still reported.
#define GX_RECYCLER_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define GX_RECYCLER_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define GX_RECYCLER_POISON(p, n) ((void)(p), (void)(n))
#define GX_RECYCLER_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

template <std::size_t Size, std::size_t MaxKept>
class GxBlockRecycler {
  static_assert(Size >= sizeof(void*), "a block holds the link to the next one");

public:
  static void* Allocate(std::size_t n) {
    if (n == Size) {
      List& list = TheList();
      if (Node* node = list.head) {
        GX_RECYCLER_UNPOISON(node, Size);
        list.head = node->next;
        list.count--;
        return node;
      }
    }
    return ::operator new(n);
  }

  static void Free(void* p, std::size_t n) {
    if (!p)
      return;
    if (n == Size) {
      List& list = TheList();
      if (!list.closed && list.count < MaxKept) {
        if (list.count == 0)
          Drainer();  // registers the thread's drain at exit
        list.head = ::new (p) Node{list.head};
        list.count++;
        GX_RECYCLER_POISON(p, Size);
        return;
      }
    }
    ::operator delete(p);
  }

  // Blocks kept by the calling thread.
  static std::size_t KeptCount() { return TheList().count; }

private:
  struct Node {
    Node* next;
  };
  // Trivially destructible, so it can still be asked after the thread's drain ran (it then sends every block to
  // the heap).
  struct List {
    Node* head;
    std::size_t count;
    bool closed;
  };
  static List& TheList() {
    static thread_local List list{nullptr, 0, false};
    return list;
  }
  struct Drain {
    ~Drain() {
      List& list = TheList();
      list.closed = true;
      while (Node* node = list.head) {
        GX_RECYCLER_UNPOISON(node, Size);
        list.head = node->next;
        ::operator delete(node);
      }
      list.count = 0;
    }
  };
  static void Drainer() { static thread_local Drain drain; }
};
