/*
 * Serves registry calls by path rather than by pointer: a handle is a number in a process-wide
 * table that stands for a root name, a list of subkey names and the access asked for. A call that
 * works on a key first copies that entry out under the table's lock, then walks the tree from the
 * root inside the store's Read or Write. Since no handle points into the tree, a key deleted
 * elsewhere is noticed at the next walk and answered with ERROR_KEY_DELETED. Changes tell the
 * store through `changed` whether anything was altered.
 */
#include "platform/registry/registry.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry_store.h"

namespace {

using platform::RegistryKey;
using platform::RegistryStore;
using platform::RegistryTree;
using platform::RegistryValue;

// The path is absolute from the root, so a handle outlives the one it was opened through. A key
// deleted and created again under the same path is reached again by its old handles.
struct OpenKey {
  std::string root;
  std::vector<std::string> path;
  REGSAM access = KEY_ALL_ACCESS;
};

struct KeyTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, OpenKey> keys;
  uintptr_t next = 0x10000;
};

// Allocated once and never destroyed, so calls made while static objects are torn down still find
// the table.
KeyTable& Keys() {
  static KeyTable* table = new KeyTable;
  return *table;
}

const char* RootName(HKEY key) {
  if (key == HKEY_CURRENT_USER) return "HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return "HKEY_LOCAL_MACHINE";
  if (key == HKEY_CLASSES_ROOT) return "HKEY_CLASSES_ROOT";
  return nullptr;
}

// Answers a copy, so the table's lock is already released when the caller enters the store. Root
// keys have no table entry and get full access; a null, closed or unknown handle ends in
// ERROR_INVALID_HANDLE.
LONG Resolve(HKEY key, OpenKey& out) {
  if (const char* root = RootName(key)) {
    out = OpenKey{root, {}, KEY_ALL_ACCESS};
    return ERROR_SUCCESS;
  }
  KeyTable& t = Keys();
  std::lock_guard lock(t.mutex);
  auto it = t.keys.find(reinterpret_cast<uintptr_t>(key));
  if (it == t.keys.end()) return ERROR_INVALID_HANDLE;
  out = it->second;
  return ERROR_SUCCESS;
}

HKEY Register(OpenKey key) {
  KeyTable& t = Keys();
  std::lock_guard lock(t.mutex);
  // Numbers only count up and are not reused after a close, so a stale handle fails its lookup
  // instead of reaching another key.
  uintptr_t value = t.next;
  t.next += 8;
  t.keys.emplace(value, std::move(key));
  return reinterpret_cast<HKEY>(value);
}

// "A\B\" -> {A, B}; a null or empty path names the key itself.
LONG SplitPath(LPCTSTR subKey, std::vector<std::string>& parts) {
  if (!subKey) return ERROR_SUCCESS;
  std::string_view s(subKey);
  size_t start = 0;
  while (start < s.size()) {
    size_t end = s.find('\\', start);
    // An empty part, from a leading or doubled backslash, is refused. A trailing one passes: in
    // "A\B\" the part B ends at 3, start becomes 4, which is the size, and the loop is over.
    if (end == start) return ERROR_BAD_PATHNAME;
    if (end == std::string_view::npos) end = s.size();
    parts.emplace_back(s.substr(start, end - start));
    start = end + 1;
  }
  return ERROR_SUCCESS;
}

RegistryKey* Walk(RegistryTree& tree, const std::string& root, const std::vector<std::string>& path, size_t count) {
  // A root not in the file reads as empty (used under the store's lock only, and never given values).
  static RegistryKey empty;
  auto it = tree.find(root);
  RegistryKey* key = it == tree.end() ? &empty : &it->second;
  for (size_t i = 0; i < count && key; ++i) key = key->FindSubkey(path[i]);
  return key;
}

RegistryKey* Walk(RegistryTree& tree, const OpenKey& k) { return Walk(tree, k.root, k.path, k.path.size()); }

// The key behind an open handle, for a change; null when it was deleted.
RegistryKey* WalkForChange(RegistryTree& tree, const OpenKey& k) {
  // Unlike Walk, this adds a root the tree lacks, so that a first key can be created under it.
  // Subkeys are only looked up: a missing one ends the walk with null.
  RegistryKey& root = tree[k.root];
  root.name = k.root;
  RegistryKey* key = &root;
  for (size_t i = 0; i < k.path.size() && key; ++i) key = key->FindSubkey(k.path[i]);
  return key;
}

