// A grid window with a test owner for child buttons: the owner records each click with the tick count it came at.
#pragma once
#include <string>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "platform/gdi/colors/system_colors.h"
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
  // The classic face the buttons draw: button face, raised or sunken edge.
  static void Face(CDC& dc, const CRect& r, bool pushed) {
    GxFillSolidRect(&dc, &r, LookupSysColor(COLOR_BTNFACE));
    GxDrawEdge(&dc, r.left, r.top, r.right, r.bottom, pushed ? EDGE_SUNKEN : EDGE_RAISED, 0);
  }
  // The first pixel where two images of size x size differ, as text; empty when they are the same.
  static std::string Diff(CDC& a, CDC& b, int size = 40) {
    for (int y = 0; y < size; y++)
      for (int x = 0; x < size; x++)
        if (a.GetPixel(x, y) != b.GetPixel(x, y))
          return std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.GetPixel(x, y)) +
                 " != " + std::to_string(b.GetPixel(x, y));
    return "";
  }
  CGXGridWnd grid;
  CChildOwner* owner = nullptr;
};
