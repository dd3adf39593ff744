#include "acdclient/ui/connection_dialog.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "acdclient/ui/resource.h"
#include "acdclient/ui/settings_failure.h"
#include "platform/dialogs/message_box.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"

namespace {

const LPCTSTR kConnectionsKey = "Software\\Ostrel\\Connection Name";
// The spelling the list is read with; key names ignore case.
const LPCTSTR kConnectionsKeyForReading = "SOFTWARE\\Ostrel\\Connection Name";
const DWORD kValueBytes = 1024;
// The timer of the names still to list.
const UINT_PTR kNamesTimer = 0xC0A1;

CString ReadValue(HKEY key, LPCTSTR name) {
  char buffer[kValueBytes] = {};
  DWORD size = sizeof buffer;
  DWORD type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, (LPBYTE)buffer, &size) != ERROR_SUCCESS || type != REG_SZ)
    return CString();
  buffer[std::min<DWORD>(size, kValueBytes - 1)] = 0;
  return CString(buffer);
}

LONG WriteValue(HKEY key, LPCTSTR name, const CString& value) {
  // The terminating zero counts in the length.
  return RegSetValueEx(key, name, 0, REG_SZ, (const BYTE*)(LPCTSTR)value, (DWORD)value.GetLength() + 1);
}

// The name of the subkey at the index; false when there is none (or it is longer than any name listed).
bool NameAt(HKEY key, DWORD index, CString& name) {
  char buffer[256] = {};
  DWORD length = sizeof buffer;
  if (RegEnumKeyEx(key, index, buffer, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return false;
  name = buffer;
  return true;
}

}  // namespace

BEGIN_MESSAGE_MAP(CConnectionDialog, CDialog)
  ON_BN_CLICKED(IDC_NEW, &CConnectionDialog::OnNew)
  ON_BN_CLICKED(IDC_SAVE, &CConnectionDialog::OnSave)
  ON_BN_CLICKED(IDC_DELETE, &CConnectionDialog::OnDelete)
  ON_BN_CLICKED(IDC_CONNECT, &CConnectionDialog::OnConnect)
  ON_BN_CLICKED(IDC_CANCEL, &CConnectionDialog::OnCancelButton)
  ON_EN_CHANGE(IDC_USER_NAME, &CConnectionDialog::OnDetailsChanged)
  ON_EN_CHANGE(IDC_PASSWORD, &CConnectionDialog::OnDetailsChanged)
  ON_EN_CHANGE(IDC_HOST_ADDRESS, &CConnectionDialog::OnDetailsChanged)
  ON_CBN_SELCHANGE(IDC_SAVED_CONNECTIONS, &CConnectionDialog::OnSelChange)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CConnectionDialog::CConnectionDialog(CWnd* pParent, std::function<void()> reportSettings)
    : CDialog(IDD_CONNECTION, pParent), m_reportSettings(std::move(reportSettings)) {}

CString CConnectionDialog::ConnectionKey(const CString& name) { return CString(kConnectionsKey) + "\\" + name; }

void CConnectionDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NEW, m_btnNew);
  DDX_Control(pDX, IDC_SAVE, m_btnSave);
  DDX_Control(pDX, IDC_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_CONNECT, m_btnConnect);
  DDX_Control(pDX, IDC_CANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_SAVED_CONNECTIONS, m_cbConnections);
  DDX_Control(pDX, IDC_USER_NAME, m_editUserName);
  DDX_Control(pDX, IDC_PASSWORD, m_editPassword);
  DDX_Control(pDX, IDC_HOST_ADDRESS, m_editHostAddress);
  DDX_Text(pDX, IDC_HOST_ADDRESS, m_strHostAddress);
  DDX_Text(pDX, IDC_USER_NAME, m_strUserName);
  DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}

void CConnectionDialog::ShowMembers() {
  m_bShowingMembers = TRUE;
  UpdateData(FALSE);
  m_bShowingMembers = FALSE;
}

