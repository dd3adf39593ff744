// The tree layer on the list view: the tree-control item interface on the view's own nodes. The list engine holds one
// row per visible node (every ancestor expanded, nothing hidden), in pre-order, and draws, scrolls and selects them.
// Item handles are node addresses; NULL and TVI_ROOT stand for the hidden root.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/controls/common/tree_view.h"
#include "toolkit/controls/list/list_view.h"
#include "toolkit/controls/tree/sub_item_text_storage.h"
#include "toolkit/controls/tree/tree_node.h"
#include "toolkit/controls/tree/tree_paint_context.h"

// Tree extended style bits.
#define TVXS_MULTISEL 0x00100000L
#define TVXS_WORDWRAP 0x00200000L
#define TVXS_COLUMNHEADER 0x00400000L
#define TVXS_FLYBYTOOLTIPS 0x00800000L
#define TVXS_ANIMATE 0x01000000L
#define TVXS_HOVEREXPAND 0x02000000L
#define TVXS_HEADERBUTTONS 0x04000000L
#define TVXS_HEADERDRAG 0x08000000L

#define SEC_TVS_MASK 0x417
// Descending order under the parent, as TVI_SORT sorts ascending.
#define SEC_TVI_SORTDESC ((HTREEITEM)(LONG_PTR)(int)0xFFFF0010)
// GetNextItem codes beyond the platform's.
#define TVGN_FIRSTSELECTED 0x0020
#define TVGN_NEXTSELECTED 0x0021
#define TVGN_PREVSELECTED 0x0022

// The hover (drop-target expand) timer has an id of its own: the list engine's type-ahead timer uses 3.
#define SEC_TREE_HOVER_TIMER 0x5EC3

class SECTreeBaseV : public SECListView {
 public:
  ~SECTreeBaseV() override;

