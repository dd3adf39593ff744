#include "grid/engine/grid_core.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/controls/static_control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/factory/control_factory.h"
#include "grid/features/pools/delayed_range_pool.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/dialogs/message_box.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"

namespace {

class GridCore : public GridWindowFixture {
protected:
  // A grid window on the shipped layout, 5 x 30 cells.
  void CreateGrid(CGXGridWnd& grid, CGXGridParam* param = nullptr) {
    if (!param) param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    param->GetData()->StoreRowCount(5);
    param->GetData()->StoreColCount(30);
  }
  // A grid window on a fresh parameter object that holds the given properties.
  void CreateGridWithProperties(CGXGridWnd& grid, CGXProperties* pProperties) {
    auto* param = new CGXGridParam;
    param->SetProperties(pProperties, TRUE);
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 7));
    grid.Initialize();
  }
  std::string Value(CGXGridCore& grid, ROWCOL row, ROWCOL col) {
    CGXStyle style;
    grid.ComposeStyleRowCol(row, col, &style, TRUE);
    return std::string(style.GetValue());
  }
};

TEST(GridCoreBeforeStartUp, InitialisingThrowsAndNoFeatureObjectsCome) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  ASSERT_EQ(state->m_pControlFactory, nullptr);
  CGXGridCore core;
  bool thrown = false;
  try {
    core.InitGrid();
  } catch (CNotSupportedException* e) {
    e->Delete();
    thrown = true;
  }
  EXPECT_TRUE(thrown);
}

TEST_F(GridCore, InitialisationKeepsGivenPartsAndClampsTheTopRow) {
  auto* param = new CGXGridParam;
  auto* props = new CGXProperties;
  auto* map = new CGXStylesMap;
  map->CreateStandardBaseStyles();
  auto* data = new CGXData;
  param->SetProperties(props, FALSE);
  param->SetStylesMap(map, TRUE);
  param->SetData(data, TRUE);
  param->m_nFrozenRows = 3;
  param->m_nFrozenCols = 1;
  {
    CGXGridWnd grid;
    CreateGrid(grid, param);
    EXPECT_TRUE(grid.m_bInitDone);
    EXPECT_EQ(param->GetProperties(), props);
    EXPECT_EQ(param->GetStylesMap(), map);
    EXPECT_EQ(param->GetData(), data);
    EXPECT_FALSE(param->m_bOwnProperties);
    EXPECT_TRUE(param->m_bOwnStylesMap);
    EXPECT_EQ(grid.GetTopRow(), 4u);
    EXPECT_EQ(grid.GetLeftCol(), 2u);
    EXPECT_EQ(GXGetLibraryState()->GetFirstGridOf(param), &grid);
    EXPECT_EQ(GXGetLibraryState()->GetFirstGridOf(map), &grid);

    // Attaching the object already held keeps it (and, here, hands over nothing).
    grid.AttachParam(param, TRUE);
    EXPECT_EQ(grid.GetParam(), param);
    EXPECT_EQ(param->GetData(), data);
  }
  // The grid deleted the parameter object it owned; the properties it did not own are still ours.
  EXPECT_EQ(GXGetLibraryState()->GetFirstGridOf(props), nullptr);
  delete props;
}

TEST_F(GridCore, ARememberedCurrentCellIsRestoredOnlyWithinTheCounts) {
  struct CCounting : CGXAbstractGridObserver {
    void OnGridChanged(CGXGridCore*) override { calls++; }
    int calls = 0;
  } observer;
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  struct Case {
    DWORD row, col;
    bool restored;
  } cases[] = {{2, 1, true}, {10, 1, false}, {3, 40, false}};
  for (const Case& c : cases) {
    observer.calls = 0;
    auto* param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    param->GetData()->StoreRowCount(5);
    param->GetData()->StoreColCount(30);
    param->m_anInitOptions[1] = c.row;
    param->m_anInitOptions[2] = c.col;
    CGXGridWnd grid;
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    state->m_apGridObservers[1] = &observer;
    grid.Initialize();
    state->m_apGridObservers[1] = nullptr;
    // The observers hear of a restored cell.
    EXPECT_EQ(observer.calls, c.restored ? 1 : 0) << c.row << "," << c.col;
    ROWCOL row = 0, col = 0;
    EXPECT_EQ(grid.GetCurrentCell(row, col) != 0, c.restored) << c.row << "," << c.col;
    if (c.restored) {
      EXPECT_EQ(std::make_pair(row, col), std::make_pair((ROWCOL)c.row, (ROWCOL)c.col));
    }
    grid.DestroyWindow();
  }
}

