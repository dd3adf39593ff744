/*
 * Edits, draws, measures and searches grid cells whose value is RTF, with one rich edit window for
 * the current cell and four helper windows for work on values that are not being edited.
 * SetupForCell streams the cell's RTF into the main window, Draw places and shows it, and
 * StoreValue streams the edited RTF back into the grid. Plain text becomes RTF through
 * GxRtfFromPlainText, and FormatValueText goes the other way. StoreStyle folds font, colour and
 * alignment into the RTF itself, and MergeEditedValue reads them back into a style. Each helper's
 * last loaded RTF is remembered in m_auxRtf, so code that changes a helper's text must update that
 * entry too.
 */
#include "grid/controls/richtext/rich_edit_cell.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "grid/controls/found_text.h"
#include "grid/engine/cells/child.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/style.h"
#include "platform/base/mul_div.h"
#include "platform/clipboard/clipboard.h"
#include "platform/gdi/cdc.h"
#include "platform/text/tchar.h"
#include "platform/text/unicode.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

// While TRUE, OnRequestResize and OnChildRequestResize ignore what the rich edit windows ask for,
// so moving, filling or formatting them does not change a row height. The flag is one global for
// all controls of this kind. Measuring in CalcContentSize needs it FALSE, because the requested
// rectangle is dropped otherwise.
BOOL GxRichEditBusy = FALSE;
// Windows gives the same number to every program that registers this name, which is what lets
// CanPaste and Paste recognise RTF copied elsewhere.
const UINT GxRichTextClipboardFormat = ::RegisterClipboardFormat("Rich Text Format");

const GX_CONTROL_CLASS CGXRichEditCtrl::classCGXRichEditCtrl = {"CGXRichEditCtrl", &CGXControl::classCGXControl};

namespace {

// Offset of the helper windows inside the main window, far beyond any cell's size, so that
// CalcContentSize can show one for a moment without it being seen.
constexpr int kAuxOffset = 30000;

// The high bit of the key state means held down; the low bit is only the toggle state and must be
// masked out.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

// Raises the grid's m_bIgnoreFocus while this control moves the focus itself. The value found is
// put back rather than cleared, so locks can nest.
class FocusLock {
public:
  explicit FocusLock(CGXGridCore* grid) : m_grid(grid), m_old(grid->m_bIgnoreFocus) { grid->m_bIgnoreFocus = TRUE; }
  ~FocusLock() { m_grid->m_bIgnoreFocus = m_old; }

private:
  CGXGridCore* m_grid;
  BOOL m_old;
};

// Raises GxRichEditBusy for a scope.
class Busy {
public:
  Busy() { GxRichEditBusy = TRUE; }
  ~Busy() { GxRichEditBusy = FALSE; }
};

// Read position over text owned by the caller. The text must outlive the StreamIn call, which
// holds because StreamInRtf keeps both on its stack and streaming is synchronous.
struct StreamSource {
  const char* text;
  long length;
  long pos;
};

// Hands over at most cb bytes per call. Once pos reaches length the count is 0, which tells the
// rich edit that the stream has ended; with 10000 bytes and a 4096 byte buffer the calls yield
// 4096, 4096, 1808 and 0.
DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* s = reinterpret_cast<StreamSource*>(cookie);
  const long n = std::min<long>(s->length - s->pos, cb);
  std::memcpy(buffer, s->text + s->pos, (size_t)n);
  s->pos += n;
  *pcb = n;
  return 0;
}

// Appends by explicit length because the buffer is not zero-terminated. Reporting all cb bytes as
// written keeps the stream going.
DWORD CALLBACK WriteSink(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<CString*>(cookie)->Append((const char*)buffer, cb);
  *pcb = cb;
  return 0;
}

// The byte offset of a character position in a UTF-8 text.
int ByteOffset(const CString& text, long chars) {
  // Bytes of the form 10xxxxxx continue a character and are not counted. In "aéb" (4 bytes)
  // position 2 gives offset 3: a at 0, é at 1 and 2, b at 3. A position at or past the end gives
  // the text's length.
  int i = 0;
  for (long n = 0; i < text.GetLength(); ++i) {
    if (((BYTE)text[i] & 0xC0) != 0x80) {
      if (n == chars) return i;
      ++n;
    }
  }
  return text.GetLength();
}

// The rich edit takes one plain colour, so a brush is reduced to one: its background colour for
// style 1, its foreground colour otherwise, and white when the style has no interior.
COLORREF InteriorColor(const CGXStyle& style) {
  if (!style.GetIncludeInterior()) return RGB(255, 255, 255);
  const CGXBrush& brush = style.GetInterior();
  return brush.GetStyle() == 1 ? brush.GetBkColor() : brush.GetColor();
}

bool BlackAndWhite(CGXGridCore* grid) {
  CGXGridParam* param = grid->GetParam();
  return grid->m_bPrintInProgress && param && param->GetProperties() && param->GetProperties()->m_bBlackWhite;
}

// Pixels to twips at the screen's resolution.
long ScreenTwips(int pixels) {
  HDC screen = ::GetDC(nullptr);
  // The lower bound of 1 keeps the divisor valid if the device reports nothing. At 96 dpi, 100
  // pixels become 100 * 1440 / 96 = 1500 twips.
  const int dpi = std::max(1, ::GetDeviceCaps(screen, LOGPIXELSX));
  ::ReleaseDC(nullptr, screen);
  return MulDiv(pixels, 1440, dpi);
}

// The target device: a preview's attribute context with the width in twips, else wrapping at the window's width.
void SetTarget(CRichEditCtrl& wnd, CDC* pDC, int width) {
  // Differing output and attribute contexts mark a preview: lines must then break as on the
  // attribute device, not as on the screen. A null pDC falls to the window's own wrapping.
  if (pDC && pDC->m_hDC != pDC->m_hAttribDC && pDC->m_hAttribDC)
    wnd.SetTargetDevice(pDC->m_hAttribDC, ScreenTwips(width));
  else
    wnd.SetTargetDevice((HDC) nullptr, 0);
}

}  // namespace

// Builds a minimal RTF document without font or colour tables, so the text takes the window's
// default format. Backslash and braces are escaped, since they would otherwise be read as RTF
// syntax: "a{b" becomes "{\rtf1 a\{b}". Control characters other than tab, CR and LF are dropped,
// as is 127.
CString GxRtfFromPlainText(const CString& sText) {
  CString out = "{\\rtf1 ";
  const std::u16string units = platform::Utf8ToUtf16(sText, sText.GetLength());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += (char)c;
    } else if (c == u'\t') {
      out += "\\tab ";
    } else if (c == u'\r' || c == u'\n') {
      // CR followed by LF counts as one paragraph break; a lone CR or a lone LF also makes one.
      if (c == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') ++i;
      out += "\\par ";
    } else if (c >= 0x20 && c < 0x7F) {
      out += (char)c;
    } else if (c >= 0x80) {
      CString unit;
      unit.Format("\\u%d?", c > 32767 ? (int)c - 65536 : (int)c);
      out += unit;
    }
  }
  out += "}";
  return out;
}

