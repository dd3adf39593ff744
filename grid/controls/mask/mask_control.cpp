/*
 * Edits a cell's text through a mask whose literals stay fixed while its placeholders take
 * characters. An edit changes m_pMask first; the mask's display text then goes to the edit window,
 * the parent is notified and the caret is placed. Formatting and accepting text run on
 * m_pScratchMask, so they leave an edit in progress alone. The mask counts characters and the edit
 * window counts bytes, so selections and hits are converted between the two. A style has to be
 * applied to a mask before a value is put into it, because applying it clears the mask.
 */
#include "grid/controls/mask/mask_control.h"

#include <algorithm>
#include <cstring>

#include "grid/engine/cells/child.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/styles_map.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

const GX_CONTROL_CLASS CGXMaskControl::classCGXMaskControl = {"CGXMaskControl", &CGXStatic::classCGXStatic};

namespace {

constexpr DWORD kMaskWindowStyle = 0x50010184;  // child, visible, tab stop, multi-line, auto-scroll, keep selection

// The high bit of GetKeyState tells that the key is down; the low bit is its toggle state and is
// masked out.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

void EmptyClipboardOf(CWnd* owner) {
  // If another window holds the clipboard open, this fails and the old contents stay.
  if (::OpenClipboard(owner ? owner->GetSafeHwnd() : nullptr)) {
    ::EmptyClipboard();
    ::CloseClipboard();
  }
}

// The style clipboard format is there and the grid pastes styles itself.
bool GridPastesStyles(CGXGridCore* grid) {
  CGXGridParam* param = grid->GetParam();
  const UINT format = GXGetLibraryState()->m_uiClipboardFormat;
  // A zero format means that none has been registered, so it is ruled out before Windows is asked
  // about it.
  return param && param->m_bPasteStyles && format && ::IsClipboardFormatAvailable(format);
}

// Placeholders in from..to-1.
int PlaceholdersIn(CGXMaskData* mask, int from, int to) {
  // Without a mask there are no literals, so each position counts as a placeholder.
  if (mask->IsMaskEmpty()) return std::max(0, to - from);
  int n = 0;
  for (int i = std::max(from, 0); i < to && i < mask->GetDataLength(); ++i)
    if (!mask->IsLiteral(i)) ++n;
  return n;
}

// Places a value whole: FALSE when some character found no placeholder that takes it.
bool PutWholeValue(CGXMaskData* mask, const CString& value, int start, BOOL insert) {
  // A negative start puts the value at the beginning, so the count starts at 0 as well.
  const int from = start < 0 ? 0 : start;
  const int end = mask->PutValueText(value, start, insert);
  if (end < 0) return false;
  CStringArray chars;
  GxSplitMaskChars(value, chars);
  // PutValueText reports just where it stopped. If fewer placeholders were passed than the value
  // has characters, some were dropped: five characters over a span with four placeholders give
  // false.
  return PlaceholdersIn(mask, from, end) >= (int)chars.GetSize() || mask->IsMaskEmpty();
}

CString DisplayOf(CGXMaskData* mask) {
  CString text;
  mask->GetDisplayText(text);
  return text;
}

}  // namespace

// Returns nPos itself when it is a placeholder, otherwise the next one, or -1 when none follows. A
// negative nPos finds the first placeholder. Without a mask the position is just clamped: 9 in a
// text of 5 characters gives 5.
int GxMaskInputAtOrAfter(CGXMaskData* pMask, int nPos) {
  if (pMask->IsMaskEmpty()) return std::clamp(nPos, 0, std::max(0, pMask->GetDataLength()));
  if (nPos < 0) return pMask->GetNextInputPos(-1);
  if (nPos >= pMask->GetDataLength()) return -1;
  return pMask->IsLiteral(nPos) ? pMask->GetNextInputPos(nPos) : nPos;
}

// Replaces nFrom..nEnd-1 and returns the new caret position, or -1 with the mask's text put back
// as it was. The text is first tried as display text, literals included, then as a bare value that
// fills the placeholders; bValueOnly skips the first attempt.
int GxMaskReplace(CGXMaskData* pMask, int nFrom, int nEnd, const CString& sText, BOOL bValueOnly) {
  const CString before = DisplayOf(pMask);
  const int p = GxMaskInputAtOrAfter(pMask, nFrom);
  // Refused when no placeholder follows, or when the range holds literals alone: a range of 3 to 5
  // whose next placeholder is 5 changes nothing.
  if (p < 0 || (nEnd > nFrom && p >= nEnd)) return -1;
  if (nEnd > p) pMask->DeleteRange(nEnd, p);
  // The state between deletion and insertion is kept so that the second attempt starts from the
  // same text as the first.
  const CString removed = DisplayOf(pMask);
  if (!bValueOnly) {
    const int at = pMask->SetDisplayText(sText, p, TRUE);
    if (at >= 0 && pMask->IsValid()) return at;
    pMask->SetDisplayText(removed, -1, FALSE);
  }
  int at = pMask->PutValueText(sText, p, TRUE);
  CStringArray chars;
  GxSplitMaskChars(sText, chars);
  // Text that ran out of placeholders would be cut short, so it counts as a failure.
  if (at >= 0 && !pMask->IsMaskEmpty() && PlaceholdersIn(pMask, p, at) < (int)chars.GetSize()) at = -1;
  if (at >= 0 && pMask->IsValid()) return at;
  // Also undoes the deletion, so a refused replacement costs the user nothing.
  pMask->SetDisplayText(before, -1, FALSE);
  return -1;
}

