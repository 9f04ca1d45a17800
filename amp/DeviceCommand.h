// The amplifier's command codes and, per code, the reply it sends and how long the program waits
// for it. The program and the amplifier emulator both read this one table, so the two sides can
// never disagree on a reply length. (The bridge to the auto-equalizer has codes of its own,
// BridgeCommand: the two sets overlap in number, not in meaning.)
#pragma once

#include <cstdint>

enum DeviceCommand : uint8_t {
    CmdIdentify = 0,                // sent with address byte 0; the reply teaches the address byte
    CmdStandby = 1,
    CmdInputSource = 2,
    CmdMute = 3,                    // master mute and channel mute
    CmdGain = 4,
    CmdPolarity = 5,
    CmdDelay = 6,
    CmdRouting = 7,                 // one cell of the input-to-output matrix
    CmdEqBypass = 8,
    CmdPeqBand = 9,
    CmdCompressor = 10,             // carries its eight bytes in the data buffer
    CmdLimiter = 11,
    CmdCrossover = 12,
    CmdNoiseGate = 13,
    CmdNoiseGenerator = 14,
    CmdEndSession = 15,
    CmdTakeOver = 16,               // take over data just written with the write-block command
    CmdSpeakerDrive = 18,
    CmdReadBlock = 20,
    CmdWriteBlock = 21,
    CmdReadLanParams = 22,
    CmdSetIpAddress = 23,
    CmdSetSubnetMask = 24,
    CmdSetGateway = 25,
    CmdStatus = 27,
    CmdRecallProgram = 29,
    CmdApplyParams = 30,
    CmdStoreProgram = 31,
    CmdFactoryProgram = 32,
    CmdFirEnable = 33,
    CmdLoudness = 34,
    CmdIdentifyButton = 35,         // the channel editor's identify button
    CmdCrossoverMode = 38,
    CmdAutoSwitch = 42,
    CmdLoadCheck = 43,              // start a load measurement, then read its results
    CmdSweepPlayback = 48,
    CmdUploadData = 49,             // carries only its data, no parameters
    CmdDownloadData = 50,
    CmdAssignSpeaker = 51,          // output o gets library speaker s (0 = GENERIC)
    CmdDeleteSpeaker = 52,
    CmdRenameSpeaker = 53,          // the entry's directory record was rewritten
    CmdHfLimiter = 55,
    CmdFactoryTest = 64,
    CmdMonitoringPage = 80,
    CmdMonitoringReset = 81,
    CmdConnectCheck = 96,
};

struct DeviceReplySpec {
    int length;
    int timeoutMs;
};

// The reply of a command code: p4, p5 are the big-endian length of a read block (command 20).
constexpr DeviceReplySpec DeviceReply(uint8_t code, uint8_t p4 = 0, uint8_t p5 = 0)
{
    switch (code) {
    case CmdIdentify: return {30, 300};
    case CmdEndSession: return {13, 6000};
    case CmdTakeOver: case CmdWriteBlock: case CmdRecallProgram: case CmdApplyParams: case CmdStoreProgram:
    case CmdFactoryProgram: return {5, 10000};
    case CmdReadBlock: return {p4 * 256 + p5 + 5, 10000};
    case CmdReadLanParams: return {17, 5000};
    case CmdStatus: return {105, 5000};
    case 41: return {18, 5000};                     // no sender in this program
    case CmdLoadCheck: case CmdSweepPlayback: return {13, 5000};
    case CmdUploadData: return {5, 5000};
    case CmdDownloadData: return {389, 5000};
    case CmdFactoryTest: case 65: case CmdConnectCheck: return {13, 3000};
    case CmdMonitoringPage: return {41, 5000};
    default: return {5, 3000};
    }
}
