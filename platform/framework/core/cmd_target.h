// CCmdTarget: the base of every object that receives commands through a message map; and CCmdUI, the request a
// target answers to say whether a command is enabled, checked or what its text is.
#pragma once
#include "platform/framework/core/message_map.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CMenu;

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Routes a command (CN_COMMAND), an update-UI request (CN_UPDATE_COMMAND_UI, pExtra a CCmdUI*) or a
  // notification (MAKELONG(code, WM_NOTIFY), pExtra an AFX_NOTIFY*) through this object's message map.
  // With pHandlerInfo, only tells whether a handler exists (and which) without calling it.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // The first entry of the map chain (this class's map, then its bases') that takes the message.
  static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id);

  // The wait cursor shown during long operations.
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

protected:
  static const AFX_MSGMAP* PASCAL GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

class CCmdUI {
public:
  CCmdUI();
  virtual ~CCmdUI() = default;

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;       // the menu holding the item, when the request is for a menu item
  CMenu* m_pSubMenu = nullptr;
  CMenu* m_pParentMenu = nullptr;
  CWnd* m_pOther = nullptr;       // the window (control, tool bar, status bar) the request is for
  BOOL m_bEnableChanged = FALSE;  // a handler called Enable
  BOOL m_bContinueRouting = FALSE;

  // The window or item follows the answer; derived requests (tool bars, status bars, menus) draw it their way.
  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 unchecked, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(LPCTSTR lpszText);
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks the target; with bDisableIfNoHndler, a command that no handler would take is disabled.
  BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// An update request that only records the answer: whether a command is enabled now.
class CTestCmdUI : public CCmdUI {
public:
  BOOL m_bEnabled = TRUE;
  void Enable(BOOL bOn) override {
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
  }
  void SetCheck(int) override {}
  void SetRadio(BOOL) override {}
  void SetText(LPCTSTR) override {}
};
