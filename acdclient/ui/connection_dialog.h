// CConnectionDialog: the dialog every connect opens. The user picks a saved connection by name or makes a new one
// (CNewConnection), edits its host, user and password, saves or deletes it, and connects. Saved connections live
// in the registry under HKEY_CURRENT_USER\Software\Ostrel\Connection Name, one key per name holding the REG_SZ
// values HostAddress, Password and UserName (written in that order).
#pragma once
#include <functional>
#include <vector>

#include "platform/dialogs/cdialog.h"
#include "platform/framework/wrappers/button_ctrl.h"
#include "platform/framework/wrappers/combo_box_ctrl.h"
#include "platform/framework/wrappers/edit_ctrl.h"

class CConnectionDialog : public CDialog {
public:
  // reportSettings, when given, tells the user what the settings file's reading left out, as the dialog opens and
  // before the user picks among the saved connections that were kept.
  explicit CConnectionDialog(CWnd* pParent = nullptr, std::function<void()> reportSettings = {});

  CString m_strHostAddress;
  CString m_strUserName;
  CString m_strPassword;
  CButton m_btnNew;
  CButton m_btnSave;
  CButton m_btnDelete;
  CButton m_btnConnect;
  CButton m_btnCancel;
  CComboBox m_cbConnections;
  CEdit m_editUserName;
  CEdit m_editPassword;
  CEdit m_editHostAddress;
  CString m_strConnectionName;
  // One per combo entry, in the order the entries were added: kEntrySaved when the registry holds what the fields
  // show, kEntryUnsaved for a new or changed entry.
  std::vector<int> m_savedFlags;
  static constexpr int kEntryUnsaved = 0;
  static constexpr int kEntrySaved = 1;
  int m_nListUsed = 0;

  CString GetConnectionName() const { return m_strConnectionName; }

  // The key of a saved connection.
  static CString ConnectionKey(const CString& name);
  // Writes a saved connection's key and three values in one write of the settings file, so that no other process
  // and no end of this one ever finds the connection with some of its values; FALSE when it could not be written.
  static BOOL WriteConnection(const CString& name, const CString& host, const CString& user, const CString& password);
  static BOOL ConnectionExists(const CString& name);
  // Why a name cannot be a saved connection's name (empty, holding "\", or the name of an entry), or empty.
  CString RefusedNameMessage(const CString& name);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;

  void OnNew();
  void OnSave();
  void OnDelete();
  void OnConnect();
  void OnCancelButton();
  void OnDetailsChanged();
  void OnSelChange();

  // Lists the saved connections' names: the first slice now, the rest on a timer between the dialog's other
  // messages (kNamesPerSlice a message), so that many saved connections never hold the window; the last name is
  // known at once. FinishLoadingNames lists the rest at once (a command acts on the whole list). Each slice goes on
  // after the last name listed, wherever another process's saves and deletes have moved it meanwhile.
  void LoadConnectionNames();
  bool ContinueLoadingNames();
  void FinishLoadingNames();
  BOOL IsLoadingNames() const { return m_nNamesNext < m_nNamesTotal; }
  static constexpr DWORD kNamesPerSlice = 2000;
  void LoadConnection(const CString& name);
  // Saves the fields under the name; a failure is told to the user at once. FALSE when not saved.
  BOOL SaveConnection(const CString& name);
  void EnableControls(BOOL enable);

protected:
  // The entry the steps act on: the selection once the user has used the list, else the entry shown (the last one
  // unless another process added names after it while the list filled).
  int CurrentEntry();
  // The text of an entry: the name of the connection the user sees (empty for no entry).
  CString EntryName(int entry);
  // Moves the members into the controls without taking the edits' change notices for the user's.
  void ShowMembers();
  // The saved flag of an entry, when it has one.
  void SetSavedFlag(int entry, int flag);
  // Save disabled, the focus moved off it first.
  void DisableSave();

  std::function<void()> m_reportSettings;
  BOOL m_bShowingMembers = FALSE;
  // The names still to list: registry indexes m_nNamesNext up to m_nNamesTotal, counted again at each slice.
  DWORD m_nNamesNext = 0;
  DWORD m_nNamesTotal = 0;
  // The last name listed: the next slice starts after it.
  CString m_strLastListed;
  // The index of the first name after the last one listed, found again when the key's names have moved.
  DWORD FindListingPlace(HKEY key);
  afx_msg void OnTimer(UINT_PTR nIDEvent);

  DECLARE_MESSAGE_MAP()
};

// CNewConnection: asks the name of a new saved connection.
class CNewConnection : public CDialog {
public:
  explicit CNewConnection(CWnd* pParent = nullptr);

  CString m_strName;
  CEdit m_editName;

  CString GetName() const { return m_strName; }
  void DoDataExchange(CDataExchange* pDX) override;
  void OnYes();
  void OnNo();

protected:
  DECLARE_MESSAGE_MAP()
};
