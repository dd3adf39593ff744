// The library's pop-up lock: raised while a cell control creates or shows a pop-up window (a drop-down list, a
// calendar, a calculator), so that the grid's activation handling, which the pop-up sets off, leaves the current
// cell's editing alone.
#pragma once
#include "platform/base/types.h"

// Raises (TRUE) or lowers (FALSE) the lock; lowering an unraised lock leaves it at zero.
void GxSetDropDownCreating(BOOL bCreating);

// Raises the lock for a scope.
class CGXPopupLock {
public:
  CGXPopupLock() { GxSetDropDownCreating(TRUE); }
  ~CGXPopupLock() { GxSetDropDownCreating(FALSE); }
  CGXPopupLock(const CGXPopupLock&) = delete;
  CGXPopupLock& operator=(const CGXPopupLock&) = delete;
};
