// vxa: the ACD monitor.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "acdclient/ui/acd_app.h"
#include "platform/window/display_backend.h"

namespace {

bool AsksForVersion(const char* arg) { return !std::strcmp(arg, "--version"); }

bool AsksForHelp(const char* arg) {
  return !std::strcmp(arg, "--help") || !std::strcmp(arg, "-h") || !std::strcmp(arg, "-?") || !std::strcmp(arg, "/?");
}

// The framework's switches that this program has no use for: it prints a page from File > Print, not from its
// command line, and registers nothing. Taken, they would leave a program running that does none of it.
bool IsFrameworkSwitch(const char* arg) {
  static const char* const switches[] = {"p", "pt", "dde", "Embedding", "Automation", "Register", "Regserver",
                                         "Unregister", "Unregserver"};
  if (arg[0] != '/') return false;
  for (const char* name : switches)
    if (!strcasecmp(arg + 1, name)) return true;
  return false;
}

void PrintUsage() {
  std::printf(
      "Usage: vxa [--version | --help]\n"
      "Watches the call distribution service of the telephone exchange through its database.\n"
      "\n"
      "Options:\n"
      "  --version                  print the program's name and version and exit\n"
      "  --help                     print this text and exit\n"
      "\n"
      "Environment:\n"
      "  VXA_DISPLAY=sdl|headless   the display backend; unset, the display in DISPLAY or WAYLAND_DISPLAY\n"
      "  VXA_SCALE=1..4             the screen's scale, over the desktop's own (GDK_SCALE, Xft.dpi ...)\n"
      "  VXA_REGISTRY_FILE          the file of saved connections and settings (default: the user's\n"
      "                             configuration folder)\n"
      "  VXA_USE_POSIX_LOCALE=1     dates, times and numbers in the form of the locale in LC_ALL, LC_TIME or\n"
      "                             LANG instead of English (United States)\n"
      "  MYSQL_TCP_PORT, MYSQL_UNIX_PORT  the database server's port and socket, over the option files'\n"
      "\n"
      "The manual page vxa(1) tells the files the program reads and writes, and how a site sets up TLS.\n");
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (AsksForHelp(argv[i])) {
      PrintUsage();
      return 0;
    }
    if (AsksForVersion(argv[i])) {
      std::printf("vxa %s\n", VXA_VERSION);
      return 0;
    }
  }
  for (int i = 1; i < argc; ++i)
    if ((argv[i][0] == '-' && argv[i][1]) || IsFrameworkSwitch(argv[i])) {
      std::fprintf(stderr, "vxa: %s is not an option of vxa (vxa --help lists them)\n", argv[i]);
      return 2;
    }
  // The window's class names the program whatever its file is called, so that the dock groups its windows with
  // the desktop entry: by the entry's StartupWMClass on X11, by the entry's name on Wayland.
  setenv("SDL_VIDEO_X11_WMCLASS", "vxa", 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", "org.ostrel.vxa", 0);
  // The program shows nothing without a display: headless runs only when asked for by name.
  const char* forced = std::getenv("VXA_DISPLAY");
  const platform::DisplayChoice& choice = platform::CurrentDisplayChoice();
  if (choice.backend != "sdl" && !(forced && !std::strcmp(forced, "headless"))) {
    std::fprintf(stderr,
                 "vxa: no display can be reached%s%s.\n"
                 "Run it on a desktop (DISPLAY or WAYLAND_DISPLAY set), or set VXA_DISPLAY=headless to run it "
                 "without a display.\n",
                 choice.message.empty() ? "" : ": ", choice.message.c_str());
    return 2;
  }
  // The application object lives in the library; using it here keeps it in the program.
  if (argc > 0) theApp.m_pszExeName = argv[0];
  return platform::RunApplication(argc, argv);
}
