/*
 * Records how a frame's control bars are arranged and puts them back later. Saving walks the
 * frame's bars, fills one CControlBarInfo per bar and collects them in a CDockState, which writes
 * them to the application profile or to an archive. Loading rebuilds the records and hands them to
 * the frame, which first fills its dock bars' rows and then floats, shows or hides the single
 * bars. The state owns its records. The saved screen size has to be set before the records are
 * read, because each one scales its own positions while loading.
 */
#include "platform/framework/bars/dock_state.h"

#include <algorithm>

#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"

// The schema number plays no part in the layout of the data; Serialize stores m_dwVersion first
// and branches on that.
IMPLEMENT_SERIAL(CDockState, CObject, 0)

namespace {
// A width equal to this is not written to the profile, and a missing width reads back as this
// value.
constexpr int kNoWidth = 32767;
// Values read from a damaged profile stay within the screen's reach.
int Sane(int v) { return std::clamp(v, -32768, 32767); }
// Both ends count as dock bars. The flag itself is never stored, so loading derives it from the id
// with this test.
bool IsDockBarId(UINT id) { return id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_FLOAT; }
}  // namespace

// ---- CControlBarInfo ------------------------------------------------------------------------------------------------

BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  // An empty dock bar has nothing to say.
  if (m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 &&
      m_arrBarID.GetSize() <= 1)
    return FALSE;
  // A FALSE return above leaves nIndex unused, so the caller can give the same number to the next
  // record.
  CString section;
  section.Format("%s-Bar%d", lpszProfileName, nIndex);
  // A null key removes the whole section. Values equal to their defaults are left out below, so
  // without this an old "Visible=0" would survive and hide a bar that is now shown.
  app->WriteProfileString(section, nullptr, nullptr);
  app->WriteProfileInt(section, "BarID", (int)m_nBarID);
  if (!m_bVisible) app->WriteProfileInt(section, "Visible", 0);
  if (m_bFloating) {
    app->WriteProfileInt(section, "Horz", m_bHorz);
    app->WriteProfileInt(section, "Floating", m_bFloating);
  }
  // -1 means no recorded position and is also the default on loading, so it need not be written.
  if (m_pointPos.x != -1) app->WriteProfileInt(section, "XPos", m_pointPos.x);
  if (m_pointPos.y != -1) app->WriteProfileInt(section, "YPos", m_pointPos.y);
  if (m_nMRUWidth != kNoWidth) app->WriteProfileInt(section, "MRUWidth", m_nMRUWidth);
  if (m_bDocking) {
    app->WriteProfileInt(section, "Docking", m_bDocking);
    app->WriteProfileInt(section, "MRUDockID", (int)m_uMRUDockID);
    app->WriteProfileInt(section, "MRUDockLeftPos", m_rectMRUDockPos.left);
    app->WriteProfileInt(section, "MRUDockTopPos", m_rectMRUDockPos.top);
    app->WriteProfileInt(section, "MRUDockRightPos", m_rectMRUDockPos.right);
    app->WriteProfileInt(section, "MRUDockBottomPos", m_rectMRUDockPos.bottom);
    app->WriteProfileInt(section, "MRUFloatStyle", (int)m_dwMRUFloatStyle);
    app->WriteProfileInt(section, "MRUFloatXPos", m_ptMRUFloatPos.x);
    app->WriteProfileInt(section, "MRUFloatYPos", m_ptMRUFloatPos.y);
  }
  // Entry 0 is the leading null, so a size of 1 means no bars. One row holding just bar 101 is
  // written as Bars=3 with the entries 0, 101, 0.
  if (m_arrBarID.GetSize() > 1) {
    app->WriteProfileInt(section, "Bars", (int)m_arrBarID.GetSize());
    for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i) {
      CString key;
      key.Format("Bar#%d", (int)i);
      app->WriteProfileInt(section, key, (int)(UINT_PTR)m_arrBarID[i]);
    }
  }
  return TRUE;
}

BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  CString section;
  section.Format("%s-Bar%d", lpszProfileName, nIndex);
  // The defaults given here must match the values SaveState leaves out. A missing section gives id
  // 0, which makes the function return FALSE.
  m_nBarID = app->GetProfileInt(section, "BarID", 0);
  m_bVisible = (BOOL)app->GetProfileInt(section, "Visible", TRUE);
  m_bHorz = (BOOL)app->GetProfileInt(section, "Horz", TRUE);
  m_bFloating = (BOOL)app->GetProfileInt(section, "Floating", FALSE);
  m_pointPos = CPoint(Sane((int)app->GetProfileInt(section, "XPos", -1)), Sane((int)app->GetProfileInt(section, "YPos", -1)));
  // Only a floating bar has a screen position to scale; for others the -1 marker has to stay as it
  // is.
  if (pDockState && m_bFloating) pDockState->ScalePoint(m_pointPos);
  m_nMRUWidth = Sane((int)app->GetProfileInt(section, "MRUWidth", kNoWidth));
  m_bDocking = (BOOL)app->GetProfileInt(section, "Docking", FALSE);
  if (m_bDocking) {
    m_uMRUDockID = app->GetProfileInt(section, "MRUDockID", 0);
    m_rectMRUDockPos = CRect(Sane((int)app->GetProfileInt(section, "MRUDockLeftPos", 0)),
                             Sane((int)app->GetProfileInt(section, "MRUDockTopPos", 0)),
                             Sane((int)app->GetProfileInt(section, "MRUDockRightPos", 0)),
                             Sane((int)app->GetProfileInt(section, "MRUDockBottomPos", 0)));
    if (pDockState) pDockState->ScaleRectPos(m_rectMRUDockPos);
    m_dwMRUFloatStyle = app->GetProfileInt(section, "MRUFloatStyle", 0);
    m_ptMRUFloatPos = CPoint(Sane((int)app->GetProfileInt(section, "MRUFloatXPos", 0)),
                             Sane((int)app->GetProfileInt(section, "MRUFloatYPos", 0)));
    if (pDockState) pDockState->ScalePoint(m_ptMRUFloatPos);
  }
  // The limit keeps a damaged count from causing a huge run of reads and additions.
  int bars = std::clamp((int)app->GetProfileInt(section, "Bars", 0), 0, 1024);
  m_arrBarID.RemoveAll();
  for (int i = 0; i < bars; ++i) {
    CString key;
    key.Format("Bar#%d", i);
    // The mask keeps the entry in the range of control ids, below 0x10000, where a dock bar's
    // array never has to take it for a pointer.
    m_arrBarID.Add((void*)(UINT_PTR)(app->GetProfileInt(section, key, 0) & 0xFFFF));
  }
  m_bDockBar = IsDockBarId(m_nBarID);
  return m_nBarID != 0;
}

void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState) {
  // A record serialized without a state uses the version 2 layout. Reading must follow the same
  // order and the same version tests as writing, or all later fields shift.
  DWORD version = pDockState ? pDockState->GetVersion() : 2;
  if (ar.IsStoring()) {
    ar << (DWORD)m_nBarID << (DWORD)m_bVisible << (DWORD)m_bFloating << (DWORD)m_bHorz << m_pointPos;
    if (version > 1) {
      ar << (DWORD)m_nMRUWidth << (DWORD)m_bDocking;
      if (m_bDocking) ar << (DWORD)m_uMRUDockID << m_rectMRUDockPos << m_dwMRUFloatStyle << m_ptMRUFloatPos;
    }
    ar << (WORD)m_arrBarID.GetSize();
    for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i) ar << (DWORD)(UINT_PTR)m_arrBarID[i];
    return;
  }
  // The flags and ids travel as DWORDs, so they are read into DWORD locals and then converted to
  // the members' types.
  DWORD id, visible, floating, horz;
  ar >> id >> visible >> floating >> horz >> m_pointPos;
  m_nBarID = id;
  m_bVisible = visible != 0;
  m_bFloating = floating != 0;
  m_bHorz = horz != 0;
  if (pDockState && m_bFloating) pDockState->ScalePoint(m_pointPos);
  if (version > 1) {
    DWORD width, docking;
    ar >> width >> docking;
    m_nMRUWidth = Sane((int)width);
    m_bDocking = docking != 0;
    if (m_bDocking) {
      DWORD dockId;
      ar >> dockId >> m_rectMRUDockPos >> m_dwMRUFloatStyle >> m_ptMRUFloatPos;
      m_uMRUDockID = dockId;
      if (pDockState) {
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        pDockState->ScalePoint(m_ptMRUFloatPos);
      }
    }
  }
  WORD n;
  ar >> n;
  m_arrBarID.RemoveAll();
  for (WORD i = 0; i < n; ++i) {
    DWORD v;
    ar >> v;
    m_arrBarID.Add((void*)(UINT_PTR)(v & 0xFFFF));
  }
  m_bDockBar = IsDockBarId(m_nBarID);
}

