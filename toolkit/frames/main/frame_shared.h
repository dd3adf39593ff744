// What the toolkit's single-document and MDI frames do alike on top of their framework frame (TFrameBase is
// CFrameWnd or CMDIFrameWnd): the end of a layout pass, the repaint after print preview, the layout at idle, the
// colour change of the tool bars, the plug-in deleted right before the window goes at the end of closing, the
// frame's bars destroyed before the framework's WM_DESTROY, and the reserved command ids.
#pragma once
#include <type_traits>

#include "platform/framework/core/message_map.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/base/wnd_plugin.h"
#include "toolkit/frames/main/frame_common.h"

class SECControlBarManager;

namespace secframe {
// Command ids of frame commands that the toolkit keeps for itself and does not carry here (its frame commands lie in
// the block around "Allow Docking", 43040). Menu and tool-bar items that carry an inert id stay enabled and do
// nothing, instead of being grayed for want of a handler; a command of the reserved range counts as handled, so it
// never reaches a handler of the application.
inline constexpr UINT kInertCommands[] = {43007, 43008, 43009, 43012, 43013, 43014};
inline constexpr UINT kReservedCommandFirst = 43031;
inline constexpr UINT kReservedCommandLast = 43039;
}  // namespace secframe

template <class TFrameBase>
class SECFrameShared : public TFrameBase {
public:
  // After the framework's layout: a frame whose last client area was empty is repainted whole, else its toolkit dock
  // bars are.
  void RecalcLayout(BOOL bNotify = TRUE) override {
    TFrameBase::RecalcLayout(bNotify);
    secframe::AfterLayout(this, m_rectLastClient);
  }
  void OnSetPreviewMode(BOOL bPreview, struct CPrintPreviewState* pModeStuff) override {
    TFrameBase::OnSetPreviewMode(bPreview, pModeStuff);
    if (!bPreview) this->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  // Right before the window goes at the end of closing, the plug-in is deleted.
  BOOL DestroyWindow() override {
    if (m_bClosing) DeletePlugIn();
    return TFrameBase::DestroyWindow();
  }
  // The frames' WM_ENTERIDLE handler: a delayed layout waiting while the tool-bar manager is in its mode runs now.
  virtual void OnEnterIdle(UINT nWhy, CWnd* pWho) {
    secframe::LayoutAtIdle(this, m_pControlBarManager, nWhy);
    TFrameBase::OnEnterIdle(nWhy, pWho);
  }

  zorvik::foundation::SECWndPlugIn* m_pPlugIn = nullptr;  // owned
  SECControlBarManager* m_pControlBarManager = nullptr;
  CRect m_rectLastClient;  // the view's rectangle after the last layout pass

protected:
  // The MDI frame leaves a floating dock bar to the framework; the single-document frame takes its floating frame
  // down with it.
  static constexpr BOOL kDestroysFloatingBars = !std::is_base_of_v<CMDIFrameWnd, TFrameBase>;

  BOOL m_bClosing = FALSE;

  void DeletePlugIn() {
    delete m_pPlugIn;
    m_pPlugIn = nullptr;
  }

  afx_msg void OnClose() {
    // The framework's closing sequence; the plug-in goes right before the window does.
    m_bClosing = TRUE;
    const HWND hwnd = this->m_hWnd;
    TFrameBase::OnClose();
    if (::IsWindow(hwnd)) m_bClosing = FALSE;  // refused: the frame and its plug-in stay; else the frame is gone
  }
  afx_msg void OnDestroy() {
    secframe::DestroyFrameBars(this, kDestroysFloatingBars);
    TFrameBase::OnDestroy();
  }
  afx_msg void OnSysColorChange() {
    SECGetSystemColors().Refresh();
    this->Default();
    secframe::ReloadToolBarImages(this);
  }
  // The handlers of the reserved command ids.
  afx_msg void OnNothing() {}
  afx_msg void OnUpdateNothing(CCmdUI*) {}
  afx_msg BOOL OnReservedRange(UINT) { return TRUE; }

  DECLARE_MESSAGE_MAP()
};

template <class TFrameBase>
const AFX_MSGMAP* SECFrameShared<TFrameBase>::GetMessageMap() const {
  return GetThisMessageMap();
}

template <class TFrameBase>
const AFX_MSGMAP* PASCAL SECFrameShared<TFrameBase>::GetThisMessageMap() {
  [[maybe_unused]] typedef SECFrameShared ThisClass;
  typedef TFrameBase TheBaseClass;
  using secframe::kInertCommands;
  static const AFX_MSGMAP_ENTRY _messageEntries[] = {
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SYSCOLORCHANGE()
    ON_WM_ENTERIDLE()
    ON_COMMAND(kInertCommands[0], &ThisClass::OnNothing)
    ON_COMMAND(kInertCommands[1], &ThisClass::OnNothing)
    ON_COMMAND(kInertCommands[2], &ThisClass::OnNothing)
    ON_COMMAND(kInertCommands[3], &ThisClass::OnNothing)
    ON_COMMAND(kInertCommands[4], &ThisClass::OnNothing)
    ON_COMMAND(kInertCommands[5], &ThisClass::OnNothing)
    ON_UPDATE_COMMAND_UI(kInertCommands[0], &ThisClass::OnUpdateNothing)
    ON_UPDATE_COMMAND_UI(kInertCommands[1], &ThisClass::OnUpdateNothing)
    ON_UPDATE_COMMAND_UI(kInertCommands[2], &ThisClass::OnUpdateNothing)
    ON_UPDATE_COMMAND_UI(kInertCommands[3], &ThisClass::OnUpdateNothing)
    ON_UPDATE_COMMAND_UI(kInertCommands[4], &ThisClass::OnUpdateNothing)
    ON_UPDATE_COMMAND_UI(kInertCommands[5], &ThisClass::OnUpdateNothing)
    ON_COMMAND_EX_RANGE(secframe::kReservedCommandFirst, secframe::kReservedCommandLast, &ThisClass::OnReservedRange)
    ON_UPDATE_COMMAND_UI(secframe::kReservedCommandFirst, &ThisClass::OnUpdateNothing)
  END_MESSAGE_MAP()
