/*
 * Implements an edit window whose content is a formatted amount rather than free text. The window
 * text and the pair m_dAmount and m_bNegative describe the same value, and m_pFormat converts
 * between them. Typing, deleting and pasting build a candidate string and send it as WM_SETTEXT;
 * the handler parses it, stores the amount and writes back the text formatted afresh. The editing
 * methods then compare new text with old to decide on undo, parent notifications and the caret's
 * place. Caret and selection are byte indices into the window text, where a selection of -1, 0
 * means none and 0, -1 means everything.
 */
#include "grid/controls/currency/currency_edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "grid/controls/currency/calculator.h"
#include "grid/controls/popup_lock.h"
#include "grid/model/state/library_state.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/cmenu.h"
#include "platform/window/caret.h"
#include "platform/window/input.h"

IMPLEMENT_DYNAMIC(CGXBCurrencyEdit, CGXBDropEdit)

namespace {

// Compares plain ASCII codes, so the bytes of a multi-byte currency sign never count as digits.
bool IsDigit(TCHAR c) { return c >= '0' && c <= '9'; }

// Counts in the half-open range from..to, cut to the string. The number of digits left of a
// position survives regrouping of thousands, which a plain index does not, so deletion uses it to
// find its place again.
int CountDigits(const CString& s, int from, int to) {
  int n = 0;
  for (int i = std::max(0, from); i < std::min(to, s.GetLength()); i++) n += IsDigit(s[i]);
  return n;
}

// Index of the digit that has n digits before it; -1 when there is none.
int NthDigit(const CString& s, int n) {
  // The short circuit lowers n at digits only. In "$1,234" with n = 2 the digits 1 and 2 use it up
  // and the result is 4, the index of the 3.
  for (int i = 0; i < s.GetLength(); i++)
    if (IsDigit(s[i]) && n-- == 0) return i;
  return -1;
}

// Character steps never split a UTF-8 sequence.
int NextChar(const CString& s, int i) {
  // At the end of the text the index comes back unchanged.
  if (i >= s.GetLength()) return i;
  i++;
  while (i < s.GetLength() && (BYTE(s[i]) & 0xC0) == 0x80) i++;
  return i;
}

int PrevChar(const CString& s, int i) {
  if (i <= 0) return i;
  // Steps back at least one byte, then on over continuation bytes until a lead byte or the start
  // is reached.
  i--;
  while (i > 0 && (BYTE(s[i]) & 0xC0) == 0x80) i--;
  return i;
}

}  // namespace

BOOL GXBRegisterCurrencyEditClass() {
  WNDCLASS wc{};
  // A second call finds the class registered and succeeds without doing anything.
  if (::GetClassInfo(AfxGetInstanceHandle(), "CGXBCurrencyEdit", &wc)) return TRUE;
  // The redraw styles repaint the whole window on a size change, which centred and right-aligned
  // text needs. Without CS_DBLCLKS no WM_LBUTTONDBLCLK would arrive.
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // The procedure is not that of the system edit control, so caret, selection, undo and clipboard
  // are the work of the handlers below.
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = "CGXBCurrencyEdit";
  return AfxRegisterClass(&wc);
}

// Answers the messages of a standard edit control, so callers can treat this window like one.
// EM_UNDO and WM_UNDO share a handler, and the ID_EDIT commands serve the context menu.
BEGIN_MESSAGE_MAP(CGXBCurrencyEdit, CGXBDropEdit)
  ON_MESSAGE(WM_SETTEXT, &CGXBCurrencyEdit::OnSetText)
  ON_WM_GETDLGCODE()
  ON_MESSAGE(WM_SETFONT, &CGXBCurrencyEdit::OnSetFont)
  ON_MESSAGE(WM_GETFONT, &CGXBCurrencyEdit::OnGetFont)
  ON_MESSAGE(EM_GETSEL, &CGXBCurrencyEdit::OnGetSel)
  ON_MESSAGE(EM_SETSEL, &CGXBCurrencyEdit::OnSetSelMsg)
  ON_MESSAGE(EM_CANUNDO, &CGXBCurrencyEdit::OnCanUndo)
  ON_MESSAGE(EM_UNDO, &CGXBCurrencyEdit::OnUndoMsg)
  ON_MESSAGE(WM_UNDO, &CGXBCurrencyEdit::OnUndoMsg)
  ON_MESSAGE(EM_EMPTYUNDOBUFFER, &CGXBCurrencyEdit::OnEmptyUndo)
  ON_MESSAGE(EM_SETREADONLY, &CGXBCurrencyEdit::OnSetReadOnly)
  ON_MESSAGE(EM_SETMARGINS, &CGXBCurrencyEdit::OnSetMargins)
  ON_MESSAGE(WM_CUT, &CGXBCurrencyEdit::OnCut)
  ON_MESSAGE(WM_COPY, &CGXBCurrencyEdit::OnCopyMsg)
  ON_MESSAGE(WM_PASTE, &CGXBCurrencyEdit::OnPasteMsg)
  ON_COMMAND(ID_EDIT_UNDO, &CGXBCurrencyEdit::OnEditUndo)
  ON_COMMAND(ID_EDIT_CUT, &CGXBCurrencyEdit::OnEditCut)
  ON_COMMAND(ID_EDIT_COPY, &CGXBCurrencyEdit::OnEditCopy)
  ON_COMMAND(ID_EDIT_PASTE, &CGXBCurrencyEdit::OnEditPaste)
  ON_COMMAND(ID_EDIT_CLEAR, &CGXBCurrencyEdit::OnEditClear)
  ON_COMMAND(ID_EDIT_SELECT_ALL, &CGXBCurrencyEdit::OnEditSelectAll)
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_CHAR()
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONUP()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CGXBCurrencyEdit::CGXBCurrencyEdit() : m_pFormat(new Format(TRUE)) {}

CGXBCurrencyEdit::~CGXBCurrencyEdit() {
  // The window must go first, while m_pFormat still exists for handlers that run during its
  // destruction.
  if (m_hWnd) DestroyWindow();
  delete m_pFormat;
}

// ---- value and format -------------------------------------------------------------------------------------------

void CGXBCurrencyEdit::SetFormat(const Format& format) {
  if (*m_pFormat == format) return;
  *m_pFormat = format;
  // Formats from the stored amount and not from the window text, which is still written in the old
  // format and might not parse under the new one.
  if (m_hWnd) SetAmount(m_dAmount, m_bNegative, TRUE);
}

void CGXBCurrencyEdit::GetFormat(Format& format) const { format = *m_pFormat; }

