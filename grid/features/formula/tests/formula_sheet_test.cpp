/*
 * Tests the formula sheet, a grid data store whose cells live in a calculation engine, first alone
 * and then under a headless grid window. Texts are stored as typed input, computed by the engine,
 * and read back in two forms: the value shown and the text to edit. Fixtures build on each other:
 * the first works on bare sheets, the second adds a window and its parameter object, and the third
 * types through the edit cell. Many tests compare a snapshot from before a change with one taken
 * after undo, redo, loading or a full recalculation.
 */
#include "grid/features/formula/sheet/formula_sheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/base/sort_info_array.h"
#include "grid/model/param/param.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/function_table.h"
#include "grid/features/formula/tests/eval_test_support.h"
#include "grid/features/formula/tests/formula_test_support.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/state/library_state.h"
#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"
#include "platform/backend/modal_script.h"


namespace {

class FormulaSheet : public GridWindowFixture {
protected:
  // The store type chooses the form: gxStoreCell reads the computed value, and gxStoreTyped in
  // Edit reads the text a user would edit. For "=1+2" these are "3" and "=1+2". Both return "-"
  // when the sheet has no style to give, which keeps a missing cell apart from one that shows an
  // empty text.
  std::string Display(CGXFormulaSheet& s, ROWCOL r, ROWCOL c) {
    CGXStyle style;
    if (!s.GetStyleRowCol(r, c, style, gxOverride, gxStoreCell)) return "-";
    return std::string(style.GetValue());
  }
  std::string Edit(CGXFormulaSheet& s, ROWCOL r, ROWCOL c) {
    CGXStyle style;
    if (!s.GetStyleRowCol(r, c, style, gxOverride, gxStoreTyped)) return "-";
    return std::string(style.GetValue());
  }
  // Stores as the user types it.
  BOOL Type(CGXFormulaSheet& s, ROWCOL r, ROWCOL c, LPCTSTR text) {
    CGXStyle style;
    style.SetValue(text);
    return s.StoreStyleRowCol(r, c, &style, gxOverride, gxStoreTyped);
  }
  std::string Message(CGXFormulaSheet& s) {
    CString m;
    return s.GetMessage(m) ? std::string(m) : std::string("<none>");
  }
};

TEST_F(FormulaSheet, GridColumnOneIsEngineColumnAAndHeadersStayInTheDataPart) {
  CGXFormulaSheet s;
  s.StoreRowCount(5);
  s.StoreColCount(5);
  ASSERT_TRUE(Type(s, 1, 1, "3"));
  ASSERT_TRUE(Type(s, 2, 1, "=A1*2"));
  EXPECT_EQ(Display(s, 2, 1), "6");
  EXPECT_EQ(Edit(s, 2, 1), "=A1*2");
  ASSERT_NE(s.FindCell(1, 1), nullptr);
  // Grid columns count from 1 and engine columns from 0, because grid column 0 holds the row
  // headers. Rows have the same number in both.
  EXPECT_EQ(s.FindCell(1, 1)->nCol, 0u);
  EXPECT_EQ(s.FindCell(1, 1)->nRow, 1u);
  // Row 0 and column 0 are the CGXData part's.
  CGXStyle header;
  header.SetValue("Title");
  ASSERT_TRUE(s.StoreStyleRowCol(0, 2, &header, gxOverride, gxStoreCell));
  EXPECT_EQ(Display(s, 0, 2), "Title");
  EXPECT_EQ(GxEngineFindCell(s.GetWorksheet(), 1, 1), nullptr);
  // Outside the engine's bounds writes fail.
  EXPECT_FALSE(s.SetNumberRowCol(GX_MAX_ENGINE_ROW + 1, 1, 1.0));
  // The shift by one makes GX_MAX_ENGINE_COL + 1 the last grid column the engine can hold, so the
  // first refused column is one further. Rows are not shifted, so above it is + 1.
  EXPECT_FALSE(s.SetNumberRowCol(1, GX_MAX_ENGINE_COL + 2, 1.0));
}

TEST_F(FormulaSheet, TypedInputIsInterpreted) {
  // A leading apostrophe forces text. The edit form always puts it before plain text, so "hello"
  // comes back as "'hello" and typing that again gives the same cell. Value type 1 marks a number
  // and 0 a text, and a formula takes the type of its result.
  struct Case {
    const char* typed;
    const char* display;
    const char* edit;
    UINT valueType;
  } cases[] = {
      {"12.5", "12.5", "12.5", 1},
      {"'=1", "=1", "'=1", 0},
      {"hello", "hello", "'hello", 0},
      {"=1+2", "3", "=1+2", 1},
      {"=\"ab\"&\"cd\"", "abcd", "=\"ab\"&\"cd\"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CGXFormulaSheet s;
    ASSERT_TRUE(Type(s, 1, 1, c.typed));
    CGXStyle style;
    ASSERT_TRUE(s.GetStyleRowCol(1, 1, style, gxOverride, gxStoreCell));
    EXPECT_EQ(std::string(style.GetValue()), c.display);
    EXPECT_EQ(style.GetValueType(), c.valueType);
    EXPECT_EQ(Edit(s, 1, 1), c.edit);
  }
}

TEST_F(FormulaSheet, NotAvailableAsksForTheFunctionAndFailsWithoutOne) {
  CGXFormulaSheet s;
  // The input is turned into a function call, and no function table is set here. The store fails
  // as a whole: no cell is left behind and the reason waits in the sheet's message, which names
  // the cell as C2 for row 2, column 3.
  EXPECT_FALSE(Type(s, 2, 3, "#n/a"));
  EXPECT_EQ(Display(s, 2, 3), "-");
  const std::string m = Message(s);
  EXPECT_EQ(m.rfind("Cell C2: ERROR: ", 0), 0u) << m;
  EXPECT_NE(m.find("undefined function"), std::string::npos) << m;
  s.ClearMessage();
  EXPECT_EQ(Message(s), "<none>");
}

TEST_F(FormulaSheet, DatesAndDateFormats) {
  CGXFormulaSheet s;
  ASSERT_TRUE(Type(s, 1, 1, "12/31/2026"));
  UINT places = 99;
  EXPECT_EQ(s.GetFormatRowCol(1, 1, &places), 18u);
  double d = 0;
  ASSERT_TRUE(s.GetNumberRowCol(1, 1, d));
  // The date is kept as a day serial, and only the format, 18 here, makes it a date.
  EXPECT_DOUBLE_EQ(d, 46387.0);
  // A decimal number typed into a date cell turns the cell back into a number with 15 places.
  ASSERT_TRUE(Type(s, 1, 1, "2.25"));
  EXPECT_EQ(s.GetFormatRowCol(1, 1, &places), 3u);
  EXPECT_EQ(places, 15u);
  EXPECT_EQ(Display(s, 1, 1), "2.25");
}

TEST_F(FormulaSheet, CycleShowsOnlyWithoutIteration) {
  CGXFormulaSheet s;
  ASSERT_TRUE(Type(s, 1, 1, "=B1+1"));
  ASSERT_TRUE(Type(s, 1, 2, "=A1+1"));
  s.AddRecalcRange(CGXRange().SetTable());
  s.Recalc(TRUE);
  // The cell where the computation meets the cycle shows it.
  auto cycles = [&] { return (Display(s, 1, 1) == "Cycle!") + (Display(s, 1, 2) == "Cycle!"); };
  EXPECT_EQ(cycles(), 1);
  // With an iteration limit the engine goes round the cycle a bounded number of times and leaves
  // numbers in both cells.
  GxEngineSetIterationLimit(s.GetWorksheet(), 5);
  s.AddRecalcRange(CGXRange().SetTable());
  s.Recalc(TRUE);
  EXPECT_EQ(cycles(), 0);
}

TEST_F(FormulaSheet, ChangedInputRecomputesDependants) {
  CGXFormulaSheet s;
  ASSERT_TRUE(Type(s, 1, 1, "2"));
  ASSERT_TRUE(Type(s, 1, 2, "=A1*10"));
  EXPECT_EQ(Display(s, 1, 2), "20");
  ASSERT_TRUE(Type(s, 1, 1, "5"));
  s.Recalc(FALSE);
  // The recalculation marks the dependant as changed, and the mark stays until someone clears it,
  // as a grid does after drawing the cell. A position without a cell is never pending.
  EXPECT_TRUE(s.IsCellUpdatePending(1, 2));
  EXPECT_EQ(Display(s, 1, 2), "50");
  s.SetCellUpdatePending(1, 2, FALSE);
  EXPECT_FALSE(s.IsCellUpdatePending(1, 2));
  EXPECT_FALSE(s.IsCellUpdatePending(9, 9));
}

TEST_F(FormulaSheet, ATypedSheetRecalculatedAfterEachRunOfStoresShowsWhatAFreshOneShows) {
  // Runs of random stores (typed texts, typed styles, numbers, removals) each end in a recalculation; then every
  // cell must show what a sheet typed afresh with the same contents and recalculated whole shows. Runs that store
  // only inputs keep the formulas' layout, so that later passes go through the dependency index; long runs leave
  // more changed places than there are formulas. Formulas read only columns to their left: a cycle's marks would
  // depend on the order of computation.
  struct TableGuard {
    // The destructor takes the table away again even when an assertion leaves the test early. The
    // guard is declared before the sheets, so it is destroyed after them.
    TableGuard() { GxGetEngineState()->SetFunctionTable(new EvalFunctionTable); }
    ~TableGuard() { GxGetEngineState()->SetFunctionTable(nullptr); }
  } table;
  const ROWCOL kRows = 60, kCols = 8;
  // The seed is fixed, so a failing run can be repeated.
  std::mt19937 rng(83);
  auto pick = [&](int n) { return (int)(rng() % (unsigned)n); };
  auto name = [](ROWCOL r, ROWCOL c) { return std::string(GxColumnLetters((DWORD)c - 1)) + std::to_string(r); };
  auto input = [&](ROWCOL c, BOOL bFormulas) -> std::string {
    // Choices 0 to 3 are inputs and 4 to 9 formulas with references. Column 1 has no column to its
    // left, so it gets inputs only; without this test, ref would divide by zero in pick.
    const int nChoice = bFormulas && c > 1 ? pick(10) : pick(4);
    auto ref = [&] { return name(1 + pick((int)kRows), 1 + pick((int)c - 1)); };
    switch (nChoice) {
      case 0:
      case 1: return std::to_string(pick(1000) - 500);
      case 2: return pick(2) ? "text" : "a text longer than eight";
      case 3: return "=\"\"";
      case 4: return "=" + ref() + "+1";
      case 5: return "=" + ref() + "*2-" + ref();
      case 6: return "=" + ref() + "&\"x\"";
      case 7: return "=" + ref() + "==\"\"";
      case 8: return "=" + ref() + ">0?(" + ref() + "):" + ref();
      default: {
        // The range starts in column A and ends left of column c. Its last row is cut at the
        // sheet's end: from row 55 with 10 more rows it would be 65 and becomes 60.
        const ROWCOL r1 = 1 + pick((int)kRows), r2 = std::min<ROWCOL>(kRows, r1 + pick(20));
        return "=SUMRANGE(" + name(r1, 1) + ".." + name(r2, 1 + pick((int)c - 1)) + ")";
      }
    }
  };
  auto shown = [&](CGXFormulaSheet& sheet) {
    std::vector<std::string> cells;
    for (ROWCOL r = 1; r <= kRows; r++)
      for (ROWCOL c = 1; c <= kCols; c++) {
        // The value type is recorded beside the text, so that an empty text and a cell without
        // value, which look the same, still differ.
        const GX_ENGINE_CELL* pCell = sheet.FindCell(r, c);
        cells.push_back(name(r, c) + " " + (pCell ? std::to_string(pCell->ValueType()) : "-") + " " +
                        Display(sheet, r, c));
      }
    return cells;
  };
  CGXFormulaSheet s;
  s.StoreRowCount(kRows);
  s.StoreColCount(kCols);
  for (int nRun = 0; nRun < 40; nRun++) {
    SCOPED_TRACE(nRun);
    // Runs 2, 5, 8 and so on store inputs only. Runs 4, 9, 14 and so on make 300 to 599 stores,
    // the others 1 to 40. The two cycles of 3 and 5 overlap, so long runs occur both with and
    // without formulas.
    const BOOL bFormulas = nRun % 3 != 2;
    const int nStores = nRun % 5 == 4 ? 300 + pick(300) : 1 + pick(40);
    for (int i = 0; i < nStores; i++) {
      const ROWCOL r = 1 + pick((int)kRows), c = 1 + pick((int)kCols);
      const std::string text = input(c, bFormulas);
      // Five of the eight choices store a text directly; the others take the paths for typed
      // styles, removals and plain numbers.
      switch (pick(8)) {
        case 0: {
          CGXStyle style;
          style.SetValue(text.c_str());
          ASSERT_TRUE(s.StoreStyleRowCol(r, c, &style, gxOverride, gxStoreTyped)) << text;
          break;
        }
        case 1:
          // A removal; runs of inputs only leave the formulas in place.
          if (bFormulas) {
            ASSERT_TRUE(s.StoreStyleRowCol(r, c, nullptr, gxRemove, gxStoreCell));
          }
          break;
        case 2: ASSERT_TRUE(s.SetNumberRowCol(r, c, pick(100))); break;
        default: ASSERT_TRUE(s.SetExpressionRowCol(r, c, text.c_str())) << text; break;
      }
    }
    // The same sheet lives through all runs, so this pass starts from the results of the earlier
    // ones. The fresh sheet below has no such history.
    s.Recalc(FALSE);
    const std::vector<std::string> incremental = shown(s);
    CGXFormulaSheet fresh;
    fresh.StoreRowCount(kRows);
    fresh.StoreColCount(kCols);
    for (ROWCOL r = 1; r <= kRows; r++)
      for (ROWCOL c = 1; c <= kCols; c++)
        if (s.FindCell(r, c)) {
          ASSERT_TRUE(fresh.SetExpressionRowCol(r, c, Edit(s, r, c).c_str()));
        }
    fresh.AddRecalcRange(CGXRange().SetTable());
    fresh.Recalc(TRUE);
    const std::vector<std::string> whole = shown(fresh);
    // The lists run row by row, so entry 17 is row 17 / 8 + 1 = 3 and column 17 % 8 + 1 = 2.
    for (size_t i = 0; i < whole.size(); i++)
      EXPECT_EQ(incremental[i], whole[i]) << Edit(s, 1 + i / kCols, 1 + i % kCols);
    // A wrong cell would stay wrong in later runs, so the test stops at the first run that
    // differs.
    if (incremental != whole) break;
  }
}

TEST_F(FormulaSheet, StoreModesRemoveExcludeAndAttachStyles) {
  CGXFormulaSheet s;
  CGXStyle styled;
  styled.SetValue("7").SetInteriorColor(RGB(1, 2, 3));
  ASSERT_TRUE(s.StoreStyleRowCol(1, 1, &styled, gxOverride, gxStoreCell));
  ASSERT_NE(s.FindCell(1, 1), nullptr);
  ASSERT_NE(s.FindCell(1, 1)->pStyle, nullptr);
  // The value lives in the engine cell and the attached style holds only the rest. Reading the
  // cell puts the two together again, as the next checks show.
  EXPECT_FALSE(s.FindCell(1, 1)->pStyle->GetIncludeValue());
  CGXStyle out;
  ASSERT_TRUE(s.GetStyleRowCol(1, 1, out, gxOverride, gxStoreCell));
  EXPECT_TRUE(out.GetIncludeInterior());
  EXPECT_EQ(std::string(out.GetValue()), "7");
  // Excluding the value keeps the cell with its style, without value.
  CGXStyle value;
  // Excluding goes by which attributes the given style includes, not by their contents, so an
  // empty value is enough to name the value.
  value.SetValue("");
  ASSERT_TRUE(s.StoreStyleRowCol(1, 1, &value, gxExclude, gxStoreCell));
  ASSERT_NE(s.FindCell(1, 1), nullptr);
  EXPECT_EQ(Display(s, 1, 1), "");
  EXPECT_NE(s.FindCell(1, 1)->pStyle, nullptr);
  // Copying an empty style removes the cell.
  CGXStyle empty;
  ASSERT_TRUE(s.StoreStyleRowCol(1, 1, &empty, gxCopy, gxStoreCell));
  EXPECT_EQ(s.FindCell(1, 1), nullptr);
  // A value marked numeric is read as a number.
  CGXStyle number;
  // The type is what makes "4.5" a number here, since a store with gxStoreCell is not typed input.
  number.SetValue("4.5").SetValueType(1);
  ASSERT_TRUE(s.StoreStyleRowCol(2, 2, &number, gxOverride, gxStoreCell));
  double d = 0;
  EXPECT_TRUE(s.GetNumberRowCol(2, 2, d));
  EXPECT_DOUBLE_EQ(d, 4.5);
}

TEST_F(FormulaSheet, NamesComputeExpressionAndParse) {
  CGXFormulaSheet s;
  ASSERT_TRUE(s.SetNumberRowCol(1, 1, 2));
  ASSERT_TRUE(s.SetNumberRowCol(2, 1, 3));
  ASSERT_TRUE(s.SetRangeName("TOP", CGXRange(1, 1, 2, 1), nullptr));
  CGXRange r;
  // The name is found in another letter case than it was defined in.
  ASSERT_TRUE(s.GetRangeName("top", r));
  EXPECT_EQ(r.top, 1u);
  EXPECT_EQ(r.left, 1u);
  EXPECT_EQ(r.bottom, 2u);
  EXPECT_EQ(r.right, 1u);
  CString text;
  EXPECT_TRUE(s.ComputeExpression(text, "=A1*A2+1"));
  EXPECT_EQ(std::string(text), "7");
  // On failure the same text argument carries the error message, so a caller has to look at the
  // return value to tell it from a result.
  EXPECT_FALSE(s.ComputeExpression(text, "=1+"));
  EXPECT_EQ(std::string(text).rfind("ERROR: ", 0), 0u) << text;
  CGXFormula f;
  // Parsing and evaluating are separate steps: the formula object keeps the compiled expression in
  // between and frees it at the end.
  EXPECT_TRUE(s.ParseFormula("=A2-A1", &f));
  EXPECT_TRUE(s.EvaluateFormula(text, &f));
  EXPECT_EQ(std::string(text), "1");
  CObject* info = nullptr;
  // Without undo wanted the deletion hands out no information, so the pointer stays null and there
  // is nothing to free.
  EXPECT_TRUE(s.DeleteRangeName("TOP", info, FALSE));
  EXPECT_FALSE(s.GetRangeName("TOP", r));
  EXPECT_EQ(info, nullptr);
}

TEST_F(FormulaSheet, EditTextOfALongFormulaIsWhole) {
  CGXFormulaSheet s;
  const std::string formula = "=\"" + std::string(400, 'a') + "\"&\"" + std::string(300, 'b') + "\"";
  ASSERT_TRUE(s.SetFormulaRowCol(1, 1, formula.c_str())) << Message(s);
  EXPECT_EQ(Edit(s, 1, 1), formula);
}

// Undo information: after a change the detached object puts the old cells back, and applying it with redo wanted
// yields the object that puts the change back.
TEST_F(FormulaSheet, UndoAndRedoRestoreCellsAndNames) {
  // A change either fills the second argument with its undo information, as deleting the name
  // does, or leaves it null, and then the information is fetched from the sheet.
  struct Case {
    const char* what;
    void (*change)(CGXFormulaSheet&, CObject*&);
  } cases[] = {
      {"typing", [](CGXFormulaSheet& s, CObject*&) { s.SetExpressionRowCol(1, 1, "=A2*3"); }},
      {"new cell", [](CGXFormulaSheet& s, CObject*&) { s.SetExpressionRowCol(3, 3, "x"); }},
      {"copy", [](CGXFormulaSheet& s, CObject*&) { s.CopyCells(CGXRange(1, 1, 2, 1), 1, 2); }},
      {"delete name",
       [](CGXFormulaSheet& s, CObject*& info) { s.DeleteRangeName("BASE", info, TRUE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGXFormulaSheet s;
    s.StoreRowCount(10);
    s.StoreColCount(10);
    ASSERT_TRUE(s.SetExpressionRowCol(2, 1, "4"));
    ASSERT_TRUE(s.SetExpressionRowCol(1, 2, "old"));
    // The name has to exist before the formula that uses it is stored, because an unknown name
    // does not compile.
    ASSERT_TRUE(s.SetRangeName("BASE", CGXRange(2, 1), nullptr));
    ASSERT_TRUE(s.SetExpressionRowCol(1, 1, "=BASE+1"));
    auto snapshot = [&] {
      std::string r;
      for (ROWCOL row = 1; row <= 3; row++)
        for (ROWCOL col = 1; col <= 3; col++) r += Edit(s, row, col) + "|" + Display(s, row, col) + ";";
      CGXRange range;
      r += s.GetRangeName("BASE", range) ? "named" : "unnamed";
      return r;
    };
    const std::string before = snapshot();
    // Recording starts only after the sheet is filled, so the information covers the tested change
    // alone.
    s.EnableUndoRecording(TRUE);
    CObject* info = nullptr;
    c.change(s, info);
    if (!info) info = s.DetachUndoInfo();
    s.Recalc(TRUE);
    const std::string after = snapshot();
    // A change without effect would make the comparisons after undo and redo pass for nothing.
    ASSERT_NE(after, before);
    ASSERT_NE(info, nullptr);
    std::unique_ptr<CObject> undo(info);
    ASSERT_TRUE(s.ApplyUndoInfo(undo.get(), TRUE, FALSE));
    s.Recalc(TRUE);
    EXPECT_EQ(snapshot(), before);
    // Applying the undo information with redo wanted leaves its counterpart in the sheet, where it
    // is fetched the same way.
    std::unique_ptr<CObject> redo(s.DetachUndoInfo());
    if (std::string(c.what) == "delete name") {
      // The name's deletion is redone by deleting it again.
      CObject* again = nullptr;
      EXPECT_TRUE(s.DeleteRangeName("BASE", again, FALSE));
    } else {
      ASSERT_NE(redo, nullptr);
      ASSERT_TRUE(s.ApplyUndoInfo(redo.get(), TRUE, FALSE));
    }
    s.Recalc(TRUE);
    EXPECT_EQ(snapshot(), after);
  }
  CGXFormulaSheet s;
  CGXStyle notInfo;
  // An object of another class must be refused by its type and not read as undo information.
  EXPECT_FALSE(s.ApplyUndoInfo(&notInfo, TRUE, FALSE));
}

TEST_F(FormulaSheet, AssigningAPlainStoreMovesCellValuesIntoTheEngine) {
  CGXData data;
  data.StoreRowCount(3);
  data.StoreColCount(3);
  CGXStyle v;
  v.SetValue("2");
  data.StoreStyleRowCol(1, 1, &v, gxOverride);
  v.SetValue("=A1+1").SetInteriorColor(RGB(9, 9, 9));
  data.StoreStyleRowCol(1, 2, &v, gxOverride);
  CGXStyle header;
  header.SetValue("H");
  data.StoreStyleRowCol(0, 1, &header, gxOverride);
  CGXFormulaSheet s;
  // The assignment interprets the stored values, so the text "=A1+1" becomes a formula and shows
  // 3, while its colour goes into the cell's attached style.
  s = data;
  EXPECT_EQ(s.GetRowCount(), 3u);
  EXPECT_EQ(Display(s, 1, 2), "3");
  ASSERT_NE(s.FindCell(1, 2), nullptr);
  EXPECT_NE(s.FindCell(1, 2)->pStyle, nullptr);
  EXPECT_EQ(Display(s, 0, 1), "H");
  // The data part keeps no cell styles but those of the headers.
  EXPECT_EQ(s.m_apapCellStyle.GetRow(1) ? s.m_apapCellStyle.GetRow(1)->GetStyle(2) : nullptr, nullptr);
  // A sheet copied from a sheet has the same cells, settings and names.
  s.SetRangeName("N", CGXRange(1, 1), nullptr);
  GxEngineSetIterationLimit(s.GetWorksheet(), 7);
  CGXFormulaSheet t;
  // Copying from another formula sheet also has to bring the engine's own settings, which a plain
  // store does not have.
  t = s;
  EXPECT_EQ(Edit(t, 1, 2), "=A1+1");
  EXPECT_EQ(Display(t, 1, 2), "3");
  EXPECT_EQ(t.GetWorksheet()->nIterationLimit, 7u);
  CGXRange r;
  EXPECT_TRUE(t.GetRangeName("N", r));
}

TEST_F(FormulaSheet, RowOperationsMoveCellsAndReferences) {
  CGXFormulaSheet s;
  s.StoreRowCount(10);
  s.StoreColCount(3);
  ASSERT_TRUE(s.SetExpressionRowCol(1, 1, "5"));
  ASSERT_TRUE(s.SetExpressionRowCol(2, 1, "=A1*2"));
  // Two rows go in above row 1. The input moves from A1 to A3 and the formula from A2 to A4, and
  // the formula's reference follows the input.
  s.InsertRows(1, 2);
  EXPECT_EQ(Edit(s, 4, 1), "=A3*2");
  EXPECT_EQ(Display(s, 4, 1), "10");
  s.RemoveRows(1, 1);
  EXPECT_EQ(Edit(s, 3, 1), "=A2*2");
  s.InsertCols(1, 1);
  EXPECT_EQ(Edit(s, 3, 2), "=B2*2");
  // A sort's reorder renumbers cells and single-row references.
  ASSERT_TRUE(s.SetExpressionRowCol(1, 2, "1"));
  // Entry i tells which old row comes to place i, counted from 0 within the range. With 2, 1, 0
  // the rows are reversed: the formula goes from row 3 to row 1, and B2 stays B2 because the
  // middle row keeps its place.
  CDWordArray order;
  order.Add(2);
  order.Add(1);
  order.Add(0);
  s.ReorderRows(CGXRange().SetRows(1, 3), order);
  EXPECT_EQ(Edit(s, 1, 2), "=B2*2");
  EXPECT_EQ(Edit(s, 2, 2), "5");
  EXPECT_EQ(Edit(s, 3, 2), "1");
  s.Recalc(TRUE);
  EXPECT_EQ(Display(s, 1, 2), "10");
}

}  // namespace

namespace {

std::vector<BYTE> Save(const CObject* pObject) {
  // The archive buffers what it writes, so it is closed before the file's length is taken.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << pObject;
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

// Reads an object by its class record; an archive exception's cause is given (0 when none is thrown).
CObject* Load(const std::vector<BYTE>& bytes, int* pCause = nullptr) {
  // The file is rewound after writing, since loading starts at the current position. The caller
  // owns the object returned. Archive exceptions are thrown as pointers, so the handler takes the
  // cause first and then deletes the exception.
  CMemFile file;
  file.Write(bytes.data(), (UINT)bytes.size());
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  if (pCause) *pCause = 0;
  try {
    CObject* p = ar.ReadObject(RUNTIME_CLASS(CGXFormulaSheet));
    ar.Close();
    return p;
  } catch (CArchiveException* e) {
    if (pCause) *pCause = e->m_cause;
    e->Delete();
  }
  return nullptr;
}

}  // namespace

TEST_F(FormulaSheet, ArchiveRoundTripGivesTheSameBytes) {
  CGXFormulaSheet s;
  s.StoreRowCount(6);
  s.StoreColCount(4);
  // The first column holds one kind of content per row: a number, a short and a long text, a
  // formula, an error and a constant formula.
  ASSERT_TRUE(s.SetExpressionRowCol(1, 1, "2.5"));
  ASSERT_TRUE(s.SetExpressionRowCol(2, 1, "short"));
  ASSERT_TRUE(s.SetExpressionRowCol(3, 1, "a text longer than eight"));
  ASSERT_TRUE(s.SetExpressionRowCol(4, 1, "=A1*2"));
  ASSERT_TRUE(s.SetExpressionRowCol(5, 1, "=1/0"));
  ASSERT_TRUE(s.SetExpressionRowCol(6, 1, "=\"const\""));
  ASSERT_TRUE(s.SetTextRowCol(1, 2, ""));
  // Longer than the 511 characters a cut would keep.
  const std::string longFormula = "=\"" + std::string(400, 'a') + "\"&\"" + std::string(300, 'b') + "\"&A1";
  ASSERT_TRUE(s.SetExpressionRowCol(1, 3, longFormula.c_str()));
  CGXStyle styled;
  styled.SetInteriorColor(RGB(10, 20, 30));
  ASSERT_TRUE(s.StoreStyleRowCol(1, 1, &styled, gxOverride, gxStoreCell));
  CGXStyle header;
  header.SetValue("Head");
  ASSERT_TRUE(s.StoreStyleRowCol(0, 1, &header, gxOverride, gxStoreCell));
  ASSERT_TRUE(s.SetRangeName("FIRST", CGXRange(1, 1, 2, 1), nullptr));
  GxEngineSetIterationLimit(s.GetWorksheet(), 3);
  GxEngineSetBlankIsZero(s.GetWorksheet(), 1);
  const std::vector<BYTE> first = Save(&s);
  std::unique_ptr<CObject> loaded(Load(first));
  auto* t = dynamic_cast<CGXFormulaSheet*>(loaded.get());
  ASSERT_NE(t, nullptr);
  // Equal bytes also cover what is not checked on its own below, such as the blank-is-zero
  // setting.
  EXPECT_EQ(Save(t), first);
  for (ROWCOL r = 1; r <= 6; r++) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Edit(*t, r, 1), Edit(s, r, 1));
    EXPECT_EQ(Display(*t, r, 1), Display(s, r, 1));
  }
  EXPECT_EQ(Edit(*t, 1, 3), longFormula);
  EXPECT_EQ(Display(*t, 0, 1), "Head");
  EXPECT_EQ(t->GetWorksheet()->nIterationLimit, 3u);
  CGXRange range;
  EXPECT_TRUE(t->GetRangeName("FIRST", range));
  ASSERT_NE(t->FindCell(1, 1)->pStyle, nullptr);
  EXPECT_TRUE(t->FindCell(1, 1)->pStyle->GetIncludeInterior());
}

TEST_F(FormulaSheet, EveryValueKindAndTheFormulasReadingItSurviveAnArchiveRoundTrip) {
  // Column A: one value kind per row (row 10 holds no cell); columns B-E read it. Each cell's kind, value type,
  // display and edit text must be the same after loading and after a full recalculation of the loaded sheet.
  const char* const kinds[] = {
      "2.5",                       // number
      "short",                     // inline text
      "a text longer than eight",  // heap text
      "=\"\"",                     // empty text of a formula without references
      "=A4",                       // empty text of a formula with a reference
      "=\"\"&\"\"",                // empty text joined
      "=1/0",                      // error
      "=A1/0",                     // error of a formula with a reference
      "",                          // a cell without value
  };
  // The readers tell the kinds apart where the shown text cannot: comparing with an empty text,
  // joining, adding and plain reading each react to the value's type.
  const char* const readers[] = {"=A%u==\"\"", "=A%u&\"x\"", "=A%u+1", "=A%u"};
  const ROWCOL nRows = 10;
  CGXFormulaSheet s;
  s.StoreRowCount(nRows);
  s.StoreColCount(5);
  for (ROWCOL r = 1; r <= nRows; r++) {
    // There are nine kinds and ten rows, so the readers in row 10 refer to a cell that does not
    // exist.
    if (r <= std::size(kinds)) {
      ASSERT_TRUE(s.SetExpressionRowCol(r, 1, kinds[r - 1])) << r;
    }
    for (ROWCOL c = 2; c <= 5; c++) {
      CString sFormula;
      sFormula.Format(readers[c - 2], (unsigned)r);
      ASSERT_TRUE(s.SetExpressionRowCol(r, c, sFormula)) << sFormula;
    }
  }
  s.Recalc(TRUE);
  auto snapshot = [&](CGXFormulaSheet& sheet) {
    std::vector<std::string> cells;
    for (ROWCOL r = 1; r <= nRows; r++)
      for (ROWCOL c = 1; c <= 5; c++) {
        const GX_ENGINE_CELL* pCell = sheet.FindCell(r, c);
        std::string kind = pCell ? std::to_string(pCell->Kind()) + "/" + std::to_string(pCell->ValueType()) : "none";
        cells.push_back(CString(GxColumnLetters((DWORD)c - 1)).GetString() + std::to_string(r) + " " + kind + " [" +
                        Display(sheet, r, c) + "] [" + Edit(sheet, r, c) + "]");
      }
    return cells;
  };
  const std::vector<std::string> before = snapshot(s);
  // The readers of the empty texts see strings: B4 holds 1 and C4 holds "x".
  EXPECT_EQ(Display(s, 4, 2), "1");
  EXPECT_EQ(Display(s, 5, 3), "x");
  EXPECT_EQ(Display(s, 6, 2), "1");
  // Row 4 holds an empty text and row 9 no value at all. Both show nothing, so only the value type
  // proves that they were kept apart.
  EXPECT_EQ(s.FindCell(4, 1)->ValueType(), (DWORD)GX_VALUE_INLINE_TEXT);
  EXPECT_EQ(s.FindCell(9, 1)->ValueType(), (DWORD)GX_VALUE_NONE);

  const std::vector<BYTE> bytes = Save(&s);
  std::unique_ptr<CObject> loaded(Load(bytes));
  auto* t = dynamic_cast<CGXFormulaSheet*>(loaded.get());
  ASSERT_NE(t, nullptr);
  // The first comparison sees the values as they were loaded; the second, after the full
  // recalculation, sees them computed again. They can fail independently.
  EXPECT_EQ(snapshot(*t), before);
  t->AddRecalcRange(CGXRange().SetTable());
  t->Recalc(TRUE);
  EXPECT_EQ(snapshot(*t), before);
}

TEST_F(FormulaSheet, ArchiveOfALaterVersionIsRefused) {
  CGXFormulaSheet s;
  std::vector<BYTE> bytes = Save(&s);
  // The version word follows the class record, whose name ends the header.
  const std::string name = "CGXFormulaSheet";
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  const size_t version = (size_t)(at - bytes.begin()) + name.size();
  // Makes sure the offset really points at the version before it is changed. The low byte comes
  // first, so changing this one byte turns version 1 into 2.
  ASSERT_EQ(bytes[version], 1);
  bytes[version] = 2;
  int cause = 0;
  EXPECT_EQ(Load(bytes, &cause), nullptr);
  EXPECT_EQ(cause, CArchiveException::badSchema);
}

TEST_F(FormulaSheet, ALoadedFormulaThatNoLongerCompilesKeepsItsValueAndSaysSo) {
  auto* table = new TestFunctionTable;
  GxGetEngineState()->SetFunctionTable(table);
  CGXFormulaSheet s;
  ASSERT_TRUE(s.SetExpressionRowCol(1, 1, "4"));
  ASSERT_TRUE(s.SetExpressionRowCol(2, 2, "=PAIR(A1,A1)+A1"));
  const std::string edit = Edit(s, 2, 2);
  const std::string value = Display(s, 2, 2);
  const std::vector<BYTE> bytes = Save(&s);
  // The functions are taken away between saving and loading, so the formula with PAIR can no
  // longer be compiled. The sheet still loads, and the cell shows the value from the archive.
  GxGetEngineState()->SetFunctionTable(nullptr);
  std::unique_ptr<CObject> loaded(Load(bytes));
  auto* t = dynamic_cast<CGXFormulaSheet*>(loaded.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Display(*t, 2, 2), value);
  CString m;
  ASSERT_TRUE(t->GetMessage(m));
  EXPECT_EQ(std::string(m).rfind("Cell B2: ERROR: ", 0), 0u) << m;
  EXPECT_NE(edit, Edit(*t, 2, 2));
}

namespace {

// A grid window that notes the cells it is asked to repaint while counting is on.
class CRedrawCountingGrid : public CGXGridWnd {
public:
  // Lists every cell of the range separately, and a cell asked for twice appears twice, so
  // comparing the list also finds needless repeats. The base class still does the repaint.
  void RedrawRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2, UINT flags = kUpdateInvalidate,
                   BOOL bHint = TRUE) override {
    if (counting)
      for (ROWCOL r = nRow1; r <= nRow2; r++)
        for (ROWCOL c = nCol1; c <= nCol2; c++) redrawn.emplace_back(r, c);
    CGXGridWnd::RedrawRange(nRow1, nCol1, nRow2, nCol2, flags, bHint);
  }
  bool counting = false;
  std::vector<std::pair<ROWCOL, ROWCOL>> redrawn;
};

// A headless grid window whose parameter object holds a formula sheet.
class FormulaGrid : public FormulaSheet {
protected:
  void SetUp() override {
    FormulaSheet::SetUp();
    // The grid was made before the library started: equip it now.
    GXGetLibraryState()->m_pControlFactory->InstallGridImps(&grid);
    param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    auto* sheet = new CGXFormulaSheet;
    // The parameter object owns the sheet from here on, and the grid is given the parameter object
    // before its window is created. Rows and columns are set only once the grid is initialized.
    param->SetData(sheet, TRUE);
    sheet->InitParam(param);
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    grid.InstallCommandFactory();
    sheet->StoreRowCount(10);
    sheet->StoreColCount(5);
    grid.StoreDefaultColWidth(60);
    grid.StoreDefaultRowHeight(20);
    // The cells a direct copy replaces are kept (for undo) as typed input. Text the user commits is typed input
    // on its own: the grid's default type stays 0 and the sheet's applies.
    grid.m_nClipboardStyleType = gxStoreTyped;
    // Handles the messages left from creating the window, so that later repaints belong to the
    // test.
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    // The window goes first, while the fixture that made its parent is still up.
    grid.DestroyWindow();
    FormulaSheet::TearDown();
  }
  // The cast holds because SetUp puts a formula sheet into the parameter object and the tests
  // never replace it.
  CGXFormulaSheet& Sheet() { return *static_cast<CGXFormulaSheet*>(param->GetData()); }
  // What the grid shows at a cell.
  std::string Shown(ROWCOL r, ROWCOL c) {
    // Asks the grid for the composed style, so this is the value after the grid has added its own
    // layers. Display asks the sheet alone.
    CGXStyle style;
    grid.ComposeStyleRowCol(r, c, &style, TRUE);
    return std::string(style.GetValue());
  }
  // Input as the user types it (a value of type 1).
  void Enter(ROWCOL r, ROWCOL c, LPCTSTR text) { grid.SetValueRange(CGXRange(r, c), text, gxOverride, gxStoreTyped); }
  CGXGridParam* param = nullptr;
  CRedrawCountingGrid grid;
};

TEST_F(FormulaGrid, TypedFormulasComputeAndUndoRestoresThem) {
  EXPECT_EQ(param->DirectCopyEnabled(), 1u);
  EXPECT_EQ(param->DirectMoveEnabled(), 1u);
  Enter(1, 1, "3");
  Enter(2, 1, "=A1*2");
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Shown(2, 1), "6");
  EXPECT_EQ(Edit(Sheet(), 2, 1), "=A1*2");
  // Only the input is entered again, and the dependant follows through the recalculation. Undo
  // takes back that one entry and not the formula.
  Enter(1, 1, "5");
  Sheet().Recalc(FALSE);
  EXPECT_EQ(Shown(2, 1), "10");
  ASSERT_TRUE(grid.Undo());
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Edit(Sheet(), 1, 1), "3");
  EXPECT_EQ(Shown(2, 1), "6");
  ASSERT_TRUE(grid.Redo());
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Edit(Sheet(), 1, 1), "5");
  EXPECT_EQ(Shown(2, 1), "10");
}

}  // namespace

