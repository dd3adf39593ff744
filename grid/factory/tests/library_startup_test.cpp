/*
 * Checks the one-time setup of the grid library and the helpers around its state, all on the
 * headless backend. The first test runs GxStartupGridLibrary twice and follows the shared state
 * from GXGetLibraryState through the repeat, with counting destructors showing what was deleted.
 * The tests of the grids map, the scroll bar parents and the locale separators build a
 * GX_LIBRARY_STATE of their own, so what they change stays out of the shared one. The colour test
 * does work on a shared cache and puts the system colours back before it ends.
 */
#include "grid/factory/library_startup.h"

#include <gtest/gtest.h>

#include "grid/engine/control_factory.h"
#include "grid/factory/control_factory.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/backend/headless.h"
#include "platform/clipboard/clipboard.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/core/wnd.h"
#include "platform/locale/locale_info.h"
#include "platform/resources/resource.h"

namespace {

// The fixture does not reset this, so the expected 1 is the total since the program started.
int g_factoriesDeleted = 0;

class CountingFactory : public CGXControlFactory {
public:
  ~CountingFactory() override { g_factoriesDeleted++; }
};

// The destructor is virtual in CObject, so a delete through a base pointer is counted too.
class Owned : public CObject {
public:
  static int deleted;
  ~Owned() override { deleted++; }
};
int Owned::deleted = 0;

// The answer is presence, 1 or 0, not the number of registrations.
int CountClasses(const char* name) {
  WNDCLASS wc{};
  return GetClassInfo(AfxGetInstanceHandle(), name, &wc) ? 1 : 0;
}

class LibraryStartup : public ::testing::Test {
protected:
  void SetUp() override { platform::UseHeadlessBackend(); }
};

TEST_F(LibraryStartup, RegistersClassesFormatAndTextsAndReplacesTheFactoryOnARepeat) {
  // The instance handle ends the name as eight digits with leading zeros: 0x400000 gives 00400000.
  EXPECT_EQ(GxClipboardFormatName((HINSTANCE)0x400000), "Grid Styles 00400000");

  // The factory has to come from the heap, because the second startup below deletes it.
  GxStartupGridLibrary(2048, new CountingFactory);
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  EXPECT_EQ(state->m_bInitDone, 1u);
  for (const char* cls : {"GXWND", "GXNDBLCLKSWND", "GxMdiFrame"}) EXPECT_EQ(CountClasses(cls), 1) << cls;
  WNDCLASS wc{};
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "GXWND", &wc));
  EXPECT_EQ(wc.style, 0x400Bu);
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "GXNDBLCLKSWND", &wc));
  EXPECT_EQ(wc.style, 0x4003u);
  ASSERT_TRUE(GetClassInfo(AfxGetInstanceHandle(), "GxMdiFrame", &wc));
  EXPECT_EQ(wc.style, 0x4008u);
  EXPECT_FALSE(state->m_sPopupClassName.IsEmpty());

  char name[64] = {};
  // The call returns the number of characters copied and 0 on failure, so a positive result also
  // proves that the format is registered.
  ASSERT_GT(GetClipboardFormatName(state->m_uiClipboardFormat, name, sizeof name), 0);
  EXPECT_EQ(CString(name), GxClipboardFormatName(AfxGetInstanceHandle()));

  // The platform reports a modern NT system: no Win32s or old-shell branches.
  EXPECT_EQ(state->m_dwWindowsVersion, (6u << 8) + 1u);
  EXPECT_FALSE(state->m_bNotNT);
  EXPECT_TRUE(state->m_bNewShell);
  EXPECT_FALSE(state->m_bOldShell);
  EXPECT_FALSE(state->m_bWin32s);
  EXPECT_EQ(state->m_astrResourceTexts[0], "Redoing %1...");   // 20139
  EXPECT_EQ(state->m_astrResourceTexts[29], "Move Cells");     // 20179
  EXPECT_EQ(GXGetLongOperationState()->m_strIdleStatusText, "Ready");
  EXPECT_NE(state->m_pDataCopyMoveCellsImp, nullptr);

  // A repeat deletes the old factory and the owned pointers, keeps the format and registers nothing twice.
  const UINT format = state->m_uiClipboardFormat;
  auto* owned = new Owned;
  state->m_apOwnedPtrs[1] = owned;
  // This one stays with the library state after the test; deleting it here would leave
  // m_pControlFactory pointing at freed memory.
  auto* second = new CountingFactory;
  GxStartupGridLibrary(2048, second);
  EXPECT_EQ(g_factoriesDeleted, 1);
  EXPECT_EQ(Owned::deleted, 1);
  // The slot has to be emptied as well as deleted, or a further startup would delete the same
  // object again.
  EXPECT_EQ(state->m_apOwnedPtrs[1], nullptr);
  EXPECT_EQ(state->m_pControlFactory, second);
  EXPECT_EQ(state->m_uiClipboardFormat, format);
  EXPECT_EQ(CountClasses("GXWND"), 1);
}

