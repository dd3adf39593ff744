/*
 * Runs the currency control inside a live grid, from the factory and its registered attributes to
 * typing, keys, the calculator pop-up, find and replace, and painting. The tests put a value and
 * attributes into a cell, make it current, send input, and compare the window text, the formatted
 * text and the stored value. Leaving a cell is what stores an edit, so many tests move to another
 * cell before they read the stored value, and press Escape to drop an edit before the next step.
 * The modal script is state shared between tests and is reset before and after each one.
 */
#include "grid/controls/currency/currency_edit_cell.h"

#include <gtest/gtest.h>

#include "grid/controls/currency/calculator.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/tests/snapshot_path.h"
#include "platform/backend/modal_script.h"
#include "platform/resources/resource.h"

namespace {

using namespace platform::headless;

class CurrencyCell : public CellGridFixture {
protected:
  void SetUp() override {
    CellGridFixture::SetUp();
    CGXStyle currency;
    currency.SetControlId(GX_CONTROL_CURRENCY);
    // Changing the standard style makes currency the default control, so the tests need not name a
    // control in each cell's style.
    grid.ChangeStandardStyle(currency);
    ResetModalScript();
  }
  void TearDown() override {
    // Alt is held in chords such as Alt+Down; releasing it here keeps a test that stopped early
    // from leaving it pressed for the next one.
    KeyUp(VK_MENU);
    ResetModalScript();
    CellGridFixture::TearDown();
  }
  // Yields null if the cell's control is of another class; callers use the result directly and
  // rely on the standard style set in SetUp.
  CGXCurrencyEdit* Cell(ROWCOL row = 1, ROWCOL col = 1) {
    return dynamic_cast<CGXCurrencyEdit*>(grid.GetControl(row, col));
  }
  // For moves that must succeed. A failed assertion returns from this helper only, not from the
  // test. Where the grid is expected to refuse the move, call SetCurrentCell directly.
  void Current(ROWCOL row, ROWCOL col) {
    ASSERT_TRUE(grid.SetCurrentCell(row, col));
    PumpUntilIdle();
  }
  void Value(ROWCOL row, ROWCOL col, const char* value, std::initializer_list<std::pair<WORD, const char*>> attrs = {}) {
    CGXStyle style;
    style.SetValue(value);
    for (const auto& [id, text] : attrs) style.SetUserAttribute(id, text);
    SetCell(row, col, style);
  }
  void Type(const char* text) {
    TypeText(text);
    PumpUntilIdle();
  }
  CString WindowText() {
    CString s;
    Cell()->GetWindowText(s);
    return s;
  }
  std::pair<ROWCOL, ROWCOL> CurrentCell() {
    ROWCOL r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    return {r, c};
  }
  // The null value asks for the cell's own value, taken from its style; a caller may pass a text
  // instead to have that formatted.
  CString Shown(ROWCOL row, ROWCOL col) {
    CString text;
    Cell(row, col)->FormatValueText(text, row, col, nullptr, grid.GetCellStyle(row, col));
    return text;
  }
};

TEST_F(CurrencyCell, TheFactoryMakesItAndRegistersItsAttributes) {
  // The caller owns the control that the factory creates, hence the unique_ptr.
  std::unique_ptr<CGXControl> control(GXGetLibraryState()->m_pControlFactory->CreateControl(52545, &grid));
  ASSERT_NE(control, nullptr);
  EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXCurrencyEdit");
  // Attribute names come with the application's layout; the library carries none.
  platform::ResourceRegistrar names({{51045, "Separators"}, {51046, "Options"}, {51047, "Positive"},
                                     {51048, "Negative"}, {51049, "Digits"}, {51050, "Decimals"}, {51054, "Symbol"}});
  // A fresh map, so that the entries found below can only come from AddUserAttributes. The names
  // registered above must stay alive while it runs.
  CGXStylesMap fresh;
  CGXCurrencyEdit::AddUserAttributes(&fresh);
  CGXStylesMap* map = &fresh;
  for (WORD id : {51045, 51046, 51047, 51048, 51049, 51050, 51054}) {
    void* entry = nullptr;
    EXPECT_TRUE(map->GetUserAttributeMap().Lookup(id, entry)) << id;
  }
  void* entry = nullptr;
  ASSERT_TRUE(map->GetUserAttributeMap().Lookup(51046, entry));
  const CGXStyle* mask = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->GetControlId(), 52535);
  EXPECT_EQ(mask->GetUserAttribute(51023).GetValue(), CString("##AAAA#"));
  ASSERT_TRUE(map->GetUserAttributeMap().Lookup(51048, entry));
  const CGXStyle* negative = static_cast<CGXStylesMap::UserAttributeEntry*>(entry)->m_pStyle;
  EXPECT_EQ(negative->GetControlId(), 52532);
  // Position 0 means the list of negative forms starts with "($1.1)". That is also the form an
  // index outside the table falls back to.
  EXPECT_TRUE(negative->GetChoicesList().Find("($1.1)") == 0);
}

