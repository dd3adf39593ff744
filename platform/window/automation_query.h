// The question a window may be asked about what it draws itself. The test-automation channel
// (platform/backend/automation.h) sends it; a window answers it in its own procedure, so that a control needs to know
// nothing of the channel.
#pragma once
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace platform {

// What a window is asked with AutomationQueryMessage: lParam points to one; a window that answers fills `answer`
// (one word or several) and returns TRUE (wParam is 0). What is asked is the window's own: a status bar answers
// "pane N" with the pane's text; a grid answers "size" (rows, columns), "cell R C" (the text it draws) and "row R"
// (the texts of every column, empty where nothing is drawn); a tree "items", "item TEXT" (its label's rectangle) and
// "selected"; a tab control "tabs" and "tab N" (its rectangle); a list box "items" and "item TEXT" (its rectangle).
struct AutomationQuery {
  std::vector<std::string> words;
  std::vector<std::string> answer;
};
UINT AutomationQueryMessage();

}  // namespace platform
