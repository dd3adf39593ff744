// The grid views of the three statistics pages. Each shows the selected groups and agents of a grid result: two
// name columns, then one block of 11 columns per value (ten narrow columns that draw a horizontal chart bar with
// coloured cells, then the value's text), a total row "ACD", and changed values in blue.
#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/ui/reports/page_report.h"
#include "acdclient/ui/reports/report_csv.h"
#include "acdclient/ui/reports/report_print.h"
#include "acdclient/ui/reports/report_sort.h"
#include "grid/engine/view/grid_view.h"
#include "platform/base/screen_scale.h"
#include "platform/time/ole_date_time.h"

// Column titles of the value blocks, one table per page.
extern CString AcdStatusColumnTitles[6];
extern CString AcdStatsColumnTitles[5];
extern CString AcdCallStatsColumnTitles[8];

class CAcdGridView : public CGXGridView {
  DECLARE_DYNCREATE(CAcdGridView)
public:
  CAcdGridView();
  ~CAcdGridView() override;

  // Fits the value blocks' text columns to the window width; empty here, each page overrides it.
  virtual void FitColumns(int width);
  // Column count, frozen and header cells, block widths and titles; empty here, each page overrides it.
  virtual void SetTitles();

  void OnInitialUpdate() override;
  // Draws the blocks the last refresh changed one by one when they are all the window has to repaint; then the
  // focus cue.
  void OnDraw(CDC* pDC) override;
  // Uncovers every covered range, removes the data rows when asked, sets the titles again and repaints.
  void ClearGrid(BOOL bRemoveRows);
  // The arrow keys scroll the grid by one row first; then the engine handles the key as usual. Ctrl+Shift+Right and
  // Ctrl+Shift+Left click the next and the previous column's header, Ctrl+Shift+Space the sorted one's again.
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  // A click on a header cell sorts the rows by its column (see ClickHeader).
  BOOL OnLButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point) override;

  // Sorting by a column (0 the names, 1 + i value block i): a click sorts ascending, again descending, a third time
  // as read; the last result is shown again at once, and each refresh keeps the order. The header shows it, and the
  // settings keep it for the page's next start.
  void ClickHeader(int column);
  // The sort keys' step (also View > Sort): 1 the next column's header, -1 the previous one's, round from the names
  // to the last block; 0 the sorted column's header again. The first step starts at the names or the last block.
  void StepSort(int step);
  const AcdReportSort& GetSort() const { return m_sort; }
  // The sort column of a grid column (-1 for none).
  int SortColumnOf(ROWCOL nCol) const;

  // Row kinds: 0 a top-level item, 1 a child item, 2 the total row of the server.
  enum { KindTop = 0, KindChild = 1, KindTotal = 2 };
  static int RowKind(const CString& first, const CString& second);
  // Bar columns for a value against the maximum of its row kind: 0 without bars, for 0, a negative value or one
  // that rounds to 0; at most 10.
  static int BarLength(float value, float maximum, BOOL bChartBars);
  // The text column width that FitColumns computes for a window width (integer arithmetic).
  int FittedTextWidth(int width) const;

  ROWCOL GetFirstDataRow() const { return m_nFirstDataRow; }
  // Whether rows of the last result are still to be written (they follow in slices, one a message).
  bool IsFilling() const { return m_fill != nullptr; }
  // The timer whose messages write the slices after the first: timers come after input and paint, so the window
  // takes clicks and keys and shows the rows written so far between slices.
  static constexpr UINT_PTR kFillTimer = 0xACD2;
  // Writes the next slice of the fill under way; the timer goes with the last one.
  void ContinueFill();
  // The most cells one message writes (a test runs small pages in several slices).
  void SetSliceCells(size_t cells) { m_nSliceCells = std::max<size_t>(cells, 1); }
  // The work of the fills since the view was made: data rows written, the cells those rows walked, and the changes
  // they made to the rows shown (style and value ranges, blocks covered and uncovered). Counted, it tells what a
  // refresh costs however busy the machine is.
  struct FillWork {
    size_t rows = 0, cells = 0, writes = 0;
  };
  const FillWork& GetFillWork() const { return m_work; }
  // Updates the document passed on from its other views: a write of theirs replayed on this grid's cells.
  size_t GetUpdatesHeard() const { return m_nUpdatesHeard; }
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  int GetBlockCount() const { return m_nBlocks; }
  // The titles the header shows without the sort mark: the page's, and value block i's.
  const CString& GetPageTitle() const { return m_strPageTitle; }
  // The answer the page shows, in the order shown, taken whole now.
  AcdPageReport GetReport() const;
  // The page as it shows: its titles, then per row the top-level name (a child's parent, "ACD" for the totals row),
  // the child's name and each block's text, in the order shown (of the result, not read back from the cells).
  AcdReportTable GetShownTable() const { return GetReport().Table(); }
  // What the page prints above its grid: title, server, period, time of the figures.
  AcdReportHeading GetHeading() const { return GetReport().Heading(); }
  // Print... and Print Preview of the page, with its heading. A hidden grid of the page's class prints it: it takes
  // the answer the page shows when the job starts (after the print dialog's OK) and keeps it to the job's end, laid
  // out for the paper, while the page goes on with the polls.
  void PrintReport();
  void PreviewReport();
  // The line the page shows under its titles while it has no rows: that it reads the figures (empty: none).
  void SetReadingLine(const CString& line);
  const CString& GetReadingLine() const { return m_strReading; }
  // Whether the page shows figures, and when the last of them came.
  bool HasFigures() const { return m_bHaveResult; }
  const COleDateTime& GetFiguresTime() const { return m_figuresTime; }
  CString GetBlockTitle(int i) const { return m_pTitles && i >= 0 && i < m_nBlocks ? m_pTitles[i] : CString(); }
  int GetTextColWidth() const { return m_nTextColWidth; }
  int GetFittedWidth() const { return m_nFittedWidth; }
  // First column of value block i.
  static ROWCOL BlockColumn(int i) { return 2 + 11 * (ROWCOL)i; }
  // The data rows' cells and blocks come from the rows shown, the header rows' from the grid's store.
  BOOL GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt = gxApplyNew, int nType = gxStoreCell) override;
  BOOL GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) override;
  void ExpandRangeToCoveredCells(CGXRange& range) override;

