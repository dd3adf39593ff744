/*
 * Writes and reads the saved layout record of one bar in three forms: the application profile, a
 * tree of named nodes and a binary archive. The profile form extends the framework's own record in
 * the same section, while the tree and archive forms also write the framework's fields themselves.
 * Every load fills the record's members, then has the owner make the bar-specific extension
 * object, which reads its own data from the same store. The row share travels as text in all three
 * forms, and stored sizes below 1 come back as 0. Keys, defaults and archive order must agree
 * between each save method and its load counterpart.
 */
#include "toolkit/frames/bars/control_bar_info.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"
#include "toolkit/frames/bars/control_bar_manager.h"
#include "toolkit/frames/bars/dock_state.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"

IMPLEMENT_DYNCREATE(SECControlBarInfoEx, CObject)

static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement is the 44-byte record");

namespace {
// Marks a bar without a remembered width. The tree form leaves the value out when it equals this
// and gets it back as the default on loading.
constexpr int kNoWidth = 32767;
// The row share is stored as a whole number of these units, so no decimal separator enters the
// text.
constexpr float kShareUnit = 0.000001f;
// At most this many bar ids in one record, as the framework's profile load allows: a dock bar holds far fewer, a
// damaged count is refused.
constexpr DWORD kMaxBarIds = 1024;

// For profile name "Main" and index 2 this gives "Main-Bar2". It has to match the section that
// CControlBarInfo uses, because LoadState reads "XPos" from it although SaveState here leaves that
// key to the base class.
CString BarSection(LPCTSTR lpszProfileName, int nIndex) {
  CString s;
  s.Format("%s-Bar%d", lpszProfileName, nIndex);
  return s;
}

// Indexes start at 0, so an array of three ids uses "Bar#0" to "Bar#2" in the tree.
CString BarIdKey(int i) {
  CString s;
  s.Format("Bar#%d", i);
  return s;
}

// Coordinates read from a damaged store stay within the screen's reach (as the framework's profile load keeps them),
// so scaling them cannot overflow.
LONG Sane(LONG v) { return std::clamp<LONG>(v, -32768, 32767); }
// Each coordinate is clamped on its own, so a damaged point (100000, 20) becomes (32767, 20).
CPoint Sane(CPoint p) { return CPoint(Sane(p.x), Sane(p.y)); }
CRect Sane(const CRect& r) { return CRect(Sane(r.left), Sane(r.top), Sane(r.right), Sane(r.bottom)); }

// A stored size below 1 means none.
LONG AtLeastOne(LONG v) { return v < 1 ? 0 : v; }

// The framework's dock-bar ids.
bool IsDockBarId(UINT id) { return id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_FLOAT; }
}  // namespace

// Turns the share into millionths: 0.5 gives "500000" and 1.0 gives "1000000". ParseShare is the
// inverse, and whatever lies below one millionth is cut off by the cast to int.
CString SECControlBarInfo::FormatShare(float fShare) {
  // A share far out of its range (or not a number) is held within what the text can say.
  const float units = fShare / kShareUnit;
  // The clamp is done in double because INT_MAX has no exact float value: it would round up to
  // 2147483648, which no longer fits the int cast below. Not-a-number is caught first, since
  // std::clamp would pass it through.
  const double clamped = std::isnan(units) ? 0.0 : std::clamp((double)units, (double)INT_MIN, (double)INT_MAX);
  CString s;
  s.Format("%d", (int)clamped);
  return s;
}

// Reads the millionths written by FormatShare, so "250000" gives 0.25. Text that does not start
// with a number gives 0, and a negative share is raised to 0.
float SECControlBarInfo::ParseShare(const CString& text) {
  const long v = std::strtol((LPCTSTR)text, nullptr, 10);
  const float share = (float)v * kShareUnit;
  return share < 0.0f ? 0.0f : share;
}

