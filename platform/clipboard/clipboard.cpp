/*
 * Keeps a process-wide clipboard as a list of format and handle pairs, with its text in step with
 * the backend's clipboard text. A caller opens it, empties it to become owner, sets or reads data,
 * then closes it; emptying, setting, reading and enumerating fail unless the calling thread holds
 * it open. The exported functions take the one shared lock, while the helpers in the unnamed
 * namespace expect it to be held already. Text flows out in SetClipboardData and in through
 * SyncFromDesktop, which runs when the clipboard is opened, queried for a format or counted.
 */
#include "platform/clipboard/clipboard.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/display_backend.h"
#include "platform/base/errors.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/gdi.h"
#include "platform/sync/thread.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;

struct Entry {
  UINT format;
  HANDLE data;  // null: rendered on request
};

struct Clipboard {
  std::recursive_mutex lock;
  bool open = false;
  DWORD openThread = 0;
  HWND openWindow = nullptr;
  // Set by EmptyClipboard, not by opening, and kept after the close so that promised formats can
  // still be requested from it.
  HWND owner = nullptr;
  std::vector<Entry> entries;  // in the order set
  std::vector<std::string> names;  // registered formats, id = kFirstRegistered + index
  // The backend's text as this process last set or saw it; a different text means another program set it.
  std::optional<std::string> desktopText;
  ~Clipboard();
};

Clipboard& C() {
  // The global-memory heap is made first so that it outlives the blocks the clipboard frees at exit.
  static bool heapFirst = (GlobalSize(nullptr), true);
  (void)heapFirst;
  static Clipboard c;
  return c;
}

bool IsGdiFormat(UINT f) {
  return f == CF_BITMAP || f == CF_PALETTE || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

// The format alone decides how a handle is released: GDI formats go to DeleteObject,
// CF_OWNERDISPLAY and the private range 0x0200 to 0x02FF are left to whoever set them, and the
// rest go to GlobalFree. A null promise has nothing to free.
void FreeData(UINT format, HANDLE h) {
  if (!h) return;
  if (IsGdiFormat(format))
    DeleteObject((HGDIOBJ)h);
  else if (format != CF_OWNERDISPLAY && !(format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST))
    GlobalFree((HGLOBAL)h);
}

void FreeAll(Clipboard& c) {
  for (Entry& e : c.entries) FreeData(e.format, e.data);
  c.entries.clear();
}

// GDI handles are skipped at exit because C() orders only the global-memory heap ahead of the
// clipboard.
Clipboard::~Clipboard() {
  for (Entry& e : entries)
    if (!IsGdiFormat(e.format)) FreeData(e.format, e.data);
}

Entry* Find(Clipboard& c, UINT format) {
  for (Entry& e : c.entries)
    if (e.format == format) return &e;
  return nullptr;
}

// A window that went away no longer holds the clipboard open.
bool HeldOpen(Clipboard& c) {
  // A holder that opened with a null window cannot be checked this way, so its hold lasts until
  // its thread calls CloseClipboard.
  if (c.open && c.openWindow && !IsWindow(c.openWindow)) c.open = false;
  return c.open;
}

bool OpenedByCaller(Clipboard& c) { return HeldOpen(c) && c.openThread == GetCurrentThreadId(); }

HGLOBAL TextBlock(const std::string& text) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, text.size() + 1);
  if (!h) return nullptr;
  char* p = static_cast<char*>(GlobalLock(h));
  std::memcpy(p, text.data(), text.size());
  p[text.size()] = 0;
  GlobalUnlock(h);
  return h;
}

// Text of a block, read within its size and up to its first zero byte.
std::string BlockText(HGLOBAL h) {
  SIZE_T size = GlobalSize(h);
  const char* p = static_cast<const char*>(GlobalLock(h));
  if (!p) return std::string();
  std::string s(p, strnlen(p, size));
  GlobalUnlock(h);
  return s;
}

