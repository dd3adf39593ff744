#include "acdclient/ui/main_frame.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/session/install_layout.h"
#include "acdclient/ui/acd_doc_menu_handler.h"
#include "acdclient/ui/resource.h"
#include "platform/base/screen_scale.h"
#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/cdc.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/wrappers/file_dialog_class.h"
#include "platform/shell/shell.h"
#include "platform/window/input.h"

#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_view.h"
#include "acdclient/ui/views/acd_tab_wnd.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_ACD_REFRESH, &CMainFrame::OnStatusText)
  ON_MESSAGE(WM_ACD_REQUEST, &CMainFrame::OnDetailsRequest)
  ON_COMMAND(ID_HELP_CONTENTS, &CMainFrame::OnHelpContents)
  ON_MESSAGE(WM_ACD_HELP_ANSWER, &CMainFrame::OnHelpAnswer)
  ON_COMMAND_RANGE(ID_VIEW_PAGE_STATUS, ID_VIEW_PAGE_CALLS, &CMainFrame::OnShowPage)
  ON_COMMAND_RANGE(ID_VIEW_TREE_GROUPS, ID_VIEW_TREE_AGENTS, &CMainFrame::OnOpenTree)
  ON_COMMAND_RANGE(ID_VIEW_NEXT_PAGE, ID_VIEW_PREV_PAGE, &CMainFrame::OnStepPage)
  ON_COMMAND_RANGE(ID_VIEW_SORT_NEXT, ID_VIEW_SORT_AGAIN, &CMainFrame::OnSortPage)
  ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_SORT_NEXT, ID_VIEW_SORT_AGAIN, &CMainFrame::OnUpdateReport)
  ON_COMMAND(ID_FILE_PRINT, &CMainFrame::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CMainFrame::OnFilePrintPreview)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CMainFrame::OnFilePrintSetup)
  ON_COMMAND(ID_FILE_EXPORT, &CMainFrame::OnFileExport)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, &CMainFrame::OnUpdateReport)
  ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, &CMainFrame::OnUpdateReport)
  ON_UPDATE_COMMAND_UI(ID_FILE_EXPORT, &CMainFrame::OnUpdateReport)
END_MESSAGE_MAP()

