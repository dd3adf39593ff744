// CGXCommand: one recorded change that can be taken back. An engine operation records, after it succeeded, the
// command that reverses it; executing the command calls that operation again with the old state, which records
// the reverse in turn, so undo and redo alternate without end.
#pragma once
#include "grid/engine/command_type.h"
#include "grid/model/base/range.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CGXGridCore;

class CGXCommand : public CObject {
  DECLARE_DYNAMIC(CGXCommand)

public:
  CGXCommand() = default;
  CGXCommand(const CGXCommand&) = delete;
  CGXCommand& operator=(const CGXCommand&) = delete;
  ~CGXCommand() override;

  // ctCmd is a GXCommandType. Nonzero on success.
  virtual BOOL Execute(CGXGridCore* pGrid, int ctCmd) = 0;
  // The text that names the change in menus and status texts.
  virtual CString GetDescription() = 0;

  // The current cell when the command was recorded.
  ROWCOL m_nRow = 0;
  ROWCOL m_nCol = 0;
  BOOL m_bCCell = FALSE;
  // What the cell data store handed over for this change (owned); null for the plain store.
  CObject* m_pDataUndoInfo = nullptr;
};

// The library's description text for a command class: the string resource, loaded once; " " when it is missing.
CString GxCommandDescription(UINT nID);
