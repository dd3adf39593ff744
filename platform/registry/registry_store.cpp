#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <utility>

#include "platform/base/errors.h"
#include "platform/base/whole_file_writer.h"
#include "platform/registry/registry_file_form.h"
#include "platform/registry/registry_file_lock.h"
#include "platform/shell/known_folders.h"

namespace platform {

std::string UserConfigDirectory() { return shell::ConfigHome() + "/vxa"; }

std::string DefaultRegistryFile() {
  if (const char* file = std::getenv("VXA_REGISTRY_FILE"); file && *file) return file;
  return UserConfigDirectory() + "/registry";
}

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool ReadWhole(int fd, std::string& out, size_t expected) {
  // The size known beforehand: one block for the whole text instead of one per doubling, each touched afresh.
  out.reserve(expected + 1);
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buf, (size_t)n);
  }
}


std::string AsideName(const std::string& path) {
  time_t now = time(nullptr);
  tm t;
  localtime_r(&now, &t);
  char stamp[32];
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
  std::string base = path + ".damaged-" + stamp;
  std::string name = base;
  struct stat st;
  for (int n = 2; lstat(name.c_str(), &st) == 0; ++n) name = base + "-" + std::to_string(n);
  return name;
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore* store = new RegistryStore;
  return *store;
}

void RegistryStore::SetFile(const std::string& path) {
  std::lock_guard lock(m_mutex);
  m_path = path.empty() ? DefaultRegistryFile() : path;
  m_resolved = true;
  m_loaded = false;
  m_blocked = false;
  m_tempsSwept = false;
  m_tree.clear();
  ++m_generation;
}

std::string RegistryStore::File() {
  std::lock_guard lock(m_mutex);
  Resolve();
  return m_path;
}

void RegistryStore::Resolve() {
  if (m_resolved) return;
  m_path = DefaultRegistryFile();
  m_resolved = true;
}

