// Where the program's own files lie, found from the program's location alone, so that an installed copy works
// under any prefix and reads nothing from the tree it was built in.
#pragma once
#include "platform/text/cstring.h"

// The running program's folder, with a trailing '/' (empty when it cannot be told).
CString ProgramFolder();
// The folder of the installed program's data (<prefix>/share/vxa beside <prefix>/bin), empty when the program does
// not run from an installed place (a build tree has no such folder).
CString InstalledDataFolder();
// The user's guide's first page as the install lays it out beside the program (whether or not it is there).
CString InstalledGuidePage();
