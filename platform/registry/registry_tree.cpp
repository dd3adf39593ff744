#include "platform/registry/registry_tree.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "platform/registry/registry_file_form.h"

namespace platform {

std::string FoldRegistryName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return folded;
}

RegistryKey::RegistryKey(const RegistryKey& other) {
  CopyOwn(other);
  std::vector<std::pair<const RegistryKey*, RegistryKey*>> work{{&other, this}};
  while (!work.empty()) {
    auto [from, to] = work.back();
    work.pop_back();
    for (const auto& [folded, sub] : from->subkeys) {
      RegistryKey& copy = to->subkeys.emplace_hint(to->subkeys.end(), folded, RegistryKey())->second;
      copy.CopyOwn(sub);
      work.emplace_back(&sub, &copy);
    }
  }
}

RegistryKey& RegistryKey::operator=(const RegistryKey& other) {
  if (this != &other) *this = RegistryKey(other);
  return *this;
}

RegistryKey::~RegistryKey() {
  if (subkeys.empty()) return;
  // Each level is emptied of its children's subkeys before it goes, so no destructor below this one recurses.
  std::vector<std::map<std::string, RegistryKey>> work;
  work.push_back(std::exchange(subkeys, {}));
  while (!work.empty()) {
    std::map<std::string, RegistryKey> level = std::move(work.back());
    work.pop_back();
    for (auto& [folded, sub] : level)
      if (!sub.subkeys.empty()) work.push_back(std::exchange(sub.subkeys, {}));
  }
}

void RegistryKey::CopyOwn(const RegistryKey& other) {
  name = other.name;
  m_unreadText = other.m_unreadText;
  m_unreadAt = other.m_unreadAt;
  m_unreadLength = other.m_unreadLength;
  m_unreadForm = other.m_unreadForm;
  m_values = other.m_values;
  m_slots = other.m_slots;
}

RegistryKey* RegistryKey::FindSubkey(std::string_view n) {
  auto it = subkeys.find(FoldRegistryName(n));
  return it == subkeys.end() ? nullptr : &it->second;
}

RegistryKey& RegistryKey::CreateSubkey(std::string_view n, bool* created) {
  std::string folded = FoldRegistryName(n);
  // A file lists a key's subkeys in order: each goes after the last without a search.
  if (!subkeys.empty() && subkeys.rbegin()->first < folded) {
    auto it = subkeys.emplace_hint(subkeys.end(), std::move(folded), RegistryKey());
    it->second.name = std::string(n);
    if (created) *created = true;
    return it->second;
  }
  auto [it, isNew] = subkeys.try_emplace(std::move(folded));
  if (isNew) it->second.name = std::string(n);
  if (created) *created = isNew;
  return it->second;
}

RegistryKey& RegistryKey::CreateSubkeyNear(std::string_view n,
                                           std::map<std::string, RegistryKey>::iterator& place) {
  std::string folded = FoldRegistryName(n);
  const auto next = place == subkeys.end() ? subkeys.begin() : std::next(place);
  if ((place == subkeys.end() || place->first < folded) && (next == subkeys.end() || folded < next->first)) {
    place = subkeys.emplace_hint(next, std::move(folded), RegistryKey());
    place->second.name = std::string(n);
    return place->second;
  }
  bool isNew = false;
  std::tie(place, isNew) = subkeys.try_emplace(std::move(folded));
  if (isNew) place->second.name = std::string(n);
  return place->second;
}

namespace {

char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

uint32_t FoldedHash(std::string_view s) {
  uint64_t h = 14695981039346656037ULL;
  for (char c : s) h = (h ^ (unsigned char)FoldChar(c)) * 1099511628211ULL;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return (uint32_t)h;
}

}  // namespace

bool SameRegistryName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

// The slot holding the name, else the free slot where it would go; the table is never full.
size_t RegistryKey::Slot(std::string_view n, uint32_t hash) const {
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const IndexSlot& slot = m_slots[i];
    if (slot.at == 0 || (slot.hash == hash && SameRegistryName(m_values[slot.at - 1].name, n))) return i;
  }
}

void RegistryKey::Reindex(size_t slots) {
  m_slots.assign(slots, IndexSlot{0, 0});
  for (size_t i = 0; i < m_values.size(); ++i) {
    uint32_t hash = FoldedHash(m_values[i].name);
    m_slots[Slot(m_values[i].name, hash)] = IndexSlot{(uint32_t)(i + 1), hash};
  }
}

