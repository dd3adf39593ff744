/*
 * Keeps one process-wide script, a first-in, first-out queue of steps per kind, and a bounded log
 * of modal events, all behind one mutex. Steps are only handed out here, not run, so a step can
 * itself call these functions without deadlock.
 */
#include "platform/backend/modal_script.h"

#include <deque>
#include <map>
#include <mutex>

namespace platform::headless {

namespace {
struct Script {
  std::mutex m;
  std::map<std::string, std::deque<ModalStep>> steps;
  std::vector<ModalEvent> log;
};
Script& S() {
  // Never deleted, so it stays usable while other statics are destroyed at exit.
  static Script* s = new Script;
  return *s;
}
}  // namespace

void ScriptModal(const std::string& kind, ModalStep step) {
  Script& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  s.steps[kind].push_back(std::move(step));
}

void ScriptModalAnswer(const std::string& kind, LRESULT answer) {
  ScriptModal(kind, [answer](ModalEvent&, bool& answered) {
    answered = true;
    return answer;
  });
}

bool TakeModalStep(const std::string& kind, ModalStep* step) {
  Script& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  auto it = s.steps.find(kind);
  if (it == s.steps.end() || it->second.empty()) return false;
  // A null step still uses up the queued one.
  if (step) *step = std::move(it->second.front());
  it->second.pop_front();
  return true;
}

void RecordModal(const ModalEvent& event) {
  Script& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  // Makes room before the push: at 1024 entries it erases 1024 - 1024 + 1 = 1, the oldest.
  if (s.log.size() >= kModalLogEvents) s.log.erase(s.log.begin(), s.log.begin() + (s.log.size() - kModalLogEvents + 1));
  s.log.push_back(event);
}

std::vector<ModalEvent> ModalLog() {
  Script& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  return s.log;
}

int PendingModalSteps(const std::string& kind) {
  Script& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  // Uses find because operator[] would add an empty queue for an unknown kind.
  auto it = s.steps.find(kind);
  return it == s.steps.end() ? 0 : (int)it->second.size();
}

void ResetModalScript() {
  Script& s = S();
  std::lock_guard<std::mutex> lock(s.m);
  s.steps.clear();
  s.log.clear();
}

}  // namespace platform::headless
