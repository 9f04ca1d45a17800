// Message boxes answered as Dialogs::Scripted answers them, after running whileShown with the
// box being answered: what the event loop does while a real box waits for the user (the main
// tick's timer fires, the bridge is served).
#pragma once

#include "platform/Dialogs.h"

#include <functional>

struct BoxesWhileShown : Dialogs::Scripted {
    std::function<void(const Dialogs::MessageRequest&)> whileShown;
    int message(const Dialogs::MessageRequest& request) override
    {
        if (whileShown)
            whileShown(request);
        return Scripted::message(request);
    }
};
