#include "grid/controls/check_box.h"

#include <gtest/gtest.h>

#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/style/control_ids.h"

namespace {

class CheckBoxCell : public CellGridFixture {};

}  // namespace