CGXRichEditCtrl::CGXRichEditCtrl(CGXGridCore* pGrid) : CGXWindowCell(pGrid, GX_CONTROL_RICH_EDIT) {}

CGXRichEditCtrl::~CGXRichEditCtrl() {
  // The helpers are children of the main window, so they are destroyed before it while their
  // handles are still valid.
  for (CRichEditCtrl& aux : m_aux)
    if (aux.m_hWnd) aux.DestroyWindow();
  if (m_hWnd) DestroyWindow();
}

const GX_CONTROL_CLASS* CGXRichEditCtrl::GetControlClass() const { return &classCGXRichEditCtrl; }
CRuntimeClass* CGXRichEditCtrl::GetWndRuntimeClass() { return RUNTIME_CLASS(CRichEditCtrl); }

// Can be called repeatedly: windows that exist are kept and missing ones are created, which is why
// other methods call it as a check before using a helper. Helper 1 draws, 2 converts, formats and
// searches, 3 measures and 4 reads formats for MergeEditedValue. TRUE means that all five windows
// exist.
BOOL CGXRichEditCtrl::CreateControl(DWORD dwStyle, UINT nID) {
  CWnd* grid = m_pGrid ? GetGridWnd() : nullptr;
  if (!grid || !grid->GetSafeHwnd()) return FALSE;
  if (!m_hWnd && !CRichEditCtrl::Create(dwStyle & ~(WS_VISIBLE | WS_BORDER), CRect(0, 0, 10, 10), grid, nID))
    return FALSE;
  const CRect away(kAuxOffset, kAuxOffset, kAuxOffset + 100, kAuxOffset + 100);
  for (int n = 1; n <= 4; ++n) {
    if (Aux(n).m_hWnd) continue;
    // The measuring helper gets no border, because CalcContentSize sizes it to the cell's interior
    // and a border would narrow the lines. Its parent is the main window, so its resize notices
    // arrive in WindowProc.
    const DWORD style = n == 3 ? dwStyle : dwStyle | WS_BORDER | ES_MULTILINE;
    Aux(n).Create(style & ~WS_VISIBLE, away, this, n == 3 ? 0 : nID);
    // A new window is empty, so the remembered RTF must be forgotten; otherwise LoadAux could skip
    // loading the same text again.
    m_auxRtf[n - 1].Empty();
  }
  return m_hWnd && Aux(1).m_hWnd && Aux(2).m_hWnd && Aux(3).m_hWnd && Aux(4).m_hWnd;
}

// ---- streaming and formats ------------------------------------------------------------------------------------

void CGXRichEditCtrl::StreamInRtf(CRichEditCtrl& wnd, const CString& sRtf) {
  StreamSource source{sRtf, sRtf.GetLength(), 0};
  EDITSTREAM es{(DWORD_PTR)&source, 0, ReadSource};
  wnd.StreamIn(SF_RTF, es);
}

CString CGXRichEditCtrl::StreamOutRtf(CRichEditCtrl& wnd) {
  CString out;
  EDITSTREAM es{(DWORD_PTR)&out, 0, WriteSink};
  wnd.StreamOut(SF_RTF, es);
  return out;
}

void CGXRichEditCtrl::LoadAux(int n, const CString& sRtf) {
  // Skips the costly streaming when the helper already holds this RTF. Empty text is always
  // streamed, since an empty entry also stands for a window whose content is not known.
  if (m_auxRtf[n - 1] == sRtf && !sRtf.IsEmpty()) return;
  StreamInRtf(Aux(n), sRtf);
  m_auxRtf[n - 1] = sRtf;
}

// Sets a mask bit only for attributes that the style really includes, so the rest of the text's
// formatting is left alone when the result is applied. StoreStyle also reads empty masks as "no
// formatting here".
void CGXRichEditCtrl::StyleToFormat(PARAFORMAT& pf, CHARFORMAT& cf, const CGXStyle& style) {
  std::memset(&pf, 0, sizeof pf);
  std::memset(&cf, 0, sizeof cf);
  pf.cbSize = sizeof pf;
  cf.cbSize = sizeof cf;
  if (style.GetIncludeHorizontalAlignment()) {
    pf.dwMask |= PFM_ALIGNMENT;
    const UINT align = style.GetHorizontalAlignment();
    pf.wAlignment = align == DT_RIGHT ? PFA_RIGHT : align == DT_CENTER ? PFA_CENTER : PFA_LEFT;
  }
  if (style.GetIncludeFont()) {
    const CGXFont& font = style.GetFont();
    if (font.GetIncludeWeight()) {
      cf.dwMask |= CFM_BOLD;
      // The mask is set even for lighter weights: 700 turns bold on, while 400 turns it off rather
      // than leaving it as it was.
      if (font.GetWeight() >= 700) cf.dwEffects |= CFE_BOLD;
    }
    if (font.GetIncludeItalic()) {
      cf.dwMask |= CFM_ITALIC;
      if (font.GetItalic()) cf.dwEffects |= CFE_ITALIC;
    }
    if (font.GetIncludeUnderline()) {
      cf.dwMask |= CFM_UNDERLINE;
      if (font.GetUnderline()) cf.dwEffects |= CFE_UNDERLINE;
    }
    if (font.GetIncludeStrikeOut()) {
      cf.dwMask |= CFM_STRIKEOUT;
      if (font.GetStrikeOut()) cf.dwEffects |= CFE_STRIKEOUT;
    }
    if (font.GetIncludeFaceName()) {
      cf.dwMask |= CFM_FACE;
      lstrcpyn(cf.szFaceName, font.GetFaceName(), LF_FACESIZE_RICH);
    }
    if (font.GetIncludeSize()) {
      cf.dwMask |= CFM_SIZE;
      // Rich edit heights are in twips, 20 to the point: size 10 gives 200. FormatToStyle divides
      // by 20 to get back.
      cf.yHeight = (LONG)(font.GetSize() * 20);
    }
    const LOGFONT& lf = font.GetLogFont();
    cf.bCharSet = lf.lfCharSet;
    cf.bPitchAndFamily = lf.lfPitchAndFamily;
  }
  if (style.GetIncludeTextColor()) {
    cf.dwMask |= CFM_COLOR;
    cf.crTextColor = style.GetTextColor();
  }
}

