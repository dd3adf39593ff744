// vxa: the ACD monitor.
#include "acdclient/ui/acd_app.h"

int main(int argc, char** argv) {
  // The application object lives in the library; using it here keeps it in the program.
  if (argc > 0) theApp.m_pszExeName = argv[0];
  return platform::RunApplication(argc, argv);
}
