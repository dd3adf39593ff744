// The rich-edit window class.
#include "platform/controls/rich_text/rich_edit.h"

#include <glib.h>

#include <algorithm>
#include <cstring>

#include "platform/base/mul_div.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/controls/control_util.h"
#include "platform/controls/controls_internal.h"
#include "platform/controls/rich_text/rich_text_layout.h"
#include "platform/controls/rich_text/rtf.h"
#include "platform/window/caret.h"
#include "platform/window/input.h"
#include "platform/window/scroll_bar.h"

namespace platform::controls {

namespace {

using richtext::Align;
using richtext::CharFormat;
using richtext::Document;
using richtext::ParaLayout;

// The starting limit in characters. EM_LIMITTEXT and EM_EXLIMITTEXT replace it, and lowering it
// leaves text already held uncut.
constexpr long kDefaultLimit = 32767;
constexpr size_t kStreamBlock = 4096;
// 256 MiB. StreamIn checks this before asking for another block, so input beyond it is left unread
// and what was read is still used.
constexpr size_t kMaxStreamBytes = size_t(1) << 28;
constexpr int kScreenDpi = 96;

// Positions are offsets in code points, a paragraph break counting as one. doc, lays and paraY
// must stay in step: after a change to the text or its formats, RelayoutAll or RelayoutParas has
// to run before Locate, scrolling or painting uses them.
struct RichEdit : ControlState {
  HWND hwnd = nullptr;
  HDC measureDC = nullptr;
  Document doc;
  CharFormat defFmt;
  // The caret is the moving end of the selection and may lie before the anchor; equal values mean
  // nothing is selected.
  long anchor = 0, caret = 0;
  bool hasInsFmt = false;
  // Counts only while hasInsFmt is set: the format for text typed next, in place of the one the
  // document gives at the caret.
  CharFormat insFmt;
  long limit = kDefaultLimit;
  bool modified = false;
  DWORD eventMask = 0;
  DWORD options = 0;
  bool sysBk = true;
  COLORREF bk = 0;
  int targetTwips = 0;
  bool noWrap = false;
  HFONT font = nullptr;
  richtext::FontCache fonts;
  std::vector<ParaLayout> lays;
  std::vector<int> paraY{0, 0};  // paraY[i]: top of paragraph i; the last entry is the content height
  // The Wrap() value the layouts were made with. WM_SIZE compares against it, so a change of
  // height alone costs no new layout.
  int layWidth = 1;
  int scrollY = 0;
  Utf8Joiner joiner;
  bool focused = false, tracking = false;
  int caretHeight = 0;
  // The x that Up, Down, Page Up and Page Down aim for, so passing a short line does not pull the
  // caret left for good; -1 until one of them sets it.
  int preferredX = -1;
  int reportedHeight = -1;
  CHARRANGE notifiedSel{0, 0};

