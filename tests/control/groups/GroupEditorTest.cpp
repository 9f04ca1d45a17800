// The group editor's rules without its window: the delay buttons held down step at their times
// with growing steps and stop at 0 and at the headroom; typed delay, gain, filter gain and Q
// take their nearest codes; a dragged filter point gives the frequency and gain the plot scale
// puts under it; each editor keeps its own zoom and shift; the focused faders step by their keys
// within their ranges, and in the window the fader whose knob was pressed takes those keys.
#include "control/groups/FrmEditGroup.h"
#include "control/groups/GroupEditor.h"
#include "control/groups/ModGroup.h"
#include "platform/Dialogs.h"
#include "support/FakeRepeatClock.h"

#include <QMdiArea>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using ModEditGroup::Editors;
using ModEditGroup::GroupDelaySteps;

// Calls the GroupEditor functions by group number and checks what they leave in three shared
// tables: the group's record in ModGroup::Groups, the editor's texts and sliders in
// ModEditGroup::Editors, and the delay in GroupDelaySteps. A typed text, slider position, key step
// or dragged point is turned into a code, limited to its range, stored in the record and shown
// again from there. The tables outlive a single test, so SetUp marks the group as used and loads
// its editor before each one. The last test sends real mouse and key events through the window to
// reach the same functions.
constexpr int16_t EditorGroup = 4;

// Every group's editor is open with its plot.
class Editors_ : public ModEditGroup::EditorView {
public:
    bool HasPlot(int16_t) override { return true; }

private:
    ViewRegistration<ModEditGroup::EditorView> registration_{ModEditGroup::EditorWindows, this};
};

class GroupEditorRules : public ::testing::Test {
protected:
    // The record is filled in before Loaded is called, because the editor is loaded for a group
    // already in use. With a PeqCount of 2 the tests may use filters 0 and 1.
    void SetUp() override
    {
        GroupRecord& r = ModGroup::Groups[EditorGroup];
        r.Used = -1;
        r.PeqCount = 2;
        GroupEditor::Loaded(EditorGroup, 4001);
    }
    Editors_ editors;
    // Takes the place of real message boxes, so a refused entry does not stop the run and its box
    // can be checked afterwards.
    Dialogs::Scripted boxes;
};

TEST_F(GroupEditorRules, AHeldDelayButtonStepsAtItsTimesWithGrowingSteps)
{
    // Time passes only through Advance, which makes the step times exact and independent of the
    // machine.
    FakeRepeatClock clock;
    GroupEditor::DelayStepper stepper(clock.MakeTimer());
    ASSERT_TRUE(stepper.Press(EditorGroup, 1));   // +1 ms
    // The first step happens on the press itself, so the list starts with the value at time 0.
    std::vector<std::pair<int, int>> seen{{clock.Now(), GroupDelaySteps[EditorGroup]}};
    // Looks every 100 ms up to 3400 and notes the time when the value has changed. The expected
    // step times are multiples of 100, so none is blurred by this grid.
    for (int t = 0; t < 3400; t += 100) {
        const int before = GroupDelaySteps[EditorGroup];
        clock.Advance(100);
        if (GroupDelaySteps[EditorGroup] != before)
            seen.emplace_back(clock.Now(), GroupDelaySteps[EditorGroup]);
    }
    stepper.Release();
    // One millisecond is 96 steps. After the press there is a pause of 800 ms; later the jumps
    // grow to 480 and then 960 steps.
    const std::vector<std::pair<int, int>> expected = {
        {0, 96},     {800, 192},   {1100, 288},  {1400, 384},  {1700, 480},  {2000, 576},  // 1 ms, then every 300 ms
        {2300, 1056}, {2500, 1536}, {2700, 2016}, {2900, 2496}, {3100, 2976},              // 5 ms every 200 ms
        {3300, 3936}, {3400, 4896}};                                                        // 10 ms every 100 ms
    EXPECT_EQ(seen, expected);
    clock.Advance(1000);
    EXPECT_EQ(GroupDelaySteps[EditorGroup], 4896) << "released: no more steps";
    const GroupRecord& r = ModGroup::Groups[EditorGroup];
    EXPECT_EQ(r.DelaySteps(), 4896);
}