// The canonical form has a leading minus, a point, the cell's number of decimals, and neither
// symbol nor grouping. An integer limit of 3 keeps the first three whole digits and the fraction,
// so 12345.67 reads 123.67; a limit of -1 cuts nothing.
TEST_F(CurrencyCell, ValuesReadBackInCanonicalForm) {
  struct Case {
    const char* value;
    std::initializer_list<std::pair<WORD, const char*>> attrs;
    const char* shown;
    const char* canonical;
  } cases[] = {
      {"-1234.5", {}, "($1,234.50)", "-1234.50"},
      {"7", {{GX_ATTR_CURRENCY_DECIMALS, "3"}}, "$7.000", "7.000"},
      {"12345.67", {{GX_ATTR_CURRENCY_INT_DIGITS, "3"}}, "$123.67", "123.67"},
      {"12345.67", {{GX_ATTR_CURRENCY_INT_DIGITS, "-1"}}, "$12,345.67", "12345.67"},
      {"9.5", {{GX_ATTR_CURRENCY_INT_DIGITS, "1"}}, "$9.50", "9.50"},
      {"-3.25", {{GX_ATTR_CURRENCY_NEGATIVE, "1"}, {GX_ATTR_CURRENCY_SYMBOL, "EUR"}}, "-EUR3.25", "-3.25"},
      // A form outside the table reads the first.
      {"-3.25", {{GX_ATTR_CURRENCY_NEGATIVE, "99"}}, "($3.25)", "-3.25"},
      {"1234.5", {{GX_ATTR_CURRENCY_SEPARATORS, ".,"}}, "$1.234,50", "1234.50"},
  };
  for (const Case& c : cases) {
    Value(1, 1, c.value, c.attrs);
    // Leaving the cell first makes Shown format an inactive cell; the move back below then loads
    // the same value into the control's window.
    Current(2, 2);
    EXPECT_EQ(Shown(1, 1), CString(c.shown)) << c.value;
    Current(1, 1);
    CString value;
    ASSERT_TRUE(Cell()->GetValue(value));
    EXPECT_EQ(value, CString(c.canonical)) << c.value;
    EXPECT_EQ(WindowText(), CString(c.shown)) << c.value;
    // Copying an empty style over the cell removes this case's attributes, which would otherwise
    // still apply to a later case that does not set them.
    CGXStyle empty;
    grid.SetStyleRange(CGXRange(1, 1), &empty, gxCopy);
  }
  // Texts from outside are accepted as amounts and stored canonically.
  CString text = "($1,000.5)";
  EXPECT_TRUE(Cell()->AcceptText(text, 1, 1, grid.GetCellStyle(1, 1)));
  EXPECT_EQ(text, CString("-1000.50"));
  // A space between digits makes the text no amount. AcceptText rewrites its argument only on
  // success, so the refused text must come back unchanged.
  text = "12 34";
  EXPECT_FALSE(Cell()->AcceptText(text, 1, 1, grid.GetCellStyle(1, 1)));
  EXPECT_EQ(text, CString("12 34"));
  // This style is passed in without being stored in the grid. Its value is read with the canonical
  // point although the point is the thousands separator here, so 5.5 gives 5.50 and not 55.
  CGXStyle comma;
  comma.SetValue("5.5").SetUserAttribute(GX_ATTR_CURRENCY_SEPARATORS, ".,");
  EXPECT_TRUE(Cell()->GetStyleValueText(1, 1, 0, comma, text));
  EXPECT_EQ(text, CString("5.50"));
}

