/*
 * Defines the run-time class data that the header's test classes declare.
 */
#include "grid/engine/view/tests/grid_view_fixture.h"

IMPLEMENT_DYNCREATE(CTestGridDoc, CDocument)
IMPLEMENT_DYNCREATE(CTestGridView, CGXGridView)
IMPLEMENT_DYNCREATE(CTestGridFrame, CFrameWnd)
