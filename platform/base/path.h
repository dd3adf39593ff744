// The C run-time's path splitting and joining, for Windows-style ("C:\dir\name.ext") and '/' paths alike.
#pragma once
#include "platform/base/types.h"

// Any part may be null. drive: "C:" or empty; dir: up to and including the last '/' or '\'; fname: the rest up to
// the last '.'; ext: from that '.' on. Each part is cut to its _MAX_ size.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Joins the parts, adding the ':' after a drive letter, a separator after a folder that lacks one ('/' when the
// folder uses '/', else '\') and the '.' before an extension. The result is cut to _MAX_PATH.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);
