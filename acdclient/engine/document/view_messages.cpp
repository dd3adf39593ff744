/*
 * Passes status texts between threads as copies held in one mutex-guarded table. The poster stores
 * its copy before it posts the ticket, because the frame may take the text before PostMessage
 * returns. The lock is let go before the post, and a failed post takes the copy out again.
 */
#include "acdclient/engine/document/view_messages.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/window/message_queue.h"

namespace {

// The texts posted and not yet taken, by ticket. A static object: what the frame never took is freed at exit.
struct PostedTexts {
  std::mutex mutex;
  // Tickets start at 1 because an lParam of 0 is read as no text at all by AcdTakeStatusText.
  uintptr_t next = 1;
  struct Text {
    CString text;
    std::optional<AcdAnswer> answer;
  };
  std::unordered_map<uintptr_t, Text> texts;
};

PostedTexts& Posted() {
  static PostedTexts posted;
  return posted;
}

}  // namespace

CString AcdPeriodText(const AcdAnswer& answer) {
  return "Start time:" + answer.start.Format(0, LANG_USER_DEFAULT) +
         "   End time:" + answer.end.Format(0, LANG_USER_DEFAULT);
}

BOOL AcdPostStatusText(HWND frame, int pane, const CString& text, const AcdAnswer* answer) {
  PostedTexts& p = Posted();
  uintptr_t ticket;
  {
    std::lock_guard lock(p.mutex);
    ticket = p.next++;
    PostedTexts::Text& entry = p.texts[ticket];
    entry.text = text;
    if (answer) entry.answer = *answer;
  }
  if (PostMessage(frame, WM_ACD_REFRESH, (WPARAM)(pane | ACD_TEXT_OWNED), (LPARAM)ticket)) return TRUE;
  std::lock_guard lock(p.mutex);
  p.texts.erase(ticket);
  return FALSE;
}

CString AcdTakeStatusText(WPARAM wParam, LPARAM lParam, std::optional<AcdAnswer>* answer) {
  if (answer) answer->reset();
  if (!lParam) return CString();
  if (!(wParam & ACD_TEXT_OWNED)) return *reinterpret_cast<const CString*>(lParam);
  PostedTexts& p = Posted();
  std::lock_guard lock(p.mutex);
  auto it = p.texts.find((uintptr_t)lParam);
  // A ticket that is not in the table gives an empty text, and the caller's answer stays reset.
  if (it == p.texts.end()) return CString();
  CString text = std::move(it->second.text);
  if (answer) *answer = std::move(it->second.answer);
  p.texts.erase(it);
  return text;
}
