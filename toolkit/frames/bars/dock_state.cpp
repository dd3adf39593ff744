/*
 * Turns the bars of a frame into a list of records, stores and reads that list, and puts it back
 * onto a frame. GetState fills m_arrBarInfo from live bars; SaveState, SaveStateToTree and
 * Serialize write it, and their reading counterparts empty it, set the saved screen size and then
 * read record by record. SetState first lets ResolveBars give each record its bar in m_pBar, which
 * the later steps rely on. The array owns its records, not the bars they point to.
 */
#include "toolkit/frames/bars/dock_state.h"

#include <algorithm>

#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/object/archive.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/control_bar_info.h"
#include "toolkit/frames/bars/control_bar_manager.h"
#include "toolkit/frames/bars/dialog_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"

// An object made through the runtime class has a null owner and no list for created bars; GetState
// and SetState then look the owner up from the frame.
IMPLEMENT_DYNCREATE(SECDockState, CDockState)

namespace {
// At most this many bar records in a stored layout: a frame holds far fewer, a damaged count is refused.
constexpr int kMaxBars = 4096;

// Saving and loading both build the section name here, so they agree: "Main" gives "Main-Summary".
CString SummarySection(LPCTSTR lpszProfileName) {
  CString s;
  s.Format("%s-Summary", lpszProfileName);
  return s;
}

// The child name under which LoadStateFromTree looks for record i, counted from 0: "Bar-0",
// "Bar-1".
CString BarNodeName(int i) {
  CString s;
  s.Format("Bar-%d", i);
  return s;
}

// A dock bar's record: its bars in rows; a floating one also its frame's place and orientation; the dock bar of a
// worksheet (inside an MDI child frame) also that frame's placement.
void FillDockBarInfo(CDockBar* pDock, SECControlBarInfo* pInfo) {
  // The qualified name calls the framework's version even when the dock bar's class overrides
  // GetBarInfo.
  pDock->CDockBar::GetBarInfo(pInfo);
  pInfo->m_bFloating = pDock->m_bFloating;
  pInfo->m_bHorz = (pDock->m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  // A docked dock bar keeps (-1, -1); a floating one gets its real place below.
  pInfo->m_pointPos = CPoint(-1, -1);
  pInfo->m_dwStyle = pDock->m_dwStyle;
  CWnd* frame = pDock->GetParentFrame();
  if (pDock->m_bFloating) {
    // The dock bar's own place: applying turns it back into its frame's window rectangle.
    CRect r;
    pDock->GetWindowRect(&r);
    pInfo->m_pointPos = r.TopLeft();
  }
  auto* sec = dynamic_cast<SECDockBar*>(pDock);
  // A worksheet's frame placement is taken only when a parent frame exists, because the placement
  // is read from that frame's window. The m_bInMDIChild flag set here later selects an MDI child
  // instead of a floating frame in CreateFloatingFrameFor.
  if (sec && sec->m_bWorksheet && frame) {
    pInfo->m_bInMDIChild = TRUE;
    pInfo->m_wpMDIChild.length = sizeof(WINDOWPLACEMENT);
    ::GetWindowPlacement(frame->m_hWnd, &pInfo->m_wpMDIChild);
  }
}
}  // namespace

SECDockState::SECDockState(SECControlBarManager* pOwner, CPtrList* pDynCreatedBars)
    : m_pOwner(pOwner), m_pDynCreatedBars(pDynCreatedBars) {
  // The whole virtual screen of all monitors is the reference.
  const int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // The device rectangle starts at (0, 0) and has the size of the virtual screen. The clip
  // rectangle below starts at the virtual screen's own origin, which can be negative when a
  // monitor lies left of or above the primary one.
  m_rectDevice.SetRect(0, 0, cx, cy);
  m_rectClip.left = ::GetSystemMetrics(SM_XVIRTUALSCREEN) + ::GetSystemMetrics(SM_CXFRAME);
  m_rectClip.top =
      ::GetSystemMetrics(SM_YVIRTUALSCREEN) + ::GetSystemMetrics(SM_CYSMCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
  // With an origin of 0, a width of 1920, a frame of 4 and a small icon of 16, left is 4 and right
  // is 4 - 16 + 1920 = 1908.
  m_rectClip.right = m_rectClip.left - ::GetSystemMetrics(SM_CXSMICON) + cx;
  m_rectClip.bottom = m_rectClip.top - ::GetSystemMetrics(SM_CYSMICON) - ::GetSystemMetrics(SM_CYFRAME) + cy;
  // Until a load sets another size, the layout counts as saved on the present screen.
  m_sizeSaved = m_rectDevice.Size();
}

// The records are deleted here through their toolkit type, and the base destructor then finds an
// empty array.
SECDockState::~SECDockState() { DeleteBarInfo(); }

// Each loader and GetState start from here, so records of two layouts never mix. RemoveAll must
// follow the loop, or the array would keep pointers to deleted records.
void SECDockState::DeleteBarInfo() {
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) delete GetBarInfo(i);
  m_arrBarInfo.RemoveAll();
}

// GetState and the loaders make their records through this virtual method, so a derived state can
// supply its own record type. DeleteBarInfo deletes what it returns, so it must come from new.
SECControlBarInfo* SECDockState::CreateControlBarInfo(SECControlBarManager* pOwner) {
  return new SECControlBarInfo(pOwner);
}

// The result may be null, and then ResolveBars skips the manager and goes on to the class name.
SECControlBarManager* SECDockState::FrameManager(CFrameWnd* pFrame) {
  if (SECFrameSite* site = SECFrameSiteOf(pFrame)) return site->GetControlBarManager();
  // Another frame: the manager its toolkit bars share.
  for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
    // The list stores plain void pointers, so the static cast to CControlBar has to come first;
    // only then can the dynamic cast test for a toolkit bar.
    auto* bar = dynamic_cast<SECControlBar*>(static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos)));
    if (bar && bar->m_pManager) return bar->m_pManager;
  }
  return nullptr;
}

