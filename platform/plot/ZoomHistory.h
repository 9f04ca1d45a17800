// The zoom and shift history of a plot, for undo and redo: the views shown, in order, and the one
// shown now. A view is whatever the plot needs to show it again (one axis's range, or every
// axis's range and the armed tools). A plot pushes each view it settles on; undo and redo step
// through the list and hand back the view to show.
//
// A push after undo steps drops the views redo would have brought back: the new view follows the
// one it was made from, so undo always returns to the view shown before the latest change and
// redo never offers a view that was left.
#pragma once

#include <cstddef>
#include <vector>

template <class View, int Capacity = 32768>
class ZoomHistory {
public:
    static_assert(Capacity >= 2, "a history needs room for a view to go back to");
    // The history holds at most this many views; a push on a full history changes nothing.
    static constexpr int MaxEntries = Capacity;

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
    // Stores the view shown now, after the one it was made from.
    void Push(const View& shown)
    {
        if (entries_.empty()) {
            ReInit(shown);
            return;
        }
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
    // The index of the newest view and of the one shown (-1 and 0 while empty).
    int Top() const { return int(entries_.size()) - 1; }
    int Pos() const { return pos_; }
    const std::vector<View>& Entries() const { return entries_; }

private:
    std::vector<View> entries_;
    int pos_ = 0;
};