// The reverse of StyleToFormat. A rich edit clears the mask bits of attributes that vary over the
// selection, so with half the text bold the style keeps its own bold setting.
void CGXRichEditCtrl::FormatToStyle(const PARAFORMAT& pf, const CHARFORMAT& cf, CGXStyle& style) {
  if (pf.dwMask & PFM_ALIGNMENT)
    style.SetHorizontalAlignment(pf.wAlignment == PFA_RIGHT ? DT_RIGHT : pf.wAlignment == PFA_CENTER ? DT_CENTER : DT_LEFT);
  // Starts from the style's font so that attributes missing from the mask survive the SetFont
  // below.
  CGXFont font = style.GetFont();
  if (cf.dwMask & CFM_BOLD) font.SetBold((cf.dwEffects & CFE_BOLD) != 0);
  if (cf.dwMask & CFM_ITALIC) font.SetItalic((cf.dwEffects & CFE_ITALIC) != 0);
  if (cf.dwMask & CFM_STRIKEOUT) font.SetStrikeOut((cf.dwEffects & CFE_STRIKEOUT) != 0);
  if (cf.dwMask & CFM_UNDERLINE) font.SetUnderline((cf.dwEffects & CFE_UNDERLINE) != 0);
  if ((cf.dwMask & CFM_FACE) && cf.szFaceName[0]) font.SetFaceName(cf.szFaceName);
  if ((cf.dwMask & CFM_SIZE) && cf.yHeight > 0) font.SetSize(cf.yHeight / 20.0);
  style.SetFont(font);
  // With CFE_AUTOCOLOR the text follows the system colour and crTextColor carries no meaning, so
  // the style keeps its colour.
  if ((cf.dwMask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR)) style.SetTextColor(cf.crTextColor);
}

// ---- showing and activation -----------------------------------------------------------------------------------

void CGXRichEditCtrl::SetModify(BOOL bModified) {
  if (WindowExists()) SendMessage(EM_SETMODIFY, bModified);
}

BOOL CGXRichEditCtrl::GetModify() { return WindowExists() && SendMessage(EM_GETMODIFY); }

BOOL CGXRichEditCtrl::StartEditing() {
  if (IsShownInCell()) return TRUE;
  // The grid can veto the edit here, before anything becomes visible.
  if (!NotifyStartEditing()) return FALSE;
  ShowInCell(TRUE);
  return IsShownInCell();
}

// Loads the cell into the main window without showing it. If the window cannot be created, or
// there is no cached style, the cell is set up by the base class alone.
void CGXRichEditCtrl::SetupForCell(ROWCOL nRow, ROWCOL nCol) {
  if (!WindowExists()) CreateControl(ES_MULTILINE, 0);
  CGXControl::SetupForCell(nRow, nCol);
  CGXStyle* style = GetCachedStyle();
  if (!WindowExists() || !style) return;
  PARAFORMAT pf;
  CHARFORMAT cf;
  StyleToFormat(pf, cf, *style);
  StreamInRtf(*this, style->GetIncludeValue() ? style->GetValue() : CString());
  SetParaFormat(pf);
  SetDefaultCharFormat(cf);
  SetSel(0, -1);
  // Comes last because streaming and formatting are not the user's edits; a set flag would make
  // StoreValue write an untouched cell.
  SetModify(FALSE);
  // The height below which OnRequestResize does not shrink the row again when text is removed.
  m_nRowHeightAtActivation = m_bGrowRow ? m_pGrid->GetRowHeight(nRow) : 0;
}

void CGXRichEditCtrl::HideCaretAndFocus() {
  if (!WindowExists() || !IsWindowVisible()) return;
  FocusLock lock(m_pGrid);
  // The focus goes back to the grid before the window is hidden, since a hidden window must not
  // keep it. The lock above keeps the grid from treating this as a focus change by the user.
  if (::GetFocus() == m_hWnd && GetGridWnd()) GetGridWnd()->SetFocus();
  MoveWindow(CRect(0, 0, 0, 0), FALSE);
  ShowWindow(SW_HIDE);
}

// ---- values ---------------------------------------------------------------------------------------------------

BOOL CGXRichEditCtrl::StoreValue() {
  CString rtf;
  // The RTF must be fetched before the window is hidden: GetValue reads the window only while it
  // is shown and would otherwise return the old value from the cached style. An unmodified cell
  // returns FALSE and stores nothing.
  if (!m_pStyle || !GetModify() || !GetValue(rtf)) return FALSE;
  ShowInCell(FALSE);
  return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), rtf, gxOverride, gxStoreCell, kUpdateInvalidate);
}

// Gives plain text, whereas GetValue gives RTF. Without a shown window the cached style's value is
// converted in helper 2; an inactive control gives an empty text.
void CGXRichEditCtrl::GetCurrentText(CString& sText) {
  sText.Empty();
  if (IsShownInCell() && WindowExists()) GetWindowText(sText);
  else if (m_bIsActive && GetCachedStyle()) FormatValueText(sText, m_nRow, m_nCol, nullptr, *GetCachedStyle());
}

// Changes only the editing window; the grid gets the value later through StoreValue, which is why
// the modified flag is set. Validation sees the plain text, before it is turned into RTF.
void CGXRichEditCtrl::SetValueToGrid(const CString& sText) {
  if (!m_bIsActive || !WindowExists()) return;
  if (!IsShownInCell()) ShowInCell(TRUE);
  if (!ValidateWindowText(sText)) return;
  StreamInRtf(*this, GxRtfFromPlainText(sText));
  SetModify(TRUE);
  NotifyTextChanged();
}

BOOL CGXRichEditCtrl::GetValue(CString& sValue) {
  if (!m_bIsActive) return FALSE;
  if (IsShownInCell() && WindowExists()) sValue = StreamOutRtf(*this);
  else if (CGXStyle* style = GetCachedStyle()) sValue = style->GetIncludeValue() ? style->GetValue() : CString();
  return TRUE;
}

// Takes RTF, not plain text; null empties the window.
void CGXRichEditCtrl::SetValue(LPCTSTR pszValue) {
  if (WindowExists()) StreamInRtf(*this, pszValue ? pszValue : "");
}

// Lets helper 2 parse the RTF and reads its plain text back. FALSE means that there was no value
// to convert or no helper window, and the result is then empty.
BOOL CGXRichEditCtrl::FormatValueText(CString& sResult, ROWCOL, ROWCOL, LPCTSTR pszValue, const CGXStyle& style) {
  sResult.Empty();
  if (!pszValue && !style.GetIncludeValue()) return FALSE;
  if (!Aux(2).m_hWnd && !CreateControl(ES_MULTILINE, 0)) return FALSE;
  LoadAux(2, pszValue ? CString(pszValue) : style.GetValue());
  Aux(2).GetWindowText(sResult);
  return TRUE;
}

