// Moving across the eight drop-downs of a menu bar with the Right key against opening the same popup eight times
// with TrackPopupMenu alone. Each popup is painted once before the next step.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/menus/menu_bar.h"
#include "toolkit/frames/menus/menu_bar_feature.h"

namespace {

constexpr UINT kMenuId = 20700, kFirstId = 43000;
constexpr int kMenus = 8;

// Messages reach the feature first, WM_INITMENUPOPUP after the framework, as the toolkit's frames route them.
class Frame : public CMDIFrameWnd {
public:
  // Null until the scene has plugged the feature in; messages that arrive while the frame is being
  // created go to the framework alone.
  SECMenuBarFeature* m_pFeature = nullptr;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    LRESULT result = 0;
    if (m_pFeature && message != WM_INITMENUPOPUP) {
      m_pFeature->OnWndMsg(message, wParam, lParam, &result);
      // The feature's return value is ignored: its m_bHandled flag decides whether the message
      // stops here, and only then is its result passed on.
      if (m_pFeature->m_bHandled) {
        if (pResult) *pResult = result;
        return TRUE;
      }
    }
    const BOOL done = CMDIFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
    // The feature's result is dropped here, and the caller gets the framework's answer.
    if (m_pFeature && message == WM_INITMENUPOPUP) m_pFeature->OnWndMsg(message, wParam, lParam, &result);
    return done;
  }
};

struct Scene {
  Frame* frame = new Frame;
  SECMenuBar* bar = new SECMenuBar;
  // Takes the bar's pointer in its initializer, so it must stay declared after bar.
  SECMenuBarFeature feature{bar};
  Scene() {
    platform::UseHeadlessBackend(1024, 768);
    // Nothing handles these command ids, and with automatic enabling on, the framework would grey
    // the items as each popup opens.
    frame->m_bAutoMenuEnable = FALSE;
    frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    bar->m_bAutoDelete = TRUE;
    bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 59500);
    HMENU menu = ::CreateMenu();
    for (int m = 0; m < kMenus; ++m) {
      HMENU popup = ::CreatePopupMenu();
      // Each popup gets a block of 100 ids, so its 12 items never meet the next block: item 11 of
      // menu 7 is 43000 + 700 + 11 = 43711.
      for (UINT i = 0; i < 12; ++i)
        ::AppendMenu(popup, MF_STRING, kFirstId + 100 * m + i, ("&Command " + std::to_string(i)).c_str());
      ::AppendMenu(menu, MF_POPUP, (UINT_PTR)popup, ("Menu &" + std::to_string(m)).c_str());
    }
    bar->AddMenu(kMenuId, menu);
    bar->SetMenuFromTable(kMenuId, kMenuId);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    feature.PlugInTo(frame);
    // Set after PlugInTo, so that the feature is attached to the frame before messages are routed
    // to it.
    frame->m_pFeature = &feature;
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Paints the popup, then presses the key (or closes the menu without one).
void ScriptStep(UINT key) {
  // The key is captured by value because the handler runs later, inside the popup's modal loop,
  // when this function has returned.
  platform::headless::ScriptModal("PopupMenu", [key](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
    ::UpdateWindow(e.hwnd);
    if (key) platform::headless::PressKey(key);
    // With a key, the popup is left unanswered and its loop goes on to take the key press; with 0
    // it ends, and the zero result means no command was picked.
    answered = key == 0;
    return 0;
  });
}

void BM_TrackPopupMenuAlone(benchmark::State& state) {
  Scene& s = TheScene();
  // All eight popups hold the same twelve labels, so opening the first one eight times is
  // comparable work to walking through them all.
  HMENU popup = ::GetSubMenu(s.bar->GetBarMenu(), 0);
  for (auto _ : state)
    for (int i = 0; i < kMenus; ++i) {
      // Queued first, because TrackPopupMenu doesn't return until the popup is closed.
      ScriptStep(0);
      ::TrackPopupMenu(popup, TPM_RETURNCMD, 20, 40, 0, s.frame->m_hWnd, nullptr);
    }
}

void BM_MenuBarRightKey(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    // The whole walk is scripted before the first popup opens: steps 0 to 6 press Right and step 7
    // closes, which makes eight popups and seven moves.
    for (int i = 0; i < kMenus; ++i) ScriptStep(i + 1 < kMenus ? VK_RIGHT : 0);
    s.bar->OpenMenuButton(0);
    platform::headless::PumpUntilIdle();
  }
}

BENCHMARK(BM_TrackPopupMenuAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuBarRightKey)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(
      argc, argv, {{"eight drop-downs by Right / eight popups alone", "BM_MenuBarRightKey", "BM_TrackPopupMenuAlone", 2.0}});
}
