/*
 * Parses a registry file's text in a single pass, filling the tree and stopping with a numbered
 * error at the first bad line. Value lines after a key's header are checked but not built: they
 * extend a run, a byte range of the shared text that endRun hands to the key. When a run cannot go
 * on, its values are read and later lines are appended one by one, to be indexed at the end. Key
 * pointers are kept across lines, so keys must not move as the tree grows.
 */
#include "platform/registry/bench/one_loop_reader.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/registry/registry_file_lines.h"

using namespace platform;
using namespace platform::registry_lines;

bool ParseRegistryFileInOneLoop(std::shared_ptr<const std::string> shared, RegistryTree& tree, std::string& error) {
  tree.clear();
  const std::string_view text = *shared;
  RegistryKey* key = nullptr;
  std::vector<RegistryKey*> keysWithValues;
  RegistryKey* runKey = nullptr;
  size_t runFrom = 0, runTo = 0;
  bool asWritten = true;
  constexpr size_t kFewNames = 16;
  std::string_view names[kFewNames];
  size_t nameCount = 0;
  auto endRun = [&](bool readNow) {
    if (!runKey) return;
    if (runTo > runFrom) {
      runKey->LeaveUnread(shared, (uint32_t)runFrom, (uint32_t)(runTo - runFrom),
                          asWritten ? UnreadLines::kAsWritten : UnreadLines::kOther);
      if (readNow) {
        runKey->Values();
        keysWithValues.push_back(runKey);
      }
    }
    runKey = nullptr;
  };
  // Runs are stored as 32-bit offsets, so in a longer text the values are built line by line.
  const bool mayLeaveUnread = text.size() <= UINT32_MAX;
  std::string_view lastParentPath;
  RegistryKey* lastParent = nullptr;
  size_t lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    std::string_view line = NextLine(text, pos);
    ++lineNo;
    if (IsBlankOrComment(line)) continue;
    std::string why;
    if (line.front() == '[') {
      endRun(false);
      if (line.back() != ']' || line.size() < 3) {
        why = "bad key line";
      } else {
        const std::string_view inner = line.substr(1, line.size() - 2);
        const size_t last = inner.rfind('\\');
        // Sibling keys in a row, such as ...\c0 and ...\c1, resolve only their last part, starting
        // from the remembered parent.
        if (lastParent && last != std::string_view::npos && inner.substr(0, last) == lastParentPath) {
          RegistryKey* parent = lastParent;
          ParseKeyPath(inner.substr(last + 1), tree, parent, why, nullptr, true);
          key = parent;
        } else {
          lastParent = nullptr;
          if (ParseKeyPath(inner, tree, key, why, &lastParent) && lastParent) lastParentPath = inner.substr(0, last);
          else lastParent = nullptr;
        }
        if (why.empty()) {
          if (mayLeaveUnread && !key->HasValues()) {
            runKey = key;
            runFrom = runTo = pos;
            nameCount = 0;
            asWritten = true;
          } else if (key->HasValues()) {
            // The key already appeared with values: its unread lines are read first, so that new
            // ones can be appended after them.
            key->Values();
            keysWithValues.push_back(key);
          }
        }
      }
    } else if (!key) {
      why = "value outside a key";
    } else if (runKey) {
      Parser p;
      p.s = line;
      if (p.Value(nullptr)) {
        const size_t at = (size_t)(line.data() - text.data()), end = at + line.size();
        // Lines must follow each other with exactly one '\n' between: after a line ending at 30
        // the next starts at 31, so a skipped comment clears the flag.
        asWritten = asWritten && at == (runTo == runFrom ? runFrom : runTo + 1) &&
                    (end == text.size() || text[end] == '\n') && p.asWritten;
        runTo = end;
        // A seventeenth name, a backslash in the name or a repeated name ends the run. The current
        // line is already inside it, as runTo was moved first.
        bool stays = nameCount < kFewNames && p.rawName.find('\\') == std::string_view::npos;
        for (size_t n = 0; n < nameCount && stays; ++n) stays = !SameRegistryName(names[n], p.rawName);
        if (stays) names[nameCount++] = p.rawName;
        else endRun(true);
      } else {
        why = p.error;
      }
    } else {
      Parser p;
      p.s = line;
      RegistryValue v;
      if (p.Value(&v)) {
        if (!key->HasValues()) keysWithValues.push_back(key);
        key->AppendUnindexed(std::move(v));
      } else {
        why = p.error;
      }
    }
    if (!why.empty()) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      tree.clear();
      return false;
    }
  }
  // No header follows the last key to close its run.
  endRun(false);
  for (RegistryKey* k : keysWithValues) k->IndexValues();
  return true;
}