// True for a visible, docked dock bar at the default position that holds no bars. The framework's
// dock bars start their array with a null entry, so one id still means empty. SaveToTree makes no
// node for such a bar.
BOOL SECControlBarInfo::IsEmptyDockBar() const {
  return m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 &&
         m_arrBarID.GetSize() <= 1;
}

// Replaces any extension from an earlier load; without an owner, or when the owner returns null,
// the record has none. The loads call it after the type id has been read, so the owner can already
// see that in the record.
void SECControlBarInfo::CreateExtension() {
  m_pBarInfoEx.reset(m_pOwner ? m_pOwner->CreateBarInfoEx(this) : nullptr);
}

// ---- profile --------------------------------------------------------------------------------------------------------

BOOL SECControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex) {
  // The base class writes the framework's fields first; if it fails, none of the values below are
  // written.
  if (!CControlBarInfo::SaveState(lpszProfileName, nIndex)) return FALSE;
  CWinApp* app = AfxGetApp();
  const CString section = BarSection(lpszProfileName, nIndex);
  app->WriteProfileInt(section, "Style", (int)m_dwStyle);
  app->WriteProfileInt(section, "ExStyle", (int)m_dwExStyle);
  app->WriteProfileInt(section, "PrevFloating", m_bPreviouslyFloating);
  app->WriteProfileInt(section, "MDIChild", m_bInMDIChild);
  // The placement is written only for a bar in an MDI child, and LoadState looks for it only when
  // the "MDIChild" flag is set.
  if (m_bInMDIChild)
    app->WriteProfileBinary(section, "MDIChildWindowPlacement", reinterpret_cast<LPBYTE>(&m_wpMDIChild),
                            sizeof(WINDOWPLACEMENT));
  app->WriteProfileString(section, "PctWidth", FormatShare(m_fPctWidth));
  app->WriteProfileInt(section, "MRUFloatCX", m_szMRUFloat.cx);
  app->WriteProfileInt(section, "MRUFloatCY", m_szMRUFloat.cy);
  app->WriteProfileInt(section, "MRUHorzDockCX", m_szMRUHorzDock.cx);
  app->WriteProfileInt(section, "MRUHorzDockCY", m_szMRUHorzDock.cy);
  app->WriteProfileInt(section, "MRUVertDockCX", m_szMRUVertDock.cx);
  app->WriteProfileInt(section, "MRUVertDockCY", m_szMRUVertDock.cy);
  app->WriteProfileInt(section, "MRUDockingState", (int)m_dwMRUDockingState);
  app->WriteProfileInt(section, "DockingStyle", (int)m_dwDockStyle);
  app->WriteProfileInt(section, "TypeID", (int)m_nTypeID);
  app->WriteProfileString(section, "ClassName", m_strClassName);
  app->WriteProfileString(section, "WindowName", m_strWindowName);
  app->WriteProfileInt(section, "ResourceID", (int)m_nResourceID);
  // The extension writes into the same section, so its key names must differ from those used above
  // and by the base class.
  if (m_pBarInfoEx) m_pBarInfoEx->SaveState(section);
  return TRUE;
}

