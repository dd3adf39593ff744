// The application's end: while its main window closes the process is about to end, and the system takes the whole
// address space back at once. Stores of millions of small blocks (a large grid's cells, a site's records) that go in
// that close are then kept rather than freed block by block, which at a large site was most of the time File > Exit
// took. Everything else in the close runs as ever: settings are written, sessions ended, threads joined.
#pragma once

namespace platform {

// True from the moment the application's main window has agreed to close until its close returns; readable from any
// thread.
bool AppEnding();

// Keeps p, which the caller would have freed, reachable until the process ends (a leak checker sees it kept, not
// lost). For use while AppEnding() holds.
void KeepUntilExit(const void* p);

// Marks the application's end for the scope's lifetime (the main frame's close).
class AppEndingScope {
public:
  AppEndingScope();
  ~AppEndingScope();
  AppEndingScope(const AppEndingScope&) = delete;
  AppEndingScope& operator=(const AppEndingScope&) = delete;
};

// Frees p with delete unless the application is ending, when it is kept instead.
template <class T>
void DeleteUnlessEnding(T* p) {
  if (!p) return;
  if (AppEnding())
    KeepUntilExit(p);
  else
    delete p;
}

}  // namespace platform
