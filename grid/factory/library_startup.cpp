/*
 * Brings the library's process-wide state up in a fixed order and offers two helpers for finding
 * views and parent windows. GxStartupGridLibrary first calls InitGridGlobalState, which stores the
 * factory and lets it install its feature objects, then loads the texts, registers the window
 * classes through that stored factory, and refreshes colours and locale settings last. The steps
 * pass data to each other through the library state, so moving one ahead of the step that fills
 * its slot would make it miss the factory or the date-time object.
 */
#include "grid/factory/library_startup.h"

#include "grid/engine/control_factory.h"
#include "grid/model/format/date_time_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/base/process.h"
#include "platform/clipboard/clipboard.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/core/wnd.h"
#include "platform/resources/resource.h"

// The position is the slot in m_astrResourceTexts, so slot 0 holds the text of GX_IDS_REDOING.
// Reordering entries would put texts into the wrong slots.
const UINT g_anGxResourceTextIds[30] = {
    GX_IDS_REDOING,
    GX_IDS_UNDOING,
    GX_IDS_UNDO_ACTION,
    GX_IDS_REDO_ACTION,
    GX_IDS_UNDO,
    GX_IDS_REDO,
    GX_IDS_INSERT_ROWS,
    GX_IDS_INSERT_COLS,
    GX_IDS_MOVE_ROWS,
    GX_IDS_MOVE_COLS,
    GX_IDS_REMOVE_ROWS,
    GX_IDS_REMOVE_COLS,
    GX_IDS_COPYING_TEXT,
    GX_IDS_COPYING_STYLES,
    GX_IDS_CUT,
    GX_IDS_CLEAR,
    GX_IDS_STORING_STYLES,
    GX_IDS_PASTING,
    GX_IDS_PASTE,
    GX_IDS_REPLACING,
    GX_IDS_REPLACE_ALL,
    GX_IDS_SEARCHING,
    GX_IDS_INSERTING_ROWS,
    GX_IDS_REMOVING_ROWS,
    GX_IDS_FREEZE_ROWS,
    GX_IDS_FREEZE_COLS,
    GX_IDS_TYPING,
    GX_IDS_PASTE_SIZE_DIFFERS,
    GX_IDS_COPY_CELLS,
    GX_IDS_MOVE_CELLS,
};

CString GxClipboardFormatName(HINSTANCE hInstance) {
  CString s;
  // The handle is cut to 32 bits to fit the format: 0x400000 gives "Grid Styles 00400000".
  s.Format("Grid Styles %08x", (unsigned)(ULONG_PTR)hInstance);
  return s;
}

void InitGridGlobalState(CGXAbstractControlFactory* pFactory) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // Windows returns the same format number for a name already registered, so a second start-up
  // adds no format.
  state->m_uiClipboardFormat = ::RegisterClipboardFormat(GxClipboardFormatName(AfxGetInstanceHandle()));

  // The state owns its factory. The comparison keeps a repeated start-up with the same pointer
  // from deleting the factory it is about to use.
  if (state->m_pControlFactory != pFactory) {
    delete state->m_pControlFactory;
    state->m_pControlFactory = pFactory;
  }
  // This must come before InstallApplicationImps, which fills the state again.
  state->DeleteOwnedPtrs();

  const DWORD version = ::GetVersion();
  // GetVersion keeps the major number in the lowest byte and the minor in the next: a low word of
  // 0x0106 is version 6.1 and is stored as 0x0601. The top bit is clear on NT systems.
  const DWORD major = LOBYTE(LOWORD(version)), minor = HIBYTE(LOWORD(version));
  state->m_dwWindowsVersion = (major << 8) + minor;
  state->m_bNotNT = (version & 0x80000000u) != 0;
  state->m_bNewShell = major >= 4;
  state->m_bOldShell = major < 4;
  state->m_bWin32s = state->m_bNotNT && major < 4;

  if (pFactory) pFactory->InstallApplicationImps();
}

