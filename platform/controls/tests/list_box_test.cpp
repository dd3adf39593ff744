// The "ListBox" class: items, searches, selection by mouse and keys, owner drawing, the automation channel's questions.
#include "platform/backend/automation.h"
#include "platform/controls/tests/controls_fixture.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

class ListBoxTest : public ControlTest {
protected:
  // Appends the items in the given order, which LBS_SORT in the style overrides. The pump and the
  // clearing come last so that Codes() later shows just what the test itself provoked.
  HWND MakeList(DWORD style, std::initializer_list<const char*> items, RECT r = RECT{10, 10, 210, 170}) {
    HWND l = Make(WC_LISTBOX, "", WS_BORDER | WS_VSCROLL | style, r);
    for (const char* i : items) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)i);
    Pump();
    Rec().notes.clear();
    return l;
  }
  // Asks for the length first, makes room for the terminator that LB_GETTEXT also writes, then
  // cuts the string to the count that came back. A bad index gives a negative length and the text
  // "<err>".
  static std::string ItemText(HWND l, int i) {
    LRESULT n = SendMessage(l, LB_GETTEXTLEN, (WPARAM)i, 0);
    if (n < 0) return "<err>";
    std::string s((size_t)n + 1, '\0');
    s.resize((size_t)SendMessage(l, LB_GETTEXT, (WPARAM)i, (LPARAM)s.data()));
    return s;
  }
};

// The search starts after the given index, runs to the end, wraps, and looks at the starting item
// last; -1 starts at the top.
TEST_F(ListBoxTest, SelectStringSearchesByPrefixIgnoringCaseFromAnIndexAndWraps) {
  HWND l = MakeList(LBS_NOTIFY, {"apple", "Banana", "berry", "cherry", "apricot"});
  struct Case {
    int start;
    const char* prefix;
    int found;
  };
  // From 2, "b" passes cherry and apricot, wraps past apple and finds Banana at 1. From 3,
  // "cherry" comes round to its own item. An empty prefix matches the first item, and a start
  // beyond the end (10) still finds item 3.
  const Case cases[] = {
      {-1, "b", 1},  {1, "b", 2},  {2, "b", 1},   {-1, "AP", 0}, {0, "ap", 4},
      {4, "ap", 0},  {-1, "", 0},  {10, "c", 3},  {-1, "z", LB_ERR}, {3, "cherry", 3},
  };
  for (const Case& c : cases) {
    // Selecting item 3 before each search makes a failed one visible: "z" must answer LB_ERR and
    // leave 3 selected.
    SendMessage(l, LB_SETCURSEL, 3, 0);
    EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, (WPARAM)c.start, (LPARAM)c.prefix), c.found)
        << c.start << " " << c.prefix;
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), c.found == LB_ERR ? 3 : c.found) << c.prefix;
  }
  // The exact search also ignores case but wants the whole text, so "BERRY" is found and "berr" is
  // not.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "BERRY"), 2);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "berr"), LB_ERR);
  // Starting after 2 reaches apricot at 4 before it could wrap round to apple at 0.
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, 2, (LPARAM) "a"), 4);
  EXPECT_TRUE(Codes(l).empty()) << "selection set by message is not reported";
}

