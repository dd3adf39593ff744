// Recording stand-ins for the visual-style entry points, for tests of themed drawing: a ThemeRecorder installs them
// in the theme library state (visual styles on, common controls 6) and puts the state back when it goes; the calls
// are read from ThemeRecorder::Calls().
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/theme/theme_library.h"

namespace themetest {

struct DrawCall {
  std::u16string cls;  // the class list of the theme last opened
  int part, state;
  RECT rect;
  bool clipped;  // a clip rectangle was passed
  bool edge;     // DrawThemeEdge, not DrawThemeBackground
};

struct ThemeCalls {
  std::vector<std::u16string> opened;
  std::vector<DrawCall> drawn;
  int closed = 0;
  bool openFails = false;                 // set by a test: OpenThemeData answers null
  COLORREF color = RGB(1, 2, 3);          // what GetThemeColor answers
  std::vector<std::pair<int, int>> Parts() const {
    std::vector<std::pair<int, int>> out;
    for (const DrawCall& c : drawn) out.emplace_back(c.part, c.state);
    return out;
  }
};

inline int ThemeEntry(const char* name) {
  for (int i = 0; i < GX_THEME_ENTRY_COUNT; ++i)
    if (std::string(GxThemeEntryTable[i]) == name) return i;
  return -1;
}

class ThemeRecorder {
public:
  // The five entry points every themed drawing asks, and the extra ones named ("DrawThemeEdge", "GetThemeColor").
  explicit ThemeRecorder(std::initializer_list<const char*> extra = {}) : m_saved(*GxGetThemeLibraryState()) {
    GX_THEME_LIBRARY_STATE* st = GxGetThemeLibraryState();
    const std::pair<const char*, void*> fakes[] = {
        {"IsThemeActive", reinterpret_cast<void*>(&IsThemeActive)},
        {"IsAppThemed", reinterpret_cast<void*>(&IsAppThemed)},
        {"OpenThemeData", reinterpret_cast<void*>(&OpenThemeData)},
        {"CloseThemeData", reinterpret_cast<void*>(&CloseThemeData)},
        {"DrawThemeBackground", reinterpret_cast<void*>(&DrawThemeBackground)},
        {"DrawThemeEdge", reinterpret_cast<void*>(&DrawThemeEdge)},
        {"GetThemeColor", reinterpret_cast<void*>(&GetThemeColor)}};
    for (size_t i = 0; i < std::size(fakes); ++i) {
      bool wanted = i < 5;
      for (const char* name : extra) wanted |= std::string(name) == fakes[i].first;
      if (!wanted) continue;
      const int at = ThemeEntry(fakes[i].first);
      if (at < 0) {
        ADD_FAILURE() << "no theme entry " << fakes[i].first;
        continue;
      }
      st->m_pfn[at] = fakes[i].second;
    }
    st->m_bComCtl6 = TRUE;
    Calls() = ThemeCalls{};
  }
  ~ThemeRecorder() { *GxGetThemeLibraryState() = m_saved; }
  ThemeRecorder(const ThemeRecorder&) = delete;
  ThemeRecorder& operator=(const ThemeRecorder&) = delete;

  static ThemeCalls& Calls() {
    static ThemeCalls calls;
    return calls;
  }

private:
  static BOOL WINAPI IsThemeActive() { return TRUE; }
  static BOOL WINAPI IsAppThemed() { return TRUE; }
  static HTHEME WINAPI OpenThemeData(HWND, LPCWSTR cls) {
    Calls().opened.emplace_back(cls);
    return Calls().openFails ? nullptr : reinterpret_cast<HTHEME>(0x7E);
  }
  static HRESULT WINAPI CloseThemeData(HTHEME) {
    ++Calls().closed;
    return S_OK;
  }
  static std::u16string Open() { return Calls().opened.empty() ? std::u16string() : Calls().opened.back(); }
  static HRESULT WINAPI DrawThemeBackground(HTHEME, HDC, int part, int state, const RECT* rc, const RECT* clip) {
    Calls().drawn.push_back({Open(), part, state, *rc, clip != nullptr, false});
    return S_OK;
  }
  static HRESULT WINAPI DrawThemeEdge(HTHEME, HDC, int part, int state, const RECT* rc, UINT, UINT, RECT*) {
    Calls().drawn.push_back({Open(), part, state, *rc, false, true});
    return S_OK;
  }
  static HRESULT WINAPI GetThemeColor(HTHEME, int, int, int, COLORREF* c) {
    *c = Calls().color;
    return S_OK;
  }

  GX_THEME_LIBRARY_STATE m_saved;
};

}  // namespace themetest