// Takes plain text, which AcceptText shortens and turns into RTF before it is stored. A scratch
// style borrowed here has to be released on every path, so there is a single exit at the end.
BOOL CGXRichEditCtrl::SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags, const CGXStyle* pStyle) {
  CGXStyle* scratch = nullptr;
  if (!pStyle) {
    scratch = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, scratch, TRUE);
    pStyle = scratch;
  }
  CGXGridParam* param = m_pGrid->GetParam();
  const bool readOnly = param && param->m_bReadOnlyOption &&
                        (m_pGrid->IsReadOnly() || (pStyle->GetIncludeReadOnly() && pStyle->GetReadOnly()));
  CString text = sText;
  BOOL result = FALSE;
  if (!readOnly && AcceptText(text, nRow, nCol, *pStyle))
    result = m_pGrid->SetValueRange(CGXRange(nRow, nCol), text, gxOverride, gxStoreCell, flags);
  if (scratch) m_pGrid->ReleaseScratchStyle(scratch);
  return result;
}

BOOL CGXRichEditCtrl::AcceptText(CString& sText, ROWCOL, ROWCOL, const CGXStyle& style) {
  // The limit counts bytes of the plain text and is applied before the conversion, so RTF codes
  // are neither counted nor cut apart. With a limit of 4, "abcé" (5 bytes) would be cut inside é;
  // the loop steps back to 3 and leaves "abc". Zero means no limit.
  const int maxLength = style.GetIncludeMaxLength() ? (int)style.GetMaxLength() : 0;
  if (maxLength > 0 && maxLength < sText.GetLength()) {
    // Cut at a whole character.
    int n = maxLength;
    while (n > 0 && ((BYTE)sText[n] & 0xC0) == 0x80) n--;
    sText = sText.Left(n);
  }
  sText = GxRtfFromPlainText(sText);
  return TRUE;
}

// ---- formatting through styles --------------------------------------------------------------------------------

CString CGXRichEditCtrl::FormatWholeValue(const CString& sRtf, const CGXStyle& cellStyle, PARAFORMAT& pf,
                                          CHARFORMAT& cf) {
  Busy busy;
  CRichEditCtrl& aux = Aux(2);
  PARAFORMAT cellPf;
  CHARFORMAT cellCf;
  StyleToFormat(cellPf, cellCf, cellStyle);
  // Set before streaming so that text without formatting of its own takes the cell's look. The new
  // formats are then laid over the whole text, and only where their masks say so.
  aux.SetDefaultCharFormat(cellCf);
  StreamInRtf(aux, sRtf);
  aux.SetSel(0, -1);
  if (cf.dwMask) aux.SetSelectionCharFormat(cf);
  if (pf.dwMask) aux.SetParaFormat(pf);
  const CString out = StreamOutRtf(aux);
  // The formatting changed helper 2 after loading, so the remembered RTF becomes what the window
  // now holds.
  m_auxRtf[1] = out;
  return out;
}

// Moves formatting from the style into the RTF before the base class stores it. Copy and exclude
// modes, and styles that touch neither formatting, value nor control id, pass through unchanged.
// For the cell being edited only the window changes, and the new RTF is stored later by
// StoreValue; for other cells the whole value is formatted in helper 2.
BOOL CGXRichEditCtrl::StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                                 const CGXStyle* pOldStyle) {
  if (!pStyle || mt == gxCopy || mt == gxExclude || !CreateControl(ES_MULTILINE, 0))
    return CGXControl::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  PARAFORMAT pf;
  CHARFORMAT cf;
  StyleToFormat(pf, cf, *pStyle);
  if (!pf.dwMask && !cf.dwMask && !pStyle->GetIncludeValue() && !pStyle->GetIncludeControlId())
    return CGXControl::StoreStyle(nRow, nCol, pStyle, mt, nType, pOldStyle);
  // The caller's style is const, so the value is set and the formatting removed on a copy.
  CGXStyle* style = pStyle->Clone();
  if (m_pGrid->IsCurrentCell(nRow, nCol) && IsActiveAt(nRow, nCol) && IsShownInCell() && !pStyle->GetIncludeValue()) {
    // With nothing selected the first call formats the word around the caret; the second sets the
    // format for what is typed next. With a selection both apply to it.
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
    SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    if (pf.dwMask) SetParaFormat(pf);
    SetModify(TRUE);
  } else {
    CGXStyle* cell = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, cell, TRUE);
    const CString value = pStyle->GetIncludeValue() ? pStyle->GetValue()
                                                    : (cell->GetIncludeValue() ? cell->GetValue() : CString());
    style->SetValue(FormatWholeValue(value, *cell, pf, cf));
    m_pGrid->ReleaseScratchStyle(cell);
  }
  // The formatting lives in the RTF only.
  style->SetIncludeHorizontalAlignment(FALSE);
  style->SetIncludeTextColor(FALSE);
  style->SetIncludeFont(FALSE);
  const BOOL stored = CGXControl::StoreStyle(nRow, nCol, style, mt, nType, pOldStyle);
  delete style;
  return stored;
}

// Brings the formatting held in the RTF into the style. While the cell is being edited this is the
// format at the selection; otherwise it is what the whole value has in common, read in helper 4. A
// cell without a value leaves the style untouched.
int CGXRichEditCtrl::MergeEditedValue(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) {
  PARAFORMAT pf{};
  CHARFORMAT cf{};
  pf.cbSize = sizeof pf;
  cf.cbSize = sizeof cf;
  if (m_bIsActive && IsShownInCell() && m_pGrid->IsCurrentCell(nRow, nCol) && WindowExists()) {
    GetSelectionCharFormat(cf);
    GetParaFormat(pf);
  } else if (style.GetIncludeValue() && (Aux(4).m_hWnd || CreateControl(ES_MULTILINE, 0))) {
    LoadAux(4, style.GetValue());
    Aux(4).SetSel(0, -1);
    Aux(4).GetSelectionCharFormat(cf);
    Aux(4).GetParaFormat(pf);
  } else {
    return 0;
  }
  FormatToStyle(pf, cf, style);
  return 0;
}

// ---- measuring and growing ------------------------------------------------------------------------------------

