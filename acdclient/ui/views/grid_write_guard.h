#pragma once
#include <limits>

#include "grid/model/state/long_operation.h"

// A grid write that runs past the long-operation wait takes the window's messages inside it and drops the user's
// keys and clicks meanwhile (a slow or busy machine, a build with sanitizers). The views' writes carry the server's
// data, not a user's long operation: while one lasts, they go without that feedback, so input waits for the write
// instead of being lost and no refresh is taken inside another.
class NoLongOperationFeedback {
public:
  NoLongOperationFeedback()
      : m_state(*GXGetLongOperationState()), m_first(m_state.m_nFirstWait), m_next(m_state.m_nNextWait) {
    m_state.m_nFirstWait = m_state.m_nNextWait = std::numeric_limits<DWORD>::max();
  }
  ~NoLongOperationFeedback() {
    m_state.m_nFirstWait = m_first;
    m_state.m_nNextWait = m_next;
  }
  NoLongOperationFeedback(const NoLongOperationFeedback&) = delete;
  NoLongOperationFeedback& operator=(const NoLongOperationFeedback&) = delete;

private:
  GX_LONGOP_STATE& m_state;
  const DWORD m_first, m_next;
};
