// The control program's side of a launch of Eqorra, on a thread of its own: an emulated
// amplifier in a slot, the bridge server and the launch that writes the snapshot and the token
// (the launch is recorded, not run). Eqorra's real start-up (EqorraStartup::Start) and its window
// then run on the test thread, as in the program, while its blocking bridge client waits for
// this thread to answer. LaunchedEqorra is the fixture of a test that starts Eqorra so.
#pragma once

#include "control/app/ModInterproc.h"
#include "control/app/ModSplash.h"
#include "control/device/ModVar.h"
#include "equalizer/EqorraStartup.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ControlSetup.h"
#include "equalizer/app/EqorraFixture.h"
#include "equalizer/app/WindowLifecycle.h"
#include "equalizer/design/DesignEngine.h"
#include "equalizer/measure/MeasureResults.h"
#include "platform/BridgeServer.h"
#include "platform/widgets/ProgramEnd.h"
#include "platform/widgets/UCButton.h"
#include "support/EmulatorHarness.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <functional>
#include <memory>

class ControlOnThread {
public:
    static constexpr int16_t Device = 4;

    // An amplifier of model in slot Device, on-line; the application folder holds what an install
    // puts there (the program in Bin, the language file) and the working folders the control
    // program's start makes, nothing else.
    explicit ControlOnThread(uint8_t model = 37)
    {
        thread_.Run([this, model] {
            harness_ = std::make_unique<EmulatorHarness>();
            server_ = std::make_unique<BridgeServer>();
            ready_ = ModInterproc::InitBridge(server_.get()) > 0;
            ModInterproc::SetLauncher([this](const QString&, const QStringList& words, const QString&) {
                words_ = words;
                return true;
            });
            ready_ = ready_ && ModSplash::CreateWorkingFolders();
            harness_->SetTimeoutScale(0.2);
            harness_->AddLan(Device, model);
            ModVar::DeviceConn[Device].EditorOpen = -1;    // its channel window is open
            folder_ = harness_->AppFolder();
            const QDir app(folder_);
            app.mkpath(QStringLiteral("Bin"));
            QFile program(app.filePath(QStringLiteral("Bin/Eqorra")));
            ready_ = ready_ && program.open(QIODevice::WriteOnly);
            program.close();
            program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            ready_ = ready_ && QFile::copy(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini"),
                                           app.filePath(QStringLiteral("TavoLanguagesAeq.ini")));
        });
    }
    ~ControlOnThread()
    {
        thread_.Run([this] {
            ModInterproc::SetLauncher({});
            ModInterproc::ResetBridgeState();
            server_.reset();
            harness_.reset();
        });
    }
    ControlOnThread(const ControlOnThread&) = delete;
    ControlOnThread& operator=(const ControlOnThread&) = delete;

    bool Ready() const { return ready_; }
    QString AppFolder() const { return folder_; }
    QString ProgramFolder() const { return AppFolder() + QStringLiteral("/Bin"); }

    // The channel window's AEQ button for channel (edit changes the amplifier's parameter block
    // first): the snapshot and the token written; the words the program is started with.
    QStringList Launch(int16_t channel, const std::function<void(ParamBlock::Image&)>& edit = {})
    {
        bool launched = false;
        thread_.Run([&] {
            if (edit)
                edit(ModVar::ParamImages[Device]);
            launched = ModInterproc::LaunchEqualizer(Device, channel) == 0;
        });
        return launched ? words_ : QStringList();
    }

    // length bytes of the emulated amplifier's memory from address, as it holds them now.
    QByteArray AmplifierMemory(int address, int length)
    {
        QByteArray bytes;
        thread_.Run([&] { bytes = (*harness_)[Device].amp->ReadMemory(address, length); });
        return bytes;
    }

    // Runs fn on the control program's thread; the test thread's events run meanwhile.
    void Run(const std::function<void()>& fn, int timeoutMs = 15000) { thread_.Run(fn, timeoutMs); }
    // The same without waiting for it.
    void Post(const std::function<void()>& fn) { thread_.Post(fn); }

private:
    EqorraThread thread_;     // a thread with an event loop of its own
    std::unique_ptr<EmulatorHarness> harness_;
    std::unique_ptr<BridgeServer> server_;
    QStringList words_;
    QString folder_;
    bool ready_ = false;
};

// A test that launches Eqorra for output 2 of the amplifier (running a FIR) and starts it as the
// program does. Eqorra's side ends on the test thread before the control program's side goes:
// what its start-up made (bridge client, timers, engine) belongs to this thread.
class LaunchedEqorra : public ::testing::Test {
protected:
    void TearDown() override
    {
        window.reset();
        termination.reset();
        BridgeLink::ReleaseClient();
        WindowLifecycle::Reset();
        MeasureResults::Reset();
        DesignEngine::Release();
    }

    void Start()
    {
        ASSERT_TRUE(control.Ready());
        const QStringList words = control.Launch(9, [](ParamBlock::Image& p) { p[1637] = 1; });
        ASSERT_EQ(words.size(), 2);
        EqorraStartup::Started started = EqorraStartup::Start(words, control.ProgramFolder());
        ASSERT_TRUE(started.window) << started.why.toStdString();
        window = std::move(started.window);
        termination = std::move(started.termination);
        ASSERT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
    }

    // Started, shown and active, on the AEQ page (its page button).
    void StartOnTheAeqPage()
    {
        ASSERT_NO_FATAL_FAILURE(Start());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        emit qobject_cast<UCButton*>(window->SetupWidget(SetupControl::UCBtnSelPage2))->Click();
    }

    Dialogs::Scripted boxes;
    ControlOnThread control;
    std::unique_ptr<FrmWizTunora> window;
    std::unique_ptr<ProgramEnd::TerminationWatch> termination;   // the program's, as it starts
};
