// The command factory: makes the undo commands, runs them, and keeps the undo and redo lists, transactions (blocks
// that undo as one) and the undo limit. The lists and options live in the parameter object, so the factory keeps
// no state. A grid without a factory has no undo.
#pragma once
#include "grid/model/base/range.h"
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"

// Forward declarations are enough here because the header names these types only through pointers
// and references. Code that creates, deletes or looks inside one of them needs its full
// definition.
class CCmdUI;
class CDWordArray;
class CGXCommand;
class CGXGridCore;
class CGXProperties;
class CGXStyle;
class CGXStylesMap;
class CObArray;
class CObject;

// Interface between the grid and its undo support. The operations take the grid as a parameter, so
// one call carries all the context it needs. CGXBlockCmd reaches the factory through the grid's
// m_pUndoImp and tests that pointer first, because a grid may have none; then it simply makes no
// reversing block.
class CGXAbstractCommandFactory : public CGXFeatureImp {
public:
  virtual ~CGXAbstractCommandFactory() = default;
  // A null name is accepted: CGXBlockCmd then calls itself "Block". The block owns the commands
  // put into its list and deletes them with itself, so a member must not be deleted elsewhere as
  // well.
  virtual CGXCommand* CreateBlockCmd(LPCTSTR pszName = nullptr) = 0;
  // CGXSetRowHeightCmd keeps the pointer and releases it with delete[], so the heights have to
  // come from new[] and must not be freed by the caller once the command exists.
  virtual CGXCommand* CreateSetRowHeightCmd(ROWCOL nFrom, ROWCOL nTo, int* anHeights) = 0;
  // CGXHideRowsCmd deletes the flags in its destructor, so they must be a heap object given up by
  // the caller.
  virtual CGXCommand* CreateHideRowsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags) = 0;
  virtual CGXCommand* CreateSetDefaultRowHeightCmd(int nHeight) = 0;
  virtual CGXCommand* CreateSetColWidthCmd(ROWCOL nFrom, ROWCOL nTo, int* anWidths) = 0;
  virtual CGXCommand* CreateHideColsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags) = 0;
  virtual CGXCommand* CreateSetDefaultColWidthCmd(int nWidth) = 0;
  virtual CGXCommand* CreateMoveRowsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) = 0;
  virtual CGXCommand* CreateMoveColsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) = 0;
  virtual CGXCommand* CreateRemoveRowsCmd(ROWCOL nFrom, ROWCOL nTo) = 0;
  virtual CGXCommand* CreateRemoveColsCmd(ROWCOL nFrom, ROWCOL nTo) = 0;
  // CGXInsertRowsCmd takes over all three arrays. Its destructor reads pCellsArray as nCount *
  // nColCount cell entries, optionally followed by a list, and pRowsArray as nCount entries with
  // the same optional list. nColCount must therefore be the count the cells were saved with: 2
  // rows of 4 columns put the list at index 8.
  virtual CGXCommand* CreateInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray,
                                          CObArray* pRowsArray, ROWCOL nColCount) = 0;
  // Mirrors the row version with the roles swapped: the cells array counts nCount * nRowCount
  // entries, and pColsArray counts nCount.
  virtual CGXCommand* CreateInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                                          CObArray* pColsArray, ROWCOL nRowCount) = 0;
  virtual CGXCommand* CreateSetCoveredCellsCmd(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) = 0;
  // CGXSetStyleRangeCmd frees pStyles using the height times the width of the range as the number
  // of styles, so the array has to be built for exactly this range. A null array is allowed.
  virtual CGXCommand* CreateSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* pStyles) = 0;
  virtual CGXCommand* CreateSetFrozenRowsCmd(ROWCOL nFrozen, ROWCOL nHeader) = 0;
  virtual CGXCommand* CreateSetFrozenColsCmd(ROWCOL nFrozen, ROWCOL nHeader) = 0;
  // The order array passes to CGXMoveDataRowsCmd, which deletes it. With a null order the command
  // can be made, but its Execute returns FALSE without calling the grid.
  virtual CGXCommand* CreateMoveDataRowsCmd(const CGXRange& range, CDWordArray* pOrder) = 0;
  virtual CGXCommand* CreateMoveDataColsCmd(const CGXRange& range, CDWordArray* pOrder) = 0;
  // The styles map, like the properties and the base style below, is copied by the command's
  // constructor, so the caller keeps its own object and may change it afterwards.
  virtual CGXCommand* CreateChangeStylesMapCmd(const CGXStylesMap& stylesMap) = 0;
  virtual CGXCommand* CreateChangePropertiesCmd(const CGXProperties& properties) = 0;
  virtual CGXCommand* CreateChangeBaseStyleCmd(WORD wStyleId, const CGXStyle& style, LPCTSTR pszDescription) = 0;
  // Execute moves cells to a range that starts at nDestRow, nDestCol and has the size of the given
  // range, whose top left corner is the source. pUndoInfo belongs to the command until Execute
  // hands it to the grid's MoveCells.
  virtual CGXCommand* CreateMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                         CObject* pUndoInfo) = 0;
  // bHadRange decides what Execute does: when it is set the name gets the given range, otherwise
  // the name is deleted and the range is not used.
  virtual CGXCommand* CreateSetRangeNameCmd(LPCTSTR pszName, BOOL bHadRange, const CGXRange& range) = 0;
  virtual CGXCommand* CreateDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range, CObject* pObject) = 0;
  // The data store's undo hooks: recording switch (answers the previous value), take the pending information,
  // apply information, delete the pending information.
  virtual BOOL ForwardToData1(CGXGridCore* pGrid, BOOL bFlag) = 0;
  virtual CObject* ForwardToData2(CGXGridCore* pGrid) = 0;
  virtual BOOL ForwardToData3(CGXGridCore* pGrid, CObject* pInfo, BOOL bFlag1, BOOL bFlag2) = 0;
  virtual void DeleteCoreResult(CGXGridCore* pGrid) = 0;
  // ctCmd tells a command why it runs. For kCmdUndo and kCmdRedo a block collects reversing
  // commands in the opposite list; for kCmdRollback it collects none.
  virtual BOOL ExecuteCommand(CGXCommand* pCmd, CGXGridCore* pGrid, int ctCmd) = 0;
  virtual void AddCommand(CGXGridCore* pGrid, CGXCommand* pCmd, int ctCmd) = 0;
  virtual void RemoveLastCommand(CGXGridCore* pGrid, int ctCmd) = 0;
  virtual BOOL Undo(CGXGridCore* pGrid) = 0;
  virtual BOOL Redo(CGXGridCore* pGrid) = 0;
  virtual void BeginTransaction(CGXGridCore* pGrid, LPCTSTR pszName) = 0;
  virtual void CommitTransaction(CGXGridCore* pGrid) = 0;
  virtual void RollbackTransaction(CGXGridCore* pGrid) = 0;
  // A block holds this back: it raises the grid's m_bBlockCmd while its members run and, if
  // m_bDeferredCell is set by then, asks the grid for a single restore at the end.
  virtual void RestoreCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, BOOL bMakeCurrent) = 0;
  virtual BOOL GetUndoMenuText(CGXGridCore* pGrid, CCmdUI* pCmdUI) = 0;
  virtual BOOL GetRedoMenuText(CGXGridCore* pGrid, CCmdUI* pCmdUI) = 0;
  // Keeps the contents of rows (columns) about to be removed; 0 when the removal is to be abandoned.
  virtual BOOL SaveRowsForUndo(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nRowCount, ROWCOL nColCount,
                               CObArray*& pCellsArray, CObArray*& pRowsArray) = 0;
  // Both arrays are handed back through the reference parameters, so the caller's pointers are
  // overwritten, not the arrays they pointed to before.
  virtual BOOL SaveColsForUndo(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nColCount, ROWCOL nRowCount,
                               CObArray*& pCellsArray, CObArray*& pColsArray) = 0;
};

