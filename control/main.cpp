// QTAZuvada: the control program. Its start-up takes the current folder as the application folder.
#include "control/ControlWiring.h"
#include "control/app/frmSplash.h"
#include "platform/Dialogs.h"
#include "platform/LinkWait.h"
#include "platform/widgets/QtDialogs.h"
#include "platform/widgets/QtLinkWait.h"
#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTAZuvada"));
    Dialogs::QtDialogs dialogs;
    Dialogs::SetProvider(&dialogs);
    LinkWait::QtPresenter linkWait;          // busy pointer and held-back input while a link waits
    LinkWait::SetPresenter(&linkWait);
    const auto splash = ControlWiring::StartControlProgram({QDir::currentPath()});
    QObject::connect(splash.get(), &frmSplash::StartupEnded, &app, [](int code) { QCoreApplication::exit(code); });
    const int result = app.exec();
    LinkWait::SetPresenter(nullptr);
    Dialogs::SetProvider(nullptr);
    return result;
}
