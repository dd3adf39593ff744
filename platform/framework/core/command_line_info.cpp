/*
 * Collects the command line's arguments into a shell command with its file and printer names, and
 * keeps a fixed-size list of recent files. ParseParam takes one argument at a time, and the last
 * one settles what a bare file name or an embedded start means. The recent files sit newest first
 * with the empty slots at the end; Add and Remove keep that order, ReadList and WriteList exchange
 * it with the application's profile, and UpdateMenu turns it into menu items.
 */
#include "platform/framework/core/command_line_info.h"

#include <cstring>
#include <strings.h>

#include "platform/framework/core/afx_ids.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/core/win_app.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"

// ---- CCommandLineInfo -------------------------------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag)
    ParseParamFlag(pszParam ? pszParam : "");
  else
    ParseParamNotFlag(pszParam ? pszParam : "");
  // Runs after the argument is stored, because a file name given last has to be seen when the
  // command is settled.
  ParseLast(bLast);
}

// The switch is compared without regard to case and an unknown one is ignored. Of several commands
// the last wins: /p then /pt leaves FilePrintTo.
void CCommandLineInfo::ParseParamFlag(const char* p) {
  if (!strcasecmp(p, "pt"))
    m_nShellCommand = FilePrintTo;
  else if (!strcasecmp(p, "p"))
    m_nShellCommand = FilePrint;
  else if (!strcasecmp(p, "Register") || !strcasecmp(p, "Regserver"))
    m_nShellCommand = AppRegister;
  else if (!strcasecmp(p, "Unregister") || !strcasecmp(p, "Unregserver"))
    m_nShellCommand = AppUnregister;
  else if (!strcasecmp(p, "dde"))
    m_nShellCommand = FileDDE;
  else if (!strcasecmp(p, "Embedding")) {
    m_bShowSplash = FALSE;
    m_bRunEmbedded = TRUE;
  } else if (!strcasecmp(p, "Automation")) {
    m_bShowSplash = FALSE;
    m_bRunAutomated = TRUE;
  }
}

// The printer slots fill only once /pt has been seen, so it has to come before the printer's name;
// further arguments are dropped.
void CCommandLineInfo::ParseParamNotFlag(const char* p) {
  // The file first; after /pt come the printer, the driver and the port.
  if (m_strFileName.IsEmpty())
    m_strFileName = p;
  else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty())
    m_strPrinterName = p;
  else if (m_nShellCommand == FilePrintTo && m_strDriverName.IsEmpty())
    m_strDriverName = p;
  else if (m_nShellCommand == FilePrintTo && m_strPortName.IsEmpty())
    m_strPortName = p;
}

void CCommandLineInfo::ParseLast(BOOL bLast) {
  // This test comes first: "/Embedding a.dat" becomes FileOpen here, and the next line then leaves
  // it alone. With no file, the next line gives FileNothing.
  if (bLast && m_nShellCommand == FileNew && !m_strFileName.IsEmpty()) m_nShellCommand = FileOpen;
  if (bLast && (m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew) m_nShellCommand = FileNothing;
}

// Plain text kept apart from ParseParamFlag, so a new switch has to be added in both places.
std::vector<CString> CCommandLineInfo::GetSwitchDescriptions() {
  return {"<file>                  open the file",
          "/p <file>               print the file and exit",
          "/pt <file> <printer> [<driver> [<port>]]  print the file on the printer and exit",
          "/Embedding              start without a window, for another program",
          "/Register               record the program's file types and exit",
          "/Unregister             remove the program's file types and exit"};
}

// ---- CRecentFileList --------------------------------------------------------------------------------------------------

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nMaxDisplayLength(nMaxDispLen),
      m_nSize(nSize < 0 ? 0 : (nSize > 16 ? 16 : nSize)),
      m_arrNames((size_t)m_nSize) {}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  // A copy, because the argument may point into one of the entries the shift below overwrites.
  CString path = lpszPathName;
  // A name not yet listed takes the last slot, so the oldest drops out: A B C D plus E gives E A B
  // C, while adding C again gives C A B D.
  int at = m_nSize - 1;
  for (int i = 0; i < m_nSize; ++i)
    if (m_arrNames[(size_t)i] == path) {
      at = i;
      break;
    }
  for (int i = at; i > 0; --i) m_arrNames[(size_t)i] = m_arrNames[(size_t)i - 1];
  m_arrNames[0] = path;
}

// Closes the gap, since UpdateMenu stops at the first empty slot.
void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  for (int i = nIndex; i < m_nSize - 1; ++i) m_arrNames[(size_t)i] = m_arrNames[(size_t)i + 1];
  m_arrNames[(size_t)m_nSize - 1].Empty();
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    // A missing entry becomes an empty slot. Numbers in the profile start at 1, slots at 0.
    m_arrNames[(size_t)i] = app->GetProfileString(m_strSectionName, entry, "");
  }
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app || m_nSize == 0) return;
  // The section is written whole: entries past the list's end go.
  app->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; ++i) {
    if (m_arrNames[(size_t)i].IsEmpty()) continue;
    CString entry;
    entry.Format(m_strEntryFormat, i + 1);
    app->WriteProfileString(m_strSectionName, entry, m_arrNames[(size_t)i]);
  }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  strName.Empty();
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[(size_t)nIndex].IsEmpty()) return FALSE;
  // The folder comes without its final slash; the slash tested after it keeps "/data/a" from
  // matching "/data/ab/x".
  CString name = m_arrNames[(size_t)nIndex];
  // Files of the current folder show without it.
  if (lpszCurDir && nCurDir > 0 && name.GetLength() > nCurDir && std::strncmp(name, lpszCurDir, (size_t)nCurDir) == 0 &&
      name[nCurDir] == '/')
    name = name.Mid(nCurDir + 1);
  if (name.GetLength() > m_nMaxDisplayLength) {
    // Too long: the file's name, with ".../" in place of its folder when that fits.
    int slash = name.ReverseFind('/');
    CString file = slash >= 0 ? name.Mid(slash + 1) : name;
    // The 4 is the length of ".../". With a limit of 20, "/data/projects/site_a.dat" (25) becomes
    // ".../site_a.dat" (14); with a limit of 12 only "site_a.dat" is left.
    if (file.GetLength() + 4 <= m_nMaxDisplayLength)
      name = ".../" + file;
    else if (bAtLeastName)
      name = file;
    else
      return FALSE;
  }
  // Done after the length checks, so doubled ampersands don't count against the limit.
  name.Replace("&", "&&");
  strName = name;
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  // Taken once, before the first files replace the item; later this position holds a file's name.
  if (m_strOriginal.IsEmpty() && pCmdUI->m_pMenu) {
    char text[256] = "";
    ::GetMenuString(pCmdUI->m_pMenu->m_hMenu, pCmdUI->m_nIndex, text, sizeof text, MF_BYPOSITION);
    m_strOriginal = text;
  }
  std::vector<CString> items;
  for (int i = 0; i < m_nSize; ++i) {
    CString name;
    // With bAtLeastName at its default TRUE, this fails only on an empty slot, which marks the
    // list's end.
    if (!GetDisplayName(name, i, nullptr, 0)) break;
    CString text;
    // The tenth entry gets the mnemonic 0 and the eleventh starts again at 1.
    text.Format("&%d %s", (i + 1) % 10, (LPCTSTR)name);
    items.push_back(text);
  }
  platform::UpdateRecentFileMenu(pCmdUI, m_nStart, items, m_strOriginal);
}