// Runs `f` on the key behind an open handle, to read it (which may read its values in from the file's text).
LONG ReadKey(HKEY key, const std::function<LONG(RegistryKey&)>& f) {
  OpenKey k;
  // ERROR_SUCCESS is zero, so this form returns on errors only.
  if (LONG rc = Resolve(key, k)) return rc;
  LONG rc = ERROR_SUCCESS;
  RegistryStore::Instance().Read([&](RegistryTree& tree) {
    RegistryKey* node = Walk(tree, k);
    rc = node ? f(*node) : ERROR_KEY_DELETED;
  });
  return rc;
}

// Runs `f` on the key behind an open handle for a change to its values.
LONG ChangeValues(HKEY key, const std::function<LONG(RegistryKey&, bool& changed)>& f) {
  OpenKey k;
  if (LONG rc = Resolve(key, k)) return rc;
  if (!(k.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return RegistryStore::Instance().Write([&](RegistryTree& tree, bool& changed) -> LONG {
    RegistryKey* node = WalkForChange(tree, k);
    return node ? f(*node, changed) : ERROR_KEY_DELETED;
  });
}

void FileTimeOfStore(PFILETIME ft) {
  if (!ft) return;
  // Turns seconds since 1970 into 100-nanosecond ticks since 1601, the two epochs being
  // 11644473600 seconds apart: a file time of 1 gives 116444736010000000. The time is the store's,
  // so all keys report the same one.
  uint64_t ticks = (uint64_t)(RegistryStore::Instance().FileTime() + 11644473600LL) * 10000000ULL;
  ft->dwLowDateTime = (DWORD)ticks;
  ft->dwHighDateTime = (DWORD)(ticks >> 32);
}

// Copies data by the size protocol of the query functions.
LONG CopyData(const std::vector<BYTE>& bytes, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  if (!size) return ERROR_SUCCESS;
  DWORD needed = (DWORD)bytes.size();
  if (data) {
    // A short buffer receives no data at all: 4 bytes asked for with *size 2 set *size to 4 and
    // copy nothing.
    if (*size < needed) {
      *size = needed;
      return ERROR_MORE_DATA;
    }
    if (needed) std::memcpy(data, bytes.data(), needed);
  }
  *size = needed;
  return ERROR_SUCCESS;
}

// The length counts the final zero on the way in but not on the way out: "abc" needs 4 and answers
// 3, so a caller in a loop must set it again before each call. A short buffer leaves it unchanged,
// unlike in CopyData.
LONG CopyName(const std::string& text, LPTSTR name, LPDWORD length) {
  if (!name || !length) return ERROR_INVALID_PARAMETER;
  if (*length < text.size() + 1) return ERROR_MORE_DATA;
  std::memcpy(name, text.c_str(), text.size() + 1);
  *length = (DWORD)text.size();
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyEx(HKEY key, LPCTSTR subKey, DWORD, LPTSTR, DWORD, REGSAM access, LPSECURITY_ATTRIBUTES, PHKEY result,
                    LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  OpenKey base;
  if (LONG rc = Resolve(key, base)) return rc;
  std::vector<std::string> parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  bool createdLast = false;
  LONG rc = RegistryStore::Instance().Write([&](RegistryTree& tree, bool& changed) -> LONG {
    RegistryKey* k = WalkForChange(tree, base);
    if (!k) return ERROR_KEY_DELETED;
    for (const std::string& part : parts) {
      // Missing keys along the way are created too. The flag is overwritten at each part, so it
      // ends up telling about the last one; with an empty path the loop does not run and the key
      // counts as existing.
      k = &k->CreateSubkey(part, &createdLast);
      changed = changed || createdLast;
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  OpenKey opened{base.root, base.path, access};
  opened.path.insert(opened.path.end(), parts.begin(), parts.end());
  *result = Register(std::move(opened));
  if (disposition) *disposition = createdLast ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegCreateKey(HKEY key, LPCTSTR subKey, PHKEY result) {
  return RegCreateKeyEx(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegOpenKeyEx(HKEY key, LPCTSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  OpenKey base;
  if (LONG rc = Resolve(key, base)) return rc;
  std::vector<std::string> parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  OpenKey opened{base.root, base.path, access};
  opened.path.insert(opened.path.end(), parts.begin(), parts.end());
  LONG rc = ERROR_SUCCESS;
  RegistryStore::Instance().Read([&](RegistryTree& tree) {
    // The base is checked first, to tell a handle whose key was deleted from a subkey that does
    // not exist.
    if (!Walk(tree, base))
      rc = ERROR_KEY_DELETED;
    else if (!Walk(tree, opened))
      rc = ERROR_FILE_NOT_FOUND;
  });
  if (rc != ERROR_SUCCESS) return rc;
  *result = Register(std::move(opened));
  return ERROR_SUCCESS;
}

LONG RegOpenKey(HKEY key, LPCTSTR subKey, PHKEY result) { return RegOpenKeyEx(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG RegCloseKey(HKEY key) {
  // Roots were never entered in the table, so closing one does nothing and it stays usable.
  if (RootName(key)) return ERROR_SUCCESS;
  KeyTable& t = Keys();
  std::lock_guard lock(t.mutex);
  return t.keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueEx(HKEY key, LPCTSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!data && size) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> bytes(data, data + size);
  std::string name = valueName ? valueName : "";
  return ChangeValues(key, [&](RegistryKey& node, bool& changed) -> LONG {
    RegistryValue* v = node.FindValue(name);
    if (!v) {
      node.SetValue(RegistryValue{name, type, bytes});
      changed = true;
    } else if (v->type != type || v->data != bytes) {
      v->type = type;
      v->data = bytes;
      changed = true;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueEx(HKEY key, LPCTSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  return ReadKey(key, [&](RegistryKey& node) -> LONG {
    const RegistryValue* v = node.FindValue(valueName ? valueName : "");
    if (!v) return ERROR_FILE_NOT_FOUND;
    // The type is answered even when the data then does not fit. A null name asks for the value
    // whose name is empty.
    if (type) *type = v->type;
    return CopyData(v->data, data, size);
  });
}

// Where the last enumeration of subkeys stood, so that a caller counting up through the indexes takes one step per
// call instead of walking from the first subkey each time. Used under the store's lock only.
struct EnumCursor {
  // The iterator may be used only while both node and generation match; after a change to the tree
  // it could point at an erased subkey.
  const RegistryKey* node = nullptr;
  uint64_t generation = 0;
  DWORD index = 0;
  std::map<std::string, RegistryKey>::const_iterator it;
};

LONG RegEnumKeyEx(HKEY key, DWORD index, LPTSTR name, LPDWORD nameLength, LPDWORD, LPTSTR keyClass,
                  LPDWORD classLength, PFILETIME lastWriteTime) {
  // One cursor serves all handles and threads. Enumerations of different keys that take turns
  // still answer correctly, but each switch starts again from the first subkey.
  static EnumCursor cursor;
  LONG rc = ReadKey(key, [&](RegistryKey& node) -> LONG {
    if (index >= node.subkeys.size()) return ERROR_NO_MORE_ITEMS;
    const uint64_t generation = RegistryStore::Instance().Generation();
    const DWORD count = (DWORD)node.subkeys.size();
    if (cursor.node != &node || cursor.generation != generation) {
      cursor.node = &node;
      cursor.generation = generation;
      cursor.index = 0;
      cursor.it = node.subkeys.begin();
    }
    // From the nearest of the first subkey, the last place and the end: a caller counting up or down, or asking
    // for the last subkey of many (a list shown from its end), takes a step or two.
    if (index < cursor.index && index < cursor.index - index) {
      cursor.index = 0;
      cursor.it = node.subkeys.begin();
    }
    // With the cursor at 10 of 100, index 95 is 5 steps from the end against 85 from the cursor,
    // so it walks back from the end. The index was checked against the size, so the walk never
    // stops on end() itself.
    if (count - index < (index > cursor.index ? index - cursor.index : cursor.index - index)) {
      cursor.index = count;
      cursor.it = node.subkeys.end();
    }
    std::advance(cursor.it, (long)index - (long)cursor.index);
    // Stored before the name is copied, so a repeat with a larger buffer after ERROR_MORE_DATA
    // takes no steps.
    cursor.index = index;
    return CopyName(cursor.it->second.name, name, nameLength);
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && classLength && *classLength > 0) keyClass[0] = '\0';
  if (classLength) *classLength = 0;
  FileTimeOfStore(lastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY key, DWORD index, LPTSTR name, DWORD nameLength) {
  return RegEnumKeyEx(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPTSTR name, LPDWORD nameLength, LPDWORD, LPDWORD type, LPBYTE data,
                  LPDWORD dataSize) {
  return ReadKey(key, [&](RegistryKey& node) -> LONG {
    if (index >= node.Values().size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& v = node.Values()[index];
    // A name that does not fit returns before type and data are touched; data that does not fit is
    // reported after the name and type were already written.
    if (LONG rc = CopyName(v.name, name, nameLength)) return rc;
    if (type) *type = v.type;
    return CopyData(v.data, data, dataSize);
  });
}

LONG RegDeleteValue(HKEY key, LPCTSTR valueName) {
  std::string name = valueName ? valueName : "";
  return ChangeValues(key, [&](RegistryKey& node, bool& changed) -> LONG {
    // A missing value leaves `changed` false.
    changed = node.DeleteValue(name);
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegDeleteKey(HKEY key, LPCTSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  OpenKey k;
  if (LONG rc = Resolve(key, k)) return rc;
  std::vector<std::string> parts;
  if (LONG rc = SplitPath(subKey, parts)) return rc;
  // An empty path is allowed and names the handle's own key, which is then deleted through its
  // parent.
  OpenKey target = k;
  target.path.insert(target.path.end(), parts.begin(), parts.end());
  if (target.path.empty()) return ERROR_ACCESS_DENIED;  // a root key cannot go
  return RegistryStore::Instance().Write([&](RegistryTree& tree, bool& changed) -> LONG {
    if (!WalkForChange(tree, k)) return ERROR_KEY_DELETED;
    OpenKey parentKey = target;
    parentKey.path.pop_back();
    RegistryKey* parent = WalkForChange(tree, parentKey);
    RegistryKey* victim = parent ? parent->FindSubkey(target.path.back()) : nullptr;
    if (!victim) return ERROR_FILE_NOT_FOUND;
    if (!victim->subkeys.empty()) return ERROR_ACCESS_DENIED;
    // The map is keyed by folded names, so the name must be folded to match. Handles still open on
    // the key stay in the table and answer ERROR_KEY_DELETED from now on.
    parent->subkeys.erase(platform::FoldRegistryName(target.path.back()));
    changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegQueryInfoKey(HKEY key, LPTSTR keyClass, LPDWORD classLength, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                     LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                     LPDWORD securityDescriptor, PFILETIME lastWriteTime) {
  LONG rc = ReadKey(key, [&](RegistryKey& node) -> LONG {
    DWORD maxSub = 0, maxName = 0, maxData = 0;
    // The longest names and data only when asked: the walk over a key of many subkeys takes long.
    if (maxSubKeyLength)
      for (const auto& [folded, sub] : node.subkeys) maxSub = std::max(maxSub, (DWORD)sub.name.size());
    // Values() may have to read the key's values in from the file's text, so it is called only if
    // a count or length of values is wanted.
    if (maxValueNameLength || maxValueLength)
      for (const RegistryValue& v : node.Values()) {
        maxName = std::max(maxName, (DWORD)v.name.size());
        maxData = std::max(maxData, (DWORD)v.data.size());
      }
    if (subKeys) *subKeys = (DWORD)node.subkeys.size();
    if (maxSubKeyLength) *maxSubKeyLength = maxSub;
    if (values) *values = (DWORD)node.Values().size();
    // Name lengths leave out the final zero, so a buffer for RegEnumValue needs one character
    // more; data lengths are plain byte counts.
    if (maxValueNameLength) *maxValueNameLength = maxName;
    if (maxValueLength) *maxValueLength = maxData;
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return rc;
  if (keyClass && classLength && *classLength > 0) keyClass[0] = '\0';
  if (classLength) *classLength = 0;
  if (maxClassLength) *maxClassLength = 0;
  if (securityDescriptor) *securityDescriptor = 0;
  FileTimeOfStore(lastWriteTime);
  return ERROR_SUCCESS;
}
