// CFileDialog: the framework's open and save dialogs over GetOpenFileName / GetSaveFileName. The filter is given in
// the framework's form, "Text (*.csv)|*.csv|All files (*.*)|*.*||".
#pragma once
#include <string>

#include "platform/dialogs/cdialog.h"
#include "platform/dialogs/file_dialog.h"

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)
public:
  explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  ~CFileDialog() override;

  // IDOK with the chosen path, IDCANCEL when cancelled (or when the path does not fit m_ofn's buffer).
  INT_PTR DoModal() override;

  CString GetPathName() const;   // the full path
  CString GetFileName() const;   // the name with its extension
  CString GetFileExt() const;    // the extension without its dot
  CString GetFileTitle() const;  // the name without its extension
  CString GetFolderPath() const;

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

private:
  std::string m_filter;  // with the bars turned into the record's terminators
  std::string m_defExt;
  TCHAR m_szFileName[4096]{};
  TCHAR m_szFileTitle[256]{};
};