// ---- profile --------------------------------------------------------------------------------------------------------

void SECDockState::SaveState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  int n = 0;
  // The number n grows only when a record reports that it was written, so stored numbers have no
  // gaps. If the second of three records is refused, the others become 0 and 1 and "Bars" is 2.
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
    if (GetBarInfo(i)->SaveState(lpszProfileName, n)) ++n;
  const CString section = SummarySection(lpszProfileName);
  app->WriteProfileInt(section, "Bars", n);
  const CSize screen = GetScreenSize();
  app->WriteProfileInt(section, "ScreenCX", screen.cx);
  app->WriteProfileInt(section, "ScreenCY", screen.cy);
}

void SECDockState::LoadState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app || !lpszProfileName) return;
  // The old records go even when the profile holds nothing: the count then reads as 0 and the
  // state ends up empty.
  DeleteBarInfo();
  const CString section = SummarySection(lpszProfileName);
  // A stored -5 becomes 0 and a stored 5000 becomes 4096, so the loop below stays bounded.
  const int bars = std::clamp((int)app->GetProfileInt(section, "Bars", 0), 0, kMaxBars);
  CSize saved((int)app->GetProfileInt(section, "ScreenCX", 0), (int)app->GetProfileInt(section, "ScreenCY", 0));
  // The saved size must be set before the loop, because each record is handed this state while it
  // loads and positions are scaled from that size.
  SetScreenSize(saved);
  for (int i = 0; i < bars; ++i) {
    SECControlBarInfo* info = CreateControlBarInfo(m_pOwner);
    // The record joins the array before it is read, so from here on DeleteBarInfo takes care of
    // it.
    m_arrBarInfo.Add(info);
    info->LoadState(lpszProfileName, i, this);
  }
  m_dwVersion = 2;
}

// ---- tree -----------------------------------------------------------------------------------------------------------