// The options are read by position: leading zero, decimal line, pad character, drop button. "01*0"
// thus gives no leading zero, a decimal line and '*' as pad. In the separators the thousands
// character comes first and "0" means none; a text of one character is ignored. A symbol that
// starts with "0" means no symbol.
TEST_F(CurrencyCell, AttributesSetTheFormat) {
  struct Case {
    std::initializer_list<std::pair<WORD, const char*>> attrs;
    BOOL leadingZero, decimalLine;
    char pad, thousands, decimal;
    const char* symbol;
  } cases[] = {
      {{{GX_ATTR_CURRENCY_OPTIONS, "01*0"}}, FALSE, TRUE, '*', ',', '.', "$"},
      // A digit other than 0 is no pad character.
      {{{GX_ATTR_CURRENCY_OPTIONS, "015 "}}, FALSE, TRUE, ' ', ',', '.', "$"},
      // Another length than 4 reads "11 1".
      {{{GX_ATTR_CURRENCY_OPTIONS, "00"}}, TRUE, TRUE, ' ', ',', '.', "$"},
      {{{GX_ATTR_CURRENCY_SEPARATORS, "0,"}}, TRUE, FALSE, ' ', 0, ',', "$"},
      {{{GX_ATTR_CURRENCY_SEPARATORS, ";"}}, TRUE, FALSE, ' ', ',', '.', "$"},
      {{{GX_ATTR_CURRENCY_SYMBOL, "0abc"}}, TRUE, FALSE, ' ', ',', '.', ""},
      {{{GX_ATTR_CURRENCY_SYMBOL, "kr"}}, TRUE, FALSE, ' ', ',', '.', "kr"},
  };
  for (const Case& c : cases) {
    CGXStyle style;
    for (const auto& [id, text] : c.attrs) style.SetUserAttribute(id, text);
    // One control serves all the cases, so each call must rebuild the format and not add to it:
    // the fourth case expects no decimal line although the third has just set one.
    Cell()->ApplyStyleToFormat(nullptr, style);
    const CGXBCurrencyEdit::Format& f = Cell()->GetFormat();
    EXPECT_EQ(f.m_bLeadingZero, c.leadingZero);
    EXPECT_EQ(f.m_bDecimalLine, c.decimalLine);
    EXPECT_EQ(f.m_cPadChar, c.pad);
    EXPECT_EQ(f.m_cThousandSeparator, c.thousands);
    EXPECT_EQ(f.m_cDecimalSeparator, c.decimal);
    EXPECT_EQ(f.m_strSymbol, CString(c.symbol));
  }
  // The drop button shows in the active cell when the 4th character of the options is not "0", whatever the length.
  for (auto [code, button] : {std::pair{"11 1", true}, {"11 0", false}, {"11 1x", true}, {"", false}}) {
    Value(1, 1, "5", {{GX_ATTR_CURRENCY_OPTIONS, code}});
    Current(1, 1);
    Type("1");
    EXPECT_EQ(Cell()->HasButton(), button) << code;
    // Drops the typed 1, so that moving away stores nothing.
    Key(VK_ESCAPE);
    Current(2, 2);
  }
}

TEST_F(CurrencyCell, TypingEditsAndEnterStores) {
  Value(1, 1, "5");
  Current(1, 1);
  // The first character typed on an inactive cell replaces the old amount, so the 5 is gone and
  // does not become 542.50.
  Type("42.5");
  EXPECT_TRUE(Cell()->IsShownInCell());
  EXPECT_EQ(WindowText(), CString("$42.50"));
  EXPECT_EQ(::GetFocus(), Cell()->m_hWnd);
  EXPECT_TRUE(Cell()->GetModify());
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), CString("42.50"));
  // Enter both stores and moves on. The test asks only that the current cell has changed, not
  // where to.
  EXPECT_NE(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(1)));
  EXPECT_FALSE(Cell(1, 1)->IsWindowVisible());
}

