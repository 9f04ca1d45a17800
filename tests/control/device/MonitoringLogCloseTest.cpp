// A monitoring log closed by the user outside the monitoring tick, in the program started
// through its real start-up wiring: a new project, the device window's remove button or its
// status caption, the tool bar's "Disconnect all device(s)" and the exit. Whether the status
// poll shows the pages read in step as they come or is held (the recall window open), every page
// read is in the log on disk once it is closed.
#include "DeviceFlowFixture.h"
#include "MonitoringButtons.h"

#include "control/app/MDIFrmMain.h"
#include "control/app/ModShutdown.h"
#include "control/app/ModToolbar.h"
#include "control/device/FrmDevice.h"
#include "control/programs/FrmProgramsToolbar.h"
#include "control/programs/FrmStore.h"
#include "platform/AppPaths.h"
#include "platform/widgets/ClickLabel.h"
#include "support/ControlProgram.h"
#include "support/ModalWindow.h"
#include "tools/emulator/StatusAndMonitoring.h"

#include <QFile>
#include <QTest>

// Named: the unity build puts this file beside others with their own slot and page helpers.
namespace MonitoringLogCloseTest {
namespace {

constexpr int16_t Slot = 1;
constexpr int PagesRead = 7;      // a record and three pages of the next, at least
constexpr char PageMark = 0x5A;   // byte 1 of every page the amplifier sends

// Page p carries p in byte 0 and the mark in byte 1.
void MarkPages(Emulator::Amplifier& amp)
{
    amp.With([](auto& s) {
        for (int p = 0; p < ModMonitoring::Pages; ++p) {
            QByteArray page(ModMonitoring::PageBytes, '\0');
            page[0] = char(p);
            page[1] = PageMark;
            Emulator::SetMonitoringPage(s, p, page);
        }
    });
}

int PagesAsked(Emulator::Amplifier& amp)
{
    const auto codes = amp.Recorder().Codes();
    return int(std::count(codes.begin(), codes.end(), CmdMonitoringPage));
}

// The page slots of the log that hold a page, each checked to sit in its own page's slot.
int LoggedPages(const QString& path)
{
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = log.readAll();
    int kept = 0;
    for (qsizetype r = ModMonitoring::HeaderBytes; r + ModMonitoring::RecordBytes <= bytes.size(); r += ModMonitoring::RecordBytes) {
        for (int p = 0; p < ModMonitoring::Pages; ++p) {
            const qsizetype at = r + ModMonitoring::SlotOffset(p) + 8;
            if (bytes[at + 1] != PageMark)
                continue;
            ++kept;
            EXPECT_EQ(int(bytes[at]), p) << "record " << (r - ModMonitoring::HeaderBytes) / ModMonitoring::RecordBytes;
        }
    }
    return kept;
}

void Click(QWidget* window, const QString& name)
{
    ASSERT_NE(window, nullptr);
    auto* label = window->findChild<ClickLabel*>(name);
    ASSERT_NE(label, nullptr) << name.toStdString();
    QTest::mouseClick(label, Qt::LeftButton);
}

enum class Closing { NewProject, RemoveDevice, Disconnect, DisconnectAll, Exit };

class MonitoringLogClose : public DeviceFlow {};

TEST_F(MonitoringLogClose, EveryPageReadIsInTheLogWhateverClosesIt)
{
    const struct {
        const char* what;
        Closing closing;
    } closings[] = {
        {"a new project", Closing::NewProject},
        {"the device removed", Closing::RemoveDevice},
        {"the device disconnected", Closing::Disconnect},
        {"all devices disconnected", Closing::DisconnectAll},
        {"the exit", Closing::Exit},
    };
    for (const auto& c : closings) {
        for (const bool pollHeld : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pollHeld ? ", the status poll held" : ", the status poll running"));
            ResetAll();
            auto& dev = ListLan(Slot, 35);
            ControlProgram program(h);
            MDIFrmMain* main = program.Start();
            ASSERT_NE(main, nullptr);
            main->show();
            ASSERT_EQ(ConnectOne(Slot), ModConnect::NothingRefused);
            MarkPages(*dev.amp);

            ASSERT_TRUE(EnableAllMonitoring(*main));

            dev.amp->Recorder().Clear();
            auto enoughRead = [&] { return PagesAsked(*dev.amp) >= PagesRead || Conn(Slot).OnLine == 0; };
            if (pollHeld) {
                // The pages follow each other back to back while the recall window is open.
                ASSERT_TRUE(TestSupport::WithModal<FrmStore>(
                    [] { FrmProgramsToolbar::Press(Slot, FrmProgramsToolbar::Recall, nullptr); },
                    [&](FrmStore& window) {
                        QTest::qWaitFor(enoughRead, 15000);
                        window.reject();
                    }));
            } else {
                QTest::qWaitFor(enoughRead, 15000);
            }
            ASSERT_NE(Conn(Slot).OnLine, 0);
            ASSERT_GE(PagesAsked(*dev.amp), PagesRead);
            ASSERT_EQ(ModMonitoring::MonitoringState[Slot].LogOpen, -1);
            const QString log = ModMonitoring::LogFilePath[Slot];

            dialogs.answers = {Dialogs::Yes};
            switch (c.closing) {
            case Closing::NewProject:
                Click(main, QStringLiteral("ImageButton%1").arg(ModToolbar::NewProject));
                EXPECT_EQ(Conn(Slot).Listed, 0);
                break;
            case Closing::RemoveDevice:
                Click(FrmDevice::WindowOf(Slot), QStringLiteral("ImgWinBtn"));
                EXPECT_EQ(Conn(Slot).Listed, 0);
                break;
            case Closing::Disconnect:
                Click(FrmDevice::WindowOf(Slot), QStringLiteral("LabelStatus"));
                break;
            case Closing::DisconnectAll:
                Click(main, QStringLiteral("ImageDisconnect"));
                break;
            case Closing::Exit:
                EXPECT_TRUE(ModShutdown::QueryUnload());   // what closing the main window asks
                // The session it saved would list this amplifier in the next case's program.
                EXPECT_TRUE(QFile::remove(AppPaths::Resolve(ModDevice::SessionDeviceListFile)));
                break;
            }
            EXPECT_EQ(dev.amp->SessionsEnded(), 1);
            // A device that stays listed off-line has its log closed by the next tick at the latest.
            QTest::qWaitFor([] { return ModMonitoring::MonitoringState[Slot].LogOpen == 0; }, 5000);
            EXPECT_EQ(ModMonitoring::MonitoringState[Slot].LogOpen, 0);
            EXPECT_EQ(LoggedPages(log), PagesAsked(*dev.amp));
            h.Host().Stop(dev.amp);
        }
    }
}

} // namespace
} // namespace MonitoringLogCloseTest
