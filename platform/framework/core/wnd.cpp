/*
 * Ties CWnd objects to HWNDs and carries each window's messages from the window procedure to the
 * object's handlers. A process-wide locked map holds the attached objects, while per-thread state
 * holds temporary wrappers, the object waiting for its window and the message being handled.
 * Creation parks the object in that state, and a CBT hook attaches it and installs AfxWndProc
 * before the first message arrives. From there a message passes through AfxCallWndProc, WindowProc
 * and OnWndMsg, and falls to DefWindowProc when no handler takes it. Notifications are offered
 * back to the child control's object before the parent handles them. WM_NCDESTROY ends the tie:
 * the object is detached first, and only then may PostNcDestroy delete it.
 */
#include "platform/framework/core/wnd.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/controls/standard/list_box.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/exceptions.h"
#include "platform/sync/thread.h"
#include "platform/window/hooks.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd wndTop(HWND_TOP);
// These constants wrap special handle values and are not entered in the permanent map, so their
// destructors find no attached object and destroy nothing.
const CWnd wndBottom(HWND_BOTTOM);
const CWnd wndTopMost(HWND_TOPMOST);
const CWnd wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Objects attached to windows. Windows belong to the user-interface thread, but a lookup may come from anywhere.
struct PermanentMap {
  // Held only for a single lookup, insertion or removal, and not while a handler runs, so handlers
  // can call back into the map without deadlock.
  std::mutex m;
  std::unordered_map<HWND, CWnd*> map;
};
// Allocated once and not deleted, so destructors of static CWnd objects can still search the map
// while the program exits.
PermanentMap& Permanent() {
  static PermanentMap* p = new PermanentMap;
  return *p;
}

// State that belongs to one thread and therefore needs no lock. Each thread has its own current
// message, its own object waiting for a window and its own temporary wrappers.
struct ThreadState {
  // The message AfxCallWndProc is delivering now; Default and the reflection methods read it
  // instead of taking arguments.
  MSG lastSentMsg{};
  // The object that the next window created on this thread will be attached to; null when none is
  // waiting.
  CWnd* pWndInit = nullptr;
  HHOOK cbtHook = nullptr;
  std::map<HWND, CWnd*> temporary;
  ~ThreadState() {
    // Clearing the handle first makes ~CWnd see an object without a window, so deleting a wrapper
    // leaves the real window alone.
    for (auto& [h, w] : temporary) {
      w->m_hWnd = nullptr;
      delete w;
    }
  }
};
ThreadState& State() {
  thread_local ThreadState state;
  return state;
}

// Attaches the object being created to its window before the window's first message.
LRESULT CALLBACK CbtFilter(int code, WPARAM wParam, LPARAM lParam) {
  ThreadState& t = State();
  // The hook sees every window creation on the thread, but acts only while an object is waiting.
  if (code == HCBT_CREATEWND && t.pWndInit) {
    CWnd* pWnd = t.pWndInit;
    // Cleared before anything else runs, so a window created from within PreSubclassWindow is not
    // tied to the same object.
    t.pWndInit = nullptr;
    HWND hWnd = (HWND)wParam;
    // Attaching comes before the procedure is swapped, because AfxWndProc finds its object through
    // the map and would otherwise give the first messages to ::DefWindowProc.
    pWnd->Attach(hWnd);
    pWnd->PreSubclassWindow();
    WNDPROC old = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
    // If AfxWndProc was already installed it must not become m_pfnSuper, or DefWindowProc would
    // call back into AfxWndProc without end.
    if (old != AfxWndProc) pWnd->m_pfnSuper = old;
  }
  return CallNextHookEx(t.cbtHook, code, wParam, lParam);
}

void HookWindowCreate(CWnd* pWnd) {
  ThreadState& t = State();
  // The hook is installed once per thread and then stays; setting pWndInit is what arms it.
  if (!t.cbtHook) t.cbtHook = ::SetWindowsHookEx(WH_CBT, CbtFilter, nullptr, ::GetCurrentThreadId());
  t.pWndInit = pWnd;
}

}  // namespace

void AFXAPI AfxHookWindowCreate(CWnd* pWnd) { HookWindowCreate(pWnd); }

