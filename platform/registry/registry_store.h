// The registry's tree of keys and typed values, kept in one text file that every process of the user shares.
// Each change is written at once (the file replaced whole by WholeFileWriter; mode 0600) under an exclusive lock on
// "<file>.lock", after re-reading the file when another process changed it; the changes made while a
// RegistryStore::Batch lives are written together at its end. A damaged file is moved aside, unchanged, to
// "<file>.damaged-<time>"; the keys that read whole are kept and written back to the file, and what was left out is
// reported on stderr and to the program (TakeSetAside). A temporary file that a process ended before its rename
// left behind is removed at the next start.
// The file's text form: registry_file_form.h.
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/types.h"
#include "platform/registry/registry_tree.h"

namespace platform {

// $XDG_CONFIG_HOME/vxa, else ~/.config/vxa.
std::string UserConfigDirectory();
// The default file: $VXA_REGISTRY_FILE, else registry in the user's configuration directory.
std::string DefaultRegistryFile();

class RegistryStore {
public:
  static RegistryStore& Instance();

  // Switches to another file (empty: the default); the tree is read from it on next use.
  void SetFile(const std::string& path);
  std::string File();

  // Runs `read` on the current tree. The tree is not const: reading a key's values for the first time reads them
  // into it from the file's text (RegistryKey::Values); `read` changes nothing else.
  void Read(const std::function<void(RegistryTree&)>& read);
  // Runs `change` on the current tree and saves the result when it returns ERROR_SUCCESS and says it changed
  // something; a failed save restores the tree and answers ERROR_CANTWRITE.
  LONG Write(const std::function<LONG(RegistryTree&, bool& changed)>& change);
  // Last write time of the file as seconds since 1970 (0 when there is none).
  int64_t FileTime();
  // A change that could not be saved: the settings file; the folder when it is what refuses (it cannot be made, or
  // a file cannot be made or renamed in it: a read-only folder, say), else empty; the system's reason; and whether
  // the file could not be read, which is told when it is met at the start (it is then never written over).
  struct WriteFailure {
    std::string file;
    std::string folder;
    std::string reason;
    bool unreadable = false;
    bool operator==(const WriteFailure&) const = default;
  };
  // The last failure, once per failure that differs from the one taken before (a program tells its user once, not
  // at every setting).
  bool TakeWriteFailure(WriteFailure& failure);
  // The same, its file and reason.
  bool TakeWriteFailure(std::string& file, std::string& reason);
  // The last failure, whether told before or not, for a caller that tells its user of a failure it just met;
  // TakeWriteFailure no longer hands it out.
  WriteFailure TakeLastWriteFailure();
  // What a damaged file's reading left out, once after it happened: the file, where it was moved unchanged (empty
  // when it could not be), and a line for each part left out ("line 7 [key]: reason").
  struct SetAside {
    std::string file;
    std::string movedTo;
    std::vector<std::string> parts;
  };
  bool TakeSetAside(SetAside& setAside);
  // Moves on whenever the tree may have changed (a load, a change). Read it inside Read's callback only, where it
  // tells whether a place kept from an earlier read, such as an enumeration's, still holds.
  uint64_t Generation() const { return m_generation; }

  // Gathers the changes made while it lives into one write of the file at its end: each change alone rewrites the
  // whole file, which takes long when it holds many saved connections. The file stays locked meanwhile and the
  // other threads' calls wait for the end. A write that fails there drops the batch's changes and is reported as a
  // single change's failure is (TakeWriteFailure). Batches nest; the outermost one writes.
  class Batch {
  public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Ends the batch now (its end does nothing more): false when its changes could not be written.
    bool End();

  private:
    bool m_ended = false;
  };

private:
  struct Stamp {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp StampOf() const;
  void Resolve();
  void ReloadIfChanged(bool locked);
  void Load(bool locked);
  // Keeps of a damaged file the keys that read whole: moves the file aside, writes them back, notes what was left.
  void SetDamageAside(const std::string& text, const std::string& error);
  // Notes a file that cannot be read: it is never written over.
  void BlockUnreadable(int error);
  bool Save(WriteFailure& failure);
  // Saves the tree; when that fails, reports it and reads the file back, dropping the unsaved changes.
  bool SaveOrRestore();
  void NoteFailure(const WriteFailure& failure);

  void BeginBatch();
  // False when the outermost batch's changes could not be written.
  bool EndBatch();

  // Recursive: a batch holds it while its thread's changes come in.
  std::recursive_mutex m_mutex;
  int m_batchDepth = 0;
  // The batch's hold on "<file>.lock" (-1: none, each change then locks for itself).
  int m_batchLock = -1;
  bool m_batchChanged = false;
  bool m_resolved = false;
  std::string m_path;
  RegistryTree m_tree;
  Stamp m_stamp;
  bool m_loaded = false;
  // Set when the file could neither be read nor moved aside: never overwrite it then; m_blockedBy says why.
  bool m_blocked = false;
  WriteFailure m_blockedBy;
  uint64_t m_generation = 0;
  WriteFailure m_failure;
  bool m_failureNew = false;
  SetAside m_setAside;
  bool m_setAsideNew = false;
  // Whether this process has looked for temporary files that ended processes left beside the file.
  bool m_tempsSwept = false;
};

}  // namespace platform
