/*
 * Gives the hint class the run-time type information that IsKindOf tests.
 */
#include "grid/model/param/grid_hint.h"

IMPLEMENT_DYNAMIC(CGXGridHint, CObject)