// CreateMaskObjects deletes the old masks first, so both pointers must already be null here. With
// no class given they stay null until a window or a formatted value needs them.
CGXMaskControl::CGXMaskControl(CGXGridCore* pGrid, UINT nID, CRuntimeClass* pMaskClass) : CGXEditControl(pGrid, nID) {
  if (pMaskClass) CreateMaskObjects(pMaskClass);
}

// The control owns both masks.
CGXMaskControl::~CGXMaskControl() {
  delete m_pMask;
  delete m_pScratchMask;
}

const GX_CONTROL_CLASS* CGXMaskControl::GetControlClass() const { return &classCGXMaskControl; }

// Both masks are replaced together and share one class, so live editing and formatting follow the
// same rules. A null class, or one not derived from CGXMaskData, leaves both null.
void CGXMaskControl::CreateMaskObjects(CRuntimeClass* pMaskClass) {
  delete m_pMask;
  delete m_pScratchMask;
  // Cleared before the class check, because the early return would otherwise leave pointers to
  // deleted objects.
  m_pMask = m_pScratchMask = nullptr;
  if (!pMaskClass || !pMaskClass->IsDerivedFrom(RUNTIME_CLASS(CGXMaskData))) return;
  m_pMask = static_cast<CGXMaskData*>(pMaskClass->CreateObject());
  m_pScratchMask = static_cast<CGXMaskData*>(pMaskClass->CreateObject());
}

void CGXMaskControl::AddUserAttributes(CGXStylesMap* pStylesMap) {
  if (!pStylesMap) return;
  CGXStyle mask;
  mask.SetWrapText(TRUE).SetAutoSize(TRUE);
  pStylesMap->AddUserAttribute(GX_ATTR_MASK, &mask);
  CGXStyle prompt;
  // The prompt stands for one empty position, so its attribute accepts a single character.
  prompt.SetMaxLength(1);
  pStylesMap->AddUserAttribute(GX_ATTR_MASK_PROMPT, &prompt);
}

// ---- window ---------------------------------------------------------------------------------------------------

BOOL CGXMaskControl::CreateMaskWindow(DWORD dwStyle, const RECT* pRect) {
  // Code that works on the window's text uses m_pMask directly, so a mask has to exist before the
  // window does.
  if (!m_pMask) CreateMaskObjects(RUNTIME_CLASS(CGXMaskData));
  const RECT rect = pRect ? *pRect : RECT{0, 0, 0, 0};
  // Kept as passed in, without the WS_CHILD added for the creation.
  m_dwEditStyle = dwStyle;
  return CreateEx(0, WC_EDIT, nullptr, dwStyle | WS_CHILD, rect, GetGridWnd(), m_nWndID);
}

