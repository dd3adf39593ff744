/*
 * Takes the registry store's record of damaged parts and builds one warning box from it: a capped
 * list of the parts, then advice that depends on whether the damaged file could be moved aside.
 */
#include "acdclient/ui/settings_report.h"

#include "platform/dialogs/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/text/cstring.h"

void ReportSetAsideSettings() {
  platform::RegistryStore::SetAside setAside;
  if (!platform::RegistryStore::Instance().TakeSetAside(setAside)) return;
  CString text = CString("Part of the settings file ") + setAside.file.c_str() +
                 " is damaged and could not be read; it was left out and everything else kept:\n";
  // A file damaged all through would make a box taller than the screen.
  const size_t kShownParts = 8;
  // Eleven parts give eight lines and "and 3 more"; exactly eight give no closing line.
  for (size_t i = 0; i < setAside.parts.size() && i < kShownParts; ++i)
    text += CString("    ") + setAside.parts[i].c_str() + "\n";
  if (setAside.parts.size() > kShownParts) {
    CString more;
    // The cast matches %d, since a size_t passed through variable arguments may be wider than an
    // int.
    more.Format("    and %d more\n", (int)(setAside.parts.size() - kShownParts));
    text += more;
  }
  // An empty movedTo means there is no kept copy to point the user to.
  if (setAside.movedTo.empty())
    text += "The file could not be moved aside, so settings will not be saved until it is corrected or removed.";
  else
    text += CString("The file as it was is kept unchanged as ") + setAside.movedTo.c_str() +
            ". To get those parts back, correct them there and copy it over " + setAside.file.c_str() +
            " while the program is not running.";
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}
