/*
 * Runs an MDI child's messages through its own root filter before the framework handles them, and
 * keeps the MDI frame's menu bar in step with the child. The constructor fills a descriptor table,
 * and SetSysCommandExFlags applies it to the filter with one switch per row. LoadFrame settles the
 * menu id before the window exists, because AfterMDIActivate later hands that id to the frame. The
 * size and activation steps leave the menu bar alone when the MDI frame is not a toolkit frame or
 * has no menu bar.
 */
#include "toolkit/frames/main/mdi_child_wnd.h"

#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/view.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"
#include "toolkit/frames/filters/gesture_filters.h"
#include "toolkit/frames/filters/sys_command_ex_filter.h"
#include "toolkit/frames/main/frame_common.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

IMPLEMENT_DYNCREATE(SECMDIChildWnd, CMDIChildWnd)

BEGIN_MESSAGE_MAP(SECMDIChildWnd, CMDIChildWnd)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_MOUSEACTIVATE()
  ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

SECMDIChildWnd::SECMDIChildWnd() : m_pRootFilter(new SECMsgFilter(this, -1)) {
  using namespace nsSysCommandEx;
  // SetSysCommandExFlags switches these rows by position, so their order must match its enable
  // array; a row added or moved here needs the same change there.
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x101, -1, RUNTIME_CLASS(ScxMsgFilter), FALSE));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x100, -1, RUNTIME_CLASS(SECCaptionControlListMsgFilter), TRUE));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x102, 0x100, RUNTIME_CLASS(ScxButtonMDIChildMsgFilter), FALSE));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x103, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), FALSE));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x106, -1, RUNTIME_CLASS(ScxContextMenuFilter), FALSE));
}

SECMDIChildWnd::~SECMDIChildWnd() {
  delete m_pRootFilter;
  m_pRootFilter = nullptr;
  m_descriptors.RemoveAllDescriptors();
}

SECMDIFrameWnd* SECMDIChildWnd::GetSECMDIFrame() const { return dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame()); }

BOOL SECMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (auto* t = pContext ? dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate) : nullptr) {
    SetTemplateMenu(t);
    if (t->m_hAccelTable) m_hAccelTable = t->m_hAccelTable;
  }
  auto* main = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
  // An id that is already set wins over the resource id. This comes before the base call because
  // creating the window can activate the child, and AfterMDIActivate then reads m_nMenuID.
  if (main && main->GetMenuBar() && !m_bMenuIDSet) {
    m_nMenuID = nIDResource;
    m_bMenuIDSet = TRUE;
  }
  return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle | WS_CHILD, pParentWnd, pContext);
}

void SECMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt) {
  // Remembered so that RefreshFrameMenu can repeat the update with the same menu; it is null until
  // the first update.
  m_hMenuAltLast = hMenuAlt;
  CMDIChildWnd::OnUpdateFrameMenu(bActive, pActivateWnd, hMenuAlt);
  UpdateMenuBarFrameMenu(bActive, hMenuAlt);
}

void SECMDIChildWnd::RefreshFrameMenu(CWnd* pActivateWnd) { OnUpdateFrameMenu(TRUE, pActivateWnd, m_hMenuAltLast); }

void SECMDIChildWnd::SetSysCommandExFlags(DWORD dwFlags) {
  const BOOL on = (dwFlags & 0x1) != 0;
  const BOOL buttons = on && !(dwFlags & 0x2);
  // One entry per descriptor row, in constructor order. Flags 0x3 give {1, 0, 0, 1, 1}: the
  // commands without caption buttons. Without bit 0x1 all five are off, whatever the other bits
  // say.
  const BOOL enable[5] = {on, buttons, buttons, on && !(dwFlags & 0x4), on && !(dwFlags & 0x8)};
  m_pRootFilter->ApplyDescriptors(m_descriptors, enable);
  if (auto* list = dynamic_cast<SECCaptionControlListMsgFilter*>(m_pRootFilter->FindOrCreate(0x100, nullptr, 0)))
    list->RefreshButtons();
}

LRESULT SECMDIChildWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (secframe::FilterFirst(m_pRootFilter, message, wParam, lParam, result)) return result;
  switch (message) {
    case WM_SETTEXT:
    case WM_NCPAINT:
    case WM_SETCURSOR: {
      // The framework goes first here, so the filter's second turn comes after the standard
      // caption and cursor work instead of being overwritten by it.
      result = CMDIChildWnd::WindowProc(message, wParam, lParam);
      // The cursor only over a sizing border.
      const UINT hit = LOWORD(lParam);
      if (message != WM_SETCURSOR || (hit >= HTLEFT && hit <= HTBOTTOMRIGHT))
        secframe::FilterAfter(m_pRootFilter, this, message, wParam, lParam);
      return result;
    }
    case WM_NCACTIVATE:
      if (wParam) {
        // Drawn active only while a toolkit child (or none) is the frame's active child.
        CMDIFrameWnd* frame = GetMDIFrame();
        CMDIChildWnd* active = frame ? frame->MDIGetActive() : nullptr;
        // Only the parameter changes; the message still reaches the framework through the call at
        // the end.
        if (active && !active->IsKindOf(RUNTIME_CLASS(SECMDIChildWnd))) wParam = FALSE;
      }
      break;
    case WM_MDIACTIVATE: {
      LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
      // lParam names the child being activated, null if none. The window is tested again because
      // the framework's handler has run in between.
      if (m_hWnd) AfterMDIActivate((HWND)lParam == m_hWnd, (HWND)lParam);
      return result;
    }
    case WM_CHILDACTIVATE: {
      // FALSE leaves out the messages to the MDI client, since this child is already being
      // activated.
      if (SECMDIFrameWnd* frame = GetSECMDIFrame()) frame->DeactivateDockableFrame(FALSE);
      LRESULT result = CMDIChildWnd::WindowProc(message, wParam, lParam);
      if (m_hWnd) SendMessage(WM_NCACTIVATE, TRUE);
      return result;
    }
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

void SECMDIChildWnd::OnSize(UINT nType, int cx, int cy) {
  if (nType == SIZE_RESTORED || nType == SIZE_MINIMIZED || nType == SIZE_MAXIMIZED)
    if (SECMDIFrameWnd* frame = GetSECMDIFrame(); frame && frame->GetMenuBar()) frame->RefreshMenuBarChildButtons();
  CMDIChildWnd::OnSize(nType, cx, cy);
}

void SECMDIChildWnd::OnDestroy() {
  // A maximized child shares the frame's non-client area, so SWP_FRAMECHANGED makes the frame work
  // it out again.
  if (IsZoomed())
    if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->m_hWnd)
      frame->SetWindowPos(nullptr, 0, 0, 0, 0,
                          SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  CMDIChildWnd::OnDestroy();
}

void SECMDIChildWnd::AfterMDIActivate(BOOL bActivate, HWND hActivated) {
  SECMDIFrameWnd* frame = GetSECMDIFrame();
  if (!frame || !frame->GetMenuBar()) return;
  // When another child takes over, neither branch runs: a toolkit child switches the menu in its
  // own WM_MDIACTIVATE, and going through the frame's menu first would be wasted work.
  if (bActivate)
    frame->SwitchMenuBarMenu(m_nMenuID);
  else if (!hActivated)
    frame->SwitchMenuBarMenu((UINT)-1);
}