// The keys are pressed while the edit window is open, so it has to hand them on to the grid.
TEST_F(CurrencyCell, GridKeysReachTheGridFromTheWindow) {
  struct Case {
    UINT key;
    std::pair<ROWCOL, ROWCOL> after;
  } cases[] = {{VK_RETURN, {3, 4}}, {VK_TAB, {3, 4}}, {VK_ESCAPE, {3, 3}}, {VK_NEXT, {8, 3}}, {VK_PRIOR, {1, 3}}};
  for (const Case& c : cases) {
    Value(3, 3, "1");
    Current(3, 3);
    Type("2");
    ASSERT_TRUE(Cell(3, 3)->IsShownInCell());
    Key(c.key);
    // Of the expected cell only the column is compared for every key. For the page keys the row
    // must merely differ from 3, and for Enter and Tab it is not checked.
    EXPECT_EQ(CurrentCell().second, c.after.second) << c.key;
    if (c.key == VK_ESCAPE) {
      EXPECT_FALSE(Cell(3, 3)->IsShownInCell());
      // Escape throws away the typed 2 and closes the window without leaving the cell.
      EXPECT_EQ(Stored(3, 3), CString("1"));
    } else if (c.key == VK_NEXT || c.key == VK_PRIOR) {
      EXPECT_NE(CurrentCell().first, ROWCOL(3)) << c.key;
    }
  }
}

TEST_F(CurrencyCell, SpaceOnAnInactiveCellTogglesTheSignAndBackspaceCharacterDoesNothing) {
  Value(1, 1, "12.00");
  Current(1, 1);
  EXPECT_FALSE(Cell()->IsShownInCell());
  // The sign changes on the cell's whole value without any digit being typed; the move below
  // stores it as -12.00.
  Key(VK_SPACE);
  EXPECT_TRUE(Cell()->GetModify());
  Current(2, 2);
  EXPECT_EQ(Stored(1, 1), CString("-12.00"));
  // In the window: Backspace as a character changes nothing, the key does.
  Current(1, 1);
  Type("3");
  const CString before = WindowText();
  // A real Backspace press arrives as a key message followed by a character message. If both
  // deleted, one press would remove two digits, so the character alone must do nothing.
  Cell()->SendMessage(WM_CHAR, VK_BACK, 1);
  EXPECT_EQ(WindowText(), before);
  // Read-only cells take no sign toggle.
  CGXStyle ro;
  ro.SetReadOnly(TRUE).SetValue("4");
  // Drops the open edit of cell (1, 1), so that moving to the read-only cell does not store it.
  Key(VK_ESCAPE);
  SetCell(2, 1, ro);
  Current(2, 1);
  Key(VK_SPACE);
  Current(2, 2);
  EXPECT_EQ(Stored(2, 1), CString("4"));
}

TEST_F(CurrencyCell, AnAmountWiderThanTheCellIsNeverStoredCut) {
  // Five whole digits against a limit of three: the control can only show this amount cut, so an
  // edit of it must not be stored over the full value.
  Value(1, 1, "12345.67", {{GX_ATTR_CURRENCY_INT_DIGITS, "3"}});
  Value(1, 2, "123.5", {{GX_ATTR_CURRENCY_INT_DIGITS, "3"}});
  Current(1, 1);
  Type("9");
  // Called directly because the move has to fail; the refusal is reported in a message box, which
  // the modal log records.
  EXPECT_FALSE(grid.SetCurrentCell(2, 2));
  PumpUntilIdle();
  const auto log = ModalLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, "MessageBox");
  EXPECT_EQ(Stored(1, 1), CString("12345.67"));
  // The refused edit still holds the current cell; Escape gives it up so that the next move can
  // succeed.
  Key(VK_ESCAPE);
  Current(1, 2);
  // 123.5 has exactly three whole digits and so fits the limit; here typing replaces the amount
  // and Enter stores it.
  Type("9");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 2), CString("9.00"));
}

