// The toolkit's split cursor (resource 20692): a double bar with arrows left and right, hot spot in its middle.
// A .cur file of one 32 x 32 image with alpha, drawn here from its shape: black strokes with a white rim.
#include "toolkit/resources/toolkit_resources.h"

#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "toolkit/resources/cursor_file.h"

namespace {

using namespace toolkit_cursor;

// The stroke at (x, y): two upright bars, a line across them and an arrowhead at each end.
constexpr bool Stroke(int x, int y) {
  if ((x == 15 || x == 17) && y >= 7 && y <= 24) return true;
  if (y == 16 && x >= 5 && x <= 27 && x != 16) return true;
  const int dy = y < 16 ? 16 - y : y - 16;  // arrowheads widen towards their points
  return dy >= 1 && dy <= 4 && (x == 5 + dy || x == 27 - dy);
}

constexpr CursorFile kSplitCursor =
    MakeCursorFile(16, 16, [](int x, int y) { return StrokeWithRim(x, y, Stroke); });

const platform::ResourceRegistrar kSplitCursorResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_SPLIT), kSplitCursor.data(),
                                                      sizeof kSplitCursor);

}  // namespace

HCURSOR SECLoadSplitCursor() { return LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(SEC_IDC_SPLIT)); }
