// Connects the document to a running server for a while, with headless views that take the data as the
// application's do, and reports the grid updates, the grid cells that changed and the tree re-reads. With the demo:
//   scripts/demo start
//   build/debug/acdclient/engine/tools/acd_doc_watch $PWD/build/demo/server.info 30 1000
// (an absolute path: the log makes the program's folder the current one).
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/engine/tools/server_info.h"
#include "platform/backend/headless.h"
#include "platform/sync/event.h"
#include "platform/time/tick_count.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

struct View {
  bool tree = false;
  HANDLE event = nullptr;
  HWND hwnd = nullptr;
  int data = 0;
  int changedCells = 0;
  std::vector<AcdNamePair> rows;
  std::vector<std::vector<AcdNamePair>> reads;
};

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ACD_REFRESH) return DefWindowProc(hwnd, message, wParam, lParam);
  // main sets this pointer only after CreateWindowEx returns. The messages of the creation itself
  // never get here, as they have gone to DefWindowProc above.
  auto* view = reinterpret_cast<View*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  if (!view->event) {
    // The frame: status texts.
    AcdTakeStatusText(wParam, lParam);
    return 0;
  }
  if (wParam == ACD_REFRESH_DATA && lParam) {
    view->data++;
    if (view->tree) {
      // Copied, since main uses the rows long after this message has been answered.
      view->rows = *reinterpret_cast<std::vector<AcdNamePair>*>(lParam);
      view->reads.push_back(view->rows);
    } else {
      // Adds up over the updates: a cell that is marked changed in three updates counts three
      // times.
      for (const AcdGridRow& row : reinterpret_cast<AcdGridResult*>(lParam)->rows)
        for (const AcdGridCell& cell : row.cells) view->changedCells += cell.changed;
    }
  }
  // Acknowledges the refresh, also one that carried no data, so that a thread waiting for this
  // view can go on.
  SetEvent(view->event);
  return 0;
}

// Every item of the groups tree as a selection key: groups alone, agents within their group.
std::vector<AcdNamePair> SelectAll(const std::vector<AcdNamePair>& rows) {
  std::vector<AcdNamePair> keys;
  // A row with an empty second part is a group: ("10", "") becomes ("", "G10"), while the agent
  // row ("10", "7") becomes ("G10", "A7").
  for (const AcdNamePair& row : rows)
    keys.push_back(row.second.IsEmpty() ? AcdNamePair("", "G" + row.first)
                                        : AcdNamePair("G" + row.first, "A" + row.second));
  return keys;
}

}  // namespace

// Exit status: 2 for a missing argument or an unusable server file, 1 when the session, the first
// update or changing figures fail to come, 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: acd_doc_watch SERVER_INFO [SECONDS] [POLL_MS]\n");
    return 2;
  }
  TestServer server;
  if (!ReadServerInfo(argv[1], &server)) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 2;
  }
  // atoi makes 0 of text that is no number; with 0 seconds the watch loop below does not run at
  // all.
  int seconds = argc > 2 ? atoi(argv[2]) : 30;
  int pollMs = argc > 3 ? atoi(argv[3]) : 1000;
  // Has to come before Connect, which is given no port and so depends on the library's default.
  UseServerDefaults(server);
  platform::UseHeadlessBackend();
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewProc;
  wc.lpszClassName = "AcdWatchView";
  RegisterClass(&wc);

  // Settings of a profile of its own, so that the user's stay as they are.
  std::string iniPath = "/tmp/acd_doc_watch_" + std::to_string(getpid()) + ".ini";
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.UseIniFile(iniPath.c_str());
  CAcdDoc::SetSettingsProfile(&profile);

  View frame, trees[2], hosts[3];
  trees[0].tree = trees[1].tree = true;
  for (View* view : {&frame, &trees[0], &trees[1], &hosts[0], &hosts[1], &hosts[2]}) {
    view->hwnd = CreateWindowEx(0, "AcdWatchView", "view", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr,
                                nullptr, nullptr);
    SetWindowLongPtr(view->hwnd, GWLP_USERDATA, (LONG_PTR)view);
    if (view != &frame) view->event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  }

  int result = 1;
  {
    // The block destroys the document before the profile is detached and its file removed; the
    // views, declared outside, outlive it.
    CAcdDoc doc;
    doc.mainWnd = frame.hwnd;
    for (int i = 0; i < 2; ++i) doc.RegisterTreeView(trees[i].hwnd, trees[i].event, i);
    for (int i = 0; i < 3; ++i) doc.RegisterHostView(hosts[i].hwnd, hosts[i].event, i);
    // The numeric address makes the library use TCP; with "localhost" it would take the Unix
    // socket.
    if (!doc.connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) {
      fprintf(stderr, "connect failed: %s\n", (LPCTSTR)doc.connection->GetError());
      return 1;
    }
    doc.CreateQueries(doc.connection);
    CString names[10];
    int count = doc.servListQuery->FetchServerNames(names);
    if (count < 1) {
      fprintf(stderr, "no ACD server in the database\n");
      return 1;
    }
    doc.SetServerName(names[0]);
    doc.SetPollRate(pollMs);
    doc.StartWorker();
    // The views get their data only while this thread pumps messages, so a plain sleep would never
    // see the first tree. Its rows are needed for the selection below.
    if (!platform::headless::PumpUntil([&] { return doc.IsRunning() && trees[0].data > 0; }, 60000)) {
      fprintf(stderr, "no initial update\n");
      return 1;
    }
    doc.SetSelection(SelectAll(trees[0].rows), 0);
    int passesBefore = hosts[0].data;
    size_t readsBefore = trees[0].reads.size();
    // The signed difference keeps the loop right when the tick count wraps: with end at 0x10 and
    // the clock at 0xFFFFFFF0 it is 32, so 32 ms remain. This holds for spans below 2^31 ms, about
    // 24 days.
    DWORD end = GetTickCount() + seconds * 1000;
    while ((LONG)(end - GetTickCount()) > 0) {
      // Several re-reads within one slice of 100 ms lead to a single new selection, made from the
      // latest rows.
      size_t reads = trees[0].reads.size();
      platform::headless::PumpFor(100);
      // A re-read tree gets the new membership selected.
      if (trees[0].reads.size() != reads) doc.SetSelection(SelectAll(trees[0].rows), 0);
    }
    int passes = hosts[0].data - passesBefore;
    int rereads = (int)(trees[0].reads.size() - readsBefore);
    int membershipChanges = 0;
    // Index i - 1 is valid because the wait above ended with at least one read. With readsBefore 1
    // and the reads A, A, B, A there are 3 re-reads and 2 membership changes.
    for (size_t i = readsBefore; i < trees[0].reads.size(); ++i)
      membershipChanges += !(trees[0].reads[i] == trees[0].reads[i - 1]);
    printf("server %s: %d s at %d ms: %d grid updates, %d changed cells, %d tree re-reads (%d with another "
           "membership)\n",
           (LPCTSTR)names[0], seconds, pollMs, passes, hosts[0].changedCells, rereads, membershipChanges);
    result = passes > 0 && hosts[0].changedCells > 0 ? 0 : 1;
    // The report goes out before the shutdown, which may take up to 10 seconds more.
    fflush(stdout);
    doc.Disconnect();
    doc.WaitForWorker(10000);
  }
  // The last status texts.
  platform::headless::PumpUntilIdle();
  // The profile is a local of main, so the document class must not keep its address.
  CAcdDoc::SetSettingsProfile(nullptr);
  std::remove(iniPath.c_str());
  return result;
}
