// Long operations: the stack scope that marks one, the interface of the feedback object it forwards to,
// and the process-wide state that object keeps.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CGXLongOperationScope;

// The application-wide feedback object; each operation takes the scope first.
class CGXAbstractLongOperationImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractLongOperationImp() = default;
  virtual void BeginOperation(CGXLongOperationScope* pScope) = 0;
  virtual void EndOperation(CGXLongOperationScope* pScope) = 0;
  virtual void FreeStatusText(CGXLongOperationScope* pScope) = 0;
  virtual void SetStatusText(CGXLongOperationScope* pScope, LPCTSTR pszText, BOOL bCopyBuffer) = 0;
  virtual BOOL DoMessagesCheckCancel(CGXLongOperationScope* pScope, BOOL& bCanceled) = 0;
  virtual BOOL DoMessages(CGXLongOperationScope* pScope) = 0;
  virtual void ProcessMessages(CGXLongOperationScope* pScope) = 0;
};

// Marks a long operation for its lifetime; without the feedback object it only counts the nesting depth.
class CGXLongOperationScope {
public:
  CGXLongOperationScope();
  ~CGXLongOperationScope();
  CGXLongOperationScope(const CGXLongOperationScope&) = delete;
  CGXLongOperationScope& operator=(const CGXLongOperationScope&) = delete;

  void FreeStatusText();
  void SetStatusText(LPCTSTR pszText, BOOL bCopyBuffer = TRUE);
  BOOL DoMessagesCheckCancel(BOOL& bCanceled);
  BOOL DoMessages();
  void ProcessMessages();
  // Whether feedback is due: the first wait passed since the start before any feedback, the next wait since the
  // last feedback after it (unsigned tick differences).
  BOOL IsFeedbackDue() const;

  DWORD m_nStartTick = 0;
  DWORD m_nLastFeedbackTick = 0;
  LPCTSTR m_pszStatusText = nullptr;  // not owned
  BOOL m_bRestoreStatus = FALSE;
  BOOL m_bShowStatus = FALSE;
};

// The progress of the reporting operation (values of 100 and more stored as 100), unless an inner operation runs.
void GxSetLongOperationPercentDone(int nPercent);
// Unless an inner operation runs: non-zero makes the current operation the one that reports (the level becomes
// depth - 1), zero lets every level report again (-1).
void GxSetLongOperationFeedbackLevel(BOOL bCurrentReports);
// A feedback level is set and the current operation lies deeper.
BOOL GxLongOperationIsInnerLevel();

// The process-wide long-operation state that the feedback object reads and writes.
struct GX_LONGOP_STATE {
  GX_LONGOP_STATE();
  ~GX_LONGOP_STATE();

  DWORD m_nFirstWait = 750;      // ms before the first feedback
  DWORD m_nNextWait = 1500;      // ms between feedbacks once started
  BOOL m_bAskBeforeStop = 1;
  CString m_strDefaultStatusText;  // loaded by the library start-up
  CString m_strIdleStatusText;
  CString m_strStopHint;
  int m_nPercentDone = -1;
  DWORD m_nDepth = 0;
  int m_nFeedbackLevel = -1;
  BOOL m_bFeedbackStarted = 0;
  BOOL m_bStopKeyPressed = 0;
  BOOL m_bStopDecided = 0;
  BOOL m_bRollbackRequested = 0;
  BOOL m_bStopAllowed = 1;
  BOOL m_bRollbackAllowed = 1;
  CString m_strStopQuestion;
  LPTSTR m_apszLevelText[64] = {};  // status text per nesting level
  BYTE m_abLevelTextOwned[64] = {};
  CString m_strStatusLine;  // the composed line; as long as its parts need
  enum { nLevels = 64 };
  DWORD m_nMarkerPhase = 0;
  HWND m_hStatusWnd = nullptr;
};

GX_LONGOP_STATE* GXGetLongOperationState();
