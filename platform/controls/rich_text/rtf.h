// The RTF subset of the rich-edit window: a reader that never fails (whatever it cannot use it skips) and a writer
// whose output the reader takes back to the same paragraphs and formats.
#pragma once
#include <string>
#include <string_view>

#include "platform/controls/rich_text/rich_text_document.h"

namespace platform::richtext {

// Whether the bytes start (after white space) with "{\rtf"; other input is read as plain text.
bool LooksLikeRtf(std::string_view data);
// Reads an RTF document; text without formatting words takes `defaults`, and \plain resets to them without effects.
// Characters (a paragraph break counting one) past maxChars are left out as they are read.
Document ReadRtf(std::string_view data, const CharFormat& defaults, long maxChars = kMaxPosition);
// A complete RTF document of every paragraph, with only the fonts and colours it uses.
std::string WriteRtf(const Document& doc);

}  // namespace platform::richtext
