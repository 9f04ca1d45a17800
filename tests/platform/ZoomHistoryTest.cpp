// The plots' one zoom history: undo and redo, a push after undo cutting the views redo would
// have brought back, the oldest view giving way at the cap, and an empty history.
#include "platform/plot/ZoomHistory.h"

#include <gtest/gtest.h>

namespace {

using SmallHistory = ZoomHistory<int, 3>;

TEST(ZoomHistory, UndoRedoAndAPushAfterUndoDropsTheRedoViews)
{
    SmallHistory h;
    EXPECT_EQ(h.Undo(), nullptr);          // empty: nothing to step to
    EXPECT_EQ(h.Redo(), nullptr);
    h.Push(10);                            // the first push starts the history
    EXPECT_EQ(h.Top(), 0);
    EXPECT_FALSE(h.CanUndo());
    h.Push(20);
    ASSERT_NE(h.Undo(), nullptr);
    EXPECT_EQ(h.Pos(), 0);
    EXPECT_TRUE(h.CanRedo());
    EXPECT_EQ(*h.Redo(), 20);
    EXPECT_EQ(h.Redo(), nullptr);
    EXPECT_EQ(*h.Undo(), 10);
    h.Push(30);                            // 20 can no longer come back
    EXPECT_EQ(h.Entries(), (std::vector<int>{10, 30}));
    EXPECT_FALSE(h.CanRedo());
    EXPECT_EQ(*h.Undo(), 10);
}

TEST(ZoomHistory, TheOldestViewGivesWayAtTheCapAndReInitAndClearStartAgain)
{
    SmallHistory h;
    for (int v : {1, 2, 3, 4, 5})
        h.Push(v);
    EXPECT_EQ(h.Entries(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(h.Pos(), 2);
    EXPECT_EQ(*h.Undo(), 4);
    EXPECT_EQ(*h.Undo(), 3);
    EXPECT_EQ(h.Undo(), nullptr);

    h.ReInit(7);
    EXPECT_EQ(h.Entries(), std::vector<int>{7});
    EXPECT_EQ(h.Pos(), 0);
    EXPECT_FALSE(h.CanUndo() || h.CanRedo());

    h.Clear();
    EXPECT_EQ(h.Top(), -1);
    EXPECT_FALSE(h.CanUndo() || h.CanRedo());
    h.Push(8);
    EXPECT_EQ(h.Entries(), std::vector<int>{8});
}

} // namespace
