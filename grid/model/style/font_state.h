// The process-wide font state: the face table that gives each face name a 10-bit index, and the shared font
// records (reference count and LOGFONT) keyed by the packed font value.
#pragma once
#include <memory>
#include <vector>

#include "grid/model/base/map_storage.h"
#include "platform/gdi/gdi_types.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

// One shared font record: counted with interlocked operations, its LOGFONT built on first use.
struct CGXFontData {
  LONG m_nRefCount = 0;
  LOGFONT m_logFont = {};
  BOOL m_bLogFontBuilt = FALSE;
};

// 8-byte key -> font record held inline; bucket key word 1 mod hash size (257 unless set otherwise). Removing the
// last entry empties the whole map. Never archived.
class CGXMapFontData : public CObject, public CGXMapBase<CGXAssocKey8<CGXFontData>> {
  DECLARE_DYNAMIC(CGXMapFontData)

public:
  explicit CGXMapFontData(int nBlockSize = 10) : CGXMapBase(nBlockSize, 257) {}
  CGXMapFontData(const CGXMapFontData&) = delete;
  CGXMapFontData& operator=(const CGXMapFontData&) = delete;

  BOOL Lookup(DWORD key1, DWORD key2, CGXFontData*& rpValue) const {
    auto* p = Find(key1 % m_map.m_nHashTableSize, CGXKey8{key1, key2});
    rpValue = p ? &p->value : nullptr;
    return p != nullptr;
  }
  // The record of the key; a new one is zeroed.
  CGXFontData& operator()(DWORD key1, DWORD key2) {
    return FindOrAdd(key1 % m_map.m_nHashTableSize, CGXKey8{key1, key2})->value;
  }
  BOOL RemoveKey(DWORD key1, DWORD key2) { return Remove(key1 % m_map.m_nHashTableSize, CGXKey8{key1, key2}, TRUE); }
};

// One face of the face table.
struct GX_FONT_FACE_ENTRY {
  enum : DWORD {
    maskIndex = 0x3FF,      // face index; 1023 while none is given
    maskFontType = 0x1C00,  // font type of the enumeration
    flagEnumerated = 0x2000,
    flagPlain = 0x4000,     // a plain face name (not a "face (script)" form)
  };
  CString m_sName;
  // Length of the face part of a "face (script)" name; 0 for a plain face.
  int m_nFacePartLength = 0;
  BYTE m_nPitchAndFamily = 0;
  BYTE m_nCharSet = 0;
  DWORD m_dwFlags = maskIndex;

  unsigned GetIndex() const { return m_dwFlags & maskIndex; }
  // The face name a LOGFONT takes: the face part of a "face (script)" name.
  CString GetFaceName() const { return m_nFacePartLength > 0 ? m_sName.Left(m_nFacePartLength) : m_sName; }
};

class GX_FONT_STATE {
public:
  enum { nMaxIndexes = 1023, nMaxEnumeratedEntries = 256 * 256 };

  // Builds the face table from the faces the display offers.
  GX_FONT_STATE();
  // An empty table with the given resolution (for callers that enumerate nothing).
  GX_FONT_STATE(int nLogPixelsX, int nLogPixelsY);
  GX_FONT_STATE(const GX_FONT_STATE&) = delete;
  GX_FONT_STATE& operator=(const GX_FONT_STATE&) = delete;
  ~GX_FONT_STATE();

  // The index of a face name, added to the table when new; 1023 for an empty name or when 1023 indexes are given.
  unsigned LookupFaceIndex(LPCTSTR pszName, BYTE nPitchAndFamily, BYTE nCharSet);
  // The entry of an index, null for an index not given.
  const GX_FONT_FACE_ENTRY* GetFaceEntry(unsigned nIndex) const;
  // The entry's character set, 0 past the end.
  BYTE GetFaceTag(unsigned nIndex) const;
  // Script name that the enumeration gave a character set (empty when none).
  CString GetScriptName(BYTE nCharSet) const { return m_sScriptNames[nCharSet]; }
  int GetIndexCount() const { return (int)m_indexes.size(); }

  int m_nLogPixelsY = 96;
  int m_nLogPixelsX = 96;
  CGXMapFontData m_mapFontData;

private:
  friend struct GxFontEnumerator;
  void AddEnumeratedFace(const LOGFONT& lf, LPCTSTR pszScript, DWORD nFontType);
  void FinishTable();
  GX_FONT_FACE_ENTRY* FindEntry(LPCTSTR pszName);

  std::vector<GX_FONT_FACE_ENTRY> m_installed;                  // sorted by name
  std::vector<std::unique_ptr<GX_FONT_FACE_ENTRY>> m_added;     // sorted by name
  std::vector<GX_FONT_FACE_ENTRY*> m_indexes;                   // index -> entry
  CString m_sScriptNames[256];
  CString m_sLastFamily;
};

// The process's font state, built on first use; it lives until the process ends.
GX_FONT_STATE* GXGetFontState();

// Puts another font state in place of the process's own while the scope lives, for output that must not depend on
// the faces this machine offers. Fonts made meanwhile hold face indexes of that table: they must not outlive the
// scope. Scopes nest; the grid's thread only.
class GxFontStateScope {
public:
  explicit GxFontStateScope(GX_FONT_STATE* pState);
  ~GxFontStateScope();
  GxFontStateScope(const GxFontStateScope&) = delete;
  GxFontStateScope& operator=(const GxFontStateScope&) = delete;

private:
  GX_FONT_STATE* m_pPrevious;
};

unsigned GxLookupFaceIndex(LPCTSTR pszName);
const GX_FONT_FACE_ENTRY* GxGetFontFaceEntry(unsigned nIndex);