namespace {

TEST_F(FormulaGrid, RemovingRowsIsUndoneWithTheirFormulas) {
  Enter(1, 1, "2");
  Enter(2, 1, "=A1*4");
  Enter(3, 1, "=A1+1");
  ASSERT_TRUE(Sheet().SetRangeName("TWO", CGXRange(1, 1), nullptr));
  Enter(3, 2, "=TWO*10");
  Sheet().Recalc(TRUE);
  // Row 2 goes with its formula and the one below moves up. Its reference stays A1, because the
  // row it points to lies above the removed one.
  ASSERT_TRUE(grid.RemoveRows(2, 2));
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Edit(Sheet(), 2, 1), "=A1+1");
  ASSERT_TRUE(grid.Undo());
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Edit(Sheet(), 2, 1), "=A1*4");
  EXPECT_EQ(Shown(2, 1), "8");
  EXPECT_EQ(Edit(Sheet(), 3, 1), "=A1+1");
  EXPECT_EQ(Edit(Sheet(), 3, 2), "=TWO*10");
  ASSERT_TRUE(grid.Redo());
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Edit(Sheet(), 2, 1), "=A1+1");
}

TEST_F(FormulaGrid, ABrokenConstraintDrawsInTheConstraintStyle) {
  GxEngineSetConstraintCheck(Sheet().GetWorksheet(), 1);
  Enter(1, 1, "5");
  // The part after the semicolon is the constraint, where # stands for the cell's own value: 5 >
  // 10 fails, and later 50 > 10 holds.
  Enter(1, 2, "=A1;#>10");
  Sheet().Recalc(TRUE);
  CGXStyle style;
  grid.ComposeStyleRowCol(1, 2, &style, TRUE);
  ASSERT_TRUE(style.GetIncludeInterior());
  // A COLORREF keeps red in its lowest byte, so 255 is pure red.
  EXPECT_EQ(style.GetInterior().GetColor(), COLORREF(255));
  EXPECT_NE(Sheet().m_nConstraintStyleId, 0);
  EXPECT_EQ(param->GetStylesMap()->GetBaseStyleId(52780), Sheet().m_nConstraintStyleId);
  // The violation message waits until the grid shows it; checking resumes once it is read.
  CString message;
  EXPECT_TRUE(Sheet().GetMessage(message));
  Sheet().ClearMessage();
  Enter(1, 1, "50");
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Shown(1, 2), "50");
  EXPECT_FALSE(Sheet().FindCell(1, 2)->dwFlags & GX_CELL_BREAKS_CONSTRAINT);
  CGXStyle kept;
  grid.ComposeStyleRowCol(1, 2, &kept, TRUE);
  EXPECT_NE(kept.GetInterior().GetColor(), COLORREF(255));
}

}  // namespace