protected:
  // What tells the three pages apart.
  struct PageLayout {
    const char* pageTitle;
    int blocks;
    const CString* titles;
    ROWCOL headerRows;
    int minTextChars;
  };
  void SetTitlesOf(const PageLayout& layout);
  void FitColumnsOf(int width, int minTextChars);
  // The widths of every block's bar and text columns.
  void SetBlockWidths(UINT flags);
  // What a refresh leaves to repaint: the whole window, or the blocks of the cells that changed, the rows that came
  // (from rowsFrom on; 0 when none came) and, when rows went, the area below the last row.
  struct Repaint {
    bool all = false;
    bool rowsGone = false;
    ROWCOL rowsFrom = 0;
    std::vector<CGXRange> cells;
  };
  // Starts writing a result: the rows come and go and the first slice of rows is written; FillSlice writes the
  // others, one slice a message.
  Repaint Fill(const AcdGridResult& result);
  Repaint FillSlice();
  void InvalidateRepaint(const Repaint& repaint);
  void SetText(ROWCOL nRow, ROWCOL nCol, const CString& text);
  // A column's title with the mark of its order when the rows are sorted by it.
  CString MarkedTitle(const CString& title, int column) const;
  // The totals row, when it is the first data row, stays in view with the header rows; true when that changed.
  bool FreezeTotalRow(bool bTotalFirst);
  // After a refresh wrote its first slice: scroll bars, repaint, the timer of the slices that follow.
  void AfterWrite(ROWCOL rowsBefore, const Repaint& repaint);
  void Cover(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol);

  // What a refresh leaves in one cell of a data row: its value and the styles laid over it, in order (a code of
  // the Style... bits; 0 when not known). A refresh compares its cells with those the grid shows and repaints only
  // the cells that differ.
  enum : BYTE {
    StyleRowMask = 0x03,  // row style of kind (value - 1)
    StyleBar = 0x04,
    StyleValueText = 0x08,
    StyleChildKind = 0x10,  // the bar or value-text style of kind 1
    StyleChanged = 0x20,
    StyleHeader = 0x40,
  };
  struct ShownCell {
    CString value;
    // False in the last column of a row whose old value a refresh leaves in place (it writes only up to the
    // column before, unless a value text starts there).
    bool written = true;
    BYTE styles = 0;
  };
  // The data rows as the grid shows them, stored by chunks of rows that come as rows are written: a heap block a
  // row leaves the allocator, on a page of many rows, so many free blocks that each new one costs more, and one
  // block for all rows makes the first message of a fill pay for every row. The grid stores nothing of its own for
  // these rows: it takes their cells from here as it draws (GetStyleRowCol, GetCoveredCellsRowCol). A cell is its
  // style code and, when it shows a value, the number of the row's text that holds it: a page's styles are the few
  // compositions of its codes, and a row shows a handful of texts across dozens of cells.
  struct ShownRows {
    // Known; there but not known; inserted and not written since. The last two show no value and no style.
    enum : BYTE { RowKnown, RowUnknown, RowInserted };
    static constexpr size_t kChunkRows = 64;
    size_t width = 0;  // cells a row
    size_t room = 0;   // blocks a row holds at most
    size_t texts = 0;  // texts a row holds at most: its names, a value a block and one left in the last column
    std::vector<BYTE> state;
    std::vector<BYTE> blockCount;
    // Each row's style codes and text numbers (0 none, k the row's text k - 1), its texts, and its blocks within the
    // row, sorted, at the start of its room.
    std::vector<std::unique_ptr<BYTE[]>> codeChunks;
    std::vector<std::unique_ptr<BYTE[]>> slotChunks;
    std::vector<std::unique_ptr<CString[]>> textChunks;
    std::vector<std::unique_ptr<CGXRange[]>> blockChunks;
    // The blocks over several rows (the name cell of a run), sorted.
    std::vector<CGXRange> spans;

    ShownRows() = default;
    ShownRows(ROWCOL nCols, int nBlocks)
        : width(nCols + 1), room(1 + 2 * (size_t)std::max(nBlocks, 0)), texts(3 + (size_t)std::max(nBlocks, 0)) {}
    size_t Rows() const { return state.size(); }
    void Resize(size_t rows, BYTE newState);
    // Row i's codes, text numbers, texts and blocks, its chunk made when it has none yet.
    BYTE* Codes(size_t i);
    BYTE* Slots(size_t i);
    CString* Texts(size_t i);
    CGXRange* Blocks(size_t i);
    // Row i's blocks, null when it has none.
    const CGXRange* FindBlocks(size_t i) const;
    // The value cell c of known row i shows (empty when none).
    const CString& Value(size_t i, ROWCOL c) const;
    // Row i as laid out in cells (values moved out of them).
    void Store(size_t i, ShownCell* cells, const CGXRange* blocks, size_t count);
  };
  // A result as a fill keeps it until each of its rows is laid out and written: per row the kind and the two name
  // cells' values, per value block its text, bar length and changed flag. The texts lie end to end in one buffer:
  // taking a page of many rows copies them in a few large blocks, not a string each, in the message that takes it.
  struct Layout {
    size_t blocks = 0;
    std::vector<BYTE> kinds;
    std::vector<BYTE> cellCounts;
    std::string chars;
    // Where each text ends in chars: per row its two names, then one per value block.
    std::vector<uint32_t> ends;
    std::vector<BYTE> bars;
    std::vector<BYTE> changed;
    std::vector<CGXRange> spans;
    size_t Rows() const { return kinds.size(); }
    size_t Stride() const { return 2 + blocks; }
    // Text k of row i: 0 and 1 the names, 2 + b the text of value block b.
    std::string_view Text(size_t i, size_t k) const {
      const size_t at = i * Stride() + k;
      const size_t from = at ? ends[at - 1] : 0;
      return std::string_view(chars).substr(from, ends[at] - from);
    }
  };
  // The layout of a result's rows.
  void TakeRows(const AcdGridResult& result, Layout& layout, const std::vector<size_t>& order) const;
  // The cells and covered blocks of data row i, as the refresh lays them out.
  void LayOutRow(const Layout& layout, size_t i, ROWCOL nCols, ShownCell* cells, CGXRange* blocks, size_t& count) const;
  // Writes data row i of the fill under way (cells, values and blocks that differ from those shown) and records it as
  // shown; returns the cells it walked.
  size_t WriteRow(size_t i, std::vector<CGXRange>& dirty);

  // The composition of a code's styles, made once.
  const CGXStyle& ComposedStyle(BYTE styles);

  // A focus change repaints the focus cue's strip; mouse messages go to the tips of covered names too.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Only the name columns' right border is dragged (in the title rows); the names keep the width the drag gave
  // them, and the value blocks fit what is left.
  BOOL CanResizeCol(ROWCOL nCol) override;
  // A column border that no drag moves (all but the names'; the blocks' bars put one every few pixels) is part of
  // its cell: a press there is a click on the title, which sorts, not the start of a resize the column refuses.
  int HitTest(CPoint point, ROWCOL* pRow = nullptr, ROWCOL* pCol = nullptr, RECT* pRect = nullptr) override;
  BOOL OnStartTrackColWidth(ROWCOL nCol) override;
  void OnEndUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize) override;
  // A top-level row's name that its two covered columns cut: the whole name as a tip over it.
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnFilePrintReport();
  // A printing grid: takes its page's report, lays it out for the paper and prints the heading; then goes.
  CAcdGridView* MakeReportPrinter();
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void PrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
  void OnPrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo) override;
  // The application's printer (Page Setup's, the last print's) as this grid's.
  void TakeAppPrinter();
  afx_msg LRESULT OnAcdRefresh(WPARAM wParam, LPARAM lParam);

  ROWCOL m_nFirstDataRow = 1;
  ROWCOL m_nFirstValueCol = 2;
  CGXStyle m_styleValueText[2];
  CGXStyle m_styleBar[2];
  // Row kind 0, row kind 1, total row.
  CGXStyle m_styleRow[3];
  CGXStyle m_styleHeader;
  CGXStyle m_styleChanged;
  int m_nBarCols = 10;
  // Widths on the classic screen, grown with the screen's scale.
  int m_nBarColWidth = platform::ScaleToScreen(4);
  int m_nTextColWidth = platform::ScaleToScreen(80);
  int m_nNameColWidth = platform::ScaleToScreen(60);
  // What a drag of the names' border added to the second name column (negative: took away).
  int m_nNameColExtra = 0;
  int m_nBlocks = 0;
  int m_nFittedWidth = 0;
  // The titles the header shows: the page's and each block's.
  CString m_strPageTitle;
  const CString* m_pTitles = nullptr;
  AcdReportSort m_sort;
  // The order the settings keep was read (at the first titles).
  bool m_bSortLoaded = false;
  // A printing grid: its page (null once the page is gone), and the report it prints; a page's printing grids that
  // are still there (each goes after its job).
  bool m_bPrinter = false;
  CAcdGridView* m_pReportSource = nullptr;
  std::unique_ptr<AcdReportPrint> m_print;
  std::vector<CAcdGridView*> m_printers;
  // The last result shown, sorted again when a header is clicked.
  AcdGridResult m_lastResult;
  bool m_bHaveResult = false;
  COleDateTime m_figuresTime;
  // The data rows as the grid shows them, also in the middle of a fill; not valid after ClearGrid.
  ShownRows m_shown;
  // A fill under way: the rows it lays out and the next row to write. Written a slice at a time (at most
  // m_nSliceCells cells and about kSliceTime a message) so that a page of many rows leaves the window's thread free
  // between slices; a new result or a clear takes its place.
  struct PendingFill {
    Layout next;
    size_t row = 0;
    // Row i as laid out.
    std::vector<ShownCell> cells;
    std::vector<CGXRange> blocks;
    // A row's blocks that go and come.
    std::vector<CGXRange> gone, added;
  };
  std::unique_ptr<PendingFill> m_fill;
  FillWork m_work;
  size_t m_nUpdatesHeard = 0;
  bool m_bFillTimer = false;
  size_t m_nSliceCells;
  bool m_bShownValid = false;
  ROWCOL m_nShownCols = 0;
  std::unique_ptr<CGXStyle> m_composed[0x80];
  // The blocks refreshes invalidated since the last paint, and whether this paint draws them one by one.
  std::vector<CRect> m_repaintRects;
  bool m_bDrawRects = false;
  CString m_strReading;
  // Where the reading line is drawn: under the titles, a few rows high.
  CRect ReadingRect();

  DECLARE_MESSAGE_MAP()
};

class CAcdStatusGridView : public CAcdGridView {
  DECLARE_DYNCREATE(CAcdStatusGridView)
public:
  CAcdStatusGridView();
  void FitColumns(int width) override;
  void SetTitles() override;
};

class CAcdStatsGridView : public CAcdGridView {
  DECLARE_DYNCREATE(CAcdStatsGridView)
public:
  CAcdStatsGridView();
  void FitColumns(int width) override;
  void SetTitles() override;
};

class CAcdCallStatsGridView : public CAcdGridView {
  DECLARE_DYNCREATE(CAcdCallStatsGridView)
public:
  CAcdCallStatsGridView();
  void FitColumns(int width) override;
  void SetTitles() override;
};
