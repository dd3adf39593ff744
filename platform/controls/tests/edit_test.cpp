// The "Edit" class driven by injected keys and mouse clicks and by its messages.
#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/controls/tests/controls_fixture.h"
#include "platform/text/tchar.h"
#include "platform/window/scroll_bar.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// Adds to ControlTest what the edit tests share: making an edit that has the focus, reading its
// selection and playing a key script to it.
class EditTest : public ControlTest {
protected:
  // Injected keys go to the window with the focus, so the edit takes it here. The notes are
  // cleared last, which removes EN_SETFOCUS and also whatever earlier edits had sent.
  HWND MakeEdit(DWORD style = ES_AUTOHSCROLL, RECT r = RECT{10, 10, 210, 34}, LPCTSTR text = "") {
    HWND e = Make(WC_EDIT, text, WS_BORDER | style, r);
    SetFocus(e);
    Pump();
    Rec().notes.clear();
    return e;
  }
  // Reads the selection as byte offsets through the pointers, because the message's return value
  // has only 16 bits for each position.
  static std::pair<DWORD, DWORD> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessage(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
    return {a, b};
  }
  // Runs a script: text is typed; "<BS>", "<^A>", "<^Z>", "<^C>", "<^V>", "<^X>", "<LEFT>", "<S-HOME>", "<RET>", "<DEL>".
  static void Play(const std::string& script) {
    // The loop has no step of its own; each branch moves i past what it used. A '<' always begins
    // a key and so cannot be typed, and it needs its '>', because the script continues right after
    // that. An unknown key name sends nothing.
    for (size_t i = 0; i < script.size();) {
      if (script[i] == '<') {
        size_t end = script.find('>', i);
        // For "<BS>" at position 0 the '>' is at 3, so the name is the 2 characters from position
        // 1.
        std::string key = script.substr(i + 1, end - i - 1);
        if (key == "BS") hl::PressKey(VK_BACK);
        else if (key == "^Z") hl::PressChord({VK_CONTROL, 'Z'});
        else if (key == "^A") hl::PressChord({VK_CONTROL, 'A'});
        else if (key == "^C") hl::PressChord({VK_CONTROL, 'C'});
        else if (key == "^V") hl::PressChord({VK_CONTROL, 'V'});
        else if (key == "^X") hl::PressChord({VK_CONTROL, 'X'});
        else if (key == "LEFT") hl::PressKey(VK_LEFT);
        else if (key == "S-HOME") hl::PressChord({VK_SHIFT, VK_HOME});
        else if (key == "RET") hl::PressKey(VK_RETURN);
        else if (key == "DEL") hl::PressKey(VK_DELETE);
        i = end + 1;
      } else {
        size_t end = script.find('<', i);
        // Takes everything up to the next key, or to the end: "abc<BS>" yields "abc" and leaves i
        // at 3.
        std::string text = script.substr(i, end == std::string::npos ? std::string::npos : end - i);
        hl::TypeText(text.c_str());
        i += text.size();
      }
      Pump();
    }
  }
};

// Short names keep the expected lists readable. An accepted edit sends EN_UPDATE and then
// EN_CHANGE, so typing "abc" gives the pair three times, while a character refused by the limit
// gives EN_MAXTEXT alone.
constexpr int U = EN_UPDATE, C = EN_CHANGE, M = EN_MAXTEXT;

