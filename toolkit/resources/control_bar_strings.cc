// Tips of the control bars' caption buttons.
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kControlBarStrings({
    {20655, "Hide docked window"},
    {20657, "Expand docked window"},
    {20658, "Contract docked window"},
});

}  // namespace
