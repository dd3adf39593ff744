// CPollRateDialog: asks the poll interval in whole seconds (1 to 86400).
#pragma once
#include "platform/dialogs/cdialog.h"

class CPollRateDialog : public CDialog {
public:
  explicit CPollRateDialog(CWnd* pParent = nullptr);

  // The longest poll interval: one day (in milliseconds it stays well inside 32 bits).
  static constexpr int kMaxSeconds = 86400;

  int m_nSeconds = 0;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

protected:
  // Gives the edit the focus with its text selected, after a value was refused.
  void SelectRefused();
  DECLARE_MESSAGE_MAP()
};