BOOL SECDockState::SaveStateToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pParent) {
  if (!pParent || !pFactory) return FALSE;
  SECPersistentTreeNode* node = pFactory->Create("DockState", pParent);
  if (!node) return FALSE;
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
    if (GetBarInfo(i)->SaveToTree(pFactory, node, n)) ++n;
  // The count is written after the records because only then is it known how many reported
  // success.
  node->SetValue("Bars", n, TRUE);
  const CSize screen = GetScreenSize();
  node->SetValue("ScreenCX", (int)screen.cx, TRUE);
  node->SetValue("ScreenCY", (int)screen.cy, TRUE);
  return TRUE;
}

// A missing parent or "DockState" node returns FALSE before anything is deleted, so the present
// records survive a failed lookup.
BOOL SECDockState::LoadStateFromTree(SECPersistentTreeNode* pParent) {
  if (!pParent) return FALSE;
  SECPersistentTreeNode* node = pParent->FindChild("DockState");
  if (!node) return FALSE;
  DeleteBarInfo();
  int bars = 0, cx = 0, cy = 0;
  node->GetValue("Bars", bars, 0);
  node->GetValue("ScreenCX", cx, 0);
  node->GetValue("ScreenCY", cy, 0);
  CSize saved(cx, cy);
  SetScreenSize(saved);
  bars = std::clamp(bars, 0, kMaxBars);
  for (int i = 0; i < bars; ++i) {
    SECPersistentTreeNode* barNode = node->FindChild(BarNodeName(i));
    // A missing child is passed over, so the array can end up shorter than the stored count: with
    // 3 stored and "Bar-1" absent, two records are loaded.
    if (!barNode) continue;
    SECControlBarInfo* info = CreateControlBarInfo(m_pOwner);
    m_arrBarInfo.Add(info);
    info->LoadFromTree(barNode, this);
  }
  m_dwVersion = 2;
  return TRUE;
}

// ---- archive --------------------------------------------------------------------------------------------------------

void SECDockState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwVersion;
    if (m_dwVersion > 1) {
      const CSize s = GetScreenSize();
      // The casts to LONG fix the stored width to the type the reading half uses.
      ar << (LONG)s.cx << (LONG)s.cy;
    }
    // The count is stored as a WORD, which holds at most 65535.
    ar << (WORD)m_arrBarInfo.GetSize();
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) GetBarInfo(i)->Serialize(ar, this);
    return;
  }
  DeleteBarInfo();
  ar >> m_dwVersion;
  if (m_dwVersion > 1) {
    LONG cx, cy;
    ar >> cx >> cy;
    CSize s(cx, cy);
    SetScreenSize(s);
  }
  WORD n;
  ar >> n;
  for (WORD i = 0; i < n; ++i) {
    SECControlBarInfo* info = CreateControlBarInfo(m_pOwner);
    m_arrBarInfo.Add(info);
    info->Serialize(ar, this);
  }
  // Whatever version was read, the state now counts as version 2, so storing it again includes the
  // screen size.
  m_dwVersion = 2;
}

// ---- collecting and applying ----------------------------------------------------------------------------------------

