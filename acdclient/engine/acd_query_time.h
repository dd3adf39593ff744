// AcdQueryTime: how far the server's clock, with its per-server correction, is from the local clock.
#pragma once
#include "acdclient/engine/acd_query.h"

class AcdQueryTime : public AcdQuery {
public:
  using AcdQuery::AcdQuery;

  CString BuildSql(CString server, CString start, CString end) override;
  // Local time (unix seconds as decimal text) minus the server's clock plus its TimeDiff, in seconds; 0 on any
  // failure, and when the server has no clock row. Held within a day either way; an offset beyond is logged.
  int FetchOffset(CString server, CString localTime);

  static constexpr long long kMaxOffset = 24 * 3600;
};
