// The test-automation channel: a listening thread reads request lines from the socket and hands each to the
// user-interface thread as a message sent to a message-only window, which carries it out and fills the answer.
#include "platform/backend/automation.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/backend/headless.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace platform {

namespace {

// Both messages go to the channel window. A request carries a heap-allocated shared_ptr in lParam;
// an idle probe carries nothing and is answered by its result, 1 or 2.
constexpr UINT kRequestMessage = WM_USER + 1;
constexpr UINT kIdleMessage = WM_USER + 2;
constexpr const char* kChannelClass = "VxaAutomationChannel";

// The listening thread fills words before sending, and the user-interface thread fills answer
// while handling the message. The sender reads answer after a successful send, so no lock is
// needed.
struct Request {
  std::vector<std::string> words;
  std::string answer;
};

struct Channel {
  std::string path;
  int listenFd = -1;
  // StopAutomation writes one byte to it and nobody reads it, so the read end stays ready and
  // wakes whichever poll loop looks next.
  int wakePipe[2] = {-1, -1};
  HWND window = nullptr;
  std::thread thread;
  std::atomic<bool> stopping{false};
  // Set by the listening thread as its last act; StopAutomation keeps handling messages until it
  // sees this.
  std::atomic<bool> finished{false};
};

// Guards g_channel while it is installed or taken out. AutomationActive reads the separate atomic
// flag and needs no lock.
std::mutex g_lock;
std::unique_ptr<Channel> g_channel;
std::atomic<bool> g_active{false};
std::function<std::vector<std::string>(HWND)> g_kinds;

// ---- the line form --------------------------------------------------------------------------------------------------

bool NeedsQuotes(const std::string& w) {
  // An empty word written bare would disappear when the line is split again.
  if (w.empty()) return true;
  // The unsigned type matters: with a signed char, a UTF-8 byte such as 0xD0 would be negative and
  // count as a blank.
  for (unsigned char c : w)
    if (c <= ' ' || c == '"' || c == '\\' || c == 0x7F) return true;
  return false;
}

std::string Ok(const std::vector<std::string>& words = {}) {
  std::string s = "ok";
  for (const std::string& w : words) s += " " + QuoteAutomationWord(w);
  return s;
}
// The message is not quoted; it is the rest of the line after the word error.
std::string Error(const std::string& message) { return "error " + message; }

std::string HandleText(HWND h) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llx", (unsigned long long)(uintptr_t)h);
  return buffer;
}

// Base 0 accepts decimal, 0x hexadecimal and leading-zero octal, so 0x1F gives 31 and 010 gives 8.
// Trailing characters and overflow are refused, and value is written on success alone.
bool ParseNumber(const std::string& s, long long* value) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 0);
  if (errno || *end) return false;
  *value = v;
  return true;
}

// Checks the number, not the window: 0 and stale handles pass, so callers test IsWindow
// themselves.
bool ParseWindow(const std::string& s, HWND* hwnd) {
  long long v;
  if (!ParseNumber(s, &v)) return false;
  *hwnd = (HWND)(uintptr_t)v;
  return true;
}

// ---- windows --------------------------------------------------------------------------------------------------------

std::string ClassOf(HWND h) {
  char buffer[256] = {};
  GetClassName(h, buffer, sizeof buffer);
  return buffer;
}

std::string TextOf(HWND h) {
  int n = GetWindowTextLength(h);
  // One extra byte leaves room for the terminator. The final size comes from what GetWindowText
  // really copied, and a result of 0 or less gives an empty string.
  std::string text((size_t)n + 1, '\0');
  n = GetWindowText(h, text.data(), n + 1);
  text.resize((size_t)(n > 0 ? n : 0));
  return text;
}

std::vector<std::string> KindsOf(HWND h) { return g_kinds ? g_kinds(h) : std::vector<std::string>{}; }

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> tops;
  // The callback is a plain function pointer and cannot capture, so the vector travels through the
  // LPARAM. Returning TRUE keeps the enumeration going.
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      (LPARAM)&tops);
  return tops;
}

// A null parent stands for the desktop level, which lets FindIn and the children request start
// from the top-level windows.
std::vector<HWND> ChildrenOf(HWND parent) {
  if (!parent) return TopLevelWindows();
  std::vector<HWND> children;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) children.push_back(c);
  return children;
}

