// Test helpers: archive an object into bytes, read bytes back, and catch the archive exception's cause.
#pragma once
#include <functional>
#include <vector>

#include "platform/object/archive.h"
#include "platform/object/exceptions.h"
#include "platform/object/mem_file.h"

namespace testing_archive {

using Bytes = std::vector<BYTE>;

inline Bytes Store(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  Bytes bytes((size_t)file.GetLength());
  file.SeekToBegin();
  if (!bytes.empty())
    file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

inline void Load(const Bytes& bytes, const std::function<void(CArchive&)>& read) {
  CMemFile file;
  if (!bytes.empty())
    file.Write(bytes.data(), (UINT)bytes.size());
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  read(ar);
  ar.Close();
}

// The cause of the archive exception that f raises, -1 when it raises none.
inline int ArchiveCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CArchiveException* e) {
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return -1;
}

}  // namespace testing_archive
