// Plays one or more amplifiers for tests and for users without hardware.
#include <QCoreApplication>
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return 0;
}
