// The resource table: every resource of the program (string tables, bitmaps, icons, cursors, menus, accelerators,
// dialog templates and custom types such as "GXLAYOUT") is compiled in from sources of the repository and
// registered at start-up by static ResourceRegistrar objects (cmake: vxa_add_binary_resource). Types and names are
// ids (MAKEINTRESOURCE) or texts; texts ignore case and "#123" means id 123. There is one module, the executable,
// so every module handle finds the same table. A bitmap may come drawn for larger screens too, n times its size, as
// the bitmap "<name>@<n>x" (n 2 to 4; an id's name is its number: "139@2x"); LoadImage takes it for a larger size.
#pragma once
#include <cstddef>
#include <initializer_list>

#include "platform/base/errors.h"
#include "platform/base/types.h"

#define MAKEINTRESOURCE(i) ((LPTSTR)(ULONG_PTR)((WORD)(i)))
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_DLGINIT MAKEINTRESOURCE(240)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

namespace platform {

struct StringResource {
  UINT id;
  const char* text;  // UTF-8
};

// Registers resources while the program starts: declare one at namespace scope per resource or string table.
// Binary data is not copied and must live as long as the program; a later registration of the same type and
// name (or string id) replaces the earlier one.
class ResourceRegistrar {
public:
  ResourceRegistrar(LPCTSTR type, LPCTSTR name, const void* data, size_t size);
  ResourceRegistrar(std::initializer_list<StringResource> strings);
};

// The string resource with the id, or null.
const char* FindStringResource(UINT id);

}  // namespace platform

HRSRC FindResource(HMODULE module, LPCTSTR name, LPCTSTR type);
HRSRC FindResourceEx(HMODULE module, LPCTSTR type, LPCTSTR name, WORD language);
// The data stay valid for the program's life; FreeResource has nothing to do (and answers FALSE, as it does).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resourceData);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL resourceData);

// Copies the string into buffer (cut at a whole character to fit size - 1 bytes) and answers its length;
// 0 and an empty buffer when there is no such string. With size 0, stores a pointer to the read-only text in
// *(LPCTSTR*)buffer and answers the full length.
int LoadString(HINSTANCE instance, UINT id, LPTSTR buffer, int size);

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resource);
HINSTANCE AfxFindResourceHandle(LPCTSTR name, LPCTSTR type);
