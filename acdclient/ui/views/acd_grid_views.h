// The grid views of the three statistics pages. Each shows the selected groups and agents of a grid result: two
// name columns, then one block of 11 columns per value (ten narrow columns that draw a horizontal chart bar with
// coloured cells, then the value's text), a total row "ACD", and changed values in blue.
#pragma once
#include <memory>
#include <vector>

#include "acdclient/engine/acd_query_grid.h"
#include "grid/engine/view/grid_view.h"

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
  // Draws the blocks the last refresh changed one by one when they are all the window has to repaint.
  void OnDraw(CDC* pDC) override;
  // Uncovers every covered range, removes the data rows when asked, sets the titles again and repaints.
  void ClearGrid(BOOL bRemoveRows);
  // The arrow keys scroll the grid by one row first; then the engine handles the key as usual.
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;

  // Row kinds: 0 a top-level item, 1 a child item, 2 the total row of the server.
  enum { KindTop = 0, KindChild = 1, KindTotal = 2 };
  static int RowKind(const CString& first, const CString& second);
  // Bar columns for a value against the maximum of its row kind: 0 without bars, for 0, a negative value or one
  // that rounds to 0; at most 10.
  static int BarLength(float value, float maximum, BOOL bChartBars);
  // The text column width that FitColumns computes for a window width (integer arithmetic).
  int FittedTextWidth(int width) const;

  ROWCOL GetFirstDataRow() const { return m_nFirstDataRow; }
  int GetBlockCount() const { return m_nBlocks; }
  int GetTextColWidth() const { return m_nTextColWidth; }
  int GetFittedWidth() const { return m_nFittedWidth; }
  // First column of value block i.
  static ROWCOL BlockColumn(int i) { return 2 + 11 * (ROWCOL)i; }

protected:
  // What tells the three pages apart.
  struct Layout {
    const char* pageTitle;
    int blocks;
    const CString* titles;
    ROWCOL headerRows;
    int minTextChars;
  };
  void SetTitlesOf(const Layout& layout);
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
  Repaint Fill(const AcdGridResult& result);
  void InvalidateRepaint(const Repaint& repaint);
  void SetText(ROWCOL nRow, ROWCOL nCol, const CString& text);
  void Cover(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol);

  // What a refresh leaves in one cell of a data row: its value and the styles laid over it, in order (a code of
  // the Style... bits; 0 when not known). A refresh compares its cells with those the grid shows and writes and
  // repaints only the cells that differ.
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
  struct ShownRows {
    std::vector<std::vector<ShownCell>> rows;
    std::vector<CGXRange> covered;
  };
  // The cells and covered blocks of the data rows for a result, as the refresh lays them out.
  ShownRows LayOutRows(const AcdGridResult& result, ROWCOL nCols) const;
  // Lays the styles of a code over the range in one step (their composition, made once per code).
  void ApplyStyles(const CGXRange& range, BYTE styles);

  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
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
  int m_nBarColWidth = 4;
  int m_nTextColWidth = 80;
  int m_nNameColWidth = 60;
  int m_nBlocks = 0;
  int m_nFittedWidth = 0;
  // The data rows as the last refresh left them; not valid after ClearGrid.
  ShownRows m_shown;
  bool m_bShownValid = false;
  ROWCOL m_nShownCols = 0;
  std::unique_ptr<CGXStyle> m_composed[0x80];
  // The blocks refreshes invalidated since the last paint, and whether this paint draws them one by one.
  std::vector<CRect> m_repaintRects;
  bool m_bDrawRects = false;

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
