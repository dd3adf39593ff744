// What the monitor says when its settings file fails it: the cause of a change that could not be saved, in words
// for the user, naming the folder when it is the folder that refuses.
#pragma once
#include "platform/registry/registry_store.h"
#include "platform/text/cstring.h"

// "the folder F cannot be written (reason)", "the file cannot be read (reason), so it is not written over", or the
// reason alone.
CString AcdSettingsFailureCause(const platform::RegistryStore::WriteFailure& failure);
// The message box's text of a failure the program meets on its own (not one the user's action just met).
CString AcdSettingsFailureMessage(const platform::RegistryStore::WriteFailure& failure);
