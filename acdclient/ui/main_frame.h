// CMainFrame: the monitor's main window. Menu, a flat dockable tool bar, a status bar of four panes and a client
// area split into the shortcut bar of trees (left) and the tab window of grid pages (right). Worker threads send it
// status texts; the records view asks it for record pages; its first title update starts the first connect.
#pragma once
#include <atomic>
#include <thread>

#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/framework/bars/status_bar.h"
#include "platform/framework/bars/tool_bar.h"


// The answer of Help's opener, posted to the frame by the thread that waited for it.
#define WM_ACD_HELP_ANSWER (WM_APP + 100)

class CAcdCallStatsDetailsView;
class CAcdDocMenuHandler;
class CAcdGridView;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

public:
  CMainFrame();
  ~CMainFrame() override;

  CSplitterWnd m_wndSplitter;
  CStatusBar m_wndStatusBar;
  CToolBar m_wndToolBar;
  int m_nFirstTitleUpdate = 0;

  // Composed (WS_EX_COMPOSITED): what one change repaints in several panes, a page's figures, its records and the
  // status bar, reaches the screen as one frame, never one pane ahead of the others.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // The File menu's report commands are the shown page's, also while a tree (which prints itself) is active.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // A wheel notch over one of the frame's panes goes to that pane, also while another one holds the focus; Ctrl+A
  // is left to an edit field that has the focus.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // WM_ACD_REFRESH: a status text for the pane the code names; WM_ACD_REQUEST: a records request for the document.
  LRESULT OnStatusText(WPARAM wParam, LPARAM lParam);
  LRESULT OnDetailsRequest(WPARAM wParam, LPARAM lParam);
  // Help > VXA Help and F1: "help_vxa.chm" beside the program when there is one, else the installed user's guide,
  // through the desktop's opener; a message says where it is when it cannot be opened. The opener is waited for on
  // a thread of its own (it may take seconds to answer), which posts WM_ACD_HELP_ANSWER; the window answers meanwhile.
  void OnHelpContents();
  LRESULT OnHelpAnswer(WPARAM wParam, LPARAM lParam);
  // True from Help until its opener's answer has been handled.
  bool IsHelpOpening() const { return m_bHelpOpening; }
  // The keyboard's way to the pages (Ctrl+1, Ctrl+2, Ctrl+3) and the trees (Ctrl+G, Ctrl+A), from any pane: keys that
  // no grid or tree takes for itself.
  void OnShowPage(UINT nID);
  void OnOpenTree(UINT nID);
  // Ctrl+Tab and Ctrl+Shift+Tab where the tab window does not take them first (the trees): the next or previous page.
  void OnStepPage(UINT nID);
  // View > Sort: the page shown sorted by the next or previous column, or its sorted column again, as the grid's
  // Ctrl+Shift+Right, Ctrl+Shift+Left and Ctrl+Shift+Space do; the keys are the grid's own, so a tree keeps them.
  void OnSortPage(UINT nID);

  // The report commands on the page shown: print, preview, page set-up, export to CSV.
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnFilePrintSetup();
  void OnFileExport();
  void OnUpdateReport(CCmdUI* pCmdUI);
  // The page the tab window shows: its grid, and its records on Call statistics (null on the others).
  CAcdGridView* GetShownGrid(CAcdCallStatsDetailsView** ppRecords = nullptr);
  // Writes the page shown (and its records) to a CSV file; FALSE with a message for the user.
  BOOL ExportShownPage(const CString& path, CString& error);

  // The document the frame shows (the active view's, else the template's only one).
  CAcdDocMenuHandler* GetAcdDocument();

protected:
  int OnCreate(LPCREATESTRUCT lpcs);
  // The status panes fit the bar again at a new width.
  void OnSize(UINT nType, int cx, int cy);
  // Sets the three status panes to their texts' widths; when they need more than the bar has, the widest give up
  // room first and their texts are shortened with "...".
  void FitStatusPanes();

  // The texts last sent to the connection, progress and period panes, whole, and the widths they want.
  CString m_strStatusText[3];
  int m_nStatusWidth[3] = {};
  // The thread waiting for Help's opener; a second Help while it waits asks nothing more.
  std::thread m_helpOpener;
  std::atomic<bool> m_bHelpOpening{false};
  DECLARE_MESSAGE_MAP()
};
