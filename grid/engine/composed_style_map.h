// CGXComposedStyleMap: the grid core's composed cell styles by (row, col). An open-addressing table: a paint
// composes and drops one style per visible cell, so finding, adding and dropping them all must cost little, and
// the table keeps its slots from one paint to the next. It does not own the styles.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "grid/model/base/range.h"

class CGXStyle;

class CGXComposedStyleMap {
public:
  static std::uint64_t Key(ROWCOL nRow, ROWCOL nCol) { return (std::uint64_t)nRow << 32 | nCol; }

  std::size_t size() const { return m_nCount; }

  CGXStyle* Find(std::uint64_t key) const {
    if (m_nCount == 0) return nullptr;
    for (std::size_t i = Home(key);; i = (i + 1) & m_nMask) {
      const Slot& s = m_slots[i];
      if (!s.style) return nullptr;
      if (s.key == key) return s.style;
    }
  }

  // Stores the style of a key; answers the style it replaces, or null.
  CGXStyle* Insert(std::uint64_t key, CGXStyle* pStyle) {
    if ((m_nCount + 1) * 4 > m_slots.size() * 3) Grow();  // at most three quarters full
    for (std::size_t i = Home(key);; i = (i + 1) & m_nMask) {
      Slot& s = m_slots[i];
      if (!s.style) {
        s = {key, pStyle};
        m_nCount++;
        return nullptr;
      }
      if (s.key == key) return std::exchange(s.style, pStyle);
    }
  }

  // Removes a key; answers its style, or null when it has none.
  CGXStyle* Remove(std::uint64_t key) {
    if (m_nCount == 0) return nullptr;
    std::size_t i = Home(key);
    for (;; i = (i + 1) & m_nMask) {
      if (!m_slots[i].style) return nullptr;
      if (m_slots[i].key == key) break;
    }
    CGXStyle* removed = m_slots[i].style;
    // Moves back the entries after the hole that could not sit in their place otherwise, so that no chain of a
    // later key is cut.
    for (std::size_t j = (i + 1) & m_nMask; m_slots[j].style; j = (j + 1) & m_nMask) {
      const std::size_t home = Home(m_slots[j].key);
      if (((j - home) & m_nMask) >= ((j - i) & m_nMask)) {
        m_slots[i] = m_slots[j];
        i = j;
      }
    }
    m_slots[i] = Slot{};
    m_nCount--;
    return removed;
  }

  // Hands every style to fn and empties the table (its slots stay for the next paint).
  template <class Fn>
  void RemoveAll(Fn fn) {
    for (std::size_t i = 0; m_nCount > 0 && i < m_slots.size(); i++)
      if (CGXStyle* style = std::exchange(m_slots[i].style, nullptr)) {
        m_nCount--;
        fn(style);
      }
  }

  // Empties the table without visiting its styles (its slots stay for the next paint).
  void Clear() {
    if (m_nCount == 0) return;
    std::fill(m_slots.begin(), m_slots.end(), Slot{});
    m_nCount = 0;
  }

private:
  struct Slot {
    std::uint64_t key = 0;
    CGXStyle* style = nullptr;  // null: the slot is free
  };
  std::size_t Home(std::uint64_t key) const {
    return (std::size_t)((key * 0x9E3779B97F4A7C15ull) >> m_nShift) & m_nMask;
  }
  void Grow() {
    std::vector<Slot> old = std::move(m_slots);
    const std::size_t capacity = old.empty() ? 64 : old.size() * 2;
    m_slots.assign(capacity, Slot{});
    m_nMask = capacity - 1;
    m_nShift = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1) m_nShift--;
    m_nCount = 0;
    for (const Slot& s : old)
      if (s.style) Insert(s.key, s.style);
  }

  std::vector<Slot> m_slots;
  std::size_t m_nMask = 0;
  int m_nShift = 64;
  std::size_t m_nCount = 0;
};
