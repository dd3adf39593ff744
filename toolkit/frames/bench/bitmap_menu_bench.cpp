// Opening a 30-item popup as a bitmap menu (its items converted, measured and drawn by the plug-in, ten of them
// with images) against the same popup drawn plain by the menu layer. Each run builds the popup, tracks it until
// it is painted, and destroys it.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/menus/menu.h"
#include "platform/window/paint.h"
#include "toolkit/frames/menus/bmp_menu_plugin.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

constexpr UINT kFirstId = 42000;

// A window whose messages reach the plug-in first when it has one.
class Owner : public CWnd {
public:
  SECBmpMenuPlugIn* m_pPlugIn = nullptr;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (m_pPlugIn) {
      LRESULT result = 0;
      m_pPlugIn->OnWndMsg(message, wParam, lParam, &result);
      if (m_pPlugIn->m_bHandled) {
        if (pResult) *pResult = result;
        return TRUE;
      }
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
};

struct Scene {
  Owner plain, bitmap;
  SECBmpMenuPlugIn plugIn;
  Scene() {
    platform::UseHeadlessBackend();
    for (Owner* owner : {&plain, &bitmap})
      owner->CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    plugIn.PlugInTo(&bitmap);
    bitmap.m_pPlugIn = &plugIn;
    SECBmpMgr* mgr = plugIn.GetBmpMgr();
    auto* strip = new SECBmpMgr::BmpInfo;
    strip->m_lpszSmallResName = MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP4);
    strip->m_bSysColorMap = TRUE;
    strip->m_nImageCount = SEC_SAMPLE_STRIP_IMAGES;
    mgr->m_bmpInfo.Add(strip);
    for (UINT i = 0; i < SEC_SAMPLE_STRIP_IMAGES; i++) {
      auto* item = new SECBmpMgr::BmpItem;
      item->m_nImageIndex = i;
      mgr->m_itemMap.SetAt(kFirstId + 3 * i, item);
    }
    mgr->ReloadAll(FALSE);
  }
  ~Scene() { bitmap.m_pPlugIn = nullptr; }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

HMENU MakePopup() {
  HMENU menu = ::CreatePopupMenu();
  for (UINT i = 0; i < 30; i++) {
    std::string text = "&Command number " + std::to_string(i) + (i % 4 == 0 ? "\tCtrl+" + std::to_string(i) : "");
    ::AppendMenu(menu, MF_STRING | (i % 7 == 3 ? MF_GRAYED : 0) | (i % 5 == 1 ? MF_CHECKED : 0), kFirstId + i,
                 text.c_str());
  }
  return menu;
}

// Tracks the popup until it has been painted once.
void OpenOnce(HWND owner) {
  HMENU menu = MakePopup();
  platform::headless::ScriptModal("PopupMenu", [](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
    ::UpdateWindow(e.hwnd);
    answered = true;
    return 0;
  });
  ::TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr);
  ::DestroyMenu(menu);
}

void BM_PlainPopup(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) OpenOnce(s.plain.m_hWnd);
}

void BM_BitmapMenuPopup(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    OpenOnce(s.bitmap.m_hWnd);
    s.bitmap.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);  // the records of the destroyed popup go
  }
}

BENCHMARK(BM_PlainPopup)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BitmapMenuPopup)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"bitmap menu popup / plain popup", "BM_BitmapMenuPopup", "BM_PlainPopup", 2.0}});
}
