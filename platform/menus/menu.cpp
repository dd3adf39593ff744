/*
 * Keeps menus as objects in one table and carries out the menu calls on them. Menus, submenus
 * included, are named by handle and resolved through Get at each use, so a destroyed one is simply
 * not found. Most calls go through Find, which looks up an item by position in one level or by
 * command through the whole tree. Loading from a resource builds its tree with the same create and
 * append calls a program would use. An Item pointer must not be kept across a change to the list
 * that holds it.
 */
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/errors.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/menu_internal.h"
#include "platform/resources/resource.h"
#include "platform/window/window.h"

namespace platform::menus {
namespace {

// Owns every Menu through `menus`; systemMenus only remembers which of those handles belongs to
// which window.
struct Table {
  std::unordered_map<HMENU, std::unique_ptr<Menu>> menus;
  std::map<HWND, HMENU> systemMenus;
  uintptr_t next = 0x20000;
};
Table& T() {
  // The table is never deleted, so menu calls made from static destructors at exit still find it.
  static Table* t = new Table;
  return *t;
}

HMENU NewMenu(bool popup) {
  InstallMenuBar();
  Table& t = T();
  // The first handle is 0x20004, the next 0x20008. The counter only grows, and its low 32 bits
  // also serve as a popup's command id in Find.
  HMENU h = (HMENU)(t.next += 4);
  auto m = std::make_unique<Menu>();
  m->handle = h;
  m->popup = popup;
  t.menus[h] = std::move(m);
  return h;
}

// Fills an item from the classic flags and the id-or-submenu and text arguments.
bool ItemFromFlags(Item& it, UINT flags, UINT_PTR idNewItem, LPCTSTR newItem) {
  // Bits outside the two masks, such as MF_BYPOSITION, are dropped here and never reach the item.
  it.type = flags & (MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  it.sub = nullptr;
  it.id = 0;
  if (flags & MF_POPUP) {
    // Type and state are already overwritten when this fails, so callers pass a scratch item:
    // InsertMenu a local one, ModifyMenu a copy.
    if (!Get((HMENU)idNewItem)) return false;
    it.sub = (HMENU)idNewItem;
    // A menu made by CreateMenu becomes a popup once it hangs under an item.
    Get(it.sub)->popup = true;
  } else {
    it.id = (UINT)idNewItem;
  }
  it.text.clear();
  it.data = 0;
  it.bitmap = nullptr;
  // The type decides what newItem means: owner-drawn data first, then a bitmap handle, then text.
  // A separator ignores it, and a null text leaves the item's text empty.
  if (it.type & MF_OWNERDRAW)
    it.data = (ULONG_PTR)newItem;
  else if (it.type & MF_BITMAP)
    it.bitmap = (HBITMAP)newItem;
  else if (!(it.type & MF_SEPARATOR) && newItem)
    it.text = newItem;
  return true;
}

// The item an item-info call names, or null with the error set.
Item* FindForInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Item* it = Find(menu, item, byPosition);
  if (!it) SetLastError(ERROR_MENU_ITEM_NOT_FOUND);
  return it;
}

// Copies text into a buffer of `size` bytes with its terminator, cut at a whole character; answers the length.
size_t CopyText(const std::string& text, LPTSTR buffer, size_t size) {
  // The size must be at least 1, or size - 1 wraps; both callers check this. The loop below backs
  // off while the cut falls on a UTF-8 continuation byte. For "aé" (3 bytes) and size 3, n starts
  // at 2, inside the é, and drops to 1, so "a" is copied.
  size_t n = std::min(text.size(), size - 1);
  while (n > 0 && n < text.size() && ((unsigned char)text[n] & 0xC0) == 0x80) --n;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return n;
}

// True means the handle names no menu: the error is set and the caller should give up.
bool Bad(HMENU menu) {
  if (Get(menu)) return false;
  SetLastError(ERROR_INVALID_MENU_HANDLE);
  return true;
}

}  // namespace

Menu* Get(HMENU menu) {
  if (!menu) return nullptr;
  auto& t = T();
  auto it = t.menus.find(menu);
  return it == t.menus.end() ? nullptr : it->second.get();
}

// By command the search goes depth first and the first match wins; a popup's contents are tried
// before the popup itself. The owner and index outputs name the level that really holds the item,
// which may be a submenu of `menu`; they are untouched on failure. Separators are found only by
// position.
Item* Find(HMENU menu, UINT item, bool byPosition, Menu** owner, int* index) {
  Menu* m = Get(menu);
  if (!m) return nullptr;
  if (byPosition) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = (int)item;
    return &m->items[item];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    if (!it.sub && it.id == item && !(it.type & MFT_SEPARATOR)) {
      if (owner) *owner = m;
      if (index) *index = (int)i;
      return &it;
    }
    if (it.sub) {
      if (Item* found = Find(it.sub, item, false, owner, index)) return found;
      // A popup's own id (its handle as a command) matches too.
      if ((UINT)(UINT_PTR)it.sub == item) {
        if (owner) *owner = m;
        if (index) *index = (int)i;
        return &it;
      }
    }
  }
  return nullptr;
}