TEST_F(GridCore, ComposesCellOverRowColumnTableAndBaseStyles) {
  CGXGridWnd grid;
  CreateGrid(grid);
  CGXStyle s;
  // No value in the table style: row 0 and column 0 read it as their row and column style.
  s.SetHorizontalAlignment(DT_RIGHT).SetTextColor(RGB(1, 1, 1));
  grid.SetStyleRange(CGXRange().SetTable(), &s);
  CGXStyle col;
  col.SetValue("col").SetTextColor(RGB(2, 2, 2));
  grid.SetStyleRange(CGXRange().SetCols(2), &col);
  CGXStyle row;
  row.SetValue("row");
  grid.SetStyleRange(CGXRange().SetRows(3), &row);
  CGXStyle cell;
  cell.SetValue("cell");
  grid.SetStyleRange(CGXRange(3, 2), &cell);

  struct Case {
    ROWCOL row, col;
    const char* value;
  } cases[] = {
      {3, 2, "cell"}, {3, 3, "row"}, {4, 2, "col"}, {4, 3, ""},
      {0, 26, "Z"},   {0, 27, "AA"}, {0, 28, "AB"}, {2, 0, "2"}, {0, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Value(grid, c.row, c.col), c.value) << c.row << "," << c.col;

  CGXStyle composed;
  grid.ComposeStyleRowCol(4, 2, &composed, TRUE);
  CGXStyle tableOnly;
  grid.ComposeStyleRowCol(4, 3, &tableOnly, TRUE);
  EXPECT_EQ(tableOnly.GetTextColor(), RGB(1, 1, 1));
  EXPECT_EQ(composed.GetTextColor(), RGB(2, 2, 2));           // column over table
  EXPECT_EQ(composed.GetHorizontalAlignment(), (UINT)DT_RIGHT);  // table
  EXPECT_TRUE(composed.GetIncludeFont());                     // from the standard style
  EXPECT_TRUE(composed.GetIncludeControlId());

  // Negative numbers take the colour of attribute 52797.
  CGXStyle negative;
  negative.SetValue("-3").SetUserAttribute(52797, "255");
  grid.SetStyleRange(CGXRange(5, 5), &negative);
  grid.ComposeStyleRowCol(5, 5, &(composed = CGXStyle()), TRUE);
  EXPECT_EQ(composed.GetTextColor(), RGB(255, 0, 0));

  EXPECT_EQ(grid.GetComposedValueText(3, 3), "row");
  EXPECT_EQ(grid.GetStoredValueText(3, 3), "");
  EXPECT_EQ(grid.GetStoredValueText(3, 2), "cell");
  grid.DestroyWindow();
}

TEST_F(GridCore, StoresStylesByModeThroughTheStaticControl) {
  CGXGridWnd grid;
  CreateGrid(grid);
  CGXStyle base;
  base.SetControlId(52513).SetValue("a").SetTextColor(RGB(1, 2, 3));
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(1, 1, 2, 2), &base));
  EXPECT_NE(dynamic_cast<CGXStatic*>(grid.GetRegisteredControl(52513)), nullptr);
  EXPECT_EQ(grid.GetControl(1, 1), grid.GetRegisteredControl(52513));

  CGXStyle change;
  change.SetValue("b");
  struct Case {
    int mode;
    const char* value;
    bool keepsColor;
  } cases[] = {{gxOverride, "b", true}, {gxApplyNew, "a", true}, {gxCopy, "b", false}, {gxExclude, "", true}};
  for (const Case& c : cases) {
    grid.SetStyleRange(CGXRange(1, 1), &base, gxCopy);
    grid.SetStyleRange(CGXRange(1, 1), &change, c.mode);
    CGXStyle stored;
    grid.GetStyleRowCol(1, 1, stored, gxCopy);
    EXPECT_EQ(std::string(stored.GetValue()), c.value) << c.mode;
    EXPECT_EQ(stored.GetIncludeTextColor() != 0, c.keepsColor) << c.mode;
  }

  // A read-only cell refuses a new value; clearing read-only in the same style is allowed.
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE).SetValue("locked");
  grid.SetStyleRange(CGXRange(2, 2), &readOnly);
  EXPECT_FALSE(grid.SetValueRange(CGXRange(2, 2), "x"));
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "locked");
  CGXStyle unlock;
  unlock.SetReadOnly(FALSE).SetValue("free");
  EXPECT_TRUE(grid.SetStyleRange(CGXRange(2, 2), &unlock));
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "free");

  // The grid-wide read-only state refuses every store.
  grid.SetReadOnly(TRUE);
  EXPECT_FALSE(grid.SetValueRange(CGXRange(1, 2), "y"));
  grid.SetReadOnly(FALSE);
  grid.DestroyWindow();
}

