#include "grid/engine/cells/control.h"

#include <gtest/gtest.h>

#include <string>

#include "grid/controls/static_control.h"
#include "grid/engine/cells/child.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/properties.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/text/font.h"
#include "platform/object/exceptions.h"

namespace {

// A control that edits: it can be shown in its cell and keeps a typed text, as the edit controls do.
class CTypingControl : public CGXStatic {
public:
  explicit CTypingControl(CGXGridCore* pGrid) : CGXStatic(pGrid, 60001) {}
  void ShowInCell(BOOL bShow) override { shown = bShow; }
  BOOL IsShownInCell() override { return shown; }
  void SetModify(BOOL b) override { modified = b; }
  BOOL GetModify() override { return modified; }
  // The typed text counts only while the modified flag is set; otherwise the base class answers. A
  // test that fills typed must also set modified before anything reads the current text.
  void GetCurrentText(CString& s) override {
    if (modified) s = typed;
    else CGXStatic::GetCurrentText(s);
  }
  // Answers the whole typed text whatever the modified flag says, so the copy test needs no
  // SetModify.
  BOOL GetSelectedText(CString& s) override {
    s = typed;
    return TRUE;
  }
  BOOL shown = FALSE, modified = FALSE;
  CString typed;
};

class Control : public GridWindowFixture {
protected:
  // The order matters: the parameter object is attached before the window is created, and the row
  // and column counts are stored before cell (2, 2) gets a style.
  void SetUp() override {
    GridWindowFixture::SetUp();
    param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    param->GetData()->StoreRowCount(5);
    param->GetData()->StoreColCount(5);
    typing = new CTypingControl(&grid);
    grid.RegisterControl(60001, typing);
    CGXStyle s;
    s.SetControlId(60001);
    grid.SetStyleRange(CGXRange(2, 2), &s);
  }
  // The grid window is a child of the fixture's parent window, so it goes before the base class
  // tears down.
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  CGXGridWnd grid;
  CGXGridParam* param = nullptr;
  CTypingControl* typing = nullptr;
};

TEST_F(Control, ChoiceListItems) {
  CGXControl& c = *typing;
  CString item;
  // Each kind of line break must count once. If "\r\n" counted as two, item 2 of the first list
  // would be "b" instead of "c".
  for (const char* list : {"a\r\nb\r\nc", "a\nb\nc", "a\rb\rc"}) {
    EXPECT_TRUE(c.GetChoiceListItem(item, list, 2)) << list;
    EXPECT_EQ(item, "c");
    EXPECT_FALSE(c.GetChoiceListItem(item, list, 3));
    // Asking past the last item empties the string; the "c" of the call before must not remain.
    EXPECT_EQ(item, "");
  }
  EXPECT_FALSE(c.GetChoiceListItem(item, "a\nb", -1));

  // An index of -1 stands for no match, and the match text must then be empty. The comparison
  // ignores case, and an empty text finds nothing although every item begins with it.
  struct Case {
    const char* text;
    const char* list;
    BOOL exact;
    int index;
    const char* match;
  } cases[] = {
      {"ab", "Abc\nAB\nabd", FALSE, 1, "AB"},  // equal beats an earlier prefix
      {"ab", "Abc\nabd", FALSE, 0, "Abc"},      // else the first that begins with it
      {"ab", "Abc\nabd", TRUE, -1, ""},
      {"a", "xyz", TRUE, -1, ""},
      {"", "a\nb", FALSE, -1, ""},
  };
  for (const Case& k : cases) {
    // Starts with other text so that a miss is seen to clear it.
    CString match("junk");
    EXPECT_EQ(c.FindChoiceListItem(match, k.text, k.list, k.exact), k.index) << k.text << " in " << k.list;
    EXPECT_EQ(match, k.match) << k.text << " in " << k.list;
  }
}

TEST_F(Control, TextPathAndStoringTexts) {
  CString text("x");
  typing->GetCurrentText(text);
  EXPECT_EQ(text, "");  // inactive, nothing cached
  CGXStyle value;
  value.SetValue("12.5").SetFormat(0);
  grid.SetStyleRange(CGXRange(2, 2), &value);
  grid.StoreCurrentCell(2, 2);
  typing->SetupForCell(2, 2);
  typing->GetCurrentText(text);
  EXPECT_EQ(text, "12.5");
  CString shown;
  // The text passed in is formatted, not the style's own value "12.5".
  EXPECT_TRUE(typing->FormatValueText(shown, 2, 2, "3.25", value));
  EXPECT_EQ(shown, "3.25");  // format code 0: unchanged

  // MaxLength cuts the stored text.
  CGXStyle limit;
  limit.SetMaxLength(3);
  grid.SetStyleRange(CGXRange(2, 2), &limit);
  EXPECT_TRUE(typing->SetCellText(2, 2, "abcdef"));
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "abc");
  // Read-only protection refuses read-only cells and a read-only grid.
  param->m_bReadOnlyOption = TRUE;
  CGXStyle locked;
  locked.SetReadOnly(TRUE);
  grid.SetStyleRange(CGXRange(2, 2), &locked);
  EXPECT_FALSE(typing->SetCellText(2, 2, "zz"));
  // The refused store leaves the text that the length limit cut before.
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "abc");
  EXPECT_TRUE(typing->IsReadOnly());
}

