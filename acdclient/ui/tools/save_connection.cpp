// vxa_save_connection <name> <host> <user> <password>: saves a connection as the connection dialog does, in the
// user's registry file, unless one of that name exists (a user's own connection is never overwritten).
#include <cstdio>

#include "acdclient/ui/connection_dialog.h"
#include "platform/registry/registry_store.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: vxa_save_connection <name> <host> <user> <password>\n");
    return 2;
  }
  CString name = argv[1];
  if (name.IsEmpty() || name.Find('\\') >= 0) {
    std::fprintf(stderr, "vxa_save_connection: a name must not be empty or hold \"\\\"\n");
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
    std::fprintf(stderr, "vxa_save_connection: the registry file cannot be written\n");
    return 1;
  }
  std::printf("Saved connection \"%s\" for %s.\n", argv[1], argv[2]);
  return 0;
}
