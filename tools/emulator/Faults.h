// The ways an amplifier can misbehave on the wire, switched on by tests.
#pragma once

#include <QByteArray>
#include <optional>

namespace Emulator {

struct Faults {
    bool silent = false;        // frames are recorded but never answered
    int shortBy = 0;            // replies lack their last shortBy bytes
    bool corrupt = false;       // replies keep their length, every byte inverted
    bool wrongFamily = false;   // the identify reply carries 0x61 for the family byte (byte 4)
    bool dropLink = false;      // a frame closes the link instead of being answered
    int repeatAfterMs = 0;      // a reply goes out once more this many ms after it left, as a link
                                // that delivers a frame twice does
    int lateByMs = 0;           // a reply leaves this many ms late; the replies after it wait behind it
    // A reply goes out once more when the next frame comes in, ahead of that frame's own reply,
    // which leaves this many ms late (those after it wait behind it): a link that delivers a
    // frame twice, the copy held up until the next reply and that reply behind it. Where the
    // timed repeat lands ahead of the next reply by chance, this one always does.
    int repeatAheadMs = 0;
    int answerMs = 0;           // every reply leaves this many ms after its frame came, as a busy
                                // amplifier answers: not a fault that hits frames, kept when they clear
    int onlyCode = -1;          // -1: every command is hit; else only frames of this code
    int remaining = -1;         // -1: for ever; n: the next n frames hit, then the faults clear
    int after = 0;              // frames (of onlyCode, when given) answered normally first

    bool any() const
    {
        return silent || shortBy > 0 || corrupt || wrongFamily || dropLink || repeatAfterMs > 0 || lateByMs > 0
               || repeatAheadMs > 0;
    }
};

enum class LinkAction { Reply, Drop };

// When a reply leaves, for the link that carries it (LinkSession).
struct Delivery {
    int lateByMs = 0;           // held back this long, and every reply after it behind it
    int repeatAfterMs = 0;      // sent again this long after it left; 0: once
    int repeatAheadMs = 0;      // sent again ahead of the next reply, which leaves this long late
};

// Applies the faults that hit a frame of this code to its reply (nullopt: no reply) and to its
// delivery, and counts the frame against faults.remaining. Returns Drop when the link must be
// closed.
LinkAction ApplyFaults(Faults& faults, uint8_t code, std::optional<QByteArray>& reply, Delivery* delivery = nullptr);

} // namespace Emulator