// Only the waiting object is forgotten, the hook remains. The answer is TRUE when no object is
// waiting any more, which means CbtFilter has taken it.
BOOL AFXAPI AfxUnhookWindowCreate() {
  ThreadState& t = State();
  bool attached = t.pWndInit == nullptr;
  t.pWndInit = nullptr;
  return attached;
}

// ---- the handle map ---------------------------------------------------------------------------------------------

CWnd::CWnd() = default;
// Wraps a handle without entering it in the permanent map, so this object receives no messages and
// its destructor does not destroy the window.
CWnd::CWnd(HWND hWnd) : m_hWnd(hWnd) {}

CWnd::~CWnd() {
  // Only the object registered for the window may destroy it. Virtual calls made from here reach
  // CWnd's own versions, so a derived PostNcDestroy that deletes the object does not run a second
  // deletion.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) {
    // The object goes: its window goes with it.
    ::DestroyWindow(m_hWnd);
    // Destruction normally reaches OnNcDestroy, which detaches and clears m_hWnd; this covers the
    // case where the handle is still set.
    if (m_hWnd) Detach();
  }
}

// Returns null for a null handle or a window without an attached object. The lock covers only the
// lookup and does not keep the returned object alive.
CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd) {
  if (!hWnd) return nullptr;
  PermanentMap& p = Permanent();
  std::lock_guard<std::mutex> lock(p.m);
  auto it = p.map.find(hWnd);
  return it == p.map.end() ? nullptr : it->second;
}

// Answers null only for a null handle. A wrapper made here is valid on this thread until
// DeleteTempMap runs or an object is attached to the window, so callers must not store the
// pointer.
CWnd* PASCAL CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  if (CWnd* p = FromHandlePermanent(hWnd)) return p;
  // The temporary map is per thread, so two threads asking about the same unattached window get
  // different wrappers.
  auto& temp = State().temporary;
  auto it = temp.find(hWnd);
  if (it != temp.end()) return it->second;
  CWnd* w = new CWnd(hWnd);
  w->m_bOwnedByMap = true;
  temp[hWnd] = w;
  return w;
}

// Every wrapper FromHandle made on this thread becomes invalid here; attached objects are not
// touched.
void PASCAL CWnd::DeleteTempMap() {
  auto& temp = State().temporary;
  for (auto& [h, w] : temp) {
    w->m_hWnd = nullptr;
    delete w;
  }
  temp.clear();
}

// Keeps the relation one to one: it fails for a null handle, for an object that already has a
// window and for a window that already has an object. A failure changes nothing.
BOOL CWnd::Attach(HWND hWndNew) {
  if (!hWndNew || m_hWnd) return FALSE;
  PermanentMap& p = Permanent();
  {
    std::lock_guard<std::mutex> lock(p.m);
    if (p.map.count(hWndNew)) return FALSE;
    p.map[hWndNew] = this;
  }
  m_hWnd = hWndNew;
  // A temporary object for the same window is no longer needed.
  auto& temp = State().temporary;
  // Only the calling thread's wrappers are searched. A pointer obtained earlier from FromHandle
  // for this window ends here.
  auto it = temp.find(hWndNew);
  if (it != temp.end()) {
    it->second->m_hWnd = nullptr;
    delete it->second;
    temp.erase(it);
  }
  return TRUE;
}

// Breaks the tie without destroying the window or restoring its procedure; UnsubclassWindow does
// the latter. Returns the former handle, or null if there was none.
HWND CWnd::Detach() {
  HWND h = m_hWnd;
  if (h) {
    PermanentMap& p = Permanent();
    std::lock_guard<std::mutex> lock(p.m);
    auto it = p.map.find(h);
    // The entry is removed only if it names this object, so detaching a plain wrapper cannot
    // unregister the object really attached to the window.
    if (it != p.map.end() && it->second == this) p.map.erase(it);
  }
  m_hWnd = nullptr;
  return h;
}

// Follows the same order as CbtFilter: attach, PreSubclassWindow, then swap the procedure. It
// returns FALSE before changing the procedure if the window is invalid or either side is already
// attached.
BOOL CWnd::SubclassWindow(HWND hWnd) {
  if (!::IsWindow(hWnd) || !Attach(hWnd)) return FALSE;
  PreSubclassWindow();
  WNDPROC old = (WNDPROC)::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

// Returns FALSE when the parent is null or has no child with this id.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, (int)nID) : nullptr;
  return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd) return nullptr;
  // The procedure is restored while m_hWnd is still known, since Detach clears it. Without this
  // step messages would keep arriving at AfxWndProc with no object to receive them.
  if (m_pfnSuper) ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  m_pfnSuper = nullptr;
  return Detach();
}

