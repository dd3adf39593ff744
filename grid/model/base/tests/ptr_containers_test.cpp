/*
 * Checks by a count of live instances that the delete helpers for arrays, maps and lists free the
 * objects and empty the container, and that a nested pointer array frees its contents on
 * destruction.
 */
#include "grid/model/base/ptr_containers.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances so a test sees every element deleted exactly once (the sanitizer sees the rest).
struct Counted : CObject {
  static int live;
  Counted() { live++; }
  ~Counted() override { live--; }
};
int Counted::live = 0;

TEST(PtrContainers, HelpersDeleteEveryObjectAndEmptyTheContainer) {
  {
    CPtrArray a;
    a.Add(new Counted);
    // A null element has to be passed over without harm.
    a.Add(nullptr);
    a.Add(new Counted);
    GxDeleteArrayObjects(&a);
    EXPECT_EQ(a.GetSize(), 0);
    GxDeleteArrayObjects(nullptr);

    CMapPtrToPtr m;
    m[(void*)1] = new Counted;
    m[(void*)2] = new Counted;
    GxDeleteMapValues(&m);
    EXPECT_EQ(m.GetCount(), 0);

    CPtrList l;
    l.AddTail(new Counted);
    l.AddTail(new Counted);
    GxDeleteListObjects(&l);
    EXPECT_EQ(l.GetCount(), 0);
  }
  EXPECT_EQ(Counted::live, 0);

  {
    CGXPtrArrayPtrArray rows;
    auto* row = new CGXPtrArrayPtrArray;
    row->Add(new Counted);
    rows.Add(row);
    rows.Add(nullptr);
    rows.Add(new CGXPtrArrayPtrArray);
    // Leaving the scope destroys rows, which has to delete the inner arrays and the element in the
    // first one.
    EXPECT_EQ(Counted::live, 1);
  }
  EXPECT_EQ(Counted::live, 0);
}

}  // namespace
