/*
 * Translates between parameter images and eight-byte command payloads, both ways from the same
 * byte descriptions. Build gathers a channel's values out of an image; Apply walks the
 * descriptions in reverse and hands each value to a callback, so it stores nothing itself.
 * PayloadFits runs Apply against a scratch copy to judge the values a payload would change. Apply
 * asks Exists whether the addressed channel has the command, whereas Build leaves that question to
 * its caller.
 */
#include "amp/BlockCommands.h"

#include <algorithm>
#include <vector>

namespace BlockCommands {

namespace {

bool HasSide(const Command& command, bool output) { return output ? command.outputs : command.inputs; }

// The element of a channel's entry a byte reads: the band for a field of several bytes a channel.
int ElementOf(const BlockField& field, int band) { return field.width > 1 ? band : 0; }

// Tests the upper bounds only; entry and j are taken to be 0 or more.
bool Inside(const BlockField& field, int entry, int j) { return entry < field.count && j < field.width; }

} // namespace

const Command* Find(uint8_t code)
{
    for (const Command* command : All)
        if (command->code == code)
            return command;
    return nullptr;
}

bool Exists(const Command& command, int channel)
{
    const bool output = channel >= 8;
    // The side test has to come before the loop: a one-sided command names ParamField::Count for
    // the side it lacks, and that must not reach the field lookup.
    if (channel < 0 || channel > 15 || !HasSide(command, output))
        return false;
    const int index = channel & 7;
    for (const PayloadByte& b : command.bytes) {
        // Extension bytes do not decide whether the command exists, so an output past the
        // dual-band entries still has the plain limiter.
        if (b.feature)
            continue;
        if (b.from == From::Field && index >= ParamBlock::Field(b.FieldOf(output)).count)
            return false;
        if (b.from == From::Bit && index >= b.entries)
            return false;
    }
    return true;
}

Payload Build(const Command& command, std::span<const uint8_t> image, int channel, const Options& options)
{
    Payload payload{};
    const bool output = channel >= 8;
    const int index = channel & 7;
    auto at = [&](int pos) { return pos >= 0 && size_t(pos) < image.size() ? image[size_t(pos)] : uint8_t(0); };
    for (size_t k = 0; k < payload.size(); ++k) {
        const PayloadByte& b = command.bytes[k];
        // The payload starts zeroed, so a skipped byte goes out as 0 and the later bytes keep
        // their places.
        if (b.feature && !options.extension)
            continue;
        switch (b.from) {
        case From::Nothing:
            break;
        case From::Side:
            payload[k] = output ? 1 : 0;
            break;
        case From::Channel:
            payload[k] = uint8_t(index);
            break;
        case From::Band:
            payload[k] = uint8_t(options.band);
            break;
        case From::Field: {
            const ParamField f = b.FieldOf(output);
            if (f == ParamField::Count)
                break;
            const BlockField& field = ParamBlock::Field(f);
            // For band 3 of input 2, a PEQ byte comes from offset + 2 + count x 3. Fields with one
            // byte per channel ignore the band.
            const int j = ElementOf(field, options.band);
            if (Inside(field, index, j))
                payload[k] = at(field.imagePos(index, j));
            break;
        }
        case From::Bit: {
            const ParamField f = b.FieldOf(output);
            // The channels share the single byte at the field's offset: with 0x24 stored there,
            // channel 2 reads (0x24 >> 2) & 1 = 1 and channel 3 reads 0.
            if (f != ParamField::Count && index < b.entries)
                payload[k] = uint8_t((at(ParamBlock::Field(f).offset) >> index) & 1);
            break;
        }
        }
    }
    return payload;
}

// Works in two passes. The address is collected and checked first, so a payload with a bad side,
// channel or band is dropped before the first put and never lands in part.
void Apply(const Command& command, const Payload& payload, bool extension, const Put& put)
{
    // The addressed side, channel and band, from the bytes that carry them.
    bool output = command.outputs && !command.inputs;
    int index = 0;
    int band = 0;
    // A command without a side byte keeps the starting side, which is output only when the command
    // exists for outputs alone, as the limiter does.
    for (size_t k = 0; k < payload.size(); ++k) {
        const From from = command.bytes[k].from;
        if (from == From::Side) {
            if (payload[k] > 1)
                return;
            output = payload[k] == 1;
        } else if (from == From::Channel) {
            index = payload[k];
        } else if (from == From::Band) {
            band = payload[k];
        }
    }
    // The index must be tested before the sides are joined into one number: input 9 would
    // otherwise be looked up as channel 9, which is output 1.
    if (index > 7 || !Exists(command, output ? 8 + index : index))
        return;
    // A band past the channel's keeps nothing of the command.
    for (const PayloadByte& b : command.bytes)
        if (b.from == From::Field && !b.feature) {
            const BlockField& field = ParamBlock::Field(b.FieldOf(output));
            if (!Inside(field, index, ElementOf(field, band)))
                return;
        }
    for (size_t k = 0; k < payload.size(); ++k) {
        const PayloadByte& b = command.bytes[k];
        const ParamField f = b.FieldOf(output);
        // Side, channel and band bytes name no field, so they are dropped here along with
        // extension bytes the firmware does not take.
        if ((b.feature && !extension) || f == ParamField::Count)
            continue;
        const BlockField& field = ParamBlock::Field(f);
        if (b.from == From::Field && Inside(field, index, ElementOf(field, band)))
            put(field, index, ElementOf(field, band), -1, payload[k]);
        else if (b.from == From::Bit && index < b.entries)
            put(field, 0, 0, index, uint8_t(payload[k] & 1));
    }
}

// Apply puts nothing for a payload it refuses, so such a payload counts as fitting; callers that
// need to know whether it addresses a channel must ask separately.
bool PayloadFits(const Command& command, const Payload& payload, bool extension, std::span<const uint8_t> image, int model)
{
    if (image.size() < size_t(ParamBlock::Size))
        return false;
    ParamBlock::Image changed{};
    std::copy_n(image.begin(), changed.size(), changed.begin());
    std::vector<ParamBlock::ValuePlace> places;
    Apply(command, payload, extension, [&](const BlockField& field, int entry, int j, int bit, uint8_t value) {
        uint8_t& byte = changed[size_t(field.imagePos(entry, j))];
        // A single bit has no range to break, so it is written to the copy but not listed for the
        // check.
        if (bit >= 0) {
            byte = uint8_t(value ? byte | (1u << bit) : byte & ~(1u << bit));
            return;
        }
        if (byte == value)
            return;
        byte = value;
        // Apply hands out the layout's own fields.
        places.push_back({ParamField(&field - ParamBlock::Layout.data()), entry, j});
    });
    // The ranges are tested only after every byte is in place, so a two-byte number is judged with
    // both new halves and not with one new and one old.
    return std::all_of(places.begin(), places.end(),
                       [&](const ParamBlock::ValuePlace& p) { return ParamBlock::FitsRange(changed.data(), p, model); });
}

} // namespace BlockCommands
