# PDF output comes from Cairo's PDF surface.
pkg_check_modules(CAIRO_PDF REQUIRED IMPORTED_TARGET cairo-pdf)
target_link_libraries(platform PUBLIC PkgConfig::CAIRO_PDF)
