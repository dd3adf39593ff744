#include "platform/registry/registry_file_form.h"

#include "platform/registry/registry_file_lines.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {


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
  if ((v.type == registry_lines::kRegSz || v.type == registry_lines::kRegExpandSz) && IsPlainText(v.data)) {
    if (v.type == registry_lines::kRegExpandSz) out += "expand:";
    AppendQuoted(out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
  } else if (v.type == registry_lines::kRegDword && v.data.size() == 4) {
    char buf[16];
    DWORD d = (DWORD)v.data[0] | (DWORD)v.data[1] << 8 | (DWORD)v.data[2] << 16 | (DWORD)v.data[3] << 24;
    std::snprintf(buf, sizeof buf, "dword:%08x", d);
    out += buf;
  } else {
    if (v.type == registry_lines::kRegBinary) {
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

}  // namespace

void ReadValueLines(std::string_view lines, RegistryValue& v, const std::function<void(RegistryValue&)>& use) {
  for (size_t pos = 0; pos < lines.size();) {
    std::string_view line = registry_lines::NextLine(lines, pos);
    if (registry_lines::IsBlankOrComment(line)) continue;
    registry_lines::Parser p;
    p.s = line;
    // Checked when the file was read.
    if (p.Value(&v)) use(v);
  }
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
      : m_shared(std::move(shared)), m_text(*m_shared), m_tree(tree), m_mayLeaveUnread(m_text.size() <= UINT32_MAX) {}
  // False with the reason of the first line that does not read ("line 3: ..."); the tree is empty then.
  bool Read(std::string& error);

private:
  // A key's run of value lines, checked and left unread in the text. Once the run names a value twice (or names one
  // with escapes, or many, where comparing the names would take long), it is read there and the rest of its lines
  // as they come, as the values of a key met a second time are.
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
  // Leaves the run's lines to the key, read now or unread until a value is asked for.
  void EndRun(bool readNow);
  // Whether a run line just checked, ending at `end`, follows the one before as the writer writes them.
  bool FollowsAsWritten(size_t at, size_t end);
  // Whether the run may stay unread after a line naming `rawName`; the name is kept then.
  bool StaysUnread(std::string_view rawName);

  std::shared_ptr<const std::string> m_shared;
  std::string_view m_text;
  RegistryTree& m_tree;
  // Places in the text are kept in 32 bits.
  const bool m_mayLeaveUnread;
  // The start of the line after the one being read.
  size_t m_pos = 0;
  RegistryKey* m_key = nullptr;
  std::string m_why;
  Run m_run;
  // Values read at once (a key's second run of lines, a run that cannot stay unread) are indexed once all are read:
  // one pass over a key's values, however many it has.
  std::vector<RegistryKey*> m_keysWithValues;
  // The file lists a key's subkeys one after another: the path of their parent is walked once for all of them, and
  // each is made near the one before.
  std::string_view m_lastParentPath;
  RegistryKey* m_lastParent = nullptr;
  std::map<std::string, RegistryKey>::iterator m_lastChild;
};

bool RegistryFileReader::Read(std::string& error) {
  m_tree.clear();
  // A byte-order mark, as some editors write, marks the UTF-8 the file is in anyway.
  size_t pos = m_text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  for (size_t lineNo = 1; pos < m_text.size(); ++lineNo) {
    const std::string_view line = registry_lines::NextLine(m_text, pos);
    if (registry_lines::IsBlankOrComment(line)) continue;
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
  if (m_mayLeaveUnread && !m_key->HasValues()) {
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
    const std::string_view name = inner.substr(last + 1);
    // A name without escapes is its own text: no copy to decode it into, and it goes near its sibling before.
    if (!name.empty() && name.find('%') == std::string_view::npos)
      return &m_lastParent->CreateSubkeyNear(name, m_lastChild);
    key = m_lastParent;
    registry_lines::ParseKeyPath(name, m_tree, key, why, nullptr, true);
    return key;
  }
  m_lastParent = nullptr;
  if (registry_lines::ParseKeyPath(inner, m_tree, key, why, &m_lastParent) && m_lastParent) {
    m_lastParentPath = inner.substr(0, last);
    m_lastChild = m_lastParent->subkeys.end();
  } else {
    m_lastParent = nullptr;
  }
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
  registry_lines::Parser p;
  p.s = line;
  if (!p.Value(nullptr)) return Fail(std::move(p.error));
  const size_t at = (size_t)(line.data() - m_text.data()), end = at + line.size();
  m_run.asWritten = m_run.asWritten && p.asWritten && FollowsAsWritten(at, end);
  m_run.to = end;
  if (!StaysUnread(p.rawName)) EndRun(true);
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

bool RegistryFileReader::StaysUnread(std::string_view rawName) {
  bool stays = m_run.nameCount < Run::kFewNames && rawName.find('\\') == std::string_view::npos;
  for (size_t n = 0; n < m_run.nameCount && stays; ++n) stays = !SameRegistryName(m_run.names[n], rawName);
  if (stays) m_run.names[m_run.nameCount++] = rawName;
  return stays;
}

bool RegistryFileReader::ReadValueLine(std::string_view line) {
  registry_lines::Parser p;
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
  key->LeaveUnread(m_shared, (uint32_t)m_run.from, (uint32_t)(m_run.to - m_run.from),
                   !m_run.asWritten      ? UnreadLines::kOther
                   : m_run.lineEnd == 2 ? UnreadLines::kAsWrittenCrlf
                                        : UnreadLines::kAsWritten);
  if (readNow) {
    key->Values();
    m_keysWithValues.push_back(key);
  }
}

bool ParseRegistryFile(std::shared_ptr<const std::string> shared, RegistryTree& tree, std::string& error) {
  return RegistryFileReader(std::move(shared), tree).Read(error);
}

std::string KeptRegistrySections(std::string_view text, std::vector<std::string>& parts) {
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
      const std::string_view first = registry_lines::NextLine(section, from);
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
    const std::string_view line = registry_lines::NextLine(text, pos);
    if (!line.empty() && line.front() == '[' && at > sectionFrom) endSection(at);
  }
  ++lineNo;
  endSection(text.size());
  return kept;
}

}  // namespace platform
