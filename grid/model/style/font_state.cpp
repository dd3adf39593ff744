/*
 * Gives face names small indexes and keeps the tables behind them. A state built from the screen
 * passes each enumerated face to AddEnumeratedFace, and FinishTable then sorts them. Lookups
 * search that sorted table first and then a second sorted list of names added on demand. An entry
 * is numbered only when it is first looked up, so indexes follow the order of asking. The free
 * functions at the end use the state that GXGetFontState picks: the innermost scope's, or else the
 * process's own.
 */
#include "grid/model/style/font_state.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CGXMapFontData, CObject)

// GX_FONT_STATE

namespace {
bool NameLess(const CString& a, const CString& b) { return strcmp(a, b) < 0; }
}  // namespace

struct GxFontEnumerator {
  static int CALLBACK Proc(const LOGFONT* plf, const TEXTMETRIC*, DWORD nFontType, LPARAM lParam) {
    auto* state = reinterpret_cast<GX_FONT_STATE*>(lParam);
    // The extended enumeration passes an ENUMLOGFONTEX, which begins with the LOGFONT.
    const auto* pelf = reinterpret_cast<const ENUMLOGFONTEX*>(plf);
    state->AddEnumeratedFace(*plf, reinterpret_cast<LPCTSTR>(pelf->elfScript), nFontType);
    // A nonzero answer keeps the enumeration going, even when the table is full and
    // AddEnumeratedFace drops the entries.
    return 1;
  }
};

GX_FONT_STATE::GX_FONT_STATE() {
  // An information context of the screen: its faces and its resolution. Without one the table stays empty.
  HDC hdc = CreateCompatibleDC(nullptr);
  if (hdc) {
    LOGFONT lf = {};
    EnumFontFamiliesEx(hdc, &lf, &GxFontEnumerator::Proc, reinterpret_cast<LPARAM>(this), 0);
    m_nLogPixelsY = GetDeviceCaps(hdc, LOGPIXELSY);
    m_nLogPixelsX = GetDeviceCaps(hdc, LOGPIXELSX);
    DeleteDC(hdc);
  }
  FinishTable();
  m_mapFontData.GxMapInitHashTable(1001, FALSE);
}

// This table does not start quite empty: FinishTable looks up Arial, finds nothing installed and
// adds it.
GX_FONT_STATE::GX_FONT_STATE(int nLogPixelsX, int nLogPixelsY) : m_nLogPixelsY(nLogPixelsY), m_nLogPixelsX(nLogPixelsX) {
  FinishTable();
  m_mapFontData.GxMapInitHashTable(1001, FALSE);
}

GX_FONT_STATE::~GX_FONT_STATE() = default;

void GX_FONT_STATE::AddEnumeratedFace(const LOGFONT& lf, LPCTSTR pszScript, DWORD nFontType) {
  // The length is bounded because a name that fills the whole array has no terminator.
  CString face(lf.lfFaceName, (int)strnlen(lf.lfFaceName, LF_FACESIZE));
  auto add = [&](const CString& name, int nFacePart, DWORD dwFlags) {
    if (m_installed.size() >= nMaxEnumeratedEntries)
      return;
    GX_FONT_FACE_ENTRY e;
    e.m_sName = name;
    e.m_nFacePartLength = nFacePart;
    e.m_nPitchAndFamily = lf.lfPitchAndFamily;
    e.m_nCharSet = lf.lfCharSet;
    // The index bits start at 1023 (none given) and the font type goes into bits 10 to 12. A plain
    // face of type 4 gets 0x3FF + 0x1000 + 0x2000 + 0x4000 = 0x73FF.
    e.m_dwFlags = GX_FONT_FACE_ENTRY::maskIndex | ((nFontType & 7) << 10) | GX_FONT_FACE_ENTRY::flagEnumerated | dwFlags;
    m_installed.push_back(e);
  };
  // A face arrives once for each of its scripts; comparing with the previous face adds the plain
  // name once per run.
  if (face != m_sLastFamily) {
    add(face, 0, GX_FONT_FACE_ENTRY::flagPlain);
    m_sLastFamily = face;
  }
  CString script(pszScript ? pszScript : "", pszScript ? (int)strnlen(pszScript, LF_FACESIZE) : 0);
  m_sScriptNames[lf.lfCharSet] = script;
  CString both;
  both.Format("%s (%s)", (LPCTSTR)face, (LPCTSTR)script);
  add(both, face.GetLength(), 0);
}

void GX_FONT_STATE::FinishTable() {
  // The order must match the strcmp searches in FindEntry. The vector must not grow or be sorted
  // again after this, since m_indexes keeps pointers into it.
  std::stable_sort(m_installed.begin(), m_installed.end(),
                   [](const GX_FONT_FACE_ENTRY& a, const GX_FONT_FACE_ENTRY& b) { return NameLess(a.m_sName, b.m_sName); });
  // The first name looked up takes index 0, so that is Arial in each state.
  LookupFaceIndex("Arial", 0, 0);
}

