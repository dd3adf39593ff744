/*
 * Checks that a change made in one splitter pane reaches the other pane of the same document as a
 * hint object and is replayed there without being sent on. The recording view notes the hint codes
 * that arrive and the operations that run in it, then lets the base class do the real work of
 * those operations. The tests act on the upper pane and read the records of the lower one. Both
 * records grow until they are cleared, so a test that measures several steps clears them in
 * between. The last test needs no window and looks at a new hint object alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/engine/view/grid_update_hint_imp.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/param/grid_hint.h"
#include "grid/model/state/library_state.h"

namespace {

// A view that records the operations hints replay in it, with their create-hint argument.
class CHintView : public CTestGridView {
  // The splitter creates its panes from the run-time class handed to Open, so the view has to
  // support creation by class.
  DECLARE_DYNCREATE(CHintView)
public:
  // Recorded before the base call, so the operation a hint asked for stands ahead of whatever the
  // base class calls in turn. The tests depend on this order when they read replays.front().
  void RedrawGrid(UINT flags, BOOL bHint) override {
    Record("RedrawGrid", bHint);
    CTestGridView::RedrawGrid(flags, bHint);
  }
  // The corners are logged as top, left, bottom, right. A redraw of merged cells is expected to
  // end up here too, under the same text.
  void RedrawRange(ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2, UINT flags, BOOL bHint) override {
    Record("RedrawRange " + std::to_string(r1) + "," + std::to_string(c1) + "," + std::to_string(r2) + "," +
               std::to_string(c2),
           bHint);
    CTestGridView::RedrawRange(r1, c1, r2, c2, flags, bHint);
  }
  // The old heights are left out of the record; the test passes null for them.
  void UpdateChangedRowHeights(ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags, BOOL bHint) override {
    Record("RowHeights " + std::to_string(nFrom) + "-" + std::to_string(nTo), bHint);
    CTestGridView::UpdateChangedRowHeights(nFrom, nTo, anOld, flags, bHint);
  }
  void UpdateChangedColWidths(ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags, BOOL bHint) override {
    Record("ColWidths " + std::to_string(nFrom) + "-" + std::to_string(nTo), bHint);
    CTestGridView::UpdateChangedColWidths(nFrom, nTo, anOld, flags, bHint);
  }
  // Logs the new zoom, whereas OnZoomChanged below logs the old one, so the numbers in the two
  // entries mean different things.
  BOOL SetZoom(int nZoom, BOOL bHint) override {
    Record("SetZoom " + std::to_string(nZoom), bHint);
    return CTestGridView::SetZoom(nZoom, bHint);
  }
  void OnZoomChanged(int nOldZoom, UINT flags, BOOL bHint) override {
    Record("OnZoomChanged " + std::to_string(nOldZoom), bHint);
    CTestGridView::OnZoomChanged(nOldZoom, flags, bHint);
  }
  void OnStylesMapChanged(UINT flags, BOOL bHint) override {
    Record("OnStylesMapChanged", bHint);
    CTestGridView::OnStylesMapChanged(flags, bHint);
  }
  // The WORD is promoted to int by to_string, so the id appears as a number and not as a
  // character.
  void OnBaseStyleChanged(WORD wStyleId, UINT flags, BOOL bHint) override {
    Record("OnBaseStyleChanged " + std::to_string(wStyleId), bHint);
    CTestGridView::OnBaseStyleChanged(wStyleId, flags, bHint);
  }
  LRESULT OnNameChange(LPARAM lArgument, BOOL bHint) override {
    Record("OnNameChange " + std::to_string(lArgument), bHint);
    return CTestGridView::OnNameChange(lArgument, bHint);
  }
  // Row and count are joined by a plus: two rows inserted at row 5 give "InsertRows 5+2". The
  // tests search for "+hint", which this cannot match.
  void UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bHint) override {
    Record("InsertRows " + std::to_string(nRow) + "+" + std::to_string(nCount), bHint);
    CTestGridView::UpdateInsertRows(nRow, nCount, flags, bHint);
  }
  void UpdateChangedRowCount(ROWCOL nOldRows, UINT flags, BOOL bHint) override {
    Record("RowCount " + std::to_string(nOldRows), bHint);
    CTestGridView::UpdateChangedRowCount(nOldRows, flags, bHint);
  }
  // Just the top left corner goes into the record, which is enough for the single cell the test
  // changes.
  void UpdateStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mt, int nType, UINT flags,
                        BOOL bHint) override {
    Record("UpdateStyleRange " + std::to_string(range.top) + "," + std::to_string(range.left), bHint);
    CTestGridView::UpdateStyleRange(range, pStyle, mt, nType, flags, bHint);
  }
  void OnReadOnlyChanged(BOOL bOld, BOOL bHint) override {
    Record("OnReadOnlyChanged " + std::to_string(bOld), bHint);
    CTestGridView::OnReadOnlyChanged(bOld, bHint);
  }
  // This operation has no create-hint argument, so FALSE is recorded and the entry carries no
  // suffix. RedrawSelectionChanges below does the same.
  void InvertChangedCells(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) override {
    Record("InvertChangedCells " + std::to_string(nTop) + "," + std::to_string(nLeft) + "," + std::to_string(nBottom) +
               "," + std::to_string(nRight),
           FALSE);
    CTestGridView::InvertChangedCells(pos, nTop, nLeft, nBottom, nRight);
  }
  void RedrawSelectionChanges(const CGXRange& range, const CGXRangeList& oldList) override {
    Record("RedrawSelectionChanges " + std::to_string(range.top) + "," + std::to_string(range.left), FALSE);
    CTestGridView::RedrawSelectionChanges(range, oldList);
  }
  // Answers from the test's own flag without asking the base class, so a test can make this pane
  // refuse to end editing. Nothing is recorded.
  BOOL EndEditing(BOOL, UINT, BOOL) override { return valid; }
  // The code is noted on arrival, before the base class decides whether the hint concerns this
  // view. A hint can therefore show up in hints with nothing in replays. Other update objects, and
  // a null one, fail the cast and are not noted.
  void OnGridUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override {
    if (auto* hint = dynamic_cast<CGXGridHint*>(pHint)) hints.push_back(hint->m_id);
    CTestGridView::OnGridUpdate(pSender, lHint, pHint);
  }
  // The suffix marks an operation that was told to create a hint of its own. A replay must not
  // have it, or the change would be sent round again.
  void Record(const std::string& what, BOOL bHint) { replays.push_back(what + (bHint ? " +hint" : "")); }

  BOOL valid = TRUE;
  // Operations run in this view, whether a test called them directly or a hint replayed them.
  std::vector<std::string> replays;
  std::vector<UINT> hints;
};
IMPLEMENT_DYNCREATE(CHintView, CTestGridView)

// Remembers the names the sheet tabs were given.
class CNameHook : public CGXAbstractWindowNameHook {
public:
  // Calls that do not set a name are left out, so the size of the list is the number of names
  // given.
  void SetWindowName(CWnd* pWnd, LPCTSTR pszName, BOOL bSet) override {
    if (bSet) names.emplace_back(pWnd, pszName);
  }
  BOOL GetWindowName(CString&, CWnd*, LPARAM) override { return FALSE; }
  std::vector<std::pair<CWnd*, CString>> names;
};

// Two panes, one above the other: a makes the changes and b listens.
class GridUpdateHint : public GridViewFixture {
protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    // The recording class has to be passed here, because with the default view class the casts
    // below would give null.
    Open(100, 20, CRect(0, 0, 800, 600), RUNTIME_CLASS(CHintView));
    ASSERT_TRUE(frame->m_wndSplitter.SplitRow(250));
    a = dynamic_cast<CHintView*>(Pane(0, 0));
    b = dynamic_cast<CHintView*>(Pane(1, 0));
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->m_pUpdateHintImp, nullptr);
    // Opening and splitting may already have left entries, so the tests start from empty records.
    Clear();
  }
  // Knows just the two panes of the fixture; a test that adds another pane clears that one itself.
  void Clear() {
    a->replays.clear(), b->replays.clear(), a->hints.clear(), b->hints.clear();
  }
  CHintView* a = nullptr;
  CHintView* b = nullptr;
};

// Each case gives a change to make in a, the code b should receive and the first operation b
// should run for it. For example, HintRowsInserted with row 5 and count 2 must arrive as
// kInsertRows and be replayed as "InsertRows 5+2".
TEST_F(GridUpdateHint, AChangeInOnePaneIsReplayedInTheOtherWithHintsOff) {
  CNameHook hook;
  GXGetLibraryState()->m_pWindowNameHook = &hook;
  doc->m_pParam->m_sString = "Sheet A";
  struct Case {
    UINT code;
    std::function<void(CHintView*)> change;
    // Compared with the first entry; entries that follow from nested calls are checked for the
    // suffix alone.
    std::string replay;
  } cases[] = {
      {CGXGridHint::kRedrawGrid, [](CHintView* v) { v->RedrawGrid(kUpdateInvalidate, TRUE); }, "RedrawGrid"},
      {CGXGridHint::kRedrawRange, [](CHintView* v) { v->RedrawRange(2, 3, 4, 5, kUpdateInvalidate, TRUE); },
       "RedrawRange 2,3,4,5"},
      {CGXGridHint::kRowHeights,
       [](CHintView* v) { v->UpdateChangedRowHeights(3, 6, nullptr, kUpdateInvalidate, TRUE); }, "RowHeights 3-6"},
      {CGXGridHint::kColWidths, [](CHintView* v) { v->UpdateChangedColWidths(2, 2, nullptr, kUpdateInvalidate, TRUE); },
       "ColWidths 2-2"},
      {CGXGridHint::kRowCount,
       [](CHintView* v) { v->m_pUpdateHintImp->HintRowCountChanged(v, 100, kUpdateInvalidate); }, "RowCount 100"},
      {CGXGridHint::kInsertRows,
       [](CHintView* v) { v->m_pUpdateHintImp->HintRowsInserted(v, 5, 2, kUpdateInvalidate); }, "InsertRows 5+2"},
      {CGXGridHint::kZoomChanged, [](CHintView* v) { v->OnZoomChanged(150, kUpdateInvalidate, TRUE); },
       "OnZoomChanged 150"},
      {CGXGridHint::kSetZoom, [](CHintView* v) { v->SetZoom(120, TRUE); }, "SetZoom 120"},
      {CGXGridHint::kRecalc, [](CHintView* v) { v->m_pUpdateHintImp->HintRecalc(v, kUpdateInvalidate); }, "RedrawGrid"},
      {CGXGridHint::kStylesMap, [](CHintView* v) { v->OnStylesMapChanged(kUpdateInvalidate, TRUE); },
       "OnStylesMapChanged"},
      {CGXGridHint::kBaseStyle, [](CHintView* v) { v->OnBaseStyleChanged(7, kUpdateInvalidate, TRUE); },
       "OnBaseStyleChanged 7"},
      {CGXGridHint::kNameChanged, [](CHintView* v) { v->OnNameChange(3, TRUE); }, "OnNameChange 3"},
      {CGXGridHint::kStyleRange, [](CHintView* v) { v->SetValueRange(CGXRange(2, 3), "x"); }, "UpdateStyleRange 2,3"},
      {CGXGridHint::kReadOnly, [](CHintView* v) { v->SetReadOnlyEx(TRUE); }, "OnReadOnlyChanged 0"},
      {CGXGridHint::kSelectRange, [](CHintView* v) { v->m_pUpdateHintImp->HintSelectRange(v, 0, 1, 2, 3, 4); },
       "InvertChangedCells 1,2,3,4"},
      {CGXGridHint::kSelectionRange,
       [](CHintView* v) {
         // The hint carries the address of this local list, so the replay has to be finished
         // before the lambda returns. It is, as the records are read without pumping messages
         // first.
         CGXRangeList old;
         v->m_pUpdateHintImp->HintSelectionRange(v, CGXRange(3, 4), (DWORD_PTR)&old);
       },
       "RedrawSelectionChanges 3,4"},
      {CGXGridHint::kMergedCells, [](CHintView* v) { v->RedrawMergedCells(2, 3, 4, 5, kUpdateInvalidate, TRUE); },
       "RedrawRange 2,3,4,5"},
      {CGXGridHint::kSortCols,
       [](CHintView* v) { v->m_pUpdateHintImp->HintSortCols(v, CGXRange().SetCols(2), kUpdateInvalidate); },
       "RedrawGrid"},
  };
  // The cases share the same two panes and their effects remain, so those after the read-only case
  // run on a grid that was set read-only. Keep this in mind when reordering or adding cases.
  for (const Case& c : cases) {
    Clear();
    c.change(a);
    SCOPED_TRACE(c.code);
    // The sender is skipped; the other pane gets the hint once and replays it without passing it on.
    EXPECT_EQ(b->hints, std::vector<UINT>{c.code});
    EXPECT_TRUE(a->hints.empty());
    // Has to be an ASSERT, since front() on an empty vector is undefined.
    ASSERT_FALSE(b->replays.empty());
    EXPECT_EQ(b->replays.front(), c.replay);
    for (const std::string& r : b->replays) EXPECT_EQ(r.find("+hint"), std::string::npos) << r;
  }

  // The sheet name goes to the tab interface with the parameter object's name.
  Clear();
  // One call with b as its window is expected: as with the hints, the sending pane itself is left
  // out.
  a->m_pUpdateHintImp->HintSheetName(a);
  ASSERT_EQ(hook.names.size(), 1u);
  EXPECT_EQ(hook.names[0].first, b);
  EXPECT_EQ(hook.names[0].second, CString("Sheet A"));
  GXGetLibraryState()->m_pWindowNameHook = nullptr;
}

// Equal group words match (0 with 0, 5 with 5), different ones do not (4 with 5), and a sender
// word of 0xFFFFFFFF reaches a listener in group 5.
TEST_F(GridUpdateHint, TheSenderWordChoosesTheGridsThatListen) {
  struct Case {
    DWORD sender, listener;
    bool replayed;
  } cases[] = {{0, 0, true}, {0xFFFFFFFF, 5, true}, {4, 5, false}, {5, 5, true}};
  for (const Case& c : cases) {
    Clear();
    a->m_dwHintGroup = c.sender;
    b->m_dwHintGroup = c.listener;
    a->RedrawGrid(kUpdateInvalidate, TRUE);
    EXPECT_EQ(!b->replays.empty(), c.replayed) << c.sender << " " << c.listener;
  }
  // A grid without the feature object (or with hints off) neither sends nor replays.
  Clear();
  // Both groups go back to 0, a pair shown above to match, so the silence that follows comes from
  // the disabled hints and not from the groups.
  a->m_dwHintGroup = b->m_dwHintGroup = 0;
  // Turned off in the sender alone. That b receives no hint at all shows that nothing was sent,
  // which says more than a missing replay.
  a->m_bHintsEnabled = FALSE;
  a->RedrawGrid(kUpdateInvalidate, TRUE);
  EXPECT_TRUE(b->hints.empty());
}

TEST_F(GridUpdateHint, EndEditingIsTrueOnlyWhenEveryOtherViewEndedIt) {
  CGXAbstractGridUpdateHintImp* imp = a->m_pUpdateHintImp;
  EXPECT_TRUE(imp->HintEndEditing(a, 0, kUpdateInvalidate));
  // b now refuses, and as the one other view it turns the combined answer to FALSE.
  b->valid = FALSE;
  EXPECT_FALSE(imp->HintEndEditing(a, 0, kUpdateInvalidate));
  // Alone on its document, a grid ends editing for nobody else.
  frame->m_wndSplitter.DeleteRow(1);
  // The pane behind b went with its row, so b must not be used from here on.
  platform::headless::PumpUntilIdle();
  // b was still refusing when it was removed, so TRUE shows that it no longer has a say.
  EXPECT_TRUE(imp->HintEndEditing(a, 0, kUpdateInvalidate));
}

// The second argument picks the direction: 1 sends a top-row hint if there is a pane beside, 2 a
// left-column hint if there is one below. The value 3 is tried while there is no pane beside, and
// sends nothing.
TEST_F(GridUpdateHint, SplitterScrollingTargetsThePaneBesideOrBelowOnly) {
  // One column: no top-row hint; the left column goes to the pane below.
  a->m_pUpdateHintImp->HintScrollSplitter(a, 1, kUpdateNone);
  a->m_pUpdateHintImp->HintScrollSplitter(a, 3, kUpdateNone);
  EXPECT_TRUE(b->hints.empty());
  // The calls before this one sent nothing, so the exact comparison works without clearing first.
  a->m_pUpdateHintImp->HintScrollSplitter(a, 2, kUpdateNone);
  EXPECT_EQ(b->hints, std::vector<UINT>{CGXGridHint::kLeftCol});

  ASSERT_TRUE(frame->m_wndSplitter.SplitColumn(300));
  auto* beside = dynamic_cast<CHintView*>(Pane(0, 1));
  ASSERT_NE(beside, nullptr);
  Clear();
  // Clear does not reach this third pane, and its creation may have left hints in it.
  beside->hints.clear();
  a->m_pUpdateHintImp->HintScrollSplitter(a, 1, kUpdateNone);
  // Every pane hears the hint; only the one it names replays it.
  EXPECT_EQ(beside->hints, std::vector<UINT>{CGXGridHint::kTopRow});
  EXPECT_EQ(b->hints, std::vector<UINT>{CGXGridHint::kTopRow});
}

// The code is given as the plain number 24, which pins the value of kEndEditing: renumbering the
// codes makes this test fail.
TEST(GridHintObject, StartsZeroedButItsCodeAndSender) {
  CGXGridHint hint(24, 0xFFFFFFFF);
  EXPECT_EQ(hint.m_id, (UINT)CGXGridHint::kEndEditing);
  EXPECT_EQ(hint.m_dwSender, 0xFFFFFFFFu);
  EXPECT_EQ(hint.m_nRow1 + hint.m_nCol3 + hint.flags, 0u);
  EXPECT_EQ(hint.vptr, nullptr);
  // Hints travel as CObject pointers, so their run-time class has to be known.
  EXPECT_TRUE(hint.IsKindOf(RUNTIME_CLASS(CGXGridHint)));
  EXPECT_STREQ(hint.GetRuntimeClass()->m_lpszClassName, "CGXGridHint");
}

}  // namespace
