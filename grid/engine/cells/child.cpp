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
BOOL CGXChild::HitTest(int x, int y) const { return ::PtInRect(&m_rect, CPoint(x, y)); }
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
  return GxDispatchKeyMessage(this, nMessage, nChar, nRepCnt, nFlags, m_bLeadBytePending, m_sLeadBytes);
}

BOOL CGXChild::OnKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnCharText(const CString&, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnDeadChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnSysKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXChild::OnSysDeadChar(UINT, UINT, UINT) { return FALSE; }
void CGXChild::OnOwnerBroadcast(DWORD) {}
void CGXChild::OnOwnerBroadcastNoArg() {}
void CGXChild::OnCancelMode() {}

namespace {

// The length of the UTF-8 sequence a lead byte opens (1 for any other byte).
int SequenceLength(BYTE b) {
  if (b >= 0xC2 && b <= 0xDF) return 2;
  if (b >= 0xE0 && b <= 0xEF) return 3;
  if (b >= 0xF0 && b <= 0xF4) return 4;
  return 1;
}

}  // namespace

BOOL GxCombineDbcsChar(UINT nChar, CString& sText, BOOL& bPending, CString& sPending) {
  const BYTE b = (BYTE)nChar;
  sText.Empty();
  if (!bPending) {
    if (SequenceLength(b) == 1) return FALSE;
    sPending = CString((char)b);
    bPending = TRUE;
    return TRUE;
  }
  // A byte that cannot continue the sequence drops the pending bytes: no half character is ever stored.
  if ((b & 0xC0) != 0x80) {
    bPending = FALSE;
    sPending.Empty();
    if (SequenceLength(b) == 1) return FALSE;
    sPending = CString((char)b);
    bPending = TRUE;
    return TRUE;
  }
  sPending += (char)b;
  if (sPending.GetLength() < SequenceLength((BYTE)sPending[0])) return TRUE;
  sText = sPending;
  sPending.Empty();
  bPending = FALSE;
  return TRUE;
}
