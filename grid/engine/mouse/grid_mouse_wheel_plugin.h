// CGXGridMouseWheelPlugin: the wheel plug-in of a grid, zooming through the grid's own zoom.
#pragma once
#include "grid/engine/mouse/mouse_wheel_plugin.h"

class CGXGridCore;

class CGXGridMouseWheelPlugin : public CGXMouseWheelPlugin {
public:
  explicit CGXGridMouseWheelPlugin(CGXGridCore* pGrid) : m_pGrid(pGrid) {}
  int GetZoom() override;
  void SetZoom(int nZoom) override;

private:
  CGXGridCore* m_pGrid;
};
