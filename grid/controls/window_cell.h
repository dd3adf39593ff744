// CGXWindowCell: the base of a cell control that is itself the window laid over the current cell while it is
// edited (an edit, list, combo, rich-text, currency or date-time window). The window part comes first, as the
// window procedure expects; the cell part takes the grid's constructor arguments.
#pragma once
#include "grid/engine/cells/control.h"
#include "platform/window/messages.h"

// The dialog code a cell's window adds to its own: arrows, Tab and characters stay with the cell (the grid moves
// the current cell with them), not with a dialog around the grid.
constexpr LRESULT kCellDlgCode = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;

template <class TWnd, class TCell>
class CGXWindowCell : public TWnd, public TCell {
public:
  using TCell::TCell;

  CWnd* GetWnd() override { return this; }
  // Whether the window is shown over the cell (otherwise the cell draws itself).
  BOOL IsShownInCell() override { return m_bShownInCell; }
  // Shown only while the window exists; the first show reloads the cell's style, which the window takes over.
  void ShowInCell(BOOL bShow) override {
    if (bShow && WindowExists() && !m_bShownInCell) {
      m_bShownInCell = TRUE;
      this->FreeCachedStyle(TRUE);
      this->GetCachedStyle();
    }
    m_bShownInCell = bShow && WindowExists();
  }
  // A window without a modified state of its own keeps the flag here.
  void SetModify(BOOL bModified) override { m_bModified = bModified; }
  BOOL GetModify() override { return m_bModified; }

  BOOL WindowExists() const { return this->m_hWnd != nullptr; }

protected:
  BOOL m_bShownInCell = FALSE;
  BOOL m_bModified = FALSE;
};
