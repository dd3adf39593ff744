// The document's settings in the profile section "Settings": what loads, what is refused, what is saved back; and
// the end of a document that never connected.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/records/record_page.h"
#include "platform/sync/event.h"
#include "platform/sync/thread.h"
#include "platform/time/virtual_clock.h"

namespace {

// Gives each test an ini file of its own and points the document class at it. The profile is
// shared by the whole class through a static pointer, so it must be in place before the first
// document is built and until the last one has saved.
class DocSettingsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running side by side from writing to one file. Any
    // leftover with the same name is removed first, as the default values are only seen when the
    // keys are missing.
    path = ::testing::TempDir() + "vxa_doc_settings_" + std::to_string(getpid()) + ".ini";
    std::remove(path.c_str());
    profile.SetAppName("VXA");
    profile.UseIniFile(path.c_str());
    CAcdDoc::SetSettingsProfile(&profile);
  }
  void TearDown() override {
    // The static pointer would otherwise outlive the profile member it points to. The documents
    // are local to the test bodies, so they have saved their settings by now.
    CAcdDoc::SetSettingsProfile(nullptr);
    std::remove(path.c_str());
  }
  // Writes only the keys given; the rest keep their values, including those an earlier document
  // saved when it ended.
  void Put(std::map<std::string, std::string> values) {
    for (auto& [key, value] : values) profile.WriteProfileString("Settings", key.c_str(), value.c_str());
  }
  std::string Get(const char* key) { return profile.GetProfileString("Settings", key).str(); }
  double Days(const COleDateTimeSpan& span) { return (double)span; }

  std::string path;
  platform::AppProfile profile;
};

// The window ends at the moment of construction, so its end cannot lie before a time taken just
// ahead of it.
TEST_F(DocSettingsTest, MissingValuesGiveTheDefaults) {
  COleDateTime before = COleDateTime::GetCurrentTime();
  CAcdDoc doc;
  EXPECT_EQ(5000, doc.pollRate);
  EXPECT_EQ(0, doc.timeFrame);
  EXPECT_EQ(1, doc.showChartBar);
  EXPECT_DOUBLE_EQ(1.0, Days(doc.windowLength));
  EXPECT_GE(doc.endTime, before);
  // Dates are doubles counted in days, so the difference is compared with a tolerance; 1e-6 of a
  // day is about 0.09 seconds.
  EXPECT_NEAR(1.0, (double)(doc.endTime - doc.startTime), 1e-6);
}

// Refused text gives the default of 5000 and is not cut to a usable part or raised to the limit:
// "2.5" does not become 2, nor 999 become 1000. The largest int still loads, and one more is
// refused.
TEST_F(DocSettingsTest, PollRateLoadsOnlyFromPlainDigitsOfAtLeastOneSecond) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"2500", 2500}, {"1000", 1000},     {"2.5", 5000}, {"-1", 5000},          {" 5", 5000},
               {"", 5000},     {"5000 ", 5000},    {"999", 5000}, {"0", 5000},           {"99999999999", 5000},
               {"2147483648", 5000}, {"2147483647", 2147483647}, {"+2500", 5000}};
  for (const Case& c : cases) {
    // The document of the previous round has ended and saved its rate by now, so this write comes
    // last and decides what loads.
    Put({{"poll_rate", c.text}});
    CAcdDoc doc;
    EXPECT_EQ(c.expected, doc.pollRate) << "\"" << c.text << "\"";
  }
}

// Each document stands in its own block because it saves its settings when it ends; one still
// alive past the next Put would write its old frame over the new value.
TEST_F(DocSettingsTest, TimeFramesAndTheirWindows) {
  Put({{"time_frame", "1"}});
  {
    CAcdDoc doc;
    EXPECT_EQ(1, doc.timeFrame);
    EXPECT_DOUBLE_EQ(7.0, Days(doc.windowLength));
  }
  Put({{"time_frame", "2"}});
  {
    CAcdDoc doc;
    EXPECT_EQ(2, doc.timeFrame);
    EXPECT_DOUBLE_EQ(30.0, Days(doc.windowLength));
  }
  // 7 ends the load: the custom times and everything after are not read.
  Put({{"time_frame", "7"}, {"start_time", "1/2/2026 3:04:05 AM"}, {"end_time", "1/3/2026 3:04:05 AM"}});
  {
    CAcdDoc doc;
    EXPECT_EQ(0, doc.timeFrame);
    EXPECT_DOUBLE_EQ(1.0, Days(doc.windowLength));
    // Valid custom dates are stored, so a start time unlike them shows that the load stopped
    // before reaching them.
    EXPECT_NE(COleDateTime(2026, 1, 2, 3, 4, 5), doc.startTime);
  }
}

