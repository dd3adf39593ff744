// Where the grid tests write their PNG snapshots for people to look at: <build>/snapshots/grid/<name>.png.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string GridSnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "grid";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}