namespace {

TEST_F(FormulaGrid, PaintsComputedValuesACycleAndTheConstraintStyle) {
  GxEngineSetConstraintCheck(Sheet().GetWorksheet(), 1);
  Enter(1, 1, "12");
  Enter(2, 1, "=A1*2");
  // This cell reads itself, the shortest cycle there is.
  Enter(3, 1, "=A3+1");
  Enter(1, 2, "=A1;#>100");
  Sheet().AddRecalcRange(CGXRange().SetTable());
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Shown(2, 1), "24");
  EXPECT_EQ(Shown(3, 1), "Cycle!");
  Repaint(grid);
  const RECT cell = grid.CalcRectFromRowCol(1, 2);
  // A corner of the cell, clear of its text: the constraint style's interior.
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(cell.right - 3, cell.bottom - 3)), COLORREF(255));
  // An empty cell serves as a control: without it, a window painted red all over would pass.
  const RECT plain = grid.CalcRectFromRowCol(2, 2);
  EXPECT_NE(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(plain.right - 3, plain.bottom - 3)), COLORREF(255));
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("features-formula-sheet"), true));
}

}  // namespace

namespace {

TEST_F(FormulaSheet, MovedCellsMoveBackWithTheCellsTheyCovered) {
  CGXFormulaSheet s;
  s.StoreRowCount(5);
  s.StoreColCount(5);
  ASSERT_TRUE(s.SetExpressionRowCol(1, 1, "1"));
  ASSERT_TRUE(s.SetExpressionRowCol(2, 1, "=A1*3"));
  ASSERT_TRUE(s.SetExpressionRowCol(1, 2, "old"));
  ASSERT_TRUE(s.SetExpressionRowCol(3, 3, "=A2+1"));
  CObject* info = nullptr;
  // The formula that reads A1 moves along with it and now reads B1. C3 stays where it is, but its
  // reference follows the moved cell. B1 held "old", which only the returned information still
  // knows.
  ASSERT_TRUE(s.MoveCells(CGXRange(1, 1, 2, 1), 1, 2, info, TRUE, 0));
  // The test owns the information and passes the bare pointer to the second move, so it has to
  // live until that call is over.
  std::unique_ptr<CObject> owned(info);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(Edit(s, 2, 2), "=B1*3");
  EXPECT_EQ(Edit(s, 3, 3), "=B2+1");
  EXPECT_EQ(Display(s, 3, 3), "4");
  EXPECT_EQ(Edit(s, 1, 1), "-");
  // Moving back with the information puts the covered cell back.
  ASSERT_TRUE(s.MoveCells(CGXRange(1, 2, 2, 2), 1, 1, info, FALSE, 1));
  EXPECT_EQ(Edit(s, 1, 2), "'old");
  EXPECT_EQ(Edit(s, 2, 1), "=A1*3");
  EXPECT_EQ(Edit(s, 3, 3), "=A2+1");
  EXPECT_EQ(Display(s, 3, 3), "4");
}

}  // namespace

