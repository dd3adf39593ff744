// The statistics statements as the service's client first sent them: five derived tables over the call records,
// four selects over the status tables. They define what the pages' statements must return; the equality tests and
// the benchmark run them beside the statements the queries send.
#pragma once
#include "platform/text/cstring.h"

// Names are put between double quotes as they are (the tests' names need no escaping).
CString ReferenceStatSql(const char* names, const CString& server, const CString& start, const CString& end);
CString ReferenceCallStatGroupChildSql(const CString& server, const CString& start, const CString& end);
CString ReferenceCallStatGroupTopSql(const CString& server, const CString& start, const CString& end);
CString ReferenceCallStatAgentChildSql(const CString& server, const CString& start, const CString& end);
CString ReferenceCallStatAgentTopSql(const CString& server, const CString& start, const CString& end);
// The detailed records as the service's client read them, for a filter and an order: one record per call (its
// first in the filter) with SQL_CALC_FOUND_ROWS in the groups form, every record in the agents form. countOnly gives
// the statement whose FOUND_ROWS is the total.
struct AcdRecordOrder;
CString ReferenceRecordsSql(bool agentsForm, const CString& filter, const AcdRecordOrder& order, bool countOnly);

#include <optional>
#include <string>
#include <vector>

class AcdConnection;

// Which rows of a rolled-up result stand for a reference statement: all, the rows with both names, or the
// subtotals (first name only), read without the empty second name.
enum class ResultPart { All, Children, Subtotals };

// One statistics statement in both forms for a server and window: the reference text and the text its query sends,
// with the part of the latter's rows that the reference returns.
struct StatementPair {
  std::string name;
  CString reference;
  CString current;
  ResultPart part = ResultPart::All;
  // The leading columns of the current form's rows that the reference returns; 0 for all.
  unsigned columns = 0;
};
std::vector<StatementPair> StatisticsStatementPairs(AcdConnection* conn, const CString& server, const CString& start,
                                                    const CString& end);

// Every row of a statement's result as texts (NULL as no value), sorted: the statements carry no ordering clause.
using ResultRow = std::vector<std::optional<std::string>>;
// False when the statement failed; error then holds the library's text.
bool ReadSortedRows(AcdConnection* conn, const CString& sql, std::vector<ResultRow>* rows, std::string* error,
                    ResultPart part = ResultPart::All, unsigned columns = 0);
