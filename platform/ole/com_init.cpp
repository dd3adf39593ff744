/*
 * Answers OLE start-up with fixed success; CoInitializeEx alone counts, through CoInitialize.
 */
#include "platform/ole/com_init.h"

HRESULT CoInitializeEx(LPVOID pvReserved, DWORD) { return CoInitialize(pvReserved); }
HRESULT OleInitialize(LPVOID) { return S_OK; }
void OleUninitialize() {}
BOOL AfxOleInit() { return TRUE; }
