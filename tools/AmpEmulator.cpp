// Plays one or more amplifiers for tests and for users without hardware, until it is killed.
//
//   AmpEmulator --lan 127.0.0.5 --lan 127.0.0.6:1002,model=35,name=Stage --usb model=33
//
// Each --lan serves an amplifier on a TCP address, at the device port unless one is given (1001,
// or the port QTA_DEVICE_PORT names: the programs read the same variable); each --usb serves one
// on a new pseudo-terminal whose device path is printed (map it to a COM name in
// SerialPorts.cfg). Options per amplifier: model=<code>, name=<text>, address=<byte>, and
// loader=1 to start it in its firmware loader (it then takes a firmware update only),
// speakers=<n> to give its speaker library n calibrated speakers (output 1 plays the first), and
// firmware=<major>.<minor> for the firmware version it reports (its features follow the version;
// 4.7 otherwise, which every model connects with and which has every feature). A misbehaving
// link: repeat=<ms> sends every reply once more <ms> after it, late=<ms> holds every reply back
// <ms> (those after it wait behind it), drop=1 closes the link on a frame instead of answering it,
// faultcode=<code> keeps these to that command's frames, and faultat=<n> to the n-th of them only
// (counted from 1, of that command's frames when faultcode is given, else of all). answer=<ms>
// makes the amplifier answer every frame <ms> after it came, as a busy one does within its
// time-outs (kept when a fault of faultat has cleared).
// --paced runs the pseudo-terminals at the speed the program sets on them, as serial lines do.
// --announce makes every LAN amplifier announce itself, from its own address, to the program's
// announce port on this machine once a second (an amplifier in its loader with model 255);
// --announce-port <port> sends the announces to another port.
// Each amplifier's unique ID follows from where it is served (a LAN amplifier's address and
// port, a USB amplifier's pseudo-terminal), so that amplifiers of two emulators differ.
// --panel-changes <ms> changes an input gain on the amplifiers' panels, one amplifier every
// <ms> in turn, each change reported once in the status reply's change bits. --signal <ms> moves
// every amplifier's level readings every <ms>, as programme material would.
// --counts answers each line "frames <code>" on standard input with a line "FRAMES <code> <n1>
// <n2> ...": how many frames of that command each amplifier has received, in the order they were
// served (LAN first), so that a benchmark can tell every frame it meant to send arrived.
#include "platform/AnnounceListener.h"
#include "tools/emulator/AnnounceSender.h"
#include "tools/emulator/ChangeReports.h"
#include "tools/emulator/EmulatorHost.h"
#include "tools/emulator/FirmwareLoaderMode.h"
#include "tools/emulator/SpeakerMemory.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct AmpSpec {
    QString where;      // address[:port] for LAN, empty for USB
    Emulator::Amplifier::Options options;
    bool loader = false;
    int speakers = 0;
    Emulator::Faults faults;
};

// "4.7" -> (4, 7); each part 0..255.
std::optional<std::array<uint8_t, 2>> ParseVersion(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 2)
        return std::nullopt;
    bool okMajor = false, okMinor = false;
    const uint major = parts[0].toUInt(&okMajor), minor = parts[1].toUInt(&okMinor);
    if (!okMajor || !okMinor || major > 255 || minor > 255)
        return std::nullopt;
    return std::array<uint8_t, 2>{uint8_t(major), uint8_t(minor)};
}

// The unique ID of an amplifier served at address[:port]: the address's last three bytes, or,
// on a port other than the device port, the port's two and the address's last; fallback for
// an address that is no IPv4 address.
std::array<uint8_t, 6> LanUniqueId(const QString& where, std::array<uint8_t, 6> fallback)
{
    bool isV4 = false;
    const quint32 ip = QHostAddress(where.section(QLatin1Char(':'), 0, 0)).toIPv4Address(&isV4);
    if (!isV4)
        return fallback;
    const QString portText = where.section(QLatin1Char(':'), 1);
    const uint port = portText.isEmpty() ? uint(DeviceLink::TcpPort()) : portText.toUInt();
    if (port == uint(DeviceLink::TcpPort()))
        return {0x00, 0x1A, 0x60, uint8_t(ip >> 16), uint8_t(ip >> 8), uint8_t(ip)};
    return {0x00, 0x1A, 0x60, uint8_t(port >> 8), uint8_t(port), uint8_t(ip)};
}

