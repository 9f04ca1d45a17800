// One offscreen test per equalizer control: presses, drags and keys, and the events raised.
#include "equalizer/widgets/UCBarMeterHCtrl.h"
#include "equalizer/widgets/UCRout.h"
#include "equalizer/widgets/UCShapeText.h"
#include "equalizer/widgets/UCSliderCtrl.h"
#include "equalizer/widgets/UCStateButtonCtrl.h"
#include "equalizer/widgets/UCUpDown.h"
#include "equalizer/widgets/UCUpDownTextCtrl.h"
#include "platform/Dialogs.h"
#include "platform/NumberText.h"
#include "platform/widgets/ClickArea.h"
#include "support/FakeRepeatClock.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The press on the right half steps at once and then every 200 ms, so 400 ms of holding from 5
// gives 6, 7 and 8: three signals, each with the half and the new value. The click on the left
// half afterwards is the fourth signal and brings 8 back to 7.
TEST(EqualizerControls, UpDownStepsWhileHeld)
{
    FakeRepeatClock clock;
    UCUpDown updown(nullptr, clock.MakeTimer());
    updown.Inizialize(0, 20, 5, true, 285, 255);
    updown.show();
    QSignalSpy clicks(&updown, &UCUpDown::UpDownClick);
    const QPoint right(updown.width() - 3, updown.height() / 2);
    QTest::mousePress(&updown, Qt::LeftButton, {}, right);
    clock.Advance(400);
    QTest::mouseRelease(&updown, Qt::LeftButton, {}, right);
    // The clock runs on after the release, so a repeat that outlived it would raise the count
    // above 3.
    clock.Advance(400);
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 1);
    EXPECT_EQ(clicks.at(2).at(1).toInt(), 8);
    QTest::mouseClick(&updown, Qt::LeftButton, {}, QPoint(2, updown.height() / 2));
    EXPECT_EQ(updown.UpDownVal(), 7);

    updown.Enabled(false);
    QTest::mouseClick(&updown, Qt::LeftButton, {}, right);
    // Still the four signals from before: a disabled control takes the click without stepping.
    EXPECT_EQ(clicks.count(), 4);

    UCUpDown narrow;
    // 195 units is below the width the two halves need (ArrangeUpDown refuses 200 and accepts
    // 201), so the layout stays pending until the resize to 20 pixels, which is 300 units.
    narrow.Inizialize(0, 10, 0, true, 195, 255);
    narrow.show();
    EXPECT_TRUE(narrow.LayoutPending());
    narrow.resize(20, 17);
    EXPECT_FALSE(narrow.LayoutPending());
}

// Follows one cell through its three inputs: the switch, dragging on the level text and typing.
// The stored value runs 30 above the shown level, so 10 reads -20 and 22 reads -8.
TEST(EqualizerControls, RoutingCellTogglesDragsAndTakesTypedLevels)
{
    Dialogs::Scripted dialogs;
    UCRout cell;
    ASSERT_TRUE(cell.Inizialize(10, 0));
    EXPECT_EQ(cell.LevelText()->text(), "-20");
    cell.show();
    QSignalSpy toggles(&cell, &UCRout::RoutClick);
    QSignalSpy levels(&cell, &UCRout::RoutValueChanged);
    QTest::mouseClick(cell.Switch(), Qt::LeftButton);
    QTest::mouseClick(cell.Switch(), Qt::LeftButton);
    // ASSERT rather than EXPECT, because the next lines index into the spy and must not run when a
    // signal is absent.
    ASSERT_EQ(toggles.count(), 2);
    EXPECT_EQ(toggles.at(0).at(0).toInt(), 1);
    EXPECT_EQ(toggles.at(1).at(0).toInt(), 0);

    QLineEdit* text = cell.LevelText();
    QTest::mousePress(text, Qt::LeftButton, {}, QPoint(5, 10));
    for (int y : {8, 2, -30}) {   // up three times: one step each, however far
        // The event names no button as its cause but the left one as held, which is how Qt reports
        // a drag. The global position is derived from the local one so that the two agree.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, y), text->mapToGlobal(QPointF(5, y)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text, &move);
    }
    QTest::mouseRelease(text, Qt::LeftButton, {}, QPoint(5, -30));
    // Started at 10, and the three moves of 2, 6 and 32 pixels count one each.
    EXPECT_EQ(cell.ucValue, 13);
    EXPECT_EQ(levels.count(), 3);

    text->selectAll();
    // -7.5 lies between 22 and 23 on the stored scale.
    QTest::keyClicks(text, "-7.5");
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(cell.ucValue, 22);   // half-way goes down
    EXPECT_EQ(text->text(), "-8");
    EXPECT_EQ(levels.count(), 4);

    text->selectAll();
    // A lone minus sign is no number: Return brings up one message, and the value stays at 22.
    QTest::keyClicks(text, "-");
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].title, "GAIN");
    EXPECT_EQ(dialogs.shown[0].style, Dialogs::Exclamation);
    EXPECT_EQ(cell.ucValue, 22);
    // A false result does not mean that nothing changed: the first argument is stored all the
    // same, so a caller cannot rely on the old value after a refusal.
    EXPECT_FALSE(cell.SetValues(3, 2));
    EXPECT_EQ(cell.ucValue, 3);
}