TEST_F(ListBoxTest, ItemsDataAndBadIndexes) {
  HWND l = MakeList(LBS_SORT, {"pear", "Apple", "fig"});
  EXPECT_EQ(ItemText(l, 0), "Apple");
  EXPECT_EQ(ItemText(l, 1), "fig");
  EXPECT_EQ(ItemText(l, 2), "pear");
  // The sorted list answers the place it chose: banana goes between Apple and fig.
  EXPECT_EQ(SendMessage(l, LB_ADDSTRING, 0, (LPARAM) "banana"), 1);
  // LB_INSERTSTRING takes the index as given and leaves the sort order aside. The list is now zzz
  // first, Apple, banana, fig, pear.
  EXPECT_EQ(SendMessage(l, LB_INSERTSTRING, 0, (LPARAM) "zzz first"), 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 5);
  // Index 2 is banana here. The deletion below moves it to 1, where its data must still be found.
  EXPECT_EQ(SendMessage(l, LB_SETITEMDATA, 2, 0x1234), LB_OKAY);
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 2, 0), 0x1234);
  SendMessage(l, LB_SETCURSEL, 3, 0);
  // The answer is the number of items left. Fig, selected at 3, moves up to 2.
  EXPECT_EQ(SendMessage(l, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2) << "the selection moves with its item";
  EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 0x1234);
  struct Bad {
    UINT msg;
    WPARAM index;
  };
  char buf[64];
  // Four items are left, so 4 is the first index past the end. The buffer is passed in every row
  // and is large enough for the messages that take a text or a rectangle.
  for (Bad b : {Bad{LB_GETTEXT, 4}, Bad{LB_GETTEXTLEN, 7}, Bad{LB_GETITEMDATA, 4}, Bad{LB_SETITEMDATA, (WPARAM)-1},
                Bad{LB_DELETESTRING, 9}, Bad{LB_SETCURSEL, 4}, Bad{LB_GETITEMRECT, 4}, Bad{LB_SETTOPINDEX, 99}})
    EXPECT_EQ(SendMessage(l, b.msg, b.index, (LPARAM)buf), LB_ERR) << std::hex << b.msg;
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  // Index -1 clears the selection and answers LB_ERR even though it did its work, so the next line
  // checks the effect.
  EXPECT_EQ(SendMessage(l, LB_SETCURSEL, (WPARAM)-1, 0), LB_ERR);
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), -1);
  // The automation channel's questions: the texts in order and an item's rectangle, scrolled as shown.
  platform::AutomationQuery q;
  q.words = {"items"};
  ASSERT_TRUE(SendMessage(l, platform::AutomationQueryMessage(), 0, (LPARAM)&q));
  EXPECT_EQ(q.answer, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  RECT fig{};
  // The expected numbers come from the list itself, so the check does not depend on the font's
  // item height.
  SendMessage(l, LB_GETITEMRECT, 2, (LPARAM)&fig);
  q.words = {"item", "fig"};
  ASSERT_TRUE(SendMessage(l, platform::AutomationQueryMessage(), 0, (LPARAM)&q));
  EXPECT_EQ(q.answer, (std::vector<std::string>{std::to_string(fig.left), std::to_string(fig.top),
                                                 std::to_string(fig.right), std::to_string(fig.bottom)}));
  EXPECT_GT(fig.top, 0);
  q.words = {"item", "FIG"};
  EXPECT_FALSE(SendMessage(l, platform::AutomationQueryMessage(), 0, (LPARAM)&q)) << "texts are matched exactly";
  SendMessage(l, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(l, LB_GETCOUNT, 0, 0), 0);
  // On an empty list even the empty prefix, which matched item 0 in the search test, finds
  // nothing.
  EXPECT_EQ(SendMessage(l, LB_SELECTSTRING, (WPARAM)-1, (LPARAM) ""), LB_ERR);
}

TEST_F(ListBoxTest, MouseAndKeysSelectAndNotify) {
  HWND l = MakeList(LBS_NOTIFY, {"one", "two", "three", "four"});
  int h = (int)SendMessage(l, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_GT(h, 0);
  // Aims at the middle of the third row, two whole rows down plus half of one.
  hl::Click(l, POINT{20, h * 2 + h / 2});
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(GetFocus(), l);
  // The click first brings the focus and then moves the selection; the parent hears of them in
  // that order.
  EXPECT_EQ(Codes(l), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  Rec().notes.clear();
  hl::DoubleClick(l, POINT{20, h * 2 + h / 2});
  Pump();
  // The item was already selected, so the first press of the pair changes nothing and reports no
  // LBN_SELCHANGE.
  EXPECT_EQ(Codes(l), (std::vector<int>{LBN_DBLCLK}));
  Rec().notes.clear();
  // Down goes from 2 to 3, Home to 0, and "t" searches after 0 and finds "two" at 1. Each step
  // moves the selection and reports it once.
  hl::PressKey(VK_DOWN);
  hl::PressKey(VK_HOME);
  hl::TypeText("t");
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Codes(l), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
  // A typed character made of several bytes is searched whole.
  SendMessage(l, LB_ADDSTRING, 0, (LPARAM) "\xC3\xA9t\xC3\xA9");
  hl::TypeText("\xC3\xA9");
  Pump();
  EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 4);
  // Without LBS_NOTIFY the parent hears nothing.
  HWND quiet = MakeList(0, {"a", "b"}, RECT{220, 10, 400, 100});
  hl::Click(quiet, POINT{20, h + h / 2});
  Pump();
  EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(Codes(quiet).empty());
}

TEST_F(ListBoxTest, ScrollingKeepsTheSelectionInViewAndHeightIsWholeItems) {
  // The rectangle is 165 pixels high. The list may shrink its window so that no row is cut, which
  // the remainder check below proves.
  HWND l = MakeList(LBS_NOTIFY, {}, RECT{10, 10, 210, 175});
  for (int i = 0; i < 100; ++i) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)("item " + std::to_string(i)).c_str());
  int h = (int)SendMessage(l, LB_GETITEMHEIGHT, 0, 0);
  RECT c;
  GetClientRect(l, &c);
  EXPECT_EQ(c.bottom % h, 0) << "integral height";
  int visible = c.bottom / h;
  SendMessage(l, LB_SETCURSEL, 50, 0);
  int top = (int)SendMessage(l, LB_GETTOPINDEX, 0, 0);
  // Item 50 is in view when top <= 50 < top + visible; which row it lands on is left open.
  EXPECT_LE(top, 50);
  EXPECT_GT(top + visible, 50);
  EXPECT_EQ(SendMessage(l, LB_SETTOPINDEX, 10, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 10);
  EXPECT_EQ(GetScrollPos(l, SB_VERT), 10);
  // Index 99 is valid, but as the top row it would leave the page nearly empty, so the list stops
  // at 100 - visible.
  SendMessage(l, LB_SETTOPINDEX, 99, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 100 - visible) << "the last page stays full";
  SendMessage(l, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 99 - visible);
  Pump();
  // The scrolled pixels show the right rows: the selected item 50 is not in view, item top is drawn at the top.
  RECT r;
  SendMessage(l, LB_GETITEMRECT, (WPARAM)(99 - visible), (LPARAM)&r);
  EXPECT_EQ(r.top, 0);
  SendMessage(l, LB_SETCURSEL, (WPARAM)(99 - visible), 0);
  Pump();
  // Samples three pixels from the right edge, beyond the short texts, so the colour is the row's
  // background and not a letter's.
  EXPECT_EQ(hl::GetWindowPixel(l, POINT{c.right - 3, h / 2}), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(hl::GetWindowPixel(l, POINT{c.right - 3, h + h / 2}), GetSysColor(COLOR_WINDOW));
  // A point one pixel into the second row hits the item after the top one: 99 - visible + 1. The
  // high word is zero for a point inside the client area.
  LRESULT hit = SendMessage(l, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, h + 1));
  EXPECT_EQ(LOWORD(hit), 100 - visible);
  EXPECT_EQ(HIWORD(hit), 0);
}

