/*
 * Speaks the asking side of a line protocol over a Unix stream socket, one request and one answer
 * at a time. A request is quoted into a single line and sent whole; then bytes gather in m_pending
 * until a newline completes the answer. Connect has to succeed first, and a lost connection or a
 * missed deadline closes the socket, so the caller must connect again. Ok and Value build on
 * Request and reduce its answer to a flag or one word.
 */
#include "platform/backend/automation_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/backend/automation.h"

namespace platform {

AutomationClient::~AutomationClient() { Close(); }

void AutomationClient::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  // Bytes left from this connection must not be read as the start of an answer on the next one.
  m_pending.clear();
}

bool AutomationClient::Connect(const std::string& socketPath, int timeoutMs) {
  Close();
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The terminating zero has to fit too: a sun_path of 108 bytes takes at most 107 characters.
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) {
      m_fd = fd;
      return true;
    }
    // Each try takes a fresh socket, and the deadline is checked after the try, so a timeout of 0
    // still makes one attempt.
    close(fd);
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::vector<std::string> AutomationClient::Request(const std::vector<std::string>& words, int timeoutMs) {
  if (m_fd < 0) return {"error", "not connected"};
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + QuoteAutomationWord(w);
  line += "\n";
  for (size_t off = 0; off < line.size();) {
    // send may take only part of the line, so off advances by what it took; MSG_NOSIGNAL makes a
    // closed peer an error here instead of a SIGPIPE.
    ssize_t n = send(m_fd, line.data() + off, line.size() - off, MSG_NOSIGNAL);
    if (n <= 0) {
      Close();
      return {"error", "connection lost"};
    }
    off += (size_t)n;
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (size_t eol = m_pending.find('\n'); eol != std::string::npos) {
      std::string answer = m_pending.substr(0, eol);
      m_pending.erase(0, eol + 1);
      // The error message is one word, whatever it holds.
      if (answer.rfind("error", 0) == 0) return {"error", answer.size() > 6 ? answer.substr(6) : ""};
      return SplitAutomationLine(answer);
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      Close();  // a late answer would be taken for the next request's
      return {"error", "no answer in time"};
    }
    pollfd fd{m_fd, POLLIN, 0};
    int ready = poll(&fd, 1, (int)left.count());
    if (ready < 0 && errno == EINTR) continue;
    // A poll that timed out or failed goes back to the deadline check, which ends the wait.
    if (ready <= 0) continue;
    char buffer[4096];
    ssize_t n = read(m_fd, buffer, sizeof buffer);
    if (n <= 0) {
      Close();
      return {"error", "connection lost"};
    }
    m_pending.append(buffer, (size_t)n);
  }
}

bool AutomationClient::Ok(const std::vector<std::string>& words, std::vector<std::string>* answer, std::string* error) {
  std::vector<std::string> r = Request(words);
  bool ok = !r.empty() && r[0] == "ok";
  if (ok && answer) answer->assign(r.begin() + 1, r.end());
  if (!ok && error) *error = r.size() > 1 ? r[1] : "no answer";
  return ok;
}

std::string AutomationClient::Value(const std::vector<std::string>& words) {
  std::vector<std::string> r;
  return Ok(words, &r) && !r.empty() ? r[0] : std::string();
}

}  // namespace platform
