// The detailed-records cache without a database: records are handed to it as a run would.
#include <gtest/gtest.h>

#include <thread>

#include "acdclient/engine/records/record_cache.h"

namespace {

struct Indexes {
  int first, second, third;
  friend bool operator==(const Indexes& a, const Indexes& b) {
    return a.first == b.first && a.second == b.second && a.third == b.third;
  }
};

std::ostream& operator<<(std::ostream& os, const Indexes& i) {
  return os << "{" << i.first << "," << i.second << "," << i.third << "}";
}

AcdPageRing RingAt(Indexes at) {
  AcdPageRing ring;
  ring.first = at.first;
  ring.second = at.second;
  ring.third = at.third;
  return ring;
}

Indexes IndexesOf(const AcdPageRing& ring) { return {ring.first, ring.second, ring.third}; }

AcdGridRow RecordRow(UINT id) {
  AcdGridRow row;
  row.second = "101";
  AcdGridCell cell;
  cell.text.Format("%u", id);
  cell.record.number = (int)id;
  row.cells.push_back(cell);
  return row;
}

// One run of the worker: the order is taken, the records with IDs [low, high] arrive (highest first when
// descending), then the total.
AcdRecordOrder Deliver(AcdRecordCache& cache, UINT low, UINT high, long total) {
  AcdRecordOrder order = cache.BeginRun();
  int count = 0;
  for (UINT id = high; high != 0 && id >= low; id--, count++) cache.AddIncoming(order, id, RecordRow(id));
  cache.SetTotal(order, total, count);
  cache.EndRun();
  return order;
}

// The IDs of the page's rows, which must be in ascending order.
std::pair<UINT, UINT> PageSpan(const AcdRecordPage& page) {
  if (page.rows.empty()) return {0, 0};
  return {(UINT)page.rows.front().cells[0].record.number, (UINT)page.rows.back().cells[0].record.number};
}

bool Ascending(const AcdRecordPage& page) {
  for (size_t i = 1; i < page.rows.size(); i++)
    if (page.rows[i - 1].cells[0].record.number >= page.rows[i].cells[0].record.number) return false;
  return true;
}

// A cache that shows the newest page of a list of 1000 records with IDs 1 to 1000.
void ShowNewest(AcdRecordCache& cache) {
  AcdDetailsKey key;
  key.group = "G101";
  cache.SetKey(key);
  ASSERT_EQ(cache.BeginRun().requestState, 1);
  Deliver(cache, 911, 1000, 1000);
}

}  // namespace

TEST(RecordCacheRing, TurnsInBothDirections) {
  struct Case {
    Indexes from;
    int direction;
    Indexes to;
  } cases[] = {
      {{1, 0, 1}, 1, {2, 0, 2}},  // second 0, third 1
      {{2, 1, 2}, 1, {0, 1, 2}},  // second 1, third 2
      {{1, 1, 1}, 1, {1, 2, 1}},  // the second index advances
      {{0, 0, 0}, 1, {0, 1, 0}},
      {{2, 2, 1}, 1, {2, 0, 1}},  // second 2, third not 0: wraps
      {{0, 2, 0}, 1, {1, 2, 0}},  // second 2, third 0
      {{1, 2, 1}, 0, {0, 2, 1}},  // second 2, third 1
      {{0, 1, 0}, 0, {2, 1, 0}},  // second 1, third 0
      {{1, 1, 1}, 0, {1, 0, 1}},  // the second index falls
      {{2, 2, 2}, 0, {2, 1, 2}},
      {{1, 0, 1}, 0, {0, 2, 1}},  // second 0, third not 2: wraps
      {{0, 0, 2}, 0, {1, 0, 2}},  // second 0, third 2
  };
  for (const Case& c : cases) {
    AcdPageRing ring = RingAt(c.from);
    ring.Turn(c.direction);
    EXPECT_EQ(IndexesOf(ring), c.to) << "from " << c.from << " direction " << c.direction;
  }
}

