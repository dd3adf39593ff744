// The 25 command classes the command factory makes. Each holds the old state an engine operation replaced and,
// executed, calls that operation with it, the redraw flags 2 and the command type it was given. Owned arrays and
// objects are deleted with the command; every array may be null.
#pragma once
#include "grid/engine/undo/command.h"
#include "grid/model/base/range.h"
#include "platform/collections/lists.h"
#include "platform/text/cstring.h"

// Pointers and references are the only uses of these types here, so forward declarations suffice.
// Deleting through such a pointer needs the full type, so the destructors have to be defined where
// the real headers are included.
class CDWordArray;
class CObArray;
class CGXProperties;
class CGXStyle;
class CGXStylesMap;

// A group of commands that undo as one step (newest first).
class CGXBlockCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXBlockCmd)

public:
  // A null name is allowed and leaves m_sName empty, so the group then has an empty description.
  explicit CGXBlockCmd(LPCTSTR pszName = nullptr);
  ~CGXBlockCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override { return m_sName; }
  // Running from head to tail takes the latest change back first, which matters because a later
  // change can depend on an earlier one: heights set on freshly inserted rows must be restored
  // before those rows go away. The 10 is the list's allocation block size, not a limit on the
  // number of commands.
  CObList m_CommandList{10};  // owned commands, newest at the head
  CString m_sName;
};

// Keeps one height per row because the old heights may differ even though the recorded change gave
// all the rows the same one. Rows 3 to 5 need three entries.
class CGXSetRowHeightCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetRowHeightCmd)

public:
  CGXSetRowHeightCmd(ROWCOL nFrom, ROWCOL nTo, int* anHeights);
  ~CGXSetRowHeightCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromRow, m_nToRow;
  // Has to be released with delete[], and whoever passed it in must not free it.
  int* m_anHeights;  // owned (new[]), one per row
};

// Flags are kept per row because the range may have held both hidden and visible rows. One flag
// for the whole range would hide or show too many of them on undo.
class CGXHideRowsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXHideRowsCmd)

public:
  CGXHideRowsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags);
  ~CGXHideRowsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromRow, m_nToRow;
  CDWordArray* m_pHideFlags;  // owned, one per row
};

class CGXSetDefaultRowHeightCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetDefaultRowHeightCmd)

public:
  explicit CGXSetDefaultRowHeightCmd(int nHeight) : m_nHeight(nHeight) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  // The previous default is a single number, so nothing is owned and no destructor is needed.
  int m_nHeight;
};

class CGXSetColWidthCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetColWidthCmd)

public:
  CGXSetColWidthCmd(ROWCOL nFrom, ROWCOL nTo, int* anWidths);
  ~CGXSetColWidthCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromCol, m_nToCol;
  // Owned in the same way as the row heights: one entry per column from m_nFromCol to m_nToCol,
  // allocated with new[].
  int* m_anWidths;
};

class CGXHideColsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXHideColsCmd)

public:
  CGXHideColsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags);
  ~CGXHideColsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromCol, m_nToCol;
  CDWordArray* m_pHideFlags;
};

class CGXSetDefaultColWidthCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetDefaultColWidthCmd)

public:
  explicit CGXSetDefaultColWidthCmd(int nWidth) : m_nWidth(nWidth) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  int m_nWidth;
};

// A move is undone by another move, so three row numbers are enough and no cell contents are kept.
// They are the arguments of the move still to be made, and so refer to the row numbering at the
// time the command runs.
class CGXMoveRowsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXMoveRowsCmd)

public:
  CGXMoveRowsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) : m_nFromRow(nFrom), m_nToRow(nTo), m_nDestRow(nDest) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromRow, m_nToRow, m_nDestRow;
};

class CGXMoveColsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXMoveColsCmd)

public:
  CGXMoveColsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) : m_nFromCol(nFrom), m_nToCol(nTo), m_nDestCol(nDest) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromCol, m_nToCol, m_nDestCol;
};

