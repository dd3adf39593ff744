// The rich-edit window driven by its messages and by injected keys and mouse input on the headless backend.
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/controls/tests/rich_edit_fixture.h"
#include "platform/framework/wrappers/rich_edit_ctrl.h"
#include "platform/window/scroll_bar.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// Writes every format out as RTF, reads it into a second window and writes it again; equal bytes
// mean that nothing was lost or reordered on the way.
TEST_F(RichEditTest, StreamsOwnRtfInAndOutByteForByteWithEveryFormat) {
  HWND r = MakeRich();
  EXPECT_EQ(StreamIn(r, SF_RTF, "{\\rtf1 abc}"), 3);
  EXPECT_EQ(Text(r), "abc");
  FillEveryFormat(r);
  std::string first = StreamOut(r, SF_RTF);
  HWND r2 = MakeRich(RECT{10, 200, 300, 300}, 101);
  // Blocks of seven bytes split control words and groups between callbacks, so the reader must
  // carry its state from one block to the next.
  EXPECT_EQ(StreamIn(r2, SF_RTF, first, 7), 57);
  EXPECT_EQ(Text(r2), "plain bold italic\r\ncentre under strike\r\nright red big Times");
  EXPECT_EQ(StreamOut(r2, SF_RTF), first);
  struct Case {
    long a, b;
    DWORD mask;  // bits expected set in the mask
    DWORD cleared;  // bits expected cleared (mixed)
    DWORD effects;
  };
  // A mask bit is set when the whole range agrees on that attribute. Range 4 to 8 holds "n", a
  // space and "bo", so bold is mixed but italic is not; 50 to 54 runs from the big word into
  // Times, so face, character set and size all differ.
  const Case cases[] = {
      {0, 5, CFM_BOLD | CFM_ITALIC | CFM_SIZE | CFM_FACE | CFM_COLOR, 0, CFE_AUTOCOLOR},
      {6, 10, CFM_BOLD, 0, CFE_BOLD | CFE_AUTOCOLOR},
      {11, 17, CFM_ITALIC, 0, CFE_ITALIC | CFE_AUTOCOLOR},
      {4, 8, CFM_ITALIC, CFM_BOLD, CFE_AUTOCOLOR},
      {25, 30, CFM_UNDERLINE, 0, CFE_UNDERLINE | CFE_AUTOCOLOR},
      {31, 37, CFM_STRIKEOUT, 0, CFE_STRIKEOUT | CFE_AUTOCOLOR},
      {44, 47, CFM_COLOR, 0, 0},
      {43, 46, CFM_BOLD, CFM_COLOR, 0},
      {47, 50, CFM_COLOR, CFM_SIZE, CFE_AUTOCOLOR},
      {50, 54, CFM_BOLD, CFM_FACE | CFM_CHARSET | CFM_SIZE, CFE_AUTOCOLOR},
  };
  for (const Case& c : cases) {
    CHARFORMAT cf = GetFormat(r2, c.a, c.b);
    EXPECT_EQ(cf.dwMask & c.mask, c.mask) << c.a;
    EXPECT_EQ(cf.dwMask & c.cleared, 0u) << c.a;
    DWORD known = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR;
    // When the colour is mixed the automatic-colour effect has no single value, so that bit is
    // left out of the comparison.
    EXPECT_EQ(cf.dwEffects & known & ~(c.cleared & CFM_COLOR ? CFE_AUTOCOLOR : 0), c.effects) << c.a;
  }
  EXPECT_EQ(GetFormat(r2, 44, 47).crTextColor, RGB(255, 0, 0));
  EXPECT_EQ(GetFormat(r2, 48, 51).yHeight, 400);
  CHARFORMAT times = GetFormat(r2, 52, 57);
  EXPECT_STREQ(times.szFaceName, "Times New Roman");
  EXPECT_EQ(times.bCharSet, 238);
  EXPECT_EQ(times.bPitchAndFamily, 0x12);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  for (auto [pos, align] : {std::pair<long, WORD>{3, PFA_LEFT}, {20, PFA_CENTER}, {50, PFA_RIGHT}}) {
    Select(r2, pos, pos);
    // The answer is the mask of what the selected paragraphs share: the alignment here, nothing
    // for the selection across all three below.
    EXPECT_EQ(SendMessage(r2, EM_GETPARAFORMAT, 0, (LPARAM)&pf), (LRESULT)PFM_ALIGNMENT);
    EXPECT_EQ(pf.wAlignment, align) << pos;
  }
  Select(r2, 3, 50);
  EXPECT_EQ(SendMessage(r2, EM_GETPARAFORMAT, 0, (LPARAM)&pf), 0) << "mixed alignment";
}


