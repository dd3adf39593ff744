// The monitor's figures as a user meets them, each program in a fresh process of its own:
// - start-up: from starting the process to the first painted frame of the main window (the window and all its
//   children painted and presented), beside the same for one plain window of the same platform layer; headless,
//   and on the display with the SDL backend when one is reachable (run under xvfb-run for it);
// - connected to the demo data (a private server started here, no activity simulator): the latency from a
//   committed database change to the grid showing it, at a 1 s poll; then, idle, the resident memory and the CPU
//   time of the process over a span of polls.
// - with --large, a large site's sizes: 95 000 saved connections in the settings, 100 000 agents at the top of the
//   agents tree, a group of 20 000 agents (--group). The longest stretch in which the window does not answer (a message sent
//   to the user-interface thread from another thread, every few milliseconds): at the start, until the connection
//   dialog has listed every saved connection, and as the group's three pages are shown one after another. Then
//   File > Exit with the Call statistics page refreshing at a 1 s poll: the time from the command to the end of the
//   process.
// The children are this program started again with a mode; the parent measures them from outside.
//
// --large-on-display runs the large site's part on the display with the SDL backend (under xvfb-run -a -s "-screen 0
// 1920x1080x24" as a user's screen), where input and painting reach the window only while its thread waits;
// --group sets group Big's size (20 000 agents by default, at most 100 000).
//
//   monitor_figures [--rounds N] [--idle SECONDS] [--changes N] [--no-server] [--large | --large-on-display]
//                   [--group AGENTS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/bench/input_probe.h"
#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/backend/headless.h"
#include "platform/backend/sdl_backend.h"
#include "platform/framework/bench/plain_window_reference.h"
#include "platform/registry/registry.h"
#include "platform/time/tick_count.h"

extern char** environ;

namespace {

using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using vxabench::NowMs;

// The processor time of the calling thread (ms): on the user-interface thread, the time the window was busy.
double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// ---- children --------------------------------------------------------------------------------------------------

int g_report = -1;  // the pipe to the parent

void Report(const std::string& line) {
  std::string l = line + "\n";
  if (write(g_report, l.data(), l.size()) < 0) _exit(3);
}

bool Painted(HWND w) {
  if (!IsWindowVisible(w)) return true;
  if (GetUpdateRect(w, nullptr, FALSE)) return false;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (!Painted(c)) return false;
  return true;
}

// At the first present of the watched window with the window and all its children painted, it reports the time and
// ends the process.
class FirstFrameProbe : public vxabench::ForwardingBackend {
public:
  FirstFrameProbe(std::unique_ptr<platform::DisplayBackend> inner, std::function<bool(HWND)> watched)
      : vxabench::ForwardingBackend(std::move(inner)), m_watched(std::move(watched)) {}
  void Present(HWND top, const RECT& damaged) override {
    vxabench::ForwardingBackend::Present(top, damaged);
    if (top && m_watched(top) && Painted(top)) {
      Report("frame " + std::to_string(NowMs()));
      _exit(0);
    }
  }

private:
  std::function<bool(HWND)> m_watched;
};

// The SDL backend when VXA_DISPLAY is "sdl" (null, reported, when no display is reachable), else a headless one.
std::unique_ptr<platform::DisplayBackend> ChosenBackend() {
  const char* display = std::getenv("VXA_DISPLAY");
  if (!display || std::strcmp(display, "sdl")) return std::make_unique<platform::HeadlessBackend>(SIZE{1280, 800});
  std::string error;
  std::unique_ptr<platform::DisplayBackend> sdl = platform::SdlBackend::Open(&error);
  if (!sdl) Report("error no display: " + error);
  return sdl;
}

int StartupChild(const std::string& what) {
  std::unique_ptr<platform::DisplayBackend> inner = ChosenBackend();
  if (!inner) return 2;
  // The plain window is the only top-level window of its process.
  std::function<bool(HWND)> watched = [](HWND) { return true; };
  if (what == "monitor") watched = [](HWND top) { return theApp.m_pMainWnd && top == theApp.m_pMainWnd->m_hWnd; };
  platform::SetBackend(std::make_unique<FirstFrameProbe>(std::move(inner), watched));
  if (what == "monitor") {
    static char name[] = "vxa";
    char* argv[] = {name, nullptr};
    platform::RunApplication(1, argv);
  } else {
    vxabench::CreatePlainWindow("VXA - no session");
  }
  Report("error no frame");
  return 1;
}

void SaveConnection(const char* name, const TestServer& server) {
  HKEY key = nullptr;
  RegCreateKeyEx(HKEY_CURRENT_USER, CConnectionDialog::ConnectionKey(name), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                 nullptr);
  for (auto& [value, text] :
       {std::pair{"HostAddress", std::string("127.0.0.1")}, {"Password", server.password}, {"UserName", server.user}})
    RegSetValueEx(key, value, 0, REG_SZ, (const BYTE*)text.c_str(), (DWORD)text.size() + 1);
  RegCloseKey(key);
}

// The program's own loop (CWinThread::Run) a step at a time: messages taken as PumpMessage takes them, and the idle
// processing only after a message that calls for it, until it asks for no more. A wait that ran the idle processing
// on each of its own wakes would count its polling as the window's work.
class ProgramLoop {
public:
  // Takes the next message; false when none waits or it is WM_QUIT (left for the program's loop). A probe's own
  // message (the figures' stand-in for a user's input) does not start the idle processing again.
  bool Take(bool probe = false) {
    MSG next;
    if (!::PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE) || next.message == WM_QUIT) return false;
    if (!probe && theApp.IsIdleMessage(&next)) {
      m_idle = true;
      m_count = 0;
    }
    theApp.PumpMessage();
    return true;
  }
  // The idle processing the messages taken since asked for, while the queue stays empty.
  void Idle() {
    MSG next;
    while (m_idle && !::PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE))
      if (!theApp.OnIdle(m_count++)) m_idle = false;
  }

