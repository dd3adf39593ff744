// The insert-object dialog of the OLE user-interface library. There is no class registry to list object types
// from on this system: the dialog never shows and answers a dialog failure.
#pragma once
#include "platform/ole/interfaces.h"

#define OLEUI_OK 1
#define OLEUI_CANCEL 2
#define OLEUI_ERR_STRUCTURENULL 101
#define OLEUI_ERR_CBSTRUCTINCORRECT 103
#define OLEUI_ERR_DIALOGFAILURE 112

#define IOF_SELECTCREATENEW 0x00000002L
#define IOF_CREATENEWOBJECT 0x00000020L

typedef UINT (*LPFNOLEUIHOOK)(HWND, UINT, WPARAM, LPARAM);

struct OLEUIINSERTOBJECT {
  DWORD cbStruct;
  DWORD dwFlags;
  HWND hWndOwner;
  LPCTSTR lpszCaption;
  LPFNOLEUIHOOK lpfnHook;
  LPARAM lCustData;
  HINSTANCE hInstance;
  LPCTSTR lpszTemplate;
  HANDLE hResource;
  CLSID clsid;
  LPTSTR lpszFile;
  UINT cchFile;
  UINT cClsidExclude;
  CLSID* lpClsidExclude;
  IID iid;
  DWORD oleRender;
  FORMATETC* lpFormatEtc;
  IOleClientSite* lpIOleClientSite;
  IStorage* lpIStorage;
  void** ppvObj;
  HRESULT sc;
  HANDLE hMetaPict;
};
typedef OLEUIINSERTOBJECT* LPOLEUIINSERTOBJECT;

// OLEUI_ERR_STRUCTURENULL without a request, OLEUI_ERR_CBSTRUCTINCORRECT when its size is not the structure's,
// else OLEUI_ERR_DIALOGFAILURE with sc = CO_E_NOT_SUPPORTED; no object is made (*ppvObj null).
UINT OleUIInsertObject(LPOLEUIINSERTOBJECT lpio);
