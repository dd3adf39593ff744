/*
 * Exercises the mask engine on its own, without a grid or a window: parsing masks, placing values
 * and display texts, inserting, deleting, caret limits and byte offsets. Most tests prepare a
 * CGXMaskData with Masked, change it, and compare it through Display (literals and prompts
 * included) and Value (entered characters only). The object keeps its state between calls, so
 * inside a test the later expectations often build on what earlier calls left behind.
 */
#include "grid/controls/mask/mask_data.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/clipboard/clipboard.h"

namespace {

CString Display(CGXMaskData& m) {
  CString s;
  m.GetDisplayText(s);
  return s;
}
CString Value(CGXMaskData& m, BOOL trim = TRUE) {
  CString s;
  m.GetValue(s, 0, -1, trim);
  return s;
}
// SetMask alone keeps characters already entered, as the end of PromptAndValidity shows; ResetData
// is what makes each case start empty.
CGXMaskData& Masked(CGXMaskData& m, const char* mask) {
  m.SetMask(mask);
  m.ResetData();
  return m;
}

TEST(MaskData, IsCreatedFromItsRunTimeClass) {
  CRuntimeClass* rc = RUNTIME_CLASS(CGXMaskData);
  EXPECT_STREQ(rc->m_lpszClassName, "CGXMaskData");
  std::unique_ptr<CObject> made(rc->CreateObject());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CGXMaskData)));
  EXPECT_TRUE(GxSystemIsDbcs);
  EXPECT_EQ(GxMaskDataClipboardFormat, ::RegisterClipboardFormat("GX_MASKDATA"));
}

TEST(MaskData, TelephoneMaskPositionsAndDisplay) {
  CGXMaskData m;
  Masked(m, "(###) ###-####");
  EXPECT_EQ(m.GetDataLength(), 14);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(m.IsLiteral(i), i == 0 || i == 4 || i == 5 || i == 9) << i;
  EXPECT_EQ(Display(m), "(___) ___-____");
  EXPECT_EQ(m.GetNextInputPos(-1), 1);
  // The search passes the literals at 4 and 5 and lands on 6.
  EXPECT_EQ(m.GetNextInputPos(3), 6);
  EXPECT_EQ(m.GetNextInputPos(13), -1);
  // A start beyond the mask comes back unchanged; -1 is the answer only when no placeholder
  // follows a position inside it.
  EXPECT_EQ(m.GetNextInputPos(20), 20);
  EXPECT_EQ(m.GetPrevInputPos(6), 3);
  EXPECT_LT(m.GetPrevInputPos(1), 0);

  // The result is a position, not a count of characters: ten digits fill the ten placeholders and
  // the end is 14, since the literals count too.
  EXPECT_EQ(m.PutValueText("1234567890", -1, FALSE), 14);
  EXPECT_EQ(Display(m), "(123) 456-7890");
  EXPECT_EQ(Value(m), "1234567890");
  EXPECT_TRUE(m.IsValid());
}

