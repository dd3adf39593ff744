// Initialization files: "[Section]" lines followed by "key=value" lines. Names ignore case; a change rewrites the
// file atomically (temporary file, then rename) and keeps every other line, comments included.
#pragma once
#include "platform/base/types.h"

// A null section lists the section names, a null key the section's key names, each ending with a zero and the
// list with one more. Answers the characters copied, without the final zero; a text cut short answers size - 1
// (size - 2 for a list). A value in matching quotes loses them.
DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR defaultText, LPTSTR buffer, DWORD size,
                              LPCTSTR fileName);
// The value read as a decimal number (a leading sign allowed; reading stops at the first other character);
// the default when the key is missing.
UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, INT defaultValue, LPCTSTR fileName);
// A null value deletes the key, a null key the whole section; all null only flushes (nothing is cached).
BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR fileName);