BOOL CConnectionDialog::OnInitDialog() {
  m_bShowingMembers = TRUE;
  CDialog::OnInitDialog();
  m_bShowingMembers = FALSE;
  LoadConnectionNames();
  // Saved connections left out of a damaged file: said before the user picks among the others.
  if (m_reportSettings) m_reportSettings();
  // The entry shown is selected once the list is whole.
  if (m_cbConnections.GetCount() > 0) {
    LoadConnection(m_strConnectionName);
  } else {
    EnableControls(FALSE);
  }
  m_btnSave.EnableWindow(FALSE);
  ShowMembers();
  // A saved connection shown: the focus starts where Enter connects, on its password when none is saved.
  if (m_cbConnections.GetCount() > 0 && m_btnConnect.IsWindowEnabled()) {
    GotoDlgCtrl(m_editPassword.GetWindowTextLength() == 0 ? static_cast<CWnd*>(&m_editPassword) : &m_btnConnect);
    return FALSE;
  }
  return TRUE;
}

int CConnectionDialog::CurrentEntry() {
  if (m_nListUsed) return m_cbConnections.GetCurSel();
  const int selected = m_cbConnections.GetCurSel();
  return selected >= 0 ? selected : m_cbConnections.GetCount() - 1;
}

CString CConnectionDialog::EntryName(int entry) {
  CString name;
  if (entry >= 0 && entry < m_cbConnections.GetCount()) m_cbConnections.GetLBText(entry, name);
  return name;
}

void CConnectionDialog::SetSavedFlag(int entry, int flag) {
  if (entry >= 0 && entry < (int)m_savedFlags.size()) m_savedFlags[entry] = flag;
}

void CConnectionDialog::LoadConnectionNames() {
  m_nNamesNext = m_nNamesTotal = 0;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kConnectionsKeyForReading, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  DWORD count = 0;
  RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                  nullptr);
  // The name shown first is the last one listed: found from the end before the list is filled.
  for (DWORD i = count; i-- > 0;)
    if (NameAt(key, i, m_strConnectionName)) break;
  RegCloseKey(key);
  m_nNamesTotal = count;
  m_strLastListed.Empty();
  if (ContinueLoadingNames() && m_hWnd) SetTimer(kNamesTimer, 0, nullptr);
}

bool CConnectionDialog::ContinueLoadingNames() {
  if (!IsLoadingNames()) return false;
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, kConnectionsKeyForReading, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    m_nNamesNext = m_nNamesTotal;  // gone meanwhile: the list keeps what it has
  } else {
    // Other processes may have saved or deleted connections since the last slice.
    DWORD count = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    m_nNamesTotal = count;
    m_nNamesNext = FindListingPlace(key);
    const DWORD end = std::min(m_nNamesTotal, m_nNamesNext + kNamesPerSlice);
    for (CString name; m_nNamesNext < end; ++m_nNamesNext) {
      if (!NameAt(key, m_nNamesNext, name)) continue;
      m_cbConnections.AddString(name);
      m_savedFlags.push_back(kEntrySaved);
      m_strLastListed = name;
    }
    RegCloseKey(key);
  }
  if (IsLoadingNames()) return true;
  // Listed: the entry whose details the fields show is selected, unless the user has picked another meanwhile.
  if (m_cbConnections.GetSafeHwnd() && m_cbConnections.GetCount() > 0 && m_cbConnections.GetCurSel() < 0) {
    const int shown = m_cbConnections.FindStringExact(-1, m_strConnectionName);
    if (shown >= 0) {
      m_cbConnections.SetCurSel(shown);
    } else {
      // Deleted by another process meanwhile: the last entry, with its own details.
      m_cbConnections.SetCurSel(m_cbConnections.GetCount() - 1);
      m_strConnectionName = EntryName(m_cbConnections.GetCount() - 1);
      LoadConnection(m_strConnectionName);
    }
  }
  return false;
}

DWORD CConnectionDialog::FindListingPlace(HKEY key) {
  if (m_nNamesNext == 0 || m_strLastListed.IsEmpty()) return m_nNamesNext;
  CString name;
  if (NameAt(key, m_nNamesNext - 1, name) && name == m_strLastListed) return m_nNamesNext;
  // Names came or went before it: the first name that sorts after it, in the key's order (case-folded).
  const std::string last = platform::FoldRegistryName((LPCTSTR)m_strLastListed);
  DWORD low = 0, high = m_nNamesTotal;
  while (low < high) {
    const DWORD middle = low + (high - low) / 2;
    if (NameAt(key, middle, name) && platform::FoldRegistryName((LPCTSTR)name) <= last) low = middle + 1;
    else high = middle;
  }
  return low;
}

