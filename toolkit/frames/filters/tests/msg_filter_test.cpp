// The filter tree: the walk over enabled children with answers combined and stopped at bit 8, the search and
// creation of filters at a depth, descriptor tables applied to enable and disable, and clones.
#include "toolkit/frames/filters/msg_filter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "filter_test_support.h"
#include "platform/backend/headless.h"

namespace {

std::vector<int>* g_calls = nullptr;

// A filter that answers fixed bits and notes that it was asked.
class AnswerFilter : public SECMsgFilter {
  DECLARE_DYNCREATE(AnswerFilter)
public:
  int answer = 0;
  int Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (g_calls) g_calls->push_back(m_nId);
    return answer | FilterChildren(message, wParam, lParam, pResult);
  }
};
IMPLEMENT_DYNCREATE(AnswerFilter, SECMsgFilter)

AnswerFilter* AddAnswer(SECMsgFilter& parent, int id, int answer) {
  auto* f = static_cast<AnswerFilter*>(parent.FindOrCreate(id, RUNTIME_CLASS(AnswerFilter), 0));
  f->answer = answer;
  return f;
}

class MsgFilterTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(800, 600);
    ASSERT_TRUE(wnd.CreateTop(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, CRect(10, 10, 410, 310)));
    g_calls = &calls;
  }
  void TearDown() override {
    g_calls = nullptr;
    if (::IsWindow(wnd.m_hWnd)) wnd.DestroyWindow();
  }
  FilterTestWnd wnd;
  std::vector<int> calls;
};

