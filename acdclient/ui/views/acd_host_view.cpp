#include "acdclient/ui/views/acd_host_view.h"

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/record_page.h"
#include "acdclient/ui/views/acd_grid_views.h"

IMPLEMENT_DYNAMIC(CAcdHostView, CView)

BEGIN_MESSAGE_MAP(CAcdHostView, CView)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CAcdHostView::CAcdHostView(int nPage, CRuntimeClass* pUpper, CRuntimeClass* pLower, SIZE lowerSize)
    : m_nPage(nPage), m_pUpperClass(pUpper), m_pLowerClass(pLower), m_lowerSize(lowerSize) {}

CAcdHostView::~CAcdHostView() = default;

CAcdDoc* CAcdHostView::GetAcdDoc() const { return dynamic_cast<CAcdDoc*>(GetDocument()); }

CWnd* CAcdHostView::GetPane(int row) const {
  if (!m_wndSplitter.m_hWnd || row < 0 || row >= m_wndSplitter.GetRowCount()) return nullptr;
  CWnd* pane = m_wndSplitter.GetPane(row, 0);
  return pane && pane->m_hWnd ? pane : nullptr;
}

BOOL CAcdHostView::PreCreateWindow(CREATESTRUCT& cs) {
  // The panes cover the host and paint themselves whenever their data arrives, also before a pending paint of the
  // host or the splitter: neither may paint over them.
  cs.style |= WS_CLIPCHILDREN;
  return CView::PreCreateWindow(cs);
}

int CAcdHostView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CView::OnCreate(lpcs) == -1) return -1;
  auto* context = reinterpret_cast<CCreateContext*>(lpcs->lpCreateParams);
  if (!m_wndSplitter.CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, AFX_IDW_PANE_FIRST)) return 0;
  // A pane that cannot be made leaves the window without registration.
  if (!m_wndSplitter.CreateView(0, 0, m_pUpperClass, CSize(200, 100), context)) return 0;
  if (!m_wndSplitter.CreateView(1, 0, m_pLowerClass, m_lowerSize, context)) return 0;
  if (GetPane(0)) {
    if (CAcdDoc* doc = GetAcdDoc()) {
      doc->RegisterHostView(m_hWnd, GetEvent(), m_nPage);
      ChartBarFlag = doc->IsShowChartBar() ? 1 : 0;
    }
  }
  return 0;
}

void CAcdHostView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (!m_wndSplitter.m_hWnd) return;
  m_wndSplitter.MoveWindow(0, 0, cx, cy, TRUE);
  SetRowHeights();
  m_wndSplitter.RecalcLayout();
}

void CAcdHostView::OnSetFocus(CWnd* pOldWnd) {
  CView::OnSetFocus(pOldWnd);
  // The panes cover the host: the keys of a page shown by the keyboard go to its grid.
  if (CWnd* pane = GetPane(0)) pane->SetFocus();
}

void CAcdHostView::SetRowHeights() {
  CRect rect;
  GetWindowRect(&rect);
  m_wndSplitter.SetRowInfo(0, rect.Height(), 0);
  m_wndSplitter.SetRowInfo(1, 0, 0);
}

void CAcdHostView::OnInitialUpdate() {
  // The panes run their own.
}

void CAcdHostView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (CAcdDoc* doc = GetAcdDoc()) {
    doc->SetActiveGrid(m_nPage);
    ShowPeriodOf(doc, m_shown[0]);
  }
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CAcdHostView::OnDraw(CDC*) {
  // The panes cover the view.
}

void CAcdHostView::SendToPane(int row, WPARAM wParam, LPARAM lParam) {
  if (CWnd* pane = GetPane(row)) ::SendMessage(pane->m_hWnd, WM_ACD_REFRESH, wParam, lParam);
}

void CAcdHostView::PassOnRefresh(WPARAM wParam, LPARAM lParam) { SendToPane(0, wParam, lParam); }

void CAcdHostView::ClearPane(int row) {
  m_shown[row] = AcdAnswer();
  if (row == 1) m_heldRecords.reset();
  SendToPane(row, ACD_REFRESH_CLEAR, 0);
}

void CAcdHostView::PassHeldRecords() {
  if (!m_heldRecords) return;
  std::unique_ptr<AcdRecordPage> page = std::move(m_heldRecords);
  m_shown[1] = page->answer;
  PassOnRefresh(ACD_REFRESH_DETAILS, (LPARAM)page.get());
}

