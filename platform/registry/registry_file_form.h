// The settings file's text form, read and written:
//   [HKEY_CURRENT_USER\Software\Ostrel\VXA\Settings]   one key per bracketed line, its values below it
//   "poll_rate"="5000"              REG_SZ (the data is the text and one terminating zero)
//   "Path"=expand:"%HOME%/x"        REG_EXPAND_SZ, the same way
//   "Count"=dword:0000000a          REG_DWORD of four bytes
//   "Blob"=hex:01,02,ff             REG_BINARY
//   "Other"=hex(7):41,00,00         any type, raw bytes
// Texts escape \\ \" \n \r \t and other control bytes as \xHH; key names escape control bytes, %, ] and \ as %HH.
// Blank lines and lines starting with # or ; are left out. A file may start with a UTF-8 byte-order mark and end its
// lines with "\r\n"; the writer writes neither.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_tree.h"

namespace platform {

// False with a reason ("line 3: ...") when the text is not a registry file; the tree is empty then. The keys keep
// their value lines unread in the shared text until a value is asked for.
bool ParseRegistryFile(std::shared_ptr<const std::string> text, RegistryTree& tree, std::string& error);
// The same on a copy of the text.
bool ParseRegistryFile(std::string_view text, RegistryTree& tree, std::string& error);
std::string FormatRegistryFile(const RegistryTree& tree);

// Calls `use` with each value of a key's unread lines (checked when the file was read), read into `v` each time.
void ReadValueLines(std::string_view lines, RegistryValue& v, const std::function<void(RegistryValue&)>& use);

// The text without the parts that do not read: the lines before the first key when they do not, and each key's
// section (its line and the lines up to the next key's) that does not read on its own; `parts` gets a line for
// each part left out ("line 7 [key]: reason").
std::string KeptRegistrySections(std::string_view text, std::vector<std::string>& parts);

}  // namespace platform
