// vxa-save-connection <name> <host> <user> <password>: saves a connection as the connection dialog does, in the
// user's registry file, unless one of that name exists (a user's own connection is never overwritten).
#include <cstdio>
#include <cstring>

#include "acdclient/ui/connection_dialog.h"
#include "platform/registry/registry_store.h"

int main(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    std::printf(
        "Usage: vxa-save-connection <name> <host> <user> <password>\n"
        "Saves a connection for vxa's connection dialog under a name, unless one of that name is saved already.\n"
        "\n"
        "Arguments:\n"
        "  <name>                     the name the dialog lists it under (not empty, without \"\\\")\n"
        "  <host>                     the database server's name or address\n"
        "  <user>, <password>         the database user the program connects as\n"
        "\n"
        "Environment:\n"
        "  VXA_REGISTRY_FILE          the file of saved connections and settings (default: the user's\n"
        "                             configuration folder)\n");
    return 0;
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: vxa-save-connection <name> <host> <user> <password>\n");
    return 2;
  }
  CString name = argv[1];
  if (name.IsEmpty() || name.Find('\\') >= 0) {
    std::fprintf(stderr, "vxa-save-connection: a name must not be empty or hold \"\\\"\n");
    return 2;
  }
  // The look and the save under one hold of the file: a connection that another process saves meanwhile is kept.
  platform::RegistryStore::Batch batch;
  if (CConnectionDialog::ConnectionExists(name)) {
    std::printf("Saved connection \"%s\" kept as it is.\n", argv[1]);
    return 0;
  }
  const BOOL written = CConnectionDialog::WriteConnection(name, argv[2], argv[3], argv[4]);
  if (!batch.End() || !written) {
    std::fprintf(stderr, "vxa-save-connection: the registry file cannot be written\n");
    return 1;
  }
  std::printf("Saved connection \"%s\" for %s.\n", argv[1], argv[2]);
  return 0;
}