void CGXBCurrencyEdit::SetAmount(double dAmount, BOOL bNegative, BOOL bRedraw) {
  // Infinity and NaN become 0. The magnitude and the sign are kept apart, so a zero can carry a
  // minus sign until digits are typed.
  m_dAmount = std::isfinite(dAmount) ? std::fabs(dAmount) : 0.0;
  m_bNegative = bNegative;
  // Without a window only the two fields are set.
  if (!m_hWnd) return;
  CString text;
  m_pFormat->FormatValue(m_dAmount, text, m_bNegative);
  // Must bypass parsing: a parsing WM_SETTEXT calls SetAmount again and the two would recurse
  // without end.
  SetWindowTextNoParse(text);
  if (bRedraw) Invalidate(FALSE);
}

void CGXBCurrencyEdit::SetValue(double dValue, BOOL bRedraw) { SetAmount(std::fabs(dValue), dValue < 0, bRedraw); }

// A zero with the sign set yields -0.0, which compares equal to 0 and not as less than it.
void CGXBCurrencyEdit::GetValue(double& dValue) const { dValue = m_bNegative ? -m_dAmount : m_dAmount; }

void CGXBCurrencyEdit::SetWindowTextNoParse(LPCTSTR lpszText) {
  // The previous flag is put back rather than TRUE, so a nested call does not switch parsing on
  // again for its caller.
  const BOOL old = m_bParseOnSetText;
  m_bParseOnSetText = FALSE;
  SendMessage(WM_SETTEXT, 0, (LPARAM)(lpszText ? lpszText : ""));
  m_bParseOnSetText = old;
}

LRESULT CGXBCurrencyEdit::OnSetText(WPARAM, LPARAM lParam) {
  // Text from outside is parsed first. If that fails, the amount and the window text stay as they
  // were and the sender gets FALSE. If it succeeds, SetAmount sends a second WM_SETTEXT with
  // parsing off, which takes the path below.
  if (m_bParseOnSetText) {
    double amount = 0;
    BOOL negative = FALSE;
    if (!m_pFormat->ParseValue((LPCTSTR)lParam, amount, negative)) return FALSE;
    SetAmount(amount, negative, TRUE);
    return TRUE;
  }
  // Passes the message on to the default procedure, which stores the text in the window.
  const LRESULT result = Default();
  Invalidate(FALSE);
  return result;
}

CString CGXBCurrencyEdit::Text() const {
  CString s;
  if (m_hWnd) GetWindowText(s);
  return s;
}

void CGXBCurrencyEdit::SetAlignment(int nAlign) {
  // 1 centres, 2 aligns right and other values align left. ES_LEFT is 0, so left alignment is the
  // absence of both other bits and ModifyStyle has to remove them.
  const DWORD bits = nAlign == 1 ? ES_CENTER : nAlign == 2 ? ES_RIGHT : ES_LEFT;
  if (m_hWnd) {
    ModifyStyle(ES_CENTER | ES_RIGHT, bits);
    Invalidate(FALSE);
  }
}

void CGXBCurrencyEdit::Notify(UINT nCode) {
  if (!m_hWnd) return;
  // Packs the control ID and the code as a standard control does. The message is sent and not
  // posted, so the parent's handler runs before the edit goes on, and may call back into it.
  if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), nCode), (LPARAM)m_hWnd);
}

// ---- caret and selection ----------------------------------------------------------------------------------------

CRect CGXBCurrencyEdit::TextRect(CDC* pDC, const CString& strText) {
  // Caret placing, hit testing and painting share this rectangle, so they agree only if the caller
  // has selected the control's font into the DC first. With a client width of 100, no margins and
  // a text 40 wide, centred text starts at 30, and right-aligned text at 59 if the border is 1.
  // Right-aligned text wider than the window gets a negative left edge, so its beginning is cut
  // off.
  CRect client;
  GetClientRect(&client);
  client.left += m_nLeftMargin;
  client.right -= m_nRightMargin;
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const int width = pDC->GetTextExtent(strText).cx;
  const int top = ::GetSystemMetrics(SM_CYBORDER);
  CRect r(0, top, width, top + tm.tmHeight);
  const DWORD style = GetStyle();
  if (style & ES_RIGHT) r.OffsetRect(client.right - ::GetSystemMetrics(SM_CXBORDER) - width, 0);
  else if (style & ES_CENTER) r.OffsetRect(client.left + (client.Width() - width) / 2, 0);
  else r.OffsetRect(client.left + ::GetSystemMetrics(SM_CXBORDER), 0);
  return r;
}

void CGXBCurrencyEdit::SetCaretPos(int nIndex, BOOL bExtend) {
  const CString text = Text();
  // bExtend marks a move by key or mouse: it extends the selection while Shift is down or the
  // mouse is dragging, and drops it otherwise. With bExtend FALSE the selection is left alone.
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) || m_bMouseSelecting;
  // The arrow keys pass -1 at either end of the text. The caret then stays, but a move without
  // Shift still drops the selection.
  if (nIndex < 0 || nIndex > text.GetLength()) {
    if (bExtend && !shift) m_nSelStart = -1, m_nSelEnd = 0;
    return;
  }
  if (bExtend) {
    if (shift) {
      // The start of the selection is the fixed anchor and the end follows the caret. With the
      // caret at 3 and nothing selected, Shift+Left twice gives 3, 2 and then 3, 1, so the start
      // can be greater than the end; NormalizedSel puts them in order.
      int from = m_nSelStart, to = m_nSelEnd;
      if (!HasSelection()) from = m_nCaret;
      else if (from == 0 && to == -1) from = 0;
      m_nSelStart = from;
      m_nSelEnd = nIndex;
    } else {
      m_nSelStart = -1, m_nSelEnd = 0;
    }
  }
  m_nCaret = nIndex;
  // The system caret belongs to the window with the focus, so without it only the index is
  // updated.
  if (m_hWnd && ::GetFocus() == m_hWnd) {
    CClientDC dc(this);
    HGDIOBJ old = m_hFont ? dc.SelectObject((HGDIOBJ)m_hFont) : nullptr;
    const CRect r = TextRect(&dc, text);
    const int x = r.left + dc.GetTextExtent(text.Left(nIndex)).cx;
    if (old) dc.SelectObject(old);
    ::SetCaretPos(x, r.top);
  }
}

void CGXBCurrencyEdit::NormalizedSel(int& nFrom, int& nTo) const {
  const int len = Text().GetLength();
  // The select-all marker has to be caught before the clamping below, which would turn 0, -1 into
  // the empty range 0, 0.
  if (m_nSelStart == 0 && m_nSelEnd == -1) {
    nFrom = 0, nTo = len;
    return;
  }
  nFrom = std::clamp(std::min(m_nSelStart, m_nSelEnd), 0, len);
  nTo = std::clamp(std::max(m_nSelStart, m_nSelEnd), 0, len);
}

