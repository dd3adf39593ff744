// A grid view as applications use it: a document holding the parameter object, a view class derived from
// CGXGridView that attaches it at its initial update, and a frame whose client is a 2 x 2 dynamic splitter.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "grid/engine/view/grid_view.h"
#include "grid/factory/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/splitter_wnd.h"

// Owns the parameter object, which the panes on this document share by pointer.
class CTestGridDoc : public CDocument {
  DECLARE_DYNCREATE(CTestGridDoc)
public:
  ~CTestGridDoc() override { delete m_pParam; }
  CGXGridParam* m_pParam = nullptr;
};

class CTestGridView : public CGXGridView {
  DECLARE_DYNCREATE(CTestGridView)
public:
  // The parameter object is attached before the base class runs its initial update, so that update
  // already finds it. Without a document or a parameter object the view stays unattached.
  void OnInitialUpdate() override {
    auto* doc = static_cast<CTestGridDoc*>(GetDocument());
    if (doc && doc->m_pParam) AttachParam(doc->m_pParam, FALSE);
    CGXGridView::OnInitialUpdate();
  }
  // Writes the members directly, with no scrolling, repaint or hint, so other panes do not follow.
  void SetTopLeft(ROWCOL nRow, ROWCOL nCol) {
    m_nTopRow = nRow;
    m_nLeftCol = nCol;
  }
  BOOL TopSplitterRow() const { return m_bTopSplitterRow; }
  BOOL LeftSplitterCol() const { return m_bLeftSplitterCol; }

  // Recorded core calls and scripted core answers.
  BOOL OnGridVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override {
    vscrolls.push_back(nSBCode);
    return CGXGridView::OnGridVScroll(nSBCode, nPos, pScrollBar);
  }
  BOOL OnGridLButtonDown(UINT nFlags, CPoint point) override {
    clicks.push_back(point);
    return CGXGridView::OnGridLButtonDown(nFlags, point);
  }
  // Keeps the message number and drops the key, so a key press and a character are told apart by
  // 0x100 and 0x102.
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) override {
    keys.push_back(nMessage);
    return CGXGridView::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
  }
  void OnShowFindReplaceDialog(BOOL bFindOnly) override {
    findDialogs.push_back(bFindOnly);
    // Left out by default, so a find command is recorded without opening a dialog.
    if (passFind) CGXGridView::OnShowFindReplaceDialog(bFindOnly);
  }
  BOOL OnSheetActivate(BOOL bEntering) override {
    sheetActivations.push_back(bEntering);
    // FALSE and TRUE are both answers a test may script, hence -1 for none.
    return sheetAnswer == -1 ? CGXGridView::OnSheetActivate(bEntering) : sheetAnswer;
  }
  BOOL OnGridActivate(BOOL bActivate) override {
    activations.push_back(bActivate);
    return CGXGridView::OnGridActivate(bActivate);
  }
  BOOL MoveRecord(int nCode, long nRecord) override {
    // Packs both arguments into one number: code 2 with record 7 gives 2007. This is unambiguous
    // for records from 0 to 999.
    gotos.push_back(nCode * 1000 + (int)nRecord);
    return TRUE;
  }

  BOOL passFind = FALSE;
  int sheetAnswer = -1;  // -1: the core's own answer
  std::vector<UINT> vscrolls, keys;
  std::vector<CPoint> clicks;
  std::vector<BOOL> findDialogs, sheetActivations, activations;
  std::vector<int> gotos;
};

class CTestGridFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CTestGridFrame)
public:
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    // The panes get their view class from the creation context, which is how the class passed to
    // Open reaches them.
    return m_wndSplitter.Create(this, 2, 2, CSize(10, 10), pContext);
  }
  CSplitterWnd m_wndSplitter;
};

// A frame on a document with a parameter object of rows x cols from the shipped layout, cells enabled.
class GridViewFixture : public ::testing::Test {
protected:
  // The backend is chosen before anything creates a window, and the modal script is reset so that
  // a test counts its own message boxes.
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::headless::ResetModalScript();
    GxInit();
  }
  // Tests the saved handle, not the frame, because a frame that is already closed has deleted
  // itself. The handle is null if Open did not get as far as a window.
  void TearDown() override {
    // The frame deletes itself with its window.
    if (frameWnd && ::IsWindow(frameWnd)) frame->DestroyWindow();
    platform::headless::PumpUntilIdle();
  }
  void Open(ROWCOL nRows, ROWCOL nCols, CRect rect = CRect(0, 0, 640, 480),
            CRuntimeClass* pViewClass = RUNTIME_CLASS(CTestGridView)) {
    doc = new CTestGridDoc;
    doc->m_pParam = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(doc->m_pParam, nullptr);
    // The size is stored before any view exists, so the panes start with it and need no change
    // hint.
    doc->m_pParam->GetData()->StoreRowCount(nRows);
    doc->m_pParam->GetData()->StoreColCount(nCols);
    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    context.m_pCurrentDoc = doc;
    frame = new CTestGridFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Grid", WS_OVERLAPPEDWINDOW, rect, nullptr, nullptr, 0, &context));
    frameWnd = frame->m_hWnd;
    // Brings about the views' OnInitialUpdate, where they attach the parameter object.
    frame->InitialUpdateFrame(doc, TRUE);
    platform::headless::PumpUntilIdle();
  }
  // Gives null if the pane's view is not a CTestGridView.
  CTestGridView* Pane(int row, int col) {
    return dynamic_cast<CTestGridView*>(frame->m_wndSplitter.GetPane(row, col));
  }
  CTestGridDoc* doc = nullptr;
  CTestGridFrame* frame = nullptr;
  HWND frameWnd = nullptr;
};