BOOL SECControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, SECDockState* pDockState) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  const CString section = BarSection(lpszProfileName, nIndex);
  // The framework scales the stored position; the profile's x comes back as stored, only y is scaled.
  const int rawX = (int)app->GetProfileInt(section, "XPos", -1);
  // A failed base load does not stop the method: the remaining values are still read, and the base
  // result is returned at the end.
  const BOOL result = CControlBarInfo::LoadState(lpszProfileName, nIndex, pDockState);
  m_pointPos.x = rawX;
  m_dwStyle = app->GetProfileInt(section, "Style", 0);
  m_dwExStyle = app->GetProfileInt(section, "ExStyle", 0);
  m_bPreviouslyFloating = (BOOL)app->GetProfileInt(section, "PrevFloating", 0);
  m_bInMDIChild = (BOOL)app->GetProfileInt(section, "MDIChild", 0);
  if (m_bInMDIChild) {
    LPBYTE data = nullptr;
    UINT bytes = 0;
    if (app->GetProfileBinary(section, "MDIChildWindowPlacement", &data, &bytes)) {
      // Only a whole record is taken.
      if (data && bytes == sizeof(WINDOWPLACEMENT))
        std::copy(data, data + bytes, reinterpret_cast<BYTE*>(&m_wpMDIChild));
      // The profile call hands over a buffer allocated with new[], so it is released here even
      // when its size was wrong and nothing was copied.
      delete[] data;
    }
  }
  m_fPctWidth = ParseShare(app->GetProfileString(section, "PctWidth", ""));
  m_szMRUFloat = CSize(AtLeastOne((int)app->GetProfileInt(section, "MRUFloatCX", 0)),
                       AtLeastOne((int)app->GetProfileInt(section, "MRUFloatCY", 0)));
  m_szMRUHorzDock = CSize(AtLeastOne((int)app->GetProfileInt(section, "MRUHorzDockCX", 0)),
                          AtLeastOne((int)app->GetProfileInt(section, "MRUHorzDockCY", 0)));
  m_szMRUVertDock = CSize(AtLeastOne((int)app->GetProfileInt(section, "MRUVertDockCX", 0)),
                          AtLeastOne((int)app->GetProfileInt(section, "MRUVertDockCY", 0)));
  // Here, and for the docking style and resource id below, a missing key keeps the member's
  // current value instead of resetting it to 0.
  m_dwMRUDockingState = app->GetProfileInt(section, "MRUDockingState", (int)m_dwMRUDockingState);
  m_dwDockStyle = app->GetProfileInt(section, "DockingStyle", (int)m_dwDockStyle);
  m_nTypeID = app->GetProfileInt(section, "TypeID", 0);
  m_strClassName = app->GetProfileString(section, "ClassName", "");
  m_strWindowName = app->GetProfileString(section, "WindowName", "");
  m_nResourceID = app->GetProfileInt(section, "ResourceID", (int)m_nResourceID);
  CreateExtension();
  if (m_pBarInfoEx) m_pBarInfoEx->LoadState(section, pDockState);
  return result;
}

// ---- tree -----------------------------------------------------------------------------------------------------------

BOOL SECControlBarInfo::SaveToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pParent, int nIndex) {
  // The factory owns the nodes it makes: without one no node would outlive this call.
  if (!pFactory || !pParent || IsEmptyDockBar()) return FALSE;
  // Index 2 gives the node name "Bar-2" under the parent.
  CString name;
  name.Format("Bar-%d", nIndex);
  SECPersistentTreeNode* node = pFactory->Create(name, pParent);
  if (!node) return FALSE;
  SaveBaseToTree(pFactory, node);
  SaveExtToTree(pFactory, node);
  if (m_pBarInfoEx) m_pBarInfoEx->SaveToTree(pFactory, node);
  return TRUE;
}

