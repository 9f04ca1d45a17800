// The only way ModRxTx::SendSuppressFlag is written outside ModRxTx: a hold for a scope, and the
// end of a left-over hold.
#pragma once

#include "control/app/FlagScope.h"
#include "control/device/ModRxTx.h"

#include <optional>

namespace ModRxTx {

// Holds SendSuppressFlag for a scope: raised (sends held back; holds may end in any order, as
// FlagScope's) or cleared for one exchange inside a caller's hold, then put back.
class SendScope {
public:
    enum Mode { Suppress, Allow };
    explicit SendScope(Mode mode = Suppress) : previous_(SendSuppressFlag)
    {
        if (mode == Suppress)
            hold_.emplace(SendSuppressFlag);
        else
            SendSuppressFlag = 0;
    }
    ~SendScope()
    {
        if (!hold_)
            SendSuppressFlag = previous_;
    }
    SendScope(const SendScope&) = delete;
    SendScope& operator=(const SendScope&) = delete;

private:
    int16_t previous_;
    std::optional<FlagScope> hold_;
};

// Ends any hold left over (a connect, a search or an update starting afresh).
inline void ClearSendSuppress() { SendSuppressFlag = 0; }

} // namespace ModRxTx