// A letter is reported through KeyPress and the field falls back to its last accepted text, while
// Return reports the field's text with the blanks around it removed.
TEST(EqualizerControls, ShapeTextRestoresOnAWrongKey)
{
    UCShapeText field;
    field.Inizialize(6, "12.5", true, 255, 1200);
    field.show();
    // Size 6 was asked for and 8 is used.
    EXPECT_EQ(field.FontSize(), 8);
    // 1200 by 255 units are 80 by 17 pixels, and a border of 2 on each side leaves 76 by 13.
    EXPECT_EQ(field.Field()->geometry(), QRect(2, 2, 76, 13));
    QSignalSpy keys(&field, &UCShapeText::KeyPress);
    // Set from code, so it was never accepted by Return; the wrong key therefore brings back 12.5
    // and not 3.
    field.Field()->setText("3");
    QTest::keyClick(field.Field(), Qt::Key_A);
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toString(), "a");
    EXPECT_EQ(field.Field()->text(), "12.5");
    field.Field()->setText("  3.5 ");
    QTest::keyClick(field.Field(), Qt::Key_Return);
    ASSERT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(1).at(0).toString(), "3.5");
    QTest::keyClicks(field.Field(), "1+-");
    EXPECT_EQ(keys.count(), 2);   // digits and signs raise nothing

    UCShapeTextCtrl painted;
    painted.Inizialize(8, "7", false, 21 * 15, 43 * 15);
    // nRows is one less than the height in pixels: 21 gives 20, as 15 gives 14 for the state
    // button and 27 gives 26 for the level bar.
    EXPECT_EQ(painted.Bitmap().nRows, 20);
    EXPECT_EQ(painted.Bitmap().LastCol, 39);
    EXPECT_EQ(painted.Field()->geometry(), QRect(2, 4, 35, 13));   // 3.5 pixels down, rounded
    painted.Enabled(false);
    EXPECT_FALSE(painted.Field()->isEnabled());
}

// Covers the ways the value moves: set by the host, stepped by a key, reset by a double click and
// dragged. The host's call is the silent one; the key press raises the signal with the new value.
TEST(EqualizerControls, SliderMovesByKeysDragAndDoubleClick)
{
    UCSliderCtrl slider;
    slider.Inizialize(100, 0, 100, true, 2925, 690, 8, "0 dB", true, true, 50);
    slider.show();
    EXPECT_DOUBLE_EQ(slider.TrackTop(), 27);
    EXPECT_EQ(slider.Thumb()->x(), 16);   // 15.5, halves to even
    EXPECT_EQ(slider.Thumb()->y(), 27);   // the maximum at the top
    EXPECT_FALSE(slider.Led()->isVisible());
    QSignalSpy changed(&slider, &UCSliderCtrl::SliderValueChanged);

    slider.Value(40, "-20 dB");
    // The host already knows the value it sets, so no signal comes back to it.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(slider.valueText, "-20 dB");
    slider.setFocus();
    QTest::keyClick(&slider, Qt::Key_Up);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 41);

    QTest::mouseDClick(slider.Thumb(), Qt::LeftButton);
    // 50 is the last argument given to Inizialize, the value a double click returns to.
    EXPECT_EQ(slider.SlVal, 50);

    QTest::mousePress(slider.Thumb(), Qt::LeftButton, {}, QPoint(7, 14));
    // The position is relative to the thumb, and 400 pixels is beyond the whole control, which is
    // 2925 / 15 = 195 pixels high.
    QMouseEvent move(QEvent::MouseMove, QPointF(7, 400), slider.Thumb()->mapToGlobal(QPointF(7, 400)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider.Thumb(), &move);
    QTest::mouseRelease(slider.Thumb(), Qt::LeftButton, {}, QPoint(7, 400));
    EXPECT_EQ(slider.SlVal, 0);   // dragged past the end: the minimum
    // Reads the last signal, so the check does not depend on how many the steps before it raised.
    EXPECT_EQ(changed.at(changed.count() - 1).at(0).toInt(), 0);

    slider.LedColor(3);
    slider.LedVisible(true);
    EXPECT_TRUE(slider.Led()->isVisible());
    slider.Enabled(false);
    // The disabled picture wins even though the LED is on with colour 3.
    EXPECT_EQ(slider.ThumbPicture(), 5);
}

