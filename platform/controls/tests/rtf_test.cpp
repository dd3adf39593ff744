// The RTF reader and writer without a window: what the reader makes of the subset and of hostile input, and the
// writer's output read back to the same paragraphs and formats.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/color.h"
#include <glib.h>

#include "platform/controls/rich_text/rtf.h"

using namespace platform::richtext;

namespace {

// The text with paragraphs joined by "|".
std::string Text(const Document& d) { return d.Utf8(0, d.Length(), "|"); }

const CharFormat& At(const Document& d, long cp) { return d.Format(d.FormatAt(cp)); }

TEST(RtfReader, ReadsTheSubsetsText) {
  struct Case {
    const char* rtf;
    const char* text;
  };
  const Case cases[] = {
      {"{\\rtf1 abc}", "abc"},
      {"{\\rtf1\\ansi\\ansicpg1252\\deff0 caf\\'e9}", "caf\xC3\xA9"},
      {"{\\rtf1 \\u8364?5}", "\xE2\x82\xAC" "5"},
      {"{\\rtf1\\uc2 \\u8364??x}", "\xE2\x82\xAC" "x"},
      {"{\\rtf1\\uc0 \\u8364 x}", "\xE2\x82\xAC" "x"},
      {"{\\rtf1 a\\par b\\line c}", "a|b|c"},
      {"{\\rtf1 a\\tab b}", "a\tb"},
      {"{\\rtf1 \\\\ \\{ \\}}", "\\ { }"},
      {"{\\rtf1 a{\\info{\\title T}{\\author A}}b}", "ab"},
      {"{\\rtf1 a{\\pict\\wmetafile8 0123456789abcdef}b}", "ab"},
      {"{\\rtf1 a{\\*\\generator Some writer;}b{\\stylesheet{\\s0 Normal;}}c}", "abc"},
      {"{\\rtf1 a{\\object{\\*\\objdata 01}{\\result x}}b}", "ab"},
      {"{\\rtf1 a\\unknownword12 b\\zz c}", "abc"},
      {"{\\rtf1 a\\bin3 {}}b}", "ab"},
      {"{\\rtf1 \\u55357?\\u56832?}", "\xF0\x9F\x98\x80"},
      {"{\\rtf1 \\u55357?x}", "\xEF\xBF\xBDx"},
      {"{\\rtf1 \\u-10179?\\u-8704?}", "\xF0\x9F\x98\x80"},
      {"{\\rtf1 \\u99999999?}", "\xEF\xBF\xBD"},
      {"{\\rtf1 \\u-99999?}", "\xEF\xBF\xBD"},
      {"{\\rtf1 \\'e}", ""},
      {"{\\rtf1 \\'41}", "A"},
      {"{\\rtf1 \\'4x}", "x"},
      {"{\\rtf1 \\'80\\'9d}", "\xE2\x82\xAC\xEF\xBF\xBD"},
      {"{\\rtf1 caf\xC3\xA9 \xE9}", "caf\xC3\xA9 \xC3\xA9"},
      {"{\\rtf1 a", "a"},
      {"{\\rtf1 {a{b", "ab"},
      {"}}{\\rtf1 a}}b", "a"},
      {"{\\rtf1 a}trailing", "a"},
      {"{\\rtf1 a\\bin999999 bcd}", "a"},
      {"{\\rtf1 a\\", "a"},
      {"{\\rtf1 \\u0?a\\'00b}", "ab"},
  };
  for (const Case& c : cases) {
    Document d = ReadRtf(c.rtf, CharFormat{});
    EXPECT_EQ(Text(d), c.text) << c.rtf;
  }
}

TEST(RtfReader, ReadsFormatsFontsColoursAndAlignment) {
  const char* rtf =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Arial;}{\\f1\\froman\\fcharset238 Times New "
      "Roman;}}{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "\\pard\\qc\\f0\\fs24 plain \\b bold\\b0  \\i\\ul it\\ulnone\\i0  \\strike s\\strike0\\par"
      "\\pard\\qr\\f1\\fs40\\cf1 red\\cf2 blue\\cf9 none\\cf0 auto\\f7 deff\\par"
      "\\pard\\qj\\plain x}";
  CharFormat base;
  base.face = "Courier New";
  base.size = 180;
  Document d = ReadRtf(rtf, base);
  ASSERT_EQ(Text(d), "plain bold it s|redbluenoneautodeff|x");
  EXPECT_EQ(d.Paras()[0].align, Align::Center);
  EXPECT_EQ(d.Paras()[1].align, Align::Right);
  EXPECT_EQ(d.Paras()[2].align, Align::Left);
  const CharFormat& plain = At(d, 0);
  EXPECT_EQ(plain.face, "Arial");
  EXPECT_EQ(plain.size, 240);
  EXPECT_EQ(plain.pitchFamily, 0x22);
  EXPECT_FALSE(plain.bold);
  EXPECT_TRUE(At(d, 6).bold);
  EXPECT_TRUE(At(d, 11).italic && At(d, 11).underline);
  EXPECT_FALSE(At(d, 13).italic || At(d, 13).underline);
  EXPECT_TRUE(At(d, 14).strike);
  long p1 = d.ParaStart(1);
  EXPECT_EQ(At(d, p1).face, "Times New Roman");
  EXPECT_EQ(At(d, p1).charset, 238);
  EXPECT_EQ(At(d, p1).size, 400);
  EXPECT_FALSE(At(d, p1).autoColor);
  EXPECT_EQ(At(d, p1).color, RGB(255, 0, 0));
  EXPECT_EQ(At(d, p1 + 3).color, RGB(0, 0, 255));
  // A colour or font index the tables lack takes the defaults.
  EXPECT_TRUE(At(d, p1 + 7).autoColor);
  EXPECT_TRUE(At(d, p1 + 11).autoColor);
  EXPECT_EQ(At(d, p1 + 15).face, "Courier New");
  // \plain goes back to the defaults without effects, with the default font of the table.
  const CharFormat& x = At(d, d.ParaStart(2));
  EXPECT_EQ(x.size, 180);
  EXPECT_EQ(x.face, "Arial");
  EXPECT_TRUE(x.autoColor);
}

TEST(RtfReader, HostileInputIsBounded) {
  // Nesting past the reader's depth keeps the text and the deepest kept level's formats.
  std::string deep = "{\\rtf1 ";
  for (int i = 0; i < 5000; ++i) deep += "{\\b ";
  deep += "x";
  for (int i = 0; i < 5000; ++i) deep += "}";
  deep += "y}";
  Document d = ReadRtf(deep, CharFormat{});
  EXPECT_EQ(Text(d), "xy");
  EXPECT_TRUE(At(d, 0).bold);
  EXPECT_FALSE(At(d, 1).bold);
  // Parameters out of range are clamped or refused.
  Document p = ReadRtf("{\\rtf1\\fs-5 a\\fs99999999999 b\\fs0 c\\uc-3 \\u65?d}", CharFormat{});
  EXPECT_EQ(Text(p), "abcAd");
  EXPECT_EQ(At(p, 0).size, 200);
  EXPECT_EQ(At(p, 1).size, 32760);
  EXPECT_EQ(At(p, 2).size, 32760);
  // A face name longer than a format record holds is cut on a character boundary.
  Document f = ReadRtf("{\\rtf1{\\fonttbl{\\f0 \\u233?\\u233?\\u233?\\u233?\\u233?\\u233?\\u233?\\u233?\\u233?"
                       "\\u233?\\u233?\\u233?\\u233?\\u233?\\u233?\\u233?\\u233?;}}\\f0 a}",
                       CharFormat{});
  EXPECT_EQ(At(f, 0).face.size(), 30u);
  // Reading stops taking characters at a limit (a break counts one), whatever the input's size.
  EXPECT_EQ(Text(ReadRtf("{\\rtf1 ab\\par cdefg\\par\\par}", CharFormat{}, 5)), "ab|cd");
  EXPECT_EQ(Text(Document::FromText("a\x01" "b\r\nc\rd\ne", CharFormat{}, 6)), "ab|c|d");
  // Every byte value in any order gives valid UTF-8.
  std::string junk = "{\\rtf1 ";
  for (int i = 0; i < 256; ++i) junk.push_back((char)(255 - i));
  Document j = ReadRtf(junk, CharFormat{});
  std::string t = Text(j);
  EXPECT_TRUE(g_utf8_validate(t.data(), (gssize)t.size(), nullptr));
}

TEST(RtfWriter, OwnOutputReadsBackToTheSameRunsAndBytes) {
  CharFormat base;
  Document d(base);
  std::vector<CharFormat> formats;
  for (int k = 0; k < 8; ++k) {
    CharFormat f = base;
    f.bold = k & 1;
    f.italic = k & 2;
    f.underline = k & 4;
    f.strike = k == 7;
    f.size = 160 + 20 * k;
    f.face = k < 4 ? "Arial" : "Times; {New}";
    f.pitchFamily = k < 4 ? 0x22 : 0x12;
    f.charset = k < 6 ? 0 : 238;
    f.autoColor = k % 3 == 0;
    f.color = f.autoColor ? 0 : RGB(10 * k, 255 - k, 3);
    formats.push_back(f);
  }
  auto& paras = d.MutableParas();
  paras.clear();
  const char32_t* texts[] = {U"left \\ {x} \u00e9\u20ac", U"centre\ttab", U"", U"right \U0001F600 end"};
  Align aligns[] = {Align::Left, Align::Center, Align::Right, Align::Right};
  for (int i = 0; i < 4; ++i) {
    Paragraph p;
    p.text = texts[i];
    for (size_t k = 0; k < p.text.size(); ++k) p.fmt.push_back(d.Intern(formats[(k / 3 + (size_t)i) % 8]));
    p.endFmt = d.Intern(formats[(size_t)i + 3]);
    p.align = aligns[i];
    paras.push_back(p);
  }
  std::string out = WriteRtf(d);
  EXPECT_EQ(out.find_first_of("\x80\xff"), std::string::npos) << "7-bit output";
  CharFormat other;  // a reader with other defaults gives the same document
  other.face = "Courier";
  other.size = 300;
  other.bold = true;
  Document back = ReadRtf(out, other);
  ASSERT_EQ(back.ParaCount(), d.ParaCount());
  for (size_t i = 0; i < d.ParaCount(); ++i) {
    const Paragraph& a = d.Paras()[i];
    const Paragraph& b = back.Paras()[i];
    EXPECT_EQ(a.text, b.text) << i;
    EXPECT_EQ(a.align, b.align) << i;
    EXPECT_EQ(d.Format(a.endFmt), back.Format(b.endFmt)) << i;
    for (size_t k = 0; k < a.text.size(); ++k) EXPECT_EQ(d.Format(a.fmt[k]), back.Format(b.fmt[k])) << i << "," << k;
  }
  EXPECT_EQ(WriteRtf(back), out);
  // Only the fonts and colours in use.
  Document one(base);
  std::string plain = WriteRtf(one);
  EXPECT_EQ(plain.find("colortbl"), std::string::npos);
  EXPECT_NE(plain.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}"), std::string::npos) << plain;
}

}  // namespace