TEST_F(LibraryStartup, SysColorLookupIsCachedBelow24AndLiveFrom24) {
  *GXGetSysColorCache() = GX_SYSCOLOR_CACHE();
  // The two sides of the limit: 5 is a cached index, 24 the first one past the cache.
  const int idx[] = {5, 24};
  COLORREF before[] = {GetSysColor(5), GetSysColor(24)};
  // Before any refresh every lookup is live.
  COLORREF changed[] = {RGB(1, 2, 3), RGB(4, 5, 6)};
  SetSysColors(2, idx, changed);
  EXPECT_EQ(LookupSysColor(5), RGB(1, 2, 3));
  GXGetSysColorCache()->Refresh();
  EXPECT_EQ(GXGetSysColorCache()->m_nCount, 24);
  EXPECT_EQ(GXGetSysColorCache()->m_nBorderX, 2);
  EXPECT_NE(GXGetSysColorCache()->m_hcurArrow, nullptr);
  // The grid library carries both arrow bitmaps: the cache holds them in the system colours.
  EXPECT_NE(GXGetSysColorCache()->m_pComboArrow->GetSafeHandle(), nullptr);
  EXPECT_NE(GXGetSysColorCache()->m_pComboArrowGrey->GetSafeHandle(), nullptr);
  COLORREF again[] = {RGB(7, 8, 9), RGB(10, 11, 12)};
  SetSysColors(2, idx, again);
  EXPECT_EQ(LookupSysColor(5), RGB(1, 2, 3));   // cached
  // The last cached index, since 24 colours fill the places 0 to 23.
  EXPECT_EQ(LookupSysColor(23), GXGetSysColorCache()->m_colors[23]);
  EXPECT_EQ(LookupSysColor(24), RGB(10, 11, 12));  // live
  // The colours go back before the refresh; without that refresh the cache would keep RGB(1, 2, 3)
  // for index 5 and hand it to later lookups.
  SetSysColors(2, idx, before);
  GXGetSysColorCache()->Refresh();
}

TEST_F(LibraryStartup, GridsMapDropsAnObjectWithItsLastGrid) {
  GX_LIBRARY_STATE state;
  int param = 0, props = 0;
  // These addresses serve only as identities. No object lies behind them, so registering and
  // unregistering must work on the pointer values alone.
  auto* g1 = reinterpret_cast<CGXGridCore*>(0x10);
  auto* g2 = reinterpret_cast<CGXGridCore*>(0x20);
  state.RegisterGrid(g1, &param);
  state.RegisterGrid(g2, &param);
  state.RegisterGrid(g1, &props);
  state.RegisterGrid(g1, &param);  // listed once
  EXPECT_EQ(state.GetFirstGridOf(&param), g1);
  // Takes g1 out of both lists: param still has g2, while props has no grid left and loses its
  // entry.
  state.UnregisterGrid(g1);
  EXPECT_EQ(state.GetFirstGridOf(&param), g2);
  EXPECT_EQ(state.GetFirstGridOf(&props), nullptr);
  void* value = nullptr;
  // A null first grid could also come from an empty list left in the map; the failed lookup shows
  // that the key itself is gone.
  EXPECT_FALSE(state.m_mapGrids.Lookup(&props, value));
  state.UnregisterGrid(g2);
  EXPECT_EQ(state.m_mapGrids.GetCount(), 0);
}

