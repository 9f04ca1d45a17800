// Every curve the response math keeps: per device slot and band, crossover filter and channel,
// per channel group, and the loudness curve. A curve is 8193 single-precision points on the
// response grid. Storage is taken when a curve is first written: until then, and after Clear,
// a curve reads as 8193 zeros, so slots a device never uses cost no memory. Curves that hold the
// same result (the unused FIR of every channel, the totals of amplifiers set alike) share one
// storage until one of them is written. The storage comes from large blocks (huge pages where
// the system offers them): a full program of 32 amplifiers holds some 5,600 curves, and taking
// them one page at a time costs seconds.
#pragma once

#include "amp/DeviceLink.h"
#include "control/response/ResponseGrid.h"

#include <array>
#include <cstdint>

class Curve {
public:
    Curve() = default;
    Curve(const Curve&) = delete;
    Curve& operator=(const Curve&) = delete;
    ~Curve() { Clear(); }

    // The points to read; zeros when the curve was never written or was cleared.
    const float* Data() const;
    float operator[](int index) const { return Data()[index]; }

    // The points to write: allocated (zero-filled) on first use, kept afterwards. A curve that
    // shares its points takes a copy of its own first, so the others keep theirs.
    float* Write();

    // Back to all zeros; gives the storage back (to the others, while shared).
    void Clear();

    // Reads the points of source from now on, without a copy of its own: for a result known to
    // be the same as source's. Each of the two keeps them until it is written or cleared.
    void ShareFrom(const Curve& source);

    bool Allocated() const { return points_ != nullptr; }
    // Counts every Write and Clear: a reader that keeps a result derived from this curve sees by
    // it whether the curve may have changed since.
    uint32_t Generation() const { return generation_; }
    static constexpr int Size() { return ResponseGrid::PointCount; }

private:
    float* points_ = nullptr;
    uint32_t generation_ = 0;
};

namespace ResponseCurves {

constexpr int DeviceSlots = DeviceLink::Slots;
constexpr int BandSlots = 160;
constexpr int XoverSlots = 16;
constexpr int Channels = 16;
constexpr int Groups = 16;
constexpr int GroupFilters = 12;
constexpr int LoudnessInputs = 4;

template <int Rows, int Columns>
using CurveTable = std::array<std::array<Curve, Columns>, Rows>;

inline CurveTable<DeviceSlots, BandSlots> BandMagnitude;     // dB
inline CurveTable<DeviceSlots, BandSlots> BandPhase;         // radians, unwrapped
inline CurveTable<DeviceSlots, XoverSlots> XoverMagnitude;   // dB
inline CurveTable<DeviceSlots, XoverSlots> XoverPhase;       // radians, unwrapped
inline CurveTable<DeviceSlots, Channels> FirMagnitude;       // dB (FIR or MIR response)
inline CurveTable<DeviceSlots, Channels> FirPhase;           // radians, unwrapped
inline CurveTable<DeviceSlots, Channels> ChannelMagnitude;   // dB, channel total
inline CurveTable<DeviceSlots, Channels> ChannelPhase;       // degrees, wrapped

inline Curve LoudnessCurve;                                  // dB
inline std::array<std::array<int16_t, LoudnessInputs>, DeviceSlots> LoudnessCurveShown{};

inline CurveTable<Groups, GroupFilters> GroupBandMagnitude;  // dB
inline CurveTable<Groups, GroupFilters> GroupBandPhase;      // degrees, within one turn
inline std::array<Curve, Groups> GroupMagnitude;             // dB, group total
inline std::array<Curve, Groups> GroupPhase;                 // degrees, not wrapped

// Owned by the all-channels window, which fills them from the channel totals.
inline std::array<Curve, Channels> ViewAllMagnitude;
inline std::array<Curve, Channels> ViewAllPhase;
inline std::array<int16_t, Channels> ViewAllChannelFlag{};

// The external response's phase of the channel last updated with its overlay on, wrapped,
// in degrees.
inline Curve ExternalIrPhaseWrapped;

// Every curve of one device slot back to zeros (device removed); every curve of the program
// (new project).
void ClearDevice(int16_t device);
void ClearAll();

// Every curve cleared, the shown flags too.
void Reset();

} // namespace ResponseCurves
