// QTAZuvada: the control program. Its start-up takes the current folder as the application folder.
#include "control/app/frmSplash.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTAZuvada"));
    QApplication::setQuitOnLastWindowClosed(true);
    frmSplash splash;
    QObject::connect(&splash, &frmSplash::StartupEnded, &app, [](int code) { QCoreApplication::exit(code); });
    splash.FormLoad();
    splash.show();
    return app.exec();
}