TEST(RecordCacheRing, MovesTheThirdIndex) {
  struct Case {
    Indexes from;
    int direction;
    int third;
  } cases[] = {
      {{0, 1, 0}, 1, 1}, {{0, 1, 1}, 1, 2}, {{0, 1, 2}, 1, 0}, {{0, 0, 2}, 1, 2},
      {{0, 1, 2}, 0, 1}, {{0, 1, 1}, 0, 0}, {{0, 1, 0}, 0, 2},
  };
  for (const Case& c : cases) {
    AcdPageRing ring = RingAt(c.from);
    ring.MoveThird(c.direction);
    EXPECT_EQ(ring.third, c.third) << "from " << c.from << " direction " << c.direction;
    EXPECT_EQ(ring.second, c.from.second);
  }
}

TEST(RecordCacheRing, LaysIncomingRecordsHighestFirst) {
  struct Case {
    UINT count;
    Indexes indexes;           // after laying
    std::pair<UINT, UINT> spans[3];  // {lowest, highest} ID per page, {0, 0} for an empty page
  } cases[] = {
      // Up to 90 replace the second index's page (1 here); the others stay.
      {50, {1, 1, 1}, {{0, 0}, {1, 50}, {0, 0}}},
      {90, {1, 1, 1}, {{0, 0}, {1, 90}, {0, 0}}},
      // 150: the 90 highest to page 1, the other 60 to page 2.
      {150, {2, 2, 1}, {{0, 0}, {61, 150}, {1, 60}}},
      {270, {2, 2, 1}, {{181, 270}, {91, 180}, {1, 90}}},
      // Beyond 270 the lowest are dropped.
      {300, {2, 2, 1}, {{211, 300}, {121, 210}, {31, 120}}},
  };
  for (const Case& c : cases) {
    AcdPageRing ring;
    ring.Reset();
    ring.pages[0].emplace(5000, RecordRow(5000));
    for (UINT id = 1; id <= c.count; id++) ring.incoming.emplace(id, RecordRow(id));
    ring.Lay();
    EXPECT_EQ(ring.busy, 0);
    EXPECT_TRUE(ring.incoming.empty());
    EXPECT_EQ(IndexesOf(ring), c.indexes) << c.count;
    for (int p = 0; p < 3; p++) {
      std::pair<UINT, UINT> span{0, 0};
      if (!ring.pages[p].empty()) span = {ring.pages[p].begin()->first, ring.pages[p].rbegin()->first};
      if (c.count <= 90 && p == 0) {
        EXPECT_EQ(span, std::make_pair(5000u, 5000u)) << "page 0 kept";
      } else {
        EXPECT_EQ(span, c.spans[p]) << c.count << " records, page " << p;
      }
    }
  }
  AcdPageRing none;
  none.busy = 0;
  none.Lay();
  EXPECT_EQ(none.busy, 1) << "a run without records leaves the ring busy";
}

TEST(RecordCacheJump, WindowsAroundThePlace) {
  struct Case {
    UINT total;
    int last;
    UINT firstRow;
    int rowCount;
  } cases[] = {
      // In the middle: the place's record (row 499 from the oldest) 90 records below the window's newest. The
      // window once began one row newer than the place, so that the place's own record was never read.
      {1000, 500, 320, 270},
      {1000, 30, 730, 270},   // near the newest end: the newest three pages
      {1000, 960, 0, 270},    // near the oldest end: the oldest three pages
      {1000, 0, 730, 270},
      {1000, 1000, 0, 270},
      {100, 50, 0, 270},      // a short list: all of it
      {1000, 1200, 0, 270},   // beyond the oldest end
  };
  for (const Case& c : cases) {
    UINT first = 99;
    int count = 99;
    AcdRecordCache::JumpWindow(c.total, c.last, &first, &count);
    EXPECT_EQ(first, c.firstRow) << c.total << " at " << c.last;
    EXPECT_EQ(count, c.rowCount) << c.total << " at " << c.last;
  }
}

