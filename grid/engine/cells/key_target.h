// CGXKeyTarget: the key handlers that cell controls and the children inside their cells share, and the dispatch of
// a key message to them. Every handler answers FALSE (key not taken) unless a derived class takes the key.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CGXKeyTarget {
public:
  virtual ~CGXKeyTarget();

  virtual BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // A whole multi-byte character typed as several WM_CHAR messages.
  virtual BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnSysDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);

  // Bytes of a multi-byte character still waiting for the rest of it.
  BOOL m_bLeadBytePending = FALSE;
  CString m_sLeadBytes;

protected:
  // Calls the handler of a key message (WM_CHAR joined through GxCombineDbcsChar); FALSE for other messages.
  BOOL DispatchKeyMessage(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags);
};

// Joins the bytes of a multi-byte character typed as several WM_CHAR messages. TRUE while bytes are pending (sText
// empty) or when a whole character is complete (sText holds it); FALSE for a single-byte character.
BOOL GxCombineDbcsChar(UINT nChar, CString& sText, BOOL& bPending, CString& sPending);
