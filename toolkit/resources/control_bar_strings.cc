// Tips of the control bars' caption buttons, the docking prompt and the floating frame's Hide item.
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kControlBarStrings({
    {20655, "Hide docked window"},
    {20657, "Expand docked window"},
    {20658, "Contract docked window"},
    {20535, "Press the Ctrl key to prevent docking."},
    {61457, "&Hide"},
});

}  // namespace
