/*
 * Runs drag and drop inside the process. Drop targets register themselves in one map keyed by
 * window, and DoDragDrop pumps messages in its own loop, feeding pointer positions to a DragLoop.
 * That object finds the target under the pointer, sends it enter, over, leave and drop calls, and
 * remembers the effect last offered. Data blocks sit in a shared DataStore, so a running drag
 * keeps them even if the source is emptied or destroyed. Each way out of the loop records the
 * outcome as a modal event.
 */
#include "platform/ole/drag_drop.h"

#include <cstring>

#include "platform/window/display_backend.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDropTarget, CCmdTarget)

namespace {

// The map is allocated once and not deleted, so a target destroyed late in program exit can still
// remove itself.
std::map<HWND, COleDropTarget*>& Targets() {
  static auto* m = new std::map<HWND, COleDropTarget*>;
  return *m;
}

// The registered target of a window or of its nearest ancestor that has one.
COleDropTarget* TargetAt(POINT screen, HWND* where) {
  for (HWND h = WindowFromPoint(screen); h; h = GetParent(h)) {
    auto it = Targets().find(h);
    // An entry can outlive its window until the target is revoked, so the handle is checked before
    // the entry is used.
    if (it != Targets().end() && IsWindow(h)) {
      *where = h;
      return it->second;
    }
  }
  *where = nullptr;
  return nullptr;
}

// Returns a new block that the caller owns, or null when none can be allocated. The source block
// stays with its owner.
HGLOBAL CopyBlock(HGLOBAL h) {
  SIZE_T size = GlobalSize(h);
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
  if (!copy) return nullptr;
  const void* from = GlobalLock(h);
  void* to = GlobalLock(copy);
  if (from && to) std::memcpy(to, from, size);
  GlobalUnlock(copy);
  GlobalUnlock(h);
  return copy;
}

// Builds the MK_ mask the targets receive; GetKeyState returns a negative value while a key or
// button is down.
DWORD KeyState() {
  DWORD s = 0;
  if (GetKeyState(VK_LBUTTON) < 0) s |= MK_LBUTTON;
  if (GetKeyState(VK_RBUTTON) < 0) s |= MK_RBUTTON;
  if (GetKeyState(VK_MBUTTON) < 0) s |= MK_MBUTTON;
  if (GetKeyState(VK_SHIFT) < 0) s |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) s |= MK_CONTROL;
  return s;
}

// One drag: the target under the pointer is entered, moved over, left and dropped on; a target is looked up again
// before every call, so a revoked one is never called.
class DragLoop {
public:
  DragLoop(std::shared_ptr<platform::ole::DataStore> data, std::shared_ptr<bool> alive, DWORD allowed)
      : m_alive(std::move(alive)), m_allowed(allowed) {
    // The data object shares the store, so the blocks live at least as long as this drag.
    m_object.Attach(std::move(data));
  }