private:
  bool m_idle = true;
  LONG m_count = 0;
};

// Ends the program at the end of a child's scope as File > Exit does, unless the child has ended it already: the main
// window closes and its document stops its threads and waits for them. On an error's early return a thread of the
// document would otherwise outlive main and meet the statics that main's end destroys.
class ProgramEnd {
public:
  ~ProgramEnd() {
    if (!theApp.m_pMainWnd || !theApp.m_pMainWnd->m_hWnd) return;
    theApp.m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_EXIT);
    // Takes the WM_QUIT that the main window's end posted, and runs the program's exit.
    theApp.Run();
  }
};

// Runs the program's loop until the condition holds (false after ms or at WM_QUIT). The condition is asked when
// messages were taken, and at least every 50 ms for what other threads change without a message.
bool WaitFor(const std::function<bool()>& condition, DWORD ms = 20000) {
  const double end = NowMs() + ms;
  ProgramLoop loop;
  for (bool ask = true;;) {
    while (loop.Take()) ask = true;
    MSG quit;
    if (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) return false;
    loop.Idle();
    if (ask && condition()) return true;
    if (NowMs() > end) return false;
    ask = ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) == WAIT_TIMEOUT;
  }
}

// Everything the status page's grid holds, as one text.
std::string GridText(CAcdGridView* g) {
  std::string all;
  for (ROWCOL r = 0; r <= g->GetRowCount(); ++r)
    for (ROWCOL c = 0; c <= g->GetColCount(); ++c) {
      all += (LPCTSTR)g->GetStoredValueText(r, c);
      all += '\t';
    }
  return all;
}

