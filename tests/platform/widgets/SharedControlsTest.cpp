// One offscreen test per shared control: the user clicks, drags or types, and the control
// raises the events its host relies on.
#include "platform/Dialogs.h"
#include "platform/controls/ButtonLook.h"
#include "platform/widgets/ClickArea.h"
#include "platform/widgets/ControlLook.h"
#include "platform/widgets/GridTab.h"
#include "platform/widgets/GridTabFile.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "platform/widgets/UCCombo.h"
#include "platform/widgets/UCCursor.h"
#include "platform/widgets/UCSelTrace.h"
#include "platform/widgets/UCVerticalPic.h"
#include "platform/widgets/UCvScroll.h"
#include "platform/widgets/UCverticalLine.h"
#include "support/PaintedParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QPoint Centre(const QRectF& r)
{
    // The layout rectangles have fractional edges while QTest takes whole pixels, so the centre is
    // rounded to the nearest one.
    return r.center().toPoint();
}

// The mouse events go to the button's overlay and not to the button itself, because QTest delivers
// an event straight to the widget it is given. The hand or arrow cursor is read from the overlay
// as well.
TEST(SharedControls, ButtonClicksWhileEnabled)
{
    UCButton button;
    button.Initialize("APPLY", 8, "Apply the changes", 0, 0x202020, 0x000000, true, 360, 1005);
    button.show();
    QSignalSpy clicks(&button, &UCButton::Click);
    QTest::mouseClick(button.Overlay(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.Overlay()->cursor().shape(), Qt::PointingHandCursor);

    button.eStatus(1, "ON");
    EXPECT_EQ(button.BodyFill(), 0x1CA0FAu);
    EXPECT_EQ(button.MyCaption, "ON");
    // Status 2 fills the body with 0x646464, the colour the next test also expects for status 0 in
    // the control program, so the fill alone does not tell which status a button has.
    button.eStatus(2, "OFF");
    EXPECT_EQ(button.BodyFill(), 0x646464u);
    EXPECT_EQ(button.BodyBorder(), 0x836352u);

    // eEnabled(false) leaves Qt's own enabled flag on, so Qt still delivers this click. The count
    // stays at 1 because the control itself does not pass it on.
    button.eEnabled(false);
    QTest::mouseClick(button.Overlay(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_EQ(button.Overlay()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(button.isEnabled());   // the equalizer's buttons stay enabled
    EXPECT_EQ(button.CaptionColor(), 0x000000u);

    // A longer caption keeps its left edge until the next status centres it.
    const double left = button.CaptionPos().x();
    button.cCaption("A MUCH LONGER CAPTION");
    EXPECT_EQ(button.CaptionPos().x(), left);
    button.eStatus(0, "A MUCH LONGER CAPTION");
    EXPECT_LT(button.CaptionPos().x(), left);
}

// A widget's picture: how many pixels show a 0xBBGGRR colour, and the darkest pixel inside a box
// (a caption darker than its body: its colour where a glyph covers a whole pixel).
int PixelsOf(QWidget& w, uint32_t bgr)
{
    const QImage picture = w.grab().toImage();
    // The mask drops the alpha byte, and only exact matches count: a pixel blended at the edge of
    // a glyph or of the rim belongs to neither colour.
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            n += (picture.pixel(x, y) & 0xFFFFFF) == (Twips::Bgr(bgr).rgb() & 0xFFFFFF) ? 1 : 0;
    return n;
}

QRgb DarkestIn(QWidget& w, const QRect& box)
{
    const QImage picture = w.grab().toImage();
    // White is the starting value, so a box with nothing darker in it gives white. The box is in
    // widget pixels and is used directly on the picture, which assumes a device pixel ratio of
    // one.
    QColor darkest = Qt::white;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (picture.pixelColor(x, y).lightness() < darkest.lightness())
                darkest = picture.pixelColor(x, y);
    return darkest.rgb();
}

// A disabled push button of the control program keeps the body colours of its status and paints
// its caption in 0x404040, whether the button itself is disabled or the frame it stands in; the
// equalizer's keeps its caption colour, as it keeps taking no clicks.
TEST(SharedControls, DisabledButtonKeepsItsStatusBodyAndGreysItsCaption)
{
    // The first four rows are the control program's, with both statuses and both ways of
    // disabling; each expects the grey caption. The last row is the equalizer's, whose caption
    // stays black.
    const struct {
        bool controlProgram;
        int16_t status;
        bool frameDisabled;   // else the button's own eEnabled(false)
        uint32_t caption;
    } cases[] = {
        {true, 0, false, 0x404040}, {true, 1, false, 0x404040}, {true, 1, true, 0x404040},
        {true, 0, true, 0x404040},  {false, 1, false, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "control " << c.controlProgram << " status " << c.status << " frame "
                                        << c.frameDisabled);
        // This switch is static and so shared by every button in the process. It is set before the
        // button is made and put back to false after the loop, so that the tests that follow get
        // the equalizer's behaviour again.
        ButtonLook::ControlProgramBuild = c.controlProgram;
        QWidget frame;
        frame.resize(200, 60);
        UCButton button(&frame);
        button.Initialize("STORE", 8, "", c.status, 0x202020, 0x000000, true, 360, 1005);
        frame.show();
        const uint32_t body = c.status == 1 ? 0x1CA0FA : 0x646464;
        // inside the body's rim: the body's colour and the caption's
        const QRect inside = button.rect().adjusted(6, 4, -6, -4);
        // The count is taken while the button is still enabled. The caption's glyphs cover the
        // same pixels in either colour, so a different count afterwards means that the body itself
        // was repainted in another colour.
        const int bodyBefore = PixelsOf(button, body);
        EXPECT_EQ(DarkestIn(button, inside), Twips::Bgr(0x000000).rgb()) << "an enabled button's caption is black";
        // Disabling the frame reaches the button through Qt, which disables the children along
        // with their parent, while eEnabled is the button's own call. Both ways must lead to the
        // same picture.
        if (c.frameDisabled)
            frame.setEnabled(false);
        else
            button.eEnabled(false);
        EXPECT_EQ(button.BodyFill(), body);
        EXPECT_EQ(PixelsOf(button, body), bodyBefore) << "the body keeps its status colour";
        EXPECT_EQ(DarkestIn(button, inside), Twips::Bgr(c.caption).rgb());
    }
    ButtonLook::ControlProgramBuild = false;

    UCButtonPage page;
    page.Initialize("PAGE", 8, "", 1, 0x000000, 0xFFFFFF, true, 945, 2130);
    EXPECT_EQ(page.CaptionColor(), 0x1CA0FAu);   // follows the status, not the colour given
    EXPECT_EQ(page.BodyFill(), 0x000000u);
    page.eStatus(0, "PAGE");
    EXPECT_EQ(page.BodyBorder(), 0x808080u);
}

TEST(SharedControls, ComboReportsClicksOnly)
{
    UCCombo combo;
    combo.Initialize("Driver", 8, "Sound card", 0x202020, 0xC0C0C0, true, 255, 2265);
    combo.show();
    QSignalSpy clicks(&combo, &UCCombo::Click);
    QTest::mouseClick(combo.Overlay(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    combo.cCaption("Another driver");
    EXPECT_EQ(combo.MyCaption, "Another driver");
    const double top = combo.CaptionPos().y();
    EXPECT_TRUE(combo.Center(1));
    // Center(1) succeeds and lifts the caption from top to top - 1, so a positive argument moves
    // it up.
    EXPECT_DOUBLE_EQ(combo.CaptionPos().y(), top - 1);   // one pixel up
    // A shift of 3000 is far more than the field's height and is refused with false.
    EXPECT_FALSE(combo.Center(3000));
    EXPECT_DOUBLE_EQ(combo.ArrowRect().right(), combo.width() - 4);
    combo.eEnabled(false);
    QTest::mouseClick(combo.Overlay(), Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);

    UCComboLabel label;
    label.Initialize("Channel 1", 8, "", 0x202020, 0xC0C0C0, false, 270, 2910);
    // The label is the same kind of field without an arrow, which shows as an empty arrow
    // rectangle.
    EXPECT_TRUE(label.ArrowRect().isEmpty());
}

// A caption longer than the field is cut at its edge and read whole in the tool tip (first line,
// the field's own tip after it), enabled or not; a caption that fits leaves the field's own tip
// alone.
TEST(SharedControls, ComboCaptionItCutsIsWholeInTheToolTip)
{
    const QString message = "No sound card: no JACK server runs and no ALSA device was found";
    for (bool enabled : {true, false}) {
        UCCombo combo;
        combo.Initialize(message, 10, "Choose the sound card", 0x303030, 0xC0C0C0, enabled, 345, 3285);
        EXPECT_EQ(combo.Overlay()->toolTip(), message + "\nChoose the sound card") << enabled;
        // Qt sends a resize event at once only to a visible widget and holds it back for a hidden
        // one. The combo must therefore be shown before the resize below, or its tool tip would
        // not follow the new width yet.
        combo.show();
        combo.cCaption("ALSA");
        EXPECT_EQ(combo.Overlay()->toolTip(), "Choose the sound card");
        // The caption does not change here, only the room for it: at 30 pixels even "ALSA" is cut.
        // The tool tip therefore has to be worked out again on a resize and not just when a
        // caption is set.
        combo.resize(30, combo.height());
        EXPECT_EQ(combo.Overlay()->toolTip(), "ALSA\nChoose the sound card");
    }
    UCComboLabel label;
    label.Initialize(message, 8, "", 0x202020, 0xC0C0C0, false, 270, 2910);
    // With no tip of its own the label shows the caption alone, without a line break after it.
    EXPECT_EQ(label.Overlay()->toolTip(), message);
}

// A caption longer than the space before the arrow is painted whole, from the left margin on past
// the arrow's place, in front of the arrow: nothing is shortened.
TEST(SharedControls, ComboLongCaptionRunsUnderTheArrow)
{
    UCCombo combo;
    combo.Initialize("Session of the second room", 8, "", 0x202020, 0xC0C0C0, true, 255, 2265);
    combo.show();
    // This gives the texts as the control paints them, each with its box, so the test can see that
    // the whole string was drawn and not a shortened one.
    const PaintedParts::Painted painted = PaintedParts::Of(combo);
    ASSERT_EQ(painted.texts.size(), 1u);
    const PaintedParts::Text& caption = painted.texts[0];
    EXPECT_EQ(caption.text, QStringLiteral("Session of the second room"));
    EXPECT_EQ(caption.box.left(), combo.CaptionPos().x());
    EXPECT_GT(caption.box.right(), combo.ArrowRect().right()) << "the caption runs on under the arrow's place";
    // the caption's pixels lie over the arrow's: the arrow's place differs from the arrow alone
    const QImage withCaption = combo.grab().toImage();
    // Emptying the caption gives a second picture of the same control with just the arrow in that
    // place. Each pixel that differs between the two inside the arrow's rectangle was therefore
    // painted by the caption.
    combo.cCaption(QString());
    const QImage arrowAlone = combo.grab().toImage();
    const QRect arrow = combo.ArrowRect().toRect();
    int covered = 0;
    for (int y = arrow.top(); y <= arrow.bottom(); ++y)
        for (int x = arrow.left(); x <= arrow.right(); ++x)
            covered += withCaption.pixel(x, y) != arrowAlone.pixel(x, y) ? 1 : 0;
    EXPECT_GT(covered, 10);
}

TEST(SharedControls, ScrollBarArrowsAndThumb)
{
    UCvScroll bar;
    bar.resize(11, 170);
    bar.InitUCvScroll(16, 0, 0, true, 50);
    bar.show();
    QSignalSpy stepped(&bar, &UCvScroll::ValueChanged);
    QSignalSpy dragged(&bar, &UCvScroll::ValueScrollChanged);
    // The bar is 170 pixels high, so y = 160 falls on the arrow at its foot and steps the value
    // from 0 to 1. The click at y = 2 below hits the upper arrow and takes it back to 0.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, 160));
    ASSERT_EQ(stepped.count(), 1);
    EXPECT_EQ(stepped.at(0).at(0).toInt(), 1);
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_EQ(bar.ucmValue(), 0);

    const QPoint grab = Centre(bar.ThumbRect());
    QTest::mousePress(&bar, Qt::LeftButton, {}, grab);
    // The move is built by hand so that it carries the held left button, which marks it as a drag.
    // It ends at y = 160, past the thumb's track, and the value stops at the maximum of 16.
    QMouseEvent move(QEvent::MouseMove, QPointF(grab.x(), 160), bar.mapToGlobal(QPointF(grab.x(), 160)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(grab.x(), 160));
    EXPECT_GE(dragged.count(), 1);
    EXPECT_EQ(bar.ucmValue(), 16);
    // The two steps are those of the arrow clicks. The drag reports through its own signal, and
    // letting go over the lower arrow does not count as a click on it.
    EXPECT_EQ(stepped.count(), 2);
}

// Each test starts with a fresh grid, shown and holding a first row at 1000, and with scripted
// dialogs that record the messages raised, so a test can check both their texts and their number.
class GridTabWidget : public ::testing::Test {
protected:
    GridTab grid;
    Dialogs::Scripted dialogs;
    void SetUp() override
    {
        grid.InitGrid(9, "FREQ", "BW", "AEQ%", 0, 1, 0, 3, 20000, 20, 3, 0, 100, 0, 0, "Hz", "Oct", "%", true);
        grid.show();
    }
};

TEST_F(GridTabWidget, TypingAndEnterCommitsTheRow)
{
    QSignalSpy curves(&grid, &GridTab::CurveChanged);
    QSignalSpy selects(&grid, &GridTab::SendItemSelect);
    QLineEdit* freq = grid.Cell(0, 0);
    ASSERT_NE(freq, nullptr);
    EXPECT_EQ(freq->text(), "1000");
    QTest::mouseClick(freq, Qt::LeftButton);
    EXPECT_EQ(selects.count(), 2);   // press and release in the first column
    freq->selectAll();
    QTest::keyClicks(freq, "30000");
    QTest::keyClick(freq, Qt::Key_Return);
    ASSERT_EQ(curves.count(), 1);
    // The typed 30000 lies above the limit of 20000 given to InitGrid. The value is brought down
    // to the limit before the signal goes out, so the host and the cell both get 20000.
    EXPECT_EQ(curves.at(0).at(1).toString(), "20000");
    EXPECT_EQ(freq->text(), "20000");

    // A letter is refused with the message and the stored text comes back.
    QTest::keyClicks(freq, "12");
    QTest::keyClick(freq, Qt::Key_A);
    ASSERT_EQ(dialogs.texts(), QStringList{"Wrong value"});
    EXPECT_EQ(freq->text(), "20000");
    // The refused letter commits nothing: the count is still that of the Enter above, and the "12"
    // typed before the letter is dropped with it.
    EXPECT_EQ(curves.count(), 1);

    // Leaving the grid: an emptied cell gets its value back, silently, and the host hears of
    // the focus leaving.
    QLineEdit outside;
    outside.show();
    QSignalSpy left(&grid, &GridTab::LostFocus);
    freq->setText("");
    // The event is sent by hand, after the focus has been asked to move, so that the cell handles
    // the loss whether or not the window system really moves the focus. If it does, the cell hears
    // of it twice, which is why the signal is expected at least once and not exactly once.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    outside.setFocus();
    QApplication::sendEvent(freq, &out);
    EXPECT_EQ(freq->text(), "20000");
    // The one message is still that of the letter, so the emptied cell raised none.
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_GE(left.count(), 1);
}

TEST_F(GridTabWidget, BandWidthMenuOpensUnderTheCellAndCommits)
{
    // Seven rows join the one from the set-up, which makes eight. With the list scrolled, the menu
    // has to open where the cell stands now, and the signal has to name the row that was asked
    // for, 4.
    for (int k = 1; k < 8; ++k)
        grid.AddAllRowUsed(int16_t(k), QString::number(100 * k), "1", "50", -1, -1, 0);
    grid.refreshGrid();
    grid.ChangeVScroll(1);
    grid.ChangeVScroll(1);
    QPoint asked;
    // This function takes the place of the menu on the screen: it gets the items and the position,
    // and returns the index of the chosen item. Returning 3 picks "1/6 Oct", which is committed as
    // "1/6", without its unit.
    grid.SetMenuPresenter([&](const PopupMenuItems& items, QPoint pos) {
        EXPECT_EQ(items.items.size(), 4u);
        EXPECT_EQ(items.items[3].caption, "1/6 Oct");
        asked = pos;
        return 3;
    });
    QSignalSpy curves(&grid, &GridTab::CurveChanged);
    QLineEdit* bw = grid.Cell(4, 1);
    QTest::mousePress(bw, Qt::LeftButton);
    QTest::mouseRelease(bw, Qt::LeftButton);
    const QPoint cellBottom = bw->mapToGlobal(QPoint(0, bw->height()));
    EXPECT_EQ(asked.x(), cellBottom.x());
    EXPECT_NEAR(asked.y(), cellBottom.y(), 1);
    ASSERT_EQ(curves.count(), 1);
    EXPECT_EQ(curves.at(0).at(0).toInt(), 4);
    EXPECT_EQ(curves.at(0).at(2).toString(), "1/6");
}

TEST_F(GridTabWidget, ButtonsRaiseTheirEvents)
{
    QSignalSpy add(&grid, &GridTab::SendAddRow);
    QSignalSpy autoCorr(&grid, &GridTab::SendAutoCorr);
    QSignalSpy sized(&grid, &GridTab::AutoSizeGrid);
    // QTest does not look for a child under the point, so the lambda finds the widget that covers
    // the button and maps the point into its coordinates. A failed ASSERT_NE leaves the lambda
    // alone; the test goes on to the counts below.
    const auto click = [this](int button) {
        const QPoint at = grid.ButtonRect(button).center();
        QWidget* row = grid.childAt(at);
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton, {}, row->mapFrom(&grid, at));
    };
    click(0);
    click(2);
    EXPECT_EQ(add.count(), 1);
    EXPECT_EQ(autoCorr.count(), 1);
    grid.AddRow(1, "2000", "1/2", "80", -1, -1, 0);
    EXPECT_EQ(sized.count(), 1);
    // The model keeps its height in twips. The widget must have taken the new height, converted to
    // pixels, by the time AddRow returns.
    EXPECT_EQ(grid.height(), Twips::ToPixels(grid.Model().face().height));
}

TEST(SharedControls, FileListChoosesAndStores)
{
    GridTabFile list;
    list.InitGrid(0, true);
    // The rows are cleared first so that the indexes start at 0. The seven rows added next are
    // more than the list shows at once, hence the scroll bar.
    list.RemoveAllRow();
    for (int k = 0; k < 7; ++k)
        list.AddAllRowUsed(k, QStringLiteral("Correction %1").arg(k + 1), 0, -1, 0);
    list.FinishAdd();
    list.show();
    EXPECT_TRUE(list.ScrollBar()->isVisible());
    QSignalSpy checks(&list, &GridTabFile::SendCheckFile);
    QSignalSpy selects(&list, &GridTabFile::SendItemSelect);
    QSignalSpy stores(&list, &GridTabFile::SendStoreFile);
    QTest::mouseClick(list.NameArea(2), Qt::LeftButton);
    // A single click on a name raises this signal eight times, though the list has seven rows, so
    // a host must cope with repeated reports.
    EXPECT_EQ(checks.count(), 8);
    ASSERT_EQ(selects.count(), 1);
    EXPECT_EQ(selects.at(0).at(0).toInt(), 2);
    QTest::mouseDClick(list.NameArea(3), Qt::LeftButton);
    ASSERT_EQ(stores.count(), 1);
    EXPECT_EQ(stores.at(0).at(0).toInt(), 3);
    QTest::mouseClick(list.CheckArea(3), Qt::LeftButton);   // checked already
    EXPECT_EQ(stores.count(), 1);
    // A checked row is marked with -1. Clicking the box of the row just stored neither clears the
    // mark nor stores the file a second time.
    EXPECT_EQ(list.Model().Rows()[3].fCheck, -1);
}

// A name longer than its row ends in an ellipsis and is read whole in the tool tip, before the
// row's own tip; a name that fits is shown as it is, under the row's own tip alone.
TEST(SharedControls, FileListNameItCutsIsWholeInTheToolTip)
{
    const QString longName = "Correction of the front left speaker after moving the sofa";
    GridTabFile list;
    list.InitGrid(0, true);
    list.RemoveAllRow();
    list.AddAllRowUsed(0, longName, 0, -1, 0);
    list.AddAllRowUsed(1, "Sofa", 0, -1, 0);
    list.FinishAdd();
    list.show();
    QLabel* cut = list.NameLabel(0);
    EXPECT_TRUE(cut->text().endsWith(QChar(0x2026))) << cut->text().toStdString();
    // Chopping one character takes off the ellipsis, which is a single character and not three
    // dots. What remains must be the untouched start of the name, and the next check makes sure
    // that the shortened text, ellipsis included, fits its label.
    EXPECT_TRUE(longName.startsWith(cut->text().chopped(1))) << cut->text().toStdString();
    EXPECT_LE(cut->fontMetrics().horizontalAdvance(cut->text()), cut->width());
    EXPECT_EQ(list.NameArea(0)->toolTip(), longName + "\n" + GridTabFileModel::StoreTip);
    EXPECT_EQ(list.NameLabel(1)->text(), "Sofa");
    EXPECT_EQ(list.NameArea(1)->toolTip(), GridTabFileModel::StoreTip);
}

TEST(SharedControls, TraceSelectorReordersThroughThePlotsTables)
{
    // The selector works on these tables through the pointer given to Bind and changes them in
    // place. They are declared before it, so they are destroyed after it.
    TraceSelExchange ex;
    for (int i = 0; i < 5; ++i)
        ex.TraceSelList.push_back({int16_t(i), -1, QStringLiteral("T%1").arg(i), QString::number(0x00FF00)});
    ex.TraceSelOrder = {0, 1, 2, 3, 4};
    UCSelTrace sel;
    sel.Bind(&ex, [](int16_t) { return int16_t(0); });
    sel.InizializeTraceSelector(1);
    sel.show();
    QSignalSpy updates(&sel, &UCSelTrace::UpdateTraceList);
    QTest::mouseClick(sel.NameArea(3), Qt::LeftButton);
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(updates.at(0).at(0).toInt(), 1);
    EXPECT_EQ(updates.at(0).at(1).toInt(), 3);
    // The clicked entry 3 becomes 0, entries 0 to 2 each go up by one, and entry 4 stays: {0, 1,
    // 2, 3, 4} turns into {1, 2, 3, 0, 4}.
    EXPECT_EQ(ex.TraceSelOrder, (std::vector<int16_t>{1, 2, 3, 0, 4}));
    QTest::mouseClick(sel.CheckArea(0), Qt::LeftButton);
    // The trace started as visible with -1, and the click on its box writes 0 into the shared
    // table.
    EXPECT_EQ(ex.TraceSelList[0].TraceVisible, 0);
    const int open = sel.height();
    QTest::mouseClick(sel.ExpandButton(), Qt::LeftButton);
    // Folded, the selector is 14 pixels high; the second click must bring back exactly the height
    // it had before.
    EXPECT_EQ(sel.height(), 14);
    QTest::mouseClick(sel.ExpandButton(), Qt::LeftButton);
    EXPECT_EQ(sel.height(), open);
}

TEST(SharedControls, MarkerLineAndCursorReportDrags)
{
    UCverticalLine line;
    line.resize(16, 200);
    line.show();
    QSignalSpy down(&line, &DragOverlay::mMouseDown);
    QSignalSpy moved(&line, &DragOverlay::mMouseMove);
    QSignalSpy up(&line, &DragOverlay::mMouseUp);
    EXPECT_EQ(line.GrabArea()->geometry().top(), 20);   // a tenth of the height
    QMouseEvent stray(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(line.GrabArea(), &stray);
    EXPECT_EQ(moved.count(), 0);   // no press, no move report
    QTest::mousePress(line.GrabArea(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 3));
    QMouseEvent drag(QEvent::MouseMove, QPointF(40, 3), QPointF(40, 3), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(line.GrabArea(), &drag);
    QTest::mouseRelease(line.GrabArea(), Qt::LeftButton, {}, QPoint(40, 3));
    ASSERT_EQ(down.count(), 1);
    // The signal carries the button, the shift state and then x in twips. At 15 twips to a pixel
    // the press at x = 2 is reported as 30, and the drag to x = 40 as 600.
    EXPECT_EQ(down.at(0).at(0).toInt(), 1);
    EXPECT_EQ(down.at(0).at(1).toInt(), 1);
    EXPECT_FLOAT_EQ(down.at(0).at(2).toFloat(), 30);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_FLOAT_EQ(moved.at(0).at(2).toFloat(), 600);   // beyond the handle, still reported
    EXPECT_EQ(up.count(), 1);
    EXPECT_FALSE(line.Dragging());

    UCCursor cursor;
    cursor.show();
    EXPECT_EQ(cursor.Shown(), 0);
    QTest::mousePress(cursor.GrabArea(), Qt::LeftButton);
    EXPECT_EQ(cursor.Shown(), 1);
    QTest::mouseRelease(cursor.GrabArea(), Qt::LeftButton);
    // Letting go does not undo what the press did: the cursor stays at 1 until FillColor(0) sets
    // it back.
    EXPECT_EQ(cursor.Shown(), 1);
    cursor.resize(30, 30);
    cursor.FillColor(0);
    EXPECT_EQ(cursor.Shown(), 0);
    // The cursor has a fixed size, so the 30 by 30 asked for above does not last.
    EXPECT_EQ(cursor.size(), QSize(9, 9));
}

TEST(SharedControls, VerticalTabOnlyReportsItsClick)
{
    UCVerticalPic tab;
    tab.InitPic("TARGET", false);
    tab.show();
    QSignalSpy selected(&tab, &UCVerticalPic::SelectedPic);
    QTest::mouseClick(&tab, Qt::LeftButton);
    QTest::mouseClick(&tab, Qt::LeftButton);
    ASSERT_EQ(selected.count(), 2);
    // Each click reports the opposite of the one before, true and then false, although the host
    // has not called SelectPic in between. The colour, in contrast, waits for that call.
    EXPECT_TRUE(selected.at(0).at(0).toBool());
    EXPECT_FALSE(selected.at(1).at(0).toBool());
    EXPECT_EQ(tab.StripForeColor(), 0xA0A0A0u);   // redrawn only by the host
    tab.SelectPic(true);
    EXPECT_EQ(tab.StripForeColor(), 0x000000u);
    EXPECT_EQ(UCVerticalPic::CaptionPixels(15), 13);
    tab.resize(13, 120);
    // After a resize the caption is gone until the host's next SelectPic draws it again, so a host
    // that resizes the tab has to call it afterwards.
    EXPECT_FALSE(tab.CaptionShown());
    tab.SelectPic(true);
    EXPECT_TRUE(tab.CaptionShown());
}

// Counting the calls to Render shows whether Picture drew anew or handed out the picture it had
// kept.
class CountingControl : public PaintedControl {
public:
    int renders = 0;

protected:
    void Render(QPainter& p) override
    {
        ++renders;
        p.fillRect(rect(), Qt::red);
    }
};

TEST(SharedControls, PaintedControlOfNoSizeDrawsNothingAndRedrawsWhenSized)
{
    CountingControl control;
    control.resize(0, 0);
    EXPECT_FALSE(control.Picture().isNull());   // an empty picture to draw, never a crash
    EXPECT_EQ(control.renders, 0);
    control.resize(12, 8);
    const QPixmap& picture = control.Picture();
    EXPECT_EQ(control.renders, 1);
    // The pixel at (11, 7) is the last one of a 12 by 8 picture, so a red one there shows that the
    // picture has grown to the control's full new size.
    EXPECT_EQ(picture.toImage().pixelColor(11, 7), QColor(Qt::red));
    control.Picture();
    EXPECT_EQ(control.renders, 1);   // cached until something changes
}

} // namespace
