/*
 * Registers the empty extension record's runtime class, for creation by class.
 */
#include "toolkit/frames/layout/sec_control_bar_info.h"

IMPLEMENT_DYNCREATE(SECControlBarInfoEx, CObject)