SIZE& CGXRichEditCtrl::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                       const CGXStyle*, BOOL) {
  size = SIZE{0, 0};
  if (!Aux(3).m_hWnd && !CreateControl(ES_MULTILINE, 0)) return size;
  CRect cell(0, 0, m_pGrid->GetColWidth(nCol), m_pGrid->GetRowHeight(nRow));
  CRect interior;
  GetInteriorRect(interior, nRow, nCol, &cell, &style);
  CRichEditCtrl& aux = Aux(3);
  CRect placed = interior;
  placed.OffsetRect(kAuxOffset, kAuxOffset);
  aux.MoveWindow(placed, FALSE);
  SetTarget(aux, pDC, interior.Width());
  aux.SetEventMask(ENM_REQUESTRESIZE);
  LoadAux(3, style.GetIncludeValue() ? style.GetValue() : CString());
  m_rcRequested = RECT{};
  m_bMeasuring = TRUE;
  aux.ShowWindow(SW_SHOWNA);
  // Asks explicitly, because LoadAux sends nothing to the window when the text is the same as last
  // time.
  aux.RequestResize();
  aux.ShowWindow(SW_HIDE);
  m_bMeasuring = FALSE;
  return AddBorderToSize(size, m_rcRequested.right - m_rcRequested.left,
                         m_rcRequested.bottom - m_rcRequested.top + 1, style);
}

void CGXRichEditCtrl::OnChildRequestResize(const RECT& rcRequested) {
  if (m_bMeasuring && !GxRichEditBusy) m_rcRequested = rcRequested;
}

// Fits the current row to the text while the user types. It grows up to the space left in the
// grid's client area and shrinks no lower than the height at activation. Cells without the
// auto-size setting picked up in Draw are left alone.
BOOL CGXRichEditCtrl::OnRequestResize(const RECT& rc) {
  if (GxRichEditBusy || !m_bIsActive || !m_pGrid->IsCurrentCell(m_nRow, m_nCol) || !m_bAutoSize || !IsShownInCell())
    return TRUE;
  Busy busy;
  CGXStyle* style = GetCachedStyle();
  if (!style) return TRUE;
  SIZE size{};
  AddBorderToSize(size, rc.right - rc.left, rc.bottom - rc.top, *style);
  // Height this row alone must supply. If the text with borders takes 60, needed is 61; in a
  // covered block with one row of 20 above the current one, 41 remain for this row.
  int needed = size.cy + 1;
  CGXRange covered;
  if (m_pGrid->GetCoveredCellsRowCol(m_nRow, m_nCol, covered))
    for (ROWCOL r = covered.top; r < m_nRow; ++r) needed -= m_pGrid->GetRowHeight(r);
  const int current = m_pGrid->GetRowHeight(m_nRow);
  if (needed <= current) {
    // If 31 are now enough, the row stands at 41 and it was 20 at activation, it goes to 31; if 15
    // were enough it would stop at 20.
    if (m_bGrowRow && m_nRowHeightAtActivation < current)
      m_pGrid->SetRowHeight(m_nRow, m_nRow, std::max(needed, m_nRowHeightAtActivation), nullptr, kUpdateNow);
    return TRUE;
  }
  CRect client;
  m_pGrid->GetGridClientRect(&client);
  int available = client.Height() - 1;
  const ROWCOL frozen = m_pGrid->GetFrozenRows();
  // Rows 0 to the last frozen one stay on screen and take room from a scrollable row. For a row
  // inside the frozen area only the rows above it count. With a client height of 201 and a single
  // fixed row of 20, 180 remain available.
  const ROWCOL above = m_nRow <= frozen ? m_nRow : frozen + 1;
  for (ROWCOL r = 0; r < above; ++r) available -= m_pGrid->GetRowHeight(r);
  available = std::max(available, 0);
  if (available > current) {
    m_pGrid->SetRowHeight(m_nRow, m_nRow, std::min(needed, available), nullptr, kUpdateNow);
    m_pGrid->ScrollCellInView(m_nRow, m_nCol);
  }
  return TRUE;
}

// ---- drawing --------------------------------------------------------------------------------------------------

void CGXRichEditCtrl::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           const CGXStyle* pStandardStyle) {
  CRect interior;
  GetInteriorRect(interior, nRow, nCol, &rect, &style);
  const bool blackWhite = BlackAndWhite(m_pGrid);
  const COLORREF background = blackWhite ? RGB(255, 255, 255) : InteriorColor(style);
  if (IsActiveAt(nRow, nCol) && IsShownInCell() && !m_pGrid->m_bPrintInProgress && WindowExists()) {
    Busy busy;
    DrawBackground(pDC, rect, style);
    MoveWindow(interior, FALSE);
    SetBackgroundColor(FALSE, background);
    SetTarget(*this, pDC, interior.Width());
    m_bAutoSize = style.GetIncludeAutoSize() && style.GetAutoSize();
    SetEventMask(m_dwEventMask);
    // OnWndKeyDown reads this option back to decide whether Enter starts a new line or goes to the
    // grid.
    SetOptions(ECOOP_SET, m_dwOptions | (style.GetAllowEnter() ? ECO_WANTRETURN : 0));
    CRichEditCtrl::SetReadOnly(IsReadOnly());
    ShowInCell(TRUE);
    CWnd* grid = GetGridWnd();
    // The focus moves into the window only when the grid has it, so repainting does not take the
    // focus from another window.
    if (grid && ::GetFocus() == grid->GetSafeHwnd()) {
      FocusLock lock(m_pGrid);
      SetFocus();
    }
    // Scrolls back first and then to the caret, so that no empty space stays below the text after
    // the window has grown.
    SendMessage(EM_SCROLL, SB_PAGEUP);
    SendMessage(EM_SCROLLCARET);
    LimitText(style.GetIncludeMaxLength() ? (long)style.GetMaxLength() : 0);
    ShowWindow(SW_SHOW);
    ClipWindowToScrollingArea(m_hWnd, interior, nRow, nCol, pDC);
    UpdateWindow();
    CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    AddWindowRect(interior);
    return;
  }
  DrawBackground(pDC, rect, style);
  if (interior.Width() > 1 && interior.Height() > 1 && style.GetIncludeValue() &&
      (Aux(1).m_hWnd || CreateControl(ES_MULTILINE, 0))) {
    Busy busy;
    CRichEditCtrl& aux = Aux(1);
    HDC hdc = pDC->GetSafeHdc();
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    aux.SetBackgroundColor(FALSE, background);
    LoadAux(1, style.GetValue());
    if (aux.GetTextLength() > 0) {
      HDC target = pDC->m_hAttribDC ? pDC->m_hAttribDC : hdc;
      const int dpiX = std::max(1, ::GetDeviceCaps(target, LOGPIXELSX));
      const int dpiY = std::max(1, ::GetDeviceCaps(target, LOGPIXELSY));
      // A printer context that is its own attribute context renders at device units.
      const bool printer = m_pGrid->m_bPrintInProgress && pDC->m_hDC == pDC->m_hAttribDC;
      int oldMap = 0;
      SIZE oldWindow{}, oldViewport{};
      if (printer) {
        // Extents are ignored in MM_TEXT, so the mapping mode is set first. Equal window and
        // viewport extents keep one logical unit per device pixel.
        oldMap = ::SetMapMode(hdc, MM_ANISOTROPIC);
        ::SetWindowExtEx(hdc, dpiX, dpiY, &oldWindow);
        ::SetViewportExtEx(hdc, dpiX, dpiY, &oldViewport);
      }
      FORMATRANGE fr{};
      fr.hdc = hdc;
      fr.hdcTarget = target;
      // FormatRange works in twips, so pixels are scaled by the target's own resolution: a left
      // edge of 300 at 300 dpi becomes 1440. The horizontal and vertical resolutions may differ,
      // hence two divisors.
      fr.rc = RECT{MulDiv(interior.left, 1440, dpiX), MulDiv(interior.top, 1440, dpiY),
                   MulDiv(interior.right, 1440, dpiX), MulDiv(interior.bottom, 1440, dpiY)};
      fr.rcPage = fr.rc;
      fr.chrg = CHARRANGE{0, -1};
      // A null range drops the device information the window has cached. It is done before
      // drawing, since the last device may have been another one, and again after it to free what
      // this call cached.
      aux.FormatRange(nullptr, FALSE);
      aux.FormatRange(&fr, TRUE);
      aux.FormatRange(nullptr, FALSE);
      // The extents go back before the mode, because they would be ignored once MM_TEXT is set
      // again.
      if (printer) {
        ::SetViewportExtEx(hdc, oldViewport.cx, oldViewport.cy, nullptr);
        ::SetWindowExtEx(hdc, oldWindow.cx, oldWindow.cy, nullptr);
        ::SetMapMode(hdc, oldMap);
      }
    }
    ::SetBkMode(hdc, oldMode);
  }
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}

