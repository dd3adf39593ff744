// The grid screen of platform/gdi/bench (grid_screen_scene.h) set up in a grid: its cells, sizes, font and
// colours, and a grid window showing them. Shared by the grid's benchmark programs.
#pragma once
#include "grid/engine/grid_wnd.h"
#include "grid/factory/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/bench/grid_screen_scene.h"

namespace grid_screen {

// The scene's cells, sizes, font and colours in a set-up grid.
inline void SetUpScene(CGXGridCore& grid, int nRows = kRows) {
  CGXGridParam* param = grid.GetParam();
  param->GetData()->StoreRowCount(nRows);
  param->GetData()->StoreColCount(kCols);
  param->m_bGridLinesRightBottom = TRUE;
  CGXProperties* prop = param->GetProperties();
  while (prop->GetColorCount() < 5) prop->m_adwColors.Add(0);
  prop->m_adwColors[0] = kGridLine;
  CGXStyle* standard = nullptr;
  CGXStylesMap* map = param->GetStylesMap();
  map->LookupStyle(map->m_wStyleStandard, standard);
  standard->SetFont(CGXFont().SetFaceName(kFontFace).SetSize(kFontPixels * 72.0 / 96).SetWeight(FW_NORMAL))
      .SetTextColor(kText)
      .SetHorizontalAlignment(DT_RIGHT)
      .SetVerticalAlignment(DT_VCENTER)
      .SetWrapText(FALSE)
      .SetControlId(52513)
      .SetInterior(CGXBrush().SetColor(RGB(255, 255, 255)));
  grid.StoreDefaultRowHeight(kCellH);
  grid.StoreDefaultColWidth(kCellW);
  grid.StoreRowHeight(0, 0);
  grid.StoreColWidth(0, 0);
  for (int r = 0; r < nRows; r++)
    for (int c = 0; c < kCols; c++) {
      const Cell cell = MakeCell(r, c);
      grid.SetStyleRange(CGXRange(ROWCOL(r + 1), ROWCOL(c + 1)),
                         &CGXStyle().SetInterior(CGXBrush().SetColor(cell.tint)).SetValue(cell.text.c_str()));
    }
}

// The scene's cells in a grid window: rows and columns from 1, headers of size 0, grid lines on the right and
// bottom edges, the scene's font, right-aligned single-line texts.
// The library starts before the grid is made: a grid made before it gets none of the feature objects.
struct LibraryStarted {
  LibraryStarted() {
    platform::UseHeadlessBackend();
    GxInit();
  }
};

struct GridScene : LibraryStarted {
  CWnd parent;
  CGXGridWnd grid;
  // nRows rows of the scene's cells, the pattern going on below its 65 rows.
  explicit GridScene(int nRows = kRows) {
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    grid.AttachParam(nullptr);
    // No sunken edge: the client area is the whole screen, as the scene's.
    grid.CreateEx(0, "GXWND", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &parent, 100);
    grid.Initialize();
    SetUpScene(grid, nRows);
    Repaint();
  }
  ~GridScene() { grid.DestroyWindow(), parent.DestroyWindow(); }
  void Repaint() {
    grid.Invalidate(FALSE);
    grid.UpdateWindow();
  }
};

}  // namespace grid_screen
