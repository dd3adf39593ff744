// AcdQueryModified: the change check. It sums the service's Modified counters of the server's groups, agents and
// relations and tells whether the sum moved since the last look.
#pragma once
#include "acdclient/engine/queries/query.h"
#include "platform/sync/critical_section.h"

class AcdQueryModified : public AcdQuery {
public:
  explicit AcdQueryModified(AcdConnection* connection);
  ~AcdQueryModified() override;

  CString BuildSql(CString server, CString start, CString end) override;
  // 1 when the sum changed, is unknown or could not be read; 0 when it equals the last one seen.
  int Check(CString server);
  // Makes the next Check report a change.
  void Reset();

private:
  // The last total seen; -1 when unknown.
  int lastTotal = -1;
  CRITICAL_SECTION lock;
};
