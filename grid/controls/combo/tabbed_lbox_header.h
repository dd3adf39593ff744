// CGXTabbedLBoxHeader: the strip of column captions above the drop-down list of a tabbed combo cell. The owning
// cell writes its fields, places it above the list and shows or hides it with the list.
#pragma once
#include "platform/framework/core/wnd.h"
#include "platform/text/cstring.h"

class CFont;

class CGXTabbedLBoxHeader : public CWnd {
public:
  CGXTabbedLBoxHeader() = default;
  // A hidden top-level child-styled window of the library's pop-up class; the argument is not used.
  BOOL Create(CWnd* pUnused = nullptr);

  BOOL m_bColumns = FALSE;     // 0: one caption over the whole width
  int m_nMarkedColumn = -1;    // drawn in the hot state; -1 for none
  int m_nTabCount = 0;         // entries of m_pTabs
  int* m_pTabs = nullptr;      // right edges of the columns in client pixels, ascending (not owned)
  CFont* m_pFont = nullptr;    // not owned
  CString m_sText;             // captions separated by tabs

protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
