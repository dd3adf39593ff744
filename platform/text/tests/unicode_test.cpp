/*
 * Covers malformed input in both directions and the size-query convention of the two Windows-style
 * functions.
 */
#include <gtest/gtest.h>

#include "platform/text/unicode.h"

TEST(Unicode, InvalidSequencesBecomeReplacementCharacters) {
  struct Case { std::string in; std::u16string out; };
  const Case cases[] = {
      {"a\xFF" "b", u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},          // truncated two-byte sequence
      {"\xE2\x82", u"\uFFFD"},      // truncated three-byte sequence
      {"\xE2\x82\xAC", u"\u20AC"},  // euro sign
  };
  for (const auto& c : cases) EXPECT_EQ(platform::Utf8ToUtf16(c.in.data(), (int)c.in.size()), c.out) << c.in;
  const char16_t lone[] = {0xD800, u'x', 0};
  // 0xD800 has no low surrogate after it, so it becomes U+FFFD, bytes EF BF BD, and 'x' survives.
  EXPECT_EQ(platform::Utf16ToUtf8(lone, -1), "\xEF\xBF\xBDx");
}

TEST(Unicode, SizeProtocolOfTheConversionFunctions) {
  // Three letters plus the NUL, because the source length is -1.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);
  char16_t buf[4];
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, buf, 4), 4);
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, buf, 3), 0);  // too small
  char out[8];
  // buf still holds "abc": the failed call above wrote nothing.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, buf, -1, out, 8, nullptr, nullptr), 4);
  EXPECT_STREQ(out, "abc");
}