// Leaves out values equal to the defaults in LoadBaseFromTree, so a default changed there alters
// what existing trees mean. The orientation is written only for a floating bar; a docked one loads
// with m_bHorz TRUE.
void SECControlBarInfo::SaveBaseToTree(SECPTNFactory*, SECPersistentTreeNode* pNode) {
  if (!pNode) return;
  pNode->SetValue("BarID", (int)m_nBarID, TRUE);
  if (!m_bVisible) pNode->SetValue("Visible", false, TRUE);
  if (m_bFloating) {
    pNode->SetValue("Horz", m_bHorz != FALSE, TRUE);
    pNode->SetValue("Floating", true, TRUE);
  }
  if (m_pointPos.x != -1) pNode->SetValue("XPos", (int)m_pointPos.x, TRUE);
  if (m_pointPos.y != -1) pNode->SetValue("YPos", (int)m_pointPos.y, TRUE);
  if (m_nMRUWidth != kNoWidth) pNode->SetValue("MRUWidth", m_nMRUWidth, TRUE);
  // The last dock and float positions matter only with this flag, and the load reads them under
  // the same condition.
  if (m_bDocking) {
    pNode->SetValue("Docking", true, TRUE);
    pNode->SetValue("MRUDockID", (int)m_uMRUDockID, TRUE);
    pNode->SetValue("MRUDockLeftPos", (int)m_rectMRUDockPos.left, TRUE);
    pNode->SetValue("MRUDockTopPos", (int)m_rectMRUDockPos.top, TRUE);
    pNode->SetValue("MRUDockRightPos", (int)m_rectMRUDockPos.right, TRUE);
    pNode->SetValue("MRUDockBottomPos", (int)m_rectMRUDockPos.bottom, TRUE);
    pNode->SetValue("MRUFloatStyle", (int)m_dwMRUFloatStyle, TRUE);
    pNode->SetValue("MRUFloatXPos", (int)m_ptMRUFloatPos.x, TRUE);
    pNode->SetValue("MRUFloatYPos", (int)m_ptMRUFloatPos.y, TRUE);
  }
  // An array with a single entry is not stored and loads back as an empty one.
  if (m_arrBarID.GetSize() > 1) {
    pNode->SetValue("Bars", (int)m_arrBarID.GetSize(), TRUE);
    for (int i = 0; i < (int)m_arrBarID.GetSize(); ++i)
      pNode->SetValue(BarIdKey(i), (int)(UINT_PTR)m_arrBarID[i], TRUE);
  }
}

// Unlike the base part, these values are written even when they equal their defaults; only the MDI
// child placement depends on a flag.
void SECControlBarInfo::SaveExtToTree(SECPTNFactory*, SECPersistentTreeNode* pNode) {
  if (!pNode) return;
  pNode->SetValue("Style", (int)m_dwStyle, TRUE);
  pNode->SetValue("ExStyle", (int)m_dwExStyle, TRUE);
  pNode->SetValue("PrevFloating", m_bPreviouslyFloating != FALSE, TRUE);
  pNode->SetValue("MDIChild", m_bInMDIChild != FALSE, TRUE);
  // The structure is stored as raw bytes, which is why its size is pinned by the static_assert
  // near the top and compared again on loading.
  if (m_bInMDIChild)
    pNode->SetValue("MDIChildWindowPlacement", reinterpret_cast<const BYTE*>(&m_wpMDIChild), sizeof(WINDOWPLACEMENT),
                    TRUE);
  pNode->SetValue("PctWidth", FormatShare(m_fPctWidth), TRUE);
  pNode->SetValue("MRUFloatCX", (int)m_szMRUFloat.cx, TRUE);
  pNode->SetValue("MRUFloatCY", (int)m_szMRUFloat.cy, TRUE);
  pNode->SetValue("MRUHorzDockCX", (int)m_szMRUHorzDock.cx, TRUE);
  pNode->SetValue("MRUHorzDockCY", (int)m_szMRUHorzDock.cy, TRUE);
  pNode->SetValue("MRUVertDockCX", (int)m_szMRUVertDock.cx, TRUE);
  pNode->SetValue("MRUVertDockCY", (int)m_szMRUVertDock.cy, TRUE);
  pNode->SetValue("MRUDockingState", (int)m_dwMRUDockingState, TRUE);
  pNode->SetValue("DockingStyle", (int)m_dwDockStyle, TRUE);
  pNode->SetValue("TypeID", (int)m_nTypeID, TRUE);
  pNode->SetValue("ClassName", m_strClassName, TRUE);
  pNode->SetValue("WindowName", m_strWindowName, TRUE);
  pNode->SetValue("ResourceID", (int)m_nResourceID, TRUE);
}

