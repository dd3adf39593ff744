// What the standard controls share: their state behind the first window-extra slot, notifications to the parent,
// colours asked of the parent, the font in use, and stepping through UTF-8 text without splitting a character.
#pragma once
#include <string>

#include "platform/base/types.h"
#include "platform/gdi/gdi.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform::controls {

// Every control class keeps a pointer to its state in window-extra bytes 0..7, so copies of a class made with
// GetClassInfo/RegisterClass (cbWndExtra copied) work as the original.
constexpr int kStateExtraBytes = sizeof(LONG_PTR);
// The base of every control's state. A notification's handler may destroy the control while the control is still
// in its procedure: the state then lives on until the outermost call of the procedure returns.
struct ControlState {
  virtual ~ControlState() = default;
  int calls = 0;
  bool destroyed = false;
};

// Held by a control procedure for the length of one call.
class KeepAlive {
public:
  explicit KeepAlive(ControlState* s) : m_s(s) { ++m_s->calls; }
  ~KeepAlive() {
    if (--m_s->calls == 0 && m_s->destroyed) delete m_s;
  }
  KeepAlive(const KeepAlive&) = delete;
  KeepAlive& operator=(const KeepAlive&) = delete;

private:
  ControlState* m_s;
};

// WM_NCDESTROY: the window lets go of its state, which goes when no call uses it any more.
LRESULT ReleaseState(HWND hwnd, ControlState* state, WPARAM wParam, LPARAM lParam);

template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0));
}
inline void SetStateOf(HWND hwnd, void* state) { SetWindowLongPtr(hwnd, 0, (LONG_PTR)state); }

// WM_COMMAND (id, code) from a control to its parent.
void NotifyParent(HWND hwnd, WORD code);
// Asks the parent for the control's brush (and text colours on the DC) with a WM_CTLCOLOR* message; the default
// window procedure answers when the parent does not.
HBRUSH ParentBrush(HWND hwnd, HDC dc, UINT ctlColorMessage);
// The control's font, or the system font when it has none.
HFONT FontOrDefault(HFONT font);
// Height (tmHeight) and average width of a font.
void FontMetrics(HFONT font, int* height, int* avgWidth);

// UTF-8 stepping. Positions are byte offsets; every function keeps them on character boundaries.
bool IsUtf8Lead(BYTE b);
// Bytes in the sequence a lead byte starts (1 for ASCII and stray bytes).
int Utf8SequenceLength(BYTE lead);
size_t NextCharPos(const std::string& s, size_t pos);
size_t PrevCharPos(const std::string& s, size_t pos);
// The nearest boundary at or before pos (pos clamped to the text).
size_t FloorCharPos(const std::string& s, size_t pos);
// The length of s without a character cut off at its end.
size_t CompleteLength(const std::string& s);
// The longest prefix of s of at most max bytes that ends on a character boundary.
size_t FitBytes(const std::string& s, size_t max);

// Joins typed UTF-8 bytes (one WM_CHAR each) into whole characters.
class Utf8Joiner {
public:
  // Feeds one byte; true when `out` holds a complete character.
  bool Feed(BYTE b, std::string* out);
  void Reset() { m_pending.clear(); }

private:
  std::string m_pending;
  int m_need = 0;
};

// Case-insensitive prefix and equality tests of list items (ASCII letters fold).
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
bool EqualsNoCase(const std::string& a, const std::string& b);
int CompareNoCase(const std::string& a, const std::string& b);

// Whether a window is of the combo-box class (or a copy of it).
bool IsComboBoxWindow(HWND hwnd);
void SetComboBoxProc(WNDPROC proc);

// The window text of any window, whole.
std::string WindowText(HWND hwnd);
// Registers a control class: global, its state slot in the window extras, the given cursor.
void RegisterControlClass(LPCTSTR name, WNDPROC proc, UINT style, LPCTSTR cursor);

// Class registration of each control (called once at start-up by RegisterStandardControls).
void RegisterEditClass();
void RegisterButtonClass();
void RegisterStaticClass();
void RegisterListBoxClass();
void RegisterComboLBoxClass();
void RegisterComboBoxClass();
void RegisterScrollBarClass();
void RegisterRichEditClass();

}  // namespace platform::controls