TEST(RecordCache, NewestPageAndStepsOlderAndNewer) {
  AcdRecordCache cache;
  ShowNewest(cache);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.rows.size(), 90u);
  EXPECT_TRUE(Ascending(page));
  EXPECT_EQ(PageSpan(page), std::make_pair(911u, 1000u));
  EXPECT_EQ(page.total, 1000u);
  EXPECT_EQ(page.busy, 0);
  EXPECT_EQ(page.keyChanged, 1);
  EXPECT_EQ(cache.GetRequestState(), 1) << "the newest page is read again at every pass";

  // Each step older fetches the 90 records before the oldest one held; a step newer those after the newest.
  struct Step {
    DWORD position, direction;
    UINT anchor;
    BYTE edge;
    std::pair<UINT, UINT> fetch;  // IDs the run reads
    std::pair<UINT, UINT> shown;  // IDs of the page afterwards
    Indexes ring;
  } steps[] = {
      {90, 1, 911, 0, {821, 910}, {821, 1000}, {1, 2, 1}},
      // The first and second index part from the third: the third index moves with the step.
      {180, 1, 821, 1, {731, 820}, {731, 1000}, {2, 0, 2}},
      {270, 1, 731, 1, {641, 730}, {641, 910}, {0, 1, 0}},
      {180, 0, 910, 1, {911, 1000}, {731, 1000}, {2, 1, 2}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step to " << s.position);
    cache.RequestPlace(AcdRequestRange(s.position, 90, s.direction));
    EXPECT_EQ(cache.NeedsFetch(), 1);
    EXPECT_EQ(cache.IsBusy(), 1);
    EXPECT_EQ(cache.IsPagePending(), 0);
    EXPECT_EQ(cache.GetPosition().edge, s.edge);
    EXPECT_EQ(IndexesOf(cache.GetRing()), s.ring);
    AcdRecordOrder order = cache.BeginRun();
    EXPECT_EQ(order.requestState, 3);
    EXPECT_EQ(order.jump, 0);
    EXPECT_EQ(order.direction, (int)s.direction);
    EXPECT_EQ(order.anchor, s.anchor);
    Deliver(cache, s.fetch.first, s.fetch.second, 1000);
    EXPECT_EQ(cache.IsBusy(), 0);
    EXPECT_EQ(cache.GetRequestState(), 0) << "a step is read once";
    cache.BuildPage(&page);
    EXPECT_TRUE(Ascending(page));
    EXPECT_EQ(page.rows.size(), (size_t)(s.shown.second - s.shown.first + 1));
    EXPECT_EQ(PageSpan(page), s.shown);
    // ID n is the (1000 - n)th record from the newest: the page knows the place of its newest record.
    EXPECT_EQ(page.newest, 1000 - (int)s.shown.second);
  }
}

TEST(RecordCache, RequestsAtTheEnds) {
  AcdRecordCache cache;
  ShowNewest(cache);
  // The oldest end: the oldest page is read, the page is not pending until the view asks for it again.
  cache.RequestPlace(AcdRequestRange(1000, 0, 1));
  EXPECT_EQ(cache.GetRequestState(), 2);
  EXPECT_EQ(cache.IsPagePending(), 0);
  EXPECT_EQ(cache.NeedsFetch(), 1);
  EXPECT_EQ(cache.GetPosition().samePlace, 1);
  Deliver(cache, 1, 90, 1000);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(PageSpan(page), std::make_pair(1u, 90u));
  EXPECT_EQ(page.rows.size(), 90u);
  EXPECT_EQ(cache.GetPosition().lastPosition, 1000);
  EXPECT_EQ(cache.GetPosition().anchor, 90u);
  // The newest end starts afresh: empty ring, newest page asked for, to be sent once its run has filled the ring.
  cache.RequestPlace(AcdRequestRange(0, 0, 0));
  EXPECT_EQ(cache.GetRequestState(), 1);
  EXPECT_EQ(cache.IsPagePending(), 0);
  EXPECT_EQ(cache.IsFilled(), 0);
  EXPECT_EQ(cache.NeedsFetch(), 1);
  cache.BuildPage(&page);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.busy, 1);
  Deliver(cache, 911, 1000, 1000);
  EXPECT_EQ(cache.IsPagePending(), 1);
  EXPECT_EQ(cache.IsFilled(), 1);
  cache.BuildPage(&page);
  EXPECT_EQ(PageSpan(page), std::make_pair(911u, 1000u));
  EXPECT_EQ(page.busy, 0);
}