// Fails only for a null node. Values missing from the node take their defaults and do not make the
// load fail.
BOOL SECControlBarInfo::LoadFromTree(SECPersistentTreeNode* pNode, SECDockState* pDockState) {
  if (!pNode) return FALSE;
  LoadBaseFromTree(pNode, pDockState);
  LoadExtFromTree(pNode);
  CreateExtension();
  if (m_pBarInfoEx) m_pBarInfoEx->LoadFromTree(pNode);
  return TRUE;
}

void SECControlBarInfo::LoadBaseFromTree(SECPersistentTreeNode* pNode, SECDockState* pDockState) {
  if (!pNode) return;
  pNode->GetValue("BarID", m_nBarID, 0u);
  // One variable serves the four flags read below, so each read passes its own default rather than
  // relying on what the previous one left.
  bool b = true;
  pNode->GetValue("Visible", b, true);
  m_bVisible = b;
  pNode->GetValue("Horz", b, true);
  m_bHorz = b;
  pNode->GetValue("Floating", b, false);
  m_bFloating = b;
  int x = -1, y = -1;
  pNode->GetValue("XPos", x, -1);
  pNode->GetValue("YPos", y, -1);
  // The clamp has to come before ScalePoint so that the scaling works on bounded numbers. Without
  // a dock state the position stays unscaled.
  m_pointPos = Sane(CPoint(x, y));
  if (pDockState) pDockState->ScalePoint(m_pointPos);
  pNode->GetValue("MRUWidth", m_nMRUWidth, kNoWidth);
  pNode->GetValue("Docking", b, false);
  m_bDocking = b;
  // When the flag is off, the members read in this block keep the values they had before the load.
  if (m_bDocking) {
    pNode->GetValue("MRUDockID", m_uMRUDockID, 0u);
    int l = 0, t = 0, r = 0, btm = 0;
    pNode->GetValue("MRUDockLeftPos", l, 0);
    pNode->GetValue("MRUDockTopPos", t, 0);
    pNode->GetValue("MRUDockRightPos", r, 0);
    pNode->GetValue("MRUDockBottomPos", btm, 0);
    m_rectMRUDockPos = Sane(CRect(l, t, r, btm));
    if (pDockState) pDockState->ScaleRectPos(m_rectMRUDockPos);
    UINT style = 0;
    pNode->GetValue("MRUFloatStyle", style, 0u);
    m_dwMRUFloatStyle = style;
    int fx = 0, fy = 0;
    pNode->GetValue("MRUFloatXPos", fx, 0);
    pNode->GetValue("MRUFloatYPos", fy, 0);
    m_ptMRUFloatPos = Sane(CPoint(fx, fy));
    if (pDockState) pDockState->ScalePoint(m_ptMRUFloatPos);
  }
  int bars = 0;
  pNode->GetValue("Bars", bars, 0);
  // A damaged count is limited here rather than refused: -3 becomes 0 and 5000 becomes 1024. The
  // archive form throws for a count that is too large.
  bars = std::clamp(bars, 0, (int)kMaxBarIds);
  m_arrBarID.RemoveAll();
  for (int i = 0; i < bars; ++i) {
    UINT id = 0;
    pNode->GetValue(BarIdKey(i), id, 0u);
    // Only the low 16 bits of an id are kept, so 0x1E81B becomes 0xE81B.
    m_arrBarID.Add((void*)(UINT_PTR)(id & 0xFFFF));
  }
  // The dock bar flag is not stored in the tree; it is derived from the id, which must have been
  // read by now.
  m_bDockBar = IsDockBarId(m_nBarID);
}