// In the first row the mask is \#\\# once C++ has read the string: an escaped "#" and an escaped
// backslash are literals, and the last "#" is a placeholder, which gives the flags 110.
TEST(MaskData, MaskSyntaxTable) {
  struct Case {
    const char* mask;
    const char* display;
    const char* literals;  // one flag per position
  } cases[] = {
      {"\\#\\\\#", "#\\_", "110"},
      {"##\\", "__", "00"},           // a trailing backslash adds nothing
      {"a?l&uLU", "a_l_u__", "1010100"},  // placeholders are case-sensitive
      {"é#", "é_", "10"},
      {"\\é\\A", "éA", "11"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    CGXMaskData m;
    Masked(m, c.mask);
    EXPECT_EQ(Display(m), c.display) << c.mask;
    CString flags;
    for (int i = 0; i < (int)strlen(c.literals); ++i) flags += m.IsLiteral(i) ? "1" : "0";
    EXPECT_EQ(flags, c.literals) << c.mask;
    EXPECT_EQ(m.IsMaskEmpty(), *c.mask == 0) << c.mask;
  }
}

// CheckChar may rewrite an accepted character: a space becomes the prompt, "L" lowers and "U"
// raises the case. A refused one stays as it was. Position 6 is the literal and 7 lies past the
// end, so both refuse.
TEST(MaskData, CheckCharTable) {
  CGXMaskData m;
  Masked(m, "#&?ALU-");
  struct Case {
    int pos;
    const char* in;
    BOOL ok;
    const char* out;
  } cases[] = {
      {0, "7", TRUE, "7"},   {0, "x", FALSE, "x"},  {0, " ", TRUE, "_"},  {0, "_", TRUE, "_"},
      {1, "%", TRUE, "%"},   {1, "€", TRUE, "€"},   {2, "q", TRUE, "q"},  {2, "1", FALSE, "1"},
      {2, "é", TRUE, "é"},   {3, "9", TRUE, "9"},   {3, "-", FALSE, "-"}, {4, "Q", TRUE, "q"},
      {4, "É", TRUE, "é"},   {5, "a", TRUE, "A"},   {5, "é", TRUE, "É"},  {5, "3", FALSE, "3"},
      {6, "-", FALSE, "-"},  {7, "1", FALSE, "1"},  {-1, "1", FALSE, "1"}, {1, "ab", FALSE, "ab"},
  };
  for (const Case& c : cases) {
    // Each case needs its own copy because CheckChar changes its argument in place.
    CString ch = c.in;
    EXPECT_EQ(m.CheckChar(c.pos, ch), c.ok) << c.pos << " " << c.in;
    EXPECT_EQ(ch, c.out) << c.pos << " " << c.in;
  }
}

TEST(MaskData, ValueTrimmedAndUntrimmed) {
  CGXMaskData m;
  Masked(m, "##-##");
  EXPECT_EQ(m.PutValueText("1", -1, FALSE), 1);
  EXPECT_EQ(Value(m), "1");
  // Untrimmed, each empty placeholder gives a space: "1" and three spaces for four placeholders.
  // The literal is not part of the value.
  EXPECT_EQ(Value(m, FALSE), "1   ");
  EXPECT_EQ(Display(m), "1_-__");
  // A value character that does not fit stops the placing; those before it stay.
  EXPECT_EQ(m.PutValueText("12a4", -1, FALSE), 2);
  EXPECT_EQ(Display(m), "12-__");
  EXPECT_EQ(m.PutValueText("1", 9, FALSE), -1);
}

TEST(MaskData, DisplayTextMustMatchLiterals) {
  CGXMaskData m;
  Masked(m, "##-##");
  // The text fails at "/", yet the digits placed before it stay, so -1 does not mean that nothing
  // changed.
  EXPECT_EQ(m.SetDisplayText("12/34", 0, FALSE), -1);
  EXPECT_EQ(Display(m), "12-__");
  EXPECT_EQ(m.SetDisplayText("12-34", -1, FALSE), 5);
  EXPECT_EQ(Value(m), "1234");
  // With insert a matched literal stores nothing and the placeholders shift.
  m.PutValueText("5", -1, FALSE);
  // The "5" stands at position 0. Inserting "1" and "2" pushes it over the literal to position 3,
  // and the "-" only matches; the result 3 is the position after it.
  EXPECT_EQ(m.SetDisplayText("12-", 0, TRUE), 3);
  EXPECT_EQ(Display(m), "12-5_");
}

TEST(MaskData, InsertShiftsAndAFullMaskRefuses) {
  CGXMaskData m;
  Masked(m, "##-##");
  m.PutValueText("123", -1, FALSE);
  int at = 0;
  // "9" goes in front of "123" and the digits move on one placeholder each, the "2" stepping over
  // the literal: "91-23".
  ASSERT_TRUE(m.InsertChar(0, "9", &at));
  EXPECT_EQ(Display(m), "91-23");
  EXPECT_EQ(at, 1);
  // Full now: nothing may be pushed off the end.
  EXPECT_FALSE(m.InsertChar(1, "5", &at));
  EXPECT_EQ(at, -1);
  EXPECT_EQ(Display(m), "91-23");
  // Inserting at the last placeholder moves the caret past the mask.
  Masked(m, "##-##");
  ASSERT_TRUE(m.InsertChar(4, "7", &at));
  EXPECT_EQ(at, 5);
  EXPECT_FALSE(m.InsertChar(2, "7", &at));  // a literal keeps its character
}

// The end comes before the start in the arguments and is itself not deleted: (3, 1) removes
// positions 1 and 2, the digit "2" and the literal, which stays in place. An empty or reversed
// range, or an end past the mask, changes nothing.
TEST(MaskData, DeleteRangeClosesTheGapOverLiterals) {
  struct Case {
    int end, start;
    const char* display;
  } cases[] = {
      {1, 0, "23-4_"},  {3, 1, "13-4_"}, {5, 0, "__-__"}, {5, 3, "12-__"},
      {2, 2, "12-34"},  {6, 0, "12-34"}, {1, 3, "12-34"}, {4, 2, "12-4_"},
  };
  for (const Case& c : cases) {
    CGXMaskData m;
    Masked(m, "##-##");
    m.PutValueText("1234", -1, FALSE);
    m.DeleteRange(c.end, c.start);
    EXPECT_EQ(Display(m), c.display) << c.end << "," << c.start;
  }
}

// The caret is held to the position after the last entered character. "1234" fills positions 1, 2,
// 3 and 6, so a request for 9 gives 7; without a value it goes to the first placeholder, 1.
TEST(MaskData, CaretEndPositions) {
  CGXMaskData m;
  Masked(m, "(###) ###");
  struct Case {
    const char* value;
    int pos, caret;
  } cases[] = {
      {"", 9, 1}, {"", 0, 1}, {"12", 9, 3}, {"12", 2, 2}, {"1234", 9, 7},
      {"123", 4, 4}, {"123456", 9, 9}, {"1", 0, 0}, {"1", 5, 2},
  };
  for (const Case& c : cases) {
    // No reset is needed between cases: putting a value from the start also empties the
    // placeholders behind it, as "1" after "123456" shows.
    m.PutValueText(c.value, -1, FALSE);
    EXPECT_EQ(m.GetCaretEndPos(c.pos), c.caret) << c.value << " @" << c.pos;
  }
}

TEST(MaskData, PromptAndValidity) {
  CGXMaskData m;
  EXPECT_TRUE(m.SetPrompt(""));
  EXPECT_EQ(m.GetPrompt(), "_");
  EXPECT_TRUE(m.SetPrompt("*"));
  EXPECT_TRUE(m.SetPrompt("·"));
  EXPECT_FALSE(m.SetPrompt("ab"));
  // A lone lead byte is not a whole UTF-8 character and is refused; the prompt set before it
  // stays.
  EXPECT_FALSE(m.SetPrompt("\xC3"));
  EXPECT_EQ(m.GetPrompt(), "·");
  Masked(m, "#-#");
  EXPECT_EQ(Display(m), "·-·");
  EXPECT_TRUE(m.IsValid());
  // A literal overwritten or a refused character makes the data invalid.
  m.SetDisplayText("1-2", -1, FALSE);
  EXPECT_TRUE(m.IsValid());
  // The stored "-" now stands where the new mask has the literal "/".
  m.SetMask("#/#");
  EXPECT_FALSE(m.IsValid());
}

TEST(MaskData, PlainTextWithMaximumLength) {
  CGXMaskData m;
  m.SetMask("");
  // The length is set after the mask because an empty mask restores the full length, as the end of
  // this test shows.
  m.SetMaxLength(3);
  m.ResetData();
  int at = 0;
  ASSERT_TRUE(m.InsertChar(0, "a", &at));
  // The length counts characters, not bytes: "é" takes two bytes but only one of the three places.
  ASSERT_TRUE(m.InsertChar(1, "é", &at));
  ASSERT_TRUE(m.InsertChar(0, "c", &at));
  EXPECT_EQ(at, 1);
  EXPECT_FALSE(m.InsertChar(3, "d", &at));
  EXPECT_EQ(Display(m), "caé");
  // The result covers all six characters given, although only the first three are kept.
  EXPECT_EQ(m.SetDisplayText("uvwxyz", -1, FALSE), 6);
  EXPECT_EQ(Display(m), "uvw");
  EXPECT_TRUE(m.IsValid());
  // Overwriting one character keeps the rest of the text.
  EXPECT_EQ(m.SetDisplayText("k", 0, FALSE), 1);
  EXPECT_EQ(Display(m), "kvw");
  EXPECT_EQ(m.GetNextInputPos(1), 2);
  EXPECT_EQ(m.GetNextInputPos(2), -1);
  EXPECT_EQ(m.GetCaretEndPos(9), 3);
  m.DeleteRange(2, 0);
  EXPECT_EQ(Value(m), "w");
  // An empty mask gives back the full length.
  m.SetMask(nullptr);
  EXPECT_EQ(m.GetMaxLength(), 0x7FFFFFFF);
}

// "é" is two bytes long, so "éé-xé" has five positions in eight bytes; position 5 with offset 8 is
// the end of the text and converts as well.
TEST(MaskData, PositionsAndBytesConvertBothWays) {
  CGXMaskData m;
  Masked(m, "é&-&é");
  m.SetDisplayText("éé-xé", -1, FALSE);
  EXPECT_EQ(Display(m), "éé-xé");
  struct Case {
    int pos, offset;
  } cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 5}, {4, 6}, {5, 8}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.PosToByteOffset(c.pos), c.offset) << c.pos;
    EXPECT_EQ(m.ByteOffsetToPos(c.offset), c.pos) << c.offset;
  }
  EXPECT_EQ(m.PosToByteOffset(-1), -1);
  EXPECT_EQ(m.ByteOffsetToPos(-1), -1);
  EXPECT_EQ(m.ByteOffsetToPos(3), 2);  // inside a character: the position after it
}

}  // namespace
