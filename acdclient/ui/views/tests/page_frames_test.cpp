// What a user sees after each change, frame by frame: every present of the main window is read back from the
// screen, and each shows either the new answer (or, on a page shown again, its figures of the same choice from the
// pass before) or the page saying it is reading, never figures of the choice before. VXA_FRAME_CHANGES sets how many
// changes of each kind are made (2 by default; 20 by hand, under load).
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "acdclient/ui/views/tests/app_views_fixture.h"
#include "platform/backend/headless.h"
#include "platform/framework/bars/status_bar.h"

using namespace vxatest;

namespace {

using Pixels = std::vector<uint32_t>;

// The colours that only rows of figures paint: the value cells of a top-level, child and totals row, their bars,
// and the records' rows.
const std::set<uint32_t> kFigureColours = {0xC8D2C8, 0xDCE6DC, 0xB4C8B4, 0x6496B4, 0x78C8C8};

// One frame as presented: the tab window (strip and page) read from the screen, and the status bar's period pane:
// its text and width as they stand when the frame is shown (no window then waits to be painted: they are drawn).
struct Shot {
  Pixels tabs;
  std::string period;
  int periodWidth = 0;
  bool operator==(const Shot& o) const { return tabs == o.tabs && period == o.period; }
};

// The start and end of a period text ("Start time:...   End time:..."); false for another text.
bool PeriodTimes(const std::string& text, COleDateTime* start, COleDateTime* end) {
  const size_t at = text.find("   End time:");
  if (text.rfind("Start time:", 0) != 0 || at == std::string::npos) return false;
  return start->ParseDateTime(text.substr(11, at - 11).c_str()) && end->ParseDateTime(text.substr(at + 12).c_str());
}

class PageFramesTest : public AppViewsTest {
protected:
  // Where things lie, in the client coordinates of the tab window and of the status bar.
  struct Layout {
    int tabsWidth = 0;
    RECT tabs{}, strip{}, page{}, header{}, names{}, figures{}, reading{}, records{}, caption{};
  };

  Shot Take() {
    Shot s;
    s.tabs = platform::headless::PresentedPixels(tabs->m_hWnd, ClientOf(tabs));
    const int index = Status().CommandToIndex(ID_INDICATOR_TIME_WINDOW);
    CRect pane;
    Status().GetItemRect(index, &pane);
    s.period = (LPCTSTR)Status().GetPaneText(index);
    s.periodWidth = pane.Width();
    return s;
  }
  // Every frame of the main window goes to onFrame (none: the screen is still kept).
  void Watch(std::function<void()> onFrame) {
    platform::headless::RecordPresented(Frame()->m_hWnd, [onFrame](HWND, const std::vector<RECT>&) {
      if (onFrame) onFrame();
    });
  }
  static RECT ClientOf(CWnd* wnd) {
    CRect r;
    wnd->GetClientRect(&r);
    return r;
  }
  CStatusBar& Status() { return Frame()->m_wndStatusBar; }
  // A window's client rectangle in another's client coordinates.
  static RECT In(CWnd* wnd, const RECT& part, CWnd* of) {
    CRect r(part);
    ::MapWindowPoints(wnd->m_hWnd, of->m_hWnd, (LPPOINT)&r, 2);
    return r;
  }
  Layout LayoutOf(int page) {
    Layout l;
    l.tabs = ClientOf(tabs);
    l.tabsWidth = l.tabs.right;
    CWnd* strip = tabs->GetTabWnd().Get3DTabControl();
    l.strip = In(strip, ClientOf(strip), tabs);
    l.page = In(Host(page), ClientOf(Host(page)), tabs);
    CAcdGridView* grid = Grid(page);
    const RECT gridClient = ClientOf(grid);
    const ROWCOL firstData = grid->GetFirstDataRow();
    CRect head = grid->CalcRectFromRowCol(firstData - 1, 0);
    RECT header{0, 0, gridClient.right, head.bottom};
    l.header = In(grid, header, tabs);
    const LONG namesRight = grid->CalcRectFromRowCol(firstData - 1, CAcdGridView::BlockColumn(0)).left;
    l.names = In(grid, RECT{0, head.bottom, namesRight, gridClient.bottom}, tabs);
    RECT figures{0, head.bottom, gridClient.right, gridClient.bottom};
    l.figures = In(grid, figures, tabs);
    RECT reading{0, head.bottom, gridClient.right, std::min<LONG>(gridClient.bottom, head.bottom + 2 * head.Height())};
    l.reading = In(grid, reading, tabs);
    if (page == 2) {
      CAcdCallStatsDetailsView* records = Records();
      const RECT recordsClient = ClientOf(records);
      CRect titles = records->CalcRectFromRowCol(2, 0);
      CRect caption = records->CalcRectFromRowCol(0, 0);
      l.caption = In(records, RECT{0, caption.top, recordsClient.right, titles.top}, tabs);
      l.records = In(records, RECT{0, titles.bottom, recordsClient.right, recordsClient.bottom}, tabs);
    }
    return l;
  }

