/*
 * Holds three strings under the ids 52768 to 52770.
 */
#include "platform/resources/resource.h"

namespace {
const platform::ResourceRegistrar kStrings{
    {52768, "Standard"},
    {52769, "Row Header"},
    {52770, "Column Header"},
};
}  // namespace
