// The saved layout on real headless frames: the profile values of docked, floating and hidden bars, the row share's
// text, the archive's bytes, round trips through the profile, an archive and a tree into a fresh frame, bars made
// from their class names, records that find no bar, and positions scaled from another screen.
#include "toolkit/frames/bars/dock_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/core/win_app.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"
#include "platform/registry/registry.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/control_bar_info.h"
#include "toolkit/frames/bars/dialog_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/main/frame_wnd.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"
#include "toolkit/frames/toolbars/custom_tool_bar_info_ex.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

// A bar class the layout makes by its name.
class LayoutTestBar : public SECControlBar {
  DECLARE_DYNCREATE(LayoutTestBar)
};
IMPLEMENT_DYNCREATE(LayoutTestBar, SECControlBar)

// The MDI child frame that holds floating bars inside the MDI frame: its dock bar is a worksheet's, kept in the
// MDI frame's list of bars.
class LayoutSheetFrame : public CMDIChildWnd {
  // The dynamic runtime class lets the MDI frame make this child from the RUNTIME_CLASS that
  // makeMdi stores in m_pFloatingMDIChildClass.
  DECLARE_DYNCREATE(LayoutSheetFrame)
public:
  SECDockBar* m_pSheetDock = nullptr;
  // Returning -1 from OnCreate makes window creation fail, so a child whose base class or dock bar
  // cannot be created does not come up half built.
  int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
    m_pSheetDock = new SECDockBar(TRUE, TRUE);
    m_pSheetDock->m_bAutoDelete = TRUE;
    if (!m_pSheetDock->Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT)) return -1;
    m_pSheetDock->m_dwStyle = CBRS_ALIGN_TOP;
    // The dock bar's window stays a child of this frame, but its registration moves to the MDI
    // frame. Taking it out of this frame's list first keeps it from being listed in both frames.
    RemoveControlBar(m_pSheetDock);
    // The direct parent of an MDI child is the client window, and the main frame is that window's
    // parent, hence the two GetParent steps. If the cast gives null, the dock bar stays in neither
    // list.
    if (auto* main = dynamic_cast<CFrameWnd*>(CWnd::FromHandle(::GetParent(::GetParent(m_hWnd))))) {
      m_pSheetDock->m_pDockSite = main;
      main->AddControlBar(m_pSheetDock);
    }
    return 0;
  }
  void OnDestroy() {
    // The MDI frame's list holds a plain pointer to a dock bar that deletes itself with its
    // window. The entry has to go before the base class destroys the children, or the list would
    // point at freed memory.
    if (m_pSheetDock && m_pSheetDock->m_pDockSite) m_pSheetDock->m_pDockSite->RemoveControlBar(m_pSheetDock);
    m_pSheetDock = nullptr;
    CMDIChildWnd::OnDestroy();
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(LayoutSheetFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(LayoutSheetFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }
// GoogleTest finds PrintTo by argument-dependent lookup, so these two overloads stand outside the
// unnamed namespace below. A failed comparison then prints a rectangle as (30,40,330,240) instead
// of raw bytes.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

namespace {

// The registry file of this process lies in a folder of its own under the test run's configuration folder: every
// change rewrites the whole file, which then holds only what these tests write.
class OwnRegistryFolder : public ::testing::Environment {
public:
  // Runs during static initialization, through kOwnRegistryFolder, so the variable is changed
  // before a fixture creates its CWinApp. When XDG_CONFIG_HOME is unset or not an absolute path,
  // m_dir stays empty, nothing is redirected and TearDown removes nothing.
  OwnRegistryFolder() {
    const char* base = std::getenv("XDG_CONFIG_HOME");
    if (!base || *base != '/') return;
    m_dir = std::filesystem::path(base) / ("saved-layout-" + std::to_string((long)getpid()));
    std::filesystem::create_directories(m_dir);
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the run.
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
  }

private:
  std::filesystem::path m_dir;
};
// GoogleTest takes ownership of the environment and calls its TearDown after the last test. The
// pointer exists only so that the registration runs as a static initializer.
[[maybe_unused]] ::testing::Environment* const kOwnRegistryFolder =
    ::testing::AddGlobalTestEnvironment(new OwnRegistryFolder);

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  // An existing folder is no error here, so the tests can call this in any order and over repeated
  // runs.
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// The value names of a profile section in the order they were written.
std::vector<std::string> ValueNames(CWinApp& app, const CString& section) {
  // Collects the names by index until the enumeration reports an error. A section whose key cannot
  // be opened gives an empty list, which the caller sees as a section without values.
  std::vector<std::string> names;
  HKEY key = app.GetSectionKey(section);
  if (!key) return names;
  for (DWORD i = 0;; ++i) {
    char name[256];
    // The length goes in as the buffer size and comes back as the name's length without its
    // terminator, so it must be set again in each round. A name that does not fit in 256 bytes
    // ends the list.
    DWORD length = sizeof name;
    if (::RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  ::RegCloseKey(key);
  return names;
}

class DockStateTest : public ::testing::Test {
protected:
  // The screen size is fixed before a dock state is made, because layouts are stored with the
  // screen they belong to. The test's name goes into the profile name, so two tests do not read
  // each other's sections.
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    app.SetRegistryKey("Ostrel");
    profile.Format("Layout-%s", ::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    // Loading made a frame the main window; its going must not end the thread's loop.
    app.m_pMainWnd = nullptr;
    // Handles are kept instead of frame pointers because some tests destroy their frames
    // themselves, which also deletes the objects. IsWindow skips those. The rest must go here,
    // while the manager that their bars point to still exists.
    for (HWND h : frames)
      if (::IsWindow(h)) ::DestroyWindow(h);
    platform::headless::PumpUntilIdle();
    // The sections go, so the shared registry file stays small.
    app.WriteProfileString(profile + "-Summary", nullptr, nullptr);
    // A null entry deletes the whole section. Eight sections cover the layouts written here; one
    // that was not written is simply not there to delete.
    for (int i = 0; i < 8; ++i) app.WriteProfileString(Section(i), nullptr, nullptr);
  }
  template <class Frame = SECFrameWnd>
  Frame* MakeFrame() {
    // A frame object deletes itself when its window is destroyed, so there is no delete for it
    // here. Only the handle is recorded, for TearDown.
    auto* frame = new Frame;
    EXPECT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->SetControlBarManager(&manager);
    frames.push_back(frame->m_hWnd);
    return frame;
  }
  template <class Bar = SECControlBar>
  Bar* AddBar(SECFrameWnd* frame, UINT id, LPCTSTR name = "Bar") {
    // Makes a bar that is docked at the top and laid out on return. The sizes are set before
    // docking so that the layout can use them, and both the frame and the bar must have docking
    // enabled before DockControlBar. The bar frees itself with its window.
    auto* bar = new Bar;
    bar->m_bAutoDelete = TRUE;
    bar->m_pManager = &manager;
    EXPECT_TRUE(bar->Create(frame, name, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CBRS_EX_GRIPPER, id));
    bar->m_szMRUHorzDock = CSize(200, 30);
    bar->m_szMRUVertDock = CSize(120, 200);
    bar->m_szMRUFloat = CSize(150, 60);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return bar;
  }
  static CRect WindowRect(CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  // The parent frame of a floating bar is the small frame around it, so this is that frame's
  // corner on the screen. For a docked bar it would be the corner of the main frame instead.
  static CPoint FloatingPlace(CControlBar* bar) {
    CRect r;
    bar->GetParentFrame()->GetWindowRect(&r);
    return r.TopLeft();
  }
  // The profile in an initialization file of this process: the same profile functions without the registry's
  // synchronous writes, for tests that only need the values back.
  void UseIniProfile() {
    // By now the variable names the folder made by OwnRegistryFolder, if it was redirected, so the
    // file goes away with that folder. Call this before the first save of a test; values written
    // earlier are in the registry and would not be found.
    const char* base = std::getenv("XDG_CONFIG_HOME");
    const std::string path = std::string(base ? base : ".") + "/saved-layout.ini";
    app.Profile().UseIniFile(path.c_str());
  }
  // Builds the name of record i's section, for example "Layout-X-Bar0" for the profile "Layout-X"
  // and index 0.
  CString Section(int i) const {
    CString s;
    s.Format("%s-Bar%d", (LPCTSTR)profile, i);
    return s;
  }

  // Members are destroyed in reverse order, so the application outlives the manager and the list
  // of handles.
  CWinApp app{"VXA-layout-test"};
  CString profile;
  SECToolBarManager manager;
  std::vector<HWND> frames;
};

// The values that close each bar section checked below, in the order they are written. ValueNames
// keeps that order and the vectors are compared element by element, so a value that moves fails
// the test just like one that is missing.
const std::vector<std::string> kToolkitValues = {"Style", "ExStyle", "PrevFloating", "MDIChild", "PctWidth",
                                                 "MRUFloatCX", "MRUFloatCY", "MRUHorzDockCX", "MRUHorzDockCY",
                                                 "MRUVertDockCX", "MRUVertDockCY", "MRUDockingState", "DockingStyle",
                                                 "TypeID", "ClassName", "WindowName", "ResourceID"};

// The first list is taken by value and serves as the result, so the shared constant lists stay
// unchanged.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(DockStateTest, AFrameWithOnlyEmptyDockBarsWritesNoBarSection) {
  SECFrameWnd* frame = MakeFrame();
  frame->SaveBarState(profile);
  // The default of -1 tells a stored count of zero from a summary that was not written at all.
  EXPECT_EQ(app.GetProfileInt(profile + "-Summary", "Bars", -1), 0u);
  EXPECT_EQ(app.GetProfileInt(profile + "-Summary", "ScreenCX", 0), 1024u);
  EXPECT_EQ(app.GetProfileInt(profile + "-Summary", "ScreenCY", 0), 768u);
  EXPECT_TRUE(ValueNames(app, Section(0)).empty());
}

TEST_F(DockStateTest, DockedFloatingAndHiddenBarsWriteTheirValuesUnderTheirConditions) {
  SECFrameWnd* frame = MakeFrame();
  SECControlBar* docked = AddBar(frame, 1101, "Docked");
  SECControlBar* floating = AddBar(frame, 1102, "Floating");
  SECControlBar* hidden = AddBar(frame, 1103, "Hidden");
  // The floating and the hidden bar start out docked by AddBar, so they also have a last docked
  // place to record. That is why the docking values are expected for all three bars.
  frame->FloatControlBar(floating, CPoint(400, 300));
  frame->ShowControlBar(hidden, FALSE, FALSE);
  platform::headless::PumpUntilIdle();
  frame->SaveBarState(profile);

  // The top dock bar, the three bars, then the floating frame's dock bar; the empty dock bars are left out.
  ASSERT_EQ(app.GetProfileInt(profile + "-Summary", "Bars", 0), 5u);
  const std::vector<std::string> docking = {"Docking", "MRUDockID", "MRUDockLeftPos", "MRUDockTopPos",
                                            "MRUDockRightPos", "MRUDockBottomPos", "MRUFloatStyle", "MRUFloatXPos",
                                            "MRUFloatYPos"};
  EXPECT_EQ(ValueNames(app, Section(0)),
            Join({"BarID", "Bars", "Bar#0", "Bar#1", "Bar#2", "Bar#3", "Bar#4"}, kToolkitValues));
  // A visible bar has no "Visible" value; only the hidden bar's section 3 holds one. A missing
  // value therefore stands for the default.
  EXPECT_EQ(ValueNames(app, Section(1)), Join(Join({"BarID", "XPos", "YPos"}, docking), kToolkitValues));
  EXPECT_EQ(ValueNames(app, Section(2)), Join(Join({"BarID", "XPos", "YPos"}, docking), kToolkitValues));
  EXPECT_EQ(ValueNames(app, Section(3)), Join(Join({"BarID", "Visible", "XPos", "YPos"}, docking), kToolkitValues));
  // Unlike the top dock bar in section 0, a floating dock bar stores its orientation, its floating
  // flag and its position, since no edge of the main frame gives these.
  EXPECT_EQ(ValueNames(app, Section(4)),
            Join({"BarID", "Horz", "Floating", "XPos", "YPos", "Bars", "Bar#0", "Bar#1", "Bar#2"}, kToolkitValues));
  EXPECT_EQ(app.GetProfileInt(Section(1), "BarID", 0), 1101u);
  // The default passed is 1, so a result of 0 can only come from a stored value.
  EXPECT_EQ(app.GetProfileInt(Section(3), "Visible", 1), 0u);
  EXPECT_EQ(app.GetProfileInt(Section(4), "BarID", 0), (UINT)AFX_IDW_DOCKBAR_FLOAT);
  // The dock bar of the floating frame has three entries, with the bar's id in the middle one.
  EXPECT_EQ(app.GetProfileInt(Section(4), "Bar#1", 0), 1102u);
  EXPECT_EQ(app.GetProfileString(Section(1), "ClassName"), CString("SECControlBar"));
  EXPECT_EQ(app.GetProfileString(Section(2), "WindowName"), CString("Floating"));
  EXPECT_EQ(app.GetProfileInt(Section(2), "MRUFloatCX", 0), 150u);
  // The floating dock bar's own place on the screen.
  CRect place;
  floating->m_pDockBar->GetWindowRect(&place);
  EXPECT_EQ((int)app.GetProfileInt(Section(4), "XPos", 0), place.left);
  EXPECT_EQ((int)app.GetProfileInt(Section(4), "YPos", 0), place.top);
  (void)docked;
}

TEST_F(DockStateTest, TheRowShareAndSizesAreReadBackWithTheirLimits) {
  // The share is kept as text in millionths, so 0.25 becomes "250000" and no decimal point gets
  // into the profile.
  EXPECT_EQ(SECControlBarInfo::FormatShare(0.25f), CString("250000"));
  EXPECT_EQ(SECControlBarInfo::FormatShare(0.5f), CString("500000"));
  struct Case {
    LPCTSTR share;
    int floatCX;
    float expectedShare;
    LONG expectedCX;
  } cases[] = {{"250000", 150, 0.25f, 150}, {"-5", 0, 0.0f, 0}, {"", -3, 0.0f, 0}, {"1000000", 1, 1.0f, 1}};
  // The cases cover a plain share, a negative one that is read as 0, a missing one that is also 0,
  // and the full row, 1000000 or 1.0. The sizes run beside them: 150 and 1 come back as they are,
  // while -3 becomes 0.
  for (const Case& c : cases) {
    // The section is cleared for each case because the third one writes no share; otherwise the
    // "-5" of the case before it would still be there.
    app.WriteProfileString(Section(0), nullptr, nullptr);
    app.WriteProfileInt(Section(0), "BarID", 1101);
    if (*c.share) app.WriteProfileString(Section(0), "PctWidth", c.share);
    app.WriteProfileInt(Section(0), "MRUFloatCX", c.floatCX);
    SECControlBarInfo info;
    EXPECT_TRUE(info.LoadState(profile, 0, nullptr));
    EXPECT_FLOAT_EQ(info.m_fPctWidth, c.expectedShare) << c.share;
    EXPECT_EQ(info.m_szMRUFloat.cx, c.expectedCX) << c.floatCX;
  }
  // A placement is taken only when it holds the whole 44-byte record.
  for (UINT bytes : {44u, 43u, 45u}) {
    // The record is three 32-bit numbers, two points and a rectangle: 12 + 16 + 16 = 44 bytes.
    // With each byte set to 0x11 the flags read 0x11111111 if the record is taken; one byte less
    // or more leaves them at 0.
    std::vector<BYTE> wp(bytes, 0x11);
    app.WriteProfileInt(Section(0), "MDIChild", 1);
    app.WriteProfileBinary(Section(0), "MDIChildWindowPlacement", wp.data(), bytes);
    SECControlBarInfo info;
    info.LoadState(profile, 0, nullptr);
    EXPECT_EQ(info.m_wpMDIChild.flags, bytes == 44 ? 0x11111111u : 0u) << bytes;
  }
}

// The three stored forms of one layout, each written from one dock state and read into another.
enum class Form { Profile, Archive, Tree };

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves only this function and
// the calling test goes on, so callers check the loaded state themselves.
void StoreAndLoad(Form form, SECDockState& from, SECDockState& to, const CString& profile) {
  switch (form) {
    case Form::Profile:
      from.SaveState(profile);
      to.LoadState(profile);
      break;
    case Form::Archive: {
      CMemFile file;
      {
        // The inner block destroys the storing archive, which flushes its buffer into the file.
        // Without that, the seek and the load below could meet an incomplete file.
        CArchive ar(&file, CArchive::store);
        from.Serialize(ar);
      }
      file.SeekToBegin();
      CArchive ar(&file, CArchive::load);
      to.Serialize(ar);
      break;
    }
    case Form::Tree: {
      // The factory is local to this case, so the target state has to be loaded before the case
      // ends.
      SECPTNFactory factory;
      SECPersistentTreeNode* root = factory.Create("Root", nullptr);
      ASSERT_TRUE(from.SaveStateToTree(&factory, root));
      ASSERT_TRUE(to.LoadStateFromTree(root));
      break;
    }
  }
}

// The test runs once for each form, with a new fixture each time, so a failure names the form and
// the forms share no frames.
class DockStateRoundTrip : public DockStateTest, public ::testing::WithParamInterface<Form> {};

TEST_P(DockStateRoundTrip, ALayoutComesBackInAFreshFrame) {
  {
    const Form form = GetParam();
    UseIniProfile();
    SECFrameWnd* first = MakeFrame();
    SECControlBar* a = AddBar(first, 1101, "A");
    SECControlBar* b = AddBar(first, 1102, "B");
    SECControlBar* c = AddBar(first, 1103, "C");
    SECCustomToolBar* tools = new SECCustomToolBar;
    tools->m_bAutoDelete = TRUE;
    tools->SetManager(&manager);
    ASSERT_TRUE(tools->CreateEx(0, first, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 1104, "Tools"));
    // Id 0 makes a separator, so the bar has three entries: a button, a separator and a button.
    const UINT ids[] = {41000, 0, 41001};
    tools->SetButtons(ids, 3);
    tools->EnableDocking(CBRS_ALIGN_ANY);
    first->DockControlBar(tools, AFX_IDW_DOCKBAR_LEFT);
    // A and B share the top row, C floats.
    auto* top = static_cast<SECDockBar*>(first->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    // The order of the bars is set by hand: null entries separate the rows, so null, A, B, null,
    // C, null means one row with A and B and another with C. C is still docked here and must be
    // listed until FloatControlBar takes it out.
    top->m_arrBars.RemoveAll();
    for (void* e : {(void*)nullptr, (void*)a, (void*)b, (void*)nullptr, (void*)c, (void*)nullptr})
      top->m_arrBars.Add(e);
    a->m_fRowShare = 0.25f;
    b->m_fRowShare = 0.75f;
    first->FloatControlBar(c, CPoint(400, 300));
    first->RecalcLayout();
    platform::headless::PumpUntilIdle();
    // Place and size are measured once the pending messages have run, because these settled values
    // are what the second frame must reproduce.
    const CPoint floatPlace = FloatingPlace(c);
    const CSize toolsSize = WindowRect(tools).Size();
    if (form == Form::Profile) {
      ASSERT_TRUE(platform::headless::SnapshotScreen(SnapshotPath("frames-layout-before-save.png")));
    }

    SECDockState saved(&manager);
    ASSERT_TRUE(saved.GetState(first));
    // A second state object receives the layout, so the values compared later have passed through
    // the stored form and were not simply left in memory.
    SECDockState loaded(&manager);
    StoreAndLoad(form, saved, loaded, profile);
    EXPECT_EQ(loaded.GetVersion(), 2u);
    if (form == Form::Profile) {
      // The tool bar's section: its title, and five bytes for each of its buttons without data.
      int found = 0;
      // The position of the tool bar's record among the sections is not fixed, so the loop looks
      // for its title and then checks that exactly one section has it.
      for (int i = 0; i < 8; ++i) {
        if (app.GetProfileString(Section(i), "Title") != "Tools") continue;
        LPBYTE data = nullptr;
        UINT bytes = 0;
        ASSERT_TRUE(app.GetProfileBinary(Section(i), "Buttons", &data, &bytes));
        // GetProfileBinary allocates the buffer and the caller owns it.
        delete[] data;
        // Each button takes four bytes for its id and one that says it has no data, so three
        // buttons make 3 × 5 = 15. The separator counts like a button.
        EXPECT_EQ(bytes, 15u);
        ++found;
      }
      EXPECT_EQ(found, 1);
    }
    first->DestroyWindow();
    platform::headless::PumpUntilIdle();

    // The fresh frame has the same bars, docked where code puts them.
    SECFrameWnd* second = MakeFrame();
    SECControlBar* a2 = AddBar(second, 1101, "A");
    SECControlBar* b2 = AddBar(second, 1102, "B");
    SECControlBar* c2 = AddBar(second, 1103, "C");
    SECCustomToolBar* tools2 = new SECCustomToolBar;
    tools2->m_bAutoDelete = TRUE;
    tools2->SetManager(&manager);
    // This bar is titled "X", gets no buttons and is not docked. The title "Tools", the three
    // buttons and the place on the left that are checked below can therefore come only from the
    // loaded state.
    ASSERT_TRUE(tools2->CreateEx(0, second, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 1104, "X"));
    tools2->EnableDocking(CBRS_ALIGN_ANY);
    ASSERT_TRUE(loaded.SetState(second));
    const int formIndex = (int)form;
    platform::headless::PumpUntilIdle();
    if (form == Form::Profile) {
      ASSERT_TRUE(platform::headless::SnapshotScreen(SnapshotPath("frames-layout-after-load.png")));
    }
    EXPECT_EQ(WindowRect(tools2).Size(), toolsSize) << formIndex;

    EXPECT_EQ(a2->m_pDockBar, second->GetControlBar(AFX_IDW_DOCKBAR_TOP)) << formIndex;
    EXPECT_EQ(b2->m_pDockBar, a2->m_pDockBar) << formIndex;
    CRect ra, rb;
    a2->GetWindowRect(&ra);
    b2->GetWindowRect(&rb);
    EXPECT_EQ(ra.top, rb.top) << "one row " << formIndex;
    EXPECT_FLOAT_EQ(a2->m_fRowShare, 0.25f) << formIndex;
    EXPECT_FLOAT_EQ(b2->m_fRowShare, 0.75f) << formIndex;
    ASSERT_TRUE(c2->IsFloating()) << formIndex;
    EXPECT_EQ(FloatingPlace(c2), floatPlace) << formIndex;
    EXPECT_EQ(tools2->m_pDockBar, second->GetControlBar(AFX_IDW_DOCKBAR_LEFT)) << formIndex;
    // An assertion that stops the test, because GetBtn(2) on the next line needs a third button.
    ASSERT_EQ(tools2->GetBtnCount(), 3) << formIndex;
    EXPECT_EQ(tools2->GetBtn(2)->m_nID, 41001u) << formIndex;
    CString title;
    tools2->GetWindowText(title);
    EXPECT_EQ(title, CString("Tools")) << formIndex;
    second->DestroyWindow();
    platform::headless::PumpUntilIdle();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, DockStateRoundTrip, ::testing::Values(Form::Profile, Form::Archive, Form::Tree));

TEST_F(DockStateTest, ABarIsMadeFromItsClassNameAndARecordWithoutABarDisappears) {
  UseIniProfile();
  SECFrameWnd* first = MakeFrame();
  AddBar<LayoutTestBar>(first, 1201, "Made by name");
  AddBar(first, 1202, "Kept");
  SECDockState saved(&manager);
  ASSERT_TRUE(saved.GetState(first));
  // A record that no bar, no class and no manager answers, before the others.
  auto* lost = new SECControlBarInfo(&manager);
  lost->m_nBarID = 1299;
  lost->m_strClassName = "NoSuchBarClass";
  // The record goes in front so that the two bar records come after it. If a failed lookup ended
  // the loading or shifted the index, they would not be applied.
  saved.m_arrBarInfo.InsertAt(0, lost);
  saved.SaveState(profile);

  SECFrameWnd* second = MakeFrame();
  SECControlBar* kept = AddBar(second, 1202, "Kept");
  // A bar alone in its row is saved with a share of 1.0. Starting from 0.5 makes it visible below
  // whether the record was applied.
  kept->m_fRowShare = 0.5f;
  second->LoadBarState(profile);
  platform::headless::PumpUntilIdle();
  auto* made = dynamic_cast<LayoutTestBar*>(second->GetControlBar(1201));
  ASSERT_NE(made, nullptr);
  // A bar made while loading goes on the frame's list of dynamic bars, which tells it apart from a
  // bar that the program created.
  EXPECT_TRUE(second->m_listDynamicBars.Find(made));
  CString text;
  made->GetWindowText(text);
  EXPECT_EQ(text, CString("Made by name"));
  EXPECT_EQ(made->m_dwDockStyle, (DWORD)CBRS_ALIGN_ANY);
  EXPECT_EQ(second->GetControlBar(1299), nullptr);
  EXPECT_FLOAT_EQ(kept->m_fRowShare, 1.0f) << "the records after the lost one still apply";
  EXPECT_EQ(app.m_pMainWnd, second) << "the loading frame became the main window";

  SECDockState resolved(&manager);
  resolved.LoadState(profile);
  // Loading alone keeps the record that finds no bar; ResolveBars removes it. Bar 1201 exists in
  // the second frame by now, so the count falls by exactly one.
  const INT_PTR before = resolved.GetBarInfoCount();
  resolved.ResolveBars(second, FALSE);
  EXPECT_EQ(resolved.GetBarInfoCount(), before - 1);
}

TEST_F(DockStateTest, PositionsSavedOnAScreenHalfAsWideKeepTheProfilesXAndScaleTheRest) {
  UseIniProfile();
  // A floating frame's dock bar saved at (500, 200) on a 512 x 384 screen, read on a 1024 x 768 one: the profile
  // gives back the stored x as it stands, the other forms scale both coordinates.
  for (Form form : {Form::Profile, Form::Archive, Form::Tree}) {
    // The source state must be constructed on the small screen: it is stored only after the switch
    // to the large one, yet the stored layout carries the small screen's size.
    platform::UseHeadlessBackend(512, 384);
    SECDockState from;
    auto* record = new SECControlBarInfo;
    record->m_nBarID = AFX_IDW_DOCKBAR_FLOAT;
    record->m_bDockBar = record->m_bFloating = TRUE;
    record->m_pointPos = CPoint(500, 200);
    // The bar list of a dock bar holds ids cast to pointers, with a null entry at the start of a
    // row.
    record->m_arrBarID.Add(nullptr);
    record->m_arrBarID.Add((void*)(UINT_PTR)1101);
    from.m_arrBarInfo.Add(record);
    platform::UseHeadlessBackend(1024, 768);
    SECDockState to;
    StoreAndLoad(form, from, to, profile);
    ASSERT_EQ(to.GetBarInfoCount(), 1);
    // Both screen sides double, so scaling gives 500 × 1024 / 512 = 1000 and 200 × 768 / 384 =
    // 400. The profile form gives back 500 for x and scales only y, to 400.
    EXPECT_EQ(to.GetBarInfo(0)->m_pointPos, form == Form::Profile ? CPoint(500, 400) : CPoint(1000, 400))
        << (int)form;
  }
}

TEST_F(DockStateTest, AFramesDockStateOperationsTakeTheToolkitsStateWhole) {
  // Both toolkit frames: the state collected through the frame and applied through another gives back each bar's
  // vertical size and its share of the row.
  auto addBar = [&](CFrameWnd* frame, UINT id) {
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    bar->m_pManager = &manager;
    EXPECT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, CBRS_EX_GRIPPER, id));
    bar->m_szMRUHorzDock = CSize(200, 30);
    bar->m_szMRUVertDock = CSize(120, 200);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    // The helper gets a plain CFrameWnd, so it goes to the real class before docking; that way the
    // toolkit frame's own DockControlBar is called. GetDockState and SetDockState are called the
    // same way below.
    if (auto* m = dynamic_cast<SECMDIFrameWnd*>(frame))
      m->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
    else
      static_cast<SECFrameWnd*>(frame)->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return bar;
  };
  for (bool mdiFrames : {false, true}) {
    CFrameWnd* first = mdiFrames ? (CFrameWnd*)MakeFrame<SECMDIFrameWnd>() : MakeFrame();
    SECControlBar* a = addBar(first, 1501);
    SECControlBar* b = addBar(first, 1502);
    // A and B share the left row, a quarter and three quarters.
    auto* left = static_cast<SECDockBar*>(first->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    left->m_arrBars.RemoveAll();
    for (void* e : {(void*)nullptr, (void*)a, (void*)b, (void*)nullptr}) left->m_arrBars.Add(e);
    // The width is changed from the 120 that addBar sets. The second frame's bar is checked to
    // still have 120 before the state is applied, so a later 140 must come from the state.
    a->m_szMRUVertDock.cx = 140;
    a->m_fRowShare = 0.25f;
    b->m_fRowShare = 0.75f;
    first->RecalcLayout();
    platform::headless::PumpUntilIdle();
    SECDockState state(&manager);
    if (mdiFrames)
      static_cast<SECMDIFrameWnd*>(first)->GetDockState(state);
    else
      static_cast<SECFrameWnd*>(first)->GetDockState(state);
    ASSERT_GE(state.GetBarInfoCount(), 2) << mdiFrames;

    CFrameWnd* second = mdiFrames ? (CFrameWnd*)MakeFrame<SECMDIFrameWnd>() : MakeFrame();
    SECControlBar* a2 = addBar(second, 1501);
    SECControlBar* b2 = addBar(second, 1502);
    ASSERT_EQ(a2->m_szMRUVertDock.cx, 120);
    if (mdiFrames)
      static_cast<SECMDIFrameWnd*>(second)->SetDockState(state);
    else
      static_cast<SECFrameWnd*>(second)->SetDockState(state);
    platform::headless::PumpUntilIdle();
    // Across the left edge the bar keeps the saved width; along it the dock bar gives it its share of the row.
    EXPECT_EQ(a2->m_szMRUVertDock.cx, 140) << mdiFrames;
    EXPECT_FLOAT_EQ(a2->m_fRowShare, 0.25f) << mdiFrames;
    EXPECT_FLOAT_EQ(b2->m_fRowShare, 0.75f) << mdiFrames;
    // On the left edge the bars of one row lie one above the other, so sharing a row shows as an
    // equal left side.
    EXPECT_EQ(WindowRect(a2).left, WindowRect(b2).left) << "one row " << mdiFrames;
  }
}

TEST_F(DockStateTest, ABarRecordWritesToATreeOnlyThroughAFactory) {
  SECPTNFactory factory;
  SECPersistentTreeNode* root = factory.Create("Root", nullptr);
  SECControlBarInfo info;
  info.m_nBarID = 1101;
  // A refused call must also leave the tree as it was, which the search for "Bar-0" confirms. The
  // name is "Bar-" followed by the index passed in.
  EXPECT_FALSE(info.SaveToTree(nullptr, root, 0)) << "no factory to keep the node";
  EXPECT_EQ(root->FindChild("Bar-0"), nullptr);
  ASSERT_TRUE(info.SaveToTree(&factory, root, 0));
  SECPersistentTreeNode* node = root->FindChild("Bar-0");
  ASSERT_NE(node, nullptr);
  int id = 0;
  // Both the variable and the default are 0, so 1101 can only have come from the node.
  node->GetValue("BarID", id, 0);
  EXPECT_EQ(id, 1101);
}

TEST_F(DockStateTest, BarsInAutoHideModeComeBackCollapsedOrPinnedOnTheirEdges) {
  UseIniProfile();
  auto makeBars = [&](SECFrameWnd* frame) {
    SECControlBar* collapsed = AddBar(frame, 1601, "Collapsed");
    SECControlBar* pinned = AddBar(frame, 1602, "Pinned");
    // AddBar docks at the top, so the bars are moved to opposite edges here. Each then has its own
    // side for auto-hide mode, and the two sides can be checked apart.
    frame->DockControlBar(collapsed, AFX_IDW_DOCKBAR_LEFT);
    frame->DockControlBar(pinned, AFX_IDW_DOCKBAR_RIGHT);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return std::make_pair(collapsed, pinned);
  };
  SECFrameWnd* first = MakeFrame();
  auto [collapsed, pinned] = makeBars(first);
  ASSERT_TRUE(collapsed->SetAutoHide(TRUE));
  // SetAutoHide alone leaves a bar pinned, in place and visible. Toggling the pin is what
  // collapses it to a tab, so the first bar is saved collapsed and the second one pinned.
  collapsed->TogglePinned();  // the pin button's action
  ASSERT_TRUE(pinned->SetAutoHide(TRUE));
  platform::headless::PumpUntilIdle();
  ASSERT_NE(SECAutoHideBar::OfSide(first, CBRS_ALIGN_LEFT)->FindTab(1601), nullptr);
  first->SaveBarState(profile);

  SECFrameWnd* second = MakeFrame();
  // These bars are docked on the same edges but are not in auto-hide mode, so the mode, the pin
  // state and the tab checked below come from loading.
  auto [collapsed2, pinned2] = makeBars(second);
  second->LoadBarState(profile);
  platform::headless::PumpUntilIdle();
  SECAutoHideBar* left = SECAutoHideBar::OfSide(second, CBRS_ALIGN_LEFT);
  ASSERT_NE(left->FindTab(1601), nullptr) << "collapsed to the left edge again";
  EXPECT_TRUE(left->IsWindowVisible());
  EXPECT_TRUE(collapsed2->m_bAutoHide);
  EXPECT_FALSE(collapsed2->m_bPinned);
  EXPECT_FALSE(collapsed2->IsVisible());
  EXPECT_TRUE(pinned2->m_bAutoHide && pinned2->m_bPinned);
  EXPECT_EQ(pinned2->m_dwAutoHideSide, (DWORD)CBRS_ALIGN_RIGHT);
  EXPECT_EQ(pinned2->m_pDockBar, second->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
  // A pinned bar stays in its dock bar and has no tab, so the right edge is empty even though the
  // bar is in auto-hide mode.
  EXPECT_EQ(SECAutoHideBar::OfSide(second, CBRS_ALIGN_RIGHT)->GetTabCount(), 0);
  // The restored tab slides its bar out like the first frame's.
  second->SetActiveWindow();
  CRect tab;
  left->FindTab(1601)->GetWindowRect(&tab);
  platform::headless::MoveMouse(tab.CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(collapsed2->IsVisible() && collapsed2->GetParentFrame()->IsWindowVisible());
  // The frame begins at (20, 20), so (5, 5) lies outside it and the pointer leaves both the tab
  // and the bar.
  platform::headless::MoveMouse(CPoint(5, 5));
  // The bar need not be hidden as soon as the messages run out, so the test pumps until it is, up
  // to a limit, instead of pumping once.
  EXPECT_TRUE(platform::headless::PumpUntil([bar = collapsed2] { return !bar->IsVisible(); }, 5000));
}

TEST_F(DockStateTest, AManagersOwnBarIsMadeAgainWithItsButtons) {
  UseIniProfile();
  SECFrameWnd* first = MakeFrame();
  SECCustomToolBar* made = manager.CreateNewBar(first);
  ASSERT_NE(made, nullptr);
  const UINT ids[] = {41000, 0, 41002};
  made->SetButtons(ids, 3);
  first->DockControlBar(made, AFX_IDW_DOCKBAR_TOP);
  first->RecalcLayout();
  first->SaveBarState(profile);
  first->DestroyWindow();
  platform::headless::PumpUntilIdle();

  SECFrameWnd* second = MakeFrame();
  // No bar is added to this frame first, so the tool bar found below must have been made by
  // loading. Its id is the first one the manager gives out, and its title is the one the manager
  // chose when it created the bar.
  second->LoadBarState(profile);
  platform::headless::PumpUntilIdle();
  auto* again = dynamic_cast<SECCustomToolBar*>(second->GetControlBar(SEC_IDW_FIRST_MANAGED_BAR));
  ASSERT_NE(again, nullptr);
  CString title;
  again->GetWindowText(title);
  EXPECT_EQ(title, CString("ToolBar1"));
  ASSERT_EQ(again->GetBtnCount(), 3);
  EXPECT_TRUE(again->GetBtn(1)->m_nStyle & TBBS_SEPARATOR);
  EXPECT_EQ(again->GetBtn(2)->m_nID, 41002u);
  EXPECT_EQ(again->m_pDockBar, second->GetControlBar(AFX_IDW_DOCKBAR_TOP));
}

TEST_F(DockStateTest, ADialogBarIsMadeFromItsTemplateAndAFloatingFrameBarIsNotSaved) {
  UseIniProfile();
  SECFrameWnd* first = MakeFrame();
  auto* dialogBar = new SECDialogBar;
  dialogBar->m_bAutoDelete = TRUE;
  // The template number and the bar's id are different things: 20950 is recorded as the resource
  // id so that the dialog can be built again, while 1301 is how the frame finds the bar.
  ASSERT_TRUE(dialogBar->Create(first, MAKEINTRESOURCE(20950), WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1301));
  dialogBar->EnableDocking(CBRS_ALIGN_ANY);
  first->DockControlBar(dialogBar, AFX_IDW_DOCKBAR_TOP);
  SECFrameBar* frameBar = AddBar<SECFrameBar>(first, 1302, "Frame bar");
  first->FloatControlBar(frameBar, CPoint(500, 400));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(frameBar->IsFloating());

  SECDockState saved(&manager);
  ASSERT_TRUE(saved.GetState(first));
  // Leaving out only the frame bar's record would not be enough: a record for its floating dock
  // bar would bring back a floating frame without its bar. Both must be missing.
  for (INT_PTR i = 0; i < saved.GetBarInfoCount(); ++i) {
    EXPECT_NE(saved.GetBarInfo(i)->m_nBarID, 1302u) << "the floating frame bar";
    EXPECT_FALSE(saved.GetBarInfo(i)->m_bFloating) << "nor its floating dock bar";
    if (saved.GetBarInfo(i)->m_nBarID == 1301) { EXPECT_EQ(saved.GetBarInfo(i)->m_nResourceID, 20950u); }
  }
  saved.SaveState(profile);

  SECFrameWnd* second = MakeFrame();
  second->LoadBarState(profile);
  platform::headless::PumpUntilIdle();
  auto* made = dynamic_cast<SECDialogBar*>(second->GetControlBar(1301));
  ASSERT_NE(made, nullptr);
  // Finding the control shows that the window was built from the template and not just created as
  // an empty bar with the right id.
  EXPECT_TRUE(::IsWindow(::GetDlgItem(made->m_hWnd, 41120))) << "the template's button";
  EXPECT_EQ(made->m_pDockBar, second->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(second->m_listDynamicBars.Find(made));
}

TEST_F(DockStateTest, ABarInsideAnMDIChildComesBackInOneWithItsPlacement) {
  UseIniProfile();
  auto makeMdi = [&] {
    auto* mdi = new SECMDIFrameWnd;
    EXPECT_TRUE(mdi->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    mdi->EnableDocking(CBRS_ALIGN_ANY);
    mdi->SetControlBarManager(&manager);
    // Tells the frame which class to create when a bar floats inside it. It has to be set before
    // FloatControlBarInMDIChild, and before LoadBarState in the second frame.
    mdi->m_pFloatingMDIChildClass = RUNTIME_CLASS(LayoutSheetFrame);
    frames.push_back(mdi->m_hWnd);
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    EXPECT_TRUE(bar->Create(mdi, "Sheet bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 1401));
    bar->m_szMRUHorzDock = CSize(200, 30);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    mdi->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    mdi->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return std::make_pair(mdi, bar);
  };
  auto [first, bar] = makeMdi();
  first->FloatControlBarInMDIChild(bar, CPoint(200, 200));
  platform::headless::PumpUntilIdle();
  auto* child = dynamic_cast<LayoutSheetFrame*>(bar->GetParentFrame());
  ASSERT_NE(child, nullptr);
  WINDOWPLACEMENT wp{};
  // GetWindowPlacement expects the length to be filled in by the caller, so it is set before each
  // structure's first use.
  wp.length = sizeof wp;
  ::GetWindowPlacement(child->m_hWnd, &wp);
  wp.rcNormalPosition = CRect(30, 40, 330, 240);
  ::SetWindowPlacement(child->m_hWnd, &wp);
  // The child fits itself to its bar; what it has now is what is saved.
  WINDOWPLACEMENT saved{};
  saved.length = sizeof saved;
  ::GetWindowPlacement(child->m_hWnd, &saved);
  // Only the corner is compared with the requested rectangle, because the child may change its
  // size to fit the bar. The full rectangle read back here is what the second frame has to match.
  ASSERT_EQ(CRect(saved.rcNormalPosition).TopLeft(), CPoint(30, 40));
  first->SaveBarState(profile);

  auto [second, bar2] = makeMdi();
  second->LoadBarState(profile);
  auto* child2 = dynamic_cast<LayoutSheetFrame*>(bar2->GetParentFrame());
  ASSERT_NE(child2, nullptr) << "the bar lives in an MDI child again";
  // The first frame is still open, so this makes sure that the bar has a child of its own and was
  // not put into the existing one.
  EXPECT_NE(child2, child);
  WINDOWPLACEMENT back{};
  back.length = sizeof back;
  ::GetWindowPlacement(child2->m_hWnd, &back);
  EXPECT_EQ(CRect(back.rcNormalPosition), CRect(saved.rcNormalPosition));
  EXPECT_EQ(back.showCmd, saved.showCmd);
  // The placement is compared again once the pending messages have run, because a later layout
  // could still resize the child.
  platform::headless::PumpUntilIdle();
  ::GetWindowPlacement(child2->m_hWnd, &back);
  EXPECT_EQ(CRect(back.rcNormalPosition), CRect(saved.rcNormalPosition));
}

// ---- the archive's bytes --------------------------------------------------------------------------------------------

class Bytes {
public:
  // Writes the lowest byte first, so 0x2204 becomes 04 22 00 00. Each method returns the object so
  // that a record can be written as one chain.
  Bytes& Dword(DWORD v) {
    for (int i = 0; i < 4; ++i) b.push_back((BYTE)(v >> (8 * i)));
    return *this;
  }
  Bytes& Word(WORD v) {
    b.push_back((BYTE)v);
    b.push_back((BYTE)(v >> 8));
    return *this;
  }
  Bytes& Byte(BYTE v) {
    b.push_back(v);
    return *this;
  }
  Bytes& Text(const char* s) {
    // One length byte stands before the characters and no terminator follows: "250000" is 06 and
    // six characters. This matches the archive's form for strings shorter than 255 characters, so
    // keep the texts below that.
    b.push_back((BYTE)std::strlen(s));
    for (; *s; ++s) b.push_back((BYTE)*s);
    return *this;
  }
  std::vector<BYTE> b;
};

TEST(DockStateArchive, TheBytesOfATwoBarLayoutMatchTheFixtureAndADamagedOneIsRefused) {
  platform::UseHeadlessBackend(1024, 768);
  SECToolBarManager manager;
  SECDockState state(&manager);
  auto* bar = new SECControlBarInfo(&manager);
  bar->m_nBarID = 1101;
  bar->m_pointPos = CPoint(2, 3);
  bar->m_bDocking = TRUE;
  bar->m_uMRUDockID = AFX_IDW_DOCKBAR_TOP;
  bar->m_rectMRUDockPos = CRect(1, 2, 3, 4);
  bar->m_dwMRUFloatStyle = 0x2000;
  bar->m_ptMRUFloatPos = CPoint(5, 6);
  bar->m_dwStyle = 0x2204;
  bar->m_dwExStyle = 0x200;
  bar->m_fPctWidth = 0.25f;
  bar->m_szMRUFloat = CSize(150, 60);
  bar->m_szMRUHorzDock = CSize(200, 30);
  bar->m_szMRUVertDock = CSize(120, 200);
  bar->m_dwDockStyle = 0xF000;
  state.m_arrBarInfo.Add(bar);
  auto* tools = new SECControlBarInfo(&manager);
  tools->m_nBarID = 59424;
  tools->m_bVisible = FALSE;
  tools->m_nTypeID = SECToolBarManager::kToolBarTypeID;
  auto* ex = new SECCustomToolBarInfoEx;
  ex->m_strTitle = "T";
  ex->m_btnInfo.Add(new SECBtnInfo(41000, nullptr, 0));
  // The record owns its extension from here on, through the smart pointer.
  tools->m_pBarInfoEx.reset(ex);
  tools->m_arrBarID.Add((void*)(UINT_PTR)7);
  state.m_arrBarInfo.Add(tools);

  Bytes expected;
  // The header is the version, the screen's width and height, and a 16-bit count of records, 14
  // bytes in all.
  expected.Dword(2).Dword(1024).Dword(768).Word(2);
  // The docked bar: id, visible, floating, horizontal, position, MRU width, docking and its MRU values.
  expected.Dword(1101).Dword(1).Dword(0).Dword(1).Dword(2).Dword(3).Dword(32767).Dword(1);
  // These eight numbers, the dock id, four edges, the floating style and two coordinates, are
  // present only because the docking flag before them is 1.
  expected.Dword(AFX_IDW_DOCKBAR_TOP).Dword(1).Dword(2).Dword(3).Dword(4).Dword(0x2000).Dword(5).Dword(6);
  // From here the order is that of kToolkitValues, from the style to the type id. The share is
  // text here too, and the class name, window name and resource id are not in the archive.
  expected.Dword(0x2204).Dword(0x200).Dword(0).Dword(0).Text("250000");
  expected.Dword(150).Dword(60).Dword(200).Dword(30).Dword(120).Dword(200).Dword(0).Dword(0xF000).Dword(0);
  // The count of bar ids closes the record, and it is written even when the list is empty.
  expected.Dword(0);
  // The tool bar: hidden, not docking, its type id, the extension (title, one button), one bar id.
  expected.Dword(59424).Dword(0).Dword(0).Dword(1).Dword((DWORD)-1).Dword((DWORD)-1).Dword(32767).Dword(0);
  // With docking off, the eight numbers of the docked place are left out, and the four zeros are
  // already the style, the extended style and the next two flags. An unset share is the text "0".
  expected.Dword(0).Dword(0).Dword(0).Dword(0).Text("0");
  // Six sizes, the docking state and the docking style are all zero; the final 1 is the tool bar
  // type id, which announces the extension that follows.
  expected.Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Dword(0).Dword(1);
  // The title, the number of buttons, the button's id, and a zero byte for a button without data.
  expected.Text("T").Dword(1).Dword(41000).Byte(0);
  expected.Dword(1).Dword(7);

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    state.Serialize(ar);
  }
  const UINT length = (UINT)file.GetLength();
  std::vector<BYTE> bytes(length);
  file.SeekToBegin();
  file.Read(bytes.data(), length);
  EXPECT_EQ(bytes, expected.b);

  // Read back: the same bytes again, version 2.
  {
    SECDockState back(&manager);
    // The version is set to a wrong value first, so that the 2 checked below must have been read
    // from the archive.
    back.m_dwVersion = 1;
    // The file reads straight from the vector's memory and does not own it, so the vector must
    // outlive the file.
    CMemFile in(bytes.data(), length);
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
    EXPECT_EQ(back.GetVersion(), 2u);
    ASSERT_EQ(back.GetBarInfoCount(), 2);
    EXPECT_FLOAT_EQ(back.GetBarInfo(0)->m_fPctWidth, 0.25f);
    ASSERT_NE(dynamic_cast<SECCustomToolBarInfoEx*>(back.GetBarInfo(1)->m_pBarInfoEx.get()), nullptr);
    CMemFile again;
    {
      CArchive out(&again, CArchive::store);
      back.Serialize(out);
    }
    EXPECT_EQ(again.GetLength(), length);
  }

  // Every shorter archive raises the archive exception; nothing is read or kept beyond the data.
  for (UINT cut = 0; cut < length; ++cut) {
    // Each length from 0 to one byte short is tried with a fresh state, so the cut falls inside
    // each field of the header and of both records once.
    SECDockState back(&manager);
    CMemFile in(bytes.data(), cut);
    CArchive ar(&in, CArchive::load);
    bool thrown = false;
    try {
      back.Serialize(ar);
    } catch (CArchiveException* e) {
      thrown = true;
      // Exceptions of this kind are thrown as pointers, and whoever catches one must release it
      // with Delete.
      e->Delete();
    }
    EXPECT_TRUE(thrown) << cut;
  }
  // Coordinates far off any screen are held within its reach before they are scaled.
  {
    std::vector<BYTE> distant = bytes;
    // The offset comes to 30, the first byte of the x coordinate. Numbers are stored lowest byte
    // first, so setting byte 33 turns 2 into 0x7F000002, which is then held to 32767. Both screens
    // are the same size, so scaling changes nothing.
    const size_t x = 4 + 8 + 2 + 16;  // version, screen, count, then id, visible, floating, horizontal
    distant[x + 3] = 0x7F;
    CMemFile in(distant.data(), (UINT)distant.size());
    CArchive ar(&in, CArchive::load);
    SECDockState back(&manager);
    back.Serialize(ar);
    EXPECT_EQ(back.GetBarInfo(0)->m_pointPos.x, 32767);
  }
  // A count of bar ids far beyond the data is refused at once.
  std::vector<BYTE> huge = bytes;
  // The archive ends with the count of bar ids and the single id 7, four bytes each, so the count
  // begins eight bytes before the end. Setting its highest byte turns 1 into 0x7F000001.
  const size_t lastCount = huge.size() - 8;
  huge[lastCount + 3] = 0x7F;
  SECDockState back(&manager);
  CMemFile in(huge.data(), (UINT)huge.size());
  CArchive ar(&in, CArchive::load);
  bool thrown = false;
  try {
    back.Serialize(ar);
  } catch (CArchiveException* e) {
    thrown = true;
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}

}  // namespace