void CConnectionDialog::FinishLoadingNames() {
  if (!IsLoadingNames()) return;
  KillTimer(kNamesTimer);
  while (ContinueLoadingNames()) {
  }
}

void CConnectionDialog::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kNamesTimer) return CDialog::OnTimer(nIDEvent);
  if (!ContinueLoadingNames()) KillTimer(kNamesTimer);
}

void CConnectionDialog::LoadConnection(const CString& name) {
  HKEY key = nullptr;
  m_strHostAddress.Empty();
  m_strPassword.Empty();
  m_strUserName.Empty();
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ConnectionKey(name), 0, KEY_READ, &key) == ERROR_SUCCESS) {
    m_strHostAddress = ReadValue(key, "HostAddress");
    m_strPassword = ReadValue(key, "Password");
    m_strUserName = ReadValue(key, "UserName");
    RegCloseKey(key);
  }
  ShowMembers();
}

BOOL CConnectionDialog::SaveConnection(const CString& name) {
  UpdateData(TRUE);
  if (WriteConnection(name, m_strHostAddress, m_strUserName, m_strPassword)) return TRUE;
  // Told while the dialog is open: the user can try again or keep the details elsewhere.
  platform::RegistryStore& store = platform::RegistryStore::Instance();
  const platform::RegistryStore::WriteFailure failure = store.TakeLastWriteFailure();
  AfxMessageBox("The connection \"" + name + "\" could not be saved to " + store.File().c_str() + ": " +
                    AcdSettingsFailureCause(failure) + ".",
                MB_OK | MB_ICONWARNING);
  return FALSE;
}

BOOL CConnectionDialog::WriteConnection(const CString& name, const CString& host, const CString& user,
                                        const CString& password) {
  platform::RegistryStore::Batch batch;
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, ConnectionKey(name), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  LONG rc = WriteValue(key, "HostAddress", host);
  if (rc == ERROR_SUCCESS) rc = WriteValue(key, "Password", password);
  if (rc == ERROR_SUCCESS) rc = WriteValue(key, "UserName", user);
  RegCloseKey(key);
  return batch.End() && rc == ERROR_SUCCESS;
}

BOOL CConnectionDialog::ConnectionExists(const CString& name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, ConnectionKey(name), 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  RegCloseKey(key);
  return TRUE;
}

void CConnectionDialog::EnableControls(BOOL enable) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_btnDelete, &m_btnConnect, &m_btnSave, &m_cbConnections,
                                                     &m_editUserName, &m_editPassword, &m_editHostAddress})
    control->EnableWindow(enable);
}

CString CConnectionDialog::RefusedNameMessage(const CString& name) {
  if (name.IsEmpty()) return "Please enter a name for the connection.";
  if (name.Find('\\') >= 0) return "A connection name cannot contain \"\\\".";
  for (int i = 0; i < m_cbConnections.GetCount(); ++i) {
    CString entry;
    m_cbConnections.GetLBText(i, entry);
    // Key names ignore case: such a name would be the same key.
    if (entry.CompareNoCase(name) == 0) return "A connection with this name already exists.";
  }
  return CString();
}

void CConnectionDialog::OnNew() {
  // Each command acts on the whole list: the names still to list come first.
  FinishLoadingNames();
  CNewConnection dialog(this);
  if (dialog.DoModal() != IDOK) return;
  // An empty name would address the key that holds every connection; a "\" would make a key below another one.
  CString refused = RefusedNameMessage(dialog.GetName());
  if (!refused.IsEmpty()) {
    AfxMessageBox(refused, MB_OK);
    return;
  }
  m_cbConnections.AddString(dialog.GetName());
  m_strConnectionName = dialog.GetName();
  m_cbConnections.SetCurSel(m_cbConnections.GetCount() - 1);
  m_savedFlags.push_back(kEntryUnsaved);
  m_strHostAddress = "localhost";
  m_strUserName = "root";
  // The connection shown before keeps its password: a new one starts without it.
  m_strPassword.Empty();
  m_btnSave.EnableWindow(TRUE);
  GotoDlgCtrl(&m_btnConnect);
  EnableControls(TRUE);
  ShowMembers();
}