// A null pointer means the criterion was not given, which keeps text= (match an empty text) apart
// from no text criterion. The strings belong to the caller and must outlive the search.
struct FindCriteria {
  const std::string* className = nullptr;
  const std::string* kind = nullptr;
  const std::string* text = nullptr;
  long long id = 0;
  bool haveId = false;
  bool visible = false;
};

// The given criteria must all hold. Kinds are asked last, so the registered callback runs just for
// windows that pass the cheaper tests.
bool Matches(HWND h, const FindCriteria& c) {
  if (c.className && ClassOf(h) != *c.className) return false;
  if (c.text && TextOf(h) != *c.text) return false;
  if (c.haveId && GetDlgCtrlID(h) != (int)c.id) return false;
  if (c.visible && !IsWindowVisible(h)) return false;
  if (c.kind) {
    bool found = false;
    for (const std::string& k : KindsOf(h)) found = found || k == *c.kind;
    if (!found) return false;
  }
  return true;
}

// Searches depth first, a window before its children. skip is shared by reference through the
// whole recursion, so nth counts matches across the tree, not per parent. With nth=1 the first
// match lowers skip from 1 to 0 and the search goes on, into that window's children first; the
// next match finds 0 and is returned.
HWND FindIn(HWND parent, const FindCriteria& c, long long& skip) {
  for (HWND h : ChildrenOf(parent)) {
    if (Matches(h, c) && skip-- == 0) return h;
    if (HWND found = FindIn(h, c, skip)) return found;
  }
  return nullptr;
}

// ---- keys -----------------------------------------------------------------------------------------------------------

bool ParseKey(const std::string& name, UINT* vk) {
  static const std::map<std::string, UINT> names = {
      {"RETURN", VK_RETURN}, {"ENTER", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"TAB", VK_TAB},     {"SPACE", VK_SPACE},
      {"BACK", VK_BACK},     {"DELETE", VK_DELETE}, {"INSERT", VK_INSERT}, {"HOME", VK_HOME},  {"END", VK_END},
      {"PRIOR", VK_PRIOR},   {"NEXT", VK_NEXT},     {"LEFT", VK_LEFT},     {"UP", VK_UP},      {"RIGHT", VK_RIGHT},
      {"DOWN", VK_DOWN},     {"SHIFT", VK_SHIFT},   {"CONTROL", VK_CONTROL}, {"MENU", VK_MENU}, {"ALT", VK_MENU}};
  if (auto it = names.find(name); it != names.end()) {
    *vk = it->second;
    return true;
  }
  // F1 to F12 only. F13 fails the range and F1x the digit test; both then fail as numbers too. A
  // lone F is too short and is taken as the letter key below.
  if (name.size() >= 2 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12 && name.find_first_not_of("0123456789", 1) == std::string::npos) {
      *vk = VK_F1 + (UINT)(n - 1);
      return true;
    }
  }
  // Virtual-key codes of capitals and digits equal their ASCII codes. This test precedes the
  // numeric one, so 5 is the digit key (0x35), while 0x5 means code 5. Lower-case letters are
  // refused.
  if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9'))) {
    *vk = (UINT)name[0];
    return true;
  }
  long long v;
  if (ParseNumber(name, &v) && v > 0 && v < 256) {
    *vk = (UINT)v;
    return true;
  }
  return false;
}

// ---- requests on the user-interface thread ------------------------------------------------------------------------

bool QueueIdle() {
  // The high word tells which kinds of message are in the queue now. The low word, what arrived
  // since the last call, does not matter here.
  return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_PAINT | QS_TIMER)) == 0;
}