TEST_F(GroupEditorRules, HeldButtonsStopAtZeroAndAtTheHeadroom)
{
    FakeRepeatClock clock;
    GroupEditor::DelayStepper stepper(clock.MakeTimer());
    // Taking 96 from 48 would give -48, so the press is refused as a whole, the value stays and no
    // button lights. Button 2 takes off a single step and still fits.
    GroupDelaySteps[EditorGroup] = 48;   // 0.5 ms
    EXPECT_FALSE(stepper.Press(EditorGroup, 0)) << "-1 ms would go below 0";
    EXPECT_EQ(stepper.Lit(), -1);
    ASSERT_TRUE(stepper.Press(EditorGroup, 2));
    EXPECT_EQ(GroupDelaySteps[EditorGroup], 47);
    stepper.Release();

    // With the step sizes of the test above, 1152 falls by six steps of 96 to 576 and by one of
    // 480 to 96. Another 480 would pass zero, yet the delay has to end at 0.
    GroupDelaySteps[EditorGroup] = 12 * 96;
    ASSERT_TRUE(stepper.Press(EditorGroup, 0));
    clock.Advance(6000);
    EXPECT_EQ(GroupDelaySteps[EditorGroup], 0) << "1 ms steps reach 0 exactly";
    stepper.Release();

    // The press adds 96 and leaves 4 steps of headroom, too few for another millisecond. The
    // checks accept any stop less than 1 ms under the limit.
    GroupDelaySteps[EditorGroup] = ModGroup::MaxTotalDelay - 100;
    ASSERT_TRUE(stepper.Press(EditorGroup, 1));
    clock.Advance(6000);
    EXPECT_LE(GroupDelaySteps[EditorGroup], ModGroup::MaxTotalDelay);
    EXPECT_GT(GroupDelaySteps[EditorGroup], ModGroup::MaxTotalDelay - 96);
    stepper.Release();
}

TEST_F(GroupEditorRules, TypedDelaysTakeTheirStepsInBothUnits)
{
    struct Case {
        const char* typed;
        int unit;
        int steps;
        QString ms, metres;
    };
    // Unit 0 is milliseconds and unit 1 metres, at 0.34 m per millisecond: 12 ms read 4.08 m. 150
    // m would be about 441 ms and is cut to the limit. The texts cut off further decimals instead
    // of rounding, so 1200 steps read 12.499 and 4.249.
    const std::vector<Case> cases = {
        {"12", 0, 12 * 96, "12", "4.08"},
        {"12.5", 0, 12 * 96 + 48, "12.499", "4.249"},
        {"12,5", 0, 12 * 96 + 48, "12.499", "4.249"},
        {"150", 1, ModGroup::MaxTotalDelay, "300.989", "102.336"},
        {"-0.5", 0, 0, "0", "0"},   // a negative delay is none, not 0.5 ms
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        GroupEditor::ChooseDelayUnit(EditorGroup, c.unit);
        ASSERT_TRUE(GroupEditor::TypeDelay(EditorGroup, QString::fromLatin1(c.typed)));
        EXPECT_EQ(GroupDelaySteps[EditorGroup], c.steps);
        // Switching the unit rewrites the text from the stored steps, so one entry can be checked
        // in both units.
        GroupEditor::ChooseDelayUnit(EditorGroup, 0);
        EXPECT_EQ(Editors[EditorGroup].delayText, c.ms);
        GroupEditor::ChooseDelayUnit(EditorGroup, 1);
        EXPECT_EQ(Editors[EditorGroup].delayText, c.metres);
    }
    // Text after the number makes the entry invalid; it is refused with a box, not read as 12.5.
    EXPECT_FALSE(GroupEditor::TypeDelay(EditorGroup, QStringLiteral("12.5 ms")));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Delay"));
}

