/*
 * Keeps accelerator tables in a map keyed by generated handles and turns key messages into
 * WM_COMMAND. Loading from a resource and creating from an array both end in Add; the other calls
 * start from the handle it returned. Translation takes the first matching entry, lets the window
 * bring the command's menu up to date, and then sends the command unless the window or the item is
 * disabled.
 */
#include "platform/menus/accelerator.h"

#include <map>
#include <vector>

#include "platform/base/errors.h"
#include "platform/menus/menu_internal.h"
#include "platform/resources/resource.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

struct Tables {
  std::map<HACCEL, std::vector<ACCEL>> tables;
  // Handles are plain numbers, not addresses. The counter grows by 4 before use, so the first is
  // 0x30004, and a destroyed table's handle isn't given out again.
  uintptr_t next = 0x30000;
};
Tables& A() {
  // The object is never deleted, so it remains usable while other statics are destroyed at exit.
  static Tables* t = new Tables;
  return *t;
}

HACCEL Add(std::vector<ACCEL> entries) {
  Tables& t = A();
  HACCEL h = (HACCEL)(t.next += 4);
  t.tables[h] = std::move(entries);
  return h;
}

// The pointer leads into the map. It survives adding or removing other tables, but not the
// destruction of its own.
const std::vector<ACCEL>* Find(HACCEL h) {
  auto it = A().tables.find(h);
  return it == A().tables.end() ? nullptr : &it->second;
}

// The popup (and its position in its parent) that holds a command, searching a menu bar's popups.
bool FindPopup(HMENU menu, UINT cmd, HMENU* popup, int* index) {
  platform::menus::Menu* m = platform::menus::Get(menu);
  if (!m) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const platform::menus::Item& it = m->items[i];
    // Items without a submenu are skipped, so a command placed directly on the starting menu isn't
    // found.
    if (!it.sub) continue;
    platform::menus::Menu* s = platform::menus::Get(it.sub);
    if (!s) continue;
    for (const platform::menus::Item& inner : s->items)
      if (!inner.sub && inner.id == cmd && !(inner.type & MFT_SEPARATOR)) {
        *popup = it.sub;
        *index = (int)i;
        return true;
      }
    // In a deeper match the index is the popup's position in its direct parent, not in the bar.
    if (FindPopup(it.sub, cmd, popup, index)) return true;
  }
  return false;
}

}  // namespace

HACCEL LoadAccelerators(HINSTANCE instance, LPCTSTR name) {
  HRSRC res = FindResource(instance, name, RT_ACCELERATOR);
  if (!res) return nullptr;
  const BYTE* p = (const BYTE*)LockResource(LoadResource(instance, res));
  DWORD size = SizeofResource(instance, res);
  std::vector<ACCEL> entries;
  // A trailing piece shorter than 8 bytes is ignored: a size of 20 gives entries at 0 and 8.
  for (DWORD off = 0; off + 8 <= size; off += 8) {
    // Words are put together low byte first, whatever the alignment of the data. Flags of 0x93
    // store 0x13 (FVIRTKEY, FNOINVERT, FALT), and the 0x80 bit ends the loop after that entry has
    // been added.
    WORD flags = (WORD)(p[off] | (p[off + 1] << 8));
    ACCEL a{(BYTE)(flags & 0x7F), (WORD)(p[off + 2] | (p[off + 3] << 8)), (WORD)(p[off + 4] | (p[off + 5] << 8))};
    entries.push_back(a);
    if (flags & 0x80) break;
  }
  return Add(std::move(entries));
}

HACCEL CreateAcceleratorTable(LPACCEL entries, int count) {
  if (!entries || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return Add(std::vector<ACCEL>(entries, entries + count));
}

BOOL DestroyAcceleratorTable(HACCEL accel) { return A().tables.erase(accel) ? TRUE : FALSE; }

int CopyAcceleratorTable(HACCEL accel, LPACCEL entries, int count) {
  const std::vector<ACCEL>* t = Find(accel);
  if (!t) return 0;
  if (!entries) return (int)t->size();
  int n = std::min(count, (int)t->size());
  for (int i = 0; i < n; ++i) entries[i] = (*t)[(size_t)i];
  return n;
}

int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg) {
  const std::vector<ACCEL>* table = Find(accel);
  if (!table) {
    SetLastError(ERROR_INVALID_ACCEL_HANDLE);
    return 0;
  }
  if (!msg || !IsWindow(hwnd)) return 0;
  bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
  if (!keyDown && !chr) return 0;
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  // Bit 29 of lParam is set in a key message when Alt was held.
  bool alt = GetKeyState(VK_MENU) < 0 || (msg->lParam & (1 << 29));
  const ACCEL* hit = nullptr;
  for (const ACCEL& a : *table) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != (WORD)msg->wParam) continue;
      // Modifiers must match exactly: an entry for Ctrl+S doesn't fire on Ctrl+Shift+S.
      if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
          ((a.fVirt & FALT) != 0) != alt)
        continue;
    } else {
      if (!chr || a.key != (WORD)msg->wParam) continue;
      // Shift and Ctrl aren't compared here, because the character already reflects them.
      if (((a.fVirt & FALT) != 0) != alt) continue;
    }
    hit = &a;
    break;
  }
  if (!hit) return 0;
  // The command's menu item is brought up to date first; a disabled item keeps the command from going out.
  HWND top = GetAncestor(hwnd, GA_ROOT);
  HMENU bar = top ? GetMenu(top) : nullptr;
  bool disabled = !IsWindowEnabled(hwnd);
  HMENU popup = nullptr;
  int index = 0;
  if (bar && !IsIconic(top) && FindPopup(bar, hit->cmd, &popup, &index)) {
    SendMessage(hwnd, WM_INITMENU, (WPARAM)bar, 0);
    SendMessage(hwnd, WM_INITMENUPOPUP, (WPARAM)popup, MAKELPARAM(index, FALSE));
    // The state is read after both messages, since their handlers may enable or gray the item. An
    // unknown command gives -1, whose set bits would otherwise look like a disabled item.
    UINT state = GetMenuState(bar, hit->cmd, MF_BYCOMMAND);
    if (state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED))) disabled = true;
  }
  if (!disabled) SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(hit->cmd, 1), 0);
  // A match counts as handled even when no command went out, so the caller doesn't process the key
  // a second time.
  return TRUE;
}
