// The grid's own cursor resources (images in engine/resources/grid_cursors.cpp).
#pragma once

// Dragging selected rows or columns over a place that takes them, and over one that does not.
constexpr unsigned GX_IDC_SELDRAG = 20194;
constexpr unsigned GX_IDC_NODROP = 20208;
