/*
 * Answers insert-object requests with a failure, checking pointer and size first so that a bad
 * request is never written to.
 */
#include "platform/ole/ole_dialogs.h"

#include "platform/ole/error_text.h"

UINT OleUIInsertObject(LPOLEUIINSERTOBJECT lpio) {
  if (!lpio) return OLEUI_ERR_STRUCTURENULL;
  if (lpio->cbStruct != sizeof(OLEUIINSERTOBJECT)) return OLEUI_ERR_CBSTRUCTINCORRECT;
  if (lpio->ppvObj) *lpio->ppvObj = nullptr;
  lpio->sc = CO_E_NOT_SUPPORTED;
  return OLEUI_ERR_DIALOGFAILURE;
}
