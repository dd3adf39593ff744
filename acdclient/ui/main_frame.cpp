#include "acdclient/ui/main_frame.h"

#include <algorithm>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/acd_doc_menu_handler.h"
#include "acdclient/ui/resource.h"
#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/cdc.h"
#include "platform/shell/shell.h"

#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_tab_wnd.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_MESSAGE(WM_ACD_REFRESH, &CMainFrame::OnStatusText)
  ON_MESSAGE(WM_ACD_REQUEST, &CMainFrame::OnDetailsRequest)
  ON_COMMAND(ID_HELP_CONTENTS, &CMainFrame::OnHelpContents)
  ON_COMMAND_RANGE(ID_VIEW_PAGE_STATUS, ID_VIEW_PAGE_CALLS, &CMainFrame::OnShowPage)
  ON_COMMAND_RANGE(ID_VIEW_TREE_GROUPS, ID_VIEW_TREE_AGENTS, &CMainFrame::OnOpenTree)
END_MESSAGE_MAP()

namespace {

const UINT kIndicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CONNECTION,
    ID_INDICATOR_PROGRESS,
    ID_INDICATOR_TIME_WINDOW,
};

}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                             WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY |
                                 CBRS_SIZE_DYNAMIC,
                             CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
      !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
    return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, sizeof kIndicators / sizeof kIndicators[0]))
    return -1;
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CAcdBasicBar), CSize(150, 100), pContext) ||
      !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CAcdTabWnd), CSize(100, 100), pContext))
    return FALSE;
  m_wndSplitter.RecalcLayout();
  if (auto* bar = dynamic_cast<CAcdBasicBar*>(m_wndSplitter.GetPane(0, 0))) bar->CreateTrees(pContext);
  return TRUE;
}

CAcdDocMenuHandler* CMainFrame::GetAcdDocument() {
  if (auto* doc = dynamic_cast<CAcdDocMenuHandler*>(GetActiveDocument())) return doc;
  // The panes hold no view of the document until a page or tree becomes active: the template's document.
  CWinApp* app = AfxGetApp();
  if (!app) return nullptr;
  POSITION pos = app->GetFirstDocTemplatePosition();
  while (pos) {
    CDocTemplate* tmpl = app->GetNextDocTemplate(pos);
    POSITION docPos = tmpl ? tmpl->GetFirstDocPosition() : nullptr;
    while (docPos)
      if (auto* doc = dynamic_cast<CAcdDocMenuHandler*>(tmpl->GetNextDoc(docPos))) return doc;
  }
  return nullptr;
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CAcdDocMenuHandler* doc = GetAcdDocument();
  CString caption = GetTitle();
  if (bAddToTitle && doc) caption += " - " + doc->GetTitle();
  SetWindowText(caption);
  if (m_nFirstTitleUpdate == 0) {
    m_nFirstTitleUpdate = 1;
    if (doc) doc->StartSession();
  }
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  // The platform gives the wheel to the focus window: the tree a user just clicked would take every notch turned
  // over the lists beside it, which then scroll only once clicked.
  if (pMsg->message == WM_MOUSEWHEEL || pMsg->message == WM_MOUSEHWHEEL) {
    POINT at{(short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam)};
    HWND under = ::WindowFromPoint(at);
    if (under && under != pMsg->hwnd && ::IsChild(m_hWnd, under) && ::IsWindowEnabled(under)) pMsg->hwnd = under;
  }
  return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::OnStatusText(WPARAM wParam, LPARAM lParam) {
  // A posted text is a heap copy that is ours to delete, whatever happens below.
  std::optional<AcdAnswer> answer;
  CString text = AcdTakeStatusText(wParam, lParam, &answer);
  int code = AcdStatusPane(wParam);
  // The times of a read the window no longer shows say nothing of the figures it shows.
  if (answer)
    if (CAcdDocMenuHandler* doc = GetAcdDocument(); doc && !doc->ShowsPeriod(*answer)) text.Empty();
  if (!m_wndStatusBar.GetSafeHwnd()) return 0;
  CDC* dc = m_wndStatusBar.GetDC();
  if (!dc) return 0;
  CSize size = dc->GetTextExtent(text);
  m_wndStatusBar.ReleaseDC(dc);
  UINT id = code == ACD_PANE_CONNECTION    ? ID_INDICATOR_CONNECTION
            : code == ACD_PANE_TIME_WINDOW ? ID_INDICATOR_TIME_WINDOW
                                           : ID_INDICATOR_PROGRESS;
  int index = m_wndStatusBar.CommandToIndex(id);
  if (index < 0) return 0;
  int width = size.cx;
  if (code == ACD_PANE_TIME_WINDOW && !text.IsEmpty()) {
    // The period's digits change its width at every poll: its pane keeps the widest, so the panes beside it stay
    // put; an empty text (no session) gives the room back.
    UINT shownId = 0, style = 0;
    int shown = 0;
    m_wndStatusBar.GetPaneInfo(index, shownId, style, shown);
    width = std::max(width, shown);
  }
  m_wndStatusBar.SetPaneInfo(index, id, 0, width);
  m_wndStatusBar.SetPaneText(index, text, TRUE);
  m_wndStatusBar.UpdateWindow();
  if (code == ACD_PANE_CONNECTION)
    if (CAcdDocMenuHandler* doc = GetAcdDocument()) doc->OnConnectionStatusShown();
  return 0;
}

LRESULT CMainFrame::OnDetailsRequest(WPARAM wParam, LPARAM lParam) {
  int code = (int)wParam;
  if (code < ACD_REQUEST_FETCH || code > ACD_REQUEST_SUSPEND) return 0;
  if (CAcdDocMenuHandler* doc = GetAcdDocument())
    doc->HandleDetailsRequest(code, reinterpret_cast<AcdRequestRange*>(lParam));
  return 0;
}

void CMainFrame::OnHelpContents() {
  char path[260] = {};
  ::GetModuleFileName(nullptr, path, sizeof path);
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {};
  _splitpath(path, drive, dir, nullptr, nullptr);
  CString folder = CString(drive) + dir;
  // A missing file or opener shows nothing.
  ::ShellExecute(m_hWnd, "open", "help_vxa.chm", nullptr, folder, SW_SHOWMAXIMIZED);
}

void CMainFrame::OnShowPage(UINT nID) {
  if (auto* tabs = dynamic_cast<CAcdTabWnd*>(m_wndSplitter.GetPane(0, 1)))
    tabs->ShowPage((int)(nID - ID_VIEW_PAGE_STATUS));
}

void CMainFrame::OnOpenTree(UINT nID) {
  if (auto* bar = dynamic_cast<CAcdBasicBar*>(m_wndSplitter.GetPane(0, 0)))
    bar->OpenTree((int)(nID - ID_VIEW_TREE_GROUPS));
}
