/*
 * Gives CGXGridHint its run-time class information, so IsKindOf can recognise it.
 */
#include "grid/model/grid_hint.h"

IMPLEMENT_DYNAMIC(CGXGridHint, CObject)
