// CGXView: the grid library's document view. It keeps the printer settings the view prints with and lends the
// scroll bars of a scroll-bar parent (the sheet tab window) to views without bars of their own.
#pragma once
#include "platform/framework/docview/view.h"

class CGXPrintDevice;
class CPrintDialog;

class CGXView : public CView {
  DECLARE_DYNAMIC(CGXView)
public:
  ~CGXView() override;

  // Called after a print or print set-up dialog ended with IDOK; nothing here.
  virtual void OnPrintDialogOK();

  void OnInitialUpdate() override;
  CScrollBar* GetScrollBarCtrl(int nBar) const override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  // Through the application-wide print-device object when installed, else the framework's.
  BOOL DoPreparePrinting(CPrintInfo* pInfo);
  int DoPrintDialog(CPrintDialog* pDialog);

  // An owned device is deleted when replaced and with the view.
  void SetPrintDevice(CGXPrintDevice* pDevice, BOOL bMustDelete = TRUE);
  CGXPrintDevice* GetPrintDevice() const { return m_pPD; }

  afx_msg void OnFilePrintSetup();

protected:
  CGXView() = default;
  BOOL m_bOwnPD = FALSE;
  CGXPrintDevice* m_pPD = nullptr;

  DECLARE_MESSAGE_MAP()
};
