/*
 * Registers the eight standard control classes once per process; callers that arrive during the
 * first call wait until it has finished, so the classes are there on return.
 */
#include <mutex>

#include "platform/controls/control_util.h"
#include "platform/controls/controls.h"

void platform::RegisterStandardControls() {
  static std::once_flag once;
  std::call_once(once, [] {
    controls::RegisterEditClass();
    controls::RegisterButtonClass();
    controls::RegisterStaticClass();
    controls::RegisterListBoxClass();
    controls::RegisterComboLBoxClass();
    controls::RegisterComboBoxClass();
    controls::RegisterScrollBarClass();
    controls::RegisterRichEditClass();
  });
}