// ---- CDockState -----------------------------------------------------------------------------------------------------

CDockState::CDockState() {
  // The saved size starts out as the primary screen's own size; SetScreenSize replaces it when a
  // state is read.
  m_rectDevice.SetRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
  m_rectClip = m_rectDevice;
  m_sizeSaved = m_rectDevice.Size();
}

CDockState::~CDockState() { Clear(); }

void CDockState::Clear() {
  // The array holds untyped pointers, so the cast is needed for delete to run the record's
  // destructor.
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i) delete static_cast<CControlBarInfo*>(m_arrBarInfo[i]);
  m_arrBarInfo.RemoveAll();
}

// This is the current screen, not the saved one, and it is what both ways of saving write.
CSize CDockState::GetScreenSize() { return m_rectDevice.Size(); }

void CDockState::SetScreenSize(CSize& size) {
  m_sizeSaved = size;
  // A size of zero, as read from a profile without one, turns scaling off and so keeps ScalePoint
  // from dividing by zero.
  m_bScaling = size.cx > 0 && size.cy > 0 && size != m_rectDevice.Size();
}

void CDockState::ScalePoint(CPoint& pt) {
  if (m_bScaling) {
    // With a saved width of 1280 and a screen of 1920, x = 640 becomes 640 * 1920 / 1280 = 960.
    // The product is formed in 64 bits so that large coordinates do not overflow.
    pt.x = (LONG)((long long)pt.x * m_rectDevice.Width() / m_sizeSaved.cx);
    pt.y = (LONG)((long long)pt.y * m_rectDevice.Height() / m_sizeSaved.cy);
  }
}

void CDockState::ScaleRectPos(CRect& rect) {
  // Only the corner is scaled and the size is kept. From 1280 to 1920 wide, a rectangle spanning
  // 640 to 840 moves by 320 and spans 960 to 1160.
  CPoint tl = rect.TopLeft();
  ScalePoint(tl);
  rect.OffsetRect(tl - rect.TopLeft());
}

void CDockState::SaveState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // Counts only the records really written, so the section numbers have no gaps. If the second of
  // three records is skipped, the third goes to Bar1 and the summary says 2.
  int n = 0;
  for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
    if (static_cast<CControlBarInfo*>(m_arrBarInfo[i])->SaveState(lpszProfileName, n)) ++n;
  CString section;
  section.Format("%s-Summary", lpszProfileName);
  app->WriteProfileInt(section, "Bars", n);
  CSize screen = GetScreenSize();
  app->WriteProfileInt(section, "ScreenCX", screen.cx);
  app->WriteProfileInt(section, "ScreenCY", screen.cy);
}

void CDockState::LoadState(LPCTSTR lpszProfileName) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  Clear();
  CString section;
  section.Format("%s-Summary", lpszProfileName);
  int bars = std::clamp((int)app->GetProfileInt(section, "Bars", 0), 0, 256);
  CSize saved((int)app->GetProfileInt(section, "ScreenCX", 0), (int)app->GetProfileInt(section, "ScreenCY", 0));
  // Must come before the loop, since each record scales its positions as it loads.
  SetScreenSize(saved);
  for (int i = 0; i < bars; ++i) {
    auto* info = new CControlBarInfo;
    if (info->LoadState(lpszProfileName, i, this))
      m_arrBarInfo.Add(info);
    else
      delete info;
  }
  // The records now hold the version 2 fields, so a later store uses that layout.
  m_dwVersion = 2;
}

