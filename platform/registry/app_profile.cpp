/*
 * Reads and writes named values through one of two back ends, chosen at each call by whether a
 * maker key is set: the registry calls, or the private-profile calls on the file m_profileName.
 * The setters recompute m_profileName, so the getters and writers pass it on as it is. Registry
 * reads go through OpenSectionKey and QueryValue, writes of a value through GetSectionKey, and
 * each closes the key it opened, so no handle outlives a call. Binary data goes into a file as
 * letters.
 */
#include "platform/registry/app_profile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/registry/ini_file.h"
#include "platform/registry/registry_store.h"

namespace platform {

void AppProfile::SetAppName(LPCTSTR name) {
  m_appName = name ? name : "";
  UpdateProfileName();
}

void AppProfile::SetRegistryKey(LPCTSTR maker) {
  m_registryKey = maker ? maker : "";
  UpdateProfileName();
}

void AppProfile::UseIniFile(LPCTSTR path) {
  // Has to be emptied before UpdateProfileName runs, since a maker key wins there over a file
  // path.
  m_registryKey.Empty();
  m_iniFile = path ? path : "";
  UpdateProfileName();
}

// The order of the tests is the precedence: a maker key hides an m_iniFile set earlier, which
// stays stored and counts again if SetRegistryKey is later given null.
void AppProfile::UpdateProfileName() {
  if (UsesRegistry())
    m_profileName = m_appName;
  else if (!m_iniFile.IsEmpty())
    m_profileName = m_iniFile;
  else
    m_profileName = CString(UserConfigDirectory()) + "/" + m_appName + ".ini";
}

// Relative to HKEY_CURRENT_USER and without a trailing backslash: maker "Ostrel" and name "VXA"
// give Software\Ostrel\VXA, to which callers add a backslash and the section.
CString AppProfile::AppKeyPath() const { return "Software\\" + m_registryKey + "\\" + m_appName; }

HKEY AppProfile::GetAppRegistryKey() const {
  if (!UsesRegistry()) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, AppKeyPath(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

HKEY AppProfile::GetSectionKey(LPCTSTR section) const {
  if (!UsesRegistry() || !section) return nullptr;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, AppKeyPath() + "\\" + section, 0, nullptr, REG_OPTION_NON_VOLATILE,
                     KEY_READ | KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// Opens without creating, which keeps reads from adding keys. It does not test UsesRegistry
// itself, so the getters do that before calling it.
HKEY AppProfile::OpenSectionKey(LPCTSTR section) const {
  HKEY key = nullptr;
  if (!section || RegOpenKeyEx(HKEY_CURRENT_USER, AppKeyPath() + "\\" + section, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

namespace {

// A registry value's bytes and type; false when missing.
bool QueryValue(HKEY key, LPCTSTR entry, DWORD& type, std::vector<BYTE>& data) {
  DWORD size = 0;
  // The first query only asks for the size. A null key, as OpenSectionKey returns on failure, ends
  // here, so the getters need no test before calling.
  if (!key || RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
  data.resize(size);
  // By now size is what the second query delivered, so a value that shrank between the two is
  // trimmed to it.
  return RegQueryValueEx(key, entry, nullptr, &type, data.data(), &size) == ERROR_SUCCESS && (data.resize(size), true);
}

// Binary data in an initialization file: each byte as two letters 'A'..'P', low half first.
CString EncodeBinary(const BYTE* data, UINT bytes) {
  std::string text;
  for (UINT i = 0; i < bytes; ++i) {
    // 0x4B becomes 'L' (11) and then 'E' (4), so n bytes make 2n letters.
    text += (char)('A' + (data[i] & 0x0f));
    text += (char)('A' + (data[i] >> 4));
  }
  return CString(text);
}

// Undoes EncodeBinary: "LE" gives 11 | 4 << 4, which is 0x4B. On failure out may already hold the
// bytes decoded so far, so the caller must not use it.
bool DecodeBinary(const CString& text, std::vector<BYTE>& out) {
  const std::string& s = text.str();
  if (s.size() % 2) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    if (s[i] < 'A' || s[i] > 'P' || s[i + 1] < 'A' || s[i + 1] > 'P') return false;
    out.push_back((BYTE)((s[i] - 'A') | (s[i + 1] - 'A') << 4));
  }
  return true;
}

}  // namespace

UINT AppProfile::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) const {
  if (!UsesRegistry()) return GetPrivateProfileInt(section, entry, defaultValue, m_profileName);
  HKEY key = OpenSectionKey(section);
  DWORD type = 0;
  std::vector<BYTE> data;
  UINT result = (UINT)defaultValue;
  // Only a four-byte REG_DWORD counts; a number stored as text in the registry gives the default.
  if (QueryValue(key, entry, type, data) && type == REG_DWORD && data.size() == 4) std::memcpy(&result, data.data(), 4);
  if (key) RegCloseKey(key);
  return result;
}

CString AppProfile::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) const {
  if (!UsesRegistry()) {
    // Grow the buffer until the text fits: a text cut short answers size - 1, a list of names (null entry)
    // size - 2.
    std::vector<char> buf(256);
    for (;;) {
      DWORD n = GetPrivateProfileString(section, entry, defaultValue, buf.data(), (DWORD)buf.size(), m_profileName);
      // With 256 bytes an answer of 254 or 255 may be a cut one, so at most 253 is accepted;
      // otherwise the call is repeated with 1024, then 4096.
      if (n + 2 < buf.size()) return CString(buf.data(), (int)n);
      buf.resize(buf.size() * 4);
    }
  }
  HKEY key = OpenSectionKey(section);
  DWORD type = 0;
  std::vector<BYTE> data;
  CString result = defaultValue;
  if (QueryValue(key, entry, type, data) && (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // An empty value has no bytes at all, not even the terminating zero.
    const char* text = reinterpret_cast<const char*>(data.data());
    // The length stops at the first zero or, for a value stored without one, at the end of its
    // bytes.
    result = data.empty() ? CString() : CString(text, (int)strnlen(text, data.size()));
  }
  if (key) RegCloseKey(key);
  return result;
}

BOOL AppProfile::GetProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE* data, UINT* bytes) const {
  if (!data || !bytes) return FALSE;
  *data = nullptr;
  *bytes = 0;
  std::vector<BYTE> out;
  bool found = false;
  if (UsesRegistry()) {
    HKEY key = OpenSectionKey(section);
    DWORD type = 0;
    found = QueryValue(key, entry, type, out) && type == REG_BINARY;
    if (key) RegCloseKey(key);
  } else {
    CString text = GetProfileString(section, entry, nullptr);
    // An empty text counts as not found here, while a registry value of no bytes is found and
    // gives a zero-length array.
    found = !text.IsEmpty() && DecodeBinary(text, out);
  }
  if (!found) return FALSE;
  *bytes = (UINT)out.size();
  *data = new BYTE[out.size()];
  if (!out.empty()) std::memcpy(*data, out.data(), out.size());
  return TRUE;
}

BOOL AppProfile::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  if (!UsesRegistry()) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileString(section, entry, text, m_profileName);
  }
  // Tested before GetSectionKey, which would otherwise create the section for a write that is then
  // refused.
  if (!entry) return FALSE;
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  LONG rc = RegSetValueEx(key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL AppProfile::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  if (!UsesRegistry()) return WritePrivateProfileString(section, entry, value, m_profileName);
  if (!section) return FALSE;
  LONG rc;
  if (!entry) {
    HKEY app = nullptr;
    // Both deletions open the key rather than create it, so deleting from a missing application or
    // section returns FALSE and leaves no new key behind.
    if (RegOpenKeyEx(HKEY_CURRENT_USER, AppKeyPath(), 0, KEY_ALL_ACCESS, &app) != ERROR_SUCCESS) return FALSE;
    rc = RegDeleteKey(app, section);
    RegCloseKey(app);
  } else if (!value) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, AppKeyPath() + "\\" + section, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
      return FALSE;
    rc = RegDeleteValue(key, entry);
    RegCloseKey(key);
  } else {
    HKEY key = GetSectionKey(section);
    if (!key) return FALSE;
    // The terminating zero is stored and counted: "yes" takes 4 bytes.
    rc = RegSetValueEx(key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), (DWORD)std::strlen(value) + 1);
    RegCloseKey(key);
  }
  return rc == ERROR_SUCCESS;
}

BOOL AppProfile::WriteProfileBinary(LPCTSTR section, LPCTSTR entry, LPBYTE data, UINT bytes) {
  if (!data && bytes) return FALSE;
  if (!UsesRegistry()) return WritePrivateProfileString(section, entry, EncodeBinary(data, bytes), m_profileName);
  if (!entry) return FALSE;
  HKEY key = GetSectionKey(section);
  if (!key) return FALSE;
  LONG rc = RegSetValueEx(key, entry, 0, REG_BINARY, data, bytes);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

}  // namespace platform