TEST_F(RichEditTest, StreamingReadsOnlyReportedBytesAndStopsAtZeroOrAnError) {
  HWND r = MakeRich();
  // Blocks of 3 bytes with the rest of the buffer spoiled: only the reported bytes count.
  EXPECT_EQ(StreamIn(r, SF_RTF, "{\\rtf1 caf\\'e9 \\u8364?}", 3), 6);
  EXPECT_EQ(Text(r), "caf\xC3\xA9 \xE2\x82\xAC");
  Source s;
  s.data = "{\\rtf1 abcdef}";
  s.block = 8;
  // The first call hands over the eight bytes "{\rtf1 a" and the second fails, so a single letter
  // arrives.
  s.failAt = 2;
  EDITSTREAM es{(DWORD_PTR)&s, 0, ReadSource};
  SendMessage(r, EM_STREAMIN, SF_RTF, (LPARAM)&es);
  EXPECT_EQ(es.dwError, 77u);
  EXPECT_EQ(Text(r), "a") << "what came before the error, its group left open";
  // Plain text both ways: CR LF, CR and LF start paragraphs; out comes CR LF.
  EXPECT_EQ(StreamIn(r, SF_TEXT, "one\r\ntwo\nthree\r{\\rtf1 four}"), 26);
  EXPECT_EQ(StreamOut(r, SF_TEXT), "one\r\ntwo\r\nthree\r\n{\\rtf1 four}");
  EXPECT_EQ(SendMessage(r, EM_GETLINECOUNT, 0, 0), 4);
  // Text handed over as RTF that is no RTF document is read as text.
  StreamIn(r, SF_RTF, "plain");
  EXPECT_EQ(Text(r), "plain");
  // A selection streams in and out on its own.
  Select(r, 1, 3);
  // Replaces "la" in "plain" with X, Y, a break and Z: four characters.
  EXPECT_EQ(StreamIn(r, SF_RTF | SFF_SELECTION, "{\\rtf1 \\b XY\\par Z}"), 4);
  EXPECT_EQ(Text(r), "pXY\r\nZin");
  Select(r, 1, 3);
  std::string part = StreamOut(r, SF_RTF | SFF_SELECTION);
  EXPECT_NE(part.find("\\b"), std::string::npos);
  EXPECT_EQ(StreamOut(r, SF_TEXT | SFF_SELECTION), "XY");
}

