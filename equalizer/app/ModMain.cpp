/*
 * Holds the start-up state of the equalizer: which device and channel it works on, where its
 * folders are, and the settings images handed over by the control program. ReadAeqSnapshot takes
 * these from a file that it checks, decodes and deletes before it sets any shared value. AppRoot
 * must be set first, by SetAppRoot or HostedByControl, because the snapshot path is resolved from
 * it. TakeCommandLine and HostedByControl set parts of the same state directly.
 */
#include "equalizer/app/ModMain.h"

#include "amp/AeqSnapshot.h"
#include "amp/FirmwareFeatures.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"
#include "equalizer/app/ModLanguage.h"
#include "platform/AppPaths.h"
#include "platform/ModuleState.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ModMain {

namespace {

const QString SnapshotProgramPath = QStringLiteral("\\Bin\\bin.ini");
constexpr qint64 RemnantAgeMs = 10'000;   // a temporary file younger than this may be a write in progress

// The value is written even when the answer is false, so callers may use it only after true.
bool WholeNumber(const QString& word, qint64 low, qint64 high, qint64& value)
{
    bool ok = false;
    value = word.toLongLong(&ok, 10);
    return ok && value >= low && value <= high;
}

} // namespace

std::optional<CommandLine> ParseCommandLine(const QStringList& words)
{
    if (words.size() != 2)
        return std::nullopt;
    qint64 device = 0, port = 0;
    // The ranges make the narrowing casts below lossless: a device of 40000 is refused because it
    // exceeds 32767. Whether the device number exists is not checked here.
    if (!WholeNumber(words[0], INT16_MIN, INT16_MAX, device) || !WholeNumber(words[1], INT32_MIN, INT32_MAX, port))
        return std::nullopt;
    return CommandLine{int16_t(device), int32_t(port)};
}

std::optional<QString> RootFromProgramFolder(const QString& programFolder)
{
    // "/opt/amp/Bin" gives "/opt/amp"; "/opt/Bin/amp/Bin" and "/opt/amp/bin" give nothing.
    const QString marker = QStringLiteral("/Bin");
    // Only the first "/Bin" counts, and it must end the path. In "/opt/Bin/amp/Bin" it is found at
    // 4, and 4 + 4 is not the length 16.
    const qsizetype at = programFolder.indexOf(marker, 0, Qt::CaseSensitive);
    if (at < 0 || programFolder.size() != at + marker.size())
        return std::nullopt;
    return programFolder.left(at);
}

void SetAppRoot(const QString& root)
{
    AppRoot = root;
    AeqFolder = root + QStringLiteral("/AEQ");
    AppPaths::SetAppFolder(root);
    // This changes the working folder of the whole process, so relative paths opened afterwards
    // start from root.
    QDir::setCurrent(root);
}

QString SnapshotPath()
{
    return AppPaths::ResolveFrom(AppRoot, SnapshotProgramPath);
}

