#include "acdclient/engine/records/record_cache.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

namespace {

// A bound lowered by a move, kept within 0 and the int range.
int LowerBound(int bound, int64_t delta) {
  int64_t value = (int64_t)bound - delta;
  return (int)std::clamp<int64_t>(value, 0, INT_MAX);
}

UINT FirstId(const AcdRecordMap& page) { return page.empty() ? 0 : page.begin()->first; }
UINT LastId(const AcdRecordMap& page) { return page.empty() ? 0 : page.rbegin()->first; }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// AcdPageRing

void AcdPageRing::Reset() {
  busy = 1;
  first = second = third = 1;
  EmptyAll();
}

void AcdPageRing::EmptyAll() {
  for (AcdRecordMap& page : pages) page.clear();
  incoming.clear();
  placed = 0;
}

int AcdPageRing::PlaceOf(UINT id) const {
  if (!placed) return -1;
  for (int p = 0; p < 3; p++) {
    auto found = pages[p].find(id);
    if (found == pages[p].end()) continue;
    // Newest first: the records of the page above this one are newer.
    return start[p] + (int)std::distance(std::next(found), pages[p].end());
  }
  return -1;
}

int AcdPageRing::NewestPlace() const {
  if (!placed) return -1;
  int newest = -1;
  for (int p = 0; p < 3; p++)
    if (!pages[p].empty() && (newest < 0 || start[p] < newest)) newest = start[p];
  return newest;
}

void AcdPageRing::Shift(int growth) {
  for (int& place : start) place = std::max(place + growth, 0);
}

void AcdPageRing::Turn(int direction) {
  if (direction == 1) {
    if (second == 0 && third == 1) {
      third = 2;
      first = 2;
    } else if (second == 1 && third == 2) {
      first = 0;
    } else if (second != 2) {
      first = second;
      second++;
    } else if (third != 0) {
      first = 2;
      second = 0;
    } else {
      first = 1;
    }
  } else {
    if (second != 0 && third == 1 && second == 2) {
      first = 0;
    } else if (second != 0 && third == 0 && second == 1) {
      first = 2;
    } else if (second != 0) {
      first = second;
      second--;
    } else if (third != 2) {
      first = 0;
      second = 2;
    } else {
      first = 1;
    }
  }
}

void AcdPageRing::MoveThird(int direction) {
  if (direction == 1) {
    if (third != 2)
      third++;
    else if (second != 0)
      third = 0;
  } else {
    third = third == 0 ? 2 : third - 1;
  }
}

void AcdPageRing::Lay(int newest) {
  if (incoming.empty()) {
    busy = 1;
    return;
  }
  busy = 0;
  size_t count = incoming.size();
  // The pages keep their places only when every record laid has a known place.
  bool othersEmpty = true;
  for (int p = 0; p < 3; p++)
    if (p != second && !pages[p].empty()) othersEmpty = false;
  auto record = incoming.rbegin();
  // Fills a page with up to one page of the records that are left, highest ID first.
  auto fill = [&](AcdRecordMap& page) {
    for (int n = 0; n < PageSize && record != incoming.rend(); n++, ++record) page.emplace(record->first, record->second);
  };
  if (count <= (size_t)PageSize) {
    pages[second].clear();
    fill(pages[second]);
    start[second] = newest;
    placed = newest >= 0 && (placed || othersEmpty);
  } else {
    for (AcdRecordMap& page : pages) page.clear();
    int place = newest;
    if (count > 2 * (size_t)PageSize) {
      fill(pages[0]);
      start[0] = place;
      place += PageSize;
    }
    fill(pages[1]);
    start[1] = place;
    fill(pages[2]);
    start[2] = place + PageSize;
    third = 1;
    first = second = 2;
    placed = newest >= 0;
  }
  incoming.clear();
}

// ---------------------------------------------------------------------------------------------------------------
// AcdRecordPosition

void AcdRecordPosition::Reset() {
  edge = 0;
  samePlace = 0;
  firstBound = secondBound = 0;
  savedFirstBound = savedSecondBound = 0;
  lastPosition = 0;
  total = 0;
  direction = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// AcdRecordCache

AcdRecordCache::AcdRecordCache() { InitializeCriticalSection(&lock); }

AcdRecordCache::~AcdRecordCache() { DeleteCriticalSection(&lock); }

void AcdRecordCache::StartAtNewest() {
  position.Reset();
  // The ring starts empty: the newest page has to be fetched.
  position.moved = 1;
  requestState = 1;
  ring.Reset();
  refilling = 1;
}

void AcdRecordCache::StartAtOldest() {
  position.samePlace = 1;
  position.moved = 1;
  requestState = 2;
  ring.Reset();
  refilling = 1;
}

void AcdRecordCache::MoveTest(int place, int direction) {
  position.moved = 0;
  position.edge = 0;
  position.direction = direction;
  int64_t delta = (int64_t)place - position.lastPosition;
  position.firstBound = LowerBound(position.firstBound, delta);
  position.secondBound = LowerBound(position.secondBound, delta);
  if ((direction == 1 && position.firstBound < position.savedFirstBound) ||
      (direction == 0 && position.firstBound > position.savedFirstBound)) {
    position.moved = 1;
    if (ring.third != ring.second) position.edge = 1;
  }
  position.lastPosition = place;
}

void AcdRecordCache::JumpTest(int place, int distance, int direction) {
  position.moved = 0;
  position.edge = 0;
  position.direction = direction;
  int64_t delta = (int64_t)place - position.lastPosition;
  if (delta >= PageSize + 1 || delta <= -(PageSize + 1) || distance >= 31) position.moved = 1;
  position.firstBound = LowerBound(position.firstBound, delta);
  position.secondBound = LowerBound(position.secondBound, delta);
  position.lastPosition = place;
}

void AcdRecordCache::RequestPlace(const AcdRequestRange& range) {
  CriticalSectionLock hold(&lock);
  generation++;
  jump = 0;
  int place = (int)std::min<DWORD>(range.position, INT_MAX);
  int direction = range.direction ? 1 : 0;
  if (range.position == 0) {
    StartAtNewest();
    pagePending = 1;
  } else if (range.position == position.total) {
    StartAtOldest();
    pagePending = 0;
  } else {
    requestState = 0;
    MoveTest(place, direction);
    if (position.moved) {
      beforeStep = {ring.first, ring.second, ring.third, position.anchor};
      ring.Turn(direction);
      if (position.edge) ring.MoveThird(direction);
      // The step reads from the edge of the page next to the new one; an empty page keeps the last anchor.
      const AcdRecordMap& next = ring.pages[ring.first];
      if (!next.empty()) position.anchor = direction == 0 ? LastId(next) : FirstId(next);
      requestState = 3;
      pagePending = 0;
      ring.busy = 1;
    } else if (direction == 0) {
      ring.Turn(0);
    }
  }
}

void AcdRecordCache::RequestPlaceNow(const AcdRequestRange& range) {
  CriticalSectionLock hold(&lock);
  generation++;
  if (range.position == 0) {
    StartAtNewest();
  } else if (range.position == position.total) {
    StartAtOldest();
  } else {
    requestState = 3;
    jump = 1;
    JumpTest((int)std::min<DWORD>(range.position, INT_MAX), (int)std::min<DWORD>(range.distance, INT_MAX),
             range.direction ? 1 : 0);
  }
  pagePending = 1;
  suspended = 0;
}

void AcdRecordCache::ClearState() {
  CriticalSectionLock hold(&lock);
  generation++;
  requestState = 0;
}

void AcdRecordCache::Suspend() {
  CriticalSectionLock hold(&lock);
  pagePending = 0;
  suspended = 1;
}

BYTE AcdRecordCache::SetKey(const AcdDetailsKey& key) {
  CriticalSectionLock hold(&lock);
  // The same key again leaves a key change that no page has carried yet (a run made stale by a request holds the
  // first page back to a later pass).
  if (key != lastKey) {
    generation++;
    position.Reset();
    requestState = 1;
    ring.Reset();
    refilling = 1;
    keyChanged = 1;
    pagePending = 1;
    lastKey = key;
  }
  return pagePending;
}

BYTE AcdRecordCache::IsBusy() {
  CriticalSectionLock hold(&lock);
  return ring.busy;
}

BYTE AcdRecordCache::IsPagePending() {
  CriticalSectionLock hold(&lock);
  return pagePending && !refilling;
}

BYTE AcdRecordCache::IsPagePending(const AcdDetailsKey& key) {
  CriticalSectionLock hold(&lock);
  return pagePending && !refilling && key == lastKey;
}

BYTE AcdRecordCache::IsFilled() {
  CriticalSectionLock hold(&lock);
  return !refilling;
}

BYTE AcdRecordCache::NeedsFetch() {
  CriticalSectionLock hold(&lock);
  return position.moved;
}

AcdRecordPage* AcdRecordCache::BuildPage() {
  CriticalSectionLock hold(&lock);
  BuildPageLocked(&page);
  return &page;
}

void AcdRecordCache::BuildPage(AcdRecordPage* out) {
  if (!out) return;
  CriticalSectionLock hold(&lock);
  BuildPageLocked(out);
}

void AcdRecordCache::BuildPageLocked(AcdRecordPage* out) {
  AcdRecordMap merged;
  for (const AcdRecordMap& part : ring.pages) merged.insert(part.begin(), part.end());
  out->rows.clear();
  out->rows.reserve(merged.size());
  for (const auto& [id, row] : merged) out->rows.push_back(row);
  out->reserved = 0;
  // The view starts afresh on the first page of a new key only: every later page, built before or after the next
  // run, leaves the view's place alone.
  out->keyChanged = keyChanged;
  keyChanged = 0;
  out->busy = ring.busy;
  out->total = position.total;
  out->firstBound = position.firstBound;
  out->secondBound = position.secondBound;
  out->newest = out->rows.empty() ? -1 : ring.NewestPlace();
}

AcdRecordOrder AcdRecordCache::BeginRun() {
  CriticalSectionLock hold(&lock);
  // Records of a run whose total never came (a failed count) must not join this run's.
  ring.incoming.clear();
  AcdRecordOrder order;
  order.requestState = requestState;
  order.jump = jump;
  order.direction = position.direction;
  order.anchor = position.anchor;
  JumpWindow(position.total, position.lastPosition, &order.firstRow, &order.rowCount);
  order.generation = generation;
  runGeneration = generation;
  return order;
}

void AcdRecordCache::EndRun() {
  CriticalSectionLock hold(&lock);
  if (runGeneration == generation) refilling = 0;
}

void AcdRecordCache::AddIncoming(const AcdRecordOrder& order, UINT id, const AcdGridRow& row) {
  CriticalSectionLock hold(&lock);
  if (order.generation != generation) return;
  ring.incoming.emplace(id, row);
}

void AcdRecordCache::SetTotal(const AcdRecordOrder& order, long total, int count) {
  CriticalSectionLock hold(&lock);
  if (order.generation == generation) refilling = 0;
  if (total < 1) {
    // No record in the window for the key: nothing to show, and a page says so.
    ring.EmptyAll();
    position.total = 0;
    return;
  }
  if (!suspended) {
    UINT newTotal = (UINT)std::min<long>(total, UINT_MAX);
    if (position.total != 0) {
      // The list grows at its newest end: the last position keeps pointing at the same record.
      int64_t growth = (int64_t)newTotal - (int64_t)position.total;
      int64_t moved = (int64_t)position.lastPosition + growth;
      position.lastPosition = (int)std::clamp<int64_t>(moved, 0, INT_MAX);
      ring.Shift((int)std::clamp<int64_t>(growth, INT_MIN / 2, INT_MAX / 2));
    }
    position.total = newTotal;
  }
  if (order.generation != generation) {
    // A request came while the run read: its records answer a request that no longer stands.
    ring.incoming.clear();
    return;
  }
  if (requestState == 0) return;
  if (requestState == 3 && !jump && ring.incoming.empty()) {
    // Nothing lies beyond the anchor in the step's direction: the records held already reach that end of the list.
    // Left busy, the view would wait for records that never come and report a failure.
    ring.first = beforeStep.first;
    ring.second = beforeStep.second;
    ring.third = beforeStep.third;
    position.anchor = beforeStep.anchor;
    ring.busy = 0;
    requestState = 0;
    return;
  }
  // The place of the newest record read: a step continues from its anchor's place.
  int read = (int)ring.incoming.size();
  int newest = -1;
  if (requestState == 1) {
    newest = 0;
  } else if (requestState == 2) {
    newest = std::max<int>((int)position.total - read, 0);
  } else if (requestState == 3 && order.jump) {
    newest = std::max<int>((int)position.total - (int)order.firstRow - read, 0);
  } else if (requestState == 3) {
    int anchorPlace = ring.PlaceOf(order.anchor);
    if (anchorPlace >= 0) newest = order.direction == 0 ? std::max(anchorPlace - read, 0) : anchorPlace + 1;
  }
  ring.Lay(newest);
  if (count > 0 && !ring.busy) {
    const AcdRecordMap& newest = ring.pages[ring.second];
    if (requestState == 2) {
      position.lastPosition = (int)std::min<UINT>(position.total, INT_MAX);
      position.anchor = LastId(newest);
    } else {
      position.anchor = FirstId(newest);
    }
    const AcdRecordMap& bounds = ring.pages[ring.third];
    position.firstBound = position.savedFirstBound = (int)FirstId(bounds);
    position.secondBound = position.savedSecondBound = (int)LastId(bounds);
  }
  if (requestState == 3 && !ring.busy) requestState = 0;
}

void AcdRecordCache::JumpWindow(UINT total, int lastPosition, UINT* firstRow, int* rowCount) {
  // The window must hold the place's record, with records on both sides for the steps that follow: the records
  // view shows the place 90 rows below the window's newest record.
  const int64_t window = 3 * PageSize;
  int64_t rows = total;
  int64_t place = std::clamp<int64_t>(lastPosition, 0, rows);
  int64_t first = 0, count = window;
  if (rows > window) {
    int64_t newest = std::clamp<int64_t>(place - PageSize, 0, rows - window);
    first = rows - newest - window;
  }
  if (firstRow) *firstRow = (UINT)first;
  if (rowCount) *rowCount = (int)count;
}

AcdPageRing AcdRecordCache::GetRing() {
  CriticalSectionLock hold(&lock);
  return ring;
}

AcdRecordPosition AcdRecordCache::GetPosition() {
  CriticalSectionLock hold(&lock);
  return position;
}

int AcdRecordCache::GetRequestState() {
  CriticalSectionLock hold(&lock);
  return requestState;
}

BYTE AcdRecordCache::IsJump() {
  CriticalSectionLock hold(&lock);
  return jump;
}

BYTE AcdRecordCache::IsSuspended() {
  CriticalSectionLock hold(&lock);
  return suspended;
}
