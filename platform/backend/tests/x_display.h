// What display tests need of the X server they run on: screenshots of the root window (xwd), commands run to
// the end (xdotool, xclip) and programs started beside the test.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace xtest {

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  COLORREF At(int x, int y) const;
  bool WritePng(const std::string& path) const;
};

// The X screen as it is now; false when xwd failed or its output could not be read.
bool TakeScreenshot(Screenshot* out);

// Runs a shell command to its end; its exit code, with what it wrote to standard output in *out.
int Run(const std::string& command, std::string* out = nullptr);

// A program started in the background with its standard error going to a file.
struct Child {
  pid_t pid = -1;
  std::string stderrPath;
  // Waits up to ms for the end; true with the exit code when it ended (killing it otherwise when kill is set).
  bool Wait(int ms, int* exitCode);
  ~Child();
};
bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, Child* child);

// A file's whole text (what a child wrote to its error output); empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Where snapshots for people go.
std::string SnapshotDir();

}  // namespace xtest