// Connects to the demo server as a user does (the saved connection, the first ACD server), selects the whole
// server in the groups tree at a 1 s poll, measures change latencies, then idles in the program's own loop until
// the parent closes the control pipe.
int ConnectedChild(const std::string& infoPath, int changes) {
  TestServer server;
  if (!ReadServerInfo(infoPath, &server)) {
    Report("error no server facts in " + infoPath);
    return 2;
  }
  UseServerDefaults(server);
  SaveConnection("demo", server);
  auto click = [](int id) {
    return [id](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      vxatest::ClickItem(vxatest::DialogItem(e, id));
      return 0;
    };
  };
  ProgramEnd programEnd;
  ScriptModal("Dialog", click(IDC_CONNECT));
  // The larger of the demo's two ACD servers.
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    HWND list = vxatest::DialogItem(e, IDC_SERVER_LIST);
    ::SendMessage(list, LB_SETCURSEL, ::SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "ACD-Main"), 0);
    ::SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(IDC_SERVER_LIST, LBN_SELCHANGE), (LPARAM)list);
    vxatest::ClickItem(vxatest::DialogItem(e, IDOK));
    return 0;
  });
  if (!vxatest::StartApp(SW_SHOWNORMAL)) {
    Report("error start failed");
    return 1;
  }
  CAcdDocMenuHandler* doc = vxatest::Doc();
  doc->SetPollRate(1000);
  auto* bar = dynamic_cast<CAcdBasicBar*>(vxatest::Frame()->m_wndSplitter.GetPane(0, 0));
  auto* tabs = dynamic_cast<CAcdTabWnd*>(vxatest::Frame()->m_wndSplitter.GetPane(0, 1));
  CAcdTreeView* groups = bar ? CAcdBasicBar::TreeOf(bar->GetBar(0)) : nullptr;
  HTREEITEM root = nullptr;
  if (!groups || !tabs || !WaitFor([&] { return doc->IsRunning() && (root = groups->GetChildItem(TVI_ROOT)); })) {
    Report("error no connection");
    return 1;
  }
  // The server's item expanded and clicked: the pages show the total and every group.
  groups->Expand(root, TVE_EXPAND);
  CRect client;
  groups->GetClientRect(&client);
  bool clicked = false;
  for (int y = 1; y < client.bottom && !clicked; y += 2)
    for (int x = 1; x < client.right && !clicked; x += 4) {
      UINT flags = 0;
      if (groups->HitTest(CPoint(x, y), &flags) == root && (flags & TVHT_ONITEMLABEL)) {
        platform::headless::Click(groups->m_hWnd, CPoint(x + 2, y + 2));
        clicked = true;
      }
    }
  auto* host = dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(0));
  auto* grid = host ? dynamic_cast<CAcdGridView*>(host->GetPane(0)) : nullptr;
  if (doc->GetServerName() != "ACD-Main" || !grid || !WaitFor([&] { return grid->GetRowCount() > 5; })) {
    Report("error no rows in the grid (" + std::to_string(grid ? grid->GetRowCount() : 0) +
           (clicked ? ")" : ", the server's item not found)"));
    return 1;
  }
  // Let the 1 s poll settle in.
  platform::headless::PumpFor(2500);
  for (int i = 0; i < changes; ++i) {
    // Off the poll's rhythm, so the changes fall at different moments of a poll.
    platform::headless::PumpFor(300 + 170 * i);
    std::string before = GridText(grid);
    std::string error = ExecOn(server, "UPDATE stock_groups SET Calls_inQueue = (Calls_inQueue + 1) % 13 "
                                       "WHERE Serv_Name = 'ACD-Main' AND Group_Name = '101'");
    double committed = NowMs();
    if (!error.empty()) {
      Report("error " + error);
      return 1;
    }
    bool shown = WaitFor([&] { return GridText(grid) != before && !GetUpdateRect(grid->m_hWnd, nullptr, FALSE); },
                         5000);
    Report(shown ? "latency " + std::to_string(NowMs() - committed) : "error change not shown");
  }
  std::thread closer([frame = vxatest::Frame()->m_hWnd] {
    char c;
    while (read(STDIN_FILENO, &c, 1) > 0) {
    }
    ::PostMessage(frame, WM_CLOSE, 0, 0);
  });
  Report("idle");
  theApp.Run();
  closer.join();
  return 0;
}

// Pumps as the program's loop does until the condition holds (false after ms), with a mouse move over the status bar
// queued whenever none waits: a user's input, which the thread takes only when no posted message is left. Answers
// in *waited the longest a move waited to be taken (ms).
bool PumpProbingInput(const std::function<bool()>& done, DWORD ms, double* waited) {
  CRect bar;
  vxatest::Frame()->m_wndStatusBar.GetWindowRect(&bar);
  const CPoint at(bar.left + 20, bar.top + bar.Height() / 2);
  double queued = -1;
  int flip = 0;
  // The next move comes once another message (or none) has been taken since the last: paints and timers, which
  // come after input, are not held off by the probe.
  bool due = true;
  const double end = NowMs() + ms;
  *waited = 0;
  ProgramLoop loop;
  while (!done()) {
    if (NowMs() > end) return false;
    if (queued < 0 && due) {
      platform::headless::MoveMouse(CPoint(at.x + (flip ^= 1), at.y));
      queued = NowMs();
      due = false;
    }
    MSG next;
    if (!::PeekMessage(&next, nullptr, 0, 0, PM_NOREMOVE)) {
      due = true;
      loop.Idle();
      ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
      continue;
    }
    if (next.message == WM_QUIT) return false;
    const bool move = next.message == WM_MOUSEMOVE || next.message == WM_NCMOUSEMOVE;
    if (move && queued >= 0) {
      *waited = std::max(*waited, NowMs() - queued);
      queued = -1;
    } else if (!move) {
      due = true;
    }
    loop.Take(move);
    // A loop inside the message (a long operation's) may have taken the move: it was taken by now at the latest.
    if (queued >= 0 && !(HIWORD(::GetQueueStatus(QS_INPUT)) & QS_INPUT)) {
      *waited = std::max(*waited, NowMs() - queued);
      queued = -1;
      due = true;
    }
  }
  return true;
}

