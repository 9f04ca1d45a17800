// The window gallery: starts the control program with emulated amplifiers and writes one picture
// per window and state into the folder given as its argument (its earlier pictures are removed
// first). Fails when any entry of the table (GalleryEntries.cpp) fails.
//
//     qta_gallery build/gallery
#include "GalleryEntries.h"
#include "GalleryScene.h"
#include "tests/support/TestDevicePort.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryFile>
#include <QTextStream>
#include <vector>

int main(int argc, char** argv)
{
    // Headless on a desktop-sized virtual screen, so that windows and pop-up menus are placed
    // as on a real one (the plain off-screen screen is 800 x 600).
    QTemporaryFile screens(QDir::temp().filePath(QStringLiteral("gallery-screen-XXXXXX.json")));
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && screens.open()) {
        screens.write(R"({"screens": [{"name": "Gallery", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                         "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
    }
    UseTestDevicePort();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QTAZuvada"));
    QTextStream out(stdout);
    if (argc != 2) {
        out << "usage: " << argv[0] << " <folder for the pictures>" << Qt::endl;
        return 2;
    }
    const QDir folder(QDir(QDir::currentPath()).absoluteFilePath(QString::fromLocal8Bit(argv[1])));
    if (!QDir().mkpath(folder.path())) {
        out << "cannot make " << folder.path() << Qt::endl;
        return 2;
    }
    for (const QString& old : folder.entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::remove(folder.filePath(old));

    QElapsedTimer clock;
    clock.start();
    QStringList failed;
    {
        GalleryScene scene;
        std::vector<GalleryEntry> entries = GalleryEntries();
        entries.insert(entries.end(), LookEntries().begin(), LookEntries().end());
        for (const GalleryEntry& entry : entries) {
            const QString name = QString::fromLatin1(entry.name);
            try {
                const QImage picture = entry.setUp(scene);
                if (picture.isNull())
                    throw GalleryError("no picture");
                if (!picture.save(folder.filePath(name + QStringLiteral(".png"))))
                    throw GalleryError("cannot write the picture");
                out << name << ".png " << picture.width() << 'x' << picture.height() << Qt::endl;
            } catch (const std::exception& e) {
                out << name << " FAILED: " << e.what() << Qt::endl;
                failed << name;
            }
            scene.PrintBoxes();
        }
        scene.Shutdown();
        scene.PrintBoxes();
    }
    out << GalleryEntries().size() + LookEntries().size() - size_t(failed.size()) << " pictures in " << folder.path() << " ("
        << clock.elapsed() << " ms)";
    if (!failed.isEmpty())
        out << "; failed: " << failed.join(QStringLiteral(", "));
    out << Qt::endl;
    return failed.isEmpty() ? 0 : 1;
}