// ---- creation and destruction --------------------------------------------------------------------------------------

BOOL AfxRegisterClass(WNDCLASS* lpWndClass) {
  if (!lpWndClass) return FALSE;
  WNDCLASS existing;
  // A class already registered under this name counts as success and keeps its existing
  // attributes, so repeated calls are harmless.
  if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &existing)) return TRUE;
  return ::RegisterClass(lpWndClass) != 0;
}

namespace {
void EnsureDefaultClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    // The class itself only does default processing. When an object is attached, this procedure is
    // replaced by AfxWndProc and kept as m_pfnSuper.
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = AFX_WND_CLASS;
    AfxRegisterClass(&wc);
  });
}
}  // namespace

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon) {
  // The name tells the parameters, so equal requests share a class; names live as long as the program.
  static std::mutex m;
  // Map nodes do not move when others are added and the map is not freed, so a returned c_str
  // pointer stays valid.
  static std::map<std::string, std::string>* names = new std::map<std::string, std::string>;
  char buf[96];
  std::snprintf(buf, sizeof buf, "Afx:%x:%p:%p:%p", nClassStyle, (void*)hCursor, (void*)hbrBackground, (void*)hIcon);
  // Held until registration is finished, so a second thread asking for the same name cannot
  // receive it before the class exists.
  std::lock_guard<std::mutex> lock(m);
  // For example, style 8 gives a name starting with "Afx:8:" followed by the three handles; a
  // second equal request finds it, added is false and registration is skipped.
  auto [it, added] = names->emplace(buf, buf);
  if (added) {
    WNDCLASS wc{};
    wc.style = nClassStyle;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = it->second.c_str();
    AfxRegisterClass(&wc);
  }
  return it->second.c_str();
}

// Fills in the default class only when none was named. An override may edit cs, and CreateEx uses
// the edited values; answering FALSE cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass) {
    EnsureDefaultClass();
    cs.lpszClass = AFX_WND_CLASS;
  }
  return TRUE;
}

void CWnd::PreSubclassWindow() {}
// The last call made on the object during window destruction. An override may delete the object,
// so callers do not touch it afterwards.
void CWnd::PostNcDestroy() {}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  // The initializers follow the member order of CREATESTRUCT, which puts height before width and y
  // before x, the reverse of this method's parameters.
  CREATESTRUCT cs{lpParam, AfxGetInstanceHandle(), nIDorHMenu, hWndParent, nHeight, nWidth, y, x, (LONG)dwStyle,
                  lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) {
    // No window will ever send WM_NCDESTROY here, so the cleanup hook is called directly. An
    // object that deletes itself there is gone when the caller sees FALSE.
    PostNcDestroy();
    return FALSE;
  }
  // Must come right before the creation call, because the first window created on this thread
  // afterwards takes the object.
  HookWindowCreate(this);
  HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                               cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // If creation failed before the hook ran, the object is still waiting; without this the next
  // unrelated window would be attached to it.
  State().pWndInit = nullptr;
  // The local handle is tested instead of m_hWnd, since a failed WM_CREATE can lead to
  // PostNcDestroy deleting the object.
  return hWnd != nullptr;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // A rectangle of (10, 20, 110, 70) becomes position 10, 20 and size 100 by 50. The id travels in
  // the menu parameter, which is where child windows carry it.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, platform::SafeHwnd(pParentWnd), (HMENU)(UINT_PTR)nID, lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext) {
  // A window made with Create is always a child.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, platform::SafeHwnd(pParentWnd), (HMENU)(UINT_PTR)nID, (LPVOID)pContext);
}

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT) {
  DWORD style = GetStyle();
  ::AdjustWindowRectEx(lpClientRect, style, FALSE, GetExStyle());
  // AdjustWindowRectEx does not count scroll bars, so their thickness is added on the right and
  // bottom. A menu bar is not included either, as FALSE is passed for it.
  if (style & WS_VSCROLL) lpClientRect->right += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) lpClientRect->bottom += ::GetSystemMetrics(SM_CYHSCROLL);
}

