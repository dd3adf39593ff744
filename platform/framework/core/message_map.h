// Message maps: tables that bind window messages, commands, control notifications and update-UI requests to typed
// member functions. Each ON_ macro makes one entry whose small function calls the member with the arguments the
// message carries; a map leads to its base class's map, so derived classes override entries and fall back to the
// base's.
#pragma once
#include <functional>

#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/gdi/cdc.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

// Names are enough here, because the macros below expand in the files that use them. Those files
// need the full definition of the class being mapped, and of CWnd or CDC where an entry converts a
// handle.
class CCmdTarget;
class CCmdUI;
class CWnd;
class CScrollBar;

// Command codes of OnCmdMsg.
#define CN_COMMAND 0
// Wider than the 16-bit codes that the control and notification entries store, so it can't be
// mistaken for one of them.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))
#define CN_EVENT ((UINT)(-100))

namespace platform {
// One message on its way to a handler: what it carries in, and the result the handler gives back.
struct MsgCall {
  // The number as sent. It can differ from the one in the table: a WM_CTLCOLOR entry works out the
  // kind of control from it.
  UINT message = 0;
  // OnCmdMsg leaves wParam and lParam at 0, so handlers of commands and notifications work from
  // nID and pExtra instead.
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT nID = 0;            // commands and notifications: the control or command id
  void* pExtra = nullptr;  // CCmdUI* for update requests, AFX_NOTIFY* for notifications
  // Stays 0 for entries whose member returns nothing. OnCmdMsg doesn't pass it on; a notification
  // answers through AFX_NOTIFY::pResult.
  LRESULT result = 0;
};
// Calls the handler on the target; answers whether the message counts as handled.
typedef BOOL (*MsgHandler)(CCmdTarget* target, MsgCall& call);

}  // namespace platform

// Filled by position in VXA_MSG_ENTRY, in END_MESSAGE_MAP and in CCmdTarget's own table, so a
// change in the order of the fields has to be made there too. An entry matches when message and
// code are equal and the id lies within nID to nLastID; plain window messages use 0 for the code
// and both ids.
struct AFX_MSGMAP_ENTRY {
  UINT nMessage;              // window message; WM_COMMAND or WM_NOTIFY (plus WM_REFLECT_BASE when reflected)
  UINT nCode;                 // control notification code (low word) or CN_UPDATE_COMMAND_UI
  UINT nID;                   // first control or command id
  UINT nLastID;               // last id of a range
  // When set, it replaces nMessage in the comparison. It is a pointer because the number is known
  // only at run time, after the table's contents are fixed.
  const UINT* pnRegistered;   // ON_REGISTERED_MESSAGE: the variable holding the message number
  platform::MsgHandler pfn;   // null ends the table
};

struct AFX_MSGMAP {
  // A function rather than a pointer to the map, so the base's table is built when first asked for
  // and no order of static initialization matters. Null in CCmdTarget's map, where the chain ends.
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  // Carries no count; the walk stops at the entry with a null pfn.
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// What a notification handler receives (OnCmdMsg with WM_NOTIFY).
struct AFX_NOTIFY {
  // Where the handler writes its answer to the sender, since the return value of OnCmdMsg tells
  // only whether the notification was handled.
  LRESULT* pResult;
  NMHDR* pNMHDR;
};

// Filled by OnCmdMsg instead of calling the handler, to learn whether one exists.
struct AFX_CMDHANDLERINFO {
  // The object whose map held the entry, which need not be the one first asked when a target
  // passes the command on.
  CCmdTarget* pTarget;
  // The entry's small function, not the member itself; it needs a MsgCall to be called.
  platform::MsgHandler pfn;
};

#define afx_msg
#define AFX_MSG_CALL

// Leaves the access at protected for whatever is declared after it. The virtual GetMessageMap
// makes a lookup start at the object's most derived map, while the static GetThisMessageMap names
// one class's map so that a derived map can link to it.
#define DECLARE_MESSAGE_MAP() \
protected: \
  static const AFX_MSGMAP* PASCAL GetThisMessageMap(); \
  const AFX_MSGMAP* GetMessageMap() const override;

// Opens the table inside a static member function, so the entries' lambdas have the class's own
// access and can bind protected and private handlers. ThisClass is the type they cast the target
// to. The table stays open until END_MESSAGE_MAP closes it.
#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
  const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
  const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap() { \
    [[maybe_unused]] typedef theClass ThisClass; \
    typedef baseClass TheBaseClass; \
    static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the null entry that ends the walk; without it the lookup would run past the table. The link
// goes to the baseClass given at the start: naming a class further up than the direct base leaves
// the entries in between out of the lookup.
#define END_MESSAGE_MAP() \
      {0, 0, 0, 0, nullptr, nullptr}}; \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap; \
  }