// Accepts the two markers or a pair of positions within the text, in either order. A pair out of
// range returns FALSE and changes nothing.
BOOL CGXBCurrencyEdit::SetSel(int nStart, int nEnd) {
  const int len = Text().GetLength();
  if (nStart == -1 && nEnd == 0) {
    m_nSelStart = -1, m_nSelEnd = 0;
  } else if (nStart == 0 && nEnd == -1) {
    // Kept as a marker and not as a length, so it still means the whole text after the text has
    // changed.
    m_nSelStart = 0, m_nSelEnd = -1;
    SetCaretPos(len, FALSE);
  } else {
    if (nStart < 0 || nStart > len || nEnd < 0 || nEnd > len) return FALSE;
    m_nSelStart = nStart, m_nSelEnd = nEnd;
    SetCaretPos(nEnd, FALSE);
  }
  if (m_hWnd) Invalidate(FALSE);
  return TRUE;
}

BOOL CGXBCurrencyEdit::SelectionCoversNumber(const CString& strText) const {
  if (!HasSelection()) return FALSE;
  int first = -1, last = -1;
  // With no number in the text there is nothing left to preserve, so a selection of anything
  // counts as covering it.
  if (!m_pFormat->FindNumberSpan(strText, first, last)) return TRUE;
  int from = 0, to = 0;
  NormalizedSel(from, to);
  // last is inclusive but to is exclusive. For a number at 1..5 the selection has to reach from 1
  // or less to 6 or more.
  return from <= first && to >= last + 1;
}

void CGXBCurrencyEdit::CreateEditCaret(int nIndex) {
  if (!m_hWnd) return;
  CClientDC dc(this);
  HGDIOBJ old = m_hFont ? dc.SelectObject((HGDIOBJ)m_hFont) : nullptr;
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // Takes the font out of the DC before the DC goes away. The caret is then created, placed and
  // shown in that order, since a new caret is hidden and has no position yet.
  if (old) dc.SelectObject(old);
  ::CreateCaret(m_hWnd, nullptr, ::GetSystemMetrics(SM_CXBORDER), tm.tmHeight);
  SetCaretPos(nIndex, FALSE);
  ::ShowCaret(m_hWnd);
}

void CGXBCurrencyEdit::DestroyEditCaret() {
  // Only the selection is dropped. m_nCaret stays and OnSetFocus hands it to CreateEditCaret.
  m_nSelStart = -1, m_nSelEnd = 0;
  ::DestroyCaret();
}

int CGXBCurrencyEdit::CharFromPoint(CPoint point) {
  const CString text = Text();
  CClientDC dc(this);
  HGDIOBJ old = m_hFont ? dc.SelectObject((HGDIOBJ)m_hFont) : nullptr;
  const CRect r = TextRect(&dc, text);
  // The default is the end of the text, for a point right of the last character's middle.
  int index = text.GetLength();
  for (int i = 0; i < text.GetLength(); i = NextChar(text, i)) {
    const int left = dc.GetTextExtent(text.Left(i)).cx, right = dc.GetTextExtent(text.Left(NextChar(text, i))).cx;
    // Picks the gap nearest to the point by testing each character's middle. For a character drawn
    // from 10 to 18 the middle is 14: a click at 12 lands before it, one at 15 goes on to the
    // next.
    if (r.left + (left + right) / 2 > point.x) {
      index = i;
      break;
    }
  }
  if (old) dc.SelectObject(old);
  return index;
}

// ---- editing ----------------------------------------------------------------------------------------------------

void CGXBCurrencyEdit::AdjustCaretForInsert(const CString& strText) {
  int first = -1, last = -1;
  if (!m_pFormat->FindNumberSpan(strText, first, last)) return;
  // The position right behind the last digit still belongs to the number.
  if (m_nCaret >= first && m_nCaret <= last + 1) return;
  // A caret in the prefix or suffix moves to the end of the integer part. In "$12.50" with the
  // caret at 0 the number starts at 1 and the separator is 2 further on, so the caret goes to 3
  // and a typed 7 gives "$127.50". When m_nMaxIntegerDigits is 0 it goes behind the separator
  // instead.
  const int dec = m_pFormat->FindDecimalSeparator(strText.Mid(first, last - first + 1));
  if (dec < 0) m_nCaret = last + 1;
  else m_nCaret = first + dec + (m_pFormat->m_nMaxIntegerDigits == 0 ? 1 : 0);
}

BOOL CGXBCurrencyEdit::SetCandidate(const CString& strCandidate, const CString& strOld) {
  // Holds back drawing while the text is set and formatted again. Callers invalidate the window
  // themselves afterwards.
  SendMessage(WM_SETREDRAW, FALSE);
  SendMessage(WM_SETTEXT, 0, (LPARAM)(LPCTSTR)strCandidate);
  SendMessage(WM_SETREDRAW, TRUE);
  // Reports whether anything visible came of it: a candidate that fails to parse, or that formats
  // to the old text, gives FALSE.
  return Text() != strOld;
}

void CGXBCurrencyEdit::ReplaceSelection(LPCTSTR lpszText, CString& strResult) {
  const CString text = Text();
  // Without a selection both ends are the caret, which makes this a plain insertion. Only
  // strResult is written; the window is not touched.
  int from = m_nCaret, to = m_nCaret;
  if (HasSelection()) NormalizedSel(from, to);
  from = std::clamp(from, 0, text.GetLength());
  to = std::clamp(to, from, text.GetLength());
  strResult = text.Left(from) + (lpszText ? lpszText : "") + text.Mid(to);
}

