/*
 * Helpers for tests that run against a live X display. Screen contents come from piping xwd and
 * decoding its dump into packed pixels, which a test can probe one at a time or save as PNG. Other
 * programs either run to their end through the shell or are forked beside the test. In the second
 * case the Child that Start fills owns both the process and its error file, so the file must be
 * read before the Child is destroyed.
 */
#include "platform/backend/tests/x_display.h"

#include <cairo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/base/color.h"

namespace xtest {

namespace {
uint32_t Be32(const unsigned char* p) { return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]; }

// Counts the zero bits below the mask's lowest set bit: 0xFF00 gives 8. A zero mask gives 0
// instead of looping forever.
int Shift(uint32_t mask) {
  int s = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++s;
  return s;
}
}  // namespace

COLORREF Screenshot::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
  uint32_t p = pixels[(size_t)y * width + x];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

bool Screenshot::WritePng(const std::string& path) const {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Cairo picks the row stride, so each row is addressed through it. An RGB24 pixel is a native
  // 32-bit word with red in bits 16 to 23, the layout already stored here.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) ((uint32_t*)(data + (size_t)y * stride))[x] = pixels[(size_t)y * width + x];
  cairo_surface_mark_dirty(s);
  bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(s);
  return ok;
}

// xwd's file: a big-endian header, the window name, the colour map, then the pixels (ZPixmap, 24 or 32 bits).
bool TakeScreenshot(Screenshot* out) {
  FILE* f = popen("xwd -root -silent", "r");
  if (!f) return false;
  std::vector<unsigned char> d;
  unsigned char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
  // The last header field read below, number 19, ends at byte 80, so this minimum keeps every
  // header read inside the data.
  if (pclose(f) != 0 || d.size() < 100) return false;
  auto field = [&](int i) { return Be32(&d[(size_t)i * 4]); };
  uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5), byteOrder = field(7);
  uint32_t bpp = field(11), bytesPerLine = field(12), red = field(14), green = field(15), blue = field(16);
  uint32_t ncolors = field(19);
  if (format != 2 || (bpp != 32 && bpp != 24)) return false;
  size_t start = headerSize + (size_t)ncolors * 12;
  if (d.size() < start + (size_t)bytesPerLine * height) return false;
  out->width = (int)width;
  out->height = (int)height;
  out->pixels.assign((size_t)width * height, 0);
  const int rs = Shift(red), gs = Shift(green), bs = Shift(blue);
  const int step = (int)bpp / 8;
  for (uint32_t y = 0; y < height; ++y) {
    const unsigned char* row = &d[start + (size_t)y * bytesPerLine];
    for (uint32_t x = 0; x < width; ++x) {
      const unsigned char* p = row + (size_t)x * step;
      uint32_t v = 0;
      // A non-zero byteOrder means the most significant byte comes first. Otherwise the bytes are
      // taken from the end: 33 22 11 00 in the dump becomes 0x00112233.
      for (int i = 0; i < step; ++i) v |= (uint32_t)p[byteOrder ? i : step - 1 - i] << (8 * (step - 1 - i));
      uint32_t r = (v & red) >> rs, g = (v & green) >> gs, b = (v & blue) >> bs;
      out->pixels[(size_t)y * width + x] = r << 16 | g << 8 | b;
    }
  }
  return true;
}

// Gives -1 when the pipe cannot be opened, leaving *out untouched, or when the shell was ended by
// a signal.
int Run(const std::string& command, std::string* out) {
  FILE* f = popen(command.c_str(), "r");
  if (!f) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  int status = pclose(f);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// An env entry NAME=value sets a variable, a bare NAME removes it, and the rest is inherited.
// execv does not search PATH, so argv[0] must be a path. A failed exec still returns true here and
// shows up later as exit code 127.
bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env, Child* child) {
  char path[] = "/tmp/vxa-display-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return false;
  // Set before the fork, so the destructor removes the file even when no process starts.
  child->stderrPath = path;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    dup2(fd, 2);
    for (const std::string& e : env) {
      auto eq = e.find('=');
      if (eq == std::string::npos)
        unsetenv(e.c_str());
      else
        setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    // _exit keeps the forked copy from running the test's exit handlers or flushing its buffered
    // output a second time.
    _exit(127);
  }
  close(fd);
  child->pid = pid;
  return true;
}

bool Child::Wait(int ms, int* exitCode) {
  if (pid <= 0) return false;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) {
      // Once reaped, the number may pass to another process, so the destructor must not signal it.
      pid = -1;
      // Death by signal is reported as in a shell: SIGKILL, 9, gives 137.
      if (exitCode) *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return true;
    }
    // Checked after waitpid, so ms of 0 still polls once. A timeout leaves the process running,
    // and Wait can be called again.
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

Child::~Child() {
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (!stderrPath.empty()) unlink(stderrPath.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string SnapshotDir() {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::string dir = std::string(build ? build : ".") + "/snapshots";
  // mkdir makes one level at a time, hence two calls; one that already exists just fails, which is
  // ignored.
  mkdir(dir.c_str(), 0755);
  dir += "/backend";
  mkdir(dir.c_str(), 0755);
  return dir;
}

}  // namespace xtest
