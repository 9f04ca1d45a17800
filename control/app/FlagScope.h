// Raises a -1 / 0 flag (a hold flag of the main tick, a busy flag) for the lifetime of the
// scope, so that it is released on every way out, an early return or an exception included.
// Scopes on one flag may end in any order (one opened inside a nested event loop can outlive the
// one around it): the flag stays raised while any of them is open, and the last to end puts back
// the value the first one found, so a caller that raised the flag by hand keeps it raised.
#pragma once

#include <cstdint>
#include <vector>

class FlagScope {
public:
    explicit FlagScope(int16_t& flag) : flag_(flag)
    {
        Hold& hold = HoldOf(flag);
        if (hold.open++ == 0)
            hold.found = flag;
        flag = -1;
    }
    ~FlagScope()
    {
        Hold& hold = HoldOf(flag_);
        if (--hold.open == 0)
            flag_ = hold.found;
    }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    // The scopes open on one flag and the value the first of them found.
    struct Hold {
        const int16_t* flag;
        int open;
        int16_t found;
    };
    static Hold& HoldOf(const int16_t& flag)
    {
        // Never destroyed: a scope kept to the end of the program (the shutdown's link hold) ends
        // among the exit's destructors, after a table destroyed there would be gone.
        static std::vector<Hold>& holds = *new std::vector<Hold>;
        for (Hold& hold : holds)
            if (hold.flag == &flag)
                return hold;
        holds.push_back({&flag, 0, 0});
        return holds.back();
    }

    int16_t& flag_;
};
