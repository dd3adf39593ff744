// A headless MDI frame of the framework with a menu bar docked at the top and the menu-bar feature plugged in,
// routing messages (and PreTranslateMessage) to the feature first as the toolkit's frames do. A pump that gives
// every message to PreTranslateMessage first, as the application's loop does.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/menus/menu_bar.h"
#include "toolkit/frames/menus/menu_bar_feature.h"

namespace menubartest {

constexpr UINT kFrameMenuId = 20700, kOtherMenuId = 20701, kBarId = 59500;
constexpr UINT kNew = 42000, kOpen = 42001, kUndo = 42010, kCut = 42011, kZoom = 42020, kSort = 42030,
               kMore = 42031, kDeep = 42032;

class BarFrame : public CMDIFrameWnd {
public:
  SECMenuBarFeature* m_pFeature = nullptr;
  std::vector<int> notes;         // the bar's tool-bar notifications, in order
  std::vector<UINT> keys;         // WM_KEYDOWN that reached the frame
  std::vector<UINT> commands;     // WM_COMMAND ids
  std::vector<UINT> sysCommands;  // WM_SYSCOMMAND that reached the frame (SC_CLOSE is only noted)
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class SECMenuBarTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // Retrieves and dispatches until idle, PreTranslateMessage first.
  void Pump();
  void Press(std::initializer_list<UINT> keys);
  HMENU MakeMenu(bool withData);
  CRect ButtonScreenRect(int index) const;
  int ButtonOf(const char* text) const;
  std::vector<platform::headless::ModalEvent> Popups() const;

  BarFrame* frame = nullptr;
  SECMDIMenuBar* bar = nullptr;
  SECMenuBarFeature* feature = nullptr;
};

// The highlighted item of the popup being tracked, or -1.
int HilitedItem();
std::string SnapshotPath(const std::string& name);

}  // namespace menubartest
