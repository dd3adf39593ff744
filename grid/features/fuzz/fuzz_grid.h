// A headless grid of 5 x 5 cells, set up by the library's factory as every grid is, for the paste readers.
#pragma once
#include "grid/engine/grid_core.h"
#include "grid/factory/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "platform/backend/headless.h"

inline void StartFuzzLibrary() {
  static const bool started = [] {
    platform::UseHeadlessBackend();
    GxInit();
    return true;
  }();
  (void)started;
}

struct FuzzGrid {
  FuzzGrid() {
    grid.AttachParam(nullptr);
    grid.InitGrid();
    grid.GetParam()->GetData()->StoreRowCount(5);
    grid.GetParam()->GetData()->StoreColCount(5);
  }
  // The library starts before the grid, whose construction asks the factory for the feature objects.
  bool started = (StartFuzzLibrary(), true);
  CGXGridCore grid;
};