// An entry whose handler body sees `self` (the target as ThisClass*) and `c` (the platform::MsgCall).
#define VXA_MSG_ENTRY(msg, code, id, lastId, reg, ...) \
  {(UINT)(msg), (UINT)(code), (UINT)(id), (UINT)(lastId), reg, \
   [](CCmdTarget* vxaTarget, platform::MsgCall& c) -> BOOL { \
     ThisClass* self = static_cast<ThisClass*>(vxaTarget); \
     (void)self; \
     (void)c; \
     __VA_ARGS__; \
   }},
// For window messages: code and ids are 0, and the message counts as handled whatever the member
// did. A member that wants the base class's behaviour as well has to call it itself.
#define VXA_WM(msg, ...) VXA_MSG_ENTRY(msg, 0, 0, 0, nullptr, __VA_ARGS__; return TRUE)

// Takes both halves as signed numbers, so a point left of or above the origin stays negative: a
// low word of 0xFFF6 gives x = -10, not 65526.
#define VXA_PT(lp) CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp))
#define VXA_WND(h) CWnd::FromHandle((HWND)(h))
#define VXA_DC(h) CDC::FromHandle((HDC)(h))

// ---- window messages --------------------------------------------------------------------------------------------
#define ON_WM_CREATE() VXA_WM(WM_CREATE, c.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
// The result matters for both creation messages: 0 from WM_NCCREATE or -1 from WM_CREATE stops the
// window from being created.
#define ON_WM_NCCREATE() VXA_WM(WM_NCCREATE, c.result = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(c.lParam)))
#define ON_WM_DESTROY() VXA_WM(WM_DESTROY, self->OnDestroy())
// The last message a window gets, after WM_DESTROY and after its children are gone.
#define ON_WM_NCDESTROY() VXA_WM(WM_NCDESTROY, self->OnNcDestroy())
#define ON_WM_CLOSE() VXA_WM(WM_CLOSE, self->OnClose())
#define ON_WM_SIZE() VXA_WM(WM_SIZE, self->OnSize((UINT)c.wParam, (short)LOWORD(c.lParam), (short)HIWORD(c.lParam)))
// The casts to short keep positions left of or above the origin negative.
#define ON_WM_MOVE() VXA_WM(WM_MOVE, self->OnMove((short)LOWORD(c.lParam), (short)HIWORD(c.lParam)))
#define ON_WM_PAINT() VXA_WM(WM_PAINT, self->OnPaint())
#define ON_WM_NCPAINT() VXA_WM(WM_NCPAINT, self->OnNcPaint())
// A nonzero result tells the system that the background has been painted.
#define ON_WM_ERASEBKGND() VXA_WM(WM_ERASEBKGND, c.result = self->OnEraseBkgnd(VXA_DC(c.wParam)))
#define ON_WM_TIMER() VXA_WM(WM_TIMER, self->OnTimer((UINT_PTR)c.wParam))
#define ON_WM_SHOWWINDOW() VXA_WM(WM_SHOWWINDOW, self->OnShowWindow((BOOL)c.wParam, (UINT)c.lParam))
#define ON_WM_ENABLE() VXA_WM(WM_ENABLE, self->OnEnable((BOOL)c.wParam))
#define ON_WM_SETFOCUS() VXA_WM(WM_SETFOCUS, self->OnSetFocus(VXA_WND(c.wParam)))
#define ON_WM_KILLFOCUS() VXA_WM(WM_KILLFOCUS, self->OnKillFocus(VXA_WND(c.wParam)))
// The low word of wParam says how the window is activated, the high word whether it is minimized;
// lParam is the other window.
#define ON_WM_ACTIVATE() \
  VXA_WM(WM_ACTIVATE, self->OnActivate(LOWORD(c.wParam), VXA_WND(c.lParam), (BOOL)HIWORD(c.wParam)))
