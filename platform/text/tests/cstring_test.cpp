/*
 * Pins down CString's edge behaviour: clamped extraction, editing, tokenizing, formatting, buffer
 * access and UTF-16 conversion. Each test builds its own strings; the formatting test also changes
 * process-wide locale state and puts the numeric locale back before it can leave early.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text/cstring.h"

TEST(CString, ExtractionClampsLikeTheFramework) {
  CString s("Hello, world");
  EXPECT_EQ(s.Mid(7), "world");
  EXPECT_EQ(s.Mid(7, 100), "world");
  // The negative start becomes 0 but the count stays 2.
  EXPECT_EQ(s.Mid(-3, 2), "He");
  EXPECT_EQ(s.Mid(50), "");
  EXPECT_EQ(s.Left(5), "Hello");
  EXPECT_EQ(s.Left(-1), "");
  EXPECT_EQ(s.Right(5), "world");
  EXPECT_EQ(s.Right(99), "Hello, world");
  EXPECT_EQ(s.GetAt(100), '\0');
  // Stops at the first byte outside the set, the 'o' at index 4.
  EXPECT_EQ(s.SpanIncluding("Hel"), "Hell");
  EXPECT_EQ(s.SpanExcluding(",w"), "Hello");
}

TEST(CString, SearchAndEdit) {
  CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 10), -1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.FindOneOf("xc"), 4);
  // Replace returns the number of matches, not of bytes changed.
  EXPECT_EQ(s.Replace(".", "::"), 2);
  EXPECT_EQ(s, "a::b::c");
  EXPECT_EQ(s.Remove(':'), 4);
  EXPECT_EQ(s, "abc");
  s.Insert(1, "XY");
  // An index past the end appends.
  s.Insert(99, '!');
  EXPECT_EQ(s, "aXYbc!");
  s.Delete(1, 2);
  // The text is "abc!" by now, so index 4 is its end and nothing is deleted.
  s.Delete(4, 10);
  EXPECT_EQ(s, "abc!");
  // An empty search text matches nothing, rather than matching at every position.
  EXPECT_EQ(CString("x").Replace("", "y"), 0);
}

TEST(CString, CaseTrimAndCompare) {
  CString s("  MiXed \t\r\n");
  s.Trim();
  EXPECT_EQ(s, "MiXed");
  // MakeUpper changes its object in place, so each check works on a copy of s.
  EXPECT_EQ(CString(s).MakeUpper(), "MIXED");
  EXPECT_EQ(CString(s).MakeLower(), "mixed");
  EXPECT_EQ(CString(s).MakeReverse(), "deXiM");
  EXPECT_EQ(CString("xxaxx").Trim('x'), "a");
  EXPECT_EQ(CString("xyaxy").TrimLeft("xy"), "axy");
  EXPECT_EQ(s.CompareNoCase("MIXED"), 0);
  EXPECT_LT(CString("a").Compare("b"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CString, TokenizeWalksAllTokensAndEnds) {
  CString s(";;one;two;;three;");
  int pos = 0;
  std::vector<std::string> got;
  // The loop tests pos, not the token: pos is still valid after "three", and only the call after
  // it sets -1.
  for (CString t = s.Tokenize(";", pos); pos != -1; t = s.Tokenize(";", pos)) got.push_back(t.GetString());
  EXPECT_EQ(got, (std::vector<std::string>{"one", "two", "three"}));
  pos = -3;
  EXPECT_EQ(s.Tokenize(";", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(CString, FormatIgnoresProcessLocaleAndGrows) {
  CString s;
  // Long enough to show that the output is not cut at a small fixed buffer; the two brackets make
  // it 3002.
  std::string big(3000, 'z');
  s.Format("<%s>", big.c_str());
  EXPECT_EQ(s.GetLength(), 3002);
  s.AppendFormat("%03u", 7u);
  EXPECT_EQ(s.Right(4), ">007");

  // A private de_DE locale (decimal comma) built from the system's locale sources, found through LOCPATH.
  char dir[] = "/tmp/vxa-cstring-locale-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  const bool built = std::system(cmd.c_str()) == 0;
  // Must be set before setlocale, which looks there for the freshly built locale.
  setenv("LOCPATH", dir, 1);
  const char* prev = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the returned string.
  std::string saved = prev ? prev : "C";
  const bool german = built && std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  char plain[16];
  std::snprintf(plain, sizeof plain, "%.2f", 2.5);
  s.Format("%d|%.2f|%s", 42, 2.5, "x");
  // Locale, environment and directory are restored before the skip and the assertion, since both
  // can return from the test.
  std::setlocale(LC_NUMERIC, saved.c_str());
  unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
  if (!german) GTEST_SKIP() << "no de_DE locale can be built here";
  ASSERT_STREQ(plain, "2,50");  // the process locale really writes a comma
  EXPECT_EQ(s, "42|2.50|x");
}

TEST(CString, BufferProtocol) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  std::strcpy(p, "hello");
  // Without a length, the new one is found from the NUL that strcpy wrote.
  s.ReleaseBuffer();
  EXPECT_EQ(s, "hello");
  EXPECT_EQ(s.GetLength(), 5);
  // Cuts "hello" to "hel", so changing the first byte gives "Jel".
  p = s.GetBufferSetLength(3);
  p[0] = 'J';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "Jel");
}

TEST(CString, Utf16RoundTrip) {
  const char16_t w[] = u"Gr\u00fc\u00dfe \U0001F600";
  CString s(w);
  // The literal is split after \x9F, or the following 'e' would be read as another hex digit.
  EXPECT_EQ(s, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  EXPECT_EQ(s.ToUtf16(), std::u16string(w));
}