BOOL SECDockState::GetState(CFrameWnd* pFrame) {
  if (!pFrame) return FALSE;
  DeleteBarInfo();
  // An owner given to the constructor is kept; only a missing one is looked up.
  if (!m_pOwner) m_pOwner = FrameManager(pFrame);
  for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
    auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
    if (!bar->m_hWnd) continue;
    auto* dock = dynamic_cast<CDockBar*>(bar);
    auto* sec = dynamic_cast<SECControlBar*>(bar);
    // A bar counts as floating when its parent frame is a mini dock frame, whatever its own flags
    // say.
    const BOOL floating = dynamic_cast<CMiniDockFrameWnd*>(bar->GetParentFrame()) != nullptr;
    // For a dock bar the test looks at its first child window, since the dock bar itself is only
    // the container. An empty dock bar has no child, so it is not skipped here.
    if (floating && IsSkippedFloatingBar(dock ? CWnd::FromHandle(::GetWindow(bar->m_hWnd, GW_CHILD)) : bar)) continue;
    // The floating frames keep the framework's dock bar: it is taken like the toolkit's.
    if (!sec && !dynamic_cast<SECDockBar*>(bar) && !(dock && floating)) continue;
    // An edge's auto-hide bar is saved only while it holds bars; the frame makes the bar itself.
    if (auto* autoHide = dynamic_cast<SECAutoHideBar*>(bar); autoHide && !autoHide->HoldsAutoHideBars()) continue;
    SECControlBarInfo* info = CreateControlBarInfo(m_pOwner);
    if (dock) {
      FillDockBarInfo(dock, info);
    } else {
      // The filter above lets a bar that is no dock bar through only if it is a toolkit bar, so
      // sec is not null here.
      sec->GetBarInfo(info);
      // A dialog bar is made again from its template.
      auto* dialogBar = dynamic_cast<SECDialogBar*>(sec);
      // Only a template given by number can be stored as an id. One given by a string name sets no
      // id here, and CreateBarWindow refuses a dialog bar whose id is 0.
      if (dialogBar && IS_INTRESOURCE(dialogBar->m_lpszTemplateName))
        info->m_nResourceID = (UINT)(UINT_PTR)dialogBar->m_lpszTemplateName;
    }
    m_arrBarInfo.Add(info);
  }
  return TRUE;
}

// A floating frame bar belongs to its dockable frame, which keeps its own place.
BOOL SECDockState::IsSkippedFloatingBar(CWnd* pWnd) { return dynamic_cast<SECFrameBar*>(pWnd) != nullptr; }

// Applies the records in fixed steps: find or make the bars, hand each its record, place and show
// the floating frames, lay out the frame, and last place the MDI children. TRUE means the steps
// ran, even if some records were dropped on the way.
BOOL SECDockState::SetState(CFrameWnd* pFrame) {
  if (!pFrame) return FALSE;
  if (!m_pOwner) m_pOwner = FrameManager(pFrame);
  const BOOL mdiFrame = IsMDIFrame(pFrame);
  // This comes before the loop because records may refer to bars that do not exist yet, and all of
  // them should be there before the first record is applied.
  ResolveBars(pFrame, mdiFrame);
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
    SECControlBarInfo* info = GetBarInfo(i);
    CControlBar* bar = info->m_pBar;
    if (!bar) continue;
    // The toolkit type is tested first, then the dock bar; a bar that is neither takes the record
    // through the plain control-bar call.
    if (auto* sec = dynamic_cast<SECControlBar*>(bar))
      sec->SetBarInfo(info, pFrame);
    else if (auto* dock = dynamic_cast<CDockBar*>(bar))
      dock->SetBarInfo(info, pFrame);
    else
      bar->SetBarInfo(info, pFrame);
  }
  FinishSetState();
  // Bars restyled by their records settle their sizes in the first pass; the dock bars take them in the second.
  pFrame->RecalcLayout();
  pFrame->RecalcLayout();
  // MDI children are placed only after the frame's own layout has settled; another layout is then
  // left for idle time.
  if (mdiFrame) {
    RestoreMDIChildPlacements(pFrame);
    pFrame->DelayRecalcLayout(TRUE);
  }
  return TRUE;
}

BOOL SECDockState::IsMDIFrame(CFrameWnd* pFrame) {
  SECFrameSite* site = SECFrameSiteOf(pFrame);
  return site && site->IsMDIFrameSite();
}

// The record's orientation becomes the new frame's alignment: top for horizontal, left for
// vertical. The site pointer is used unchecked because bMDIFrame comes from IsMDIFrame, which is
// true only for a frame that has a site.
CFrameWnd* SECDockState::CreateFloatingFrameFor(CFrameWnd* pFrame, SECControlBarInfo* pInfo, BOOL bMDIFrame) {
  const DWORD style = pInfo->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT;
  if (pInfo->m_bInMDIChild && bMDIFrame) return SECFrameSiteOf(pFrame)->CreateFloatingMDIChild(style);
  return pFrame->CreateFloatingFrame(style);
}

