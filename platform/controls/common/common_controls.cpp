/*
 * Registers the window classes of the tool tip and date-time controls at most once per process,
 * whichever entry point is called first and from whichever thread, and reads the user's locale
 * strings for the controls.
 */
#include "platform/controls/common/common_controls.h"

#include <mutex>

#include "platform/controls/controls_internal.h"
#include "platform/locale/locale_info.h"
#include "platform/window/window.h"

void InitCommonControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::controls::RegisterToolTipClass();
    platform::controls::RegisterDateTimeClasses();
  });
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce) {
  if (!picce || picce->dwSize != sizeof(INITCOMMONCONTROLSEX) || picce->dwICC == 0) return FALSE;
  InitCommonControls();
  return TRUE;
}

std::string platform::controls::LocaleText(LCTYPE type) {
  char buf[128] = {0};
  GetLocaleInfo(LOCALE_USER_DEFAULT, type, buf, sizeof buf);
  return buf;
}