TEST_F(RichEditTest, LimitCutsStreamsPastesAndTypingOnCharacterBoundaries) {
  HWND r = MakeRich();
  SendMessage(r, EM_EXLIMITTEXT, 0, 5);
  // The limit counts characters, not bytes: two letters and three euro signs fill it, and the
  // fourth is dropped.
  EXPECT_EQ(StreamIn(r, SF_RTF, "{\\rtf1 ab\\u8364?\\u8364?\\u8364?\\u8364?}"), 5);
  EXPECT_EQ(Text(r), "ab\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  SetFocus(r);
  Select(r, 5, 5);
  // The text is at its limit, so the typed letter is refused.
  hl::TypeText("x");
  Pump();
  EXPECT_EQ(Text(r), "ab\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  Select(r, 0, 2);
  // The two selected letters go and free two places, so two of the three accented letters fit.
  SendMessage(r, EM_REPLACESEL, 0, (LPARAM)"\xC3\xA9\xC3\xA9\xC3\xA9");
  EXPECT_EQ(Text(r), "\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  // The length is in bytes, unlike the limit: 2 + 2 + 3 + 3 + 3.
  EXPECT_EQ(SendMessage(r, WM_GETTEXTLENGTH, 0, 0), 13);
  // A paste is cut to the room left, on a character boundary.
  SendMessage(r, EM_EXLIMITTEXT, 0, 7);
  HWND src = MakeRich(RECT{10, 200, 300, 300}, 101);
  SetWindowText(src, "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  Select(src, 0, 3);
  SendMessage(src, WM_COPY, 0, 0);
  Select(r, 0, 0);
  SendMessage(r, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(r), "\xE2\x82\xAC\xE2\x82\xAC\xC3\xA9\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
  // A callback that claims more than the buffer holds gives no more than the buffer.
  auto liar = [](DWORD_PTR, LPBYTE buf, LONG cb, LONG* pcb) -> DWORD {
    static int calls = 0;
    if (++calls > 1) {
      *pcb = 0;
      calls = 0;
      return 0;
    }
    std::memset(buf, 'a', (size_t)cb);
    *pcb = cb + 100;
    return 0;
  };
  // Raised far above the buffer's size, so that the limit of 7 cannot be what cuts this stream.
  SendMessage(r, EM_EXLIMITTEXT, 0, 1 << 20);
  EDITSTREAM es{0, 0, liar};
  LRESULT n = SendMessage(r, EM_STREAMIN, SF_TEXT, (LPARAM)&es);
  EXPECT_GT(n, 0);
  EXPECT_LE(n, 4096);
  // The text is all one-byte letters, so the count of characters and the length in bytes must
  // agree.
  EXPECT_EQ(SendMessage(r, WM_GETTEXTLENGTH, 0, 0), n);
}

TEST_F(RichEditTest, SetFontSetsTheDefaultAndTheWholeText) {
  HWND r = MakeRich();
  SetWindowText(r, "text");
  LOGFONT lf{};
  lf.lfHeight = -16;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = TRUE;
  std::strcpy(lf.lfFaceName, "Courier New");
  HFONT font = CreateFontIndirect(&lf);
  SendMessage(r, WM_SETFONT, (WPARAM)font, TRUE);
  EXPECT_EQ((HFONT)SendMessage(r, WM_GETFONT, 0, 0), font);
  CHARFORMAT cf = GetFormat(r, 0, 4);
  EXPECT_STREQ(cf.szFaceName, "Courier New");
  // Sixteen pixels at 96 dpi are 16 * 1440 / 96 = 240 twips, or 12 points.
  EXPECT_EQ(cf.yHeight, 240);
  EXPECT_EQ(cf.dwEffects & (CFE_BOLD | CFE_ITALIC), (DWORD)(CFE_BOLD | CFE_ITALIC));
  CHARFORMAT def{};
  def.cbSize = sizeof def;
  SendMessage(r, EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&def);
  EXPECT_STREQ(def.szFaceName, "Courier New");
  // Text streamed in without formats takes the default.
  StreamIn(r, SF_RTF, "{\\rtf1 plain}");
  EXPECT_EQ(GetFormat(r, 0, 5).yHeight, 240);
  EXPECT_EQ(SendMessage(r, EM_GETLINECOUNT, 0, 0), 1);
  // The window goes before the font it was given, because it still holds that handle.
  DestroyWindow(r);
  DeleteObject(font);
}

TEST_F(RichEditTest, WordFormatSelectionTextAndSearch) {
  HWND r = MakeRich();
  SetWindowText(r, "Find the word, find THE Word.\r\nthe end");
  // SCF_WORD with an empty selection formats the word around the caret.
  Select(r, 11, 11);
  CHARFORMAT bold = Format(CFM_BOLD, CFE_BOLD);
  // The caret at 11 is inside "word", which spans 9 to 13. The space before it and the comma after
  // it must stay plain.
  SendMessage(r, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&bold);
  EXPECT_EQ(GetFormat(r, 9, 13).dwEffects & CFE_BOLD, (DWORD)CFE_BOLD);
  EXPECT_EQ(GetFormat(r, 8, 9).dwEffects & CFE_BOLD, 0u);
  EXPECT_EQ(GetFormat(r, 13, 14).dwEffects & CFE_BOLD, 0u);
  Select(r, 5, 13);
  char buf[64] = {};
  EXPECT_EQ(SendMessage(r, EM_GETSELTEXT, 0, (LPARAM)buf), 8);
  EXPECT_STREQ(buf, "the word");
  struct Case {
    LONG from, to;
    DWORD flags;
    const char* what;
    LONG found;
  };
  // Positions in the text: "the" at 5, "THE" at 20 and "the" again at 30 after the break at 29.
  // The range 0 to 10 refuses "word" because it starts at 9 and ends at 13. A break is searched
  // for as a single CR. Without FR_DOWN the search runs backwards, so 37 down to 0 meets the last
  // "the" first.
  const Case cases[] = {
      {0, -1, FR_DOWN, "the", 5},
      {0, -1, FR_DOWN | FR_MATCHCASE, "THE", 20},
      {6, -1, FR_DOWN, "the", 20},
      {21, -1, FR_DOWN | FR_MATCHCASE, "the", 30},
      {0, 10, FR_DOWN, "word", -1},
      {0, -1, FR_DOWN, "missing", -1},
      {0, -1, FR_DOWN, "word.\r", 24},
      {0, -1, FR_DOWN | FR_WHOLEWORD, "wor", -1},
      {37, 0, 0, "the", 30},
      {30, 0, FR_MATCHCASE, "Find", 0},
  };
  for (const Case& c : cases) {
    FINDTEXTEX ft{{c.from, c.to}, c.what, {0, 0}};
    EXPECT_EQ(SendMessage(r, EM_FINDTEXTEX, c.flags, (LPARAM)&ft), c.found) << c.what << " from " << c.from;
    if (c.found >= 0) {
      EXPECT_EQ(ft.chrgText.cpMin, c.found);
      // The strings searched for are plain ASCII, so their length in bytes is also their length in
      // characters.
      EXPECT_EQ(ft.chrgText.cpMax, c.found + (LONG)std::strlen(c.what));
    } else {
      // A failed search must write -1 into the found range as well as answer it.
      EXPECT_EQ(ft.chrgText.cpMin, -1);
    }
  }
  EXPECT_EQ(SendMessage(r, EM_EXLINEFROMCHAR, 0, 33), 1);
}

TEST_F(RichEditTest, BadRecordsAreRefused) {
  HWND r = MakeRich();
  CHARFORMAT cf = Format(CFM_BOLD, CFE_BOLD);
  // Any size that is not the record's own marks a caller with another layout, and both setting and
  // reading must refuse it.
  cf.cbSize = 40;
  EXPECT_EQ(SendMessage(r, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf), FALSE);
  EXPECT_EQ(SendMessage(r, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf), 0);
  EXPECT_EQ(SendMessage(r, EM_SETCHARFORMAT, SCF_SELECTION, 0), FALSE);
  PARAFORMAT pf{};
  pf.cbSize = 100;
  EXPECT_EQ(SendMessage(r, EM_SETPARAFORMAT, 0, (LPARAM)&pf), FALSE);
  EXPECT_EQ(SendMessage(r, EM_STREAMIN, SF_RTF, 0), 0);
  EXPECT_EQ(SendMessage(r, EM_FINDTEXTEX, FR_DOWN, 0), -1);
  // Callers fill these records themselves and state the size in cbSize, so a change in the layout
  // would break the messages.
  EXPECT_EQ(sizeof(CHARFORMAT), 60u);
  EXPECT_EQ(sizeof(PARAFORMAT), 156u);
}


TEST_F(RichEditTest, TypingKeysAndMouseEditTheText) {
  HWND r = MakeRich();
  SetFocus(r);
  Pump();
  hl::TypeText("ab");
  Pump();
  // Bold set on the empty selection is what the next characters are typed in.
  CHARFORMAT bold = Format(CFM_BOLD, CFE_BOLD);
  SendMessage(r, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&bold);
  hl::TypeText("c\xC3\xA9");
  Pump();
  EXPECT_EQ(Text(r), "abc\xC3\xA9");
  // The first two letters were typed before bold was set. The range 1 to 3 takes one letter from
  // either side, so its mask must not claim bold.
  EXPECT_EQ(GetFormat(r, 0, 2).dwEffects & CFE_BOLD, 0u);
  EXPECT_EQ(GetFormat(r, 2, 4).dwEffects & CFE_BOLD, (DWORD)CFE_BOLD);
  EXPECT_NE(GetFormat(r, 1, 3).dwMask & CFM_BOLD, (DWORD)CFM_BOLD) << "mixed";
  // Reading the formats moved the selection, so the caret is put back at the end before typing
  // goes on.
  Select(r, 4, 4);
  hl::PressKey(VK_RETURN);
  hl::TypeText("de");
  Pump();
  EXPECT_EQ(Text(r), "abc\xC3\xA9\r\nde");
  EXPECT_EQ(GetFormat(r, 5, 7).dwEffects & CFE_BOLD, (DWORD)CFE_BOLD) << "the new paragraph types on in bold";
  // Backspace at a paragraph's start joins it to the one before; Delete at an end joins the next one.
  Select(r, 5, 5);
  // The break sits at 4 and the caret just after it at 5; removing it leaves the caret at 4.
  hl::PressKey(VK_BACK);
  Pump();
  EXPECT_EQ(Text(r), "abc\xC3\xA9" "de");
  EXPECT_EQ(Sel(r).cpMin, 4);
  SendMessage(r, EM_REPLACESEL, 0, (LPARAM)"\r\n");
  Select(r, 4, 4);
  hl::PressKey(VK_DELETE);
  Pump();
  EXPECT_EQ(Text(r), "abc\xC3\xA9" "de");
  // Shift+Ctrl+Right selects to the next word's start.
  SetWindowText(r, "hello world, again");
  Select(r, 0, 0);
  // "world" starts at 6. The second chord stops at 11, because the comma after the word is a stop
  // of its own.
  hl::PressChord({VK_SHIFT, VK_CONTROL, VK_RIGHT});
  Pump();
  EXPECT_EQ(Sel(r).cpMin, 0);
  EXPECT_EQ(Sel(r).cpMax, 6);
  hl::PressChord({VK_SHIFT, VK_CONTROL, VK_RIGHT});
  Pump();
  EXPECT_EQ(Sel(r).cpMax, 11);
  hl::PressKey(VK_END);
  hl::PressChord({VK_CONTROL, VK_LEFT});
  Pump();
  // End puts the caret at 18, and one word back is the start of "again".
  EXPECT_EQ(Sel(r).cpMin, 13);
  // A click puts the caret at the nearest boundary, a drag selects, a double-click selects the word under the
  // pointer.
  hl::Click(r, POINT{13, 5});
  Pump();
  EXPECT_EQ(Sel(r).cpMin, 2);
  EXPECT_EQ(Sel(r).cpMax, 2);
  // Drags from right to left, from the boundary at 5 to the one at 2; the range must still come
  // back with its smaller end first.
  hl::Drag(r, POINT{31, 5}, POINT{13, 5});
  Pump();
  EXPECT_EQ(Sel(r).cpMin, 2);
  EXPECT_EQ(Sel(r).cpMax, 5);
  // Pixel 40 is in the seventh character, the "w", so "world" from 6 to 11 is selected.
  hl::DoubleClick(r, POINT{40, 5});
  Pump();
  EXPECT_EQ(Sel(r).cpMin, 6);
  EXPECT_EQ(Sel(r).cpMax, 11);
  // Read-only: typing is refused with a beep.
  SendMessage(r, EM_SETREADONLY, TRUE, 0);
  hl::TypeText("x");
  Pump();
  EXPECT_EQ(Text(r), "hello world, again");
  EXPECT_GE(platform::BeepCount(), 1);
}

TEST_F(RichEditTest, NotificationsFollowTheEventMask) {
  // The client area is 120 pixels wide, twenty test-font characters to a line.
  HWND r = MakeRich(RECT{10, 10, 130, 160});
  SetFocus(r);
  Pump();
  Rec().notes.clear();
  hl::TypeText("a");
  Pump();
  EXPECT_TRUE(Codes(r).empty()) << "no mask, no EN_CHANGE";
  EXPECT_TRUE(NotesOf(r, EN_SELCHANGE).empty());
  SendMessage(r, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_UPDATE | ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_PROTECTED);
  // Checks the number itself, because the mask's bits are part of the message's interface.
  EXPECT_EQ(SendMessage(r, EM_GETEVENTMASK, 0, 0), (LRESULT)0x2C0003);
  hl::TypeText("b");
  Pump();
  // These two come by WM_COMMAND and are found in Rec(), while EN_SELCHANGE comes by WM_NOTIFY and
  // is found in RichNotes().
  EXPECT_EQ(Codes(r), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  ASSERT_EQ(NotesOf(r, EN_SELCHANGE).size(), 1u);
  EXPECT_EQ(NotesOf(r, EN_SELCHANGE)[0].chrg.cpMin, 2);
  EXPECT_TRUE(NotesOf(r, EN_REQUESTRESIZE).empty()) << "the height did not change";
  // A second line: one request with the taller rectangle.
  hl::PressKey(VK_RETURN);
  Pump();
  auto resizes = NotesOf(r, EN_REQUESTRESIZE);
  ASSERT_EQ(resizes.size(), 1u);
  EXPECT_EQ(resizes[0].rc.bottom - resizes[0].rc.top, 26);
  EXPECT_EQ(resizes[0].rc.right - resizes[0].rc.left, 120);
  // Wrapping makes the text taller too; EM_REQUESTRESIZE asks again.
  hl::TypeText("wrap this line at the width");
  Pump();
  resizes = NotesOf(r, EN_REQUESTRESIZE);
  // The typed text is 27 characters and wraps once. The height changes a single time meanwhile, so
  // there is one more request, for three lines of 13 pixels.
  ASSERT_EQ(resizes.size(), 2u);
  EXPECT_EQ(resizes[1].rc.bottom, 13 * 3);
  SendMessage(r, EM_REQUESTRESIZE, 0, 0);
  // Asked for by message, the request is sent even though the height is the same as before.
  EXPECT_EQ(NotesOf(r, EN_REQUESTRESIZE).size(), 3u);
  EXPECT_TRUE(NotesOf(r, EN_PROTECTED).empty()) << "no text is protected";
  // The mask is replaced, not added to, so typing no longer reports EN_UPDATE or EN_CHANGE.
  SendMessage(r, EM_SETEVENTMASK, 0, ENM_SELCHANGE);
  Rec().notes.clear();
  hl::TypeText("x");
  Pump();
  EXPECT_TRUE(Codes(r).empty());
  // A hidden window far off the parent measures its content the same way.
  HWND hidden = CreateWindowEx(0, RICHEDIT_CLASS, "", WS_CHILD | ES_MULTILINE, 30000, 30000, 60, 100, parent,
                               nullptr, nullptr, nullptr);
  SendMessage(hidden, EM_SETEVENTMASK, 0, ENM_REQUESTRESIZE);
  StreamIn(hidden, SF_RTF, "{\\rtf1 one two three four}");
  // Drops any request that the streaming itself raised, so that the one asked for below is counted
  // alone.
  RichNotes().clear();
  SendMessage(hidden, EM_REQUESTRESIZE, 0, 0);
  resizes = NotesOf(hidden, EN_REQUESTRESIZE);
  ASSERT_EQ(resizes.size(), 1u);
  // Sixty pixels hold ten characters: "one two three" is too long, and "three four" fits exactly.
  EXPECT_EQ(resizes[0].rc.bottom - resizes[0].rc.top, 13 * 2) << "\"one two \" and \"three four\"";
}

TEST_F(RichEditTest, CopyAndPasteKeepFormatsAndPlainTextTakesTheInsertionFormat) {
  HWND a = MakeRich();
  HWND b = MakeRich(RECT{10, 200, 300, 300}, 101);
  FillEveryFormat(a);
  // Starts inside the first paragraph and ends inside the second, so the copy has to carry a break
  // as well as three formats.
  Select(a, 6, 30);
  SendMessage(a, WM_COPY, 0, 0);
  UINT rtf = RegisterClipboardFormat("Rich Text Format");
  ASSERT_TRUE(OpenClipboard(parent));
  EXPECT_TRUE(IsClipboardFormatAvailable(rtf));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Closed again before the paste, because the control has to open the clipboard itself.
  CloseClipboard();
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "bold italic\r\ncentre under");
  EXPECT_EQ(GetFormat(b, 0, 4).dwEffects & CFE_BOLD, (DWORD)CFE_BOLD);
  EXPECT_EQ(GetFormat(b, 5, 11).dwEffects & CFE_ITALIC, (DWORD)CFE_ITALIC);
  EXPECT_EQ(GetFormat(b, 20, 25).dwEffects & CFE_UNDERLINE, (DWORD)CFE_UNDERLINE);
  Select(b, 0, 0);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  SendMessage(b, EM_GETPARAFORMAT, 0, (LPARAM)&pf);
  EXPECT_EQ(pf.wAlignment, PFA_LEFT) << "the first pasted paragraph joins the one it lands in";
  // Plain text on the clipboard takes the insertion format; an RTF block without its terminator is read within
  // its size.
  SetWindowText(b, "");
  CHARFORMAT italic = Format(CFM_ITALIC, CFE_ITALIC);
  // Set on the empty text, this becomes the insertion format, which the pasted plain text must
  // take.
  SendMessage(b, EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&italic);
  ASSERT_TRUE(OpenClipboard(parent));
  EmptyClipboard();
  // Room for the five letters and no terminator, so the paste has to go by the block's size.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 5);
  std::memcpy(GlobalLock(h), "plain", 5);
  GlobalUnlock(h);
  // The clipboard owns the block from here on, so the test does not free it.
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "plain");
  EXPECT_EQ(GetFormat(b, 0, 5).dwEffects & CFE_ITALIC, (DWORD)CFE_ITALIC);
  ASSERT_TRUE(OpenClipboard(parent));
  EmptyClipboard();
  const char rtfText[] = "{\\rtf1 \\b cut";
  // Leaves out the terminator. The RTF group is not closed either, yet "cut" must still arrive in
  // bold.
  h = GlobalAlloc(GMEM_MOVEABLE, sizeof rtfText - 1);
  std::memcpy(GlobalLock(h), rtfText, sizeof rtfText - 1);
  GlobalUnlock(h);
  SetClipboardData(rtf, h);
  CloseClipboard();
  Select(b, 5, 5);
  SendMessage(b, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(b), "plaincut");
  EXPECT_EQ(GetFormat(b, 5, 8).dwEffects & CFE_BOLD, (DWORD)CFE_BOLD);
  // Cut takes the selection away after copying it.
  Select(b, 0, 5);
  SendMessage(b, WM_CUT, 0, 0);
  EXPECT_EQ(Text(b), "cut");
}


TEST_F(RichEditTest, ScrollsByLinesPagesAndToTheCaret) {
  HWND r = MakeRich(RECT{10, 10, 210, 110});  // 100 pixels: seven lines of 13 in view
  std::string text;
  for (int i = 0; i < 20; ++i) text += (i ? "\r\nline " : "line ") + std::to_string(i);
  SetWindowText(r, text.c_str());
  EXPECT_EQ(SendMessage(r, EM_GETLINECOUNT, 0, 0), 20);
  EXPECT_EQ(SendMessage(r, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The low word of the answer is the number of lines scrolled.
  EXPECT_EQ(LOWORD(SendMessage(r, EM_SCROLL, SB_LINEDOWN, 0)), 1);
  EXPECT_EQ(SendMessage(r, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  SendMessage(r, EM_SCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(r, EM_GETFIRSTVISIBLELINE, 0, 0), 9);
  SendMessage(r, EM_SCROLL, SB_PAGEUP, 0);
  SendMessage(r, EM_SCROLL, SB_PAGEUP, 0);
  // The first page up goes back to 13 pixels and the second stops at the top.
  EXPECT_EQ(SendMessage(r, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
  // The caret's line comes into view.
  long last = (long)SendMessage(r, EM_LINEINDEX, 19, 0);
  Select(r, last, last);
  SendMessage(r, EM_SCROLLCARET, 0, 0);
  EXPECT_EQ(SendMessage(r, EM_GETFIRSTVISIBLELINE, 0, 0), 13);
  Pump();
  EXPECT_NE(hl::GetWindowPixel(r, POINT{3, 90}), RGB(255, 255, 255)) << "the last line is drawn at the bottom";
  // Keys move the caret by lines and pages and keep it in view.
  SetFocus(r);
  Select(r, 3, 3);
  hl::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Sel(r).cpMin, 10) << "same column on the next line";
  hl::PressKey(VK_NEXT);
  Pump();
  EXPECT_EQ(SendMessage(r, EM_EXLINEFROMCHAR, 0, Sel(r).cpMin), 8);
  hl::PressChord({VK_CONTROL, VK_END});
  Pump();
  EXPECT_EQ(Sel(r).cpMin, (LONG)(last + 7));
  EXPECT_EQ(SendMessage(r, EM_GETFIRSTVISIBLELINE, 0, 0), 13);
  hl::PressKey(VK_HOME);
  hl::PressChord({VK_SHIFT, VK_UP});
  Pump();
  EXPECT_EQ(Sel(r).cpMin, (LONG)(last - 8));
  EXPECT_EQ(Sel(r).cpMax, (LONG)last);
  // With WS_VSCROLL the bar shows the content, the page and the position, and moves the view.
  HWND bar = MakeRich(RECT{220, 10, 420, 110}, 101, ES_MULTILINE | WS_VSCROLL);
  SetWindowText(bar, text.c_str());
  SendMessage(bar, EM_SCROLL, SB_LINEDOWN, 0);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, SB_VERT, &si);
  // The bar counts in pixels, not lines: 260 of them from 0 to 259, and one line down is position
  // 13.
  EXPECT_EQ(si.nMax, 20 * 13 - 1);
  EXPECT_EQ(si.nPos, 13);
  RECT client;
  GetClientRect(bar, &client);
  EXPECT_EQ((LONG)si.nPage, client.bottom);
  SendMessage(bar, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(SendMessage(bar, EM_GETFIRSTVISIBLELINE, 0, 0), 2);
}


// Wraps the fixture's raw parent window in a CWnd, because the framework's Create takes its parent
// as an object. The wrapper is detached before the base tears the window down.
class RichEditCtrlTest : public ControlTest {
protected:
  void SetUp() override {
    ControlTest::SetUp();
    parentWnd.SubclassWindow(parent);
  }
  void TearDown() override {
    parentWnd.UnsubclassWindow();
    ControlTest::TearDown();
  }
  CWnd parentWnd;
};

TEST_F(RichEditCtrlTest, TheFrameworkObjectWrapsTheMessages) {
  EXPECT_TRUE(AfxInitRichEdit());
  CRichEditCtrl rich;
  ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 210, 110), &parentWnd, 7));
  EXPECT_TRUE(rich.IsKindOf(RUNTIME_CLASS(CRichEditCtrl)));
  Source src;
  src.data = "{\\rtf1 one two\\par three}";
  EDITSTREAM in{(DWORD_PTR)&src, 0, ReadSource};
  // The break counts as one character: 7 + 1 + 5. The second line therefore starts at 8.
  EXPECT_EQ(rich.StreamIn(SF_RTF, in), 13);
  EXPECT_EQ(rich.GetLineCount(), 2);
  EXPECT_EQ(rich.LineFromChar(9), 1);
  EXPECT_EQ(rich.LineIndex(1), 8);
  rich.SetEventMask(ENM_CHANGE | ENM_REQUESTRESIZE);
  EXPECT_EQ(rich.GetEventMask(), (DWORD)(ENM_CHANGE | ENM_REQUESTRESIZE));
  rich.SetOptions(ECOOP_SET, 0x81C1);
  EXPECT_EQ(rich.GetOptions(), 0x81C1u);
  rich.SetSel(5, 5);
  // The size field stays zero here, unlike in the records sent by message, and the wrapper's calls
  // must still succeed.
  CHARFORMAT cf{};
  cf.dwMask = CFM_ITALIC;
  cf.dwEffects = CFE_ITALIC;
  // The caret at 5 is inside "two", which spans 4 to 7, so the whole word turns italic.
  EXPECT_TRUE(rich.SetWordCharFormat(cf));
  rich.SetSel(4, 7);
  EXPECT_EQ(rich.GetSelText(), CString("two"));
  CHARFORMAT got{};
  rich.GetSelectionCharFormat(got);
  EXPECT_TRUE(got.dwEffects & CFE_ITALIC);
  PARAFORMAT pf{};
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = PFA_RIGHT;
  EXPECT_TRUE(rich.SetParaFormat(pf));
  PARAFORMAT back{};
  rich.GetParaFormat(back);
  EXPECT_EQ(back.wAlignment, PFA_RIGHT);
  FINDTEXTEX ft{{0, -1}, "THREE", {0, 0}};
  EXPECT_EQ(rich.FindText(FR_DOWN, &ft), 8);
  EXPECT_TRUE(rich.SetTargetDevice(nullptr, 0));
  std::string out;
  EDITSTREAM es{(DWORD_PTR)&out, 0, WriteSink};
  // Out comes one more than went in, because the break is written as the two bytes CR LF: 7 + 2 +
  // 5.
  EXPECT_EQ(rich.StreamOut(SF_TEXT, es), 14);
  EXPECT_EQ(out, "one two\r\nthree");
  // Cleared first, so that the flag found after ReplaceSel can only come from that edit.
  rich.SetModify(FALSE);
  EXPECT_FALSE(rich.GetModify());
  rich.ReplaceSel("!");
  EXPECT_TRUE(rich.GetModify());
  rich.LimitText(3);
  EXPECT_EQ(rich.GetLimitText(), 3);
  // Without a range there is nothing to lay out, and the answer is zero.
  EXPECT_EQ(rich.FormatRange(nullptr), 0);
}

}  // namespace
