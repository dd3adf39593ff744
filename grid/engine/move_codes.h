// The movement codes of CGXGridCore::MoveCurrentCell and MoveCurrentCellDefault; codes 1 to 4 are also the
// directions of FindNextEnterableCell and ScrollByKey.
#pragma once

enum : int {
  GX_MOVE_UP = 1,
  GX_MOVE_LEFT = 2,
  GX_MOVE_DOWN = 3,
  GX_MOVE_RIGHT = 4,
  GX_MOVE_PAGE_DOWN = 5,
  GX_MOVE_PAGE_UP = 6,
  GX_MOVE_FIRST_ROW = 7,
  GX_MOVE_LAST_ROW = 8,
  GX_MOVE_FIRST_COL = 9,
  GX_MOVE_LAST_COL = 10,
  GX_MOVE_TOP_LEFT = 11,
  GX_MOVE_BOTTOM_RIGHT = 12,
};