// On a display the connection dialog waits for its user: once it has listed every saved connection it is cancelled,
// as the headless loop ends it when nothing is left to do.
void CALLBACK CancelListedDialog(HWND, UINT, UINT_PTR id, DWORD) {
  auto* dialog = dynamic_cast<CConnectionDialog*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (!dialog || dialog->IsLoadingNames()) return;
  ::KillTimer(nullptr, id);
  ::PostMessage(dialog->m_hWnd, WM_COMMAND, IDC_CANCEL, 0);
}

// Starts the program with 95 000 saved connections (the connection dialog lists them all, then goes as if cancelled)
// and connects to the large server as the program does after its dialog; shows group Big expanded (`agents` of
// them) on each page in turn; then, on the Call statistics page at a 1 s poll, when the parent has changed every call, it
// gives File > Exit during the refresh that follows and reports when; the parent times the process's end.
int LargeChild(const std::string& infoPath, int agents) {
  TestServer server;
  if (!ReadServerInfo(infoPath, &server)) {
    Report("error no server facts in " + infoPath);
    return 2;
  }
  UseServerDefaults(server);
  // The dialog lists the names between its messages, and ends when nothing is left to do.
  ScriptModal("Dialog", [](ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    return 0;
  });
  std::unique_ptr<platform::DisplayBackend> backend = ChosenBackend();
  if (!backend) return 2;
  const bool onDisplay = backend->DeliversEvents();
  platform::SetBackend(std::make_unique<vxabench::WindowShownProbe>(std::move(backend)));
  if (onDisplay) ::SetTimer(nullptr, 0, 10, CancelListedDialog);
  vxabench::UiPinger pinger;
  // Ends the program before the pinger stops: its thread's messages are taken until then.
  ProgramEnd programEnd;
  static char commandLine[] = "";
  theApp.m_lpCmdLine = commandLine;
  theApp.m_nCmdShow = SW_SHOWNORMAL;
  if (!theApp.InitApplication() || !theApp.InitInstance()) {
    Report("error start failed");
    return 1;
  }
  vxatest::PumpApp();
  Report("start " + pinger.Take());
  CAcdDocMenuHandler* doc = vxatest::Doc();
  const double connectFrom = NowMs(), connectCpu = ThreadCpuMs();
  if (doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()) != 1) {
    Report(std::string("error connect: ") + (LPCTSTR)doc->connection->GetError());
    return 1;
  }
  doc->CreateQueries(doc->connection);
  doc->SetServerName("vxa_large");
  doc->SetPollRate(1000);
  if (!doc->StartWorker()) {
    Report("error no worker");
    return 1;
  }
  auto* bar = dynamic_cast<CAcdBasicBar*>(vxatest::Frame()->m_wndSplitter.GetPane(0, 0));
  auto* tabs = dynamic_cast<CAcdTabWnd*>(vxatest::Frame()->m_wndSplitter.GetPane(0, 1));
  CAcdTreeView* groups = bar ? CAcdBasicBar::TreeOf(bar->GetBar(0)) : nullptr;
  HTREEITEM root = nullptr;
  if (!groups || !tabs ||
      !WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }, 120000)) {
    Report("error no groups tree");
    return 1;
  }
  auto gridOf = [&](int page) {
    auto* host = dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(page));
    return host ? dynamic_cast<CAcdGridView*>(host->GetPane(0)) : nullptr;
  };
  CAcdGridView* grid = gridOf(0);
  // The connect ends when the worker's first pass is in: both trees rebuilt to their last item and the server's
  // groups on the first page.
  CAcdTreeView* agentsTree = CAcdBasicBar::TreeOf(bar->GetBar(1));
  // The items are counted last, once everything else holds: a count walks every item of a tree.
  auto rebuilt = [](CAcdTreeView* t) { return t && WaitForSingleObject(t->GetEvent(), 0) == WAIT_OBJECT_0; };
  if (!grid || !agentsTree || !WaitFor([&] {
        return doc->IsRunning() && rebuilt(groups) && rebuilt(agentsTree) && grid->GetRowCount() >= 3 &&
               !grid->IsFilling() && groups->GetCount() >= 100003 && agentsTree->GetCount() >= 200001;
      }, 600000)) {
    Report("error the connect did not finish");
    return 1;
  }
  Report("connect " + pinger.Take() + " -1 " + std::to_string(NowMs() - connectFrom) + " " +
         std::to_string(ThreadCpuMs() - connectCpu));
  double inputWaited = 0, shown = 0, busy = 0;
  auto filled = [&](CAcdGridView* g) {
    const double from = NowMs(), cpu = ThreadCpuMs();
    const bool done = PumpProbingInput([&] { return g && g->GetRowCount() > (ROWCOL)agents && !g->IsFilling(); }, 300000,
                                       &inputWaited);
    shown = NowMs() - from;
    busy = ThreadCpuMs() - cpu;
    return done;
  };
  pinger.Take();
  bool selected = WaitFor(
      [&] {
        HTREEITEM item = groups->GetSelectedItem();
        if (item && groups->GetItemText(item) == "GBig") return true;
        for (HTREEITEM h = groups->GetChildItem(groups->GetChildItem(TVI_ROOT)); h; h = groups->GetNextSiblingItem(h))
          if (groups->GetItemText(h) == "GBig") vxatest::ClickTreeItem(groups, h);
        return false;
      },
      60000);
  if (!selected || !grid) {
    Report("error group Big not selected");
    return 1;
  }
  // Expanded, the group's pages list its agents: the first page, then the others as their tabs are clicked.
  groups->Expand(groups->GetSelectedItem(), TVE_EXPAND);
  for (int page = 0; page < 3; ++page) {
    if (page > 0) {
      // The tab clicked; what follows is pumped below.
      RECT r;
      SEC3DTabControl* strip = tabs->GetTabWnd().Get3DTabControl();
      strip->GetTabRect(page, &r);
      platform::headless::Click(strip->m_hWnd, CRect(r).CenterPoint());
    }
    grid = gridOf(page);
    if (!filled(grid)) {
      Report("error page " + std::to_string(page) + " of the group did not come (" +
             std::to_string(grid ? grid->GetRowCount() : 0) + " rows)");
      return 1;
    }
    Report("page " + std::to_string(page) + " " + pinger.Take() + " " + std::to_string(inputWaited) + " " +
           std::to_string(shown) + " " + std::to_string(busy));
  }
  // The parent then changes every call's duration: the next pass refreshes every agent's figures.
  // Static: the detached reader may take the parent's byte after an error has ended this function.
  static std::atomic<bool> changed{false};
  std::thread reader([] {
    char c;
    if (read(STDIN_FILENO, &c, 1) == 1) changed = true;
  });
  reader.detach();
  Report("ready");
  // In the middle of that refresh, as a user's exit falls: the condition is checked after every message, since the
  // refresh's slices all run within one pump until idle.
  auto duringRefresh = [&] { return changed && grid->IsFilling(); };
  const DWORD start = GetTickCount();
  bool refreshing = false;
  while (!refreshing && GetTickCount() - start < 120000) {
    MSG msg;
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
      theApp.PumpMessage();
    } else {
      vxatest::PumpApp();
      if (!duringRefresh()) Sleep(20);
    }
    refreshing = duringRefresh();
  }
  if (!refreshing) {
    Report("error the page did not refresh");
    return 1;
  }
  Report("exit " + std::to_string(NowMs()));
  ::PostMessage(vxatest::Frame()->m_hWnd, WM_COMMAND, ID_APP_EXIT, 0);
  theApp.Run();
  return 0;
}