std::string MouseRequest(const std::string& verb, const std::vector<std::string>& w) {
  HWND h;
  long long x, y;
  if (w.size() < 4 || !ParseWindow(w[1], &h) || !ParseNumber(w[2], &x) || !ParseNumber(w[3], &y))
    return Error("usage: " + verb + " HWND X Y");
  if (!IsWindow(h)) return Error("no such window");
  POINT p{(LONG)x, (LONG)y};
  // Requests give client coordinates, while the Submit functions are passed the point in screen
  // coordinates.
  ClientToScreen(h, &p);
  // Handled before the button is parsed, because the fifth word is the wheel's delta and not a
  // button name.
  if (verb == "wheel") {
    long long delta;
    if (w.size() < 5 || !ParseNumber(w[4], &delta)) return Error("usage: wheel HWND X Y DELTA");
    SubmitMouseWheel((int)delta, p);
    return Ok();
  }
  int button = 0;
  if (w.size() > 4) {
    if (w[4] == "right") button = 1;
    else if (w[4] == "middle") button = 2;
    else if (w[4] != "left") return Error("unknown button " + w[4]);
  }
  // The pointer moves first, so that a press or release follows a move to the same point.
  SubmitMouseMove(p);
  if (verb == "move") return Ok();
  if (verb == "down" || verb == "up") {
    SubmitMouseButton(button, verb == "down", p);
    return Ok();
  }
  // A double click is sent as two full press and release pairs at one point.
  for (int i = verb == "dblclick" ? 2 : 1; i > 0; --i) {
    SubmitMouseButton(button, true, p);
    SubmitMouseButton(button, false, p);
  }
  return Ok();
}

