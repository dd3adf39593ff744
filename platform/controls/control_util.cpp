/*
 * Helpers that window controls call for their life cycle, their parent and their text. A control
 * class is registered with room for one state pointer per window; ReleaseState empties that slot
 * when the window goes and marks the state for KeepAlive to delete. The text half works on byte
 * offsets into UTF-8: Utf8SequenceLength classes a byte, FloorCharPos builds on it, and
 * PrevCharPos and FitBytes go through FloorCharPos. Malformed bytes step singly, so a walk over
 * bad text still moves on.
 */
#include "platform/controls/control_util.h"

#include <cctype>

#include "platform/window/input.h"

namespace platform::controls {

// The slot is emptied first, so a later message finds no state. The caller must hold a KeepAlive:
// its end is what deletes the state marked here.
LRESULT ReleaseState(HWND hwnd, ControlState* state, WPARAM wParam, LPARAM lParam) {
  SetStateOf(hwnd, nullptr);
  state->destroyed = true;
  return DefWindowProc(hwnd, WM_NCDESTROY, wParam, lParam);
}

std::string WindowText(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  std::string s((size_t)n + 1, '\0');
  int got = GetWindowText(hwnd, s.data(), n + 1);
  // The length asked for can exceed the text copied, so the count copied decides.
  s.resize((size_t)std::max(0, got));
  return s;
}

void RegisterControlClass(LPCTSTR name, WNDPROC proc, UINT style, LPCTSTR cursor) {
  WNDCLASS wc{};
  wc.style = style | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = kStateExtraBytes;
  wc.hCursor = LoadCursor(nullptr, cursor);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM((WORD)GetDlgCtrlID(hwnd), code), (LPARAM)hwnd);
}

HBRUSH ParentBrush(HWND hwnd, HDC dc, UINT message) {
  HWND parent = GetParent(hwnd);
  HBRUSH b = parent ? (HBRUSH)SendMessage(parent, message, (WPARAM)dc, (LPARAM)hwnd) : nullptr;
  if (!b) b = (HBRUSH)DefWindowProc(hwnd, message, (WPARAM)dc, (LPARAM)hwnd);
  return b;
}

HFONT FontOrDefault(HFONT font) { return font ? font : (HFONT)GetStockObject(SYSTEM_FONT); }

void FontMetrics(HFONT font, int* height, int* avgWidth) {
  // A memory DC measures as the screen does; the screen's own DC would compose every window's pixels first.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOrDefault(font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The DC's own font goes back in before DeleteDC, so the caller's font is not left selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  if (height) *height = tm.tmHeight > 0 ? tm.tmHeight : 1;
  if (avgWidth) *avgWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
}

// 0xC0 and 0xC1 could start only overlong forms, and bytes above 0xF4 would pass U+10FFFF.
bool IsUtf8Lead(BYTE b) { return b >= 0xC2 && b <= 0xF4; }

int Utf8SequenceLength(BYTE b) {
  if (b >= 0xF0 && b <= 0xF4) return 4;
  if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
  if (b >= 0xC2) return 2;
  return 1;
}

namespace {
bool IsTrail(BYTE b) { return (b & 0xC0) == 0x80; }
}  // namespace

size_t FloorCharPos(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  size_t p = pos;
  // Step back over at most three trail bytes to the lead that owns them.
  for (int i = 0; i < 3 && p > 0 && IsTrail((BYTE)s[p]); ++i) --p;
  if (IsTrail((BYTE)s[p])) return pos;  // stray trail bytes: each stands alone
  // The lead's sequence ends before pos, so the byte at pos is a stray: in C3 A9 A9, pos 2 steps
  // back to 0, and 0 + 2 <= 2 gives 2.
  if (p != pos && p + (size_t)Utf8SequenceLength((BYTE)s[p]) <= pos) return pos;
  return p;
}

size_t NextCharPos(const std::string& s, size_t pos) {
  if (pos >= s.size()) return s.size();
  size_t n = (size_t)Utf8SequenceLength((BYTE)s[pos]);
  size_t end = pos + 1;
  while (end < pos + n && end < s.size() && IsTrail((BYTE)s[end])) ++end;
  return end;
}

size_t PrevCharPos(const std::string& s, size_t pos) {
  if (pos == 0) return 0;
  if (pos > s.size()) pos = s.size();
  return FloorCharPos(s, pos - 1);
}

size_t FitBytes(const std::string& s, size_t max) {
  if (max >= s.size()) return s.size();
  return FloorCharPos(s, max);
}

size_t CompleteLength(const std::string& s) {
  size_t n = s.size();
  for (size_t back = 1; back <= 4 && back <= n; ++back) {
    BYTE b = (BYTE)s[n - back];
    if (IsTrail(b)) continue;
    // For 'a' E2 82, the lead is found at back 2 and needs 3 bytes, so the length drops from 3 to
    // 1.
    if (IsUtf8Lead(b) && (size_t)Utf8SequenceLength(b) > back) return n - back;
    break;
  }
  return n;
}

namespace {
WNDPROC g_comboProc = nullptr;
}  // namespace

void SetComboBoxProc(WNDPROC proc) { g_comboProc = proc; }

bool IsComboBoxWindow(HWND hwnd) {
  // Compares the procedure of the class, not of the window, so a subclassed combo box still
  // matches.
  return hwnd && g_comboProc && (WNDPROC)GetClassLongPtr(hwnd, GCLP_WNDPROC) == g_comboProc;
}

bool Utf8Joiner::Feed(BYTE b, std::string* out) {
  if (m_need > 0) {
    if (IsTrail(b)) {
      m_pending.push_back((char)b);
      if (--m_need == 0) {
        *out = m_pending;
        m_pending.clear();
        return true;
      }
      return false;
    }
    // A broken sequence is dropped: never store half a character.
    m_pending.clear();
    // The byte that broke the sequence is then judged afresh below and may start a character
    // itself.
    m_need = 0;
  }
  if (IsUtf8Lead(b)) {
    m_pending.assign(1, (char)b);
    m_need = Utf8SequenceLength(b) - 1;
    return false;
  }
  if (b >= 0x80) return false;  // a stray trail or invalid byte
  out->assign(1, (char)b);
  return true;
}

namespace {
// tolower takes no negative values other than EOF, hence the unsigned cast.
int Fold(char c) { return std::tolower((unsigned char)c); }
}  // namespace

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Fold(text[i]) != Fold(prefix[i])) return false;
  return true;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = Fold(a[i]) - Fold(b[i]);
    if (d) return d < 0 ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace platform::controls
