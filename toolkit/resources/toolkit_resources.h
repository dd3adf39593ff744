// Resources of the toolkit, registered in the program's resource table.
#pragma once
#include "platform/base/types.h"

#define SEC_IDC_SPLIT 20692

// The split cursor of list headers; linking this pulls its resource into the program.
HCURSOR SECLoadSplitCursor();

// The dock bars' split cursors: moving a splitter across x (horizontal split) or across y (vertical split).
#define SEC_IDC_HSPLITBAR 30980
#define SEC_IDC_VSPLITBAR 30981
HCURSOR SECLoadDockSplitCursor(BOOL bHorz);

// Sample tool-bar strips: ten 16 x 15 images on the light grey of the button face, as a 4-bit bitmap (its
// colour table holds the standard button colours) and as a 24-bit one.
#define SEC_IDB_SAMPLE_STRIP4 20800
#define SEC_IDB_SAMPLE_STRIP24 20801
#define SEC_SAMPLE_STRIP_IMAGES 10

// Tips of the control bars' hide and expand/contract caption buttons.
#define SEC_IDS_HIDE_DOCKED 20655
#define SEC_IDS_EXPAND_DOCKED 20657
#define SEC_IDS_CONTRACT_DOCKED 20658

// The cursor of a tool-bar button dragged as a copy.
#define SEC_IDC_DRAGCOPY 20691
HCURSOR SECLoadDragCopyCursor();