TEST(RecordCache, JumpFillsThreePages) {
  AcdRecordCache cache;
  ShowNewest(cache);
  cache.RequestPlaceNow(AcdRequestRange(500, 0, 1));
  EXPECT_EQ(cache.GetRequestState(), 3);
  EXPECT_EQ(cache.IsJump(), 1);
  EXPECT_EQ(cache.IsPagePending(), 1);
  EXPECT_EQ(cache.NeedsFetch(), 1) << "500 records from the last place";
  AcdRecordOrder order = cache.BeginRun();
  EXPECT_EQ(order.jump, 1);
  EXPECT_EQ(order.firstRow, 320u);
  EXPECT_EQ(order.rowCount, 270);
  // Rows 320 to 589 counted from the oldest record: IDs 321 to 590; the place's record, ID 500, is 90 records
  // below the newest of them.
  Deliver(cache, 321, 590, 1000);
  EXPECT_EQ(IndexesOf(cache.GetRing()), (Indexes{2, 2, 1}));
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.rows.size(), 270u);
  EXPECT_TRUE(Ascending(page));
  EXPECT_EQ(PageSpan(page), std::make_pair(321u, 590u));
  EXPECT_EQ(page.newest, 410);
  EXPECT_EQ(page.firstBound, 411);
  EXPECT_EQ(page.secondBound, 500);
  EXPECT_EQ(cache.GetRequestState(), 0);

  // A short jump with a small distance needs no fetch by the position, but the worker reads it all the same.
  cache.RequestPlaceNow(AcdRequestRange(520, 10, 0));
  EXPECT_EQ(cache.NeedsFetch(), 0);
  EXPECT_EQ(cache.BeginRun().requestState, 3);
  cache.RequestPlaceNow(AcdRequestRange(530, 31, 0));
  EXPECT_EQ(cache.NeedsFetch(), 1) << "a distance of 31 or more";
}

TEST(RecordCache, GrowingTotalKeepsThePlace) {
  AcdRecordCache cache;
  ShowNewest(cache);
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  Deliver(cache, 821, 910, 1000);
  EXPECT_EQ(cache.GetPosition().lastPosition, 90);
  // Five new calls arrive at the newest end: the place is five records further from it.
  cache.ClearState();
  Deliver(cache, 0, 0, 1005);
  EXPECT_EQ(cache.GetPosition().lastPosition, 95);
  EXPECT_EQ(cache.GetPosition().total, 1005u);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.total, 1005u);
  EXPECT_EQ(page.rows.size(), 180u) << "a total-only run leaves the pages";
  EXPECT_EQ(page.newest, 5) << "the newest record held is five records further from the newest end";
  // While suspended, totals are not taken; a request now ends the suspension.
  cache.Suspend();
  EXPECT_EQ(cache.IsPagePending(), 0);
  Deliver(cache, 0, 0, 1010);
  EXPECT_EQ(cache.GetPosition().total, 1005u);
  cache.RequestPlaceNow(AcdRequestRange(95, 0, 1));
  EXPECT_EQ(cache.IsSuspended(), 0);
  EXPECT_EQ(cache.IsPagePending(), 1);
}

TEST(RecordCache, TotalOfZeroEmptiesTheRing) {
  AcdRecordCache cache;
  ShowNewest(cache);
  Deliver(cache, 0, 0, 0);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.total, 0u) << "the page does not claim records it cannot show";
  for (const AcdRecordMap& p : cache.GetRing().pages) EXPECT_TRUE(p.empty());
}

