# PDF output comes from Cairo's PDF surface; the desk's printers and their queues from the CUPS client library.
pkg_check_modules(CAIRO_PDF REQUIRED IMPORTED_TARGET cairo-pdf)
find_package(Cups REQUIRED)
target_link_libraries(platform PUBLIC PkgConfig::CAIRO_PDF PRIVATE Cups::Cups)