TEST_F(GridCore, CleanUpFreesControlsCachesAndTheOwnedParameterObjectOnce) {
  struct CCountedControl : CGXStatic {
    CCountedControl(CGXGridCore* pGrid, int& deleted) : CGXStatic(pGrid), deleted(deleted) {}
    ~CCountedControl() override { deleted++; }
    int& deleted;
  };
  for (bool cleanUpFirst : {true, false}) {
    SCOPED_TRACE(cleanUpFirst);
    int deleted = 0;
    auto grid = std::make_unique<CGXGridWnd>();
    CreateGrid(*grid);
    CGXGridParam* param = grid->GetParam();
    grid->RegisterControl(60001, new CCountedControl(grid.get(), deleted));
    grid->RegisterControl(60002, new CCountedControl(grid.get(), deleted), TRUE);
    // Caches: composed styles, GDI objects, the measuring DC, the current cell's style.
    ASSERT_TRUE(grid->StoreCurrentCell(1, 1));
    grid->GetCellStyle(2, 2);
    grid->LookupBrush(CGXBrush().SetColor(RGB(1, 2, 3)));
    grid->LookupPen(CGXPen(PS_DOT, 1, RGB(4, 5, 6)));
    ASSERT_NE(grid->GetGridDC(), nullptr);
    if (cleanUpFirst) {
      grid->CleanUp();
      EXPECT_EQ(deleted, 2);
      EXPECT_EQ(grid->GetParam(), nullptr);
      // The id now gets the factory's text cell, not the freed control.
      EXPECT_EQ(dynamic_cast<CCountedControl*>(grid->GetRegisteredControl(60001)), nullptr);
      EXPECT_FALSE(grid->IsCurrentCell());
      // No object the grid no longer has still names it.
      EXPECT_EQ(GXGetLibraryState()->GetFirstGridOf(param), nullptr);
      grid->CleanUp();
      grid->DestroyWindow();
    } else {
      grid->DestroyWindow();
    }
    grid.reset();
    EXPECT_EQ(deleted, 2);
  }
}

TEST_F(GridCore, RegistryKeepsOneControlPerIdAndFallsBackToTheDefault) {
  CGXGridWnd grid;
  CreateGrid(grid);
  auto* def = new CGXStatic(&grid);
  grid.RegisterControl(1, def, TRUE);
  EXPECT_EQ(grid.GetRegisteredControl(0), def);
  // An id without its class gets the factory's text cell.
  EXPECT_STREQ(grid.GetRegisteredControl(52530)->GetControlClass()->m_lpszClassName, "CGXEditControl");
  CGXControl* st = grid.GetRegisteredControl(52513);
  EXPECT_EQ(grid.GetRegisteredControl(52513), st);
  auto* replacement = new CGXStatic(&grid);
  grid.RegisterControl(52513, replacement);  // the old one is deleted
  EXPECT_EQ(grid.GetRegisteredControl(52513), replacement);
  grid.DestroyWindow();
}

// A control registered anew under the current cell's id replaces the one the current cell held.
TEST_F(GridCore, ReRegisteringTheCurrentCellsControlLeavesNoDeletedControlBehind) {
  CGXGridWnd grid;
  CreateGrid(grid);
  grid.StoreCurrentCell(TRUE, 2, 2);
  const WORD id = grid.GetCellStyle(2, 2).GetControlId();
  CGXControl* old = grid.GetControl(2, 2);
  ASSERT_EQ(old, grid.GetRegisteredControl(id));
  auto* replacement = new CGXStatic(&grid);
  grid.RegisterControl(id, replacement);
  EXPECT_EQ(grid.GetControl(2, 2), replacement);
  EXPECT_EQ(grid.GetCurrentCellControl(), replacement);
  grid.DestroyWindow();
}