// Builds the candidate in one of four ways: over a selection, in the integer part, over fraction
// digits, or behind the fraction. SetCandidate then has it formatted, and the caret is worked out
// from the new text.
void CGXBCurrencyEdit::InsertText(LPCTSTR lpszText) {
  if (IsReadOnly() || !lpszText || !m_hWnd) return;
  const CString str(lpszText), old = Text();
  // Taken before AdjustCaretForInsert moves the caret, so that undo returns to where the user had
  // it.
  const int oldCaret = m_nCaret;
  if (!HasSelection()) AdjustCaretForInsert(old);
  int first = -1, last = -1;
  const BOOL hasNumber = m_pFormat->FindNumberSpan(old, first, last);
  int decRel = hasNumber ? m_pFormat->FindDecimalSeparator(old.Mid(first, last - first + 1)) : -1;
  // The separator's position is relative to the number; adding first makes it an index into the
  // whole text.
  const int dec = decRel < 0 ? -1 : first + decRel;
  const bool hadSelection = HasSelection();
  const bool coveredNumber = hadSelection && SelectionCoversNumber(old);
  int selFrom = 0, selTo = 0;
  if (hadSelection) NormalizedSel(selFrom, selTo);

  int caret = m_nCaret;
  // A caret directly before the separator still belongs to the integer part, so digits typed there
  // extend it.
  bool integerPart = dec < 0 || caret <= dec;
  if (m_bOverwrite && !hadSelection && integerPart && caret < old.GetLength() &&
      (old[caret] == m_pFormat->m_cDecimalSeparator ||
       (m_pFormat->m_cThousandSeparator && old[caret] == m_pFormat->m_cThousandSeparator))) {
    // Overwriting must not replace a separator, so the caret steps over it. After a decimal
    // separator the digit belongs to the fraction, which is why integerPart is computed again.
    caret++;
    integerPart = dec < 0 || caret <= dec;
  }
  CString candidate;
  int caretInCandidate = caret;
  bool fraction = false;
  if (hadSelection) {
    ReplaceSelection(str, candidate);
  } else if (integerPart) {
    // Overwriting removes a single character, however long str is. Behind the number's last
    // character it turns into an insertion.
    if (m_bOverwrite && hasNumber && caret <= last)
      candidate = old.Left(caret) + str + old.Mid(caret + 1);
    else
      candidate = old.Left(caret) + str + old.Mid(caret);
    caretInCandidate = caret + str.GetLength();
  } else if (hasNumber && caret <= last) {
    // Fraction digits are replaced even in insert mode: in "12.50" with the caret at 3, typing 7
    // gives "12.70" and the caret moves to 4. The limit of last + 1 keeps a longer text from
    // eating into the suffix.
    fraction = true;
    candidate = old.Left(caret) + str + old.Mid(std::min(caret + str.GetLength(), last + 1));
    caretInCandidate = caret + str.GetLength();
  } else if (m_bFractionShiftIn && hasNumber && dec >= 0) {
    // Behind the last fraction digit, new digits push the old ones out to the left. With two
    // decimal digits, "12.50" and a typed 7 make "507", of which the right two are kept: "12.07".
    fraction = true;
    CString digits = old.Mid(dec + 1, last - dec) + str;
    digits = digits.Right(std::max(0, m_pFormat->m_nDecimalDigits));
    candidate = old.Left(dec + 1) + digits + old.Mid(last + 1);
    caretInCandidate = dec + 1 + digits.GetLength();
  } else {
    // The caret is behind a full fraction and shifting in is off, so nothing is inserted.
    m_nCaret = caret;
    SetCaretPos(m_nCaret, FALSE);
    return;
  }
  const BOOL changed = SetCandidate(candidate, old);
  // Formatting may have added separators or dropped digits, so the positions found in the old text
  // no longer hold.
  const CString now = Text();
  int nFirst = -1, nLast = -1;
  const BOOL nowNumber = m_pFormat->FindNumberSpan(now, nFirst, nLast);
  const int nowDecRel = nowNumber ? m_pFormat->FindDecimalSeparator(now.Mid(nFirst, nLast - nFirst + 1)) : -1;
  const int nowDec = nowDecRel < 0 ? -1 : nFirst + nowDecRel;
  // In the integer part the caret moves by what formatting added. "123.00" with a 4 typed at 3
  // makes the candidate "1234.00" and caret 4; the result "1,234.00" is one longer, so the caret
  // goes to 5, still behind the 4.
  if (!hadSelection) {
    if (fraction) caret = std::min(caretInCandidate, nLast + 1);
    else caret = caretInCandidate + (now.GetLength() - candidate.GetLength());
  } else if (!coveredNumber) {
    // With part of the number replaced, the caret moves by the change in length. Replacing 1..3 of
    // "1234" by 9 gives "194", and the caret goes from 3 to 2, behind the 9.
    caret = std::max(m_nCaret, selFrom) + (now.GetLength() - old.GetLength());
  } else if (nowDec >= 0) {
    // The whole number was replaced, so the caret waits at the end of the integer part and the
    // next digit continues it.
    caret = nowDec + (m_pFormat->m_nMaxIntegerDigits == 0 ? 1 : 0);
  } else {
    caret = nowNumber ? nLast + 1 : now.GetLength();
  }
  // Keeps the caret out of a suffix behind the number.
  if (nowNumber) caret = std::min(caret, nLast + 1);
  caret = std::clamp(caret, 0, now.GetLength());
  if (changed) {
    // Has to come before the selection is cleared, because SaveUndoState copies the selection
    // fields. The old text is passed in since the window already holds the new one.
    SaveUndoState(old, oldCaret);
    Notify(EN_UPDATE);
    m_nSelStart = -1, m_nSelEnd = 0;
  }
  SetCaretPos(caret, FALSE);
  if (changed) {
    Invalidate(FALSE);
    // Sent last, when text, caret and selection agree, because the parent may query them in its
    // handler.
    Notify(EN_CHANGE);
  }
}

void CGXBCurrencyEdit::DoDelete() {
  if (IsReadOnly() || !m_hWnd) return;
  const CString old = Text();
  const bool hadSelection = HasSelection();
  if (!hadSelection && m_nCaret >= old.GetLength()) return;
  int first = -1, last = -1;
  const BOOL hasNumber = m_pFormat->FindNumberSpan(old, first, last);
  const int decRel = hasNumber ? m_pFormat->FindDecimalSeparator(old.Mid(first, last - first + 1)) : -1;
  const int dec = decRel < 0 ? -1 : first + decRel;
  int caret = m_nCaret;
  CString candidate;
  int n = 0;
  bool fractionDigit = false;
  if (hadSelection) {
    int from = 0, to = 0;
    NormalizedSel(from, to);
    // Remembers the place as a count of digits to its left, to be found again after formatting.
    n = CountDigits(old, 0, from);
    candidate = old.Left(from) + old.Mid(to);
  } else {
    while (caret < old.GetLength() && !IsDigit(old[caret])) caret++;
    // The caret skipped separators and other signs to reach the next digit on its right; here
    // there is none.
    if (caret >= old.GetLength()) return;
    n = CountDigits(old, 0, caret);
    // A fraction digit becomes 0 instead of being removed, so the digits after it keep their
    // places. "12.57" with the caret at 3 becomes "12.07"; two digits stand before the place, so
    // NthDigit finds index 3 and the caret goes to 4, behind the zero.
    if (dec >= 0 && caret > dec) {
      fractionDigit = true;
      candidate = old;
      candidate.SetAt(caret, '0');
    } else {
      candidate = old.Left(caret) + old.Mid(caret + 1);
    }
  }
  // A candidate without digits gets a zero, so that there is a number to parse.
  if (CountDigits(candidate, 0, candidate.GetLength()) == 0) candidate += "0";
  const BOOL changed = SetCandidate(candidate, old);
  const CString now = Text();
  int nFirst = -1, nLast = -1;
  const BOOL nowNumber = m_pFormat->FindNumberSpan(now, nFirst, nLast);
  const int nowDecRel = nowNumber ? m_pFormat->FindDecimalSeparator(now.Mid(nFirst, nLast - nFirst + 1)) : -1;
  // m_dAmount already holds the new amount, since SetCandidate had it parsed. At zero the caret
  // goes to the end of the integer part, ready for a new number.
  if (m_dAmount == 0) {
    caret = nowDecRel >= 0 ? nFirst + nowDecRel : (nowNumber ? nLast + 1 : now.GetLength());
  } else {
    const int at = NthDigit(now, n);
    caret = at < 0 ? now.GetLength() : at + (fractionDigit ? 1 : 0);
  }
  if (changed) {
    // The caret and selection fields still hold their old values here; they are reset only after
    // this.
    SaveUndoState(old, m_nCaret);
    Notify(EN_UPDATE);
  }
  m_nSelStart = -1, m_nSelEnd = 0;
  SetCaretPos(caret, FALSE);
  Invalidate(FALSE);
  if (changed) Notify(EN_CHANGE);
}

