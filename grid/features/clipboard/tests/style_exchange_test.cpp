#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "grid/engine/resources/library_text_ids.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/features/clipboard/style_data_exchange_imp.h"
#include "grid/features/clipboard/tests/clipboard_fixture.h"
#include "grid/model/style/brush_pen.h"
#include "grid/model/state/library_state.h"
#include "platform/collections/arrays.h"
#include "platform/dialogs/message_box.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {

class StyleExchange : public ClipboardFixture {
protected:
  // The stored style of a cell (empty when none).
  static CGXStyle Stored(CGXGridCore* g, ROWCOL row, ROWCOL col) {
    CGXStyle s;
    g->GetStyleRowCol(row, col, s, gxCopy, gxStoreCell);
    return s;
  }
  // A red cell with a value under a right-aligned column.
  void Decorate(CGXGridCore* g) {
    CGXStyle red;
    red.SetValue("v").SetInteriorColor(RGB(255, 0, 0));
    g->SetStyleRange(CGXRange(1, 1), &red);
    CGXStyle right;
    right.SetHorizontalAlignment(DT_RIGHT);
    g->SetStyleRange(CGXRange().SetCols(1), &right);
  }
  UINT StylesFormat() const { return GXGetLibraryState()->m_uiClipboardFormat; }
};

TEST_F(StyleExchange, StoredAndEffectiveStylesTravelBetweenGrids) {
  for (BOOL effective : {FALSE, TRUE}) {
    CGXGridWnd* source = MakeGrid(5, 5);
    CGXGridWnd* target = MakeGrid(5, 5);
    Decorate(source);
    source->m_nClipboardFlags = effective ? 0x30 : 0x10;  // styles only
    Select(source, {CGXRange(1, 1, 2, 1)});
    ASSERT_TRUE(source->Copy());
    EXPECT_TRUE(ClipboardText().empty());
    Select(target, {CGXRange(2, 2)});
    ASSERT_TRUE(target->Paste()) << effective;
    const CGXStyle pasted = Stored(target, 2, 2);
    EXPECT_EQ(pasted.GetValue(), "v");
    EXPECT_EQ(pasted.GetInterior().GetColor(), RGB(255, 0, 0));
    // Only the effective style carries what the column's base style gave the cell.
    EXPECT_EQ(pasted.GetIncludeHorizontalAlignment(), effective);
    EXPECT_EQ(Stored(target, 3, 2).GetIncludeValue(), effective);  // an empty cell: no style, or its full one
    EXPECT_EQ(UndoSteps(target), 1);
    EXPECT_EQ(target->m_nExchangeRows, 0u);
    EXPECT_EQ(source->m_nExchangeRows, 2u);
    EXPECT_EQ(source->m_nExchangeCols, 1u);
  }
}

TEST_F(StyleExchange, ABlockTooLargeIsRefusedAfterItsCounts) {
  grid->GetParam()->GetData()->StoreRowCount(32768);
  CGXRangeList list;
  list.AddTail(new CGXRange(1, 1, 32768, 1));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    EXPECT_FALSE(grid->WriteStylesToArchive(ar, list, FALSE));
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), 8u);  // the two counts, nothing after
  EXPECT_EQ(MessageBoxes(GxLibraryText(GX_IDS_BLOCK_TOO_LARGE)), 1);
}

// Resident memory of the process in bytes.
size_t ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = fopen("/proc/self/statm", "r")) {
    if (fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    fclose(f);
  }
  return (size_t)resident * (size_t)sysconf(_SC_PAGESIZE);
}

// The limit is what the machine can make available, page cache included, not the momentarily free memory: a block
// that needs more than the free memory but less than the available one is copied.
TEST_F(StyleExchange, ABlockThatFitsInTheAvailableMemoryIsNotRefused) {
  const ULONGLONG free = (ULONGLONG)sysconf(_SC_AVPHYS_PAGES) * (ULONGLONG)sysconf(_SC_PAGESIZE);
  const ULONGLONG available = GxAvailableMemory();
  if (available < free + free / 8) GTEST_SKIP() << "the page cache holds too little to tell the two apart";
  const ULONGLONG cells = (free + (available - free) / 2) / GxStyleBlockCellBytes();
  ULONGLONG cols = 1;
  while (cols * cols < cells) cols++;
  if (cols >= 0x8000 || cells >= 0x3FFFFFFF) GTEST_SKIP() << "the memory exceeds the format's own limit";
  EXPECT_TRUE(GxStyleBlockFits(cells / cols, cols));
  EXPECT_FALSE(GxStyleBlockFits(cols, cols + available / GxStyleBlockCellBytes() / cols));
}

