#include "acdclient/engine/document/view_messages.h"

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/window/message_queue.h"

namespace {

// The texts posted and not yet taken, by ticket. A static object: what the frame never took is freed at exit.
struct PostedTexts {
  std::mutex mutex;
  uintptr_t next = 1;
  std::unordered_map<uintptr_t, CString> texts;
};

PostedTexts& Posted() {
  static PostedTexts posted;
  return posted;
}

}  // namespace

BOOL AcdPostStatusText(HWND frame, int pane, const CString& text) {
  PostedTexts& p = Posted();
  uintptr_t ticket;
  {
    std::lock_guard lock(p.mutex);
    ticket = p.next++;
    p.texts.emplace(ticket, text);
  }
  if (PostMessage(frame, WM_ACD_REFRESH, (WPARAM)(pane | ACD_TEXT_OWNED), (LPARAM)ticket)) return TRUE;
  std::lock_guard lock(p.mutex);
  p.texts.erase(ticket);
  return FALSE;
}

CString AcdTakeStatusText(WPARAM wParam, LPARAM lParam) {
  if (!lParam) return CString();
  if (!(wParam & ACD_TEXT_OWNED)) return *reinterpret_cast<const CString*>(lParam);
  PostedTexts& p = Posted();
  std::lock_guard lock(p.mutex);
  auto it = p.texts.find((uintptr_t)lParam);
  if (it == p.texts.end()) return CString();
  CString text = std::move(it->second);
  p.texts.erase(it);
  return text;
}