namespace {

TEST_F(FormulaGrid, ASortTakesFormulasAlongAndUndoPutsThemBack) {
  const char* values[] = {"3", "1", "2"};
  for (ROWCOL r = 1; r <= 3; r++) {
    Enter(r, 1, values[r - 1]);
    CString f;
    f.Format("=A%u*10", (unsigned)r);
    Enter(r, 2, f);
  }
  // The sheet had ten rows. Cutting it to three keeps empty rows out of the sort of the whole
  // table.
  Sheet().StoreRowCount(3);
  CGXSortInfoArray keys;
  keys.SetSize(1);
  keys[0].nRC = 1;
  keys[0].sortType = 3;
  keys[0].sortOrder = 0;
  grid.SortRows(CGXRange().SetTable(), keys);
  Sheet().Recalc(TRUE);
  // Each formula moves with its row and is renumbered to read the same row again. The row with 1
  // comes from row 2, so its "=A2*10" becomes "=A1*10" in row 1 and shows 10.
  for (ROWCOL r = 1; r <= 3; r++) {
    CString f;
    f.Format("=A%u*10", (unsigned)r);
    EXPECT_EQ(Edit(Sheet(), r, 2), std::string(f)) << r;
    EXPECT_EQ(Shown(r, 2), std::to_string(r * 10)) << r;
  }
  ASSERT_TRUE(grid.Undo());
  Sheet().Recalc(TRUE);
  EXPECT_EQ(Edit(Sheet(), 1, 1), "3");
  EXPECT_EQ(Shown(1, 2), "30");
  EXPECT_EQ(Edit(Sheet(), 1, 2), "=A1*10");
}

}  // namespace