// Measures the window's text on one line in the cell's font and returns the edit style for it.
// nHeight receives the line height plus 1.
DWORD CGXMaskControl::CalcWindowStyle(RECT* pRect, int& nHeight) {
  UINT alignment = m_nAlignment;
  CRect client;
  GetClientRect(&client);
  CString text;
  GetWindowText(text);
  CClientDC dc(this);
  CFont* old = m_pFont->GetSafeHandle() ? dc.SelectObject(m_pFont) : nullptr;
  CRect measured(0, 0, 0, 0);
  dc.DrawText(text, &measured, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  if (old) dc.SelectObject(old);
  nHeight = tm.tmHeight + tm.tmExternalLeading + 1;
  // Text that comes within one widest character of the client width is left-aligned, whatever the
  // cell asks for. With a client 100 wide and a widest character of 12, that starts at 89.
  if (measured.Width() > client.Width() - tm.tmMaxCharWidth) alignment = ES_LEFT;
  if (pRect) {
    *pRect = client;
    // A low cell still gets room for one line: with a 16 pixel line nHeight is 17 and the
    // rectangle is at least 18 high.
    pRect->bottom = std::max<LONG>(pRect->bottom, pRect->top + nHeight + 1);
  }
  return kMaskWindowStyle | alignment;
}

// Brings a mask to the style's mask, prompt and length limit. Any value in it has to be put in
// again afterwards.
void CGXMaskControl::ApplyStyleToMask(CGXMaskData* pMask, const CGXStyle& style) {
  if (!pMask) return;
  CString mask, prompt = "_";
  if (style.GetIncludeUserAttribute(GX_ATTR_MASK)) style.GetUserAttributeText(GX_ATTR_MASK, mask);
  if (style.GetIncludeUserAttribute(GX_ATTR_MASK_PROMPT)) style.GetUserAttributeText(GX_ATTR_MASK_PROMPT, prompt);
  pMask->ClearMask();
  pMask->SetPrompt(prompt);
  pMask->SetMask(mask);
  // One mask serves many cells, so the limit of the previous cell is lifted first. A style length
  // of 0 means no limit.
  pMask->SetMaxLength(0x7FFFFFFF);
  if (style.GetIncludeMaxLength() && style.GetMaxLength() != 0) pMask->SetMaxLength((int)style.GetMaxLength());
}

void CGXMaskControl::ApplyCachedStyle(CGXMaskData* pMask) {
  if (CGXStyle* style = GetCachedStyle()) ApplyStyleToMask(pMask, *style);
}

// The window reports bytes. A double-byte character takes two of them but is one mask position, so
// the raw offsets must not be used on the mask.
void CGXMaskControl::GetSelPositions(int& nStart, int& nEnd) {
  CEdit::GetSel(nStart, nEnd);
  nStart = m_pMask->ByteOffsetToPos(nStart);
  nEnd = m_pMask->ByteOffsetToPos(nEnd);
}

void CGXMaskControl::SetSelPositions(int nStart, int nEnd) {
  SetSel(m_pMask->PosToByteOffset(nStart), m_pMask->PosToByteOffset(nEnd));
}

void CGXMaskControl::SyncWindowText() {
  SetWindowText(DisplayOf(m_pMask));
  // Comes after SetWindowText, which clears an edit control's modify flag. StoreValue skips the
  // cell when that flag is not set.
  SetModify(TRUE);
}

// A multi-line edit control sends no EN_CHANGE for text set through WM_SETTEXT, so it is sent by
// hand. The id in wParam is 0; a receiver has to recognise the control by the window handle in
// lParam.
void CGXMaskControl::NotifyParent() {
  if (CWnd* parent = GetParent())
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(0, EN_CHANGE), (LPARAM)m_hWnd);
}

void CGXMaskControl::Changed(int nCaret) {
  SyncWindowText();
  NotifyParent();
  // Last, because setting the window text moves the caret back to the start.
  SetSelPositions(nCaret, nCaret);
}

// ---- activation, values ---------------------------------------------------------------------------------------

void CGXMaskControl::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  CGXStatic::SetupForCell(nRow, nCol);
  // The window is created on first use, with no size and not visible.
  if (!WindowExists()) CreateMaskWindow(0, nullptr);
  CGXStyle* style = GetCachedStyle();
  SetValue(style && style->GetIncludeValue() ? (LPCTSTR)style->GetValue() : "");
  if (WindowExists()) SetSel(0, -1);
  // Loading the value is not an edit; with the flag left set, StoreValue would write an untouched
  // cell back.
  SetModify(FALSE);
}

// TRUE also means that there was nothing to store: no style, no change or an inactive control. The
// value is read from the mask before the window is hidden.
BOOL CGXMaskControl::StoreValue() {
  CString value;
  if (!m_pStyle || !GetModify() || !GetValue(value)) return TRUE;
  ShowInCell(FALSE);
  return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), value, gxOverride, gxStoreCell, kUpdateInvalidate);
}

// An incomplete or invalid mask blocks the cell just while it is shown and has been changed; a
// stored value that does not fit can still be left alone.
BOOL CGXMaskControl::ValidateValue() {
  if (IsShownInCell() && GetModify() && !m_pMask->IsValid()) return FALSE;
  return CGXEditControl::ValidateValue();
}

void CGXMaskControl::GetCurrentText(CString& sText) {
  sText.Empty();
  if (m_bIsActive && m_pMask) m_pMask->GetDisplayText(sText);
}

void CGXMaskControl::SetValueToGrid(const CString& sText) {
  if (!m_bIsActive || !WindowExists()) return;
  if (!IsShownInCell()) ShowInCell(TRUE);
  // Refused text leaves the mask as it was, though the control is already shown by then.
  if (!ValidateWindowText(sText)) return;
  m_pMask->SetDisplayText(sText, -1, FALSE);
  SetWindowText(DisplayOf(m_pMask));
  SetModify(TRUE);
  NotifyTextChanged();
}