// Takes an insertion back. Two rows inserted at row 3 are undone by removing rows 3 to 4, so the
// range is all that has to be kept. The contents need no place here, because they are still in the
// grid until the command runs.
class CGXRemoveRowsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXRemoveRowsCmd)

public:
  CGXRemoveRowsCmd(ROWCOL nFrom, ROWCOL nTo) : m_nFromRow(nFrom), m_nToRow(nTo) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromRow, m_nToRow;
};

class CGXRemoveColsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXRemoveColsCmd)

public:
  CGXRemoveColsCmd(ROWCOL nFrom, ROWCOL nTo) : m_nFromCol(nFrom), m_nToCol(nTo) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFromCol, m_nToCol;
};

// Cell styles row by row (nColCount per row, column 0 first), base styles one per row; an entry past the last
// style may hold the data store's undo information, or a CObList whose objects are deleted with it.
class CGXInsertRowsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXInsertRowsCmd)

public:
  // With nCount 2 and nColCount 5 the cells array holds 10 styles at indexes 0 to 9. Column 2 of
  // the second row is entry 1 * 5 + 2 = 7, and entry 10, if there is one, is the extra object
  // behind the styles.
  CGXInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray, CObArray* pRowsArray,
                   ROWCOL nColCount);
  ~CGXInsertRowsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nRow, m_nCount;
  int* m_anHeights;
  CObArray* m_pCellsArray;
  CObArray* m_pRowsArray;
  // Includes column 0. Without this count the length of the cells array could not tell whether its
  // last entry is a style or the extra object.
  ROWCOL m_nColCount;
};

// The column counterpart of the row insertion: widths and base styles are per inserted column, and
// m_nRowCount takes the part that m_nColCount plays there.
class CGXInsertColsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXInsertColsCmd)

public:
  CGXInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray, CObArray* pColsArray,
                   ROWCOL nRowCount);
  ~CGXInsertColsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nCol, m_nCount;
  int* m_anWidths;
  CObArray* m_pCellsArray;
  CObArray* m_pColsArray;
  ROWCOL m_nRowCount;
};

class CGXSetCoveredCellsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetCoveredCellsCmd)

public:
  CGXSetCoveredCellsCmd(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight)
      : m_nTop(nTop), m_nLeft(nLeft), m_nBottom(nBottom), m_nRight(nRight) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nTop, m_nLeft, m_nBottom, m_nRight;
};

// The old styles of a range, one per cell row by row (null where nothing was stored).
class CGXSetStyleRangeCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetStyleRangeCmd)

public:
  // The range is copied, but pStyles is taken over as it is and freed by the destructor, so the
  // caller must give it up.
  CGXSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* pStyles)
      : m_range(range), m_nType(nType), m_pStyles(pStyles) {}
  ~CGXSetStyleRangeCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CGXRange m_range;
  int m_nType;
  // For a range of 4 rows by 2 columns there are 8 entries, and the third row's second cell is
  // entry 2 * 2 + 1 = 5. A null entry still takes up its place; leaving it out would shift the
  // styles of the cells after it.
  CObArray* m_pStyles;
};

class CGXSetFrozenRowsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetFrozenRowsCmd)

public:
  // Both counts travel together because one engine call changes both, and a single undo has to
  // bring both back.
  CGXSetFrozenRowsCmd(ROWCOL nFrozen, ROWCOL nHeader) : m_nFrozenRows(nFrozen), m_nHeaderRows(nHeader) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFrozenRows, m_nHeaderRows;
};

class CGXSetFrozenColsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetFrozenColsCmd)

public:
  CGXSetFrozenColsCmd(ROWCOL nFrozen, ROWCOL nHeader) : m_nFrozenCols(nFrozen), m_nHeaderCols(nHeader) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  ROWCOL m_nFrozenCols, m_nHeaderCols;
};

