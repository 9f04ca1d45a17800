// The zoom and shift history of a plot, for undo and redo: the views shown, in order, and the one
// shown now. A view is whatever the plot needs to show it again (one axis's range, or every
// axis's range and the armed tools). A plot pushes each view it settles on; undo and redo step
// through the list and hand back the view to show.
//
// A push after undo steps goes one of two ways, by the plot's own rule:
// - DropRedo: the views redo would have brought back are dropped, so the new view follows the one
//   it was made from and redo never offers a view that was left (the design and monitoring plots).
// - Append: the new view goes behind the newest and the position moves on by one only, so every
//   view stays reachable: undo goes back to the view before the position, redo walks on through
//   the later ones up to the newest (the measurement, listen and verify plots).
#pragma once

#include <cstddef>
#include <vector>

enum class PushAfterUndo { DropRedo, Append };

template <class View, int Capacity = 32768>
class ZoomHistory {
public:
    static_assert(Capacity >= 2, "a history needs room for a view to go back to");
    // The history holds at most this many views; a push on a full history changes nothing.
    static constexpr int MaxEntries = Capacity;

    explicit ZoomHistory(PushAfterUndo rule = PushAfterUndo::DropRedo) : rule_(rule) {}
    void SetRule(PushAfterUndo rule) { rule_ = rule; }
    PushAfterUndo Rule() const { return rule_; }

    // Starts again from the view shown now.
    void ReInit(const View& shown)
    {
        entries_.assign(1, shown);
        pos_ = 0;
    }
    // Forgets every view: the next push starts the history.
    void Clear()
    {
        entries_.clear();
        pos_ = 0;
    }
    // Stores the view shown now (see the top of the file for a push after undo steps).
    void Push(const View& shown)
    {
        if (entries_.empty()) {
            ReInit(shown);
            return;
        }
        if (rule_ == PushAfterUndo::DropRedo)
            entries_.resize(size_t(pos_) + 1);
        if (int(entries_.size()) >= MaxEntries)
            return;
        entries_.push_back(shown);
        ++pos_;
    }
    // One step back or forward: the view to show, or nullptr at either end (and before the
    // first view).
    const View* Undo()
    {
        if (!CanUndo())
            return nullptr;
        return &entries_[size_t(--pos_)];
    }
    const View* Redo()
    {
        if (!CanRedo())
            return nullptr;
        return &entries_[size_t(++pos_)];
    }
    bool CanUndo() const { return pos_ >= 1 && !entries_.empty(); }
    bool CanRedo() const { return pos_ < Top(); }
    // The index of the newest view and of the one shown (-1 and 0 while empty). Under Append, a
    // push that followed undo steps leaves the position below the newest index although the
    // newest view is the one shown.
    int Top() const { return int(entries_.size()) - 1; }
    int Pos() const { return pos_; }
    const std::vector<View>& Entries() const { return entries_; }

private:
    std::vector<View> entries_;
    int pos_ = 0;
    PushAfterUndo rule_;
};
