/*
 * Keeps one process-wide table of compiled-in resources and answers the Win32 and MFC lookup calls
 * from it. Static registrars fill the table; FindResourceEx turns type and name into a normalised
 * key and returns the entry's address as the HRSRC, which LoadResource and SizeofResource simply
 * read back. Strings live in a separate map by id, so FindResource does not see them. A mutex
 * guards registration and lookup, but reads through a returned handle or pointer take no lock.
 */
#include "platform/resources/resource.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>

#include "platform/base/module.h"
#include "platform/text/cstring.h"

namespace platform {
namespace {

struct Entry {
  const BYTE* data;
  DWORD size;
};

// "#<id>" for ids (and texts of the form "#123"), the upper-cased text otherwise.
std::string KeyOf(LPCTSTR id) {
  if (IS_INTRESOURCE(id)) return "#" + std::to_string((unsigned)(ULONG_PTR)id);
  std::string key = id;
  // Leading zeros and high bits vanish, so "#0123" gives "#123" and "#65537" gives "#1"; a lone
  // "#" or "#12a" stays a text.
  if (key.size() > 1 && key[0] == '#' && key.find_first_not_of("0123456789", 1) == std::string::npos)
    return "#" + std::to_string(std::strtoul(key.c_str() + 1, nullptr, 10) & 0xffff);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  return key;
}

struct Table {
  std::mutex mutex;
  // Entries never move, so an HRSRC (the entry's address) stays valid.
  std::map<std::pair<std::string, std::string>, Entry*> index;
  std::list<Entry> entries;
  std::map<UINT, std::string> strings;
};

// Built on first use, because registrars in other sources may run before this file's own globals
// are set up. It is never deleted, so pointers into it survive static destruction.
Table& Resources() {
  static Table* table = new Table;
  return *table;
}

// Stands in for the data of a zero-sized resource, so that LoadResource still answers non-null for
// it.
const BYTE kEmpty[1] = {0};

std::atomic<HINSTANCE> g_resourceHandle{nullptr};

}  // namespace

ResourceRegistrar::ResourceRegistrar(LPCTSTR type, LPCTSTR name, const void* data, size_t size) {
  Table& t = Resources();
  std::lock_guard lock(t.mutex);
  Entry*& slot = t.index[{KeyOf(type), KeyOf(name)}];
  // A repeated key reuses its entry, so an HRSRC found earlier then shows the new data and size.
  if (!slot) slot = &t.entries.emplace_back();
  slot->data = size ? static_cast<const BYTE*>(data) : kEmpty;
  slot->size = (DWORD)size;
}

ResourceRegistrar::ResourceRegistrar(std::initializer_list<StringResource> strings) {
  Table& t = Resources();
  std::lock_guard lock(t.mutex);
  for (const StringResource& s : strings) t.strings[s.id & 0xffff] = s.text ? s.text : "";
}

// The pointer outlives the lock and holds until the same id is registered again.
const char* FindStringResource(UINT id) {
  Table& t = Resources();
  std::lock_guard lock(t.mutex);
  auto it = t.strings.find(id & 0xffff);
  return it == t.strings.end() ? nullptr : it->second.c_str();
}

}  // namespace platform

// Name and type swap places between the two calls.
HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type) { return FindResourceEx(module, type, name, 0); }

HRSRC FindResourceEx(HMODULE, LPCTSTR type, LPCTSTR name, WORD) {
  if (!type || !name) {
    SetLastError(!type ? ERROR_RESOURCE_TYPE_NOT_FOUND : ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto& t = platform::Resources();
  std::lock_guard lock(t.mutex);
  auto it = t.index.find({platform::KeyOf(type), platform::KeyOf(name)});
  if (it == t.index.end()) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(it->second);
}

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return const_cast<BYTE*>(reinterpret_cast<platform::Entry*>(resource)->data);
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? reinterpret_cast<platform::Entry*>(resource)->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

int LoadString(HINSTANCE, UINT id, LPTSTR buffer, int size) {
  const char* text = platform::FindStringResource(id);
  if (!buffer || size < 0) return 0;
  if (size == 0) {
    *reinterpret_cast<LPCTSTR*>(buffer) = text;
    return text ? (int)std::strlen(text) : 0;
  }
  if (!text) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    buffer[0] = '\0';
    return 0;
  }
  size_t n = std::strlen(text);
  // With size 4, "abé" (4 bytes) is first cut to 3; text[3] is a continuation byte, so n drops to
  // 2 and "ab" remains.
  if (n > (size_t)size - 1) {
    n = (size_t)size - 1;
    // Do not cut a UTF-8 sequence: drop its continuation bytes and its lead byte.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return (int)n;
}

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandle(nullptr); }

HINSTANCE AfxGetResourceHandle() {
  HINSTANCE handle = platform::g_resourceHandle.load();
  // Null means none was set, so setting null restores the executable's handle.
  return handle ? handle : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resource) { platform::g_resourceHandle = resource; }

HINSTANCE AfxFindResourceHandle(LPCTSTR, LPCTSTR) { return AfxGetResourceHandle(); }

BOOL CString::LoadString(UINT id) {
  const char* text = platform::FindStringResource(id);
  if (!text) {
    Empty();
    return FALSE;
  }
  *this = text;
  return TRUE;
}