void CGXBCurrencyEdit::DoBackspace() {
  if (IsReadOnly() || !m_hWnd) return;
  if (HasSelection()) {
    DoDelete();
    return;
  }
  const CString old = Text();
  int first = -1, last = -1;
  // Nothing of the number stands left of the caret, so there is nothing to delete.
  if (!m_pFormat->FindNumberSpan(old, first, last) || first >= m_nCaret) return;
  const int decRel = m_pFormat->FindDecimalSeparator(old.Mid(first, last - first + 1));
  const int dec = decRel < 0 ? -1 : first + decRel;
  int digit = std::min(m_nCaret, old.GetLength()) - 1;
  while (digit >= 0 && !IsDigit(old[digit])) digit--;
  // The search leftwards passes over separators: in "1,234" with the caret at 2 it is the 1 that
  // goes.
  if (digit < 0) return;
  const int before = CountDigits(old, 0, digit);
  CString candidate;
  const bool fractionDigit = dec >= 0 && digit > dec;
  if (fractionDigit) {
    candidate = old;
    candidate.SetAt(digit, '0');
  } else {
    candidate = old.Left(digit) + old.Mid(digit + 1);
  }
  if (CountDigits(candidate, 0, candidate.GetLength()) == 0) candidate += "0";
  const BOOL changed = SetCandidate(candidate, old);
  const CString now = Text();
  int caret = m_nCaret;
  if (fractionDigit) {
    // The caret ends up left of the new zero, so repeated backspaces walk through the fraction.
    caret = digit;
  } else if (m_pFormat->m_nMaxIntegerDigits == -1) {
    // Puts the caret behind the digit that preceded the deleted one. Deleting the 4 of "1,234"
    // leaves "123" with three digits before the place; the third is at index 2, so the caret goes
    // to 3. If the first digit was deleted, it goes to the start of the number.
    const int at = before == 0 ? -1 : NthDigit(now, before - 1);
    int nFirst = -1, nLast = -1;
    m_pFormat->FindNumberSpan(now, nFirst, nLast);
    caret = at < 0 ? std::max(0, nFirst) : at + 1;
  }
  if (m_dAmount == 0) {
    int nFirst = -1, nLast = -1;
    if (m_pFormat->FindNumberSpan(now, nFirst, nLast)) {
      const int rel = m_pFormat->FindDecimalSeparator(now.Mid(nFirst, nLast - nFirst + 1));
      caret = rel < 0 ? nLast + 1 : nFirst + rel + (m_pFormat->m_nMaxIntegerDigits == 0 ? 1 : 0);
    }
  }
  caret = std::clamp(caret, 0, now.GetLength());
  if (changed) {
    SaveUndoState(old, m_nCaret);
    Notify(EN_UPDATE);
  }
  SetCaretPos(caret, FALSE);
  if (changed) {
    Invalidate(FALSE);
    Notify(EN_CHANGE);
  }
}

void CGXBCurrencyEdit::ToggleSign() {
  if (IsReadOnly() || !m_hWnd) return;
  const CString old = Text();
  int first = -1, last = -1;
  const BOOL hasNumber = m_pFormat->FindNumberSpan(old, first, last);
  int from = 0, to = 0;
  if (HasSelection()) NormalizedSel(from, to);
  // True when the selection holds the number and more, as when "$5.00" is selected with its
  // currency sign. The minus key then starts a negative entry and does not flip the sign.
  const bool wholeAndMore = HasSelection() && hasNumber && from <= first && to >= last + 1 &&
                            (from < first || to > last + 1);
  SaveUndoState(old, m_nCaret);
  m_bNegative = wholeAndMore ? TRUE : !m_bNegative;
  CString text;
  m_pFormat->FormatValue(m_dAmount, text, m_bNegative);
  SetWindowTextNoParse(text);
  int nFirst = -1, nLast = -1;
  m_pFormat->FindNumberSpan(text, nFirst, nLast);
  if (wholeAndMore) {
    // Selects just the number, so the next digit typed replaces it while the sign stays.
    m_nSelStart = nFirst, m_nSelEnd = nLast + 1;
    SetCaretPos(nLast + 1, FALSE);
  } else {
    m_nSelStart = -1, m_nSelEnd = 0;
    // Moves the caret as far as the end of the number moved. If the negative format puts one more
    // character in front, last goes from 3 to 4 and the caret moves by 1.
    SetCaretPos(std::clamp(m_nCaret + (nLast - last), 0, text.GetLength()), FALSE);
  }
  Invalidate(FALSE);
  if (text != old) {
    Notify(EN_UPDATE);
    Notify(EN_CHANGE);
  }
}

void CGXBCurrencyEdit::ToggleOverwrite() { m_bOverwrite = !m_bOverwrite; }

// ---- clipboard and undo -----------------------------------------------------------------------------------------

void CGXBCurrencyEdit::SaveUndoState(LPCTSTR lpszText, int nCaret) {
  // A null text means the current one, and a caret of -1 the current caret. There is one undo
  // level, overwritten by each call.
  m_strUndoText = lpszText ? CString(lpszText) : Text();
  m_nUndoCaret = nCaret == -1 ? m_nCaret : nCaret;
  m_nUndoSelStart = m_nSelStart;
  m_nUndoSelEnd = m_nSelEnd;
  m_bCanUndo = TRUE;
}

void CGXBCurrencyEdit::DoUndo() {
  if (IsReadOnly() || !m_bCanUndo || !m_hWnd) return;
  // Copied out first, because SaveUndoState below overwrites these fields with the present state.
  // That exchange makes a second undo redo the change.
  const CString text = m_strUndoText;
  const int caret = m_nUndoCaret, selStart = m_nUndoSelStart, selEnd = m_nUndoSelEnd;
  const CString now = Text();
  SaveUndoState(now, m_nCaret);
  // Goes through parsing, so that the amount and sign follow the restored text.
  SendMessage(WM_SETTEXT, 0, (LPARAM)(LPCTSTR)text);
  m_nSelStart = selStart, m_nSelEnd = selEnd;
  if (::GetFocus() == m_hWnd) SetCaretPos(caret, FALSE);
  else m_nCaret = caret;
  Invalidate(FALSE);
  if (Text() != now) Notify(EN_CHANGE);
}