TEST_F(DocSettingsTest, CustomPeriodIsRestoredOnlyFromTwoDates) {
  Put({{"time_frame", "3"}, {"start_time", "1/2/2026 3:04:05 AM"}, {"end_time", "1/9/2026 10:00:00 PM"}});
  {
    CAcdDoc doc;
    EXPECT_EQ(3, doc.timeFrame);
    EXPECT_EQ(COleDateTime(2026, 1, 2, 3, 4, 5), doc.startTime);
    EXPECT_EQ(COleDateTime(2026, 1, 9, 22, 0, 0), doc.endTime);
  }
  // One missing, or one that is no date: the window of one day ending now stays.
  for (auto [start, end] : {std::pair{"1/2/2026 3:04:05 AM", ""}, std::pair{"yesterday", "1/9/2026 10:00:00 PM"},
                            std::pair{"1/2/2026 3:04:05 AM", "13/45/2026"}}) {
    // time_frame is still 3 from the first Put. The frame therefore stays custom even when its
    // dates are refused, and only the window falls back.
    Put({{"start_time", start}, {"end_time", end}});
    COleDateTime before = COleDateTime::GetCurrentTime();
    CAcdDoc doc;
    EXPECT_EQ(3, doc.timeFrame);
    EXPECT_EQ(COleDateTime::valid, doc.startTime.GetStatus()) << start << " / " << end;
    EXPECT_EQ(COleDateTime::valid, doc.endTime.GetStatus()) << start << " / " << end;
    EXPECT_GE(doc.endTime, before) << start << " / " << end;
  }
}

// The comparison is exact. Other text counts as off and does not bring back the default of 1,
// which holds only for a missing key.
TEST_F(DocSettingsTest, ChartBarsAreOnOnlyForLowerCaseTrue) {
  for (auto [text, expected] : {std::pair{"true", 1}, std::pair{"TRUE", 0}, std::pair{"false", 0},
                                std::pair{"True", 0}, std::pair{"yes", 0}}) {
    Put({{"show_chart_bar", text}});
    CAcdDoc doc;
    EXPECT_EQ(expected, doc.showChartBar) << text;
  }
}

TEST_F(DocSettingsTest, SettingsAreSavedBackAndReloaded) {
  {
    CAcdDoc doc;
    // Set directly on the member, without a setter that could save it, so the "false" read below
    // was written as the document ended.
    doc.showChartBar = 0;
    doc.SetPollRate(2500);
    // Choosing a custom period also switches the frame to 3; without that the two dates would not
    // be read on the next load.
    doc.SetCustomPeriod(COleDateTime(2025, 12, 1, 8, 0, 0), COleDateTime(2025, 12, 24, 18, 30, 0));
  }
  EXPECT_EQ("false", Get("show_chart_bar"));
  EXPECT_EQ("2500", Get("poll_rate"));
  EXPECT_EQ("3", Get("time_frame"));
  CAcdDoc doc;
  EXPECT_EQ(0, doc.showChartBar);
  EXPECT_EQ(2500, doc.pollRate);
  EXPECT_EQ(3, doc.timeFrame);
  EXPECT_EQ(COleDateTime(2025, 12, 1, 8, 0, 0), doc.startTime);
  EXPECT_EQ(COleDateTime(2025, 12, 24, 18, 30, 0), doc.endTime);
}

// While polling is parked, pollRate is -1 and the user's rate waits in ParkedPollRate. Saving the
// -1 would lose it, since the next load refuses that text and takes 5000.
TEST_F(DocSettingsTest, AParkedPollRateSavesTheUsersRate) {
  {
    CAcdDoc doc;
    doc.SetPollRate(3000);
    {
      // Both values change under the one lock, so that no other thread sees -1 together with an
      // outdated parked rate.
      CriticalSectionLock lock(&doc.WaitStateLock);
      CAcdDoc::ParkedPollRate = doc.pollRate.load();
      doc.pollRate = -1;
    }
    EXPECT_EQ(3000, doc.GetPollRate());
    // A new rate while parked is the one polling resumes with.
    doc.SetPollRate(4000);
    EXPECT_EQ(-1, doc.pollRate);
    EXPECT_EQ(4000, doc.GetPollRate());
  }
  EXPECT_EQ("4000", Get("poll_rate"));
}

