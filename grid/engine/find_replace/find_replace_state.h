// GX_FINDREPLACE_STATE: the process-wide search, shared by every grid: one dialog serves them all, and the texts
// and flags last used carry over between dialogs and grids.
#pragma once
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CFindReplaceDialog;
class CGXGridCore;
class CGXStyle;
class CWnd;

class GX_FINDREPLACE_STATE {
public:
  CFindReplaceDialog* m_pFindReplaceDlg = nullptr;
  BOOL m_bFindOnly = FALSE;
  CString strFind;      // as the user typed it
  CString strFindUpper; // what is compared: strFind, upper-cased unless case matters
  CString strReplace;
  BOOL bCase = FALSE;
  BOOL bNext = TRUE;    // towards higher rows
  BOOL bTransaction = TRUE;
  CGXGridCore* m_pActiveGrid = nullptr;
  CWnd* m_pParentWnd = nullptr;
  // While a cell is examined: its composed style, so that its control need not compose it again.
  const CGXStyle* m_pStyle = nullptr;

  // The open dialog; a dialog whose window went with its owner is forgotten here.
  CFindReplaceDialog* LiveDialog();
  void SetDialog(CFindReplaceDialog* pDialog);
  HWND m_hDialogWnd = nullptr;

  // Rebuilds the compared text from the find text and the case flag.
  void PrepareFindReplace();
};

GX_FINDREPLACE_STATE* GXGetFindReplaceState();
