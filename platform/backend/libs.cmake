# SDL2 for the display backend; Xlib for its connection: the loop's wait on it, and its error handlers.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
target_link_libraries(platform PUBLIC PkgConfig::SDL2 PkgConfig::X11)