RegistryStore::Stamp RegistryStore::StampOf() const {
  Stamp s;
  struct stat st;
  if (stat(m_path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

void RegistryStore::ReloadIfChanged(bool locked) {
  // A blocked file is tried again only once it has changed, so its complaint is not repeated on every call.
  if (!m_loaded || StampOf() != m_stamp) {
    Load(locked);
  }
}

void RegistryStore::Load(bool locked) {
  if (!m_tempsSwept) {
    m_tempsSwept = true;
    WholeFileWriter::RemoveAbandoned(m_path);
  }
  ++m_generation;
  m_loaded = true;
  m_blocked = false;
  m_tree.clear();
  m_stamp = Stamp();
  int fd = open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // No file, or a file in place of a folder above it: nothing to read, and a save says what refuses.
    if (errno != ENOENT && errno != ENOTDIR) BlockUnreadable(errno);
    return;
  }
  std::string text;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && ReadWhole(fd, text, st.st_size > 0 ? (size_t)st.st_size : 0);
  const int readError = errno;
  close(fd);
  if (!ok) {
    BlockUnreadable(readError);
    return;
  }
  std::string error;
  // The tree keeps the text of the keys whose lines stay unread.
  auto shared = std::make_shared<const std::string>(std::move(text));
  if (ParseRegistryFile(shared, m_tree, error)) {
    m_stamp.exists = true;
    m_stamp.dev = st.st_dev;
    m_stamp.ino = st.st_ino;
    m_stamp.size = st.st_size;
    m_stamp.mtimeNs = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
    return;
  }
  if (!locked) {
    // Moving a damaged file aside must not race with another process's write: look again under the lock.
    RegistryFileLock fileLock(m_path);
    Load(true);
    return;
  }
  SetDamageAside(*shared, error);
}

void RegistryStore::SetDamageAside(const std::string& text, const std::string& error) {
  SetAside report{m_path, AsideName(m_path), {}};
  const std::string kept = KeptRegistrySections(text, report.parts);
  std::string ignored;
  if (!ParseRegistryFile(kept, m_tree, ignored)) m_tree.clear();
  if (rename(m_path.c_str(), report.movedTo.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    std::fprintf(stderr,
                 "vxa: the registry file %s is damaged (%s) and could not be moved aside (%s); its damaged parts are "
                 "left out and nothing will be saved\n",
                 m_path.c_str(), error.c_str(), why.c_str());
    m_blockedBy = {m_path, "", "the file is damaged and could not be moved aside: " + why};
    NoteFailure(m_blockedBy);
    report.movedTo.clear();
    m_blocked = true;
    m_stamp = StampOf();
  } else {
    std::fprintf(stderr, "vxa: the registry file %s is damaged (%s); it was moved to %s and its %zu damaged part(s) "
                 "left out\n", m_path.c_str(), error.c_str(), report.movedTo.c_str(), report.parts.size());
    // What was kept becomes the file, so that the next start reads it whole.
    WriteFailure failure;
    if (!Save(failure)) NoteFailure(failure);
  }
  m_setAside = std::move(report);
  m_setAsideNew = true;
}

void RegistryStore::BlockUnreadable(int error) {
  std::fprintf(stderr, "vxa: cannot read the registry file %s (%s); settings will not be saved\n", m_path.c_str(),
               std::strerror(error));
  m_blockedBy = {m_path, "", std::strerror(error), true};
  // Told at the start, where it is met, rather than at the first save.
  NoteFailure(m_blockedBy);
  m_blocked = true;
  m_stamp = StampOf();
}

bool RegistryStore::Save(WriteFailure& failure) {
  bool folderRefused = false;
  failure = {m_path, "", "", false};
  if (!WholeFileWriter::WriteWhole(m_path, FormatRegistryFile(m_tree), {0600, true, false}, &failure.reason,
                                   &folderRefused)) {
    if (folderRefused) failure.folder = FolderOf(m_path);
    return false;
  }
  m_stamp = StampOf();
  return true;
}

void RegistryStore::Read(const std::function<void(RegistryTree&)>& read) {
  std::lock_guard lock(m_mutex);
  Resolve();
  // Inside a batch the file's lock is held already: a second hold from this process would wait for itself.
  ReloadIfChanged(m_batchLock >= 0);
  read(m_tree);
}

LONG RegistryStore::Write(const std::function<LONG(RegistryTree&, bool& changed)>& change) {
  std::lock_guard lock(m_mutex);
  Resolve();
  // A batch already holds the file's lock; otherwise every change takes it for itself.
  const bool batched = m_batchLock >= 0;
  std::optional<RegistryFileLock> fileLock;
  if (!batched) {
    fileLock.emplace(m_path);
    if (!fileLock->Held()) {
      const char* reason = std::strerror(fileLock->Error());
      std::fprintf(stderr, "vxa: cannot lock the registry file %s.lock (%s)\n", m_path.c_str(), reason);
      // The user knows the settings file and its folder, not its lock: they are named, with the lock's reason.
      NoteFailure({m_path, fileLock->FolderRefused() ? FolderOf(m_path) : "", reason});
      return ERROR_CANTWRITE;
    }
  }
  ReloadIfChanged(true);
  if (m_blocked) {
    NoteFailure(m_blockedBy);
    return ERROR_CANTWRITE;
  }
  bool changed = false;
  ++m_generation;
  LONG rc = change(m_tree, changed);
  if (rc != ERROR_SUCCESS || !changed) return rc;
  if (batched) {
    m_batchChanged = true;
    return ERROR_SUCCESS;
  }
  return SaveOrRestore() ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

bool RegistryStore::SaveOrRestore() {
  WriteFailure failure;
  if (Save(failure)) return true;
  std::fprintf(stderr, "vxa: cannot write the registry file %s (%s)\n", m_path.c_str(), failure.reason.c_str());
  NoteFailure(failure);
  // The changes are dropped: the file, still locked and unchanged, is what the tree held before them. Read again
  // rather than copied before each change, which cost a whole copy of a large tree per value written.
  Load(true);
  return false;
}

RegistryStore::Batch::Batch() { Instance().BeginBatch(); }
RegistryStore::Batch::~Batch() {
  if (!m_ended) Instance().EndBatch();
}

bool RegistryStore::Batch::End() {
  if (m_ended) return true;
  m_ended = true;
  return Instance().EndBatch();
}

void RegistryStore::BeginBatch() {
  m_mutex.lock();
  if (m_batchDepth++ > 0) return;
  Resolve();
  RegistryFileLock fileLock(m_path);
  // Without the lock each change tries for it, and reports its failure, as outside a batch.
  m_batchLock = fileLock.Release();
  m_batchChanged = false;
}

bool RegistryStore::EndBatch() {
  bool saved = true;
  if (--m_batchDepth == 0 && m_batchLock >= 0) {
    if (m_batchChanged) saved = SaveOrRestore();
    close(m_batchLock);
    m_batchLock = -1;
    m_batchChanged = false;
  }
  m_mutex.unlock();
  return saved;
}

void RegistryStore::NoteFailure(const WriteFailure& failure) {
  if (failure == m_failure) return;
  m_failure = failure;
  m_failureNew = true;
}

bool RegistryStore::TakeWriteFailure(WriteFailure& failure) {
  std::lock_guard lock(m_mutex);
  if (!m_failureNew) return false;
  m_failureNew = false;
  failure = m_failure;
  return true;
}

bool RegistryStore::TakeWriteFailure(std::string& file, std::string& reason) {
  WriteFailure failure;
  if (!TakeWriteFailure(failure)) return false;
  file = failure.file;
  reason = failure.reason;
  return true;
}

bool RegistryStore::TakeSetAside(SetAside& setAside) {
  std::lock_guard lock(m_mutex);
  if (!m_setAsideNew) return false;
  m_setAsideNew = false;
  setAside = m_setAside;
  return true;
}

RegistryStore::WriteFailure RegistryStore::TakeLastWriteFailure() {
  std::lock_guard lock(m_mutex);
  m_failureNew = false;
  return m_failure;
}

int64_t RegistryStore::FileTime() {
  std::lock_guard lock(m_mutex);
  Resolve();
  return m_stamp.exists ? m_stamp.mtimeNs / 1000000000 : 0;
}

}  // namespace platform