// Takes in text that another program put on the desktop's clipboard since this process last looked.
void SyncFromDesktop(Clipboard& c) {
  // While the caller has the clipboard open with CF_TEXT stored, the entries stay as they are, so
  // a block it has already fetched is not freed by this call.
  if (HeldOpen(c) && c.openThread == GetCurrentThreadId() && Find(c, CF_TEXT)) return;
  std::string text;
  bool has = platform::Backend().GetClipboardText(&text);
  std::optional<std::string> now = has ? std::optional<std::string>(text) : std::nullopt;
  // Comparing optionals keeps "no text" apart from empty text. If the text is the same, the other
  // formats survive; if it differs or has vanished, they all belong to an older copy and are
  // dropped with the owner.
  if (now == c.desktopText) return;
  c.desktopText = now;
  FreeAll(c);
  c.owner = nullptr;
  if (has) c.entries.push_back(Entry{CF_TEXT, TextBlock(text)});
}

bool Available(Clipboard& c, UINT format) {
  if (Find(c, format)) return true;
  if (format == CF_OEMTEXT) return Find(c, CF_TEXT) != nullptr;
  if (format == CF_TEXT) return Find(c, CF_OEMTEXT) != nullptr;
  return false;
}

BOOL NotOpen() {
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return FALSE;
}

}  // namespace

BOOL OpenClipboard(HWND hWndNewOwner) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  // The same window on the same thread may open again, but opens are not counted: a single
  // CloseClipboard ends the hold.
  if (HeldOpen(c) && (c.openWindow != hWndNewOwner || c.openThread != GetCurrentThreadId())) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  SyncFromDesktop(c);
  c.open = true;
  c.openThread = GetCurrentThreadId();
  c.openWindow = hWndNewOwner;
  return TRUE;
}

BOOL CloseClipboard() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  if (!OpenedByCaller(c)) return NotOpen();
  c.open = false;
  c.openWindow = nullptr;
  c.openThread = 0;
  return TRUE;
}