void GxLoadResourceStrings() {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  for (int i = 0; i < GX_LIBRARY_STATE::nResourceTexts; i++)
    state->m_astrResourceTexts[i].LoadString(g_anGxResourceTextIds[i]);
  GX_LONGOP_STATE* longOp = GXGetLongOperationState();
  longOp->m_strDefaultStatusText.LoadString(GX_IDS_LONGOP_STATUS);
  longOp->m_strIdleStatusText.LoadString(GX_IDS_LONGOP_IDLE);
  longOp->m_strStopHint.LoadString(GX_IDS_LONGOP_STOPHINT);
  longOp->m_strStopQuestion.LoadString(GX_IDS_LONGOP_STOPQUESTION);
}

namespace {

void RegisterClassOnce(HINSTANCE hInstance, LPCTSTR pszName, UINT style) {
  WNDCLASS wc{};
  if (::GetClassInfo(hInstance, pszName, &wc)) return;
  wc.style = style;
  wc.lpfnWndProc = ::DefWindowProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = pszName;
  ::RegisterClass(&wc);
}

}  // namespace

void RegisterGridWindowClasses(HINSTANCE hInstance) {
  if (CGXAbstractControlFactory* factory = GXGetLibraryState()->m_pControlFactory)
    factory->RegisterWindowClasses(hInstance);

  // The module's own global copies of the system edit, list and combo classes, made once those exist.
  static const char* const copies[][2] = {{"EDIT", "edit"}, {"LISTBOX", "listbox"}, {"COMBOBOX", "combobox"}};
  for (const auto& copy : copies) {
    WNDCLASS wc{};
    if (::GetClassInfo(hInstance, copy[0], &wc)) continue;
    if (!::GetClassInfo(nullptr, copy[1], &wc)) continue;
    // The rest of the system class, its window procedure included, is carried over; only this
    // flag, the owning module and the name change.
    wc.style |= CS_GLOBALCLASS;
    wc.hInstance = hInstance;
    wc.lpszClassName = copy[0];
    ::RegisterClass(&wc);
  }

  RegisterClassOnce(hInstance, "GXWND", CS_GLOBALCLASS | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW);
  RegisterClassOnce(hInstance, "GXNDBLCLKSWND", CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW);
  RegisterClassOnce(hInstance, "GxMdiFrame", CS_GLOBALCLASS | CS_DBLCLKS);
}

void GxStartupGridLibrary(UINT, CGXAbstractControlFactory* pFactory, WPARAM, LPARAM) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  InitGridGlobalState(pFactory);

  HINSTANCE hResource = AfxGetResourceHandle();
  GxLoadResourceStrings();
  state->m_sPopupClassName = AfxRegisterWndClass(CS_SAVEBITS);
  RegisterGridWindowClasses(AfxGetInstanceHandle());
  AfxSetResourceHandle(hResource);

  GXGetSysColorCache()->Refresh();
  // The slot is empty when no factory was passed to install an object.
  if (state->m_pDateTimeImp) state->m_pDateTimeImp->RefreshLocaleSettings();
  state->m_bInitDone = 1;
}

CView* GetActiveViewOfMainFrame() {
  CWnd* main = AfxGetMainWnd();
  auto* frame = main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
  if (!frame) return nullptr;
  if (CView* view = frame->GetActiveView()) return view;
  CFrameWnd* active = frame->GetActiveFrame();
  return active ? active->GetActiveView() : nullptr;
}

CWnd* GxGetParentOfClass(CWnd* pWnd, CRuntimeClass* pClass, BOOL bAnyState) {
  if (!pWnd || !pWnd->GetSafeHwnd() || !pClass) return nullptr;
  HWND hParent = ::GetParent(pWnd->GetSafeHwnd());
  if (!hParent) return nullptr;
  CWnd* pParent = CWnd::FromHandle(hParent);
  if (!pParent->IsKindOf(pClass)) return nullptr;
  // The walk starts at the grandparent, so a minimised immediate parent does not by itself give
  // null.
  if (!bAnyState)
    for (HWND h = ::GetParent(hParent); h; h = ::GetParent(h))
      if (::IsIconic(h)) return nullptr;
  return pParent;
}