namespace {

TEST_F(FormulaSheet, TheParameterCopyMakesAFormulaSheetThroughItsClass) {
  CGXGridParam source;
  auto* sheet = new CGXFormulaSheet;
  source.SetData(sheet, TRUE);
  sheet->StoreRowCount(3);
  sheet->StoreColCount(3);
  ASSERT_TRUE(sheet->SetExpressionRowCol(1, 1, "4"));
  ASSERT_TRUE(sheet->SetExpressionRowCol(1, 2, "=A1*A1"));
  ASSERT_TRUE(sheet->SetRangeName("FOUR", CGXRange(1, 1), nullptr));
  ASSERT_TRUE(sheet->SetExpressionRowCol(2, 1, "=FOUR+1"));
  EXPECT_EQ(Display(*sheet, 2, 1), "5");
  CGXGridParam copy;
  // The copy gets a new sheet of the same class, although the parameter object is handled here
  // without naming that class.
  copy = source;
  auto* copied = dynamic_cast<CGXFormulaSheet*>(copy.GetData());
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied, sheet);
  EXPECT_EQ(Edit(*copied, 1, 2), "=A1*A1");
  EXPECT_EQ(Display(*copied, 1, 2), "16");
  CGXRange r;
  EXPECT_TRUE(copied->GetRangeName("FOUR", r));
  // The copy has its own worksheet and names, which outlive the source.
  ASSERT_TRUE(copied->SetExpressionRowCol(1, 1, "5"));
  EXPECT_EQ(Edit(*sheet, 1, 1), "4");
  // With the source gone, the recalculation below works only if cells, formulas and names in the
  // copy refer to the copy's own worksheet: 5 + 1 gives 6.
  source.SetData(nullptr, FALSE);  // deletes the sheet it owned
  copied->AddRecalcRange(CGXRange().SetTable());
  copied->Recalc(TRUE);
  EXPECT_EQ(Edit(*copied, 2, 1), "=FOUR+1");
  EXPECT_EQ(Display(*copied, 2, 1), "6");
}

}  // namespace

