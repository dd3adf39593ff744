#include "platform/dialogs/file_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend/modal_script.h"
#include "platform/controls/standard/button.h"
#include "platform/controls/standard/combo_box.h"
#include "platform/controls/standard/edit.h"
#include "platform/controls/standard/list_box.h"
#include "platform/controls/standard/static_control.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/win_app.h"
#include "platform/shell/known_folders.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"

namespace {

namespace fs = std::filesystem;
using platform::SetCommDlgError;

struct Entry {
  std::string name;
  bool folder = false;
};

struct Filter {
  std::string description;
  std::vector<std::string> patterns;
};

// A folder read on a thread of its own: the rest of a large folder, filtered and sorted there. The thread keeps it
// alive; the dialog drops it (cancelled) when it shows another folder or closes.
struct Listing {
  DIR* dir = nullptr;
  std::string folder;
  bool hidden = false;
  std::vector<std::string> patterns;
  std::vector<Entry> entries;  // those read before the thread took over, then all
  std::atomic<bool> cancelled{false};
  std::atomic<bool> done{false};
};

struct FileDialogState {
  LPOPENFILENAME ofn = nullptr;
  bool save = false;
  std::string caption;
  std::string key;  // the dialog's name in the profile: its caption and first type
  std::string own;  // where it opens without a folder from its caller
  std::string folder;
  std::vector<Entry> entries;  // as listed, ".." first when there is a parent
  size_t shown = 0;            // how many of them the list holds so far
  std::shared_ptr<Listing> listing;  // the folder being read, while it is
  UINT generation = 0;               // of the folder shown: a message about an earlier one is stale
  std::vector<platform::shell::Place> places;
  std::vector<Filter> filters;
  std::vector<std::string> typedPatterns;  // a pattern typed as the name overrides the type's
  std::string result;
  bool committed = false;
  bool settingName = false;
  std::string typed;  // the name as typed, without what completion added
};

// The dialog's own messages: a folder's listing is done (wParam: its generation); the next step of filling the list.
constexpr UINT kListedMessage = WM_APP + 0x1F0;
constexpr UINT kFillMessage = WM_APP + 0x1F1;
// A folder of up to this many entries is listed at once; the rest of a larger one is read on a thread of its own.
constexpr size_t kEntriesAtOnce = 2048;
// How long one step of filling the list may take before the window's other messages come.
constexpr auto kFillStep = std::chrono::milliseconds(15);

bool Stat(const std::string& path, struct stat* st) { return ::stat(path.c_str(), st) == 0; }
bool IsFolder(const std::string& path) {
  struct stat st {};
  return Stat(path, &st) && S_ISDIR(st.st_mode);
}
bool Exists(const std::string& path) {
  struct stat st {};
  return Stat(path, &st);
}

std::string ItemText(HWND dlg, int id) {
  HWND w = GetDlgItem(dlg, id);
  int n = w ? GetWindowTextLength(w) : 0;
  std::string s(n + 1, '\0');
  if (w) GetWindowText(w, s.data(), n + 1);
  s.resize(std::strlen(s.c_str()));
  return s;
}

std::string Parent(const std::string& path) {
  std::string parent = fs::path(path).parent_path().string();
  return parent.empty() ? "/" : parent;
}
std::string BaseName(const std::string& path) { return fs::path(path).filename().string(); }
std::string Join(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

// An absolute path without "." or ".." parts, doubled or trailing slashes; "~" is the home folder, a relative name
// is in `base`.
std::string Absolute(const std::string& typed, const std::string& base) {
  std::string path = typed;
  if (path == "~" || path.rfind("~/", 0) == 0) path = platform::shell::HomeFolder() + path.substr(1);
  fs::path normal = (fs::path(base) / path).lexically_normal();
  std::string out = normal.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out.empty() ? "/" : out;
}

std::vector<Filter> ParseFilters(LPCTSTR f) {
  std::vector<Filter> out;
  while (f && *f) {
    Filter filter;
    filter.description = f;
    f += std::strlen(f) + 1;
    std::string patterns = f;
    f += patterns.size() + (*f || !patterns.empty() ? 1 : 0);
    size_t start = 0;
    while (start <= patterns.size()) {
      size_t end = patterns.find(';', start);
      if (end == std::string::npos) end = patterns.size();
      std::string p = patterns.substr(start, end - start);
      p.erase(0, p.find_first_not_of(' '));
      if (!p.empty()) filter.patterns.push_back(p);
      start = end + 1;
    }
    out.push_back(filter);
    if (patterns.empty()) break;  // a description without its pattern ends the list
  }
  return out;
}

// "*.*" lets every name through, as "*" does; the case of letters does not matter.
bool Matches(const std::string& name, const std::vector<std::string>& patterns) {
  if (patterns.empty()) return true;
  for (const auto& p : patterns)
    if (p == "*.*" || ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  return false;
}

const std::vector<std::string>& CurrentPatterns(HWND dlg, const FileDialogState& st) {
  static const std::vector<std::string> none;
  if (!st.typedPatterns.empty()) return st.typedPatterns;
  LRESULT sel = SendDlgItemMessage(dlg, FILEDLG_TYPES, CB_GETCURSEL, 0, 0);
  return sel >= 0 && (size_t)sel < st.filters.size() ? st.filters[sel].patterns : none;
}

// Reads up to `most` more entries of an open folder into the listing (unsorted): folders, and the files its patterns
// let through; "." and ".." are left out, and names starting with a dot unless hidden ones are shown. True at the
// folder's end; false when there is more, or when the listing was cancelled.
bool ReadEntries(DIR* d, Listing& listing, size_t most) {
  for (size_t read = 0; read < most; ++read) {
    if (listing.cancelled.load(std::memory_order_relaxed)) return false;
    errno = 0;
    const dirent* e = ::readdir(d);
    if (!e) return true;
    std::string name = e->d_name;
    if (name == "." || name == ".." || (!listing.hidden && name[0] == '.')) continue;
    // The entry's own type spares a look at it; a link is what it leads to.
    bool folder = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) folder = IsFolder(Join(listing.folder, name));
    if (folder || Matches(name, listing.patterns)) listing.entries.push_back({std::move(name), folder});
  }
  return false;
}

// The entries as the dialog shows them: ".." first (but in the root), folders, then files, each by name.
void SortEntries(Listing& listing) {
  auto order = [](const Entry& a, const Entry& b) {
    if (a.folder != b.folder) return a.folder;
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c ? c < 0 : a.name < b.name;
  };
  std::sort(listing.entries.begin(), listing.entries.end(), order);
  if (listing.folder != "/") listing.entries.insert(listing.entries.begin(), Entry{"..", true});
}

int Tell(HWND dlg, const FileDialogState& st, const std::string& text, UINT type = MB_OK | MB_ICONEXCLAMATION) {
  return MessageBox(dlg, text.c_str(), st.caption.c_str(), type);
}

void FocusName(HWND dlg) {
  HWND e = GetDlgItem(dlg, FILEDLG_NAME);
  SetFocus(e);
  SendMessage(e, EM_SETSEL, 0, -1);
}

void SetName(HWND dlg, FileDialogState& st, const std::string& name) {
  st.settingName = true;
  SetDlgItemText(dlg, FILEDLG_NAME, name.c_str());
  st.settingName = false;
  st.typed = name;
}

// Each folder shown gets a number of its own, so that a message about an earlier one (also one of a dialog gone,
// whose window handle another took) is known as stale.
UINT NextGeneration() {
  static std::atomic<UINT> generation{0};
  return ++generation;
}

// Stops reading the folder under way, if one is.
void DropListing(FileDialogState& st) {
  if (st.listing) st.listing->cancelled = true;
  st.listing.reset();
}

// Adds the next entries to the list: at least a small folder's worth at once, then for a short while; what is left
// comes with the next step, after the window's other messages.
void FillStep(HWND dlg, FileDialogState& st) {
  HWND list = GetDlgItem(dlg, FILEDLG_FILES);
  const auto until = std::chrono::steady_clock::now() + kFillStep;
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  for (size_t n = 0; st.shown < st.entries.size(); ++n) {
    if (n >= kEntriesAtOnce && (n & 255) == 0 && std::chrono::steady_clock::now() >= until) break;
    const Entry& e = st.entries[st.shown++];
    std::string text = e.folder && e.name != ".." ? e.name + "/" : e.name;
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  if (st.shown < st.entries.size()) PostMessage(dlg, kFillMessage, st.generation, 0);
}

void ShowEntries(HWND dlg, FileDialogState& st, std::vector<Entry> entries) {
  st.entries = std::move(entries);
  st.shown = 0;
  SendDlgItemMessage(dlg, FILEDLG_FILES, LB_RESETCONTENT, 0, 0);
  FillStep(dlg, st);
}

// Lists a folder; one that cannot be read is said (unless quiet) and the dialog stays where it was. A small folder
// is listed at once; the rest of a large one is read on a thread of its own, and the list fills when it is done.
bool Show(HWND dlg, FileDialogState& st, const std::string& folder, bool quiet = false) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    int error = errno;
    if (!quiet) Tell(dlg, st, "Cannot open the folder \"" + folder + "\": " + std::strerror(error) + ".");
    return false;
  }
  DropListing(st);
  auto listing = std::make_shared<Listing>();
  listing->folder = folder;
  listing->hidden = (st.ofn->Flags & OFN_FORCESHOWHIDDEN) != 0;
  listing->patterns = CurrentPatterns(dlg, st);
  st.folder = folder;
  st.generation = NextGeneration();
  SetDlgItemText(dlg, FILEDLG_FOLDER, folder.c_str());
  if (ReadEntries(d, *listing, kEntriesAtOnce)) {
    ::closedir(d);
    SortEntries(*listing);
    ShowEntries(dlg, st, std::move(listing->entries));
    return true;
  }
  // Meanwhile the list offers the way up.
  std::vector<Entry> up;
  if (folder != "/") up.push_back({"..", true});
  ShowEntries(dlg, st, std::move(up));
  listing->dir = d;
  st.listing = listing;
  std::thread([listing, dlg, generation = st.generation] {
    ReadEntries(listing->dir, *listing, SIZE_MAX);
    ::closedir(listing->dir);
    listing->dir = nullptr;
    if (listing->cancelled) return;
    SortEntries(*listing);
    listing->done.store(true, std::memory_order_release);
    PostMessage(dlg, kListedMessage, generation, 0);
  }).detach();
  return true;
}

// The listing of the folder shown is done: the list fills with it.
void Listed(HWND dlg, FileDialogState& st, UINT generation) {
  if (generation != st.generation || !st.listing || !st.listing->done.load(std::memory_order_acquire)) return;
  std::shared_ptr<Listing> listing = std::move(st.listing);
  ShowEntries(dlg, st, std::move(listing->entries));
}

bool HasExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot != std::string::npos && dot > 0 && dot + 1 < name.size();
}