TEST_F(GroupEditorRules, TypedGainsTakeTheNearestCode)
{
    struct Case {
        const char* typed;
        int code;
        QString shown;
    };
    // Code 131 is 0 dB and the top code 191 is +12 dB, so 20 is limited to 191. Code 0 is the
    // bottom of the range and is shown as -00. The order matters: the final entry leaves the text
    // at 0, which the refused entry below must not change.
    for (const Case& c : std::vector<Case>{{"20", 191, "12"}, {"-95", 0, "-00"}, {"-90.3", 0, "-00"}, {"0", 131, "0"}}) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(GroupEditor::TypeGain(EditorGroup, QString::fromLatin1(c.typed)));
        EXPECT_EQ(ModGroup::Groups[EditorGroup].Gain, c.code);
        EXPECT_EQ(Editors[EditorGroup].gainText, c.shown);
    }
    EXPECT_FALSE(GroupEditor::TypeGain(EditorGroup, QStringLiteral("loud")));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("Gain"));
    EXPECT_EQ(Editors[EditorGroup].gainText, QStringLiteral("0"));
}

TEST_F(GroupEditorRules, FocusedFadersStepByTheirKeysWithinTheirRanges)
{
    struct KeyCase {
        int key;
        int step;
    };
    // Steps are in slider positions, which run against the gain: up is -1 and makes it louder.
    // Keys without a meaning for the fader give 0.
    for (const KeyCase& c : std::vector<KeyCase>{{Qt::Key_Up, -1}, {Qt::Key_Left, -1}, {Qt::Key_Down, 1}, {Qt::Key_Right, 1},
                                                 {Qt::Key_PageUp, -5}, {Qt::Key_PageDown, 5}, {Qt::Key_Home, 0}, {Qt::Key_A, 0}})
        EXPECT_EQ(GroupEditor::FaderKeyStep(c.key), c.step) << c.key;

    // Gain: slider 1..192 for codes 191..0; the code lands in the record as a drag's does.
    GroupRecord& r = ModGroup::Groups[EditorGroup];
    struct Step {
        int from, step, to;
        bool moved;
    };
    // A step past an end stops at the end and still counts as moved, as 3 by -5 gives 1; a step
    // from the end itself returns false.
    for (const Step& c : std::vector<Step>{{61, -1, 60, true}, {61, 5, 66, true}, {3, -5, 1, true}, {1, -1, 1, false},
                                           {190, 5, 192, true}, {192, 1, 192, false}}) {
        SCOPED_TRACE(testing::Message() << "gain from " << c.from << " by " << c.step);
        GroupEditor::SliderGain(EditorGroup, c.from);
        EXPECT_EQ(GroupEditor::StepGain(EditorGroup, c.step), c.moved);
        EXPECT_EQ(Editors[EditorGroup].gainSlider, c.to);
        // Position 61 gives code 131, which is 0 dB.
        EXPECT_EQ(r.Gain, 192 - c.to);
    }

    // Filter gain: slider 1..61 for codes 60..0 (+15 .. -15 dB).
    GroupEditor::ChooseFilterType(EditorGroup, 0, 0);
    // Position 31 is code 30, the 0 dB middle, with half a decibel to each code.
    for (const Step& c : std::vector<Step>{{31, -1, 30, true}, {31, 5, 36, true}, {2, -5, 1, true}, {1, -1, 1, false},
                                           {59, 5, 61, true}, {61, 5, 61, false}}) {
        SCOPED_TRACE(testing::Message() << "filter gain from " << c.from << " by " << c.step);
        GroupEditor::SliderFilterGain(EditorGroup, 0, c.from);
        EXPECT_EQ(GroupEditor::StepFilterGain(EditorGroup, 0, c.step), c.moved);
        EXPECT_EQ(Editors[EditorGroup].filters[0].gainSlider, c.to);
        // Bit 7 of the gain byte is the bypass flag and is masked off to leave the code.
        EXPECT_EQ(r.FilterGain[0] & 127, 61 - c.to);
    }

    // A filter type without gain keeps its fader where it is.
    GroupEditor::ChooseFilterType(EditorGroup, 1, 9);
    // If type 9 had a gain, the refused step below would prove nothing, so this is asserted first.
    ASSERT_FALSE(Editors[EditorGroup].filters[1].gainEnabled);
    const int before = Editors[EditorGroup].filters[1].gainSlider;
    EXPECT_FALSE(GroupEditor::StepFilterGain(EditorGroup, 1, -5));
    EXPECT_EQ(Editors[EditorGroup].filters[1].gainSlider, before);
}