// "&Close\tAlt+F4" gives "&Close" and "Alt+F4". Without a tab, substr runs to the end and the
// label is the whole text. Either output may be null.
void SplitText(const std::string& text, std::string* label, std::string* accel) {
  size_t tab = text.find('\t');
  if (label) *label = text.substr(0, tab);
  if (accel) *accel = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

// Answers the character after the first single '&', or 0 for none. "&&" is a literal ampersand and
// is skipped, so "A&&B &C" gives 'c'. Only ASCII is lowercased; for other UTF-8 text the answer is
// the first byte of the character.
int Mnemonic(const std::string& label) {
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] == '&') {
      ++i;
      continue;
    }
    unsigned char c = (unsigned char)label[i + 1];
    return c < 0x80 ? std::tolower(c) : c;
  }
  return 0;
}

// Drops each mark and keeps the character after it, whatever it is, so "R&&D" becomes "R&D". An
// '&' at the very end is dropped.
std::string StripMnemonic(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    else if (label[i] == '&') continue;
    out += label[i];
  }
  return out;
}

HFONT MenuFont() {
  // Made once on first use and shared by all callers, so none of them may delete it. A later
  // change of the system metrics does not alter it.
  static HFONT font = [] {
    NONCLIENTMETRICS ncm{};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    return CreateFontIndirect(&ncm.lfMenuFont);
  }();
  return font;
}

int TextHeight() {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, MenuFont());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The shared font is taken out of the DC before the DC is deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  return tm.tmHeight;
}

int ItemHeight(const Item& item) {
  if (item.type & MFT_SEPARATOR) return 8;
  // The taller of text and check mark decides: with a text height of 15 and a mark of 15 it is
  // max(21, 19) = 21.
  return std::max(TextHeight() + 6, GetSystemMetrics(SM_CYMENUCHECK) + 4);
}

}  // namespace platform::menus