// The extension a name typed without one gets: the chosen type's own ("*.csv" gives "csv"), else lpstrDefExt.
// Saving adds one only when the caller gave lpstrDefExt; opening looks for the type's file either way.
std::string DefaultExtension(HWND dlg, const FileDialogState& st) {
  if (st.save && !st.ofn->lpstrDefExt) return std::string();
  const auto& patterns = CurrentPatterns(dlg, st);
  if (!patterns.empty()) {
    const std::string& p = patterns[0];
    if (p.rfind("*.", 0) == 0 && p.size() > 2 && p.find_first_of("*?[", 2) == std::string::npos) return p.substr(2);
  }
  std::string ext = st.ofn->lpstrDefExt ? st.ofn->lpstrDefExt : "";
  if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
  return ext;
}

// Whether a file can be written there, tried without changing anything: an existing file is opened for writing
// (not truncated); a new one is made and removed again. Empty when it can; else what the system said.
std::string WriteRefusal(const std::string& path, bool exists) {
  int fd = exists ? ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)
                  : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  if (!exists) ::unlink(path.c_str());
  return std::string();
}

// OK: checks the name and keeps the path; false keeps the dialog open (what was typed stays).
bool Commit(HWND dlg, FileDialogState& st) {
  std::string typed = ItemText(dlg, FILEDLG_NAME);
  typed.erase(0, typed.find_first_not_of(' '));
  while (!typed.empty() && typed.back() == ' ') typed.pop_back();
  if (typed.empty()) {
    MessageBeep(MB_OK);
    FocusName(dlg);
    return false;
  }
  if (typed.find_first_of("*?") != std::string::npos) {
    // A pattern lists what it matches.
    st.typedPatterns = ParseFilters((typed + '\0' + typed + '\0').c_str())[0].patterns;
    Show(dlg, st, st.folder);
    FocusName(dlg);
    return false;
  }
  std::string path = Absolute(typed, st.folder);
  if (IsFolder(path)) {
    if (Show(dlg, st, path)) SetName(dlg, st, std::string());
    FocusName(dlg);
    return false;
  }
  // A name ending in a slash names a folder, never a file of that name.
  std::string folder = typed.back() == '/' ? path : Parent(path), name = BaseName(path);
  if (!IsFolder(folder)) {
    Tell(dlg, st, Exists(folder) ? "\"" + folder + "\" is not a folder.\nCheck the path and try again."
                                 : "The folder \"" + folder + "\" does not exist.\nCheck the path and try again.");
    FocusName(dlg);
    return false;
  }
  if (!HasExtension(name)) {
    std::string ext = DefaultExtension(dlg, st);
    // Opening takes the name as typed when that file exists.
    if (!ext.empty() && (st.save || (!Exists(path) && Exists(path + "." + ext)))) path += "." + ext;
  }
  bool exists = Exists(path);
  if (!st.save) {
    if ((st.ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
      Tell(dlg, st, path + "\nFile not found.\nCheck the file name and try again.");
      FocusName(dlg);
      return false;
    }
  } else {
    // A pipe, a socket or a device at the name takes no file (and opening a pipe would wait for its reader).
    struct stat target {};
    if (exists && Stat(path, &target) && !S_ISREG(target.st_mode)) {
      Tell(dlg, st, path + "\nis not a regular file.\nChoose another name.");
      FocusName(dlg);
      return false;
    }
    if (exists && (st.ofn->Flags & OFN_OVERWRITEPROMPT) &&
        Tell(dlg, st, path + " already exists.\nDo you want to replace it?",
             MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
      FocusName(dlg);
      return false;
    }
    if (!(st.ofn->Flags & OFN_NOTESTFILECREATE)) {
      std::string refusal = WriteRefusal(path, exists);
      if (!refusal.empty()) {
        Tell(dlg, st, exists ? path + "\ncannot be written: " + refusal + ".\nChoose another name or folder."
                             : "The folder \"" + folder + "\" cannot be written: " + refusal +
                                   ".\nChoose another folder.");
        FocusName(dlg);
        return false;
      }
    }
  }
  st.result = path;
  LRESULT type = SendDlgItemMessage(dlg, FILEDLG_TYPES, CB_GETCURSEL, 0, 0);
  if (type >= 0) st.ofn->nFilterIndex = (DWORD)type + 1;
  return st.committed = true;
}

// One character typed at the end of what was typed before (a name set or pasted whole is never completed).
bool OneCharacterMore(const std::string& before, const std::string& now) {
  if (now.size() <= before.size() || now.size() > before.size() + 4 || now.compare(0, before.size(), before) != 0)
    return false;
  std::string added = now.substr(before.size());
  if (added.size() == 1) return (unsigned char)added[0] < 0x80;
  if ((unsigned char)added[0] < 0xC0) return false;
  return std::all_of(added.begin() + 1, added.end(), [](char c) { return ((unsigned char)c & 0xC0) == 0x80; });
}

// Typing a name at its end completes it from the folder (the added part selected, so typing on replaces it).
void Complete(HWND dlg, FileDialogState& st) {
  HWND edit = GetDlgItem(dlg, FILEDLG_NAME);
  std::string text = ItemText(dlg, FILEDLG_NAME);
  bool typedOne = OneCharacterMore(st.typed, text);
  st.typed = text;
  DWORD selEnd = 0;
  SendMessage(edit, EM_GETSEL, 0, (LPARAM)&selEnd);
  if (!typedOne || selEnd != text.size() || text.find_first_of("*?") != std::string::npos) return;
  size_t slash = text.rfind('/');
  std::string dirPart = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  std::string prefix = text.substr(dirPart.size());
  if (prefix.empty()) return;
  // Another folder typed is read here only when it is small: completion never holds the window.
  Listing other;
  if (!dirPart.empty()) {
    other.folder = Absolute(dirPart, st.folder);
    other.hidden = (st.ofn->Flags & OFN_FORCESHOWHIDDEN) != 0;
    other.patterns = CurrentPatterns(dlg, st);
    DIR* d = ::opendir(other.folder.c_str());
    if (!d) return;
    bool whole = ReadEntries(d, other, kEntriesAtOnce);
    ::closedir(d);
    if (!whole) return;
    SortEntries(other);
  }
  const std::vector<Entry>& entries = dirPart.empty() ? st.entries : other.entries;
  const Entry* found = nullptr;
  for (int pass = 0; pass < 2 && !found; ++pass)
    for (const auto& e : entries) {
      if (e.name == ".." || e.name.size() < prefix.size()) continue;
      bool same = pass == 0 ? e.name.compare(0, prefix.size(), prefix) == 0
                            : strncasecmp(e.name.c_str(), prefix.c_str(), prefix.size()) == 0;
      if (same) {
        found = &e;
        break;
      }
    }
  if (!found) return;
  std::string completed = dirPart + found->name + (found->folder ? "/" : "");
  if (completed == text) return;
  st.settingName = true;
  SetWindowText(edit, completed.c_str());
  SendMessage(edit, EM_SETSEL, text.size(), completed.size());
  st.settingName = false;
  if (dirPart.empty())
    SendDlgItemMessage(dlg, FILEDLG_FILES, LB_SETCURSEL, (WPARAM)(found - entries.data()), 0);
}

// Enter or a double click on an entry: a folder opens, a file is chosen.
void Activate(HWND dlg, FileDialogState& st, int index) {
  if (index < 0 || (size_t)index >= st.entries.size()) return;
  const Entry e = st.entries[index];
  if (e.folder) {
    Show(dlg, st, e.name == ".." ? Parent(st.folder) : Join(st.folder, e.name));
    return;
  }
  SetName(dlg, st, e.name);
  if (Commit(dlg, st)) EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK FileProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* st = platform::DialogUserState<FileDialogState>(dlg, message, lParam);
  switch (message) {
    case WM_INITDIALOG: {
      for (const auto& p : st->places)
        SendDlgItemMessage(dlg, FILEDLG_PLACES, LB_ADDSTRING, 0, (LPARAM)p.name.c_str());
      for (const auto& f : st->filters)
        SendDlgItemMessage(dlg, FILEDLG_TYPES, CB_ADDSTRING, 0, (LPARAM)f.description.c_str());
      if (!st->filters.empty()) {
        DWORD index = st->ofn->nFilterIndex ? st->ofn->nFilterIndex - 1 : 0;
        if (index >= st->filters.size()) index = 0;
        SendDlgItemMessage(dlg, FILEDLG_TYPES, CB_SETCURSEL, index, 0);
      }
      // A starting folder that is gone or unreadable gives way to the dialog's own, then to home.
      const std::string start = st->folder;
      if (!Show(dlg, *st, start, true) && !Show(dlg, *st, st->own, true) &&
          !Show(dlg, *st, platform::shell::HomeFolder(), true))
        Show(dlg, *st, "/");
      std::string name = st->ofn->lpstrFile ? BaseName(st->ofn->lpstrFile) : std::string();
      SetName(dlg, *st, name);
      FocusName(dlg);
      return FALSE;
    }
    case kListedMessage:
      if (st) Listed(dlg, *st, (UINT)wParam);
      return TRUE;
    case kFillMessage:
      if (st && (UINT)wParam == st->generation) FillStep(dlg, *st);
      return TRUE;
    case WM_DESTROY:
      if (st) DropListing(*st);
      return FALSE;
    case WM_COMMAND: {
      if (!st) return FALSE;
      int id = LOWORD(wParam), code = HIWORD(wParam);
      HWND control = (HWND)lParam;
      if (id == FILEDLG_NAME && code == EN_CHANGE) {
        if (!st->settingName) Complete(dlg, *st);
        return TRUE;
      }
      if (id == FILEDLG_TYPES && code == CBN_SELCHANGE) {
        st->typedPatterns.clear();
        Show(dlg, *st, st->folder);
        return TRUE;
      }
      if (id == FILEDLG_PLACES && code == LBN_SELCHANGE) {
        LRESULT i = SendMessage(control, LB_GETCURSEL, 0, 0);
        if (i >= 0 && (size_t)i < st->places.size()) Show(dlg, *st, st->places[i].path);
        return TRUE;
      }
      if (id == FILEDLG_FILES && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        LRESULT i = SendMessage(control, LB_GETCURSEL, 0, 0);
        if (i < 0 || (size_t)i >= st->entries.size()) return TRUE;
        if (code == LBN_DBLCLK)
          Activate(dlg, *st, (int)i);
        else if (!st->entries[i].folder)
          SetName(dlg, *st, st->entries[i].name);
        return TRUE;
      }
      if (id == IDOK && code == BN_CLICKED) {
        HWND focus = GetFocus();
        if (focus == GetDlgItem(dlg, FILEDLG_FILES)) {
          Activate(dlg, *st, (int)SendMessage(focus, LB_GETCURSEL, 0, 0));
        } else if (focus == GetDlgItem(dlg, FILEDLG_PLACES)) {
          LRESULT i = SendMessage(focus, LB_GETCURSEL, 0, 0);
          if (i >= 0 && (size_t)i < st->places.size()) Show(dlg, *st, st->places[i].path);
        } else if (Commit(dlg, *st)) {
          EndDialog(dlg, IDOK);
        }
        return TRUE;
      }
      if (id == IDCANCEL && code == BN_CLICKED) {
        EndDialog(dlg, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
  }
  return FALSE;
}

platform::DialogTemplate FileTemplate(const FileDialogState& st) {
  platform::DialogTemplate t = platform::CommonDialogTemplate(st.caption, 300, 184);
  auto add = [&](const char* cls, const char* text, int id, short x, short y, short cx, short cy, DWORD style) {
    t.AddItem(cls, text, id, x, y, cx, cy, style);
  };
  add("Static", "Look in:", IDC_STATIC, 7, 8, 34, 8, SS_LEFT);
  add("Static", "", FILEDLG_FOLDER, 42, 8, 251, 8, SS_LEFT | SS_PATHELLIPSIS | SS_NOPREFIX);
  add("Static", "File &name:", IDC_STATIC, 7, 148, 56, 8, SS_LEFT);
  add("Edit", "", FILEDLG_NAME, 64, 146, 170, 12, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP);
  add("Static", "Files of &type:", IDC_STATIC, 7, 166, 56, 8, SS_LEFT);
  add("ComboBox", "", FILEDLG_TYPES, 64, 164, 170, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP);
  add("Button", st.save ? "&Save" : "&Open", IDOK, 243, 145, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP);
  add("Button", "Cancel", IDCANCEL, 243, 163, 50, 14, BS_PUSHBUTTON | WS_TABSTOP);
  add("ListBox", "", FILEDLG_PLACES, 7, 22, 70, 118,
      LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP);
  add("ListBox", "", FILEDLG_FILES, 82, 22, 211, 118,
      LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP);
  return t;
}

// Where the file last chosen in each dialog is kept (the dialog opens in its folder next time): the application's
// profile; without an application, for this run only.
constexpr char kFolderSection[] = "File Dialogs";

std::mutex& FolderLock() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::string>& Folders() {
  static auto* folders = new std::map<std::string, std::string>;
  return *folders;
}

std::string RememberedFile(const std::string& key) {
  if (CWinApp* app = AfxGetApp()) return (LPCTSTR)app->GetProfileString(kFolderSection, key.c_str(), "");
  std::lock_guard<std::mutex> g(FolderLock());
  return Folders()[key];
}

void RememberFile(const std::string& key, const std::string& path) {
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileString(kFolderSection, key.c_str(), path.c_str());
    return;
  }
  std::lock_guard<std::mutex> g(FolderLock());
  Folders()[key] = path;
}

std::string Caption(const OPENFILENAME& ofn, bool save) {
  return ofn.lpstrTitle && *ofn.lpstrTitle ? ofn.lpstrTitle : save ? "Save As" : "Open";
}

// A dialog's name in the profile: its caption and its first type, in characters every profile form keeps.
std::string FolderKey(const std::string& caption, const std::vector<Filter>& filters) {
  std::string key = caption;
  if (!filters.empty() && !filters[0].patterns.empty()) key += " (" + filters[0].patterns[0] + ")";
  for (char& c : key)
    if (c == '=' || c == '[' || c == ']' || c == '\\' || c == ';' || (unsigned char)c < ' ') c = '_';
  return key;
}

// The folder a dialog opens in without one from its caller: where the user last chose a file in it, else the
// desktop's documents folder, else home (each while it is a folder).
std::string StartFolder(const FileDialogState& st) {
  std::string remembered = RememberedFile(st.key);
  if (!remembered.empty() && remembered[0] == '/' && IsFolder(Parent(remembered))) return Parent(remembered);
  std::string documents = platform::shell::DocumentsFolder();
  return !documents.empty() ? documents : platform::shell::HomeFolder();
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool save) {
  SetCommDlgError(0);
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAME) - sizeof(void*) - 2 * sizeof(DWORD)) {
    SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    SetCommDlgError(FNERR_INVALIDFILENAME);
    return FALSE;
  }
  FileDialogState st;
  st.ofn = ofn;
  st.save = save;
  st.caption = Caption(*ofn, save);
  st.places = platform::shell::UserPlaces();
  st.filters = ParseFilters(ofn->lpstrFilter);
  st.key = FolderKey(st.caption, st.filters);
  // The folder: the one the starting name holds, else the caller's, else the dialog's own start; a relative one is
  // in that start, never in the program's working folder.
  st.own = StartFolder(st);
  std::string start = ofn->lpstrFile[0] ? std::string(ofn->lpstrFile) : std::string();
  if (start.find('/') != std::string::npos)
    st.folder = Parent(Absolute(start, st.own));
  else if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir)
    st.folder = Absolute(ofn->lpstrInitialDir, st.own);
  else
    st.folder = st.own;
  platform::CommonDialog dialog(FileTemplate(st), ofn->hwndOwner, FileProc, &st);
  HWND dlg = dialog.hwnd();
  if (!dlg) return FALSE;
  platform::ModalDialogOptions options;
  options.kind = "FileDialog";
  options.idleResult = IDCANCEL;
  options.flags = ofn->Flags;
  options.items = {st.folder, ItemText(dlg, FILEDLG_NAME)};
  INT_PTR answer = dialog.RunModal(options);
  // Answered IDOK by a script without OK: the name as typed, through the same checks.
  if (answer == IDOK && !st.committed && IsWindow(dlg) && !Commit(dlg, st)) answer = IDCANCEL;
  DropListing(st);
  if (answer != IDOK || !st.committed) return FALSE;
  if (st.result.size() + 1 > ofn->nMaxFile) {
    SetCommDlgError(FNERR_BUFFERTOOSMALL);
    if (ofn->nMaxFile >= 2) {
      WORD need = (WORD)std::min<size_t>(st.result.size() + 1, 0xFFFF);
      std::memcpy(ofn->lpstrFile, &need, sizeof need);
    }
    return FALSE;
  }
  std::memcpy(ofn->lpstrFile, st.result.c_str(), st.result.size() + 1);
  size_t nameAt = st.result.rfind('/') + 1;
  std::string name = st.result.substr(nameAt);
  ofn->nFileOffset = (WORD)nameAt;
  size_t dot = name.rfind('.');
  ofn->nFileExtension = dot != std::string::npos && dot > 0 ? (WORD)(nameAt + dot + 1) : 0;
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
    size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
    std::memcpy(ofn->lpstrFileTitle, name.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  RememberFile(st.key, st.result);
  return TRUE;
}

}  // namespace

std::string platform::FileDialogLastChoice(const OPENFILENAME& ofn, bool save) {
  return RememberedFile(FolderKey(Caption(ofn, save), ParseFilters(ofn.lpstrFilter)));
}

BOOL GetOpenFileName(LPOPENFILENAME lpofn) { return RunFileDialog(lpofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME lpofn) { return RunFileDialog(lpofn, true); }

void platform::headless::ScriptFileDialogName(const std::string& name) {
  ScriptModal("FileDialog", [name](ModalEvent& e, bool& answered) -> LRESULT {
    SetDlgItemText(e.hwnd, FILEDLG_NAME, name.c_str());
    answered = true;
    return IDOK;
  });
}