// A USB amplifier's: the number of its pseudo-terminal, after bytes no loopback address of the
// device port gives.
std::array<uint8_t, 6> UsbUniqueId(const QString& ptyPath, std::array<uint8_t, 6> fallback)
{
    bool ok = false;
    const uint number = ptyPath.section(QLatin1Char('/'), -1).toUInt(&ok);
    if (!ok)
        return fallback;
    return {0x00, 0x1A, 0x60, 0xFF, uint8_t(number >> 8), uint8_t(number)};
}

bool ParseSpec(const QString& text, bool lan, int index, AmpSpec& wanted, QString& error)
{
    QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (lan) {
        if (parts.isEmpty()) {
            error = QStringLiteral("--lan needs an address");
            return false;
        }
        wanted.where = parts.takeFirst().trimmed();
    }
    wanted.options.uniqueId = {0x00, 0x1A, 0x60, 0x00, static_cast<uint8_t>(index >> 8), static_cast<uint8_t>(index)};
    if (lan)
        wanted.options.uniqueId = LanUniqueId(wanted.where, wanted.options.uniqueId);
    wanted.options.name = QStringLiteral("AMP %1").arg(index).toLatin1();
    for (const QString& part : parts) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        bool ok = true;
        if (key == QLatin1String("model"))
            wanted.options.model = static_cast<uint8_t>(value.toUInt(&ok));
        else if (key == QLatin1String("address"))
            wanted.options.address = static_cast<uint8_t>(value.toUInt(&ok));
        else if (key == QLatin1String("name"))
            wanted.options.name = value.toLatin1().left(Emulator::NameLength);
        else if (key == QLatin1String("loader"))
            wanted.loader = value.toUInt(&ok) != 0;
        else if (key == QLatin1String("speakers"))
            wanted.speakers = int(std::min(value.toUInt(&ok), 64u));
        else if (key == QLatin1String("firmware")) {
            const auto version = ParseVersion(value);
            ok = version.has_value();
            wanted.options.firmware = version.value_or(wanted.options.firmware);
        }
        else if (key == QLatin1String("repeat"))
            wanted.faults.repeatAfterMs = int(std::min(value.toUInt(&ok), 60000u));
        else if (key == QLatin1String("late"))
            wanted.faults.lateByMs = int(std::min(value.toUInt(&ok), 60000u));
        else if (key == QLatin1String("drop"))
            wanted.faults.dropLink = value.toUInt(&ok) != 0;
        else if (key == QLatin1String("answer"))
            wanted.faults.answerMs = int(std::min(value.toUInt(&ok), 60000u));
        else if (key == QLatin1String("faultcode")) {
            wanted.faults.onlyCode = int(value.toUInt(&ok));
            ok = ok && wanted.faults.onlyCode <= 255;
        } else if (key == QLatin1String("faultat")) {
            const uint n = value.toUInt(&ok);
            ok = ok && n >= 1 && n <= uint(std::numeric_limits<int>::max());
            wanted.faults.after = int(n) - 1;
            wanted.faults.remaining = 1;
        }
        else
            ok = false;
        if (!ok) {
            error = QStringLiteral("cannot read \"%1\"").arg(part);
            return false;
        }
    }
    return true;
}