using namespace platform::menus;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL IsMenu(HMENU menu) { return Get(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  if (Bad(menu)) return FALSE;
  auto& t = T();
  // The submenu handles are copied first, because erasing the menu frees its items.
  std::vector<HMENU> subs;
  for (Item& it : Get(menu)->items)
    if (it.sub) subs.push_back(it.sub);
  // The menu leaves the table before its submenus are visited, so a tree that leads back to it
  // ends there instead of recursing forever.
  t.menus.erase(menu);
  for (auto it = t.systemMenus.begin(); it != t.systemMenus.end();)
    it = it->second == menu ? t.systemMenus.erase(it) : std::next(it);
  // A popup may hang under two items; the second time it is already gone and is skipped.
  for (HMENU s : subs)
    if (Get(s)) DestroyMenu(s);
  return TRUE;
}

// The new item goes before the named one. Position -1, a position past the end or an unknown
// command appends: with 3 items, position 1 inserts at 1 and position 7 at 3.
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCTSTR newItem) {
  if (Bad(menu)) return FALSE;
  Menu* m = Get(menu);
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (position != (UINT)-1 && position < m->items.size()) at = position;
  } else if (position != (UINT)-1) {
    Menu* holder = nullptr;
    int index = 0;
    // A command may sit in a submenu; the item then goes into that submenu, not into `menu`.
    if (Find(menu, position, false, &holder, &index)) {
      m = holder;
      at = (size_t)index;
    }
  }
  Item it;
  if (!ItemFromFlags(it, flags, idNewItem, newItem)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  m->items.insert(m->items.begin() + (ptrdiff_t)at, std::move(it));
  return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCTSTR newItem) {
  // Position -1 makes InsertMenu add at the end of this very menu, with no search by command.
  return InsertMenu(menu, (UINT)-1, (flags & ~MF_BYCOMMAND) | MF_BYPOSITION, idNewItem, newItem);
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCTSTR newItem) {
  if (Bad(menu)) return FALSE;
  Item* it = Find(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  // Kept now because the item is overwritten before the old popup is destroyed.
  HMENU oldSub = it->sub;
  // Changes are made on a copy, so a bad popup handle leaves the item as it was.
  Item copy = *it;
  if (!ItemFromFlags(copy, flags, idNewItem, newItem)) return FALSE;
  copy.checked = it->checked;
  copy.unchecked = it->unchecked;
  *it = copy;
  // A popup replaced by another item goes with it.
  if (oldSub && oldSub != it->sub) DestroyMenu(oldSub);
  return TRUE;
}

// Takes the item out but leaves its submenu alive, to be used again or destroyed by the caller;
// DeleteMenu destroys it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  if (Bad(menu)) return FALSE;
  Menu* holder = nullptr;
  int index = 0;
  if (!Find(menu, position, (flags & MF_BYPOSITION) != 0, &holder, &index)) return FALSE;
  holder->items.erase(holder->items.begin() + index);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  if (Bad(menu)) return FALSE;
  Item* it = Find(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  // Read before RemoveMenu, which erases the item and leaves `it` dangling.
  HMENU sub = it->sub;
  RemoveMenu(menu, position, flags);
  if (sub) DestroyMenu(sub);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  Item* it = Find(menu, item, (check & MF_BYPOSITION) != 0);
  if (!it) return (DWORD)-1;
  DWORD old = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

// Clears the check of the items from first to last and marks `check` as the radio choice. By
// position this stays in one level; by command each id is searched through the submenus as well,
// and missing ids are skipped. For 10 to 12 with check 11, items 10 and 12 are cleared and 11 is
// set. If `check` is not met in the range, the answer is FALSE though the range was still cleared.
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  bool byPos = (flags & MF_BYPOSITION) != 0;
  Menu* m = Get(menu);
  if (!m) return FALSE;
  bool found = false;
  if (byPos) {
    for (UINT i = first; i <= last && i < m->items.size(); ++i) {
      Item& it = m->items[i];
      it.state &= ~MF_CHECKED;
      if (i == check) {
        it.state |= MF_CHECKED;
        it.type |= MFT_RADIOCHECK;
        found = true;
      }
    }
  } else {
    for (UINT id = first; id <= last; ++id) {
      Item* it = Find(menu, id, false);
      if (!it) continue;
      it->state &= ~MF_CHECKED;
      if (id == check) {
        it->state |= MF_CHECKED;
        it->type |= MFT_RADIOCHECK;
        found = true;
      }
    }
  }
  return found;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  Item* it = Find(menu, item, (enable & MF_BYPOSITION) != 0);
  if (!it) return -1;
  UINT old = it->state & (MF_GRAYED | MF_DISABLED);
  // MFS_GRAYED is 3, so this clears both MF_GRAYED and MF_DISABLED. MF_ENABLED is 0: passing it
  // sets neither bit again and the item ends up enabled.
  it->state &= ~MFS_GRAYED;
  if (enable & MF_GRAYED) it->state |= MF_GRAYED;
  if (enable & MF_DISABLED) it->state |= MF_DISABLED;
  return (BOOL)old;
}

BOOL HiliteMenuItem(HWND, HMENU menu, UINT item, UINT hilite) {
  Item* it = Find(menu, item, (hilite & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  it->state = (it->state & ~MF_HILITE) | (hilite & MF_HILITE);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  if (Bad(menu)) return -1;
  return (int)Get(menu)->items.size();
}

UINT GetMenuItemID(HMENU menu, int position) {
  if (position < 0) return (UINT)-1;
  Item* it = Find(menu, (UINT)position, true);
  if (!it || it->sub) return (UINT)-1;
  return (it->type & MFT_SEPARATOR) ? 0 : it->id;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  Item* it = Find(menu, id, (flags & MF_BYPOSITION) != 0);
  if (!it) return (UINT)-1;
  UINT state = (it->state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT)) | it->type;
  if (it->sub) {
    Menu* s = Get(it->sub);
    // The count takes the place of all bits above the low byte, so flags such as MF_DEFAULT and
    // MF_OWNERDRAW are not reported for popups. A checked popup with 3 items gives 0x300 | 0x10 |
    // 0x08 = 0x318.
    return (UINT)((s ? s->items.size() : 0) << 8) | MF_POPUP | (state & 0xFF);
  }
  return state;
}

int GetMenuString(HMENU menu, UINT item, LPTSTR buffer, int maxCount, UINT flags) {
  Item* it = Find(menu, item, (flags & MF_BYPOSITION) != 0);
  if (!it) {
    if (buffer && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  // Without a buffer the full length in bytes is answered, without the terminator, so a caller can
  // size its buffer first.
  if (!buffer || maxCount <= 0) return (int)it->text.size();
  return (int)CopyText(it->text, buffer, (size_t)maxCount);
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (position < 0) return nullptr;
  Item* it = Find(menu, (UINT)position, true);
  // A submenu can be destroyed on its own while the item still holds its handle; such a handle is
  // answered as null.
  return it && Get(it->sub) ? it->sub : nullptr;
}

// Fills only the fields named in fMask and leaves the others of the caller's struct alone.
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info) {
  Item* it = FindForInfo(menu, item, byPosition, info);
  if (!it) return FALSE;
  UINT mask = info->fMask;
  if (mask & MIIM_STATE) info->fState = it->state;
  // A popup reports its handle cut to 32 bits, the same value by which Find accepts it as a
  // command.
  if (mask & MIIM_ID) info->wID = it->sub ? (UINT)(UINT_PTR)it->sub : it->id;
  if (mask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (mask & MIIM_CHECKMARKS) {
    info->hbmpChecked = it->checked;
    info->hbmpUnchecked = it->unchecked;
  }
  if (mask & MIIM_DATA) info->dwItemData = it->data;
  if (mask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
  if (mask & MIIM_BITMAP) info->hbmpItem = it->bitmap;
  // With MIIM_TYPE, dwTypeData carries a bitmap handle or the owner's data for those types, so
  // text is read only for the rest. MIIM_STRING asks for text whatever the type.
  bool wantText = (mask & MIIM_STRING) || ((mask & MIIM_TYPE) && !(it->type & (MFT_BITMAP | MFT_SEPARATOR | MFT_OWNERDRAW)));
  if ((mask & MIIM_TYPE) && (it->type & MFT_BITMAP)) info->dwTypeData = (LPTSTR)it->bitmap;
  if ((mask & MIIM_TYPE) && (it->type & MFT_OWNERDRAW)) info->dwTypeData = (LPTSTR)it->data;
  if (wantText) {
    // cch is the buffer's size with its terminator; the text is cut at a whole character.
    if (info->dwTypeData && info->cch > 0) {
      info->cch = (UINT)CopyText(it->text, info->dwTypeData, info->cch);
    } else {
      // Length only; the caller has to add 1 for the terminator before asking again with a buffer.
      info->cch = (UINT)it->text.size();
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  Item* it = FindForInfo(menu, item, byPosition, info);
  if (!it) return FALSE;
  UINT mask = info->fMask;
  // Checked before anything is written, so a refused submenu leaves the item unchanged.
  if ((mask & MIIM_SUBMENU) && info->hSubMenu && !Get(info->hSubMenu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (mask & MIIM_STATE) it->state = info->fState & (MFS_GRAYED | MFS_CHECKED | MFS_HILITE | MFS_DEFAULT);
  if (mask & MIIM_ID) it->id = info->wID;
  if (mask & MIIM_SUBMENU) {
    // The former submenu is only unhooked here, not destroyed as ModifyMenu would do.
    it->sub = info->hSubMenu;
    if (Menu* s = Get(it->sub)) s->popup = true;
  }
  if (mask & MIIM_CHECKMARKS) {
    it->checked = info->hbmpChecked;
    it->unchecked = info->hbmpUnchecked;
  }
  if (mask & MIIM_DATA) it->data = info->dwItemData;
  if (mask & MIIM_FTYPE) it->type = info->fType;
  if (mask & MIIM_BITMAP) it->bitmap = info->hbmpItem;
  // Here fType decides whether dwTypeData is a bitmap, the owner's data or text. Null text is
  // stored as empty, since a std::string cannot be assigned from a null pointer.
  if (mask & MIIM_TYPE) {
    it->type = info->fType;
    if (info->fType & MFT_BITMAP)
      it->bitmap = (HBITMAP)info->dwTypeData;
    else if (info->fType & MFT_OWNERDRAW)
      it->data = (ULONG_PTR)info->dwTypeData;
    else if (!(info->fType & MFT_SEPARATOR))
      it->text = info->dwTypeData ? info->dwTypeData : "";
  }
  if (mask & MIIM_STRING) it->text = info->dwTypeData ? info->dwTypeData : "";
  return TRUE;
}

BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info) {
  if (Bad(menu) || !info) return FALSE;
  UINT flags = byPosition ? MF_BYPOSITION : MF_BYCOMMAND;
  // Works in two steps: an empty placeholder is inserted, then SetMenuItemInfo fills it from
  // `info` at the place worked out below.
  if (!InsertMenu(menu, item, flags | MF_STRING, 0, "")) return FALSE;
  // The new item stands where the old one was (or last).
  Menu* m = Get(menu);
  // The size already counts the placeholder. With 3 items before, position 7 gives min(7, 3) = 3,
  // the last place, and position 1 stays 1.
  UINT pos = byPosition ? std::min<UINT>(item, (UINT)m->items.size() - 1) : (UINT)m->items.size() - 1;
  if (!byPosition) {
    Menu* holder = nullptr;
    int index = 0;
    // InsertMenu put it before the command's item, which now follows it.
    if (Find(menu, item, false, &holder, &index) && index > 0) {
      MENUITEMINFO copy = *info;
      // A command that stood at index 2 is now at 3, and the placeholder at 2. The holder's handle
      // is used because the command may live in a submenu.
      return SetMenuItemInfo(holder->handle, (UINT)index - 1, TRUE, &copy);
    }
  }
  return SetMenuItemInfo(menu, pos, TRUE, info);
}

BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked) {
  Item* it = Find(menu, position, (flags & MF_BYPOSITION) != 0);
  if (!it) return FALSE;
  it->unchecked = unchecked;
  it->checked = checked;
  return TRUE;
}

LONG GetMenuCheckMarkDimensions() {
  return MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
}

// The first item with the default bit decides. If it is grayed, the answer is -1 unless
// GMDI_USEDISABLED is given. With GMDI_GOINTOPOPUPS a default inside its popup goes first, and its
// position then counts in that inner level. By command, a popup that is itself the default gives
// -1.
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags) {
  Menu* m = Get(menu);
  if (!m) return (UINT)-1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    Item& it = m->items[i];
    if (!(it.state & MFS_DEFAULT)) continue;
    if ((it.state & MFS_GRAYED) && !(flags & GMDI_USEDISABLED)) return (UINT)-1;
    if (it.sub && (flags & GMDI_GOINTOPOPUPS)) {
      UINT inner = GetMenuDefaultItem(it.sub, byPosition, flags);
      if (inner != (UINT)-1) return inner;
    }
    return byPosition ? (UINT)i : (it.sub ? (UINT)-1 : it.id);
  }
  return (UINT)-1;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  Menu* m = Get(menu);
  if (!m) return FALSE;
  // Looked up before the old default is cleared, so an unknown item changes nothing. Item -1 means
  // no default at all.
  Item* target = item == (UINT)-1 ? nullptr : Find(menu, item, byPosition != 0);
  if (item != (UINT)-1 && !target) return FALSE;
  for (Item& it : m->items) it.state &= ~MFS_DEFAULT;
  if (target) target->state |= MFS_DEFAULT;
  return TRUE;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  auto& t = T();
  auto found = t.systemMenus.find(hwnd);
  if (revert) {
    // DestroyMenu also drops the window's entry from systemMenus, so the next call without revert
    // builds a new menu.
    if (found != t.systemMenus.end()) DestroyMenu(found->second);
    return nullptr;
  }
  // The program may have destroyed the menu itself, so the handle is checked before it is answered
  // again.
  if (found != t.systemMenus.end() && Get(found->second)) return found->second;
  HMENU m = CreatePopupMenu();
  Get(m)->system = true;
  DWORD style = (DWORD)GetWindowLong(hwnd, GWL_STYLE);
  // Items are grayed by the window's style at the moment the menu is built; later calls answer the
  // same menu without looking at the style again. For a maximized window Restore is enabled, while
  // Move, Size and Maximize are grayed.
  auto add = [&](UINT id, const char* text, bool enabled) {
    AppendMenu(m, MF_STRING | (enabled ? 0 : MF_GRAYED), id, text);
  };
  bool zoomed = (style & WS_MAXIMIZE) != 0, iconic = (style & WS_MINIMIZE) != 0;
  add(SC_RESTORE, "&Restore", zoomed || iconic);
  add(SC_MOVE, "&Move", !zoomed);
  add(SC_SIZE, "&Size", (style & WS_THICKFRAME) && !zoomed && !iconic);
  add(SC_MINIMIZE, "Mi&nimize", (style & WS_MINIMIZEBOX) && !iconic);
  add(SC_MAXIMIZE, "Ma&ximize", (style & WS_MAXIMIZEBOX) && !zoomed);
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  add(SC_CLOSE, "&Close\tAlt+F4", true);
  t.systemMenus[hwnd] = m;
  return m;
}

BOOL DrawMenuBar(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  // Nothing is painted directly: SWP_FRAMECHANGED has the frame worked out again, which matters
  // because changed items can alter the height of the bar. The other flags keep place, size, order
  // and activation.
  return SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                      SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// RT_MENU: WORD version and WORD header size (both 0), then the items of each level in order: WORD flags
// (MF_POPUP, MF_END on a level's last item, MF_SEPARATOR, MF_CHECKED, MF_GRAYED, MF_DEFAULT ...), WORD id for
// items that are not popups, and the text as UTF-8 with its terminator. A popup's items follow it.
namespace {
// Reads items up to the one with MF_END. The position is passed by reference, so after a popup's
// level the parent goes on with the bytes behind it. False means the data ran out before the level
// ended or the nesting went beyond 32, a limit that bounds the recursion on broken data.
bool ReadLevel(const BYTE*& p, const BYTE* end, HMENU into, int depth) {
  if (depth > 32) return false;
  for (;;) {
    if (end - p < 2) return false;
    // Words are stored low byte first: 0x90 0x00 is 0x0090, MF_POPUP with MF_END.
    WORD flags = (WORD)(p[0] | (p[1] << 8));
    p += 2;
    WORD id = 0;
    if (!(flags & MF_POPUP)) {
      if (end - p < 2) return false;
      id = (WORD)(p[0] | (p[1] << 8));
      p += 2;
    }
    const BYTE* z = (const BYTE*)std::memchr(p, 0, (size_t)(end - p));
    if (!z) return false;
    std::string text((const char*)p, (size_t)(z - p));
    p = z + 1;
    // MF_END has the same value as MF_HILITE, so left in it would show the last item of each level
    // as highlighted. MF_DEFAULT is applied further down, once the item has a position.
    UINT itemFlags = flags & ~(MF_END | MF_POPUP | MF_DEFAULT);
    if (flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      if (!ReadLevel(p, end, sub, depth + 1)) {
        // The popup is not yet attached to `into`, so nobody else would destroy it. Levels already
        // attached go with their parent.
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(into, itemFlags | MF_POPUP, (UINT_PTR)sub, text.c_str());
    } else if ((flags & MF_SEPARATOR) || (id == 0 && text.empty())) {
      // Both an item with the flag and one with id 0 and no text become a separator.
      AppendMenu(into, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(into, itemFlags, id, text.c_str());
    }
    // The item just added is the last, so its position names it surely, while a command could also
    // match elsewhere or be absent for a popup.
    if (flags & MF_DEFAULT) SetMenuDefaultItem(into, (UINT)GetMenuItemCount(into) - 1, TRUE);
    if (flags & MF_END) return true;
  }
}
}  // namespace

namespace platform::menus {
HMENU LoadMenuFrom(const void* data, size_t size) {
  if (!data || size < 4) return nullptr;
  const BYTE* p = (const BYTE*)data + 4;
  const BYTE* end = (const BYTE*)data + size;
  HMENU menu = CreateMenu();
  // Data that is just the 4-byte header makes an empty menu, not an error.
  if (p == end) return menu;
  if (!ReadLevel(p, end, menu, 0)) {
    // Destroys the partly built tree before the error is set, so a failed load leaves no menu
    // behind.
    DestroyMenu(menu);
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return menu;
}
}  // namespace platform::menus

// Without a size the template is read up to the terminator of its last level.
HMENU LoadMenuIndirect(const void* menuTemplate) { return LoadMenuFrom(menuTemplate, 1u << 24); }

HMENU LoadMenu(HINSTANCE instance, LPCTSTR name) {
  HRSRC res = FindResource(instance, name, RT_MENU);
  if (!res) return nullptr;
  // If the resource cannot be locked, LoadMenuFrom gets null data and answers null.
  return LoadMenuFrom(LockResource(LoadResource(instance, res)), SizeofResource(instance, res));
}