#define ON_WM_ACTIVATEAPP() VXA_WM(WM_ACTIVATEAPP, self->OnActivateApp((BOOL)c.wParam, (DWORD)c.lParam))
// When the title bar is to turn inactive, a result of FALSE refuses the change.
#define ON_WM_NCACTIVATE() VXA_WM(WM_NCACTIVATE, c.result = self->OnNcActivate((BOOL)c.wParam))
// The low word of lParam is the hit-test code and the high word the mouse message. The result
// decides whether the window is activated and whether the click is passed on.
#define ON_WM_MOUSEACTIVATE() \
  VXA_WM(WM_MOUSEACTIVATE, c.result = self->OnMouseActivate(VXA_WND(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
// Same split of lParam as for WM_MOUSEACTIVATE. A nonzero result says the cursor is set and ends
// the search for one.
#define ON_WM_SETCURSOR() \
  VXA_WM(WM_SETCURSOR, c.result = self->OnSetCursor(VXA_WND(c.wParam), LOWORD(c.lParam), HIWORD(c.lParam)))
// The point is in screen coordinates and the result is the hit-test code.
#define ON_WM_NCHITTEST() VXA_WM(WM_NCHITTEST, c.result = self->OnNcHitTest(VXA_PT(c.lParam)))
// The lParam is a full NCCALCSIZE_PARAMS only when wParam is TRUE. Otherwise it points to a single
// RECT, so the member may then touch rgrc[0] and nothing after it. The result stays 0.
#define ON_WM_NCCALCSIZE() \
  VXA_WM(WM_NCCALCSIZE, self->OnNcCalcSize((BOOL)c.wParam, reinterpret_cast<NCCALCSIZE_PARAMS*>(c.lParam)))
// The member answers by changing the structure in place; the same holds for WM_WINDOWPOSCHANGING,
// WM_STYLECHANGING, WM_SIZING and WM_MOVING. The pointer belongs to the sender and isn't to be
// kept after the call.
#define ON_WM_GETMINMAXINFO() VXA_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGING() \
  VXA_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(c.lParam)))
#define ON_WM_WINDOWPOSCHANGED() \
  VXA_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(c.lParam)))
// The wParam tells which style changes, the normal or the extended one.
#define ON_WM_STYLECHANGING() \
  VXA_WM(WM_STYLECHANGING, self->OnStyleChanging((int)c.wParam, reinterpret_cast<LPSTYLESTRUCT>(c.lParam)))
#define ON_WM_STYLECHANGED() \
  VXA_WM(WM_STYLECHANGED, self->OnStyleChanged((int)c.wParam, reinterpret_cast<LPSTYLESTRUCT>(c.lParam)))
#define ON_WM_CANCELMODE() VXA_WM(WM_CANCELMODE, self->OnCancelMode())
// The window is the one gaining the capture, not the one losing it.
#define ON_WM_CAPTURECHANGED() VXA_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(VXA_WND(c.lParam)))
// The command arrives unmasked. The system uses its low four bits itself, so a member compares nID
// & 0xFFF0 with the SC_ values.
#define ON_WM_SYSCOMMAND() VXA_WM(WM_SYSCOMMAND, self->OnSysCommand((UINT)c.wParam, c.lParam))
#define ON_WM_SYSCOLORCHANGE() VXA_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange())
#define ON_WM_SETTINGCHANGE() \
  VXA_WM(WM_SETTINGCHANGE, self->OnSettingChange((UINT)c.wParam, reinterpret_cast<LPCTSTR>(c.lParam)))
// In screen coordinates. A menu asked for from the keyboard comes as (-1, -1), which the signed
// conversion preserves.
#define ON_WM_CONTEXTMENU() VXA_WM(WM_CONTEXTMENU, self->OnContextMenu(VXA_WND(c.wParam), VXA_PT(c.lParam)))
#define ON_WM_GETDLGCODE() VXA_WM(WM_GETDLGCODE, c.result = self->OnGetDlgCode())
// Only the event is passed from wParam; the child's id in its high word is not.
#define ON_WM_PARENTNOTIFY() VXA_WM(WM_PARENTNOTIFY, self->OnParentNotify((UINT)LOWORD(c.wParam), c.lParam))
#define ON_WM_QUERYDRAGICON() VXA_WM(WM_QUERYDRAGICON, c.result = (LRESULT)self->OnQueryDragIcon())
// The position is the 16-bit high word, so a longer range has to be read from the scroll bar
// itself. The cast to CScrollBar is unchecked: the object is whatever CWnd::FromHandle gave for
// the handle.
#define ON_WM_HSCROLL() \
  VXA_WM(WM_HSCROLL, self->OnHScroll(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<CScrollBar*>(VXA_WND(c.lParam))))