// ---- message processing ---------------------------------------------------------------------------------------------

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  ThreadState& t = State();
  // Handlers often send further messages. Saving and restoring keeps Default and GetCurrentMessage
  // right for the outer message after a nested one returns.
  MSG saved = t.lastSentMsg;
  t.lastSentMsg = MSG{hWnd, nMsg, wParam, lParam, 0, POINT{0, 0}};
  LRESULT r = 0;
  // A framework exception ends the message that raised it, not the program: a user's cancel silently, any other
  // through the application's handler.
  try {
    r = pWnd->WindowProc(nMsg, wParam, lParam);
  } catch (CUserException* e) {
    e->Delete();
    // A result of -1 from WM_CREATE makes the window creation fail; for other messages 0 is
    // answered.
    r = nMsg == WM_CREATE ? -1 : 0;
  } catch (CException* e) {
    // A copy, because messages sent while the handler runs overwrite lastSentMsg for a time.
    const MSG msg = t.lastSentMsg;
    CWinApp* app = AfxGetApp();
    r = app ? app->ProcessWndProcException(e, &msg) : (nMsg == WM_CREATE ? -1 : 0);
    // The exception is deleted only after the application's handler has used it.
    e->Delete();
  }
  // The object may already have been deleted by PostNcDestroy, so the pointer is only compared
  // with the map until the match shows that it is still attached.
  if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) == pWnd) {
    // A class that handled WM_NCDESTROY without the base still loses its window.
    if (pWnd->m_pfnSuper) ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)pWnd->m_pfnSuper);
    pWnd->Detach();
    pWnd->PostNcDestroy();
  }
  t.lastSentMsg = saved;
  return r;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
  // A window can keep this procedure after its object was detached; it then gets plain default
  // processing.
  if (!pWnd) return ::DefWindowProc(hWnd, message, wParam, lParam);
  return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

// Splits messages into commands, notifications and everything else, which is looked up in the
// message map. FALSE means unhandled and sends WindowProc on to DefWindowProc; *pResult is written
// only on success.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT result = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    result = 1;
  } else if (message == WM_NOTIFY) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr || !hdr->hwndFrom || !OnNotify(wParam, lParam, &result)) return FALSE;
  } else {
    // The color messages from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC are consecutive, and each
    // carries the control's handle in lParam. The control's own object is asked first.
    bool ctlColor = message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
    if (ctlColor && ReflectLastMsg((HWND)lParam, &result)) {
      if (pResult) *pResult = result;
      return TRUE;
    }
    // Owner-drawn items are compared and deleted by the control's object.
    HWND item = !lParam                        ? nullptr
                : message == WM_COMPAREITEM ? reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem
                : message == WM_DELETEITEM  ? reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem
                                            : nullptr;
    if (item && ReflectLastMsg(item, &result)) {
      if (pResult) *pResult = result;
      return TRUE;
    }
    // WM_NULL is not looked up and goes to default processing; EndModalLoop posts it only to wake
    // the loop.
    if (message == 0) return FALSE;
    // All color messages share the WM_CTLCOLOR entry, while call.message keeps the actual number
    // so the kind of control can still be told.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), ctlColor ? (UINT)WM_CTLCOLOR : message, 0, 0);
    if (!e) return FALSE;
    platform::MsgCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    // An entry can decline the message by returning false, which leads to default processing as if
    // no entry existed.
    if (!e->pfn(this, call)) return FALSE;
    result = call.result;
  }
  if (pResult) *pResult = result;
  return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A subclassed window, or one made from a class with its own procedure, keeps its original
  // behavior this way, such as an edit control's typing and drawing.
  if (m_pfnSuper) return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the current message with its raw parameters, so changing a handler's decoded arguments
// has no effect on it. It must be called while this object is handling that message.
LRESULT CWnd::Default() {
  const MSG& m = State().lastSentMsg;
  return DefWindowProc(m.message, m.wParam, m.lParam);
}

