// Long operations: the stack scope that marks one, the interface of the feedback object it forwards to,
// and the process-wide state that object keeps.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CGXLongOperationScope;

// The application-wide feedback object; each operation takes the scope first.
class CGXAbstractLongOperationImp {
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
};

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
  TCHAR m_szStatusLine[128] = {};
  DWORD m_nMarkerPhase = 0;
  HWND m_hStatusWnd = nullptr;
};

GX_LONGOP_STATE* GXGetLongOperationState();