// ---- keys and characters offered by the grid ------------------------------------------------------------------

BOOL CGXRichEditCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
  if (!WindowExists() || KeyHeld(VK_CONTROL)) return FALSE;
  switch (nChar) {
    case VK_END:
    case VK_HOME: {
      if (!IsShownInCell() && !NotifyStartEditing()) return FALSE;
      if (!m_bIsActive) SetupForCell(m_nRow, m_nCol);
      ShowInCell(TRUE);
      const long at = nChar == VK_END ? GetTextLength() : 0;
      SetSel(at, at);
      break;
    }
    case VK_DELETE: {
      CGXGridParam* param = m_pGrid->GetParam();
      if ((param && param->m_bPasteStyles) || IsReadOnly() || !NotifyDeleteRequest() || !NotifyStartEditing())
        return FALSE;
      ShowInCell(TRUE);
      SetValueToGrid("");
      SetModify(TRUE);
      NotifyTextChanged();
      break;
    }
    default: return FALSE;
  }
  if (!m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow)) Refresh();
  return TRUE;
}

BOOL CGXRichEditCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar < 32 || nChar == 127) return FALSE;
  return OnCharText(CString((char)nChar), nRepCnt, nFlags);
}

// Text typed while the window is not shown replaces the cell's content, as in a spreadsheet; once
// it is shown, the text is added at the end. TRUE is returned even if the length limit or the
// validation keeps the text out, so the grid does not handle the key again.
BOOL CGXRichEditCtrl::OnCharText(const CString& sText, UINT, UINT) {
  if (IsReadOnly() || !WindowExists()) return FALSE;
  if (!IsShownInCell()) {
    if (!ValidateWindowText(sText) || !NotifyStartEditing()) return FALSE;
    ShowInCell(TRUE);
    SetValueToGrid(sText);
    const long at = GetTextLength();
    SetSel(at, at);
    Refresh();
    return TRUE;
  }
  const long end = GetTextLength();
  SetSel(end, end);
  CString text;
  GetWindowText(text);
  const CGXStyle* style = GetCachedStyle();
  const int maxLength = style && style->GetIncludeMaxLength() ? (int)style->GetMaxLength() : 0;
  if ((maxLength <= 0 || text.GetLength() + sText.GetLength() <= maxLength) && ValidateWindowText(text + sText))
    ReplaceSelection(sText);
  return TRUE;
}

// ---- mouse ----------------------------------------------------------------------------------------------------

void CGXRichEditCtrl::ForwardClick(int x, int y, BOOL bDouble) {
  CRect cell = m_pGrid->CalcRectFromRowCol(m_nRow, m_nCol);
  CRect interior;
  GetInteriorRect(interior, m_nRow, m_nCol, &cell, GetCachedStyle());
  const LPARAM at = MAKELPARAM(x - interior.left, y - interior.top);
  SendMessage(bDouble ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessage(WM_LBUTTONUP, 0, at);
}

BOOL CGXRichEditCtrl::OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra) {
  CGXGridParam* param = m_pGrid->GetParam();
  const WORD options = param ? param->m_wCurrentCellOption : 0;
  if ((nExtra & 2) || !(options & CGXGridParam::kActivateByClick) || !WindowExists())
    return CGXControl::OnLButtonUp(nFlags, x, y, nExtra);
  if (!StartEditing()) return FALSE;
  // Draw must have placed the window over the cell before the click is passed on, hence the redraw
  // here and the UpdateWindow below. The base class gets the click first, and only one it does not
  // take sets the caret.
  Refresh();
  if (!CGXControl::OnLButtonUp(nFlags, x, y, nExtra)) {
    SetSel(0, 0);
    if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
    ForwardClick(x, y, FALSE);
  }
  return TRUE;
}

BOOL CGXRichEditCtrl::OnLButtonDblClk(UINT nFlags, int x, int y) {
  CGXGridParam* param = m_pGrid->GetParam();
  if (WindowExists() && !IsShownInCell() && param && (param->m_wCurrentCellOption & CGXGridParam::kActivateOnDblClk) &&
      StartEditing()) {
    Refresh();
    if (!CGXControl::OnLButtonDblClk(nFlags, x, y)) {
      if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
      // Sent as a single click, so that opening the cell places the caret instead of selecting a
      // word.
      ForwardClick(x, y, FALSE);
    }
    return TRUE;
  }
  return CGXControl::OnLButtonDblClk(nFlags, x, y);
}

// ---- clipboard ------------------------------------------------------------------------------------------------

BOOL CGXRichEditCtrl::Copy() {
  if (m_bIsActive && m_pGrid->IsCurrentCell(m_nRow, m_nCol) && WindowExists()) SendMessage(WM_COPY);
  return CGXControl::Copy();
}

BOOL CGXRichEditCtrl::Cut() {
  if (WindowExists()) SendMessage(WM_COPY);
  return CGXControl::Cut();
}