TEST_F(MsgFilterTest, WalkCombinesAnswersSkipsDisabledAndStopsAtBit8) {
  struct Case {
    std::vector<int> answers;  // one child each, ids 1, 2, 3 ...
    std::vector<bool> enabled;
    int expected;
    std::vector<int> asked;
  };
  const Case cases[] = {
      {{1, 2, 4}, {true, true, true}, 7, {1, 2, 3}},
      {{1, 8, 4}, {true, true, true}, 9, {1, 2}},      // the stop bit ends the walk
      {{0, 2, 8}, {true, false, true}, 8, {1, 3}},     // a disabled child is passed over
      {{15, 1, 1}, {true, true, true}, 15, {1}},
      {{0, 0, 0}, {true, true, true}, 0, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    wnd.root.RemoveAllChildren();
    calls.clear();
    for (size_t i = 0; i < c.answers.size(); ++i) AddAnswer(wnd.root, (int)i + 1, c.answers[i])->Enable(c.enabled[i]);
    LRESULT result = 0;
    EXPECT_EQ(wnd.root.FilterIfEnabled(WM_MOUSEMOVE, 0, 0, &result), c.expected);
    EXPECT_EQ(calls, c.asked);
  }
  // A disabled root asks nobody.
  wnd.root.Enable(FALSE);
  calls.clear();
  LRESULT result = 0;
  EXPECT_EQ(wnd.root.FilterIfEnabled(WM_MOUSEMOVE, 0, 0, &result), 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(MsgFilterTest, MessagesOfTheWindowReachTheRootFilter) {
  AnswerFilter* f = AddAnswer(wnd.root, 5, 1);
  EXPECT_EQ(f->GetWnd(), &wnd);
  platform::headless::MoveMouse(wnd.m_hWnd, POINT{50, 50});
  platform::headless::PumpUntilIdle();
  EXPECT_NE(std::find(calls.begin(), calls.end(), 5), calls.end());
  EXPECT_EQ(wnd.lastFilterResult, 1);
}

TEST_F(MsgFilterTest, FindOrCreateSearchesToTheGivenDepth) {
  // root -> 1 -> 2 -> 3
  SECMsgFilter* a = AddAnswer(wnd.root, 1, 0);
  SECMsgFilter* b = AddAnswer(*a, 2, 0);
  SECMsgFilter* c = AddAnswer(*b, 3, 0);
  struct Case {
    int id, depth;
    SECMsgFilter* expected;
  };
  const Case cases[] = {{1, 0, a}, {2, 0, nullptr}, {2, 1, b}, {3, 1, nullptr}, {3, -1, c}, {4, -1, nullptr}};
  for (const Case& k : cases) EXPECT_EQ(wnd.root.FindOrCreate(k.id, nullptr, k.depth), k.expected) << k.id << "," << k.depth;
  // Not found at depth 0: created under the root with the root's window and the id.
  SECMsgFilter* made = wnd.root.FindOrCreate(3, RUNTIME_CLASS(AnswerFilter), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, c);
  EXPECT_EQ(made->GetId(), 3);
  EXPECT_EQ(made->GetWnd(), &wnd);
  EXPECT_EQ(wnd.root.GetChildCount(), 2);
  // Found deeper: nothing created.
  EXPECT_EQ(wnd.root.FindOrCreate(2, RUNTIME_CLASS(AnswerFilter), -1), b);
  EXPECT_EQ(wnd.root.GetChildCount(), 2);
  // A class that is no filter is refused.
  EXPECT_EQ(wnd.root.FindOrCreate(9, RUNTIME_CLASS(CObject), 0), nullptr);
}

TEST_F(MsgFilterTest, DescriptorTablesEnableAndDisableKeepingFlaggedFilters) {
  SECMsgFilter::DescriptorTable table;
  table.AddDescriptor({0x101, -1, RUNTIME_CLASS(AnswerFilter), FALSE});
  table.AddDescriptor({0x100, -1, RUNTIME_CLASS(AnswerFilter), TRUE});
  table.AddDescriptor({0x102, 0x100, RUNTIME_CLASS(AnswerFilter), FALSE});
  table.AddDescriptor({0x103, 0x999, RUNTIME_CLASS(AnswerFilter), FALSE});  // parent never made
  // Disabling an empty tree creates nothing.
  wnd.root.ApplyDescriptors(table, FALSE);
  EXPECT_EQ(wnd.root.GetChildCount(), 0);

  wnd.root.ApplyDescriptors(table, TRUE);
  ASSERT_EQ(wnd.root.GetChildCount(), 2);
  SECMsgFilter* f101 = wnd.root.FindOrCreate(0x101, nullptr, 0);
  SECMsgFilter* f100 = wnd.root.FindOrCreate(0x100, nullptr, 0);
  SECMsgFilter* f102 = wnd.root.FindOrCreate(0x102, nullptr, -1);
  ASSERT_TRUE(f101 && f100 && f102);
  EXPECT_EQ(f100->GetChildCount(), 1);
  EXPECT_EQ(f102->GetWnd(), &wnd);
  EXPECT_EQ(wnd.root.FindOrCreate(0x103, nullptr, -1), nullptr);

  wnd.root.ApplyDescriptors(table, FALSE);
  EXPECT_FALSE(f101->IsEnabled());
  EXPECT_TRUE(f100->IsEnabled());  // flag bit 0 keeps it on
  EXPECT_FALSE(f102->IsEnabled());

  // Per entry: re-enabling finds the same filters.
  const BOOL flags[] = {TRUE, FALSE, TRUE, TRUE};
  wnd.root.ApplyDescriptors(table, flags);
  EXPECT_EQ(wnd.root.FindOrCreate(0x101, nullptr, 0), f101);
  EXPECT_TRUE(f101->IsEnabled());
  EXPECT_TRUE(f100->IsEnabled());
  EXPECT_TRUE(f102->IsEnabled());
  EXPECT_EQ(wnd.root.GetChildCount(), 2);

  // The descriptor's clone is a copy.
  std::unique_ptr<SECMsgFilter::Descriptor> copy(table[2]->Clone());
  EXPECT_EQ(copy->m_nKind, 0x102u);
  EXPECT_EQ(copy->m_nParameter, 0x100);
  EXPECT_EQ(copy->m_pClass, RUNTIME_CLASS(AnswerFilter));
}

TEST_F(MsgFilterTest, CloneCopiesClassIdsFlagsWindowAndChildren) {
  AnswerFilter* a = AddAnswer(wnd.root, 1, 2);
  AddAnswer(*a, 2, 4)->Enable(FALSE);
  std::unique_ptr<SECMsgFilter> copy(a->Clone());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(AnswerFilter)));
  EXPECT_EQ(copy->GetId(), 1);
  EXPECT_EQ(copy->GetWnd(), &wnd);
  ASSERT_EQ(copy->GetChildCount(), 1);
  EXPECT_NE(copy->GetChild(0), a->GetChild(0));
  EXPECT_EQ(copy->GetChild(0)->GetId(), 2);
  EXPECT_FALSE(copy->GetChild(0)->IsEnabled());
  copy->SetWnd(nullptr);  // recursive
  EXPECT_EQ(copy->GetChild(0)->GetWnd(), nullptr);
  EXPECT_EQ(a->GetChild(0)->GetWnd(), &wnd);
}

}  // namespace
