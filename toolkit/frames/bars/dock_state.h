// The saved layout of a frame's toolkit bars: the framework's dock state with the toolkit's per-bar records, stored
// in the profile, an archive or a persistence tree, collected from a frame and applied to one (finding, making or
// creating each bar by class name). Stored positions are scaled from the screen they were saved on.
#pragma once
#include "platform/collections/lists.h"
#include "platform/framework/bars/dock_state.h"

class CFrameWnd;
class CWnd;
class SECControlBar;
class SECControlBarInfo;
class SECControlBarManager;
class SECPTNFactory;
class SECPersistentTreeNode;

class SECDockState : public CDockState {
  DECLARE_DYNCREATE(SECDockState)
public:
  explicit SECDockState(SECControlBarManager* pOwner = nullptr, CPtrList* pDynCreatedBars = nullptr);
  ~SECDockState() override;

  // ---- operations, in slot order ------------------------------------------------------------------------------------
  void Serialize(CArchive& ar) override;
  virtual BOOL SaveStateToTree(SECPTNFactory* pFactory, SECPersistentTreeNode* pParent);
  void SaveState(LPCTSTR lpszProfileName) override;
  virtual BOOL LoadStateFromTree(SECPersistentTreeNode* pParent);
  void LoadState(LPCTSTR lpszProfileName) override;
  virtual BOOL GetState(CFrameWnd* pFrame);
  virtual BOOL SetState(CFrameWnd* pFrame);
  virtual SECControlBarInfo* CreateControlBarInfo(SECControlBarManager* pOwner);
  virtual void ResolveBars(CFrameWnd* pFrame, BOOL bMDIFrame);
  virtual void FinishSetState();
  virtual void RestoreMDIChildPlacements(CFrameWnd* pFrame);
  virtual CControlBar* CreateBarFromClass(const CString& strClassName, CFrameWnd* pFrame, SECControlBarInfo* pInfo);
  virtual CRuntimeClass* FindRuntimeClassByName(const CString& strClassName);

  INT_PTR GetBarInfoCount() const { return m_arrBarInfo.GetSize(); }
  SECControlBarInfo* GetBarInfo(INT_PTR i) const { return static_cast<SECControlBarInfo*>(m_arrBarInfo[i]); }
  // Deletes every record.
  void DeleteBarInfo();

  // A frame's bar-state operations: the layout collected and written to the profile, or read and applied (bars
  // made from class names go to the frame's list; the frame becomes the thread's main window when there is none).
  static void SaveFrameBarState(CFrameWnd* pFrame, SECControlBarManager* pManager, LPCTSTR lpszProfileName);
  static void LoadFrameBarState(CFrameWnd* pFrame, SECControlBarManager* pManager, CPtrList* pDynCreatedBars,
                                LPCTSTR lpszProfileName);
  // A frame's dock-state operations: a toolkit dock state is applied to the frame (collected from it) by its own
  // SetState (GetState); FALSE, with nothing done, for a dock state of the framework's.
  static BOOL SetFrameDockState(CFrameWnd* pFrame, const CDockState& state);
  static BOOL GetFrameDockState(CFrameWnd* pFrame, CDockState& state);

  SECControlBarManager* m_pOwner;
  CPtrList* m_pDynCreatedBars;

protected:
  // The frame's control-bar manager, when the frame is one of the toolkit's.
  static SECControlBarManager* FrameManager(CFrameWnd* pFrame);
  static BOOL IsMDIFrame(CFrameWnd* pFrame);
  // A floating bar that is not saved.
  static BOOL IsSkippedFloatingBar(CWnd* pWnd);
  // The floating frame of a floating record: an MDI child of the frame for a record inside one, else the frame's
  // floating frame.
  CFrameWnd* CreateFloatingFrameFor(CFrameWnd* pFrame, SECControlBarInfo* pInfo, BOOL bMDIFrame);
  // The window of a bar made from its class name.
  BOOL CreateBarWindow(SECControlBar* pBar, CFrameWnd* pFrame, SECControlBarInfo* pInfo);
};