TEST_F(DocSettingsTest, ADocumentThatNeverConnectedEndsAtOnce) {
  auto start = std::chrono::steady_clock::now();
  { CAcdDoc doc; }
  // A wait for a worker that never ran would last twenty poll intervals (100 s): far above this bound, however busy
  // the machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  // Settings are written on ending even without a connection, here as defaults into a file that
  // had none.
  EXPECT_EQ("5000", Get("poll_rate"));
  EXPECT_EQ("0", Get("time_frame"));
  EXPECT_EQ("true", Get("show_chart_bar"));
}

// UpdateNowEvent wakes the worker to fetch and ViewsDirtyEvent asks for a redraw. The steps share
// one document, and each starts from the tree, page and selection the last one left.
TEST_F(DocSettingsTest, SelectionAndPageChangesSetTheirEvents) {
  CAcdDoc doc;
  // A timeout of 0 tests the event without blocking.
  auto isSet = [](HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; };
  // Run between steps, as an event left set would make the next check pass on its own.
  auto clear = [&] {
    ResetEvent(doc.UpdateNowEvent);
    ResetEvent(doc.ViewsDirtyEvent);
  };
  // The first two lists share their first pair and differ in the second; the third starts with
  // another pair. On tree 1 only that first pair decides whether the worker wakes.
  std::vector<AcdNamePair> a = {{"", "G101"}, {"G101", "A2001"}};
  std::vector<AcdNamePair> b = {{"", "G101"}, {"G101", "A2002"}};
  std::vector<AcdNamePair> c = {{"", "A2001"}};

  // An empty list, a tree or a page that does not exist change nothing.
  doc.SetSelection({}, 1);
  doc.SetSelection(a, 2);
  doc.SetSelection(a, -1);
  doc.SetActiveGrid(3);
  EXPECT_FALSE(isSet(doc.ViewsDirtyEvent));
  EXPECT_FALSE(isSet(doc.UpdateNowEvent));
  EXPECT_EQ(0, doc.activeTree);
  EXPECT_EQ(0, doc.activeGrid);
  EXPECT_TRUE(doc.selection.empty());

  // Current status: the same tree only marks the views dirty; the other tree also wakes the worker.
  doc.SetSelection(a, 0);
  EXPECT_TRUE(isSet(doc.ViewsDirtyEvent));
  EXPECT_FALSE(isSet(doc.UpdateNowEvent));
  clear();
  doc.SetSelection(c, 1);
  EXPECT_TRUE(isSet(doc.UpdateNowEvent));
  EXPECT_EQ(1, doc.activeTree);
  clear();

  doc.SetActiveGrid(2);
  EXPECT_TRUE(isSet(doc.UpdateNowEvent));
  EXPECT_TRUE(isSet(doc.ViewsDirtyEvent));
  clear();
  // Choosing the page already shown needs no new data, so the worker is left alone.
  doc.SetActiveGrid(2);
  EXPECT_FALSE(isSet(doc.UpdateNowEvent));

  // Call statistics: a new first key wakes the worker, a change behind it does not.
  doc.SetSelection(a, 1);
  EXPECT_TRUE(isSet(doc.UpdateNowEvent));
  clear();
  doc.SetSelection(b, 1);
  EXPECT_FALSE(isSet(doc.UpdateNowEvent));
  EXPECT_TRUE(isSet(doc.ViewsDirtyEvent));
  // The new selection is stored although the worker was not woken for it.
  EXPECT_EQ(b, doc.selection);
}

}  // namespace

namespace {

TEST_F(DocSettingsTest, TheFrameworkCreatesTheDocumentByName) {
  // CreateObject hands back a plain CObject pointer owned by the caller, so the unique_ptr deletes
  // the document through its base class.
  std::unique_ptr<CObject> object(CRuntimeClass::CreateObject("CAcdDoc"));
  ASSERT_TRUE(object);
  // Has to hold before the cast below, which checks nothing at run time.
  ASSERT_TRUE(object->IsKindOf(RUNTIME_CLASS(CDocument)));
  CAcdDoc* doc = static_cast<CAcdDoc*>(object.get());
  EXPECT_EQ(5000, doc->pollRate);
  // Must work without a session: it sets the title and the stop event all the same.
  doc->Disconnect();
  EXPECT_EQ("no session", doc->GetTitle().str());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(doc->StopEvent, 0));
}

