// The transfer-function import window as a user drives it, in the program started through its
// wiring with an emulated amplifier, connected from its device window and opened on its channel
// window: the channel plot's import button opens the window for the channel on view, its load
// button reads a file chosen in the file dialog (a cancelled one leaves nothing to confirm), the
// smoothing pop-up takes another smoothing, and CONFIRM stores the curve into the channel and
// closes the window.
#include "support/ControlProgram.h"
#include "support/EmulatorHarness.h"
#include "support/OneLanAdapter.h"

#include "control/app/MDIFrmMain.h"
#include "control/channel_window/FrmQTA8.h"
#include "control/device/FrmConnect.h"
#include "control/device/FrmDevice.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/plots/FrmImportFdt.h"
#include "control/plots/ModImportFdt.h"
#include "control/plots/UCPlot.h"
#include "platform/Dialogs.h"
#include "platform/widgets/ClickLabel.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

// Runs open(), which waits in a window or pop-up of its own, and acts on the first widget find()
// gives while it waits; false when none came. A window act() leaves open is closed after 30 s,
// so a failing step ends the test instead of hanging it.
bool WhileOpen(const std::function<void()>& open, const std::function<QWidget*()>& find,
               const std::function<void(QWidget&)>& act)
{
    bool acted = false;
    QPointer<QWidget> found;
    QTimer poll, rescue;
    poll.setInterval(10);
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [&found] {
        if (found)
            found->close();
    });
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (acted || !(found = find()))
            return;
        acted = true;
        poll.stop();
        rescue.start(30000);
        act(*found);
    });
    poll.start();
    open();
    poll.stop();
    return acted;
}

template <class Window>
Window* ModalWindow()
{
    return qobject_cast<Window*>(QApplication::activeModalWidget());
}

// The import file: 0 dB and -30 degrees from 10 Hz to 24 kHz but for a dip to -20 dB between
// 970 and 1030 Hz, which a third-octave smoothing mostly fills.
QByteArray DipFile()
{
    QByteArray text = "Frequency\tMagnitude\tPhase\r\nHz\tdB\tdeg\r\n";
    auto row = [&text](double hz, double db) {
        text += QByteArray::number(hz, 'f', 3) + "\t" + QByteArray::number(db) + "\t-30\r\n";
    };
    for (double hz = 10; hz < 950; hz *= std::exp2(1.0 / 96))
        row(hz, 0);
    row(950, 0);
    row(970, -20);
    row(1030, -20);
    row(1050, 0);
    for (double hz = 1060; hz <= 24000; hz *= std::exp2(1.0 / 96))
        row(hz, 0);
    return text;
}

bool Red(QRgb c) { return qRed(c) > 100 && qGreen(c) < 60 && qBlue(c) < 60; }
bool Cyan(QRgb c) { return qGreen(c) > 100 && qBlue(c) > 100 && qRed(c) < 60; }

