/*
 * Fills an OPENFILENAME record in the constructor, shows the open or save dialog from it in
 * DoModal, and derives the parts of the chosen path afterwards. The record points into the
 * object's own buffers and strings, so these must stay in place as long as it is used. The path
 * getters all read m_ofn.lpstrFile, and paths are split at '/'.
 */
#include "platform/framework/wrappers/file_dialog_class.h"

#include <algorithm>
#include <cstring>

#include "platform/framework/core/win_app.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog) {
  m_pParentWnd = pParentWnd;
  m_ofn.lStructSize = sizeof m_ofn;
  m_ofn.hwndOwner = platform::SafeHwnd(pParentWnd);
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = sizeof m_szFileName;
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = sizeof m_szFileTitle;
  if (lpszDefExt) {
    m_defExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_defExt.c_str();
  }
  if (lpszFileName) {
    // A longer name is cut to 4095 characters, so the last zero of the cleared buffer remains as
    // terminator.
    size_t n = std::min(std::strlen(lpszFileName), sizeof m_szFileName - 1);
    std::memcpy(m_szFileName, lpszFileName, n);
  }
  if (lpszFilter) {
    // "a|b|c|d||": each bar ends a part; the record's list ends with an empty part.
    m_filter = lpszFilter;
    std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
    // Ends the list even if the caller left out the closing bars: "a|b" becomes a, 0, b, 0, 0. The
    // pointer is taken only after this, as appending may move the string.
    m_filter.append(2, '\0');
    m_ofn.lpstrFilter = m_filter.c_str();
  }
}

CFileDialog::~CFileDialog() = default;

INT_PTR CFileDialog::DoModal() {
  // Without a parent the application's main window becomes the owner.
  if (!m_ofn.hwndOwner)
    if (CWnd* main = AfxGetMainWnd()) m_ofn.hwndOwner = main->m_hWnd;
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileName(&m_ofn) : ::GetSaveFileName(&m_ofn);
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const {
  const char* path = m_ofn.lpstrFile;
  const char* slash = std::strrchr(path, '/');
  return CString(slash ? slash + 1 : path);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  // A dot in first place does not start an extension: ".profile" has none, while "a.tar.gz" gives
  // "gz".
  return dot > 0 ? name.Mid(dot + 1) : CString();
}

CString CFileDialog::GetFileTitle() const {
  CString name = GetFileName();
  int dot = name.ReverseFind('.');
  return dot > 0 ? name.Left(dot) : name;
}

CString CFileDialog::GetFolderPath() const {
  CString path = GetPathName();
  int slash = path.ReverseFind('/');
  // "/tmp/a.txt" gives "/tmp", "/a.txt" keeps the root as "/", and a bare name gives an empty
  // string.
  return slash > 0 ? path.Left(slash) : slash == 0 ? CString("/") : CString();
}
