/*
 * Gives a window-less part of a cell its rectangle and text, and declines mouse events by default
 * so that a derived child overrides just those it handles. The owning control sets the rectangle
 * before it draws or hit-tests, and HitTest and Invalidate work on the one set last.
 */
#include "grid/engine/cells/child.h"

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "platform/framework/core/wnd.h"

CGXChild::CGXChild(CGXControl* pComposite) : m_pComposite(pComposite), m_rect(0, 0, 0, 0) {}
CGXChild::~CGXChild() = default;

void CGXChild::SetRect(const RECT& rect) { m_rect = rect; }
RECT& CGXChild::GetRect(RECT& rect) const {
  rect = m_rect;
  return rect;
}
// PtInRect leaves out the right and bottom edges, and the empty rectangle a new child starts with
// is never hit.
BOOL CGXChild::HitTest(int x, int y) const { return ::PtInRect(&m_rect, CPoint(x, y)); }
// Focus is kept in the owner as a single pointer, so two children of one control cannot both have
// it.
BOOL CGXChild::HasFocus() const { return m_pComposite && m_pComposite->GetFocusChild() == this; }
void CGXChild::SetText(LPCTSTR pszText) { m_sText = pszText ? pszText : ""; }
CString& CGXChild::GetText(CString& sText) const {
  sText = m_sText;
  return sText;
}
void CGXChild::Draw(CDC* pDC, BOOL bActive, const CGXStyle&) { DrawFace(pDC, bActive); }
void CGXChild::DrawFace(CDC*, BOOL) {}
void CGXChild::Invalidate() {
  if (m_pComposite && m_pComposite->Grid()) m_pComposite->Grid()->InvalidateGridRect(&m_rect, TRUE);
}
BOOL CGXChild::OnMouseMove(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnLButtonDown(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnLButtonUp(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnLButtonDblClk(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnMButtonDown(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnMButtonUp(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnMButtonDblClk(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnRButtonDown(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnRButtonUp(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnRButtonDblClk(UINT, int, int) { return FALSE; }
BOOL CGXChild::OnMouseOverCell(ROWCOL, ROWCOL, UINT, int, int) { return FALSE; }

BOOL CGXChild::ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  return DispatchKeyMessage(nMessage, nChar, nRepCnt, nFlags);
}

void CGXChild::OnOwnerBroadcast(DWORD) {}
void CGXChild::OnOwnerBroadcastNoArg() {}
void CGXChild::OnCancelMode() {}