// Row (column) offsets from the range's top (left).
class CGXMoveDataRowsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXMoveDataRowsCmd)

public:
  // Offsets are relative, so in a range whose top is row 4 an offset of 2 stands for row 6. They
  // mean nothing without m_range.
  CGXMoveDataRowsCmd(const CGXRange& range, CDWordArray* pOrder) : m_pOrder(pOrder), m_range(range) {}
  ~CGXMoveDataRowsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CDWordArray* m_pOrder;
  CGXRange m_range;
};

class CGXMoveDataColsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXMoveDataColsCmd)

public:
  CGXMoveDataColsCmd(const CGXRange& range, CDWordArray* pOrder) : m_pOrder(pOrder), m_range(range) {}
  ~CGXMoveDataColsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CDWordArray* m_pOrder;
  CGXRange m_range;
};

class CGXChangeStylesMapCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXChangeStylesMapCmd)

public:
  // The argument may be the grid's live map, which ChangeStylesMap overwrites right after the
  // command is made. The old state therefore has to be held apart from it, in m_pStylesMap.
  explicit CGXChangeStylesMapCmd(const CGXStylesMap& stylesMap);
  ~CGXChangeStylesMapCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CGXStylesMap* m_pStylesMap;
};

class CGXChangePropertiesCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXChangePropertiesCmd)

public:
  // The same holds here: ChangeProperties passes the live properties and then assigns over them.
  explicit CGXChangePropertiesCmd(const CGXProperties& properties);
  ~CGXChangePropertiesCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CGXProperties* m_pProperties;
};

class CGXChangeBaseStyleCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXChangeBaseStyleCmd)

public:
  CGXChangeBaseStyleCmd(WORD wStyleId, const CGXStyle& style, LPCTSTR pszDescription);
  ~CGXChangeBaseStyleCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override { return m_sDescription; }
  CGXStyle* m_pStyle;
  // Holds its own characters, so the text passed as pszDescription need not outlive the
  // constructor call.
  CString m_sDescription;
  WORD m_wStyleId;
};

class CGXMoveCellsCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXMoveCellsCmd)

public:
  CGXMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject* pUndoInfo)
      : m_range(range), m_nDestRow(nDestRow), m_nDestCol(nDestCol), m_pUndoInfo(pUndoInfo) {}
  ~CGXMoveCellsCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CGXRange m_range;
  ROWCOL m_nDestRow, m_nDestCol;
  // Once the move has taken the object, this pointer must no longer refer to it, or the destructor
  // would delete it a second time.
  CObject* m_pUndoInfo;  // owned until the move takes it
};

class CGXSetRangeNameCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXSetRangeNameCmd)

public:
  CGXSetRangeNameCmd(LPCTSTR pszName, BOOL bHadRange, const CGXRange& range)
      : m_sName(pszName), m_bHadRange(bHadRange), m_range(range) {}
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CString m_sName;
  // FALSE means the name did not exist before the change. m_range then carries no old value, and
  // undoing means removing the name, not setting it.
  BOOL m_bHadRange;
  CGXRange m_range;
};

class CGXDeleteRangeNameCmd : public CGXCommand {
  DECLARE_DYNAMIC(CGXDeleteRangeNameCmd)

public:
  CGXDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range, CObject* pObject)
      : m_sName(pszName), m_range(range), m_pObject(pObject) {}
  ~CGXDeleteRangeNameCmd() override;
  BOOL Execute(CGXGridCore* pGrid, int ctCmd) override;
  CString GetDescription() override;
  CString m_sName;
  CGXRange m_range;
  // The information the data store handed out when the name was deleted. It belongs to this
  // command, and may be null.
  CObject* m_pObject;
};

// Deletes an owned style array: every entry, and the objects of a CObList entry behind the last style.
void GxDeleteStyleArray(CObArray* pArray, INT_PTR nStyles);
