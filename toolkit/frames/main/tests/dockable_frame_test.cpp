// A dockable frame in a frame bar of an MDI frame: its filters, its activation, its forms and its title.
#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/gdi/cdc.h"
#include "platform/menus/menu.h"
#include "platform/window/window.h"
#include "toolkit/frames/bars/dialog_bar.h"
#include "toolkit/frames/base/multi_doc_template.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"
#include "toolkit/frames/main/dockable_frame.h"

namespace frametest {
namespace {

// Adds nothing to CDocument but creation by runtime class, which the document templates below
// need.
class NoteDoc : public CDocument {
  DECLARE_DYNCREATE(NoteDoc)
};
IMPLEMENT_DYNCREATE(NoteDoc, CDocument)

class NoteView : public CView {
  DECLARE_DYNCREATE(NoteView)
public:
  // Without a client edge, so the frame keeps its border and its caption.
  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    // The base class goes first because it may set the client edge that the next step clears.
    if (!CView::PreCreateWindow(cs)) return FALSE;
    cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
    return TRUE;
  }
  void OnDraw(CDC* pDC) override {
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(&r, RGB(255, 255, 255));
    pDC->TextOut(4, 4, "Notes");
  }
};
IMPLEMENT_DYNCREATE(NoteView, CView)

bool FilterOn(SECMsgFilter* root, UINT kind) {
  // A filter that is not found counts as off, the same as one that is disabled.
  SECMsgFilter* f = root->FindOrCreate((int)kind, nullptr, -1);
  return f && f->IsEnabled();
}

// An MDI frame with a frame bar docked at its left, and in the bar a dockable frame showing a
// NoteView of one document. The document has no template here; tests that need one add it
// themselves.
class DockableFrameTest : public FramesTest {
protected:
  void SetUp() override {
    FramesTest::SetUp();
    MakeMdi();
    bar = new SECFrameBar;
    // The bar deletes itself when its window goes, so nothing in the fixture frees it.
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(mdi, "Notes", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, CBRS_EX_FILLCHILD, 1300));
    // Sizes for both forms are set before docking: 200 by 300 matches the rectangle the frame is
    // created with, and 260 by 200 is there for the tests that float the bar.
    bar->m_szMRUVertDock = CSize(200, 300);
    bar->m_szMRUFloat = CSize(260, 200);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    mdi->DockControlBar(bar, (UINT)AFX_IDW_DOCKBAR_LEFT);
    doc = new NoteDoc;
    doc->SetTitle("Notes");
    // The context carries the view class and the document, from which the frame creates its view
    // during Create.
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(NoteView);
    context.m_pCurrentDoc = doc;
    frame = new SECDockableFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Notes", WS_CHILD | WS_VISIBLE | WS_CAPTION | FWS_ADDTOTITLE,
                              CRect(0, 0, 200, 300), bar, nullptr, 0, &context));
    // The frame is created directly and not through a template, so its view is made the active one
    // by hand.
    frame->SetActiveView(static_cast<CView*>(frame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE)), FALSE);
    mdi->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    // Destroying the MDI frame takes the bar, the dockable frame and the view with it. The check
    // covers a frame that is already gone.
    if (mdi && ::IsWindow(mdi->m_hWnd)) mdi->DestroyWindow();
    mdi = nullptr;  // the document goes with its last view
    FramesTest::TearDown();
  }
  SECFrameBar* bar = nullptr;
  SECDockableFrame* frame = nullptr;
  NoteDoc* doc = nullptr;
};

TEST_F(DockableFrameTest, ExtendedCommandsSwitchTheFiltersAndOnlyTheExtraButtonShows) {
  EXPECT_TRUE(frame->GetExStyle() & WS_EX_TOOLWINDOW);
  frame->EnableExtendedCommands(1);
  for (UINT kind : {257u, 256u, 258u, 259u, 262u}) EXPECT_TRUE(FilterOn(frame->m_pRootFilter, kind)) << kind;
  // The row is fetched once and used again after the later calls, so EnableExtendedCommands has to
  // switch existing filters rather than replace them.
  SECMsgFilter* row = frame->m_pRootFilter->FindOrCreate(256, nullptr, 0);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetChildCount(), 1) << "no standard caption button";
  EXPECT_EQ(row->GetChild(0)->GetId(), 258);
  struct Case {
    DWORD flags;
    bool scx, button, dblClk, menu;
  };
  // Bit 0x1 turns the commands on, and 0x2, 0x4 and 0x8 each take one away: 0x3 lacks the button,
  // 0x5 the double click, 0x9 the menu. The closing 0x1 shows that what was taken away comes back.
  const Case cases[] = {{0x0, false, false, false, false}, {0x3, true, false, true, true},
                        {0x5, true, true, false, true},    {0x9, true, true, true, false},
                        {0x1, true, true, true, true}};
  for (const Case& c : cases) {
    frame->EnableExtendedCommands(c.flags);
    EXPECT_EQ(FilterOn(frame->m_pRootFilter, 257), c.scx) << c.flags;
    EXPECT_EQ(FilterOn(frame->m_pRootFilter, 258), c.button) << c.flags;
    EXPECT_EQ(FilterOn(frame->m_pRootFilter, 259), c.dblClk) << c.flags;
    EXPECT_EQ(FilterOn(frame->m_pRootFilter, 262), c.menu) << c.flags;
    // The button's filter stays a child of the row even while it is off: it is disabled, not
    // removed.
    EXPECT_EQ(row->GetChildCount(), 1);
  }
}