// ---- the parent ------------------------------------------------------------------------------------------------

struct Child {
  pid_t pid = -1;
  int report = -1;   // read end
  int control = -1;  // write end, the child's standard input
  double started = 0;
};

std::string g_self;

Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env) {
  int rep[2], ctl[2];
  if (pipe(rep) || pipe(ctl)) std::exit(1);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, ctl[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&fa, rep[1], 3);
  posix_spawn_file_actions_addclose(&fa, rep[0]);
  posix_spawn_file_actions_addclose(&fa, ctl[1]);
  std::vector<std::string> all = {g_self};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) envText.push_back(*e);
  envText.insert(envText.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  Child c;
  c.started = NowMs();
  if (posix_spawn(&c.pid, g_self.c_str(), &fa, nullptr, argv.data(), envp.data())) std::exit(1);
  posix_spawn_file_actions_destroy(&fa);
  close(rep[1]);
  close(ctl[0]);
  c.report = rep[0];
  c.control = ctl[1];
  return c;
}

// The child's next line, empty at its end.
std::string ReadLine(Child& c) {
  std::string line;
  char ch;
  while (read(c.report, &ch, 1) == 1) {
    if (ch == '\n') return line;
    line += ch;
  }
  return line;
}

// Ends a child (closing its input first, killing it when it does not end); answers its CPU time in ms.
double Finish(Child& c) {
  if (c.control >= 0) close(c.control);
  int status;
  rusage use{};
  pid_t done = 0;
  for (int i = 0; i < 300 && (done = wait4(c.pid, &status, WNOHANG, &use)) == 0; ++i) usleep(20000);
  if (done == 0) {
    kill(c.pid, SIGKILL);
    wait4(c.pid, &status, 0, &use);
  }
  close(c.report);
  auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(use.ru_utime) + ms(use.ru_stime);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::string Fixed(double v, int digits = 1) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

// A count with its thousands apart: "20 000".
std::string Grouped(int n) {
  std::string digits = std::to_string(n);
  for (int at = (int)digits.size() - 3; at > 0; at -= 3) digits.insert((size_t)at, " ");
  return digits;
}

struct Startup {
  double wall = -1, cpu = 0;  // ms
};

// Start-up of one kind of child to its first frame; wall < 0 when it failed.
Startup StartupOnce(const std::string& what, const std::vector<std::string>& env) {
  Child c = Spawn({"--child", what}, env);
  std::string line = ReadLine(c);
  Startup s;
  s.cpu = Finish(c);
  if (line.rfind("frame ", 0) != 0) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), line.empty() ? "ended without a frame" : line.c_str());
    return s;
  }
  s.wall = std::stod(line.substr(6)) - c.started;
  return s;
}

