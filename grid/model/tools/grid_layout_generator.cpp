// Writes the shipped grid layout resource: grid_layout_generator <output file>.
#include <cstdio>
#include <vector>

#include "grid/model/tools/shipped_layout.h"

// Builds the layout's bytes in memory and writes them to the one path given; exits 2 on a wrong
// argument count and 1 when opening, writing or closing fails.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
    return 2;
  }
  std::vector<BYTE> bytes = GxStoreShippedLayout();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%zu bytes written to %s\n", bytes.size(), argv[1]);
  return 0;
}
