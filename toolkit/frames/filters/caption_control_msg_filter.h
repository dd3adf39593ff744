// One caption button drawn and run by the toolkit: close, minimize, maximize, restore or help (its id is its
// glyph), drawn with the platform's frame-control drawing on the window DC, pressed and tracked with the mouse
// captured, firing its system command on release; with a hold delay, a press held that long runs the hold action
// (the hold timer is a hidden child window).
#pragma once
#include "toolkit/frames/filters/caption_msg_filter.h"

class SECCaptionControlMsgFilterTimer;

class SECCaptionControlMsgFilter : public SECCaptionMsgFilter {
  DECLARE_DYNCREATE(SECCaptionControlMsgFilter)
public:
  // Glyphs (the platform's caption-button codes) and state flags of the draw state.
  enum { glyphClose = 0, glyphMinimize = 1, glyphMaximize = 2, glyphRestore = 3, glyphHelp = 4 };
  enum { statePushed = 0x200, stateInactive = 0x100 };
  // Flags of Fire: 0 a click, 1 a right-button press, 2 a hold.
  enum { fireClick = 0, fireRight = 1, fireHold = 2 };

  SECCaptionControlMsgFilter();
  explicit SECCaptionControlMsgFilter(int nId, CWnd* pWnd = nullptr);
  ~SECCaptionControlMsgFilter() override;  // kills the hold timer

  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  virtual void Draw();
  // Whether a screen point lies on the button.
  virtual BOOL HitTest(CPoint ptScreen);
  virtual void OnPress(CPoint ptScreen);
  virtual void OnRelease(CPoint ptScreen);
  virtual void OnHold(CPoint ptScreen);
  virtual void OnTrack(CPoint ptScreen);
  virtual void Fire(UINT nFlags, CPoint ptScreen);
  // The message a firing posts; FALSE when there is none.
  virtual BOOL GetCommand(UINT nFlags, CPoint ptScreen, HWND& hWnd, UINT& message, WPARAM& wParam, LPARAM& lParam);
  virtual void Press();
  virtual void Release();
  virtual void KillHoldTimer();
  virtual void StartHoldTimer(CPoint ptScreen);
  // Whether the button shows for its window; *pDisabled tells whether it shows inactive.
  virtual BOOL IsApplicable(BOOL* pDisabled);

  // Only ids 0 to 4095 are buttons.
  BOOL IsButton() const { return m_nId >= 0 && m_nId <= 4095; }
  // The draw state with the glyph of the id.
  UINT GetDrawState() const;
  BOOL IsPushed() const { return (m_nDrawState & statePushed) != 0; }
  BOOL IsInactive() const { return (m_nDrawState & stateInactive) != 0; }

  CRect m_rect;  // window coordinates
  UINT m_nDrawType;
  UINT m_nDrawState = 0;  // the flags; GetDrawState adds the glyph
  BOOL m_bPressed = FALSE;
  int m_nHoldDelay = -1;
  SECCaptionControlMsgFilterTimer* m_pHoldTimer = nullptr;
  // The non-client hit code of the line the button sits on: the caption, or the menu line of a maximized child.
  int m_nHitCode = HTCAPTION;

protected:
  // Whether a non-client press with this hit code lies on the button's line.
  BOOL IsOwnHitCode(int nHit) const;
};

// The hold timer: a hidden child of the button's window that ticks once after the delay.
class SECCaptionControlMsgFilterTimer : public CWnd {
public:
  SECCaptionControlMsgFilterTimer(SECCaptionControlMsgFilter* pFilter, int nDelay, CPoint point);
  // Creates the window; FALSE when the window or its timer cannot be made.
  BOOL Create(CWnd* pParent);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  SECCaptionControlMsgFilter* m_pFilter;
  int m_nDelay;
  BOOL m_bTimerSet = FALSE;
  BOOL m_bFired = FALSE;
  CPoint m_point;

protected:
  void PostNcDestroy() override;  // deletes itself and tells its filter
};