void SECControlBarInfo::LoadExtFromTree(SECPersistentTreeNode* pNode) {
  if (!pNode) return;
  UINT v = 0;
  pNode->GetValue("Style", v, 0u);
  m_dwStyle = v;
  pNode->GetValue("ExStyle", v, 0u);
  m_dwExStyle = v;
  bool b = false;
  pNode->GetValue("PrevFloating", b, false);
  m_bPreviouslyFloating = b;
  pNode->GetValue("MDIChild", b, false);
  m_bInMDIChild = b;
  if (m_bInMDIChild) {
    BYTE* data = nullptr;
    UINT bytes = 0;
    // Any other size, or a failed read, leaves m_wpMDIChild as it was, while m_bInMDIChild stays
    // set.
    if (pNode->GetValue("MDIChildWindowPlacement", data, bytes) == PTN_OK && data && bytes == sizeof(WINDOWPLACEMENT))
      std::copy(data, data + bytes, reinterpret_cast<BYTE*>(&m_wpMDIChild));
    // The node's buffer belongs to this method once returned; deleting it is harmless when the
    // pointer is still null.
    delete[] data;
  }
  CString text;
  pNode->GetValue("PctWidth", text, CString());
  m_fPctWidth = ParseShare(text);
  int cx = 0, cy = 0;
  pNode->GetValue("MRUFloatCX", cx, 0);
  pNode->GetValue("MRUFloatCY", cy, 0);
  m_szMRUFloat = CSize(AtLeastOne(cx), AtLeastOne(cy));
  pNode->GetValue("MRUHorzDockCX", cx, 0);
  pNode->GetValue("MRUHorzDockCY", cy, 0);
  m_szMRUHorzDock = CSize(AtLeastOne(cx), AtLeastOne(cy));
  pNode->GetValue("MRUVertDockCX", cx, 0);
  pNode->GetValue("MRUVertDockCY", cy, 0);
  m_szMRUVertDock = CSize(AtLeastOne(cx), AtLeastOne(cy));
  // The current value is the default, so a node without this key leaves the docking state
  // unchanged. The docking style and resource id follow the same rule.
  pNode->GetValue("MRUDockingState", v, (UINT)m_dwMRUDockingState);
  m_dwMRUDockingState = v;
  pNode->GetValue("DockingStyle", v, (UINT)m_dwDockStyle);
  m_dwDockStyle = v;
  pNode->GetValue("TypeID", m_nTypeID, 0u);
  pNode->GetValue("ClassName", m_strClassName, CString());
  pNode->GetValue("WindowName", m_strWindowName, CString());
  pNode->GetValue("ResourceID", m_nResourceID, m_nResourceID);
}

// ---- archive --------------------------------------------------------------------------------------------------------

