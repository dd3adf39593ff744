// The grid library's start-up: keeps the control factory, registers the style clipboard format and the window
// classes, loads the library texts and fills the colour cache. Runs from the application's InitInstance before any
// grid is made; a second run replaces the factory and registers nothing twice.
#pragma once
#include "grid/engine/resources/library_text_ids.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CGXAbstractControlFactory;
class CView;
class CWnd;
struct CRuntimeClass;

void GxStartupGridLibrary(UINT nIgnored, CGXAbstractControlFactory* pFactory, WPARAM wArg1 = 0, LPARAM lArg2 = 0);
// Clipboard format, factory, version flags and the application-wide feature objects.
void InitGridGlobalState(CGXAbstractControlFactory* pFactory);
void RegisterGridWindowClasses(HINSTANCE hInstance);
// The library texts into the library state and the long-operation state.
void GxLoadResourceStrings();
// The clipboard format name for a module handle: "Grid Styles %08x".
CString GxClipboardFormatName(HINSTANCE hInstance);

// The active view the application's main frame keeps, else the one its active frame keeps (MDI); null when none.
CView* GetActiveViewOfMainFrame();

// The window's immediate parent when it is of the class; with bAnyState FALSE also null when a further ancestor
// is minimised.
CWnd* GxGetParentOfClass(CWnd* pWnd, CRuntimeClass* pClass, BOOL bAnyState);

// The 30 library texts: slot -> string id.
extern const UINT g_anGxResourceTextIds[30];