// Where a graph shows a level: the picture row of db, and the lowest row a curve of the colour
// reaches in the column of hz (-1 when none runs through it).
int RowOfDb(const ImportGraph& graph, double db)
{
    const QRect pic = graph.PictureRect();
    return pic.top() + int(std::lround((40 - db) * pic.height() / 120.0));
}
// Where the light grey text of a label is painted inside area: the bounding box of its pixels.
QRect TextInk(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (qRed(c) > 140 && qGreen(c) > 140 && qBlue(c) > 140)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// The graph's five frequency labels, where they are painted: each starts at its left (280, 3220,
// 7460, 11600, 12800 twips inside the graph's frame, 15 twips to a pixel) and lies in its box
// from 5310 twips down. Looked for from 5 pixels under the picture, below the value labels.
std::string FrequencyLabelsOutOfPlace(ImportGraph& graph)
{
    const QImage image = graph.grab().toImage();
    const int top = 5310 / 15;
    const int under = graph.PictureRect().bottom() + 5;
    std::string out;
    for (double twips : {280, 3220, 7460, 11600, 12800}) {
        const int left = int(std::lround(twips / 15));
        const QRect ink = TextInk(image, QRect(left - 8, under, 48, top + 20 - under));
        if (ink.isNull() || ink.left() < left || ink.left() > left + 3 || ink.top() <= top)
            out += std::to_string(left) + ": ink at " + std::to_string(ink.left()) + "," + std::to_string(ink.top()) + "; ";
    }
    return out;
}

int LowestCurveRow(ImportGraph& graph, double hz, bool (*colour)(QRgb))
{
    const QImage image = graph.grab().toImage();
    const QRect pic = graph.PictureRect();
    const int x = pic.left() + int(std::lround(std::log10(hz / 20) * pic.width() / 3));
    int lowest = -1;
    for (int y = pic.top(); y <= pic.bottom(); ++y)
        if (colour(image.pixel(x, y)))
            lowest = y;
    return lowest;
}

TEST(ImportWindow, LoadSmoothAndConfirmStoreTheCurveOnTheChannelOnView)
{
    constexpr int16_t d = 1;
    EmulatorHarness h;
    Dialogs::Scripted dialogs;
    const OneLanAdapter lan;
    auto& device = h.AddLan(d, 37, false);
    ModVar::DeviceConn[d].OnLine = 0;
    ModVar::InitDeviceDefaults(d);
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);

    // Connected from its device window (reading the amplifier), then its channel window opened.
    FrmDevice* deviceWindow = FrmDevice::WindowOf(d);
    ASSERT_NE(deviceWindow, nullptr);
    ASSERT_TRUE(WhileOpen([&] { QTest::mouseClick(deviceWindow->findChild<ClickLabel*>("LabelStatus"), Qt::LeftButton); },
                          ModalWindow<FrmConnect>, [](QWidget& w) {
                              auto& connect = static_cast<FrmConnect&>(w);
                              connect.OptionModeConnect_Click(1);
                              connect.LabelButton_Click(0);
                          }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ModVar::DeviceConn[d].OnLine != 0; }, 20000));
    QTest::mouseClick(deviceWindow->findChild<ClickLabel*>("ImageEditDev"), Qt::LeftButton);
    ASSERT_NE(FrmQTA8::Instance(), nullptr);
    ASSERT_EQ(ModDevice::EditorDevice, d);
    UCPlot& plot = *FrmQTA8::Instance()->Plot();
    const auto channel = size_t(ModDevice::EditorChannel[d]);
    const auto pressImport = [&plot] {
        QTest::mouseClick(&plot, Qt::LeftButton, {}, plot.ItemRect(UCPlot::Item::ExtIrImport).center());
    };

    QTemporaryDir folder;
    QFile file(folder.filePath("dip.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(DipFile());
    file.close();

    struct Seen {
        QString title;
        int unsmoothedRow = -1, unsmoothedExpected = 0, smoothedRow = -1, smoothedExpected = 0;
        QString caption;
        bool confirmBefore = true, confirmAfterCancel = true, confirmAfter = false;
    } seen;
    double smoothedDb = 0;
    ASSERT_TRUE(WhileOpen(pressImport, ModalWindow<FrmImportFdt>, [&](QWidget& w) {
        auto& window = static_cast<FrmImportFdt&>(w);
        ImportGraph& magnitude = *window.Graph(0);
        seen.confirmBefore = window.ConfirmShown();
        // the file dialog cancelled: past the first blink, nothing to confirm
        QTest::mouseClick(window.LoadButton(), Qt::LeftButton);
        QTest::qWait(300);
        seen.confirmAfterCancel = window.ConfirmShown();
        dialogs.files.push_back(Dialogs::FileChoice{file.fileName(), QStringLiteral("dip.txt")});
        QTest::mouseClick(window.LoadButton(), Qt::LeftButton);
        seen.title = window.windowTitle();
        // unsmoothed, the red curve reaches the bottom of the dip
        seen.unsmoothedRow = LowestCurveRow(magnitude, 1000, Red);
        seen.unsmoothedExpected = RowOfDb(magnitude, -20);
        seen.confirmAfter = QTest::qWaitFor([&] { return window.ConfirmShown(); }, 5000);
        // the smoothing pop-up under the selector: 1/3 octave
        WhileOpen([&] { QTest::mouseClick(window.SmoothingBox(), Qt::LeftButton); },
                  [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); },
                  [](QWidget& popup) {
                      auto& menu = static_cast<QMenu&>(popup);
                      for (QAction* action : menu.actions())
                          if (action->text() == "1/3")
                              QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                  });
        seen.caption = window.SmoothingCaption();
        smoothedDb = ModImportFdt::Smoothed.MagnitudeDb[1365];   // 999.76 Hz
        seen.smoothedRow = LowestCurveRow(magnitude, 1000, Red);
        seen.smoothedExpected = RowOfDb(magnitude, smoothedDb);
        QTest::mouseClick(window.ConfirmButton(), Qt::LeftButton);
    }));

    EXPECT_FALSE(seen.confirmBefore);
    EXPECT_FALSE(seen.confirmAfterCancel);
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(seen.title, "External IR: dip.txt");
    EXPECT_TRUE(seen.confirmAfter);
    EXPECT_NEAR(seen.unsmoothedRow, seen.unsmoothedExpected, 2);
    EXPECT_EQ(seen.caption, "1/3");
    EXPECT_GT(smoothedDb, -6.0);   // the narrow dip mostly filled
    EXPECT_NEAR(seen.smoothedRow, seen.smoothedExpected, 2);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);   // CONFIRM closed the window

    // The channel holds the smoothed curve on the response grid (point 341 is 999 Hz), in dB and
    // radians; the other channels nothing; the plot's import button names the file.
    const auto& stored = ModImportFdt::ImportedMagnitude[d][channel];
    ASSERT_EQ(stored.size(), size_t(ModImportFdt::CurvePoints));
    EXPECT_FLOAT_EQ(stored[341], float(ModImportFdt::Smoothed.MagnitudeDb[4 * 341]));
    EXPECT_GT(stored[341], -6.0f);
    EXPECT_NEAR(ModImportFdt::ImportedPhase[d][channel][341], -30 * std::numbers::pi / 180, 1e-3);
    EXPECT_EQ(ModImportFdt::ImportedResponses[d].Loaded[channel], 1);
    EXPECT_EQ(ModImportFdt::ImportedResponses[d].FileName[channel], "dip.txt");
    for (size_t other = 0; other < size_t(ModImportFdt::Channels); ++other)
        EXPECT_EQ(ModImportFdt::ImportedMagnitude[d][other].empty(), other != channel) << other;
    EXPECT_EQ(plot.ItemToolTip(UCPlot::Item::ExtIrImport), "IR = dip.txt");

    // Opened again, the window shows the stored curve (cyan) under the file's name, with the
    // smoothing kept; its close box stores nothing.
    QString title, caption;
    int storedRow = -1, storedExpected = 0;
    std::string labelsOutOfPlace;
    ASSERT_TRUE(WhileOpen(pressImport, ModalWindow<FrmImportFdt>, [&](QWidget& w) {
        auto& window = static_cast<FrmImportFdt&>(w);
        labelsOutOfPlace = FrequencyLabelsOutOfPlace(*window.Graph(0)) + FrequencyLabelsOutOfPlace(*window.Graph(1));
        title = window.windowTitle();
        caption = window.SmoothingCaption();
        storedRow = LowestCurveRow(*window.Graph(0), 999, Cyan);
        storedExpected = RowOfDb(*window.Graph(0), stored[341]);
        window.close();
    }));
    EXPECT_EQ(labelsOutOfPlace, "");
    EXPECT_EQ(title, "External IR: dip.txt");
    EXPECT_EQ(caption, "1/3");
    EXPECT_NEAR(storedRow, storedExpected, 2);
    EXPECT_EQ(ModImportFdt::ImportedResponses[d].FileName[channel], "dip.txt");
}

} // namespace