// Points into live thread state: the contents change as soon as another message is delivered, so
// copy them if they are needed later.
const MSG* PASCAL CWnd::GetCurrentMessage() { return &State().lastSentMsg; }

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    // Windows without an attached object are passed over and the walk continues with their parent.
    CWnd* w = FromHandlePermanent(h);
    if (w && w->PreTranslateMessage(pMsg)) return TRUE;
    // Tested after the offer, so hWndStop itself still gets the message. With a null hWndStop the
    // walk goes on until there are no more parents.
    if (h == hWndStop) break;
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT nID = LOWORD(wParam);
  HWND hWndCtrl = (HWND)lParam;
  int nCode = HIWORD(wParam);
  // No control handle means a menu or accelerator command; otherwise the high word of wParam is
  // the control's notification code.
  if (!hWndCtrl) {
    if (nID == 0) return FALSE;
    // A command that its update handler disables is not carried out.
    CTestCmdUI state;
    state.m_nID = nID;
    OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
    // TRUE marks the command as handled, so a disabled one stops here instead of going on to
    // default processing.
    if (!state.m_bEnabled) return TRUE;
    nCode = CN_COMMAND;
  } else {
    // The control's object comes first, and if it handles the notification the parent's map is not
    // consulted. This precedes the id test, so controls with id 0 can still handle their own.
    if (ReflectLastMsg(hWndCtrl)) return TRUE;
    if (nID == 0) return FALSE;
  }
  return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  HWND hWndCtrl = hdr->hwndFrom;
  UINT nID = (UINT)::GetDlgCtrlID(hWndCtrl);
  // The window's own id is preferred; the id in the header is used when the window reports 0.
  if (!nID) nID = (UINT)hdr->idFrom;
  if (ReflectLastMsg(hWndCtrl, pResult)) return TRUE;
  AFX_NOTIFY notify{pResult, hdr};
  // The code goes in the low word and WM_NOTIFY in the high word, which keeps it apart from
  // WM_COMMAND codes. NM_CLICK, -2, becomes 0xFFFE, and with WM_NOTIFY 0x4E the value is
  // 0x004EFFFE.
  return OnCmdMsg(nID, (int)MAKELONG((WORD)hdr->code, WM_NOTIFY), &notify, nullptr);
}

// Passes the parent's current message to the child's object, so it is meaningful only while the
// parent is handling that message. A child without an attached object gives FALSE.
BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult) {
  CWnd* w = FromHandlePermanent(hWndChild);
  return w ? w->SendChildNotifyLastMsg(pResult) : FALSE;
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult) {
  const MSG& m = State().lastSentMsg;
  return OnChildNotify(m.message, m.wParam, m.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_PARENTNOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_DELETEITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_COMPAREITEM:
      // The offset keeps a reflected message apart from the same message sent to the control
      // itself, such as scrolling from its own bars. The qualified call goes straight to this map
      // search, past any override of OnWndMsg.
      return CWnd::OnWndMsg(WM_REFLECT_BASE + message, wParam, lParam, pResult);
    case WM_COMMAND:
      // The qualified call searches this object's own map and skips OnCmdMsg overrides, which
      // could route the command elsewhere. Reflected entries use id 0, since the control is
      // talking to itself.
      if (CCmdTarget::OnCmdMsg(0, (int)MAKELONG(HIWORD(wParam), WM_REFLECT_BASE + WM_COMMAND), nullptr, nullptr)) {
        if (pResult) *pResult = 1;
        return TRUE;
      }
      return FALSE;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      LRESULT dummy = 0;
      // Handlers write their reply through this pointer, so a local stands in when the caller
      // wants no result.
      AFX_NOTIFY notify{pResult ? pResult : &dummy, hdr};
      return CCmdTarget::OnCmdMsg(0, (int)MAKELONG((WORD)hdr->code, WM_REFLECT_BASE + WM_NOTIFY), &notify, nullptr);
    }
  }
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
    // As in OnWndMsg, one reflected entry serves all color messages.
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(GetMessageMap(), WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0);
    if (!e) return FALSE;
    platform::MsgCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    if (!e->pfn(this, call)) return FALSE;
    if (pResult) *pResult = call.result;
    return TRUE;
  }
  return FALSE;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  std::vector<HWND> kids;
  // The children are listed first because a handler may destroy or reorder windows during the
  // walk; each handle is checked again before use.
  for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) kids.push_back(h);
  for (HWND h : kids) {
    if (!::IsWindow(h)) continue;
    if (bOnlyPerm) {
      // Calls the object directly rather than through the window procedure, and skips children
      // without one.
      if (CWnd* w = FromHandlePermanent(h)) AfxCallWndProc(w, h, message, wParam, lParam);
    } else {
      ::SendMessage(h, message, wParam, lParam);
    }
    if (bDeep && ::IsWindow(h)) {
      CWnd child(h);
      child.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
      // The stack wrapper only lends its handle for the recursion; clearing it leaves the
      // destructor nothing to do.
      child.m_hWnd = nullptr;
    }
  }
}