// Needs a runtime class of its own, so that the searches can tell it from the plain CWnd windows
// above and below it.
class CHolderWnd : public CWnd {
  DECLARE_DYNCREATE(CHolderWnd)
};
IMPLEMENT_DYNCREATE(CHolderWnd, CWnd)

TEST_F(LibraryStartup, ParentLookupsByClassAndThroughAMinimisedAncestor) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200,
                           nullptr, nullptr));
  CHolderWnd holder;
  ASSERT_TRUE(holder.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, top, nullptr));
  CWnd view;
  ASSERT_TRUE(view.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, holder, nullptr));

  EXPECT_EQ(GxGetParentOfClass(&view, RUNTIME_CLASS(CHolderWnd), FALSE), &holder);
  // The search begins at the parent: the holder is itself of the wanted class and still finds
  // nothing.
  EXPECT_EQ(GxGetParentOfClass(&holder, RUNTIME_CLASS(CHolderWnd), TRUE), nullptr);

  GX_LIBRARY_STATE state;
  EXPECT_EQ(state.FindScrollBarParent(&view), nullptr);
  state.AddScrollBarParentClass(RUNTIME_CLASS(CHolderWnd));
  state.AddScrollBarParentClass(RUNTIME_CLASS(CHolderWnd));
  EXPECT_EQ(state.m_ScrollBarParentClasses.GetCount(), 1);
  EXPECT_EQ(state.FindScrollBarParent(&view), &holder);

  // The minimised window is the holder's parent, not the holder. With FALSE that is enough to hide
  // the holder from the search; with TRUE it is found as before.
  top.ShowWindow(SW_MINIMIZE);
  ASSERT_TRUE(top.IsIconic());
  EXPECT_EQ(GxGetParentOfClass(&view, RUNTIME_CLASS(CHolderWnd), FALSE), nullptr);
  EXPECT_EQ(GxGetParentOfClass(&view, RUNTIME_CLASS(CHolderWnd), TRUE), &holder);
  EXPECT_EQ(state.FindScrollBarParent(&view), &holder);  // any state
  // Destroying the top window takes its child windows, holder and view, with it.
  top.DestroyWindow();
}

TEST_F(LibraryStartup, NoActiveViewWithoutAMainFrame) {
  EXPECT_EQ(GetActiveViewOfMainFrame(), nullptr);
  CWnd plain;
  ASSERT_TRUE(plain.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  CWinApp app;
  app.m_pMainWnd = &plain;  // a main window that is no frame
  EXPECT_EQ(GetActiveViewOfMainFrame(), nullptr);
  // Cleared before the window goes, so that the application does not keep a pointer to a destroyed
  // window.
  app.m_pMainWnd = nullptr;
  plain.DestroyWindow();
}

TEST_F(LibraryStartup, FollowingTheLocaleReadsSeparatorsWithoutTouchingTheCLocale) {
  GX_LIBRARY_STATE state;
  // A marker that differs from the separators set below, so an unwanted refresh would show.
  state.m_cDecimalSeparator = '#';
  state.RefreshLocaleSeparators();  // follow locale off: nothing changes
  EXPECT_EQ(state.m_cDecimalSeparator, '#');
  // A null locale only asks for the current name. It is copied because a later setlocale call may
  // overwrite the returned string.
  const std::string cLocale = setlocale(LC_NUMERIC, nullptr);
  state.m_bFollowLocale = TRUE;
  platform::SetLocaleOverride(LOCALE_SDECIMAL, ",");
  platform::SetLocaleOverride(LOCALE_STHOUSAND, ".");
  state.RefreshLocaleSeparators();
  // The overrides can go before the checks, as the state already holds the characters it read.
  platform::ResetUserLocale();
  EXPECT_EQ(state.m_cDecimalSeparator, ',');
  EXPECT_EQ(state.m_cThousandSeparator, '.');
  EXPECT_EQ(std::string(setlocale(LC_NUMERIC, nullptr)), cLocale);
}

}  // namespace