void CGXBCurrencyEdit::DoCopy() {
  const CString text = Text();
  // Without a selection the clipboard keeps what it has.
  if (!HasSelection() || text.IsEmpty()) return;
  int from = 0, to = 0;
  NormalizedSel(from, to);
  const CString part = text.Mid(from, to - from);
  if (!::OpenClipboard(m_hWnd)) return;
  ::EmptyClipboard();
  // One byte more than the text, for the terminating zero that CF_TEXT requires.
  if (HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size_t(part.GetLength()) + 1)) {
    memcpy(::GlobalLock(mem), (LPCTSTR)part, size_t(part.GetLength()) + 1);
    ::GlobalUnlock(mem);
    // After success the memory belongs to the system and must not be freed; it is released here
    // only on failure.
    if (!::SetClipboardData(CF_TEXT, mem)) ::GlobalFree(mem);
  }
  ::CloseClipboard();
}

LRESULT CGXBCurrencyEdit::OnCut(WPARAM, LPARAM) {
  if (IsReadOnly()) return 0;
  // Has to come before DoDelete, which clears the selection.
  DoCopy();
  DoDelete();
  return 0;
}

BOOL CGXBCurrencyEdit::PreparePasteText(CString& strText) {
  // When the whole number is to be replaced, the text stays as it is and may bring its own sign
  // and decimal separator for the parser.
  if (SelectionCoversNumber(Text())) return TRUE;
  // Otherwise it goes into an existing number and only its digits are kept: "1,250" becomes
  // "1250".
  CString digits;
  for (int i = 0; i < strText.GetLength(); i++)
    if (IsDigit(strText[i])) digits += strText[i];
  strText = digits;
  return TRUE;
}

static BOOL ClipboardText(HWND hwnd, CString& text) {
  if (!::IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(hwnd)) return FALSE;
  BOOL ok = FALSE;
  if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(::GlobalLock(data))) {
      // The length is bounded by the size of the memory block, in case the text has no terminating
      // zero. The text is copied, as the block remains the clipboard's.
      text = CString(p, int(strnlen(p, ::GlobalSize(data))));
      ok = TRUE;
    }
    ::GlobalUnlock(data);
  }
  ::CloseClipboard();
  return ok;
}

void CGXBCurrencyEdit::DoPaste() {
  if (IsReadOnly()) return;
  CString text;
  if (!ClipboardText(m_hWnd, text) || !PreparePasteText(text)) return;
  InsertText(text);
}

void CGXBCurrencyEdit::DoClear() {
  if (IsReadOnly() || !m_hWnd) return;
  if (HasSelection()) {
    CString result;
    ReplaceSelection("", result);
    const CString old = Text();
    // As in DoDelete, a remainder without digits needs a zero to be parsed.
    if (CountDigits(result, 0, result.GetLength()) == 0) result += "0";
    if (SetCandidate(result, old)) {
      SaveUndoState(old, m_nCaret);
      Notify(EN_UPDATE);
      Notify(EN_CHANGE);
    }
    m_nSelStart = -1, m_nSelEnd = 0;
  } else {
    SetValue(0.0, TRUE);
  }
  if (::GetFocus() == m_hWnd) SetCaretPos(0, FALSE);
  Invalidate(FALSE);
}

LRESULT CGXBCurrencyEdit::OnCopyMsg(WPARAM, LPARAM) {
  DoCopy();
  return 0;
}
LRESULT CGXBCurrencyEdit::OnPasteMsg(WPARAM, LPARAM) {
  DoPaste();
  return 0;
}
LRESULT CGXBCurrencyEdit::OnUndoMsg(WPARAM, LPARAM) {
  DoUndo();
  return TRUE;
}
LRESULT CGXBCurrencyEdit::OnCanUndo(WPARAM, LPARAM) { return m_bCanUndo; }
LRESULT CGXBCurrencyEdit::OnEmptyUndo(WPARAM, LPARAM) {
  // Only the flag is cleared; DoUndo and the context menu go by it and not by the saved text.
  m_bCanUndo = FALSE;
  return 0;
}
void CGXBCurrencyEdit::OnEditUndo() { DoUndo(); }
void CGXBCurrencyEdit::OnEditCut() { OnCut(0, 0); }
void CGXBCurrencyEdit::OnEditCopy() { DoCopy(); }
void CGXBCurrencyEdit::OnEditPaste() { DoPaste(); }
void CGXBCurrencyEdit::OnEditClear() { DoClear(); }
void CGXBCurrencyEdit::OnEditSelectAll() { SelectAll(); }

// ---- messages ---------------------------------------------------------------------------------------------------

UINT CGXBCurrencyEdit::OnGetDlgCode() { return DLGC_WANTCHARS | DLGC_WANTARROWS; }

LRESULT CGXBCurrencyEdit::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // The handle is only stored and not deleted by the destructor. While it is null, text is
  // measured and drawn with the DC's own font.
  m_hFont = (HFONT)wParam;
  if (lParam && m_hWnd) Invalidate(FALSE);
  return 0;
}

LRESULT CGXBCurrencyEdit::OnGetFont(WPARAM, LPARAM) { return (LRESULT)m_hFont; }

LRESULT CGXBCurrencyEdit::OnGetSel(WPARAM wParam, LPARAM lParam) {
  // Hands out the raw fields, so the start may be greater than the end. No selection, -1 and 0,
  // packs to 65535.
  if (wParam) *reinterpret_cast<int*>(wParam) = m_nSelStart;
  if (lParam) *reinterpret_cast<int*>(lParam) = m_nSelEnd;
  if (m_nSelStart >= 65535 || m_nSelEnd >= 65535) return -1;
  return MAKELONG(WORD(m_nSelStart), WORD(m_nSelEnd));
}

LRESULT CGXBCurrencyEdit::OnSetSelMsg(WPARAM wParam, LPARAM lParam) {
  SetSel(int(wParam), int(lParam));
  return 0;
}

LRESULT CGXBCurrencyEdit::OnSetReadOnly(WPARAM wParam, LPARAM) {
  const BOOL was = IsReadOnly();
  ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0);
  // The background colour can depend on the read-only style, so a real change needs a repaint.
  if (was != IsReadOnly()) Invalidate(FALSE);
  return TRUE;
}

LRESULT CGXBCurrencyEdit::OnSetMargins(WPARAM wParam, LPARAM lParam) {
  // Has to be compared as a whole before the flags, since its value contains both margin bits.
  if (wParam == EC_USEFONTINFO) {
    CClientDC dc(this);
    HGDIOBJ old = m_hFont ? dc.SelectObject((HGDIOBJ)m_hFont) : nullptr;
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(old);
    m_nLeftMargin = m_nRightMargin = tm.tmAveCharWidth;
  } else {
    if (wParam & EC_LEFTMARGIN) m_nLeftMargin = LOWORD(lParam);
    if (wParam & EC_RIGHTMARGIN) m_nRightMargin = HIWORD(lParam);
  }
  return 0;
}

void CGXBCurrencyEdit::OnSetFocus(CWnd*) {
  Default();
  // The caret must exist before SelectAll can move it.
  CreateEditCaret(m_nCaret);
  SelectAll();
  Notify(EN_SETFOCUS);
}