void CAcdHostView::UpdateReading(CAcdDoc* doc) {
  m_bReading = doc && doc->HasOpenSession() && m_shown[0].session < 0;
  CString line;
  if (m_bReading) {
    CString period;
    switch (doc->GetTimeFrame()) {
      case 0: period = "the last day"; break;
      case 1: period = "the last 7 days"; break;
      case 2: period = "the last 30 days"; break;
      default: {
        COleDateTime start, end;
        doc->GetTimeWindow(&start, &end);
        period = start.Format(0, LANG_USER_DEFAULT) + " to " + end.Format(0, LANG_USER_DEFAULT);
      }
    }
    line = "Reading the figures for " + period + "...";
  }
  if (auto* grid = dynamic_cast<CAcdGridView*>(GetPane(0))) grid->SetReadingLine(line);
}

void CAcdHostView::ShowPeriodOf(CAcdDoc* doc, const AcdAnswer& answer) {
  if (!doc || answer.session < 0 || doc->activeGrid != m_nPage || !doc->mainWnd || !::IsWindow(doc->mainWnd)) return;
  // The same text the view updater posts after the hand-over: the pane changes with the figures, not a frame later.
  CString text = AcdPeriodText(answer);
  ::SendMessage(doc->mainWnd, WM_ACD_REFRESH, ACD_PANE_TIME_WINDOW, (LPARAM)&text);
}

void CAcdHostView::TakeRefresh(CAcdDoc* doc, WPARAM wParam, LPARAM lParam) {
  const int code = AcdRefreshCode(wParam);
  if (!doc || (code != ACD_REFRESH_DATA && code != ACD_REFRESH_DETAILS && code != ACD_REFRESH_CHECK)) {
    if (code == ACD_REFRESH_CLEAR) {
      m_shown[0] = m_shown[1] = AcdAnswer();
      m_heldRecords.reset();
    }
    if (code != ACD_REFRESH_CHECK) PassOnRefresh(wParam, lParam);
    if (code == ACD_REFRESH_CLEAR) UpdateReading(doc);
    return;
  }
  if (code == ACD_REFRESH_CHECK) {
    if (m_heldRecords && !doc->ShowsAnswer(m_heldRecords->answer, m_nPage, true)) m_heldRecords.reset();
    for (int row = 0; row < 2; ++row)
      if (m_shown[row].session >= 0 && !doc->ShowsAnswer(m_shown[row], m_nPage, row == 1)) ClearPane(row);
    UpdateReading(doc);
    return;
  }
  if (!lParam) return;
  const int row = code == ACD_REFRESH_DATA ? 0 : 1;
  const AcdAnswer& answer = row == 0 ? reinterpret_cast<const AcdGridResult*>(lParam)->answer
                                     : reinterpret_cast<const AcdRecordPage*>(lParam)->answer;
  // Figures of another session, server, period, tree or selection: the pane shows nothing rather than them.
  if (!doc->ShowsAnswer(answer, m_nPage, row == 1)) {
    if (row == 0 || m_shown[1].session >= 0) ClearPane(row);
    if (row == 0) {
      PassHeldRecords();
      UpdateReading(doc);
    }
    return;
  }
  if (row == 0 && HasRecords() && !answer.listRead && !m_heldRecords &&
      !(m_shown[1].session >= 0 && doc->ShowsAnswer(m_shown[1], m_nPage, true))) {
    // Figures that a pass for another selection left: the records of this one are still being read, and both come
    // with its pass.
    UpdateReading(doc);
    return;
  }
  if (row == 1 && HasRecords() && m_shown[0].session < 0) {
    // The grid's figures of this answer follow in the next message: the records wait for them (a copy, as the
    // page is the document's again once this message is taken).
    m_heldRecords = std::make_unique<AcdRecordPage>(*reinterpret_cast<const AcdRecordPage*>(lParam));
    return;
  }
  m_shown[row] = answer;
  PassOnRefresh(wParam, lParam);
  if (row == 0) {
    PassHeldRecords();
    UpdateReading(doc);
    ShowPeriodOf(doc, answer);
  }
}

LRESULT CAcdHostView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ACD_REFRESH) {
    // A closing document's worker may already have freed what the message points to.
    CAcdDoc* doc = GetAcdDoc();
    if (!doc || !doc->IsClosing()) TakeRefresh(doc, wParam, lParam);
    // Set in every case, also when no pane took the message.
    SignalTaken(wParam);
  }
  return CView::WindowProc(message, wParam, lParam);
}
