// The amplifier's command codes and, per code, the reply it sends and how long the program waits
// for it. The program and the amplifier emulator both read this one table, so the two sides can
// never disagree on a reply length.
#pragma once

#include <cstdint>

enum DeviceCommand : uint8_t {
    CmdIdentify = 0,
    CmdStandby = 1,
    CmdGain = 4,
    CmdDelay = 6,
    CmdPeqBand = 9,
    CmdCompressor = 10,             // carries its eight bytes in the data buffer
    CmdEndSession = 15,
    CmdTakeOver = 16,
    CmdReadBlock = 20,
    CmdWriteBlock = 21,
    CmdReadLanParams = 22,
    CmdStatus = 27,
    CmdRecallProgram = 29,
    CmdApplyParams = 30,
    CmdStoreProgram = 31,
    CmdFactoryProgram = 32,
    CmdUploadData = 49,             // carries only its data, no parameters
    CmdDownloadData = 50,
    CmdMonitoringPage = 80,
    CmdConnectCheck = 96,
};

namespace DeviceFrame {
constexpr uint8_t Start = 0xF0;
constexpr uint8_t Family = 0x60;
constexpr uint8_t End = 0xF7;
constexpr int ShortLength = 13;     // start, family, address, code, eight bytes, end
constexpr int AckLength = 5;
} // namespace DeviceFrame

struct DeviceReplySpec {
    int length;
    int timeoutMs;
};

// The reply of a command code: p4, p5 are the big-endian length of a read block (command 20).
constexpr DeviceReplySpec DeviceReply(uint8_t code, uint8_t p4 = 0, uint8_t p5 = 0)
{
    switch (code) {
    case 0:  return {30, 300};
    case 15: return {13, 6000};
    case 16: case 21: case 29: case 30: case 31: case 32: return {5, 10000};
    case 20: return {p4 * 256 + p5 + 5, 10000};
    case 22: return {17, 5000};
    case 27: return {105, 5000};
    case 41: return {18, 5000};
    case 43: case 48: return {13, 5000};
    case 49: return {5, 5000};
    case 50: return {389, 5000};
    case 64: case 65: case 96: return {13, 3000};
    case 80: return {41, 5000};
    default: return {5, 3000};
    }
}