// Within the format's counts, 32767 x 32767 cells would need 8 GB of pointers before the first style: the copy is
// refused with the clipboard's message before anything is allocated.
TEST_F(StyleExchange, ABlockLargerThanTheMemoryIsRefusedBeforeItsArray) {
  grid->GetParam()->GetData()->StoreRowCount(32767);
  grid->GetParam()->GetData()->StoreColCount(32767);
  CGXRangeList list;
  list.AddTail(new CGXRange(1, 1, 32767, 32767));
  EXPECT_FALSE(GxStyleBlockFits(32767, 32767));
  EXPECT_TRUE(GxStyleBlockFits(100, 100));
  const size_t before = ResidentBytes();
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    EXPECT_FALSE(grid->WriteStylesToArchive(ar, list, FALSE));
    ar.Close();
  }
  EXPECT_LT(ResidentBytes(), before + (64u << 20));
  EXPECT_EQ(file.GetLength(), 8u);
  EXPECT_EQ(MessageBoxes(GxLibraryText(GX_IDS_BLOCK_TOO_LARGE)), 1);
}

TEST_F(StyleExchange, DecliningTheSizeQuestionChangesNothing) {
  CGXGridWnd* target = MakeGrid(5, 5);
  Set(target, 4, 4, "earlier");  // one step in the history
  Set(grid, 1, 1, "a");
  grid->m_nClipboardFlags = 0x10;
  Select(grid, {CGXRange(1, 1, 2, 2)});
  ASSERT_TRUE(grid->Copy());
  target->m_nClipboardFlags = 0x110;
  Select(target, {CGXRange(1, 1, 3, 3)});
  for (int answer : {IDCANCEL, IDOK}) {
    platform::headless::ScriptModalAnswer("MessageBox", answer);
    EXPECT_EQ(target->Paste(), answer == IDOK);
    EXPECT_EQ(MessageBoxes(GxLibraryText(GX_IDS_PASTE_SIZE_DIFFERS)), answer == IDOK ? 2 : 1);
    EXPECT_EQ(Value(target, 1, 1), answer == IDOK ? "a" : "");
    EXPECT_EQ(UndoSteps(target), answer == IDOK ? 2 : 1);
  }
  // A target of the block's size asks nothing.
  Select(target, {CGXRange(2, 2, 3, 3)});
  EXPECT_TRUE(target->Paste());
  EXPECT_EQ(MessageBoxes(), 2);
}

// Writes an archive of the styles format by hand: the counts and an array of n styles (with bShared, one style
// named by every entry).
std::string HandMadeBlock(DWORD rows, DWORD cols, INT_PTR entries, bool bShared = false) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << rows << cols;
    CObArray array;
    CGXStyle shared;
    shared.SetValue("p");
    for (INT_PTR i = 0; i < entries; i++) {
      auto* s = bShared ? &shared : new CGXStyle;
      s->SetValue("p");
      array.Add(s);
    }
    ar.WriteObject(&array);
    ar.Close();
    for (INT_PTR i = 0; i < array.GetSize() && !bShared; i++) delete array.GetAt(i);
  }
  const ULONGLONG n = file.GetLength();
  BYTE* bytes = file.Detach();
  std::string s(reinterpret_cast<char*>(bytes), (size_t)n);
  free(bytes);
  return s;
}

TEST_F(StyleExchange, AnUnsoundBlockIsRefusedWhole) {
  struct Case {
    const char* what;
    std::string block;
    BOOL pasted;
  } cases[] = {
      {"sound 2 x 2", HandMadeBlock(2, 2, 4), TRUE},
      {"fewer entries than cells", HandMadeBlock(2, 2, 3), FALSE},
      {"more entries than cells", HandMadeBlock(1, 2, 3), FALSE},
      {"rows past the writer's limit", HandMadeBlock(0x8000, 1, 1), FALSE},
      {"no cells", HandMadeBlock(0, 5, 0), FALSE},
      {"cut short", HandMadeBlock(2, 2, 4).substr(0, 20), FALSE},
      {"cut inside its last style", HandMadeBlock(2, 2, 4).substr(0, HandMadeBlock(2, 2, 4).size() - 3), FALSE},
      {"one style named twice", HandMadeBlock(1, 2, 2, true), FALSE},
  };
  for (Case& c : cases) {
    CGXGridWnd* g = MakeGrid(5, 5);
    CMemFile file(reinterpret_cast<BYTE*>(c.block.data()), (UINT)c.block.size());
    CArchive ar(&file, CArchive::load);
    EXPECT_EQ(g->PasteStylesFromArchive(ar, CGXRange(1, 1), TRUE), c.pasted) << c.what;
    ar.Abort();
    EXPECT_EQ(Value(g, 1, 1), c.pasted ? "p" : "") << c.what;
    EXPECT_EQ(Value(g, 2, 2), c.pasted ? "p" : "") << c.what;
    EXPECT_EQ(UndoSteps(g), c.pasted ? 1 : 0) << c.what;
  }
}

}  // namespace