BOOL CGXRichEditCtrl::CanPaste() {
  if (!m_bIsActive) return CGXControl::CanPaste();
  if (GetCachedStyle()->GetReadOnly()) return FALSE;
  return ::IsClipboardFormatAvailable(GxRichTextClipboardFormat) || CGXControl::CanPaste();
}

BOOL CGXRichEditCtrl::Paste() {
  if (m_bIsActive && WindowExists() && ::GetOpenClipboardWindow() == nullptr &&
      ::IsClipboardFormatAvailable(GxRichTextClipboardFormat)) {
    if (!IsShownInCell()) {
      ShowInCell(TRUE);
      // A paste into a cell not yet being edited replaces the whole value; in an open cell it
      // replaces only the selection.
      SetSel(0, -1);
    }
    {
      Busy busy;
      SendMessage(WM_PASTE);
    }
    Refresh();
    if (CWnd* grid = GetGridWnd()) grid->UpdateWindow();
    // Must come after the Busy scope, whose flag would make OnRequestResize ignore this request
    // and leave the row at its old height.
    RequestResize();
    return TRUE;
  }
  return CGXControl::Paste();
}

// ---- find and replace -----------------------------------------------------------------------------------------

BOOL CGXRichEditCtrl::FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state || state->strFindUpper.IsEmpty() || !CreateControl(ES_MULTILINE, 0)) return FALSE;
  const bool inWindow = IsActiveAt(nRow, nCol) && IsShownInCell();
  CRichEditCtrl* wnd = this;
  long from = 0;
  if (inWindow) {
    CHARRANGE sel;
    GetSel(sel);
    // Stepping one character past the start of a selection keeps a repeated search from finding
    // the same hit: with 4 to 7 selected it begins at 5. bCurrentPos allows the hit at the
    // selection itself.
    from = sel.cpMin + (sel.cpMin != sel.cpMax && !bCurrentPos ? 1 : 0);
  } else {
    CString value;
    if (state->m_pStyle) {
      value = state->m_pStyle->GetIncludeValue() ? state->m_pStyle->GetValue() : CString();
    } else {
      CGXStyle* style = m_pGrid->TakeScratchStyle();
      m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
      value = style->GetIncludeValue() ? style->GetValue() : CString();
      m_pGrid->ReleaseScratchStyle(style);
    }
    LoadAux(2, value);
    wnd = &Aux(2);
  }
  FINDTEXTEX find{};
  find.chrg = CHARRANGE{(LONG)from, -1};
  find.lpstrText = state->strFindUpper;
  if (wnd->FindText(FR_DOWN | (state->bCase ? FR_MATCHCASE : 0), &find) < 0) return FALSE;
  if (bSetCell && inWindow) {
    m_pGrid->ScrollCellInView(nRow, nCol);
    SetSel(find.chrgText);
  } else if (bSetCell) {
    ShowFoundText(*this, nRow, nCol, GxFoundCellScroll::withFloatedCells, [&] { SetSel(find.chrgText); });
  }
  return TRUE;
}

void CGXRichEditCtrl::ReplaceSelection(LPCTSTR pszText) {
  if (!IsShownInCell()) {
    CGXControl::ReplaceSelection(pszText);
    return;
  }
  ReplaceSel(pszText ? pszText : "", FALSE);
  SetModify(TRUE);
  NotifyTextChanged();
}

// Replaces every hit from the selection's start while editing, or from the start of the value
// otherwise. FALSE means that nothing was found, and nothing is stored then.
BOOL CGXRichEditCtrl::ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pFindSettings);
  if (!state || state->strFindUpper.IsEmpty() || !CreateControl(ES_MULTILINE, 0)) return FALSE;
  const bool inWindow = IsActiveAt(nRow, nCol) && IsShownInCell();
  CRichEditCtrl* wnd = this;
  long from = 0;
  if (inWindow) {
    CHARRANGE sel;
    GetSel(sel);
    from = sel.cpMin;
  } else {
    CGXStyle* style = m_pGrid->TakeScratchStyle();
    m_pGrid->ComposeStyleRowCol(nRow, nCol, style);
    LoadAux(2, style->GetIncludeValue() ? style->GetValue() : CString());
    m_pGrid->ReleaseScratchStyle(style);
    wnd = &Aux(2);
  }
  // Rich edit positions count UTF-16 units, so the UTF-8 byte length would carry the search too
  // far.
  const long replacement = (long)platform::Utf8ToUtf16(state->strReplace, state->strReplace.GetLength()).size();
  bool any = false;
  for (;;) {
    FINDTEXTEX find{};
    find.chrg = CHARRANGE{(LONG)from, -1};
    find.lpstrText = state->strFindUpper;
    if (wnd->FindText(FR_DOWN | (state->bCase ? FR_MATCHCASE : 0), &find) < 0) break;
    wnd->SetSel(find.chrgText);
    if (inWindow) ReplaceSelection(state->strReplace);
    else wnd->ReplaceSel(state->strReplace, FALSE);
    // Continues behind the inserted text, so a replacement that contains the search text cannot
    // loop forever: replacing "a" by "aa" at 3 goes on from 5.
    from = find.chrgText.cpMin + replacement;
    any = true;
  }
  if (!any) return FALSE;
  if (inWindow) return StoreValue();
  const CString rtf = StreamOutRtf(Aux(2));
  // The replacements changed helper 2, so its remembered RTF has to follow.
  m_auxRtf[1] = rtf;
  return m_pGrid->SetValueRange(CGXRange(nRow, nCol), rtf, gxOverride, gxStoreCell, kUpdateInvalidate);
}

// TRUE only for a real selection. Otherwise the whole text is returned together with FALSE, so a
// caller can tell the two apart.
BOOL CGXRichEditCtrl::GetSelectedText(CString& sText) {
  if (!IsShownInCell()) {
    GetCurrentText(sText);
    return FALSE;
  }
  sText = GetSelText();
  if (!sText.IsEmpty()) return TRUE;
  GetWindowText(sText);
  return FALSE;
}

// ---- the window's messages ------------------------------------------------------------------------------------

BOOL CGXRichEditCtrl::ForwardCommand(WPARAM wParam, LPARAM lParam) { return OnCommand(wParam, lParam); }

BOOL CGXRichEditCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The null test on m_hWnd keeps a message without a control handle from matching before the
  // window exists.
  if (HIWORD(wParam) == EN_CHANGE && (HWND)lParam == m_hWnd && m_hWnd && IsShownInCell()) {
    NotifyTextChanged();
    return TRUE;
  }
  return CRichEditCtrl::OnCommand(wParam, lParam);
}

// The main window's own resize request, handed back by its parent. The measuring helper's request
// comes through WindowProc instead, as that helper is a child of this window.
BOOL CGXRichEditCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == EN_REQUESTRESIZE) {
    const BOOL handled = OnRequestResize(reinterpret_cast<REQRESIZE*>(lParam)->rc);
    if (pResult) *pResult = handled;
    return TRUE;
  }
  return CRichEditCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

