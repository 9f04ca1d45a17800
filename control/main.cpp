// QTAZuvada: the control program. Its start-up takes the current folder as the application folder.
#include "control/app/frmSplash.h"
#include "platform/Dialogs.h"
#include "platform/widgets/QtDialogs.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTAZuvada"));
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    frmSplash splash;
    QObject::connect(&splash, &frmSplash::StartupEnded, &app, [](int code) { QCoreApplication::exit(code); });
    splash.FormLoad();
    splash.show();
    const int result = app.exec();
    Dialogs::SetProvider(nullptr);
    return result;
}
