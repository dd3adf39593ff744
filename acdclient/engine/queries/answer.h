// What a result answers: the session, server and period it was read for, and the tree, page and selection it was
// laid out for. A view shows a result only while its answer is what the window shows; until then it shows nothing.
#pragma once
#include <vector>

#include "acdclient/engine/queries/name_pair.h"
#include "platform/text/cstring.h"
#include "platform/time/ole_date_time.h"

struct AcdAnswer {
  // The document's count of sessions; -1 answers nothing.
  int session = -1;
  CString server;
  // The document's count of period changes.
  int period = -1;
  // The period's times as the status bar gives them (not compared: a time frame moves with every pass).
  COleDateTime start, end;
  int tree = -1;
  int page = -1;
  std::vector<AcdNamePair> selection;
  // Of a page's figures: the pass that read them was for the records list of this selection (a page may first show
  // figures of the same read that a pass for another selection left).
  bool listRead = false;

  // Read in the same session, from the same server, for the same period.
  bool SameRead(const AcdAnswer& other) const {
    return session >= 0 && session == other.session && period == other.period && server == other.server;
  }
};
