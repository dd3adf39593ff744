// Reading a PDF back in tests through poppler's command-line tools.
#pragma once
#include <cstdio>
#include <string>

namespace pdftest {

// The standard output of a shell command.
inline std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  ::pclose(p);
  return out;
}

// Page nPage of pdf rendered at the printer's resolution into png (a PNG file).
inline void RenderPage(const std::string& pdf, int nPage, const std::string& png) {
  const std::string base = png.substr(0, png.size() - 4);
  RunCommand("pdftoppm -png -r 150 -singlefile -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) + " '" +
             pdf + "' '" + base + "'");
}

}  // namespace pdftest
