// IAcdView: the mix-in of the host views that holds their hand-shake event, and the chart-bar flag that every grid
// view reads.
#pragma once
#include "platform/base/types.h"

class CDC;
class CWnd;

class IAcdView {
public:
  // A manual-reset event, unsignalled and unnamed; its view acknowledges each WM_ACD_REFRESH it takes.
  IAcdView();
  virtual ~IAcdView();
  IAcdView(const IAcdView&) = delete;
  IAcdView& operator=(const IAcdView&) = delete;

  HANDLE GetEvent() const { return m_hEvent; }

protected:
  // Records the message as taken and sets the event.
  void SignalTaken(WPARAM wParam);

  HANDLE m_hEvent = nullptr;
};

// Draw chart bars in the value blocks of the grid views. Starts true; a host view copies the document's setting into
// it when it is created, and the refresh code ACD_REFRESH_CHART_FLAG overwrites it.
extern BYTE ChartBarFlag;

// The cue of the grid pane that takes the keys: a bar in the highlight colour along the top edge, over the title
// rows, which scrolling leaves in place. Drawn after the grid while the window has the focus; a focus change
// repaints its strip.
void AcdDrawFocusCue(CWnd* view, CDC* pDC);
void AcdInvalidateFocusCue(CWnd* view);