TEST_F(ListBoxTest, OwnerDrawnItemsAreMeasuredDrawnAndErasedByTheParent) {
  // Set before any item is added, because with LBS_OWNERDRAWVARIABLE the parent is asked for an
  // item's height as it is added.
  Rec().measureHeight = 20;
  HWND l = Make(WC_LISTBOX, "", WS_BORDER | LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, RECT{10, 10, 210, 110});
  // The style has no LBS_HASSTRINGS, so the list keeps this number as the item's data and does not
  // read it as a pointer to text.
  for (ULONG_PTR d : {11u, 22u, 33u}) SendMessage(l, LB_ADDSTRING, 0, (LPARAM)d);
  ASSERT_EQ(Rec().measured.size(), 3u);
  EXPECT_EQ(Rec().measured[1].itemData, 22u);
  EXPECT_EQ(Rec().measured[1].CtlType, (UINT)ODT_LISTBOX);
  EXPECT_EQ(SendMessage(l, LB_GETITEMHEIGHT, 1, 0), 20);
  // Without strings an item's text is its data; searches compare the data.
  ULONG_PTR data = 0;
  EXPECT_EQ(SendMessage(l, LB_GETTEXT, 2, (LPARAM)&data), (LRESULT)sizeof data);
  EXPECT_EQ(data, 33u);
  EXPECT_EQ(SendMessage(l, LB_FINDSTRING, (WPARAM)-1, 22), 1);
  SendMessage(l, LB_SETCURSEL, 1, 0);
  // Forgets what earlier steps drew, so that the full repaint alone accounts for the three
  // records.
  Rec().drawn.clear();
  Rec().colorRequests.clear();
  InvalidateRect(l, nullptr, TRUE);
  Pump();
  ASSERT_EQ(Rec().drawn.size(), 3u);
  EXPECT_EQ(Rec().drawn[1].itemData, 22u);
  EXPECT_EQ(Rec().drawn[1].itemState & ODS_SELECTED, (UINT)ODS_SELECTED);
  // Two items of 20 pixels lie above the third.
  EXPECT_EQ(Rec().drawn[2].rcItem.top, 40);
  EXPECT_TRUE(std::find(Rec().colorRequests.begin(), Rec().colorRequests.end(), (UINT)WM_CTLCOLORLISTBOX) !=
              Rec().colorRequests.end());
}

TEST_F(ListBoxTest, Snapshot) {
  HWND l = MakeList(LBS_NOTIFY, {"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta", "Theta", "Iota",
                                 "Kappa", "Lambda", "Mu"},
                    RECT{10, 10, 160, 130});
  SendMessage(l, LB_SETCURSEL, 2, 0);
  SetFocus(l);
  Pump();
  RECT c;
  GetClientRect(l, &c);
  // More than 50 highlighted pixels show that the selected row was really painted; the exact
  // picture is left to the snapshot.
  EXPECT_GT(CountColor(l, c, GetSysColor(COLOR_HIGHLIGHT)), 50);
  Snapshot(parent, "list_box");
}

}  // namespace
