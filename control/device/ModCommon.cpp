// Bits, flag words, command value bytes and small text and number helpers.
#include "control/device/ModCommon.h"

#include "control/app/OptionLists.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/Cp1252.h"
#include "platform/ModuleState.h"

#include <cmath>
#include <limits>

namespace ModCommon {

namespace {

// Fills the first four bytes of the shared command value buffer, b0 first. Both setters below call
// it before they check their bit number, so the word is in the buffer even when that number is
// refused.
void CopyWordToValueBytes(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    ModRxTx::PutValueBytes(0, std::array{b0, b1, b2, b3});
}

} // namespace

// Repeats the start-up values given in the header; a shared value added there needs its line here
// too, or it survives a reset.
void Reset()
{
    ModalBusy = ConnectBusy = FirmwareUpdateShown = 0;
    LastFolder.clear();
    WarningAnswer = 7;
    FwAmpBoost = AllSlots(-1);
    // ListedSlots leaves entry 0 at 0, so of the three feature arrays only the amp boost one
    // starts with every slot set.
    FwHfLimiter = ListedSlots(-1);
    FwMonitoring = ListedSlots(-1);
    UniqueIdBytes = {};
    TimeCheckByte = {};
    StartupFailed = 0;
    SearchCancelled = 0;
    SettingsWindowOpen = 0;
    AutoswitchEditorOpen = 0;
    ClearSyncRequest();
    CaptionLinkText = {};
    CaptionProgramText = {};
    OutputUnitCaptions = {};
}

void SearchWasCancelled() { SearchCancelled = -1; }

bool TakeSearchCancelled()
{
    // The answer is copied before the flag is cleared; a second call gives false until
    // SearchWasCancelled runs again.
    const bool cancelled = SearchCancelled != 0;
    SearchCancelled = 0;
    return cancelled;
}

void AutoswitchEditorOpened() { AutoswitchEditorOpen = -1; }
void AutoswitchEditorClosed() { AutoswitchEditorOpen = 0; }

// The slot indexes the arrays unchecked, so the caller must have validated it, as
// ModConnect::SetFeatureFlags does. The values are kept as -1 / 0, and the connect code compares
// with -1.
void TakeFirmwareFeatures(int16_t slot, int16_t ampBoost, int16_t hfLimiter, int16_t monitoring)
{
    FwAmpBoost[size_t(slot)] = ampBoost;
    FwHfLimiter[size_t(slot)] = hfLimiter;
    FwMonitoring[size_t(slot)] = monitoring;
}

QString LinkCaption(const DeviceConnRecord& rec)
{
    if (rec.LinkKind == 2)
        return QStringLiteral("IP:") + rec.IpAddress;
    if (rec.LinkKind == 0)
        return QStringLiteral("USB");
    return QString();
}

void RefreshCaptionLink(int16_t slot) { CaptionLinkText[size_t(slot)] = LinkCaption(ModVar::DeviceConn[size_t(slot)]); }

void RefreshCaptionProgram(int16_t slot)
{
    // The low seven bits hold the program number counted from 0 and the top bit is masked off: a
    // byte of 2 and one of 130 both show as P3.
    const int program = (ModVar::InfoByte(slot, InfoField::CurrentProgram) & 127) + 1;
    CaptionProgramText[size_t(slot)] =
        QStringLiteral(" - P") + QString::number(program) + QStringLiteral(": ") + ModVar::ProgramName(slot);
    ModDevice::ShowDeviceProgram(slot);
}

void RememberFolder(const QString& fullPath, const QString& fileName)
{
    LastFolder = ModDevice::FolderOfPath(fullPath, fileName);
}

// A new request replaces the former one whole; flags and masks are not merged with what was still
// waiting.
void RequestSync(int16_t blocks, int16_t programs, int16_t speakers, uint8_t inputFirMask, uint8_t outputFirMask)
{
    SyncBlocksFlag = blocks;
    SyncProgramsFlag = programs;
    SyncSpeakersFlag = speakers;
    SyncInputFirMask = inputFirMask;
    SyncOutputFirMask = outputFirMask;
}

void ClearSyncRequest() { RequestSync(0, 0, 0, 0, 0); }

void SetFlagBit(int n, int value, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    CopyWordToValueBytes(b0, b1, b2, b3);
    // For a bit number outside the word the four bytes stay in the buffer as they were passed, so
    // the value to send is the unchanged word.
    if (n < 0 || n > 31)
        return;
    SetByteBit(n % 8, value, ModRxTx::ValueBytes[size_t(FlagByteOfBit(n))]);
}

void Set2BitField(int n, int value, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    CopyWordToValueBytes(b0, b1, b2, b3);
    if (n < 0 || n > 15)
        return;
    // Each mask clears the two bits of one field and keeps the other six, so the new value can
    // simply be ORed in.
    static constexpr std::array<uint8_t, 4> keepMasks = {252, 243, 207, 63};
    // Field 0 sits in the lowest bits of the last byte. For n = 5 this is byte 2 with shift 2:
    // mask 243 clears bits 2 and 3, and value 3 sets both.
    uint8_t& byte = ModRxTx::ValueBytes[size_t(3 - n / 4)];
    const int shift = 2 * (n % 4);
    byte = uint8_t((byte & keepMasks[size_t(n % 4)]) | ((value & 3) << shift));
}

void ValueToBytes(double x, int start)
{
    // A start that would run past the buffer is ignored and leaves the buffer untouched.
    if (start < 0 || start + 3 >= int(ModRxTx::ValueBytes.size()))
        return;
    const double r = RoundHalfEven(x);
    // Two's complement of the rounded value, modulo 2^32.
    const double wrapped = std::fmod(r, 4294967296.0);
    // fmod keeps the sign of r, so a negative remainder is lifted by 2^32 before the cast, since
    // converting a negative double straight to an unsigned type is undefined. For x = -1 the word
    // is 4294967295, sent as four bytes of 255.
    const auto word = uint32_t(int64_t(wrapped < 0 ? wrapped + 4294967296.0 : wrapped));
    const std::array bytes{uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
    ModRxTx::PutValueBytes(start, bytes);
}

QByteArray StringToBytes(const QString& text, int n)
{
    if (n <= 0)
        return QByteArray();
    QByteArray bytes = Cp1252::Encode(text.left(n));
    bytes.append(QByteArray(n - bytes.size(), ' '));
    return bytes;
}

// Pads but never cuts: 7 becomes "07", 123 keeps its three digits.
QString TwoDigits(int n)
{
    return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n);
}

// The connect joins these texts into the unique ID and compares it with the stored one, so the
// fixed width and the upper case matter: 10 must give "0A".
QString HexByte(uint8_t b)
{
    return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
}

double Log10(double x)
{
    // The logarithm has no finite value at zero and below; a tiny number stands in, so that no
    // infinity or NaN enters later sums. A NaN argument fails the test and takes the same value.
    return x > 0 ? std::log10(x) : 1e-9;
}

// Tracks the highest positive and the lowest negative value apart. The strict comparisons keep the
// first of equal values, and between equal magnitudes of opposite sign the positive one wins: {-3,
// 1, 3} gives 2. An empty or all-zero span gives 0.
int32_t PeakIndex(std::span<const double> values)
{
    double max = 0, min = 0;
    int32_t iMax = 0, iMin = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] > max) {
            max = values[i];
            iMax = int32_t(i);
        } else if (values[i] < min) {
            min = values[i];
            iMin = int32_t(i);
        }
    }
    return -min <= max ? iMax : iMin;
}

// High byte 1 and low byte 64 make 320 taps, which is index 2. A count that is not in the list is
// taken as the longest, index 8.
int16_t FirTapsIndex(uint8_t high, uint8_t low)
{
    const int n = high * 256 + low;
    for (int16_t i = 0; i <= 8; ++i) {
        if (256 + 32 * i == n)
            return i;
    }
    return 8;
}

} // namespace ModCommon

QTA_MODULE_RESET(ModCommon);
