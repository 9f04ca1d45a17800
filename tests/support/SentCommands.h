// What an emulated amplifier received, as command payloads the tests can compare with the
// bytes they expect.
#pragma once

#include "tools/emulator/Amplifier.h"

#include <QByteArray>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<int>;

// A command as the amplifier sees it after its address byte: code, p1..p8.
inline Bytes Cmd(int code, std::initializer_list<int> params = {})
{
    Bytes b{code};
    b.insert(b.end(), params.begin(), params.end());
    b.resize(9, 0);
    return b;
}

// A write-block command: code 21, 24-bit address, 16-bit length, the data.
inline Bytes Write(int address, const Bytes& data)
{
    Bytes b{21, (address >> 16) & 255, (address >> 8) & 255, address & 255, int(data.size()) >> 8,
            int(data.size()) & 255};
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Every frame the amplifier received since the last call, as payloads (code onwards, without
// the frame's head and check byte); the amplifier's record is cleared.
inline std::vector<Bytes> TakeReceived(Emulator::Amplifier& amp)
{
    std::vector<Bytes> out;
    for (const QByteArray& f : amp.Frames()) {
        Bytes b;
        for (int i = 3; i < f.size() - 1; ++i)
            b.push_back(uint8_t(f[i]));
        out.push_back(b);
    }
    amp.Recorder().Clear();
    return out;
}