TEST_F(Control, AReadOnlyChangeSetsTheEditedControlUpAgainInTheNewState) {
  param->m_bReadOnlyOption = TRUE;
  param->m_wCurrentCellOption |= 0x4;  // a control set up for its cell shows at once
  struct Case {
    // Both directions are run, since the control must be set up again when the grid is unlocked as
    // well as when it is locked.
    BOOL before, after;
  } cases[] = {{FALSE, TRUE}, {TRUE, FALSE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    grid.SetReadOnly(c.before);
    grid.StoreCurrentCell(2, 2);
    typing->SetupForCell(2, 2);
    ASSERT_TRUE(typing->shown);
    EXPECT_EQ(typing->IsReadOnly(), c.before);
    // A pending edit, which the new set-up has to discard.
    typing->typed = "edit";
    typing->SetModify(TRUE);
    EXPECT_TRUE(grid.SetReadOnlyEx(c.after));
    EXPECT_EQ(grid.IsReadOnly(), c.after);
    // Set up again for its cell: shown, the edit gone, the new state in its style and in the cell's.
    EXPECT_TRUE(typing->IsActiveAt(2, 2));
    EXPECT_TRUE(typing->shown);
    EXPECT_FALSE(typing->modified);
    EXPECT_EQ(typing->IsReadOnly(), c.after);
    const CGXStyle& style = grid.GetCellStyle(2, 2);
    // A style that does not include read-only counts as writable, so both getters are needed.
    EXPECT_EQ(style.GetIncludeReadOnly() && style.GetReadOnly(), c.after);
  }
  // Without an active control nothing is set up.
  typing->Deactivate();
  // Takes the current cell away too, so that SetReadOnlyEx finds nothing to set up again.
  grid.StoreCurrentCell(FALSE, 0, 0);
  EXPECT_TRUE(grid.SetReadOnlyEx(TRUE));
  EXPECT_FALSE(typing->IsActive());
  grid.SetReadOnly(FALSE);
}

TEST_F(Control, ValidationAgainstTheAttributeRange) {
  grid.StoreCurrentCell(2, 2);
  // Both limits belong to the range: 10 and 20 pass, 20.5 fails. A null limit is not set, so -5
  // passes below 20. Text that is no number fails, even "zero" between -10 and 10, while an empty
  // text passes.
  struct Case {
    const char* low;
    const char* high;
    const char* text;
    BOOL ok;
  } cases[] = {
      {"10", "20", "20", TRUE},   {"10", "20", "20.5", FALSE}, {"10", "20", "abc", FALSE},
      {"10", "20", "10", TRUE},   {nullptr, "20", "-5", TRUE},  {"-10", "10", "zero", FALSE},
      {"10", "20", "", TRUE},
  };
  for (const Case& c : cases) {
    CGXStyle s;
    s.SetControlId(60001);
    if (c.low) s.SetUserAttribute(51011, c.low);
    if (c.high) s.SetUserAttribute(51012, c.high);
    s.SetUserAttribute(51013, "out of range");
    // gxCopy replaces the whole style: the case without a low limit must not keep the "10" of the
    // case before it. The control id is therefore set again each time.
    grid.SetStyleRange(CGXRange(2, 2), &s, gxCopy);
    typing->SetupForCell(2, 2);
    // Without the modified flag GetCurrentText would answer the cell's text and the typed one
    // would not be checked.
    typing->shown = typing->modified = TRUE;
    typing->typed = c.text;
    // Cleared so that a warning left by the previous case cannot pass for this one's.
    grid.SetWarningText("");
    EXPECT_EQ(typing->ValidateValue(), c.ok) << c.text;
    EXPECT_EQ(grid.GetWarningText(), c.ok ? "" : "out of range") << c.text;
    // The same verdict must come back through the window message, non-zero for a valid text.
    EXPECT_EQ(grid.SendMessage(WM_USER + 914) != 0, c.ok != 0) << c.text;
  }
}

TEST_F(Control, CurrentCellFrames) {
  param->m_wCurrentCellFrameOption = 0;
  CGXProperties* props = param->GetProperties();
  ASSERT_NE(props, nullptr);
  // The edge is the outermost pixel and inner the next one inwards: black then white is a frame
  // one pixel wide, black twice a thicker one, white twice none. An unknown name draws like the
  // thin frame.
  struct Case {
    const char* frame;
    COLORREF edge, inner;
  } cases[] = {
      {"Invert Thin.", RGB(0, 0, 0), RGB(255, 255, 255)},
      {"Something else.", RGB(0, 0, 0), RGB(255, 255, 255)},
      {"Invert Thick.", RGB(0, 0, 0), RGB(0, 0, 0)},
      {"Thin Border.", RGB(0, 0, 0), RGB(255, 255, 255)},
      {"Thick Border.", RGB(0, 0, 0), RGB(0, 0, 0)},
      {"No Border.", RGB(255, 255, 255), RGB(255, 255, 255)},
  };
  for (const Case& c : cases) {
    CGXStyle frame;
    frame.SetValue(c.frame);
    props->AddUserProperty(51005, frame);
    CClientDC dc(&grid);
    const CRect rc(20, 20, 80, 50);
    // On white an inverted frame comes out black, so inverting and plain frames share the same
    // expected colours.
    dc.FillSolidRect(CRect(0, 0, 100, 100), RGB(255, 255, 255));
    typing->DrawCurrentCellFrame(&dc, rc);
    // One point on each side. The right and bottom of a rectangle lie outside it, so its last
    // pixels are at 79 and 49.
    for (CPoint p : {CPoint(20, 30), CPoint(79, 30), CPoint(40, 20), CPoint(40, 49)})
      EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, p), c.edge) << c.frame << " " << p.x << "," << p.y;
    EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(21, 30)), c.inner) << c.frame;
    EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(40, 35)), RGB(255, 255, 255)) << c.frame;
  }
  // Frame visibility 1 draws nothing.
  param->m_wCurrentCellFrameOption = 1;
  CGXStyle frame;
  frame.SetValue("Thick Border.");
  // Thick would blacken (20, 30) if the option did not suppress the frame.
  props->AddUserProperty(51005, frame);
  CClientDC dc(&grid);
  dc.FillSolidRect(CRect(0, 0, 100, 100), RGB(255, 255, 255));
  typing->DrawCurrentCellFrame(&dc, CRect(20, 20, 80, 50));
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(20, 30)), RGB(255, 255, 255));
}