void CDockState::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // The version goes first because it decides whether a screen size follows and which fields
    // each record has.
    ar << m_dwVersion;
    if (m_dwVersion > 1) {
      CSize s = GetScreenSize();
      ar << (LONG)s.cx << (LONG)s.cy;
    }
    ar << (WORD)m_arrBarInfo.GetSize();
    for (INT_PTR i = 0; i < m_arrBarInfo.GetSize(); ++i)
      static_cast<CControlBarInfo*>(m_arrBarInfo[i])->Serialize(ar, this);
    return;
  }
  Clear();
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
    auto* info = new CControlBarInfo;
    // Added before it is read, so that if the archive throws midway the state already owns the
    // record and frees it.
    m_arrBarInfo.Add(info);
    info->Serialize(ar, this);
  }
  m_dwVersion = 2;
}

// ---- bars and dock bars ----------------------------------------------------------------------------------------------

void CControlBar::GetBarInfo(CControlBarInfo* pInfo) {
  pInfo->m_pBar = this;
  pInfo->m_nBarID = (UINT)::GetDlgCtrlID(m_hWnd);
  pInfo->m_bVisible = IsVisible();
  pInfo->m_bFloating = IsFloating();
  pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  pInfo->m_bDockBar = IsDockBar();
  pInfo->m_nMRUWidth = (int)m_nMRUWidth;
  // A docked bar keeps -1, as its place is given by the dock bar's list of ids. A floating one
  // takes the corner of the frame around it, in screen coordinates.
  pInfo->m_pointPos = CPoint(-1, -1);
  if (pInfo->m_bFloating && !IsDockBar())
    if (CWnd* frame = GetParentFrame()) {
      CRect r;
      frame->GetWindowRect(&r);
      pInfo->m_pointPos = r.TopLeft();
    }
  // Without a dock context there is no docking history, and the flag keeps those fields from being
  // saved or applied.
  pInfo->m_bDocking = m_pDockContext != nullptr;
  if (m_pDockContext) {
    pInfo->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
    pInfo->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
    pInfo->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
    pInfo->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
  }
}

void CControlBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
  if (pInfo->m_nMRUWidth > 0 && pInfo->m_nMRUWidth <= kNoWidth) m_nMRUWidth = (UINT)pInfo->m_nMRUWidth;
  if (m_pDockContext && pInfo->m_bDocking) {
    // Saved values are filtered here: an id outside the dock bar range becomes 0, and only the
    // alignment and multiple-float bits of the style are kept.
    m_pDockContext->m_uMRUDockID = IsDockBarId(pInfo->m_uMRUDockID) ? pInfo->m_uMRUDockID : 0;
    m_pDockContext->m_rectMRUDockPos = pInfo->m_rectMRUDockPos;
    m_pDockContext->m_dwMRUFloatStyle = pInfo->m_dwMRUFloatStyle & (CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
    m_pDockContext->m_ptMRUFloatPos = pInfo->m_ptMRUFloatPos;
  }
  if (pFrameWnd) pFrameWnd->ShowControlBar(this, pInfo->m_bVisible, TRUE);
}

void CDockBar::GetBarInfo(CControlBarInfo* pInfo) {
  CControlBar::GetBarInfo(pInfo);
  pInfo->m_arrBarID.RemoveAll();
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    void* e = m_arrBars[i];
    if (!e) {
      pInfo->m_arrBarID.Add(nullptr);
    } else if (IsPlaceHolder(e)) {
      pInfo->m_arrBarID.Add(e);
    } else if (CControlBar* bar = BarAt(e); bar->m_hWnd) {
      // Shown bars and place holders both end up as plain ids, so the list gives only the order;
      // whether a bar is visible comes from its own record.
      pInfo->m_arrBarID.Add((void*)(UINT_PTR)(::GetDlgCtrlID(bar->m_hWnd) & 0xFFFF));
    }
  }
}

