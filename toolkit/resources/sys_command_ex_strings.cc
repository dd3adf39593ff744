// Texts of the state menu of the extended system commands.
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kSysCommandExStrings({
    {21076, "&Docked"},
    {21077, "&Floating"},
    {21078, "&MDI Child"},
    {21079, "Dock &Edge"},
    {21080, "&Top"},
    {21081, "&Left"},
    {21082, "&Bottom"},
    {21083, "&Right"},
    {21084, "MDI &State"},
    {21085, "Mi&nimized"},
    {21086, "Ma&ximized"},
    {21009, "&Normal"},
});

}  // namespace