// Answers "frames <code>" lines on standard input, on a thread of its own (the amplifiers' counts
// are read under their locks), until the input ends.
void AnswerCounts(std::vector<std::shared_ptr<Emulator::Amplifier>> amps)
{
    std::thread([amps = std::move(amps)] {
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream words(line);
            std::string what;
            unsigned code = 0;
            if (!(words >> what >> code) || what != "frames" || code > 255) {
                std::printf("ERROR cannot read \"%s\"\n", line.c_str());
            } else {
                std::string answer = "FRAMES " + std::to_string(code);
                for (const auto& amp : amps)
                    answer += " " + std::to_string(amp->FramesReceived(uint8_t(code)));
                std::printf("%s\n", answer.c_str());
            }
            std::fflush(stdout);
        }
    }).detach();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Plays amplifiers on loopback TCP addresses and pseudo-terminals."));
    parser.addHelpOption();
    const QCommandLineOption lanOption(QStringLiteral("lan"), QStringLiteral("Amplifier on a TCP address."),
                                       QStringLiteral("address[:port][,model=N][,name=T][,address=N][,speakers=N][,firmware=M.m]"
                                                      "[,repeat=ms][,late=ms][,drop=1][,answer=ms][,faultcode=N][,faultat=N]"));
    const QCommandLineOption usbOption(QStringLiteral("usb"), QStringLiteral("Amplifier on a pseudo-terminal."),
                                       QStringLiteral("[model=N][,name=T][,address=N][,loader=1][,speakers=N][,firmware=M.m]"
                                                      "[,repeat=ms][,late=ms][,drop=1][,answer=ms][,faultcode=N][,faultat=N]"));
    const QCommandLineOption pacedOption(QStringLiteral("paced"),
                                         QStringLiteral("Pseudo-terminals run at the speed the program sets."));
    const QCommandLineOption announceOption(QStringLiteral("announce"),
                                            QStringLiteral("LAN amplifiers announce themselves to the program on 127.0.0.1."));
    const QCommandLineOption announcePortOption(QStringLiteral("announce-port"),
                                                QStringLiteral("The port the announces go to."), QStringLiteral("port"),
                                                QString::number(AnnounceListener::DefaultPort));
    const QCommandLineOption changesOption(
        QStringLiteral("panel-changes"),
        QStringLiteral("Every this many milliseconds the next LAN amplifier in turn has an input gain changed on its "
                       "panel, and reports it."),
        QStringLiteral("ms"));
    parser.addOption(changesOption);
    const QCommandLineOption signalOption(
        QStringLiteral("signal"),
        QStringLiteral("Every this many milliseconds the level readings of every amplifier move, as with programme "
                       "material playing."),
        QStringLiteral("ms"));
    parser.addOption(signalOption);
    const QCommandLineOption countsOption(
        QStringLiteral("counts"),
        QStringLiteral("Answers each line \"frames <code>\" on standard input with \"FRAMES <code>\" and the frames of "
                       "that command each amplifier has received."));
    parser.addOption(countsOption);
    parser.addOption(lanOption);
    parser.addOption(usbOption);
    parser.addOption(pacedOption);
    parser.addOption(announceOption);
    parser.addOption(announcePortOption);
    parser.process(app);
    const bool paced = parser.isSet(pacedOption);
    const bool announce = parser.isSet(announceOption);
    const quint16 announcePort = quint16(parser.value(announcePortOption).toUInt());

    QTextStream out(stdout);
    QTextStream err(stderr);
    Emulator::EmulatorHost host;
    std::vector<std::shared_ptr<Emulator::Amplifier>> amps;
    // Each LAN amplifier's announce; the packet is made afresh every time, as an update changes
    // the model code.
    std::vector<std::pair<std::unique_ptr<AnnounceSender>, std::shared_ptr<Emulator::Amplifier>>> senders;
    auto announceAll = [&senders] {
        for (auto& [sender, amp] : senders) {
            sender->SetPacket(AnnounceSender::PacketFor(*amp));
            sender->SendOnce();
        }
    };
    int index = 0;
    auto start = [&](const QString& text, bool lan) {
        AmpSpec wanted;
        QString error;
        if (!ParseSpec(text, lan, ++index, wanted, error)) {
            err << error << Qt::endl;
            return false;
        }
        auto amp = std::make_shared<Emulator::Amplifier>(wanted.options);
        amp->Recorder().SetRecording(false);    // nobody reads it here
        if (wanted.loader)
            Emulator::FirmwareLoaderMode::Enter(*amp);
        if (wanted.speakers > 0)
            amp->With([&](Emulator::AmpState& s) { Emulator::SpeakerMemory::PutDemoLibrary(s, wanted.speakers); });
        amp->SetFaults(wanted.faults);
        if (lan) {
            const QString address = wanted.where.section(QLatin1Char(':'), 0, 0);
            const QString portText = wanted.where.section(QLatin1Char(':'), 1);
            const quint16 port = portText.isEmpty() ? quint16(DeviceLink::TcpPort()) : static_cast<quint16>(portText.toUInt());
            Emulator::EmulatorHost::ServeError why;
            const int bound = host.ServeTcp(amp, address, port, &why);
            if (bound < 0) {
                err << "cannot listen on " << address << ':' << port << ": " << why.text << Qt::endl;
                if (why.error == QAbstractSocket::SocketAccessError)
                    err << "ports below 1024 need root rights; as an ordinary user set " << DeviceLink::TcpPortVariable
                        << " to a higher port for the emulator and the programs alike" << Qt::endl;
                return false;
            }
            out << "LAN " << address << ':' << bound;
            if (announce) {
                auto sender = std::make_unique<AnnounceSender>();
                if (!sender->SetSource(QHostAddress(address)) || !sender->SetTarget(QHostAddress(QHostAddress::LocalHost), announcePort)) {
                    err << "cannot announce from " << address << Qt::endl;
                    return false;
                }
                senders.emplace_back(std::move(sender), amp);
            }
        } else {
            const QString path = host.ServePty(amp, paced);
            if (path.isEmpty()) {
                err << "cannot create a pseudo-terminal" << Qt::endl;
                return false;
            }
            amp->With([&](Emulator::AmpState& state) { state.uniqueId = UsbUniqueId(path, state.uniqueId); });
            out << "USB " << path;
        }
        out << " model " << amp->Model() << " id " << amp->UniqueIdText() << (wanted.loader ? " loader" : "") << Qt::endl;
        amps.push_back(amp);
        return true;
    };
    for (const QString& text : parser.values(lanOption))
        if (!start(text, true))
            return 1;
    for (const QString& text : parser.values(usbOption))
        if (!start(text.isEmpty() ? QString() : text, false))
            return 1;
    if (amps.empty()) {
        parser.showHelp(1);
    }
    // Changes made on the amplifiers themselves, one amplifier per period in turn, so that a
    // program polling them goes through its resynchronisation all the time.
    QTimer changeTimer;
    size_t changed = 0;
    QObject::connect(&changeTimer, &QTimer::timeout, [&] {
        if (amps.empty())
            return;
        Emulator::Amplifier& amp = *amps[changed++ % amps.size()];
        const int gainAddress = 192 + 75 + int(changed % 8);   // an input's gain in the parameter block
        Emulator::ChangeReports::ChangeOnPanel(amp, gainAddress, QByteArray(1, char(100 + changed % 20)),
                                               Emulator::ChangeReports::Blocks);
    });
    if (parser.isSet(changesOption)) {
        for (auto& amp : amps)
            Emulator::ChangeReports::ReportOnce(*amp);
        changeTimer.start(std::max(1, parser.value(changesOption).toInt()));
    }
    // Level readings (status reply bytes 4 to 51) that move as with programme material: each
    // steps up or down from where it was, so the meters of a program watching them never rest.
    QTimer signalTimer;
    uint32_t noise = 12345;
    QObject::connect(&signalTimer, &QTimer::timeout, [&] {
        for (auto& amp : amps)
            for (int byte = 4; byte <= 51; ++byte) {
                noise = noise * 1664525u + 1013904223u;
                const uint8_t level = amp->With([byte](Emulator::AmpState& s) { return s.status[size_t(byte - 4)]; });
                amp->SetStatus(byte, uint8_t(std::clamp(int(level) + int(noise >> 28) - 8, 0, 200)));
            }
    });
    if (parser.isSet(signalOption))
        signalTimer.start(std::max(1, parser.value(signalOption).toInt()));
    QTimer announceTimer;
    QObject::connect(&announceTimer, &QTimer::timeout, announceAll);
    if (!senders.empty()) {
        announceAll();
        announceTimer.start(1000);
    }
    if (parser.isSet(countsOption))
        AnswerCounts(amps);
    return app.exec();
}