GX_FONT_FACE_ENTRY* GX_FONT_STATE::FindEntry(LPCTSTR pszName) {
  auto it = std::lower_bound(m_installed.begin(), m_installed.end(), pszName,
                             [](const GX_FONT_FACE_ENTRY& e, LPCTSTR name) { return strcmp(e.m_sName, name) < 0; });
  if (it != m_installed.end() && strcmp(it->m_sName, pszName) == 0)
    return &*it;
  auto jt = std::lower_bound(m_added.begin(), m_added.end(), pszName,
                             [](const std::unique_ptr<GX_FONT_FACE_ENTRY>& e, LPCTSTR name) {
                               return strcmp(e->m_sName, name) < 0;
                             });
  if (jt != m_added.end() && strcmp((*jt)->m_sName, pszName) == 0)
    return jt->get();
  return nullptr;
}

// Pitch and character set are used only for a name that is new; a known entry keeps its own. Names
// are compared by case, so "arial" and "Arial" get separate entries.
unsigned GX_FONT_STATE::LookupFaceIndex(LPCTSTR pszName, BYTE nPitchAndFamily, BYTE nCharSet) {
  if (!pszName || !*pszName)
    return nMaxIndexes;
  GX_FONT_FACE_ENTRY* entry = FindEntry(pszName);
  if (!entry) {
    if (m_indexes.size() >= nMaxIndexes)
      return nMaxIndexes;
    auto e = std::make_unique<GX_FONT_FACE_ENTRY>();
    e->m_sName = pszName;
    // A "face (script)" name keeps its face part apart, so that a LOGFONT gets the bare face.
    int open = e->m_sName.Find(" (");
    // "Courier (Greek)" gives a face part of 7 characters, "Courier".
    if (open > 0 && e->m_sName.GetAt(e->m_sName.GetLength() - 1) == ')')
      e->m_nFacePartLength = open;
    else
      e->m_dwFlags |= GX_FONT_FACE_ENTRY::flagPlain;
    e->m_nPitchAndFamily = nPitchAndFamily;
    e->m_nCharSet = nCharSet;
    entry = e.get();
    auto pos = std::lower_bound(m_added.begin(), m_added.end(), e,
                                [](const std::unique_ptr<GX_FONT_FACE_ENTRY>& a,
                                   const std::unique_ptr<GX_FONT_FACE_ENTRY>& b) { return NameLess(a->m_sName, b->m_sName); });
    // The insertion moves only the owning pointers, so the entry addresses in m_indexes stay
    // valid.
    m_added.insert(pos, std::move(e));
  }
  // Since 1023 means no index, the indexes given run from 0 to 1022. An installed entry first
  // looked up after that keeps 1023.
  if (entry->GetIndex() == nMaxIndexes && m_indexes.size() < nMaxIndexes) {
    entry->m_dwFlags = (entry->m_dwFlags & ~(DWORD)GX_FONT_FACE_ENTRY::maskIndex) | (DWORD)m_indexes.size();
    m_indexes.push_back(entry);
  }
  return entry->GetIndex();
}

const GX_FONT_FACE_ENTRY* GX_FONT_STATE::GetFaceEntry(unsigned nIndex) const {
  return nIndex < m_indexes.size() ? m_indexes[nIndex] : nullptr;
}

BYTE GX_FONT_STATE::GetFaceTag(unsigned nIndex) const {
  const GX_FONT_FACE_ENTRY* e = GetFaceEntry(nIndex);
  return e ? e->m_nCharSet : 0;
}

namespace {
GX_FONT_STATE* scopedFontState = nullptr;
}  // namespace

// The previous state is saved before the new one replaces it, so nested scopes must end in reverse
// order. A null pState brings back the process's own state.
GxFontStateScope::GxFontStateScope(GX_FONT_STATE* pState) : m_pPrevious(scopedFontState) { scopedFontState = pState; }

GxFontStateScope::~GxFontStateScope() { scopedFontState = m_pPrevious; }

GX_FONT_STATE* GXGetFontState() {
  if (scopedFontState) return scopedFontState;
  // Never destroyed: fonts in other static objects release their records while the process exits.
  static GX_FONT_STATE* state = new GX_FONT_STATE;
  return state;
}

unsigned GxLookupFaceIndex(LPCTSTR pszName) { return GXGetFontState()->LookupFaceIndex(pszName, 0, 0); }

const GX_FONT_FACE_ENTRY* GxGetFontFaceEntry(unsigned nIndex) { return GXGetFontState()->GetFaceEntry(nIndex); }
