/*
 * Checks the defaults of a fresh state and the order in which it deletes the feature objects it
 * owns, observed through a recorder whose destructor logs its id.
 */
#include "grid/model/state/library_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Recorder : CGXFeatureImp {
  Recorder(std::vector<int>* l, int i) : log(l), id(i) {}
  std::vector<int>* log;
  int id;
  ~Recorder() override { log->push_back(id); }
};

TEST(LibraryState, StartsEmptyWithDefaultSeparators) {
  GX_LIBRARY_STATE state;
  EXPECT_EQ(state.m_pStyleSerializeImp, nullptr);
  EXPECT_EQ(state.m_pProfileImp, nullptr);
  EXPECT_EQ(state.m_pNumberFormattingImp, nullptr);
  EXPECT_EQ(state.m_pDrawingAndFormatting, nullptr);
  EXPECT_EQ(state.m_pControlFactory, nullptr);
  EXPECT_EQ(state.m_cDecimalSeparator, '.');
  EXPECT_EQ(state.m_cThousandSeparator, ',');
  EXPECT_EQ(GXGetLibraryState(), GXGetLibraryState());
}

TEST(LibraryState, DeletesOwnedObjectsInOrderOfInstallation) {
  std::vector<int> log;
  {
    // The state dies at the end of this block, while the log its objects write to is still alive.
    GX_LIBRARY_STATE state;
    state.AddOwnedImp(new Recorder{&log, 1});
    state.AddOwnedImp(new Recorder{&log, 2});
    // A null is not stored, so the log ends with two entries.
    state.AddOwnedImp(static_cast<Recorder*>(nullptr));
    EXPECT_TRUE(log.empty());
  }
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

}  // namespace
