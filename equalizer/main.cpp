// Eqorra: the auto-equalizer, started by QTAZuvada for one amplifier channel.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Eqorra");
    window.resize(1024, 768);
    window.show();
    return app.exec();
}