BOOL CGXMaskControl::GetValue(CString& sValue) {
  if (!m_bIsActive) return FALSE;
  m_pMask->GetValue(sValue, 0, -1, TRUE);
  return TRUE;
}

// Leaves the modify flag to the caller: SetupForCell clears it afterwards, while the Delete key
// sets it.
void CGXMaskControl::SetValue(LPCTSTR pszValue) {
  if (!WindowExists()) return;
  ApplyCachedStyle(m_pMask);
  m_pMask->PutValueText(pszValue ? pszValue : "", -1, FALSE);
  SetWindowText(DisplayOf(m_pMask));
}

// Turns a value into the text with literals and prompts. A null pszValue stands for the style's
// own value. It returns FALSE when the mask cannot take the value.
BOOL CGXMaskControl::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue, const CGXStyle& style) {
  sResult.Empty();
  if (!m_pScratchMask) CreateMaskObjects(RUNTIME_CLASS(CGXMaskData));
  ApplyStyleToMask(m_pScratchMask, style);
  const CString value = pszValue ? CString(pszValue) : (style.GetIncludeValue() ? style.GetValue() : CString());
  // An empty value yields empty text rather than a row of prompts.
  if (value.IsEmpty()) return TRUE;
  if (m_pScratchMask->PutValueText(value, -1, FALSE) < 0) return FALSE;
  m_pScratchMask->GetDisplayText(sResult);
  return TRUE;
}

// Takes text either as displayed, with its literals, or as a bare value. On success sText becomes
// the bare value; on failure it is left unchanged.
BOOL CGXMaskControl::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  if (!m_pScratchMask) CreateMaskObjects(RUNTIME_CLASS(CGXMaskData));
  ApplyStyleToMask(m_pScratchMask, style);
  if (m_pScratchMask->SetDisplayText(sText, -1, FALSE) < 0 || !m_pScratchMask->IsValid()) {
    // A text that only partly fits is refused, not cut.
    if (!PutWholeValue(m_pScratchMask, sText, -1, FALSE) || !m_pScratchMask->IsValid()) return FALSE;
  }
  m_pScratchMask->GetValue(sText, 0, -1, TRUE);
  return TRUE;
}

// ---- typing ---------------------------------------------------------------------------------------------------

void CGXMaskControl::TypeChar(const CString& sChar) {
  int start = 0, end = 0;
  GetSelPositions(start, end);
  const int p = GxMaskInputAtOrAfter(m_pMask, start);
  // Beeps when no placeholder follows the caret or when the selection covers literals alone.
  if (p < 0 || (start != end && p >= end)) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    return;
  }
  // Checking and inserting work on this copy, so OnRejectedText is given the character as it was
  // typed.
  CString ch = sChar;
  if (!m_pMask->CheckChar(p, ch)) {
    OnRejectedText(sChar);
    return;
  }
  int caret = p + 1;
  if (!m_bInsertMode) {
    // Overwriting reuses position p, so just the rest of the selection goes. With 2 to 5 selected
    // and p = 2, positions 3 and 4 are deleted, the character lands on 2 and the caret goes to 3.
    if (end > p + 1) m_pMask->DeleteRange(end, p + 1);
    m_pMask->SetDisplayText(ch, p, FALSE);
  } else {
    if (end > p) m_pMask->DeleteRange(end, p);
    // InsertChar sets the caret itself, so it need not be p + 1.
    if (!m_pMask->InsertChar(p, ch, &caret)) return;
  }
  Changed(caret);
}

// Takes a character for an active cell. If the cell is not shown yet, the character starts the
// edit; otherwise it is inserted at the selection's start.
BOOL CGXMaskControl::OnCharText(const CString& sText, UINT, UINT) {
  if (IsReadOnly() || !WindowExists() || !m_pMask) return FALSE;
  CString ch = sText;
  int caret = 0;
  if (!IsShownInCell()) {
    if (!NotifyStartEditing()) return FALSE;
    const int p = GxMaskInputAtOrAfter(m_pMask, -1);
    // Checked before the reset, so a character the mask refuses neither opens the cell nor loses
    // the old value.
    if (!m_pMask->CheckChar(p, ch)) return FALSE;
    // The first character typed replaces the old value.
    m_pMask->ResetData();
    if (!m_pMask->InsertChar(p, ch, &caret)) return FALSE;
    ShowInCell(TRUE);
    SyncWindowText();
    NotifyTextChanged();
    SetSelPositions(caret, caret);
    Refresh();
    return TRUE;
  }
  int start = 0, end = 0;
  GetSelPositions(start, end);
  if (m_pMask->CheckChar(start, ch) && m_pMask->InsertChar(start, ch, &caret)) {
    SyncWindowText();
    SetSelPositions(caret, caret);
  }
  // TRUE even for a refused character: the key counts as used up and does not go on to the grid.
  return TRUE;
}

