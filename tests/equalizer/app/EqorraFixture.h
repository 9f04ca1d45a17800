// Fixtures of the auto-equalizer's tests (the test main puts every module back to its start
// before each test): a base folder with its "Bin" folder, scripted message boxes, a window stand-in that records what
// the logic shows, snapshots written with the control program's serializer, and a thread on
// which the equalizer's blocking bridge client runs while the test thread serves the bridge.
#pragma once

#include "amp/AeqSnapshot.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"
#include "equalizer/app/FrmWizTunora.h"
#include "equalizer/app/ModMain.h"
#include "equalizer/app/WizStartup.h"
#include "equalizer/app/WizTunoraView.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "support/TestBridgeClient.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <vector>

// What the logic shows on the window, recorded.
class RecordingView : public WizTunoraView {
public:
    ViewRegistration<WizTunoraView> registration{WizTunoraSlot, this};

    struct Stage {
        int index, status;
        QString caption;
    };
    int closed = 0;
    QString title;
    std::vector<QString> channelCaptions;    // channel, PEQ, taps of the last call
    std::vector<Stage> stages;
    bool firControls = true;
    bool linked = false;
    std::vector<std::pair<int, int>> pageButtons;    // (k, status) of the last SelectPage
    std::vector<std::pair<PlotFamily, int>> hiddenReadouts;
    std::vector<std::tuple<PlotFamily, int, int>> plotTypes;
    std::vector<std::pair<WizItem, int>> gridScrolls;
    std::vector<std::tuple<WizItem, bool, int>> gridMenus;
    std::array<std::array<bool, 6>, 4> strips{};
    QString sessionName;
    WizFrame frame;
    QPoint cursor;

    void CloseWindow() override { ++closed; }
    void SetTitle(const QString& t) override { title = t; }
    void ApplyGeometry() override {}
    WizFrame ReadFrame() const override { return frame; }
    QPoint CursorPixels() const override { return cursor; }
    void ShowPageButton(int k, int status, const QString&) override
    {
        if (k == 0)
            pageButtons.clear();
        pageButtons.emplace_back(k, status);
    }
    void ShowPlotViewPicture(int, bool) override {}
    void ShowStripSelected(int page, int index, bool selected) override { strips[size_t(page)][size_t(index)] = selected; }
    void ShowPanelTitle(int, int, const QString&) override {}
    void ShowPanelOpen(int, int, bool) override {}
    void ShowPanelScroll(int, int, int) override {}
    void ShowSessionName(const QString& name) override { sessionName = name; }
    void ShowChannelCaptions(const QString& channel, const QString& peq, const QString& taps) override
    {
        channelCaptions = {channel, peq, taps};
    }
    void ShowStageButton(int index, int status, const QString& caption) override { stages.push_back({index, status, caption}); }
    void ShowFirStageControls(bool visible) override { firControls = visible; }
    void ShowLinkPicture(bool l) override { linked = l; }
    void HidePlotReadout(PlotFamily family, int n) override { hiddenReadouts.emplace_back(family, n); }
    void MenuPlotType(PlotFamily family, int n, int type) override { plotTypes.emplace_back(family, n, type); }
    void ScrollGrid(WizItem grid, int step) override { gridScrolls.emplace_back(grid, step); }
    void GridMenuItemSelected(WizItem grid, bool smoothing, int index) override { gridMenus.emplace_back(grid, smoothing, index); }
    void ShowWarningDialog() override {}
    void ShowVerifyButtonPointer() override {}
};

// Runs the equalizer's side on a thread of its own; every call waits for it while the test
// thread's event loop keeps running (the bridge server lives there).
class EqorraThread {
public:
    EqorraThread()
    {
        thread_.start();
        context_ = new QObject;
        context_->moveToThread(&thread_);
    }
    ~EqorraThread()
    {
        QObject* context = context_;
        QMetaObject::invokeMethod(context, [context] { delete context; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    void Run(const std::function<void()>& fn, int timeoutMs = 15000)
    {
        Post(fn);
        Wait(timeoutMs);
    }
    void Post(const std::function<void()>& fn)
    {
        done_ = false;
        QMetaObject::invokeMethod(context_, [this, fn] {
            fn();
            done_ = true;
        }, Qt::QueuedConnection);
    }
    bool Wait(int timeoutMs = 15000) { return PumpUntil([this] { return done_.load(); }, timeoutMs); }
    // Lets the thread's own event loop run (events of the bridge client) until done(), read
    // on the thread, or the time-out.
    bool SpinUntil(const std::function<bool()>& done, int timeoutMs = 5000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            bool reached = false;
            Run([&] { reached = done(); });
            if (reached)
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
    }

private:
    QThread thread_;
    QObject* context_ = nullptr;
    std::atomic<bool> done_{false};
};

// A snapshot as the control program writes it, for device and channel.
inline AeqSnapshot MakeSnapshot(int16_t device, int16_t channel, const std::function<void(ParamBlock::Image&)>& edit = {})
{
    AeqSnapshot s;
    s.Device = device;
    s.Channel = channel;
    s.BridgePort = 4321;
    s.Conn.DeviceName = QStringLiteral("AMP1");
    s.Conn.IpAddress = QStringLiteral("192.168.0.100");
    s.Conn.LinkKind = 2;
    s.Conn.OnLine = -1;
    InfoBlock::Image info{};
    ParamBlock::Image param{};
    ParamBlock::BuildFactory(37, param.data());
    if (edit)
        edit(param);
    InfoBlock::Encode(info.data(), reinterpret_cast<uint8_t*>(s.DeviceBuffer.data()) + AeqSnapshot::InfoOffset);
    ParamBlock::Encode(param.data(), reinterpret_cast<uint8_t*>(s.DeviceBuffer.data()) + AeqSnapshot::ParamOffset);
    return s;
}

// A base folder with its Bin folder, made the program's base folder for the test.
class EqorraFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder_ = AppPaths::AppFolder();
        previousCurrent_ = QDir::currentPath();
        QDir(root.path()).mkpath(QStringLiteral("Bin"));
        ModMain::SetAppRoot(root.path());
    }
    void TearDown() override
    {
        AppPaths::SetAppFolder(previousFolder_);
        QDir::setCurrent(previousCurrent_);
    }

    QString SnapshotFile() const { return root.path() + QStringLiteral("/Bin/bin.ini"); }
    void WriteSnapshot(const QByteArray& bytes)
    {
        QFile file(SnapshotFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir root;
    Dialogs::Scripted boxes;

private:
    QString previousFolder_;
    QString previousCurrent_;
};

// The auto-equalizer's window for output 2 of device 3 (running a FIR), loaded from the
// snapshot with the program's language file, and shown.
class EqorraWindowFixture : public EqorraFixture {
protected:
    void SetUp() override
    {
        EqorraFixture::SetUp();
        ASSERT_TRUE(QFile::copy(TestPaths::Source("equalizer/app/TavoLanguagesAeq.ini"),
                                root.path() + "/TavoLanguagesAeq.ini"));
        WriteSnapshot(AeqSnapshot::Encode(MakeSnapshot(3, 9, [](ParamBlock::Image& p) { p[1637] = 1; })));
        ASSERT_TRUE(ModMain::ReadAeqSnapshot());
        window = std::make_unique<FrmWizTunora>();
        QString why;
        ASSERT_TRUE(window->Form_Load(&why)) << why.toStdString();
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        EqorraFixture::TearDown();
    }

    std::unique_ptr<FrmWizTunora> window;
};
