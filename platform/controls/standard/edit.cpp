// The "Edit" window class.
#include "platform/controls/standard/edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/controls/control_util.h"
#include "platform/window/caret.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"

namespace platform::controls {

namespace {

// Runs the edit control over one byte string, in which positions are byte offsets kept at
// character starts, and a table of lines derived from it. Messages enter through EditProc and go
// to a handler per family; typing, pasting, deleting and undo meet in Replace, which edits the
// string, lays out the touched paragraphs, repaints and notifies the parent, while SetText swaps
// the whole text. Painting, caret placement and hit testing read the line table, so a change of
// text, font or wrapping width has to be followed by a new layout before they run. Style bits are
// read from the window each time, not cached.
constexpr size_t kDefaultLimit = 30000;
// Stands for "no limit" when EM_LIMITTEXT passes 0, and lifts the limit for the time of an undo.
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// Lines are ordered by start. "ab\r\ncd" gives {0, 2} and {4, 2}: a real break leaves a gap of its
// length between two lines, while a wrapped line ends exactly where the next one starts.
struct Line {
  size_t start;
  size_t len;  // without the line break
};

// One step of the single-level undo: the text now at [pos, pos + insLen) replaced `deleted`.
struct UndoStep {
  bool valid = false;
  // Replacing "cat" at position 5 with "dog!" is kept as pos 5, insLen 4 and deleted "cat".
  size_t pos = 0;
  size_t insLen = 0;
  std::string deleted;
  bool typing = false;  // typed characters extend the step
};

struct Edit : ControlState {
  HWND hwnd = nullptr;
  std::string text;
  // The selection lies between the two, and either may be the larger; when they are equal nothing
  // is selected. The caret is the end that moves.
  size_t anchor = 0, caret = 0;
  size_t limit = kDefaultLimit;
  bool modified = false;
  HFONT font = nullptr;
  char passwordChar = '*';
  int leftMargin = 1, rightMargin = 1;
  // Set by EM_SETRECT and EM_SETRECTNP. While it is true DefaultRect leaves fmt alone, so resizing
  // does not undo the program's rectangle.
  bool rectSet = false;
  // The text area in client coordinates: lines are measured, wrapped and clipped against it.
  RECT fmt{};
  int lineHeight = 16;
  int avgWidth = 8;
  // Holds at least one line, even for empty text, because callers index it without checking.
  std::vector<Line> lines{Line{0, 0}};
  int firstLine = 0;
  int xOffset = 0;
  UndoStep undo;
  Utf8Joiner joiner;
  bool focused = false;
  bool tracking = false;
  // The x that Up, Down and paging aim for, counted without the horizontal scroll; -1 means take
  // it from the caret next time.
  int preferredX = -1;
  bool inComboBox = false;
  bool vScroll = false, hScroll = false;  // made with WS_VSCROLL / WS_HSCROLL

