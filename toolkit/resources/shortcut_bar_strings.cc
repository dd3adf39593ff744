// Texts of the shortcut bar.
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kShortcutBarStrings({
    {20695, "Arial"},
});

}  // namespace
