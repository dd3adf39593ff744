// AcdQueryTime: how far the server's clock, with its per-server correction, is from the local clock.
#pragma once
#include "acdclient/engine/queries/query.h"

class AcdQueryTime : public AcdQuery {
public:
  using AcdQuery::AcdQuery;

  CString BuildSql(CString server, CString start, CString end) override;
  // Local time (unix seconds as decimal text) minus the server's clock plus its TimeDiff, in seconds; 0 on any
  // failure, and when the server has no clock row. The clocks' difference counts whole; TimeDiff is held within a
  // day either way (one beyond is logged).
  int FetchOffset(CString server, CString localTime);

  static constexpr long long kMaxTimeDiff = 24 * 3600;
};
