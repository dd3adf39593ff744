// CGXOlePreview: the cell control of cells holding an embedded OLE object (user attribute 52794, a byte-array
// variant). It draws as static text with a hot-spot button at the right; the button opens the object, Delete
// clears it and the clipboard operations copy, cut and paste it, each through the viewer the grid supplies (only a
// CGXBrowserGrid does). The object reaches the cell's value when the control stores.
#pragma once
#include "grid/controls/ole/viewer_manager.h"
#include "grid/controls/static_control.h"

class CGXHotSpotButton;
class CGXOleViewer;

class CGXOlePreview : public CGXStatic {
public:
  // pObject goes to the viewer manager, which deletes it; null gives it a new empty object.
  CGXOlePreview(CGXGridCore* pGrid, CObject* pObject);
  ~CGXOlePreview() override;

  static const GX_CONTROL_CLASS classCGXOlePreview;
  const GX_CONTROL_CLASS* GetControlClass() const override;

  // The cached style holds attribute 52794 as a byte-array variant.
  virtual BOOL HoldsObject();
  // Raises the grid's current-cell-change flag, drops the focus window's pending keys, scrolls the current cell
  // into view; the focus window.
  virtual HWND FlushKeyInput();
  // Gives the window the focus again (when it still exists) and lowers the current-cell-change flag.
  virtual void RestoreFocus(HWND hWnd);
  // Puts back the pop-up flag saved when an object was opened (once; nothing when none is saved).
  virtual void RestorePopupFlag();
  // Saves the application-wide pop-up flag and raises it; while one is saved, a second call keeps the first.
  virtual void SavePopupFlag();
  // Message 20206; an active viewer's object comes forward again.
  virtual void ShowObjectBusy();
  // The viewer for the current cell: null unless the grid is a CGXBrowserGrid.
  virtual CGXOleViewer* GetViewer();

  void ShowInCell(BOOL bShow) override { m_bShown = bShow; }
  BOOL IsShownInCell() override { return m_bShown; }
  void SetModify(BOOL bModified) override { m_bModified = bModified; }
  BOOL GetModify() override { return m_bModified; }
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  BOOL NotifyCancelRequest() override;
  BOOL NotifyLeftCell(ROWCOL nNewRow, ROWCOL nNewCol) override;
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL Copy() override;
  BOOL Paste() override;
  BOOL Cut() override;
  // FALSE while a viewer is active; else whether the viewer or the cell holds an object.
  BOOL IsActive() override;
  BOOL CanCut() override;
  BOOL CanPaste() override;
  void OnChildButtonClicked(CGXChild* pChild) override;

  CGXOleViewer* m_pActiveViewer = nullptr;
  CGXViewerManager* m_pViewerManager = nullptr;
  BOOL m_bModified = FALSE;
  BOOL m_bShown = FALSE;
  DWORD m_nSavedPopupLock = 0;
  BOOL m_bPopupLockSaved = FALSE;
  CGXHotSpotButton* m_pButton = nullptr;

private:
  // Delete: the cell's object cleared through the viewer and stored.
  void ClearObject();
  // Copy and cut: the data to the OLE clipboard; FALSE after showing the system's text and nMessage.
  BOOL ToClipboard(IDataObject* pData, UINT nMessage);
};
