/*
 * Runs the feedback of nested long operations over one shared GX_LONGOP_STATE. BeginOperation and
 * EndOperation count the depth and must pair: the outermost level resets the flags at its start
 * and puts cursor and idle text back at its end. In between, DoMessages and DoMessagesCheckCancel
 * both go through Feedback, which writes the status line when one is due and then has
 * ProcessMessages pump the queue. The pump only notes a stop key in the state;
 * DoMessagesCheckCancel turns it into a decision once the pump has returned.
 */
#include "grid/engine/long_operation_imp.h"

#include <cstring>

#include "grid/model/state/feature_installer.h"
#include "grid/model/state/library_state.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/win_app.h"
#include "platform/time/tick_count.h"
#include "platform/window/messages.h"

void GxInstallLongOperationImp() {
  GxInstallFeatureImp<CGXLongOperationImp>(GXGetLibraryState()->m_pLongOperationImp);
}

namespace {

GX_LONGOP_STATE& State() { return *GXGetLongOperationState(); }

// The level slot of the current depth; none past the 64 levels (a caller's error that must not write past them).
bool LevelSlot(DWORD depth, size_t& index) {
  // Depths count from 1 and slots from 0: depth 1 gets slot 0, depth 64 slot 63, and depth 0,
  // outside an operation, gets none.
  if (depth < 1 || depth > GX_LONGOP_STATE::nLevels) return false;
  index = depth - 1;
  return true;
}

void WaitCursor(int nCode) {
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(nCode);
}

}  // namespace

void CGXLongOperationImp::BeginOperation(CGXLongOperationScope* pScope) {
  GX_LONGOP_STATE& s = State();
  // The depth before this level: 0 marks the outermost one, else it names the enclosing level, so
  // a third level reads 2 and borrows the text of slot 1.
  const DWORD outer = s.m_nDepth++;
  if (outer == 0) {
    s.m_nPercentDone = -1;
    s.m_nFeedbackLevel = -1;
    s.m_bStopKeyPressed = FALSE;
    s.m_bFeedbackStarted = FALSE;
    s.m_bRollbackAllowed = FALSE;
    s.m_bStopAllowed = TRUE;
    pScope->m_pszStatusText = s.m_strDefaultStatusText;
    // A handle that is still a window is kept. If no frame window is found it stays null, and
    // Feedback then pumps without writing text.
    if (!::IsWindow(s.m_hStatusWnd)) {
      s.m_hStatusWnd = nullptr;
      CWnd* main = AfxGetMainWnd();
      if (main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) s.m_hStatusWnd = main->GetSafeHwnd();
    }
  } else {
    size_t enclosing;
    pScope->m_pszStatusText = LevelSlot(outer, enclosing) ? s.m_apszLevelText[enclosing] : nullptr;
  }
  s.m_bStopDecided = FALSE;
  s.m_bRollbackRequested = FALSE;
  pScope->m_bRestoreStatus = TRUE;
  pScope->m_bShowStatus = TRUE;
  pScope->m_nStartTick = pScope->m_nLastFeedbackTick = ::GetTickCount();
}

void CGXLongOperationImp::EndOperation(CGXLongOperationScope* pScope) {
  GX_LONGOP_STATE& s = State();
  // Must come before the depth drops, because FreeStatusText works on the slot of the current
  // depth.
  FreeStatusText(pScope);
  if (s.m_nDepth > 0) s.m_nDepth--;
  // The wait cursor is given back only if ProcessMessages raised it; an operation too short for
  // feedback leaves cursor and status bar alone.
  if (s.m_nDepth == 0 && s.m_bFeedbackStarted) {
    s.m_bFeedbackStarted = FALSE;
    WaitCursor(-1);
    if (pScope->m_bRestoreStatus && ::IsWindow(s.m_hStatusWnd))
      ::SendMessage(s.m_hStatusWnd, WM_SETMESSAGESTRING, 0, (LPARAM)(LPCTSTR)s.m_strIdleStatusText);
  }
}

void CGXLongOperationImp::FreeStatusText(CGXLongOperationScope*) {
  GX_LONGOP_STATE& s = State();
  size_t level;
  if (!LevelSlot(s.m_nDepth, level) || !s.m_abLevelTextOwned[level]) return;
  delete[] s.m_apszLevelText[level];
  s.m_apszLevelText[level] = nullptr;
  s.m_abLevelTextOwned[level] = 0;
}

void CGXLongOperationImp::SetStatusText(CGXLongOperationScope* pScope, LPCTSTR pszText, BOOL bCopyBuffer) {
  GX_LONGOP_STATE& s = State();
  FreeStatusText(pScope);
  if (GxLongOperationIsInnerLevel()) return;
  size_t level;
  const bool slot = LevelSlot(s.m_nDepth, level);
  // A text that isn't copied is only borrowed: its owned flag stays 0, FreeStatusText won't delete
  // it, and the caller must keep it alive.
  if (!bCopyBuffer || !pszText) {
    pScope->m_pszStatusText = pszText;
    if (slot) s.m_apszLevelText[level] = const_cast<LPTSTR>(pszText);
    return;
  }
  const size_t n = std::strlen(pszText);
  auto* copy = new TCHAR[n + 1];
  std::memcpy(copy, pszText, n + 1);
  pScope->m_pszStatusText = copy;
  if (slot) {
    s.m_apszLevelText[level] = copy;
    s.m_abLevelTextOwned[level] = 1;
  } else {
    // Past the level table nothing owns the copy: keep the text itself instead.
    delete[] copy;
    pScope->m_pszStatusText = pszText;
  }
}

