#include "acdclient/engine/document/handshake.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace {

struct EventRecord {
  std::set<unsigned long long> taken;
};

// Never destroyed: a document's threads mark their messages through these, and a thread still running at the
// process's end must not meet them freed by the static destructors.
std::mutex& Lock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::map<HANDLE, EventRecord>& Records() {
  static auto* records = new std::map<HANDLE, EventRecord>;
  return *records;
}
std::atomic<unsigned long long> nextSequence{0};

unsigned long long SequenceOf(WPARAM wParam) { return (unsigned long long)wParam >> 16; }

}  // namespace

void AcdEnableRefreshAcknowledgement(HANDLE event) {
  if (!event) return;
  std::lock_guard<std::mutex> guard(Lock());
  Records()[event];
}

void AcdForgetRefreshEvent(HANDLE event) {
  std::lock_guard<std::mutex> guard(Lock());
  Records().erase(event);
}

WPARAM AcdMarkRefresh(HANDLE event, int code) {
  {
    std::lock_guard<std::mutex> guard(Lock());
    if (!Records().count(event)) return (WPARAM)code;
  }
  // 48 bits of sequence above the 16-bit code; 0 stays the mark of an unmarked message.
  unsigned long long sequence = (++nextSequence) & 0xFFFFFFFFFFFFull;
  if (!sequence) sequence = ++nextSequence;
  return (WPARAM)((sequence << 16) | (unsigned)(code & 0xFFFF));
}

void AcdAcknowledgeRefresh(HANDLE event, WPARAM wParam) {
  unsigned long long sequence = SequenceOf(wParam);
  if (!sequence) return;
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Records().find(event);
  if (it != Records().end()) it->second.taken.insert(sequence);
}

BOOL AcdTakeRefreshAcknowledgement(HANDLE event, WPARAM posted) {
  unsigned long long sequence = SequenceOf(posted);
  if (!sequence) return TRUE;
  std::lock_guard<std::mutex> guard(Lock());
  auto it = Records().find(event);
  // A view that went away has nothing left to take.
  if (it == Records().end()) return TRUE;
  return it->second.taken.erase(sequence) ? TRUE : FALSE;
}