// The styles map's base style by id; an id the map does not hold is not supported.
TEST_F(GridCore, BaseStylesByIdAndUnknownIdsThrow) {
  CGXGridWnd grid;
  CreateGrid(grid);
  CGXStylesMap* map = grid.GetParam()->GetStylesMap();
  EXPECT_EQ(&grid.GetBaseStyle(map->m_wStyleStandard), &grid.GetStandardBaseStyle());
  bool thrown = false;
  try {
    grid.GetBaseStyle(0x7FFF);
  } catch (CNotSupportedException* e) {
    e->Delete();
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  grid.DestroyWindow();
}

// Copied ranges show grey-hatched while the parameter object marks them.
TEST_F(GridCore, MarkedCopiedRangesComposeHatched) {
  CGXGridWnd grid;
  CreateGrid(grid);
  CGXGridParam* param = grid.GetParam();
  param->CopiedRanges().AddTail(new CGXRange(2, 2, 3, 3));
  CGXStyle style;
  grid.ComposeStyleRowCol(2, 3, &style, TRUE);
  const CGXBrush unmarked = style.GetInterior();
  param->MarkCopiedRanges() = TRUE;
  struct Case {
    ROWCOL row, col;
    bool marked;
  } cases[] = {{2, 2, true}, {3, 3, true}, {4, 3, false}, {1, 1, false}};
  for (const Case& c : cases) {
    style.Free();
    grid.ComposeStyleRowCol(c.row, c.col, &style, TRUE);
    const CGXBrush interior = style.GetInterior();
    EXPECT_EQ(interior.GetPattern() == 17 && interior.GetColor() == RGB(0xC0, 0xC0, 0xC0), c.marked)
        << c.row << "," << c.col;
  }
  EXPECT_NE(unmarked.GetPattern(), 17);
  grid.DestroyWindow();
}

TEST_F(GridCore, ForwardersAnswerTheirDefaultsWithoutFeatureObjects) {
  CGXGridWnd grid;
  CreateGrid(grid);
  // The factory equips every grid; taken out here (the core still owns and deletes them).
  grid.m_pCoveredCellsImp = nullptr;
  grid.m_pSortImp = nullptr;
  grid.m_pUserResizeCellsImp = nullptr;
  grid.m_pHideCellsImp = nullptr;
  grid.m_pUndoImp = nullptr;
  grid.m_pCutPasteImp = nullptr;
  grid.m_pClearCellsImp = nullptr;
  grid.m_pTextDataExchangeImp = nullptr;
  grid.m_pStyleDataExchangeImp = nullptr;
  grid.m_pDirectCopyMoveCellsImp = nullptr;
  CGXRangeList list;
  list.AddTail(new CGXRange(1, 1));
  CGXRange range(2, 2);
  const BOOL answers[] = {
      grid.HideRows(1, 2), grid.HideCols(1, 2), grid.IsRowHidden(1), grid.IsColHidden(1), grid.StoreHideRow(1, TRUE),
      grid.StoreHideCol(1, TRUE), grid.GetCoveredCellsRowCol(1, 1, range), grid.DelayFloatCells(range),
      grid.EvalFloatCells(1, 1, 2, 2), grid.DelayMergeCells(range), grid.EvalMergeCells(1, 1, 2, 2),
      grid.CopyRangeList(list), grid.CutRangeList(list, TRUE), grid.ClearCellsOfRangeList(list, TRUE),
      grid.CanClear(), grid.Clear(TRUE), grid.CanCopy(), grid.CanCut(), grid.CanPaste(), grid.Copy(), grid.Cut(),
      grid.Paste(), grid.Undo(), grid.Redo(), grid.CopyRange(range), grid.CutRange(range, TRUE),
      grid.OnStartUserResize(1, 1, 1), grid.MoveCells(range, 3, 3), grid.CanResizeCol(1), grid.CanResizeRow(1),
      grid.CopyCells(range, 3, 3), grid.ClearRange(range, TRUE), grid.ClearCellsRange(range, TRUE),
      grid.CopyTextToClipboard(list), grid.CopyStylesToClipboard(list, TRUE), grid.PasteCopiedCells(range),
      grid.PasteFromClipboard(range), grid.IsClipboardDataAvailable(), grid.ConfirmStylePaste(),
      grid.PasteTextFromBuffer("a", 1, range)};
  for (size_t i = 0; i < sizeof answers / sizeof answers[0]; i++) EXPECT_FALSE(answers[i]) << i;
  EXPECT_EQ(grid.GetFloatedCellsRange(1, 1, range), nullptr);
  EXPECT_EQ(grid.GetMergedCellsRange(1, 1, range), nullptr);
  EXPECT_EQ(grid.GetSpannedCellsRowCol(1, 1, range), nullptr);
  CString text = "stale";
  EXPECT_TRUE(grid.GetExchangeTextRowCol(text, 1, 1).IsEmpty());
  // Widening does nothing without the features: a cell's spanned rectangle is its own.
  EXPECT_EQ(CRect(grid.CalcSpannedRectFromCell(2, 2)), CRect(grid.CalcRectFromRange(2, 2, 2, 2)));
  CGXRange unchanged(2, 2);
  grid.ExpandRangeToCoveredCells(unchanged);
  EXPECT_EQ(unchanged, CGXRange(2, 2));
  grid.DestroyWindow();
}

TEST_F(GridCore, MoveRecordAndInternalMessages) {
  CGXGridWnd grid;
  CreateGrid(grid);
  // The shipped standard style disables cells; moves enter enabled cells only.
  CGXStyle* standard = nullptr;
  CGXStylesMap* map = grid.GetParam()->GetStylesMap();
  ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
  standard->SetEnabled(TRUE);
  grid.FreeObjectCache();
  ROWCOL row = 0, col = 0;
  EXPECT_TRUE(grid.SendMessage(WM_USER + 931, 4, 3));
  ASSERT_TRUE(grid.GetCurrentCell(row, col));
  EXPECT_EQ(row, grid.GetHeaderRows() + 3);
  EXPECT_EQ(col, grid.GetHeaderCols() + 1);
  grid.SendMessage(WM_USER + 931, 3, 0);
  grid.GetCurrentCell(row, col);
  EXPECT_EQ(row, 5u);
  grid.SendMessage(WM_USER + 931, 1, 0);
  grid.GetCurrentCell(row, col);
  EXPECT_EQ(row, 4u);
  EXPECT_EQ(grid.SendMessage(WM_USER + 912), grid.GetParam()->m_bReadOnlyOption);
  RECT rc;
  grid.GetGridClientRect(&rc);
  EXPECT_GT(rc.right, 0);
  grid.m_bExplicitArea = TRUE;
  grid.m_rectExplicit = RECT{10, 10, 5, 20};
  grid.GetGridClientRect(&rc);
  EXPECT_EQ(CRect(rc), CRect(0, 0, 0, 0));
  grid.DestroyWindow();
}

}  // namespace

