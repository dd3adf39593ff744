# Cairo for surfaces and drawing, Pango (with pangocairo and fontconfig) for text.
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo pangoft2 fontconfig)
target_link_libraries(platform PUBLIC PkgConfig::CAIRO PkgConfig::PANGOCAIRO)
# pixman (under Cairo) for solid fills straight into image memory.
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
target_link_libraries(platform PUBLIC PkgConfig::PIXMAN)
