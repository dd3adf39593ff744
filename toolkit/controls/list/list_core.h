// The list engine: rows and columns it stores, measures and draws itself, with the input, scrolling, header, tip and
// label-editing behaviour of a list-view control. One body of code serves both hosts (a framework view and a plain
// child window); the host hands it its window and passes it its messages.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/collections/arrays.h"
#include "platform/controls/common/list_view.h"
#include "platform/framework/wrappers/image_list.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "platform/framework/core/wnd.h"
#include "toolkit/controls/list/list_client.h"
#include "toolkit/controls/list/list_paint_context.h"
#include "toolkit/controls/list/list_records.h"
#include "toolkit/foundation/sec_back_buffer.h"

class SECListEdit;
class SECListTip;

// Extended list style bits (the engine's own).
#define LVXS_HEADERDRAG 0x00000010  // header buttons can be dragged
#define LVXS_FLYBYTOOLTIPS 0x00100000
#define LVXS_HORZGRID 0x00400000
#define LVXS_VERTGRID 0x00800000
#define LVXS_FULLROWSELECT 0x02000000
#define LVXS_FITCOLUMNSONSIZE 0x04000000
#define LVXS_NOGROWCOLUMNONDELETE 0x08000000

// Hit-test flags beyond the LVHT_ values.
#define SEC_LVHT_ONDIVIDER 0x0800
#define SEC_LVHT_ONHEADER 0x1000
#define SEC_LVHT_ONROW 0x2000
#define SEC_LVHT_LEFTOFLABEL 0x4000
#define SEC_LVHT_RIGHTOFLABEL 0x8000

#define SEC_LIST_SCROLL_H 59904
#define SEC_LIST_SCROLL_V 59920
#define SEC_LIST_EDIT_ID 1
#define SEC_LIST_SPLIT_CURSOR 20692

class SECListCore : public SECListClient {
public:
  explicit SECListCore(CWnd* pHost);
  ~SECListCore() override;
  SECListCore(const SECListCore&) = delete;
  SECListCore& operator=(const SECListCore&) = delete;

  CWnd* ListWnd() const { return m_pHost; }