namespace {

// Attaching another parameter object frees the owned one and the library state forgets the grid under it and its
// parts, so a later object at one of their addresses is not taken for this grid's.
TEST_F(GridCore, AttachingAnotherParameterObjectLeavesNoStaleRegistration) {
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 7));
  grid.Initialize();
  CGXGridParam* old = grid.GetParam();
  const void* parts[] = {old, old->GetProperties(), old->GetStylesMap(), old->GetData()};
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  for (const void* part : parts) EXPECT_EQ(state->GetFirstGridOf(part), static_cast<CGXGridCore*>(&grid));
  grid.AttachParam(new CGXGridParam, TRUE);
  for (const void* part : parts) EXPECT_EQ(state->GetFirstGridOf(part), nullptr);
  grid.DestroyWindow();
}

// The zoom starts at the properties' scale value.
TEST_F(GridCore, InitialisationTakesTheZoomFromTheScale) {
  auto* prop = new CGXProperties;
  prop->AddDefaultUserProperties();
  prop->m_nScale = 120;
  CGXGridWnd grid;
  CreateGridWithProperties(grid, prop);
  EXPECT_EQ(grid.GetZoom(), 120);
  grid.DestroyWindow();
}

// A style change too large to keep for undo asks first: Cancel changes nothing, OK styles without recording.
TEST_F(GridCore, AStyleChangeTooLargeForUndoAsksFirst) {
  platform::headless::ResetModalScript();
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 7));
  grid.Initialize();
  grid.GetParam()->GetData()->StoreRowCount(40000);
  grid.GetParam()->GetData()->StoreColCount(2);
  ASSERT_TRUE(grid.SetValueRange(CGXRange(2, 2), "kept"));
  const INT_PTR commands = grid.GetParam()->GetUndoList().GetCount();
  ASSERT_EQ(commands, 1);
  // 40000 rows are past what undo keeps (fewer than 0x8000 rows and columns).
  const CGXRange tall(1, 2, 40000, 2);
  platform::headless::ScriptModalAnswer("MessageBox", IDCANCEL);
  EXPECT_FALSE(grid.SetValueRange(tall, "x"));
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "kept");
  EXPECT_EQ(grid.GetStoredValueText(40000, 2), "");
  EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), commands);
  ASSERT_EQ(platform::headless::ModalLog().size(), 1u);
  EXPECT_EQ(platform::headless::ModalLog()[0].text, std::string(GxLibraryText(GX_IDS_STYLECHANGE_NOUNDO)));
  EXPECT_EQ(platform::headless::ModalLog()[0].flags & MB_TYPEMASK, (UINT)MB_OKCANCEL);

  platform::headless::ScriptModalAnswer("MessageBox", IDOK);
  EXPECT_TRUE(grid.SetValueRange(tall, "x"));
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "x");
  EXPECT_EQ(grid.GetStoredValueText(40000, 2), "x");
  EXPECT_EQ(grid.GetParam()->GetUndoList().GetCount(), commands);
  // Whole columns count as one row: 2 columns are asked about by nobody.
  EXPECT_TRUE(grid.SetValueRange(CGXRange().SetCols(1, 2), "c"));
  EXPECT_EQ(platform::headless::ModalLog().size(), 2u);
  platform::headless::ResetModalScript();
  grid.DestroyWindow();
}

