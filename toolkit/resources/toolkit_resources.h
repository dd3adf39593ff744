// Resources of the toolkit, registered in the program's resource table.
#pragma once
#include "platform/base/types.h"

#define SEC_IDC_SPLIT 20692

// The split cursor of list headers; linking this pulls its resource into the program.
HCURSOR SECLoadSplitCursor();