// Runs on the user-interface thread and expects at least one word, which ChannelProc checks. Verbs
// that need no window of their own come first; after them the second word must be a live window
// handle.
std::string Execute(const std::vector<std::string>& w) {
  const std::string& verb = w[0];
  HWND h = nullptr;
  if (verb == "ping") return Ok();
  if (verb == "find") {
    FindCriteria c;
    HWND in = nullptr;
    long long nth = 0;
    // Sized once up front, because the criteria keep pointers to its elements and growing it would
    // leave them dangling.
    std::vector<std::string> values(w.size());
    for (size_t i = 1; i < w.size(); ++i) {
      const std::string& a = w[i];
      size_t eq = a.find('=');
      std::string key = a.substr(0, eq), value = eq == std::string::npos ? "" : a.substr(eq + 1);
      values[i] = value;
      if (key == "visible" && eq == std::string::npos) c.visible = true;
      else if (eq == std::string::npos) return Error("bad criterion " + a);
      else if (key == "in" && ParseWindow(value, &in) && IsWindow(in)) continue;
      else if (key == "class") c.className = &values[i];
      else if (key == "kind") c.kind = &values[i];
      else if (key == "text") c.text = &values[i];
      else if (key == "id" && ParseNumber(value, &c.id)) c.haveId = true;
      else if (key == "nth" && ParseNumber(value, &nth) && nth >= 0) continue;
      else return Error("bad criterion " + a);
    }
    // Without an in= criterion the start is null, and the search covers the top-level windows and
    // all below them.
    HWND found = FindIn(in, c, nth);
    return found ? Ok({HandleText(found)}) : Error("no window");
  }
  if (verb == "focus") return Ok({HandleText(GetFocus())});
  if (verb == "active") return Ok({HandleText(GetActiveWindow())});
  if (verb == "key" || verb == "keydown" || verb == "keyup") {
    std::vector<UINT> keys;
    // Names are all parsed before anything is submitted, so one bad name cannot leave earlier keys
    // held down.
    for (size_t i = 1; i < w.size(); ++i) {
      UINT vk;
      if (!ParseKey(w[i], &vk)) return Error("unknown key " + w[i]);
      keys.push_back(vk);
    }
    if (keys.empty() || (verb != "key" && keys.size() != 1)) return Error("usage: " + verb + " KEY");
    if (verb != "keyup")
      for (UINT vk : keys) SubmitKey(vk, true);
    // Releases run in reverse order, as for a chord: key CONTROL C gives CONTROL down, C down, C
    // up, CONTROL up.
    if (verb != "keydown")
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) SubmitKey(*it, false);
    return Ok();
  }
  if (verb == "type") {
    if (w.size() != 2) return Error("usage: type TEXT");
    SubmitText(w[1].c_str());
    return Ok();
  }
  if (verb == "screenshot") {
    if (w.size() != 2) return Error("usage: screenshot PATH");
    return headless::SnapshotScreen(w[1]) ? Ok() : Error("cannot write " + w[1]);
  }
  if (verb == "children") {
    if (w.size() != 2 || !ParseWindow(w[1], &h) || (h && !IsWindow(h))) return Error("usage: children HWND|0");
    std::vector<std::string> out;
    for (HWND c : ChildrenOf(h)) out.push_back(HandleText(c));
    return Ok(out);
  }
  // The rest act on a window.
  if (w.size() < 2 || !ParseWindow(w[1], &h)) return Error("usage: " + verb + " HWND ...");
  if (!IsWindow(h)) return Error("no such window");
  if (verb == "text") return Ok({TextOf(h)});
  if (verb == "info") {
    RECT r{};
    GetWindowRect(h, &r);
    std::string kinds;
    // Joined with spaces into one answer word, so that the number of words in the answer stays the
    // same however many kinds there are.
    for (const std::string& k : KindsOf(h)) kinds += (kinds.empty() ? "" : " ") + k;
    return Ok({ClassOf(h), TextOf(h), std::to_string(GetDlgCtrlID(h)),
               std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                   std::to_string(r.bottom),
               IsWindowVisible(h) ? "1" : "0", IsWindowEnabled(h) ? "1" : "0", HandleText(GetParent(h)), kinds});
  }
  if (verb == "query") {
    // The query lives on this stack frame, which is fine because SendMessage returns only after
    // the window has handled it. A result of 0 means the window did not answer.
    AutomationQuery q;
    q.words.assign(w.begin() + 2, w.end());
    if (!SendMessage(h, AutomationQueryMessage(), 0, (LPARAM)&q)) return Error("not answered");
    return Ok(q.answer);
  }
  if (verb == "move" || verb == "click" || verb == "dblclick" || verb == "down" || verb == "up" || verb == "wheel")
    return MouseRequest(verb, w);
  if (verb == "send" || verb == "post") {
    long long msg, wp, lp;
    if (w.size() != 5 || !ParseNumber(w[2], &msg) || !ParseNumber(w[3], &wp) || !ParseNumber(w[4], &lp))
      return Error("usage: " + verb + " HWND MSG WPARAM LPARAM");
    // post answers once the message is queued, whereas send waits for the window and answers its
    // result in decimal.
    if (verb == "post")
      return PostMessage(h, (UINT)msg, (WPARAM)wp, (LPARAM)lp) ? Ok() : Error("not posted");
    return Ok({std::to_string((long long)SendMessage(h, (UINT)msg, (WPARAM)wp, (LPARAM)lp))});
  }
  if (verb == "redraw") {
    // The whole window and its children painted afresh: what a paint of only the changed parts left is compared
    // with it.
    if (w.size() != 2) return Error("usage: redraw HWND");
    return RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW)
               ? Ok()
               : Error("not redrawn");
  }
  if (verb == "snapshot") {
    if (w.size() < 3 || w.size() > 4 || (w.size() == 4 && w[3] != "client"))
      return Error("usage: snapshot HWND PATH [client]");
    // Carries out pending painting from the root window first, so that the picture shows the
    // current state.
    UpdateWindow(GetAncestor(h, GA_ROOT));
    return headless::SnapshotWindow(h, w[2], w.size() == 4) ? Ok() : Error("cannot write " + w[2]);
  }
  return Error("unknown request " + verb);
}

LRESULT CALLBACK ChannelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRequestMessage) {
    // This side owns the holder now and deletes it once the answer is stored. The request must not
    // be touched after that, since the sender may have given up and dropped its own reference.
    auto* holder = reinterpret_cast<std::shared_ptr<Request>*>(lParam);
    Request& r = **holder;
    r.answer = r.words.empty() ? Error("empty request") : Execute(r.words);
    delete holder;
    return 1;
  }
  // Both answers differ from 0, the result DefWindowProc usually gives for an unknown message.
  if (message == kIdleMessage) return QueueIdle() ? 1 : 2;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// ---- the listening thread -----------------------------------------------------------------------------------------

