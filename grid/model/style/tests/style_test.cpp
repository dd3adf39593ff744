/*
 * Checks how CGXStyle keeps a cell's optional attributes behind the bits of an include mask, and
 * how styles are copied, merged and completed from base styles. Small tests fix single rules,
 * mostly by running a table of cases on fresh styles. The base-style tests hand the chain walk a
 * lookup function or a styles map and compare the style it returns last. The final test builds two
 * styles from one table of setters, merges them, builds the expected style from the same table
 * without merging, and compares text descriptions of both. The system colour fixture changes state
 * outside the styles, so it saves the colours first and puts them back afterwards.
 */
#include "grid/model/style/style.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "grid/model/style/styles_map.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/window/window.h"

namespace {

using Incl = GX_STYLE_INCLUDE;

// Getters answer even when nothing is included: a white background, black colour, null pointers
// and empty strings. A caller therefore has to look at the include mask to tell a default from a
// value that was set.
TEST(Style, EmptyStyle) {
  CGXStyle s;
  EXPECT_EQ(s.GetIncludeMask().m_dw, 0u);
  EXPECT_EQ(s.GetInterior().GetBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(s.GetInterior().GetColor(), RGB(0, 0, 0));
  EXPECT_EQ(s.GetBordersArray(), nullptr);
  EXPECT_EQ(s.GetFontPtr(), nullptr);
  EXPECT_EQ(s.GetUserAttributeMap(), nullptr);
  EXPECT_EQ(s.GetItemData(), 0u);
  EXPECT_TRUE(s.GetValue().IsEmpty() && s.GetChoicesList().IsEmpty());
}

// Every attribute: its setter sets exactly its include bit and its getter reads the value back; its SetInclude
// FALSE clears the bit again.
TEST(Style, EveryAccessorAndIncludeBit) {
  struct Case {
    const char* name;
    DWORD bit;
    std::function<void(CGXStyle&)> set;
    // Runs twice, on a style holding just this attribute and on one holding the whole table, so it
    // may look at nothing but its own attribute.
    std::function<bool(const CGXStyle&)> check;
    std::function<void(CGXStyle&)> exclude;
  } cases[] = {
      {"HorizontalAlignment", Incl::HorizontalAlignment, [](auto& s) { s.SetHorizontalAlignment(DT_RIGHT); },
       [](auto& s) { return s.GetHorizontalAlignment() == DT_RIGHT; }, [](auto& s) { s.SetIncludeHorizontalAlignment(0); }},
      {"VerticalAlignment", Incl::VerticalAlignment, [](auto& s) { s.SetVerticalAlignment(DT_BOTTOM); },
       [](auto& s) { return s.GetVerticalAlignment() == DT_BOTTOM; }, [](auto& s) { s.SetIncludeVerticalAlignment(0); }},
      {"ReadOnly", Incl::ReadOnly, [](auto& s) { s.SetReadOnly(TRUE); }, [](auto& s) { return s.GetReadOnly(); },
       [](auto& s) { s.SetIncludeReadOnly(0); }},
      {"ControlId", Incl::ControlId, [](auto& s) { s.SetControlId(52520); },
       [](auto& s) { return s.GetControlId() == 52520; }, [](auto& s) { s.SetIncludeControlId(0); }},
      {"Interior", Incl::Interior, [](auto& s) { s.SetInterior(CGXBrush(BS_HATCHED, RGB(1, 2, 3), HS_CROSS)); },
       [](auto& s) { return s.GetInterior() == CGXBrush(BS_HATCHED, RGB(1, 2, 3), HS_CROSS); },
       [](auto& s) { s.SetIncludeInterior(0); }},
      {"TextColor", Incl::TextColor, [](auto& s) { s.SetTextColor(RGB(10, 20, 30)); },
       [](auto& s) { return s.GetTextColor() == RGB(10, 20, 30); }, [](auto& s) { s.SetIncludeTextColor(0); }},
      {"WrapText", Incl::WrapText, [](auto& s) { s.SetWrapText(TRUE); }, [](auto& s) { return s.GetWrapText(); },
       [](auto& s) { s.SetIncludeWrapText(0); }},
      {"AllowEnter", Incl::AllowEnter, [](auto& s) { s.SetAllowEnter(TRUE); }, [](auto& s) { return s.GetAllowEnter(); },
       [](auto& s) { s.SetIncludeAllowEnter(0); }},
      {"Borders", Incl::Borders, [](auto& s) { s.SetBorders(gxBorderTop, CGXPen(PS_DOT, 2, RGB(1, 1, 1))); },
       [](auto& s) { return s.GetIncludeBorders(gxBorderTop) && !s.GetIncludeBorders(gxBorderLeft) &&
                            s.GetBorders(gxBorderTop).GetWidth() == 2; },
       [](auto& s) { s.SetIncludeBorders(FALSE); }},
      {"Font", Incl::Font, [](auto& s) { s.SetFont(CGXFont().SetBold(TRUE)); },
       [](auto& s) { return s.GetFont().GetWeight() == 700; }, [](auto& s) { s.SetIncludeFont(0); }},
      {"Value", Incl::Value, [](auto& s) { s.SetValue("12.5").SetValueType(1); },
       [](auto& s) { return s.GetValue() == "12.5" && s.GetValueType() == 1; },
       [](auto& s) { s.SetIncludeValue(FALSE); }},
      {"ChoicesList", Incl::ChoicesList, [](auto& s) { s.SetChoicesList("a\nb"); },
       [](auto& s) { return s.GetChoicesList() == "a\nb"; }, [](auto& s) { s.SetIncludeChoicesList(0); }},
      {"VerticalScrollbar", Incl::VerticalScrollbar, [](auto& s) { s.SetVerticalScrollbar(TRUE); },
       [](auto& s) { return s.GetVerticalScrollbar(); }, [](auto& s) { s.SetIncludeVerticalScrollbar(0); }},
      {"MaxLength", Incl::MaxLength, [](auto& s) { s.SetMaxLength(65535); },
       [](auto& s) { return s.GetMaxLength() == 65535; }, [](auto& s) { s.SetIncludeMaxLength(0); }},
      {"BaseStyle", Incl::BaseStyle, [](auto& s) { s.SetBaseStyle(255); },
       [](auto& s) { return s.GetBaseStyle() == 255; }, [](auto& s) { s.SetIncludeBaseStyle(0); }},
      {"Enabled", Incl::Enabled, [](auto& s) { s.SetEnabled(TRUE); }, [](auto& s) { return s.GetEnabled(); },
       [](auto& s) { s.SetIncludeEnabled(0); }},
      {"TriState", Incl::TriState, [](auto& s) { s.SetTriState(TRUE); }, [](auto& s) { return s.GetTriState(); },
       [](auto& s) { s.SetIncludeTriState(0); }},
      {"Draw3dFrame", Incl::Draw3dFrame, [](auto& s) { s.SetDraw3dFrame(3); },
       [](auto& s) { return s.GetDraw3dFrame() == 3; }, [](auto& s) { s.SetIncludeDraw3dFrame(0); }},
      {"UserAttributes", Incl::UserAttributes, [](auto& s) { s.SetUserAttribute(51023, "##AAAA#"); },
       [](auto& s) { return s.GetIncludeUserAttribute(51023) && s.GetUserAttribute(51023).GetValue() == "##AAAA#"; },
       [](auto& s) { s.SetIncludeUserAttributes(0); }},
      {"AutoSize", Incl::AutoSize, [](auto& s) { s.SetAutoSize(TRUE); }, [](auto& s) { return s.GetAutoSize(); },
       [](auto& s) { s.SetIncludeAutoSize(0); }},
      {"ItemData", Incl::ItemData, [](auto& s) { s.SetItemData(0xDEADBEEF); },
       [](auto& s) { return s.GetItemData() == 0xDEADBEEF; }, [](auto& s) { s.SetIncludeItemData(0); }},
      {"FloodCell", Incl::FloodCell, [](auto& s) { s.SetFloodCell(TRUE); }, [](auto& s) { return s.GetFloodCell(); },
       [](auto& s) { s.SetIncludeFloodCell(0); }},
      {"FloatCell", Incl::FloatCell, [](auto& s) { s.SetFloatCell(TRUE); }, [](auto& s) { return s.GetFloatCell(); },
       [](auto& s) { s.SetIncludeFloatCell(0); }},
      {"MergeCell", Incl::MergeCell, [](auto& s) { s.SetMergeCell(7); }, [](auto& s) { return s.GetMergeCell() == 7; },
       [](auto& s) { s.SetIncludeMergeCell(0); }},
      {"Format", Incl::Format, [](auto& s) { s.SetFormat(31); }, [](auto& s) { return s.GetFormat() == 31; },
       [](auto& s) { s.SetIncludeFormat(0); }},
      {"Places", Incl::Places, [](auto& s) { s.SetPlaces(15); }, [](auto& s) { return s.GetPlaces() == 15; },
       [](auto& s) { s.SetIncludePlaces(0); }},
  };
  DWORD all = 0;
  CGXStyle full;
  for (auto& c : cases) {
    // A fresh style per row keeps a bit left by an earlier row from hiding a setter that sets
    // none.
    CGXStyle s;
    c.set(s);
    // The whole mask is compared, not just the one bit, so a setter that also switches on a second
    // attribute fails here.
    EXPECT_EQ(s.GetIncludeMask().m_dw, c.bit) << c.name;
    EXPECT_TRUE(c.check(s)) << c.name;
    c.exclude(s);
    EXPECT_EQ(s.GetIncludeMask().m_dw, 0u) << c.name;
    // This style is never excluded from; it gathers all rows so that the last loop can look for
    // values overwritten by a later setter.
    c.set(full);
    all |= c.bit;
  }
  // Ties the table to the mask: an attribute bit added to AllAttributes without a row here makes
  // the two sides differ.
  EXPECT_EQ(all, (DWORD)Incl::AllAttributes);
  EXPECT_EQ(full.GetIncludeMask().m_dw, all);
  // The bit fields do not overlap: every value survives the others being set.
  for (auto& c : cases)
    EXPECT_TRUE(c.check(full)) << c.name;
}

// The setters compare the whole argument with the known codes and do not mask bits out. DT_RIGHT |
// DT_VCENTER is 6, which equals no single code, so both directions fall back to left and top; 3
// ends the same way.
TEST(Style, AlignmentTakesOnlyTheExactCodes) {
  struct Case {
    UINT in, horz, vert;
  } cases[] = {
      {DT_LEFT, DT_LEFT, DT_TOP},        {DT_CENTER, DT_CENTER, DT_TOP}, {DT_RIGHT, DT_RIGHT, DT_TOP},
      {DT_RIGHT | DT_VCENTER, DT_LEFT, DT_TOP}, {DT_VCENTER, DT_LEFT, DT_VCENTER}, {DT_BOTTOM, DT_LEFT, DT_BOTTOM},
      {3, DT_LEFT, DT_TOP},
  };
  for (auto& c : cases) {
    CGXStyle s;
    // One input goes to both setters, so a code meant for one direction also serves as an unknown
    // code for the other: DT_BOTTOM gives bottom vertically and left horizontally.
    s.SetHorizontalAlignment(c.in).SetVerticalAlignment(c.in);
    EXPECT_EQ(s.GetHorizontalAlignment(), c.horz) << c.in;
    EXPECT_EQ(s.GetVerticalAlignment(), c.vert) << c.in;
  }
}

TEST(Style, ValueTextAndKind) {
  CGXStyle s;
  // The kind is made nonzero first, since the next call must be seen to reset it: setting a new
  // text takes the kind back to 0.
  s.SetValue("7").SetValueType(1);
  s.SetValue(CString("8"));
  EXPECT_EQ(s.GetValueType(), 0u);
  // 9 is binary 1001; the low three bits are 001, so the kind reads back as 1 and the fourth bit
  // must not spill into a neighbouring field.
  s.SetValueType(9);
  EXPECT_EQ(s.GetValueType(), 1u);  // three bits
  // The kind has no include bit of its own; it belongs to the value, so the mask shows just that
  // one.
  EXPECT_EQ(s.GetIncludeMask().m_dw, (DWORD)Incl::Value);
  s.AssignValue("assigned");
  EXPECT_EQ(s.GetValue(), CString("assigned"));
  // Numbers in decimal, of the number kind, up to the largest unsigned 32-bit one.
  for (auto [n, text] : {std::pair<ULONG, const char*>{0, "0"}, {28, "28"}, {4294967295u, "4294967295"}}) {
    // The largest row would come out as -1 if the number were formatted as a signed 32-bit one.
    s.SetValueFromULong(n);
    EXPECT_EQ(s.GetValue(), CString(text));
    EXPECT_EQ(s.GetValueType(), 1u);
  }
}

// Borders are included on two levels: one bit in the mask for the borders as a whole, and a state
// for each side. The steps below show how the two are kept in line when sides are switched on and
// off.
TEST(Style, Borders) {
  // The width numbers the entry, so the right side reading width 2 shows that it is entry 1. The
  // pen with style 7 counts as a side that is not set, which is why the bottom side is not
  // included.
  CGXPen four[4] = {CGXPen(PS_SOLID, 1, 1), CGXPen(PS_DASH, 2, 2), CGXPen(PS_DOT, 3, 3), CGXPen(7, 4, 4)};
  CGXStyle s;
  s.SetBorders(four);
  EXPECT_TRUE(s.GetIncludeBorders());
  EXPECT_TRUE(s.GetIncludeBorders(gxBorderLeft) && s.GetIncludeBorders(gxBorderTop));
  EXPECT_FALSE(s.GetIncludeBorders(gxBorderBottom));
  EXPECT_EQ(s.GetBorders(gxBorderRight).GetWidth(), 2);

  // Bottom is already not set, so left, right and top are the sides that hold the bit. After the
  // first two go, top alone still keeps it; when top goes as well, the bit is cleared.
  s.SetIncludeBorders(gxBorderLeft, FALSE);
  s.SetIncludeBorders(gxBorderRight, FALSE);
  EXPECT_TRUE(s.GetIncludeBorders());
  s.SetIncludeBorders(gxBorderTop, FALSE);
  EXPECT_FALSE(s.GetIncludeBorders());  // no side left
  // Switching a side on needs a style it can be drawn with: bottom came in with style 7 and now
  // reads PS_SOLID.
  s.SetIncludeBorders(gxBorderAll, TRUE);
  EXPECT_TRUE(s.GetIncludeBorders(gxBorderBottom));
  EXPECT_EQ(s.GetBorders(gxBorderBottom).GetStyle(), (UINT)PS_SOLID);

  // PS_NULL is a pen style of its own and must be stored as given, not taken for a side that is
  // not set.
  s.SetBorders(gxBorderAll, CGXPen(PS_NULL, 1, 0));
  for (int i = 0; i < 4; i++)
    EXPECT_EQ(s.GetBorders(i).GetStyle(), (UINT)PS_NULL);
  // A null array drops the borders and clears the bit. Asking for a single side still works
  // afterwards and gives a pen that is not included, so readers need no null check of the array
  // first.
  s.SetBorders(nullptr);
  EXPECT_FALSE(s.GetIncludeBorders());
  EXPECT_EQ(s.GetBordersArray(), nullptr);
  EXPECT_FALSE(s.GetBorders(gxBorderTop).GetInclude());

  // A side of a fresh array starts "not set".
  CGXStyle t;
  // Switching on one side of a style without borders creates the array; the other sides must not
  // come on with it.
  t.SetIncludeBorders(gxBorderTop, TRUE);
  EXPECT_TRUE(t.GetIncludeBorders(gxBorderTop));
  EXPECT_FALSE(t.GetIncludeBorders(gxBorderLeft));
}

// Follows one font through the modes, part by part. Start with size 10 and bold; apply-new adds
// italic but keeps 10; override changes the size to 12 and keeps bold; exclude removes the weight;
// copy replaces the font as a whole.
TEST(Style, FontModes) {
  CGXStyle s;
  s.SetFont(CGXFont().SetSize(10).SetBold(TRUE));
  s.SetFont(CGXFont().SetSize(12).SetItalic(TRUE), gxApplyNew);
  EXPECT_EQ(s.GetFont().GetSize(), 10.0);
  EXPECT_TRUE(s.GetFont().GetItalic());
  s.SetFont(CGXFont().SetSize(12), gxOverride);
  EXPECT_EQ(s.GetFont().GetSize(), 12.0);
  EXPECT_EQ(s.GetFont().GetWeight(), 700);
  // Size and italic are still set after the weight goes, and the style keeps its font bit.
  s.SetFont(CGXFont().SetBold(TRUE), gxExclude);
  EXPECT_FALSE(s.GetFont().GetIncludeWeight());
  EXPECT_TRUE(s.GetIncludeFont());
  // Copy is the one mode here that drops parts the new font lacks, which the lost italic shows.
  s.SetFont(CGXFont().SetSize(8), gxCopy);
  EXPECT_FALSE(s.GetFont().GetIncludeItalic());

  // Exclusion touches nothing on a style without a font.
  CGXStyle none;
  none.SetFont(CGXFont().SetSize(8), gxExclude);
  EXPECT_FALSE(none.GetIncludeFont());
}

TEST(Style, UserAttributes) {
  CGXStyle s;
  // Ids that are not there share one empty attribute object, as the equal addresses show, so a
  // lookup can return a reference without adding an entry.
  const CGXAbstractUserAttribute& missing = s.GetUserAttribute(1234);
  EXPECT_EQ(missing.GetValue(), CString());
  EXPECT_EQ(&missing, &s.GetUserAttribute(4321));
  CString text = "old";
  // A missing id must empty the caller's text; starting from "old" shows that the call does not
  // just leave it alone.
  s.GetUserAttributeText(1234, text);
  EXPECT_TRUE(text.IsEmpty());
  // The lookups above must not have created an entry for the id they asked about.
  EXPECT_FALSE(s.GetIncludeUserAttribute(1234));

  CGXUserAttributeMap map;
  map.SetAttribute(5, CGXUserAttribute("five"));
  s.SetUserAttributes(&map);
  EXPECT_TRUE(s.GetIncludeUserAttributes());
  // The style keeps its own map, so the caller's may change or go away without affecting the
  // style.
  EXPECT_NE(s.GetUserAttributeMap(), &map);
  EXPECT_EQ(s.GetUserAttribute(5).GetValue(), CString("five"));
  CGXUserAttributeMap empty;
  // An empty map is treated as no map: the bit is cleared and the pointer is null, so an included
  // set of user attributes is not left empty by this call.
  s.SetUserAttributes(&empty);
  EXPECT_FALSE(s.GetIncludeUserAttributes());
  EXPECT_EQ(s.GetUserAttributeMap(), nullptr);
}

// Gives two system colours known values for the time of a test. The tests can then compare
// resolved colours with fixed numbers whatever the desktop uses.
class StyleColors : public ::testing::Test {
protected:
  void SetUp() override {
    int indexes[2] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    COLORREF colors[2] = {RGB(0xAA, 0xBB, 0xCC), RGB(0, 0, 8)};
    // The old colours must be read before SetSysColors below, or TearDown would put the test
    // colours back.
    m_saved[0] = GetSysColor(COLOR_WINDOW);
    m_saved[1] = GetSysColor(COLOR_WINDOWTEXT);
    SetSysColors(2, indexes, colors);
  }
  // Googletest also runs this after a failed assertion, so later tests do not see the changed
  // colours. The indexes must stand in the same order as the entries of m_saved.
  void TearDown() override {
    int indexes[2] = {COLOR_WINDOW, COLOR_WINDOWTEXT};
    SetSysColors(2, indexes, m_saved);
  }
  COLORREF m_saved[2];
};

TEST_F(StyleColors, PackedSystemTextColourSurvivesReuse) {
  CGXStyle s;
  // A top byte of 0xF9 asks for the window colour, not for a fixed RGB value, and the getter
  // resolves it to the colour set in SetUp.
  s.SetTextColor(0xF9000000);
  EXPECT_EQ(s.GetTextColor(), RGB(0xAA, 0xBB, 0xCC));
  COLORREF code = s.GetTextColorCode();
  // The code keeps the marking byte and carries the current colour in its low 24 bits. RGB(0xAA,
  // 0xBB, 0xCC) is 0x00CCBBAA, so the code is 0xF9CCBBAA.
  EXPECT_EQ(code, 0xF9000000 | RGB(0xAA, 0xBB, 0xCC));
  CGXStyle t;
  // A code read from one style can be given to another: the colour in the low bits must not turn
  // it into a plain colour or change the code.
  t.SetTextColor(code);
  EXPECT_EQ(t.GetTextColorCode(), code);
  // Merging keeps a system colour a system colour.
  CGXStyle u;
  // Read-only is set first so that the merge adds to a style that already includes something, not
  // to an empty one.
  u.SetReadOnly(TRUE).MergeStyle(s, gxApplyNew);
  EXPECT_EQ(u.GetTextColorCode(), code);

  // The interior takes the same kind of code: 0xF6 resolves to the window text colour, stored with
  // colour kind 3 and drawn as a solid brush.
  s.SetInteriorColor(0xF6000000);
  EXPECT_EQ(s.GetInterior().GetStyle(), (UINT)BS_SOLID);
  EXPECT_EQ(s.GetInterior().GetColorKind(), 3u);
  EXPECT_EQ(s.GetInterior().GetColor(), RGB(0, 0, 8));
}

// The number form has FloatCell at bit 21 and FloodCell at bit 22. With both set it is 0x600000
// whichever way round they are, so the rows with exactly one of them are the ones that show the
// exchange.
TEST(StyleInclude, DWordFormExchangesFloatAndFloodCell) {
  struct Case {
    DWORD mask, number;
  } cases[] = {
      {0, 0},
      {Incl::FloatCell, 0x200000},
      {Incl::FloodCell, 0x400000},
      {Incl::FloatCell | Incl::FloodCell, 0x600000},
      {Incl::Value | Incl::Places, Incl::Value | Incl::Places},
      {Incl::AllAttributes, Incl::AllAttributes},
  };
  for (auto& c : cases) {
    GX_STYLE_INCLUDE inc;
    inc.m_dw = c.mask;
    EXPECT_EQ(inc.ToDWord(), c.number) << std::hex << c.mask;
    // The way back starts from a new mask, so no bit can survive from the conversion above.
    // FromDWord keeps the top six bits, so the comparison also needs a new mask to start with
    // those clear.
    GX_STYLE_INCLUDE back;
    back.FromDWord(c.number);
    EXPECT_EQ(back.m_dw, c.mask) << std::hex << c.number;
  }
  // Bits 26-31 of the word stay, unless the number is 0, which clears all 32 bits.
  GX_STYLE_INCLUDE inc;
  // 0xFC000000 is bits 26 to 31. ToDWord leaves them out, while FromDWord replaces ReadOnly with
  // Font below them and keeps them as they are.
  inc.m_dw = 0xFC000000 | Incl::ReadOnly;
  EXPECT_EQ(inc.ToDWord(), (DWORD)Incl::ReadOnly);
  inc.FromDWord(Incl::Font);
  EXPECT_EQ(inc.m_dw, 0xFC000000 | Incl::Font);
  inc.FromDWord(0);
  EXPECT_EQ(inc.m_dw, 0u);
}

TEST(Style, SetDefault) {
  CGXStyle s;
  // These three attributes are the ones a default style does not include, so they are set first to
  // show that SetDefault removes them and does not merely add to what is there.
  s.SetBorders(gxBorderAll, CGXPen(PS_SOLID, 1, 0)).SetBaseStyle(3).SetUserAttribute(1, "x");
  s.SetDefault();
  EXPECT_EQ(s.GetIncludeMask().m_dw, (DWORD)Incl::AllAttributes & ~(DWORD)(Incl::Borders | Incl::BaseStyle | Incl::UserAttributes));
  EXPECT_EQ(s.GetPlaces(), 13u);
  EXPECT_EQ(s.GetControlId(), 52512);
  // The defaults keep system colour codes instead of fixed colours: 0xF9 is the window colour for
  // the interior, and 0xF6 below is the window text colour for the text.
  EXPECT_EQ(s.GetInterior().GetColorCode() >> 24, 0xF9u);
  EXPECT_EQ(s.GetTextColorCode() >> 24, 0xF6u);
  EXPECT_TRUE(s.GetWrapText() && s.GetEnabled() && s.GetFloodCell() && s.GetFloatCell());
  EXPECT_FALSE(s.GetReadOnly() || s.GetAllowEnter() || s.GetTriState() || s.GetAutoSize());
  EXPECT_EQ(s.GetHorizontalAlignment(), (UINT)DT_LEFT);
  EXPECT_EQ(s.GetFont().GetFontKey(), CGXFont().SetDefault().GetFontKey());
  EXPECT_EQ(s.GetBordersArray(), nullptr);
  EXPECT_EQ(s.GetUserAttributeMap(), nullptr);
}

// Holds plain fields as well as the parts a style reaches through pointers (borders, font and user
// attributes), so copy and merge tests cover both. It returns a new style per call, so a test may
// change or free its own.
CGXStyle Sample() {
  CGXStyle s;
  s.SetValue("v").SetValueType(1);
  s.SetChoicesList("c").SetControlId(52513).SetItemData(5).SetBaseStyle(2).SetFormat(4).SetPlaces(3);
  s.SetBorders(gxBorderTop, CGXPen(PS_SOLID, 2, RGB(1, 2, 3)));
  s.SetFont(CGXFont().SetSize(11));
  s.SetUserAttribute(9, "nine");
  return s;
}

TEST(Style, CopiesAreDeep) {
  CGXStyle a = Sample();
  CGXStyle b(a);
  EXPECT_EQ(b.GetIncludeMask().m_dw, a.GetIncludeMask().m_dw);
  // Different addresses show that the copy owns its parts. Sharing them would make the Free call
  // below take them away from the copy too.
  EXPECT_NE(b.GetBordersArray(), a.GetBordersArray());
  EXPECT_NE(b.GetFontPtr(), a.GetFontPtr());
  EXPECT_NE(b.GetUserAttributeMap(), a.GetUserAttributeMap());
  EXPECT_EQ(b.GetValueType(), 1u);
  // The source is emptied before the copy is read, so the values checked afterwards can only come
  // from the copy's own data.
  a.Free();
  EXPECT_EQ(a.GetIncludeMask().m_dw, 0u);
  EXPECT_EQ(b.GetValue(), CString("v"));
  EXPECT_EQ(b.GetBorders(gxBorderTop).GetWidth(), 2);
  EXPECT_EQ(b.GetFont().GetSize(), 11.0);
  EXPECT_EQ(b.GetUserAttribute(9).GetValue(), CString("nine"));
  // Clone hands back a new object that the caller has to delete.
  CGXStyle* c = b.Clone();
  EXPECT_EQ(c->GetItemData(), 5u);
  delete c;

  // CopyFrom drops what the source lacks.
  CGXStyle d = Sample();
  CGXStyle small;
  small.SetReadOnly(TRUE);
  // The source includes read-only alone, so the borders, font, user attributes and value of the
  // target all have to go. With a merge in apply-new mode they would stay.
  d.CopyFrom(small);
  EXPECT_EQ(d.GetIncludeMask().m_dw, (DWORD)Incl::ReadOnly);
  EXPECT_EQ(d.GetBordersArray(), nullptr);
  EXPECT_EQ(d.GetFontPtr(), nullptr);
  EXPECT_EQ(d.GetUserAttributeMap(), nullptr);
  EXPECT_TRUE(d.GetValue().IsEmpty());
  // Copying a style onto itself must leave it alone; clearing the target before reading the source
  // would lose everything.
  d.CopyFrom(d);
  EXPECT_TRUE(d.GetReadOnly());
  // An empty source is a valid one and leaves the target empty.
  d.CopyFrom(CGXStyle());
  EXPECT_EQ(d.GetIncludeMask().m_dw, 0u);
}

// A choice list's text lives apart from the style: copies, merges, excludes and freeing each keep or drop it.
TEST(Style, ChoiceListTextThroughCopiesMergesAndFreeing) {
  CGXStyle a;
  a.SetChoicesList("x\ny");
  CGXStyle b(a);
  // The copy was taken before this change and must keep the earlier text.
  a.SetChoicesList("z");
  EXPECT_EQ(b.GetChoicesList(), CString("x\ny"));
  EXPECT_EQ(a.GetChoicesList(), CString("z"));

  CGXStyle d = Sample();
  CGXStyle small;
  small.SetReadOnly(TRUE);
  d.CopyFrom(small);
  EXPECT_FALSE(d.GetIncludeChoicesList());
  EXPECT_TRUE(d.GetChoicesList().IsEmpty());
  // The target lost its list in the copy before, so this one has to bring the text in anew.
  d.CopyFrom(a);
  EXPECT_EQ(d.GetChoicesList(), CString("z"));

  CGXStyle e;
  // Gives the style something of its own, so that the merge has to add the list to a style that is
  // not empty.
  e.SetValue("1");
  e.MergeStyle(a, gxApplyNew);
  EXPECT_EQ(e.GetChoicesList(), CString("z"));
  // Both sides include a list now, so apply-new keeps "z"; the override below is what brings in
  // the other text.
  e.MergeStyle(b, gxApplyNew);
  EXPECT_EQ(e.GetChoicesList(), CString("z"));
  e.MergeStyle(b, gxOverride);
  EXPECT_EQ(e.GetChoicesList(), CString("x\ny"));
  // The new text is the style's own current one, so it must come through the replacement of the
  // old text unharmed.
  e.SetChoicesList(e.GetChoicesList());
  EXPECT_EQ(e.GetChoicesList(), CString("x\ny"));

  // Switched off, the text stays but a copy does not take it.
  e.SetIncludeChoicesList(FALSE);
  EXPECT_EQ(e.GetChoicesList(), CString("x\ny"));
  CGXStyle f(e);
  EXPECT_TRUE(f.GetChoicesList().IsEmpty());
  // Free also drops a text that was kept while its include bit was off.
  e.Free();
  EXPECT_TRUE(e.GetChoicesList().IsEmpty());
  // An empty list still counts as set. The include bit, not the text, tells "no choices" from "not
  // included".
  e.SetChoicesList("");
  EXPECT_TRUE(e.GetIncludeChoicesList());
  EXPECT_TRUE(e.GetChoicesList().IsEmpty());
}

TEST(StyleMerge, EmptyStylesAndCopies) {
  // 7 is none of the known modes. Merging an empty style changes nothing in this or the other
  // modes, except copy, which empties the target as well.
  for (int mode : {gxOverride, gxApplyNew, gxCopy, gxExclude, 7}) {
    CGXStyle s = Sample();
    s.MergeStyle(CGXStyle(), mode);
    if (mode == gxCopy)
      EXPECT_EQ(s.GetIncludeMask().m_dw, 0u);
    else
      EXPECT_EQ(s.GetIncludeMask().m_dw, Sample().GetIncludeMask().m_dw) << mode;
  }
  // With nothing in the target there is no conflict, so override and apply-new must both end with
  // everything the other style has.
  for (int mode : {gxOverride, gxApplyNew}) {
    CGXStyle empty;
    empty.MergeStyle(Sample(), mode);
    CGXStyle sample = Sample();
    EXPECT_EQ(empty.GetIncludeMask().m_dw, sample.GetIncludeMask().m_dw);
    EXPECT_EQ(empty.GetValue(), sample.GetValue());
    EXPECT_EQ(empty.GetFont().GetFontKey(), sample.GetFont().GetFontKey());
    EXPECT_EQ(empty.GetBorders(gxBorderTop), sample.GetBorders(gxBorderTop));
  }
}

TEST(StyleMerge, Modes) {
  auto mine = [] {
    CGXStyle s;
    s.SetValue("mine").SetHorizontalAlignment(DT_CENTER).SetMaxLength(5);
    return s;
  };
  // The two styles cover the three situations a mode has to settle: value and maximum length are
  // in both, read-only and item data only in the other, horizontal alignment only in the target.
  CGXStyle other;
  other.SetValue("other").SetValueType(1).SetMaxLength(9).SetReadOnly(TRUE).SetItemData(77);
  struct Case {
    int mode;
    const char* value;
    WORD maxLength;
    BOOL readOnlyIncluded;
    BOOL horzIncluded;
  } cases[] = {
      {gxOverride, "other", 9, TRUE, TRUE},
      {gxApplyNew, "mine", 5, TRUE, TRUE},
      {42, "mine", 5, TRUE, TRUE},  // unknown modes act as "apply new"
      {gxCopy, "other", 9, TRUE, FALSE},
      {gxExclude, "", 0, FALSE, TRUE},
  };
  for (auto& c : cases) {
    CGXStyle s = mine();
    s.MergeStyle(other, c.mode);
    EXPECT_EQ(s.GetValue(), CString(c.value)) << c.mode;
    // After an exclude the attributes the other style includes are gone from the mask, so the bits
    // are checked here instead of the values.
    if (c.mode == gxExclude) {
      EXPECT_FALSE(s.GetIncludeValue() || s.GetIncludeMaxLength() || s.GetIncludeItemData());
    } else {
      EXPECT_EQ(s.GetMaxLength(), c.maxLength) << c.mode;
      EXPECT_EQ(s.GetItemData(), 77u) << c.mode;
    }
    EXPECT_EQ(s.GetIncludeReadOnly(), c.readOnlyIncluded) << c.mode;
    EXPECT_EQ(s.GetIncludeHorizontalAlignment(), c.horzIncluded) << c.mode;
    // The kind travels with the text: the target's value had kind 0, and the override must bring
    // the other style's 1 along.
    if (c.mode == gxOverride) {
      EXPECT_EQ(s.GetValueType(), 1u);
    }
  }
}

// Borders are merged one side at a time, not as a single attribute. One style with all four sides
// and one with just the top make the difference visible in both directions.
TEST(StyleMerge, BordersSideBySide) {
  CGXStyle four;
  four.SetBorders(gxBorderAll, CGXPen(PS_DASH, 3, RGB(9, 9, 9)));
  CGXStyle topOnly;
  topOnly.SetReadOnly(TRUE).SetBorders(gxBorderTop, CGXPen(PS_SOLID, 1, RGB(1, 1, 1)));

  CGXStyle s = topOnly;
  // The top side is in both and stays solid; the three the target lacks arrive dashed.
  s.MergeStyle(four, gxApplyNew);
  EXPECT_EQ(s.GetBorders(gxBorderTop).GetStyle(), (UINT)PS_SOLID);
  for (int side : {gxBorderLeft, gxBorderRight, gxBorderBottom})
    EXPECT_EQ(s.GetBorders(side).GetStyle(), (UINT)PS_DASH) << side;

  s = topOnly;
  s.MergeStyle(four, gxOverride);
  EXPECT_EQ(s.GetBorders(gxBorderTop).GetStyle(), (UINT)PS_DASH);

  // Excluding marks the sides the other style sets as not set; the bit stays while a side is left.
  s = four;
  s.MergeStyle(topOnly, gxExclude);
  EXPECT_TRUE(s.GetIncludeBorders());
  EXPECT_FALSE(s.GetIncludeBorders(gxBorderTop));
  EXPECT_TRUE(s.GetIncludeBorders(gxBorderLeft));
  s = topOnly;
  // The other style sets all four sides, so the target's only side goes and the border bit has to
  // go with it.
  s.MergeStyle(four, gxExclude);
  EXPECT_FALSE(s.GetIncludeBorders());

  // Sides of borders whose bit was cleared do not come back with a merge.
  s = four;
  s.SetIncludeBorders(FALSE);
  // Merging the top sets the border bit again. If the old dashed pens were still marked as set,
  // left would come back with it.
  s.MergeStyle(topOnly, gxApplyNew);
  EXPECT_TRUE(s.GetIncludeBorders(gxBorderTop));
  EXPECT_FALSE(s.GetIncludeBorders(gxBorderLeft));
}

// Fonts merge by part and user attributes by id. Font size and attribute 2 are in both styles and
// show who wins; bold and attribute 3 come from the second style alone, and attribute 1 from the
// first.
TEST(StyleMerge, FontsAndUserAttributes) {
  CGXStyle a;
  a.SetFont(CGXFont().SetSize(10)).SetUserAttribute(1, "a1").SetUserAttribute(2, "a2");
  CGXStyle b;
  b.SetFont(CGXFont().SetSize(12).SetBold(TRUE)).SetUserAttribute(2, "b2").SetUserAttribute(3, "b3");

  CGXStyle s = a;
  s.MergeStyle(b, gxApplyNew);
  EXPECT_EQ(s.GetFont().GetSize(), 10.0);
  EXPECT_EQ(s.GetFont().GetWeight(), 700);
  EXPECT_EQ(s.GetUserAttribute(2).GetValue(), CString("a2"));
  EXPECT_EQ(s.GetUserAttribute(3).GetValue(), CString("b3"));

  s = a;
  s.MergeStyle(b, gxOverride);
  EXPECT_EQ(s.GetFont().GetSize(), 12.0);
  EXPECT_EQ(s.GetUserAttribute(2).GetValue(), CString("b2"));

  s = a;
  // Size is the only part set in the first font and it is excluded, yet the font bit stays, unlike
  // the border bit when no side is left. Attribute 2 goes, while 1 keeps the user attributes
  // included.
  s.MergeStyle(b, gxExclude);
  EXPECT_TRUE(s.GetIncludeFont());
  EXPECT_FALSE(s.GetFont().GetIncludeSize());
  EXPECT_TRUE(s.GetIncludeUserAttributes());
  EXPECT_EQ(s.GetUserAttribute(1).GetValue(), CString("a1"));
  EXPECT_FALSE(s.GetIncludeUserAttribute(2));

  // A style with a font but no font of its own takes a copy.
  CGXStyle noFont;
  noFont.SetReadOnly(TRUE);
  noFont.MergeStyle(b, gxApplyNew);
  EXPECT_EQ(noFont.GetFont().GetSize(), 12.0);
  EXPECT_NE(noFont.GetFontPtr(), b.GetFontPtr());
}

TEST(StyleMerge, ExcludingValueEmptiesItButChoicesKeepTheirText) {
  CGXStyle s;
  s.SetValue("v").SetChoicesList("a\nb");
  CGXStyle x;
  // What the other style holds does not matter for an exclude, only that it includes the
  // attribute: a different value and an empty list both work.
  x.SetValue("anything").SetChoicesList("");
  s.MergeStyle(x, gxExclude);
  EXPECT_FALSE(s.GetIncludeValue());
  EXPECT_TRUE(s.GetValue().IsEmpty());
  EXPECT_FALSE(s.GetIncludeChoicesList());
  EXPECT_EQ(s.GetChoicesList(), CString("a\nb"));
}

TEST(StyleMerge, NotInstalledFeatureObjectsAnswerTheirDefaults) {
  CGXStyle s = Sample();
  // Comparing a style with itself and still getting FALSE shows the default answer, not the result
  // of a comparison.
  EXPECT_FALSE(s.IsSubSet(s));
  EXPECT_FALSE(s.ReadProfile("Styles", nullptr));
  s.WriteProfile("Styles", nullptr);
}

// The base-style chain, with the styles map's lookup given as a table.
struct BaseStyles {
  // A std::map keeps its elements in place when others are added, so the pointers handed out by
  // the lookup can be compared with &styles[id] later.
  std::map<WORD, CGXStyle> styles;
  // The returned function refers to this object, so the table must outlive it. An unknown id gives
  // nullptr, which is how a broken chain shows itself.
  std::function<const CGXStyle*(WORD)> Lookup() {
    return [this](WORD id) -> const CGXStyle* {
      auto it = styles.find(id);
      return it == styles.end() ? nullptr : &it->second;
    };
  }
};

TEST(StyleBase, ChainCompletesFromEachBaseInTurn) {
  BaseStyles bs;
  bs.styles[1].SetBaseStyle(2).SetValue("from 1").SetMaxLength(1);
  bs.styles[2].SetMaxLength(2).SetReadOnly(TRUE).SetControlId(52520);
  CGXStyle cell;
  cell.SetBaseStyle(1).SetControlId(52513);
  // Nearer styles win because each base fills in just what is still lacking. The cell keeps
  // control 52513 and base 1, takes the value and maximum length 1 from style 1, and gets
  // read-only from style 2. The result is the last style in the chain, here 2, which names no
  // base.
  EXPECT_EQ(cell.MergeBaseStyleChain(bs.Lookup()), &bs.styles[2]);
  EXPECT_EQ(cell.GetValue(), CString("from 1"));
  EXPECT_EQ(cell.GetMaxLength(), 1);
  EXPECT_TRUE(cell.GetReadOnly());
  EXPECT_EQ(cell.GetControlId(), 52513);
  EXPECT_EQ(cell.GetBaseStyle(), 1);

  CGXStyle plain;
  plain.SetReadOnly(FALSE);
  // Without a base style the chain is the style itself, so its own address comes back.
  EXPECT_EQ(plain.MergeBaseStyleChain(bs.Lookup()), &plain);

  CGXStyle missing;
  missing.SetBaseStyle(9);
  // Null means a base id was named but the lookup did not find it, which differs from having no
  // base at all.
  EXPECT_EQ(missing.MergeBaseStyleChain(bs.Lookup()), nullptr);
}

// The walk has to stop when it meets an id again. In the second row it goes 1, 2, 3, and 3 leads
// back to 2, so 3 is the last style reached.
TEST(StyleBase, ALoopingChainEnds) {
  struct Case {
    std::vector<std::pair<WORD, WORD>> links;  // id -> base id
    WORD start;
    WORD last;
  } cases[] = {
      {{{1, 2}, {2, 1}}, 1, 2},
      {{{1, 2}, {2, 3}, {3, 2}}, 1, 3},
      {{{5, 5}}, 5, 5},
  };
  for (auto& c : cases) {
    BaseStyles bs;
    for (auto& [id, base] : c.links)
      bs.styles[id].SetBaseStyle(base).SetItemData(id);
    CGXStyle cell;
    cell.SetBaseStyle(c.start);
    EXPECT_EQ(cell.MergeBaseStyleChain(bs.Lookup()), &bs.styles[c.last]);
    // Every style in the table stores its own id as item data. The first base fills it in, and
    // later ones must not replace it, so the start id remains.
    EXPECT_EQ(cell.GetItemData(), (DWORD)c.start);
  }
  // The same through the styles map, as a damaged archive or profile could leave it.
  CGXStylesMap map;
  // This style names base id 1 before that id has been given out. The check that "B" receives 1
  // makes sure the two really point at each other.
  WORD a = map.RegisterBaseStyleByName("A", CGXStyle().SetBaseStyle(1).SetMaxLength(1));
  WORD b = map.RegisterBaseStyleByName("B", CGXStyle().SetBaseStyle(a).SetReadOnly(TRUE));
  ASSERT_EQ(b, 1);
  CGXStyle cell;
  cell.SetBaseStyle(a);
  CGXStyle* last = nullptr;
  // This has to be a hard check, as the comparison below needs the pointer it fills in.
  ASSERT_TRUE(map.LookupStyle(b, last));
  EXPECT_EQ(cell.LoadBaseStyle(map), last);
  EXPECT_EQ(cell.GetMaxLength(), 1);
  EXPECT_TRUE(cell.GetReadOnly());

  // A chain through all 256 possible ids ends too.
  BaseStyles all;
  // Each id points to the next and 255 wraps round to 0, so starting from 0 the walk visits all of
  // them and ends at 255. A limit on steps below 256 would stop too early and fail.
  for (int id = 0; id < 256; id++)
    all.styles[(WORD)id].SetBaseStyle((WORD)((id + 1) % 256));
  CGXStyle first;
  first.SetBaseStyle(0);
  EXPECT_EQ(first.MergeBaseStyleChain(all.Lookup()), &all.styles[255]);
}

}  // namespace

namespace {

// The shared empty font of a style without a font can be drawn with; it keeps its record until the process ends.
TEST(Style, EmptyFontOfAFontlessStyle) {
  CGXStyle s;
  // Height 0 and an empty face name are valid in a LOGFONT: Windows then uses a default height and
  // chooses a face itself.
  const LOGFONT& lf = s.GetFont().GetLogFont();
  EXPECT_EQ(lf.lfHeight, 0);
  EXPECT_STREQ(lf.lfFaceName, "");
}

}  // namespace

namespace {

// One attribute of the merge table: its include bit and a setter that gives it value a or b. Parts merged part by
// part (borders, font, user attributes) set the same parts in both values, so a merge takes or keeps them whole.
struct MergeAttribute {
  DWORD bit;
  // The last test also builds its expected styles with this, so it must touch no attribute other
  // than the one named by the bit.
  std::function<void(CGXStyle&, bool b)> set;
};

// The two values of an attribute must differ, or a merge that took the wrong side would go
// unnoticed. Several are 0, FALSE or empty, so a merge that mistakes such a value for "not set"
// fails. Wrap, enabled and flood use !b so that flags are overridden from TRUE to FALSE as well as
// the other way.
std::vector<MergeAttribute> MergeAttributes() {
  return {
      {Incl::HorizontalAlignment, [](CGXStyle& s, bool b) { s.SetHorizontalAlignment(b ? DT_RIGHT : DT_CENTER); }},
      {Incl::VerticalAlignment, [](CGXStyle& s, bool b) { s.SetVerticalAlignment(b ? DT_BOTTOM : DT_VCENTER); }},
      {Incl::ReadOnly, [](CGXStyle& s, bool b) { s.SetReadOnly(b); }},
      {Incl::ControlId, [](CGXStyle& s, bool b) { s.SetControlId(b ? 52513 : 52520); }},
      {Incl::Interior, [](CGXStyle& s, bool b) { s.SetInterior(CGXBrush().SetColor(b ? RGB(1, 2, 3) : 0xF9000000)); }},
      // A system colour (packed kind 3) on one side.
      {Incl::TextColor, [](CGXStyle& s, bool b) { s.SetTextColor(b ? 0xF6000000 : RGB(200, 10, 20)); }},
      {Incl::WrapText, [](CGXStyle& s, bool b) { s.SetWrapText(!b); }},
      {Incl::AllowEnter, [](CGXStyle& s, bool b) { s.SetAllowEnter(b); }},
      {Incl::Borders,
       [](CGXStyle& s, bool b) { s.SetBorders(gxBorderAll, CGXPen(b ? PS_DASH : PS_SOLID, b ? 2 : 1, RGB(b, 0, 0))); }},
      {Incl::Font,
       [](CGXStyle& s, bool b) { s.SetFont(CGXFont().SetSize(b ? 12 : 9).SetBold(b).SetFaceName("Liberation Sans")); }},
      {Incl::Value, [](CGXStyle& s, bool b) { b ? s.SetValue("-12.5").SetValueType(1) : s.SetValue("text"); }},
      {Incl::ChoicesList, [](CGXStyle& s, bool b) { s.SetChoicesList(b ? "one\ntwo" : ""); }},
      {Incl::VerticalScrollbar, [](CGXStyle& s, bool b) { s.SetVerticalScrollbar(b); }},
      {Incl::MaxLength, [](CGXStyle& s, bool b) { s.SetMaxLength(b ? 80 : 3); }},
      {Incl::BaseStyle, [](CGXStyle& s, bool b) { s.SetBaseStyle(b ? 200 : 7); }},
      {Incl::Enabled, [](CGXStyle& s, bool b) { s.SetEnabled(!b); }},
      {Incl::TriState, [](CGXStyle& s, bool b) { s.SetTriState(b); }},
      {Incl::Draw3dFrame, [](CGXStyle& s, bool b) { s.SetDraw3dFrame(b ? 2 : 1); }},
      {Incl::UserAttributes, [](CGXStyle& s, bool b) { s.SetUserAttribute(52797, b ? "255" : "0"); }},
      {Incl::AutoSize, [](CGXStyle& s, bool b) { s.SetAutoSize(b); }},
      {Incl::ItemData, [](CGXStyle& s, bool b) { s.SetItemData(b ? 0xFFFFFFFF : 5); }},
      {Incl::FloodCell, [](CGXStyle& s, bool b) { s.SetFloodCell(!b); }},
      {Incl::FloatCell, [](CGXStyle& s, bool b) { s.SetFloatCell(b); }},
      {Incl::MergeCell, [](CGXStyle& s, bool b) { s.SetMergeCell(b ? 7 : 2); }},
      {Incl::Format, [](CGXStyle& s, bool b) { s.SetFormat(b ? 31 : 4); }},
      {Incl::Places, [](CGXStyle& s, bool b) { s.SetPlaces(b ? 15 : 2); }},
  };
}

// Everything a style shows for the attributes it includes.
std::string DescribeIncluded(const CGXStyle& s) {
  // One text for the whole style makes a failed comparison show every differing attribute at once.
  // The mask goes in first, so a wrong include bit shows even where the values agree.
  CString d;
  d.AppendFormat("mask %08x;", (unsigned)s.GetIncludeMask().m_dw);
  auto has = [&](DWORD bit) { return s.GetInclude(bit); };
  if (has(Incl::HorizontalAlignment)) d.AppendFormat("ha %u;", s.GetHorizontalAlignment());
  if (has(Incl::VerticalAlignment)) d.AppendFormat("va %u;", s.GetVerticalAlignment());
  if (has(Incl::ReadOnly)) d.AppendFormat("ro %d;", s.GetReadOnly());
  if (has(Incl::ControlId)) d.AppendFormat("ctl %u;", s.GetControlId());
  if (has(Incl::Interior))
    d.AppendFormat("int %08x %08x %08x;", (unsigned)s.GetInterior().m_dw[0], (unsigned)s.GetInterior().m_dw[1],
                   (unsigned)s.GetInterior().m_dw[2]);
  // Both forms are written: two codes can resolve to the same colour while one is a system colour
  // and the other a plain one.
  if (has(Incl::TextColor)) d.AppendFormat("tc %08x %08x;", (unsigned)s.GetTextColorCode(), (unsigned)s.GetTextColor());
  if (has(Incl::WrapText)) d.AppendFormat("wrap %d;", s.GetWrapText());
  if (has(Incl::AllowEnter)) d.AppendFormat("enter %d;", s.GetAllowEnter());
  if (has(Incl::Borders))
    for (int i = 0; i < 4; i++)
      d.AppendFormat("b%d %u %d %08x;", i, s.GetBorders(i).GetStyle(), s.GetBorders(i).GetWidth(),
                     (unsigned)s.GetBorders(i).GetColor());
  if (has(Incl::Font)) d.AppendFormat("font %llx;", (unsigned long long)s.GetFont().GetFontKey());
  if (has(Incl::Value)) d.AppendFormat("value '%s' %u;", (LPCTSTR)s.GetValue(), s.GetValueType());
  if (has(Incl::ChoicesList)) d.AppendFormat("choices '%s';", (LPCTSTR)s.GetChoicesList());
  if (has(Incl::VerticalScrollbar)) d.AppendFormat("vsb %d;", s.GetVerticalScrollbar());
  if (has(Incl::MaxLength)) d.AppendFormat("max %u;", s.GetMaxLength());
  if (has(Incl::BaseStyle)) d.AppendFormat("base %u;", s.GetBaseStyle());
  if (has(Incl::Enabled)) d.AppendFormat("en %d;", s.GetEnabled());
  if (has(Incl::TriState)) d.AppendFormat("tri %d;", s.GetTriState());
  if (has(Incl::Draw3dFrame)) d.AppendFormat("3d %u;", s.GetDraw3dFrame());
  // Reads the single id that the setter in MergeAttributes uses; other ids would not show here.
  if (has(Incl::UserAttributes)) d.AppendFormat("ua '%s';", (LPCTSTR)s.GetUserAttribute(52797).GetValue());
  if (has(Incl::AutoSize)) d.AppendFormat("auto %d;", s.GetAutoSize());
  if (has(Incl::ItemData)) d.AppendFormat("item %08x;", (unsigned)s.GetItemData());
  if (has(Incl::FloodCell)) d.AppendFormat("flood %d;", s.GetFloodCell());
  if (has(Incl::FloatCell)) d.AppendFormat("float %d;", s.GetFloatCell());
  if (has(Incl::MergeCell)) d.AppendFormat("merge %u;", s.GetMergeCell());
  if (has(Incl::Format)) d.AppendFormat("fmt %u;", s.GetFormat());
  if (has(Incl::Places)) d.AppendFormat("places %u;", s.GetPlaces());
  // Values that are not included are otherwise left out, but the value's text must also be empty
  // then, so leftover text gets a mark that makes the comparison fail.
  if (!s.GetInclude(Incl::Value) && !s.GetValue().IsEmpty()) d += "stale value;";
  return std::string((LPCTSTR)d);
}

// Merging over many pairs of attribute sets gives, attribute by attribute, what the mode says: override takes
// every attribute the other style includes, apply-new only those this style lacks, copy makes an exact copy.
TEST(StyleMerge, ModesOverATableOfAttributeSetsMatchTheAttributeByAttributeResult) {
  const std::vector<MergeAttribute> attrs = MergeAttributes();
  // Guards the table: a missing row would be missing from the built and the expected styles alike,
  // and the comparison could not notice it.
  ASSERT_EQ(attrs.size(), 26u);
  auto build = [&](DWORD mask, bool b) {
    CGXStyle s;
    for (const MergeAttribute& a : attrs)
      if (mask & a.bit) a.set(s, b);
    return s;
  };
  // Fixed sets (none, all, single attributes, the standard style against a cell's interior and value) and a
  // deterministic spread of mixed ones.
  std::vector<std::pair<DWORD, DWORD>> pairs = {
      {0, Incl::AllAttributes},
      {Incl::AllAttributes, Incl::AllAttributes},
      {Incl::Interior | Incl::Value, Incl::AllAttributes & ~(DWORD)(Incl::Borders | Incl::BaseStyle)},
      {Incl::AllAttributes, 0},
  };
  // Two pairs for each attribute: the same one on both sides, which is a pure conflict, and
  // everything else against it alone, where exactly one attribute has to be added.
  for (const MergeAttribute& a : attrs) pairs.push_back({a.bit, a.bit}), pairs.push_back({~a.bit & Incl::AllAttributes, a.bit});
  unsigned seed = 12345;
  // Unsigned arithmetic wraps, so the sequence is the same on each run. The shift drops the lowest
  // bits, which repeat after a few steps in this kind of generator, and the mask leaves just real
  // attribute bits.
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 4) & Incl::AllAttributes; };
  // The braces fix the order of the two calls from left to right, so the pairs do not depend on
  // the compiler.
  for (int i = 0; i < 150; i++) pairs.push_back({next(), next()});

  for (const auto& [mineMask, otherMask] : pairs)
    for (int mode : {gxOverride, gxApplyNew, gxCopy, 9}) {
      const CGXStyle other = build(otherMask, true);
      CGXStyle merged = build(mineMask, false);
      merged.MergeStyle(other, mode);
      // Built with setters alone and without MergeStyle, so an error in merging cannot appear on
      // both sides.
      CGXStyle expected;
      for (const MergeAttribute& a : attrs) {
        // With read-only and value in the target, and value and places in the other style,
        // override gives the target's read-only and the other's value and places. Apply-new
        // differs by keeping the target's value. Copy leaves just the other's value and places,
        // which is why the branch below does not keep the target's attributes in that mode.
        const bool theirs = (otherMask & a.bit) && (mode == gxOverride || mode == gxCopy || !(mineMask & a.bit));
        if (theirs) a.set(expected, true);
        else if ((mineMask & a.bit) && mode != gxCopy) a.set(expected, false);
      }
      EXPECT_EQ(DescribeIncluded(merged), DescribeIncluded(expected))
          << std::hex << "mine " << mineMask << " other " << otherMask << " mode " << mode;
    }
}

}  // namespace