TEST_F(EditTest, TypingEditingAndUndoSendTheirNotificationsInOrder) {
  struct Case {
    const char* name;
    DWORD style;
    // In bytes; 0 means that no limit is set and the edit keeps its default.
    UINT limit;
    // Successive Backspaces form one undo step, so a single Ctrl+Z after two of them brings back
    // "abc". The next Ctrl+Z undoes the undo.
    const char* script;
    // Null when the result depends on how much fits; then only its length is checked and the codes
    // are not compared.
    const char* text;
    std::vector<int> codes;
    int beeps;
  };
  const Case cases[] = {
      {"typing", ES_AUTOHSCROLL, 0, "abc", "abc", {U, C, U, C, U, C}, 0},
      {"abcd into a limit of 3", ES_AUTOHSCROLL, 3, "abcd", "abc", {U, C, U, C, U, C, M}, 0},
      {"backspace", ES_AUTOHSCROLL, 0, "abc<BS>", "ab", {U, C, U, C, U, C, U, C}, 0},
      {"Ctrl+Z restores what Backspace took", ES_AUTOHSCROLL, 0, "abc<BS><BS><^Z>", "abc",
       {U, C, U, C, U, C, U, C, U, C, U, C}, 0},
      {"a second Ctrl+Z redoes", ES_AUTOHSCROLL, 0, "abc<BS><^Z><^Z>", "ab", {U, C, U, C, U, C, U, C, U, C, U, C},
       0},
      {"Ctrl+Z takes back a typed run", ES_AUTOHSCROLL, 0, "ab<^Z>", "", {U, C, U, C, U, C}, 0},
      {"typing replaces the selection", ES_AUTOHSCROLL, 0, "abc<S-HOME>x", "x", {U, C, U, C, U, C, U, C}, 0},
      {"delete at the caret", ES_AUTOHSCROLL, 0, "abc<LEFT><LEFT><DEL>", "ac", {U, C, U, C, U, C, U, C}, 0},
      {"number edit refuses letters", ES_AUTOHSCROLL | ES_NUMBER, 0, "1a2", "12", {U, C, U, C}, 1},
      {"upper-case edit", ES_AUTOHSCROLL | ES_UPPERCASE, 0, "aB", "AB", {U, C, U, C}, 0},
      {"read-only edit takes nothing", ES_AUTOHSCROLL | ES_READONLY, 0, "ab<BS>", "", {}, 2},
      {"UTF-8 characters join", ES_AUTOHSCROLL, 0, "a\xC3\xA9\xE2\x82\xAC", "a\xC3\xA9\xE2\x82\xAC", {U, C, U, C, U, C},
       0},
      {"a limit never splits a character", ES_AUTOHSCROLL, 2, "a\xC3\xA9", "a", {U, C, M}, 0},
      {"backspace removes a whole character", ES_AUTOHSCROLL, 0, "\xC3\xA9\xE2\x82\xAC<BS>", "\xC3\xA9",
       {U, C, U, C, U, C}, 0},
      {"the caret steps over whole characters", ES_AUTOHSCROLL, 0, "\xC3\xA9\xE2\x82\xAC<LEFT>x",
       "\xC3\xA9x\xE2\x82\xAC", {U, C, U, C, U, C}, 0},
      {"multi-line Enter with WANTRETURN", ES_MULTILINE | ES_WANTRETURN, 0, "a<RET>b", "a\r\nb", {U, C, U, C, U, C},
       0},
      {"a full single-line edit without AUTOHSCROLL refuses more", 0, 0, "abcdefghijklmnopqrstuvwxyz0123456789",
       nullptr, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ResetBeepCount();
    // The multi-line case needs room for more than one line.
    HWND e = MakeEdit(c.style, c.style & ES_MULTILINE ? RECT{10, 10, 210, 110} : RECT{10, 10, 210, 34});
    // With a limit of 2, "a" leaves one byte, but the next character needs two and is refused
    // whole.
    if (c.limit) SendMessage(e, EM_LIMITTEXT, c.limit, 0);
    Play(c.script);
    if (c.text) {
      EXPECT_EQ(Text(e), c.text);
      EXPECT_EQ(Codes(e), c.codes);
    } else {
      // What fits stays; the rest was refused with a beep each, and nothing ran past the edge.
      EXPECT_LT(Text(e).size(), std::strlen(c.script));
      // A lower bound, so that an edit refusing nearly everything does not pass.
      EXPECT_GT(Text(e).size(), 5u);
    }
    if (c.text || c.beeps) {
      // Only silence or some beeping is compared, not the exact number.
      EXPECT_EQ(platform::BeepCount() > 0, c.beeps > 0);
    }
    DestroyWindow(e);
    Rec().notes.clear();
  }
}

TEST_F(EditTest, MessagesAnswerInBytesAndNeverSplitACharacter) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, RECT{10, 10, 210, 34}, "a\xC3\xA9z");  // a é z: bytes 0, 1-2, 3
  EXPECT_EQ(GetWindowTextLength(e), 4);
  struct SelCase {
    int start, end;
    DWORD a, b;
  };
  // Byte 2 lies inside the é, so a start there moves back to 1. An end before the start is
  // swapped, -1 means the end of the text, and 99 is cut to the length of 4.
  for (SelCase s : {SelCase{0, -1, 0, 4}, SelCase{2, 3, 1, 3}, SelCase{3, 2, 1, 3}, SelCase{0, 99, 0, 4},
                    SelCase{1, 1, 1, 1}}) {
    SendMessage(e, EM_SETSEL, (WPARAM)s.start, (LPARAM)s.end);
    EXPECT_EQ(Sel(e), std::make_pair(s.a, s.b)) << s.start << "," << s.end;
  }
  // A buffer of 3 bytes holds "a" and the terminator: "é" does not fit whole.
  char buf[8];
  // The filling makes a missing terminator show up in the string comparison.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetWindowText(e, buf, 3), 1);
  EXPECT_STREQ(buf, "a");
  // Four bytes hold "a", both bytes of the é and the terminator; the answer counts 3 without the
  // terminator.
  EXPECT_EQ(GetWindowText(e, buf, 4), 3);
  EXPECT_STREQ(buf, "a\xC3\xA9");

  // Bytes 1 to 3 are exactly the é. Replacing it counts as one edit with one pair of
  // notifications, and TRUE makes it undoable.
  SendMessage(e, EM_SETSEL, 1, 3);
  SendMessage(e, EM_REPLACESEL, TRUE, (LPARAM) "bc");
  EXPECT_EQ(Text(e), "abcz");
  EXPECT_EQ(Codes(e), (std::vector<int>{U, C}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  SendMessage(e, EM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "a\xC3\xA9z");

  // Setting the text notifies too, and starts unmodified without undo.
  Rec().notes.clear();
  SetWindowText(e, "new");
  EXPECT_EQ(Codes(e), (std::vector<int>{U, C}));
  EXPECT_FALSE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));

  // The limit is not applied to set text, only to input.
  SendMessage(e, EM_LIMITTEXT, 2, 0);
  EXPECT_EQ(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 2);
  SetWindowText(e, "longer");
  EXPECT_EQ(Text(e), "longer");
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  // A limit of 0 restores a large default; it does not mean that nothing may be typed.
  EXPECT_GT(SendMessage(e, EM_GETLIMITTEXT, 0, 0), 1000000);

  // Positions that do not fit a word are given only through the pointers.
  SendMessage(e, EM_LIMITTEXT, 0, 0);
  SetWindowText(e, std::string(70000, 'a').c_str());
  SendMessage(e, EM_SETSEL, 1, 69000);
  DWORD a = 0, b = 0;
  // 69000 is beyond 65535, so the two positions cannot be packed into the return value, and -1
  // says so.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, (WPARAM)&a, (LPARAM)&b), -1);
  EXPECT_EQ(b, 69000u);

  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
  SendMessage(e, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(SendMessage(e, EM_GETPASSWORDCHAR, 0, 0), '#');
  EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_PASSWORD);
}