// A zoom changes how far texts float: the floated cells of the whole table are queued to be worked out again.
TEST_F(GridCore, AZoomQueuesTheFloatedCellsOfTheWholeTable) {
  CGXGridWnd grid;
  CreateGrid(grid);
  grid.SetFloatCellsMode(1);
  auto* delayed = static_cast<CGXDelayedRangePool*>(grid.GetParam()->m_apFeaturePools[CGXGridParam::poolFloatDelayed]);
  ASSERT_NE(delayed, nullptr);
  delayed->RemoveAll();
  grid.SetZoomAndRedraw(150);
  // The columns right of the window are still to be worked out in every row.
  CDWordArray first, last;
  EXPECT_TRUE(delayed->CollectColumnsPerRow(CGXRange(1, 25, 5, 30), first, last));
  ASSERT_EQ(first.GetSize(), 5);
  EXPECT_EQ(first[4], 25u);
  EXPECT_EQ(last[4], 30u);
  grid.DestroyWindow();
}

// A zoom set on a grid is kept in its properties: saved with them, a grid set up on the loaded ones starts with it.
// The parameter object's zoom-off option draws unzoomed whatever the zoom.
TEST_F(GridCore, TheZoomIsSavedWithThePropertiesAndTheZoomOffOptionIgnoresIt) {
  CMemFile file;
  {
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 7));
    grid.Initialize();
    grid.SetZoomAndRedraw(150);
    CArchive ar(&file, CArchive::store);
    grid.GetParam()->GetProperties()->Serialize(ar);
    ar.Close();
    grid.GetParam()->m_bNoZoom = TRUE;
    EXPECT_EQ(grid.GetZoom(), 100);
    grid.DestroyWindow();
  }
  file.SeekToBegin();
  auto* loaded = new CGXProperties;
  {
    CArchive ar(&file, CArchive::load);
    loaded->Serialize(ar);
    ar.Close();
  }
  CGXGridWnd grid;
  CreateGridWithProperties(grid, loaded);
  EXPECT_EQ(grid.GetZoom(), 150);
  grid.DestroyWindow();
}

}  // namespace
