// Loading the library's texts where a missing one is an error of the build, not of the user.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Loads a string resource; a missing string throws CResourceException.
void GxLoadStringOrThrow(CString& s, UINT nID);
// A library text by id; empty when the resource is missing.
CString GxLibraryText(UINT nID);
