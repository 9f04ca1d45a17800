/*
 * Decides what becomes of one reply: whether the frame is hit, what is done to the bytes, and when
 * they leave. The caller's Faults are counted down on the way.
 */
#include "tools/emulator/Faults.h"

#include "amp/DeviceFrame.h"

#include <algorithm>

namespace Emulator {

LinkAction ApplyFaults(Faults& faults, uint8_t code, std::optional<QByteArray>& reply, Delivery* delivery)
{
    // Set ahead of the early returns, so a frame that is not hit still gets the plain answer delay
    // and no repeats.
    if (delivery)
        *delivery = Delivery{std::max(faults.answerMs, 0), 0};
    if (!faults.any() || (faults.onlyCode >= 0 && faults.onlyCode != code))
        return LinkAction::Reply;
    if (faults.after > 0) {
        --faults.after;
        return LinkAction::Reply;
    }
    // The last counted hit clears faults below, yet must still apply in full, so it works from
    // this copy. With after 2 and remaining 1, two frames pass, the third is hit and the fourth
    // passes.
    const Faults hit = faults;
    if (faults.remaining > 0 && --faults.remaining == 0)
        faults = Faults{.answerMs = hit.answerMs};
    if (hit.dropLink) {
        reply.reset();
        return LinkAction::Drop;
    }
    if (hit.silent || !reply) {
        reply.reset();
        return LinkAction::Reply;
    }
    if (hit.wrongFamily && code == CmdIdentify && reply->size() > 4)
        (*reply)[4] = char(DeviceFrame::Family + 1);
    if (hit.corrupt)
        for (char& b : *reply)
            b = char(~static_cast<uint8_t>(b));
    if (hit.shortBy > 0)
        reply->chop(std::min<int>(hit.shortBy, reply->size()));
    // The longer delay counts, not the sum: 200 late and 50 to answer leave after 200 ms.
    if (delivery)
        *delivery = Delivery{std::max({hit.lateByMs, hit.answerMs, 0}), std::max(hit.repeatAfterMs, 0),
                             std::max(hit.repeatAheadMs, 0)};
    return LinkAction::Reply;
}

} // namespace Emulator
