// COM start-up of a thread. In-process objects need no set-up here, so both answer S_OK and do nothing.
#pragma once
#include "platform/base/errors.h"
#include "platform/base/types.h"

HRESULT CoInitialize(LPVOID pvReserved);
HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit);
void CoUninitialize();
HRESULT OleInitialize(LPVOID pvReserved);
void OleUninitialize();
// The framework's OLE start-up: TRUE.
BOOL AfxOleInit();
