/*
 * Loads string resources: one function throws when the load fails, the other catches that and
 * still returns a text.
 */
#include "grid/engine/resources/library_texts.h"

#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"

void GxLoadStringOrThrow(CString& s, UINT nID) {
  if (!s.LoadString(nID)) AfxThrowResourceException();
}

CString GxLibraryText(UINT nID) {
  CString text;
  try {
    GxLoadStringOrThrow(text, nID);
  } catch (CException* e) {
    e->Delete();
  }
  return text;
}
