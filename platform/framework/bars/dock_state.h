// The saved layout of a frame's control bars: one CControlBarInfo per bar (docked where, floating where, visible)
// and per dock bar (its bars in order, 0 ending a row), collected into a CDockState that goes to the profile or an
// archive and back.
#pragma once
#include "platform/collections/arrays.h"
#include "platform/framework/core/afx_ids.h"
#include "platform/object/object.h"

class CControlBar;
class CDockState;
class CArchive;

class CControlBarInfo {
public:
  CControlBarInfo() = default;
  virtual ~CControlBarInfo() = default;

  UINT m_nBarID = 0;
  BOOL m_bVisible = TRUE;
  BOOL m_bFloating = FALSE;
  BOOL m_bHorz = TRUE;
  BOOL m_bDockBar = FALSE;
  CPoint m_pointPos{-1, -1};  // a floating bar's frame, in screen coordinates
  int m_nMRUWidth = 32767;
  BOOL m_bDocking = FALSE;    // the bar has a docking context: the MRU values below are kept
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos;
  CPtrArray m_arrBarID;       // a dock bar's bars as ids, 0 ending a row
  CControlBar* m_pBar = nullptr;

  // The bar's section "<profile>-Bar<index>": FALSE (nothing written) for an empty dock bar.
  BOOL SaveState(LPCTSTR lpszProfileName, int nIndex);
  BOOL LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState);
  void Serialize(CArchive& ar, CDockState* pDockState);
};

class CDockState : public CObject {
  DECLARE_SERIAL(CDockState)
public:
  CDockState();
  ~CDockState() override;

  CPtrArray m_arrBarInfo;  // CControlBarInfo*, owned
  DWORD m_dwVersion = 2;
  BOOL m_bScaling = FALSE;
  CRect m_rectDevice;      // the screen the positions were saved on
  CRect m_rectClip;        // where floating bars may be put on this screen

  void Serialize(CArchive& ar) override;
  virtual void LoadState(LPCTSTR lpszProfileName);
  virtual void SaveState(LPCTSTR lpszProfileName);
  void Clear();
  DWORD GetVersion() const { return m_dwVersion; }
  // Positions saved on another screen size are scaled to this one.
  void ScalePoint(CPoint& pt);
  void ScaleRectPos(CRect& rect);
  CSize GetScreenSize();
  void SetScreenSize(CSize& size);

protected:
  CSize m_sizeSaved;
};
