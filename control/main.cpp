// QTAZuvada: the control program. Its start-up takes the current folder as the application folder.
#include "control/app/frmSplash.h"
#include "control/device/FrmConnect.h"
#include "platform/Dialogs.h"
#include "platform/LinkWait.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/QtLinkWait.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTAZuvada"));
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    LinkWait::QtPresenter linkWait;          // busy pointer and held-back input while a link waits
    LinkWait::SetPresenter(&linkWait);
    FrmConnect::InstallActions();
    frmSplash splash;
    QObject::connect(&splash, &frmSplash::StartupEnded, &app, [](int code) { QCoreApplication::exit(code); });
    splash.FormLoad();
    splash.show();
    const int result = app.exec();
    LinkWait::SetPresenter(nullptr);
    Dialogs::SetProvider(nullptr);
    return result;
}
