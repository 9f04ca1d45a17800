// The factory test window's logic: two independent groups, each writing three raw coefficient
// bytes into one address of one DSP with command 64. The window opens from the channel
// window's factory-test label, which a run shows only when the factory-test keys were held
// while its splash was up.
#pragma once

#include <QStringList>
#include <array>
#include <cstdint>

class FactoryTest {
public:
    struct Group {
        int dspType = 0;                  // 0 MAINBOARD, 1 MODULE 1, 2 MODULE 2
        int address = 256;                // 0..2047; -1 when no item is chosen
        int dspNumber = 15;               // 0..15 for DSP48..DSP63; -1 when none
        std::array<int, 3> sliders{255, 255, 255};   // each byte is 255 - position
    };

    static QStringList DspTypes();
    static QStringList Addresses();       // "0" .. "7FF"
    static QStringList DspNumbers();      // "DSP48" .. "DSP63"
    static bool MayOpen(int16_t device);

    explicit FactoryTest(int16_t device) : device_(device) {}
    Group& group(int g) { return groups_[size_t(g)]; }
    static uint8_t Byte(int sliderPosition) { return uint8_t(255 - sliderPosition); }
    static QString ByteText(int sliderPosition);
    // Sends the group's command; false after "errore" when no DSP or address is chosen.
    bool Send(int g);

private:
    int16_t device_;
    std::array<Group, 2> groups_{};
};
