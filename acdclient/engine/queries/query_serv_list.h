// AcdQueryServList: the ACD servers (Serv_Name values) that the database knows.
#pragma once
#include "acdclient/engine/queries/query.h"
#include "platform/sync/critical_section.h"

class AcdQueryServList : public AcdQuery {
public:
  explicit AcdQueryServList(AcdConnection* connection);
  ~AcdQueryServList() override;

  CString BuildSql(CString server, CString start, CString end) override;
  // Fills names from the start with at most 10 server names in the database's order; returns how many.
  int FetchServerNames(CString names[10]);
  // Stores the number of rows of the server list in *rowCount and tells whether one equals the server name
  // exactly; false (and *rowCount untouched) when the statement fails.
  bool HasServer(CString server, int* rowCount);

private:
  // Held while a statement runs and its rows are read: the list is read on two threads.
  CRITICAL_SECTION lock;
};