void SECControlBarInfo::Serialize(CArchive& ar, SECDockState* pDockState) {
  // Without a dock state the record is treated as version 2, so the width and docking fields are
  // included both when storing and when loading.
  const DWORD version = pDockState ? pDockState->GetVersion() : 2;
  if (ar.IsStoring()) {
    // The archive has no keys, so the order and the DWORD widths here are the format: any change
    // must be made in the loading half too. Names, the resource id and the MDI child placement are
    // not part of this record.
    ar << (DWORD)m_nBarID << (DWORD)m_bVisible << (DWORD)m_bFloating << (DWORD)m_bHorz << m_pointPos;
    if (version > 1) {
      ar << (DWORD)m_nMRUWidth << (DWORD)m_bDocking;
      if (m_bDocking) ar << (DWORD)m_uMRUDockID << m_rectMRUDockPos << m_dwMRUFloatStyle << m_ptMRUFloatPos;
    }
    ar << m_dwStyle << m_dwExStyle << (DWORD)m_bPreviouslyFloating << (DWORD)m_bInMDIChild << FormatShare(m_fPctWidth);
    ar << m_szMRUFloat << m_szMRUHorzDock << m_szMRUVertDock << m_dwMRUDockingState << m_dwDockStyle;
    ar << (DWORD)m_nTypeID;
    // Nothing in the stream tells whether an extension follows. The owner must supply one on
    // loading exactly for the records that had one when stored, and it must read as much as it
    // wrote, or the bar ids after it are read from the wrong place.
    if (m_pBarInfoEx) m_pBarInfoEx->SerializeEx(ar, pDockState);
    ar << (DWORD)m_arrBarID.GetSize();
    for (INT_PTR i = 0; i < m_arrBarID.GetSize(); ++i) ar << (DWORD)(UINT_PTR)m_arrBarID[i];
    return;
  }
  DWORD id, visible, floating, horz;
  ar >> id >> visible >> floating >> horz >> m_pointPos;
  m_pointPos = Sane(m_pointPos);
  m_nBarID = id;
  m_bVisible = visible != 0;
  m_bFloating = floating != 0;
  m_bHorz = horz != 0;
  // Only a floating bar's position is scaled in this form; a docked bar's is kept as stored, apart
  // from the clamp.
  if (pDockState && m_bFloating) pDockState->ScalePoint(m_pointPos);
  if (version > 1) {
    DWORD width, docking;
    ar >> width >> docking;
    // The DWORD is read back as signed before the clamp, so a stored 0xFFFFFFFF becomes -1 and not
    // the upper limit.
    m_nMRUWidth = (int)std::clamp<LONG>((LONG)width, -32768, kNoWidth);
    m_bDocking = docking != 0;
    if (m_bDocking) {
      DWORD dockId;
      ar >> dockId >> m_rectMRUDockPos >> m_dwMRUFloatStyle >> m_ptMRUFloatPos;
      m_rectMRUDockPos = Sane(m_rectMRUDockPos);
      m_ptMRUFloatPos = Sane(m_ptMRUFloatPos);
      m_uMRUDockID = dockId;
      if (pDockState) {
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        pDockState->ScalePoint(m_ptMRUFloatPos);
      }
    }
  }
  DWORD prevFloating, mdiChild;
  CString share;
  ar >> m_dwStyle >> m_dwExStyle >> prevFloating >> mdiChild >> share;
  m_bPreviouslyFloating = prevFloating != 0;
  m_bInMDIChild = mdiChild != 0;
  m_fPctWidth = ParseShare(share);
  ar >> m_szMRUFloat >> m_szMRUHorzDock >> m_szMRUVertDock >> m_dwMRUDockingState >> m_dwDockStyle;
  DWORD typeId;
  ar >> typeId;
  m_nTypeID = typeId;
  // Sizes come straight from the stream, so the below-1 rule is applied afterwards: (-5, 120)
  // becomes (0, 120).
  m_szMRUFloat = CSize(AtLeastOne(m_szMRUFloat.cx), AtLeastOne(m_szMRUFloat.cy));
  m_szMRUHorzDock = CSize(AtLeastOne(m_szMRUHorzDock.cx), AtLeastOne(m_szMRUHorzDock.cy));
  m_szMRUVertDock = CSize(AtLeastOne(m_szMRUVertDock.cx), AtLeastOne(m_szMRUVertDock.cy));
  // The extension is created and read before the bar ids, so at this point m_arrBarID and
  // m_bDockBar do not yet reflect the record being loaded.
  CreateExtension();
  if (m_pBarInfoEx) m_pBarInfoEx->SerializeEx(ar, pDockState);
  DWORD count;
  ar >> count;
  // Each id takes four bytes: a count beyond what is left is damage, refused before anything is allocated.
  if (count > kMaxBarIds) AfxThrowArchiveException(CArchiveException::badIndex);
  ar.CheckAvailable((ULONGLONG)count * 4);
  // The old ids are dropped only after the count has been accepted; a count above the limit throws
  // with the array intact, although the members read earlier have already been replaced.
  m_arrBarID.RemoveAll();
  for (DWORD i = 0; i < count; ++i) {
    DWORD v;
    ar >> v;
    m_arrBarID.Add((void*)(UINT_PTR)(v & 0xFFFF));
  }
  m_bDockBar = IsDockBarId(m_nBarID);
}
