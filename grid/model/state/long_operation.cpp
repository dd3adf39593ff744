/*
 * Forwards what a stack scope is asked to the feedback object installed in the library state,
 * looking it up anew on each call. Without that object the scope only counts nesting depth and the
 * message calls answer FALSE. The percentage and feedback-level setters write the process-wide
 * state directly, and both leave it alone while an operation deeper than the reporting level runs.
 */
#include "grid/model/state/long_operation.h"

#include "grid/model/state/library_state.h"
#include "platform/time/tick_count.h"

namespace {

GX_LONGOP_STATE g_longOperationState;

CGXAbstractLongOperationImp* LongOperationImp() { return GXGetLibraryState()->m_pLongOperationImp; }

}  // namespace

GX_LONGOP_STATE::GX_LONGOP_STATE() = default;

GX_LONGOP_STATE::~GX_LONGOP_STATE() {
  m_strDefaultStatusText.Empty();
  m_strIdleStatusText.Empty();
  m_strStopHint.Empty();
  m_strStopQuestion.Empty();
}

GX_LONGOP_STATE* GXGetLongOperationState() { return &g_longOperationState; }

CGXLongOperationScope::CGXLongOperationScope() {
  if (CGXAbstractLongOperationImp* imp = LongOperationImp()) imp->BeginOperation(this);
  else ++g_longOperationState.m_nDepth;
}

CGXLongOperationScope::~CGXLongOperationScope() {
  // The depth is unsigned, so the test keeps an unmatched end from wrapping it below zero.
  if (CGXAbstractLongOperationImp* imp = LongOperationImp()) imp->EndOperation(this);
  else if (g_longOperationState.m_nDepth > 0) --g_longOperationState.m_nDepth;
}

void CGXLongOperationScope::FreeStatusText() {
  if (CGXAbstractLongOperationImp* imp = LongOperationImp()) imp->FreeStatusText(this);
}

void CGXLongOperationScope::SetStatusText(LPCTSTR pszText, BOOL bCopyBuffer) {
  if (CGXAbstractLongOperationImp* imp = LongOperationImp()) imp->SetStatusText(this, pszText, bCopyBuffer);
}

BOOL CGXLongOperationScope::DoMessagesCheckCancel(BOOL& bCanceled) {
  // Cleared before the lookup, so the caller reads a defined answer even without a feedback
  // object.
  bCanceled = FALSE;
  CGXAbstractLongOperationImp* imp = LongOperationImp();
  return imp ? imp->DoMessagesCheckCancel(this, bCanceled) : FALSE;
}

BOOL CGXLongOperationScope::DoMessages() {
  CGXAbstractLongOperationImp* imp = LongOperationImp();
  return imp ? imp->DoMessages(this) : FALSE;
}

void CGXLongOperationScope::ProcessMessages() {
  if (CGXAbstractLongOperationImp* imp = LongOperationImp()) imp->ProcessMessages(this);
}

BOOL CGXLongOperationScope::IsFeedbackDue() const {
  const GX_LONGOP_STATE& s = g_longOperationState;
  const DWORD now = ::GetTickCount();
  // Unsigned subtraction survives the tick counter's wrap: start 0xFFFFFF00 and now 0x200 give
  // 768, which passes a first wait of 750.
  return s.m_bFeedbackStarted ? now - m_nLastFeedbackTick >= s.m_nNextWait : now - m_nStartTick >= s.m_nFirstWait;
}

void GxSetLongOperationPercentDone(int nPercent) {
  if (GxLongOperationIsInnerLevel()) return;
  g_longOperationState.m_nPercentDone = nPercent >= 100 ? 100 : nPercent;
}

void GxSetLongOperationFeedbackLevel(BOOL bCurrentReports) {
  if (GxLongOperationIsInnerLevel()) return;
  GX_LONGOP_STATE& s = g_longOperationState;
  // At depth 2 the level becomes 1; a scope nested inside makes the depth 3, and 3 - 1 > 1 marks
  // it as inner.
  s.m_nFeedbackLevel = bCurrentReports ? (int)s.m_nDepth - 1 : -1;
}

BOOL GxLongOperationIsInnerLevel() {
  const GX_LONGOP_STATE& s = g_longOperationState;
  return s.m_nFeedbackLevel != -1 && (int)s.m_nDepth - 1 > s.m_nFeedbackLevel;
}
