/*
 * Builds, saves, copies and frees the parameter object of a browse grid. The archive holds the
 * base part first, then a version that decides what follows, so reading must keep the order of
 * writing.
 */
#include "grid/model/param/browse_param.h"

#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXBrowseParam, CGXGridParam, 1)

CGXBrowseParam::CGXBrowseParam() { m_anInitOptions[0] = 1; }

CGXBrowseParam::~CGXBrowseParam() {
  if (m_paRecords) {
    for (INT_PTR i = 0; i < m_paRecords->GetSize(); i++) {
      auto* record = static_cast<Record*>(m_paRecords->GetAt(i));
      // A record does not delete its object itself.
      if (record) delete record->m_pObject;
      delete record;
    }
    delete m_paRecords;
  }
  delete m_pOwnedObject;
  delete m_pArchivedObject;
}

void CGXBrowseParam::Serialize(CArchive& ar) {
  CGXGridParam::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (WORD)nVersion << (BYTE)(m_bByteSetting ? 1 : 0);
    ar.WriteObject(m_pArchivedObject);
    return;
  }
  WORD version;
  ar >> version;
  if (version > nVersion) AfxThrowArchiveException(CArchiveException::badSchema);
  BYTE b;
  ar >> b;
  m_bByteSetting = b;
  if (version >= 2) {
    // Read before the old object is deleted, so an exception while reading leaves the old one in
    // place.
    CObject* p = ar.ReadNewObject(RUNTIME_CLASS(CObject));
    delete m_pArchivedObject;
    m_pArchivedObject = p;
  }
}

// Owned pointers are not copied, or two destructors would delete the same objects.
CGXBrowseParam& CGXBrowseParam::operator=(const CGXBrowseParam& other) {
  if (this == &other) return *this;
  CGXGridParam::operator=(other);
  for (int i = 0; i < 4; i++) m_anSettings[i] = other.m_anSettings[i];
  m_nLimit = other.m_nLimit;
  return *this;
}
