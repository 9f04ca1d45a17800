/*
 * Runs the control program inside a test, on the links and folder the harness owns. Construction
 * brings up the splash, Start takes its timer step to get the main window, and AddDevice clicks in
 * that window, so Start must have succeeded first.
 */
#include "support/TestPaths.h"
#include "support/ControlProgram.h"

#include "control/ControlWiring.h"
#include "control/app/MDIFrmMain.h"
#include "control/app/frmSplash.h"
#include "control/device/FrmAddDevice.h"
#include "control/device/UCAddressBoxes.h"
#include "platform/widgets/ClickLabel.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QFile>

ControlProgram::ControlProgram(EmulatorHarness& harness, bool withSystemData)
{
    if (withSystemData) {
        QDir().mkpath(harness.AppFolder() + "/data");
        // QFile::copy does not overwrite, so a file already there is kept.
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
    // The main window goes before the splash; if it is already gone, the QPointer is null and the
    // delete does nothing.
    delete main_.data();
    splash_.reset();
    QCoreApplication::processEvents();
}

MDIFrmMain* ControlProgram::Start()
{
    main_ = splash_->Timer1_Timer();
    return main_.data();
}

void ControlProgram::AddDevice(const QString& address)
{
    // Queued before the click, because the modal window's own event loop has to run it while
    // mouseClick has not yet returned.
    QTimer::singleShot(0, [address] {
        auto* add = qobject_cast<FrmAddDevice*>(QApplication::activeModalWidget());
        if (!add)
            return;
        const QStringList octets = address.split(QLatin1Char('.'));
        for (int i = 0; i < 4 && i < octets.size(); ++i)
            add->AddressBoxes()->Box(i)->setText(octets[i]);
        add->Confirm();
    });
    QTest::mouseClick(main_->findChild<ClickLabel*>(QStringLiteral("ImageAdd")), Qt::LeftButton);
}