namespace {

// The panes that show the document's texts: connection, progress, period.
const UINT kTextPanes[3] = {ID_INDICATOR_CONNECTION, ID_INDICATOR_PROGRESS, ID_INDICATOR_TIME_WINDOW};

// Help's request and its opener's answer.
struct HelpAnswer {
  INT_PTR opened;
  std::string words;
  std::string page, folder;
  bool compiled;
};

const UINT kIndicators[] = {
    ID_SEPARATOR,
    ID_INDICATOR_CONNECTION,
    ID_INDICATOR_PROGRESS,
    ID_INDICATOR_TIME_WINDOW,
};

}  // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() {
  // Its answer finds no window and is dropped.
  if (m_helpOpener.joinable()) m_helpOpener.join();
}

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
  // The panes as the indicators start them, the text and width every fit starts from until a text comes.
  for (int i = 0; i < 3; ++i) {
    const int index = m_wndStatusBar.CommandToIndex(kTextPanes[i]);
    UINT id = 0, style = 0;
    m_wndStatusBar.GetPaneInfo(index, id, style, m_nStatusWidth[i]);
    m_strStatusText[i] = m_wndStatusBar.GetPaneText(index);
  }
  m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  return 0;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  cs.dwExStyle |= WS_EX_COMPOSITED;
  return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST);
  if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CAcdBasicBar), CSize(platform::ScaleToScreen(150), 100), pContext) ||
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
  // Ctrl+A in an edit field selects its text, as in every edit; elsewhere it is the key of "ACD Agents".
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == 'A' && ::GetKeyState(VK_CONTROL) < 0 &&
      ::GetKeyState(VK_MENU) >= 0) {
    HWND focus = ::GetFocus();
    if (focus && ::IsChild(m_hWnd, focus) && (::SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
      return FALSE;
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
  const int slot = code == ACD_PANE_CONNECTION ? 0 : code == ACD_PANE_TIME_WINDOW ? 2 : 1;
  int width = size.cx;
  // The period's digits change its width at every poll: its pane keeps the widest, so the panes beside it stay
  // put; so does an empty pane while the next period's figures are read. Only the end of the session gives the room
  // back.
  if (slot == 2) {
    CAcdDocMenuHandler* doc = GetAcdDocument();
    if (!text.IsEmpty() || (doc && doc->HasOpenSession())) width = std::max(width, m_nStatusWidth[2]);
  }
  // The period again with its figures (a page hands it over before the thread that read them posts it).
  if (slot == 2 && text == m_strStatusText[slot] && width == m_nStatusWidth[slot]) return 0;
  m_strStatusText[slot] = text;
  m_nStatusWidth[slot] = width;
  FitStatusPanes();
  m_wndStatusBar.UpdateWindow();
  if (code == ACD_PANE_CONNECTION)
    if (CAcdDocMenuHandler* doc = GetAcdDocument()) doc->OnConnectionStatusShown();
  return 0;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) FitStatusPanes();
}

namespace {

// The longest start of text (whole characters) that, followed by "...", is at most width wide; empty when not even
// "..." fits.
CString ShortenedText(CDC* dc, const CString& text, int width) {
  const std::string full = (LPCTSTR)text;
  size_t lo = 0, hi = full.size();
  auto fits = [&](size_t n) { return dc->GetTextExtent(CString(full.substr(0, n).c_str()) + "...").cx <= width; };
  if (!fits(0)) return CString();
  while (lo < hi) {
    size_t mid = (lo + hi + 1) / 2;
    if (fits(mid))
      lo = mid;
    else
      hi = mid - 1;
  }
  // Never half a character.
  while (lo > 0 && lo < full.size() && ((unsigned char)full[lo] & 0xC0) == 0x80) --lo;
  return CString(full.substr(0, lo).c_str()) + "...";
}

}  // namespace

void CMainFrame::FitStatusPanes() {
  if (!m_wndStatusBar.GetSafeHwnd()) return;
  const UINT* ids = kTextPanes;
  int index[3];
  for (int i = 0; i < 3; ++i)
    if ((index[i] = m_wndStatusBar.CommandToIndex(ids[i])) < 0) return;
  int widths[3] = {m_nStatusWidth[0], m_nStatusWidth[1], m_nStatusWidth[2]};
  for (int i = 0; i < 3; ++i) m_wndStatusBar.SetPaneInfo(index[i], ids[i], 0, widths[i]);
  // What the panes need beyond the bar: the widest ones give it up first, down to a common width, so a long text
  // never pushes another out of sight.
  CRect client, last;
  m_wndStatusBar.GetClientRect(&client);
  m_wndStatusBar.GetItemRect(std::max({index[0], index[1], index[2]}), &last);
  int over = last.right - client.right;
  int level = INT_MAX;
  if (over > 0) {
    int sorted[3] = {widths[0], widths[1], widths[2]};
    std::sort(sorted, sorted + 3, std::greater<int>());
    // Lower the level step by step from the widest width until the panes above it gave up enough.
    level = sorted[0];
    for (int n = 1; n <= 3 && over > 0; ++n) {
      const int next = n < 3 ? sorted[n] : 0;
      const int room = (level - next) * n;
      if (room >= over) {
        level -= (over + n - 1) / n;
        over = 0;
      } else {
        over -= room;
        level = next;
      }
    }
    level = std::max(level, 0);
  }
  CDC* dc = level == INT_MAX ? nullptr : m_wndStatusBar.GetDC();
  for (int i = 0; i < 3; ++i) {
    CString shown = m_strStatusText[i];
    int width = widths[i];
    if (dc && width > level) {
      width = level;
      // Shortened on purpose: the text ends in "..." and the rest is in the full text's place when there is room.
      shown = ShortenedText(dc, m_strStatusText[i], width);
    }
    m_wndStatusBar.SetPaneInfo(index[i], ids[i], 0, width);
    if (m_wndStatusBar.GetPaneText(index[i]) != shown) m_wndStatusBar.SetPaneText(index[i], shown, TRUE);
  }
  if (dc) m_wndStatusBar.ReleaseDC(dc);
}

LRESULT CMainFrame::OnDetailsRequest(WPARAM wParam, LPARAM lParam) {
  int code = (int)wParam;
  if (code < ACD_REQUEST_FETCH || code > ACD_REQUEST_SUSPEND) return 0;
  if (CAcdDocMenuHandler* doc = GetAcdDocument())
    doc->HandleDetailsRequest(code, reinterpret_cast<AcdRequestRange*>(lParam));
  return 0;
}

void CMainFrame::OnHelpContents() {
  // A compiled help file a site puts beside the program comes first; else the user's guide installed with it.
  CString folder = ProgramFolder();
  CString page = folder + "help_vxa.chm";
  struct stat st;
  bool compiled = !folder.IsEmpty() && ::stat(page, &st) == 0;
  if (!compiled) {
    page = InstalledGuidePage();
    if (page.IsEmpty() || ::stat(page, &st) != 0) {
      AfxMessageBox("This copy of VXA has no user's guide beside it (" + page +
                        "): the guide comes with the installed program.",
                    MB_OK | MB_ICONINFORMATION);
      return;
    }
  }
  if (m_bHelpOpening.exchange(true)) return;
  if (m_helpOpener.joinable()) m_helpOpener.join();  // it has posted its answer, which was handled
  auto* answer = new HelpAnswer{0, {}, page.GetString(), folder.GetString(), compiled};
  m_helpOpener = std::thread([hwnd = m_hWnd, answer] {
    answer->opened = (INT_PTR)(answer->compiled
                                   ? ::ShellExecute(hwnd, "open", "help_vxa.chm", nullptr, answer->folder.c_str(),
                                                    SW_SHOWMAXIMIZED)
                                   : ::ShellExecute(hwnd, "open", answer->page.c_str(), nullptr, nullptr,
                                                    SW_SHOWMAXIMIZED));
    if (answer->opened <= 32) answer->words = platform::shell::OpenerWords();
    if (!::PostMessage(hwnd, WM_ACD_HELP_ANSWER, 0, reinterpret_cast<LPARAM>(answer))) delete answer;
  });
}

LRESULT CMainFrame::OnHelpAnswer(WPARAM, LPARAM lParam) {
  std::unique_ptr<HelpAnswer> answer(reinterpret_cast<HelpAnswer*>(lParam));
  m_bHelpOpening = false;
  if (!answer || answer->opened > 32) return 0;
  const CString page = answer->page.c_str();
  const CString where = "It is in " + page + (answer->compiled ? "." : ": open it in a web browser.");
  CString words = answer->words.c_str();
  words.Trim();
  if (words.IsEmpty() && answer->opened == SE_ERR_NOASSOC) {
    AfxMessageBox("No program was found to open the help (the desktop's opener, xdg-open). " + where,
                  MB_OK | MB_ICONINFORMATION);
    return 0;
  }
  // The opener's own words say why (no browser, a broken association ...).
  CString text = "The desktop's opener (xdg-open) could not open the help";
  text += words.IsEmpty() ? CString(". ") : ":\n" + words + "\n";
  AfxMessageBox(text + where, MB_OK | MB_ICONINFORMATION);
  return 0;
}

void CMainFrame::OnShowPage(UINT nID) {
  if (auto* tabs = dynamic_cast<CAcdTabWnd*>(m_wndSplitter.GetPane(0, 1)))
    tabs->ShowPage((int)(nID - ID_VIEW_PAGE_STATUS));
}

void CMainFrame::OnStepPage(UINT nID) {
  if (auto* tabs = dynamic_cast<CAcdTabWnd*>(m_wndSplitter.GetPane(0, 1)))
    tabs->StepPage(nID == ID_VIEW_NEXT_PAGE ? 1 : -1);
}

void CMainFrame::OnSortPage(UINT nID) {
  if (CAcdGridView* grid = GetShownGrid())
    grid->StepSort(nID == ID_VIEW_SORT_NEXT ? 1 : nID == ID_VIEW_SORT_PREV ? -1 : 0);
}

void CMainFrame::OnOpenTree(UINT nID) {
  if (auto* bar = dynamic_cast<CAcdBasicBar*>(m_wndSplitter.GetPane(0, 0)))
    bar->OpenTree((int)(nID - ID_VIEW_TREE_GROUPS));
}

BOOL CMainFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const bool report = nID == ID_FILE_PRINT || nID == ID_FILE_PRINT_PREVIEW || nID == ID_FILE_PRINT_SETUP ||
                      nID == ID_FILE_EXPORT;
  if (report && CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CAcdGridView* CMainFrame::GetShownGrid(CAcdCallStatsDetailsView** ppRecords) {
  if (ppRecords) *ppRecords = nullptr;
  auto* tabs = dynamic_cast<CAcdTabWnd*>(m_wndSplitter.GetSafeHwnd() ? m_wndSplitter.GetPane(0, 1) : nullptr);
  if (!tabs || !tabs->GetTabWnd().m_hWnd) return nullptr;
  for (int i = 0; i < 3; ++i) {
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* pane = nullptr;
    void* extra = nullptr;
    if (!tabs->GetTabWnd().GetTabInfo(i, label, selected, pane, extra) || !selected) continue;
    auto* host = dynamic_cast<CAcdHostView*>(pane);
    if (!host) return nullptr;
    if (ppRecords) *ppRecords = dynamic_cast<CAcdCallStatsDetailsView*>(host->GetPane(1));
    return dynamic_cast<CAcdGridView*>(host->GetPane(0));
  }
  return nullptr;
}

BOOL CMainFrame::ExportShownPage(const CString& path, CString& error) {
  CAcdCallStatsDetailsView* records = nullptr;
  CAcdGridView* grid = GetShownGrid(&records);
  if (!grid) {
    error = "There is no page to export.";
    return FALSE;
  }
  std::vector<AcdReportTable> tables = {grid->GetShownTable()};
  if (records) tables.push_back(AcdRecordsTable(*records));
  return AcdWriteCsv(path, tables, error);
}

void CMainFrame::OnFilePrint() {
  if (CAcdGridView* grid = GetShownGrid()) grid->PrintReport();
}

void CMainFrame::OnFilePrintPreview() {
  if (CAcdGridView* grid = GetShownGrid()) grid->PreviewReport();
}

void CMainFrame::OnFilePrintSetup() {
  if (CWinApp* app = AfxGetApp()) app->OnFilePrintSetup();
}

void CMainFrame::OnFileExport() {
  CAcdGridView* grid = GetShownGrid();
  if (!grid) return;
  CFileDialog dialog(FALSE, "csv", grid->GetPageTitle() + ".csv", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "CSV files (*.csv)|*.csv|All files (*.*)|*.*||", this);
  if (dialog.DoModal() != IDOK) return;
  CString error;
  if (!ExportShownPage(dialog.GetPathName(), error)) AfxMessageBox(error, MB_OK | MB_ICONWARNING);
}

void CMainFrame::OnUpdateReport(CCmdUI* pCmdUI) { pCmdUI->Enable(GetShownGrid() != nullptr); }