#define ON_WM_VSCROLL() \
  VXA_WM(WM_VSCROLL, self->OnVScroll(LOWORD(c.wParam), HIWORD(c.wParam), reinterpret_cast<CScrollBar*>(VXA_WND(c.lParam))))
// One entry serves the whole family of WM_CTLCOLOR messages. The kind of control is the distance
// from the first of them: WM_CTLCOLORSTATIC less WM_CTLCOLORMSGBOX is 6, which is CTLCOLOR_STATIC.
// The brush goes back as the result.
#define ON_WM_CTLCOLOR() \
  VXA_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0, nullptr, \
                c.result = (LRESULT)self->OnCtlColor(VXA_DC(c.wParam), VXA_WND(c.lParam), \
                                                     c.message - WM_CTLCOLORMSGBOX); return TRUE)
// The rectangle is the one being dragged, in screen coordinates; wParam names the edge or corner
// that moves.
#define ON_WM_SIZING() VXA_WM(WM_SIZING, self->OnSizing((UINT)c.wParam, reinterpret_cast<LPRECT>(c.lParam)))
#define ON_WM_MOVING() VXA_WM(WM_MOVING, self->OnMoving((UINT)c.wParam, reinterpret_cast<LPRECT>(c.lParam)))
#define ON_WM_ENTERSIZEMOVE() VXA_WM(WM_ENTERSIZEMOVE, self->OnEnterSizeMove())
#define ON_WM_EXITSIZEMOVE() VXA_WM(WM_EXITSIZEMOVE, self->OnExitSizeMove())
#define ON_WM_ENTERIDLE() VXA_WM(WM_ENTERIDLE, self->OnEnterIdle((UINT)c.wParam, VXA_WND(c.lParam)))
#define ON_WM_CHILDACTIVATE() VXA_WM(WM_CHILDACTIVATE, self->OnChildActivate())
#define ON_WM_THEMECHANGED() VXA_WM(WM_THEMECHANGED, c.result = self->OnThemeChanged())
// The wParam is the control's id, or 0 when the item belongs to a menu.
#define ON_WM_DRAWITEM() \
  VXA_WM(WM_DRAWITEM, self->OnDrawItem((int)c.wParam, reinterpret_cast<LPDRAWITEMSTRUCT>(c.lParam)))
#define ON_WM_MEASUREITEM() \
  VXA_WM(WM_MEASUREITEM, self->OnMeasureItem((int)c.wParam, reinterpret_cast<LPMEASUREITEMSTRUCT>(c.lParam)))

// For the client area: wParam holds the buttons and modifier keys that are down, and the point is
// in client coordinates.
#define VXA_MOUSE(msg, fn) VXA_WM(msg, self->fn((UINT)c.wParam, VXA_PT(c.lParam)))
#define ON_WM_MOUSEMOVE() VXA_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() VXA_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() VXA_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() VXA_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() VXA_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() VXA_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() VXA_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() VXA_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() VXA_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() VXA_MOUSE(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// Hover and leave messages come only after they were asked for with TrackMouseEvent, and each
// request serves once.
#define ON_WM_MOUSEHOVER() VXA_MOUSE(WM_MOUSEHOVER, OnMouseHover)
#define ON_WM_MOUSELEAVE() VXA_WM(WM_MOUSELEAVE, self->OnMouseLeave())
#define ON_WM_NCMOUSELEAVE() VXA_WM(WM_NCMOUSELEAVE, self->OnNcMouseLeave())
// The distance is signed, so its half is cast to short: 0xFF88 is -120, one notch back. Unlike the
// other client mouse messages, the wheel ones carry a point in screen coordinates.
#define ON_WM_MOUSEHWHEEL() \
  VXA_WM(WM_MOUSEHWHEEL, self->OnMouseHWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), VXA_PT(c.lParam)))
#define ON_WM_MOUSEWHEEL() \
  VXA_WM(WM_MOUSEWHEEL, c.result = self->OnMouseWheel(LOWORD(c.wParam), (short)HIWORD(c.wParam), VXA_PT(c.lParam)))