namespace {

// Typing through the edit cell: keys into the current cell, Enter to commit.
class TypedFormulaGrid : public FormulaGrid {
protected:
  void SetUp() override {
    FormulaGrid::SetUp();
    CGXStyle edit;
    // Typing needs cells with an enabled edit control, and the keys reach the grid only when it
    // has the focus. The modal log is cleared so that a test sees only its own messages.
    edit.SetControlId(GX_CONTROL_EDIT).SetEnabled(TRUE);
    grid.ChangeStandardStyle(edit);
    platform::headless::ResetModalScript();
    grid.SetFocus();
  }
  void TearDown() override {
    // Releases the Control key, so that a test which stops in the middle of a chord does not leave
    // it held down for the next one.
    platform::headless::KeyUp(VK_CONTROL);
    FormulaGrid::TearDown();
  }
  void TypeInto(ROWCOL r, ROWCOL c, const char* text) {
    // A failed assertion leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(grid.SetCurrentCell(r, c));
    platform::headless::PumpUntilIdle();
    platform::headless::TypeText(text);
    platform::headless::PressKey(VK_RETURN);
    platform::headless::PumpUntilIdle();
  }
  void Chord(std::initializer_list<UINT> keys) {
    platform::headless::PressChord(keys);
    platform::headless::PumpUntilIdle();
  }
  COLORREF Pixel(ROWCOL r, ROWCOL c) {
    const RECT cell = grid.CalcRectFromRowCol(r, c);
    // Four pixels in from the corner lies inside the area Stain fills, which ends two pixels from
    // the edge and spares the grid lines.
    return platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(cell.right - 4, cell.bottom - 4));
  }
  // Paints a cell's interior over, as stale pixels a repaint must replace.
  void Stain(ROWCOL r, ROWCOL c) {
    CClientDC dc(&grid);
    const RECT cell = grid.CalcRectFromRowCol(r, c);
    dc.FillSolidRect(CRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2), kStain);
  }
  static constexpr COLORREF kStain = RGB(0, 200, 0);
};

TEST_F(TypedFormulaGrid, TypedTextIsInterpretedAsTheUserMeantIt) {
  // The grid's own default type is not typed input, so the interpretation below comes from the
  // sheet.
  ASSERT_EQ(grid.m_nDefaultValueType, gxStoreCell);
  // Row 6 gets a date format beforehand, so that the decimal number typed there has something to
  // reset.
  ASSERT_TRUE(Sheet().SetFormatRowCol(6, 1, 18, 0));
  struct Case {
    ROWCOL row;
    const char* typed;
    const char* edit;
    const char* shown;
  } cases[] = {
      {1, "3", "3", "3"},
      {2, "=A1*2", "=A1*2", "6"},
      {3, "'=1", "'=1", "=1"},
      {4, "plain", "'plain", "plain"},
      {5, "12/31/2026", nullptr, "46387"},
      {6, "2.5", "2.5", "2.5"},
  };
  for (const Case& c : cases) {
    TypeInto(c.row, 1, c.typed);
    // A date's edit text is the date in its format, not the serial.
    if (c.edit) EXPECT_EQ(Edit(Sheet(), c.row, 1), c.edit) << c.typed;
    else EXPECT_NE(Edit(Sheet(), c.row, 1).find("2026"), std::string::npos) << Edit(Sheet(), c.row, 1);
    EXPECT_EQ(Shown(c.row, 1), c.shown) << c.typed;
  }
  UINT places = 0;
  EXPECT_EQ(Sheet().GetFormatRowCol(5, 1, &places), 18u);
  // A decimal number in a date-formatted cell resets the format.
  EXPECT_EQ(Sheet().GetFormatRowCol(6, 1, &places), 3u);
  EXPECT_EQ(places, 15u);
  EXPECT_TRUE(platform::headless::ModalLog().empty());

  // #N/A asks for a function the sheet does not have: the store fails and the grid shows why.
  TypeInto(7, 1, "#n/a");
  // The failed store brings up a message box, which the headless platform records instead of
  // waiting for an answer.
  const auto log = platform::headless::ModalLog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log.back().text.find("undefined function"), std::string::npos) << log.back().text;
  EXPECT_EQ(Sheet().FindCell(7, 1), nullptr);
}