void CGXBCurrencyEdit::OnKillFocus(CWnd*) {
  Default();
  DestroyEditCaret();
  // Removes the highlight of the selection that DestroyEditCaret has just dropped.
  if (m_hWnd) Invalidate(FALSE);
  Notify(EN_KILLFOCUS);
}

void CGXBCurrencyEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool ctrl = ::GetKeyState(VK_CONTROL) & 0x8000, shift = ::GetKeyState(VK_SHIFT) & 0x8000;
  const CString text = Text();
  // The order of the tests matters: the Ctrl and Shift combinations with Insert and Delete must
  // come before the plain keys, which would otherwise take them. Clipboard and undo keys post the
  // same messages that other windows can send.
  if (ctrl && (nChar == 'C' || nChar == VK_INSERT)) PostMessage(WM_COPY);
  else if ((ctrl && nChar == 'V') || (shift && nChar == VK_INSERT)) PostMessage(WM_PASTE);
  else if ((ctrl && nChar == 'X') || (shift && nChar == VK_DELETE)) PostMessage(WM_CUT);
  else if (ctrl && nChar == 'Z') PostMessage(WM_UNDO);
  else if (nChar == VK_INSERT) ToggleOverwrite();
  else if (nChar == VK_DELETE) DoDelete();
  else if (nChar == VK_BACK) DoBackspace();
  else if (nChar == VK_HOME) SetCaretPos(0, TRUE);
  else if (nChar == VK_END) SetCaretPos(text.GetLength(), TRUE);
  else if (nChar == VK_LEFT) SetCaretPos(m_nCaret > 0 ? PrevChar(text, m_nCaret) : -1, TRUE);
  else if (nChar == VK_RIGHT) SetCaretPos(m_nCaret < text.GetLength() ? NextChar(text, m_nCaret) : -1, TRUE);
  else if (nChar == VK_F2 && HasButton()) ShowCalculator();
  if (nChar == VK_HOME || nChar == VK_END || nChar == VK_LEFT || nChar == VK_RIGHT) Invalidate(FALSE);
  // The base class sees each key, including those handled above.
  CGXBDropEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBCurrencyEdit::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_F10 && (::GetKeyState(VK_SHIFT) & 0x8000)) {
    CRect client;
    GetClientRect(&client);
    // Shift+F10 opens the context menu in the middle of the control by way of the right-button
    // handler.
    PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(client.CenterPoint().x, client.CenterPoint().y));
  } else if (nChar == VK_BACK) {
    PostMessage(WM_UNDO);
  }
  CGXBDropEdit::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CGXBCurrencyEdit::OnChar(UINT nChar, UINT, UINT) {
  // The cast to BYTE keeps a separator above 127 from being sign-extended, which would never equal
  // nChar.
  if (m_pFormat->m_cDecimalSeparator && nChar == UINT(BYTE(m_pFormat->m_cDecimalSeparator))) {
    m_nSelStart = -1, m_nSelEnd = 0;
    const CString text = Text();
    int first = -1, last = -1;
    if (m_pFormat->FindNumberSpan(text, first, last)) {
      const int rel = m_pFormat->FindDecimalSeparator(text.Mid(first, last - first + 1));
      // The separator key inserts nothing: it moves the caret behind the existing separator, or
      // behind the number if there is none.
      SetCaretPos(rel < 0 ? last + 1 : first + rel + 1, FALSE);
    }
    Invalidate(FALSE);
  } else if (nChar == '-') {
    ToggleSign();
  } else if (nChar >= '0' && nChar <= '9') {
    const TCHAR digit[2] = {TCHAR(nChar), 0};
    InsertText(digit);
  }
  Default();
}

void CGXBCurrencyEdit::OnLButtonDown(UINT, CPoint point) {
  if (::GetFocus() != m_hWnd) {
    // Taking the focus selects everything. Drawing is held back so that this does not flash up
    // before the click drops the selection again.
    SendMessage(WM_SETREDRAW, FALSE);
    SetFocus();
    SendMessage(WM_SETREDRAW, TRUE);
  }
  m_nSelStart = -1, m_nSelEnd = 0;
  SetCaretPos(CharFromPoint(point), FALSE);
  m_bMouseSelecting = TRUE;
  // With the mouse captured, a drag that leaves the window goes on and the button release still
  // arrives here.
  SetCapture();
  Invalidate(FALSE);
}

void CGXBCurrencyEdit::OnMouseMove(UINT nFlags, CPoint point) {
  // While this flag is set the mouse belongs to the base class, so no text is selected.
  if (m_wFlags & GXB_DROP_TRACKING) {
    CGXBDropEdit::OnMouseMove(nFlags, point);
    return;
  }
  if (!m_bMouseSelecting) return;
  // m_bMouseSelecting acts like Shift in SetCaretPos, so the selection grows from where the button
  // went down.
  SetCaretPos(CharFromPoint(point), TRUE);
  Invalidate(FALSE);
}

void CGXBCurrencyEdit::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_wFlags & GXB_DROP_TRACKING) {
    CGXBDropEdit::OnLButtonUp(nFlags, point);
    return;
  }
  if (!m_bMouseSelecting) return;
  m_bMouseSelecting = FALSE;
  ::ReleaseCapture();
  if (!HasSelection()) {
    int first = -1, last = -1;
    // A caret that stands on no character of the number (also right of its last digit) selects everything.
    if (!m_pFormat->FindNumberSpan(Text(), first, last) || m_nCaret < first || m_nCaret > last) SelectAll();
  }
  Invalidate(FALSE);
}

void CGXBCurrencyEdit::OnLButtonDblClk(UINT, CPoint) { SelectAll(); }

void CGXBCurrencyEdit::OnRButtonUp(UINT, CPoint point) {
  CMenu* menu = CreateContextMenu();
  if (!menu) return;
  CPoint screen(point);
  // The menu is placed in screen coordinates, while the mouse message brings client coordinates.
  ClientToScreen(&screen);
  menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  DestroyContextMenu(menu);
}

// The caller owns the menu and returns it through DestroyContextMenu. Null means that it could not
// be created.
CMenu* CGXBCurrencyEdit::CreateContextMenu() {
  auto* menu = new CMenu;
  if (!menu->CreatePopupMenu()) {
    delete menu;
    return nullptr;
  }
  const CString text = Text();
  const BOOL ro = IsReadOnly(), empty = text.IsEmpty(), sel = HasSelection();
  CString clip;
  double amount = 0;
  BOOL negative = FALSE;
  // Paste is offered only if the clipboard text parses as an amount under the current format.
  const BOOL pasteOk = ClipboardText(m_hWnd, clip) && m_pFormat->ParseValue(clip, amount, negative);
  auto grey = [](BOOL b) { return b ? UINT(MF_GRAYED) : 0u; };
  menu->AppendMenu(MF_STRING | grey(!m_bCanUndo || ro), ID_EDIT_UNDO, "&Undo\tCtrl+Z");
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING | grey(empty || !sel || ro), ID_EDIT_CUT, "Cu&t\tCtrl+X");
  menu->AppendMenu(MF_STRING | grey(empty || !sel), ID_EDIT_COPY, "&Copy\tCtrl+C");
  menu->AppendMenu(MF_STRING | grey(!pasteOk || ro), ID_EDIT_PASTE, "&Paste\tCtrl+V");
  menu->AppendMenu(MF_STRING | grey(empty || !sel || ro), ID_EDIT_CLEAR, "&Delete\tDelete");
  menu->AppendMenu(MF_SEPARATOR);
  menu->AppendMenu(MF_STRING | grey(empty), ID_EDIT_SELECT_ALL, "Select &All");
  return menu;
}

