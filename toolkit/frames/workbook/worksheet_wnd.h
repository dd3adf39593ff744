// A sheet of the workbook: an MDI child with a tab in the workbook's strip; and a sheet that hosts a control bar in
// an embedded dock bar, so that a bar can live as a sheet.
#pragma once
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/main/mdi_child_wnd.h"

class SECWorkbookWnd;

class SECWorksheetWnd : public SECMDIChildWnd {
  DECLARE_DYNCREATE(SECWorksheetWnd)
public:
  SECWorksheetWnd();
  ~SECWorksheetWnd() override;

  // The workbook that holds the sheet, or null.
  SECWorkbookWnd* GetWorkbook() const;
  // Activates the sheet in the MDI frame when it is not the active child, gives its view the focus unless the focus
  // is inside it, and shows it active.
  void ActivateSheet();

  HICON m_hSmallIcon = nullptr;  // owned
  int m_nIndex = -1;
  BOOL m_bPressed = FALSE;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void RepaintTab();
};

class SECControlBarWorksheet : public SECWorksheetWnd {
  DECLARE_DYNCREATE(SECControlBarWorksheet)
public:
  SECControlBarWorksheet();
  ~SECControlBarWorksheet() override;

  // Docks the bar in the sheet's dock bar and takes the bar's title and icon; FALSE before the sheet exists.
  BOOL HostBar(CControlBar* pBar);
  // The bar the sheet holds, or null.
  CControlBar* GetBar() const;
  void RecalcLayout(BOOL bNotify = TRUE) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  SECDockBar m_dockBar{TRUE, TRUE};
  BOOL m_bInRecalcLayout = FALSE;
  HICON m_hIcon = nullptr;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void ResizeBar(int cx, int cy);
};
