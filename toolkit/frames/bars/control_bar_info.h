// The saved state of one control bar: the framework's per-bar record with what the toolkit's bars add (sizes per
// docking state, row share, styles, class and window name, an optional extension record of the bar's class), in
// three stored forms: a profile section, an archive record and a persistence-tree node.
#pragma once
#include <memory>

#include "platform/framework/bars/dock_state.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"
#include "platform/window/window.h"

class SECControlBarManager;
class SECDockState;
class SECPTNFactory;
class SECPersistentTreeNode;

// What a bar class adds to its saved state; the hooks do nothing in the base.
class SECControlBarInfoEx : public CObject {
  DECLARE_DYNCREATE(SECControlBarInfoEx)
public:
  ~SECControlBarInfoEx() override = default;
  void Serialize(CArchive&) override {}
  virtual void SerializeEx(CArchive&, SECDockState*) {}
  virtual BOOL LoadFromTree(SECPersistentTreeNode* pNode) { return pNode != nullptr; }
  virtual BOOL LoadState(LPCTSTR, SECDockState*) { return FALSE; }
  virtual BOOL SaveToTree(SECPTNFactory*, SECPersistentTreeNode* pNode) { return pNode != nullptr; }
  virtual BOOL SaveState(LPCTSTR) { return FALSE; }
};

class SECControlBarInfo : public CControlBarInfo {
public:
  explicit SECControlBarInfo(SECControlBarManager* pOwner = nullptr) : m_pOwner(pOwner) {}

  // ---- operations, in slot order ------------------------------------------------------------------------------------
  // FALSE only for a null node.
  virtual BOOL LoadFromTree(SECPersistentTreeNode* pNode, SECDockState* pDockState);
  // The bar section "<profile>-Bar<index>"; the framework's result (FALSE when the bar id is 0).
  virtual BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, SECDockState* pDockState);
  // FALSE, writing nothing, for a null factory or parent or an empty dock bar.
  virtual BOOL SaveToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pParent, int nIndex);
  virtual BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
  ~SECControlBarInfo() override = default;
  virtual void LoadBaseFromTree(SECPersistentTreeNode* pNode, SECDockState* pDockState);
  virtual void LoadExtFromTree(SECPersistentTreeNode* pNode);
  virtual void SaveBaseToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pNode);
  virtual void SaveExtToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pNode);

  // The archive record; a damaged one raises the archive exception.
  void Serialize(CArchive& ar, SECDockState* pDockState);

  // An empty dock bar: nothing of it is saved.
  BOOL IsEmptyDockBar() const;
  // The extension record the owner makes for this record (none without an owner).
  void CreateExtension();

  // "PctWidth": the share times one million, truncated toward zero; read back negative as 0.
  static CString FormatShare(float fShare);
  static float ParseShare(const CString& text);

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
