// Defaults for the sanitizer runtimes of every program built on the platform. This source is linked into each
// program whole (not picked from the library by reference), so every program gets the same suppressions.

// Fontconfig and Pango keep process-wide caches that are never freed, and so does D-Bus (opened by SDL for input
// methods); glibc's newlocale never frees the search list it builds from LOCPATH (named __argz_add_sep or
// argz_add_sep by the symbolizer of one compiler or the other). Only allocations made inside these libraries match.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpangoft2\nleak:libharfbuzz.so\nleak:libfreetype.so\nleak:libdbus-1.so\n"
         "leak:argz_add_sep\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

// Pango loads the font configuration on a thread of its own and syncs with it inside uninstrumented libraries,
// which ThreadSanitizer cannot see; our own calls into them are serialised by the font lock.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libfontconfig.so\nrace:libpangoft2\nrace:libglib-2.0.so\nrace:libcairo.so\nrace:libharfbuzz.so\n";
}