TEST_F(EditTest, MultiLineLinesScrollingAndWrapping) {
  HWND e = MakeEdit(ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL, RECT{10, 10, 210, 80});
  std::string text;
  for (int i = 0; i < 20; ++i) text += "line " + std::to_string(i) + (i < 19 ? "\r\n" : "");
  SetWindowText(e, text.c_str());
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 20);
  int line5 = (int)SendMessage(e, EM_LINEINDEX, 5, 0);
  EXPECT_EQ(text.substr((size_t)line5, 6), "line 5");
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, (WPARAM)line5 + 2, 0), 5);
  // Takes a character position, not a line number, and leaves the line break out of the length.
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, (WPARAM)line5, 0), 6);
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 20, 0), -1);
  // EM_GETLINE reads the buffer's capacity from its first word, which must therefore be written
  // before the call. The answer is the length; the text is compared by that length because the
  // message adds no terminator.
  char buf[16] = {};
  *(WORD*)buf = sizeof buf;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 12, (LPARAM)buf), 7);
  EXPECT_EQ(std::string(buf, 7), "line 12");

  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  SendMessage(e, EM_LINESCROLL, 0, 4);
  EXPECT_EQ(SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0), 4);
  // The scroll bar counts in lines, so its position equals the first visible line.
  EXPECT_EQ(GetScrollPos(e, SB_VERT), 4);
  // The caret at the end is scrolled to.
  SendMessage(e, EM_SETSEL, (WPARAM)text.size(), (LPARAM)text.size());
  SendMessage(e, EM_SCROLLCARET, 0, 0);
  int first = (int)SendMessage(e, EM_GETFIRSTVISIBLELINE, 0, 0);
  // The bounds are loose because the number of lines that fit depends on the font height.
  EXPECT_GT(first, 10);
  EXPECT_LE(first, 19);
  // Typing a line break at the end adds a line and keeps the caret in view.
  Play("<RET>x");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 21);
  // A position of -1 asks for the line of the caret. The added line is the 21st, so its index is
  // 20.
  EXPECT_EQ(SendMessage(e, EM_LINEFROMCHAR, (WPARAM)-1, 0), 20);

  // Without AUTOHSCROLL a multi-line edit wraps words at its width.
  HWND w = MakeEdit(ES_MULTILINE, RECT{10, 100, 110, 200});
  SetWindowText(w, "one two three four five six seven");
  int lines = (int)SendMessage(w, EM_GETLINECOUNT, 0, 0);
  EXPECT_GT(lines, 2);
  // Lines break after a space, never inside a word.
  for (int i = 1; i < lines; ++i) {
    int at = (int)SendMessage(w, EM_LINEINDEX, (WPARAM)i, 0);
    // Line i begins at this offset, so the character before it is the last one of the previous
    // line.
    EXPECT_EQ(Text(w)[(size_t)at - 1], ' ') << i;
  }
  // Editing the text keeps the wrapped lines right.
  SendMessage(w, EM_SETSEL, 0, 0);
  SendMessage(w, EM_REPLACESEL, FALSE, (LPARAM) "zero ");
  int again = (int)SendMessage(w, EM_GETLINECOUNT, 0, 0);
  // The added word may or may not need another line, but it can never reduce their number.
  EXPECT_GE(again, lines);
  EXPECT_EQ(Text(w), "zero one two three four five six seven");
}