TEST_F(Control, StaticMarginsAndDrawing) {
  CGXStatic st(&grid);
  const int m = std::max(2, GetSystemMetrics(SM_CXFRAME) / 2);
  EXPECT_EQ(CGXStatic::GetMargin(), m);
  CGXStyle left, right;
  left.SetHorizontalAlignment(DT_LEFT);
  right.SetHorizontalAlignment(DT_RIGHT);
  const RECT cell{10, 10, 110, 30};
  RECT r;
  // Inside the grid lines on the cell's left and top edges, then the margins.
  st.GetInteriorRect(r, 1, 1, &cell, &left);
  // With m = 2 this is (13, 11, 109, 30): one pixel of grid line and the margin on the left, half
  // a margin on the right.
  EXPECT_EQ(CRect(r), CRect(11 + m, 11, 110 - m / 2, 30));
  st.GetInteriorRect(r, 1, 1, &cell, &right);
  // Right-aligned text keeps the full margin and one pixel more on its right: 110 - 2 - 1 = 107
  // when m = 2.
  EXPECT_EQ(CRect(r), CRect(11 + m, 11, 110 - m - 1, 30));
  EXPECT_TRUE(st.IsKindOf(&CGXControl::classCGXControl));
  EXPECT_FALSE(CGXControl(&grid).IsKindOf(&CGXStatic::classCGXStatic));

  // A yellow cell with blue text, drawn in the test font.
  platform::UseTestFont(true);
  CGXStyle style;
  style.SetInterior(CGXBrush().SetColor(RGB(255, 255, 0))).SetValue("MMMM").SetTextColor(RGB(0, 0, 255));
  style.SetHorizontalAlignment(DT_LEFT).SetVerticalAlignment(DT_TOP);
  {
    // The inner block releases the DC before the snapshot, because a window's drawing reaches the
    // display only then.
    CClientDC dc(&grid);
    st.Draw(&dc, CRect(10, 10, 110, 40), 1, 1, style, nullptr);
  }
  // Switched off before the assertion, which would leave the test at once and keep the test font
  // on for later tests.
  platform::UseTestFont(false);
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("static_cell"), true));
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(105, 35)), RGB(255, 255, 0));
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(10 + m + 2, 15)), RGB(0, 0, 255));
  // One pixel to the left of the text area, still in the margin, so only the background shows.
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(10 + m - 1, 15)), RGB(255, 255, 0));
}