  DWORD Style() const { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  bool Multi() const { return (Style() & ES_MULTILINE) != 0; }
  // A horizontal bar or ES_AUTOHSCROLL means long lines scroll instead of being broken.
  bool Wraps() const { return Multi() && !(Style() & ES_AUTOHSCROLL) && !hScroll; }
  // Multi-line edits are not masked, and neither is an edit whose password character was set to 0.
  bool Password() const { return !Multi() && (Style() & ES_PASSWORD) && passwordChar; }
  size_t SelMin() const { return std::min(anchor, caret); }
  size_t SelMax() const { return std::max(anchor, caret); }
  // Counts whole lines, but at least one: a height of 100 with 16-pixel lines gives 6.
  int VisibleLines() const { return std::max(1, (int)(fmt.bottom - fmt.top) / lineHeight); }
};

Edit* E(HWND hwnd) { return StateOf<Edit>(hwnd); }

// ---- measuring ----------------------------------------------------------------------------------------------------

// A DC with the edit's font selected, released on scope exit.
class FontDC {
public:
  explicit FontDC(Edit* e) : m_hwnd(e->hwnd), m_dc(GetDC(e->hwnd)) {
    m_old = SelectObject(m_dc, FontOrDefault(e->font));
  }
  // The old font goes back in before the DC is released, so the edit's font is not left selected
  // in it.
  ~FontDC() {
    SelectObject(m_dc, m_old);
    ReleaseDC(m_hwnd, m_dc);
  }
  operator HDC() const { return m_dc; }

private:
  HWND m_hwnd;
  HDC m_dc;
  HGDIOBJ m_old;
};

// The characters as shown: the password character once per character of a password edit.
std::string Shown(Edit* e, size_t from, size_t to) {
  // One mask character stands for one text character, not one byte, so a two-byte character shows
  // as a single one. Widths are measured on this string and therefore match what is drawn.
  if (!e->Password()) return e->text.substr(from, to - from);
  std::string s;
  for (size_t p = from; p < to; p = NextCharPos(e->text, p)) s.push_back(e->passwordChar);
  return s;
}

int Width(HDC dc, const std::string& s) {
  if (s.empty()) return 0;
  // Tabs need the tabbed measurement, because the plain one does not expand them.
  if (s.find('\t') != std::string::npos) return (int)LOWORD(GetTabbedTextExtent(dc, s.data(), (int)s.size(), 0, nullptr));
  SIZE sz{};
  GetTextExtentPoint32(dc, s.data(), (int)s.size(), &sz);
  return sz.cx;
}

int SpanWidth(Edit* e, HDC dc, size_t from, size_t to) { return Width(dc, Shown(e, from, to)); }

int LineOf(Edit* e, size_t pos) {
  auto it = std::upper_bound(e->lines.begin(), e->lines.end(), pos,
                             [](size_t p, const Line& l) { return p < l.start; });
  int i = (int)(it - e->lines.begin()) - 1;
  return std::max(0, i);
}

// Shift of a line for centred or right-aligned text; zero when the line is as wide as the area or
// wider. With 100 pixels and a text of 60, right alignment gives 39, keeping one pixel for the
// caret, and centring gives 20.
int AlignOffset(Edit* e, HDC dc, int line) {
  DWORD align = e->Style() & (ES_CENTER | ES_RIGHT);
  if (!align) return 0;
  const Line& l = e->lines[line];
  int free = (int)(e->fmt.right - e->fmt.left) - SpanWidth(e, dc, l.start, l.start + l.len);
  if (free <= 0) return 0;
  return align == ES_RIGHT ? free - 1 : free / 2;
}

// Client point of a position (the top of its line).
POINT PointOf(Edit* e, HDC dc, size_t pos) {
  int line = LineOf(e, pos);
  const Line& l = e->lines[line];
  // A position inside the line break is measured as the end of the line.
  int x = e->fmt.left + AlignOffset(e, dc, line) + SpanWidth(e, dc, l.start, std::min(pos, l.start + l.len)) -
          e->xOffset;
  // Lines above the first visible one get a y above the area, so callers can receive points
  // outside the window.
  int y = e->fmt.top + (line - e->firstLine) * e->lineHeight;
  return POINT{x, y};
}

// The position nearest to a client x on a line (widths grow with the position, so a binary search finds it).
size_t PosOnLine(Edit* e, HDC dc, int line, int x) {
  const Line& l = e->lines[line];
  // Turns the client x into a distance from the start of the line's text, undoing the alignment
  // and the scroll.
  int rel = x - e->fmt.left - AlignOffset(e, dc, line) + e->xOffset;
  size_t end = l.start + l.len;
  if (rel <= 0 || l.len == 0) return l.start;
  if (SpanWidth(e, dc, l.start, end) <= rel) return end;
  // The first position whose prefix reaches rel.
  size_t lo = l.start, hi = end;
  // The prefix up to lo is narrower than rel and the one up to hi reaches it; the loop ends when
  // they are neighbouring characters.
  while (NextCharPos(e->text, lo) < hi) {
    size_t mid = FloorCharPos(e->text, lo + (hi - lo) / 2);
    // Rounding down to a character start can land on lo again; stepping to the next character
    // keeps the search moving.
    if (mid <= lo) mid = NextCharPos(e->text, lo);
    if (SpanWidth(e, dc, l.start, mid) >= rel)
      hi = mid;
    else
      lo = mid;
  }
  size_t p = hi, prev = PrevCharPos(e->text, p);
  if (prev < l.start) return l.start;
  int w = SpanWidth(e, dc, l.start, p), pw = SpanWidth(e, dc, l.start, prev);
  // Picks the nearer side of the character. With prefixes of 10 and 18 pixels, rel 13 gives the
  // position before it and rel 14 the one after.
  return (rel - pw) * 2 < (w - pw) ? prev : p;
}

size_t PosFromPoint(Edit* e, HDC dc, POINT pt) {
  // floor rather than integer division, which rounds towards zero: 5 pixels above the area has to
  // mean the line before the first visible one, so that dragging upwards can scroll.
  int line = e->Multi() ? e->firstLine + (int)std::floor((double)(pt.y - e->fmt.top) / e->lineHeight) : 0;
  line = std::clamp(line, 0, (int)e->lines.size() - 1);
  return PosOnLine(e, dc, line, pt.x);
}

// ---- layout ------------------------------------------------------------------------------------------------------

void DefaultRect(Edit* e) {
  if (e->rectSet) return;
  RECT c;
  GetClientRect(e->hwnd, &c);
  // The right side is held at or beyond the left one, so a window narrower than its margins gives
  // an empty area and not a reversed one.
  e->fmt = RECT{c.left + e->leftMargin, c.top, std::max(c.left + e->leftMargin, c.right - e->rightMargin), c.bottom};
  // A single-line edit gets room for a full line even when its window is lower than that.
  if (!e->Multi()) e->fmt.bottom = std::max(e->fmt.bottom, e->fmt.top + (LONG)e->lineHeight);
}

// Breaks one paragraph [from, to) into lines, appending them.
void WrapParagraph(Edit* e, HDC dc, size_t from, size_t to, std::vector<Line>& out) {
  int width = std::max(1, (int)(e->fmt.right - e->fmt.left));
  // An empty paragraph still produces a line of length 0, which is where the caret stands on a
  // blank line.
  if (!e->Wraps() || from == to || SpanWidth(e, dc, from, to) <= width) {
    out.push_back(Line{from, to - from});
    return;
  }
  size_t start = from;
  while (start < to) {
    if (SpanWidth(e, dc, start, to) <= width) {
      out.push_back(Line{start, to - start});
      return;
    }
    // The longest prefix that fits (at least one character), then back to the last space in it.
    size_t lo = NextCharPos(e->text, start), hi = to;
    // The prefix up to lo fits, or is the one character that is taken regardless; what ends beyond
    // hi does not. Rounding the middle up lets it reach hi when the two are adjacent.
    while (lo < hi) {
      size_t mid = FloorCharPos(e->text, lo + (hi - lo + 1) / 2);
      if (mid <= lo) mid = NextCharPos(e->text, lo);
      if (SpanWidth(e, dc, start, mid) <= width) {
        if (mid == lo) break;
        lo = mid;
      } else {
        hi = PrevCharPos(e->text, mid);
        if (hi < lo) hi = lo;
      }
    }
    // Breaks after the last space or tab, which stays at the end of the upper line: if "hello wo"
    // fits from "hello world", the lines are "hello " and "world". A word without such a place is
    // cut where the room ends.
    size_t cut = lo;
    for (size_t p = cut; p > start; --p)
      if (e->text[p - 1] == ' ' || e->text[p - 1] == '\t') {
        cut = p;
        break;
      }
    if (cut <= start) cut = NextCharPos(e->text, start);
    out.push_back(Line{start, cut - start});
    start = cut;
  }
}

// Paragraph ends (the byte before its break) and break lengths: "\r\n" or "\n".
size_t ParagraphEnd(const std::string& t, size_t from, size_t* breakLen) {
  size_t n = t.find('\n', from);
  if (n == std::string::npos) {
    *breakLen = 0;
    return t.size();
  }
  // The test against from keeps a "\r" that lies before the searched range out of the break. A
  // "\r" without "\n" is ordinary text.
  if (n > from && t[n - 1] == '\r') {
    *breakLen = 2;
    return n - 1;
  }
  *breakLen = 1;
  return n;
}

// Lays out the paragraphs of [from, to) (to at a paragraph end) into lines.
void LayOut(Edit* e, HDC dc, size_t from, size_t to, std::vector<Line>& out) {
  if (!e->Multi()) {
    // A single-line edit has one line whatever the text holds; breaks in it are treated as
    // characters.
    out.push_back(Line{0, e->text.size()});
    return;
  }
  size_t p = from;
  for (;;) {
    size_t br = 0;
    size_t end = ParagraphEnd(e->text, p, &br);
    WrapParagraph(e, dc, p, end, out);
    // Text that ends with a break gets an empty last line: "a\n" gives {0, 1} and {2, 0}.
    if (br == 0 || end + br > to) break;
    p = end + br;
  }
}

// Measures the whole text again, as needed when the font, the wrapping width or the style changes.
// Edits go through RelayoutChange, which touches less.
void RelayoutAll(Edit* e) {
  FontDC dc(e);
  std::vector<Line> lines;
  LayOut(e, dc, 0, e->text.size(), lines);
  e->lines.swap(lines);
}

// Searches from pos - 1, so a break at pos itself does not count: in "ab\ncd" position 2 gives 0
// and position 4 gives 3.
size_t ParagraphStart(const std::string& t, size_t pos) {
  if (pos == 0) return 0;
  size_t n = t.rfind('\n', pos - 1);
  return n == std::string::npos ? 0 : n + 1;
}

// After [a, a + oldLen) became [a, a + newLen): lays out again only the paragraphs the change touched. oldEnd and
// oldBreak are the end of the old paragraph that held a + oldLen and its break's length (0 at the text's end).
void RelayoutChange(Edit* e, size_t a, size_t oldLen, size_t newLen, size_t oldEnd, size_t br) {
  if (!e->Multi()) {
    e->lines.assign(1, Line{0, e->text.size()});
    return;
  }
  size_t ps = ParagraphStart(e->text, a);
  // A "\r" just before the change may have paired with a "\n" it removed or added.
  if (ps > 0 && a > 0 && a == ps) ps = ParagraphStart(e->text, ps - 1);
  size_t oldStop = oldEnd + br;  // first byte of the next old paragraph (or the end)
  // Inserting one byte at position 4 of "ab\ncd\nef" has oldEnd 5 and br 1, so oldStop is 6, delta
  // 1 and newStop 7. The middle paragraph is laid out again from 3, and the line that started at 6
  // moves to 7.
  long delta = (long)newLen - (long)oldLen;
  size_t newStop = (size_t)((long)oldStop + delta);
  // Lines before the touched paragraphs stay; those after move by delta.
  auto first = std::lower_bound(e->lines.begin(), e->lines.end(), ps,
                                [](const Line& l, size_t p) { return l.start < p; });
  auto after = first;
  // Without a break after the change it reached the last paragraph, and there are no later lines
  // to keep.
  bool atEnd = br == 0;
  if (!atEnd)
    after = std::lower_bound(first, e->lines.end(), oldStop, [](const Line& l, size_t p) { return l.start < p; });
  else
    after = e->lines.end();
  std::vector<Line> mid;
  {
    FontDC dc(e);
    // One byte short of the next paragraph makes LayOut stop after this one; given newStop itself
    // it would go on and lay out the next paragraph too, which the tail already holds.
    size_t stop = atEnd ? e->text.size() : newStop - 1;
    LayOut(e, dc, ps, stop, mid);
  }
  // Copied out first, because the erase below removes these lines from the table.
  std::vector<Line> tail(after, e->lines.end());
  for (Line& l : tail) l.start = (size_t)((long)l.start + delta);
  e->lines.erase(first, e->lines.end());
  e->lines.insert(e->lines.end(), mid.begin(), mid.end());
  e->lines.insert(e->lines.end(), tail.begin(), tail.end());
  // Keeps the table from becoming empty, which LineOf's callers count on.
  if (e->lines.empty()) e->lines.push_back(Line{0, 0});
}

// ---- scrolling and the caret --------------------------------------------------------------------------------------

// Sets a bar unless it shows these values already (an unchanged bar is not drawn again).
void SetBar(HWND hwnd, int bar, int max, int page, int pos) {
  SCROLLINFO now{sizeof now, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(hwnd, bar, &now);
  if (now.nMax == max && (int)now.nPage == page && now.nPos == pos) return;
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, max, (UINT)page, pos, 0};
  SetScrollInfo(hwnd, bar, &si, TRUE);
}

// An edit made with scroll bars keeps them, disabled while there is nothing to scroll.
void UpdateScrollBars(Edit* e) {
  if (e->vScroll) SetBar(e->hwnd, SB_VERT, (int)e->lines.size() - 1, e->VisibleLines(), e->firstLine);
  int width = (int)(e->fmt.right - e->fmt.left);
  // The range is not the width of the longest line, which would need measuring them all; it
  // reaches at least as far as the view is scrolled now.
  if (e->hScroll) SetBar(e->hwnd, SB_HORZ, std::max(100, e->xOffset + width), width, e->xOffset);
}

void PlaceCaret(Edit* e) {
  // The caret is created on gaining the focus and destroyed on losing it, so without the focus
  // there is none of ours to move.
  if (!e->focused) return;
  FontDC dc(e);
  POINT p = PointOf(e, dc, e->caret);
  SetCaretPos(p.x, p.y);
}

// Moves the first visible line, moving the pixels that stay.
void SetFirstLine(Edit* e, int line) {
  // The last line may be scrolled up to the top of the area.
  line = std::clamp(line, 0, std::max(0, (int)e->lines.size() - 1));
  if (line == e->firstLine) return;
  int dy = (e->firstLine - line) * e->lineHeight;
  e->firstLine = line;
  // When nothing of the old picture stays in view, the whole window is repainted instead.
  if (std::abs(dy) < (e->fmt.bottom - e->fmt.top))
    ScrollWindowEx(e->hwnd, 0, dy, &e->fmt, &e->fmt, nullptr, nullptr, SW_INVALIDATE);
  else
    InvalidateRect(e->hwnd, nullptr, FALSE);
  UpdateScrollBars(e);
  PlaceCaret(e);
  // Sent for any change of the first line, including one caused by moving the caret.
  if (e->Multi()) NotifyParent(e->hwnd, EN_VSCROLL);
}

// Scrolls sideways to x pixels, with no upper bound. The parent is not told here; OnScrollBar does
// that for the bar's own messages.
void SetXOffset(Edit* e, int x) {
  x = std::max(0, x);
  if (x == e->xOffset) return;
  e->xOffset = x;
  InvalidateRect(e->hwnd, nullptr, FALSE);
  UpdateScrollBars(e);
  PlaceCaret(e);
}

void ScrollCaretIntoView(Edit* e) {
  if (e->Multi()) {
    int line = LineOf(e, e->caret);
    if (line < e->firstLine)
      SetFirstLine(e, line);
    else if (line >= e->firstLine + e->VisibleLines())
      SetFirstLine(e, line - e->VisibleLines() + 1);
  }
  if (!e->Wraps()) {
    FontDC dc(e);
    const Line& l = e->lines[LineOf(e, e->caret)];
    int x = AlignOffset(e, dc, LineOf(e, e->caret)) + SpanWidth(e, dc, l.start, std::min(e->caret, l.start + l.len));
    int width = std::max(1, (int)(e->fmt.right - e->fmt.left));
    // Moves in larger steps, so that typing at the edge does not scroll on each character. With a
    // width of 100 and no scroll, a caret at 120 sets the offset to 45 and ends up 75 pixels into
    // the view; on the left side a quarter of the width is left before it.
    if (x < e->xOffset)
      SetXOffset(e, x - width / 4);
    else if (x >= e->xOffset + width)
      SetXOffset(e, x - width * 3 / 4);
  }
  PlaceCaret(e);
}

// ---- changing the text --------------------------------------------------------------------------------------------

void InvalidateLines(Edit* e, int from, int to) {
  RECT c;
  GetClientRect(e->hwnd, &c);
  // Covers full-width lines from..to, or down to the bottom of the window when to is negative.
  // Lines outside the client area leave an empty rectangle, which is dropped.
  int top = e->fmt.top + (from - e->firstLine) * e->lineHeight;
  int bottom = to < 0 ? c.bottom : e->fmt.top + (to - e->firstLine + 1) * e->lineHeight;
  RECT r{c.left, std::max<LONG>(c.top, top), c.right, std::min<LONG>(c.bottom, bottom)};
  if (r.bottom > r.top) InvalidateRect(e->hwnd, &r, FALSE);
}

void InvalidateSelection(Edit* e, size_t a, size_t b) {
  if (a > b) std::swap(a, b);
  InvalidateLines(e, LineOf(e, a), LineOf(e, b));
}

// Changes the selection and marks the lines that held or now hold a highlight. It does not move
// the visible caret: callers follow it with PlaceCaret or ScrollCaretIntoView where that matters.
void SetSelection(Edit* e, size_t anchor, size_t caret) {
  anchor = FloorCharPos(e->text, anchor);
  caret = FloorCharPos(e->text, caret);
  if (anchor == e->anchor && caret == e->caret) return;
  // Read before the new ends are stored, since the old highlight has to be repainted too.
  size_t oldMin = e->SelMin(), oldMax = e->SelMax();
  e->anchor = anchor;
  e->caret = caret;
  if (oldMin != oldMax) InvalidateSelection(e, oldMin, oldMax);
  if (anchor != caret) InvalidateSelection(e, anchor, caret);
}

// Only Typing is treated differently in Replace: it is held to the visible width where the style
// asks for it, and consecutive steps join into one undo.
enum class Source { Typing, User, Program };

// Replaces [a, b) with `ins` (cut at the limit); answers whether the text changed. `notify` sends EN_UPDATE and
// EN_CHANGE.
bool Replace(Edit* e, size_t a, size_t b, std::string ins, Source source, bool canUndo, bool notify = true) {
  a = FloorCharPos(e->text, a);
  b = FloorCharPos(e->text, std::max(a, b));
  bool maxed = false;
  size_t remaining = e->text.size() - (b - a);
  // The room counts what the replaced part gives back. With a limit of 10 and 9 bytes of text,
  // replacing 2 leaves 7 and so room for 3. Text already beyond the limit leaves no room.
  size_t room = e->limit > remaining ? e->limit - remaining : 0;
  if (ins.size() > room) {
    ins.resize(FitBytes(ins, room));
    maxed = true;
  }
  // A single-line edit without horizontal scrolling takes no more typing than it can show.
  if (source == Source::Typing && !e->Multi() && !(e->Style() & ES_AUTOHSCROLL) && !ins.empty()) {
    std::string after = e->text;
    after.replace(a, b - a, ins);
    FontDC dc(e);
    // The check runs on a copy of the text as it would be shown, masked for a password, so a
    // refusal leaves the edit untouched.
    std::string shown = e->Password() ? std::string() : after;
    if (e->Password())
      for (size_t p = 0; p < after.size(); p = NextCharPos(after, p)) shown.push_back(e->passwordChar);
    if (Width(dc, shown) > e->fmt.right - e->fmt.left) {
      MessageBeep(0);
      return false;
    }
  }
  // Sent even when part of the insertion still fits and goes in.
  if (maxed) NotifyParent(e->hwnd, EN_MAXTEXT);
  if (ins.empty() && a == b) return false;
  std::string removed = e->text.substr(a, b - a);
  if (canUndo) {
    UndoStep& u = e->undo;
    bool typing = source == Source::Typing;
    // Typing on at the end of the last step extends it: a step at 5 with 2 inserted bytes takes a
    // character typed at 7 and grows to 3.
    if (typing && u.valid && u.typing && removed.empty() && u.pos + u.insLen == a) {
      u.insLen += ins.size();
    } else if (typing && u.valid && u.typing && ins.empty() && u.insLen == 0 && b == u.pos) {
      // Backspacing step by step collects the removed text from its front: removing "c" at 4 and
      // then "b" at 3 leaves deleted "bc" at position 3, so one undo restores both.
      u.deleted.insert(0, removed);
      u.pos = a;
    } else {
      u = UndoStep{true, a, ins.size(), removed, typing};
    }
  }
  int oldLines = (int)e->lines.size();
  // Repainting starts one line above this one, because in wrapped text a shorter word can move up
  // to the previous line.
  int firstChanged = LineOf(e, a);
  size_t oldBreak = 0;
  // Has to be found before the text changes: RelayoutChange needs the old paragraph's end to tell
  // which old lines it replaces.
  size_t oldEnd = ParagraphEnd(e->text, b, &oldBreak);
  e->text.replace(a, b - a, ins);
  RelayoutChange(e, a, b - a, ins.size(), oldEnd, oldBreak);
  e->anchor = e->caret = a + ins.size();
  e->modified = true;
  e->preferredX = -1;
  // A changed line count moves everything below; otherwise only the touched lines change.
  if ((int)e->lines.size() != oldLines || (e->Style() & (ES_CENTER | ES_RIGHT)))
    InvalidateLines(e, std::max(0, firstChanged - 1), -1);
  else
    InvalidateLines(e, std::max(0, firstChanged - 1), LineOf(e, e->caret));
  // The order is EN_UPDATE, scrolling to the caret, then EN_CHANGE. The parent may destroy the
  // window in the first one, hence the test before going on.
  if (notify) NotifyParent(e->hwnd, EN_UPDATE);
  if (!IsWindow(e->hwnd)) return true;
  // Removing lines can leave the first visible one beyond the end of the table.
  if (e->firstLine > (int)e->lines.size() - 1) SetFirstLine(e, (int)e->lines.size() - 1);
  ScrollCaretIntoView(e);
  UpdateScrollBars(e);
  if (notify) NotifyParent(e->hwnd, EN_CHANGE);
  return true;
}

void ReplaceSelection(Edit* e, const std::string& ins, Source source, bool canUndo) {
  Replace(e, e->SelMin(), e->SelMax(), ins, source, canUndo);
}

// Replaces the whole text from outside. Unlike Replace it applies no limit, starts with the caret
// at 0, clears the modified flag and forgets the undo step. A null text counts as empty.
void SetText(Edit* e, const char* text) {
  std::string t = text ? text : "";
  e->text = t;
  e->anchor = e->caret = 0;
  e->firstLine = 0;
  e->xOffset = 0;
  e->modified = false;
  e->undo = UndoStep{};
  e->joiner.Reset();
  RelayoutAll(e);
  InvalidateRect(e->hwnd, nullptr, TRUE);
  UpdateScrollBars(e);
  PlaceCaret(e);
  NotifyParent(e->hwnd, EN_UPDATE);
  if (IsWindow(e->hwnd)) NotifyParent(e->hwnd, EN_CHANGE);
}

void Undo(Edit* e) {
  if (!e->undo.valid) return;
  // A copy, because the stored step is overwritten with its reverse below.
  UndoStep u = e->undo;
  size_t end = std::min(e->text.size(), u.pos + u.insLen);
  std::string removed = e->text.substr(u.pos, end - u.pos);
  // The undone change is the next undo step, so a second undo redoes it.
  size_t savedLimit = e->limit;
  // Lifted so that the text coming back is not cut, even if the limit was lowered in the meantime.
  e->limit = kMaxLimit;
  Replace(e, u.pos, end, u.deleted, Source::User, false);
  e->limit = savedLimit;
  // For the step that put "dog!" in place of "cat" at 5, the reverse is pos 5, insLen 3 and
  // deleted "dog!". It is not marked as typing, so the next typed character starts a step of its
  // own.
  e->undo = UndoStep{true, u.pos, u.deleted.size(), removed, false};
  SetSelection(e, u.pos, u.pos + u.deleted.size());
  ScrollCaretIntoView(e);
}

// ---- clipboard ----------------------------------------------------------------------------------------------------

bool Copy(Edit* e) {
  // A password cannot be copied, and through that it cannot be cut either, as the cut commands
  // clear only after Copy answers true.
  if (e->Password() || e->SelMin() == e->SelMax()) return false;
  std::string s = e->text.substr(e->SelMin(), e->SelMax() - e->SelMin());
  if (!OpenClipboard(e->hwnd)) return false;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, s.size() + 1);
  if (h) {
    char* p = (char*)GlobalLock(h);
    std::memcpy(p, s.c_str(), s.size() + 1);
    GlobalUnlock(h);
    // Once the clipboard accepts the block it belongs to the system; it is freed here only when it
    // was refused.
    if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
  }
  CloseClipboard();
  return true;
}

void Paste(Edit* e) {
  if (e->Style() & ES_READONLY) return;
  if (!OpenClipboard(e->hwnd)) return;
  std::string s;
  if (HGLOBAL h = GetClipboardData(CF_TEXT)) {
    SIZE_T size = GlobalSize(h);
    if (const char* p = (const char*)GlobalLock(h)) {
      // Within the block: a text without its terminator ends at the block's end.
      s.assign(p, strnlen(p, size));
      GlobalUnlock(h);
    }
  }
  // Closed before the text is inserted, so the parent's handlers do not run while this window
  // holds the clipboard open.
  CloseClipboard();
  if (!e->Multi()) {
    // A single-line edit takes the text up to the first break.
    size_t br = s.find_first_of("\r\n");
    if (br != std::string::npos) s.resize(br);
  }
  // Never store a half character, wherever the text came from.
  s.resize(CompleteLength(s));
  if (e->Style() & ES_NUMBER) {
    // One character that is not a digit rejects the whole paste: "12a" inserts nothing.
    for (char c : s)
      if (c < '0' || c > '9') {
        MessageBeep(0);
        return;
      }
  }
  ReplaceSelection(e, s, Source::User, true);
}

void Clear(Edit* e) {
  if (e->Style() & ES_READONLY) return;
  ReplaceSelection(e, std::string(), Source::User, true);
}

// ---- keys ---------------------------------------------------------------------------------------------------------

bool IsWordChar(char c) { return c != ' ' && c != '\t' && c != '\r' && c != '\n'; }

// Goes back over separators and then over the word: in "foo bar" position 7 leads to 4, and 4
// leads to 0. Bytes other than blanks, tabs and breaks count as word characters, so multi-byte
// characters stay within words.
size_t WordLeft(Edit* e, size_t p) {
  while (p > 0 && !IsWordChar(e->text[p - 1])) --p;
  while (p > 0 && IsWordChar(e->text[p - 1])) --p;
  return FloorCharPos(e->text, p);
}

// The mirror of WordLeft stops at the start of the next word, not at the end of this one: in "foo
// bar" position 0 leads to 4.
size_t WordRight(Edit* e, size_t p) {
  size_t n = e->text.size();
  while (p < n && IsWordChar(e->text[p])) ++p;
  while (p < n && !IsWordChar(e->text[p])) ++p;
  return FloorCharPos(e->text, p);
}

// extend keeps the anchor and so stretches the selection. keepX is passed by vertical moves, which
// would otherwise lose their column at the first short line.
void MoveCaret(Edit* e, size_t pos, bool extend, bool keepX = false) {
  if (!keepX) e->preferredX = -1;
  SetSelection(e, extend ? e->anchor : pos, pos);
  ScrollCaretIntoView(e);
}

void KeyDown(Edit* e, UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const std::string& t = e->text;
  size_t c = e->caret;
  int line = LineOf(e, c);
  switch (vk) {
    case VK_LEFT: {
      size_t p = ctrl ? WordLeft(e, c) : PrevCharPos(t, c);
      // Stepping left over a line break goes over both of its bytes.
      if (!ctrl && line > 0 && c == e->lines[line].start) p = e->lines[line - 1].start + e->lines[line - 1].len;
      MoveCaret(e, p, shift);
      break;
    }
    case VK_RIGHT: {
      size_t p = ctrl ? WordRight(e, c) : NextCharPos(t, c);
      const Line& l = e->lines[line];
      // At the end of a line the step goes to the start of the next one, not between "\r" and
      // "\n": in "ab\r\ncd" from 2 to 4.
      if (!ctrl && c == l.start + l.len && line + 1 < (int)e->lines.size()) p = e->lines[line + 1].start;
      MoveCaret(e, p, shift);
      break;
    }
    case VK_HOME:
      MoveCaret(e, ctrl ? 0 : e->lines[line].start, shift);
      break;
    case VK_END:
      MoveCaret(e, ctrl ? t.size() : e->lines[line].start + e->lines[line].len, shift);
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      if (!e->Multi()) break;
      FontDC dc(e);
      // Stored with the scroll added and taken off again below, so the column stays right when the
      // view scrolls sideways in between.
      if (e->preferredX < 0) e->preferredX = PointOf(e, dc, c).x + e->xOffset;
      // A page leaves one line of the old view visible.
      int step = (vk == VK_UP || vk == VK_DOWN) ? 1 : std::max(1, e->VisibleLines() - 1);
      int to = std::clamp(line + ((vk == VK_UP || vk == VK_PRIOR) ? -step : step), 0, (int)e->lines.size() - 1);
      // The view moves by as many lines as the caret, so the caret stays at about the same height
      // in the window.
      if (vk == VK_PRIOR || vk == VK_NEXT) SetFirstLine(e, e->firstLine + (to - line));
      size_t p = PosOnLine(e, dc, to, e->preferredX - e->xOffset);
      MoveCaret(e, p, shift, true);
      break;
    }
    case VK_DELETE:
      if (e->Style() & ES_READONLY) break;
      if (shift) {
        // Shift+Delete cuts, and the text goes away only when Copy took it.
        if (Copy(e)) Clear(e);
      } else if (e->SelMin() != e->SelMax()) {
        Clear(e);
      } else if (c < t.size()) {
        size_t next = NextCharPos(t, c);
        const Line& l = e->lines[line];
        // In front of a line break the whole break is deleted, so no half of a "\r\n" is left
        // behind.
        if (c == l.start + l.len && line + 1 < (int)e->lines.size()) next = e->lines[line + 1].start;
        Replace(e, c, next, std::string(), Source::User, true);
      }
      break;
    case VK_INSERT:
      if (shift) Paste(e);
      else if (ctrl) Copy(e);
      break;
  }
}

void Backspace(Edit* e) {
  if (e->Style() & ES_READONLY) return;
  if (e->SelMin() != e->SelMax()) {
    Replace(e, e->SelMin(), e->SelMax(), std::string(), Source::Typing, true);
    return;
  }
  size_t c = e->caret;
  if (c == 0) return;
  size_t p = PrevCharPos(e->text, c);
  int line = LineOf(e, c);
  if (line > 0 && c == e->lines[line].start) p = e->lines[line - 1].start + e->lines[line - 1].len;
  // Sent as typing, which lets Replace join consecutive backspaces into one undo step.
  Replace(e, p, c, std::string(), Source::Typing, true);
}

void Char(Edit* e, WPARAM ch) {
  // Characters come in one byte per message. Control codes are dealt with first and do not reach
  // the joiner or the text.
  BYTE b = (BYTE)ch;
  switch (b) {
    case 1:  // Ctrl+A selects the whole text, the caret at its end.
      SetSelection(e, 0, e->text.size());
      ScrollCaretIntoView(e);
      return;
    case 3: Copy(e); return;
    case 0x16: Paste(e); return;
    case 0x18:
      if (!(e->Style() & ES_READONLY) && Copy(e)) Clear(e);
      return;
    case 0x1A: Undo(e); return;
    case '\b': Backspace(e); return;
    case '\r':
    case '\n':
      // Enter is stored as the two-byte break, whichever of the two codes arrived.
      if (e->Multi() && !(e->Style() & ES_READONLY)) ReplaceSelection(e, "\r\n", Source::Typing, true);
      return;
    case '\t':
      if (e->Multi() && !(e->Style() & ES_READONLY)) ReplaceSelection(e, "\t", Source::Typing, true);
      return;
  }
  if (b < 0x20 || b == 0x7F) return;
  std::string c;
  // Waits until the bytes fed so far make a character. The checks below come after it, so a
  // refused multi-byte character beeps once and not per byte.
  if (!e->joiner.Feed(b, &c)) return;
  DWORD style = e->Style();
  if (style & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  if ((style & ES_NUMBER) && !(c.size() == 1 && c[0] >= '0' && c[0] <= '9')) {
    MessageBeep(0);
    return;
  }
  // Case conversion covers one-byte characters; longer ones are inserted as typed.
  if (c.size() == 1) {
    if (style & ES_UPPERCASE) c[0] = (char)std::toupper((unsigned char)c[0]);
    if (style & ES_LOWERCASE) c[0] = (char)std::tolower((unsigned char)c[0]);
  }
  ReplaceSelection(e, c, Source::Typing, true);
}

// ---- painting -----------------------------------------------------------------------------------------------------

HBRUSH AskBrush(Edit* e, HDC dc) {
  DWORD style = e->Style();
  // A read-only or disabled edit asks the parent for the colours of static text instead of those
  // of an input field.
  bool quiet = (style & ES_READONLY) || !IsWindowEnabled(e->hwnd);
  return ParentBrush(e->hwnd, dc, quiet ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
}

// Draws one piece and moves x to its end, so Paint can draw the parts of a line one after another.
// Empty pieces are skipped.
void DrawSpan(Edit* e, HDC dc, int& x, int y, size_t from, size_t to) {
  if (from >= to) return;
  std::string s = Shown(e, from, to);
  TabbedTextOut(dc, x, y, s.data(), (int)s.size(), 0, nullptr, x);
  x += Width(dc, s);
}

void Paint(Edit* e) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(e->hwnd, &ps);
  HGDIOBJ oldFont = SelectObject(dc, FontOrDefault(e->font));
  HBRUSH bg = AskBrush(e, dc);
  // Read after AskBrush, because the parent may set the text colour in the DC while it answers for
  // the brush.
  COLORREF ink = IsWindowEnabled(e->hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  RECT client;
  GetClientRect(e->hwnd, &client);
  FillRect(dc, &ps.rcPaint, bg);
  SetBkMode(dc, TRANSPARENT);
  // Saves the DC so that the clipping to the text area can be taken off again before EndPaint.
  SaveDC(dc);
  IntersectClipRect(dc, e->fmt.left, e->fmt.top, e->fmt.right, e->fmt.bottom);
  // Without the focus the selection is kept but not shown, unless the style asks for it.
  bool showSel = e->SelMin() != e->SelMax() && (e->focused || (e->Style() & ES_NOHIDESEL));
  int first = std::max(e->firstLine, e->firstLine + (int)(ps.rcPaint.top - e->fmt.top) / e->lineHeight);
  int last = std::min((int)e->lines.size() - 1,
                      e->firstLine + (int)(ps.rcPaint.bottom - e->fmt.top + e->lineHeight - 1) / e->lineHeight);
  if (!e->Multi()) first = last = 0;
  for (int i = first; i <= last; ++i) {
    const Line& l = e->lines[i];
    int y = e->fmt.top + (i - e->firstLine) * e->lineHeight;
    int x = e->fmt.left + AlignOffset(e, dc, i) - e->xOffset;
    size_t end = l.start + l.len;
    // Splits the line into text before, in and after the selection. For a line of [10, 20) and a
    // selection of [15, 30) the pieces are 10 to 15, 15 to 20 and an empty one; without a visible
    // selection the first piece is the whole line.
    size_t sa = showSel ? std::clamp(e->SelMin(), l.start, end) : end;
    size_t sb = showSel ? std::clamp(e->SelMax(), l.start, end) : end;
    SetTextColor(dc, ink);
    DrawSpan(e, dc, x, y, l.start, sa);
    if (sa < sb) {
      int w = SpanWidth(e, dc, sa, sb);
      RECT hr{x, y, x + w, y + e->lineHeight};
      FillRect(dc, &hr, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      DrawSpan(e, dc, x, y, sa, sb);
      SetTextColor(dc, ink);
    }
    DrawSpan(e, dc, x, y, sb, end);
  }
  RestoreDC(dc, -1);
  SelectObject(dc, oldFont);
  EndPaint(e->hwnd, &ps);
}

// ---- messages -----------------------------------------------------------------------------------------------------

void SetFontAndMetrics(Edit* e, HFONT font) {
  e->font = font;
  FontMetrics(font, &e->lineHeight, &e->avgWidth);
  DefaultRect(e);
  RelayoutAll(e);
}

void SetMargins(Edit* e, WPARAM flags, LPARAM lParam) {
  int left = LOWORD(lParam), right = HIWORD(lParam);
  // A third of the average character width, at least one pixel: 8 gives 2.
  if (flags == EC_USEFONTINFO) left = right = std::max(1, e->avgWidth / 3);
  if (flags & EC_LEFTMARGIN || flags == EC_USEFONTINFO) e->leftMargin = left;
  if (flags & EC_RIGHTMARGIN || flags == EC_USEFONTINFO) e->rightMargin = right;
  // New margins replace a rectangle set with EM_SETRECT, as DefaultRect would otherwise skip the
  // calculation.
  e->rectSet = false;
  DefaultRect(e);
  RelayoutAll(e);
  InvalidateRect(e->hwnd, nullptr, TRUE);
}

LRESULT GetSel(Edit* e, WPARAM wParam, LPARAM lParam) {
  size_t a = e->SelMin(), b = e->SelMax();
  // Either pointer may be null; the packed return value carries both ends when they fit.
  if (wParam) *(DWORD*)wParam = (DWORD)a;
  if (lParam) *(DWORD*)lParam = (DWORD)b;
  // Positions past what a word holds are only in the pointers.
  if (a > 0xFFFF || b > 0xFFFF) return -1;
  return MAKELRESULT(a, b);
}

void SetSel(Edit* e, WPARAM wParam, LPARAM lParam) {
  long start = (long)(int)wParam, end = (long)(int)lParam;
  size_t n = e->text.size();
  // A start of -1 drops the selection at the caret. Otherwise a negative value means the end of
  // the text, so 0 and -1 select everything with the caret at the end.
  if (start == -1) {
    SetSelection(e, e->caret, e->caret);
  } else {
    size_t s = start < 0 ? n : std::min<size_t>((size_t)start, n);
    size_t t = end < 0 ? n : std::min<size_t>((size_t)end, n);
    // The caret goes to the end given second.
    SetSelection(e, s, t);
  }
  // Places the caret without scrolling to it; EM_SCROLLCARET is the separate request for that.
  PlaceCaret(e);
}

int CharLine(Edit* e, WPARAM wParam) {
  // A negative position asks for the line where the selection begins; one past the text counts as
  // its end.
  if ((int)wParam < 0) return LineOf(e, e->SelMin());
  return LineOf(e, std::min<size_t>((size_t)wParam, e->text.size()));
}

LRESULT Scroll(Edit* e, UINT code) {
  if (!e->Multi()) return FALSE;
  int before = e->firstLine;
  switch (code) {
    case SB_LINEUP: SetFirstLine(e, e->firstLine - 1); break;
    case SB_LINEDOWN: SetFirstLine(e, e->firstLine + 1); break;
    case SB_PAGEUP: SetFirstLine(e, e->firstLine - std::max(1, e->VisibleLines() - 1)); break;
    case SB_PAGEDOWN: SetFirstLine(e, e->firstLine + std::max(1, e->VisibleLines() - 1)); break;
    case SB_TOP: SetFirstLine(e, 0); break;
    // Leaves the last page filled; SetFirstLine raises a negative result to 0 when the text is
    // shorter than the view.
    case SB_BOTTOM: SetFirstLine(e, (int)e->lines.size() - e->VisibleLines()); break;
    default: return FALSE;
  }
  // Answers the lines really moved, which is 0 for a step up at the top, because SetFirstLine
  // clamps.
  return MAKELRESULT((WORD)(short)(e->firstLine - before), TRUE);
}

// ---- message handlers, one per message or close family ----

LRESULT OnNcCreate(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = new Edit;
  e->hwnd = hwnd;
  SetStateOf(hwnd, e);
  auto* cs = (CREATESTRUCT*)lParam;
  HWND parent = GetParent(hwnd);
  // Decided once at creation. It makes OnKey and OnGetDlgCode work together with the combo box
  // above this edit.
  e->inComboBox = (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) && IsComboBoxWindow(parent);
  // Stored directly, without notifications; the lines are laid out at WM_CREATE, once the font is
  // measured. A resource number in place of a name is not text and is skipped.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) e->text = cs->lpszName;
  if (cs) {
    e->vScroll = (cs->style & WS_VSCROLL) != 0;
    e->hScroll = (cs->style & WS_HSCROLL) != 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// WM_SIZE, WM_STYLECHANGED, WM_ENABLE: the layout or the look changed.
LRESULT OnLayoutChanged(Edit* e, UINT msg) {
  HWND hwnd = e->hwnd;
  switch (msg) {
    case WM_SIZE:
      DefaultRect(e);
      // Without wrapping the line table does not depend on the width, so a resize can keep it.
      if (e->Wraps()) RelayoutAll(e);
      UpdateScrollBars(e);
      InvalidateRect(hwnd, nullptr, FALSE);
      PlaceCaret(e);
      break;
    case WM_STYLECHANGED:
      // Line mode, wrapping and masking all follow from the style bits, so the old lines may no
      // longer fit them.
      RelayoutAll(e);
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); break;
  }
  return 0;
}

LRESULT OnSetFont(Edit* e, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = e->hwnd;
  SetFontAndMetrics(e, (HFONT)wParam);
  if (e->focused) {
    // A caret's height is fixed when it is created, so a new line height needs a new caret.
    DestroyCaret();
    CreateCaret(hwnd, nullptr, 1, e->lineHeight);
    ShowCaret(hwnd);
  }
  ScrollCaretIntoView(e);
  if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH.
LRESULT OnWindowText(Edit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETTEXT: SetText(e, (const char*)lParam); return TRUE;
    case WM_GETTEXT: {
      if (!lParam || (int)wParam <= 0) return 0;
      // The size counts the terminator; the text is cut to leave a byte for it.
      size_t n = FitBytes(e->text, (size_t)wParam - 1);
      std::memcpy((char*)lParam, e->text.data(), n);
      ((char*)lParam)[n] = 0;
      return (LRESULT)n;
    }
    default: return (LRESULT)e->text.size();
  }
}

LRESULT OnGetDlgCode(Edit* e, LPARAM lParam) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // The field of a combo box wants what its combo box wants (Enter and Esc while its list is dropped).
  if (e->inComboBox) code |= SendMessage(GetParent(e->hwnd), WM_GETDLGCODE, 0, lParam) & DLGC_WANTMESSAGE;
  if (e->Multi()) {
    const MSG* m = (const MSG*)lParam;
    bool key = m && m->message == WM_KEYDOWN;
    // A multi-line edit claims its keys from the dialog except Tab, Esc and, without
    // ES_WANTRETURN, Enter. With no key-down message to judge by, it claims them all.
    if (!key || (m->wParam != VK_TAB && m->wParam != VK_ESCAPE &&
                 (m->wParam != VK_RETURN || (e->Style() & ES_WANTRETURN))))
      code |= DLGC_WANTALLKEYS;
  }
  return code;
}

LRESULT OnEraseBackground(Edit* e, HDC hdc) {
  RECT c;
  GetClientRect(e->hwnd, &c);
  FillRect(hdc, &c, AskBrush(e, hdc));
  return 1;
}

// WM_SETFOCUS, WM_KILLFOCUS.
LRESULT OnFocus(Edit* e, UINT msg) {
  HWND hwnd = e->hwnd;
  if (msg == WM_SETFOCUS) {
    e->focused = true;
    CreateCaret(hwnd, nullptr, 1, e->lineHeight);
    PlaceCaret(e);
    ShowCaret(hwnd);
    // The highlight depends on the focus, so the selected lines are repainted when it comes and
    // again when it goes.
    if (!(e->Style() & ES_NOHIDESEL)) InvalidateSelection(e, e->SelMin(), e->SelMax());
    NotifyParent(hwnd, EN_SETFOCUS);
    return 0;
  }
  e->focused = false;
  // Drops the bytes of a character that was begun but not finished, so they do not join with later
  // input.
  e->joiner.Reset();
  if (e->tracking) {
    e->tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  DestroyCaret();
  if (!(e->Style() & ES_NOHIDESEL)) InvalidateSelection(e, e->SelMin(), e->SelMax());
  NotifyParent(hwnd, EN_KILLFOCUS);
  return 0;
}

// WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR; inside a combo box the keys that drive the drop-down go to the combo box.
LRESULT OnKey(Edit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = e->hwnd;
  switch (msg) {
    case WM_KEYDOWN:
      // These keys move the combo's selection or open and close its list; Left, Right, Home and
      // End stay here for the text.
      if (e->inComboBox && (wParam == VK_F4 || wParam == VK_UP || wParam == VK_DOWN || wParam == VK_PRIOR ||
                            wParam == VK_NEXT || wParam == VK_RETURN || wParam == VK_ESCAPE)) {
        SendMessage(GetParent(hwnd), msg, wParam, lParam);
        return 0;
      }
      KeyDown(e, (UINT)wParam);
      return 0;
    case WM_SYSKEYDOWN:
      if (e->inComboBox && (wParam == VK_DOWN || wParam == VK_UP)) {
        SendMessage(GetParent(hwnd), msg, wParam, lParam);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      // The key-downs of Enter and Esc already went to the combo box, so their characters are
      // swallowed.
      if (e->inComboBox && (wParam == '\r' || wParam == 27)) return 0;
      Char(e, wParam);
      return 0;
  }
}

// WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_LBUTTONUP, WM_CAPTURECHANGED, WM_MOUSEWHEEL.
LRESULT OnMouse(Edit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = e->hwnd;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      // Changing the focus notifies the parent, which may destroy this window; nothing below may
      // run in that case.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      FontDC dc(e);
      size_t p = PosFromPoint(e, dc, pt);
      if (msg == WM_LBUTTONDBLCLK) {
        // A double click selects the run of word characters around the position and starts no
        // dragging.
        size_t a = p, b = p;
        while (a > 0 && IsWordChar(e->text[a - 1])) --a;
        while (b < e->text.size() && IsWordChar(e->text[b])) ++b;
        SetSelection(e, FloorCharPos(e->text, a), FloorCharPos(e->text, b));
        ScrollCaretIntoView(e);
        return 0;
      }
      MoveCaret(e, p, (wParam & MK_SHIFT) != 0);
      e->tracking = true;
      // The capture keeps mouse moves coming when the pointer leaves the window, so a drag past
      // the edge selects on and scrolls.
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->tracking) {
        POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        FontDC dc(e);
        MoveCaret(e, PosFromPoint(e, dc, pt), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        e->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    // If another window takes the capture, no button release will come here, so the drag ends now.
    case WM_CAPTURECHANGED: e->tracking = false; return 0;
    default:
      // One notch is three lines: a delta of WHEEL_DELTA moves the first line back by 3.
      if (e->Multi()) SetFirstLine(e, e->firstLine - 3 * GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      return 0;
  }
}

// WM_VSCROLL, WM_HSCROLL.
LRESULT OnScrollBar(Edit* e, UINT msg, WPARAM wParam) {
  if (msg == WM_VSCROLL) {
    if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION)
      SetFirstLine(e, (short)HIWORD(wParam));
    else
      Scroll(e, LOWORD(wParam));
    return 0;
  }
  int w = std::max(1, (int)(e->fmt.right - e->fmt.left));
  switch (LOWORD(wParam)) {
    // The arrows move by one average character, a page by the width of the text area.
    case SB_LINELEFT: SetXOffset(e, e->xOffset - e->avgWidth); break;
    case SB_LINERIGHT: SetXOffset(e, e->xOffset + e->avgWidth); break;
    case SB_PAGELEFT: SetXOffset(e, e->xOffset - w); break;
    case SB_PAGERIGHT: SetXOffset(e, e->xOffset + w); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: SetXOffset(e, (short)HIWORD(wParam)); break;
  }
  // Sent after each of the bar's messages, even if the offset stayed the same.
  NotifyParent(e->hwnd, EN_HSCROLL);
  return 0;
}

// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, WM_UNDO and the undo buffer's EM_ messages.
LRESULT OnClipboardAndUndo(Edit* e, UINT msg) {
  switch (msg) {
    case WM_CUT:
      if (!(e->Style() & ES_READONLY) && Copy(e)) Clear(e);
      return 0;
    case WM_COPY: Copy(e); return 0;
    case WM_PASTE: Paste(e); return 0;
    case WM_CLEAR: Clear(e); return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!e->undo.valid) return FALSE;
      Undo(e);
      return TRUE;
    case EM_CANUNDO: return e->undo.valid;
    default: e->undo = UndoStep{}; return 0;  // EM_EMPTYUNDOBUFFER
  }
}

// The selection, the limit, the modified flag, read-only and the password character.
LRESULT OnEditState(Edit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = e->hwnd;
  switch (msg) {
    case EM_GETSEL: return GetSel(e, wParam, lParam);
    case EM_SETSEL: SetSel(e, wParam, lParam); return 0;
    case EM_REPLACESEL:
      ReplaceSelection(e, lParam ? std::string((const char*)lParam) : std::string(), Source::Program, wParam != 0);
      return 0;
    // A lower limit does not shorten text that is already there; it takes effect at the next
    // Replace.
    case EM_LIMITTEXT: e->limit = wParam ? std::min<size_t>((size_t)wParam, kMaxLimit) : kMaxLimit; return 0;
    case EM_GETLIMITTEXT: return (LRESULT)e->limit;
    case EM_GETMODIFY: return e->modified;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      DWORD style = e->Style();
      SetWindowLong(hwnd, GWL_STYLE, (LONG)(wParam ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: {
      // A character of 0 turns the masking off and, in a single-line edit, takes the style bit
      // away as well.
      e->passwordChar = (char)wParam;
      if (!e->Multi()) {
        DWORD style = e->Style();
        SetWindowLong(hwnd, GWL_STYLE, (LONG)(wParam ? style | ES_PASSWORD : style & ~ES_PASSWORD));
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      PlaceCaret(e);
      return 0;
    }
    default: return (e->Style() & ES_PASSWORD) ? (BYTE)e->passwordChar : 0;  // EM_GETPASSWORDCHAR
  }
}

// Lines: count, index, length, text and the first visible one.
LRESULT OnLineQuery(Edit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETLINECOUNT: return (LRESULT)e->lines.size();
    case EM_LINEFROMCHAR: return CharLine(e, wParam);
    case EM_LINEINDEX: {
      // A negative index means the line of the caret.
      int line = (int)wParam < 0 ? LineOf(e, e->caret) : (int)wParam;
      if (line >= (int)e->lines.size()) return -1;
      return (LRESULT)e->lines[line].start;
    }
    case EM_LINELENGTH: {
      // Counts the bytes on the selection's lines that are not selected: for "hello world" with 3
      // to 7 selected that is 3 + 4 = 7.
      if ((int)wParam < 0) {
        const Line& a = e->lines[LineOf(e, e->SelMin())];
        const Line& b = e->lines[LineOf(e, e->SelMax())];
        return (LRESULT)((e->SelMin() - a.start) + (b.start + b.len - e->SelMax()));
      }
      // Here wParam is a position in the text, not a line number.
      return (LRESULT)e->lines[CharLine(e, wParam)].len;
    }
    case EM_GETLINE: {
      if (!lParam || (int)wParam < 0 || (int)wParam >= (int)e->lines.size()) return 0;
      WORD size;
      // On entry the first word of the caller's buffer holds its size. It has to be read before
      // the text overwrites it, and memcpy does so at any alignment.
      std::memcpy(&size, (void*)lParam, sizeof size);
      const Line& l = e->lines[wParam];
      std::string s = e->text.substr(l.start, l.len);
      size_t n = FitBytes(s, size);
      std::memcpy((char*)lParam, s.data(), n);
      // The terminator is written only when there is room left, so callers go by the returned
      // length.
      if (n < size) ((char*)lParam)[n] = 0;
      return (LRESULT)n;
    }
    default: {  // EM_GETFIRSTVISIBLELINE
      if (e->Multi()) return e->firstLine;
      FontDC dc(e);
      // For a single-line edit the answer is the first visible character, found at the left edge
      // of the text area.
      return (LRESULT)PosOnLine(e, dc, 0, e->fmt.left);
    }
  }
}

// Scrolling, the formatting rectangle, the margins and the mapping between positions and points.
LRESULT OnView(Edit* e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_LINESCROLL:
      if (!e->Multi()) return FALSE;
      if (wParam) SetXOffset(e, e->xOffset + (int)wParam * e->avgWidth);
      SetFirstLine(e, e->firstLine + (int)lParam);
      return TRUE;
    case EM_SCROLL: return Scroll(e, (UINT)wParam);
    case EM_SCROLLCARET: ScrollCaretIntoView(e); return TRUE;
    case EM_GETRECT:
      if (lParam) *(RECT*)lParam = e->fmt;
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lParam) {
        e->fmt = *(const RECT*)lParam;
        // Repairs a reversed rectangle and one lower than a line: with 16-pixel lines a height of
        // 10 becomes 16.
        if (e->fmt.right < e->fmt.left) e->fmt.right = e->fmt.left;
        if (e->fmt.bottom < e->fmt.top + e->lineHeight) e->fmt.bottom = e->fmt.top + e->lineHeight;
        e->rectSet = true;
      } else {
        // A null rectangle goes back to the one derived from the window and the margins.
        e->rectSet = false;
        DefaultRect(e);
      }
      RelayoutAll(e);
      if (msg == EM_SETRECT) InvalidateRect(e->hwnd, nullptr, TRUE);
      PlaceCaret(e);
      return 0;
    case EM_SETMARGINS: SetMargins(e, wParam, lParam); return 0;
    case EM_GETMARGINS: return MAKELRESULT(e->leftMargin, e->rightMargin);
    case EM_POSFROMCHAR: {
      // The position just after the last character is valid, since the caret can stand there.
      if (wParam > e->text.size()) return -1;
      FontDC dc(e);
      POINT p = PointOf(e, dc, FloorCharPos(e->text, (size_t)wParam));
      return MAKELRESULT((WORD)(short)p.x, (WORD)(short)p.y);
    }
    default: {  // EM_CHARFROMPOS
      FontDC dc(e);
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      size_t p = PosFromPoint(e, dc, pt);
      // Both results are packed into words, so a position above 65535 is reported as 65535.
      return MAKELRESULT((WORD)std::min<size_t>(p, 0xFFFF), (WORD)LineOf(e, p));
    }
  }
}

// KeepAlive holds the state until the handler returns, because a notification may destroy the
// window in the middle of it. Messages that find no state go to DefWindowProc.
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) return OnNcCreate(hwnd, msg, wParam, lParam);
  Edit* e = E(hwnd);
  if (!e) return DefWindowProc(hwnd, msg, wParam, lParam);
  KeepAlive keep(e);
  switch (msg) {
    case WM_CREATE:
      // The first measurement and layout, with the default font; the text was already stored at
      // WM_NCCREATE.
      SetFontAndMetrics(e, nullptr);
      UpdateScrollBars(e);
      return 0;
    case WM_NCDESTROY:
      // A window destroyed while it has the focus still owns the caret.
      if (e->focused) DestroyCaret();
      return ReleaseState(hwnd, e, wParam, lParam);
    case WM_SIZE:
    case WM_STYLECHANGED:
    case WM_ENABLE: return OnLayoutChanged(e, msg);
    case WM_SETFONT: return OnSetFont(e, wParam, lParam);
    case WM_GETFONT: return (LRESULT)e->font;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return OnWindowText(e, msg, wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(e, lParam);
    case WM_ERASEBKGND: return OnEraseBackground(e, (HDC)wParam);
    case WM_PAINT: Paint(e); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return OnFocus(e, msg);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR: return OnKey(e, msg, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_MOUSEWHEEL: return OnMouse(e, msg, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL: return OnScrollBar(e, msg, wParam);
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
    case EM_EMPTYUNDOBUFFER: return OnClipboardAndUndo(e, msg);
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_LIMITTEXT:
    case EM_GETLIMITTEXT:
    case EM_GETMODIFY:
    case EM_SETMODIFY:
    case EM_SETREADONLY:
    case EM_SETPASSWORDCHAR:
    case EM_GETPASSWORDCHAR: return OnEditState(e, msg, wParam, lParam);
    case EM_GETLINECOUNT:
    case EM_LINEFROMCHAR:
    case EM_LINEINDEX:
    case EM_LINELENGTH:
    case EM_GETLINE:
    case EM_GETFIRSTVISIBLELINE: return OnLineQuery(e, msg, wParam, lParam);
    case EM_LINESCROLL:
    case EM_SCROLL:
    case EM_SCROLLCARET:
    case EM_GETRECT:
    case EM_SETRECT:
    case EM_SETRECTNP:
    case EM_SETMARGINS:
    case EM_GETMARGINS:
    case EM_POSFROMCHAR:
    case EM_CHARFROMPOS: return OnView(e, msg, wParam, lParam);
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS is needed for the double click that selects a word; without it the second press would
// arrive as a plain one.
void RegisterEditClass() {
  RegisterControlClass(WC_EDIT, EditProc, CS_DBLCLKS, IDC_IBEAM);
}

}  // namespace platform::controls