TEST(RecordCache, BusyUntilRecordsArrive) {
  AcdRecordCache cache;
  EXPECT_EQ(cache.IsBusy(), 1) << "nothing fetched yet";
  ShowNewest(cache);
  EXPECT_EQ(cache.IsBusy(), 0);
  // A step is busy until its run. One that finds nothing beyond its anchor (the list ends there) is over: not busy,
  // the ring and anchor as before it, the records kept; asked again, it is read again.
  AcdPageRing ring = cache.GetRing();
  UINT anchor = cache.GetPosition().anchor;
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  EXPECT_EQ(cache.IsBusy(), 1);
  Deliver(cache, 0, 0, 1000);
  EXPECT_EQ(cache.IsBusy(), 0);
  EXPECT_EQ(cache.GetRequestState(), 0);
  EXPECT_EQ(IndexesOf(cache.GetRing()), IndexesOf(ring));
  EXPECT_EQ(cache.GetPosition().anchor, anchor);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.busy, 0);
  EXPECT_EQ(PageSpan(page), std::make_pair(911u, 1000u));
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  ASSERT_EQ(cache.NeedsFetch(), 1);
  Deliver(cache, 821, 910, 1000);
  EXPECT_EQ(cache.IsBusy(), 0);
  cache.BuildPage(&page);
  EXPECT_EQ(PageSpan(page), std::make_pair(821u, 1000u));
  // A request that stays within the fetched records needs no fetch and does not make the cache busy.
  cache.RequestPlace(AcdRequestRange(90, 0, 1));
  EXPECT_EQ(cache.NeedsFetch(), 0);
  EXPECT_EQ(cache.IsBusy(), 0);
  EXPECT_EQ(cache.GetRequestState(), 0);
}

TEST(RecordCache, KeyChangeStartsAfresh) {
  AcdRecordCache cache;
  ShowNewest(cache);
  EXPECT_EQ(cache.BuildPage()->keyChanged, 1);  // the key's first page, sent to the view
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  cache.Suspend();
  AcdDetailsKey same;
  same.group = "G101";
  EXPECT_EQ(cache.SetKey(same), 0) << "the same key leaves page pending";
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.keyChanged, 0);
  AcdDetailsKey other = same;
  other.tree = 1;
  EXPECT_EQ(cache.SetKey(other), 1);
  EXPECT_EQ(cache.GetRequestState(), 1);
  EXPECT_EQ(cache.GetPosition().total, 0u);
  cache.BuildPage(&page);
  EXPECT_EQ(page.keyChanged, 1);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.busy, 1);
  // Only the first page of the new key says so, whether the next comes before the next run or after it.
  EXPECT_EQ(cache.BuildPage()->keyChanged, 0);
  Deliver(cache, 911, 1000, 1000);
  EXPECT_EQ(cache.BuildPage()->keyChanged, 0);
}

TEST(RecordCache, ThePeriodIsPartOfTheKey) {
  // Scrolled into the list, the records of another period are another list: the newest page of it is read.
  AcdRecordCache cache;
  ShowNewest(cache);
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  Deliver(cache, 821, 910, 1000);
  cache.ClearState();
  AcdDetailsKey key;
  key.group = "G101";
  key.period = 1;
  EXPECT_EQ(cache.SetKey(key), 1);
  EXPECT_EQ(cache.GetRequestState(), 1);
  Deliver(cache, 401, 490, 490);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.keyChanged, 1);
  EXPECT_EQ(PageSpan(page), std::make_pair(401u, 490u));
  EXPECT_EQ(page.newest, 0);
}

TEST(RecordCache, RecordsOfAStaleRunAreDropped) {
  AcdRecordCache cache;
  ShowNewest(cache);
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  AcdRecordOrder order = cache.BeginRun();
  cache.AddIncoming(order, 910, RecordRow(910));
  // The view asks for the newest end while the step is read: the step's records must not become the newest page.
  cache.RequestPlace(AcdRequestRange(0, 0, 0));
  cache.AddIncoming(order, 909, RecordRow(909));
  cache.SetTotal(order, 1000, 2);
  cache.EndRun();
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_TRUE(page.rows.empty());
  EXPECT_EQ(page.busy, 1);
  EXPECT_EQ(cache.GetRequestState(), 1);
  EXPECT_TRUE(cache.GetRing().incoming.empty());
  // The stale run's end sends no page: it would show no rows and lose the list's count in the view's caption.
  EXPECT_EQ(cache.IsPagePending(), 0);
  EXPECT_EQ(cache.IsFilled(), 0);
  Deliver(cache, 911, 1000, 1000);
  EXPECT_EQ(cache.IsPagePending(), 1);
  cache.BuildPage(&page);
  EXPECT_EQ(PageSpan(page), std::make_pair(911u, 1000u));
}