void CGXMaskControl::OnMaskChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Backspace was already carried out on WM_KEYDOWN, and its WM_CHAR would otherwise arrive here
  // as a second action.
  if (!m_bIsActive || !IsShownInCell() || IsReadOnly() || (GetStyle() & ES_READONLY) || nChar == VK_BACK) return;
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  const LPARAM lParam = MAKELPARAM(nRepCnt, nFlags);
  if (KeyHeld(VK_CONTROL)) {
    // With Ctrl held, letters arrive as control codes: Ctrl+C is 3, Ctrl+V is 0x16 and Ctrl+X is
    // 0x18.
    switch (nChar) {
      case 3:
        // Copy adds its own format without emptying the clipboard, so older contents are removed
        // first.
        EmptyClipboardOf(this);
        Copy();
        return;
      case 0x16: Paste(); return;
      case 0x18:
        EmptyClipboardOf(this);
        // CEdit has a Cut as well; the cast selects the grid control's.
        static_cast<CGXControl*>(this)->Cut();
        return;
    }
    DefWindowProc(WM_CHAR, nChar, lParam);
    m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
    return;
  }
  CString ch;
  // A double-byte character comes as two WM_CHAR messages. The lead byte is kept in the members
  // until the second one completes it.
  if (GxCombineDbcsChar(nChar, ch, m_bLeadBytePending, m_sLeadBytes)) {
    if (ch.IsEmpty()) return;  // the rest of the character is still to come
  } else {
    // Return already went to the grid on WM_KEYDOWN, so its character is dropped here.
    if (nChar == '\r' || nChar == '\n') return;
    if (nChar < 32) {
      DefWindowProc(WM_CHAR, nChar, lParam);
      m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
      return;
    }
    ch = CString((char)nChar);
  }
  TypeChar(ch);
}

// ---- keys in the window ---------------------------------------------------------------------------------------

void CGXMaskControl::OnMaskKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const LPARAM lParam = MAKELPARAM(nRepCnt, nFlags);
  if (!IsShownInCell()) {
    m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return;
  }
  const bool shift = KeyHeld(VK_SHIFT);
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  // Ctrl combinations belong to the grid; clipboard letters come back later as control codes in
  // OnMaskChar.
  if (KeyHeld(VK_CONTROL)) {
    if (nChar == VK_CONTROL) DefWindowProc(WM_KEYDOWN, nChar, lParam);
    else m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return;
  }
  int start = 0, end = 0;
  GetSelPositions(start, end);
  const int length = m_pMask->GetDataLength();
  const bool selection = start != end;
  const bool readOnly = IsReadOnly() || (GetStyle() & ES_READONLY);
  auto toGrid = [&] { m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags); };
  auto caret = [&](int pos) { SetSelPositions(pos, pos); };
  switch (nChar) {
    case VK_LEFT:
      // With Shift the edit window extends the selection itself.
      if (shift) break;
      if (!selection) {
        // At the very start the arrow leaves the text, and the grid decides where it goes.
        if (start < 1) return toGrid();
        const int prev = m_pMask->GetPrevInputPos(start);
        if (prev >= 0) caret(prev);
      } else {
        // Left collapses a selection to its start, or to the placeholder before it when the start
        // is a literal.
        const int at = m_pMask->IsMaskEmpty() || (start < length && !m_pMask->IsLiteral(start))
                           ? start
                           : m_pMask->GetPrevInputPos(start);
        caret(at >= 0 ? at : start);
      }
      return;
    case VK_RIGHT:
      if (shift) break;
      if (!selection) {
        if (start >= length) return toGrid();
        const int next = m_pMask->GetNextInputPos(start);
        // Behind the last placeholder there is still the position after the text, where the caret
        // may stand.
        caret(next >= 0 ? next : m_pMask->GetCaretEndPos(length));
      } else {
        const int at = GxMaskInputAtOrAfter(m_pMask, end);
        caret(at >= 0 ? at : end);
      }
      return;
    case VK_HOME:
      if (shift) SetSelPositions(0, start);
      else caret(GxMaskInputAtOrAfter(m_pMask, -1));
      return;
    case VK_END:
      if (shift) SetSelPositions(start, length);
      else caret(m_pMask->GetCaretEndPos(length));
      return;
    case VK_UP:
      // LineFromChar expects a byte offset, so the position is converted back. From the first
      // line, Up goes to the grid.
      if (LineFromChar(m_pMask->PosToByteOffset(start)) <= 0) return toGrid();
      break;
    case VK_DOWN:
      if (LineFromChar(m_pMask->PosToByteOffset(end)) + 1 >= GetLineCount()) return toGrid();
      break;
    case VK_BACK: {
      if (readOnly) break;
      if (!selection) {
        const int prev = m_pMask->GetPrevInputPos(start);
        if (prev < 0) return;
        // Deletes back to the previous placeholder and so steps over literals: with the caret at 4
        // and a literal at 3, the range 2 to 4 goes and the caret ends at 2.
        m_pMask->DeleteRange(start, prev);
        return Changed(prev);
      }
      m_pMask->DeleteRange(end, start);
      const int at = GxMaskInputAtOrAfter(m_pMask, start);
      // With no placeholder after the selection the caret stays at its start.
      return Changed(at >= 0 ? at : start);
    }
    case VK_DELETE:
      if (readOnly) break;
      if (!selection) {
        // Nothing to delete at the end of the text or on a literal.
        if (start >= length || m_pMask->IsLiteral(start)) return;
        const int next = m_pMask->GetNextInputPos(start);
        // The range reaches up to the next placeholder, or to the end of the text when this was
        // the last one.
        m_pMask->DeleteRange(next >= 0 ? next : length, start);
        return Changed(start);
      }
      if (shift) {
        EmptyClipboardOf(this);
        static_cast<CGXControl*>(this)->Cut();
      } else {
        // Goes through GxMaskReplace, so a deletion that leaves the mask invalid is rolled back.
        // Backspace deletes directly and has no such check.
        ReplaceSelection("");
      }
      return;
    case VK_INSERT:
      if (readOnly) break;
      if (shift) {
        Paste();
        return;
      }
      // Switches TypeChar between inserting and overwriting; the key then still goes on to the
      // edit window.
      m_bInsertMode = !m_bInsertMode;
      break;
    case VK_ESCAPE:
    case VK_TAB:
    case VK_RETURN:
    case VK_PRIOR:
    case VK_NEXT: return toGrid();
    default:
      if (nChar >= VK_F1 && nChar <= VK_F24) return toGrid();
  }
  DefWindowProc(WM_KEYDOWN, nChar, lParam);
}

