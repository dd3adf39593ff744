// A button map: entries of eight words, ended by an entry whose creation function is null. Word 0 makes a button of
// a class, word 1 is the command id, word 2 a value handed to the new button (its first style bits), words 3 on the
// button's own parameters.
#pragma once
#include "platform/base/types.h"

class SECStdBtn;
typedef SECStdBtn* (*SECBtnCreateFn)();

struct SECBtnMapEntry {
  SECBtnCreateFn m_pfnCreate;
  UINT_PTR m_nID;
  UINT_PTR m_nStyle;
  UINT_PTR m_params[5];
};

// The entry of a command id in a map, or null.
inline const SECBtnMapEntry* SECFindBtnMapEntry(const SECBtnMapEntry* pMap, UINT nID) {
  for (; pMap && pMap->m_pfnCreate; ++pMap)
    if (pMap->m_nID == nID) return pMap;
  return nullptr;
}
