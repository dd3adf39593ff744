// The rich-edit window's drawing and EM_FORMATRANGE into image, printer and preview-like DCs.
#include "platform/controls/tests/rich_edit_fixture.h"