TEST_F(EditTest, ClipboardRoundTripsRespectPasswordsAndLimits) {
  HWND e = MakeEdit();
  // Shift+Home selects from the caret back to the start, so the copy takes the whole word.
  Play("hello<S-HOME><^C>");
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(h);
  EXPECT_STREQ((const char*)GlobalLock(h), "hello");
  // The handle still belongs to the clipboard, so it is unlocked but not freed.
  GlobalUnlock(h);
  CloseClipboard();

  Play("<^X>");
  EXPECT_EQ(Text(e), "");
  // After the first paste the caret stands behind the text, so the second one is appended.
  Play("<^V><^V>");
  EXPECT_EQ(Text(e), "hellohello");

  // A password edit gives nothing away.
  HWND p = MakeEdit(ES_AUTOHSCROLL | ES_PASSWORD, RECT{10, 40, 210, 64});
  Play("secret<S-HOME>");
  SendMessage(p, WM_COPY, 0, 0);
  SendMessage(p, WM_CUT, 0, 0);
  EXPECT_EQ(Text(p), "secret");
  // Still holding "hello" shows that neither message on the password edit wrote to the clipboard.
  // It stays open until the raw block below has been placed.
  ASSERT_TRUE(OpenClipboard(nullptr));
  h = GetClipboardData(CF_TEXT);
  EXPECT_STREQ((const char*)GlobalLock(h), "hello");
  GlobalUnlock(h);

  // A paste past the limit is cut at a whole character, with EN_MAXTEXT; the block has no terminator and is read
  // only within its size.
  EmptyClipboard();
  const char raw[] = {'x', 'y', '\xC3', '\xA9', 'z', 'w'};
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof raw);
  std::memcpy(GlobalLock(block), raw, sizeof raw);
  GlobalUnlock(block);
  // Hands the block over to the clipboard, so the test must not free it afterwards.
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  HWND l = MakeEdit();
  SendMessage(l, EM_LIMITTEXT, 3, 0);
  SendMessage(l, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(l), "xy");
  // The first two bytes fit, but the é would need bytes 3 and 4, so "xy" remains. EN_MAXTEXT comes
  // before the pair for the part that was inserted.
  EXPECT_EQ(Codes(l), (std::vector<int>{M, U, C}));
  SendMessage(l, EM_LIMITTEXT, 0, 0);
  SetWindowText(l, "");
  SendMessage(l, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(l), "xy\xC3\xA9zw");
}