TEST_F(CurrencyCell, AltDownOpensTheCalculatorOnlyWithTheButton) {
  for (auto [code, opens] : {std::pair{"11 1", true}, {"11 0", false}}) {
    Value(1, 1, "2.5", {{GX_ATTR_CURRENCY_OPTIONS, code}});
    // On the second pass the cell is still current from the first. Leaving and coming back
    // activates it with the new options.
    Current(2, 2);
    Current(1, 1);
    PressChord({VK_MENU, VK_DOWN});
    PumpUntilIdle();
    // The calculator takes the focus when it opens, so the cast gives null exactly when something
    // else has it.
    auto* calc = dynamic_cast<CGXBPopupCalculator*>(CWnd::GetFocus());
    EXPECT_EQ(calc != nullptr, opens) << code;
    if (calc) {
      EXPECT_TRUE(Cell()->IsShownInCell());  // the grid keeps editing while its pop-up is open
      EXPECT_EQ(calc->DisplayedText(), CString("2.5"));
      // The calculator starts from the cell's 2.5, so "*2" and Enter send 5 back, which the cell
      // shows with its own decimals.
      TypeText("*2");
      PressKey(VK_RETURN);
      PumpUntilIdle();
      EXPECT_EQ(WindowText(), CString("$5.00"));
      EXPECT_TRUE(Cell()->GetModify());
    }
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
    // While editing, Alt+Down in the window opens it the same way.
    Type("3");
    ASSERT_TRUE(Cell()->IsShownInCell());
    PressChord({VK_MENU, VK_DOWN});
    PumpUntilIdle();
    calc = dynamic_cast<CGXBPopupCalculator*>(CWnd::GetFocus());
    EXPECT_EQ(calc != nullptr, opens) << code;
    // The lock is counted while the pop-up is open: 1 with the calculator up, 0 when the chord
    // opened nothing.
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, opens ? 1u : 0u);
    if (calc) {
      EXPECT_EQ(calc->DisplayedText(), CString("3."));
      PressKey(VK_ESCAPE);
      PumpUntilIdle();
    }
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
    // The Escape above went to the calculator, which had the focus; this one ends the cell's own
    // edit.
    Key(VK_ESCAPE);
  }
}

TEST_F(CurrencyCell, TheCalculatorsAnswerReadsWithItsOwnSeparatorAndReadOnlyRefusesIt) {
  Value(1, 1, "1", {{GX_ATTR_CURRENCY_SEPARATORS, ".,"}});
  Current(1, 1);
  Type("1");
  // The message carries the calculator's answer as text, with a point for the decimals. The cell
  // uses the point for thousands, yet must read 12.5 and not 125.
  Cell()->SendMessage(WM_USER + 995, 0, (LPARAM) "12.5");
  CString value;
  Cell()->GetValue(value);
  EXPECT_EQ(value, CString("12.50"));
  EXPECT_EQ(WindowText(), CString("$12,50"));
  Key(VK_ESCAPE);
  CGXStyle ro;
  ro.SetReadOnly(TRUE).SetValue("4");
  SetCell(2, 1, ro);
  Current(2, 1);
  ASSERT_TRUE(Cell(2, 1)->m_hWnd);
  // The message returns 1 although the amount is refused, so the result says nothing about whether
  // it was taken; the value has to be read back.
  EXPECT_EQ(Cell(2, 1)->SendMessage(WM_USER + 995, 0, (LPARAM) "99"), 1);
  Cell(2, 1)->GetValue(value);
  EXPECT_EQ(value, CString("4.00"));
}

TEST_F(CurrencyCell, FormattingAnotherCellsValueLeavesTheEditedTextAlone) {
  Value(1, 1, "1");
  Current(1, 1);
  Type("77");
  const CString editing = WindowText();
  CString other;
  // The text to format is passed in, so the empty cell (2, 1) is not consulted. Formatting for
  // another cell must not disturb the control's open window.
  EXPECT_TRUE(Cell()->FormatValueText(other, 2, 1, "3.5", grid.GetCellStyle(2, 1)));
  EXPECT_EQ(other, CString("$3.50"));
  EXPECT_EQ(WindowText(), editing);
}

