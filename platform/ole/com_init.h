// OLE start-up of a thread: in-process objects need no set-up here, so it answers S_OK and does nothing.
#pragma once
#include "platform/ole/com.h"

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
// The framework's OLE start-up: TRUE.
BOOL AfxOleInit();