// ---- modal loops ----------------------------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD dwFlags) {
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  m_nModalResult = -1;
  // Kept in a local because m_hWnd becomes null if the window is destroyed while the loop runs.
  HWND self = m_hWnd;
  HWND parent = ::GetParent(self);
  // Showing is put off until the queue first runs dry, and is needed only if the window is not
  // visible yet.
  bool showIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  bool idle = true;
  LONG idleCount = 0;
  CWinThread* thread = AfxGetThread();
  MSG local{};
  // The loop inspects msg after PumpMessage, so it shares the thread's message slot when there is
  // a thread object.
  MSG* msg = thread ? &thread->m_msgCur : &local;
  for (;;) {
    // Idle phase: PM_NOREMOVE only looks, leaving the message for the pump below.
    while (idle && !::PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showIdle) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      // The parent is told once per idle period, because idleCount leaves 0 with the first
      // WM_KICKIDLE.
      if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
        ::SendMessage(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)self);
      // A nonzero answer asks for another idle round. Answers of 1, 1, 0 mean the window is called
      // with counts 0, 1 and 2, after which the loop waits for a message.
      if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessage(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
      // An idle handler may have called EndModalLoop.
      if (!ContinueModal()) goto done;
    }
    // Pumps at least one message, waiting if the queue is empty, and goes on until it has been
    // drained.
    do {
      BOOL pumped;
      if (thread) {
        pumped = thread->PumpMessage();
      } else {
        pumped = ::GetMessage(msg, nullptr, 0, 0);
        if (pumped) {
          ::TranslateMessage(msg);
          ::DispatchMessage(msg);
        }
      }
      if (!pumped) {
        ::PostQuitMessage((int)msg->wParam);
        m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
        return -1;
      }
      // These messages show a still hidden window at once instead of waiting for the queue to
      // empty.
      if (showIdle && (msg->message == 0x0118 || msg->message == WM_SYSKEYDOWN)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        showIdle = false;
      }
      // The window may be gone with its loop.
      if (!::IsWindow(self) || !ContinueModal()) goto done;
      // Only a message that counts for idle work starts a new idle period; others leave the idle
      // state as it is.
      if (!thread || thread->IsIdleMessage(msg)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(msg, nullptr, 0, 0, PM_NOREMOVE));
  }
done:
  // Flags and result are read from the object, so it must outlive the loop even if its window does
  // not.
  m_nFlags &= ~WF_MODALLOOP;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

// The result is stored before the flag is cleared. A second call replaces the result but posts no
// further message.
void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    PostMessage(WM_NULL);  // wakes the loop
  }
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    ::SendDlgItemMessage(m_hWnd, id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Returns the lowest checked id, or 0 if none is checked. Ids in the range that have no control
// are skipped.
int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    if (::GetDlgItem(m_hWnd, id) && ::SendDlgItemMessage(m_hWnd, id, BM_GETCHECK, 0, 0) == BST_CHECKED) return id;
  return 0;
}

// ---- wrappers ------------------------------------------------------------------------------------------------------

namespace {
BOOL ModifyLong(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  DWORD style = (DWORD)::GetWindowLong(hWnd, index);
  // Removal comes before adding, so a bit in both masks ends up set. Style 6 with 2 removed and 1
  // added gives 5.
  DWORD next = (style & ~dwRemove) | dwAdd;
  if (style == next) return FALSE;
  ::SetWindowLong(hWnd, index, (LONG)next);
  // The window is repositioned only when flags such as SWP_FRAMECHANGED are given; place, size,
  // order and activation are left alone.
  if (nFlags) ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
  return TRUE;
}
}  // namespace

BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  return ModifyLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

