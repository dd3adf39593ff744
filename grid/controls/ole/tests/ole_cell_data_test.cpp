/*
 * Pins down the byte layout of an OLE cell value. The first test builds one, checks it at fixed
 * offsets and reads it back; the second changes single bytes of a good value, then cuts it at each
 * shorter length, and expects the reader to refuse them all.
 */
#include "grid/controls/ole/ole_cell_data.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(OleCellData, BuiltBytesHaveTheLayoutAndReadBack) {
  const BYTE stream[] = {9, 8, 7};
  const std::vector<BYTE> v = GxBuildOleCellData("Pic", "Paint.Picture", stream, 3);
  // Lengths include the closing 0, so the whole value takes 20 + 4 + 14 + 3 + 4 = 45 bytes.
  const size_t l1 = 4, l2 = 14;
  ASSERT_EQ(v.size(), 20 + l1 + l2 + 3 + 4);
  EXPECT_EQ(v[0], 0x15);
  EXPECT_EQ(v[1], 0x1C);
  EXPECT_EQ(v[2], 20);
  EXPECT_EQ(v[4], 2);
  EXPECT_EQ(v[8], l1);
  EXPECT_EQ(v[10], l2);
  EXPECT_EQ(v[12], 20);
  EXPECT_EQ(v[14], 20 + l1);
  EXPECT_EQ(v[16], 0xFF);
  EXPECT_EQ(v[19], 0xFF);
  EXPECT_EQ(std::memcmp(v.data() + v.size() - 4, "\0\0\0\0", 4), 0);
  CGXOleCellData data;
  ASSERT_TRUE(GxReadOleCellData(v.data(), v.size(), data));
  EXPECT_EQ(data.sName, "Pic");
  EXPECT_EQ(data.sClass, "Paint.Picture");
  EXPECT_EQ(data.nStreamOffset, 20 + l1 + l2);
  EXPECT_EQ(data.nStreamSize, 3u);

  COleVariant variant;
  ASSERT_TRUE(GxBuildOleCellVariant("Pic", "Paint.Picture", stream, 3, &variant));
  ASSERT_EQ(variant.vt, VT_ARRAY | VT_UI1);
  ASSERT_EQ(variant.parray->rgsabound[0].cElements, v.size());
  EXPECT_EQ(std::memcmp(variant.parray->pvData, v.data(), v.size()), 0);
}

TEST(OleCellData, DamagedBytesAreRefused) {
  // In these 30 bytes the name lies at 20 and 21, the class at 22 to 25 and the trailer at 26 to
  // 29.
  const std::vector<BYTE> good = GxBuildOleCellData("N", "C.1", nullptr, 0);
  struct Case { size_t at; BYTE value; } cases[] = {
      {0, 0x16},              // signature
      {2, 21},                // header size
      {8, 0},                 // name length 0
      {8, 40},                // name running past the class offset
      {10, 200},              // class length past the end
      {12, 21},               // name offset
      {14, 19},               // class offset
      {21, 'x'},              // name without its 0
      {good.size() - 1, 1}};  // trailer
  for (const Case& c : cases) {
    // A fresh copy for each case, so the refusal is due to that one byte.
    std::vector<BYTE> bad = good;
    bad[c.at] = c.value;
    CGXOleCellData data;
    EXPECT_FALSE(GxReadOleCellData(bad.data(), bad.size(), data)) << c.at;
  }
  CGXOleCellData data;
  for (size_t n = 0; n < good.size(); n++) EXPECT_FALSE(GxReadOleCellData(good.data(), n, data)) << n;
  EXPECT_TRUE(GxReadOleCellData(good.data(), good.size(), data));
}