TEST_F(CurrencyCell, FindingTextInAnotherCellMovesThereAndSelectsIt) {
  Value(3, 1, "2500");
  GX_FINDREPLACE_STATE state;
  // The pattern matches the shown "$2,500.00", not the stored 2500. Both fields get the same text
  // because it has no letters to convert to upper case.
  state.strFind = state.strFindUpper = "$2,5";
  Current(1, 1);
  ASSERT_TRUE(Cell()->FindText(&state, 3, 1, TRUE, TRUE));
  EXPECT_EQ(CurrentCell(), (std::pair<ROWCOL, ROWCOL>{3, 1}));
  EXPECT_TRUE(Cell(3, 1)->IsShownInCell());
  CString selected;
  EXPECT_TRUE(Cell(3, 1)->GetSelectedText(selected));
  // The match includes the symbol, but the selection in the window starts after it, at the first
  // digit.
  EXPECT_EQ(selected, CString("2,5"));
}

TEST_F(CurrencyCell, FindAndReplaceWorkOnTheShownText) {
  Value(2, 1, "1");
  Value(3, 1, "2500");
  GX_FINDREPLACE_STATE state;
  state.strFind = state.strFindUpper = "$2,5";
  Current(1, 1);
  EXPECT_FALSE(Cell()->FindText(&state, 2, 1, TRUE, FALSE));
  EXPECT_TRUE(Cell()->FindText(&state, 3, 1, TRUE, FALSE));
  // A long replacement is taken whole (the old buffer cut it at 1024 characters, losing the number).
  state.strFind = state.strFindUpper = "$";
  state.strReplace = CString(' ', 2000) + "EUR";
  Current(1, 3);
  EXPECT_TRUE(Cell(2, 1)->ReplaceText(&state, 2, 1));
  // The value was entered as "1"; reading "1.00" shows that the replaced text went through
  // AcceptText's kind of conversion and was stored, with the spaces and the symbol ignored.
  EXPECT_EQ(Stored(2, 1), CString("1.00"));
  // Replacing the 1 in "$1.00" gives "$(.00", which cannot be read as an amount.
  state.strFind = state.strFindUpper = "1";
  state.strReplace = "(";
  EXPECT_FALSE(Cell(2, 1)->ReplaceText(&state, 2, 1));  // no amount: dropped
  EXPECT_EQ(Stored(2, 1), CString("1.00"));
}

TEST_F(CurrencyCell, Snapshots) {
  RealFont();
  Value(1, 1, "-1234.5");
  Value(2, 1, "42",
        {{GX_ATTR_CURRENCY_OPTIONS, "11 1"}, {GX_ATTR_CURRENCY_SYMBOL, "EUR"}, {GX_ATTR_CURRENCY_POSITIVE, "3"}});
  Value(3, 1, "0.5", {{GX_ATTR_CURRENCY_OPTIONS, "0100"}});
  CGXStyle red;
  red.SetValue("99").SetTextColor(RGB(200, 0, 0));
  SetCell(4, 1, red);
  // Moves off the four cells, so that all of them are painted as inactive ones.
  Current(5, 5);
  Paint();
  ASSERT_TRUE(SnapshotWindow(grid.m_hWnd, GridSnapshotPath("currency_cells")));
  const CRect cell = CRect(grid.CalcRectFromRowCol(4, 1));
  bool redText = false;
  for (int x = cell.left; x < cell.right; x++)
    for (int y = cell.top; y < cell.bottom; y++) {
      const COLORREF c = Pixel(x, y);
      // The bounds are looser than the exact RGB(200, 0, 0) because smoothed glyph edges blend the
      // text colour with the background.
      redText |= GetRValue(c) > 150 && GetGValue(c) < 60 && GetBValue(c) < 60;
    }
  EXPECT_TRUE(redText);
  Current(2, 1);
  Type("7");
  Paint();
  ASSERT_TRUE(SnapshotWindow(grid.m_hWnd, GridSnapshotPath("currency_cell_edited")));
  // The live window lies over the cell's interior.
  CRect window;
  Cell(2, 1)->GetWindowRect(&window);
  // The window's rectangle is in screen coordinates and the cell's in the grid's client
  // coordinates, so one must be converted before they are compared.
  grid.ScreenToClient(&window);
  EXPECT_TRUE(CRect(grid.CalcRectFromRowCol(2, 1)).PtInRect(window.CenterPoint()));
  EXPECT_TRUE(Cell(2, 1)->HasButton());
}

}  // namespace
