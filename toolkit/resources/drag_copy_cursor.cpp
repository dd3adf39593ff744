// The cursor 20691 shown while a tool-bar button is dragged as a copy: an arrow with a small box holding a plus,
// a .cur file of one 32 x 32 image with alpha drawn here from its shape, hot spot at the arrow's tip.
#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "toolkit/resources/cursor_file.h"
#include "toolkit/resources/toolkit_resources.h"

namespace {

using namespace toolkit_cursor;

constexpr Ink Shape(int x, int y) {
  // The arrow: a wedge down to row 16, then a short stem.
  if (y <= 16 && x <= y * 2 / 3) return (x == 0 || x == y * 2 / 3 || y == 16) ? kBlack : kWhite;
  if (y > 16 && y <= 21 && x >= 3 && x <= 6) return (x == 3 || x == 6 || y == 21) ? kBlack : kWhite;
  // The box with the plus.
  if (x >= 16 && x <= 26 && y >= 18 && y <= 28) {
    if (x == 16 || x == 26 || y == 18 || y == 28) return kBlack;
    if ((x == 21 && y >= 20 && y <= 26) || (y == 23 && x >= 18 && x <= 24)) return kBlack;
    return kWhite;
  }
  return kClear;
}

constexpr CursorFile kDragCopy = MakeCursorFile(0, 0, Shape);  // hot spot: the tip

const platform::ResourceRegistrar kDragCopyResource(RT_CURSOR, MAKEINTRESOURCE(SEC_IDC_DRAGCOPY), kDragCopy.data(),
                                                    sizeof kDragCopy);

}  // namespace

// Loaded once: every drag shows the same cursor.
HCURSOR SECLoadDragCopyCursor() {
  static HCURSOR cursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(SEC_IDC_DRAGCOPY));
  return cursor;
}
