// The registry's tree: keys by case-folded name, each with its typed values in the order first written and an index
// of them by name. A key read from the settings file may keep its value lines unread in the file's text until a
// value is asked for (registry_file_form.h reads and writes that text).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"

namespace platform {

struct RegistryValue {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

// How a key's unread value lines stand in the file's text: as the writer writes them, each ended by "\n" or by
// "\r\n", or otherwise.
enum class UnreadLines : uint8_t { kOther, kAsWritten, kAsWrittenCrlf };

struct RegistryKey {
  std::string name;
  // By case-folded name: lookups ignore case and enumeration runs in alphabetical order.
  std::map<std::string, RegistryKey> subkeys;

  RegistryKey() = default;
  // Copies and frees walk the tree with a stack of their own: a file may nest keys deeper than any thread's stack.
  RegistryKey(const RegistryKey& other);
  RegistryKey& operator=(const RegistryKey& other);
  RegistryKey(RegistryKey&&) = default;
  RegistryKey& operator=(RegistryKey&&) = default;
  ~RegistryKey();

  // In the order they were first written. Not const: the first asking reads the unread lines into the key.
  const std::vector<RegistryValue>& Values() {
    if (m_unreadText) ReadUnread();
    return m_values;
  }

  RegistryKey* FindSubkey(std::string_view name);
  RegistryKey& CreateSubkey(std::string_view name, bool* created = nullptr);
  // The same for a reader of many subkeys in a row: `place` is where the subkey it made before stands
  // (subkeys.end() for none) and becomes this one's. A name that sorts right after it goes there without a search,
  // as the names of a file the writer wrote do, and most of those numbered in the order they were made.
  RegistryKey& CreateSubkeyNear(std::string_view name, std::map<std::string, RegistryKey>::iterator& place);
  // Not const, as Values.
  RegistryValue* FindValue(std::string_view name);
  // Replaces the value of the same name in its place, else appends it.
  void SetValue(RegistryValue value);
  bool DeleteValue(std::string_view name);
  // For a reader of many values: appends without the index; IndexValues then indexes them all at once, a later
  // value of a name replacing the earlier one in its place. Nothing is found in between.
  void AppendUnindexed(RegistryValue value) {
    // Room for a connection's or a section's few values at once, rather than a block at each doubling.
    if (m_values.empty()) m_values.reserve(4);
    m_values.push_back(std::move(value));
  }
  void IndexValues();

  // For the file's reader, on a key with no values: its value lines, `length` bytes at `at` of the text, checked
  // there and naming each value once, stay unread until a value is asked for. A file of many keys then reads in one
  // pass with a block per key, not one per value, name and data.
  void LeaveUnread(std::shared_ptr<const std::string> text, uint32_t at, uint32_t length, UnreadLines form) {
    m_unreadText = std::move(text);
    m_unreadAt = at;
    m_unreadLength = length;
    m_unreadForm = form;
  }

  bool HasValues() const { return m_unreadText || !m_values.empty(); }
  // Calls `write` with each value in order; unread lines stay unread.
  void ForEachValue(const std::function<void(const RegistryValue&)>& write) const;
  // Appends the unread lines when they stand as the file's writer writes them, each ended by "\n", and answers true;
  // false (nothing appended) otherwise. A file of many keys is written again without reading them.
  bool AppendWrittenLines(std::string& out) const;

private:
  void CopyOwn(const RegistryKey& other);
  size_t Slot(std::string_view name, uint32_t hash) const;
  void SetValue(RegistryValue value, uint32_t hash);
  void Reindex(size_t slots);
  // Reads the unread lines into the values and their index.
  void ReadUnread();
  std::string_view UnreadText() const {
    return std::string_view(*m_unreadText).substr(m_unreadAt, m_unreadLength);
  }

  // Reading the unread lines changes the key: the store holds its lock around every use of the tree.
  std::shared_ptr<const std::string> m_unreadText;
  uint32_t m_unreadAt = 0, m_unreadLength = 0;
  UnreadLines m_unreadForm = UnreadLines::kOther;
  std::vector<RegistryValue> m_values;
  // An open-addressing table by case-folded name: a value's place in m_values plus one (0: a free slot) and the
  // name's hash. Finding a value takes constant time, so a key with many values loads and saves in linear time.
  struct IndexSlot {
    uint32_t at;
    uint32_t hash;
  };
  std::vector<IndexSlot> m_slots;
};

// The roots by their names ("HKEY_CURRENT_USER" ...).
using RegistryTree = std::map<std::string, RegistryKey>;

// Names compare without regard to the case of A-Z.
std::string FoldRegistryName(std::string_view name);
bool SameRegistryName(std::string_view a, std::string_view b);

}  // namespace platform
