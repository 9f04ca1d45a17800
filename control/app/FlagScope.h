// Raises a -1 / 0 flag (a hold flag of the main tick, a busy flag) for the lifetime of the
// scope, so that it is released on every way out, an early return or an exception included.
#pragma once

#include <cstdint>

class FlagScope {
public:
    explicit FlagScope(int16_t& flag) : flag_(flag) { flag_ = -1; }
    ~FlagScope() { flag_ = 0; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    int16_t& flag_;
};
