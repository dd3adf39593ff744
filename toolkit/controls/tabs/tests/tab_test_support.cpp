/*
 * Builds three one-colour icons in memory as .ico bytes, registers them as resources for the tab
 * tests, and gives those tests a folder for snapshots.
 */
#include "tab_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/resources/resource.h"

namespace tabtest {

namespace {

void Put16(std::vector<BYTE>& v, unsigned x) {
  v.push_back(BYTE(x));
  v.push_back(BYTE(x >> 8));
}
void Put32(std::vector<BYTE>& v, unsigned x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// An .ico file with one 32-bit 16 x 16 image.
std::vector<BYTE> MakeIcon(COLORREF color) {
  std::vector<BYTE> v;
  // A 40-byte header, 1024 bytes of pixels and a 64-byte mask: 1128.
  const unsigned imageSize = 40 + 16 * 16 * 4 + 16 * 4;
  Put16(v, 0);
  Put16(v, 1);
  Put16(v, 1);
  v.insert(v.end(), {16, 16, 0, 0});
  Put16(v, 1);
  Put16(v, 32);
  Put32(v, imageSize);
  // The image follows the 6-byte file header and one 16-byte entry.
  Put32(v, 22);
  Put32(v, 40);
  Put32(v, 16);
  // The height counts colour and mask rows together, 16 + 16.
  Put32(v, 32);
  Put16(v, 1);
  Put16(v, 32);
  for (int i = 0; i < 6; ++i) Put32(v, 0);
  for (int row = 15; row >= 0; --row)
    for (int x = 0; x < 16; ++x) {
      const bool in = x >= 2 && x < 14 && row >= 2 && row < 14;
      v.insert(v.end(), {GetBValue(color), GetGValue(color), GetRValue(color), BYTE(in ? 255 : 0)});
    }
  // Each mask row is 2 bytes of bits padded to 4.
  v.insert(v.end(), 16 * 4, 0);
  return v;
}

}  // namespace

void RegisterIcons() {
  static const std::vector<BYTE> icons[3] = {MakeIcon(kIconColor164), MakeIcon(kIconColor165),
                                             MakeIcon(kIconColor166)};
  // These get pointers into icons, which is built first and so outlives them; being static, a
  // second call registers nothing more.
  static const platform::ResourceRegistrar registrars[3] = {
      {RT_GROUP_ICON, MAKEINTRESOURCE(164), icons[0].data(), icons[0].size()},
      {RT_GROUP_ICON, MAKEINTRESOURCE(165), icons[1].data(), icons[1].size()},
      {RT_GROUP_ICON, MAKEINTRESOURCE(166), icons[2].data(), icons[2].size()}};
  (void)registrars;
}

std::string SnapshotPath(const std::string& name) {
  // When unset, snapshots go under the current directory.
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

}  // namespace tabtest