// Wall time is what a user waits; the CPU time of the process (all its threads) holds better on a busy machine.
bool StartupFigures(const char* backend, int rounds, const std::vector<std::string>& env) {
  std::vector<double> monitor, plain, ratio, monitorCpu, plainCpu;
  for (int i = 0; i < rounds + 1; ++i) {
    Startup p = StartupOnce("plain", env), m = StartupOnce("monitor", env);
    if (p.wall < 0 || m.wall < 0) return false;
    if (i == 0) continue;  // warm-up: file caches
    plain.push_back(p.wall);
    monitor.push_back(m.wall);
    ratio.push_back(m.wall / p.wall);
    plainCpu.push_back(p.cpu);
    monitorCpu.push_back(m.cpu);
  }
  auto [lo, hi] = std::minmax_element(monitor.begin(), monitor.end());
  std::printf("start-up to the first frame, %s: monitor %s ms (min %s, max %s), plain window %s ms, "
              "ratio %s (median of %d pairs); CPU time: monitor %s ms, plain window %s ms\n",
              backend, Fixed(Median(monitor)).c_str(), Fixed(*lo).c_str(), Fixed(*hi).c_str(),
              Fixed(Median(plain)).c_str(), Fixed(Median(ratio), 2).c_str(), rounds,
              Fixed(Median(monitorCpu)).c_str(), Fixed(Median(plainCpu)).c_str());
  return true;
}

long ProcField(pid_t pid, const char* file, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

// User plus system time of a process so far, in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream rest(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return double(utime + stime) / sysconf(_SC_CLK_TCK);
}

bool ConnectedFigures(const std::string& info, int changes, int idleSeconds, const std::vector<std::string>& env) {
  Child c = Spawn({"--child", "connected", info, std::to_string(changes)}, env);
  std::vector<double> latency;
  std::string line;
  while (!(line = ReadLine(c)).empty() && line != "idle") {
    if (line.rfind("latency ", 0) == 0) {
      latency.push_back(std::stod(line.substr(8)));
      continue;
    }
    std::fprintf(stderr, "connected: %s\n", line.c_str());
    Finish(c);
    return false;
  }
  if (line != "idle") {
    std::fprintf(stderr, "connected: ended early\n");
    Finish(c);
    return false;
  }
  // Idle: the program polls once a second with nothing changed.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  double cpu0 = CpuSeconds(c.pid), t0 = NowMs();
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  double cpu = CpuSeconds(c.pid) - cpu0, span = (NowMs() - t0) / 1e3;
  long rss = ProcField(c.pid, "status", "VmRSS:"), peak = ProcField(c.pid, "status", "VmHWM:");
  Finish(c);
  auto [lo, hi] = std::minmax_element(latency.begin(), latency.end());
  std::printf("change to grid at a 1000 ms poll: median %s ms, min %s, max %s (%zu changes; bound 1030 ms)\n",
              Fixed(Median(latency)).c_str(), Fixed(*lo).c_str(), Fixed(*hi).c_str(), latency.size());
  std::printf("resident memory connected to the demo data: %s MB (peak %s MB; bound 60 MB)\n",
              Fixed(rss / 1024.0).c_str(), Fixed(peak / 1024.0).c_str());
  std::printf("idle CPU at a 1000 ms poll: %s %% of one core over %s s (bound 1 %%)\n",
              Fixed(100 * cpu / span, 2).c_str(), Fixed(span).c_str());
  return true;
}