TEST_F(DockableFrameTest, MouseActivationMakesItTheActiveFrameUntilItGoes) {
  EXPECT_EQ(frame->GetOwningFrame(), mdi);
  EXPECT_EQ(mdi->m_pActiveDockableFrame, nullptr);
  // Sent as the platform would on a click: the top-level window in wParam, the hit test code and
  // the mouse message in lParam.
  frame->SendMessage(WM_MOUSEACTIVATE, (WPARAM)mdi->m_hWnd, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(mdi->m_pActiveDockableFrame, frame);
  EXPECT_EQ(mdi->GetActiveFrame(), frame);
  frame->DestroyWindow();
  // The frame object goes with its window, so a pointer left in the MDI frame would dangle.
  EXPECT_EQ(mdi->m_pActiveDockableFrame, nullptr) << "no other dockable frame takes over";
  EXPECT_EQ(mdi->GetActiveFrame(), mdi);
}

TEST_F(DockableFrameTest, TheActiveDockableFrameBringsItsTemplatesMenu) {
  HMENU shared = platform::LoadFrameworkMenu(kMenuId);
  ASSERT_NE(shared, nullptr);
  // The frame was made without a template, so the test hands it the menu that activation should
  // bring.
  frame->m_hMenuShared = shared;
  mdi->SetActiveDockableFrame(frame);
  EXPECT_EQ(::GetMenu(mdi->m_hWnd), shared);
  EXPECT_TRUE(mdi->m_bCaptionActive || !mdi->GetPaintedCaption());
  mdi->SetActiveDockableFrame(nullptr);
  EXPECT_EQ(mdi->m_pActiveDockableFrame, nullptr);
  // The test frees the menu itself, so both holders let go of it first. A menu still set on a
  // window is destroyed with that window, which would free it a second time.
  frame->m_hMenuShared = nullptr;
  ::SetMenu(mdi->m_hWnd, nullptr);
  ::DestroyMenu(shared);
}

TEST_F(DockableFrameTest, FloatingShowsItAsAnMdiChildAndDockingBringsItsStylesBack) {
  // Taken before the first float; the last check compares the complete style with it, not just the
  // caption bits.
  const DWORD docked = frame->GetStyle();
  EXPECT_FALSE(frame->IsFloating());
  mdi->FloatControlBar(bar, CPoint(420, 200), CBRS_ALIGN_TOP);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(frame->IsFloating());
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so the masked style is compared with the
  // full value: a window with a border alone has no caption.
  EXPECT_EQ(frame->GetStyle() & WS_CAPTION, (DWORD)WS_CAPTION);
  CWnd* floating = bar->GetParentFrame();
  ASSERT_NE(floating, mdi);
  EXPECT_NE(floating->GetStyle() & WS_CAPTION, (DWORD)WS_CAPTION) << "the floating frame lends its look";
  // A second toolkit bar on each of three sides and one floating, for the picture.
  const CSize defaultBar = SECControlBar::m_szDefaultBar;
  SECControlBar::m_szDefaultBar = CSize(140, 48);
  AddBar(mdi, CBRS_ALIGN_TOP, 1001);
  AddBar(mdi, CBRS_ALIGN_BOTTOM, 1002);
  AddBar(mdi, CBRS_ALIGN_RIGHT, 1003);
  RecordingBar* loose = AddBar(mdi, CBRS_ALIGN_TOP, 1004);
  mdi->FloatControlBar(loose, CPoint(300, 480), CBRS_ALIGN_TOP);
  // The default size is static and would carry over into other tests. It is restored before the
  // snapshot's assertion, which leaves the test when it fails.
  SECControlBar::m_szDefaultBar = defaultBar;
  mdi->RecalcLayout();
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(platform::headless::SnapshotScreen(SnapshotPath("frames-mdi-dockable-frame.png")));
  mdi->DockControlBar(bar, (UINT)AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(frame->IsFloating());
  EXPECT_EQ(frame->GetStyle(), docked);
}

TEST_F(DockableFrameTest, ARightDoubleClickOnTheCaptionTogglesBetweenDockedAndMdiChild) {
  // The extended commands serve frames of the toolkit's multi-document templates.
  CWinApp app("Dockable");
  auto* tmpl = new SECMultiDocTemplate(0, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(SECDockableFrame),
                                       RUNTIME_CLASS(NoteView));
  app.AddDocTemplate(tmpl);
  tmpl->AddDocument(doc);
  // The class of the MDI child that receives the bar when it floats; the dynamic_cast below looks
  // for it.
  mdi->m_pFloatingMDIChildClass = RUNTIME_CLASS(FloatingChild);
  frame->EnableExtendedCommands(1);
  CRect window;
  frame->GetWindowRect(&window);
  // A point in screen coordinates, 20 pixels in from the left and 4 below the sizing border.
  const CPoint caption(window.left + 20, window.top + GetSystemMetrics(SM_CYFRAME) + 4);
  // Asserted first, since a point outside the caption would make the double click below prove
  // nothing.
  ASSERT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION)
      << std::hex << frame->GetStyle();
  frame->SendMessage(WM_NCRBUTTONDBLCLK, HTCAPTION, MAKELPARAM(caption.x, caption.y));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(frame->IsFloating()) << "in an MDI child while its bar floats";
  EXPECT_NE(dynamic_cast<FloatingChild*>(bar->GetParentFrame()), nullptr);
  // Floating moved the frame, so the caption point is worked out again from its new position.
  frame->GetWindowRect(&window);
  const CPoint again(window.left + 20, window.top + GetSystemMetrics(SM_CYFRAME) + 4);
  frame->SendMessage(WM_NCRBUTTONDBLCLK, HTCAPTION, MAKELPARAM(again.x, again.y));
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(frame->IsFloating()) << "docked again";
  // The property holds the docked style only while the frame floats; one left behind would be
  // stale at the next float.
  EXPECT_EQ(::GetProp(frame->m_hWnd, SEC_PREFLOAT_STYLE_PROP), nullptr);
  // The application object ends with the test body, but the document lives until TearDown.
  // Unlinking it keeps it from reaching for a template that is gone.
  tmpl->RemoveDocument(doc);
}

TEST_F(DockableFrameTest, AnotherVisibleDockableFrameTakesOverWhenTheActiveOneGoes) {
  CWinApp app("Dockable");
  auto* tmpl = new SECMultiDocTemplate(0, RUNTIME_CLASS(NoteDoc), RUNTIME_CLASS(SECDockableFrame),
                                       RUNTIME_CLASS(NoteView));
  app.AddDocTemplate(tmpl);
  tmpl->AddDocument(doc);
  // A second dockable frame in a bar on the right, of a second document.
  auto* bar2 = new SECFrameBar;
  bar2->m_bAutoDelete = TRUE;
  ASSERT_TRUE(bar2->Create(mdi, "More", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_RIGHT, 0, 1301));
  bar2->EnableDocking(CBRS_ALIGN_ANY);
  mdi->DockControlBar(bar2, (UINT)AFX_IDW_DOCKBAR_RIGHT);
  auto* doc2 = new NoteDoc;
  // The second frame gets its own document, so that it outlives the first frame's document.
  tmpl->AddDocument(doc2);
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(NoteView);
  context.m_pCurrentDoc = doc2;
  auto* second = new SECDockableFrame;
  ASSERT_TRUE(second->Create(nullptr, "More", WS_CHILD | WS_VISIBLE | WS_CAPTION, CRect(0, 0, 150, 200), bar2,
                             nullptr, 0, &context));
  // Set explicitly, so the outcome does not depend on which frame was created last.
  mdi->SetActiveDockableFrame(frame);
  ASSERT_EQ(mdi->m_pActiveDockableFrame, frame);
  frame->DestroyWindow();
  EXPECT_EQ(mdi->m_pActiveDockableFrame, second);
  tmpl->RemoveDocument(doc2);  // the first document went with its frame
}

// The title comes from the document, and FWS_ADDTOTITLE from SetUp lets the frame write it. The
// number goes first because the window was created as "Notes": only after "Notes:2" does the
// second check show that a window number of 0 drops the suffix.
TEST_F(DockableFrameTest, TheTitleIsTheDocumentsWithTheWindowNumber) {
  frame->m_nWindow = 2;
  frame->OnUpdateFrameTitle(TRUE);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("Notes:2"));
  frame->m_nWindow = 0;
  frame->OnUpdateFrameTitle(TRUE);
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString("Notes"));
}

}  // namespace
}  // namespace frametest