// Ctrl+A selects the whole text in one line and in many, so the next key typed replaces it.
TEST_F(EditTest, ControlASelectsTheWholeText) {
  const std::pair<DWORD, const char*> cases[] = {{ES_AUTOHSCROLL, "03"},
                                                 {ES_MULTILINE | ES_AUTOVSCROLL, "one\r\ntwo"}};
  int y = 10;
  for (auto [style, text] : cases) {
    HWND e = MakeEdit(style, RECT{10, y, 210, y + 50}, text);
    // The edits are 50 high, so a step of 60 keeps them from overlapping.
    y += 60;
    Play("<LEFT><^A>");
    // The line break counts as two bytes: "one\r\ntwo" is 8 long.
    const auto all = DWORD(std::strlen(text));
    EXPECT_EQ(Sel(e), std::make_pair(DWORD(0), all)) << text;
    Play("4");
    EXPECT_EQ(Text(e), "4") << text;
  }
}

TEST_F(EditTest, MouseFocusAndPixels) {
  HWND e = MakeEdit(ES_AUTOHSCROLL, RECT{10, 10, 210, 34}, "abc def");
  HWND other = Make(WC_EDIT, "", WS_BORDER, RECT{10, 50, 210, 74}, 101);
  // The focus starts in the other edit, so the click has to move it and both notifications can be
  // checked.
  SetFocus(other);
  Pump();
  Rec().notes.clear();
  // A click gives the focus and puts the caret between characters.
  SIZE ch{};
  {
    HDC dc = GetDC(e);
    // The character width is measured in the system font rather than assumed, and the old font is
    // put back before the DC is released.
    HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    GetTextExtentPoint32(dc, "a", 1, &ch);
    SelectObject(dc, old);
    ReleaseDC(e, dc);
  }
  // Two character widths plus a pixel for the margin and one more: just past the boundary after
  // "b", so the caret lands at 2.
  hl::Click(e, POINT{1 + ch.cx * 2 + 1, 5});
  Pump();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(Codes(other), (std::vector<int>{EN_KILLFOCUS}));
  EXPECT_EQ(Codes(e), (std::vector<int>{EN_SETFOCUS}));
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(2), DWORD(2)));
  // Five widths in lies inside "def", and the double click selects that word, bytes 4 to 7.
  hl::DoubleClick(e, POINT{1 + ch.cx * 5, 5});
  Pump();
  EXPECT_EQ(Sel(e), std::make_pair(DWORD(4), DWORD(7)));
  EXPECT_TRUE(std::find(Rec().colorRequests.begin(), Rec().colorRequests.end(), (UINT)WM_CTLCOLOREDIT) !=
              Rec().colorRequests.end());

  // The selected word is drawn in the highlight colour, the rest of the text in the window text colour.
  RECT c;
  GetClientRect(e, &c);
  EXPECT_GT(CountColor(e, c, GetSysColor(COLOR_HIGHLIGHT)), 0);
  EXPECT_GT(CountColor(e, c, GetSysColor(COLOR_WINDOWTEXT)), 0);
  Snapshot(parent, "edits");
  // Focus elsewhere hides the selection.
  SetFocus(other);
  Pump();
  // The same rectangle had highlight pixels before, so a count of 0 shows that the edit was
  // repainted on losing the focus.
  EXPECT_EQ(CountColor(e, c, GetSysColor(COLOR_HIGHLIGHT)), 0);
  // A read-only edit asks for the static colour.
  Rec().colorRequests.clear();
  // The change has to cause a repaint, because the colour is asked for only while painting.
  SendMessage(e, EM_SETREADONLY, TRUE, 0);
  Pump();
  EXPECT_TRUE(std::find(Rec().colorRequests.begin(), Rec().colorRequests.end(), (UINT)WM_CTLCOLORSTATIC) !=
              Rec().colorRequests.end());
}

