#include "platform/dialogs/file_dialog.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/backend/modal_script.h"
#include "platform/controls/standard/button.h"
#include "platform/controls/standard/combo_box.h"
#include "platform/controls/standard/edit.h"
#include "platform/controls/standard/list_box.h"
#include "platform/controls/standard/static_control.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/shell/known_folders.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"

namespace {

thread_local DWORD t_lastError = 0;

std::mutex& FolderLock() {
  static std::mutex m;
  return m;
}
// The folder of the last name chosen, where the next dialog without one of its own starts.
std::string& LastFolder() {
  static std::string folder;
  return folder;
}

struct Entry {
  std::string name;
  bool folder = false;
};

struct Filter {
  std::string description;
  std::vector<std::string> patterns;
};

struct FileDialogState {
  LPOPENFILENAME ofn = nullptr;
  bool save = false;
  std::string caption;
  std::string folder;
  std::vector<Entry> entries;  // as listed, ".." first when there is a parent
  std::vector<platform::shell::Place> places;
  std::vector<Filter> filters;
  std::vector<std::string> typedPatterns;  // a pattern typed as the name overrides the type's
  std::string result;
  bool committed = false;
  bool settingName = false;
  std::string typed;  // the name as typed, without what completion added
};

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
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// An absolute path without "." or ".." parts and doubled slashes; "~" is the home folder, a relative name is in
// `base`.
std::string Absolute(const std::string& typed, const std::string& base) {
  std::string path = typed;
  if (path == "~" || path.rfind("~/", 0) == 0) path = platform::shell::HomeFolder() + path.substr(1);
  if (path.empty() || path[0] != '/') path = Join(base, path);
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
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

// The folder's entries the dialog shows: folders, then the files the patterns let through, each by name.
bool ReadFolder(const std::string& folder, bool hidden, const std::vector<std::string>* patterns,
                std::vector<Entry>* out, int* error) {
  DIR* d = ::opendir(folder.c_str());
  if (!d) {
    *error = errno;
    return false;
  }
  std::vector<Entry> folders, files;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!hidden && name[0] == '.') continue;
    bool isFolder = IsFolder(Join(folder, name));
    if (isFolder)
      folders.push_back({name, true});
    else if (!patterns || Matches(name, *patterns))
      files.push_back({name, false});
  }
  ::closedir(d);
  auto byName = [](const Entry& a, const Entry& b) {
    int c = strcasecmp(a.name.c_str(), b.name.c_str());
    return c ? c < 0 : a.name < b.name;
  };
  std::sort(folders.begin(), folders.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  out->clear();
  if (folder != "/") out->push_back({"..", true});
  out->insert(out->end(), folders.begin(), folders.end());
  out->insert(out->end(), files.begin(), files.end());
  return true;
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

// Lists a folder; one that cannot be read is said (unless quiet) and the dialog stays where it was.
bool Show(HWND dlg, FileDialogState& st, const std::string& folder, bool quiet = false) {
  std::vector<Entry> entries;
  int error = 0;
  bool hidden = (st.ofn->Flags & OFN_FORCESHOWHIDDEN) != 0;
  if (!ReadFolder(folder, hidden, &CurrentPatterns(dlg, st), &entries, &error)) {
    if (!quiet) Tell(dlg, st, "Cannot open the folder \"" + folder + "\": " + std::strerror(error) + ".");
    return false;
  }
  st.folder = folder;
  st.entries = std::move(entries);
  HWND list = GetDlgItem(dlg, FILEDLG_FILES);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (const auto& e : st.entries) {
    std::string text = e.folder && e.name != ".." ? e.name + "/" : e.name;
    SendMessage(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  SetDlgItemText(dlg, FILEDLG_FOLDER, folder.c_str());
  return true;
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
  int fd = exists ? ::open(path.c_str(), O_WRONLY | O_CLOEXEC)
                  : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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
  std::vector<Entry> entries;
  int error = 0;
  if (dirPart.empty()) {
    entries = st.entries;
  } else if (!ReadFolder(Absolute(dirPart, st.folder), (st.ofn->Flags & OFN_FORCESHOWHIDDEN) != 0,
                         &CurrentPatterns(dlg, st), &entries, &error)) {
    return;
  }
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
  auto* st = (FileDialogState*)GetWindowLongPtr(dlg, DWLP_USER);
  switch (message) {
    case WM_INITDIALOG: {
      st = (FileDialogState*)lParam;
      SetWindowLongPtr(dlg, DWLP_USER, (LONG_PTR)st);
      for (const auto& p : st->places)
        SendDlgItemMessage(dlg, FILEDLG_PLACES, LB_ADDSTRING, 0, (LPARAM)p.name.c_str());
      for (const auto& f : st->filters)
        SendDlgItemMessage(dlg, FILEDLG_TYPES, CB_ADDSTRING, 0, (LPARAM)f.description.c_str());
      if (!st->filters.empty()) {
        DWORD index = st->ofn->nFilterIndex ? st->ofn->nFilterIndex - 1 : 0;
        if (index >= st->filters.size()) index = 0;
        SendDlgItemMessage(dlg, FILEDLG_TYPES, CB_SETCURSEL, index, 0);
      }
      // A starting folder that is gone or unreadable gives way to the home folder.
      std::string start = st->folder;
      if (!Show(dlg, *st, start, true) && !Show(dlg, *st, platform::shell::HomeFolder(), true)) Show(dlg, *st, "/");
      std::string name = st->ofn->lpstrFile ? BaseName(st->ofn->lpstrFile) : std::string();
      SetName(dlg, *st, name);
      FocusName(dlg);
      return FALSE;
    }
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

std::vector<BYTE> FileTemplate(const FileDialogState& st) {
  platform::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_3DLOOK | DS_CENTER;
  t.caption = st.caption;
  t.pointSize = 8;
  t.face = "MS Shell Dlg";
  t.cx = 300;
  t.cy = 184;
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
  return platform::BuildDialogTemplate(t);
}

BOOL RunFileDialog(LPOPENFILENAME ofn, bool save) {
  t_lastError = 0;
  if (!ofn || ofn->lStructSize < sizeof(OPENFILENAME) - sizeof(void*) - 2 * sizeof(DWORD)) {
    t_lastError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
    t_lastError = FNERR_INVALIDFILENAME;
    return FALSE;
  }
  FileDialogState st;
  st.ofn = ofn;
  st.save = save;
  st.caption = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : save ? "Save As" : "Open";
  st.places = platform::shell::UserPlaces();
  st.filters = ParseFilters(ofn->lpstrFilter);
  // The folder: the one the starting name holds, else the caller's, else the last one chosen, else the current one.
  char cwd[4096];
  std::string current = ::getcwd(cwd, sizeof cwd) ? cwd : platform::shell::HomeFolder();
  std::string start = ofn->lpstrFile[0] ? std::string(ofn->lpstrFile) : std::string();
  if (start.find('/') != std::string::npos) {
    st.folder = Parent(Absolute(start, current));
  } else if (ofn->lpstrInitialDir && *ofn->lpstrInitialDir) {
    st.folder = Absolute(ofn->lpstrInitialDir, current);
  } else {
    std::lock_guard<std::mutex> g(FolderLock());
    st.folder = LastFolder().empty() ? current : LastFolder();
  }
  std::vector<BYTE> tmpl = FileTemplate(st);
  HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? GetAncestor(ofn->hwndOwner, GA_ROOT) : nullptr;
  HWND dlg = CreateDialogIndirectParam(nullptr, (LPCDLGTEMPLATE)tmpl.data(), owner, FileProc, (LPARAM)&st);
  if (!dlg) {
    t_lastError = CDERR_INITIALIZATION;
    return FALSE;
  }
  platform::ModalDialogOptions options;
  options.kind = "FileDialog";
  options.idleResult = IDCANCEL;
  options.flags = ofn->Flags;
  options.items = {st.folder, ItemText(dlg, FILEDLG_NAME)};
  INT_PTR answer = platform::RunModalDialog(dlg, owner, options);
  // Answered IDOK by a script without OK: the name as typed, through the same checks.
  if (answer == IDOK && !st.committed && IsWindow(dlg) && !Commit(dlg, st)) answer = IDCANCEL;
  if (IsWindow(dlg)) DestroyWindow(dlg);
  if (answer != IDOK || !st.committed) return FALSE;
  if (st.result.size() + 1 > ofn->nMaxFile) {
    t_lastError = FNERR_BUFFERTOOSMALL;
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
  std::lock_guard<std::mutex> g(FolderLock());
  LastFolder() = Parent(st.result);
  return TRUE;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME lpofn) { return RunFileDialog(lpofn, false); }
BOOL GetSaveFileName(LPOPENFILENAME lpofn) { return RunFileDialog(lpofn, true); }
DWORD CommDlgExtendedError() { return t_lastError; }

void platform::headless::ScriptFileDialogName(const std::string& name) {
  ScriptModal("FileDialog", [name](ModalEvent& e, bool& answered) -> LRESULT {
    SetDlgItemText(e.hwnd, FILEDLG_NAME, name.c_str());
    answered = true;
    return IDOK;
  });
}