// Hands a request to the user-interface thread; answers its answer.
std::string Dispatch(Channel& ch, std::vector<std::string> words) {
  // Waits on this thread instead of in Execute: the user-interface thread must stay free to work
  // through its queue, and each probe occupies it just briefly.
  if (!words.empty() && words[0] == "idle") {
    long long ms = 10000;
    if (words.size() > 2 || (words.size() == 2 && !ParseNumber(words[1], &ms))) return Error("usage: idle [MS]");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int idleInARow = 0;
    for (;;) {
      DWORD_PTR result = 0;
      if (!SendMessageTimeout(ch.window, kIdleMessage, 0, 0, SMTO_NORMAL, (UINT)std::max<long long>(ms, 1), &result))
        return Error("no answer from the user-interface thread");
      // Twice in a row a moment apart: what the last message posted has been taken too.
      idleInARow = result == 1 ? idleInARow + 1 : 0;
      if (idleInARow == 2) return Ok();
      // Testing stopping here keeps StopAutomation from having to wait for the full deadline.
      if (std::chrono::steady_clock::now() >= deadline || ch.stopping) return Error("not idle");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  auto request = std::make_shared<Request>();
  request->words = std::move(words);
  // The window's thread owns one reference, so a request that outlives a timed-out wait stays valid.
  auto* holder = new std::shared_ptr<Request>(request);
  DWORD_PTR result = 0;
  // A result of 0 counts as failure too, since ChannelProc returns 1 for a request it carried out.
  if (!SendMessageTimeout(ch.window, kRequestMessage, 0, (LPARAM)holder, SMTO_NORMAL, 60000, &result) || !result) {
    // While the window lives, the message may still be taken later, and ChannelProc then frees the
    // holder; freeing it here as well would do so twice.
    if (!IsWindow(ch.window)) delete holder;
    return Error("no answer from the user-interface thread");
  }
  return request->answer;
}

// Serves one client until it disconnects, an error occurs or the channel stops. Each line is
// answered before the next is taken, so answers come in request order.
void Serve(Channel& ch, int client) {
  std::string pending;
  char buffer[4096];
  while (!ch.stopping) {
    pollfd fds[2] = {{client, POLLIN, 0}, {ch.wakePipe[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    ssize_t n = read(client, buffer, sizeof buffer);
    if (n <= 0) return;
    // A read may end in the middle of a line or bring several. After "pi" and then "ng\nactive\n",
    // two requests are run; a tail without a newline waits for more bytes.
    pending.append(buffer, (size_t)n);
    for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
      std::string line = pending.substr(0, eol);
      pending.erase(0, eol + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::string answer = Dispatch(ch, SplitAutomationLine(line)) + "\n";
      for (size_t off = 0; off < answer.size();) {
        // send may take only part of the answer, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return instead of a SIGPIPE, which by default ends the process.
        ssize_t w = send(client, answer.data() + off, answer.size() - off, MSG_NOSIGNAL);
        if (w <= 0) return;
        off += (size_t)w;
      }
    }
  }
}

// Takes one client at a time; others wait in the listen backlog until Serve returns.
void Listen(Channel* ch) {
  // Named so that a driver can find this thread among the program's (its scheduling delays are not the program's).
  pthread_setname_np(pthread_self(), "vxa-automation");
  while (!ch->stopping) {
    pollfd fds[2] = {{ch->listenFd, POLLIN, 0}, {ch->wakePipe[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[1].revents) break;
    int client = accept(ch->listenFd, nullptr, nullptr);
    if (client < 0) continue;
    Serve(*ch, client);
    close(client);
  }
  ch->finished = true;
}

// Also used for a half-started channel, so descriptors may still be -1 and the window null. Call
// it on the thread that created the window, as DestroyWindow requires, and when no listener is
// using the descriptors.
void CloseChannel(Channel& ch) {
  if (ch.listenFd >= 0) close(ch.listenFd);
  for (int fd : ch.wakePipe)
    if (fd >= 0) close(fd);
  if (ch.window && IsWindow(ch.window)) DestroyWindow(ch.window);
}

}  // namespace

std::vector<std::string> SplitAutomationLine(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    // A word runs to the next blank outside quotes; quotes may start anywhere in it (text="two words").
    std::string w;
    // Quotes toggle this state and are dropped from the word, so a pair of them alone gives an
    // empty word. An unclosed quote runs to the end of the line.
    bool quoted = false;
    for (; i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t')); ++i) {
      if (line[i] == '"') {
        quoted = !quoted;
      } else if (quoted && line[i] == '\\' && i + 1 < line.size()) {
        // Escapes count inside quotes only; outside, a backslash is an ordinary character. Any
        // character other than n, t or r stands for itself, which covers the quote and the
        // backslash.
        char c = line[++i];
        w += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
      } else {
        w += line[i];
      }
    }
    words.push_back(std::move(w));
  }
  return words;
}

// The inverse of SplitAutomationLine for one word. Newlines have to be escaped, because a raw one
// would end the answer line early.
std::string QuoteAutomationWord(const std::string& word) {
  if (!NeedsQuotes(word)) return word;
  std::string q = "\"";
  for (char c : word) {
    switch (c) {
      case '"': q += "\\\""; break;
      case '\\': q += "\\\\"; break;
      case '\n': q += "\\n"; break;
      case '\t': q += "\\t"; break;
      case '\r': q += "\\r"; break;
      default: q += c;
    }
  }
  return q + "\"";
}

void SetAutomationKinds(std::function<std::vector<std::string>(HWND)> kinds) { g_kinds = std::move(kinds); }

bool AutomationActive() { return g_active; }

// Call this on the user-interface thread: the channel window belongs to the calling thread, and
// requests are carried out there. Returns false when a channel is already running.
bool StartAutomation(const std::string& socketPath) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_channel) return false;
  auto ch = std::make_unique<Channel>();
  ch->path = socketPath;
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path must be shorter than the field, so that the terminator copied below fits.
  if (socketPath.empty() || socketPath.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
  if (pipe2(ch->wakePipe, O_CLOEXEC) != 0) return false;
  ch->listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A socket file left by an earlier run would make bind fail with the address in use.
  unlink(socketPath.c_str());
  // Owner only: whoever reaches the socket drives the program.
  mode_t old = umask(0077);
  bool bound = ch->listenFd >= 0 && bind(ch->listenFd, (sockaddr*)&addr, sizeof addr) == 0;
  // The mask applies to the whole process, so it is restored as soon as bind has created the file.
  umask(old);
  if (!bound || listen(ch->listenFd, 4) != 0) {
    CloseChannel(*ch);
    return false;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = ChannelProc;
  wc.lpszClassName = kChannelClass;
  // The result is not examined: on a later start the class already exists, and creating the window
  // is the test that counts.
  RegisterClass(&wc);
  ch->window = CreateWindowEx(0, kChannelClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  if (!ch->window) {
    CloseChannel(*ch);
    unlink(socketPath.c_str());
    return false;
  }
  g_active = true;
  // The thread keeps a raw pointer. Moving the unique_ptr afterwards leaves the Channel at the
  // same address, so the pointer stays valid until StopAutomation has joined the thread.
  ch->thread = std::thread(Listen, ch.get());
  g_channel = std::move(ch);
  return true;
}

// False covers both an unset or empty variable and a failed start; only the failure prints a
// message.
bool StartAutomationFromEnvironment() {
  const char* path = std::getenv(kAutomationVariable);
  if (!path || !*path) return false;
  if (StartAutomation(path)) return true;
  std::fprintf(stderr, "automation channel: cannot listen at %s\n", path);
  return false;
}

void StopAutomation() {
  std::unique_ptr<Channel> ch;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    // Taking the channel out under the lock makes a second call find null and return.
    ch = std::move(g_channel);
  }
  if (!ch) return;
  // Set before the wake byte is written, so that a loop woken by the pipe already sees it.
  ch->stopping = true;
  char c = 1;
  if (write(ch->wakePipe[1], &c, 1) < 0) {
  }
  // A request may be waiting for this thread: take it (the window still answers) until the listener has ended.
  while (!ch->finished) {
    MSG msg;
    // Peeking lets messages sent from other threads be handled, including a request in flight.
    // PM_NOREMOVE leaves posted messages in the queue for the program's own loop.
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // finished is set shortly before the thread function returns; the join makes sure it has ended
  // before the descriptors are closed and the Channel is freed.
  ch->thread.join();
  CloseChannel(*ch);
  unlink(ch->path.c_str());
  g_active = false;
}

}  // namespace platform
