/*
 * Forwards the wheel plug-in's zoom to the grid, answering 0 without one.
 */
#include "grid/engine/mouse/grid_mouse_wheel_plugin.h"

#include "grid/engine/grid_core.h"

int CGXGridMouseWheelPlugin::GetZoom() { return m_pGrid ? m_pGrid->GetZoom() : 0; }

void CGXGridMouseWheelPlugin::SetZoom(int nZoom) {
  if (m_pGrid) m_pGrid->SetZoomAndRedraw(nZoom);
}