TEST_F(TypedFormulaGrid, ARecalculationRepaintsTheCellsItChangedAndNoOthers) {
  TypeInto(1, 1, "3");
  TypeInto(2, 1, "=A1*2");
  TypeInto(4, 1, "7");
  // Moves the current cell away from the cells whose pixels are compared.
  ASSERT_TRUE(grid.SetCurrentCell(6, 3));
  Repaint(grid);
  Stain(2, 1);
  Stain(2, 2);
  Stain(4, 2);
  // Confirms that the stain shows up in the window at all; otherwise the checks for kept pixels
  // would mean nothing.
  ASSERT_EQ(Pixel(2, 2), kStain);
  // Typed through the edit cell: the store recalculates and repaints.
  TypeInto(1, 1, "5");
  EXPECT_EQ(Shown(2, 1), "10");
  // The dependant was repainted; the rest of its row and the unrelated row kept their pixels.
  EXPECT_NE(Pixel(2, 1), kStain);
  EXPECT_EQ(Pixel(2, 2), kStain);
  EXPECT_EQ(Pixel(4, 2), kStain);
  // Drawn cells carry no pending change any more; a forced recalculation that changes no value repaints nothing.
  EXPECT_FALSE(grid.IsCellChangePending(1, 1));
  Stain(2, 1);
  EXPECT_TRUE(grid.Recalc(TRUE));
  EXPECT_EQ(Pixel(2, 1), kStain);
  EXPECT_EQ(Pixel(4, 2), kStain);

  // A covered block answers for its top-left cell.
  ASSERT_TRUE(grid.SetCoveredCellsRowCol(4, 1, 4, 2));
  // The mark is set on the block's first cell and asked for at its second. Only drawing the first
  // cell clears it, so a notice for the covered one changes nothing.
  Sheet().SetCellUpdatePending(4, 1, TRUE);
  EXPECT_TRUE(grid.IsCellChangePending(4, 2));
  grid.NotifyCellDrawn(4, 2, FALSE);
  EXPECT_TRUE(grid.IsCellChangePending(4, 2));
  grid.NotifyCellDrawn(4, 1, FALSE);
  EXPECT_FALSE(grid.IsCellChangePending(4, 2));
}

TEST_F(TypedFormulaGrid, APaintWorksOutFloatedTextAgainWhereAValueChanged) {
  grid.SetFloatCellsMode(1);
  const std::string text(30, 'w');
  // Thirty wide letters do not fit a column of 60 pixels, so the text runs on into the empty cell
  // beside it.
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(3, 1), &CGXStyle().SetValue(text.c_str()).SetFloatCell(TRUE)));
  Repaint(grid);
  CGXRange block;
  ASSERT_TRUE(grid.GetFloatedCellsRange(3, 1, block));
  ASSERT_GE(block.right, 2u);
  // The store changes behind the grid's back (as a recalculation does): the next paint sees the pending change.
  ASSERT_TRUE(Sheet().SetExpressionRowCol(3, 2, "v"));
  Repaint(grid);
  EXPECT_FALSE(grid.GetFloatedCellsRange(3, 1, block));
}

TEST_F(FormulaSheet, AGridOverAPlainStoreHasNothingToRecalculate) {
  CGXGridWnd plain;
  ASSERT_TRUE(plain.Create(WS_VISIBLE, CRect(0, 0, 390, 290), &parent, 101));
  plain.Initialize();
  plain.SetRowCount(3);
  plain.SetColCount(3);
  plain.SetValueRange(CGXRange(1, 1), "=1+1", gxOverride, gxStoreTyped);
  Repaint(plain);
  const RECT cell = plain.CalcRectFromRowCol(2, 1);
  {
    // The inner block releases the device context before the pixel is read back.
    CClientDC dc(&plain);
    dc.FillSolidRect(CRect(cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 2), RGB(0, 200, 0));
  }
  const CPoint probe(cell.right - 4, cell.bottom - 4);
  ASSERT_EQ(platform::headless::GetWindowPixel(plain.m_hWnd, probe), RGB(0, 200, 0));
  EXPECT_FALSE(plain.IsCellChangePending(1, 1));
  // A plain store has no engine behind it, so the call reports that nothing was done, and the
  // stained pixel shows that nothing was repainted either.
  EXPECT_FALSE(plain.Recalc(TRUE));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(platform::headless::GetWindowPixel(plain.m_hWnd, probe), RGB(0, 200, 0));
  plain.DestroyWindow();
}

TEST_F(TypedFormulaGrid, CtrlZAndCtrlRRestoreFormulasValuesAndNames) {
  TypeInto(1, 1, "2");
  TypeInto(2, 1, "=A1*3");
  TypeInto(1, 2, "=A1+A2");
  ASSERT_TRUE(grid.SetRangeName("TWO", CGXRange(1, 1)));
  TypeInto(3, 2, "=TWO*10");
  // Edit texts and shown values of the top-left block, and the name's range.
  auto state = [&] {
    // Recalculates first, so that the snapshot does not depend on which values a step happened to
    // bring up to date.
    grid.Recalc(TRUE);
    std::string s;
    for (ROWCOL r = 1; r <= 6; r++)
      for (ROWCOL c = 1; c <= 3; c++)
        s += Edit(Sheet(), r, c) + "|" + Shown(r, c) + ";";
    CGXRange range;
    if (Sheet().GetRangeName("TWO", range))
      s += "TWO=" + std::to_string(range.top) + "," + std::to_string(range.left);
    return s;
  };
  struct Step {
    const char* what;
    std::function<BOOL()> act;
  } steps[] = {
      {"typing", [&] {
         TypeInto(1, 1, "4");
         return TRUE;
       }},
      {"sorting", [&] {
         CGXSortInfoArray keys;
         keys.SetSize(1);
         keys[0].nRC = 1;
         keys[0].sortType = 3;
         keys[0].sortOrder = 1;
         grid.SortRows(CGXRange(1, 1, 3, 3), keys);
         return TRUE;
       }},
      {"inserting rows", [&] { return grid.InsertRows(1, 2); }},
      {"removing rows", [&] { return grid.RemoveRows(1, 2); }},
      {"clearing", [&] { return grid.ClearRange(CGXRange(1, 1, 2, 1), FALSE); }},
      {"copying cells", [&] { return grid.CopyCells(CGXRange(1, 1, 3, 2), 4, 1); }},
      {"moving cells", [&] { return grid.MoveCells(CGXRange(1, 2, 3, 2), 1, 3); }},
      {"deleting the name", [&] { return grid.DeleteRangeName("TWO"); }},
  };
  // Every step is undone and then redone, so its result remains and the next step starts from it.
  // The order therefore matters: the name is deleted last because the earlier snapshots include
  // it.
  for (const Step& step : steps) {
    const std::string before = state();
    ASSERT_TRUE(step.act()) << step.what;
    const std::string after = state();
    // A step that did nothing might record nothing, and Ctrl+Z would then take back the step
    // before it.
    ASSERT_NE(before, after) << step.what;
    grid.SetFocus();
    Chord({VK_CONTROL, 'Z'});
    EXPECT_EQ(state(), before) << step.what;
    Chord({VK_CONTROL, 'R'});
    EXPECT_EQ(state(), after) << step.what;
  }
}

}  // namespace