void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) {
  // Rows as saved; ids of bars this frame does not have are left out, each bar is placed once.
  std::vector<CControlBar*> placed;
  // Starts at 1 because this dock bar already has its leading null. Bars docked here but missing
  // from the list stay, and the restored rows follow them.
  for (INT_PTR i = 1; i < pInfo->m_arrBarID.GetSize(); ++i) {
    UINT id = (UINT)(UINT_PTR)pInfo->m_arrBarID[i];
    if (!id) {
      // Never adds two row ends together, so a row whose bars are all unknown vanishes. From an
      // empty dock bar, 0, 101, 0, 102, 0 without a bar 102 gives null, bar 101, null.
      if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
      continue;
    }
    CControlBar* bar = pFrameWnd->GetControlBar(id);
    if (!bar || bar->IsDockBar() || !bar->m_pDockContext || std::find(placed.begin(), placed.end(), bar) != placed.end())
      continue;
    placed.push_back(bar);
    CDockBar* old = bar->m_pDockBar;
    // A bar already docked here is taken out before it is added again, otherwise it would stand in
    // the array twice.
    if (old == this) RemoveControlBar(bar, -1, 0);
    m_arrBars.Add(bar);
    // The bar drops its old side and floating flag and takes over the side of this dock bar.
    DWORD style = (bar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | (m_dwStyle & CBRS_ALIGN_ANY);
    bar->SetBarStyle(style);
    if (::GetParent(bar->m_hWnd) != m_hWnd) bar->SetParent(this);
    bar->m_pDockBar = this;
    // The old dock bar lets go only after the bar has its new parent window, since a window that
    // is destroyed takes its children with it.
    if (old && old != this) old->RemoveControlBar(bar, -1, 0);
  }
  if (m_arrBars[m_arrBars.GetSize() - 1] != nullptr) m_arrBars.Add(nullptr);
}

// ---- the frame's side ------------------------------------------------------------------------------------------------

void CFrameWnd::GetDockState(CDockState& state) const {
  state.Clear();
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = (CControlBar*)m_listControlBars.GetNext(pos);
    // The id is read from the window, so a bar without one cannot be recorded.
    if (!bar->m_hWnd) continue;
    auto* dock = dynamic_cast<CDockBar*>(bar);
    if (dock && dock->m_bFloating) continue;  // floating bars record their own place
    auto* info = new CControlBarInfo;
    bar->GetBarInfo(info);
    state.m_arrBarInfo.Add(info);
  }
}

void CFrameWnd::SetDockState(const CDockState& state) {
  // Dock bars first (they put their bars in rows), then the bars themselves: floating or not, shown or not.
  for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
    auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
    if (!info->m_bDockBar) continue;
    auto* dock = dynamic_cast<CDockBar*>(GetControlBar(info->m_nBarID));
    if (!dock || dock->m_bFloating) continue;
    // The state is const, but its records are reached through stored pointers and can still be
    // given their bar.
    info->m_pBar = dock;
    dock->SetBarInfo(info, this);
  }
  SIZE screen = platform::GetScreenSize();
  for (INT_PTR i = 0; i < state.m_arrBarInfo.GetSize(); ++i) {
    auto* info = static_cast<CControlBarInfo*>(state.m_arrBarInfo[i]);
    if (info->m_bDockBar) continue;
    CControlBar* bar = GetControlBar(info->m_nBarID);
    if (!bar || bar->IsDockBar()) continue;  // a bar this frame does not have
    info->m_pBar = bar;
    if (info->m_bFloating && bar->m_pDockContext) {
      // Kept on the screen: at least its corner stays reachable.
      CPoint pt = info->m_pointPos;
      // On a screen 1920 wide, x = 2500 becomes 1888 and x = -50 becomes 0. The inner max keeps
      // the upper bound from falling below 0, which std::clamp requires.
      pt.x = std::clamp<LONG>(pt.x, 0, std::max<LONG>(0, screen.cx - 32));
      pt.y = std::clamp<LONG>(pt.y, 0, std::max<LONG>(0, screen.cy - 32));
      FloatControlBar(bar, pt, info->m_bHorz ? CBRS_ALIGN_TOP : CBRS_ALIGN_LEFT);
    }
    // Comes after floating, so the saved docking history and visibility are set last.
    bar->SetBarInfo(info, this);
  }
  // One layout for the whole frame, once the bars are in place.
  RecalcLayout();
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
  CDockState state;
  GetDockState(state);
  state.SaveState(lpszProfileName);
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
  CDockState state;
  state.LoadState(lpszProfileName);
  // The records are freed with the local state on return, so whatever a bar needs from them must
  // be copied by then.
  SetDockState(state);
}