LRESULT CGXRichEditCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // For key messages the low word is the repeat count and the high word the flags; OnWndKeyDown
  // and OnWndChar join them again for the window's default handling.
  const UINT repeat = LOWORD(lParam), flags = HIWORD(lParam);
  switch (message) {
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (hdr->code == EN_REQUESTRESIZE && hdr->hwndFrom == Aux(3).m_hWnd) {
        OnChildRequestResize(reinterpret_cast<REQRESIZE*>(lParam)->rc);
        return 0;
      }
      break;
    }
    case WM_GETDLGCODE: return CRichEditCtrl::WindowProc(message, wParam, lParam) | kCellDlgCode;
    case WM_KEYDOWN: OnWndKeyDown((UINT)wParam, repeat, flags); return 0;
    case WM_CHAR: OnWndChar((UINT)wParam, repeat, flags); return 0;
    case WM_ERASEBKGND: {
      CDC* dc = CDC::FromHandle((HDC)wParam);
      CRect client;
      GetClientRect(&client);
      // White goes down first because a patterned or empty interior brush may not cover every
      // pixel.
      dc->FillSolidRect(client, RGB(255, 255, 255));
      if (m_pStyle && m_pStyle->GetIncludeInterior()) m_pGrid->FillRectWithBrush(dc, client, m_pStyle->GetInterior());
      return 1;
    }
    case WM_KILLFOCUS: {
      // The window finishes its own focus handling before the grid hears of it, and the result is
      // kept because the grid may react by closing the cell.
      const LRESULT result = CRichEditCtrl::WindowProc(message, wParam, lParam);
      PassKillFocusToGrid(CWnd::FromHandle((HWND)wParam));
      return result;
    }
    case WM_KEYUP:
      if (m_pGrid->ProcessKeys(this, WM_KEYUP, (UINT)wParam, repeat, flags)) return 0;
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_DEADCHAR:
    case WM_SYSDEADCHAR:
      if (m_pGrid->ProcessKeys(this, message, (UINT)wParam, repeat, flags)) return 0;
      break;
    // Keeps clicking and dragging in the text from changing the row height; the next key press
    // clears the flag.
    case WM_LBUTTONDOWN: GxRichEditBusy = TRUE; break;
    case WM_CONTEXTMENU: return 0;
  }
  return CRichEditCtrl::WindowProc(message, wParam, lParam);
}

// Decides whether a key belongs to the text or to the grid. Arrows go to the grid only when the
// caret cannot move further that way and Ctrl is up: in three lines, Down on line index 2 gives 2
// + 1 >= 3 and leaves the cell. Keys kept here go to DefWindowProc, since sending them through
// WindowProc would lead back to this method.
void CGXRichEditCtrl::OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  GxRichEditBusy = FALSE;
  const LPARAM lParam = MAKELPARAM(nRepCnt, nFlags);
  if (!IsShownInCell()) {
    m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
    return;
  }
  m_pGrid->ScrollCellInView(m_nRow, m_nCol, kUpdateNow);
  const bool ctrl = KeyHeld(VK_CONTROL), shift = KeyHeld(VK_SHIFT);
  CHARRANGE sel;
  GetSel(sel);
  bool toGrid = false;
  switch (nChar) {
    case VK_DOWN: toGrid = !ctrl && LineFromChar(sel.cpMax) + 1 >= GetLineCount(); break;
    case VK_UP: toGrid = !ctrl && LineFromChar(sel.cpMin) <= 0; break;
    case VK_LEFT: toGrid = !ctrl && sel.cpMin < 1; break;
    case VK_RIGHT: toGrid = !ctrl && sel.cpMax >= GetTextLength(); break;
    case VK_RETURN: toGrid = !ctrl && !(GetOptions() & ECO_WANTRETURN); break;
    case VK_TAB:
    case VK_ESCAPE:
    case VK_PRIOR:
    case VK_NEXT: toGrid = true; break;
    case 'C':
    case 'V':
    case 'X': toGrid = ctrl; break;
    case VK_INSERT:
      if (shift) {
        static_cast<CGXControl*>(this)->Paste();
        return;
      }
      if (ctrl && sel.cpMin != sel.cpMax) {
        static_cast<CGXControl*>(this)->Copy();
        return;
      }
      break;
    case VK_DELETE:
      if (shift && sel.cpMin != sel.cpMax) {
        static_cast<CGXControl*>(this)->Cut();
        return;
      }
      break;
    default: toGrid = nChar >= VK_F1 && nChar <= VK_F24;
  }
  if (toGrid) m_pGrid->ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags);
  else DefWindowProc(WM_KEYDOWN, nChar, lParam);
}

void CGXRichEditCtrl::OnWndChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!m_bIsActive || !IsShownInCell() || (GetStyle() & ES_READONLY)) return;
  const LPARAM lParam = MAKELPARAM(nRepCnt, nFlags);
  if (KeyHeld(VK_CONTROL)) {
    switch (nChar) {
      // Ctrl+C, Ctrl+V and Ctrl+X arrive as the control characters 3, 0x16 and 0x18.
      case 3: static_cast<CGXControl*>(this)->Copy(); return;
      case 0x16: static_cast<CGXControl*>(this)->Paste(); return;
      case 0x18: static_cast<CGXControl*>(this)->Cut(); return;
    }
    DefWindowProc(WM_CHAR, nChar, lParam);
    m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
    return;
  }
  CString typed;
  if (GxCombineDbcsChar(nChar, typed, m_bLeadBytePending, m_sLeadBytes)) {
    if (typed.IsEmpty()) return;  // the rest of the character is still to come
  } else if (nChar < 32 || nChar == 127) {
    DefWindowProc(WM_CHAR, nChar, lParam);
    m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
    return;
  } else {
    typed = CString((char)nChar);
  }
  CString text;
  GetWindowText(text);
  CHARRANGE sel;
  GetSel(sel);
  // The selection counts characters while the text is UTF-8, so both ends are turned into byte
  // offsets. The text to validate is the one the key would produce: "abcd" with 1 to 3 selected
  // and x typed gives "axd".
  const int from = ByteOffset(text, sel.cpMin), to = ByteOffset(text, sel.cpMax);
  if (!ValidateWindowText(text.Left(from) + typed + text.Mid(to))) OnRejectedText(typed);
  // A character of several bytes is sent as one WM_CHAR per byte.
  for (int i = 0; i < typed.GetLength(); ++i) DefWindowProc(WM_CHAR, (BYTE)typed[i], lParam);
  m_pGrid->ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags);
}
