// A grid window with a test owner for child buttons: the owner records each click with the tick count it came at.
#pragma once
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "platform/time/tick_count.h"

class CChildOwner : public CGXControl {
public:
  explicit CChildOwner(CGXGridCore* pGrid) : CGXControl(pGrid, 60010) {}
  void OnChildButtonClicked(CGXChild* pChild) override { clicks.push_back({pChild, ::GetTickCount()}); }
  BOOL IsShownInCell() override { return shown; }
  struct Click {
    CGXChild* child;
    DWORD tick;
  };
  std::vector<Click> clicks;
  BOOL shown = FALSE;
};

class ChildFixture : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    grid.AttachParam(nullptr);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    grid.GetParam()->GetData()->StoreRowCount(5);
    grid.GetParam()->GetData()->StoreColCount(5);
    owner = new CChildOwner(&grid);
    grid.RegisterControl(60010, owner);
  }
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  // Adds a child to the owner, laid out at r, and makes it the focus child.
  template <class T>
  T* Add(const CRect& r) {
    T* child = new T(owner);
    owner->AddChild(child);
    child->SetRect(r);
    owner->SetFocusChild(child);
    return child;
  }
  CGXGridWnd grid;
  CChildOwner* owner = nullptr;
};
