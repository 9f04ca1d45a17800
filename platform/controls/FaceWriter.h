// The two-pass rule of the controls' layouts: while a control sets itself up every property
// is written; afterwards a property is written only when its value differs, so that a layout
// with nothing to change leaves the control (and the screen) untouched. Every write is
// counted, so the rule itself can be checked.
#pragma once

class FaceWriter {
public:
    bool initializing = false;
    int writes = 0;

    // Writes value into field unless it holds it already (outside set-up); true when written.
    template <typename T, typename U>
    bool Set(T& field, const U& value)
    {
        if (!initializing && field == value)
            return false;
        field = value;
        ++writes;
        return true;
    }
};