BOOL CGXLongOperationImp::Feedback(CGXLongOperationScope* pScope, bool bWithStopHint) {
  GX_LONGOP_STATE& s = State();
  if (!pScope->IsFeedbackDue()) return FALSE;
  if (pScope->m_bShowStatus && !GxLongOperationIsInnerLevel() && ::IsWindow(s.m_hStatusWnd)) {
    static const char* const markers[4] = {"  -", "  \\", "  |", "  /"};
    CString line = pScope->m_pszStatusText ? pScope->m_pszStatusText : "";
    // -1 means no percentage is known and the turning marker stands in for it; 42 adds "  42%. ".
    if (s.m_nPercentDone != -1) {
      CString percent;
      percent.Format(" %3d%%. ", s.m_nPercentDone);
      line += percent;
    }
    if (bWithStopHint && s.m_bStopAllowed) line += "   " + s.m_strStopHint;
    if (s.m_nPercentDone == -1) {
      line += markers[s.m_nMarkerPhase % 4];
      s.m_nMarkerPhase = (s.m_nMarkerPhase + 1) % 4;
    }
    s.m_strStatusLine = line;
    ::SendMessage(s.m_hStatusWnd, WM_SETMESSAGESTRING, 0, (LPARAM)(LPCTSTR)s.m_strStatusLine);
  }
  ProcessMessages(pScope);
  // Taken after the pump, so the time its handlers used doesn't count as time since the last
  // feedback.
  pScope->m_nLastFeedbackTick = ::GetTickCount();
  return TRUE;
}

BOOL CGXLongOperationImp::DoMessages(CGXLongOperationScope* pScope) { return Feedback(pScope, false); }

BOOL CGXLongOperationImp::DoMessagesCheckCancel(CGXLongOperationScope* pScope, BOOL& bCanceled) {
  GX_LONGOP_STATE& s = State();
  bCanceled = FALSE;
  const BOOL shown = Feedback(pScope, true);
  if (shown && s.m_bStopAllowed && s.m_bStopKeyPressed && !s.m_bStopDecided) {
    bool stop = false;
    if (!s.m_bAskBeforeStop) {
      stop = true;
      s.m_bRollbackRequested = s.m_bRollbackAllowed;
    } else if (s.m_bRollbackAllowed) {
      // Abort stops without a rollback, Retry stops and requests one, Ignore goes on.
      const int answer = AfxMessageBox(s.m_strStopQuestion, MB_ABORTRETRYIGNORE);
      stop = answer == IDABORT || answer == IDRETRY;
      if (answer == IDRETRY) s.m_bRollbackRequested = TRUE;
    } else {
      stop = AfxMessageBox(s.m_strStopQuestion, MB_YESNO) == IDYES;
    }
    // Cleared whatever the answer, so a refused stop isn't asked about again until the next key
    // press.
    s.m_bStopKeyPressed = FALSE;
    if (stop) {
      s.m_bStopDecided = TRUE;
      bCanceled = TRUE;
    }
  }
  return shown;
}

void CGXLongOperationImp::ProcessMessages(CGXLongOperationScope*) {
  GX_LONGOP_STATE& s = State();
  if (!s.m_bFeedbackStarted) {
    WaitCursor(1);
    s.m_bFeedbackStarted = TRUE;
  }
  MSG msg;
  // The message is only looked at here, so that input can be dropped while the rest stays queued
  // for the thread's own pump.
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    const UINT m = msg.message;
    // Noted before the input test below, which discards this key message too.
    if (m == WM_KEYDOWN && (msg.wParam == VK_ESCAPE || msg.wParam == VK_CANCEL)) s.m_bStopKeyPressed = TRUE;
    const bool input = (m >= WM_KEYFIRST && m <= 0x0109) || (m >= WM_MOUSEFIRST && m <= 0x020D) ||
                       (m >= 0x00A0 && m <= 0x00A9) || m == WM_COMMAND;
    if (input) {
      WaitCursor(0);
      ::PeekMessage(&msg, msg.hwnd, m, m, PM_REMOVE);
      continue;
    }
    CWinThread* thread = AfxGetThread();
    BOOL more;
    if (thread) {
      more = thread->PumpMessage();
    } else {
      more = ::GetMessage(&msg, nullptr, 0, 0) > 0;
      if (more) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
      }
    }
    // WM_QUIT has been taken off the queue; posting it again lets the outer message loop end as
    // well.
    if (!more) {
      ::PostQuitMessage(0);
      break;
    }
  }
  if (CWinApp* app = AfxGetApp())
    for (LONG n = 0; app->OnIdle(n); n++) {
    }
}