RegistryValue* RegistryKey::FindValue(std::string_view n) {
  if (m_unreadText) ReadUnread();
  if (m_slots.empty()) return nullptr;
  uint32_t at = m_slots[Slot(n, FoldedHash(n))].at;
  return at ? &m_values[at - 1] : nullptr;
}

void RegistryKey::SetValue(RegistryValue value) {
  if (m_unreadText) ReadUnread();
  // At most half full.
  if ((m_values.size() + 1) * 2 > m_slots.size()) Reindex(std::max<size_t>(8, m_slots.size() * 2));
  const uint32_t hash = FoldedHash(value.name);
  SetValue(std::move(value), hash);
}

void RegistryKey::SetValue(RegistryValue value, uint32_t hash) {
  IndexSlot& slot = m_slots[Slot(value.name, hash)];
  if (slot.at) {
    m_values[slot.at - 1] = std::move(value);
    return;
  }
  slot = IndexSlot{(uint32_t)(m_values.size() + 1), hash};
  m_values.push_back(std::move(value));
}

void RegistryKey::IndexValues() {
  size_t slots = 8;
  while (slots < (m_values.size() + 1) * 2) slots *= 2;
  m_slots.assign(slots, IndexSlot{0, 0});
  // The hashes first, so that the slots of the values ahead can be fetched while one is placed.
  // A few values (the usual key) hash into the stack: a file of many keys makes no block for each.
  uint32_t few[16];
  std::vector<uint32_t> many(m_values.size() > 16 ? m_values.size() : 0);
  uint32_t* hashes = many.empty() ? few : many.data();
  for (size_t i = 0; i < m_values.size(); ++i) hashes[i] = FoldedHash(m_values[i].name);
  constexpr size_t kAhead = 8;
  std::vector<bool> replaced;
  for (size_t i = 0; i < m_values.size(); ++i) {
    if (i + kAhead < m_values.size()) __builtin_prefetch(&m_slots[hashes[i + kAhead] & (slots - 1)]);
    IndexSlot& slot = m_slots[Slot(m_values[i].name, hashes[i])];
    if (!slot.at) {
      slot = IndexSlot{(uint32_t)(i + 1), hashes[i]};
      continue;
    }
    m_values[slot.at - 1] = std::move(m_values[i]);
    replaced.resize(m_values.size());
    replaced[i] = true;
  }
  if (replaced.empty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < m_values.size(); ++i) {
    if (replaced[i]) continue;
    if (kept != i) m_values[kept] = std::move(m_values[i]);
    ++kept;
  }
  m_values.resize(kept);
  Reindex(slots);
}

bool RegistryKey::DeleteValue(std::string_view n) {
  const RegistryValue* v = FindValue(n);
  if (!v) return false;
  m_values.erase(m_values.begin() + (v - m_values.data()));
  Reindex(m_slots.size());
  return true;
}


void RegistryKey::ReadUnread() {
  const std::string_view lines = UnreadText();
  // The text lives while the lines are read, whoever else lets go of it.
  const std::shared_ptr<const std::string> text = std::move(m_unreadText);
  RegistryValue v;
  ReadValueLines(lines, v, [&](RegistryValue& read) { AppendUnindexed(std::move(read)); });
  IndexValues();
}

bool RegistryKey::AppendWrittenLines(std::string& out) const {
  if (!m_unreadText || m_unreadForm == UnreadLines::kOther) return false;
  const std::string_view lines = UnreadText();
  if (m_unreadForm == UnreadLines::kAsWritten) {
    out += lines;
  } else {
    // Lines in the writer's form hold no control byte: each "\r\n" is a line's end.
    for (size_t from = 0;;) {
      const size_t end = lines.find("\r\n", from);
      if (end == std::string_view::npos) {
        out += lines.substr(from);
        break;
      }
      out += lines.substr(from, end - from);
      out += '\n';
      from = end + 2;
    }
  }
  out += '\n';
  return true;
}

void RegistryKey::ForEachValue(const std::function<void(const RegistryValue&)>& write) const {
  if (!m_unreadText) {
    for (const RegistryValue& v : m_values) write(v);
    return;
  }
  // One value read after another into the same place: no block kept, none made but for a long name or data.
  RegistryValue v;
  ReadValueLines(UnreadText(), v, [&](RegistryValue& read) { write(read); });
}

}  // namespace platform
