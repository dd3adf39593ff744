// AcdRecordCache: the part of a call-record list that was last fetched, in up to three pages of 90 records, the place
// in the list that the records view shows, what the next run is to fetch, and the page handed to the view.
// Requests come on the user-interface thread, keys, runs and totals on the worker, page builds on the view-update
// thread: every operation takes the cache's lock.
#pragma once
#include <map>

#include "acdclient/engine/records/record_page.h"
#include "platform/sync/critical_section.h"

// Records filed by their ID.
using AcdRecordMap = std::map<UINT, AcdGridRow>;

// Three pages named by three indexes that turn as the view moves through the list. New records go to the page that
// the second index names.
struct AcdPageRing {
  static const int PageSize = 90;

  // 1 while no records have arrived for the last request.
  BYTE busy = 1;
  int first = 1;
  int second = 1;
  int third = 1;
  AcdRecordMap pages[3];
  // The place in the list of each page's newest record (records newer than it), valid while placed is set.
  int start[3] = {0, 0, 0};
  BYTE placed = 0;
  // The records of the run in progress.
  AcdRecordMap incoming;

  // Busy, all indexes 1, every page and the incoming records empty.
  void Reset();
  // Empties the pages and the incoming records, leaving the indexes.
  void EmptyAll();
  // Turns the first and second index one step towards older (direction 1) or newer (0) records.
  void Turn(int direction);
  // Moves the third index one step in the direction.
  void MoveThird(int direction);
  // Lays the incoming records into the pages, highest ID first: up to 90 replace the second index's page; more
  // refill all three pages (at most 270 records) with the third index 1 and the others 2. No record: busy.
  // newest is the place of the newest incoming record, -1 when not known.
  void Lay(int newest = -1);
  // The place of a record held in a page; -1 when it is not held or the pages are not placed.
  int PlaceOf(UINT id) const;
  // The place of the newest record held; -1 when not known.
  int NewestPlace() const;
  // The list grew (or shrank) at its newest end by growth records.
  void Shift(int growth);
};

// Where the view is in the list.
struct AcdRecordPosition {
  // The last request needs a fetch.
  BYTE moved = 0;
  // The fetch also moves the ring's third index.
  BYTE edge = 0;
  // The last request asked for the oldest end.
  BYTE samePlace = 0;
  // The record a step reads from: newer records after it or older ones before it.
  UINT anchor = 0;
  // Lowered by each move's distance, set from the first and last ID of a page after each fetch.
  int firstBound = 0;
  int secondBound = 0;
  // The bounds as the last fetch set them.
  int savedFirstBound = 0;
  int savedSecondBound = 0;
  // The position last requested, counted back from the newest record.
  int lastPosition = 0;
  // Records in the list.
  UINT total = 0;
  // 1 towards older records, 0 towards newer ones.
  int direction = 1;

  // Everything but the moved byte and the anchor to its start.
  void Reset();
};

// What a run is to fetch, taken from the cache when the run starts.
struct AcdRecordOrder {
  // 0 only the total; 1 the newest page; 2 the oldest page; 3 a jump (jump set) or a step from the last place.
  int requestState = 1;
  BYTE jump = 0;
  // A step's direction and anchor.
  int direction = 1;
  UINT anchor = 0;
  // A jump's window: rows from firstRow (counted from the oldest record) on.
  UINT firstRow = 0;
  int rowCount = 0;
  // Tells a run's records from those of a run that a later request made stale.
  unsigned generation = 0;
};

class AcdRecordCache {
public:
  static const int PageSize = AcdPageRing::PageSize;

  AcdRecordCache();
  ~AcdRecordCache();
  AcdRecordCache(const AcdRecordCache&) = delete;
  AcdRecordCache& operator=(const AcdRecordCache&) = delete;

  // Requests of the records view, through the document.
  // Takes the requested place; the newest or oldest end start afresh, any other place moves from the last one and
  // asks for a step when the view left the fetched records.
  void RequestPlace(const AcdRequestRange& range);
  // Takes the place at once: the ends as above, any other place as a jump around it. Ends a suspension.
  void RequestPlaceNow(const AcdRequestRange& range);
  // Only the total is read from now on.
  void ClearState();
  // No page is built and totals are not taken until the next RequestPlaceNow.
  void Suspend();

  // The key of the coming run: another key than the last starts afresh at the newest page. Returns page pending.
  BYTE SetKey(const AcdDetailsKey& key);
  BYTE IsBusy();
  // A page is to be sent each pass; not while the pages emptied by a fresh start wait for their run.
  BYTE IsPagePending();
  // The same for the view of the key's list: never while the records held are another key's (a selection or period
  // that no run has read yet), whose page would show them under the new list's columns and count.
  BYTE IsPagePending(const AcdDetailsKey& key);
  // The records held answer the last fresh start (newest or oldest end, another key): a page built before that
  // run ends would show the emptied pages (no rows, the list's count lost).
  BYTE IsFilled();
  // The last request needs a fetch.
  BYTE NeedsFetch();

  // Rebuilds the cache's own page and returns it (for the user-interface thread, which alone reads it).
  // The first page built after a new key says that the key changed; the pages after it do not.
  AcdRecordPage* BuildPage();
  // Builds the page into the given one (column flags and extra words left as they are), as above.
  void BuildPage(AcdRecordPage* page);

  // The worker's side of a run.
  // What the run is to fetch; empties the incoming records.
  AcdRecordOrder BeginRun();
  // Files one record of the run; a record already there keeps its place. Dropped when a request came since the
  // run began.
  void AddIncoming(const AcdRecordOrder& order, UINT id, const AcdGridRow& row);
  // The total of the list and the number of records the run read: lays the records into the pages and sets the
  // position from them. A total below 1 empties the pages.
  void SetTotal(const AcdRecordOrder& order, long total, int count);
  // The run is over, whether its statements succeeded or not: a fresh start that came before it began is answered
  // (a failed run's page shows what it has, as before the start).
  void EndRun();

  // A jump's window for a total and the last position: 270 rows with the place's record 90 records below the
  // window's newest one, shifted to stay within the list at either end.
  static void JumpWindow(UINT total, int lastPosition, UINT* firstRow, int* rowCount);

  // Copies of the state, for diagnostics and tests.
  AcdPageRing GetRing();
  AcdRecordPosition GetPosition();
  int GetRequestState();
  BYTE IsJump();
  BYTE IsSuspended();

private:
  void StartAtNewest();
  void StartAtOldest();
  void MoveTest(int position, int direction);
  void JumpTest(int position, int distance, int direction);
  void BuildPageLocked(AcdRecordPage* page);

  CRITICAL_SECTION lock;
  // The ring's indexes and the anchor as they were before the last step turned them: a step that finds no record
  // beyond its anchor (the list ends there) puts them back.
  struct {
    int first = 1, second = 1, third = 1;
    UINT anchor = 0;
  } beforeStep;
  BYTE pagePending = 1;
  // Set by a fresh start, cleared by the end of a run that began after it. A new cache holds its (empty) page: a
  // resend before the first key is answered.
  BYTE refilling = 0;
  BYTE jump = 0;
  BYTE keyChanged = 0;
  BYTE suspended = 0;
  int requestState = 1;
  AcdRecordPage page;
  AcdPageRing ring;
  AcdRecordPosition position;
  AcdDetailsKey lastKey;
  // Raised by every request and key change that makes a run in progress stale.
  unsigned generation = 0;
  // The generation the last run began in.
  unsigned runGeneration = 0;
};