LRESULT CALLBACK UpperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The edit's own procedure, to which UpperProc hands on what it does not swallow. It must be set
// before the subclassed window receives its next message.
WNDPROC g_editProc = nullptr;
LRESULT CALLBACK UpperProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A subclass sees characters first: it swallows 'x' and passes the rest on.
  if (msg == WM_CHAR && wParam == 'x') return 0;
  return CallWindowProc(g_editProc, hwnd, msg, wParam, lParam);
}

TEST_F(EditTest, ClassesAreRegisteredCopyableAndSubclassable) {
  // The mixed spelling is deliberate input: class names are found without regard to case.
  for (LPCTSTR name : {"Edit", "BUTTON", "static", "ListBox", "ComboBox", "ComboLBox", "ScrollBar"}) {
    WNDCLASS wc{};
    EXPECT_TRUE(GetClassInfo(nullptr, name, &wc)) << name;
    EXPECT_TRUE(wc.lpfnWndProc) << name;
  }
  // A copy of "EDIT" under another name makes working edits.
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(nullptr, "EDIT", &wc));
  // Only the name changes; the procedure and the extra bytes per window come with the copied
  // structure, and the copy needs both to work.
  wc.lpszClassName = "VxaCopiedEdit";
  ASSERT_TRUE(RegisterClass(&wc));
  // Make is called directly because MakeEdit always uses WC_EDIT.
  HWND e = Make("VxaCopiedEdit", "", WS_BORDER | ES_AUTOHSCROLL, RECT{10, 10, 210, 34});
  SetFocus(e);
  hl::TypeText("copy");
  Pump();
  EXPECT_EQ(Text(e), "copy");
  char cls[32];
  GetClassName(e, cls, sizeof cls);
  EXPECT_STREQ(cls, "VxaCopiedEdit");

  g_editProc = (WNDPROC)SetWindowLongPtr(e, GWLP_WNDPROC, (LONG_PTR)UpperProc);
  // Both 'x' characters are swallowed and only the 'y' arrives, so "copy" becomes "copyy".
  hl::TypeText("xyx");
  Pump();
  EXPECT_EQ(Text(e), "copyy");
}

TEST(Utf8LeadBytes, LeadBytesAreTheUtf8SequenceStarts) {
  struct Case {
    unsigned char b;
    bool lead;
  };
  // Checks both sides of each boundary. 0x80 to 0xBF only continue a sequence, 0xC1 could begin
  // only an overlong form, and 0xF5 and above would lie beyond the last Unicode code point.
  for (Case c : {Case{'a', false}, Case{0x80, false}, Case{0xBF, false}, Case{0xC1, false}, Case{0xC2, true},
                 Case{0xE2, true}, Case{0xF4, true}, Case{0xF5, false}, Case{0xFF, false}}) {
    // Both functions promise only a nonzero value for yes, so they are reduced to a bool before
    // comparing.
    EXPECT_EQ(IsDBCSLeadByte(c.b) != 0, c.lead) << (int)c.b;
    EXPECT_EQ(_ismbblead(c.b) != 0, c.lead) << (int)c.b;
  }
}

}  // namespace