void CWnd::GetWindowText(CString& rString) const {
  int n = ::GetWindowTextLength(m_hWnd);
  // One extra character leaves room for the terminator: "abc" needs 4. The string is then cut to
  // the count actually copied, and a failed read gives an empty string.
  std::string buf((size_t)n + 1, '\0');
  int got = ::GetWindowText(m_hWnd, buf.data(), n + 1);
  buf.resize((size_t)(got > 0 ? got : 0));
  rString = buf;
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  HWND item = ::GetDlgItem(m_hWnd, nID);
  // Emptied before the lookup, so a missing item leaves no old text behind.
  rString.Empty();
  if (!item) return 0;
  CWnd tmp(item);
  tmp.GetWindowText(rString);
  tmp.m_hWnd = nullptr;
  return rString.GetLength();
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
  SendMessage(WM_SETFONT, (WPARAM)(pFont ? (HFONT)*pFont : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT, 0, 0)); }

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const {
  // All direct children are checked before any grandchildren, so the nearer of two windows with
  // the same id wins.
  for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) {
    if (::GetDlgCtrlID(h) == nID) {
      // With bOnlyPerm a matching window without an attached object does not end the search.
      CWnd* w = bOnlyPerm ? FromHandlePermanent(h) : FromHandle(h);
      if (w) return w;
    }
  }
  for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) {
    CWnd child(h);
    CWnd* found = child.GetDescendantWindow(nID, bOnlyPerm);
    child.m_hWnd = nullptr;
    if (found) return found;
  }
  return nullptr;
}

// An owner set with SetOwner takes precedence over the real parent; setting null there restores
// the parent as the answer.
CWnd* CWnd::GetOwner() const {
  if (m_hWndOwner) return FromHandle(m_hWndOwner);
  return FromHandle(::GetParent(m_hWnd));
}

void CWnd::SetOwner(CWnd* pOwnerWnd) { m_hWndOwner = platform::SafeHwnd(pOwnerWnd); }

