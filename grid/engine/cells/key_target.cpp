/*
 * Routes keyboard messages to overridable handlers whose defaults decline the key. Character
 * messages first pass through a joiner that collects UTF-8 bytes in the target's own pending
 * fields, so a sequence can span several calls. A plain byte goes on to the single-character
 * handler, and a finished sequence goes to the text handler as one string.
 */
#include "grid/engine/cells/key_target.h"

CGXKeyTarget::~CGXKeyTarget() = default;

BOOL CGXKeyTarget::OnKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnCharText(const CString&, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnDeadChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnSysKeyDown(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXKeyTarget::OnSysDeadChar(UINT, UINT, UINT) { return FALSE; }

BOOL CGXKeyTarget::DispatchKeyMessage(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nMessage) {
    case 0x0100: return OnKeyDown(nChar, nRepCnt, nFlags);
    case 0x0101: return OnKeyUp(nChar, nRepCnt, nFlags);
    case 0x0102: {
      CString text;
      if (!GxCombineDbcsChar(nChar, text, m_bLeadBytePending, m_sLeadBytes)) return OnChar(nChar, nRepCnt, nFlags);
      // Empty text means the byte was only stored, so the key counts as taken although no handler
      // ran.
      return text.IsEmpty() ? TRUE : OnCharText(text, nRepCnt, nFlags);
    }
    case 0x0103: return OnDeadChar(nChar, nRepCnt, nFlags);
    case 0x0104: return OnSysKeyDown(nChar, nRepCnt, nFlags);
    case 0x0105: return OnSysKeyUp(nChar, nRepCnt, nFlags);
    case 0x0106: return OnSysChar(nChar, nRepCnt, nFlags);
    case 0x0107: return OnSysDeadChar(nChar, nRepCnt, nFlags);
  }
  return FALSE;
}

namespace {

// The length of the UTF-8 sequence a lead byte opens (1 for any other byte).
int SequenceLength(BYTE b) {
  // 0xC0, 0xC1 and 0xF5 to 0xFF cannot open valid UTF-8, so they count as single bytes, like a
  // stray continuation byte.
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
    // The interrupting byte is not lost: a plain one returns FALSE and still reaches OnChar, while
    // a lead byte starts a new sequence.
    if (SequenceLength(b) == 1) return FALSE;
    sPending = CString((char)b);
    bPending = TRUE;
    return TRUE;
  }
  sPending += (char)b;
  // The stored lead byte fixes the length: E2 82 waits at two of three bytes, and AC completes it.
  if (sPending.GetLength() < SequenceLength((BYTE)sPending[0])) return TRUE;
  sText = sPending;
  sPending.Empty();
  bPending = FALSE;
  return TRUE;
}
