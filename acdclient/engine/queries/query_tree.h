// Tree queries: the groups with their agents and the agents with their groups, as a flat list of name pairs in
// which each top-level name is followed by its children. Only active entries (State=1) of the server are listed.
#pragma once
#include <vector>

#include "acdclient/engine/queries/name_pair.h"
#include "acdclient/engine/queries/query.h"

class AcdQueryTree : public AcdQuery {
public:
  using AcdQuery::AcdQuery;

  // Runs the top-level statement and one child statement per top-level name (all in one batch); 1 when every
  // statement ran. The window and the extra pointer are not used. A failure leaves the pairs read so far in rows.
  int Run(CString server, CString start, CString end, void* extra) override;
  virtual CString BuildTopSql(CString server);
  virtual CString BuildChildSql(CString server, CString parent);

  // (N, "") for each top-level name N, followed by (N, K) for each of its children K.
  std::vector<AcdNamePair> rows;
};

// Groups tree: groups, each with its agents.
class AcdQueryTreeGroup : public AcdQueryTree {
public:
  using AcdQueryTree::AcdQueryTree;
  CString BuildTopSql(CString server) override;
  CString BuildChildSql(CString server, CString parent) override;
};

// Agents tree: agents, each with its groups.
class AcdQueryTreeAgent : public AcdQueryTree {
public:
  using AcdQueryTree::AcdQueryTree;
  CString BuildTopSql(CString server) override;
  CString BuildChildSql(CString server, CString parent) override;
};
