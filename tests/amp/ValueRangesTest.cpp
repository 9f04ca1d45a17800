// The values each parameter field may hold: every model's factory program fits; single values
// at and past their bounds (with the switch bits they carry, two-byte frequencies, the model's
// threshold top, channels a model lacks, the tail); and what a block command's payload would
// change in an image.
#include "amp/BlockCommands.h"
#include "amp/ModelTable.h"
#include "amp/ParamBlockLayout.h"

#include <gtest/gtest.h>

namespace {

// Gives the later tests an image in which every value fits, as the first test proves for each
// model, so an out-of-range value found there is the one the test planted.
ParamBlock::Image Factory(int model)
{
    ParamBlock::Image image{};
    ParamBlock::BuildFactory(model, image.data());
    return image;
}

// Writes the byte with no range check, so that values past their bounds can be planted. In the PEQ
// fields entry is the channel and element the band, both counted from 0.
void Put(ParamBlock::Image& image, ParamField field, int entry, int element, uint8_t value)
{
    image[size_t(ParamBlock::Field(field).imagePos(entry, element))] = value;
}

TEST(ValueRanges, EveryModelsFactoryProgramFits)
{
    // Passing true as the last argument has the tail fields checked as well.
    for (int model = 32; model <= 41; ++model) {
        ASSERT_TRUE(ModelTable::IsAmplifierModel(model));
        EXPECT_FALSE(ParamBlock::FirstOutOfRange(Factory(model).data(), model, true)) << model;
    }
}

TEST(ValueRanges, ValuesAtAndPastTheirBounds)
{
    struct Case {
        const char* what;
        int model;
        ParamField field;
        int entry, element;
        // A two-byte number is split over two fields: 24001 is 93 and 193, since 93 * 256 + 193 =
        // 24001.
        std::vector<uint8_t> bytes;   // the field's byte, then a two-byte number's low byte
        bool fits;
        // False stands for a firmware without the tail, whose bytes are then passed over whatever
        // they hold.
        bool tailLive = true;
    };
    using F = ParamField;
    // In some fields bit 7 is a switch and not part of the value: 0x80 + 60 is a bypassed gain of
    // 60 and fits, while 255 leaves 127 and does not. Q has no such switch: 172 would be 44
    // without bit 7, yet it must fail.
    const Case cases[] = {
        {"input gain 240", 35, F::InputGain, 7, 0, {240}, true},
        {"input gain 241", 35, F::InputGain, 7, 0, {241}, false},
        {"input gain 255 on a channel model 33 lacks", 33, F::InputGain, 5, 0, {255}, true},
        {"input gain 255 on one it has", 33, F::InputGain, 3, 0, {255}, false},
        {"PEQ gain 60 bypassed", 35, F::OutputPeqGain, 2, 7, {0x80 + 60}, true},
        {"PEQ gain 61", 35, F::OutputPeqGain, 2, 7, {61}, false},
        {"PEQ gain byte 255", 35, F::InputPeqGain, 0, 11, {255}, false},
        {"Q code 100", 35, F::InputPeqQ, 1, 0, {100}, true},
        {"Q code 172", 35, F::InputPeqQ, 1, 0, {172}, false},
        {"routing cell on at level 30", 35, F::Routing, 2, 6, {0x80 + 30}, true},
        {"routing cell 255", 35, F::Routing, 2, 6, {255}, false},
        {"crossover slope 22", 35, F::XoverLpSlope, 0, 0, {22}, true},
        {"crossover slope 200", 35, F::XoverLpSlope, 0, 0, {200}, false},
        {"MIR slope 23", 35, F::XoverMirHpSlope, 1, 0, {23}, false},
        {"input PEQ at 24000 Hz", 35, F::InputPeqFreqHigh, 0, 3, {24000 >> 8, 24000 & 0xFF}, true},
        {"input PEQ at 24001 Hz", 35, F::InputPeqFreqHigh, 0, 3, {24001 >> 8, 24001 & 0xFF}, false},
        {"output PEQ at 20001 Hz", 35, F::OutputPeqFreqHigh, 0, 3, {20001 >> 8, 20001 & 0xFF}, false},
        {"output PEQ at 19 Hz", 35, F::OutputPeqFreqHigh, 0, 3, {0, 19}, false},
        {"output compressor threshold 170 on model 35", 35, F::OutputCompA, 1, 0, {170}, true},
        {"output compressor threshold 170 on model 34", 34, F::OutputCompA, 1, 0, {170}, false},
        {"output compressor threshold 14", 34, F::OutputCompA, 1, 0, {14}, false},
        {"limiter off, release 20", 35, F::OutputLimiterC, 3, 0, {0x80 + 20}, true},
        {"limiter release 21", 35, F::OutputLimiterC, 3, 0, {21}, false},
        {"FIR type 5", 35, F::OutputFirType, 0, 0, {5}, false},
        {"crossover mode 3 (a mode the loads leave alone)", 35, F::OutputXoverMode, 0, 0, {3}, true},
        {"high-band threshold 0 in a live tail", 35, F::LimiterHighThreshold, 0, 0, {0}, false},
        {"high-band threshold 0 in a tail the firmware lacks", 35, F::LimiterHighThreshold, 0, 0, {0}, true, false},
        {"a program name of any bytes", 35, F::ProgramName, 0, 4, {0xFF}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParamBlock::Image image = Factory(c.model);
        Put(image, c.field, c.entry, c.element, c.bytes[0]);
        // The field holding the low byte is looked up in Ranges, where Count means that there is
        // none. A case with two bytes must name a field that has one, since Put below goes through
        // pair.
        const ParamBlock::FieldRange* pair = nullptr;
        for (const ParamBlock::FieldRange& r : ParamBlock::Ranges)
            if (r.field == c.field && r.lowByte != ParamField::Count)
                pair = &r;
        if (c.bytes.size() > 1)
            Put(image, pair->lowByte, c.entry, c.element, c.bytes[1]);
        const auto found = ParamBlock::FirstOutOfRange(image.data(), c.model, c.tailLive);
        EXPECT_EQ(!found, c.fits);
        // An empty result means that everything fits. Otherwise the position must be the planted
        // one, and a two-byte number is reported under its high byte's field, even for 24001 Hz,
        // which differs from the permitted 24000 only in the low byte.
        if (found) {
            EXPECT_EQ(found->field, c.field);
            EXPECT_EQ(found->entry, c.entry);
            EXPECT_EQ(found->element, c.element);
        }
        // FitsRange judges a single position and is not told whether the tail is live, so the case
        // without a tail is left out.
        if (c.tailLive)
            EXPECT_EQ(ParamBlock::FitsRange(image.data(), {c.field, c.entry, c.element}, c.model), c.fits);
    }
}

TEST(ValueRanges, APayloadFitsWhenEveryValueItChangesDoes)
{
    ParamBlock::Image image = Factory(35);
    // Plants a threshold above the 170 that model 35 accepts in the test above. The compressor
    // case sends the same 171 for this entry and so changes nothing there. The other passing cases
    // show that a bad value the payload does not touch is not held against it.
    Put(image, ParamField::OutputCompA, 2, 0, 171);
    struct Case {
        const char* what;
        const BlockCommands::Command& command;
        BlockCommands::Payload payload;
        // When true, the limiter's dual-band bytes count as well, so the same zeros that pass
        // without it are out of range.
        bool extension;
        bool fits;
    };
    // In the PEQ rows bytes 4 and 5 are the frequency, high byte first (0x03 0xE8 is 1000 Hz), and
    // byte 6 is the Q code. Band 9 lies past the output's eight bands, numbered 0 to 7, so its
    // values change nothing in the image and even 199 passes.
    const Case cases[] = {
        {"a PEQ band", BlockCommands::PeqBand, {1, 2, 7, 0, 0x03, 0xE8, 50, 40}, false, true},
        {"a PEQ band at Q 101", BlockCommands::PeqBand, {1, 2, 7, 0, 0x03, 0xE8, 101, 40}, false, false},
        {"a PEQ band at 20001 Hz", BlockCommands::PeqBand, {1, 2, 7, 0, 20001 >> 8, 20001 & 0xFF, 50, 40}, false, false},
        {"a band past the output's", BlockCommands::PeqBand, {1, 2, 9, 99, 99, 99, 199, 199}, false, true},
        {"a limiter without its dual-band bytes", BlockCommands::Limiter, {1, 9, 20, 170, 0, 0, 0, 0}, false, true},
        {"a limiter with them at 0", BlockCommands::Limiter, {1, 9, 20, 170, 0, 0, 0, 0}, true, false},
        {"a gain of 241", BlockCommands::Gain, {0, 4, 241}, false, false},
        {"a threshold of 171 the image holds already", BlockCommands::Compressor, {1, 2, 12, 0x80, 171, 30, 0, 0}, false, true},
        {"a mute bit", BlockCommands::Mute, {1, 3, 1}, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockCommands::PayloadFits(c.command, c.payload, c.extension, image, 35), c.fits) << c.what;
}

} // namespace
