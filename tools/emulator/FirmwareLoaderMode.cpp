/*
 * Plays the amplifier's firmware loader, taking an update from header through data, erase and
 * write to finish. The stage in LoaderState keeps that order: an accepted header opens Receiving,
 * a successful erase moves on to Erased, and a successful finish returns to Idle and leaves loader
 * mode. The image gathers in received and reaches flash only through WriteFlash. The functions at
 * the end enter the mode, set faults and read the results.
 */
#include "tools/emulator/FirmwareLoaderMode.h"

#include "amp/InfoBlockLayout.h"
#include "tools/emulator/CommandHandlers.h"

namespace Emulator {

namespace {

using namespace FirmwareWire;
using Stage = LoaderState::Stage;

// Created on first use, so a test may set faults or read a counter before the first loader frame
// arrives.
LoaderState& LoaderOf(AmpState& amp)
{
    if (!amp.loader)
        amp.loader = std::make_shared<LoaderState>();
    return *amp.loader;
}

QByteArray Answer(const FirmwareWire::Frame& request, uint8_t status, const QByteArray& more = {})
{
    // The answer repeats the request's sequence and command; its payload is the status byte
    // followed by more.
    return EncodeFrame(FrameStart, FirmwareWire::Frame{request.sequence, request.command, QByteArray(1, char(status)) + more});
}

uint8_t TakeHeader(AmpState& amp, LoaderState& loader, const QByteArray& payload)
{
    Header header;
    // A refused header returns before anything is changed, so an update already under way keeps
    // its stage and bytes.
    if (payload.size() != HeaderSize || !DecodeHeader(payload, header) || header.model != amp.model)
        return WrongFile;
    if (loader.faults.flashProtected)
        return FlashProtected;
    loader.header = header;
    loader.received.clear();
    loader.received.reserve(qsizetype(header.imageSize));
    loader.stage = Stage::Receiving;
    return Ok;
}

// The first four payload bytes give the offset of the piece, which must equal the count received
// so far. After 1000 bytes the next piece has to say 1000; one repeated with offset 0 is refused
// and adds nothing.
uint8_t TakeData(LoaderState& loader, const QByteArray& payload)
{
    if (loader.stage != Stage::Receiving || payload.size() < 4)
        return ChecksumError;
    const QByteArray data = payload.mid(4);
    // A piece out of order was lost or garbled on the line.
    if (GetU32(payload, 0) != uint32_t(loader.received.size()))
        return ChecksumError;
    // More bytes than the header announced: the container does not hold what it claims.
    if (loader.received.size() + data.size() > qsizetype(loader.header.imageSize))
        return WrongFile;
    loader.received += data;
    return Ok;
}

// The image is checked whole before the flash is touched.
uint8_t EraseFlash(LoaderState& loader)
{
    if (loader.stage != Stage::Receiving || loader.received.size() != qsizetype(loader.header.imageSize)
        || Crc32(loader.received) != loader.header.imageCrc)
        return WrongFile;
    // Checked again although TakeHeader did so, since the fault can be switched on between the
    // header and the erase.
    if (loader.faults.flashProtected)
        return FlashProtected;
    if (loader.faults.eraseFails)
        return EraseFailed;
    ++loader.erases;
    loader.flash = QByteArray(loader.received.size(), char(0xFF));
    // Leaving Receiving means that more data or a second erase is refused until a new header is
    // taken.
    loader.stage = Stage::Erased;
    return Ok;
}

uint8_t WriteFlash(LoaderState& loader, const QByteArray& payload)
{
    // The payload is two 32-bit numbers, offset and length. The bytes themselves come from the
    // image already received, not from this frame.
    if (loader.stage != Stage::Erased || payload.size() != 8 || loader.faults.writeFails)
        return WriteFailed;
    const qsizetype offset = GetU32(payload, 0);
    const qsizetype length = GetU32(payload, 4);
    // Flash was made the same size as received, so this one check covers both buffers, and the
    // replacement keeps the flash's size.
    if (offset + length > loader.received.size())
        return WriteFailed;
    loader.flash.replace(offset, length, loader.received.constData() + offset, length);
    return Ok;
}

// The flash must hold the image; the amplifier then restarts into its new firmware.
uint8_t FinishUpdate(AmpState& amp, LoaderState& loader)
{
    // A range that was not written still holds 0xFF, which normally breaks the checksum. The stage
    // then stays Erased, so the range can be written and the finish tried again.
    if (loader.stage != Stage::Erased || Crc32(loader.flash) != loader.header.imageCrc)
        return WriteFailed;
    ++loader.loads;
    loader.stage = Stage::Idle;
    // Only the received copy is released; flash stays for Flash to return.
    loader.received = QByteArray();
    amp.loaderMode = false;
    // The new firmware reports its own version in the information block.
    QByteArray version(2, '\0');
    version[0] = char(loader.header.versionMajor);
    version[1] = char(loader.header.versionMinor);
    amp.memory.Write(InfoBlock::Field(InfoField::FirmwareVersion).offset, version);
    return Ok;
}

std::optional<QByteArray> AnswerLoaderFrame(AmpState& amp, const Emulator::Frame& raw)
{
    LoaderState& loader = LoaderOf(amp);
    FirmwareWire::Frame request;
    const Parse parse = DecodeFrame(raw.bytes, FrameStart, request);
    if (parse == Parse::Malformed || request.command == loader.faults.silentOn)
        return std::nullopt;
    if (parse == Parse::BadChecksum || request.command == loader.faults.checksumErrorOn)
        return Answer(request, ChecksumError);
    if (request.command == Hello && loader.faults.refuseUpdate)
        return Answer(request, NotAvailable);
    // Outside loader mode a hello goes on to the switch below, a begin is settled here, and other
    // commands get no reply.
    if (!amp.loaderMode) {
        // The running firmware answers the hello and hands the link over to its loader only with
        // a header it takes: an update it would refuse leaves it running, nothing to recover from.
        if (request.command == Begin) {
            const uint8_t status = TakeHeader(amp, loader, request.payload);
            amp.loaderMode = status == Ok;
            return Answer(request, status);
        }
        if (request.command != Hello)
            return std::nullopt;
    }
    switch (request.command) {
    case Hello: {
        // One byte short of the full reply because Answer puts the status in front: about[0] ends
        // up as payload byte 1.
        QByteArray about(HelloReplySize - 1, '\0');
        about[0] = char(ProtocolVersion);
        about[1] = char(amp.model);
        about[2] = char(FirmwareLoaderMode::LargestPiece >> 8);
        about[3] = char(FirmwareLoaderMode::LargestPiece & 0xFF);
        return Answer(request, Ok, about);
    }
    // In loader mode an accepted header starts over with an empty image and leaves the flash as it
    // is; a refused one does not end the mode.
    case Begin: return Answer(request, TakeHeader(amp, loader, request.payload));
    case Data: return Answer(request, TakeData(loader, request.payload));
    case Erase: return Answer(request, EraseFlash(loader));
    case Write: return Answer(request, WriteFlash(loader, request.payload));
    case Finish: return Answer(request, FinishUpdate(amp, loader));
    default: return Answer(request, NotAvailable);
    }
}

const FamilyRegistration registration(FirmwareWire::Family, &AnswerLoaderFrame);

} // namespace

namespace FirmwareLoaderMode {

// Only the flag is set; the stage, image, counters and faults of an existing loader are kept.
void Enter(Amplifier& amp)
{
    amp.With([](AmpState& state) {
        LoaderOf(state);
        state.loaderMode = true;
    });
}

bool Active(Amplifier& amp)
{
    return amp.With([](AmpState& state) { return state.loaderMode; });
}

QByteArray Flash(Amplifier& amp)
{
    return amp.With([](AmpState& state) { return LoaderOf(state).flash; });
}

int Erases(Amplifier& amp)
{
    return amp.With([](AmpState& state) { return LoaderOf(state).erases; });
}

int Loads(Amplifier& amp)
{
    return amp.With([](AmpState& state) { return LoaderOf(state).loads; });
}

// Replaces the whole set of faults. Neither a new header nor a finished update clears them, so
// they last until the next call.
void SetFaults(Amplifier& amp, const LoaderFaults& faults)
{
    amp.With([&](AmpState& state) { LoaderOf(state).faults = faults; });
}

} // namespace FirmwareLoaderMode

} // namespace Emulator
