// The values files and requests may carry (ParamBlock::Ranges) are the values the channel
// window's controls and lists can show: a range wider than its control would let a damaged file
// through that the window then shows as another value, a narrower one would refuse what the
// window itself stores.
#include "ParamsFixture.h"

#include "amp/ParamBlockLayout.h"
#include "control/app/OptionLists.h"
#include "control/params/ParamLists.h"

namespace {

namespace CW = ChannelWindow;
using CW::Ctl;

// Returns the first entry for the field. If there is none, the test is marked as failed but goes
// on, and the first range is returned merely to have something valid to refer to; comparisons made
// with it mean nothing.
const ParamBlock::FieldRange& RangeOf(ParamField field)
{
    for (const ParamBlock::FieldRange& r : ParamBlock::Ranges)
        if (r.field == field)
            return r;
    ADD_FAILURE() << ParamBlock::Field(field).name << " has no range";
    return ParamBlock::Ranges[0];
}

using FieldRanges = ParamsTest;   // model 35, with the long attack times

// Checks both ends of each range, first against slider and spin positions and then against list
// sizes. A control's limits and its field's range therefore have to be changed together.
TEST_F(FieldRanges, EveryRangeIsWhatItsControlOrListCanShow)
{
    // A control's positions Min..Max stand for the codes offset .. offset + Max - Min.
    struct Control {
        // Together with index this picks one element of a control array, whose limits stand for
        // the field on all channels.
        Ctl control;
        int index;
        ParamField field;
        // The lowest code the field may hold. It is 15 for the thresholds, where slider step 20 is
        // stored as 35, and 0 for the rest.
        int offset;
    };
    // The letters do not follow the slider numbers: gate slider 1 is C and slider 2 is B. Two
    // fields with equal ranges could be swapped here without a failure, so check a new row against
    // the code that stores the value.
    const Control controls[] = {
        {Ctl::Slider1, 2, ParamField::InputGain, 0},
        {Ctl::Slider1, 16, ParamField::InputMasterGain, 0},
        {Ctl::Slider1, 10, ParamField::OutputGain, 0},
        {Ctl::Slider1, 17, ParamField::OutputMasterGain, 0},
        {Ctl::Slider2, 3, ParamField::InputPeqGain, 0},
        {Ctl::Slider2, 15, ParamField::OutputPeqGain, 0},
        {Ctl::UDEqQ, 3, ParamField::InputPeqQ, 0},
        {Ctl::UDEqQ, 15, ParamField::OutputPeqQ, 0},
        {Ctl::SliderMix, 9, ParamField::Routing, 0},
        {Ctl::SliderNG, 0, ParamField::InputGateA, 0},
        {Ctl::SliderNG, 1, ParamField::InputGateC, 0},
        {Ctl::SliderNG, 2, ParamField::InputGateB, 0},
        {Ctl::SliderCmp, 1, ParamField::InputCompD, 0},
        {Ctl::SliderCmp, 2, ParamField::InputCompE, 0},
        {Ctl::SliderCmp, 3, ParamField::InputCompC, 0},
        {Ctl::SliderCmp, 4, ParamField::InputCompB, 0},
        {Ctl::SliderCmp, 5, ParamField::InputCompF, 0},
        {Ctl::SliderCmp, 6, ParamField::OutputCompA, 15},
        {Ctl::SliderCmp, 7, ParamField::OutputCompD, 0},
        {Ctl::SliderCmp, 8, ParamField::OutputCompE, 0},
        {Ctl::SliderCmp, 9, ParamField::OutputCompC, 0},
        {Ctl::SliderCmp, 10, ParamField::OutputCompB, 0},
        {Ctl::SliderCmp, 11, ParamField::OutputCompF, 0},
        {Ctl::SliderLim, 0, ParamField::OutputLimiterA, 15},
        {Ctl::SliderLim, 1, ParamField::OutputLimiterC, 0},
        {Ctl::SliderLim, 2, ParamField::OutputLimiterB, 0},
        {Ctl::SliderLim, 3, ParamField::LimiterHighThreshold, 15},
        {Ctl::UpDownDlyF, 0, ParamField::OutputDelaySamples, 0},
    };
    for (const Control& c : controls) {
        const ParamBlock::FieldRange& r = RangeOf(c.field);
        // A threshold's upper end depends on the amplifier model, so it is asked for with the
        // fixture's model instead of being read from the table.
        const int high = r.top == ParamBlock::Top::Threshold ? ParamBlock::ThresholdTop(Model()) : r.high;
        EXPECT_EQ(r.low, c.offset) << ParamBlock::Field(c.field).name;
        // Only the distance between Min and Max counts, so a control that starts at 1 is handled
        // like one that starts at 0. A control from 1 to 61 with offset 0 needs a high of 60.
        EXPECT_EQ(high, c.offset + CW::Max(c.control, c.index) - CW::Min(c.control, c.index)) << ParamBlock::Field(c.field).name;
    }
    // A field whose code is an index into a list of names, so its valid codes are 0 to size - 1.
    struct List {
        ParamField field;
        size_t size;
    };
    for (const List& l : {List{ParamField::InputSource, OptionLists::InputSourceNames.size()},
                          List{ParamField::InputPeqType, OptionLists::PeqTypeShortNames.size()},
                          List{ParamField::OutputPeqType, OptionLists::PeqTypeShortNames.size()},
                          List{ParamField::XoverHpSlope, OptionLists::XoverSlopeNames.size()},
                          List{ParamField::XoverMirLpSlope, OptionLists::XoverSlopeNames.size()},
                          List{ParamField::OutputFirType, OptionLists::FirFilterTypeNames.size()},
                          List{ParamField::OutputFirWindow, OptionLists::FirWindowNames.size()}}) {
        EXPECT_EQ(RangeOf(l.field).low, 0);
        // A list of 5 names needs a high of 4. Adding 1u makes the left side unsigned, like the
        // size it is compared with.
        EXPECT_EQ(RangeOf(l.field).high + 1u, l.size) << ParamBlock::Field(l.field).name;
    }
}

// Every position of a control that shows its value from a list has its text: index Max - value
// runs 0 .. Max - Min.
TEST_F(FieldRanges, EveryPositionOfAListedControlHasItsText)
{
    // Only controls that take their text from a list belong here. Both noise gate sliders share
    // one function, and the compressor rows cover an input and an output slider for each text.
    const struct {
        Ctl control;
        int index;
        // A plain function pointer, so that one loop can serve all the lists. Its argument is the
        // index counted down from Max, not the slider position.
        QString (*text)(int);
    } controls[] = {
        {Ctl::SliderNG, 1, &ParamLists::NoiseGateTime},
        {Ctl::SliderNG, 2, &ParamLists::NoiseGateTime},
        {Ctl::SliderCmp, 3, &ParamLists::CompressorReleaseText},
        {Ctl::SliderCmp, 4, &ParamLists::CompressorAttackText},
        {Ctl::SliderCmp, 9, &ParamLists::CompressorReleaseText},
        {Ctl::SliderCmp, 10, &ParamLists::CompressorAttackText},
        {Ctl::SliderLim, 1, &ParamLists::LimiterReleaseText},
        {Ctl::SliderLim, 2, &ParamLists::LimiterAttackText},
    };
    // The limits are read from the control itself, so widening a slider without extending its list
    // fails here.
    for (const auto& c : controls) {
        const int top = CW::Max(c.control, c.index) - CW::Min(c.control, c.index);
        // The end is included, because a control from Min to Max has Max - Min + 1 positions. The
        // check only rules out the Unknown text; it does not prove that a text is the right one
        // for its index.
        for (int index = 0; index <= top; ++index)
            EXPECT_NE(c.text(index), ParamLists::Unknown) << CW::Name(c.control) << " " << c.index << ", index " << index;
    }
}

} // namespace
