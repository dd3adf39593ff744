// A second process for the registry tests: reads and writes the registry file named by VXA_REGISTRY_FILE.
//   registry_tool get <key> <value>            prints the REG_SZ text or the REG_DWORD number
//   registry_tool set <key> <value> <text>     writes a REG_SZ
//   registry_tool fill <key> <prefix> <count>  writes count REG_DWORD values <prefix>0.. one by one
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/registry/registry.h"

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::string cmd = argv[1];
  HKEY key = nullptr;
  if (cmd == "get") {
    if (RegOpenKeyEx(HKEY_CURRENT_USER, argv[2], 0, KEY_READ, &key) != ERROR_SUCCESS) return 3;
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(key, argv[3], nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return 4;
    std::string data(size, '\0');
    if (RegQueryValueEx(key, argv[3], nullptr, &type, (LPBYTE)data.data(), &size) != ERROR_SUCCESS) return 5;
    if (type == REG_DWORD) {
      DWORD d;
      std::memcpy(&d, data.data(), 4);
      std::printf("%u", d);
    } else {
      std::printf("%s", data.c_str());
    }
  } else if (cmd == "set" && argc == 5) {
    if (RegCreateKeyEx(HKEY_CURRENT_USER, argv[2], 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)) return 3;
    if (RegSetValueEx(key, argv[3], 0, REG_SZ, (const BYTE*)argv[4], (DWORD)std::strlen(argv[4]) + 1)) return 4;
  } else if (cmd == "fill" && argc == 5) {
    if (RegCreateKeyEx(HKEY_CURRENT_USER, argv[2], 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)) return 3;
    int count = std::atoi(argv[4]);
    for (DWORD i = 0; i < (DWORD)count; ++i) {
      std::string name = argv[3] + std::to_string(i);
      if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, (const BYTE*)&i, 4)) return 4;
    }
  } else {
    return 2;
  }
  RegCloseKey(key);
  return 0;
}