BOOL EmptyClipboard() {
  Clipboard& c = C();
  HWND oldOwner;
  {
    std::lock_guard<std::recursive_mutex> guard(c.lock);
    if (!OpenedByCaller(c)) return NotOpen();
    // The old owner is read before it is replaced, and is told only after the lock is released,
    // since its window procedure may call the clipboard. An opener with a null window leaves the
    // clipboard without an owner.
    oldOwner = c.owner;
    FreeAll(c);
    c.owner = c.openWindow;
  }
  if (oldOwner && IsWindow(oldOwner)) SendMessage(oldOwner, WM_DESTROYCLIPBOARD, 0, 0);
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  if (!OpenedByCaller(c)) {
    NotOpen();
    return nullptr;
  }
  if (uFormat == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Handles that FreeData would later pass to GlobalFree must be live global blocks now. The
  // exempt formats here have to match the ones FreeData treats differently.
  if (hMem && !IsGdiFormat(uFormat) && GlobalFlags((HGLOBAL)hMem) == GMEM_INVALID_HANDLE &&
      uFormat != CF_OWNERDISPLAY && !(uFormat >= CF_PRIVATEFIRST && uFormat <= CF_PRIVATELAST)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (Entry* e = Find(c, uFormat)) {
    // Setting the same handle again must not free it, as the entry goes on using it.
    if (e->data != hMem) FreeData(uFormat, e->data);
    e->data = hMem;
  } else {
    c.entries.push_back(Entry{uFormat, hMem});
  }
  if ((uFormat == CF_TEXT || uFormat == CF_OEMTEXT) && hMem) {
    std::string text = BlockText((HGLOBAL)hMem);
    platform::Backend().SetClipboardText(text);
    // Recording the text just sent keeps the next SyncFromDesktop from taking it for another
    // program's and freeing the entries. Promised text gets here only once the owner renders it
    // with a real block.
    c.desktopText = text;
  }
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  Clipboard& c = C();
  std::unique_lock<std::recursive_mutex> guard(c.lock);
  if (!OpenedByCaller(c)) {
    NotOpen();
    return nullptr;
  }
  Entry* e = Find(c, uFormat);
  // The owner is later asked for the format it promised: a request for CF_OEMTEXT with only
  // CF_TEXT stored sends WM_RENDERFORMAT with CF_TEXT.
  if (!e && (uFormat == CF_OEMTEXT || uFormat == CF_TEXT)) e = Find(c, uFormat == CF_TEXT ? CF_OEMTEXT : CF_TEXT);
  if (!e) return nullptr;
  if (!e->data && c.owner && IsWindow(c.owner)) {
    // Delayed rendering: the owner answers with SetClipboardData while the clipboard stays open.
    UINT format = e->format;
    HWND owner = c.owner;
    guard.unlock();
    SendMessage(owner, WM_RENDERFORMAT, format, 0);
    guard.lock();
    // The handler may have added or removed entries, which can move the vector's storage, so the
    // old pointer is not reused. If the owner did not render, the entry is still null and so is
    // the result.
    e = Find(c, format);
    if (!e) return nullptr;
  }
  return e->data;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  SyncFromDesktop(c);
  return Available(c, format) ? TRUE : FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  if (!OpenedByCaller(c)) return NotOpen();
  // The stored formats in order, then CF_OEMTEXT when only CF_TEXT was set (and the reverse).
  std::vector<UINT> list;
  for (const Entry& e : c.entries) list.push_back(e.format);
  if (Find(c, CF_TEXT) && !Find(c, CF_OEMTEXT)) list.push_back(CF_OEMTEXT);
  if (Find(c, CF_OEMTEXT) && !Find(c, CF_TEXT)) list.push_back(CF_TEXT);
  SetLastError(NO_ERROR);
  if (format == 0) return list.empty() ? 0 : list.front();
  // The last format and one that is not in the list both fall through to 0.
  for (size_t i = 0; i + 1 < list.size(); i++)
    if (list[i] == format) return list[i + 1];
  return 0;
}

int CountClipboardFormats() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  SyncFromDesktop(c);
  // Counts stored entries only: with just CF_TEXT set this gives 1, although EnumClipboardFormats
  // also lists CF_OEMTEXT.
  return (int)c.entries.size();
}

HWND GetOpenClipboardWindow() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  return HeldOpen(c) ? c.openWindow : nullptr;
}

HWND GetClipboardOwner() {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  return c.owner && IsWindow(c.owner) ? c.owner : nullptr;
}

UINT RegisterClipboardFormat(LPCTSTR lpszFormat) {
  if (!lpszFormat || !*lpszFormat) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  for (size_t i = 0; i < c.names.size(); i++)
    if (strcasecmp(c.names[i].c_str(), lpszFormat) == 0) return kFirstRegistered + (UINT)i;
  // 0x4000 names fill the ids 0xC000 to 0xFFFF. Names are not removed, so an id stays valid for
  // the life of the process.
  if (c.names.size() >= 0x4000) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  c.names.push_back(lpszFormat);
  return kFirstRegistered + (UINT)(c.names.size() - 1);
}

int GetClipboardFormatName(UINT format, LPTSTR lpszFormatName, int cchMaxCount) {
  Clipboard& c = C();
  std::lock_guard<std::recursive_mutex> guard(c.lock);
  if (format < kFirstRegistered || format - kFirstRegistered >= c.names.size() || !lpszFormatName ||
      cchMaxCount <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::string& name = c.names[format - kFirstRegistered];
  // Leaves room for the final zero: an 11-character name in a buffer of 5 is cut to 4 characters,
  // and 4 is returned.
  int n = std::min<int>((int)name.size(), cchMaxCount - 1);
  std::memcpy(lpszFormatName, name.data(), n);
  lpszFormatName[n] = 0;
  return n;
}