TEST_F(DocSettingsTest, RequestsBeforeConnectingAreIgnored) {
  CAcdDoc doc;
  AcdRequestRange range;
  // None of the codes may leave a page pending or park the poll rate, as there is no worker yet to
  // finish the request.
  for (int code = 20; code <= 24; ++code) doc.HandleDetailsRequest(code, &range);
  EXPECT_EQ(0, doc.detailsPending);
  EXPECT_EQ(5000, doc.pollRate);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(doc.DetailsTimerEvent, 0));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(doc.DetailsRequestEvent, 0));
  // Any value but 0 would do; it shows that IsFetchingRecords writes its answer.
  BYTE fetching = 7;
  doc.IsFetchingRecords(&fetching);
  EXPECT_EQ(0, fetching);
}

TEST_F(DocSettingsTest, AWaiterThatHearsNothingGivesThePageUpAfterItsLimit) {
  platform::EnableVirtualClock(1000);
  // Switches back to the real clock even when an ASSERT leaves the test early. Declared before the
  // document, it is destroyed after it, so the document ends while the virtual clock still runs.
  struct ClockOff {
    ~ClockOff() { platform::DisableVirtualClock(); }
  } clockOff;
  CAcdDoc doc;
  // Reads both values under one lock, so the pair belongs to a single moment.
  auto state = [&doc] {
    CriticalSectionLock lock(&doc.WaitStateLock);
    return std::pair<int, BYTE>(doc.pollRate, doc.detailsPending);
  };
  // A page is pending and polling parked at 3000 ms; nobody sets DetailsTimerEvent.
  {
    CriticalSectionLock lock(&doc.WaitStateLock);
    CAcdDoc::ParkedPollRate = 3000;
    doc.pollRate = -1;
    doc.detailsPending = 1;
    // The event is set while no request is pending, so without this reset the waiter would be
    // released at once and the limit never tested.
    ResetEvent(doc.DetailsTimerEvent);
  }
  HANDLE waiter = CreateThread(nullptr, 0, CAcdDoc::DetailsWaiterThreadProc, &doc, 0, nullptr);
  ASSERT_NE(nullptr, waiter);
  // The thread has read its start on the virtual clock once it waits for the event.
  auto timer = platform::LookupHandleAs<platform::Waitable>(doc.DetailsTimerEvent);
  ASSERT_TRUE(timer);
  // Bounded by the real clock, because the virtual one stands still. Advancing before the thread
  // has read its start would push the limit back by that amount.
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       timer->WaiterCount() < 1 && std::chrono::steady_clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(1u, timer->WaiterCount());

  platform::AdvanceVirtualClock(19000);
  // 19 virtual seconds are still within the limit. The 500 real milliseconds give a waiter that
  // ends too early time to show it.
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(waiter, 500));
  EXPECT_EQ(std::make_pair(-1, (BYTE)1), state());
  // Past the limit it gives the page up: polling resumes at the parked rate and nothing is pending.
  for (int i = 0; i < 30 && WaitForSingleObject(waiter, 300) == WAIT_TIMEOUT; ++i) platform::AdvanceVirtualClock(1000);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(waiter, 0));
  CloseHandle(waiter);
  EXPECT_EQ(std::make_pair(3000, (BYTE)0), state());
  // Giving up does not also send the request.
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(doc.DetailsRequestEvent, 0));
}

// Only a parked rate is replaced, and never by less than 1000: 500 and -1 both come back as 1000.
// The pending mark is gone in each case.
TEST_F(DocSettingsTest, ResumePollingRestoresAParkedRateOfAtLeastOneSecond) {
  CAcdDoc doc;
  struct Case {
    int parked;
    int rate;
    BYTE pending;
    int expected;
  } cases[] = {{500, -1, 1, 1000}, {5000, -1, 1, 5000}, {-1, -1, 1, 1000},
               // Not parked: the rate stays, so no rate of 0 or -1 comes back.
               {0, 3000, 1, 3000},
               // Nothing pending: nothing changes.
               {5000, -1, 0, -1}};
  for (const Case& c : cases) {
    {
      // The static and the two members are set together under the lock that guards them, which is
      // released before ResumePolling runs.
      CriticalSectionLock lock(&doc.WaitStateLock);
      CAcdDoc::ParkedPollRate = c.parked;
      doc.pollRate = c.rate;
      doc.detailsPending = c.pending;
    }
    doc.ResumePolling();
    EXPECT_EQ(c.expected, doc.pollRate) << c.parked << " " << c.rate;
    EXPECT_EQ(0, doc.detailsPending);
  }
  // The last case leaves the rate at -1; the document should end with a running rate, not a parked
  // one.
  doc.pollRate = 5000;
}

}  // namespace