// ---- keys on the inactive cell --------------------------------------------------------------------------------

BOOL CGXMaskControl::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!WindowExists() || KeyHeld(VK_CONTROL)) return FALSE;
  switch (nChar) {
    case VK_END:
    case VK_HOME: {
      if (!NotifyStartEditing()) return FALSE;
      if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
      ShowInCell(TRUE);
      const int at = nChar == VK_END ? m_pMask->GetCaretEndPos(m_pMask->GetDataLength())
                                     : GxMaskInputAtOrAfter(m_pMask, -1);
      SetSelPositions(at, at);
      break;
    }
    case VK_DELETE: {
      CGXGridParam* param = m_pGrid->GetParam();
      // The conditions are tested in this order, so the delete and start notifications go out just
      // when nothing else forbids the deletion.
      if ((param && param->m_bPasteStyles) || KeyHeld(VK_SHIFT) || IsReadOnly() || !NotifyDeleteRequest() ||
          !NotifyStartEditing())
        return FALSE;
      ShowInCell(TRUE);
      SetValue("");
      // SetValue does not mark a change, so without this the emptied cell would not be stored.
      SetModify(TRUE);
      NotifyTextChanged();
      break;
    }
    default: return FALSE;
  }
  UpdateWindowLayout();
  // Redrawn here unless ScrollCellInView reports TRUE.
  if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow)) Refresh();
  return TRUE;
}

// ---- mouse ----------------------------------------------------------------------------------------------------

int CGXMaskControl::CharFromPoint(CPoint point) {
  // The base class answers in bytes, or with a negative number when no character is hit.
  const int hit = CGXEditControl::CharFromPoint(point);
  return hit < 0 ? -1 : m_pMask->ByteOffsetToPos(hit);
}

// Moves a hit to the placeholder at or after it, or else to the one before. With bLimit the caret
// goes no further than the mask's caret end: a hit at 8 with an end at 3 gives 3.
int CGXMaskControl::SnapClick(int nHit, BOOL bLimit) {
  int at = GxMaskInputAtOrAfter(m_pMask, nHit);
  if (at < 0) at = m_pMask->GetPrevInputPos(nHit);
  if (bLimit) at = std::min(at, m_pMask->GetCaretEndPos(m_pMask->GetDataLength()));
  return std::max(at, 0);
}

