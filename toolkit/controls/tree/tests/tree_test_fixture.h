// A tree view in a parent that records every notification and reflects them as the framework does, on the headless
// screen with the test font.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/text/font.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "toolkit/controls/tree/tree_view.h"

namespace tree_test {

struct Notice {
  UINT code;
  UINT action;
  HTREEITEM oldItem;
  HTREEITEM newItem;
  UINT newState;
  POINT ptDrag{};
  bool hasText = false;  // label-edit notices: the record's text, when there is one
  std::string text{};
  UINT mask = 0;
};

// Records the notifications it gets, answers some of them, then lets the framework reflect them to the view.
class RecordingParent : public CWnd {
 public:
  std::vector<Notice> notices;
  LRESULT expandingAnswer = 0;
  LRESULT selChangingAnswer = 0;
  LRESULT endEditAnswer = 1;

  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    Notice n{hdr->code, 0, nullptr, nullptr, 0};
    if (hdr->code <= TVN_SELCHANGINGA && hdr->code >= TVN_DELETEITEMA && hdr->code != TVN_GETDISPINFOA &&
        hdr->code != TVN_SETDISPINFOA) {
      auto* nm = reinterpret_cast<NMTREEVIEW*>(lParam);
      n = Notice{hdr->code, nm->action, nm->itemOld.hItem, nm->itemNew.hItem, nm->itemNew.state, nm->ptDrag};
    } else if (hdr->code == TVN_BEGINLABELEDITA || hdr->code == TVN_ENDLABELEDITA) {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(lParam);
      n.newItem = di->item.hItem;
      n.mask = di->item.mask;
      n.hasText = di->item.pszText != nullptr;
      if (n.hasText) n.text = di->item.pszText;
    }
    notices.push_back(n);
    BOOL handled = CWnd::OnNotify(wParam, lParam, pResult);
    if (hdr->code == TVN_ITEMEXPANDINGA) *pResult = expandingAnswer, handled = TRUE;
    if (hdr->code == TVN_SELCHANGINGA) *pResult = selChangingAnswer, handled = TRUE;
    if (hdr->code == TVN_ENDLABELEDITA) *pResult = endEditAnswer, handled = TRUE;
    return handled;
  }
  // The last notice of a code (an empty one when there is none).
  Notice Last(UINT code) const {
    for (auto it = notices.rbegin(); it != notices.rend(); ++it)
      if (it->code == code) return *it;
    return Notice{0, 0, nullptr, nullptr, 0};
  }
  int Count(UINT code) const {
    int k = 0;
    for (const Notice& n : notices) k += n.code == code;
    return k;
  }
  // The tree notifications in order (the list engine's own, such as its row deletions, left out).
  // The registered end-of-edit message: (control id, item) of each.
  std::vector<std::pair<WPARAM, LPARAM>> endEditMessages;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == SECTreeBaseV::GetEndLabelEditMessage()) endEditMessages.emplace_back(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> v;
    for (const Notice& n : notices)
      if (n.code <= TVN_FIRST && n.code > TVN_FIRST - 100) v.push_back(n.code);
    return v;
  }
};

// A 16 x 16 image list of solid squares in the given colours.
inline void MakeImages(CImageList& list, std::initializer_list<COLORREF> colours) {
  list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4);
  CClientDC screen(nullptr);
  for (COLORREF c : colours) {
    CBitmap bm;
    bm.CreateCompatibleBitmap(&screen, 16, 16);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(CRect(0, 0, 16, 16), c);
    mem.SelectObject(old);
    list.Add(&bm, RGB(255, 0, 255));
  }
}

inline std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

class TreeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::ResetInputState();
    platform::UseTestFont(true);
    platform::ResetBeepCount();
    parent.CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 20, 20, 400, 320, nullptr, nullptr);
  }
  void TearDown() override {
    if (view && ::IsWindow(hwndView)) view->DestroyWindow();  // the view deletes itself
    parent.DestroyWindow();
    platform::DisableVirtualClock();
    platform::UseTestFont(false);
  }
  // A dynamically created view, as the shortcut bar makes the monitor's trees.
  template <class V = SECTreeView>
  V* MakeView(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect rc = CRect(0, 0, 240, 300),
              DWORD exStyle = 0) {
    auto* v = static_cast<V*>(V::CreateObject());
    EXPECT_NE(v, nullptr);
    EXPECT_TRUE(v->CreateEx(WS_CHILD | WS_VISIBLE | style, exStyle, rc, &parent, 59648));
    view = v;
    hwndView = v->GetSafeHwnd();
    Pump();
    return v;
  }
  static void Pump() { platform::headless::PumpUntilIdle(); }
  HTREEITEM Add(LPCTSTR text, HTREEITEM parentItem = TVI_ROOT, HTREEITEM after = TVI_LAST) {
    return view->InsertItem(text, parentItem, after);
  }
  std::vector<CString> RowTexts() const {
    std::vector<CString> v;
    for (int i = 0; i < view->GetItemCount(); ++i) v.push_back(view->GetItemText(view->HandleOf(view->NodeOfRow(i))));
    return v;
  }
  CRect LabelRect(HTREEITEM h) {
    CRect rc;
    view->GetSubItemRect(view->RowOf(view->NodeOf(h)), 0, &rc, LVIR_LABEL);
    return rc;
  }
  CRect ButtonRect(HTREEITEM h) {
    int row = view->RowOf(view->NodeOf(h));
    CRect bounds, button;
    view->GetSubItemRect(row, 0, &bounds, LVIR_BOUNDS);
    view->GetButtonRect(button, row, bounds);
    return button;
  }

  RecordingParent parent;
  SECTreeBaseV* view = nullptr;
  HWND hwndView = nullptr;
};

}  // namespace tree_test
