#include "grid/engine/composed_style_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "grid/model/style/style.h"

namespace {

// Adding, replacing, finding and removing over thousands of cells, with the growth of the table, the entries that
// removals move back and the table emptied at once, always answers as an ordinary map does.
TEST(ComposedStyleMap, AnswersAsAnOrdinaryMap) {
  std::vector<CGXStyle> styles(64);
  CGXComposedStyleMap map;
  std::map<std::uint64_t, CGXStyle*> expected;
  std::mt19937 random(7);
  auto anyKey = [&] {
    // A small area of rows and columns, so that keys repeat and chains form.
    return CGXComposedStyleMap::Key(random() % 60, random() % 40);
  };
  for (int step = 0; step < 20000; step++) {
    const std::uint64_t key = anyKey();
    CGXStyle* style = &styles[random() % styles.size()];
    switch (random() % 4) {
      case 0:
      case 1: {
        auto it = expected.find(key);
        EXPECT_EQ(map.Insert(key, style), it == expected.end() ? nullptr : it->second);
        expected[key] = style;
        break;
      }
      case 2: {
        auto it = expected.find(key);
        EXPECT_EQ(map.Remove(key), it == expected.end() ? nullptr : it->second);
        if (it != expected.end()) expected.erase(it);
        break;
      }
      default:
        if (step % 5000 == 2499) {
          map.Clear();
          expected.clear();
        } else if (step % 5000 == 4999) {
          std::map<CGXStyle*, int> handed;
          map.RemoveAll([&](CGXStyle* s) { handed[s]++; });
          std::map<CGXStyle*, int> held;
          for (auto& [k, s] : expected) held[s]++;
          EXPECT_EQ(handed, held);
          expected.clear();
        }
        break;
    }
    ASSERT_EQ(map.size(), expected.size()) << step;
    if (step % 97 == 0)
      for (ROWCOL r = 0; r < 60; r++)
        for (ROWCOL c = 0; c < 40; c++) {
          auto it = expected.find(CGXComposedStyleMap::Key(r, c));
          ASSERT_EQ(map.Find(CGXComposedStyleMap::Key(r, c)), it == expected.end() ? nullptr : it->second)
              << step << " " << r << " " << c;
        }
  }
  EXPECT_EQ(CGXComposedStyleMap().Find(1), nullptr);
  EXPECT_EQ(CGXComposedStyleMap().Remove(1), nullptr);
}

}  // namespace