bool ReadAeqSnapshot(QString* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QString path = SnapshotPath();
    QFile file(path);
    if (!file.exists())
        return fail(QStringLiteral("The channel data from the control program (%1) is missing.").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The channel data from the control program (%1) cannot be read: %2.")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    file.close();

    // Device and channel first: a frame byte and a channel name must come from them.
    if (bytes.size() >= 4) {
        // Both numbers are 16-bit, low byte first, and signed: bytes 02 00 give 2, while FF FF
        // gives -1, which the channel test refuses. Files shorter than four bytes skip these tests
        // and go straight to Decode.
        const int device = int16_t(uint8_t(bytes[0]) | uint8_t(bytes[1]) << 8);
        const int channel = int16_t(uint8_t(bytes[2]) | uint8_t(bytes[3]) << 8);
        if (device < FirstDevice || device > LastDevice)
            return fail(QStringLiteral("The channel data names device %1; a device is numbered %2 to %3.")
                            .arg(device).arg(FirstDevice).arg(LastDevice));
        if (channel < 0 || channel > LastChannel)
            return fail(QStringLiteral("The channel data names channel %1; a channel is numbered 0 to %2.")
                            .arg(channel).arg(LastChannel));
    }
    AeqSnapshot snapshot;
    QString damage;
    if (!AeqSnapshot::Decode(bytes, snapshot, &damage))
        return fail(QStringLiteral("The channel data from the control program is damaged (%1).").arg(damage));

    InfoBlock::Image info{};
    ParamBlock::Image param{};
    const auto* buffer = reinterpret_cast<const uint8_t*>(snapshot.DeviceBuffer.constData());
    // The info block has to be decoded first, since the firmware features that decide tailLive are
    // read from it.
    InfoBlock::Decode(buffer + AeqSnapshot::InfoOffset, info.data());
    // The block's tail (the dual-band limiter's settings among it) is the amplifier's only on
    // firmware that exchanges it, as the control program decides at connect.
    const bool tailLive = FirmwareFeatures::Of(snapshot.Conn.Model, info).paramTail;
    ParamBlock::Decode(buffer + AeqSnapshot::ParamOffset, param.data(), tailLive);

    // A snapshot serves for one read only. If it cannot be removed the call fails before any
    // shared value is touched, so a caller never sees a mix of old and new state.
    if (!QFile::remove(path))
        return fail(QStringLiteral("The channel data from the control program (%1) cannot be removed after reading.")
                        .arg(QDir::toNativeSeparators(path)));
    RemoveSnapshotFiles();

    DeviceIdByte = snapshot.IdByte;
    AeqDeviceIndex = snapshot.Device;
    BridgePort = snapshot.BridgePort;
    AeqChannel = snapshot.Channel;
    AeqConnRecord = snapshot.Conn;
    AeqInfoImage = info;
    AeqParamImage = param;
    ModLanguage::LanguageFlag = snapshot.Language;
    return true;
}

void TakeCommandLine(const CommandLine& line)
{
    // ReadAeqSnapshot writes the same two values, so whichever of the two runs last decides them.
    AeqDeviceIndex = line.device;
    BridgePort = line.port;
}

// Unlike SetAppRoot, this leaves the working folder and the AppPaths folder alone, and it uses
// "Cal" in place of "AEQ". BridgePort also keeps its value.
void HostedByControl(const QString& root, int16_t device, int16_t channel)
{
    AppRoot = root;
    AeqFolder = AppPaths::ResolveFrom(AppRoot, QStringLiteral("\\Cal"));
    AeqDeviceIndex = device;
    AeqChannel = channel;
}

void BridgeUp() { BridgeConnected = 1; }
void BridgeDown() { BridgeConnected = 0; }

void RemoveSnapshotFiles()
{
    const QFileInfo snapshot(SnapshotPath());
    const QDir bin = snapshot.absoluteDir();
    const QString name = snapshot.fileName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Names with a leading dot count as hidden on Unix, so without QDir::Hidden the remnants would
    // not be listed there.
    for (const QFileInfo& entry : bin.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QString entryName = entry.fileName();
        const bool copy = entryName.compare(name, Qt::CaseInsensitive) == 0;
        // an atomic write that was cut off leaves ".<name>.<random>.tmp"
        const bool remnant = entryName.startsWith(QLatin1Char('.') + name + QLatin1Char('.'), Qt::CaseInsensitive)
                             && entryName.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive)
                             && entry.lastModified().toUTC().msecsTo(now) > RemnantAgeMs;
        // With a snapshot named bin.ini, ".bin.ini.x1.tmp" goes when it is 12 seconds old and
        // stays at 4 seconds. A snapshot not yet read is deleted whatever its age, and a failed
        // removal is ignored.
        if (copy || remnant)
            QFile::remove(entry.absoluteFilePath());
    }
}

void Reset()
{
    AeqDeviceIndex = 0;
    AeqChannel = 0;
    // The identity byte goes back to 0x60 and not to zero like the numbers around it.
    DeviceIdByte = 0x60;
    BridgePort = 0;
    AppRoot.clear();
    AeqFolder.clear();
    AeqConnRecord = DeviceConnRecord{};
    AeqInfoImage = {};
    AeqParamImage = {};
    BridgeConnected = 0;
}

} // namespace ModMain

QTA_MODULE_RESET(ModMain);
