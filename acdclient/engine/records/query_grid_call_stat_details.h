// Detailed call records: the single calls of the selected group or agent within the time window, read a page of 90
// at a time around the place the records view shows, into the record cache from which the view's page is built.
#pragma once
#include <vector>

#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/records/record_cache.h"

// Its records, one per column of a call record (ReadRecords): the time in number (seconds since 1970); the group
// number in value, the groups form's with the time again in number; the agent, the seconds on hold and on the call
// and the close reason's key in value; the ID in number. The caller is text only; value2 and number2 are not used.
class AcdQueryGridCallStatDetails : public AcdQueryGridCallStat {
public:
  // agentsForm: the agents tree's records (answered calls only, named by agent) rather than the groups tree's.
  AcdQueryGridCallStatDetails(AcdConnection* connection, BOOL agentsForm);

  // Shows the cache's records for the first selection key: rows in ascending ID, the cache's total and bounds, the
  // column flags of the selection. Rows that keep their layout are updated in place with their changed flags.
  int Refresh(const std::vector<AcdNamePair>* selection) override;
  // Cell texts of a record: date and time, "G<group>", the caller, "A<agent>", hh:mm:ss on hold and on the call
  // (empty for 0), the close reason, the ID. The caller's text is the one of the record being read.
  CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record) override;
  // Fills page for the first selection key from the cache. Each form sets its own column flags.
  virtual void BuildRecordPage(const std::vector<AcdNamePair>* selection, AcdRecordPage* page);

  AcdRecordCache* GetRecordCache() { return &cache; }
  // What the page's statistics found of the next run's window (their last Run's): when they cover its window, a
  // run without a key takes the total and the window's length from them instead of asking the server again. Taken
  // by the next run only.
  void TakeWindowFacts(const WindowFacts& facts) { givenFacts = facts; }

  // The condition on the window and the key's names: a name that is a number stands bare, any other name as a
  // quoted, escaped text. TRUE.
  BOOL BuildFilter(CString server, CString start, CString end, const AcdDetailsKey* key, CString* filter);
  // The records statement for the run's order (state 0 reads the first page's records, unused); range is empty or
  // the window's RecordRange, which bounds the read; wholeWindow: the filter takes every record of the window (no
  // key), whose jumps read the records in their order.
  CString BuildRecordsSql(const CString& filter, const AcdRecordOrder& order, const CString& range,
                          bool wholeWindow = false) const;
  // The statement that counts what the records statement lists in every order: the records of the agents form, the
  // calls (distinct Call_GUID) of the groups form; longForm counts the calls of a long window without sorting them.
  CString BuildCountSql(const CString& filter, const CString& range, bool longForm) const;

  // 1 when the last close reason looked up is a call that was not answered.
  BYTE notAnswered = 0;
  struct CloseReason {
    int key;
    CString text;
    BYTE notAnswered;
  };
  CloseReason closeReasons[5];
  // The selection last given to Refresh (the document's), null before.
  const std::vector<AcdNamePair>* selection = nullptr;
  // The page handed to the records view.
  AcdRecordPage page;

protected:
  // Reads what the cache's request state asks for: the records into the cache's incoming map, then the total.
  // 0 when the records statement (or, for state 0, the count) failed; the cache is then untouched.
  int RunRecords(CString server, CString start, CString end, void* extra);
  // Files the records of a result into the cache's incoming map; the number of records read.
  int ReadRecords(MYSQL_RES* res, const AcdRecordOrder& order);

  // Builds the cache's page into page with every column shown; returns the first selection key (empty names when
  // there is none), whose kind sets the column flags.
  AcdNamePair StartRecordPage(const std::vector<AcdNamePair>* selection, AcdRecordPage* page);

  const BOOL agentsForm;
  AcdRecordCache cache;
  WindowFacts givenFacts;
  // The caller of the record being read, for its cell text.
  CString callerText;
  // The group and agent names of the record being read when they are not numbers (empty otherwise): the cells show
  // them after the tree's prefix instead of a number.
  CString groupText;
  CString agentText;

  // A key name without its prefix letter as the statement compares it.
  CString NameValue(const CString& name, TCHAR prefix) const;
};

// The groups tree: every call of a group selected alone, the answered calls of an agent within a group.
class AcdQueryGridDetailedCallStatGroup : public AcdQueryGridCallStatDetails {
public:
  explicit AcdQueryGridDetailedCallStatGroup(AcdConnection* connection)
      : AcdQueryGridCallStatDetails(connection, FALSE) {}
  int Run(CString server, CString start, CString end, void* extra) override;
  CString BuildSql(CString server, CString start, CString end) override;
  void BuildRecordPage(const std::vector<AcdNamePair>* selection, AcdRecordPage* page) override;
};

// The agents tree: the answered calls of an agent, or of an agent within a group.
class AcdQueryGridDetailedCallStatAgent : public AcdQueryGridCallStatDetails {
public:
  explicit AcdQueryGridDetailedCallStatAgent(AcdConnection* connection)
      : AcdQueryGridCallStatDetails(connection, TRUE) {}
  int Run(CString server, CString start, CString end, void* extra) override;
  CString BuildSql(CString server, CString start, CString end) override;
  void BuildRecordPage(const std::vector<AcdNamePair>* selection, AcdRecordPage* page) override;
};
