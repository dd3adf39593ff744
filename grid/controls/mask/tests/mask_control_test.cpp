#include "grid/controls/mask/mask_control.h"

#include "grid/controls/edit/tests/edit_fixture.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/state/library_state.h"
#include "platform/window/input.h"

namespace {

// Masked cells in column 1: a telephone mask in row 1, "##-##" in row 2, "&-&&" in row 3, no mask with MaxLength 3
// in row 4.
class MaskCell : public EditGridFixture {
protected:
  void SetUp() override {
    EditGridFixture::SetUp();
    Mask(1, "(###) ###-####");
    Mask(2, "##-##");
    Mask(3, "&-&&");
    CGXStyle plain;
    plain.SetControlId(GX_CONTROL_MASK_EDIT).SetMaxLength(3);
    SetCell(4, 1, plain);
  }
  void Mask(ROWCOL row, const char* mask, const char* value = nullptr) {
    CGXStyle style;
    style.SetControlId(GX_CONTROL_MASK_EDIT).SetUserAttribute(GX_ATTR_MASK, mask);
    if (value) style.SetValue(value);
    SetCell(row, 1, style);
  }
  CGXMaskControl* Masked(ROWCOL row = 1) { return dynamic_cast<CGXMaskControl*>(grid.GetControl(row, 1)); }
  // Current and shown, caret on the first placeholder.
  void Editing(ROWCOL row) {
    Current(row, 1);
    Key(VK_HOME);
    ASSERT_TRUE(Masked(row)->IsShownInCell());
  }
  std::pair<int, int> Positions(ROWCOL row) {
    int s = 0, e = 0;
    Masked(row)->GetSelPositions(s, e);
    return {s, e};
  }
  void Leave() {
    ASSERT_TRUE(grid.SetCurrentCell(8, 5));
    platform::headless::PumpUntilIdle();
  }
  void PutMaskData(const char* bare, const char* text) {
    ASSERT_TRUE(::OpenClipboard(grid.m_hWnd));
    ::EmptyClipboard();
    for (auto [format, s] : {std::pair<UINT, const char*>{GxMaskDataClipboardFormat, bare}, {CF_TEXT, text}}) {
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(s) + 1);
      std::memcpy(::GlobalLock(block), s, std::strlen(s) + 1);
      ::GlobalUnlock(block);
      ::SetClipboardData(format, block);
    }
    ::CloseClipboard();
  }
  CString MaskDataOnClipboard() {
    CString text = "<none>";
    if (!::OpenClipboard(grid.m_hWnd)) return text;
    if (HANDLE data = ::GetClipboardData(GxMaskDataClipboardFormat)) {
      text = (LPCTSTR)::GlobalLock(data);
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
  }
};

TEST_F(MaskCell, TheFactoryMakesMaskCellsWithTheirMaskObjects) {
  std::unique_ptr<CGXControl> control(
      GXGetLibraryState()->m_pControlFactory->CreateControl(GX_CONTROL_MASK_EDIT, &grid));
  auto* mask = dynamic_cast<CGXMaskControl*>(control.get());
  ASSERT_NE(mask, nullptr);
  EXPECT_STREQ(mask->GetControlClass()->m_lpszClassName, "CGXMaskControl");
  EXPECT_TRUE(mask->CGXControl::IsKindOf(&CGXStatic::classCGXStatic));
  EXPECT_FALSE(mask->CGXControl::IsKindOf(&CGXEditControl::classCGXEditControl));
  ASSERT_NE(mask->GetEditMask(), nullptr);
  EXPECT_TRUE(mask->GetEditMask()->IsKindOf(RUNTIME_CLASS(CGXMaskData)));
}

TEST_F(MaskCell, TypingSkipsLiteralsAndStoresTheBareValue) {
  Current(1, 1);
  grid.modified = 0;
  Type("5551234");
  EXPECT_EQ(WindowText(1, 1), "(555) 123-4___");
  // Each change reached the grid as a change of the cell's text.
  EXPECT_GE(grid.modified, 7);
  EXPECT_EQ(Positions(1), std::make_pair(11, 11));
  Leave();
  EXPECT_EQ(Stored(1, 1), "5551234");
  // The inactive cell shows the value in the mask; an empty value shows nothing, not the prompts.
  CString text;
  Masked(1)->FormatValueText(text, 1, 1, nullptr, grid.GetCellStyle(1, 1));
  EXPECT_EQ(text, "(555) 123-4___");
  Masked(1)->FormatValueText(text, 2, 1, nullptr, grid.GetCellStyle(2, 1));
  EXPECT_EQ(text, "");
}

TEST_F(MaskCell, InsertModeRefusesAFullMaskOverwriteReplacesAndMovesOn) {
  grid.SetValueRange(CGXRange(2, 1), "1234");
  Editing(2);
  EXPECT_TRUE(Masked(2)->GetInsertMode());
  Type("9");
  EXPECT_EQ(WindowText(2, 1), "12-34");
  Key(VK_INSERT);
  EXPECT_FALSE(Masked(2)->GetInsertMode());
  Type("98");
  EXPECT_EQ(WindowText(2, 1), "98-34");
  EXPECT_EQ(Positions(2), std::make_pair(2, 2));
  Type("7");
  EXPECT_EQ(WindowText(2, 1), "98-74");
  EXPECT_EQ(Positions(2), std::make_pair(4, 4));
  Key(VK_INSERT);
  EXPECT_TRUE(Masked(2)->GetInsertMode());
}

TEST_F(MaskCell, BackspaceAndDeleteCloseTheGapAcrossLiterals) {
  grid.SetValueRange(CGXRange(2, 1), "1234");
  Editing(2);
  Key(VK_RIGHT);
  Key(VK_RIGHT);  // over the literal to the third digit
  EXPECT_EQ(Positions(2), std::make_pair(3, 3));
  Key(VK_BACK);
  EXPECT_EQ(WindowText(2, 1), "13-4_");
  EXPECT_EQ(Positions(2), std::make_pair(1, 1));
  Key(VK_DELETE);
  EXPECT_EQ(WindowText(2, 1), "14-__");
  EXPECT_EQ(Positions(2), std::make_pair(1, 1));
  // Backspace at the first placeholder has nothing before it.
  Key(VK_HOME);
  Key(VK_BACK);
  EXPECT_EQ(WindowText(2, 1), "14-__");
  Leave();
  EXPECT_EQ(Stored(2, 1), "14");
  // A selection with no placeholder after it: the caret stays at the selection's start.
  Mask(5, "##)", "12");
  Editing(5);
  Masked(5)->SetSelPositions(2, 3);
  Key(VK_BACK);
  EXPECT_EQ(WindowText(5, 1), "12)");
  EXPECT_EQ(Positions(5), std::make_pair(2, 2));
}

// Arrows over a selection land on the placeholder at or before its start (Left) or at or after its end (Right).
TEST_F(MaskCell, ArrowsCollapseASelectionOntoPlaceholders) {
  grid.SetValueRange(CGXRange(1, 1), "5551234567");
  struct Case {
    int start, end;
    UINT key;
    int caret;
  } cases[] = {{5, 8, VK_LEFT, 3}, {6, 8, VK_LEFT, 6}, {2, 4, VK_RIGHT, 6}, {2, 3, VK_RIGHT, 3}, {7, 7, VK_LEFT, 6}};
  Editing(1);
  for (const Case& c : cases) {
    Masked(1)->SetSelPositions(c.start, c.end);
    Key(c.key);
    EXPECT_EQ(Positions(1), std::make_pair(c.caret, c.caret)) << c.start << "-" << c.end;
  }
}

TEST_F(MaskCell, KeysOnTheInactiveCellStartEditing) {
  grid.SetValueRange(CGXRange(2, 1), "12");
  Current(2, 1);
  Key(VK_END);
  ASSERT_TRUE(Masked(2)->IsShownInCell());
  EXPECT_EQ(Positions(2), std::make_pair(2, 2));
  Leave();
  // Delete empties the value when the grid does not paste styles itself.
  param->m_bPasteStyles = FALSE;
  Current(2, 1);
  Key(VK_DELETE);
  EXPECT_EQ(WindowText(2, 1), "__-__");
  Leave();
  EXPECT_EQ(Stored(2, 1), "");
}

TEST_F(MaskCell, ASpaceShowsThePromptAndIsStoredAsASpace) {
  Current(2, 1);
  Type("1 3 ");
  EXPECT_EQ(WindowText(2, 1), "1_-3_");
  Leave();
  EXPECT_EQ(Stored(2, 1), "1 3");
}

TEST_F(MaskCell, WherePlaceholdersEndAKeyBeepsOnce) {
  grid.SetValueRange(CGXRange(2, 1), "1234");
  Editing(2);
  Key(VK_END);
  EXPECT_EQ(Positions(2), std::make_pair(5, 5));
  platform::ResetBeepCount();
  Type("9");
  EXPECT_EQ(platform::BeepCount(), 1);
  EXPECT_EQ(WindowText(2, 1), "12-34");
}

TEST_F(MaskCell, ThreePasteForms) {
  struct Case {
    ROWCOL row;
    const char* maskData;  // null: text only
    const char* text;
    const char* shown;
  } cases[] = {
      {2, nullptr, "12-34", "12-34"},  // display text with its literal
      {2, nullptr, "1234", "12-34"},   // bare value
      {2, nullptr, "1x", "__-__"},     // fits in neither form: nothing changes
      {3, nullptr, "1-2", "1-2_"},     // display text
      {3, "1-2", "x", "1--2"},         // mask data: always a bare value
  };
  for (const Case& c : cases) {
    grid.SetValueRange(CGXRange(c.row, 1), "");
    Editing(c.row);
    if (c.maskData) PutMaskData(c.maskData, c.text);
    else SetClipboard(c.text);
    Chord({VK_CONTROL, 'V'});
    EXPECT_EQ(WindowText(c.row, 1), c.shown) << c.text;
    Leave();
  }
}

TEST_F(MaskCell, CopyPutsTheBareValueAndTheText) {
  grid.SetValueRange(CGXRange(1, 1), "5551234567");
  Editing(1);
  Masked(1)->SetSelPositions(2, 8);
  SetClipboard(nullptr);
  Chord({VK_CONTROL, 'C'});
  EXPECT_EQ(MaskDataOnClipboard(), "5512");
  EXPECT_EQ(Clipboard(), "55) 12");
}

TEST_F(MaskCell, AClickSnapsToAPlaceholderNoFurtherThanTheEnteredText) {
  grid.SetValueRange(CGXRange(2, 1), "12");
  Current(2, 1);
  // The point over the last prompt of "12-__", on the text's line.
  const CRect cell = Cell(2, 1);
  const int y = cell.top + 5;
  int x = cell.left;
  while (x < cell.right && Masked(2)->CharFromPoint(CPoint(x, y)) != 4) ++x;
  ASSERT_LT(x, cell.right);
  ClickAt(CPoint(x + 1, y));
  ASSERT_TRUE(Masked(2)->IsShownInCell());
  // Right after the entered "12", before the literal.
  EXPECT_EQ(Positions(2), std::make_pair(2, 2));
}

TEST_F(MaskCell, PlainTextKeepsItsMaximumLength) {
  Current(4, 1);
  Type("abcd");
  EXPECT_EQ(WindowText(4, 1), "abc");
  Leave();
  EXPECT_EQ(Stored(4, 1), "abc");
}

TEST_F(MaskCell, AnInvalidEditedValueFailsValidationSilently) {
  grid.SetValueRange(CGXRange(2, 1), "12");
  Editing(2);
  Type("3");
  // A derived rule that no longer takes what was typed.
  Masked(2)->GetEditMask()->SetMask("##/##");
  grid.SetWarningText("");
  EXPECT_FALSE(Masked(2)->ValidateValue());
  EXPECT_EQ(grid.GetWarningText(), "");
}

TEST_F(MaskCell, TextsFromOutsideAreAcceptedAsDisplayTextOrValue) {
  struct Case {
    const char* text;
    BOOL ok;
    const char* value;
  } cases[] = {{"12-34", TRUE, "1234"}, {"1234", TRUE, "1234"}, {"12", TRUE, "12"},
               {"12/34", FALSE, ""},    {"123456", FALSE, ""},  {"", TRUE, ""}};
  for (const Case& c : cases) {
    CString text = c.text;
    EXPECT_EQ(Masked(2)->AcceptText(text, 2, 1, grid.GetCellStyle(2, 1)), c.ok) << c.text;
    if (c.ok) { EXPECT_EQ(text, c.value) << c.text; }
  }
}

TEST_F(MaskCell, FindAndReplaceWorkOnTheDisplayText) {
  grid.SetValueRange(CGXRange(1, 1), "5551234567");
  GX_FINDREPLACE_STATE state;
  state.strFindUpper = ") 1";
  state.bCase = FALSE;
  EXPECT_TRUE(Masked(1)->FindText(&state, 1, 1, TRUE, FALSE));
  state.strFindUpper = "555";
  state.strReplace = "999";
  EXPECT_TRUE(Masked(1)->ReplaceText(&state, 1, 1));
  EXPECT_EQ(Stored(1, 1), "9991234567");
}

// Masked cells as people see them, in the real fonts: inactive values, a cell being edited with prompts, and the
// overwrite caret.
TEST_F(MaskCell, MaskedCellsAsTheyAreShown) {
  RealFont();
  grid.StoreColWidth(1, 150);
  grid.SetValueRange(CGXRange(1, 1), "5551234567");
  grid.SetValueRange(CGXRange(2, 1), "12");
  Mask(5, "UU-####", "ab1234");
  Mask(6, "(###) ###-####");
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("mask_inactive")));
  Current(6, 1);
  Type("555123");
  Paint();
  EXPECT_EQ(WindowText(6, 1), "(555) 123-____");
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("mask_editing_prompts")));
  Key(VK_INSERT);
  Key(VK_HOME);
  Type("9");
  Paint();
  EXPECT_EQ(WindowText(6, 1), "(955) 123-____");
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("mask_overwrite_caret")));
}

}  // namespace
