// Replaces a file whole, so that a crash or a kill at any moment leaves either the old file or the new one, never
// a part: the new text goes to a temporary file made new beside the target under an unpredictable name
// ("<name>.tmp-<pid>-<random>", created with O_EXCL | O_NOFOLLOW, so nothing planted at a name is ever written
// through), is written and synced to the disk, renamed over the target, and the folder is synced. A target that is a
// symbolic link, or anything but a regular file, is refused: a link is neither followed nor replaced.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class WholeFileWriter {
public:
  struct Options {
    // The new file's mode. Unless exact, the process's umask narrows it, as for any file the program makes.
    mode_t mode = 0666;
    bool exact = false;
    // A file replaced keeps its own permission bits.
    bool keepExisting = true;
  };

  WholeFileWriter() = default;
  // Removes the temporary file unless Commit put it in place.
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // Checks the target and makes the temporary file. False with the reason (Reason) when it cannot.
  bool Open(const std::string& target, const Options& options);
  // Appends to the temporary file. False once a write failed; the later calls do nothing then.
  bool Write(const void* data, size_t size);
  // Syncs the temporary file, renames it over the target and syncs the folder. False, with the temporary file
  // removed and the target as it was, when a step fails or a write failed before; the folder's sync is the one step
  // that fails after the target is new.
  bool Commit();
  // Drops the temporary file; the target is left as it was.
  void Abandon();

  // Why the last step failed, for the user ("Permission denied", "It is a symbolic link ..."); the system's error
  // number beside it (ELOOP for a link, EINVAL for a target that is not a regular file).
  const std::string& Reason() const { return m_reason; }
  int Error() const { return m_error; }
  // Whether the step that failed needed the folder written (making the new file there, or the rename): the folder
  // is then what refuses, a read-only one say, rather than the file or the disk.
  bool FolderRefused() const { return m_folderRefused; }
  const std::string& Folder() const { return m_folder; }
  const std::string& TemporaryPath() const { return m_temp; }

  // Open, Write and Commit of one text: false with the reason (and whether the folder refused) when a step fails.
  static bool WriteWhole(const std::string& target, std::string_view text, const Options& options,
                         std::string* reason, bool* folderRefused = nullptr);
  // Removes the temporary files beside the target that a process killed before its rename left behind (only
  // those of processes that have ended).
  static void RemoveAbandoned(const std::string& target);

private:
  bool Fail(int error);
  bool Fail(int error, std::string reason);
  // Refuses a target that exists and is not a regular file; its permission bits go to *mode when asked.
  bool CheckTarget(mode_t* mode);

  int m_fd = -1;
  std::string m_target, m_folder, m_temp;
  // The bits set before the rename; -1: the ones the file was made with.
  mode_t m_mode = (mode_t)-1;
  bool m_failed = false;
  bool m_folderRefused = false;
  std::string m_reason;
  int m_error = 0;
};

}  // namespace platform