CWnd* CWnd::GetTopLevelParent() const {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  // Climbs only while the window is a child, so a popup is its own top level even if it has an
  // owner.
  while (::GetWindowLong(h, GWL_STYLE) & WS_CHILD) {
    HWND p = ::GetParent(h);
    if (!p) break;
    h = p;
  }
  return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const {
  HWND h = m_hWnd;
  if (!h) return nullptr;
  // Follows owner links to the last one and does not climb from child to parent.
  for (HWND o; (o = ::GetWindow(h, GW_OWNER)) != nullptr;) h = o;
  return FromHandle(h);
}

CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) const {
  HWND h = platform::SafeHwnd(pParent);
  // Without a given parent the application's main window is used. The result is then raised to a
  // top-level window, and may be null if there is neither.
  if (!h) {
    CWnd* main = AfxGetMainWnd();
    h = platform::SafeHwnd(main);
  }
  while (h && (::GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = ::GetParent(h);
  if (pWndTop) *pWndTop = h;
  return FromHandle(h);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  // A null pWndInsertAfter gives a null handle, which equals HWND_TOP, so SWP_NOZORDER is needed
  // to keep the order.
  return ::SetWindowPos(m_hWnd, platform::SafeHwnd(pWndInsertAfter), x, y, cx, cy, nFlags);
}

// A RECT is laid out as two consecutive points, hence the count of 2.
void CWnd::ClientToScreen(LPRECT lpRect) const { ::MapWindowPoints(m_hWnd, nullptr, (LPPOINT)lpRect, 2); }
void CWnd::ScreenToClient(LPRECT lpRect) const { ::MapWindowPoints(nullptr, m_hWnd, (LPPOINT)lpRect, 2); }

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  RECT area;
  HWND around = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetParent(m_hWnd);
  // A child is positioned in its parent's client coordinates, other windows in screen coordinates,
  // so the two cases use different areas.
  bool child = (GetStyle() & WS_CHILD) != 0;
  if (child) {
    ::GetClientRect(::GetParent(m_hWnd), &area);
  } else if (around && ::IsWindowVisible(around) && !::IsIconic(around)) {
    ::GetWindowRect(around, &area);
  } else {
    // With no visible, unminimized window to center on, the screen is used.
    SIZE s = platform::GetScreenSize();
    area = RECT{0, 0, s.cx, s.cy};
  }
  RECT me;
  ::GetWindowRect(m_hWnd, &me);
  int w = me.right - me.left, h = me.bottom - me.top;
  // Centers by splitting the spare room: in an area from 0 to 800 a width of 200 gives x = 300.
  int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
  if (!child) {
    SIZE s = platform::GetScreenSize();
    // The lower bound is applied last, so a window larger than the screen keeps its top left
    // corner visible: 1200 wide on 1024 gives -176, raised to 0.
    x = std::max(0, std::min<int>(x, s.cx - w));
    y = std::max(0, std::min<int>(y, s.cy - h));
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0; }

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
  if (!lpScrollInfo) return FALSE;
  // Size and mask are filled in here, so the caller need not prepare them.
  lpScrollInfo->cbSize = sizeof(SCROLLINFO);
  lpScrollInfo->fMask = nMask;
  return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::GetScrollLimit(int nBar) const {
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
  if (!::GetScrollInfo(m_hWnd, nBar, &si)) return 0;
  // The highest position that still shows a full page: a maximum of 99 with a page of 10 gives 90.
  // A page of 0 or 1 leaves the maximum unchanged.
  return si.nMax - (si.nPage > 1 ? (int)si.nPage - 1 : 0);
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable) { ::ShowScrollBar(m_hWnd, nBar, bEnable); }
CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }

CPoint PASCAL CWnd::GetCaretPos() {
  POINT p{0, 0};
  ::GetCaretPos(&p);
  return CPoint(p);
}

// ---- default handlers ------------------------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// These handlers ignore their decoded arguments, because Default takes the raw message from the
// thread state.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }

void CWnd::OnNcDestroy() {
  if (CWinThread* thread = AfxGetThread()) {
    // The thread's pointers to this window are cleared here so that they do not outlast it.
    if (thread->m_pMainWnd == this) {
      // The main window going ends the thread's message loop.
      if (thread == AfxGetApp() || thread->m_bQuitWithMainWindow) ::PostQuitMessage(0);
      thread->m_pMainWnd = nullptr;
    }
    if (thread->m_pActiveWnd == this) thread->m_pActiveWnd = nullptr;
  }
  HWND h = m_hWnd;
  // Noted before default processing, to tell afterwards whether something else replaced the
  // procedure.
  WNDPROC proc = (WNDPROC)::GetWindowLongPtr(h, GWLP_WNDPROC);
  Default();
  // The original procedure is put back only if default processing left the installed one in place;
  // otherwise that newer choice stands.
  if ((WNDPROC)::GetWindowLongPtr(h, GWLP_WNDPROC) == proc && m_pfnSuper)
    ::SetWindowLongPtr(h, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  Detach();
  // Must be last, after Detach: an override may delete the object, so no member can be used after
  // it.
  PostNcDestroy();
}

void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnStyleChanging(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnParentNotify(UINT, LPARAM) {
  if (!SendChildNotifyLastMsg()) Default();
}
HCURSOR CWnd::OnQueryDragIcon() { return (HCURSOR)Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar) {
  // A scroll bar control gets the message first; a null pScrollBar means the window's own bar,
  // which has no object to ask.
  if (pScrollBar && ReflectLastMsg(((CWnd*)pScrollBar)->m_hWnd)) return;
  Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar) {
  if (pScrollBar && ReflectLastMsg(((CWnd*)pScrollBar)->m_hWnd)) return;
  Default();
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (lpDrawItemStruct && ReflectLastMsg(lpDrawItemStruct->hwndItem)) return;
  Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // The message names its control by id only.
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType != ODT_MENU) {
    // Only attached objects are searched, since a temporary wrapper has no handlers of its own.
    // Menu items are excluded because no control stands behind them.
    CWnd* child = GetDescendantWindow((int)lpMeasureItemStruct->CtlID, TRUE);
    if (child && child->SendChildNotifyLastMsg()) return;
  }
  Default();
}
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnChildActivate() { Default(); }
LRESULT CWnd::OnThemeChanged() { return Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
void CWnd::OnMouseHWheel(UINT, short, CPoint) { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }

// Only handlers that do more than call Default need an entry; other messages reach DefWindowProc
// anyway when no class maps them.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
  ON_WM_NCDESTROY()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_WM_PARENTNOTIFY()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

CWnd* CDC::GetWindow() const { return CWnd::FromHandle(::WindowFromDC(m_hDC)); }
