// Wraps a raw firmware image into a ".fwz" container (platform/FirmwareWire.h), for tests and
// for trying a firmware update by hand against the emulator:
//
//   MakeFwz --model 37 --version 2.5 image.bin update.fwz
//   MakeFwz --show update.fwz
#include "platform/AppPaths.h"
#include "platform/FirmwareWire.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

// Both bounds are inclusive. The help text of --model repeats them as literal numbers, so a change
// here has to be made there too.
constexpr uint FirstModel = 32;
constexpr uint LastModel = 41;

} // namespace

// The exit code tells a script what went wrong: 2 for arguments that make no sense, 1 for a file
// that cannot be read, checked or written, 0 for success. With --show the build options are never
// looked at.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Builds a firmware container (.fwz) from a raw image."));
    parser.addHelpOption();
    const QCommandLineOption modelOption(QStringLiteral("model"), QStringLiteral("Amplifier model code (32..41)."),
                                         QStringLiteral("code"));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Firmware version, major.minor."),
                                           QStringLiteral("version"), QStringLiteral("1.0"));
    const QCommandLineOption showOption(QStringLiteral("show"), QStringLiteral("Check a container and print its header."));
    parser.addOption(modelOption);
    parser.addOption(versionOption);
    parser.addOption(showOption);
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("image.bin output.fwz, or the container to show"));
    // Ends the process by itself on --help or an unknown option, so the code below sees only
    // options declared above.
    parser.process(app);

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList files = parser.positionalArguments();

    if (parser.isSet(showOption)) {
        // showHelp does not return, so files[0] exists from here on.
        if (files.size() != 1)
            parser.showHelp(2);
        QFile file(files[0]);
        // The size is compared before readAll, so an oversized file is turned away without being
        // loaded into memory.
        if (!file.open(QIODevice::ReadOnly) || file.size() > FirmwareWire::HeaderSize + FirmwareWire::MaxImageSize) {
            err << "cannot read " << files[0] << Qt::endl;
            return 1;
        }
        FirmwareWire::Header header;
        if (!FirmwareWire::CheckContainer(file.readAll(), header)) {
            err << files[0] << ": not a sound firmware container" << Qt::endl;
            return 1;
        }
        // The CRC is padded to eight hex digits: 0x1a2b prints as 00001a2b.
        out << "model " << header.model << ", version " << header.versionMajor << '.' << header.versionMinor << ", "
            << header.imageSize << " bytes, CRC-32 " << QString::number(header.imageCrc, 16).rightJustified(8, QLatin1Char('0'))
            << Qt::endl;
        return 0;
    }

    bool modelOk = false;
    const uint model = parser.value(modelOption).toUInt(&modelOk);
    const QStringList version = parser.value(versionOption).split(QLatin1Char('.'));
    // minorOk starts true because a version without a dot skips the second conversion: "2" means
    // 2.0. "2." fails, since its second part is empty.
    bool majorOk = false, minorOk = true;
    const uint major = version.value(0).toUInt(&majorOk);
    const uint minor = version.size() > 1 ? version[1].toUInt(&minorOk) : 0;
    // A missing --model ends here as well, because an empty string does not convert. The limit of
    // 255 keeps the later casts to one byte from wrapping, where 256 would turn into 0.
    if (files.size() != 2 || !modelOk || !majorOk || !minorOk || major > 255 || minor > 255 || version.size() > 2)
        parser.showHelp(2);
    // Only an amplifier model's code: a container for any other would be refused by every
    // amplifier, or worse, taken for the wrong hardware.
    if (model < FirstModel || model > LastModel) {
        err << "the model code must be " << FirstModel << " to " << LastModel << Qt::endl;
        return 2;
    }

    QFile input(files[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        err << "cannot read " << files[0] << Qt::endl;
        return 1;
    }
    if (input.size() == 0 || input.size() > FirmwareWire::MaxImageSize) {
        err << "an image holds 1 to " << FirmwareWire::MaxImageSize << " bytes" << Qt::endl;
        return 1;
    }
    // The container is complete in memory before the output path is touched, so refused input
    // leaves an existing output file as it was.
    const QByteArray container = FirmwareWire::BuildContainer(uint8_t(model), uint8_t(major), uint8_t(minor), input.readAll());
    QString error;
    if (!AppPaths::WriteFileAtomically(files[1], container, false, &error)) {
        err << "cannot write " << files[1] << ": " << error << Qt::endl;
        return 1;
    }
    // Taking the header off the container's size gives back the size of the image.
    out << files[1] << ": model " << model << ", " << container.size() - FirmwareWire::HeaderSize << " bytes" << Qt::endl;
    return 0;
}
