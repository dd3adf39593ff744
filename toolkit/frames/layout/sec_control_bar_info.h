// The saved state of one control bar: the framework's per-bar record with what the toolkit's bars add (sizes per
// docking state, row share, styles, class and window name, an optional extension record of the bar's class).
#pragma once
#include <memory>

#include "platform/framework/bars/dock_state.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"
#include "platform/window/window.h"

class SECControlBarManager;

// What a bar class adds to its saved state; nothing in the base.
class SECControlBarInfoEx : public CObject {
  DECLARE_DYNCREATE(SECControlBarInfoEx)
public:
  ~SECControlBarInfoEx() override = default;
};

class SECControlBarInfo : public CControlBarInfo {
public:
  explicit SECControlBarInfo(SECControlBarManager* pOwner = nullptr) : m_pOwner(pOwner) {}

  CSize m_szMRUHorzDock{0, 0};
  CSize m_szUnused{0, 0};
  CSize m_szMRUVertDock{0, 0};
  CSize m_szMRUFloat{0, 0};
  DWORD m_dwMRUDockingState = 0;
  DWORD m_dwDockStyle = 0;
  float m_fPctWidth = 0.0f;  // the share of the dock row
  DWORD m_dwStyle = 0;
  DWORD m_dwExStyle = 0;
  BOOL m_bPreviouslyFloating = FALSE;
  BOOL m_bInMDIChild = FALSE;
  WINDOWPLACEMENT m_wpMDIChild{};
  CString m_strClassName;
  CString m_strWindowName;
  UINT m_nResourceID = 0;
  std::unique_ptr<SECControlBarInfoEx> m_pBarInfoEx;
  UINT m_nTypeID = 0;
  SECControlBarManager* m_pOwner;
};