  // A change of window or target means leaving the old one and entering the new one; staying on
  // the same one means OnDragOver. With no target the effect is DROPEFFECT_NONE and the cursor
  // shows the refusal.
  void MoveTo(POINT screen, DWORD keys) {
    m_point = screen;
    HWND where;
    COleDropTarget* target = TargetAt(screen, &where);
    if (target != Current() || where != m_over) {
      Leave();
      // Must be set before Call, which converts the pointer position to the client area of m_over.
      m_over = where;
      m_effect = target ? Call(target, true, keys) : DROPEFFECT_NONE;
    } else if (target) {
      m_effect = Call(target, false, keys);
    }
    SetCursor(LoadCursor(nullptr, m_effect == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
  }

  void Leave() {
    if (COleDropTarget* t = Current()) t->OnDragLeave(CWnd::FromHandle(m_over));
    m_over = nullptr;
    m_effect = DROPEFFECT_NONE;
  }

  // Uses the effect from the last MoveTo, so callers move to the drop point first. A target that
  // offered nothing gets OnDragLeave instead of OnDrop.
  DROPEFFECT Drop() {
    COleDropTarget* t = Current();
    if (!t) return DROPEFFECT_NONE;
    if (m_effect == DROPEFFECT_NONE) {
      Leave();
      return DROPEFFECT_NONE;
    }
    CPoint client = m_point;
    ScreenToClient(m_over, &client);
    DROPEFFECT effect = m_effect;
    // Cleared before the handler runs, so a target that receives OnDrop gets no OnDragLeave
    // afterwards.
    m_over = nullptr;
    return t->OnDrop(CWnd::FromHandle(t->m_hWnd), &m_object, effect, client) ? effect : DROPEFFECT_NONE;
  }

  bool SourceGone() const { return !*m_alive; }
  POINT Point() const { return m_point; }

private:
  // Looks the target up afresh, giving null once the window is destroyed or the target revoked.
  COleDropTarget* Current() const {
    if (!m_over || !IsWindow(m_over)) return nullptr;
    auto it = Targets().find(m_over);
    return it == Targets().end() ? nullptr : it->second;
  }

  DROPEFFECT Call(COleDropTarget* target, bool enter, DWORD keys) {
    CPoint client = m_point;
    ScreenToClient(m_over, &client);
    CWnd* wnd = CWnd::FromHandle(m_over);
    DROPEFFECT e = enter ? target->OnDragEnter(wnd, &m_object, keys, client)
                         : target->OnDragOver(wnd, &m_object, keys, client);
    // Keeps the effects the source allows and drops the scroll bit. With copy and move allowed
    // (3), an answer of 0x80000002 becomes 2, and a link answer of 4 becomes 0.
    return e & (m_allowed | DROPEFFECT_SCROLL) & ~DROPEFFECT_SCROLL;
  }

  COleDataObject m_object;
  std::shared_ptr<bool> m_alive;
  DWORD m_allowed;
  HWND m_over = nullptr;
  POINT m_point{};
  DROPEFFECT m_effect = DROPEFFECT_NONE;
};

POINT ScreenPointOf(const MSG& msg) {
  // The casts to short keep the sign: a coordinate word of 0xFFFB is -5, as happens left of or
  // above the window's client area.
  POINT p{(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.hwnd) ClientToScreen(msg.hwnd, &p);
  return p;
}

}  // namespace

platform::ole::DataStore::~DataStore() {
  for (auto& [format, block] : blocks) GlobalFree(block);
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const {
  return m_data && m_data->blocks.count(cfFormat) ? TRUE : FALSE;
}

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const {
  if (!m_data) return nullptr;
  auto it = m_data->blocks.find(cfFormat);
  return it == m_data->blocks.end() ? nullptr : CopyBlock(it->second);
}

COleDataSource::COleDataSource()
    : m_data(std::make_shared<platform::ole::DataStore>()), m_alive(std::make_shared<bool>(true)) {}

// A running DoDragDrop shares this flag and ends its loop when it turns false.
COleDataSource::~COleDataSource() { *m_alive = false; }

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal) {
  if (!hGlobal) return;
  HGLOBAL& slot = m_data->blocks[cfFormat];
  // Caching the same handle again must not free it, since the slot goes on holding it.
  if (slot && slot != hGlobal) GlobalFree(slot);
  slot = hGlobal;
}

void COleDataSource::Empty() {
  // A drag still reading the old blocks keeps them; this source starts a new set.
  m_data = std::make_shared<platform::ole::DataStore>();
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag) {
  HWND source = GetCapture();
  POINT start;
  GetCursorPos(&start);
  if (!source) source = WindowFromPoint(start);
  DragLoop loop(m_data, m_alive, dwEffects);
  // Without a start rectangle, or with the pointer already outside it, the drag begins at once and
  // the target under the pointer is entered before any message is read.
  bool started = lpRectStartDrag == nullptr || !PtInRect(lpRectStartDrag, start);
  if (started) loop.MoveTo(start, KeyState());

  platform::headless::ModalEvent event;
  event.kind = "Drag";
  event.hwnd = source;
  event.point = start;
  // Records the final point and effect, then passes the effect through, so each return below goes
  // through it.
  auto finish = [&](DROPEFFECT effect) {
    event.point = loop.Point();
    event.result = (LRESULT)effect;
    platform::headless::RecordModal(event);
    return effect;
  };

  platform::headless::ModalStep step;
  bool scripted = platform::headless::TakeModalStep("Drag", &step);
  if (scripted) {
    bool answered = false;
    LRESULT answer = step(event, answered);
    if (answered) {
      // A plain answer: the drag goes to the step's point, then drops (nonzero) or is cancelled (0).
      loop.MoveTo(event.point, MK_LBUTTON);
      // The first move may only enter the target; this one makes it answer OnDragOver too, and the
      // drop uses that latest effect.
      loop.MoveTo(event.point, MK_LBUTTON);
      if (answer) return finish(loop.Drop());
      loop.Leave();
      return finish(DROPEFFECT_NONE);
    }
  }

  for (;;) {
    // Checked before each message, because a dispatched one may have destroyed the source. The
    // loop works on locals that share the data and the flag, so it must not touch members of this
    // object.
    if (loop.SourceGone() || (source && !IsWindow(source))) {
      loop.Leave();
      return finish(DROPEFFECT_NONE);
    }
    MSG msg;
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Headless with no input left, the drag cannot go on: it is cancelled.
      if (platform::ModalLoopsEndWhenIdle()) {
        loop.Leave();
        return finish(DROPEFFECT_NONE);
      }
      WaitMessage();
      continue;
    }
    switch (msg.message) {
      case WM_QUIT:
        // Posted again so that the message loop outside the drag also sees the quit request.
        PostQuitMessage((int)msg.wParam);
        loop.Leave();
        return finish(DROPEFFECT_NONE);
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE: {
        POINT p = msg.message == WM_MOUSEMOVE ? ScreenPointOf(msg)
                                              : POINT{(short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)};
        // Once the pointer has left the rectangle the drag stays started, even if it comes back.
        if (!started && !PtInRect(lpRectStartDrag, p)) started = true;
        if (started) loop.MoveTo(p, KeyState());
        continue;
      }
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        // The button was released inside the start rectangle, so this was a click and no target is
        // called.
        if (!started) return finish(DROPEFFECT_NONE);
        // Moves to the release point first, so the target under it is entered and its effect is
        // current when Drop reads it.
        loop.MoveTo(ScreenPointOf(msg), KeyState());
        return finish(loop.Drop());
      case WM_KEYDOWN:
      case WM_KEYUP:
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
          loop.Leave();
          return finish(DROPEFFECT_NONE);
        }
        // Shift and Control change what the target offers.
        if (started) loop.MoveTo(loop.Point(), KeyState());
        continue;
      // These are swallowed, so that typing and clicking do not reach windows during a drag.
      case WM_CHAR:
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        continue;
      default:
        // Other messages, such as painting and timers, are still delivered, so their handlers can
        // run in the middle of a drag.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
  }
}

// In a destructor the virtual call resolves to this class's Revoke, not to an override in a
// derived class.
COleDropTarget::~COleDropTarget() { Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  // A target serves one window at a time; it must be revoked before it can register with another.
  if (!pWnd || !pWnd->m_hWnd || m_hWnd) return FALSE;
  auto it = Targets().find(pWnd->m_hWnd);
  if (it != Targets().end() && IsWindow(it->first)) return FALSE;
  Targets()[pWnd->m_hWnd] = this;
  m_hWnd = pWnd->m_hWnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  auto it = Targets().find(m_hWnd);
  // The entry is removed only if it still names this target, so another target's registration
  // under the same handle survives.
  if (it != Targets().end() && it->second == this) Targets().erase(it);
  m_hWnd = nullptr;
}

// The defaults refuse everything. A derived class has to offer an effect from enter or over, or
// OnDrop is not reached.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT COleDropTarget::OnDragOver(CWnd*, COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void COleDropTarget::OnDragLeave(CWnd*) {}
BOOL COleDropTarget::OnDrop(CWnd*, COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
