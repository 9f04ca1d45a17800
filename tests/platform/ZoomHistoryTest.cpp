// The plots' one zoom history, as a table of scripts: pushes, undo and redo steps, what each step
// shows, and the views and position left behind. A push after undo steps appends and keeps every
// view (the monitoring plot's kind drops the views redo would have reached); a full history
// takes no more views; an empty one starts with its first push.
#include "platform/plot/ZoomHistory.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct HistoryCase {
    const char* name;
    bool dropRedo;
    bool small;   // room for three views, else for eight
    // Numbers are pushed views, "u" an undo step, "r" a redo step, "i7" a restart from view 7.
    const char* script;
    std::vector<int> shown;   // the view of each undo or redo step, 0 where it had none
    std::vector<int> entries;
    int pos;
};

const HistoryCase Cases[] = {
    {"empty: nothing to step to", false, false, "u r", {0, 0}, {}, 0},
    {"the first push starts the history", false, false, "10 u", {0}, {10}, 0},
    {"a restart keeps one view: nothing to undo or redo", false, false, "10 20 i7 u r", {0, 0}, {7}, 0},
    {"undo and redo walk between the ends", false, false, "i1 2 3 u u u r r r", {2, 1, 0, 2, 3, 0}, {1, 2, 3}, 2},
    // zoom twice, undo once, zoom again: four views, the position one below the newest
    {"a push after undo appends and moves on by one", false, false, "i1 2 3 u 4", {2}, {1, 2, 3, 4}, 2},
    {"then undo shows the view before the position", false, false, "i1 2 3 u 4 u", {2, 2}, {1, 2, 3, 4}, 1},
    {"and two redos return to the newest through the view at the position", false, false, "i1 2 3 u 4 u r r r",
     {2, 2, 3, 4, 0}, {1, 2, 3, 4}, 3},
    // A B C D shown, two undos, a zoom to E: undo shows B, redo instead D and then E
    {"views after two undos stay: undo", false, false, "i1 2 3 4 u u 5 u", {3, 2, 2}, {1, 2, 3, 4, 5}, 1},
    {"views after two undos stay: redo", false, false, "i1 2 3 4 u u 5 r r", {3, 2, 4, 5}, {1, 2, 3, 4, 5}, 4},
    {"a full history takes no more views", false, true, "i1 2 3 4 u", {2}, {1, 2, 3}, 1},
    {"nor after an undo", false, true, "i1 2 3 u 4 r", {2, 3}, {1, 2, 3}, 2},
    {"the monitoring kind drops the views redo would have reached", true, false, "i1 2 3 u 4 r u", {2, 0, 2},
     {1, 2, 4}, 1},
    {"the monitoring kind when full: the cut makes room", true, true, "i1 2 3 u u 4 5 6", {2, 1}, {1, 4, 5}, 2},
};

template <class History>
void RunScript(const HistoryCase& c, std::vector<int>& shown, std::vector<int>& entries, int& pos)
{
    History h;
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
        if (c.dropRedo)
            c.small ? RunScript<ZoomHistory<int, 3, PushAfterUndo::DropRedo>>(c, shown, entries, pos)
                    : RunScript<ZoomHistory<int, 8, PushAfterUndo::DropRedo>>(c, shown, entries, pos);
        else
            c.small ? RunScript<ZoomHistory<int, 3>>(c, shown, entries, pos) : RunScript<ZoomHistory<int, 8>>(c, shown, entries, pos);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(entries, c.entries);
        EXPECT_EQ(pos, c.pos);
    }
}

} // namespace
