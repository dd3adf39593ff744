// One bar of the shortcut bar: a label drawn as a button and a window of its own; the list bar holds an icon list.
#pragma once
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/text/cstring.h"
#include "toolkit/foundation/sec_icon.h"

#define SECBAR_PRESSED 0x01
#define SECBAR_OPENMARK 0x04
// The shortcut bar still shows the window of a bar with this flag, but neither activates it nor
// gives it the focus.
#define SECBAR_NOACTIVATE 0x08

// The destructor frees the brushes and the owned object but leaves the window alone; DestroyWnd
// has to be called for that.
class SECBar : public CObject {
  DECLARE_DYNCREATE(SECBar)
public:
  SECBar();
  ~SECBar() override;

  virtual void SetWnd(CWnd* pWnd);
  virtual void SetOwnedObject(CObject* pObject);
  virtual void Draw(CDC* pDC, BOOL bRotated);
  virtual void CreateBrushes();
  virtual void DeleteBrushes();
  virtual void CalcLabelSize(CDC* pDC, BOOL bVertical);
  virtual void DestroyWnd();
  virtual void DeleteOwnedObject();
  virtual void DrawFace(CDC* pDC, BOOL bPressed);
  virtual void DrawIcon(CDC* pDC, BOOL bPressed, BOOL bRotated);
  virtual void DrawLabelText(CDC* pDC, BOOL bPressed, BOOL bRotated);

  // Where DrawLabelText puts the text of a label of the given extent (width w, height h).
  CRect CalcTextRect(CSize textExtent, BOOL bRotated) const;

  const CRect& GetRect() const { return m_rcWnd; }
  void SetRect(const RECT& rc) { m_rcWnd = rc; }
  const CRect& GetLabelRect() const { return m_rcLabel; }
  void SetLabelRect(const RECT& rc) { m_rcLabel = rc; }
  // Tests the label only, so a point in the bar's open window does not hit.
  BOOL HitTest(CPoint pt) const { return m_rcLabel.PtInRect(pt); }
  CWnd* GetWnd() const { return m_hWnd ? CWnd::FromHandle(m_hWnd) : nullptr; }
  DWORD GetFlags() const { return m_dwFlags; }
  void SetFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
  BOOL IsEnabled() const { return m_bEnabled; }
  void SetEnabled(BOOL bEnabled) { m_bEnabled = bEnabled; }
  void SetLabel(LPCTSTR lpszLabel) { m_strLabel = lpszLabel; }
  const CString& GetLabel() const { return m_strLabel; }
  void SetFont(CFont* pFont) { m_pFont = pFont; }
  CFont* GetFont() const { return m_pFont; }
  void SetTextColor(COLORREF clr) { m_clrText = clr; }
  COLORREF GetTextColor() const { return m_clrText; }
  void SetBkColor(COLORREF clr);
  COLORREF GetBkColor() const { return m_clrBack; }
  HMENU GetMenu() const { return m_hMenu; }

  // When FALSE, the shortcut bar drops the bar from its array without deleting it, and the object
  // stays with whoever holds it.
  BOOL m_bAutoDelete = TRUE;
  // Holds the measured size after CalcLabelSize and the position in the shortcut bar after layout.
  CRect m_rcLabel;
  CRect m_rcWnd;
  // Label size along the direction in which the bars are stacked.
  int m_nLabelExtent = 0;
  // Zero means closed; the layout gives the free space to a bar with any other value.
  int m_nOpenExtent = 0;
  // Not owned: the font must live as long as the bar draws with it.
  CFont* m_pFont = nullptr;
  CString m_strLabel;
  HWND m_hWnd = nullptr;
  HMENU m_hMenu = nullptr;
  COLORREF m_clrText;
  COLORREF m_clrFrame = RGB(255, 0, 0);
  COLORREF m_clrBack;
  CBrush m_brBack;
  CBrush m_brFrame;
  SECIcon m_icon;
  DWORD m_dwFlags = 0;
  BOOL m_bEnabled = TRUE;
  // 0 is left, 1 centre, 2 right; on a rotated label 0 is the bottom and 2 the top.
  int m_nTextAlign = 1;
  // Deleted with the bar; for a list bar this is the icon list window's object.
  CObject* m_pOwnedObject = nullptr;
};

// Adds no behaviour; its own runtime class lets list bars be created from a separate class
// pointer.
class SECListBar : public SECBar {
  DECLARE_DYNCREATE(SECListBar)
};