TEST_F(GroupEditorRules, TypedFilterGainsAndQsTakeTheirCodes)
{
    GroupRecord& r = ModGroup::Groups[EditorGroup];
    // The code is 30 plus twice the gain. 7.25 dB gives 44.5, a tie that goes to 44, while 7.3
    // gives 44.6 and goes to 45. Values outside +/-15 dB take the end codes.
    for (const auto& [typed, code] : std::vector<std::pair<const char*, int>>{{"7.25", 44}, {"7.3", 45}, {"20", 60}, {"-99", 0}}) {
        SCOPED_TRACE(typed);
        ASSERT_TRUE(GroupEditor::TypeFilterGain(EditorGroup, 0, QString::fromLatin1(typed)));
        EXPECT_EQ(r.FilterGain[0] & 127, code);
    }
    struct QCase {
        int type;
        const char* typed;
        int code;
    };
    // The Q codes depend on the filter type: a Q of 1 is code 18 for type 9 but 16 for type 0. The
    // type therefore has to be chosen before the Q is typed.
    for (const QCase& c : std::vector<QCase>{{9, "1.0", 18}, {13, "9", 5}, {0, "1", 16}}) {
        SCOPED_TRACE(c.typed);
        GroupEditor::ChooseFilterType(EditorGroup, 1, c.type);
        ASSERT_TRUE(GroupEditor::TypeFilterQ(EditorGroup, 1, QString::fromLatin1(c.typed)));
        EXPECT_EQ(r.FilterQ[1], c.code);
    }
    EXPECT_FALSE(GroupEditor::TypeFilterFreq(EditorGroup, 1, QStringLiteral("high")));
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("PEQ Freq"));
}

TEST_F(GroupEditorRules, ADraggedPointGivesTheFrequencyAndGainUnderIt)
{
    GroupEditor::Zoom(EditorGroup, 3);   // "x1": 60 dB above and below 0 over the picture's 2340 twips
    // 2340 twips over 120 dB are 19.5 twips per decibel, with the 0 dB line at 1170.
    const double perDb = GroupEditor::PlotHeight / 120.0;
    const double zeroDb = perDb * 60;
    // The drag passes the point's top edge, not its centre, so half its size is taken off to put
    // the centre on the wanted gain.
    auto topFor = [&](double db) { return zeroDb - db * perDb - GroupEditor::PointHalfSize; };
    struct Case {
        const char* name;
        int type;
        int gainCode;   // before
        double left, top;
        int hz;
        int code;
        QString readout;
    };
    // Gains under the point go down to the next code, not to the nearest: 3.27 dB is 36.54 and
    // gives 36, -3.27 dB is 23.46 and gives 23. The readout goes down to the next tenth likewise,
    // hence 3.2 but -3.3. The high-pass readout comes from its unchanged code: (40 - 30) / 2 = 5
    // dB.
    const std::vector<Case> cases = {
        {"3.27 dB at the left edge", 0, 30, -500, topFor(3.27), 20, 36, "Freq=20Hz; Gain=3.2dB"},
        {"-3.27 dB", 0, 30, -60, topFor(-3.27), 20, 23, "Freq=20Hz; Gain=-3.3dB"},
        {"past the top right corner", 0, 30, 99999, -9999, 20000, 60, "Freq=20000Hz; Gain=15dB"},
        {"a bypassed filter keeps its bypass", 0, 30 | 128, -60, topFor(0), 20, 30 | 128, "Freq=20Hz; Gain=0dB"},
        {"a high-pass point moves sideways only", 11, 40, -60, topFor(-12), 20, 40, "Freq=20Hz; Gain=5dB"},
    };
    GroupRecord& r = ModGroup::Groups[EditorGroup];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.FilterType[0] = uint8_t(c.type);
        r.FilterGain[0] = uint8_t(c.gainCode);
        // The record was written directly, so the editor has to be loaded from it again before the
        // point is pressed.
        GroupEditor::InitFrom(EditorGroup);
        GroupEditor::PointPressed(EditorGroup, 0);
        GroupEditor::PointDragged(EditorGroup, 0, c.left, c.top);
        EXPECT_EQ(r.FilterFreqHigh[0] * 256 + r.FilterFreqLow[0], c.hz);
        // Compares the whole byte, so losing the bypass bit during a drag would fail here.
        EXPECT_EQ(r.FilterGain[0], c.code);
        EXPECT_EQ(GroupEditor::Readout(EditorGroup), c.readout);
        GroupEditor::PointReleased(EditorGroup);
        EXPECT_TRUE(GroupEditor::Readout(EditorGroup).isEmpty());
    }
}