namespace {

// Removing rows (columns) treats names as references: a name wholly inside the removed band goes and its uses
// become the error literal, one reaching into the band shrinks, one outside moves; Ctrl+Z puts all back.
TEST_F(TypedFormulaGrid, RemovingRowsOrColumnsRemovesOrShrinksTheNamesOverThem) {
  // The test uses six positions along the axis, and the fixture's sheet has only five columns.
  grid.SetColCount(8);
  for (const BOOL bCols : {FALSE, TRUE}) {
    SCOPED_TRACE(bCols ? "columns" : "rows");
    // Both helpers swap row and column for the second pass, so the same positions and expectations
    // serve rows and columns.
    auto cell = [&](ROWCOL along, ROWCOL across) { return bCols ? CGXRange(across, along) : CGXRange(along, across); };
    auto span = [&](ROWCOL first, ROWCOL last) {
      return bCols ? CGXRange(1, first, 1, last) : CGXRange(first, 1, last, 1);
    };
    for (ROWCOL p = 1; p <= 6; p++) {
      const CGXRange at = cell(p, 1);
      Enter(at.top, at.left, std::to_string(p * 10).c_str());
    }
    // Positions after 4 move down by 2 and those inside 3..4 vanish. PARTEND 4..6 keeps 5 and 6,
    // which become 3 and 4, while PARTTOP 2..3 keeps only 2.
    struct Name {
      const char* name;
      ROWCOL first, last;  // along the removed axis, before and after removing 3..4 (0: gone)
      ROWCOL firstAfter, lastAfter;
    } names[] = {
        {"INSIDE", 3, 3, 0, 0},   {"INSIDE2", 3, 4, 0, 0}, {"PARTTOP", 2, 3, 2, 2},
        {"PARTEND", 4, 6, 3, 4},  {"OUTSIDE", 6, 6, 4, 4}, {"SPAN", 1, 6, 1, 4},
    };
    for (const Name& n : names) ASSERT_TRUE(grid.SetRangeName(n.name, span(n.first, n.last)));
    // Both formulas stand before the removed band, so they have the same address before and after
    // the removal.
    const CGXRange usesInside = cell(1, 3), usesOutside = cell(2, 3);
    Enter(usesInside.top, usesInside.left, "=INSIDE+1");
    Enter(usesOutside.top, usesOutside.left, "=OUTSIDE+1");
    auto expectNames = [&](BOOL bAfter) {
      for (const Name& n : names) {
        CGXRange r;
        const ROWCOL first = bAfter ? n.firstAfter : n.first, last = bAfter ? n.lastAfter : n.last;
        // A first position of 0 means that the name must not be found any more.
        ASSERT_EQ(Sheet().GetRangeName(n.name, r), first != 0) << n.name;
        if (first) {
          EXPECT_EQ(r, span(first, last)) << n.name;
        }
      }
    };
    grid.Recalc(TRUE);
    expectNames(FALSE);
    EXPECT_EQ(Shown(usesInside.top, usesInside.left), "31");

    ASSERT_TRUE(bCols ? grid.RemoveCols(3, 4) : grid.RemoveRows(3, 4));
    grid.Recalc(TRUE);
    expectNames(TRUE);
    EXPECT_EQ(Edit(Sheet(), usesInside.top, usesInside.left), "=??+1");
    EXPECT_EQ(Shown(usesInside.top, usesInside.left), "Error!");
    const GX_ENGINE_CELL* pError = Sheet().FindCell(usesInside.top, usesInside.left);
    ASSERT_NE(pError, nullptr);
    EXPECT_EQ(pError->value.error.nCode, 89u);
    EXPECT_EQ(Edit(Sheet(), usesOutside.top, usesOutside.left), "=OUTSIDE+1");
    EXPECT_EQ(Shown(usesOutside.top, usesOutside.left), "61");

    grid.SetFocus();
    Chord({VK_CONTROL, 'Z'});
    grid.Recalc(TRUE);
    expectNames(FALSE);
    EXPECT_EQ(Edit(Sheet(), usesInside.top, usesInside.left), "=INSIDE+1");
    EXPECT_EQ(Shown(usesInside.top, usesInside.left), "31");
    Chord({VK_CONTROL, 'R'});
    grid.Recalc(TRUE);
    expectNames(TRUE);
    EXPECT_EQ(Shown(usesInside.top, usesInside.left), "Error!");
    Chord({VK_CONTROL, 'Z'});
    grid.Recalc(TRUE);
    expectNames(FALSE);
    // The restored name is the one the restored formula reads: changing its cell recomputes the formula.
    const CGXRange inside = cell(3, 1);
    Enter(inside.top, inside.left, "7");
    grid.Recalc(TRUE);
    EXPECT_EQ(Shown(usesInside.top, usesInside.left), "8");
    // Clears cells and names for the pass over columns, then sets the counts again so that it
    // starts from the same size.
    Sheet().DeleteContents();
    Sheet().StoreRowCount(10);
    Sheet().StoreColCount(8);
  }
}

}  // namespace

namespace {

// A style range over formula cells keeps what the engine replaced: Ctrl+Z gives the formulas back, Ctrl+R the
// stored values again.
TEST_F(TypedFormulaGrid, CtrlZAndCtrlRTakeAStyleRangeOverFormulaCellsBackAndForth) {
  struct Case {
    const char* what;
    int nType;
    BOOL bInterior;
  } cases[] = {{"values", gxStoreCell, FALSE},
               {"values and a colour", gxStoreCell, TRUE},
               {"typed input", gxStoreTyped, FALSE}};
  // Each case works in a row of its own, so what an earlier one left behind does not enter its
  // snapshots.
  ROWCOL row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    row++;
    const std::string r = std::to_string(row);
    TypeInto(row, 1, "3");
    TypeInto(row, 2, ("=A" + r + "*2").c_str());
    TypeInto(row, 3, ("=B" + r + "+1").c_str());
    // Edit text, shown value and attached colour of the row's first four cells.
    auto state = [&] {
      grid.Recalc(TRUE);
      std::string s;
      for (ROWCOL col = 1; col <= 4; col++) {
        const GX_ENGINE_CELL* pCell = Sheet().FindCell(row, col);
        s += Edit(Sheet(), row, col) + "|" + Shown(row, col) + "|" +
             (pCell && pCell->pStyle && pCell->pStyle->GetIncludeInterior() ? "coloured" : "") + ";";
      }
      return s;
    };
    const std::string before = state();
    // In row 1 the formulas give 3 * 2 = 6 and 6 + 1 = 7. The fourth cell is empty, so undo also
    // has to remove a cell that the range created.
    EXPECT_EQ(before, "3|3|;=A" + r + "*2|6|;=B" + r + "+1|7|;-||;");
    CGXStyle style;
    style.SetValue("5");
    if (c.bInterior) style.SetInteriorColor(RGB(200, 0, 0));
    ASSERT_TRUE(grid.SetStyleRange(CGXRange(row, 1, row, 4), &style, gxOverride, c.nType));
    const std::string after = state();
    // All three formulas are replaced by the value, so no edit text may still begin with a
    // reference to column A.
    EXPECT_EQ(after.find("=A"), std::string::npos) << after;
    grid.SetFocus();
    Chord({VK_CONTROL, 'Z'});
    EXPECT_EQ(state(), before);
    Chord({VK_CONTROL, 'R'});
    EXPECT_EQ(state(), after);
    // A second undo shows that the redo recorded complete information again.
    Chord({VK_CONTROL, 'Z'});
    EXPECT_EQ(state(), before);
  }
}

}  // namespace

namespace {

// The grid learns from the sheet's pending marks which cells a recalculation changed and repaints those alone; the
// marks go once they are shown.
TEST_F(FormulaGrid, ARecalculationRepaintsTheThreeCellsItChanged) {
  Enter(1, 1, "1");
  Enter(1, 2, "=A1*2");
  Enter(1, 3, "=A1+1");
  Enter(2, 1, "=B1+C1");
  Enter(3, 1, "7");
  Enter(3, 2, "=A3*2");
  grid.Recalc(TRUE);
  platform::headless::PumpUntilIdle();
  // A1 changes in the store and is already shown; the formulas reading it have not followed yet.
  ASSERT_TRUE(Type(Sheet(), 1, 1, "5"));
  // Taking the mark off A1 leaves only the dependants to report. The recalculation is then told
  // where to start, since the store was changed directly and not through the grid.
  Sheet().SetCellUpdatePending(1, 1, FALSE);
  Sheet().AddRecalcRange(CGXRange(1, 1));
  grid.counting = true;
  EXPECT_TRUE(grid.Recalc(TRUE));
  grid.counting = false;
  // The order of the repaints is not part of the check, so the list is sorted. Duplicates remain
  // and would make it differ.
  std::sort(grid.redrawn.begin(), grid.redrawn.end());
  const std::vector<std::pair<ROWCOL, ROWCOL>> three = {{1, 2}, {1, 3}, {2, 1}};
  EXPECT_EQ(grid.redrawn, three);
  EXPECT_EQ(Shown(1, 2), "10");
  EXPECT_EQ(Shown(1, 3), "6");
  EXPECT_EQ(Shown(2, 1), "16");
  // A3 did not change, so B3 keeps 14 and must be missing from the repainted cells.
  EXPECT_EQ(Shown(3, 2), "14");
  for (const auto& cell : three) EXPECT_FALSE(Sheet().IsCellUpdatePending(cell.first, cell.second));
  EXPECT_TRUE(param->m_DrawRanges.IsEmpty());
}

// Replace all ends with a recalculation: a formula reading a replaced cell shows its new result.
TEST_F(FormulaGrid, ReplaceAllRecalculatesTheFormulasReadingTheReplacedCells) {
  Enter(1, 1, "2");
  Enter(1, 2, "=A1*10");
  grid.Recalc(TRUE);
  EXPECT_EQ(Shown(1, 2), "20");
  // Places the current cell on the one to be replaced before the command runs.
  ASSERT_TRUE(grid.StoreCurrentCell(1, 1));
  grid.OnReplaceAll("2", "3", FALSE);
  EXPECT_EQ(Edit(Sheet(), 1, 1), "3");
  // The test asks for no recalculation itself after the replacement, so 30 can only come from the
  // command's own.
  EXPECT_EQ(Shown(1, 2), "30");
}

}  // namespace
