// QTAZuvada: the control program. Its start-up takes the current folder as the application folder.
#include <QApplication>
#include <QDir>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("QTAZuvada");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