void CConnectionDialog::OnSelChange() {
  FinishLoadingNames();
  m_nListUsed = 1;
  int entry = m_cbConnections.GetCurSel();
  if (entry < 0) return;
  m_cbConnections.GetLBText(entry, m_strConnectionName);
  m_btnSave.EnableWindow(TRUE);
  if (entry < (int)m_savedFlags.size() && m_savedFlags[entry] == kEntrySaved) {
    DisableSave();
    LoadConnection(m_strConnectionName);
  } else {
    m_strHostAddress = "localhost";
    m_strUserName = "root";
    m_strPassword.Empty();
    ShowMembers();
  }
}

void CConnectionDialog::OnDetailsChanged() {
  // The dialog's own filling of the edits is no change of the user's.
  if (m_bShowingMembers) return;
  FinishLoadingNames();
  int entry = m_cbConnections.GetCurSel();
  if (entry < 0) return;
  SetSavedFlag(entry, kEntryUnsaved);
  m_btnSave.EnableWindow(TRUE);
}

void CConnectionDialog::OnSave() {
  FinishLoadingNames();
  const int entry = m_cbConnections.GetCurSel();
  if (entry < 0) return;
  // A save that failed leaves the entry unsaved and Save at hand.
  if (!SaveConnection(EntryName(entry))) return;
  SetSavedFlag(entry, kEntrySaved);
  DisableSave();
}

void CConnectionDialog::DisableSave() {
  // A disabled button keeps the focus it had, and then no key reaches the dialog: the focus moves on to Connect.
  if (::GetFocus() == m_btnSave.GetSafeHwnd()) GotoDlgCtrl(&m_btnConnect);
  m_btnSave.EnableWindow(FALSE);
}

void CConnectionDialog::OnDelete() {
  FinishLoadingNames();
  if (AfxMessageBox("Do you really want to delete connection detail", MB_YESNO) == IDYES) {
    int entry = CurrentEntry();
    if (entry >= 0 && entry < m_cbConnections.GetCount()) {
      // The connection the user sees goes, by its entry's name.
      const CString name = EntryName(entry);
      m_cbConnections.DeleteString(entry);
      if (entry < (int)m_savedFlags.size()) m_savedFlags.erase(m_savedFlags.begin() + entry);
      // An empty name would address the key of every connection.
      if (!name.IsEmpty()) RegDeleteKey(HKEY_CURRENT_USER, ConnectionKey(name));
      int count = m_cbConnections.GetCount();
      int next = entry == 0 ? count - 1 : entry - 1;
      if (next >= 0) {
        m_cbConnections.GetLBText(next, m_strConnectionName);
        m_cbConnections.SetCurSel(next);
        OnSelChange();
      }
    }
  }
  if (m_cbConnections.GetCount() == 0) EnableControls(FALSE);
}

void CConnectionDialog::OnConnect() {
  FinishLoadingNames();
  UpdateData(TRUE);
  int entry = CurrentEntry();
  if (entry >= 0 && entry < (int)m_savedFlags.size() && m_savedFlags[entry] == kEntryUnsaved) {
    if (AfxMessageBox("You have changed your connection details. Do you want to save changes?", MB_YESNO) ==
            IDYES &&
        SaveConnection(EntryName(entry))) {
      m_savedFlags[entry] = kEntrySaved;
      DisableSave();
    }
  }
  EndDialog(IDOK);
}

void CConnectionDialog::OnCancelButton() { EndDialog(IDCANCEL); }

// ---- CNewConnection ---------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNewConnection, CDialog)
  ON_BN_CLICKED(IDC_NEW_YES, &CNewConnection::OnYes)
  ON_BN_CLICKED(IDC_NEW_NO, &CNewConnection::OnNo)
END_MESSAGE_MAP()

CNewConnection::CNewConnection(CWnd* pParent) : CDialog(IDD_NEW_CONNECTION, pParent) {}

void CNewConnection::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NEW_NAME, m_editName);
}

void CNewConnection::OnYes() {
  m_editName.GetWindowText(m_strName);
  EndDialog(IDOK);
}

void CNewConnection::OnNo() { EndDialog(IDCANCEL); }
