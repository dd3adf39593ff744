// Where the control tests leave PNG snapshots for people to look at: build/snapshots/controls.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string ControlSnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "controls";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}
