// Grids for the clipboard tests: the shipped layout on the headless screen, a helper per clipboard format, and
// the undo history's length.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"

// Owns the grids of one test. SetUp makes the 5 x 5 `grid`, further ones come from MakeGrid, and
// the pointers to them are valid until TearDown.
class ClipboardFixture : public GridWindowFixture {
protected:
  // The base class goes first because MakeGrid creates its windows under `parent`. The clipboard
  // is emptied last, so that no test sees what an earlier one copied.
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::headless::ResetModalScript();
    grid = MakeGrid(5, 5);
    PutClipboard(0, nullptr, 0);
  }
  // The windows are destroyed before their objects are freed, and both before the base class
  // cleans up.
  void TearDown() override {
    for (auto& g : grids) g->DestroyWindow();
    grids.clear();
    platform::headless::ResetModalScript();
    GridWindowFixture::TearDown();
  }
  // The undo limit and the counts are written straight into the param and its data before the
  // window exists, so sizing leaves no undo step and a new grid starts at 0. Control ids run from
  // 100 in order of creation.
  CGXGridWnd* MakeGrid(ROWCOL rows, ROWCOL cols) {
    auto g = std::make_unique<CGXGridWnd>();
    CGXGridParam* p = GxLoadLayoutResource("GRID_LAYOUT");
    EXPECT_NE(p, nullptr);
    g->AttachParam(p, TRUE);
    p->m_nUndoLimit = 100;  // the shipped layout keeps no undo history
    p->GetData()->StoreRowCount(rows);
    p->GetData()->StoreColCount(cols);
    EXPECT_TRUE(g->Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100 + (UINT)grids.size()));
    g->Initialize();
    // The vector holds pointers, so the address returned here stays valid when later grids make it
    // grow.
    grids.push_back(std::move(g));
    return grids.back().get();
  }
  static void Set(CGXGridCore* g, ROWCOL row, ROWCOL col, const char* text) {
    g->SetValueRange(CGXRange(row, col), text);
  }
  static std::string Value(CGXGridCore* g, ROWCOL row, ROWCOL col) {
    return std::string((LPCTSTR)g->GetStoredValueText(row, col));
  }
  // The selection, set as the range-selection feature would leave it.
  static void Select(CGXGridCore* g, std::initializer_list<CGXRange> ranges) {
    CGXRangeList* list = g->GetParam()->GetRangeList();
    list->DeleteAll();
    for (const CGXRange& r : ranges) list->AddTail(new CGXRange(r));
  }
  // Empties the clipboard and, with a format, puts a copy of the bytes under it.
  static void PutClipboard(UINT format, const void* bytes, size_t size) {
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    if (format) {
      // SetClipboardData needs a moveable block and takes ownership of it, which is why the block
      // is not freed here.
      HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, size);
      std::memcpy(::GlobalLock(h), bytes, size);
      ::GlobalUnlock(h);
      ::SetClipboardData(format, h);
    }
    ::CloseClipboard();
  }
  // The extra byte is the terminating NUL that CF_TEXT requires.
  static void PutText(const std::string& text) { PutClipboard(CF_TEXT, text.c_str(), text.size() + 1); }
  // The bytes under a format; empty when absent.
  static std::string ClipboardBytes(UINT format) {
    std::string bytes;
    if (!::OpenClipboard(nullptr)) return bytes;
    if (HANDLE h = ::GetClipboardData(format)) {
      // GlobalSize may exceed the size asked for, so bytes can follow the data; ClipboardText
      // therefore cuts at the first NUL.
      bytes.assign(static_cast<const char*>(::GlobalLock(h)), ::GlobalSize(h));
      ::GlobalUnlock(h);
    }
    ::CloseClipboard();
    return bytes;
  }
  static std::string ClipboardText() {
    std::string bytes = ClipboardBytes(CF_TEXT);
    return bytes.substr(0, bytes.find('\0'));
  }
  static INT_PTR UndoSteps(CGXGridCore* g) { return g->GetParam()->GetUndoList().GetCount(); }
  // Without a text it counts all message boxes. Reading does not empty the log, so counts add up
  // over a test.
  static int MessageBoxes(const char* text = nullptr) {
    int n = 0;
    for (const auto& e : platform::headless::ModalLog())
      if (e.kind == "MessageBox" && (!text || e.text == text)) n++;
    return n;
  }
  std::vector<std::unique_ptr<CGXGridWnd>> grids;
  CGXGridWnd* grid = nullptr;
};