  DWORD Style() const { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
  long SelMin() const { return std::min(anchor, caret); }
  long SelMax() const { return std::max(anchor, caret); }
  // Layout measures on a memory DC at a fixed 96 dpi, and Paint hands the same device to DrawLine,
  // so drawing and line breaking work from one set of measurements.
  richtext::Device Measure() const { return richtext::Device{measureDC, kScreenDpi, kScreenDpi}; }
  int ClientHeight() const {
    RECT c;
    GetClientRect(hwnd, &c);
    return (int)(c.bottom - c.top);
  }
  int ClientWidth() const {
    RECT c;
    GetClientRect(hwnd, &c);
    return (int)(c.right - c.left);
  }
  // 0 means no wrapping. A target width in twips wins over the window's: 1440 twips at 96 dpi are
  // 96 units. The floor of 1 keeps a window of no width from reading as no wrapping.
  int Wrap() const {
    if (noWrap || !Multi()) return 0;
    if (targetTwips > 0) return std::max(1, richtext::TwipsToUnits(targetTwips, kScreenDpi));
    return std::max(1, ClientWidth());
  }
  // The width alignment fills: the wrapping width, else the window's.
  int Avail() const {
    int w = Wrap();
    return w > 0 ? w : ClientWidth();
  }
  COLORREF Background() const { return sysBk ? GetSysColor(COLOR_WINDOW) : bk; }
};

RichEdit* R(HWND hwnd) { return StateOf<RichEdit>(hwnd); }

// ---- notifications --------------------------------------------------------------------------------------------

void SendRequestResize(RichEdit* e) {
  REQRESIZE rr{};
  rr.rc = RECT{0, 0, e->ClientWidth(), e->paraY.back()};
  // Recorded before the parent is told, so a change made by its handler is compared with this
  // height.
  e->reportedHeight = e->paraY.back();
  NotifyParent(e->hwnd, EN_REQUESTRESIZE, &rr.nmhdr);
}

// After a change of the content: the height the parent was last told of, when the mask asks for it.
void CheckHeight(RichEdit* e) {
  // The height is recorded even while the mask is off, so turning ENM_REQUESTRESIZE on later does
  // not bring up an old change.
  if (e->paraY.back() == e->reportedHeight) return;
  if (e->eventMask & ENM_REQUESTRESIZE)
    SendRequestResize(e);
  else
    e->reportedHeight = e->paraY.back();
}

void NotifySelection(RichEdit* e) {
  CHARRANGE now{(LONG)e->SelMin(), (LONG)e->SelMax()};
  if (now.cpMin == e->notifiedSel.cpMin && now.cpMax == e->notifiedSel.cpMax) return;
  // Stored before the mask test and before sending: a handler that sets the same selection again
  // causes no second notice.
  e->notifiedSel = now;
  if (!(e->eventMask & ENM_SELCHANGE)) return;
  SELCHANGE sc{};
  sc.chrg = now;
  // Two or more characters add SEL_MULTICHAR: 3 to 4 gives SEL_TEXT alone, 3 to 5 gives both.
  sc.seltyp = now.cpMin == now.cpMax ? SEL_EMPTY : now.cpMax - now.cpMin > 1 ? SEL_TEXT | SEL_MULTICHAR : SEL_TEXT;
  NotifyParent(e->hwnd, EN_SELCHANGE, &sc.nmhdr);
}

void NotifyChanged(RichEdit* e) {
  if (e->eventMask & ENM_UPDATE) NotifyParent(e->hwnd, (WORD)EN_UPDATE);
  // The EN_UPDATE handler may have destroyed the window; the state itself lives on through the
  // KeepAlive in RichEditProc.
  if (!IsWindow(e->hwnd)) return;
  if (e->eventMask & ENM_CHANGE) NotifyParent(e->hwnd, (WORD)EN_CHANGE);
}

// ---- layout ---------------------------------------------------------------------------------------------------

// A window made with WS_VSCROLL shows the content's height, the page and the scroll position on its bar.
void UpdateScrollBar(RichEdit* e) {
  if (!(e->Style() & WS_VSCROLL)) return;
  // The range's end is inclusive, hence the - 1: a height of 500 and a page of 200 give max 499,
  // and the bar's last position, 499 - 200 + 1 = 300, equals MaxScroll.
  int max = std::max(0, e->paraY.back() - 1), page = std::max(0, e->ClientHeight());
  SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(e->hwnd, SB_VERT, &now);
  if (now.nMax == max && (int)now.nPage == page && now.nPos == e->scrollY) return;
  // SIF_DISABLENOSCROLL greys the bar instead of hiding it, so the client width, and with it the
  // wrapping, stays put.
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, max, (UINT)page, e->scrollY, 0};
  SetScrollInfo(e->hwnd, SB_VERT, &si, TRUE);
}

// A running sum of the heights: 20 and 35 give paraY 0, 20, 55. The extra last entry lets callers
// read paraY[i + 1] as the bottom of paragraph i, the last one included.
void Positions(RichEdit* e) {
  e->paraY.resize(e->lays.size() + 1);
  int y = 0;
  for (size_t i = 0; i < e->lays.size(); ++i) {
    e->paraY[i] = y;
    y += e->lays[i].height;
  }
  e->paraY.back() = y;
  UpdateScrollBar(e);
}

ParaLayout LayOut(RichEdit* e, size_t para) {
  return richtext::LayOutParagraph(e->doc, e->doc.Paras()[para], e->Measure(), e->fonts, e->Wrap());
}

// For a new wrapping width or new content as a whole; a local edit goes through RelayoutParas,
// which keeps the other layouts.
void RelayoutAll(RichEdit* e) {
  e->layWidth = e->Wrap();
  e->lays.clear();
  e->lays.reserve(e->doc.ParaCount());
  for (size_t i = 0; i < e->doc.ParaCount(); ++i) e->lays.push_back(LayOut(e, i));
  Positions(e);
}

// Paragraphs [first, first + oldCount) became [first, first + newCount).
void RelayoutParas(RichEdit* e, size_t first, size_t oldCount, size_t newCount) {
  e->lays.erase(e->lays.begin() + (long)first, e->lays.begin() + (long)(first + oldCount));
  std::vector<ParaLayout> made;
  for (size_t i = first; i < first + newCount; ++i) made.push_back(LayOut(e, i));
  e->lays.insert(e->lays.begin() + (long)first, std::make_move_iterator(made.begin()),
                 std::make_move_iterator(made.end()));
  Positions(e);
}

struct Where {
  size_t para;
  long off;
  size_t line;
  int x;    // client x
  int top;  // client y of the line's top
  int height;
};

int LineTop(RichEdit* e, size_t para, size_t line) {
  int y = e->paraY[para];
  for (size_t i = 0; i < line; ++i) y += e->lays[para].lines[i].Height();
  // Turned into a client coordinate here, so a line above the view gives a negative value.
  return y - e->scrollY;
}

Where Locate(RichEdit* e, long cp) {
  Document::Pos p = e->doc.Locate(cp);
  const ParaLayout& lay = e->lays[p.para];
  size_t li = lay.LineOf(p.off);
  const richtext::Line& l = lay.lines[li];
  // The value at the line's first offset is subtracted because a wrapped line starts part-way
  // through its paragraph: alignment 20, 130 at the position and 100 at the line's start give 50.
  int x = richtext::AlignOffset(e->doc.Paras()[p.para], l, e->Avail()) + lay.x[(size_t)p.off] - lay.x[(size_t)l.start];
  return Where{p.para, p.off, li, x, LineTop(e, p.para, li), l.Height()};
}

long PosFromPoint(RichEdit* e, POINT pt) {
  int y = (int)pt.y + e->scrollY;
  size_t para;
  if (y < 0) {
    para = 0;
  } else {
    // Finds the first paragraph whose top lies below y; the one before it holds y. With tops 0 and
    // 20 and y 25 there is none below, so para is 2 - 1 = 1. The last entry is the content height,
    // not a top, and stays out of the search.
    auto it = std::upper_bound(e->paraY.begin(), e->paraY.end() - 1, y);
    para = (size_t)(it - e->paraY.begin()) - 1;
  }
  const ParaLayout& lay = e->lays[para];
  size_t li = 0;
  int top = e->paraY[para];
  // Below the content the last line answers, so a click there still follows the pointer's x.
  if (y >= e->paraY.back()) {
    li = lay.lines.size() - 1;
  } else {
    while (li + 1 < lay.lines.size() && y >= top + lay.lines[li].Height()) top += lay.lines[li++].Height();
  }
  const richtext::Line& l = lay.lines[li];
  int x = (int)pt.x - richtext::AlignOffset(e->doc.Paras()[para], l, e->Avail());
  return e->doc.ParaStart(para) + lay.OffsetAt(li, x);
}

// Global line numbers.
int LineCount(RichEdit* e) {
  int n = 0;
  for (const ParaLayout& l : e->lays) n += (int)l.lines.size();
  return n;
}

// Lines are counted as wrapped, so the same position can get another number after a change of
// width.
int LineFromChar(RichEdit* e, long cp) {
  Document::Pos p = e->doc.Locate(cp);
  int n = 0;
  for (size_t i = 0; i < p.para; ++i) n += (int)e->lays[i].lines.size();
  return n + (int)e->lays[p.para].LineOf(p.off);
}

long LineIndex(RichEdit* e, int line) {
  int n = 0;
  for (size_t i = 0; i < e->lays.size(); ++i) {
    int count = (int)e->lays[i].lines.size();
    // line must not be negative: Scroll clamps it, and EM_LINEINDEX puts the caret's line in place
    // of a negative one.
    if (line < n + count) return e->doc.ParaStart(i) + e->lays[i].lines[(size_t)(line - n)].start;
    n += count;
  }
  return -1;
}

// The top of each line, in content coordinates, with a line at or after y.
int LineTopAtOrAfter(RichEdit* e, int y, int* index) {
  int n = 0;
  for (size_t i = 0; i < e->lays.size(); ++i) {
    int top = e->paraY[i];
    for (const richtext::Line& l : e->lays[i].lines) {
      if (top >= y) {
        *index = n;
        return top;
      }
      top += l.Height();
      ++n;
    }
  }
  *index = n;
  return e->paraY.back();
}

// ---- scrolling and the caret -----------------------------------------------------------------------------------

void PlaceCaret(RichEdit* e) {
  if (!e->focused) return;
  Where w = Locate(e, e->caret);
  // The system caret has a fixed size, so a line of another height needs a new one. CreateCaret
  // makes it hidden, hence the ShowCaret.
  if (w.height != e->caretHeight) {
    DestroyCaret();
    CreateCaret(e->hwnd, nullptr, 1, std::max(1, w.height));
    e->caretHeight = w.height;
    ShowCaret(e->hwnd);
  }
  SetCaretPos(w.x, w.top);
}

int MaxScroll(RichEdit* e) { return std::max(0, e->paraY.back() - e->ClientHeight()); }

void SetScrollY(RichEdit* e, int y) {
  // The bound is the last row of the content, not MaxScroll, so that a line taller than the window
  // can be brought to the top. Callers that want a full last page clamp to MaxScroll first.
  y = std::clamp(y, 0, std::max(0, e->paraY.back() - 1));
  if (y == e->scrollY) return;
  e->scrollY = y;
  InvalidateRect(e->hwnd, nullptr, FALSE);
  UpdateScrollBar(e);
  PlaceCaret(e);
}

void ScrollCaretIntoView(RichEdit* e) {
  Where w = Locate(e, e->caret);
  int h = e->ClientHeight();
  // A line above the view is brought to the top; one below it is brought just to the bottom, so
  // with h 100, top 90 and height 20 the view moves by 10. A line taller than the window shows its
  // top instead.
  if (w.top < 0)
    SetScrollY(e, e->scrollY + w.top);
  else if (w.top + w.height > h && w.height <= h)
    SetScrollY(e, e->scrollY + w.top + w.height - h);
  else if (w.top + w.height > h)
    SetScrollY(e, e->scrollY + w.top);
  // SetScrollY returns early when the view does not move, so the caret is placed here in any case.
  PlaceCaret(e);
}

// ---- invalidation ----------------------------------------------------------------------------------------------

void InvalidateContent(RichEdit* e, int fromY, int toY) {
  RECT c;
  GetClientRect(e->hwnd, &c);
  // A negative toY means down to the window's bottom, for edits that shift what follows them.
  RECT r{c.left, std::max<LONG>(c.top, fromY - e->scrollY), c.right,
         toY < 0 ? c.bottom : std::min<LONG>(c.bottom, toY - e->scrollY)};
  if (r.bottom > r.top) InvalidateRect(e->hwnd, &r, FALSE);
}

void InvalidateParas(RichEdit* e, size_t first, size_t last) {
  // The clamp keeps last + 1 within paraY, whose final entry is the content height.
  last = std::min(last, e->lays.size() - 1);
  InvalidateContent(e, e->paraY[first], e->paraY[last + 1]);
}

void InvalidateRange(RichEdit* e, long a, long b) {
  if (a > b) std::swap(a, b);
  InvalidateParas(e, e->doc.Locate(a).para, e->doc.Locate(b).para);
}

// A moved selection forgets the insertion format set on the old one.
void SetSelection(RichEdit* e, long anchor, long caret) {
  long len = e->doc.Length();
  anchor = std::clamp(anchor, 0L, len);
  caret = std::clamp(caret, 0L, len);
  // An unchanged selection keeps its insertion format and repaints nothing. Nothing is sent from
  // here: callers follow up with NotifySelection.
  if (anchor == e->anchor && caret == e->caret) return;
  e->hasInsFmt = false;
  long oldMin = e->SelMin(), oldMax = e->SelMax();
  e->anchor = anchor;
  e->caret = caret;
  // Old and new ranges are both repainted, by whole paragraphs, since either may gain or lose the
  // highlight.
  if (oldMin != oldMax) InvalidateRange(e, oldMin, oldMax);
  if (anchor != caret) InvalidateRange(e, anchor, caret);
}

// ---- changing the content ---------------------------------------------------------------------------------------

// The first `room` characters of a piece (whole characters: positions count code points).
Document Truncated(const Document& piece, long room) {
  if (piece.Length() <= room) return piece;
  return piece.Slice(0, std::max(0L, room));
}

// Characters that fit in place of the selection.
long Room(RichEdit* e) { return std::max(0L, e->limit - (e->doc.Length() - (e->SelMax() - e->SelMin()))); }

uint32_t InsertionIndex(RichEdit* e) { return e->doc.CaretFormat(e->SelMin()); }

CharFormat InsertionFormat(RichEdit* e) {
  return e->hasInsFmt ? e->insFmt : e->doc.Format(InsertionIndex(e));
}

// Replaces [a, b) with a piece cut to the limit; answers the characters inserted (-1 when nothing changed).
long ReplaceRange(RichEdit* e, long a, long b, const Document& piece) {
  if (a > b) std::swap(a, b);
  long len = e->doc.Length();
  // The limit applies to what remains once the range is gone: limit 10, length 9 and 2 characters
  // replaced leave room for 3.
  long room = std::max(0L, e->limit - (len - (b - a)));
  Document cut = Truncated(piece, room);
  if (cut.Length() < piece.Length()) NotifyParent(e->hwnd, (WORD)EN_MAXTEXT);
  if (!IsWindow(e->hwnd)) return -1;
  // Nothing goes out and nothing comes in, so the modified flag and the layout stay as they are.
  if (a == b && cut.Length() == 0) return -1;
  size_t first = e->doc.Locate(a).para, last = e->doc.Locate(b).para;
  // Both bottoms are read before the edit, as the relayout overwrites paraY.
  int oldBottom = e->paraY.back();
  int oldParaBottom = e->paraY[last + 1];
  long n = e->doc.Replace(a, b, cut);
  // The paragraphs touched become as many as the piece has, its first and last joining the text on
  // either side: a one-paragraph piece over a range in paragraphs 2 to 4 turns three into one.
  RelayoutParas(e, first, last - first + 1, cut.ParaCount());
  size_t newLast = first + cut.ParaCount() - 1;
  // If neither the total height nor the end of the edited part moved, what follows stays in place
  // and painting the edited paragraphs is enough.
  if (e->paraY.back() != oldBottom || e->paraY[newLast + 1] != oldParaBottom)
    InvalidateContent(e, e->paraY[first], -1);
  else
    InvalidateParas(e, first, newLast);
  e->modified = true;
  e->preferredX = -1;
  // Set directly rather than through SetSelection, which would look up the old selection in a
  // document that no longer has it.
  e->anchor = e->caret = a + n;
  e->hasInsFmt = false;
  return n;
}

// After a change: scroll, notifications.
void AfterChange(RichEdit* e) {
  // A shorter document may leave the view past its end, so that is put right before the caret is
  // looked for. Each notification after it may destroy the window, hence the checks between them.
  if (e->scrollY > MaxScroll(e)) SetScrollY(e, MaxScroll(e));
  ScrollCaretIntoView(e);
  NotifyChanged(e);
  if (!IsWindow(e->hwnd)) return;
  CheckHeight(e);
  if (!IsWindow(e->hwnd)) return;
  NotifySelection(e);
}

bool ReplaceSelection(RichEdit* e, const Document& piece) {
  if (ReplaceRange(e, e->SelMin(), e->SelMax(), piece) < 0) return false;
  AfterChange(e);
  return true;
}

// Plain text in the insertion format; its paragraphs take the alignment of the one it lands in.
Document PlainPiece(RichEdit* e, std::string_view text, long maxChars = richtext::kMaxPosition) {
  Document piece = Document::FromText(text, InsertionFormat(e), maxChars);
  // The alignment comes from the paragraph at the selection's start, because that is where the
  // piece is joined on.
  Align align = e->doc.Paras()[e->doc.Locate(e->SelMin()).para].align;
  for (auto& p : piece.MutableParas()) p.align = align;
  return piece;
}

// The whole content replaced (streaming in, WM_SETTEXT, WM_SETFONT): caret at 0, not modified.
void SetContent(RichEdit* e, Document doc) {
  // Cut to the limit without EN_MAXTEXT, unlike ReplaceRange.
  e->doc = Truncated(doc, e->limit);
  e->anchor = e->caret = 0;
  e->hasInsFmt = false;
  e->scrollY = 0;
  e->modified = false;
  e->preferredX = -1;
  e->joiner.Reset();
  // The layout must exist before PlaceCaret, which looks the caret's line up in it.
  RelayoutAll(e);
  InvalidateRect(e->hwnd, nullptr, FALSE);
  PlaceCaret(e);
  NotifyChanged(e);
  if (!IsWindow(e->hwnd)) return;
  CheckHeight(e);
  if (IsWindow(e->hwnd)) NotifySelection(e);
}

// ---- formats ---------------------------------------------------------------------------------------------------

std::string FaceOf(const CHARFORMAT& cf) {
  // The field may lack a NUL, so its size bounds the scan; CompleteLength then drops a character
  // cut off at the end.
  std::string s(cf.szFaceName, strnlen(cf.szFaceName, sizeof cf.szFaceName));
  s.resize(CompleteLength(s));
  return s;
}

// Only fields named in the mask change, so one CHARFORMAT can make mixed text bold and leave its
// sizes and colours alone.
void Merge(CharFormat& f, const CHARFORMAT& cf) {
  DWORD m = cf.dwMask, fx = cf.dwEffects;
  if (m & CFM_BOLD) f.bold = (fx & CFE_BOLD) != 0;
  if (m & CFM_ITALIC) f.italic = (fx & CFE_ITALIC) != 0;
  if (m & CFM_UNDERLINE) f.underline = (fx & CFE_UNDERLINE) != 0;
  if (m & CFM_STRIKEOUT) f.strike = (fx & CFE_STRIKEOUT) != 0;
  // A size of zero or less leaves the old one. Larger ones stop at 32760 twips, which is 1638
  // points.
  if ((m & CFM_SIZE) && cf.yHeight > 0) f.size = std::min<LONG>(cf.yHeight, 32760);
  if (m & CFM_COLOR) {
    f.autoColor = (fx & CFE_AUTOCOLOR) != 0;
    // The automatic colour is stored as 0, so two automatic formats do not differ by a leftover
    // colour. The mask strips the COLORREF's high byte.
    f.color = f.autoColor ? 0 : (cf.crTextColor & 0xFFFFFF);
  }
  if (m & CFM_FACE) {
    f.face = FaceOf(cf);
    f.pitchFamily = cf.bPitchAndFamily;
  }
  if (m & CFM_CHARSET) f.charset = cf.bCharSet;
}

void Fill(CHARFORMAT& cf, const CharFormat& f) {
  cf.dwMask = CFM_ALL;
  cf.dwEffects = (f.bold ? CFE_BOLD : 0) | (f.italic ? CFE_ITALIC : 0) | (f.underline ? CFE_UNDERLINE : 0) |
                 (f.strike ? CFE_STRIKEOUT : 0) | (f.autoColor ? CFE_AUTOCOLOR : 0);
  cf.yHeight = f.size;
  cf.yOffset = 0;
  cf.crTextColor = f.autoColor ? GetSysColor(COLOR_WINDOWTEXT) : f.color;
  cf.bCharSet = f.charset;
  cf.bPitchAndFamily = f.pitchFamily;
  std::memset(cf.szFaceName, 0, sizeof cf.szFaceName);
  std::memcpy(cf.szFaceName, f.face.data(), std::min(f.face.size(), sizeof cf.szFaceName - 1));
}

// Clears the mask bits of the fields in which b differs from a.
DWORD Differences(const CharFormat& a, const CharFormat& b) {
  DWORD d = 0;
  if (a.bold != b.bold) d |= CFM_BOLD;
  if (a.italic != b.italic) d |= CFM_ITALIC;
  if (a.underline != b.underline) d |= CFM_UNDERLINE;
  if (a.strike != b.strike) d |= CFM_STRIKEOUT;
  if (a.size != b.size) d |= CFM_SIZE;
  if (a.autoColor != b.autoColor || a.color != b.color) d |= CFM_COLOR;
  if (a.face != b.face || a.pitchFamily != b.pitchFamily) d |= CFM_FACE;
  if (a.charset != b.charset) d |= CFM_CHARSET;
  return d;
}

bool IsWordChar(char32_t c) { return c == U'_' || g_unichar_isalnum((gunichar)c); }

// The word around a position (empty when none touches it).
CHARRANGE WordAt(RichEdit* e, long cp) {
  Document::Pos p = e->doc.Locate(cp);
  const std::u32string& t = e->doc.Paras()[p.para].text;
  // Both ends start at the position and spread outwards. In "foo bar", position 5 gives 4 to 7,
  // and position 3, just behind foo, gives 0 to 3.
  long a = p.off, b = p.off;
  while (a > 0 && IsWordChar(t[(size_t)a - 1])) --a;
  while (b < (long)t.size() && IsWordChar(t[(size_t)b])) ++b;
  long base = e->doc.ParaStart(p.para);
  return CHARRANGE{(LONG)(base + a), (LONG)(base + b)};
}

// Applies a format change to [a, b): characters and the breaks inside the range (the last paragraph's break too
// when the range reaches the end).
void ApplyFormat(RichEdit* e, long a, long b, const CHARFORMAT& cf) {
  Document::Pos pa = e->doc.Locate(a), pb = e->doc.Locate(b);
  // Characters hold indexes into the document's format table, so an old index is merged once and
  // its new one remembered here; -1 means not merged yet. Interning may add indexes beyond this
  // table, and those are merged without being remembered.
  std::vector<long> mapped(e->doc.FormatCount(), -1);
  auto map = [&](uint32_t f) -> uint32_t {
    if (f < mapped.size() && mapped[f] >= 0) return (uint32_t)mapped[f];
    // A copy is edited, because other text may share the table's entry.
    CharFormat nf = e->doc.Format(f);
    Merge(nf, cf);
    uint32_t n = e->doc.Intern(nf);
    if (f < mapped.size()) mapped[f] = n;
    return n;
  };
  // The last paragraph's break lies outside the range unless the range reaches the document's end.
  bool toEnd = b >= e->doc.Length();
  for (size_t i = pa.para; i <= pb.para; ++i) {
    richtext::Paragraph& p = e->doc.Para(i);
    long from = i == pa.para ? pa.off : 0;
    long to = i == pb.para ? pb.off : (long)p.text.size();
    for (long k = from; k < to; ++k) p.fmt[(size_t)k] = map(p.fmt[(size_t)k]);
    if (i != pb.para || toEnd) p.endFmt = map(p.endFmt);
  }
  // New formats can change line breaks and heights but not the number of paragraphs, hence the two
  // equal counts.
  RelayoutParas(e, pa.para, pb.para - pa.para + 1, pb.para - pa.para + 1);
  InvalidateContent(e, e->paraY[pa.para], -1);
  e->modified = true;
  PlaceCaret(e);
  CheckHeight(e);
}

LRESULT SetCharFormat(RichEdit* e, WPARAM flags, const CHARFORMAT* cf) {
  // cbSize must match exactly, so a longer variant of the structure is refused rather than read in
  // part.
  if (!cf || cf->cbSize != sizeof(CHARFORMAT)) return FALSE;
  if (flags & SCF_ALL) {
    ApplyFormat(e, 0, e->doc.Length(), *cf);
    return TRUE;
  }
  if (flags & (SCF_SELECTION | SCF_WORD)) {
    long a = e->SelMin(), b = e->SelMax();
    // With SCF_WORD and nothing selected, the word at the caret is formatted. If no word touches
    // the caret the range stays empty and the next branch takes over.
    if (a == b && (flags & SCF_WORD)) {
      CHARRANGE w = WordAt(e, e->caret);
      a = w.cpMin;
      b = w.cpMax;
    }
    // There is no text to change, so the format waits for what is typed next; moving the selection
    // or replacing text drops it again.
    if (a == b) {
      CharFormat f = InsertionFormat(e);
      Merge(f, *cf);
      e->insFmt = f;
      e->hasInsFmt = true;
      // An empty paragraph shows what will be typed in it.
      Document::Pos p = e->doc.Locate(a);
      if (e->doc.Paras()[p.para].text.empty()) {
        e->doc.Para(p.para).endFmt = e->doc.Intern(f);
        RelayoutParas(e, p.para, 1, 1);
        InvalidateContent(e, e->paraY[p.para], -1);
        PlaceCaret(e);
        CheckHeight(e);
      }
      return TRUE;
    }
    ApplyFormat(e, a, b, *cf);
    return TRUE;
  }
  // Without a range flag the default format changes. Existing text keeps its own formats; an empty
  // document is rebuilt so that its one paragraph takes the new default.
  Merge(e->defFmt, *cf);
  if (e->doc.Length() == 0) {
    e->doc.Clear(e->defFmt);
    RelayoutAll(e);
    InvalidateRect(e->hwnd, nullptr, FALSE);
    PlaceCaret(e);
    CheckHeight(e);
  }
  return TRUE;
}

LRESULT GetCharFormat(RichEdit* e, WPARAM flags, CHARFORMAT* cf) {
  if (!cf || cf->cbSize != sizeof(CHARFORMAT)) return 0;
  if (!(flags & SCF_SELECTION)) {
    Fill(*cf, e->defFmt);
    return cf->dwMask;
  }
  long a = e->SelMin(), b = e->SelMax();
  if (a == b) {
    Fill(*cf, InsertionFormat(e));
    return cf->dwMask;
  }
  Document::Pos pa = e->doc.Locate(a), pb = e->doc.Locate(b);
  // Marks the format indexes already compared, so the cost of a comparison grows with the formats
  // in use and not with the characters.
  std::vector<bool> seen(e->doc.FormatCount(), false);
  bool first = true;
  CharFormat base;
  DWORD mixed = 0;
  auto look = [&](uint32_t f) {
    if (f < seen.size()) {
      if (seen[f]) return;
      seen[f] = true;
    }
    if (first) {
      base = e->doc.Format(f);
      first = false;
    } else {
      // Every later format is held against the first one: if the first is bold and another is not,
      // CFM_BOLD ends up in mixed and leaves the returned mask.
      mixed |= Differences(base, e->doc.Format(f));
    }
  };
  for (size_t i = pa.para; i <= pb.para; ++i) {
    const richtext::Paragraph& p = e->doc.Paras()[i];
    long from = i == pa.para ? pa.off : 0;
    long to = i == pb.para ? pb.off : (long)p.text.size();
    for (long k = from; k < to; ++k) look(p.fmt[(size_t)k]);
    // A paragraph that adds no characters, such as an empty one, still counts through the format
    // of its break.
    if (i != pb.para && from == to) look(p.endFmt);
  }
  if (first) base = e->doc.Format(e->doc.FormatAt(a));
  Fill(*cf, base);
  cf->dwMask &= ~mixed;
  return cf->dwMask;
}

LRESULT SetParaFormat(RichEdit* e, const PARAFORMAT* pf) {
  if (!pf || pf->cbSize != sizeof(PARAFORMAT)) return FALSE;
  if (!(pf->dwMask & PFM_ALIGNMENT)) return TRUE;
  Align a = pf->wAlignment == PFA_CENTER ? Align::Center : pf->wAlignment == PFA_RIGHT ? Align::Right : Align::Left;
  size_t first = e->doc.Locate(e->SelMin()).para, last = e->doc.Locate(e->SelMax()).para;
  // The layouts stay valid: the line breaks do not depend on the alignment, which AlignOffset
  // applies when a position is worked out.
  for (size_t i = first; i <= last; ++i) e->doc.Para(i).align = a;
  e->modified = true;
  InvalidateParas(e, first, last);
  PlaceCaret(e);
  return TRUE;
}

LRESULT GetParaFormat(RichEdit* e, PARAFORMAT* pf) {
  if (!pf || pf->cbSize != sizeof(PARAFORMAT)) return 0;
  size_t first = e->doc.Locate(e->SelMin()).para, last = e->doc.Locate(e->SelMax()).para;
  Align a = e->doc.Paras()[first].align;
  bool same = true;
  for (size_t i = first + 1; i <= last; ++i) same = same && e->doc.Paras()[i].align == a;
  // cbSize is the first field and is kept; the rest goes to zero, so fields this control has no
  // value for read as 0.
  std::memset((char*)pf + sizeof pf->cbSize, 0, sizeof(PARAFORMAT) - sizeof pf->cbSize);
  // Mixed alignments clear the bit, although wAlignment still tells the first paragraph's.
  pf->dwMask = PFM_ALIGNMENT & (same ? ~0u : 0u);
  pf->wAlignment = a == Align::Center ? PFA_CENTER : a == Align::Right ? PFA_RIGHT : PFA_LEFT;
  return pf->dwMask;
}

// ---- streaming -------------------------------------------------------------------------------------------------

LRESULT StreamIn(RichEdit* e, WPARAM flags, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  std::string data;
  BYTE block[kStreamBlock];
  while (data.size() < kMaxStreamBytes) {
    LONG got = 0;
    DWORD err = es->pfnCallback(es->dwCookie, block, (LONG)sizeof block, &got);
    // An error ends the reading, but what arrived before it is still put in.
    if (err) {
      es->dwError = err;
      break;
    }
    if (got <= 0) break;
    // The count comes from the application, so it is capped at the size of the block.
    data.append((const char*)block, (size_t)std::min<LONG>(got, (LONG)sizeof block));
  }
  // The callback runs application code, which may have destroyed the window.
  if (!IsWindow(e->hwnd)) return 0;
  bool selection = (flags & SFF_SELECTION) != 0;
  CharFormat base = selection ? InsertionFormat(e) : e->defFmt;
  long room = selection ? Room(e) : e->limit;
  // Data that does not look like RTF is taken as plain text even when SF_RTF is given. The room is
  // passed on so that neither reader builds more than the limit lets in.
  Document piece = ((flags & SF_RTF) && richtext::LooksLikeRtf(data)) ? richtext::ReadRtf(data, e->defFmt, room)
                                                                       : Document::FromText(data, base, room);
  if (!selection) {
    SetContent(e, std::move(piece));
    return e->doc.Length();
  }
  long n = ReplaceRange(e, e->SelMin(), e->SelMax(), piece);
  if (n < 0) return 0;
  AfterChange(e);
  return n;
}

LRESULT StreamOut(RichEdit* e, WPARAM flags, EDITSTREAM* es) {
  if (!es || !es->pfnCallback) return 0;
  es->dwError = 0;
  bool selection = (flags & SFF_SELECTION) != 0;
  long a = selection ? e->SelMin() : 0, b = selection ? e->SelMax() : e->doc.Length();
  std::string data;
  if (flags & SF_RTF)
    data = richtext::WriteRtf(selection ? e->doc.Slice(a, b) : e->doc);
  else
    data = e->doc.Utf8(a, b);
  size_t done = 0;
  while (done < data.size()) {
    // If the callback takes all it is offered, 10000 bytes go out as 4096, 4096 and 1808.
    LONG n = (LONG)std::min(kStreamBlock, data.size() - done);
    LONG took = 0;
    DWORD err = es->pfnCallback(es->dwCookie, (LPBYTE)data.data() + done, n, &took);
    if (err) {
      es->dwError = err;
      break;
    }
    if (took <= 0) break;
    // A block taken only in part is offered again from the first byte not taken; taking nothing
    // ends the loop above.
    done += (size_t)std::min(took, n);
  }
  return (LRESULT)done;
}

// ---- rendering into a DC ------------------------------------------------------------------------------------------

LRESULT FormatRange(RichEdit* e, WPARAM render, FORMATRANGE* fr) {
  if (!fr) {
    e->fonts.ClearExcept(kScreenDpi);  // the window keeps its own
    return 0;
  }
  long len = e->doc.Length();
  long from = std::clamp<long>(fr->chrg.cpMin, 0L, len);
  long to = fr->chrg.cpMax < 0 ? len : std::clamp<long>(fr->chrg.cpMax, from, len);
  // The target device decides the line breaks, so a preview on the screen breaks lines as the
  // printer would.
  HDC measureDC = fr->hdcTarget ? fr->hdcTarget : fr->hdc;
  if (!measureDC || from >= to || fr->rc.right <= fr->rc.left || fr->rc.bottom <= fr->rc.top) return from;
  // Twips become logical units at the measuring DC's resolution on both DCs: an output DC that shows another
  // device's page (a preview) maps those units to its own by its mapping mode.
  richtext::Device measure = richtext::DeviceOf(measureDC);
  richtext::Device out{fr->hdc, measure.dpiX, measure.dpiY};
  bool draw = render && fr->hdc;
  int wrap = std::max(1, richtext::TwipsToUnits(fr->rc.right - fr->rc.left, measure.dpiX));
  // Twips are 1/1440 inch: a height of 14400 is ten inches, or 6000 units at 600 dpi.
  int room = richtext::TwipsToUnits(fr->rc.bottom - fr->rc.top, measure.dpiY);
  int left = richtext::TwipsToUnits(fr->rc.left, out.dpiX), top = richtext::TwipsToUnits(fr->rc.top, out.dpiY);
  richtext::DrawStyle style;
  style.autoColor = GetSysColor(COLOR_WINDOWTEXT);
  int used = 0;
  Document::Pos p = e->doc.Locate(from);
  for (size_t i = p.para; i < e->doc.ParaCount(); ++i) {
    const richtext::Paragraph& para = e->doc.Paras()[i];
    ParaLayout lay = richtext::LayOutParagraph(e->doc, para, measure, e->fonts, wrap);
    long base = e->doc.ParaStart(i);
    size_t firstLine = i == p.para ? lay.LineOf(p.off) : 0;
    for (size_t li = firstLine; li < lay.lines.size(); ++li) {
      const richtext::Line& l = lay.lines[li];
      // The range may begin inside a line, in which case its own start counts and not the line's.
      long lineStart = base + (i == p.para && li == firstLine ? p.off : l.start);
      if (lineStart >= to && !(lineStart == to && l.start == l.end && lineStart == from)) return to;
      // A line that does not fit whole is left for the next page. If that is the very first line
      // the answer equals the start, so a caller looping over pages must stop when the position
      // does not advance.
      if (used + l.Height() > room) return lineStart;
      if (draw) {
        style.stopAt = to - base;
        style.drawFrom = lineStart - base;
        int y = top + richtext::Scale(used, out.dpiY, measure.dpiY);
        richtext::DrawLine(e->doc, para, lay, li, out, measure, e->fonts, left, y, wrap, style);
      }
      used += l.Height();
    }
  }
  return to;
}

// ---- clipboard ---------------------------------------------------------------------------------------------------

UINT RtfFormat() {
  // Registered on first use; the system gives the same number to every program that registers this
  // name.
  static UINT f = RegisterClipboardFormat("Rich Text Format");
  return f;
}

HGLOBAL Block(const std::string& s) {
  // The clipboard wants movable memory, and the extra byte holds the closing NUL.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (!h) return nullptr;
  char* p = (char*)GlobalLock(h);
  std::memcpy(p, s.c_str(), s.size() + 1);
  GlobalUnlock(h);
  return h;
}

bool Copy(RichEdit* e) {
  long a = e->SelMin(), b = e->SelMax();
  // With nothing selected the clipboard keeps what it had.
  if (a == b || !OpenClipboard(e->hwnd)) return false;
  EmptyClipboard();
  for (auto [format, text] : {std::pair<UINT, std::string>{RtfFormat(), richtext::WriteRtf(e->doc.Slice(a, b))},
                              std::pair<UINT, std::string>{CF_TEXT, e->doc.Utf8(a, b)}}) {
    // Once SetClipboardData succeeds the system owns the block; a refused one still belongs here
    // and is freed.
    if (HGLOBAL h = Block(text))
      if (!SetClipboardData(format, h)) GlobalFree(h);
  }
  CloseClipboard();
  return true;
}

// The clipboard's block of a format as text: within the block's size, up to its first NUL.
bool ClipboardText(UINT format, std::string* out) {
  // The handle stays the clipboard's own, so it is unlocked afterwards but not freed.
  HGLOBAL h = GetClipboardData(format);
  if (!h) return false;
  SIZE_T size = GlobalSize(h);
  const char* p = (const char*)GlobalLock(h);
  if (!p) return false;
  out->assign(p, strnlen(p, size));
  GlobalUnlock(h);
  return true;
}

void Paste(RichEdit* e) {
  if (e->ReadOnly()) {
    MessageBeep(0);
    return;
  }
  if (!OpenClipboard(e->hwnd)) return;
  std::string data;
  bool rtf = ClipboardText(RtfFormat(), &data) && richtext::LooksLikeRtf(data);
  if (!rtf && !ClipboardText(CF_TEXT, &data)) data.clear();
  // Closed before the document changes, because the notifications sent then run the parent's code,
  // which may want the clipboard.
  CloseClipboard();
  if (!rtf && data.empty()) return;
  Document piece = rtf ? richtext::ReadRtf(data, e->defFmt, Room(e)) : PlainPiece(e, data, Room(e));
  // A single-line control takes the first paragraph without its break: for "ab", a break and "cd",
  // ParaStart(1) is 3 and the slice ends at 2.
  if (!e->Multi()) piece = piece.Slice(0, piece.ParaStart(1) - (piece.ParaCount() > 1 ? 1 : 0));
  ReplaceSelection(e, piece);
}

void Clear(RichEdit* e) {
  if (e->ReadOnly() || e->SelMin() == e->SelMax()) return;
  ReplaceSelection(e, Document());
}

// ---- search ------------------------------------------------------------------------------------------------------

LRESULT Find(RichEdit* e, WPARAM flags, FINDTEXTEX* ft, bool ex) {
  if (!ft || !ft->lpstrText) return -1;
  // Both needle and text are compared as code points, so an index found here is a document
  // position as it stands.
  std::u32string needle = richtext::DecodeText(ft->lpstrText);
  if (needle.empty()) return -1;
  long len = e->doc.Length();
  std::u32string hay = e->doc.Chars(0, len);
  bool matchCase = (flags & FR_MATCHCASE) != 0;
  auto fold = [&](char32_t c) { return matchCase ? c : (char32_t)g_unichar_tolower((gunichar)c); };
  auto matchAt = [&](long p) {
    for (size_t k = 0; k < needle.size(); ++k)
      if (fold(hay[(size_t)p + k]) != fold(needle[k])) return false;
    if (flags & FR_WHOLEWORD) {
      if (p > 0 && IsWordChar(hay[(size_t)p - 1])) return false;
      size_t end = (size_t)p + needle.size();
      if (end < hay.size() && IsWordChar(hay[end])) return false;
    }
    return true;
  };
  long m = (long)needle.size();
  long found = -1;
  // Downwards, cpMin is the first start tried and a match must end by cpMax. Upwards, cpMin is
  // where the first candidate ends and cpMax the lowest start: with cpMin 10 and a needle of 3,
  // the first try is at 7.
  long cpMin = std::clamp<long>(ft->chrg.cpMin, 0L, len);
  if (flags & FR_DOWN) {
    long limit = ft->chrg.cpMax < 0 ? len : std::clamp<long>(ft->chrg.cpMax, 0L, len);
    for (long p = cpMin; p + m <= limit; ++p)
      if (matchAt(p)) {
        found = p;
        break;
      }
  } else {
    long limit = ft->chrg.cpMax < 0 ? 0 : std::clamp<long>(ft->chrg.cpMax, 0L, len);
    for (long p = cpMin - m; p >= limit; --p)
      if (matchAt(p)) {
        found = p;
        break;
      }
  }
  if (ex) ft->chrgText = found < 0 ? CHARRANGE{-1, -1} : CHARRANGE{(LONG)found, (LONG)(found + m)};
  return found;
}

// ---- keys and mouse ----------------------------------------------------------------------------------------------

int CharClass(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r' ? 0 : IsWordChar(c) ? 1 : 2; }

// Skips the run of one class at cp and then the blanks after it, so "ab  cd" goes from 0 to 4. A
// paragraph break is class 0 too, but it stops the skipping and is crossed only when it comes
// first. One call covers at most 4096 characters.
long WordRight(RichEdit* e, long cp) {
  long len = e->doc.Length();
  std::u32string t = e->doc.Chars(cp, std::min(len, cp + 4096));
  size_t i = 0;
  if (i < t.size() && CharClass(t[i]) != 0) {
    int c = CharClass(t[i]);
    while (i < t.size() && CharClass(t[i]) == c) ++i;
  }
  while (i < t.size() && CharClass(t[i]) == 0 && t[i] != U'\r') ++i;
  if (i == 0 && i < t.size()) ++i;  // a paragraph break
  return cp + (long)i;
}

// The mirror of WordRight: back over blanks, then over one run, so "ab cd" goes from 5 to 3. A
// break directly before cp is a step of its own, and blanks that follow a break lead to the
// paragraph's start.
long WordLeft(RichEdit* e, long cp) {
  long from = std::max(0L, cp - 4096);
  std::u32string t = e->doc.Chars(from, cp);
  size_t i = t.size();
  while (i > 0 && CharClass(t[i - 1]) == 0 && t[i - 1] != U'\r') --i;
  if (i > 0 && t[i - 1] == U'\r' && i == t.size()) return cp - 1;
  if (i > 0) {
    int c = CharClass(t[i - 1]);
    if (c != 0)
      while (i > 0 && CharClass(t[i - 1]) == c) --i;
  }
  return from + (long)i;
}

void MoveCaret(RichEdit* e, long pos, bool extend, bool keepX = false) {
  // Vertical moves pass keepX, so a column remembered by Up or Down survives until a sideways
  // move, a click or an edit.
  if (!keepX) e->preferredX = -1;
  SetSelection(e, extend ? e->anchor : pos, pos);
  ScrollCaretIntoView(e);
  NotifySelection(e);
}

// The position on the line `delta` lines away from the caret's, at the remembered x.
long VerticalMove(RichEdit* e, int delta) {
  Where w = Locate(e, e->caret);
  if (e->preferredX < 0) e->preferredX = w.x;
  size_t para = w.para;
  long line = (long)w.line + delta;
  while (line < 0 && para > 0) line += (long)e->lays[--para].lines.size();
  while (line >= (long)e->lays[para].lines.size() && para + 1 < e->lays.size())
    line -= (long)e->lays[para++].lines.size();
  if (line < 0) return 0;
  if (line >= (long)e->lays[para].lines.size()) return e->doc.Length();
  const ParaLayout& lay = e->lays[para];
  const richtext::Line& l = lay.lines[(size_t)line];
  int x = e->preferredX - richtext::AlignOffset(e->doc.Paras()[para], l, e->Avail());
  return e->doc.ParaStart(para) + lay.OffsetAt((size_t)line, x);
}

void DeleteAt(RichEdit* e, long a, long b) {
  if (e->ReadOnly()) {
    MessageBeep(0);
    return;
  }
  if (ReplaceRange(e, a, b, Document()) >= 0) AfterChange(e);
}

void KeyDown(RichEdit* e, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  long c = e->caret, len = e->doc.Length();
  bool sel = e->SelMin() != e->SelMax();
  switch (vk) {
    case VK_LEFT:
      // A plain arrow with text selected only drops the selection, to the side of the arrow, and
      // does not move on by a character.
      if (sel && !shift && !ctrl)
        MoveCaret(e, e->SelMin(), false);
      else
        MoveCaret(e, ctrl ? WordLeft(e, c) : std::max(0L, c - 1), shift);
      break;
    case VK_RIGHT:
      if (sel && !shift && !ctrl)
        MoveCaret(e, e->SelMax(), false);
      else
        MoveCaret(e, ctrl ? WordRight(e, c) : std::min(len, c + 1), shift);
      break;
    case VK_UP:
    case VK_DOWN: MoveCaret(e, VerticalMove(e, vk == VK_UP ? -1 : 1), shift, true); break;
    case VK_PRIOR:
    case VK_NEXT: {
      // A page on: the view moves by a page and the caret by as much, keeping its place on the screen.
      int page = std::max(1, e->ClientHeight()) * (vk == VK_PRIOR ? -1 : 1);
      Where w = Locate(e, c);
      if (e->preferredX < 0) e->preferredX = w.x;
      // Worked in content coordinates because the scroll below shifts client ones. With the
      // caret's line at 150, scrollY 100 and a page of 200, target is 450; the view then stands at
      // 300, and 450 - 300 puts the caret back at 150.
      int target = std::clamp(w.top + e->scrollY + page, 0, std::max(0, e->paraY.back() - 1));
      SetScrollY(e, std::clamp(e->scrollY + page, 0, MaxScroll(e)));
      MoveCaret(e, PosFromPoint(e, POINT{e->preferredX, target - e->scrollY}), shift, true);
      break;
    }
    case VK_HOME: {
      Where w = Locate(e, c);
      MoveCaret(e, ctrl ? 0 : e->doc.ParaStart(w.para) + e->lays[w.para].lines[w.line].start, shift);
      break;
    }
    case VK_END: {
      if (ctrl) {
        MoveCaret(e, len, shift);
        break;
      }
      Where w = Locate(e, c);
      const ParaLayout& lay = e->lays[w.para];
      long end = lay.lines[w.line].end;
      // When the paragraph goes on in another line, End stops one character short, so the caret
      // stays on this line and not at the point where the next takes over.
      if (w.line + 1 < lay.lines.size() && end > lay.lines[w.line].start) --end;
      MoveCaret(e, e->doc.ParaStart(w.para) + end, shift);
      break;
    }
    case VK_DELETE:
      if (shift) {
        // Shift+Delete cuts, but the text goes only when Copy answered true.
        if (!e->ReadOnly() && Copy(e)) Clear(e);
      } else if (sel) {
        DeleteAt(e, e->SelMin(), e->SelMax());
      } else if (c < len) {
        DeleteAt(e, c, c + 1);
      }
      break;
    case VK_INSERT:
      if (shift)
        Paste(e);
      else if (ctrl)
        Copy(e);
      break;
  }
}

void TypeText(RichEdit* e, const Document& piece) {
  if (e->ReadOnly()) {
    MessageBeep(0);
    return;
  }
  long room = e->limit - (e->doc.Length() - (e->SelMax() - e->SelMin()));
  // Typed text goes in whole or not at all, whereas ReplaceRange would cut it to fit.
  if (room < piece.Length()) {
    MessageBeep(0);
    NotifyParent(e->hwnd, (WORD)EN_MAXTEXT);
    return;
  }
  ReplaceSelection(e, piece);
}

void Char(RichEdit* e, WPARAM ch) {
  BYTE b = (BYTE)ch;
  switch (b) {
    // Ctrl with a letter arrives as a control character: 1 is Ctrl+A, 3 Ctrl+C, 0x16 Ctrl+V and
    // 0x18 Ctrl+X.
    case 1: SetSelection(e, 0, e->doc.Length()); NotifySelection(e); return;
    case 3: Copy(e); return;
    case 0x16: Paste(e); return;
    case 0x18:
      if (!e->ReadOnly() && Copy(e)) Clear(e);
      return;
    case '\b': {
      if (e->SelMin() != e->SelMax())
        DeleteAt(e, e->SelMin(), e->SelMax());
      else if (e->caret > 0)
        DeleteAt(e, e->caret - 1, e->caret);
      return;
    }
    case '\r':
    case '\n': {
      if (!e->Multi()) return;
      // A new paragraph: the first part keeps the paragraph's alignment and break format.
      Document::Pos p = e->doc.Locate(e->SelMin());
      const richtext::Paragraph& cur = e->doc.Paras()[p.para];
      Document piece(e->doc.Format(cur.endFmt));
      auto& paras = piece.MutableParas();
      paras[0].align = cur.align;
      // Read before TypeText, because ReplaceRange clears the insertion format.
      CharFormat ins = InsertionFormat(e);
      // Two empty paragraphs have one break between them, so the piece is one character long.
      paras.emplace_back();
      TypeText(e, piece);
      // The new paragraph goes on in the format typed before the break.
      Document::Pos now = e->doc.Locate(e->caret);
      if (now.off == 0 && e->doc.Paras()[now.para].text.empty()) {
        e->doc.Para(now.para).endFmt = e->doc.Intern(ins);
        RelayoutParas(e, now.para, 1, 1);
        PlaceCaret(e);
      }
      e->insFmt = ins;
      e->hasInsFmt = true;
      return;
    }
    case '\t':
      if (e->Multi()) TypeText(e, PlainPiece(e, "\t"));
      return;
  }
  if (b < 0x20 || b == 0x7F) return;
  std::string c;
  // A character of several bytes arrives as several WM_CHAR messages; nothing is inserted until
  // its last byte is in.
  if (!e->joiner.Feed(b, &c)) return;
  TypeText(e, PlainPiece(e, c));
}

// ---- painting ---------------------------------------------------------------------------------------------------

void Paint(RichEdit* e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(e->hwnd, &ps);
  HBRUSH bg = CreateSolidBrush(e->Background());
  // The background is filled here because WM_ERASEBKGND leaves it undone.
  FillRect(dc, &ps.rcPaint, bg);
  DeleteObject(bg);
  richtext::Device out{dc, kScreenDpi, kScreenDpi};
  richtext::DrawStyle style;
  style.autoColor = IsWindowEnabled(e->hwnd) ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
  style.selBack = GetSysColor(COLOR_HIGHLIGHT);
  style.selText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  // An unfocused control hides its selection unless ECO_NOHIDESEL is set, which is why OnFocus
  // repaints the range when that option is off.
  bool showSel = e->SelMin() != e->SelMax() && (e->focused || (e->options & ECO_NOHIDESEL));
  int top = (int)ps.rcPaint.top + e->scrollY, bottom = (int)ps.rcPaint.bottom + e->scrollY;
  // The same search as in PosFromPoint: painting starts at the paragraph that holds the update
  // area's top, not at the start of the document.
  auto it = std::upper_bound(e->paraY.begin(), e->paraY.end() - 1, top);
  size_t first = it == e->paraY.begin() ? 0 : (size_t)(it - e->paraY.begin()) - 1;
  long selA = e->SelMin(), selB = e->SelMax();
  for (size_t i = first; i < e->lays.size() && e->paraY[i] < bottom; ++i) {
    const ParaLayout& lay = e->lays[i];
    const richtext::Paragraph& p = e->doc.Paras()[i];
    long base = e->doc.ParaStart(i);
    // The selection is made relative to the paragraph: 5 to 12, in a paragraph of 10 characters
    // that starts at 8, becomes 0 to 4.
    style.selFrom = showSel ? std::clamp(selA - base, 0L, (long)p.text.size()) : 0;
    style.selTo = showSel ? std::clamp(selB - base, 0L, (long)p.text.size()) : 0;
    int y = e->paraY[i];
    for (size_t li = 0; li < lay.lines.size(); ++li) {
      int h = lay.lines[li].Height();
      // Lines that miss the update area are passed over, but their heights still count towards y.
      if (y + h > top && y < bottom)
        richtext::DrawLine(e->doc, p, lay, li, out, e->Measure(), e->fonts, 0, y - e->scrollY, e->Avail(), style);
      y += h;
    }
  }
  EndPaint(e->hwnd, &ps);
}

// ---- message handlers --------------------------------------------------------------------------------------------

LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The window holds this through its extra bytes. At WM_NCDESTROY, ReleaseState marks it and the
  // outermost KeepAlive deletes it.
  RichEdit* e = new RichEdit;
  e->hwnd = hwnd;
  e->measureDC = CreateCompatibleDC(nullptr);
  SetStateOf(hwnd, e);
  e->doc.Clear(e->defFmt);
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

LRESULT OnCreate(RichEdit* e, LPARAM lParam) {
  auto* cs = (CREATESTRUCT*)lParam;
  // The edit styles that have options of the same value start them.
  e->options = e->Style() & (ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_NOHIDESEL | ES_READONLY | ES_WANTRETURN);
  // The window name may be a resource number rather than a pointer, so that is ruled out before it
  // is read.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName) && *cs->lpszName)
    e->doc = Document::FromText(cs->lpszName, e->defFmt);
  RelayoutAll(e);
  // The first height counts as reported, so creation asks for no resize.
  e->reportedHeight = e->paraY.back();
  return 0;
}

void SetFont(RichEdit* e, HFONT font, bool redraw) {
  e->font = font;
  LOGFONT lf{};
  // With no font, or a handle that GetObject can't read, the handle is kept for WM_GETFONT and the
  // formats stay as they are.
  if (!font || !GetObject(font, sizeof lf, &lf)) return;
  CHARFORMAT cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_CHARSET;
  cf.dwEffects = (lf.lfWeight >= FW_SEMIBOLD ? CFE_BOLD : 0) | (lf.lfItalic ? CFE_ITALIC : 0) |
                 (lf.lfUnderline ? CFE_UNDERLINE : 0) | (lf.lfStrikeOut ? CFE_STRIKEOUT : 0);
  // The sign of the height is ignored, and 0 stands for 16 pixels. At 96 dpi, 16 * 1440 / 96 is
  // 240 twips, or 12 points.
  int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight > 0 ? lf.lfHeight : 16;
  cf.yHeight = MulDiv(h, 1440, kScreenDpi);
  cf.bCharSet = lf.lfCharSet;
  cf.bPitchAndFamily = lf.lfPitchAndFamily;
  const size_t face = strnlen(lf.lfFaceName, sizeof cf.szFaceName - 1);
  std::memcpy(cf.szFaceName, lf.lfFaceName, face);
  cf.szFaceName[face] = 0;
  Merge(e->defFmt, cf);
  ApplyFormat(e, 0, e->doc.Length(), cf);
  if (redraw) InvalidateRect(e->hwnd, nullptr, TRUE);
}

LRESULT OnWindowText(RichEdit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT:
      SetContent(e, Document::FromText(lParam ? (const char*)lParam : "", e->defFmt));
      return TRUE;
    case WM_GETTEXT: {
      // The buffer size includes the NUL. Zero has to be refused here, as the - 1 below would wrap
      // it round to a huge count.
      if (!lParam || (int)wParam <= 0) return 0;
      std::string s = e->doc.Utf8(0, e->doc.Length());
      size_t n = FitBytes(s, (size_t)wParam - 1);
      std::memcpy((char*)lParam, s.data(), n);
      ((char*)lParam)[n] = 0;
      return (LRESULT)n;
    }
    // WM_GETTEXTLENGTH counts UTF-8 bytes, not characters, to match the byte count that WM_GETTEXT
    // works with.
    default: return (LRESULT)e->doc.Utf8(0, e->doc.Length()).size();
  }
}

LRESULT OnFocus(RichEdit* e, UINT msg) {
  HWND hwnd = e->hwnd;
  if (msg == WM_SETFOCUS) {
    e->focused = true;
    // No line has this height, so PlaceCaret is bound to create a caret; the one from the last
    // time in focus was destroyed.
    e->caretHeight = -1;
    PlaceCaret(e);
    if (!(e->options & ECO_NOHIDESEL)) InvalidateRange(e, e->SelMin(), e->SelMax());
    NotifyParent(hwnd, (WORD)EN_SETFOCUS);
    return 0;
  }
  e->focused = false;
  e->joiner.Reset();
  if (e->tracking) {
    // Cleared first, because ReleaseCapture sends WM_CAPTURECHANGED back into this procedure.
    e->tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  DestroyCaret();
  if (!(e->options & ECO_NOHIDESEL)) InvalidateRange(e, e->SelMin(), e->SelMax());
  NotifyParent(hwnd, (WORD)EN_KILLFOCUS);
  return 0;
}

LRESULT OnMouse(RichEdit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = e->hwnd;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Taking the focus notifies the parent, whose handler may destroy the window.
      if (!IsWindow(hwnd)) return 0;
      long p = PosFromPoint(e, pt);
      if (msg == WM_LBUTTONDBLCLK) {
        CHARRANGE w = WordAt(e, p);
        SetSelection(e, w.cpMin, w.cpMax);
        ScrollCaretIntoView(e);
        NotifySelection(e);
        return 0;
      }
      MoveCaret(e, p, (wParam & MK_SHIFT) != 0);
      e->tracking = true;
      // With the capture held, mouse moves outside the window still arrive, so a drag can go on
      // past its edge and scroll the text.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->tracking) MoveCaret(e, PosFromPoint(e, pt), true);
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        e->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: e->tracking = false; return 0;
    default: {  // WM_MOUSEWHEEL
      Where w = Locate(e, e->caret);
      // Three caret lines a notch, reckoned in pixels so that part of a notch counts: with lines
      // of 15 and a delta of 40, 3 * 15 * 40 / 120 moves the view by 15.
      SetScrollY(e, std::clamp(e->scrollY - 3 * std::max(1, w.height) * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA,
                               0, MaxScroll(e)));
      return 0;
    }
  }
}

// Scrolls by lines or pages and answers, in the low word, how many lines the view moved, with TRUE
// in the high word. The count is taken from the first line at or below the view's top, before and
// after, so it tells the real movement when a clamp cuts it short.
LRESULT Scroll(RichEdit* e, UINT code) {
  int index = 0;
  int top = LineTopAtOrAfter(e, e->scrollY, &index);
  int before = index;
  int target = index;
  int page = 0;
  switch (code) {
    case SB_LINEUP: target = index - 1; break;
    case SB_LINEDOWN: target = index + 1; break;
    case SB_PAGEUP: page = -e->ClientHeight(); break;
    case SB_PAGEDOWN: page = e->ClientHeight(); break;
    case SB_TOP: SetScrollY(e, 0); return MAKELRESULT((WORD)(short)-before, TRUE);
    case SB_BOTTOM: target = LineCount(e); break;
    default: return FALSE;
  }
  int y;
  if (page) {
    y = std::clamp(top + page, 0, MaxScroll(e));
  } else {
    target = std::clamp(target, 0, std::max(0, LineCount(e) - 1));
    long cp = LineIndex(e, target);
    Where w = Locate(e, cp < 0 ? 0 : cp);
    // A line step stops at the last full page. If the view already stands further down, top keeps
    // it from being pulled back there.
    y = std::min(w.top + e->scrollY, std::max(MaxScroll(e), top));
  }
  SetScrollY(e, std::max(0, y));
  int after = 0;
  LineTopAtOrAfter(e, e->scrollY, &after);
  return MAKELRESULT((WORD)(short)(after - before), TRUE);
}

LRESULT OnSelection(RichEdit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  long len = e->doc.Length();
  switch (msg) {
    case EM_EXGETSEL:
      if (lParam) *(CHARRANGE*)lParam = CHARRANGE{(LONG)e->SelMin(), (LONG)e->SelMax()};
      return 0;
    case EM_GETSEL: {
      if (wParam) *(DWORD*)wParam = (DWORD)e->SelMin();
      if (lParam) *(DWORD*)lParam = (DWORD)e->SelMax();
      // The return value packs both ends into 16 bits each, so a larger end answers -1; the two
      // pointers still receive the full values.
      if (e->SelMax() > 0xFFFF) return -1;
      return MAKELRESULT(e->SelMin(), e->SelMax());
    }
    default: {  // EM_EXSETSEL, EM_SETSEL
      long a, b;
      if (msg == EM_EXSETSEL) {
        if (!lParam) return e->SelMax();
        a = ((CHARRANGE*)lParam)->cpMin;
        b = ((CHARRANGE*)lParam)->cpMax;
      } else {
        // Cut to int first, so that a 32-bit -1 stays negative in a 64-bit parameter.
        a = (long)(int)wParam;
        b = (long)(int)lParam;
      }
      // A negative start drops the selection at the caret. A negative end stands for the end of
      // the text, so 0 and -1 select everything.
      if (a < 0) {
        SetSelection(e, e->caret, e->caret);
      } else {
        b = b < 0 ? len : std::min(b, len);
        SetSelection(e, std::min(a, len), b);
      }
      e->preferredX = -1;
      ScrollCaretIntoView(e);
      NotifySelection(e);
      return e->SelMax();
    }
  }
}

LRESULT OnOptions(RichEdit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  DWORD style = e->Style();
  switch (msg) {
    case EM_SETOPTIONS: {
      DWORD o = e->options, v = (DWORD)lParam;
      switch (wParam) {
        case ECOOP_SET: o = v; break;
        case ECOOP_OR: o |= v; break;
        case ECOOP_AND: o &= v; break;
        case ECOOP_XOR: o ^= v; break;
        default: return 0;
      }
      e->options = o;
      // Read-only and want-return are read back from the window style elsewhere, so these two
      // options are copied into it.
      DWORD ns = (o & ECO_READONLY) ? style | ES_READONLY : style & ~ES_READONLY;
      ns = (o & ECO_WANTRETURN) ? ns | ES_WANTRETURN : ns & ~ES_WANTRETURN;
      if (ns != style) SetWindowLong(e->hwnd, GWL_STYLE, (LONG)ns);
      InvalidateRect(e->hwnd, nullptr, FALSE);
      return (LRESULT)o;
    }
    case EM_GETOPTIONS: return (LRESULT)e->options;
    case EM_SETREADONLY:
      SetWindowLong(e->hwnd, GWL_STYLE, (LONG)(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      e->options = wParam ? e->options | ECO_READONLY : e->options & ~ECO_READONLY;
      return TRUE;
    case EM_SETEVENTMASK: {
      DWORD old = e->eventMask;
      e->eventMask = (DWORD)lParam;
      return (LRESULT)old;
    }
    case EM_GETEVENTMASK: return (LRESULT)e->eventMask;
    case EM_SETBKGNDCOLOR: {
      COLORREF old = e->Background();
      e->sysBk = wParam != 0;
      e->bk = (COLORREF)lParam;
      InvalidateRect(e->hwnd, nullptr, FALSE);
      return (LRESULT)old;
    }
    case EM_SETTARGETDEVICE: {
      // Zero and 1 turn wrapping off; a width of 0 wraps at the window's edge, and a greater one
      // is a line width in twips.
      e->noWrap = !wParam && lParam == 1;
      e->targetTwips = e->noWrap ? 0 : (int)std::max<LPARAM>(0, std::min<LPARAM>(lParam, 0x7FFFFFF));
      RelayoutAll(e);
      InvalidateRect(e->hwnd, nullptr, FALSE);
      PlaceCaret(e);
      CheckHeight(e);
      return TRUE;
    }
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT: {
      LPARAM v = msg == EM_EXLIMITTEXT ? lParam : (LPARAM)wParam;
      // Zero or less asks for the default of 65536, and larger requests stop at the highest
      // position a document can have.
      e->limit = v <= 0 ? 65536 : (long)std::min<LPARAM>(v, richtext::kMaxPosition);
      return 0;
    }
    case EM_GETLIMITTEXT: return e->limit;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    default: return e->modified;  // EM_GETMODIFY
  }
}

LRESULT OnLines(RichEdit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETLINECOUNT: return LineCount(e);
    case EM_EXLINEFROMCHAR: return LineFromChar(e, (long)lParam);
    // -1 asks for the line where the selection starts, while EM_LINEINDEX below takes it as the
    // caret's line.
    case EM_LINEFROMCHAR: return LineFromChar(e, (int)wParam < 0 ? e->SelMin() : (long)wParam);
    case EM_LINEINDEX: return LineIndex(e, (int)wParam < 0 ? LineFromChar(e, e->caret) : (int)wParam);
    case EM_GETFIRSTVISIBLELINE: {
      int index = 0;
      LineTopAtOrAfter(e, e->scrollY, &index);
      return index;
    }
    case EM_SCROLL: return Scroll(e, (UINT)wParam);
    case EM_SCROLLCARET: ScrollCaretIntoView(e); return 0;
    default: {  // EM_REQUESTRESIZE
      if (e->eventMask & ENM_REQUESTRESIZE) SendRequestResize(e);
      return 0;
    }
  }
}

LRESULT OnText(RichEdit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_REPLACESEL: {
      ReplaceSelection(e, PlainPiece(e, lParam ? (const char*)lParam : ""));
      return 0;
    }
    case EM_GETSELTEXT: {
      if (!lParam) return 0;
      std::string s = e->doc.Utf8(e->SelMin(), e->SelMax());
      // The message carries no buffer size, so the caller's buffer must hold the selection's UTF-8
      // bytes and a NUL.
      std::memcpy((char*)lParam, s.c_str(), s.size() + 1);
      return (LRESULT)s.size();
    }
    case EM_FINDTEXT: {
      if (!lParam) return -1;
      auto* f = (FINDTEXT*)lParam;
      // The short record is copied into the extended one so that one Find serves both; with ex
      // false, the found range is not written.
      FINDTEXTEX ex{f->chrg, f->lpstrText, {}};
      return Find(e, wParam, &ex, false);
    }
    case EM_FINDTEXTEX: return Find(e, wParam, (FINDTEXTEX*)lParam, true);
    case EM_CANPASTE: return IsClipboardFormatAvailable(RtfFormat()) || IsClipboardFormatAvailable(CF_TEXT);
    case EM_STREAMIN: return StreamIn(e, wParam, (EDITSTREAM*)lParam);
    case EM_STREAMOUT: return StreamOut(e, wParam, (EDITSTREAM*)lParam);
    case EM_SETCHARFORMAT: return SetCharFormat(e, wParam, (const CHARFORMAT*)lParam);
    case EM_GETCHARFORMAT: return GetCharFormat(e, wParam, (CHARFORMAT*)lParam);
    case EM_SETPARAFORMAT: return SetParaFormat(e, (const PARAFORMAT*)lParam);
    case EM_GETPARAFORMAT: return GetParaFormat(e, (PARAFORMAT*)lParam);
    default: return FormatRange(e, wParam, (FORMATRANGE*)lParam);  // EM_FORMATRANGE
  }
}

LRESULT CALLBACK RichEditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, msg, wParam, lParam);
  RichEdit* e = R(hwnd);
  if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
  // From here on a handler may lose the window through a notification and still use its state,
  // which is deleted when the outermost call ends.
  KeepAlive keep(e);
  switch (msg) {
    case WM_CREATE: return OnCreate(e, lParam);
    case WM_NCDESTROY:
      if (e->focused) DestroyCaret();
      // Fonts and DC go now, while the state itself may live on until outer calls return.
      e->fonts.Clear();
      DeleteDC(e->measureDC);
      e->measureDC = nullptr;
      return ReleaseState(hwnd, e, wParam, lParam);
    case WM_SIZE:
      if (e->Wrap() != e->layWidth) RelayoutAll(e);
      // Set directly and not through SetScrollY, since the bar, the painting and the caret are all
      // brought up to date below.
      if (e->scrollY > MaxScroll(e)) e->scrollY = MaxScroll(e);
      UpdateScrollBar(e);
      InvalidateRect(hwnd, nullptr, FALSE);
      PlaceCaret(e);
      return 0;
    case WM_SETFONT: SetFont(e, (HFONT)wParam, LOWORD(lParam) != 0); return 0;
    case WM_GETFONT: return (LRESULT)e->font;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnWindowText(e, msg, wParam, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* m = (const MSG*)lParam;
      // A multi-line control takes all keys except Tab and Escape, which stay with the dialog.
      // Enter is taken only with ES_WANTRETURN; otherwise it presses the default button.
      if (e->Multi() && (!m || m->message != WM_KEYDOWN ||
                         (m->wParam != VK_TAB && m->wParam != VK_ESCAPE &&
                          (m->wParam != VK_RETURN || (e->Style() & ES_WANTRETURN)))))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(e); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(e, msg);
    case WM_KEYDOWN: KeyDown(e, (UINT)wParam); return 0;
    case WM_CHAR: Char(e, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_MOUSEWHEEL: return OnMouse(e, msg, wParam, lParam);
    case WM_VSCROLL:
      if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
        SCROLLINFO si{sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The high word of wParam holds just 16 bits of the thumb's position, so the full value is
        // fetched from the bar.
        GetScrollInfo(hwnd, SB_VERT, &si);
        SetScrollY(e, std::clamp(si.nTrackPos, 0, MaxScroll(e)));
      } else {
        Scroll(e, LOWORD(wParam));
      }
      return 0;
    case WM_COPY: Copy(e); return 0;
    case WM_CUT:
      if (!e->ReadOnly() && Copy(e)) Clear(e);
      return 0;
    case WM_PASTE: Paste(e); return 0;
    case WM_CLEAR: Clear(e); return 0;
    case EM_CANUNDO:
    case EM_UNDO:
    case WM_UNDO:
    // There is no undo store, so each of these messages answers that nothing can be undone.
    case EM_EMPTYUNDOBUFFER: return FALSE;
    case EM_EXGETSEL:
    case EM_GETSEL:
    case EM_EXSETSEL:
    case EM_SETSEL: return OnSelection(e, msg, wParam, lParam);
    case EM_SETOPTIONS:
    case EM_GETOPTIONS:
    case EM_SETREADONLY:
    case EM_SETEVENTMASK:
    case EM_GETEVENTMASK:
    case EM_SETBKGNDCOLOR:
    case EM_SETTARGETDEVICE:
    case EM_EXLIMITTEXT:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_SETMODIFY:
    case EM_GETMODIFY: return OnOptions(e, msg, wParam, lParam);
    case EM_GETLINECOUNT:
    case EM_EXLINEFROMCHAR:
    case EM_LINEFROMCHAR:
    case EM_LINEINDEX:
    case EM_GETFIRSTVISIBLELINE:
    case EM_SCROLL:
    case EM_SCROLLCARET:
    case EM_REQUESTRESIZE: return OnLines(e, msg, wParam, lParam);
    case EM_REPLACESEL:
    case EM_GETSELTEXT:
    case EM_FINDTEXT:
    case EM_FINDTEXTEX:
    case EM_CANPASTE:
    case EM_STREAMIN:
    case EM_STREAMOUT:
    case EM_SETCHARFORMAT:
    case EM_GETCHARFORMAT:
    case EM_SETPARAFORMAT:
    case EM_GETPARAFORMAT:
    case EM_FORMATRANGE: return OnText(e, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK, and a double click would not select
// a word.
void RegisterRichEditClass() { RegisterControlClass(RICHEDIT_CLASS, RichEditProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace platform::controls
