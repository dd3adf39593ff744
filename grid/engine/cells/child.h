// CGXChild: the root of the small window-less objects a cell control owns inside its cell (buttons, arrows). The
// owner lays them out, draws them and routes mouse and keys to them.
#pragma once
#include "grid/engine/cells/key_target.h"
#include "grid/model/base/range.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CDC;
class CGXControl;
class CGXStyle;

class CGXChild : public CGXKeyTarget {
public:
  explicit CGXChild(CGXControl* pComposite);
  // Virtual because CGXControl deletes its children through this base type.
  virtual ~CGXChild();
  CGXChild(const CGXChild&) = delete;
  CGXChild& operator=(const CGXChild&) = delete;

  virtual void SetRect(const RECT& rect);
  virtual RECT& GetRect(RECT& rect) const;
  virtual BOOL HitTest(int x, int y) const;
  virtual BOOL HasFocus() const;
  virtual void SetText(LPCTSTR pszText);
  virtual CString& GetText(CString& sText) const;
  virtual void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style);
  // The default Draw calls this without the style; override Draw instead when the look depends on
  // it.
  virtual void DrawFace(CDC* pDC, BOOL bActive);
  virtual void Invalidate();
  // Reaches the focus child even when the mouse is outside its rectangle, unlike OnMouseOverCell,
  // which goes to children under the mouse.
  virtual BOOL OnMouseMove(UINT nFlags, int x, int y);
  virtual BOOL OnLButtonDown(UINT nFlags, int x, int y);
  virtual BOOL OnLButtonUp(UINT nFlags, int x, int y);
  virtual BOOL OnLButtonDblClk(UINT nFlags, int x, int y);
  virtual BOOL OnMButtonDown(UINT nFlags, int x, int y);
  virtual BOOL OnMButtonUp(UINT nFlags, int x, int y);
  virtual BOOL OnMButtonDblClk(UINT nFlags, int x, int y);
  virtual BOOL OnRButtonDown(UINT nFlags, int x, int y);
  virtual BOOL OnRButtonUp(UINT nFlags, int x, int y);
  virtual BOOL OnRButtonDblClk(UINT nFlags, int x, int y);
  // TRUE ends the owner's search; FALSE lets the next child under the point have its turn.
  virtual BOOL OnMouseOverCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags, int x, int y);
  virtual BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnOwnerBroadcast(DWORD dwArgument);
  virtual void OnOwnerBroadcastNoArg();
  virtual void OnCancelMode();

  // Not owned. HasFocus and Invalidate accept null here.
  CGXControl* m_pComposite;
  // In the grid window's coordinates, as Invalidate passes it on unchanged. It belongs to the cell
  // laid out last.
  CRect m_rect;
  CString m_sText;
};
