#include "support/TestPaths.h"
#include "support/ControlProgram.h"

#include "control/ControlWiring.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

ControlProgram::ControlProgram(EmulatorHarness& harness, bool withSystemData)
{
    if (withSystemData) {
        QDir().mkpath(harness.AppFolder() + "/data");
        QFile::copy(TestPaths::Binary("data/sysdata.bin"), harness.AppFolder() + "/data/sysdata.bin");
    }
    listener_.SetBindAddress(QHostAddress::LocalHost);
    listener_.SetPort(0);
    ControlWiring::Options options;
    options.appFolder = harness.AppFolder();
    options.tcp = &harness.Tcp();
    options.serial = &harness.Serial();
    options.announceListener = &listener_;
    splash_ = ControlWiring::StartControlProgram(options);
}

ControlProgram::~ControlProgram()
{
    delete main_.data();
    splash_.reset();
    QCoreApplication::processEvents();
}

MDIFrmMain* ControlProgram::Start()
{
    main_ = splash_->Timer1_Timer();
    return main_.data();
}
