// A headless frame with a menu resource and a bitmap-menu plug-in that sees its messages first, as the toolkit's
// frames route them, and a bitmap manager holding the sample strip's first four images.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/menus/bmp_menu_plugin.h"

namespace bmptest {

constexpr UINT kMenuId = 20810;
constexpr UINT kUndo = 41000, kCut = 41001, kCopy = 41002, kPaste = 41003, kClear = 41010, kChecked = 41011,
               kRadio = 41012, kSelectAll = 41013, kDeep = 41020;
constexpr UINT kForeign = 41030, kBitmapItem = 41031, kSysClose = 0xF060;
// Positions in the Edit popup.
enum { kPosUndo, kPosCut, kPosSeparator, kPosCopy, kPosPaste, kPosClear, kPosChecked, kPosRadio, kPosSelectAll,
       kPosMore, kPosBitmap, kPosForeign, kPosSysClose, kItemCount };

// The frame routes every message to the plug-in first and answers for it when it is handled; WM_INITMENUPOPUP goes
// to the framework first and then to the plug-in.
class PlugFrame : public CFrameWnd {
public:
  SECBmpMenuPlugIn* m_pPlugIn = nullptr;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

class BitmapMenuTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
  // The Edit popup of the frame's menu.
  HMENU Edit() const;
  MENUITEMINFO ItemInfo(HMENU menu, int pos) const;
  // Opens the Edit popup; each step runs in its own pass of the menu loop; the last answers.
  UINT Track(HMENU menu);
  void DestroyPlugIn();

  PlugFrame* frame = nullptr;
  SECBmpMenuPlugIn* plugIn = nullptr;
  HBITMAP itemBitmap = nullptr;
};

std::string SnapshotPath(const std::string& name);

}  // namespace bmptest
