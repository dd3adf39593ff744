#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <dirent.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/base/errors.h"
#include "platform/shell/known_folders.h"

namespace platform {

std::string FoldRegistryName(std::string_view name) {
  std::string folded(name);
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return folded;
}

RegistryKey::RegistryKey(const RegistryKey& other) {
  CopyOwn(other);
  std::vector<std::pair<const RegistryKey*, RegistryKey*>> pending{{&other, this}};
  while (!pending.empty()) {
    auto [from, to] = pending.back();
    pending.pop_back();
    for (const auto& [folded, sub] : from->subkeys) {
      RegistryKey& copy = to->subkeys.emplace_hint(to->subkeys.end(), folded, RegistryKey())->second;
      copy.CopyOwn(sub);
      pending.emplace_back(&sub, &copy);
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
  std::vector<std::map<std::string, RegistryKey>> pending;
  pending.push_back(std::exchange(subkeys, {}));
  while (!pending.empty()) {
    std::map<std::string, RegistryKey> level = std::move(pending.back());
    pending.pop_back();
    for (auto& [folded, sub] : level)
      if (!sub.subkeys.empty()) pending.push_back(std::exchange(sub.subkeys, {}));
  }
}

void RegistryKey::CopyOwn(const RegistryKey& other) {
  name = other.name;
  m_text = other.m_text;
  m_pendingAt = other.m_pendingAt;
  m_pendingLength = other.m_pendingLength;
  m_pendingLines = other.m_pendingLines;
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

namespace {

char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  return true;
}

uint32_t FoldedHash(std::string_view s) {
  uint64_t h = 14695981039346656037ULL;
  for (char c : s) h = (h ^ (unsigned char)FoldChar(c)) * 1099511628211ULL;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  return (uint32_t)h;
}

}  // namespace

// The slot holding the name, else the free slot where it would go; the table is never full.
size_t RegistryKey::Slot(std::string_view n, uint32_t hash) const {
  const size_t mask = m_slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const IndexSlot& slot = m_slots[i];
    if (slot.at == 0 || (slot.hash == hash && SameFolded(m_values[slot.at - 1].name, n))) return i;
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
  if (m_text) ReadPending();
  if (m_slots.empty()) return nullptr;
  uint32_t at = m_slots[Slot(n, FoldedHash(n))].at;
  return at ? &m_values[at - 1] : nullptr;
}

void RegistryKey::SetValue(RegistryValue value) {
  if (m_text) ReadPending();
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

// ---- the text form ----

namespace {

constexpr DWORD kRegSz = 1, kRegExpandSz = 2, kRegBinary = 3, kRegDword = 4;
const char* const kRoots[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
const char kHex[] = "0123456789abcdef";

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += (char)c;
        }
    }
  }
  out += '"';
}

void AppendKeyName(std::string& out, std::string_view name) {
  for (unsigned char c : name) {
    if (c < 0x20 || c == 0x7f || c == '%' || c == ']' || c == '\\') {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += (char)c;
    }
  }
}

// A text value that the quoted form keeps exactly: the bytes end with the one zero and hold no other.
bool IsPlainText(const std::vector<BYTE>& data) {
  if (data.empty() || data.back() != 0) return false;
  for (size_t i = 0; i + 1 < data.size(); ++i)
    if (data[i] == 0) return false;
  return true;
}

void AppendValue(std::string& out, const RegistryValue& v) {
  AppendQuoted(out, v.name);
  out += '=';
  if ((v.type == kRegSz || v.type == kRegExpandSz) && IsPlainText(v.data)) {
    if (v.type == kRegExpandSz) out += "expand:";
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
  } else if (v.type == kRegDword && v.data.size() == 4) {
    char buf[16];
    DWORD d = (DWORD)v.data[0] | (DWORD)v.data[1] << 8 | (DWORD)v.data[2] << 16 | (DWORD)v.data[3] << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    out += buf;
  } else {
    if (v.type == kRegBinary) {
      out += "hex:";
    } else {
      out += "hex(" + std::to_string(v.type) + "):";
    }
    for (size_t i = 0; i < v.data.size(); ++i) {
      if (i) out += ',';
      out += kHex[v.data[i] >> 4];
      out += kHex[v.data[i] & 15];
    }
  }
  out += '\n';
}

// Writes a root and everything below it, depth first in alphabetical order, with an explicit stack.
void AppendTree(std::string& out, const std::string& rootName, const RegistryKey& root) {
  struct Frame {
    const RegistryKey* key;
    std::map<std::string, RegistryKey>::const_iterator next;
    size_t pathLength;
  };
  std::string path = rootName;
  auto appendKey = [&](const RegistryKey& key, bool isRoot) {
    if (!key.HasValues() && (!key.subkeys.empty() || isRoot)) return;
    out += '[';
    out += path;
    out += "]\n";
    if (!key.AppendWrittenLines(out)) key.ForEachValue([&](const RegistryValue& v) { AppendValue(out, v); });
  };
  appendKey(root, true);
  std::vector<Frame> stack{{&root, root.subkeys.begin(), path.size()}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == top.key->subkeys.end()) {
      stack.pop_back();
      continue;
    }
    const RegistryKey& sub = (top.next++)->second;
    path.resize(top.pathLength);
    path += '\\';
    AppendKeyName(path, sub.name);
    appendKey(sub, false);
    stack.push_back({&sub, sub.subkeys.begin(), path.size()});
  }
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Parser {
  std::string_view s;
  size_t i = 0;
  std::string error;
  // The value's name as it stands in the line, escapes and all.
  std::string_view rawName;
  // Whether the line stands as the writer writes its value: "name"="text", "name"=expand:"text" or
  // "name"=dword:xxxxxxxx in small hex digits, with no escape and no control byte in the texts.
  bool asWritten = true;

  bool Fail(const char* why) {
    if (error.empty()) error = why;
    return false;
  }
  bool Eat(std::string_view word) {
    if (s.substr(i, word.size()) != word) return false;
    i += word.size();
    return true;
  }
  // Without `out` (or `bytes`, `v` below) the text is only checked.
  bool Quoted(std::string* out) {
    if (!Eat("\"")) return Fail("expected '\"'");
    while (i < s.size()) {
      char c = s[i++];
      if (c == '"') return true;
      if (c != '\\') {
        if ((unsigned char)c < 0x20 || c == 0x7f) asWritten = false;
        if (out) *out += c;
        continue;
      }
      asWritten = false;
      if (i >= s.size()) break;
      char e = s[i++];
      char plain;
      switch (e) {
        case '\\': plain = '\\'; break;
        case '"': plain = '"'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'x': {
          int hi = i < s.size() ? HexDigit(s[i]) : -1, lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
          if (hi < 0 || lo < 0) return Fail("bad \\x escape");
          plain = (char)(hi * 16 + lo);
          i += 2;
          break;
        }
        default: return Fail("unknown escape");
      }
      if (out) *out += plain;
    }
    return Fail("unterminated text");
  }
  bool HexBytes(std::vector<BYTE>* out) {
    while (i < s.size()) {
      int hi = HexDigit(s[i]), lo = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
      if (hi < 0 || lo < 0) return Fail("bad hex byte");
      if (out) out->push_back((BYTE)(hi * 16 + lo));
      i += 2;
      if (i < s.size() && !Eat(",")) return Fail("expected ','");
      if (i == s.size() && s.back() == ',') return Fail("bad hex byte");
    }
    return true;
  }
  // A text value's data: the text and its terminating zero.
  bool Text(RegistryValue* v, DWORD type) {
    std::string text;
    if (!Quoted(v ? &text : nullptr)) return false;
    if (!v) return true;
    v->type = type;
    v->data.reserve(text.size() + 1);
    v->data.assign(text.begin(), text.end());
    v->data.push_back(0);
    return true;
  }
  bool Value(RegistryValue* v) {
    if (v) {
      v->name.clear();
      v->data.clear();
    }
    const size_t nameFrom = i + 1;
    if (!Quoted(v ? &v->name : nullptr) || !Eat("=")) return Fail("expected '='");
    rawName = s.substr(nameFrom, i - 2 - nameFrom);
    if (i < s.size() && s[i] == '"') {
      if (!Text(v, kRegSz)) return false;
    } else if (Eat("expand:")) {
      if (!Text(v, kRegExpandSz)) return false;
    } else if (Eat("dword:")) {
      if (s.size() - i != 8) return Fail("a dword takes eight hex digits");
      DWORD d = 0;
      for (; i < s.size(); ++i) {
        int h = HexDigit(s[i]);
        if (h < 0) return Fail("bad dword");
        if (s[i] >= 'A' && s[i] <= 'F') asWritten = false;
        d = d << 4 | (DWORD)h;
      }
      if (v) {
        v->type = kRegDword;
        v->data = {(BYTE)d, (BYTE)(d >> 8), (BYTE)(d >> 16), (BYTE)(d >> 24)};
      }
    } else if (Eat("hex:")) {
      asWritten = false;
      if (v) v->type = kRegBinary;
      if (!HexBytes(v ? &v->data : nullptr)) return false;
    } else if (Eat("hex(")) {
      asWritten = false;
      size_t close = s.find("):", i);
      if (close == std::string_view::npos || close == i || close - i > 9) return Fail("bad value type");
      unsigned long long type = 0;
      for (; i < close; ++i) {
        if (s[i] < '0' || s[i] > '9') return Fail("bad value type");
        type = type * 10 + (unsigned)(s[i] - '0');
      }
      if (type > 0xffffffffULL) return Fail("bad value type");
      i += 2;
      if (v) v->type = (DWORD)type;
      if (!HexBytes(v ? &v->data : nullptr)) return false;
    } else {
      return Fail("unknown value form");
    }
    if (i != s.size()) return Fail("unexpected text after the value");
    return true;
  }
};

// The line at pos without the blanks around it; pos moves to the next line.
std::string_view NextLine(std::string_view text, size_t& pos) {
  size_t nl = text.find('\n', pos);
  std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
  pos = nl == std::string_view::npos ? text.size() : nl + 1;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool IsBlankOrComment(std::string_view line) { return line.empty() || line[0] == '#' || line[0] == ';'; }

// Reads each value line of a key's pending lines into `v`, which is the same object each time.
template <class Use>
void ReadValueLines(std::string_view lines, RegistryValue& v, Use use) {
  for (size_t pos = 0; pos < lines.size();) {
    std::string_view line = NextLine(lines, pos);
    if (IsBlankOrComment(line)) continue;
    Parser p;
    p.s = line;
    // Checked when the file was read.
    if (p.Value(&v)) use(v);
  }
}

// Walks the path's names as it reads them, creating each key on the way: no list of the names is kept, so a path
// of any depth costs one pass over its text. With `below` the path starts at `key` rather than at a root; parent,
// when given, receives the last key's parent.
bool ParseKeyPath(std::string_view inner, RegistryTree& tree, RegistryKey*& key, std::string& error,
                  RegistryKey** parent = nullptr, bool below = false) {
  std::string part;
  size_t start = 0;
  for (bool first = !below;; first = false) {
    size_t end = inner.find('\\', start);
    std::string_view raw = inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    part.clear();
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%') {
        int hi = i + 1 < raw.size() ? HexDigit(raw[i + 1]) : -1, lo = i + 2 < raw.size() ? HexDigit(raw[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          error = "bad %-escape in a key name";
          return false;
        }
        part += (char)(hi * 16 + lo);
        i += 2;
      } else {
        part += raw[i];
      }
    }
    if (first) {
      std::string root;
      for (const char* r : kRoots)
        if (SameFolded(part, r)) root = r;
      if (root.empty()) {
        error = "unknown root key";
        return false;
      }
      key = &tree[root];
      key->name = root;
    } else if (part.empty()) {
      error = "empty key name";
      return false;
    } else {
      if (parent && end == std::string_view::npos) *parent = key;
      key = &key->CreateSubkey(part);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

}  // namespace

void RegistryKey::ReadPending() {
  const std::shared_ptr<const std::string> text = std::move(m_text);
  m_text.reset();
  RegistryValue v;
  ReadValueLines(std::string_view(*text).substr(m_pendingAt, m_pendingLength), v,
                 [&](RegistryValue& read) { AppendUnindexed(std::move(read)); });
  IndexValues();
}

bool RegistryKey::AppendWrittenLines(std::string& out) const {
  if (!m_text || m_pendingLines == PendingLines::kOther) return false;
  const std::string_view lines = std::string_view(*m_text).substr(m_pendingAt, m_pendingLength);
  if (m_pendingLines == PendingLines::kWritten) {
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
  if (!m_text) {
    for (const RegistryValue& v : m_values) write(v);
    return;
  }
  // One value read after another into the same place: no block kept, none made but for a long name or data.
  RegistryValue v;
  ReadValueLines(std::string_view(*m_text).substr(m_pendingAt, m_pendingLength), v,
                 [&](const RegistryValue& read) { write(read); });
}

std::string FormatRegistryFile(const RegistryTree& tree) {
  std::string out =
      "# VXA registry: keys in brackets, their values below them. Written by the programs; edit only while none "
      "runs.\n";
  for (const auto& [name, root] : tree) AppendTree(out, name, root);
  return out;
}

bool ParseRegistryFile(std::string_view text, RegistryTree& tree, std::string& error) {
  return ParseRegistryFile(std::make_shared<const std::string>(text), tree, error);
}

// One pass over a registry file's text into a tree, a line at a time.
class RegistryFileReader {
public:
  RegistryFileReader(std::shared_ptr<const std::string> shared, RegistryTree& tree)
      : m_shared(std::move(shared)), m_text(*m_shared), m_tree(tree), m_mayWait(m_text.size() <= UINT32_MAX) {}
  // False with the reason of the first line that does not read ("line 3: ..."); the tree is empty then.
  bool Read(std::string& error);

private:
  // A key's run of value lines, checked and left in the text for later. Once the run names a value twice (or names
  // one with escapes, or many, where comparing the names would take long), it is read there and the rest of its
  // lines as they come, as the values of a key met a second time are.
  struct Run {
    RegistryKey* key = nullptr;
    size_t from = 0, to = 0;
    // Whether its lines follow one another in the writer's form, and the length of their ends ("\n" or "\r\n";
    // 0 until the first line's end is seen).
    bool asWritten = true;
    size_t lineEnd = 0;
    static constexpr size_t kFewNames = 16;
    std::string_view names[kFewNames];
    size_t nameCount = 0;
  };

  // Each answers false, with the reason in m_why, when the line does not read.
  bool ReadLine(std::string_view line);
  bool ReadKeyLine(std::string_view line);
  bool CheckRunLine(std::string_view line);
  bool ReadValueLine(std::string_view line);
  bool Fail(std::string why) {
    m_why = std::move(why);
    return false;
  }
  RegistryKey* WalkKeyPath(std::string_view inner, std::string& why);
  void StartRun(RegistryKey* key);
  // Leaves the run's lines to the key, read now or when asked for.
  void EndRun(bool readNow);
  // Whether a run line just checked, ending at `end`, follows the one before as the writer writes them.
  bool FollowsAsWritten(size_t at, size_t end);
  // Whether the run may go on waiting after a line naming `rawName`; the name is kept then.
  bool KeepsWaiting(std::string_view rawName);

  std::shared_ptr<const std::string> m_shared;
  std::string_view m_text;
  RegistryTree& m_tree;
  // Places in the text are kept in 32 bits.
  const bool m_mayWait;
  // The start of the line after the one being read.
  size_t m_pos = 0;
  RegistryKey* m_key = nullptr;
  std::string m_why;
  Run m_run;
  // Values read at once (a key's second run of lines, a run that cannot wait) are indexed once all are read: one
  // pass over a key's values, however many it has.
  std::vector<RegistryKey*> m_keysWithValues;
  // The file lists a key's subkeys one after another: the path of their parent is walked once for all of them.
  std::string_view m_lastParentPath;
  RegistryKey* m_lastParent = nullptr;
};

bool RegistryFileReader::Read(std::string& error) {
  m_tree.clear();
  // A byte-order mark, as some editors write, marks the UTF-8 the file is in anyway.
  size_t pos = m_text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (size_t lineNo = 1; pos < m_text.size(); ++lineNo) {
    const std::string_view line = NextLine(m_text, pos);
    if (IsBlankOrComment(line)) continue;
    m_pos = pos;
    if (!ReadLine(line)) {
      error = "line " + std::to_string(lineNo) + ": " + m_why;
      m_tree.clear();
      return false;
    }
  }
  EndRun(false);
  for (RegistryKey* k : m_keysWithValues) k->IndexValues();
  return true;
}

bool RegistryFileReader::ReadLine(std::string_view line) {
  if (line.front() == '[') return ReadKeyLine(line);
  if (!m_key) return Fail("value outside a key");
  return m_run.key ? CheckRunLine(line) : ReadValueLine(line);
}

bool RegistryFileReader::ReadKeyLine(std::string_view line) {
  EndRun(false);
  if (line.back() != ']' || line.size() < 3) return Fail("bad key line");
  m_key = WalkKeyPath(line.substr(1, line.size() - 2), m_why);
  if (!m_why.empty()) return false;
  if (m_mayWait && !m_key->HasValues()) {
    StartRun(m_key);
  } else if (m_key->HasValues()) {
    // Met again: what it holds is read, and the new lines join it.
    m_key->Values();
    m_keysWithValues.push_back(m_key);
  }
  return true;
}

RegistryKey* RegistryFileReader::WalkKeyPath(std::string_view inner, std::string& why) {
  RegistryKey* key = nullptr;
  const size_t last = inner.rfind('\\');
  if (m_lastParent && last != std::string_view::npos && inner.substr(0, last) == m_lastParentPath) {
    key = m_lastParent;
    ParseKeyPath(inner.substr(last + 1), m_tree, key, why, nullptr, true);
    return key;
  }
  m_lastParent = nullptr;
  if (ParseKeyPath(inner, m_tree, key, why, &m_lastParent) && m_lastParent) m_lastParentPath = inner.substr(0, last);
  else m_lastParent = nullptr;
  return key;
}

void RegistryFileReader::StartRun(RegistryKey* key) {
  m_run.key = key;
  m_run.from = m_run.to = m_pos;
  m_run.asWritten = true;
  m_run.lineEnd = 0;
  m_run.nameCount = 0;
}

bool RegistryFileReader::CheckRunLine(std::string_view line) {
  Parser p;
  p.s = line;
  if (!p.Value(nullptr)) return Fail(std::move(p.error));
  const size_t at = (size_t)(line.data() - m_text.data()), end = at + line.size();
  m_run.asWritten = m_run.asWritten && p.asWritten && FollowsAsWritten(at, end);
  m_run.to = end;
  if (!KeepsWaiting(p.rawName)) EndRun(true);
  return true;
}

bool RegistryFileReader::FollowsAsWritten(size_t at, size_t end) {
  // Right after the line before (or the key's line), untrimmed and without a blank or comment between.
  if (at != (m_run.to == m_run.from ? m_run.from : m_run.to + m_run.lineEnd)) return false;
  if (end == m_text.size()) return true;
  // Ended as the run's first line is.
  const size_t lineEnd = m_text[end] == '\n' ? 1 : m_text.compare(end, 2, "\r\n") == 0 ? 2 : 0;
  if (m_run.lineEnd == 0) m_run.lineEnd = lineEnd;
  return lineEnd != 0 && lineEnd == m_run.lineEnd;
}

bool RegistryFileReader::KeepsWaiting(std::string_view rawName) {
  bool wait = m_run.nameCount < Run::kFewNames && rawName.find('\\') == std::string_view::npos;
  for (size_t n = 0; n < m_run.nameCount && wait; ++n) wait = !SameFolded(m_run.names[n], rawName);
  if (wait) m_run.names[m_run.nameCount++] = rawName;
  return wait;
}

bool RegistryFileReader::ReadValueLine(std::string_view line) {
  Parser p;
  p.s = line;
  RegistryValue v;
  if (!p.Value(&v)) return Fail(std::move(p.error));
  if (!m_key->HasValues()) m_keysWithValues.push_back(m_key);
  m_key->AppendUnindexed(std::move(v));
  return true;
}

void RegistryFileReader::EndRun(bool readNow) {
  RegistryKey* key = std::exchange(m_run.key, nullptr);
  if (!key || m_run.to <= m_run.from) return;
  key->m_text = m_shared;
  key->m_pendingAt = (uint32_t)m_run.from;
  key->m_pendingLength = (uint32_t)(m_run.to - m_run.from);
  key->m_pendingLines = !m_run.asWritten    ? PendingLines::kOther
                        : m_run.lineEnd == 2 ? PendingLines::kWrittenCrlf
                                             : PendingLines::kWritten;
  if (readNow) {
    key->ReadPending();
    m_keysWithValues.push_back(key);
  }
}

bool ParseRegistryFile(std::shared_ptr<const std::string> shared, RegistryTree& tree, std::string& error) {
  return RegistryFileReader(std::move(shared), tree).Read(error);
}

// ---- the shared file ----

std::string UserConfigDirectory() { return shell::ConfigHome() + "/vxa"; }

std::string DefaultRegistryFile() {
  if (const char* file = std::getenv("VXA_REGISTRY_FILE"); file && *file) return file;
  return UserConfigDirectory() + "/registry";
}

namespace {

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Holds the exclusive lock that orders the writes of all processes.
class FileLock {
public:
  explicit FileLock(const std::string& path) {
    if (!shell::MakeUserFolder(DirectoryOf(path))) return;
    m_fd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    while (flock(m_fd, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(m_fd);
        m_fd = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (m_fd >= 0) close(m_fd);
  }
  bool Held() const { return m_fd >= 0; }
  // Hands the held lock's descriptor to the caller, who closes it to unlock.
  int Release() { return std::exchange(m_fd, -1); }

private:
  int m_fd = -1;
};

bool ReadWhole(int fd, std::string& out, size_t expected) {
  // The size known beforehand: one block for the whole text instead of one per doubling, each touched afresh.
  out.reserve(expected + 1);
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, (size_t)n);
  }
}

// The text without the parts that do not read: the lines before the first key when they do not, and each key's
// section (its line and the lines up to the next key's) that does not read on its own; `parts` gets a line for
// each part left out.
std::string KeptSections(std::string_view text, std::vector<std::string>& parts) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::string kept;
  size_t sectionFrom = 0, sectionLine = 1, lineNo = 0;
  auto endSection = [&](size_t to) {
    const std::string_view section = text.substr(sectionFrom, to - sectionFrom);
    RegistryTree scratch;
    std::string why;
    if (ParseRegistryFile(section, scratch, why)) {
      kept += section;
    } else {
      size_t from = 0;
      const std::string_view first = NextLine(section, from);
      // The reason names the line within the section: it is made the file's.
      const size_t colon = why.find(':');
      const size_t within = colon != std::string::npos ? std::strtoul(why.c_str() + 5, nullptr, 10) : 1;
      parts.push_back("line " + std::to_string(sectionLine + within - 1) +
                      (first.front() == '[' ? " " + std::string(first) : std::string()) +
                      (colon != std::string::npos ? why.substr(colon) : ": " + why));
    }
    sectionFrom = to;
    sectionLine = lineNo;
  };
  for (size_t pos = 0; pos < text.size();) {
    const size_t at = pos;
    ++lineNo;
    const std::string_view line = NextLine(text, pos);
    if (!line.empty() && line.front() == '[' && at > sectionFrom) endSection(at);
  }
  ++lineNo;
  endSection(text.size());
  return kept;
}

// Removes the temporary files beside the registry file whose process has ended: a process ended between writing
// and renaming one leaves it (a file as large as the registry's) behind.
void RemoveDeadTemporaries(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* dir = opendir(DirectoryOf(path).c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() || name.size() > prefix.size() + 9 || name.substr(0, prefix.size()) != prefix)
      continue;
    const std::string_view digits = name.substr(prefix.size());
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const pid_t pid = (pid_t)std::strtol(std::string(digits).c_str(), nullptr, 10);
    // A process alive (or not ours to ask) may be writing it.
    if (pid <= 0 || kill(pid, 0) == 0 || errno != ESRCH) continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

std::string AsideName(const std::string& path) {
  time_t now = time(nullptr);
  tm t;
  localtime_r(&now, &t);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  struct stat st;
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore* store = new RegistryStore;
  return *store;
}

void RegistryStore::SetFile(const std::string& path) {
  std::lock_guard lock(m_mutex);
  m_path = path.empty() ? DefaultRegistryFile() : path;
  m_resolved = true;
  m_loaded = false;
  m_blocked = false;
  m_tempsSwept = false;
  m_tree.clear();
  ++m_generation;
}

std::string RegistryStore::File() {
  std::lock_guard lock(m_mutex);
  Resolve();
  return m_path;
}

void RegistryStore::Resolve() {
  if (m_resolved) return;
  m_path = DefaultRegistryFile();
  m_resolved = true;
}

RegistryStore::Stamp RegistryStore::StampOf() const {
  Stamp s;
  struct stat st;
  if (stat(m_path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

void RegistryStore::ReloadIfChanged(bool locked) {
  // A blocked file is tried again only once it has changed, so its complaint is not repeated on every call.
  if (!m_loaded || StampOf() != m_stamp) {
    Load(locked);
  }
}

void RegistryStore::Load(bool locked) {
  if (!m_tempsSwept) {
    m_tempsSwept = true;
    RemoveDeadTemporaries(m_path);
  }
  ++m_generation;
  m_loaded = true;
  m_blocked = false;
  m_tree.clear();
  m_stamp = Stamp();
  int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) {
      std::fprintf(stderr, "vxa: cannot read the registry file %s (%s); settings will not be saved\n",
                   m_path.c_str(), std::strerror(errno));
      m_blocked = true;
      m_stamp = StampOf();
    }
    return;
  }
  std::string text;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && ReadWhole(fd, text, st.st_size > 0 ? (size_t)st.st_size : 0);
  close(fd);
  if (!ok) {
    std::fprintf(stderr, "vxa: cannot read the registry file %s; settings will not be saved\n", m_path.c_str());
    m_blocked = true;
    m_stamp = StampOf();
    return;
  }
  std::string error;
  // The tree keeps the text of the keys whose values are not asked for yet.
  auto shared = std::make_shared<const std::string>(std::move(text));
  if (ParseRegistryFile(shared, m_tree, error)) {
    m_stamp.exists = true;
    m_stamp.dev = st.st_dev;
    m_stamp.ino = st.st_ino;
    m_stamp.size = st.st_size;
    m_stamp.mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    return;
  }
  if (!locked) {
    // Moving a damaged file aside must not race with another process's write: look again under the lock.
    FileLock fileLock(m_path);
    Load(true);
    return;
  }
  SetDamageAside(*shared, error);
}

void RegistryStore::SetDamageAside(const std::string& text, const std::string& error) {
  SetAside report{m_path, AsideName(m_path), {}};
  const std::string kept = KeptSections(text, report.parts);
  std::string ignored;
  if (!ParseRegistryFile(kept, m_tree, ignored)) m_tree.clear();
  if (rename(m_path.c_str(), report.movedTo.c_str()) != 0) {
    std::fprintf(stderr,
                 "vxa: the registry file %s is damaged (%s) and could not be moved aside (%s); its damaged parts are "
                 "left out and nothing will be saved\n",
                 m_path.c_str(), error.c_str(), std::strerror(errno));
    NoteFailure(m_path, std::string("the file is damaged and could not be moved aside: ") + std::strerror(errno));
    report.movedTo.clear();
    m_blocked = true;
    m_stamp = StampOf();
  } else {
    std::fprintf(stderr, "vxa: the registry file %s is damaged (%s); it was moved to %s and its %zu damaged part(s) "
                 "left out\n", m_path.c_str(), error.c_str(), report.movedTo.c_str(), report.parts.size());
    // What was kept becomes the file, so that the next start reads it whole.
    std::string why;
    if (!Save(why)) NoteFailure(m_path, why);
  }
  m_setAside = std::move(report);
  m_setAsideNew = true;
}

bool RegistryStore::Save(std::string& error) {
  std::string text = FormatRegistryFile(m_tree);
  std::string temp = m_path + ".tmp-" + std::to_string(getpid());
  unlink(temp.c_str());
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bool ok = fchmod(fd, 0600) == 0;
  for (size_t done = 0; ok && done < text.size();) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += (size_t)n;
  }
  if (ok) ok = fsync(fd) == 0;
  if (!ok) error = std::strerror(errno);
  if (close(fd) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && rename(temp.c_str(), m_path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) {
    unlink(temp.c_str());
    return false;
  }
  m_stamp = StampOf();
  return true;
}

void RegistryStore::Read(const std::function<void(RegistryTree&)>& read) {
  std::lock_guard lock(m_mutex);
  Resolve();
  // Inside a batch the file's lock is held already: a second hold from this process would wait for itself.
  ReloadIfChanged(m_batchLock >= 0);
  read(m_tree);
}

LONG RegistryStore::Write(const std::function<LONG(RegistryTree&, bool& changed)>& change) {
  std::lock_guard lock(m_mutex);
  Resolve();
  // A batch already holds the file's lock; otherwise every change takes it for itself.
  const bool batched = m_batchLock >= 0;
  std::optional<FileLock> fileLock;
  if (!batched) {
    fileLock.emplace(m_path);
    if (!fileLock->Held()) {
      std::fprintf(stderr, "vxa: cannot lock the registry file %s.lock (%s)\n", m_path.c_str(), std::strerror(errno));
      // The user knows the settings file, not its lock: the file is named, with the lock's reason.
      NoteFailure(m_path, std::strerror(errno));
      return ERROR_CANTWRITE;
    }
  }
  ReloadIfChanged(true);
  if (m_blocked) {
    NoteFailure(m_path, "the file could not be read, so it is not overwritten");
    return ERROR_CANTWRITE;
  }
  bool changed = false;
  ++m_generation;
  LONG rc = change(m_tree, changed);
  if (rc != ERROR_SUCCESS || !changed) return rc;
  if (batched) {
    m_batchChanged = true;
    return ERROR_SUCCESS;
  }
  return SaveOrRestore() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

bool RegistryStore::SaveOrRestore() {
  std::string error;
  if (Save(error)) return true;
  std::fprintf(stderr, "vxa: cannot write the registry file %s (%s)\n", m_path.c_str(), error.c_str());
  NoteFailure(m_path, error);
  // The changes are dropped: the file, still locked and unchanged, is what the tree held before them. Read again
  // rather than copied before each change, which cost a whole copy of a large tree per value written.
  Load(true);
  return false;
}

RegistryStore::Batch::Batch() { Instance().BeginBatch(); }
RegistryStore::Batch::~Batch() {
  if (!m_ended) Instance().EndBatch();
}

bool RegistryStore::Batch::End() {
  if (m_ended) return true;
  m_ended = true;
  return Instance().EndBatch();
}

void RegistryStore::BeginBatch() {
  m_mutex.lock();
  if (m_batchDepth++ > 0) return;
  Resolve();
  FileLock fileLock(m_path);
  // Without the lock each change tries for it, and reports its failure, as outside a batch.
  m_batchLock = fileLock.Release();
  m_batchChanged = false;
}

bool RegistryStore::EndBatch() {
  bool saved = true;
  if (--m_batchDepth == 0 && m_batchLock >= 0) {
    if (m_batchChanged) saved = SaveOrRestore();
    close(m_batchLock);
    m_batchLock = -1;
    m_batchChanged = false;
  }
  m_mutex.unlock();
  return saved;
}

void RegistryStore::NoteFailure(const std::string& file, const std::string& reason) {
  if (file == m_failedFile && reason == m_failedReason) return;
  m_failedFile = file;
  m_failedReason = reason;
  m_failureNew = true;
}

bool RegistryStore::TakeWriteFailure(std::string& file, std::string& reason) {
  std::lock_guard lock(m_mutex);
  if (!m_failureNew) return false;
  m_failureNew = false;
  file = m_failedFile;
  reason = m_failedReason;
  return true;
}

bool RegistryStore::TakeSetAside(SetAside& setAside) {
  std::lock_guard lock(m_mutex);
  if (!m_setAsideNew) return false;
  m_setAsideNew = false;
  setAside = m_setAside;
  return true;
}

std::string RegistryStore::TakeLastWriteFailure() {
  std::lock_guard lock(m_mutex);
  m_failureNew = false;
  return m_failedReason;
}

int64_t RegistryStore::FileTime() {
  std::lock_guard lock(m_mutex);
  Resolve();
  return m_stamp.exists ? m_stamp.mtimeNs / 1000000000 : 0;
}

}  // namespace platform
