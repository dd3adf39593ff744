// vxa-save-connection [--password-stdin] <name> <host> <user>: saves a connection as the connection dialog does, in
// the user's registry file, unless one of that name exists (a user's own connection is never overwritten). The
// password comes from standard input or from a prompt that does not echo it, never from the arguments: every user of
// the desk can read a program's arguments in the process list.
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "acdclient/ui/connection_dialog.h"
#include "platform/registry/registry_store.h"

namespace {

const char kUsage[] = "usage: vxa-save-connection [--password-stdin] <name> <host> <user>\n";

void PrintHelp() {
  std::printf(
      "Usage: vxa-save-connection [--password-stdin] <name> <host> <user>\n"
      "Saves a connection for vxa's connection dialog under a name, unless one of that name is saved already.\n"
      "\n"
      "Arguments:\n"
      "  <name>                     the name the dialog lists it under (not empty, without \"\\\")\n"
      "  <host>                     the database server's name or address\n"
      "  <user>                     the database user the program connects as\n"
      "\n"
      "Options:\n"
      "  --password-stdin           read the user's password from the first line of standard input; without it\n"
      "                             the password is asked for on the terminal, not shown as it is typed\n"
      "  --help                     print this text\n"
      "  --                         ends the options: a name that starts with \"-\" follows it\n"
      "\n"
      "Environment:\n"
      "  VXA_REGISTRY_FILE          the file of saved connections and settings (default: the user's\n"
      "                             configuration folder)\n");
}

// One line of the stream, without its line end; false when the stream ends before any character.
bool ReadLine(FILE* in, std::string* line) {
  line->clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line->push_back((char)c);
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

// The terminal's settings while the password is typed without echo, put back however the prompt ends.
termios g_saved;
bool g_echoOff = false;

void RestoreEcho() {
  if (g_echoOff) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
  g_echoOff = false;
}

void OnSignal(int signal) {
  RestoreEcho();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// Asks for the password on the terminal, not echoing what is typed; false when it cannot be asked.
bool PromptPassword(const std::string& user, const std::string& host, std::string* password) {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &g_saved) != 0) return false;
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(s, OnSignal);
  termios quiet = g_saved;
  quiet.c_lflag &= ~(tcflag_t)ECHO;
  quiet.c_lflag |= ECHONL;
  // Echo goes off before the prompt shows: switching flushes what waits to be read, which must not be what was
  // typed after the prompt.
  g_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
  std::fprintf(stderr, "Password for %s at %s: ", user.c_str(), host.c_str());
  std::fflush(stderr);
  const bool read = ReadLine(stdin, password);
  RestoreEcho();
  if (!read) std::fputc('\n', stderr);
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  bool fromStdin = false;
  std::vector<std::string> args;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (options && (arg == "--help" || arg == "-h")) {
      PrintHelp();
      return 0;
    }
    if (options && arg == "--password-stdin") {
      fromStdin = true;
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      std::fprintf(stderr, "vxa-save-connection: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    } else {
      args.push_back(arg);
    }
  }
  if (args.size() == 4) {
    std::fprintf(stderr,
                 "vxa-save-connection: a password is not taken from the command line, where every user of the desk "
                 "can read it; give it on standard input with --password-stdin, or leave it out to be asked for it\n");
    return 2;
  }
  if (args.size() != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string& nameText = args[0];
  const std::string& host = args[1];
  const std::string& user = args[2];
  CString name = nameText.c_str();
  if (name.IsEmpty() || name.Find('\\') >= 0) {
    std::fprintf(stderr, "vxa-save-connection: a name must not be empty or hold \"\\\"\n");
    return 2;
  }
  std::string password;
  if (fromStdin) {
    if (!ReadLine(stdin, &password)) {
      std::fprintf(stderr, "vxa-save-connection: standard input ended before the password's line\n");
      return 2;
    }
  } else if (!PromptPassword(user, host, &password)) {
    std::fprintf(stderr,
                 "vxa-save-connection: no terminal to ask the password on; give it on standard input with "
                 "--password-stdin\n");
    return 2;
  }
  // The look and the save under one hold of the file: a connection that another process saves meanwhile is kept.
  platform::RegistryStore::Batch batch;
  if (CConnectionDialog::ConnectionExists(name)) {
    std::printf("Saved connection \"%s\" kept as it is.\n", nameText.c_str());
    return 0;
  }
  const BOOL written = CConnectionDialog::WriteConnection(name, host.c_str(), user.c_str(), password.c_str());
  if (!batch.End() || !written) {
    std::fprintf(stderr, "vxa-save-connection: the registry file cannot be written\n");
    return 1;
  }
  std::printf("Saved connection \"%s\" for %s.\n", nameText.c_str(), host.c_str());
  return 0;
}
