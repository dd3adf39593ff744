#include "platform/controls/tests/rich_edit_fixture.h"
