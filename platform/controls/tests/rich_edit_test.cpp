// The rich-edit window driven by its messages and by injected keys and mouse input on the headless backend.
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard/clipboard.h"
#include "platform/clipboard/global_memory.h"
#include "platform/controls/tests/rich_edit_fixture.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

TEST_F(RichEditTest, StreamsOwnRtfInAndOutByteForByteWithEveryFormat) {
  HWND r = MakeRich();
  EXPECT_EQ(StreamIn(r, SF_RTF, "{\\rtf1 abc}"), 3);
  EXPECT_EQ(Text(r), "abc");
  FillEveryFormat(r);
  std::string first = StreamOut(r, SF_RTF);
  HWND r2 = MakeRich(RECT{10, 200, 300, 300}, 101);
  EXPECT_EQ(StreamIn(r2, SF_RTF, first, 7), 57);
  EXPECT_EQ(Text(r2), "plain bold italic\r\ncentre under strike\r\nright red big Times");
  EXPECT_EQ(StreamOut(r2, SF_RTF), first);
  struct Case {
    long a, b;
    DWORD mask;  // bits expected set in the mask
    DWORD cleared;  // bits expected cleared (mixed)
    DWORD effects;
  };
  const Case cases[] = {
      {0, 5, CFM_BOLD | CFM_ITALIC | CFM_SIZE | CFM_FACE | CFM_COLOR, 0, CFE_AUTOCOLOR},
      {6, 10, CFM_BOLD, 0, CFE_BOLD | CFE_AUTOCOLOR},
      {11, 17, CFM_ITALIC, 0, CFE_ITALIC | CFE_AUTOCOLOR},
      {4, 8, CFM_ITALIC, CFM_BOLD, CFE_AUTOCOLOR},
      {25, 30, CFM_UNDERLINE, 0, CFE_UNDERLINE | CFE_AUTOCOLOR},
      {31, 37, CFM_STRIKEOUT, 0, CFE_STRIKEOUT | CFE_AUTOCOLOR},
      {44, 47, CFM_COLOR, 0, 0},
      {43, 46, CFM_BOLD, CFM_COLOR, 0},
      {47, 50, CFM_COLOR, CFM_SIZE, CFE_AUTOCOLOR},
      {50, 54, CFM_BOLD, CFM_FACE | CFM_CHARSET | CFM_SIZE, CFE_AUTOCOLOR},
  };
  for (const Case& c : cases) {
    CHARFORMAT cf = GetFormat(r2, c.a, c.b);
    EXPECT_EQ(cf.dwMask & c.mask, c.mask) << c.a;
    EXPECT_EQ(cf.dwMask & c.cleared, 0u) << c.a;
    DWORD known = CFE_BOLD | CFE_ITALIC | CFE_UNDERLINE | CFE_STRIKEOUT | CFE_AUTOCOLOR;
    EXPECT_EQ(cf.dwEffects & known & ~(c.cleared & CFM_COLOR ? CFE_AUTOCOLOR : 0), c.effects) << c.a;
  }
  EXPECT_EQ(GetFormat(r2, 44, 47).crTextColor, RGB(255, 0, 0));
  EXPECT_EQ(GetFormat(r2, 48, 51).yHeight, 400);
  CHARFORMAT times = GetFormat(r2, 52, 57);
  EXPECT_STREQ(times.szFaceName, "Times New Roman");
  EXPECT_EQ(times.bCharSet, 238);
  EXPECT_EQ(times.bPitchAndFamily, 0x12);
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  for (auto [pos, align] : {std::pair<long, WORD>{3, PFA_LEFT}, {20, PFA_CENTER}, {50, PFA_RIGHT}}) {
    Select(r2, pos, pos);
    EXPECT_EQ(SendMessage(r2, EM_GETPARAFORMAT, 0, (LPARAM)&pf), (LRESULT)PFM_ALIGNMENT);
    EXPECT_EQ(pf.wAlignment, align) << pos;
  }
  Select(r2, 3, 50);
  EXPECT_EQ(SendMessage(r2, EM_GETPARAFORMAT, 0, (LPARAM)&pf), 0) << "mixed alignment";
}

}  // namespace
