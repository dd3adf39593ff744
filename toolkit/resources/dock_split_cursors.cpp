// The dock bars' split cursors: 30980 (a double upright bar with arrows left and right, for splitters moved across
// x) and 30981 (the same turned a quarter, for splitters moved across y). Each is a .cur file of one 32 x 32 image
// with alpha, drawn here from its shape: black strokes with a white rim, hot spot in the middle.
#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "toolkit/resources/cursor_file.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

using namespace toolkit_cursor;

// The stroke of the left-right shape at (x, y): two upright bars and an arrow out of each side.
constexpr bool Stroke(int x, int y) {
  if ((x == 14 || x == 17) && y >= 8 && y <= 23) return true;
  if ((y == 15 || y == 16) && ((x >= 5 && x <= 13) || (x >= 18 && x <= 26))) return true;
  const int dy = y < 15 ? 15 - y : y - 16;  // arrowheads widen towards their points
  if (dy <= 3 && (x == 5 + dy || x == 26 - dy)) return true;
  return false;
}

// Black strokes with a white rim.
constexpr CursorFile MakeCursor(bool turned) {
  return MakeCursorFile(kSize / 2, kSize / 2, [turned](int x, int y) {
    return StrokeWithRim(x, y, [turned](int sx, int sy) { return turned ? Stroke(sy, sx) : Stroke(sx, sy); });
  });
}

constexpr CursorFile kHSplit = MakeCursor(false);
constexpr CursorFile kVSplit = MakeCursor(true);

const platform::ResourceRegistrar kHSplitResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_HSPLITBAR), kHSplit.data(),
                                                  sizeof kHSplit);
const platform::ResourceRegistrar kVSplitResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_VSPLITBAR), kVSplit.data(),
                                                  sizeof kVSplit);

}  // namespace

HCURSOR SECLoadDockSplitCursor(BOOL bHorz) {
  return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(bHorz ? SEC_IDC_HSPLITBAR : SEC_IDC_VSPLITBAR));
}
