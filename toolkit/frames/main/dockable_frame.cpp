/*
 * Runs a frame window that lives inside a control bar and keeps the MDI frame above it informed of
 * activation, titles and menus. It finds both by walking up the window parents at each call, so
 * nothing has to be updated when the bar docks or floats. Messages go first to a tree of filters
 * built from the descriptor table, then to the cases of the window procedure, then to the base
 * frame. A left press outside the client area skips that first look, because its handler tells the
 * owner first and then runs the filters itself. On destruction the active role passes to another
 * shown frame.
 */
#include "toolkit/frames/main/dockable_frame.h"

#include "platform/framework/core/menu_support.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/menus/accelerator.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"
#include "toolkit/frames/filters/gesture_filters.h"
#include "toolkit/frames/filters/sys_command_ex_filter.h"
#include "toolkit/frames/main/frame_common.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

IMPLEMENT_DYNCREATE(SECDockableFrame, SECFrameWnd)

namespace {
// Filter ids start at 256, clear of the button ids 0 to 4, so the id test in
// EnableExtendedCommands cannot take one of these filters for a standard button.
enum : UINT { kScx = 257, kCaptionList = 256, kScxButton = 258, kNcRDblClk = 259, kContextMenu = 262 };
constexpr int kStandardButtons = 5;  // close, minimize, maximize, restore, help: ids 0 to 4 in the row

// Visible as a control bar reports it, else by the visible style up the parent chain.
bool IsShown(CWnd* wnd) {
  // The first control bar met on the way up decides alone; windows above it are not asked. Below
  // it, one window without the visible style is enough to answer no.
  for (HWND h = wnd ? wnd->m_hWnd : nullptr; h; h = ::GetParent(h)) {
    if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h))) return bar->IsVisible() != FALSE;
    if (!(::GetWindowLongPtr(h, GWL_STYLE) & WS_VISIBLE)) return false;
  }
  return wnd != nullptr;
}
}  // namespace

SECDockableFrame::SECDockableFrame() : m_pRootFilter(new SECMsgFilter(this, -1)) {
  using namespace nsSysCommandEx;
  // The order of these five descriptors must match the enable array in EnableExtendedCommands. The
  // button's filter names the caption row as its parent; the others have -1.
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(kScx, -1, RUNTIME_CLASS(ScxMsgFilter), FALSE));
  m_descriptors.AddDescriptor(
      SECMsgFilter::Descriptor(kCaptionList, -1, RUNTIME_CLASS(SECCaptionControlListMsgFilter), TRUE));
  m_descriptors.AddDescriptor(
      SECMsgFilter::Descriptor(kScxButton, kCaptionList, RUNTIME_CLASS(ScxButtonMsgFilter), FALSE));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(kNcRDblClk, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), FALSE));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(kContextMenu, -1, RUNTIME_CLASS(ScxContextMenuFilter), FALSE));
}

SECDockableFrame::~SECDockableFrame() {
  delete m_pRootFilter;
  m_pRootFilter = nullptr;
  m_descriptors.RemoveAllDescriptors();
}

void SECDockableFrame::EnableExtendedCommands(DWORD dwFlags) {
  const BOOL on = (dwFlags & 0x1) != 0;
  const BOOL button = on && !(dwFlags & 0x2);
  // Bit 0 is the master switch and bits 1 to 3 take single parts away. For example 0x5 gives {1,
  // 1, 1, 0, 1}: all but the right double click; 0x4 alone gives all zeros.
  const BOOL enable[5] = {on, button, button, on && !(dwFlags & 0x4), on && !(dwFlags & 0x8)};
  m_pRootFilter->ApplyDescriptors(m_descriptors, enable);
  // The row holds only the extra button.
  if (SECMsgFilter* list = m_pRootFilter->FindOrCreate(kCaptionList, nullptr, 0)) {
    // Runs from the end because RemoveAt moves the later children down; going forward would skip
    // the one after each removal.
    for (INT_PTR i = list->GetChildCount() - 1; i >= 0; --i) {
      SECMsgFilter* child = list->GetChild(i);
      if (child->GetId() >= 0 && child->GetId() < kStandardButtons) {
        list->m_children.RemoveAt(i);
        // Deleted only where the row owns its children; otherwise it is just taken out of the row.
        if (list->m_bOwnsChildren) delete child;
      }
    }
    // The row must rebuild its buttons after the children have changed, hence after the loop.
    if (auto* row = dynamic_cast<SECCaptionControlListMsgFilter*>(list)) row->RefreshButtons();
  }
}

