// CGXChild: the root of the small window-less objects a cell control owns inside its cell (buttons, arrows). The
// owner lays them out, draws them and routes mouse and keys to them.
#pragma once
#include "grid/model/base/range.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CDC;
class CGXControl;
class CGXStyle;

class CGXChild {
public:
  explicit CGXChild(CGXControl* pComposite);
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
  virtual void DrawFace(CDC* pDC, BOOL bActive);
  virtual void Invalidate();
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
  virtual BOOL OnMouseOverCell(ROWCOL nRow, ROWCOL nCol, UINT nFlags, int x, int y);
  virtual BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnOwnerBroadcast(DWORD dwArgument);
  virtual void OnOwnerBroadcastNoArg();
  virtual void OnCancelMode();

  CGXControl* m_pComposite;
  CRect m_rect;
  CString m_sText;
  // Bytes of a multi-byte character still waiting for the rest of it.
  BOOL m_bLeadBytePending = FALSE;
  CString m_sLeadBytes;
};

// Dispatches a key message to the target's key handlers (WM_CHAR through GxCombineDbcsChar); FALSE for other
// messages. Shared by cell controls and their children, which have the same handlers.
template <class T>
BOOL GxDispatchKeyMessage(T* target, UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags, BOOL& bPending,
                          CString& sPending);

// Joins the bytes of a multi-byte character typed as several WM_CHAR messages. TRUE while bytes are pending (sText
// empty) or when a whole character is complete (sText holds it); FALSE for a single-byte character.
BOOL GxCombineDbcsChar(UINT nChar, CString& sText, BOOL& bPending, CString& sPending);

template <class T>
BOOL GxDispatchKeyMessage(T* target, UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags, BOOL& bPending,
                          CString& sPending) {
  switch (nMessage) {
    case 0x0100: return target->OnKeyDown(nChar, nRepCnt, nFlags);
    case 0x0101: return target->OnKeyUp(nChar, nRepCnt, nFlags);
    case 0x0102: {
      CString text;
      if (!GxCombineDbcsChar(nChar, text, bPending, sPending)) return target->OnChar(nChar, nRepCnt, nFlags);
      return text.IsEmpty() ? TRUE : target->OnCharText(text, nRepCnt, nFlags);
    }
    case 0x0103: return target->OnDeadChar(nChar, nRepCnt, nFlags);
    case 0x0104: return target->OnSysKeyDown(nChar, nRepCnt, nFlags);
    case 0x0105: return target->OnSysKeyUp(nChar, nRepCnt, nFlags);
    case 0x0106: return target->OnSysChar(nChar, nRepCnt, nFlags);
    case 0x0107: return target->OnSysDeadChar(nChar, nRepCnt, nFlags);
  }
  return FALSE;
}