// Overrides every pure virtual function of the interface. A function added there as pure virtual
// needs an override here too, or this class can no longer be instantiated.
class CGXCommandFactory : public CGXAbstractCommandFactory {
public:
  // A default argument is chosen by the static type of the pointer, not by the object, so this one
  // has to stay equal to the one in the base class.
  CGXCommand* CreateBlockCmd(LPCTSTR pszName = nullptr) override;
  CGXCommand* CreateSetRowHeightCmd(ROWCOL nFrom, ROWCOL nTo, int* anHeights) override;
  CGXCommand* CreateHideRowsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags) override;
  CGXCommand* CreateSetDefaultRowHeightCmd(int nHeight) override;
  CGXCommand* CreateSetColWidthCmd(ROWCOL nFrom, ROWCOL nTo, int* anWidths) override;
  CGXCommand* CreateHideColsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags) override;
  CGXCommand* CreateSetDefaultColWidthCmd(int nWidth) override;
  CGXCommand* CreateMoveRowsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) override;
  CGXCommand* CreateMoveColsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) override;
  CGXCommand* CreateRemoveRowsCmd(ROWCOL nFrom, ROWCOL nTo) override;
  CGXCommand* CreateRemoveColsCmd(ROWCOL nFrom, ROWCOL nTo) override;
  CGXCommand* CreateInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray,
                                  CObArray* pRowsArray, ROWCOL nColCount) override;
  CGXCommand* CreateInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                                  CObArray* pColsArray, ROWCOL nRowCount) override;
  CGXCommand* CreateSetCoveredCellsCmd(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) override;
  CGXCommand* CreateSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* pStyles) override;
  CGXCommand* CreateSetFrozenRowsCmd(ROWCOL nFrozen, ROWCOL nHeader) override;
  CGXCommand* CreateSetFrozenColsCmd(ROWCOL nFrozen, ROWCOL nHeader) override;
  CGXCommand* CreateMoveDataRowsCmd(const CGXRange& range, CDWordArray* pOrder) override;
  CGXCommand* CreateMoveDataColsCmd(const CGXRange& range, CDWordArray* pOrder) override;
  CGXCommand* CreateChangeStylesMapCmd(const CGXStylesMap& stylesMap) override;
  CGXCommand* CreateChangePropertiesCmd(const CGXProperties& properties) override;
  CGXCommand* CreateChangeBaseStyleCmd(WORD wStyleId, const CGXStyle& style, LPCTSTR pszDescription) override;
  CGXCommand* CreateMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                 CObject* pUndoInfo) override;
  CGXCommand* CreateSetRangeNameCmd(LPCTSTR pszName, BOOL bHadRange, const CGXRange& range) override;
  CGXCommand* CreateDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range, CObject* pObject) override;
  BOOL ForwardToData1(CGXGridCore* pGrid, BOOL bFlag) override;
  CObject* ForwardToData2(CGXGridCore* pGrid) override;
  BOOL ForwardToData3(CGXGridCore* pGrid, CObject* pInfo, BOOL bFlag1, BOOL bFlag2) override;
  void DeleteCoreResult(CGXGridCore* pGrid) override;
  BOOL ExecuteCommand(CGXCommand* pCmd, CGXGridCore* pGrid, int ctCmd) override;
  void AddCommand(CGXGridCore* pGrid, CGXCommand* pCmd, int ctCmd) override;
  void RemoveLastCommand(CGXGridCore* pGrid, int ctCmd) override;
  BOOL Undo(CGXGridCore* pGrid) override;
  BOOL Redo(CGXGridCore* pGrid) override;
  void BeginTransaction(CGXGridCore* pGrid, LPCTSTR pszName) override;
  void CommitTransaction(CGXGridCore* pGrid) override;
  void RollbackTransaction(CGXGridCore* pGrid) override;
  void RestoreCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, BOOL bMakeCurrent) override;
  BOOL GetUndoMenuText(CGXGridCore* pGrid, CCmdUI* pCmdUI) override;
  BOOL GetRedoMenuText(CGXGridCore* pGrid, CCmdUI* pCmdUI) override;
  BOOL SaveRowsForUndo(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nRowCount, ROWCOL nColCount,
                       CObArray*& pCellsArray, CObArray*& pRowsArray) override;
  BOOL SaveColsForUndo(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nColCount, ROWCOL nRowCount,
                       CObArray*& pCellsArray, CObArray*& pColsArray) override;
};
