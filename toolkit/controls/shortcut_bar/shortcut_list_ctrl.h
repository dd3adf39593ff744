// The icon list of a shortcut bar's list bar: large centred icons or small report rows, hot tracking, two scroll
// arrows inside the list, wheel scrolling by rows, and moving items by drag and drop between the icon lists of one
// process.
#pragma once
#include "platform/ole/drag_drop.h"
#include "toolkit/controls/list/list_ctrl.h"

// Draw-state bits of an item's state word.
#define SLIS_HOT 0x0400
#define SLIS_PRESSED 0x0800
#define SLIS_DRAWSTATEMASK 0x0C00

// Notifications besides the engine's.
#define SLN_ITEMDROPPED 1100
#define SLN_ITEMCLICKED 1101

#define SEC_SHORTCUT_LARGE_ICON 43054
#define SEC_SHORTCUT_SMALL_ICON 43055
#define SEC_SHORTCUT_LIST_MENU 20620
#define SEC_SHORTCUT_ARROW_TIMER 0xF0F0

// The record of SLN_ITEMCLICKED (and every NotifyItem): the header, then the row (-1 for none).
struct SECShortcutListNotify {
  NMHDR hdr;
  int iItem;
};

// Process-wide values of the icon lists.
CLIPFORMAT SecShortcutListFormat();       // "SEC_CF_LISTCTRL"; 0 when registration failed
const GUID* SecShortcutListProcessGuid();  // null until the first icon list is created with the format

class SECShortcutListCtrl : public SECListCtrl {
  DECLARE_DYNCREATE(SECShortcutListCtrl)
public:
  class ScrollButton {
  public:
    explicit ScrollButton(int nDirection) : m_nDirection(nDirection) {}
    virtual ~ScrollButton() = default;
    virtual void Draw(CDC* pDC);
    BOOL IsPressed() const { return (m_nState & 1) != 0; }
    RECT m_rect{};
    UINT m_nState = 0;  // bit 0x1: pressed
    int m_nDirection;   // 1 up, 0 down
  };

  class ListDropTarget : public COleDropTarget {
  public:
    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    void OnDragLeave(CWnd* pWnd) override;

    SECShortcutListCtrl* m_pList = nullptr;
    RECT m_rcInsertMark{};
    BYTE m_guid[16]{};

  private:
    void EraseMark();
  };

  SECShortcutListCtrl();
  ~SECShortcutListCtrl() override;

  void SetLookFlag(BOOL bLook);
  BOOL GetLookFlag() const { return m_bLookFlag; }
  int GetHotItem() const { return m_nHotItem; }
  ScrollButton* GetUpArrow() const { return m_pUpArrow; }
  ScrollButton* GetDownArrow() const { return m_pDownArrow; }
  void StartArrowTimer();
  void StopArrowTimer();
  // The position a drop at the point would insert at: before the first row whose band holds it, else after the last.
  int InsertPosFromPoint(CPoint pt);

  // Operations added to the engine's.
  virtual void DrawInsertMark(CDC* pDC, const RECT& rcRow, int nPos);
  virtual void DrawScrollButtons(SECListPaintContext* pCtx);
  virtual BOOL PrepareDragData(COleDataSource* pSource, LVITEM* pItem);
  virtual void PrepareContextMenu(CMenu* /*pMenu*/) {}
  virtual ListDropTarget* CreateDropTarget() { return new ListDropTarget; }
  virtual ScrollButton* CreateUpButton() { return new ScrollButton(1); }
  virtual ScrollButton* CreateDownButton() { return new ScrollButton(0); }
  virtual void ScrollLineDown();
  virtual void ScrollLineUp();
  virtual POINT* GetInsertMarkLeft(const RECT& rcRow, int nPos);
  virtual POINT* GetInsertMarkRight(const RECT& rcRow, int nPos);
  virtual UINT GetItemDrawState(int nItem) const;
  virtual void SetItemDrawState(int nItem, UINT nState);
  virtual LRESULT NotifyItem(UINT nCode, const LVITEM* pItem);

  // Engine operations replaced.
  BOOL SetTextColor(COLORREF c) override;
  int HitTest(int x, int y, UINT& nFlags, int& nCol) override;
  int GetItemSpacing() const override { return 12; }
  void DrawItemImage(SECListPaintContext* pCtx) override;
  void DrawItemText(SECListPaintContext* pCtx) override;
  void OnDraw(CDC* pDC) override;
  BOOL DeleteItem(SECListItem* pItem) override;
  BOOL DeleteItems(int nFirst, int nCount) override;
  BOOL DeleteAllItems() override;

  int m_nHotItem = -1;
  UINT_PTR m_nArrowTimer = 0;
  short m_nLastWheelDelta = 0;
  ListDropTarget* m_pDropTarget = nullptr;
  ScrollButton* m_pUpArrow = nullptr;
  ScrollButton* m_pDownArrow = nullptr;
  CPoint m_ptButtonDown{-1, -1};
  BOOL m_bLookFlag = FALSE;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  int OnCreate(LPCREATESTRUCT lpcs);
  void LoadShortcutColors();
  void PlaceArrows();
  void ClearDrawStates();
  BOOL IsLastRowVisible();
  void OnMouseMove(UINT nFlags, CPoint pt);
  void OnLButtonDown(CPoint pt);
  void OnLButtonUp(CPoint pt);
  void OnArrowTimer();
  void OnContextMenu(CPoint ptScreen);
  void OnVScroll(UINT nCode, LPARAM lParam);
  void PressArrow(ScrollButton* pArrow);
};
