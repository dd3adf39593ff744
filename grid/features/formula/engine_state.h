// The formula engine's process-wide state: printer options, the last compile error, the shared notation buffers,
// the worksheets and the installed function table; and the register of every heap block the engine allocated.
// Both are made on first use and kept in the grid library's state block until the library shuts down.
#pragma once
#include <cstddef>
#include <unordered_map>

#include "platform/base/types.h"
#include "platform/collections/arrays.h"
#include "platform/object/no_track_object.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CGXFormulaFunctionTable;
struct GX_WORKSHEET;

class GX_ENGINE_STATE : public CObject {
public:
  GX_ENGINE_STATE() = default;
  // Destroys the worksheets still open and the function table.
  ~GX_ENGINE_STATE() override;

  // Printer options.
  BOOL m_bAltSpelling = FALSE;    // alternative operator spellings; no list, no comment; the error literal as ERR
  BOOL m_bUpperNames = FALSE;     // function names upper-cased
  BOOL m_bAtSignStyle = FALSE;    // "@" before function names; no "()" on calls without arguments
  BOOL m_bEscapeAll = FALSE;      // characters 161-255 in strings escaped as octal too
  BOOL m_bStructuralMove = FALSE; // set while rows or columns are inserted or removed
  // Library-wide: a formula standing in a changed range is not recomputed for that alone.
  BOOL m_bNoOwnPositionCheck = FALSE;
  // The last compile error: its code and the offset of the token where it was found.
  int m_nLastError = 0;
  int m_nLastErrorPos = 0;
  // Shared result buffers of the notation functions; every call overwrites them.
  char m_szColumnLetters[10] = {};
  char m_szCellRef[64] = {};
  CString m_sText;
  // Entry n - 1 holds worksheet n; a null entry is a free number.
  CPtrArray m_Worksheets;
  // Owned; null unless one is installed.
  CGXFormulaFunctionTable* m_pFunctionTable = nullptr;

  // Installs a function table (owned from now on), deleting the one before; null removes it.
  void SetFunctionTable(CGXFormulaFunctionTable* pTable);
};

// Every heap block the engine allocated for cells, expressions and strings.
class GX_ENGINE_MEMOBJ_STATE : public CNoTrackObject {
public:
  void* Alloc(size_t nBytes);        // zero-filled, registered
  void Free(void* p);                // unregisters and frees; a block not registered is only freed
  void FreeAll();                    // the emptying pass: frees every block still registered
  size_t GetCount() const { return m_blocks.size(); }
  std::unordered_map<void*, void*> m_blocks;
};

GX_ENGINE_STATE* GxGetEngineState();
GX_ENGINE_MEMOBJ_STATE* GxGetEngineMemState();

// The engine's allocation: zero-filled blocks entered in the register, released through it.
void* GxEngineAlloc(size_t nBytes);
void GxEngineFree(void* p);
// A registered copy of at most nMax characters of the text (terminated).
char* GxEngineStrDup(const char* psz, size_t nMax = (size_t)-1);
