// Feeds arbitrary bytes to the profile readers as an initialization file or as the registry file: every list,
// value and number is read with buffers of small sizes, and a value written reads back. Input: one byte choosing
// the form and the buffer size, then the file. A damaged registry file is reported on the error output each time
// (scripts/fuzz closes it).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/app_profile.h"
#include "platform/registry/ini_file.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"

namespace {

const std::string& Dir() {
  // Kept to the end: the clean-up at exit still needs it.
  static const std::string* dir = [] {
    // In memory when the system offers it: every registry write is synced.
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    auto* d = new std::string(base / ("vxa-profile-fuzz-" + std::to_string(getpid())));
    std::filesystem::create_directories(*d);
    std::atexit([] { std::filesystem::remove_all(Dir()); });
    return d;
  }();
  return *dir;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Names of a double-zero list, with the buffer's own end as a guard.
std::vector<std::string> List(LPCTSTR section, const char* file, DWORD size) {
  std::vector<char> buf(size + 1, '#');
  DWORD n = GetPrivateProfileString(section, nullptr, "", buf.data(), size, file);
  if (buf[size] != '#' || (size && n >= size)) std::abort();
  std::vector<std::string> names;
  for (DWORD i = 0; i < n;) {
    std::string name(buf.data() + i);
    i += (DWORD)name.size() + 1;
    names.push_back(name);
  }
  return names;
}

void Ini(const uint8_t* data, size_t size, DWORD small) {
  const std::string file = Dir() + "/fuzz.ini";
  WriteFile(file, data, size);
  for (DWORD s = 0; s < 8; ++s) List(nullptr, file.c_str(), small + s);
  std::vector<std::string> sections = List(nullptr, file.c_str(), 1 << 16);
  for (size_t i = 0; i < sections.size() && i < 8; ++i) {
    const char* section = sections[i].c_str();
    List(section, file.c_str(), small);
    std::vector<std::string> keys = List(section, file.c_str(), 1 << 16);
    for (size_t k = 0; k < keys.size() && k < 8; ++k) {
      char value[64];
      GetPrivateProfileString(section, keys[k].c_str(), "x", value, 1 + small % sizeof value, file.c_str());
      GetPrivateProfileInt(section, keys[k].c_str(), 7, file.c_str());
    }
  }
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.UseIniFile(file.c_str());
  const char* section = sections.empty() ? "Settings" : sections[0].c_str();
  std::string key = "Key" + std::to_string(small);
  profile.GetProfileString(section, nullptr);
  profile.GetProfileString(nullptr, nullptr);
  LPBYTE bytes = nullptr;
  UINT count = 0;
  if (profile.GetProfileBinary(section, key.c_str(), &bytes, &count)) delete[] bytes;
  // A value written is found again, whatever the file held around it.
  if (profile.WriteProfileString(section, key.c_str(), "written") &&
      profile.GetProfileString(section, key.c_str()) != "written")
    std::abort();
}

void Registry(const uint8_t* data, size_t size, DWORD small) {
  const std::string file = Dir() + "/registry";
  std::filesystem::remove_all(Dir());
  std::filesystem::create_directories(Dir());
  WriteFile(file, data, size);
  platform::RegistryStore::Instance().SetFile(file);
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.SetRegistryKey("Ostrel");
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\VXA", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    char name[256];
    for (DWORD i = 0; i < 8; ++i) {
      DWORD length = 1 + small % sizeof name;
      if (RegEnumKeyEx(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      for (DWORD v = 0; v < 8; ++v) {
        HKEY section = profile.GetSectionKey(name);
        char entry[256];
        DWORD entryLength = sizeof entry, type = 0;
        LONG rc = RegEnumValue(section, v, entry, &entryLength, nullptr, &type, nullptr, nullptr);
        if (section) RegCloseKey(section);
        if (rc != ERROR_SUCCESS) break;
        profile.GetProfileString(name, entry, "default");
        profile.GetProfileInt(name, entry, 7);
        LPBYTE bytes = nullptr;
        UINT count = 0;
        if (profile.GetProfileBinary(name, entry, &bytes, &count)) delete[] bytes;
      }
    }
    RegCloseKey(key);
  }
  if (profile.WriteProfileString("Settings", "written", "yes") && profile.GetProfileString("Settings", "written") != "yes")
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const DWORD small = data[0] >> 1;
  if (data[0] & 1)
    Registry(data + 1, size - 1, small);
  else
    Ini(data + 1, size - 1, small);
  return 0;
}
