// The registry's tree of keys and typed values, kept in one text file that every process of the user shares.
// Each change is written at once (the file replaced whole by WholeFileWriter; mode 0600) under an exclusive lock on
// "<file>.lock", after re-reading the file when another process changed it; the changes made while a
// RegistryStore::Batch lives are written together at its end. A damaged file is moved aside, unchanged, to
// "<file>.damaged-<time>"; the keys that read whole are kept and written back to the file, and what was left out is
// reported on stderr and to the program (TakeSetAside). A temporary file that a process ended before its rename
// left behind is removed at the next start.
//
// File form (one key per bracketed line, its values below it):
//   [HKEY_CURRENT_USER\Software\Ostrel\VXA\Settings]
//   "poll_rate"="5000"              REG_SZ (the data is the text and one terminating zero)
//   "Path"=expand:"%HOME%/x"        REG_EXPAND_SZ, the same way
//   "Count"=dword:0000000a          REG_DWORD of four bytes
//   "Blob"=hex:01,02,ff             REG_BINARY
//   "Other"=hex(7):41,00,00         any type, raw bytes
// Texts escape \\ \" \n \r \t and other control bytes as \xHH; key names escape control bytes, %, ] and \ as %HH.
// A file may start with a UTF-8 byte-order mark and end its lines with "\r\n"; the writer writes neither.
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

namespace platform {

struct RegistryValue {
  std::string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegistryKey;
// The roots by their names ("HKEY_CURRENT_USER" ...).
using RegistryTree = std::map<std::string, RegistryKey>;
// False with a reason ("line 3: ...") when the text is not a registry file. The tree shares the text while some
// key's values in it are not asked for yet.
bool ParseRegistryFile(std::shared_ptr<const std::string> text, RegistryTree& tree, std::string& error);
class RegistryFileReader;

// How the value lines of a key not read yet stand in the file's text: as the writer writes them, with "\n" or with
// "\r\n" after each, or otherwise.
enum class PendingLines : uint8_t { kOther, kWritten, kWrittenCrlf };

struct RegistryKey {
  std::string name;
  // By case-folded name: lookups ignore case and enumeration runs in alphabetical order.
  std::map<std::string, RegistryKey> subkeys;

  RegistryKey() = default;
  // Copies and frees walk the tree with a stack of their own: a file may nest keys deeper than any thread's stack.
  RegistryKey(const RegistryKey& other);
  RegistryKey& operator=(const RegistryKey& other);
  RegistryKey(RegistryKey&&) = default;
  RegistryKey& operator=(RegistryKey&&) = default;
  ~RegistryKey();

  // In the order they were first written. Not const: the first asking reads the value lines still in the file's
  // text into the key.
  const std::vector<RegistryValue>& Values() {
    if (m_text) ReadPending();
    return m_values;
  }

  RegistryKey* FindSubkey(std::string_view name);
  RegistryKey& CreateSubkey(std::string_view name, bool* created = nullptr);
  // Not const, as Values.
  RegistryValue* FindValue(std::string_view name);
  // Replaces the value of the same name in its place, else appends it.
  void SetValue(RegistryValue value);
  bool DeleteValue(std::string_view name);
  // For a reader of many values: appends without the index; IndexValues then indexes them all at once, a later
  // value of a name replacing the earlier one in its place. Nothing is found in between.
  void AppendUnindexed(RegistryValue value) {
    // Room for a connection's or a section's few values at once, rather than a block at each doubling.
    if (m_values.empty()) m_values.reserve(4);
    m_values.push_back(std::move(value));
  }
  void IndexValues();

  bool HasValues() const { return m_text || !m_values.empty(); }
  // Calls `write` with each value in order; a key whose value lines are not read yet stays so.
  void ForEachValue(const std::function<void(const RegistryValue&)>& write) const;
  // Appends the value lines not read yet when they stand as the file's writer writes them, each ended by "\n", and
  // answers true; false (nothing appended) otherwise. A file of many keys is written again without reading them.
  bool AppendWrittenLines(std::string& out) const;

private:
  friend class RegistryFileReader;
  void CopyOwn(const RegistryKey& other);
  size_t Slot(std::string_view name, uint32_t hash) const;
  void SetValue(RegistryValue value, uint32_t hash);
  void Reindex(size_t slots);
  // Reads the pending value lines into the values and their index.
  void ReadPending();

  // A key read from a file keeps its value lines as they stand in the file's text until a value is asked for: a
  // file of many keys then reads in one pass with a block per key, not one per value, name and data. The lines were
  // checked when the file was read and name each value once. Asking reads them into m_values, so reading a key
  // changes it: the store holds its lock around every use of the tree.
  std::shared_ptr<const std::string> m_text;
  uint32_t m_pendingAt = 0, m_pendingLength = 0;
  PendingLines m_pendingLines = PendingLines::kOther;
  std::vector<RegistryValue> m_values;
  // An open-addressing table by case-folded name: a value's place in m_values plus one (0: a free slot) and the
  // name's hash. Finding a value takes constant time, so a key with many values loads and saves in linear time.
  struct IndexSlot {
    uint32_t at;
    uint32_t hash;
  };
  std::vector<IndexSlot> m_slots;
};

std::string FoldRegistryName(std::string_view name);
std::string FormatRegistryFile(const RegistryTree& tree);
// The same on a copy of the text.
bool ParseRegistryFile(std::string_view text, RegistryTree& tree, std::string& error);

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
  // The file and the system's reason of a change that could not be saved, once per failure that differs from the
  // one taken before (a program tells its user once, not at every setting).
  bool TakeWriteFailure(std::string& file, std::string& reason);
  // The reason of the last change that could not be saved, whether told before or not, for a caller that tells its
  // user of a failure it just met; TakeWriteFailure no longer hands it out.
  std::string TakeLastWriteFailure();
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
  bool Save(std::string& error);
  // Saves the tree; when that fails, reports it and reads the file back, dropping the unsaved changes.
  bool SaveOrRestore();
  void NoteFailure(const std::string& file, const std::string& reason);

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
  // Set when the file could neither be read nor moved aside: never overwrite it then.
  bool m_blocked = false;
  uint64_t m_generation = 0;
  std::string m_failedFile;
  std::string m_failedReason;
  bool m_failureNew = false;
  SetAside m_setAside;
  bool m_setAsideNew = false;
  // Whether this process has looked for temporary files that ended processes left beside the file.
  bool m_tempsSwept = false;
};

}  // namespace platform
