// Rich-edit windows on the control parent, with their WM_NOTIFY notifications recorded and streaming helpers.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/rich_text/rich_edit.h"
#include "platform/controls/tests/controls_fixture.h"

namespace ctltest {

// One WM_NOTIFY copied by value, since the sender's record need not outlive the message. The
// rectangle and the range stay zero for codes that do not carry them.
struct RichNote {
  HWND from;
  UINT code;
  RECT rc;  // EN_REQUESTRESIZE
  CHARRANGE chrg;  // EN_SELCHANGE
};

// One list shared by the window procedure and the tests. It outlives a single test, so SetUp
// empties it.
inline std::vector<RichNote>& RichNotes() {
  static std::vector<RichNote> n;
  return n;
}

// Takes WM_NOTIFY for itself and passes the rest to ParentProc, so WM_COMMAND notifications are
// still recorded in Rec(). The code decides which larger record lParam may be read as.
inline LRESULT CALLBACK RichParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NOTIFY && lParam) {
    auto* h = (NMHDR*)lParam;
    RichNote n{h->hwndFrom, h->code, {}, {}};
    if (h->code == EN_REQUESTRESIZE) n.rc = ((REQRESIZE*)lParam)->rc;
    if (h->code == EN_SELCHANGE) n.chrg = ((SELCHANGE*)lParam)->chrg;
    RichNotes().push_back(n);
    return 0;
  }
  return ParentProc(hwnd, msg, wParam, lParam);
}

// Feeds a text to EM_STREAMIN in blocks of at most `block` bytes.
struct Source {
  std::string data;
  size_t pos = 0;
  LONG block = 1 << 20;
  int calls = 0;
  DWORD failAt = 0;  // the call (1-based) that answers an error
};

// Gives the smallest of the space offered, the block size and what is left. At the end of the data
// that is zero bytes with a zero result, which tells the control to stop.
inline DWORD CALLBACK ReadSource(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  auto* s = (Source*)cookie;
  ++s->calls;
  // A nonzero result ends the streaming and reaches the caller as dwError. Neither the position
  // nor the count is touched on this path.
  if (s->failAt && (DWORD)s->calls == s->failAt) return 77;
  LONG n = (LONG)std::min<size_t>({(size_t)cb, (size_t)s->block, s->data.size() - s->pos});
  std::memcpy(buf, s->data.data() + s->pos, (size_t)n);
  // Bytes past the reported count must not be read: spoil them.
  if (n < cb) std::memset(buf + n, '}', (size_t)(cb - n));
  s->pos += (size_t)n;
  *pcb = n;
  return 0;
}

// Takes the whole block at once and reports it as written, so the control has nothing to offer
// again.
inline DWORD CALLBACK WriteSink(DWORD_PTR cookie, LPBYTE buf, LONG cb, LONG* pcb) {
  ((std::string*)cookie)->append((const char*)buf, (size_t)cb);
  *pcb = cb;
  return 0;
}

class RichEditTest : public ControlTest {
protected:
  // The base comes first because it makes the parent whose window procedure is replaced here.
  void SetUp() override {
    ControlTest::SetUp();
    RichNotes().clear();
    SetWindowLongPtr(parent, GWLP_WNDPROC, (LONG_PTR)RichParentProc);
  }
  // A test with two of these windows gives the second its own id, so the parent can tell them
  // apart.
  HWND MakeRich(RECT r = RECT{10, 10, 310, 160}, int id = 100, DWORD style = ES_MULTILINE) {
    HWND h = Make(RICHEDIT_CLASS, "", style, r, id);
    return h;
  }
  // The source can live on the stack because SendMessage returns after the last callback. Answers
  // the message's count of characters; a test that wants dwError builds its own EDITSTREAM.
  static long StreamIn(HWND h, WPARAM format, const std::string& data, LONG block = 1 << 20) {
    Source s;
    s.data = data;
    s.block = block;
    EDITSTREAM es{(DWORD_PTR)&s, 0, ReadSource};
    return (long)SendMessage(h, EM_STREAMIN, format, (LPARAM)&es);
  }
  static std::string StreamOut(HWND h, WPARAM format) {
    std::string out;
    EDITSTREAM es{(DWORD_PTR)&out, 0, WriteSink};
    SendMessage(h, EM_STREAMOUT, format, (LPARAM)&es);
    return out;
  }
  // Positions count characters, and a paragraph break counts as one although the window text shows
  // CR LF.
  static void Select(HWND h, long a, long b) {
    CHARRANGE cr{(LONG)a, (LONG)b};
    SendMessage(h, EM_EXSETSEL, 0, (LPARAM)&cr);
  }
  static CHARRANGE Sel(HWND h) {
    // Starts at -1 so that a message left unanswered cannot pass for a caret at 0.
    CHARRANGE cr{-1, -1};
    SendMessage(h, EM_EXGETSEL, 0, (LPARAM)&cr);
    return cr;
  }
  static CHARFORMAT Format(DWORD mask, DWORD effects) {
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = mask;
    cf.dwEffects = effects;
    return cf;
  }
  static void SetFormat(HWND h, long a, long b, CHARFORMAT cf) {
    Select(h, a, b);
    SendMessage(h, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  }
  // Reading a format moves the selection to the range and leaves it there, so select again before
  // typing.
  static CHARFORMAT GetFormat(HWND h, long a, long b) {
    Select(h, a, b);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    SendMessage(h, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
    return cf;
  }
  static void SetAlign(HWND h, long a, WORD align) {
    // A caret anywhere in the paragraph is enough to align it.
    Select(h, a, a);
    PARAFORMAT pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = align;
    SendMessage(h, EM_SETPARAFORMAT, 0, (LPARAM)&pf);
  }
  static std::vector<RichNote> NotesOf(HWND h, UINT code) {
    std::vector<RichNote> out;
    for (const RichNote& n : RichNotes())
      if (n.from == h && n.code == code) out.push_back(n);
    return out;
  }
  // Three paragraphs, left, centred and right, with runs in every character format.
  static void FillEveryFormat(HWND r) {
    SetWindowText(r, "plain bold italic\r\ncentre under strike\r\nright red big Times");
    struct Run {
      long a, b;
      CHARFORMAT cf;
    };
    CHARFORMAT red = Format(CFM_COLOR, 0);
    red.crTextColor = RGB(255, 0, 0);
    CHARFORMAT big = Format(CFM_SIZE, 0);
    // The height is in twips, twenty to a point, so this is 20 points.
    big.yHeight = 400;
    CHARFORMAT times = Format(CFM_FACE | CFM_CHARSET, 0);
    std::strcpy(times.szFaceName, "Times New Roman");
    times.bPitchAndFamily = 0x12;
    times.bCharSet = 238;
    const Run runs[] = {{6, 10, Format(CFM_BOLD, CFE_BOLD)},
                        {11, 17, Format(CFM_ITALIC, CFE_ITALIC)},
                        {25, 30, Format(CFM_UNDERLINE, CFE_UNDERLINE)},
                        {31, 37, Format(CFM_STRIKEOUT, CFE_STRIKEOUT)},
                        {44, 47, red},
                        {48, 51, big},
                        {52, 57, times}};
    for (const Run& run : runs) SetFormat(r, run.a, run.b, run.cf);
    SetAlign(r, 20, PFA_CENTER);
    SetAlign(r, 40, PFA_RIGHT);
  }
};

}  // namespace ctltest
