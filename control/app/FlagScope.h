// Raises a -1 / 0 flag (a hold flag of the main tick, a busy flag) for the lifetime of the
// scope, so that it is released on every way out, an early return or an exception included.
// The flag goes back to what it was: a scope inside another holder's (a nested scope, a caller
// that raised it by hand) leaves it raised for that holder.
#pragma once

#include <cstdint>

class FlagScope {
public:
    explicit FlagScope(int16_t& flag) : flag_(flag), previous_(flag) { flag_ = -1; }
    ~FlagScope() { flag_ = previous_; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    int16_t& flag_;
    int16_t previous_;
};
