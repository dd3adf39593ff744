// The title of a tool bar the tool-bar manager makes, with its number.
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kToolBarStrings({
    {20674, "ToolBar%d"},
});

}  // namespace
