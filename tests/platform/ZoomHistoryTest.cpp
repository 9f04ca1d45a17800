// The plots' one zoom history, as a table of scripts: pushes, undo and redo steps, what each step
// shows, and the views and position left behind. A push after undo steps drops the views redo
// would have reached (DropRedo) or appends behind the newest and moves on by one (Append); a full
// history takes no more views; an empty one starts with its first push.
#include "platform/plot/ZoomHistory.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

constexpr PushAfterUndo Drop = PushAfterUndo::DropRedo, Append = PushAfterUndo::Append;

struct HistoryCase {
    const char* name;
    PushAfterUndo rule;
    bool small;   // room for three views, else for eight
    // Numbers are pushed views, "u" an undo step, "r" a redo step, "i7" a restart from view 7.
    const char* script;
    std::vector<int> shown;   // the view of each undo or redo step, 0 where it had none
    std::vector<int> entries;
    int pos;
};

const HistoryCase Cases[] = {
    {"empty: nothing to step to", Drop, false, "u r", {0, 0}, {}, 0},
    {"the first push starts the history", Drop, false, "10 u", {0}, {10}, 0},
    {"a restart keeps one view: nothing to undo or redo", Drop, false, "10 20 i7 u r", {0, 0}, {7}, 0},
    {"undo and redo walk between the ends", Drop, false, "i1 2 3 u u u r r r", {2, 1, 0, 2, 3, 0}, {1, 2, 3}, 2},
    // A B C shown, undo to B, then D and E: undo shows D, then B; C is gone
    {"undo after two changes that follow an undo", Drop, false, "i1 2 3 u 4 5 u u", {2, 4, 2}, {1, 2, 4, 5}, 1},
    {"right after a change no redo is offered", Drop, false, "i1 2 3 u 4 r u", {2, 0, 2}, {1, 2, 4}, 1},
    // A B C D shown, two undos, a zoom to E: redo offers nothing, undo returns to B
    {"a change after two undos follows the view it was made from", Drop, false, "i1 2 3 4 u u 5 r u", {3, 2, 0, 2},
     {1, 2, 5}, 1},
    {"a full history takes no more views", Drop, true, "i1 2 3 4 u", {2}, {1, 2, 3}, 1},
    {"when full, the dropped views make room", Drop, true, "i1 2 3 u u 4 5 6", {2, 1}, {1, 4, 5}, 2},
    // zoom to A, to B, undo (A), zoom to C: undo shows A, redo B, redo C, and no further
    {"appended: undo, redo and redo after a zoom that followed an undo", Append, false, "i0 1 2 u 3 u r r r",
     {1, 1, 2, 3, 0}, {0, 1, 2, 3}, 3},
    // A B C D shown, two undos, a zoom to E: redo shows D, then E
    {"appended: views after two undos stay", Append, false, "i1 2 3 4 u u 5 r r", {3, 2, 4, 5}, {1, 2, 3, 4, 5}, 4},
    {"appended: a full history takes no more views, after an undo neither", Append, true, "i1 2 3 u 4 r", {2, 3},
     {1, 2, 3}, 2},
};

template <class History>
void RunScript(const HistoryCase& c, std::vector<int>& shown, std::vector<int>& entries, int& pos)
{
    History h(c.rule);
    for (const QString& word : QString::fromLatin1(c.script).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word == QLatin1String("u") || word == QLatin1String("r")) {
            const int* view = word == QLatin1String("u") ? h.Undo() : h.Redo();
            shown.push_back(view ? *view : 0);
        } else if (word.startsWith(QLatin1Char('i'))) {
            h.ReInit(word.mid(1).toInt());
        } else {
            h.Push(word.toInt());
        }
    }
    entries = h.Entries();
    pos = h.Pos();
}

TEST(ZoomHistory, ScriptsOfPushesUndoAndRedo)
{
    for (const HistoryCase& c : Cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> shown, entries;
        int pos = -1;
        c.small ? RunScript<ZoomHistory<int, 3>>(c, shown, entries, pos) : RunScript<ZoomHistory<int, 8>>(c, shown, entries, pos);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(pos, c.pos);
    }
}

} // namespace
