// The framework's sample application as a program of its own, for the display smoke test: it starts as a program
// does, on the display the process chooses.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/framework/tests/sample_app.h"

int main() {
  sample::CSampleApp app;
  std::string registry = sample::TempDir() + "vxa-display-sample-" + std::to_string(getpid()) + ".reg";
  setenv("VXA_REGISTRY_FILE", registry.c_str(), 1);
  static char commandLine[] = "";
  app.m_lpCmdLine = commandLine;
  app.m_nCmdShow = SW_SHOWNORMAL;
  int code = app.InitApplication() && app.InitInstance() ? app.Run() : 1;
  std::remove(registry.c_str());
  return code;
}