CControlBar* SECDockableFrame::GetHostBar() const {
  // Starts at the parent and takes the nearest bar. Only windows with a permanent object are
  // recognized; a frame without a window has no host.
  for (HWND h = m_hWnd ? ::GetParent(m_hWnd) : nullptr; h; h = ::GetParent(h))
    if (auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(h))) return bar;
  return nullptr;
}

BOOL SECDockableFrame::IsFloating() {
  CControlBar* bar = GetHostBar();
  return bar && bar->IsFloating();
}

SECMDIFrameWnd* SECDockableFrame::GetOwningFrame() const {
  CControlBar* bar = GetHostBar();
  // The bar's dock site comes first. With no bar, or a site of another class, the main window is
  // tried, and the cast gives null if that is no toolkit MDI frame either.
  if (auto* site = bar ? dynamic_cast<SECMDIFrameWnd*>(bar->m_pDockSite) : nullptr) return site;
  return dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
}

BOOL SECDockableFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!SECFrameWnd::PreCreateWindow(cs)) return FALSE;
  if (SECGetSystemColors().m_bWin4) cs.dwExStyle |= WS_EX_TOOLWINDOW;
  cs.style &= ~FWS_PREFIXTITLE;
  return TRUE;
}

BOOL SECDockableFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  // Menu and accelerators are borrowed from a multi-document template; without one both handles
  // stay null, and the users below fall back to the frame's own table or a plain menu refresh.
  if (auto* t = pContext ? dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate) : nullptr) {
    m_hMenuShared = t->m_hMenuShared;
    m_hAccelShared = t->m_hAccelTable;
  }
  return SECFrameWnd::OnCreateClient(lpcs, pContext);
}

void SECDockableFrame::TellOwnerActive() {
  if (SECMDIFrameWnd* owner = GetOwningFrame(); owner && owner->m_hWnd) owner->SetActiveDockableFrame(this);
}

LRESULT SECDockableFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The left button's press has its own path below.
  if (message != WM_NCLBUTTONDOWN && secframe::FilterFirst(m_pRootFilter, message, wParam, lParam, result))
    return result;
  switch (message) {
    // The filters have already seen the right press in FilterFirst; if they left it, it goes
    // straight to the default procedure, past the base frame's handlers.
    case WM_NCRBUTTONDOWN:
      return DefWindowProc(message, wParam, lParam);
    case WM_NCACTIVATE:
    case WM_SETTEXT:
    case WM_NCPAINT:
      // The base paints first and the filters draw over it; the other way round the caption would
      // cover their button.
      result = SECFrameWnd::WindowProc(message, wParam, lParam);
      secframe::FilterAfter(m_pRootFilter, this, message, wParam, lParam);
      return result;
    case WM_NCLBUTTONDOWN:
      OnNcLButtonDownHere((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        OnNcLButtonDblClkHere((UINT)wParam, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        return 0;
      }
      break;
    case WM_ACTIVATE:
    case WM_MOUSEACTIVATE:
      result = SECFrameWnd::WindowProc(message, wParam, lParam);
      // The base handler may have destroyed the window, so the handle is tested before the owner
      // is told. Losing activation is not reported.
      if (m_hWnd && (message == WM_MOUSEACTIVATE || LOWORD(wParam) != WA_INACTIVE)) TellOwnerActive();
      return result;
    case WM_PARENTNOTIFY:
      // A press in a child window does not arrive here as a mouse message, only as this
      // notification, so it too makes the frame the active one.
      if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN) TellOwnerActive();
      break;
    case WM_DESTROY:
      // Done before the base handles the message, while the parent chain that leads to the owner
      // still stands.
      HandOver();
      break;
  }
  return SECFrameWnd::WindowProc(message, wParam, lParam);
}

void SECDockableFrame::OnNcLButtonDownHere(UINT nHitTest, CPoint point) {
  // Comes before the filters, so that the frame becomes active even when a filter takes the press.
  TellOwnerActive();
  LRESULT result = 0;
  // Packs each coordinate into 16 bits; GET_X_LPARAM reads them back signed, so -5 on a monitor to
  // the left travels as 0xFFFB and comes back as -5.
  const LPARAM lParam = MAKELPARAM(point.x, point.y);
  if (m_pRootFilter->FilterIfEnabled(WM_NCLBUTTONDOWN, nHitTest, lParam, &result) & SECMsgFilter::resultHandled)
    return;
  CControlBar* bar = GetHostBar();
  if (bar && bar->IsFloating()) {
    // While floating, the outer floating frame gets the press, since that is the window to move or
    // size. A press on the close button stays with this window and reaches the default procedure
    // below.
    if (nHitTest != HTCLOSE)
      if (CFrameWnd* floating = bar->GetParentFrame()) {
        floating->SendMessage(WM_NCLBUTTONDOWN, nHitTest, lParam);
        return;
      }
  } else if (bar && bar->m_pDockContext &&
             (nHitTest == HTCAPTION || (nHitTest >= HTLEFT && nHitTest <= HTBOTTOMRIGHT) || nHitTest == HTBORDER)) {
    // While docked, the caption and the sizing edges and corners (HTLEFT to HTBOTTOMRIGHT) drag
    // the whole bar instead of sizing this inner window.
    bar->m_pDockContext->StartDrag(point);
    return;
  }
  DefWindowProc(WM_NCLBUTTONDOWN, nHitTest, lParam);
}

