// A visible grid window on the shipped layout with 20 rows and 6 columns, undo on, and helpers that read cells,
// sizes and marks back.
#pragma once
#include <string>
#include <vector>

#include "grid/engine/grid_core.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"

class RowsFixture : public GridWindowFixture {
public:
  static CString Name(ROWCOL r) {
    CString s;
    s.Format("r%lu", (unsigned long)r);
    return s;
  }

protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    param = Make(grid);
  }
  // A grid on a fresh layout; each row's first cell names its row, so moved and removed rows can be followed.
  CGXGridParam* Make(CGXGridWnd& g) {
    // A grid made before the library started has no feature objects yet; the installers add each once.
    GXGetLibraryState()->m_pControlFactory->InstallGridImps(&g);
    CGXGridParam* p = GxLoadLayoutResource("GRID_LAYOUT");
    EXPECT_NE(p, nullptr);
    // The shipped layout keeps no undo (limit 0); these grids keep the default 512.
    p->EnableUndo(TRUE);
    p->m_nUndoLimit = 512;
    g.AttachParam(p, TRUE);
    EXPECT_TRUE(g.Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    g.Initialize();
    // Cells can be entered (the shipped layout's standard style disables them).
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = p->GetStylesMap();
    if (map && map->LookupStyle(map->m_wStyleStandard, standard)) standard->SetEnabled(TRUE);
    p->GetData()->StoreRowCount(20);
    p->GetData()->StoreColCount(6);
    for (ROWCOL r = 1; r <= 20; r++) g.SetValueRange(CGXRange(r, 1), Name(r), gxOverride, gxStoreCell, kUpdateNone);
    p->EmptyUndoList();
    return p;
  }
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  // The names in column 1 from row 1 on.
  std::vector<std::string> Names() { return Names(grid); }
  static std::vector<std::string> Names(CGXGridCore& g) {
    std::vector<std::string> v;
    for (ROWCOL r = 1; r <= g.GetRowCount(); r++) v.emplace_back((LPCTSTR)g.GetStoredValueText(r, 1));
    return v;
  }
  std::vector<int> Heights() {
    std::vector<int> v;
    for (ROWCOL r = 0; r <= grid.GetRowCount(); r++) v.push_back(grid.GetRowHeight(r));
    return v;
  }
  CGXGridParam* param = nullptr;
  CGXGridWnd grid;
};