// The field joins a text and a stepped value that are independent: the arrows move the value from
// 10 within 0 to 10, while the text stays 2.5 until it is set.
TEST(EqualizerControls, UpDownTextFieldStepsAndShowsDashesWhenDisabled)
{
    FakeRepeatClock clock;
    UCUpDownTextCtrl field(nullptr, clock.MakeTimer());
    field.Inizialize(8, 2.5, true, 40 * 15, 44 * 15, 0, 10, 10, true);
    field.show();
    EXPECT_EQ(field.Field()->text(), "2.5");
    EXPECT_EQ(field.Arrow(0)->geometry(), QRect(1, 22, 19, 17));
    EXPECT_EQ(field.Arrow(1)->geometry(), QRect(22, 22, 19, 17));
    QSignalSpy clicks(&field, &UCUpDownTextCtrl::UpDownClick);
    QTest::mouseClick(field.Arrow(1), Qt::LeftButton);   // at the maximum: nothing
    EXPECT_EQ(clicks.count(), 0);
    QTest::mousePress(field.Arrow(0), Qt::LeftButton);
    clock.Advance(400);
    QTest::mouseRelease(field.Arrow(0), Qt::LeftButton);
    // Steps at 0, 200 and 400 ms take the value through 9 and 8 to 7.
    ASSERT_EQ(clicks.count(), 3);
    EXPECT_EQ(clicks.at(2).at(0).toInt(), 0);
    EXPECT_EQ(clicks.at(2).at(1).toInt(), 7);

    QSignalSpy keys(&field, &UCUpDownTextCtrl::KeyPress);
    QTest::keyClick(field.Field(), Qt::Key_X);
    EXPECT_EQ(field.Field()->text(), "2.5");
    EXPECT_EQ(keys.count(), 1);

    field.Enabled(false);
    EXPECT_EQ(field.Field()->text(), "--");
    // Text() returns true while disabled, yet neither the stored text nor the dashes change, so
    // 2.5 is back once the field is enabled.
    EXPECT_TRUE(field.Text("4"));
    EXPECT_DOUBLE_EQ(field.valText, 2.5);
    EXPECT_EQ(field.Field()->text(), "--");
    field.Enabled(true);
    EXPECT_EQ(field.Field()->text(), "2.5");
    EXPECT_FALSE(field.SetValues(25, "x"));
    // The call reports failure but keeps 25, although the range ends at 10.
    EXPECT_EQ(field.UpDownVal(), 25);
}

// The bitmaps are checked by single cells: in the button, cell (5, 5) holds 19 for state 1 and 21
// for state 2.
TEST(EqualizerControls, StateButtonAndLevelBar)
{
    UCStateButtonCtrl button;
    button.Inizialize(6, 1, "LIMIT", "Limiter", 0x000000, 150, 1260);
    button.show();
    EXPECT_EQ(button.FontSize(), 8);
    EXPECT_EQ(button.Bitmap().nRows, 14);   // a 10-pixel button drawn for 15 units
    EXPECT_EQ(button.Bitmap().At(5, 5), 19);
    QSignalSpy clicks(&button, &UCStateButtonCtrl::Click);
    // The click goes to the overlay, the area that receives the mouse for the button.
    QTest::mouseClick(button.Overlay(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.Bitmap().At(5, 5), 19);   // the host decides the state
    button.PrintBtn(2, "OFF");
    EXPECT_EQ(button.Bitmap().At(5, 5), 21);
    button.Enabled(false);
    QTest::mouseClick(button.Overlay(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    UCBarMeterHCtrl bar;
    bar.resize(4, 20);
    bar.show();
    EXPECT_EQ(bar.Layout().nRows, 0);   // 20 pixels or less: never laid out
    // A level that arrives before any layout must be accepted without drawing, so the buffer stays
    // empty.
    bar.printMeter(0);
    EXPECT_TRUE(bar.Bitmap().DibBuffer.empty());
    bar.resize(4, 27);
    EXPECT_EQ(bar.Layout().nRows, 26);
    EXPECT_EQ(bar.Bitmap().At(0, 25), 5);   // empty after the layout
    // Cell (0, 25) turns from the empty 5 to 13, which shows that the level now reaches the
    // bitmap.
    bar.printMeter(3);
    EXPECT_EQ(bar.Bitmap().At(0, 25), 13);
    EXPECT_EQ(bar.Bitmap().At(0, 0), 12);
}

} // namespace