  // A rectangle within an image of that width.
  static RECT Clip(const Pixels& a, int width, RECT r) {
    const LONG height = width ? (LONG)(a.size() / width) : 0;
    r.left = std::max<LONG>(r.left, 0), r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, width), r.bottom = std::min<LONG>(r.bottom, height);
    return r;
  }
  static bool Same(const Pixels& a, const Pixels& b, int width, RECT r) {
    if (a.empty() || a.size() != b.size()) return false;
    r = Clip(a, width, r);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (a[(size_t)y * width + x] != b[(size_t)y * width + x]) return false;
    return true;
  }
  static int Count(const Pixels& a, int width, RECT r, const std::function<bool(uint32_t)>& which) {
    r = Clip(a, width, r);
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += which(a[(size_t)y * width + x]);
    return n;
  }
  // From the first to the last column of an area that holds a dark pixel: the width of its text.
  static int InkWidth(const Pixels& a, int width, RECT r) {
    r = Clip(a, width, r);
    int first = -1, last = -1;
    for (int x = r.left; x < r.right; ++x)
      if (Count(a, width, RECT{x, r.top, x + 1, r.bottom}, Dark)) {
        if (first < 0) first = x;
        last = x;
      }
    return first < 0 ? 0 : last - first + 1;
  }
  static bool Dark(uint32_t p) { return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 200; }
  // A period of the read that settled at `answer`: its own, or an earlier pass's of the same length that ended
  // since the change.
  static bool OfRead(const std::string& period, const std::string& answer, const COleDateTime& since) {
    COleDateTime start, end, answerStart, answerEnd;
    if (period == answer) return true;
    if (!PeriodTimes(period, &start, &end) || !PeriodTimes(answer, &answerStart, &answerEnd)) return false;
    return end - start == answerEnd - answerStart && end <= answerEnd && end >= since;
  }
  static void Save(const Pixels& a, int width, const std::string& name) {
    const int height = (int)(a.size() / width);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) reinterpret_cast<uint32_t*>(data + (size_t)y * stride)[x] = a[(size_t)y * width + x];
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, SnapshotPath(name.c_str()).c_str());
    cairo_surface_destroy(s);
  }

  // The change's pass has run and its answer stands: no wake pending, the worker waits, the page reads no more, and
  // no frame came for a while.
  bool Settle(const size_t& frames) {
    size_t seen = frames;
    auto quietSince = std::chrono::steady_clock::now();
    return WaitFor([&] {
      if (frames != seen) {
        seen = frames;
        quietSince = std::chrono::steady_clock::now();
      }
      const int page = doc->activeGrid;
      const bool done = WaitForSingleObject(doc->UpdateNowEvent, 0) == WAIT_TIMEOUT && doc->workerWaiting == 1 &&
                        WaitForSingleObject(doc->ViewsDirtyEvent, 0) == WAIT_TIMEOUT && !Host(page)->IsReading() &&
                        !Grid(page)->IsFilling();
      return done && std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(500);
    }, 60000);
  }

  // Makes the change and checks every frame presented until its answer stands. sameRead: the change keeps the
  // server, period and session, so the period pane may keep the times it showed.
  void Check(const std::string& what, const std::function<void()>& change, bool sameRead) {
    SCOPED_TRACE(what);
    std::vector<Shot> shots;
    size_t frames = 0;
    Watch([&] {
      ++frames;
      Shot s = Take();
      if (shots.empty() || !(shots.back() == s)) shots.push_back(std::move(s));
    });
    const Shot before = Take();
    // A second's slack: the period's times are whole seconds.
    const COleDateTime changed = COleDateTime::GetCurrentTime() - COleDateTimeSpan(0, 0, 0, 1);
    change();
    const bool settled = Settle(frames);
    Watch(nullptr);
    ASSERT_TRUE(settled) << "the answer did not come";
    const int page = doc->activeGrid;
    const Shot final = Take();
    const Layout l = LayoutOf(page);
    const int w = l.tabsWidth;
    const RECT pageArea = l.page;
    for (size_t k = 0; k < shots.size(); ++k) {
      const Shot& s = shots[k];
      auto fail = [&](const char* why) {
        Save(s.tabs, w, "frames_" + what + "_frame.png");
        Save(final.tabs, w, "frames_" + what + "_answer.png");
        ADD_FAILURE() << "frame " << k << " of " << shots.size() << ": " << why << " (see frames_" << what
                      << "_frame.png; period \"" << s.period << "\", its answer's \"" << final.period << "\")";
      };
      if (!Same(s.tabs, final.tabs, w, l.strip)) return fail("the tabs are not the new page's");
      // The answer, or (a page's figures that an earlier pass of the same read left, shown until its own pass's
      // come) its rows with other times; its records with it.
      const bool answer = Same(s.tabs, final.tabs, w, pageArea);
      const bool sameRows =
          Same(s.tabs, final.tabs, w, l.header) && Same(s.tabs, final.tabs, w, l.names) &&
          (page != 2 || (Same(s.tabs, final.tabs, w, l.caption) && Same(s.tabs, final.tabs, w, l.records)));
      // A page of many rows is written in slices: rows written are the answer's, the others not yet written. The
      // first slice holds the top rows, so a page that still says it is reading there is not one being written (an
      // answer of empty figures and no records would otherwise pass for it).
      const auto figure = [](uint32_t p) { return kFigureColours.count(p) != 0; };
      bool partial = Same(s.tabs, final.tabs, w, l.header) && Same(s.tabs, final.tabs, w, l.reading) &&
                     (page != 2 || (Same(s.tabs, final.tabs, w, l.caption) && Same(s.tabs, final.tabs, w, l.records)));
      for (LONG y = l.figures.top; partial && y < l.figures.bottom; ++y) {
        const RECT line{l.figures.left, y, l.figures.right, y + 1};
        partial = Same(s.tabs, final.tabs, w, line) || !Count(s.tabs, w, line, figure);
      }
      // The period pane goes with what the page shows: a period of its read.
      if (answer || sameRows || partial) {
        if (!OfRead(s.period, final.period, sameRead ? COleDateTime() : changed))
          return fail("the period is not the figures' own");
        continue;
      }
      // Otherwise the page is reading: its titles, no row of figures, no records and their plain caption, a line
      // saying so; the period pane keeps its room, empty or (the same read) as it was.
      if (!Same(s.tabs, final.tabs, w, l.header)) return fail("the titles are not the page's");
      if (Count(s.tabs, w, l.figures, figure)) return fail("figures of another answer");
      if (!Count(s.tabs, w, l.reading, Dark)) return fail("a blank page that does not say it is reading");
      if (page == 2) {
        if (Count(s.tabs, w, l.records, figure)) return fail("records of another answer");
        if (InkWidth(s.tabs, w, l.caption) != plainCaptionInk) return fail("a records count of another answer");
      }
      if (!s.period.empty() && !(sameRead && s.period == before.period)) return fail("the period of another answer");
      if (s.periodWidth < before.periodWidth) return fail("the period pane gave up its room");
    }
  }

  // The width of the records' caption without a count, as a page that waits shows it.
  int plainCaptionInk = 0;
};