namespace {

// The newest page of G101 shown, then the key of G102 taken by a pass.
AcdDetailsKey ChangeKeyAfterNewest(AcdRecordCache& cache) {
  ShowNewest(cache);
  AcdDetailsKey other;
  other.group = "G102";
  cache.SetKey(other);
  return other;
}

}  // namespace

TEST(RecordCache, AKeyChangeWaitsForTheFirstPageBuilt) {
  AcdRecordCache cache;
  AcdDetailsKey other = ChangeKeyAfterNewest(cache);
  // A request makes the run stale: no page this pass; the next pass has the same key.
  AcdRecordOrder stale = cache.BeginRun();
  cache.RequestPlace(AcdRequestRange(0, 0, 0));
  cache.SetTotal(stale, 1000, 0);
  cache.EndRun();
  EXPECT_EQ(cache.IsPagePending(), 0);
  EXPECT_EQ(cache.SetKey(other), 1);
  Deliver(cache, 911, 1000, 1000);
  EXPECT_EQ(cache.BuildPage()->keyChanged, 1) << "the first page built after the change says so";
  EXPECT_EQ(cache.BuildPage()->keyChanged, 0);
}

TEST(RecordCache, AFailedRunAfterAFreshStartSendsItsEmptyPage) {
  AcdRecordCache cache;
  ChangeKeyAfterNewest(cache);
  AcdRecordOrder failed = cache.BeginRun();
  cache.AddIncoming(failed, 5, RecordRow(5));
  EXPECT_EQ(cache.IsPagePending(), 0);
  // Its statement failed (no total): the new key's page says so with no rows, not the last key's records.
  cache.EndRun();
  EXPECT_EQ(cache.IsPagePending(), 1);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(page.keyChanged, 1);
  EXPECT_TRUE(page.rows.empty());
}

TEST(RecordCache, RunWithoutTotalLeavesNothingBehind) {
  AcdRecordCache cache;
  ShowNewest(cache);
  cache.RequestPlace(AcdRequestRange(90, 90, 1));
  // The records came but their count failed: the next run starts clean and lays only its own records.
  AcdRecordOrder failed = cache.BeginRun();
  cache.AddIncoming(failed, 5, RecordRow(5));
  Deliver(cache, 821, 910, 1000);
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_EQ(PageSpan(page), std::make_pair(821u, 1000u));
  EXPECT_EQ(page.rows.size(), 180u);
}

TEST(RecordCache, RequestsWhileTheWorkerFills) {
  // The user-interface thread resets and moves the ring while the worker fills it and a third thread builds pages.
  AcdRecordCache cache;
  ShowNewest(cache);
  std::thread worker([&] {
    for (int run = 0; run < 300; run++) Deliver(cache, 700 + run % 90, 1000, 1000);
  });
  std::thread viewer([&] {
    AcdRecordPage page;
    for (int n = 0; n < 300; n++) {
      cache.BuildPage(&page);
      ASSERT_TRUE(Ascending(page));
      ASSERT_LE(page.rows.size(), 270u);
    }
  });
  for (int n = 0; n < 300; n++) {
    DWORD place = (DWORD)(n * 37 % 1001);
    if (n % 3 == 0) cache.RequestPlaceNow(AcdRequestRange(place, (DWORD)n % 40, n % 2));
    else cache.RequestPlace(AcdRequestRange(place, 90, n % 2));
  }
  worker.join();
  viewer.join();
  AcdRecordPage page;
  cache.BuildPage(&page);
  EXPECT_TRUE(Ascending(page));
}