TEST_F(GroupEditorRules, EachEditorKeepsItsOwnZoomAndShift)
{
    GroupEditor::Zoom(EditorGroup, 0);
    EXPECT_TRUE(GroupEditor::Shift(EditorGroup, 1));
    ModGroup::Groups[7].Used = -1;
    GroupEditor::Loaded(7, 4007);   // another editor opens
    EXPECT_EQ(Editors[EditorGroup].zoom, 0);
    EXPECT_EQ(Editors[EditorGroup].shift, 1);
    EXPECT_EQ(Editors[7].zoom, 1);
    // A newly loaded editor starts at shift 0, so a step down is refused.
    EXPECT_FALSE(GroupEditor::Shift(7, 0)) << "shift stays within 0..5";
}

} // namespace

namespace {

// The window hands the keys of a fader whose knob was pressed to the same rule; other keys and
// the gain box's own keys do not move it.
TEST_F(GroupEditorRules, ThePressedKnobsFaderTakesTheArrowKeysInTheWindow)
{
    QMdiArea area;
    // Declared after the area it points to, so it is destroyed first.
    GroupEditors windows(&area);
    area.resize(900, 700);
    area.show();
    windows.OpenEditor(EditorGroup);
    FrmEditGroup* editor = windows.Find(EditorGroup);
    ASSERT_NE(editor, nullptr);
    editor->activateWindow();
    // Keyboard focus needs an active window; without this wait the focus check below could fail by
    // timing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));

    GroupEditor::SliderGain(EditorGroup, 61);
    // The slider was set through the rule and not through the window, so the window is refreshed
    // before the knob's rectangle is read.
    editor->Refresh();
    QTest::mousePress(editor, Qt::LeftButton, {}, editor->PartRect(FrmEditGroup::Part::GainKnob).center());
    QTest::mouseRelease(editor, Qt::LeftButton, {}, editor->PartRect(FrmEditGroup::Part::GainKnob).center());
    ASSERT_TRUE(editor->hasFocus());
    // Page Up takes 61 to 56 and Down brings it to 57; the gain code is then 192 - 57 = 135.
    QTest::keyClick(editor, Qt::Key_PageUp);
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(Editors[EditorGroup].gainSlider, 57);
    EXPECT_EQ(ModGroup::Groups[EditorGroup].Gain, 192 - 57);

    GroupEditor::ChooseFilterType(EditorGroup, 1, 0);
    GroupEditor::SliderFilterGain(EditorGroup, 1, 31);
    editor->Refresh();
    const QPoint knob = editor->PartRect(FrmEditGroup::Part::FilterKnob, 1).center();
    QTest::mousePress(editor, Qt::LeftButton, {}, knob);
    QTest::mouseRelease(editor, Qt::LeftButton, {}, knob);
    QTest::keyClick(editor, Qt::Key_Up);
    EXPECT_EQ(Editors[EditorGroup].filters[1].gainSlider, 30);
    EXPECT_EQ(Editors[EditorGroup].gainSlider, 57) << "the gain fader no longer has the keys";

    // With the focus in the text box, Up belongs to the box, and the fader pressed last must stay
    // at 30.
    editor->GainBox()->setFocus();
    QTest::keyClick(editor->GainBox(), Qt::Key_Up);
    EXPECT_EQ(Editors[EditorGroup].filters[1].gainSlider, 30);
    windows.CloseEditor(EditorGroup);
}

} // namespace