BOOL CGXMaskControl::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  if (WindowExists() && m_bIsActive && m_pMask) {
    const int hit = CharFromPoint(CPoint(x, y));
    const int at = hit >= 0 ? SnapClick(hit, TRUE) : -1;
    CGXGridParam* param = m_pGrid->GetParam();
    const WORD options = param ? param->m_wCurrentCellOption : 0;
    // kActivateAtCaret needs a hit on the text; kActivateAnyClick also opens the cell beside it,
    // and then the whole text is selected.
    if ((hit >= 0 && (options & CGXGridParam::kActivateAtCaret)) || (options & CGXGridParam::kActivateAnyClick)) {
      if (!IsShownInCell()) {
        if (NotifyStartEditing()) {
          ShowInCell(TRUE);
          if (at >= 0) SetSelPositions(at, at);
          else SetSel(0, -1);
          Refresh();
        }
      } else if (at >= 0) {
        SetSelPositions(at, at);
      }
    }
  }
  CGXStatic::OnLButtonUp(nFlags, x, y, nExtra);
  return TRUE;
}

BOOL CGXMaskControl::OnLButtonDblClk(UINT nFlags, int x, int y) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (WindowExists() && m_bIsActive && m_pMask && !IsShownInCell() && param &&
      (param->m_wCurrentCellOption & CGXGridParam::kActivateOnDblClk)) {
    if (NotifyStartEditing()) {
      ShowInCell(TRUE);
      const int hit = CharFromPoint(CPoint(x, y));
      if (hit >= 0) {
        // Without the limit, so a double click can put the caret behind the entered text.
        const int at = SnapClick(hit, FALSE);
        SetSelPositions(at, at);
      } else {
        SetSel(0, -1);
      }
      Refresh();
    }
    CGXStatic::OnLButtonDblClk(nFlags, x, y);
    return TRUE;
  }
  return CGXStatic::OnLButtonDblClk(nFlags, x, y);
}

void CGXMaskControl::OnMaskLButtonUp(UINT nFlags, CPoint point) {
  // The edit window first finishes its own mouse handling, so the selection read below is final. A
  // dragged selection is then kept; a plain click is moved to a place where typing works.
  DefWindowProc(WM_LBUTTONUP, nFlags, MAKELPARAM(point.x, point.y));
  int start = 0, end = 0;
  GetSelPositions(start, end);
  if (start != end || !m_pMask || m_pMask->IsMaskEmpty()) return;
  const int from = m_pMask->GetCaretEndPos(start);
  int at = GxMaskInputAtOrAfter(m_pMask, from);
  if (at < 0) at = m_pMask->GetPrevInputPos(from);
  // Past the last placeholder the caret may stand after it.
  if (from >= m_pMask->GetDataLength()) at = from;
  if (at >= 0) SetSelPositions(at, at);
}

// ---- clipboard ------------------------------------------------------------------------------------------------

BOOL CGXMaskControl::CanPaste() {
  // When the grid pastes styles itself, the clipboard is meant for the cell and not for its text.
  if (GridPastesStyles(m_pGrid) || !m_bIsActive || !IsShownInCell() || GetCachedStyle()->GetReadOnly()) return FALSE;
  return ::IsClipboardFormatAvailable(GxMaskDataClipboardFormat) || ::IsClipboardFormatAvailable(CF_TEXT) ||
         ::IsClipboardFormatAvailable(CF_OEMTEXT);
}

BOOL CGXMaskControl::Copy() {
  if (!m_bIsActive || !m_pGrid->IsCurrentCell(m_nRow, m_nCol)) return FALSE;
  int start = 0, end = 0;
  if (IsShownInCell()) {
    GetSelPositions(start, end);
    // With nothing selected there is no part of the value to add, so the base class copies alone.
    if (start == end) return CGXEditControl::Copy();
  }
  // The grid's own copy of an unshown cell fills the clipboard afresh: the bare value joins after it.
  const BOOL copied = CGXEditControl::Copy();
  CString value;
  // GetValue takes the last position itself, not the one after it: a selection from 2 to 5 asks
  // for 2 to 4. An end of -1 means up to the last position.
  if (IsShownInCell()) m_pMask->GetValue(value, start, end < 0 ? -1 : end - 1, TRUE);
  else m_pMask->GetValue(value, 0, -1, TRUE);
  BOOL put = FALSE;
  if (!value.IsEmpty()) {
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, (SIZE_T)value.GetLength() + 1);
    if (block) {
      std::memcpy(::GlobalLock(block), (LPCTSTR)value, (size_t)value.GetLength() + 1);
      ::GlobalUnlock(block);
      CWnd* wnd = GetGridWnd();
      if (::OpenClipboard(wnd ? wnd->GetSafeHwnd() : nullptr)) {
        put = ::SetClipboardData(GxMaskDataClipboardFormat, block) != nullptr;
        ::CloseClipboard();
      }
      // Once SetClipboardData succeeds the system owns the block, so it is freed here just when it
      // was not handed over.
      if (!put) ::GlobalFree(block);
    }
  }
  return copied || put;
}