// Expands like VXA_MOUSE, but the arguments mean something else: wParam is the hit-test code and
// the point is in screen coordinates.
#define VXA_NCMOUSE(msg, fn) VXA_WM(msg, self->fn((UINT)c.wParam, VXA_PT(c.lParam)))
#define ON_WM_NCMOUSEMOVE() VXA_NCMOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() VXA_NCMOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() VXA_NCMOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() VXA_NCMOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() VXA_NCMOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() VXA_NCMOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCRBUTTONDBLCLK() VXA_NCMOUSE(WM_NCRBUTTONDBLCLK, OnNcRButtonDblClk)
#define ON_WM_NCMBUTTONDOWN() VXA_NCMOUSE(WM_NCMBUTTONDOWN, OnNcMButtonDown)
#define ON_WM_NCMBUTTONUP() VXA_NCMOUSE(WM_NCMBUTTONUP, OnNcMButtonUp)

// The low word of lParam is the repeat count; the high word holds the scan code and the flags. For
// 0x40000001 the member gets a count of 1 and flags of 0x4000, meaning that the key was already
// down.
#define VXA_KEY(msg, fn) \
  VXA_WM(msg, self->fn((UINT)c.wParam, (UINT)LOWORD(c.lParam), (UINT)HIWORD(c.lParam)))
#define ON_WM_KEYDOWN() VXA_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() VXA_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() VXA_KEY(WM_CHAR, OnChar)
// The keys pressed together with Alt, and F10, come as these messages instead of WM_KEYDOWN and
// WM_KEYUP.
#define ON_WM_SYSKEYDOWN() VXA_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() VXA_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() VXA_KEY(WM_SYSCHAR, OnSysChar)

// ---- messages bound by number --------------------------------------------------------------------------------------
// memberFxn: LRESULT (Class::*)(WPARAM, LPARAM), e.g. &CMyView::OnAcdRefresh.
#define ON_MESSAGE(message, memberFxn) \
  VXA_WM(message, c.result = (LRESULT)(self->*(memberFxn))(c.wParam, c.lParam))
// The entry stores the variable's address, so the variable has to live as long as the table. The
// 0xC000 is not compared, since FindMessageEntry takes the number from the variable whenever there
// is one.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn) \
  VXA_MSG_ENTRY(0xC000, 0, 0, 0, &(nMessageVariable), \
                c.result = (LRESULT)(self->*(memberFxn))(c.wParam, c.lParam); return TRUE)
// Thread messages of a CWinThread: void (Class::*)(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn) VXA_WM(message, (self->*(memberFxn))(c.wParam, c.lParam))
// As above, but the member returns nothing, so the result stays 0.
#define ON_REGISTERED_THREAD_MESSAGE(nMessageVariable, memberFxn) \
  VXA_MSG_ENTRY(0xC000, 0, 0, 0, &(nMessageVariable), (self->*(memberFxn))(c.wParam, c.lParam); return TRUE)

// ---- commands and update-UI ----------------------------------------------------------------------------------------
// memberFxn: void (Class::*)().
#define ON_COMMAND(id, memberFxn) VXA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, (self->*(memberFxn))(); return TRUE)
// memberFxn: BOOL (Class::*)(UINT id); FALSE lets the command go on to other targets.
#define ON_COMMAND_EX(id, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, id, nullptr, return (self->*(memberFxn))(c.nID))
// memberFxn: void (Class::*)(UINT id).
#define ON_COMMAND_RANGE(id, idLast, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, (self->*(memberFxn))(c.nID); return TRUE)
// The member's answer becomes that of OnCmdMsg. FALSE doesn't lead on to another entry or to the
// base class's map, because the lookup has already ended at this one; it is up to the caller to
// try the next target.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, CN_COMMAND, id, idLast, nullptr, return (self->*(memberFxn))(c.nID))
// memberFxn: void (Class::*)(CCmdUI*).
#define ON_UPDATE_COMMAND_UI(id, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, nullptr, \
                return platform::UpdateCmdUI(c, [&](CCmdUI* ui) { (self->*(memberFxn))(ui); }))
// One member answers for the whole range and tells the commands apart by the request's m_nID.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, idLast, nullptr, \
                return platform::UpdateCmdUI(c, [&](CCmdUI* ui) { (self->*(memberFxn))(ui); }))

// ---- control notifications (WM_COMMAND from a control) -------------------------------------------------------------
// memberFxn: void (Class::*)().
#define ON_CONTROL(wNotifyCode, id, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), id, id, nullptr, (self->*(memberFxn))(); return TRUE)
// memberFxn: void (Class::*)(UINT id).
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn) \
  VXA_MSG_ENTRY(WM_COMMAND, (WORD)(wNotifyCode), id, idLast, nullptr, (self->*(memberFxn))(c.nID); return TRUE)