  // ---- model ----------------------------------------------------------------------------------------------------
  virtual BOOL SetItemHeight(int nItem, int cy);
  virtual BOOL UpdateItem(int nItem);
  virtual int AddColumn(const LVCOLUMN* pColumn);
  virtual int AddColumn(LPCTSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1,
                        int nImage = -1);
  virtual int AddColumn(SECListColumn* pColumn);
  virtual int InsertColumn(int nCol, const LVCOLUMN* pColumn, BOOL bRedraw = TRUE);
  virtual int InsertColumn(int nCol, LPCTSTR lpszHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                           int nSubItem = -1, int nImage = -1, BOOL bRedraw = TRUE);
  virtual int InsertColumn(int nCol, SECListColumn* pColumn, BOOL bRedraw = TRUE);
  virtual BOOL GetColumnInfo(int nCol, LVCOLUMN* pColumn) const;
  virtual BOOL SetColumnInfo(int nCol, const LVCOLUMN* pColumn, BOOL bRedraw = TRUE);
  virtual int GetColumnLeft(int nCol) const;
  virtual int GetColumnRight(int nCol) const;
  virtual BOOL SetColumnWidth(int nCol, int cx);
  virtual int GetColumnWidth(int nCol) const;
  virtual BOOL SetColumnFormat(int nCol, int fmt);
  virtual int GetColumnFormat(int nCol) const;
  virtual BOOL SetColumnCaption(int nCol, LPCTSTR lpszCaption);
  virtual CString GetColumnCaption(int nCol) const;
  virtual BOOL HasColumn(LPCTSTR lpszCaption) const;
  virtual BOOL DeleteColumn(int nCol);
  virtual BOOL DeleteAllColumns();
  virtual int GetColumnCount() const { return (int)m_arrColumns.GetSize(); }
  virtual BOOL FindColumn(LPCTSTR lpszCaption, int& nPos, int& nSubItem) const;
  virtual SECListColumn* GetColumn(int nCol) const;
  virtual int GetItemCount() const { return (int)m_arrItems.GetSize(); }
  virtual int GetSubItemColumnCount() const { return m_nSubItemCount; }
  virtual BOOL SetItem(const LVITEM* pItem, BOOL bRedraw = TRUE);
  virtual BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                       UINT nStateMask, LPARAM lParam);
  virtual BOOL SetItemExState(const LVITEM* pItem, const SECListExState* pEx);
  virtual BOOL GetItem(LVITEM* pItem, BOOL bCopyText = TRUE, BOOL bNotify = TRUE) const;
  virtual BOOL GetItemExState(const LVITEM* pItem, SECListExState* pEx, BOOL bNotify = TRUE) const;
  virtual BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  virtual int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
  virtual BOOL DeleteItem(SECListItem* pItem);
  virtual BOOL DeleteItems(int nFirst, int nCount);
  virtual BOOL DeleteAllItems();
  virtual int GetSelectedCount() const { return (int)m_arrSelected.GetSize(); }
  virtual int InsertItemAt(int nIndex, SECListItem* pItem);
  // Several rows at once (as many InsertItemAt calls, with one move of the rows after them).
  int InsertItemsAt(int nIndex, SECListItem* const* ppItems, int nCount);
  virtual int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                         LPARAM lParam);
  virtual int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
  virtual int InsertItem(int nItem, LPCTSTR lpszItem);
  virtual int InsertItem(LVITEM* pItem);
  virtual int InsertItemAfter(SECListItem* pRef, LVITEM* pItem);
  virtual int InsertItemBeforeReference(SECListItem* pRef, LVITEM* pItem);
  virtual BOOL SetFocusItem(int nItem, BOOL bSelect);
  virtual BOOL SetCaretItem(int nItem);
  virtual BOOL DeselectAllExcept(int nItem);
  virtual BOOL SelectRange(int nFirst, int nLast, BOOL bSelect);
  virtual int GetFocusIndex() const { return m_nFocusIndex; }
  virtual BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  virtual UINT GetItemState(int nItem, UINT nMask) const;
  virtual BOOL SetItemData(int nItem, LPARAM lParam);
  virtual LPARAM GetItemData(int nItem) const;
  virtual BOOL SelectItem(int nItem, BOOL bSelect);
  virtual UINT GetCallbackMask() const { return m_nCallbackMask; }
  virtual BOOL SetCallbackMask(UINT nMask) { m_nCallbackMask = nMask; return TRUE; }
  virtual UINT GetExCallbackMask() const { return m_nExCallbackMask; }
  virtual BOOL NeedsCallbackData(int nItem) const;
  virtual int GetNextItem(int nItem, int nFlags) const;
  virtual BOOL SetDropHighlightItem(int nItem);
  virtual int GetDropHighlightIndex() const { return m_nDropHilite; }
  virtual CImageList* GetImageList(int nWhich) const;
  virtual CImageList* SetImageList(CImageList* pImageList, int nWhich);
  virtual SECListEdit* GetEditControl() const { return m_pEdit; }
  virtual BOOL HasListStyle(DWORD dw) const { return (m_dwListStyle & dw) == dw; }
  virtual BOOL HasListStyleEx(DWORD dw) const { return (m_dwListStyleEx & dw) == dw; }
  virtual void GetListStyles(DWORD& dwStyle, DWORD& dwStyleEx) const { dwStyle = m_dwListStyle; dwStyleEx = m_dwListStyleEx; }
  virtual BOOL SetListStyles(DWORD dwStyle, DWORD dwStyleEx, BOOL bRedraw = TRUE);
  virtual DWORD GetListStyle() const { return m_dwListStyle; }
  virtual DWORD GetListStyleEx() const { return m_dwListStyleEx; }
  virtual BOOL SetListStyle(DWORD dwStyle, BOOL bRedraw = TRUE);
  virtual BOOL SetListStyleEx(DWORD dwStyleEx, BOOL bRedraw = TRUE);
  virtual BOOL ModifyListStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw = TRUE);
  virtual BOOL ModifyListStyleEx(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw = TRUE);
  virtual BOOL ModifyListStyles(DWORD dwRemove, DWORD dwAdd, DWORD dwRemoveEx, DWORD dwAddEx, BOOL bRedraw = TRUE);
  virtual BOOL SetLabelWrap(BOOL bWrap);
  virtual void EnableItemTips(BOOL bEnable);
  virtual BOOL HasItemTips() const { return HasListStyleEx(LVXS_FLYBYTOOLTIPS); }
  virtual BOOL SetMultipleSelection(BOOL bMultiple);
  virtual BOOL HasHeader() const { return !HasListStyle(LVS_NOCOLUMNHEADER); }
  virtual BOOL SetHeaderStyle(BOOL bShow, BOOL bSortable);
  virtual BOOL IsMultipleSelection() const { return !HasListStyle(LVS_SINGLESEL); }
  virtual void SetAutoUpdate(BOOL b) { m_bAutoUpdate = b; }
  virtual BOOL GetAutoUpdate() const { return m_bAutoUpdate; }
  virtual int InitItemSubItems(SECListItem* pItem);
  virtual SECListItem* CreateItem();
  virtual void FitColumnsToWidth();
  virtual void SplitCreateStyles(CREATESTRUCT& cs);
  SECListItem* GetItemAt(int nItem) const {
    if (nItem < 0 || nItem >= m_arrItems.GetSize()) return nullptr;
    void* p = m_arrItems[nItem];
    return IsRowKey(p) ? const_cast<SECListCore*>(this)->RecordOfKeyedRow(nItem) : (SECListItem*)p;
  }
  // A row may stand in the list as a layer's key (an aligned address with its low bit set) until something asks for
  // its record: then MakeRowRecord builds it and it takes the key's place. Rows that are never drawn, selected or
  // measured by shaping cost the list one pointer.
  static bool IsRowKey(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 1) != 0; }
  static void* RowKey(const void* pLayer) { return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pLayer) | 1); }
  static void* KeyedObject(const void* pKey) {
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pKey) & ~uintptr_t(1));
  }
  // The row entry as stored: a record or a key.
  void* RowEntry(int nItem) const {
    return (nItem >= 0 && nItem < m_arrItems.GetSize()) ? m_arrItems[nItem] : nullptr;
  }
  // The record for a key's object; its lParam holds the object.
  virtual SECListItem* MakeRowRecord(void* /*pObject*/) { return nullptr; }
  // The row of a keyed object, as its key or its record (-1: none).
  int FindRowOfObject(const void* pObject);
  // Focus, selection and the drop highlight are set through a row's record: a keyed row has none of them.
  bool MayHaveState(int nItem, UINT nFlags) const { return !IsRowKey(RowEntry(nItem)) || (nFlags & LVNI_CUT) != 0; }
  // The label's right edge of a keyed row without its record (-1: unknown).
  virtual int KnownKeyRight(void* /*pObject*/) { return -1; }
  // The key that can stand for the record from now on (the layer would make the same record again), or null.
  virtual void* KeyOfRecord(SECListItem* /*pItem*/) { return nullptr; }
  void ReleaseFarRecords();
  int m_nRecordsMade = 0;  // records made from keys since the last release
  int FindItem(const SECListItem* pItem) const;
  int FindItemFrom(const SECListItem* pItem);
  int m_nFindHint = 0;
  int GetTopIndex() const { return m_nTopIndex; }
  int GetHeaderHeight() const { return m_cyHeader; }
  int GetHorzOffset() const { return m_nHorzOffset; }

  // ---- colours, layout and drawing ------------------------------------------------------------------------------
  virtual COLORREF GetBkColor() const;
  virtual COLORREF GetTextColor() const { return m_rgbText; }
  virtual COLORREF GetTextBkColor() const { return m_rgbTextBk; }
  virtual COLORREF GetDisabledTextColor() const { return m_rgbDisabledText; }
  virtual COLORREF GetRowColor() const { return m_rgbRow; }
  virtual COLORREF GetFocusRowColor() const { return m_rgbFocusRow; }
  virtual BOOL SetBkColor(COLORREF c) { m_rgbBk = m_rgbTextBk = c; return TRUE; }
  virtual BOOL SetTextColor(COLORREF c) { m_rgbText = c; return TRUE; }
  virtual BOOL SetTextBkColor(COLORREF c) { m_rgbTextBk = c; return TRUE; }
  virtual BOOL SetSelTextColor(COLORREF c) { m_rgbSelText = c; return TRUE; }
  virtual BOOL SetSelBkColor(COLORREF c) { m_rgbSelBk = c; return TRUE; }
  virtual BOOL SetDisabledTextColor(COLORREF c) { m_rgbDisabledText = c; return TRUE; }
  virtual BOOL SetRowColor(COLORREF c) { m_rgbRow = c; return TRUE; }
  virtual BOOL SetFocusRowColor(COLORREF c) { m_rgbFocusRow = c; return TRUE; }
  virtual BOOL SetTipBkColor(COLORREF c) { m_rgbTipBk = c; return TRUE; }
  virtual BOOL SetTipTextColor(COLORREF c) { m_rgbTipText = c; return TRUE; }
  virtual void SetUseSysColors(BOOL b) { m_bUseSysColors = b; }
  virtual BOOL GetUseSysColors() const { return m_bUseSysColors; }
  virtual void RedrawItem(int nItem, BOOL bLabelOnly = FALSE, BOOL bErase = FALSE, BOOL bToBottom = FALSE,
                          BOOL bNow = FALSE);
  // Row geometry: all measure rows that need it on the way.
  virtual int GetRowsPerPage();
  virtual int GetRowsAboveTopThatFit();
  virtual int GetMaxTopIndex();
  virtual int GetLastFullyVisibleRow();
  virtual int GetFirstRowBelowPage();
  virtual int ItemFromY(int y);
  virtual int GetHeightBetween(int nFrom, int nTo, BOOL bInclusive = FALSE);
  virtual int RowsFittingDown(int nFrom, int cy);
  virtual int RowsFittingUp(int nFrom, int cy);
  virtual void RefreshLayout();
  virtual BOOL GetItemRect(int nItem, RECT* pRect, UINT nCode);
  virtual void RecalcLayout();
  virtual int GetContentWidth();
  virtual void GetDrawRect(RECT* pRect) const;
  virtual CDC* GetDrawDC(BOOL& bOwned);
  virtual void InvalidateRowHeights();
  virtual void SetContextBkColor(SECListPaintContext* pCtx);
  virtual void SetContextRowColor(SECListPaintContext* pCtx);
  virtual void SetContextColors(SECListPaintContext* pCtx);
  virtual void GetItemFont(SECListPaintContext* pCtx);
  virtual void MeasureItem(SECListPaintContext* pCtx);
  virtual void MeasureRow(int nItem, SECListPaintContext* pCtx = nullptr);
  virtual void LayoutItem(SECListPaintContext* pCtx, UINT& cy);
  virtual void GetIconRect(SECListPaintContext* pCtx, RECT* pRect);
  virtual void MeasureText(SECListPaintContext* pCtx, RECT* pRect);
  virtual int GetItemSpacing() const { return 0; }
  virtual void OnDraw(CDC* pDC);
  virtual BOOL PrepareItemPaint(SECListPaintContext* pCtx);
  virtual SECListPaintContext* CreatePaintContext(CDC* pDC) { return new SECListPaintContext(pDC); }
  // TRUE with pOut null paints through the engine's kept surface; pOut set: a DC the paint deletes (TRUE) or not.
  virtual BOOL CreateOffscreenDC(CDC* pDC, CDC*& pOut, const RECT& rect);
  virtual void DrawRows(SECListPaintContext* pCtx);
  virtual void DrawRow(SECListPaintContext* pCtx);
  virtual void DrawItem(SECListPaintContext* pCtx);
  virtual void DrawItemImage(SECListPaintContext* pCtx);
  virtual void DrawItemText(SECListPaintContext* pCtx);
  virtual void DrawRowGridLine(CDC* pDC, int nItem, const RECT& rect);
  virtual void DrawColumnGridLines(CDC* pDC, int nItem, const RECT& rect);
  // While printing: the last row of the page plus 1 bounds the drawing (-1: none).
  virtual int GetPrintRowLimit() const { return -1; }
  virtual BOOL IsPrintingList() const { return FALSE; }

  // ---- header ---------------------------------------------------------------------------------------------------
  virtual void DrawHeader(SECListPaintContext* pCtx);
  virtual void DrawHeaderButton(int nCol, BOOL bPressed);
  virtual void DrawColumnImage(CDC* pDC, int nCol, RECT* pRect, UINT& nFormat);
  virtual int TrackDivider(int x, int y, int nCol);
  virtual CImageList* CreateHeaderDragImage(int nCol);
  virtual void TrackHeaderDrop(int x, int y, int nCol);
  virtual void EraseDropMarker(int nPos);
  virtual BOOL MoveColumn(int nFrom, int nTo, BOOL bRedraw = TRUE);
  virtual void OnColumnMoved(int /*nOld*/, int /*nNew*/) {}
  void SetHeaderImageList(CImageList* p) { m_pHeaderImageList = p; }

  // ---- input ----------------------------------------------------------------------------------------------------
  virtual int HitTest(int x, int y, UINT& nFlags, int& nCol);
  virtual void ScrollPixelsH(int nPixels);
  virtual void ScrollLines(int nLines, BOOL bUpdate = TRUE);
  virtual BOOL EnsureVisible(int nItem, BOOL bPartialOK);
  virtual BOOL EditLabel(int nItem, int nCol);
  virtual void OnKeySpace(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyUp(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyDown(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyF2(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyReturn(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyHome(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyEnd(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyLeft(int, int, BOOL, BOOL, UINT, UINT) {}
  virtual void OnKeyBack(int, int, BOOL, BOOL, UINT, UINT) {}
  virtual void OnKeyPlus(int, int, BOOL, BOOL, UINT, UINT) {}
  virtual void OnKeyMultiply(int, int, BOOL, BOOL, UINT, UINT) {}
  virtual void OnKeyPageUp(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual void OnKeyPageDown(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags);
  virtual LRESULT NotifyParent(UINT nCode);
  virtual LRESULT NotifyBeginLabelEdit(int nItem, int nSubItem);
  virtual LRESULT NotifyEndLabelEdit(int nItem, int nSubItem, CString& strText, BOOL bSave);
  virtual LRESULT NotifyDeleteItem(int nItem);
  virtual LRESULT NotifyInsertItem(int nItem);
  virtual LRESULT NotifyGetDispInfo(LVITEM* pItem) const;
  virtual LRESULT NotifyKeyDown(UINT nVK);
  virtual LRESULT NotifyColumnClick(int nCol);
  virtual BOOL SelectItemFromInput(int nItem, UINT nHitFlags, UINT nKeyFlags, BOOL bByMouse);
  virtual void OnFocusMoved(int /*nItem*/, UINT /*nFlag*/) {}
  virtual CWnd* GetNotifyTarget() const;
  void SetNotifyTarget(CWnd* p) { m_pNotifyTarget = p; }
  // Selection hooks around every input-driven change: a nonzero answer vetoes it.
  virtual BOOL OnSelectionChanging(int /*nItem*/, int /*nOldFocus*/, BOOL /*bByMouse*/) { return FALSE; }
  virtual void OnSelectionChanged(int /*nItem*/, int /*nOldFocus*/, BOOL /*bByMouse*/) {}
  // Owner answers that carried LVIF_DI_SETITEM, and display-info hooks: empty in the engine.
  virtual void OnSetDispInfo(const LVITEM* /*pItem*/) {}
  virtual void OnGetExDispInfo(const LVITEM* /*pItem*/, SECListExState* /*pEx*/) const {}

  // ---- drags, timers and scrolling ------------------------------------------------------------------------------
  virtual void StartAutoScroll(UINT nPeriod);
  virtual void StopAutoScroll();
  virtual BOOL CancelPendingEdit();
  virtual void OnBeginDrag(int /*nItem*/, int /*x*/, int /*y*/) {}
  virtual void OnBeginRightDrag(int /*nItem*/, int /*x*/, int /*y*/) {}
  virtual void ShowScrollBars(int nBar, BOOL bShow, SCROLLINFO* pInfo = nullptr);
  virtual void SetVertScrollRange();
  virtual void SetHorzScrollRange();
  virtual void PlaceScrollBars();
  virtual CScrollBar* GetListScrollBar(int nBar) const;
  BOOL HasVertBar() const { return (m_dwBars & WS_VSCROLL) != 0; }
  BOOL HasHorzBar() const { return (m_dwBars & WS_HSCROLL) != 0; }

  // ---- tips and label editing -----------------------------------------------------------------------------------
  virtual void OnLabelEdited(int /*nItem*/, int /*nSubItem*/) {}
  int GetEditIndex() const { return m_nEditItem; }
  SECListTip* GetTip() const { return m_pTip; }

  // ---- SECListClient --------------------------------------------------------------------------------------------
  HWND GetListWnd() const override;
  BOOL IsLabelWrap() const override { return !HasListStyle(LVS_NOLABELWRAP); }
  BOOL EndLabelEdit(BOOL bSave) override;
  int GetColumnSubItem(int nCol) const override;
  BOOL GetScrollOrigin(POINT* pt) const override;
  void GetItemAreaRect(RECT* pRect) const override;
  BOOL GetSubItemRect(int nItem, int nCol, RECT* pRect, UINT nCode) const override;
  CString GetCellText(int nItem, int nSubItem) const override;
  void ClientToScreenRect(RECT* pRect) const override;
  CWnd* SetListCapture(BOOL bCapture) override;
  BOOL IsItemSelected(int nItem) const override;
  COLORREF GetSelTextColor() const override { return m_rgbSelText; }
  COLORREF GetSelBkColor() const override { return m_rgbSelBk; }
  COLORREF GetTipTextColor() const override { return m_rgbTipText; }
  COLORREF GetTipBkColor() const override { return m_rgbTipBk; }
  CFont* GetListFont() const override;
  UINT GetTipItemState(int, UINT) const override { return 0; }
  void SetListFont(CFont* pFont) { m_pFont = pFont; }

  // ---- message handling shared by the hosts ---------------------------------------------------------------------
  // Handles a message of the host; FALSE leaves it (and the default processing the handler asks for) to the host.
  BOOL ListWindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void OnListPaint();

protected:
  int OnListCreate(LPCREATESTRUCT lpcs);
  void OnListSize();
  void OnListDestroy();
  void OnListLButtonDown(UINT nFlags, CPoint pt);
  void OnListLButtonUp(UINT nFlags, CPoint pt);
  void OnListLButtonDblClk(UINT nFlags, CPoint pt);
  void OnListRButtonDown(UINT nFlags, CPoint pt);
  void OnListRButtonUp(UINT nFlags, CPoint pt);
  void OnListMouseMove(UINT nFlags, CPoint pt);
  BOOL OnListSetCursor(UINT nHitTest);
  void OnListMouseWheel(UINT nFlags, short zDelta);
  void OnListKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  BOOL OnListChar(UINT nChar);
  void OnListSetFocus();
  void OnListKillFocus(HWND hNew);
  void OnListEnable(BOOL bEnable);
  BOOL OnListTimer(UINT_PTR nID);
  void OnListVScroll(UINT nCode);
  void OnListHScroll(UINT nCode);
  void OnEditUpdate();
  void LoadColors();
  void HideTipWindow();
  void DrawCaption(CDC* pDC, int nCol, CRect rc, BOOL bDragPicture = FALSE);
  void OnDividerClick(int nCol, CPoint pt);
  void OnColumnDragMove(CPoint pt);
  void EndColumnDrag();
  int ItemHeight(int nItem);
  void ScrollRowsTo(int nTop);
  CString ItemLabel(int nItem, int nSubItem) const;

public:
  // ---- state (public for the layers that derive from the engine) ------------------------------------------------
  CWnd* m_pHost;
  int m_nTopIndex = 0;
  int m_cyHeader = 20;
  int m_nEditItem = -1;
  int m_nSubItemCount = 0;
  int m_nFocusIndex = -1;
  int m_nDropHilite = -1;
  int m_nAnchor = -1;
  UINT m_nCallbackMask = 0;
  UINT m_nExCallbackMask = 0;
  DWORD m_dwListStyle = 0;
  DWORD m_dwListStyleEx = 0;
  COLORREF m_rgbText, m_rgbTextBk, m_rgbSelText, m_rgbSelBk, m_rgbDisabledText, m_rgbRow, m_rgbFocusRow, m_rgbTipBk,
      m_rgbTipText, m_rgbBk;
  BOOL m_bUseSysColors = FALSE;
  BOOL m_bAutoUpdate = FALSE;
  char* m_pszTextBuf;
  CImageList* m_pImageList[4] = {};
  int m_nHorzOffset = 0;
  int m_nVertOrigin = 0;
  CPtrArray m_arrColumns;  // SECListColumn*
  CPtrArray m_arrItems;    // SECListItem*
  CDWordArray m_arrSelected;  // ascending
  CFont* m_pFont = nullptr;
  CFont* m_pHeaderFont = nullptr;
  CImageList* m_pHeaderImageList = nullptr;
  CWnd* m_pNotifyTarget = nullptr;
  DWORD m_dwBars = 0;  // WS_HSCROLL / WS_VSCROLL while the engine shows them
  CScrollBar* m_pScrollH = nullptr;
  CScrollBar* m_pScrollV = nullptr;
  SECListEdit* m_pEdit;
  SECListTip* m_pTip;
  HCURSOR m_hSplitCursor = nullptr;

  // input state
  int m_nPendingEdit = -1;
  int m_nPendingEditCol = 0;
  int m_nHotColumn = -1;
  int m_nPressedColumn = -1;
  int m_nDropPos = -1;
  BOOL m_bButtonDownPending = FALSE;
  BOOL m_bDragStarted = FALSE;
  BOOL m_bColumnDrag = FALSE;
  CPoint m_ptDown;
  BOOL m_bOverDivider = FALSE;
  BOOL m_bVetoed = FALSE;
  int m_nWheelAccum = 0;
  CString m_strTypeAhead;
  UINT m_nTypeAheadFlags = 0;
  UINT_PTR m_nTypeAheadTimer = 0;
  UINT m_nTypeAheadPeriod = 250;
  UINT_PTR m_nEditTimer = 0;
  UINT_PTR m_nScrollTimer = 0;
  int m_nCaptureLoops = 0;  // nonzero while a mouse capture loop runs: paint without the off-screen surface
  CImageList* m_pDragImage = nullptr;
  CString m_strEditPrevText;
  // The widest label of a list without columns to sum: kept up to date row by row so a paint need not walk every row.
  int m_cxLabels = -1;  // -1: walk all rows at the next use
  std::vector<SECListItem*> m_widthPending;  // rows inserted or changed since
  void WidthRowChanged(SECListItem* pItem);
  void WidthRowRemoved(SECListItem* pItem);
  void WidthTake(int right);  // counts a row whose label ends at right
  // A row's width counts once it is measured, or while its label's right edge came from KnownLabelRight (a label
  // rectangle without height) and nothing changed it since.
  static bool WidthKnown(const SECListItem* pItem) {
    return !pItem->m_bDirty || (pItem->m_rcText.Height() == 0 && pItem->m_rcText.right > 0);
  }
  // A row entry's counted label right edge (record or key), -1 when it is not known.
  int EntryRight(SECListItem* pEntry);
  SECListItem* RecordOfKeyedRow(int nItem);
  // The right edge of a row's label when a layer knows it without laying the row out (-1: lay it out). Lets the
  // content width follow rows that are not drawn without shaping their labels.
  virtual int KnownLabelRight(SECListItem* /*pItem*/) { return -1; }
  virtual void BeginKnownLabels() {}
  // The content-width passes shape at most this many labels between two of their timer messages; the rows past
  // them are counted by the passes that the timer runs after the window's other messages, so a list given many new
  // rows at once never holds its thread for all of them. The width meanwhile is that of the rows counted so far.
  int m_nLabelsPerPass = 4000;
  // A pass over more rows than that share, which cannot count them all anyway, shapes at most this many (about two
  // pages of rows): the first frame of a long list shapes little more than the rows it shows, and a message that
  // comes right after one of the passes that follow waits well under a millisecond for it.
  static constexpr int kLongListShare = 128;
  // Takes one label of the share (always granted outside a pass); false when the share is used up.
  bool TakeLabelShape() {
    if (!m_bInWidthPass) return true;
    if (m_nShapesLeft <= 0) return false;
    --m_nShapesLeft;
    return true;
  }
  // What KnownLabelRight and KnownKeyRight answer for a label that the share leaves for a later pass.
  static constexpr int kLabelLater = -2;
  int m_nShapesLeft = 4000;  // what is left of the share until the next timer message
  bool m_bInWidthPass = false;
  bool m_bWidthTimer = false;  // a timer message will run the next pass
  static constexpr UINT_PTR kWidthTimer = 0x5EC4;
  void OnWidthTimer();
  int m_nAtWidest = 0;  // measured rows whose label reaches the widest edge
  BOOL m_bEndingEdit = FALSE;
  zorvik::foundation::SECBackBuffer m_backBuffer;  // the paints' off-screen surface
};