BOOL CGXMaskControl::Paste() {
  if (GridPastesStyles(m_pGrid) || !m_bIsActive || !IsShownInCell() || GetCachedStyle()->GetReadOnly()) return FALSE;
  CWnd* wnd = GetGridWnd();
  // If the clipboard is already open it is not opened again, and whoever opened it stays
  // responsible for closing it.
  const bool openHere = ::GetOpenClipboardWindow() == nullptr;
  if (openHere && !::OpenClipboard(wnd ? wnd->GetSafeHwnd() : nullptr)) return FALSE;
  HANDLE data = ::GetClipboardData(GxMaskDataClipboardFormat);
  // The mask's own format holds a bare value. The flag makes ReplaceSelection pass bValueOnly, so
  // the text is not read as display text with literals.
  m_bMaskDataPaste = data != nullptr;
  if (!data) data = ::GetClipboardData(CF_TEXT);
  if (!data) data = ::GetClipboardData(CF_OEMTEXT);
  if (data) {
    // Copied at once, because the block belongs to the clipboard.
    const CString text((LPCTSTR)::GlobalLock(data));
    ::GlobalUnlock(data);
    ReplaceSelection(text);
  }
  // Reset so that later replacements try display text again.
  m_bMaskDataPaste = FALSE;
  if (openHere) ::CloseClipboard();
  return data != nullptr;
}

void CGXMaskControl::ReplaceSelection(LPCTSTR pszText) {
  if (!m_bIsActive || IsReadOnly()) return;
  int start = 0, end = 0;
  if (IsShownInCell()) GetSelPositions(start, end);
  if (!IsShownInCell() || end == -1) {
    CGXStatic::ReplaceSelection(pszText);
    return;
  }
  const int at = GxMaskReplace(m_pMask, start, end, pszText ? pszText : "", m_bMaskDataPaste);
  // At -1 the mask kept its text, so the window, caret and modify flag are left alone.
  if (at >= 0) Changed(at);
}

// ---- replace --------------------------------------------------------------------------------------------------

BOOL CGXMaskControl::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state || state->strFindUpper.IsEmpty()) return FALSE;
  const bool active = IsActiveAt(nRow, nCol) && IsShownInCell() && WindowExists();
  CGXMaskData* mask = m_pMask;
  CGXMaskData temporary;
  if (!active) {
    CGXStyle* style = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
    ApplyStyleToMask(&temporary, state->m_pStyle ? *state->m_pStyle : *style);
    temporary.PutValueText(style->GetIncludeValue() ? (LPCTSTR)style->GetValue() : "", -1, FALSE);
    // Released after the value has been put into the temporary mask, which needs nothing more from
    // the style.
    m_pGrid->ReleaseScratchStyle(style);
    mask = &temporary;
  }
  // The matches in character positions, replaced from the last to the first so earlier ones keep their place.
  CString text = DisplayOf(mask);
  if (!state->bCase) text.MakeUpper();
  std::vector<std::pair<int, int>> hits;
  // The search goes on behind each match, so matches do not overlap: "AA" in "AAAA" is found at 0
  // and 2.
  for (int at = text.Find(state->strFindUpper); at >= 0;
       at = text.Find(state->strFindUpper, at + state->strFindUpper.GetLength()))
    hits.push_back({mask->ByteOffsetToPos(at), mask->ByteOffsetToPos(at + state->strFindUpper.GetLength())});
  if (hits.empty()) return FALSE;
  // A replacement the mask refuses leaves that match as it was, and the others are still tried.
  for (auto it = hits.rbegin(); it != hits.rend(); ++it) GxMaskReplace(mask, it->first, it->second, state->strReplace, FALSE);
  if (active) {
    Changed(0);
    return TRUE;
  }
  CString value;
  mask->GetValue(value, 0, -1, TRUE);
  return m_pGrid->SetValueRange(CGXRange(nRow, nCol), value, gxOverride, gxStoreCell, kUpdateInvalidate);
}

// ---- the window's messages ------------------------------------------------------------------------------------

LRESULT CGXMaskControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // These three messages are handled in full here; the handlers call DefWindowProc themselves
  // where the edit window should act.
  switch (message) {
    case WM_KEYDOWN: OnMaskKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CHAR: OnMaskChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam)); return 0;
    // The casts to short keep the sign: with the mouse dragged left of the window, -5 arrives as
    // 65531.
    case WM_LBUTTONUP: OnMaskLButtonUp((UINT)wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam))); return 0;
  }
  return CGXEditControl::WindowProc(message, wParam, lParam);
}