// BN_CLICKED is 0, the same as CN_COMMAND, so this entry and ON_COMMAND match the same messages.
// With both for one id, the one that stands first is called.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Buttons send this and the focus codes below only with the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
// Sent after the changed text has been drawn, whereas EN_UPDATE comes before it.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
// Sent when typed or pasted text didn't fit and was cut.
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// The codes are unique only within one kind of control: LBN_SELCHANGE and CBN_SELCHANGE are both
// 1, so it is the id that tells them apart. List boxes need the LBS_NOTIFY style to send selection
// and double-click codes.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
// Also sent while the user moves through the open list, so it isn't yet the final choice;
// CBN_SELENDOK and CBN_SELENDCANCEL tell how the choosing ended.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// For combo boxes with an edit field; here too the UPDATE code comes before the drawing and the
// CHANGE code after.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// Static controls send these only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- notifications (WM_NOTIFY) --------------------------------------------------------------------------------------
// memberFxn: void (Class::*)(NMHDR*, LRESULT*).
#define ON_NOTIFY(wNotifyCode, id, memberFxn) \
  VXA_MSG_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, nullptr, \
                return platform::Notify(c, [&](NMHDR* n, LRESULT* r) { (self->*(memberFxn))(n, r); return TRUE; }))
// memberFxn: void (Class::*)(UINT id, NMHDR*, LRESULT*).
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn) \
  VXA_MSG_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, nullptr, \
                return platform::Notify(c, [&](NMHDR* n, LRESULT* r) { (self->*(memberFxn))(c.nID, n, r); return TRUE; }))
// memberFxn: BOOL (Class::*)(UINT id, NMHDR*, LRESULT*); FALSE lets the notification go on.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn) \
  VXA_MSG_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, id, nullptr, \
                return platform::Notify(c, [&](NMHDR* n, LRESULT* r) { return (self->*(memberFxn))(c.nID, n, r); }))
// Notification codes are often negative, so the entry keeps their low word, as OnCmdMsg does with
// the code it is given: -2 is 0xFFFE on both sides. Without the cast they would never match.
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn) \
  VXA_MSG_ENTRY(WM_NOTIFY, (WORD)(wNotifyCode), id, idLast, nullptr, \
                return platform::Notify(c, [&](NMHDR* n, LRESULT* r) { return (self->*(memberFxn))(c.nID, n, r); }))

// ---- reflected to the control that sent them --------------------------------------------------------------------
// memberFxn: void (Class::*)(NMHDR*, LRESULT*).
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn) \
  VXA_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(wNotifyCode), 0, 0, nullptr, \
                return platform::Notify(c, [&](NMHDR* n, LRESULT* r) { (self->*(memberFxn))(n, r); return TRUE; }))
// memberFxn: BOOL (Class::*)(NMHDR*, LRESULT*); FALSE lets the parent handle it too.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn) \
  VXA_MSG_ENTRY(WM_REFLECT_BASE + WM_NOTIFY, (WORD)(wNotifyCode), 0, 0, nullptr, \
                return platform::Notify(c, [&](NMHDR* n, LRESULT* r) { return (self->*(memberFxn))(n, r); }))
// memberFxn: void (Class::*)().
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn) \
  VXA_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, (self->*(memberFxn))(); return TRUE)
// memberFxn: BOOL (Class::*)().
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn) \
  VXA_MSG_ENTRY(WM_REFLECT_BASE + WM_COMMAND, (WORD)(wNotifyCode), 0, 0, nullptr, return (self->*(memberFxn))())
// A reflected WM_CTLCOLOR*: HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush lets the parent answer.
#define ON_WM_CTLCOLOR_REFLECT() \
  VXA_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, nullptr, \
                HBRUSH b = self->CtlColor(VXA_DC(c.wParam), (UINT)(c.message - WM_CTLCOLORMSGBOX)); \
                c.result = (LRESULT)b; return b != nullptr)
// Bound in the button's own class with id 0, as reflected entries carry no control id. The message
// counts as handled; a button that should let its parent react as well uses ON_CONTROL_REFLECT_EX.
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)

namespace platform {
// Runs an update-UI handler: a handled request stops the routing unless the handler asked to continue it.
BOOL UpdateCmdUI(MsgCall& c, const std::function<void(CCmdUI*)>& handler);
// Runs a notification handler with the record and the result slot the notification carries.
BOOL Notify(MsgCall& c, const std::function<BOOL(NMHDR*, LRESULT*)>& handler);
}  // namespace platform