// A large site on the server: 100 000 agents, group Big with `agents` of them and a call each in the last hour, group
// Rest with the others; and settings holding 95 000 saved connections.
bool SeedLarge(const TestServer& server, const std::string& registryFile, int agents) {
  const std::string big = std::to_string(agents);
  const std::string statements[] = {
      "INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('vxa_large', 0)",
      "INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES "
      "('vxa_large', 'Big', 1, 0, 1), ('vxa_large', 'Rest', 1, 0, 1)",
      "INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) "
      "SELECT 'vxa_large', LPAD(seq, 6, '0'), 1, 1 FROM seq_1_to_100000",
      "INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) "
      "SELECT 'vxa_large', IF(seq <= " + big + ", 'Big', 'Rest'), LPAD(seq, 6, '0'), 1, seq % 5, UNIX_TIMESTAMP() - seq, 1 "
      "FROM seq_1_to_100000",
      "INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, Call_State, "
      "Close_Reason, Queue_Dur, Call_Dur) SELECT 'vxa_large', CONCAT('large', seq), UNIX_TIMESTAMP() - seq % 3600, "
      "'Big', LPAD(seq, 6, '0'), '0555', 0, 1, 5, 60 FROM seq_1_to_" + big};
  for (const std::string& sql : statements) {
    std::string error = ExecOn(server, sql);
    if (!error.empty()) {
      std::fprintf(stderr, "seeding the large site: %s\n", error.c_str());
      return false;
    }
  }
  return vxatest::WriteSavedConnections(registryFile, 95000);
}

// The resident size of a large site's process once idle: its group's pages shown, then a few polls at 1 s with
// nothing changed (a still scroll buffer keeps only its view, once, after a second).
void PrintIdleResident(const Child& c, const std::string& group) {
  std::this_thread::sleep_for(std::chrono::seconds(3));
  auto mb = [&](const char* key) { return Fixed(ProcField(c.pid, "status", key) / 1024.0); };
  std::printf("resident memory at a large site, idle after a %s's pages: %s MB (anonymous %s, files %s, shared %s; "
              "peak %s MB; goal 50 MB)\n",
              group.c_str(), mb("VmRSS:").c_str(), mb("RssAnon:").c_str(), mb("RssFile:").c_str(),
              mb("RssShmem:").c_str(), mb("VmHWM:").c_str());
  std::fflush(stdout);
}