// Fills in m_pBar of each record, or drops the record. Afterwards the array holds only records
// with a bar, in their old order.
void SECDockState::ResolveBars(CFrameWnd* pFrame, BOOL bMDIFrame) {
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize();) {
    SECControlBarInfo* info = GetBarInfo(i);
    CControlBar* bar = nullptr;
    if (info->m_bFloating && info->m_bDockBar) {
      // A floating frame of its own, whose dock bar takes the record.
      if (CFrameWnd* frame = CreateFloatingFrameFor(pFrame, info, bMDIFrame)) {
        // The permanent lookup returns only an object already attached to the window, not a
        // temporary wrapper, which could not be cast to a control bar or kept in the record.
        bar = dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->m_hWnd, AFX_IDW_DOCKBAR_FLOAT)));
        if (bar) bar->m_pDockBar = nullptr;
      }
    } else {
      // An existing bar with the record's id wins, then one the manager makes, and the stored
      // class name is the last resort. This order keeps a live bar from being made twice.
      bar = pFrame->GetControlBar(info->m_nBarID);
      if (!bar && m_pOwner) bar = m_pOwner->CreateBarFromInfo(pFrame, info);
      if (!bar) bar = CreateBarFromClass(info->m_strClassName, pFrame, info);
    }
    if (!bar) {
      // Neither found nor made: dropped from the layout, the walk goes on at the same index.
      delete info;
      // Removal moves the next record down to i: when B goes from A, B, C, record C now stands at
      // 1 and is looked at next.
      m_arrBarInfo.RemoveAt(i);
      continue;
    }
    info->m_pBar = bar;
    ++i;
  }
}

CRuntimeClass* SECDockState::FindRuntimeClassByName(const CString& strClassName) {
  if (strClassName.IsEmpty()) return nullptr;
  return CRuntimeClass::FromName(strClassName);
}

// Makes a bar from its stored class name and gives it one keeper: the frame's list if there is
// one, otherwise the bar itself through m_bAutoDelete.
CControlBar* SECDockState::CreateBarFromClass(const CString& strClassName, CFrameWnd* pFrame,
                                              SECControlBarInfo* pInfo) {
  CRuntimeClass* cls = FindRuntimeClassByName(strClassName);
  // A class without a create function cannot be made by name, and the test for SECControlBar is
  // what makes the cast in the next step valid.
  if (!cls || !cls->m_pfnCreateObject || !cls->IsDerivedFrom(RUNTIME_CLASS(SECControlBar))) return nullptr;
  auto* bar = static_cast<SECControlBar*>(cls->CreateObject());
  if (!bar) return nullptr;
  POSITION at = m_pDynCreatedBars ? m_pDynCreatedBars->AddTail(bar) : nullptr;
  if (!CreateBarWindow(bar, pFrame, pInfo)) {
    // The list entry must go before the bar is deleted, or the list would keep a pointer to a dead
    // object.
    if (at) m_pDynCreatedBars->RemoveAt(at);
    delete bar;
    return nullptr;
  }
  // Without a frame's list the bar deletes itself with its window.
  if (!at) bar->m_bAutoDelete = TRUE;
  bar->SetWindowText(pInfo->m_strWindowName);
  bar->EnableDocking(CBRS_ALIGN_ANY);
  return bar;
}

// A dialog bar is built from its template id and gets its extended style in a separate call, since
// its Create takes none; other bars pass that style straight to Create. FALSE makes the caller
// delete the bar.
BOOL SECDockState::CreateBarWindow(SECControlBar* pBar, CFrameWnd* pFrame, SECControlBarInfo* pInfo) {
  if (auto* dialogBar = dynamic_cast<SECDialogBar*>(pBar)) {
    if (!pInfo->m_nResourceID ||
        !dialogBar->Create(pFrame, MAKEINTRESOURCE(pInfo->m_nResourceID), pInfo->m_dwStyle, pInfo->m_nBarID))
      return FALSE;
    dialogBar->SetExBarStyle(pInfo->m_dwExStyle, FALSE);
    return TRUE;
  }
  return pBar->Create(pFrame, pInfo->m_strWindowName, pInfo->m_dwStyle, pInfo->m_dwExStyle, pInfo->m_nBarID);
}

