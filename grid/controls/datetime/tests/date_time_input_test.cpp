#include "grid/controls/datetime/tests/date_time_fixture.h"

namespace {

using DateTimeInput = DateTimeGridFixture;

}  // namespace