int ChangesOfEachKind() {
  const char* n = std::getenv("VXA_FRAME_CHANGES");
  return n && std::atoi(n) > 0 ? std::atoi(n) : 2;
}

}  // namespace

TEST_F(PageFramesTest, EveryFrameShowsTheNewAnswerOrThatThePageIsReading) {
  // The demo's two servers, whose figures differ (the server list shows ten servers at most: no test adds one).
  const char* servers[2] = {"ACD-Main", "ACD-Branch"};
  const int n = ChangesOfEachKind();
  Watch(nullptr);
  ClickTab(2);
  PumpApp();
  plainCaptionInk = InkWidth(Take().tabs, LayoutOf(2).tabsWidth, LayoutOf(2).caption);
  ASSERT_GT(plainCaptionInk, 0);
  doc->SetTimeFrame(0);
  // No poll of its own: each answer comes from the pass its change wakes.
  Connect(servers[0], 600000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  ClickItem(groups, root);
  ASSERT_TRUE(WaitFor([&] { return Records()->GetCaption().Find("records )") > 0; }));
  // The server item of a tree, or its first or second item.
  auto clickItem = [&](CAcdTreeView* tree, int which) {
    return [this, tree, which] {
      HTREEITEM item = tree->GetChildItem(TVI_ROOT);
      ASSERT_TRUE(item);
      if (which > 0) item = tree->GetChildItem(item);
      if (which > 1 && item) item = tree->GetNextSiblingItem(item);
      ASSERT_TRUE(item);
      ClickItem(tree, item);
    };
  };
  for (int i = 0; i < n; ++i) {
    Check("server", [&] { ChooseServer(servers[(i + 1) % 2]); }, false);
    // A new server's tree: the server item on it.
    Check("server item", clickItem(groups, 0), true);
  }
  for (int i = 0; i < n; ++i) Check("group", clickItem(groups, 1 + i % 2), true);
  // The agents: the other bar, then one agent and another.
  RECT label = bar->GetBar(1)->GetLabelRect();
  Check("agents tree", [&] { platform::headless::Click(bar->m_hWnd, CRect(label).CenterPoint()); }, true);
  ASSERT_TRUE(WaitFor([&] { return doc->activeTree == 1 && agents->GetChildItem(TVI_ROOT); }));
  for (int i = 0; i < n; ++i) Check("agent", clickItem(agents, 1 + i % 2), true);
  for (int i = 0; i < 3 * n; ++i) Check("page", [&] { ClickTab(i % 3); }, true);
  const UINT frames[3] = {ID_TIMEFRAME_WEEKLY, ID_TIMEFRAME_MONTHLY, ID_TIMEFRAME_DAILY};
  for (int i = 0; i < 3 * n; ++i) Check("timeframe", [&] { Frame()->SendMessage(WM_COMMAND, frames[i % 3]); }, false);
  for (int i = 0; i < n; ++i) {
    Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
    ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }));
    PumpApp();
    Check("reconnect", [&] { Connect(servers[i % 2], 600000); }, false);
  }
}