  // ---- item operations ------------------------------------------------------------------------------------------
  virtual HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
  HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                       LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  virtual BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems() override;
  virtual BOOL GetItem(TVITEM* pItem, BOOL bCopyText = TRUE, BOOL bGetDispInfo = TRUE) const;
  virtual BOOL SetItem(TVITEM* pItem);
  BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
               UINT nStateMask, LPARAM lParam);
  CString GetItemText(HTREEITEM hItem, int nCol = 0) const;
  virtual BOOL SetItemText(HTREEITEM hItem, int nCol, LPCTSTR lpszText);
  virtual BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszText);
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetRootItem(HTREEITEM hItem = nullptr) const;
  HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
  HTREEITEM GetCaretItem() const;
  HTREEITEM GetSelectedItem() const { return GetCaretItem(); }
  HTREEITEM GetDropHilightItem() const;
  HTREEITEM GetFirstVisibleItem() const;
  HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
  UINT GetCount(HTREEITEM hItem = nullptr, BOOL bRecurse = TRUE, BOOL bExpandedOnly = FALSE) const;
  virtual BOOL Expand(HTREEITEM hItem, UINT nCode, BOOL bUpdateView = TRUE, BOOL bForce = FALSE);
  BOOL ExpandAll(HTREEITEM hItem, BOOL bRedraw = TRUE);
  BOOL EnsureVisible(HTREEITEM hItem, BOOL bScrollToParent = FALSE);
  using SECListCore::EnsureVisible;
  BOOL SelectItem(HTREEITEM hItem, UINT nCode = TVGN_CARET);
  BOOL SelectDropTarget(HTREEITEM hItem, BOOL bEnsureVisible = TRUE);
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr);
  // Answers the automation channel (platform/backend/automation.h): "items" (the texts of the visible items, top
  // down), "item TEXT" (the label rectangle of the first visible item with that text, client coordinates) and
  // "selected" (the caret item's text); FALSE for any other message or question.
  BOOL OnTreeAutomationQuery(UINT message, LPARAM lParam);
  using SECListCore::HitTest;
  virtual int CompareItems(HTREEITEM hItem1, HTREEITEM hItem2);

  // ---- styles ---------------------------------------------------------------------------------------------------
  virtual DWORD GetTreeStyle() const;
  virtual DWORD GetTreeStyleEx() const { return m_dwTreeStyleEx; }
  virtual void GetTreeStyles(DWORD& dwStyle, DWORD& dwStyleEx) const;
  virtual BOOL SetTreeStyle(DWORD dwStyle, BOOL bRedraw = TRUE);
  virtual BOOL SetTreeStyleEx(DWORD dwStyleEx, BOOL bRedraw = TRUE);
  virtual BOOL SetTreeStyles(DWORD dwStyle, DWORD dwStyleEx, BOOL bRedraw = TRUE);
  virtual BOOL ModifyTreeStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw = TRUE);
  virtual BOOL ModifyTreeStyleEx(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw = TRUE);
  virtual BOOL ModifyTreeStyles(DWORD dwRemove, DWORD dwAdd, DWORD dwRemoveEx, DWORD dwAddEx, BOOL bRedraw = TRUE);
  BOOL HasTreeStyle(DWORD dw) const { return (GetTreeStyle() & dw) == dw; }

  using SECListCore::GetImageList;
  using SECListCore::SetImageList;
  CImageList* SetImageList(CImageList* pImageList, int nWhich) override;
  CImageList* GetImageList(int nWhich) const override;
  int GetIndent() const { return m_nIndent; }
  void SetIndent(int n) { m_nIndent = (n + 1) & ~1; }
  void SetHoverDelay(UINT ms) { m_nHoverDelay = ms; }
  UINT_PTR GetHoverTimer() const { return m_nHoverTimer; }

  virtual BOOL SetTreeItemExState(HTREEITEM hItem, UINT nMask, UINT nState, UINT nStateMask);
  virtual UINT GetTreeItemExState(HTREEITEM hItem, UINT nMask) const;
  virtual BOOL EnableSubItemStorage(BOOL bEnable = TRUE);
  virtual BOOL HasSubItemStorage() const { return m_pSubItemStore != nullptr; }
  SECSubItemTextStorage* GetSubItemStorage() const { return m_pSubItemStore; }
  virtual _Node* CreateNode() { return new _Node; }

  // ---- list-engine hooks ------------------------------------------------------------------------------------------
  BOOL CreateEx(DWORD dwStyle, DWORD dwExStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                LPVOID lpParam = nullptr) override;
  using SECListBaseV::CreateEx;
  BOOL DeleteColumn(int nCol) override;
  using SECListCore::InsertColumn;
  int InsertColumn(int nCol, SECListColumn* pColumn, BOOL bRedraw = TRUE) override;
  LPARAM GetItemData(int nItem) const override;
  using SECListCore::SetItem;
  BOOL SetItem(const LVITEM* pItem, BOOL bRedraw = TRUE) override;
  BOOL SetItemExState(const LVITEM* pItem, const SECListExState* pEx) override;
  using SECListCore::GetItem;
  BOOL GetItem(LVITEM* pItem, BOOL bCopyText = TRUE, BOOL bNotify = TRUE) const override;
  BOOL GetItemExState(const LVITEM* pItem, SECListExState* pEx, BOOL bNotify = TRUE) const override;
  BOOL NeedsCallbackData(int nItem) const override;
  BOOL SetLabelWrap(BOOL bWrap) override;
  void EnableItemTips(BOOL bEnable) override;
  BOOL SetMultipleSelection(BOOL bMultiple) override;
  BOOL SetHeaderStyle(BOOL bShow, BOOL bSortable) override;
  void GetItemFont(SECListPaintContext* pCtx) override;
  void LayoutItem(SECListPaintContext* pCtx, UINT& cy) override;
  BOOL PrepareItemPaint(SECListPaintContext* pCtx) override;
  SECListPaintContext* CreatePaintContext(CDC* pDC) override { return new SECTreePaintContext(pDC); }
  void OnColumnMoved(int nOld, int nNew) override;
  void DrawItem(SECListPaintContext* pCtx) override;
  void OnKeyLeft(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) override;
  void OnKeyBack(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) override;
  void OnKeyPlus(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) override;
  void OnKeyMultiply(int nFocus, int nSub, BOOL bShift, BOOL bCtrl, UINT nRep, UINT nFlags) override;
  void OnBeginDrag(int nItem, int x, int y) override;
  LRESULT NotifyBeginLabelEdit(int nItem, int nSubItem) override;
  void OnBeginRightDrag(int nItem, int x, int y) override;
  LRESULT NotifyEndLabelEdit(int nItem, int nSubItem, CString& strText, BOOL bSave) override;
  void OnLabelEdited(int nItem, int nSubItem) override;
  BOOL OnSelectionChanging(int nItem, int nOldFocus, BOOL bByMouse) override;
  void OnSelectionChanged(int nItem, int nOldFocus, BOOL bByMouse) override;
  LRESULT NotifyGetDispInfo(LVITEM* pItem) const override;
  void OnSetDispInfo(const LVITEM* pItem) override;
  LRESULT NotifyKeyDown(UINT nVK) override;
  void SplitCreateStyles(CREATESTRUCT& cs) override;
  UINT GetTipItemState(int nItem, UINT mask) const override;

  // ---- the tree layer's own drawing pieces ------------------------------------------------------------------------
  virtual void RedrawTreeItem(HTREEITEM hItem, BOOL bDropHiliteChanged = FALSE);
  virtual CImageList* CreateDragImage(HTREEITEM hItem);
  virtual void MeasureLabel(CDC* pDC, CString& strText, CRect& rect);
  virtual void DrawLines(SECTreePaintContext* pCtx);
  virtual void DrawButton(SECTreePaintContext* pCtx);
  virtual void DrawHorzDottedLine(CDC* pDC, BOOL bSelected, int x1, int x2, int y);
  virtual void DrawVertDottedLine(CDC* pDC, BOOL bSelected, int x, int y1, int y2);
  virtual BOOL GetDispInfo(TVITEM* pItem) const;
  virtual LRESULT NotifyItemExpanded(_Node* pNode, UINT nCode);
  virtual LRESULT NotifyItemExpanding(_Node* pNode, UINT nCode);
  virtual void SetDispInfo(TVITEM* pItem, UINT nCallbackMask);
  virtual void OnTreeHook1(WPARAM) {}
  virtual void OnTreeHook2(WPARAM) {}
  virtual CImageList* CreateDragTextBitmap(CDC* pDC, const CString& strText, CSize& size);
  virtual CImageList* CreateDragTextImage(CDC* pDC, const CString& strText);
  virtual CImageList* CreateDragIconImage(int nImage);
  virtual CImageList* MergeDragImages(CImageList* pIcon, CImageList* pText);
  virtual BOOL DeleteNode(_Node* pNode, BOOL bRemoveRow);
  virtual void GetButtonRect(CRect& rect, int nItem, const CRect& rcItem);
  virtual void OnDeleteItem(_Node* pNode);

  // ---- helpers for the layer and its tests ------------------------------------------------------------------------
  _Node* GetRootNode() const { return m_pRoot; }
  _Node* NodeOf(HTREEITEM h) const { return (h == nullptr || h == TVI_ROOT) ? m_pRoot : reinterpret_cast<_Node*>(h); }
  static HTREEITEM HandleOf(const _Node* p) { return reinterpret_cast<HTREEITEM>(const_cast<_Node*>(p)); }
  _Node* NodeOfRow(int nItem) const;
  int RowOf(const _Node* pNode) const;  // -1 when the node has no row
  BOOL IsNodeVisible(const _Node* pNode) const;
  // The split label's parts after the last MeasureLabel.
  struct LabelRecord {
    BOOL bSplit = FALSE;
    CString strFirst;
    CString strSecond;
    int cxFirst = 0;
  } m_label;

 protected:
  SECTreeBaseV();
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnTreeLButtonDown(UINT nFlags, CPoint pt);
  void OnTreeLButtonDblClk(UINT nFlags, CPoint pt);
  void OnTreeTimer(UINT_PTR nID);

  // Rows: one per visible node, in pre-order.
  SECListItem* MakeRow(_Node* pNode);
  // A row enters the list as its node's key; its record is made when the list first needs it.
  SECListItem* KeyRow(_Node* pNode);
  SECListItem* MakeRowRecord(void* pObject) override;
  int KnownKeyRight(void* pObject) override;
  void* KeyOfRecord(SECListItem* pItem) override;
  void MakeRecordOf(_Node* pNode);
  int GiveRow(_Node* pNode);  // the row index it got
  void InsertChildRows(_Node* pNode, int nRow);
  void RemoveDescendantRows(_Node* pNode, int nRow, BOOL bAnimate);
  void RebuildRows();
  BOOL HasVisibleChild(const _Node* pNode) const;
  BOOL ChildrenCountAtLeastOne(_Node* pNode) const;
  LRESULT SendTreeNotify(NMHDR* pHdr, UINT nCode) const;
  void FillNotifyItem(TVITEM& item, const _Node* pNode) const;
  LRESULT NotifySelChange(UINT nCode, _Node* pOld, _Node* pNew, UINT nAction) const;
  void MirrorTreeStyles(BOOL bRedraw);
  void StopHoverTimer();
  void NotifyBeginDrag(int nItem, int x, int y, UINT nCode);
  void SelectNodeRow(_Node* pNode, UINT nAction);
  int RootIndent() const;
  int ColumnOfSubItem(int nSubItem) const;
  void ForEachNode(const std::function<void(_Node*)>& fn);  // every node in pre-order, collapsed or not
  class ColumnChangeScope;
  BOOL m_bRowsOnly = FALSE;

  // Label sizes kept on the nodes. Each of the two label fonts (0 normal, 1 bold) has a generation that changes with
  // its LOGFONT; a node's size counts only under the generation it was measured with. 0: no font to key on.
  BYTE LabelFontGeneration(CFont* pFont, int nSlot);
  // Measures a node's label and keeps its size on the node: done when a width is first asked, not at the insert, so
  // that filling a tree costs what a list's inserts cost and rows that are never shown are never shaped.
  void MeasureNodeLabel(_Node* pNode);
  int KnownLabelRight(SECListItem* pItem) override;
  int KnownNodeRight(_Node* pNode);
  void BeginKnownLabels() override;
  // The image lists' facts for one content-width pass (read at its first row), so that rows do not ask the lists
  // one by one: slot 0 the normal list, 1 the state list; a size is looked up once, cx -1 until then.
  struct KnownImages {
    CImageList* pList = nullptr;
    std::vector<CSize> sizes;
  } m_knownImages[2];
  BOOL m_bKnownImagesRead = FALSE;
  void ReadKnownImages();
  CSize KnownImageSize(int nSlot, int nImage);
  BYTE m_bLabelGen = 0;
  BYTE m_bLabelFontGen[2] = {};
  LOGFONT m_lfLabel[2] = {};
  std::unique_ptr<CDC> m_pMeasureDC;  // a memory DC of the window's kind, kept for measuring

 public:
  // ---- members after the list view's, in order ----------------------------------------------------------------------
  SECSubItemTextStorage* m_pSubItemStore = nullptr;
  _Node* m_pRoot = nullptr;
  int m_nIndent = 20;
  int m_nReserved = 0;
  DWORD m_dwTreeStyle = 0;
  DWORD m_dwTreeStyleEx = 0;
  UINT_PTR m_nHoverTimer = 0;
  UINT m_nHoverDelay = 1000;
  int m_nAnimSteps = 5;
  int m_nAnimCount = 0;
  BOOL m_bScrollOnExpand = 1;

  static UINT GetEndLabelEditMessage();
};

class SECTreeView : public SECTreeBaseV {
  DECLARE_DYNCREATE(SECTreeView)
 public:
  SECTreeView() = default;
  ~SECTreeView() override;

  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);

  DECLARE_MESSAGE_MAP()
};