TEST_F(Control, CopyAndPasteThroughTheClipboard) {
  grid.StoreCurrentCell(2, 2);
  typing->SetupForCell(2, 2);
  typing->shown = TRUE;
  typing->typed = "copied";
  // Emptied first, so that the text found later can only come from Copy.
  ASSERT_TRUE(OpenClipboard(grid.m_hWnd));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_TRUE(typing->Copy());
  ASSERT_TRUE(OpenClipboard(grid.m_hWnd));
  HANDLE data = GetClipboardData(CF_TEXT);
  ASSERT_NE(data, nullptr);
  EXPECT_STREQ((LPCTSTR)GlobalLock(data), "copied");
  // The clipboard owns this handle: it is unlocked but not freed.
  GlobalUnlock(data);
  CloseClipboard();

  EXPECT_TRUE(typing->CanPaste());
  EXPECT_TRUE(typing->Paste());
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "copied");
  // While the style format is on the clipboard the grid pastes, not the control.
  ASSERT_TRUE(OpenClipboard(grid.m_hWnd));
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
  // The clipboard is not emptied here, so the copied text is still on it and the added format
  // alone makes CanPaste refuse. The system owns the block from this call on.
  SetClipboardData(GXGetLibraryState()->m_uiClipboardFormat, block);
  CloseClipboard();
  EXPECT_FALSE(typing->CanPaste());
  EXPECT_FALSE(typing->Paste());
}

TEST_F(Control, ChildrenAndTypedCharacters) {
  EXPECT_EQ(typing->GetChildCount(), 0);
  bool thrown = false;
  try {
    typing->GetChild(0);
  } catch (CInvalidArgException* e) {
    // Framework exceptions are thrown as pointers, and the handler that ends one must delete it.
    e->Delete();
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  auto* child = new CGXChild(typing);
  typing->AddChild(child);
  EXPECT_EQ(typing->GetChild(0), child);
  typing->SetFocusChild(child);
  EXPECT_TRUE(child->HasFocus());
  // Removing a child also clears the focus that pointed to it but does not free it, so the test
  // deletes it.
  typing->RemoveChild(child);
  EXPECT_EQ(typing->GetChildCount(), 0);
  EXPECT_EQ(typing->GetFocusChild(), nullptr);
  delete child;

  // A character typed as its UTF-8 bytes arrives once, whole.
  struct CCharControl : CGXControl {
    explicit CCharControl(CGXGridCore* g) : CGXControl(g) {}
    BOOL OnCharText(const CString& s, UINT, UINT) override {
      texts.push_back(std::string(s));
      return TRUE;
    }
    std::vector<std::string> texts;
  } chars(&grid);
  const std::string euro = "\xE2\x82\xAC";
  // The lead byte E2 announces three bytes. The first two are taken and held back, and the third
  // delivers the whole character. The cast to BYTE keeps a signed char from becoming a negative
  // key code.
  EXPECT_TRUE(chars.ProcessKeys(WM_CHAR, (BYTE)euro[0], 1, 0));
  EXPECT_TRUE(chars.ProcessKeys(WM_CHAR, (BYTE)euro[1], 1, 0));
  EXPECT_TRUE(chars.texts.empty());
  EXPECT_TRUE(chars.ProcessKeys(WM_CHAR, (BYTE)euro[2], 1, 0));
  EXPECT_EQ(chars.texts, std::vector<std::string>{euro});
  EXPECT_FALSE(chars.ProcessKeys(WM_CHAR, 'a', 1, 0));  // single bytes go to OnChar
}

}  // namespace
