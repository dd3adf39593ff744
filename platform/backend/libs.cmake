# SDL2 for the display backend; Xlib to learn of a lost display connection.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(platform PUBLIC PkgConfig::SDL2 PkgConfig::X11)