// The figures of a large site, on the backend that `env` chooses, with group Big of `agents` agents.
bool LargeFigures(const std::string& info, const std::string& registryFile, const std::vector<std::string>& env,
                  int agents) {
  TestServer server;
  if (!ReadServerInfo(info, &server)) return false;
  UseServerDefaults(server);
  if (!SeedLarge(server, registryFile, agents)) return false;
  const std::string group = Grouped(agents) + "-agent group";
  Child c = Spawn({"--child", "large", info, std::to_string(agents)}, env);
  std::string line;
  // "start LONGEST COUNT" and "page N LONGEST COUNT": the longest stretch without an answer and those over 250 ms.
  auto stretch = [](const std::string& words) {
    std::istringstream in(words);
    double longest = 0, input = -1, shown = -1, busy = -1;
    int over = 0;
    in >> longest >> over >> input >> shown >> busy;
    std::string s = Fixed(longest) + " ms (" + std::to_string(over) + " over 250 ms)";
    if (input >= 0) s += ", input waited at most " + Fixed(input) + " ms";
    if (shown >= 0) s += "; complete " + Fixed(shown) + " ms after the choice";
    if (busy >= 0) s += ", the window's thread busy " + Fixed(busy) + " ms of it";
    return s;
  };
  while ((line = ReadLine(c)).rfind("start ", 0) == 0 || line.rfind("page ", 0) == 0 ||
         line.rfind("connect ", 0) == 0) {
    if (line.rfind("connect ", 0) == 0) {
      std::printf("connect to a site of 100 000 agents with a %s, until both trees and the server's groups are in: "
                  "the window did not answer for at most %s\n",
                  group.c_str(), stretch(line.substr(8)).c_str());
    } else if (line.rfind("start ", 0) == 0) {
      std::printf("start with 95 000 saved connections, from the window shown until the connection dialog has listed "
                  "them: the window did not answer for at most %s (goal 250 ms)\n",
                  stretch(line.substr(6)).c_str());
    } else {
      const std::string page = line.substr(5, 1);
      const char* names[3] = {"Current status (the group chosen)", "Status statistics", "Call statistics"};
      std::printf("a %s's page %s, %s: the window did not answer for at most %s (goal 250 ms)\n", group.c_str(),
                  page.c_str(), names[std::clamp(std::atoi(page.c_str()), 0, 2)], stretch(line.substr(7)).c_str());
    }
    std::fflush(stdout);
  }
  if (line == "ready") PrintIdleResident(c, group);
  if (line == "ready") {
    std::string error = ExecOn(server, "UPDATE stock_cdr SET Call_Dur = Call_Dur + 1 WHERE Serv_Name = 'vxa_large'");
    if (!error.empty() || write(c.control, "x", 1) != 1) line = "error changing the calls: " + error;
    else line = ReadLine(c);
  }
  if (line.rfind("exit ", 0) != 0) {
    std::fprintf(stderr, "large: %s\n", line.empty() ? "ended early" : line.c_str());
    Finish(c);
    return false;
  }
  const double asked = std::stod(line.substr(5));
  int status = 0;
  waitpid(c.pid, &status, 0);
  const double ended = NowMs();
  close(c.control);
  close(c.report);
  std::printf("File > Exit at a large site (95 000 saved connections, 100 000 agents, a %s's Call statistics "
              "refreshing): the process ended %s ms after the command (status %d; goal 1000 ms)\n",
              group.c_str(), Fixed(ended - asked).c_str(), WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Parent(int argc, char** argv) {
  int rounds = 7, idle = 20, changes = 6, agents = 20000;
  bool server = true, large = false, largeOnDisplay = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (a == "--idle" && i + 1 < argc) idle = std::max(2, std::atoi(argv[++i]));
    else if (a == "--changes" && i + 1 < argc) changes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--no-server") server = false;
    else if (a == "--large") large = true;
    else if (a == "--large-on-display") large = largeOnDisplay = true;
    else if (a == "--group" && i + 1 < argc) agents = std::clamp(std::atoi(argv[++i]), 1, 100000);
    else {
      std::fprintf(stderr, "usage: monitor_figures [--rounds N] [--idle SECONDS] [--changes N] [--no-server] "
                           "[--large | --large-on-display] [--group AGENTS]\n");
      return 2;
    }
  }
  std::string tmp = (std::filesystem::temp_directory_path() / ("vxa_figures_" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(tmp);
  // Fresh settings for every child: no saved connection, the log and profile in a folder of the run's own.
  std::vector<std::string> env = {"VXA_REGISTRY_FILE=" + tmp + "/registry.txt", "XDG_CONFIG_HOME=" + tmp,
                                  "XDG_STATE_HOME=" + tmp};
  auto headless = env, sdl = env;
  headless.push_back("VXA_DISPLAY=headless");
  sdl.push_back("VXA_DISPLAY=sdl");
  bool ok = StartupFigures("headless", rounds, headless);
  if (std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
    ok = StartupFigures("on the display (SDL)", rounds, sdl) && ok;
  else
    std::printf("start-up on a display: no display reachable (run under xvfb-run -a for it)\n");
  if (server) {
    std::string dir = tmp + "/db";
    std::string src = VXA_SOURCE_DIR;
    std::string start = src + "/scripts/dbserver start '" + dir + "' --fresh --sql '" + src +
                        "/acdclient/engine/sql/acd_db.sql' --sql '" + src + "/acdclient/engine/demo/demo_data.sql'";
    if (std::system((start + " >/dev/null").c_str()) == 0) {
      std::filesystem::remove(tmp + "/registry.txt");
      ok = ConnectedFigures(dir + "/server.info", changes, idle, headless) && ok;
      if (large) ok = LargeFigures(dir + "/server.info", tmp + "/registry.txt", largeOnDisplay ? sdl : headless,
                                   agents) && ok;
      std::system((src + "/scripts/dbserver stop '" + dir + "' >/dev/null").c_str());
    } else {
      std::fprintf(stderr, "the demo database did not start\n");
      ok = false;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(tmp, ec);
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  g_self = std::filesystem::canonical("/proc/self/exe").string();
  if (argc >= 3 && !std::strcmp(argv[1], "--child")) {
    g_report = 3;
    std::string what = argv[2];
    if (what == "connected" && argc >= 5) return ConnectedChild(argv[3], std::atoi(argv[4]));
    if (what == "large" && argc >= 5) return LargeChild(argv[3], std::atoi(argv[4]));
    return StartupChild(what);
  }
  return Parent(argc, argv);
}