void CGXBCurrencyEdit::DestroyContextMenu(CMenu* pMenu) {
  if (!pMenu) return;
  pMenu->DestroyMenu();
  delete pMenu;
}

// ---- calculator -------------------------------------------------------------------------------------------------

// Without the button there is no calculator (F4 and Alt+Down included).
void CGXBCurrencyEdit::OnButtonClicked() {
  if (HasButton()) ShowCalculator();
}

BOOL CGXBCurrencyEdit::ShowCalculator() {
  // One drop-down at a time: a key that reaches both the cell and its window opens one calculator.
  if (!m_hWnd || GXGetLibraryState()->m_nPopupLock > 0) return FALSE;
  // Marks the opening of the form and is reset below on success and on failure alike; a return in
  // between would leave it set.
  GxSetDropDownCreating(TRUE);
  auto* calc = new CGXBPopupCalculator;
  calc->m_bAutoDelete = TRUE;
  double value = 0;
  GetValue(value);
  calc->SetValue(value);
  CRect r;
  GetWindowRect(&r);
  const BOOL ok = calc->CreatePopup(0, WS_POPUP | WS_VISIBLE | GXB_CALC_CLOSE_ON_EQUALS, r, this, 0);
  // The object is still ours when the form fails to open. After success no pointer to it is kept
  // here.
  if (!ok) delete calc;
  GxSetDropDownCreating(FALSE);
  return ok;
}

// ---- painting ---------------------------------------------------------------------------------------------------

BOOL CGXBCurrencyEdit::OnEraseBkgnd(CDC*) { return TRUE; }

void CGXBCurrencyEdit::EraseBackground(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  r.InflateRect(1, 1);
  COLORREF back = 0;
  const BOOL enabled = IsWindowEnabled();
  // A background colour of the format applies to an enabled control, even a read-only one. Without
  // it, read-only and disabled controls get the button face.
  if (!(enabled && m_pFormat->GetBackColor(back)))
    back = ::GetSysColor((IsReadOnly() || !enabled) ? COLOR_BTNFACE : COLOR_WINDOW);
  pDC->FillSolidRect(&r, back);
}

void CGXBCurrencyEdit::DrawDecimalLine(CDC* pDC, int x) {
  CRect client;
  GetClientRect(&client);
  const COLORREF color = IsReadOnly() ? ::GetSysColor(COLOR_BTNSHADOW) : m_pFormat->m_clrDecimalLine;
  pDC->FillSolidRect(x, client.top, 1, client.Height() + 1, color);
}

void CGXBCurrencyEdit::Paint(CDC* pDC) {
  EraseBackground(pDC);
  HGDIOBJ oldFont = m_hFont ? pDC->SelectObject((HGDIOBJ)m_hFont) : nullptr;
  CString text = Text();
  COLORREF color = ::GetSysColor(COLOR_WINDOWTEXT);
  if (IsWindowEnabled()) {
    double value = 0;
    GetValue(value);
    COLORREF c = 0;
    // A zero with a minus sign is not less than 0 and takes the positive colour.
    if (value < 0 ? m_pFormat->GetNegativeColor(c) : m_pFormat->GetPositiveColor(c)) color = c;
  } else {
    color = ::GetSysColor(GetExStyle() ? COLOR_BTNSHADOW : COLOR_GRAYTEXT);
  }
  int first = -1, last = -1;
  int dec = -1;
  if (m_pFormat->FindNumberSpan(text, first, last)) {
    const int rel = m_pFormat->FindDecimalSeparator(text.Mid(first, last - first + 1));
    dec = rel < 0 ? -1 : first + rel;
  }
  const bool decimalLine = m_pFormat->m_bDecimalLine && dec >= 0;
  // Changes only the local copy: the blank leaves room for the line, and the window text keeps its
  // separator. It has to precede the measuring below.
  if (decimalLine) text.SetAt(dec, ' ');
  const CRect r = TextRect(pDC, text);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(color);
  const UINT flags = DT_SINGLELINE | DT_NOPREFIX;
  if (HasSelection()) {
    int from = 0, to = 0;
    NormalizedSel(from, to);
    const int x1 = r.left + pDC->GetTextExtent(text.Left(from)).cx;
    const int x2 = r.left + pDC->GetTextExtent(text.Left(to)).cx;
    CRect before(r.left, r.top, x1, r.bottom), sel(x1, r.top, x2, r.bottom), after(x2, r.top, r.right, r.bottom);
    pDC->DrawText(text.Left(from), &before, flags);
    pDC->DrawText(text.Mid(to), &after, flags | DT_RIGHT);
    pDC->SetBkMode(OPAQUE);
    pDC->SetBkColor(::GetSysColor(COLOR_HIGHLIGHT));
    pDC->SetTextColor(::GetSysColor(COLOR_HIGHLIGHTTEXT));
    // Drawn last with an opaque background, which gives the highlight and covers overlap from the
    // parts on either side.
    pDC->DrawText(text.Mid(from, to - from), &sel, flags);
  } else {
    CRect all(r);
    pDC->DrawText(text, &all, flags);
  }
  if (decimalLine) {
    const int x1 = r.left + pDC->GetTextExtent(text.Left(dec)).cx, x2 = r.left + pDC->GetTextExtent(text.Left(dec + 1)).cx;
    // The line goes through the middle of the blank: from 40 to 44 it stands at 42.
    DrawDecimalLine(pDC, (x1 + x2) / 2);
  }
  if (oldFont) pDC->SelectObject(oldFont);
}

void CGXBCurrencyEdit::OnPaint() {
  // Constructed before the test of m_bPaint, because it validates the update region; otherwise
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (!m_bPaint) return;
  CRect client;
  GetClientRect(&client);
  CDC mem;
  CBitmap bitmap;
  // Draws off screen and copies the result in one step to avoid flicker. If the bitmap cannot be
  // made, or the client area is empty, it paints straight to the window.
  if (client.Width() > 0 && client.Height() > 0 && mem.CreateCompatibleDC(&dc) &&
      bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
    CBitmap* old = mem.SelectObject(&bitmap);
    Paint(&mem);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before it is destroyed, as GDI does not delete a selected
    // one.
    mem.SelectObject(old);
  } else {
    Paint(&dc);
  }
}