void SECDockableFrame::OnNcLButtonDblClkHere(UINT nHitTest, CPoint point) {
  CControlBar* bar = GetHostBar();
  if (!bar) return;
  if (bar->IsFloating()) {
    if (CFrameWnd* floating = bar->GetParentFrame())
      floating->SendMessage(WM_NCLBUTTONDBLCLK, nHitTest, MAKELPARAM(point.x, point.y));
  } else {
    // The docked bar gets a client double click at (-1, -1), a point outside its client area and
    // so on none of its tools, which a bar treats as a double click on its empty background.
    bar->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(-1, -1));
  }
}

void SECDockableFrame::HandOver() {
  SECMDIFrameWnd* owner = GetOwningFrame();
  // Only the active frame has a role to pass on; the death of another one changes nothing.
  if (!owner || owner->m_pActiveDockableFrame != this) return;
  SECDockableFrame* next = nullptr;
  // Searches templates, documents and views in their list order and stops at the first shown frame
  // of this class other than this one.
  if (CWinApp* app = AfxGetApp())
    for (POSITION tp = app->GetFirstDocTemplatePosition(); tp && !next;) {
      CDocTemplate* t = app->GetNextDocTemplate(tp);
      for (POSITION dp = t->GetFirstDocPosition(); dp && !next;) {
        CDocument* doc = t->GetNextDoc(dp);
        for (POSITION vp = doc->GetFirstViewPosition(); vp && !next;) {
          CView* view = doc->GetNextView(vp);
          auto* frame = view ? dynamic_cast<SECDockableFrame*>(view->GetParentFrame()) : nullptr;
          if (frame && frame != this && IsShown(frame)) next = frame;
        }
      }
    }
  // Cleared before the successor is set, so the owner keeps no pointer to the dying frame, whether
  // or not one was found.
  owner->m_pActiveDockableFrame = nullptr;
  if (next) owner->SetActiveDockableFrame(next);
}

BOOL SECDockableFrame::PreTranslateMessage(MSG* pMsg) {
  if (m_pPlugIn && m_pPlugIn->PreTranslateMessage(pMsg)) return TRUE;
  // The template's accelerators win over the frame's own. They are translated for the main window,
  // so their commands start from there.
  HACCEL accel = m_hAccelShared ? m_hAccelShared : m_hAccelTable;
  CWnd* main = AfxGetMainWnd();
  if (accel && main && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      ::TranslateAccelerator(main->m_hWnd, accel, pMsg))
    return TRUE;
  // Calls CFrameWnd directly: SECFrameWnd's version would offer the message to the plug-in a
  // second time.
  return CFrameWnd::PreTranslateMessage(pMsg);
}

void SECDockableFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // The owner's title is refreshed even when this frame's own title is left alone by the tests
  // below.
  if (SECMDIFrameWnd* owner = GetOwningFrame(); owner && owner->m_hWnd) owner->OnUpdateFrameTitle(TRUE);
  if (!bAddToTitle || !(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (!doc) return;
  CString title = doc->GetTitle();
  // A positive window number is appended: title "Plan" with number 2 becomes "Plan:2". Zero or
  // less leaves the bare title.
  if (m_nWindow > 0) {
    CString number;
    number.Format(":%d", m_nWindow);
    title += number;
  }
  SetWindowText(title);
}

void SECDockableFrame::OnUpdateFrameMenu(BOOL bActive, CWnd*, HMENU) {
  SECMDIFrameWnd* owner = GetOwningFrame();
  if (!bActive || !owner || !owner->m_hWndMDIClient) return;
  // With a menu bar the owner shows its menu there, so the window's own menu is taken off before
  // the client is told of the change.
  if (owner->GetMenuBar()) ::SetMenu(owner->m_hWnd, nullptr);
  if (m_hMenuShared)
    ::SendMessage(owner->m_hWndMDIClient, WM_MDISETMENU, (WPARAM)m_hMenuShared,
                  (LPARAM)owner->GetWindowMenuPopup(m_hMenuShared));
  else
    ::SendMessage(owner->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}