// Runs after each record has been handed to its bar: the first pass sets extended styles and
// places floating frames, the second restores the auto-hide bars.
void SECDockState::FinishSetState() {
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
    SECControlBarInfo* info = GetBarInfo(i);
    CControlBar* bar = info->m_pBar;
    if (!bar || !bar->m_hWnd) continue;
    if (auto* sec = dynamic_cast<SECControlBar*>(bar)) sec->SetExBarStyle(info->m_dwExStyle, FALSE);
    auto* dock = dynamic_cast<CDockBar*>(bar);
    if (info->m_bFloating && dock) {
      if (CFrameWnd* frame = dock->GetParentFrame()) {
        // The stored point is the dock bar's corner, and CalcWindowRect widens the rectangle to
        // the frame's outer edges. If these take 4 pixels at the left and 24 at the top, (300,
        // 200) puts the frame at (296, 176). The size of 10 by 10 has no effect, as SWP_NOSIZE is
        // set.
        CRect r(info->m_pointPos, CSize(10, 10));
        frame->CalcWindowRect(&r);
        frame->SetWindowPos(nullptr, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // A floating frame whose dock bar holds no bar is moved but not shown.
        if (dock->GetDockedCount() >= 1) {
          frame->RecalcLayout();
          frame->ShowWindow(SW_SHOWNA);
        }
      }
    }
  }
  // Last, once every bar stands where its own record put it, the edges collapse their bars again.
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
    SECControlBarInfo* info = GetBarInfo(i);
    if (auto* autoHide = dynamic_cast<SECAutoHideBar*>(info->m_pBar); autoHide && autoHide->m_hWnd)
      autoHide->RestoreAutoHideBars(info);
  }
}

void SECDockState::RestoreMDIChildPlacements(CFrameWnd*) {
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) {
    SECControlBarInfo* info = GetBarInfo(i);
    if (!info->m_bInMDIChild || !info->m_pBar || !info->m_pBar->m_hWnd) continue;
    CFrameWnd* frame = info->m_pBar->GetParentFrame();
    if (!frame) continue;
    // Works on a copy so the record stays as it was; Windows requires the length field to be set
    // before the call.
    WINDOWPLACEMENT wp = info->m_wpMDIChild;
    wp.length = sizeof(WINDOWPLACEMENT);
    ::SetWindowPlacement(frame->m_hWnd, &wp);
  }
}

// ---- the frames' bar state ------------------------------------------------------------------------------------------

void SECDockState::SaveFrameBarState(CFrameWnd* pFrame, SECControlBarManager* pManager, LPCTSTR lpszProfileName) {
  SECDockState state(pManager);
  if (state.GetState(pFrame)) state.SaveState(lpszProfileName);
}

void SECDockState::LoadFrameBarState(CFrameWnd* pFrame, SECControlBarManager* pManager, CPtrList* pDynCreatedBars,
                                     LPCTSTR lpszProfileName) {
  SECDockState state(pManager, pDynCreatedBars);
  // The main window is set before any bar is made, and one already set is kept.
  if (CWinThread* thread = AfxGetThread(); thread && !thread->m_pMainWnd) thread->m_pMainWnd = pFrame;
  state.LoadState(lpszProfileName);
  state.SetState(pFrame);
}

// TRUE tells that the state was of the toolkit's type; the result of SetState itself is not passed
// on.
BOOL SECDockState::SetFrameDockState(CFrameWnd* pFrame, const CDockState& state) {
  auto* own = dynamic_cast<const SECDockState*>(&state);
  if (!own) return FALSE;
  // Applying fills in the owner and resolves the records' bars: the state is changed on the way.
  const_cast<SECDockState*>(own)->SetState(pFrame);
  return TRUE;
}

BOOL SECDockState::GetFrameDockState(CFrameWnd* pFrame, CDockState& state) {
  auto* own = dynamic_cast<SECDockState*>(&state);
  if (!own) return FALSE;
  own->GetState(pFrame);
  return TRUE;
}
