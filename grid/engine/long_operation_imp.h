// CGXLongOperationImp: the feedback of long grid operations. After a wait it shows a status text with a percentage
// or a turning marker in the main frame's status bar, shows the wait cursor, keeps windows painted by pumping
// everything but input, lets Esc or Ctrl+Break ask to stop, and restores the idle text at the end.
#pragma once
#include "grid/model/state/long_operation.h"

class CGXLongOperationImp : public CGXAbstractLongOperationImp {
public:
  void BeginOperation(CGXLongOperationScope* pScope) override;
  void EndOperation(CGXLongOperationScope* pScope) override;
  void FreeStatusText(CGXLongOperationScope* pScope) override;
  void SetStatusText(CGXLongOperationScope* pScope, LPCTSTR pszText, BOOL bCopyBuffer) override;
  BOOL DoMessagesCheckCancel(CGXLongOperationScope* pScope, BOOL& bCanceled) override;
  BOOL DoMessages(CGXLongOperationScope* pScope) override;
  void ProcessMessages(CGXLongOperationScope* pScope) override;

private:
  BOOL Feedback(CGXLongOperationScope* pScope, bool bWithStopHint);
};

void GxInstallLongOperationImp();
