// CCommandLineInfo: what the program's command line asks for (a file to open, print or print to a printer,
// registration, starting embedded), and CRecentFileList: the most recently used files kept in the profile.
#pragma once
#include <vector>

#include "platform/framework/core/cmd_target.h"
#include "platform/text/cstring.h"

class CCommandLineInfo : public CObject {
public:
  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // One argument: bFlag when it started with '/' or '-' (which is then removed); bLast for the last argument.
  virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);

  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  int m_nShellCommand = FileNew;
  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;

  // The switches understood, one line each ("/p <file>  print the file ..."), for a usage text.
  static std::vector<CString> GetSwitchDescriptions();

protected:
  void ParseParamFlag(const char* pszParam);
  void ParseParamNotFlag(const char* pszParam);
  void ParseLast(BOOL bLast);
};

class CRecentFileList {
public:
  // nSize entries kept under [lpszSection] as lpszEntryFormat % (index + 1); nStart is the first command id.
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 260);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  const CString& operator[](int nIndex) const { return m_arrNames[(size_t)nIndex]; }
  // The file goes to the top; a name already listed moves up instead of repeating.
  virtual void Add(LPCTSTR lpszPathName);
  virtual void Remove(int nIndex);
  virtual void ReadList();
  virtual void WriteList();
  // The text of a menu item for an entry: the name with '&' doubled, so that it shows as written.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;
  // Fills the menu at the update request's item with the entries (ID_FILE_MRU_FILE1 ...), "&1 name" ...
  virtual void UpdateMenu(CCmdUI* pCmdUI);

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nMaxDisplayLength;
  CString m_strOriginal;  // the item's text before any file was listed

protected:
  int m_nSize;
  std::vector<CString> m_arrNames;
};
