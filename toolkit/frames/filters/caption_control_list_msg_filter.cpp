/*
 * Keeps a row of caption buttons placed and in step with the window they serve. Filter lays the
 * row out first and then passes the message to the buttons, so they draw and hit-test with current
 * rectangles. The layout takes its geometry from virtual methods, which lets the MDI variant move
 * the same row to the menu line and aim it at the maximized child.
 */
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"

#include "platform/framework/frames/mdi_wnd.h"

IMPLEMENT_DYNCREATE(SECCaptionControlListMsgFilter, SECCaptionMsgFilter)
IMPLEMENT_DYNCREATE(SECCapConLstMDIMaxChildMsgFilter, SECCaptionControlListMsgFilter)

SECCaptionControlListMsgFilter::SECCaptionControlListMsgFilter() {
  DescriptorTable table;
  for (int glyph : {SECCaptionControlMsgFilter::glyphClose, SECCaptionControlMsgFilter::glyphMaximize,
                    SECCaptionControlMsgFilter::glyphRestore, SECCaptionControlMsgFilter::glyphMinimize,
                    SECCaptionControlMsgFilter::glyphHelp})
    table.AddDescriptor(Descriptor((UINT)glyph, -1, RUNTIME_CLASS(SECCaptionControlMsgFilter), FALSE));
  ApplyDescriptors(table, TRUE);
}

int SECCaptionControlListMsgFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LayoutButtons();
  return FilterChildren(message, wParam, lParam, pResult);
}

void SECCaptionControlListMsgFilter::LayoutButtons() {
  CSize size = GetButtonSize();
  CRect caption = GetCaptionRect();
  CPoint pos = GetFirstButtonPos(caption, size);
  CWnd* target = GetTargetWnd();
  BOOL minimized = target && ::IsWindow(target->m_hWnd) && target->IsIconic();
  for (INT_PTR i = 0; i < GetChildCount(); ++i) {
    auto* button = DYNAMIC_DOWNCAST(SECCaptionControlMsgFilter, GetChild(i));
    if (!button) continue;
    // Handed over on each pass, since IsApplicable and GetCommand of the button read it. Null
    // makes the button follow its own window.
    button->m_pTargetWnd = m_pTargetWnd;
    BOOL disabled = FALSE;
    if (caption.IsRectEmpty() || !button->IsApplicable(&disabled)) {
      // An empty rectangle stops both drawing and hit-testing. The position does not advance, so a
      // button left out leaves no hole in the row.
      button->m_rect.SetRectEmpty();
      continue;
    }
    button->m_rect = CRect(pos, size);
    if (disabled)
      button->m_nDrawState |= SECCaptionControlMsgFilter::stateInactive;
    else
      button->m_nDrawState &= ~(UINT)SECCaptionControlMsgFilter::stateInactive;
    // With a 16 pixel button and close at x 100, the next one goes to 100 - 16 - 2 = 82; if that
    // is maximize, minimize follows at 66 with no gap between them. On a minimized window restore
    // ends the group, so the gap comes after it.
    pos.x -= size.cx;
    int id = button->GetId();
    if (id == SECCaptionControlMsgFilter::glyphClose || id == SECCaptionControlMsgFilter::glyphMinimize ||
        (id == SECCaptionControlMsgFilter::glyphRestore && minimized))
      pos.x -= 2;
  }
}

void SECCaptionControlListMsgFilter::RefreshButtons() {
  LayoutButtons();
  CWnd* wnd = GetWnd();
  // RDW_FRAME makes the non-client area repaint as well, and the buttons are drawn on WM_NCPAINT.
  if (wnd && ::IsWindow(wnd->m_hWnd)) ::RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

CSize SECCapConLstMDIMaxChildMsgFilter::GetButtonSize() {
  return GetButtonSizeFromMetrics(SM_CXMENUSIZE, SM_CYMENUSIZE);
}

CPoint SECCapConLstMDIMaxChildMsgFilter::GetFirstButtonPos(const CRect& rectCaption, const CSize& sizeButton) {
  int caption = GetSystemMetrics(IsToolWindow(GetWnd()) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // For a caption rectangle with right 636 and top 4, a button 16 wide and a caption height of 19,
  // this gives x 618 and y 25.
  return CPoint(rectCaption.right - sizeButton.cx - 2, rectCaption.top + caption + 2);
}

CWnd* SECCapConLstMDIMaxChildMsgFilter::GetMaximizedChild() const {
  auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, GetWnd());
  if (!frame || !::IsWindow(frame->m_hWnd)) return nullptr;
  BOOL maximized = FALSE;
  CMDIChildWnd* child = frame->MDIGetActive(&maximized);
  return child && maximized ? child : nullptr;
}

void SECCapConLstMDIMaxChildMsgFilter::LayoutButtons() {
  CWnd* child = GetMaximizedChild();
  for (INT_PTR i = 0; i < GetChildCount(); ++i)
    if (auto* button = DYNAMIC_DOWNCAST(SECCaptionControlMsgFilter, GetChild(i))) {
      // Presses on the menu line arrive with HTMENU, which the default HTCAPTION setting would not
      // accept.
      button->m_nHitCode = HTMENU;
      if (!child) button->m_rect.SetRectEmpty();
    }
  // Set before the base layout runs, because that layout copies it to the buttons.
  m_pTargetWnd = child;
  // Without this return the null target would fall back to the frame, and the row would show the
  // frame's own buttons on its menu line.
  if (!child) return;
  SECCaptionControlListMsgFilter::LayoutButtons();
}
