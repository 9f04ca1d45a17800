// The settings objects of the equalizer engines, one class per processing stage. Like the
// components they stand for, they are handles: a copy shares the object, so a PEQ point or a
// correction band added to its target or correction, then edited by the page, is seen by the
// target or correction the next time it is handed to the engine. Clone() makes an independent
// copy. Getters return exactly what was set; the engine checks ranges when it reads the values.
//
// Names as the design page spells them; other pages name some members differently:
//   IrWindowSettings: Auto = AutoWindow, Taper = TaperPercent, ReportedValue1..4 =
//     AutoStartMode0, AutoEndMode0, AutoStartMode1, AutoEndMode1, ReportedNumber = AutoTaper;
//   SmoothSettings: SetStarts / SetStops / SetWidths = SetSegment...;
//   TargetSettings: On = Enabled, SetSegmentEnds = SetSegmentStops;
//   PeqPointSettings: On = Enabled, Code = Kind;
//   CorrectionSettings: On = Enabled, RangeStart / RangeEnd = MinFrequency / MaxFrequency,
//     AutoMinFreq / AutoMaxFreq = AutoMinFrequency / AutoMaxFrequency;
//   CorrectionBandSettings: Freq = Frequency, Width = Bandwidth;
//   FirSettings: MinPhase = MinimumPhase, MinLatency = MinimizeLatency, MinError = MinimizeError,
//     PresetValue = UpperFrequency;
//   IirSettings: Count = FilterCount.
#pragma once

#include "platform/aeq/AeqParams.h"

#include <memory>
#include <vector>

#define AEQ_PROPERTY(Type, Name, field)                      \
    Type Name() const { return d_->field; }                  \
    void Set##Name(Type value) { d_->field = value; }

class PeqPointSettings {
public:
    AEQ_PROPERTY(bool, Enabled, enabled)
    AEQ_PROPERTY(int, Kind, kind)
    AEQ_PROPERTY(double, Frequency, frequency)
    AEQ_PROPERTY(double, Gain, gain)
    AEQ_PROPERTY(double, Q, q)
    PeqPointSettings Clone() const { return PeqPointSettings(*d_); }
    const Aeq::PeqPointParams& Params() const { return *d_; }

    PeqPointSettings() = default;
    explicit PeqPointSettings(const Aeq::PeqPointParams& p) : d_(std::make_shared<Aeq::PeqPointParams>(p)) {}

private:
    std::shared_ptr<Aeq::PeqPointParams> d_ = std::make_shared<Aeq::PeqPointParams>();
};

class CorrectionBandSettings {
public:
    AEQ_PROPERTY(double, Frequency, frequency)
    AEQ_PROPERTY(double, Amount, amount)
    AEQ_PROPERTY(double, Bandwidth, bandwidth)
    CorrectionBandSettings Clone() const { return CorrectionBandSettings(*d_); }
    const Aeq::CorrectionBandParams& Params() const { return *d_; }

    CorrectionBandSettings() = default;
    explicit CorrectionBandSettings(const Aeq::CorrectionBandParams& p) : d_(std::make_shared<Aeq::CorrectionBandParams>(p)) {}

private:
    std::shared_ptr<Aeq::CorrectionBandParams> d_ = std::make_shared<Aeq::CorrectionBandParams>();
};

class IrWindowSettings {
public:
    AEQ_PROPERTY(bool, AutoWindow, params.autoWindow)
    AEQ_PROPERTY(double, StartMode0, params.startMode0)
    AEQ_PROPERTY(double, EndMode0, params.endMode0)
    AEQ_PROPERTY(double, StartMode1, params.startMode1)
    AEQ_PROPERTY(double, EndMode1, params.endMode1)
    AEQ_PROPERTY(int, TaperPercent, params.taperPercent)
    // the engine's automatic window of each mode (set by the engine in its results)
    AEQ_PROPERTY(double, AutoStartMode0, autoStartMode0)
    AEQ_PROPERTY(double, AutoEndMode0, autoEndMode0)
    AEQ_PROPERTY(double, AutoStartMode1, autoStartMode1)
    AEQ_PROPERTY(double, AutoEndMode1, autoEndMode1)
    AEQ_PROPERTY(int, AutoTaper, autoTaper)
    IrWindowSettings Clone() const { return IrWindowSettings(*d_); }
    const Aeq::IrWindowParams& Params() const { return d_->params; }

    IrWindowSettings() = default;

private:
    struct Data {
        Aeq::IrWindowParams params;
        double autoStartMode0 = 0, autoEndMode0 = 0, autoStartMode1 = 0, autoEndMode1 = 0;
        int autoTaper = 0;
    };
    explicit IrWindowSettings(const Data& d) : d_(std::make_shared<Data>(d)) {}
    std::shared_ptr<Data> d_ = std::make_shared<Data>();
};

class SmoothSettings {
public:
    int SetSegmentStarts(const std::vector<double>& hz) { d_->starts = hz; return 0; }
    int SetSegmentStops(const std::vector<double>& hz) { d_->stops = hz; return 0; }
    int SetSegmentWidths(const std::vector<double>& octaves) { d_->widths = octaves; return 0; }
    const std::vector<double>& SegmentStarts() const { return d_->starts; }
    const std::vector<double>& SegmentStops() const { return d_->stops; }
    const std::vector<double>& SegmentWidths() const { return d_->widths; }
    SmoothSettings Clone() const { return SmoothSettings(*d_); }
    const Aeq::SmoothParams& Params() const { return *d_; }

    SmoothSettings() = default;

private:
    explicit SmoothSettings(const Aeq::SmoothParams& p) : d_(std::make_shared<Aeq::SmoothParams>(p)) {}
    std::shared_ptr<Aeq::SmoothParams> d_ = std::make_shared<Aeq::SmoothParams>();
};

class TargetSettings {
public:
    AEQ_PROPERTY(bool, Enabled, params.enabled)
    AEQ_PROPERTY(double, Level, params.level)
    AEQ_PROPERTY(int, Kind, params.kind)
    int SetSegmentStarts(const std::vector<double>& hz) { d_->params.segmentStarts = hz; return 0; }
    int SetSegmentStops(const std::vector<double>& hz) { d_->params.segmentStops = hz; return 0; }
    int SetSegmentSlopes(const std::vector<double>& dbPerOctave) { d_->params.segmentSlopes = dbPerOctave; return 0; }
    const std::vector<double>& SegmentStarts() const { return d_->params.segmentStarts; }
    const std::vector<double>& SegmentStops() const { return d_->params.segmentStops; }
    const std::vector<double>& SegmentSlopes() const { return d_->params.segmentSlopes; }
    // Keeps the point (shared): later edits of it count.
    int AddPeqPoint(const PeqPointSettings& point) { d_->points.push_back(point); return 0; }
    int PeqPointCount() const { return int(d_->points.size()); }
    PeqPointSettings PeqPoint(int i) const { return d_->points.at(size_t(i)); }
    TargetSettings Clone() const;
    // The values as they stand now, points included.
    Aeq::TargetParams Params() const;

private:
    struct Data {
        Aeq::TargetParams params;
        std::vector<PeqPointSettings> points;
    };
    std::shared_ptr<Data> d_ = std::make_shared<Data>();
};

class PostTargetSettings {
public:
    int AddPeqPoint(const PeqPointSettings& point) { d_->push_back(point); return 0; }
    int PeqPointCount() const { return int(d_->size()); }
    PeqPointSettings PeqPoint(int i) const { return d_->at(size_t(i)); }
    PostTargetSettings Clone() const;
    std::vector<Aeq::PeqPointParams> Params() const;

private:
    std::shared_ptr<std::vector<PeqPointSettings>> d_ = std::make_shared<std::vector<PeqPointSettings>>();
};

class CorrectionSettings {
public:
    AEQ_PROPERTY(bool, Enabled, params.enabled)
    AEQ_PROPERTY(bool, AutoRange, params.autoRange)
    AEQ_PROPERTY(bool, AutoBands, params.autoBands)
    AEQ_PROPERTY(double, MinFrequency, params.minFrequency)
    AEQ_PROPERTY(double, MaxFrequency, params.maxFrequency)
    // the range the engine proposed (set by the engine in its results, and by the page)
    AEQ_PROPERTY(double, AutoMinFrequency, autoMinFrequency)
    AEQ_PROPERTY(double, AutoMaxFrequency, autoMaxFrequency)
    // Keeps the band (shared): later edits of it count.
    int AddBand(const CorrectionBandSettings& band) { d_->bands.push_back(band); return 0; }
    // Highest band index (-1 without bands) and band i.
    int BandLast() const { return int(d_->bands.size()) - 1; }
    CorrectionBandSettings Band(int i) const { return d_->bands.at(size_t(i)); }
    CorrectionSettings Clone() const;
    Aeq::CorrectionParams Params() const;

private:
    struct Data {
        Aeq::CorrectionParams params;
        double autoMinFrequency = 0, autoMaxFrequency = 0;
        std::vector<CorrectionBandSettings> bands;
    };
    std::shared_ptr<Data> d_ = std::make_shared<Data>();
};

class FirSettings {
public:
    AEQ_PROPERTY(int, Taps, taps)
    AEQ_PROPERTY(double, Latency, latencyMs)
    AEQ_PROPERTY(bool, AutoLatency, autoLatency)
    AEQ_PROPERTY(bool, MinimizeLatency, minimizeLatency)
    AEQ_PROPERTY(bool, MinimizeError, minimizeError)
    AEQ_PROPERTY(bool, MinimumPhase, minimumPhase)
    AEQ_PROPERTY(bool, LinearPhase, linearPhase)
    AEQ_PROPERTY(double, UpperFrequency, upperFrequency)
    FirSettings Clone() const { FirSettings c; *c.d_ = *d_; return c; }
    const Aeq::FirParams& Params() const { return *d_; }

private:
    std::shared_ptr<Aeq::FirParams> d_ = std::make_shared<Aeq::FirParams>();
};

class IirSettings {
public:
    AEQ_PROPERTY(int, SampleRate, sampleRate)
    AEQ_PROPERTY(int, FilterCount, filterCount)
    AEQ_PROPERTY(double, MaxGain, maxGain)
    AEQ_PROPERTY(double, MinGain, minGain)
    IirSettings Clone() const { IirSettings c; *c.d_ = *d_; return c; }
    const Aeq::IirParams& Params() const { return *d_; }

private:
    std::shared_ptr<Aeq::IirParams> d_ = std::make_shared<Aeq::IirParams>();
};

// The whole set: mode, correction type and boost, and the nine stage objects bound to it.
class AeqMainSettings {
public:
    AEQ_PROPERTY(int, Mode, mode)
    AEQ_PROPERTY(int, CorrectionType, correctionType)
    AEQ_PROPERTY(double, MaxBoost, maxBoost)
    int AttachIrWindow(const IrWindowSettings& s) { d_->window = s; return 0; }
    int AttachMagnitudeSmoothing(const SmoothSettings& s) { d_->smoothMagnitude = s; return 0; }
    int AttachPhaseSmoothing(const SmoothSettings& s) { d_->smoothPhase = s; return 0; }
    int AttachTarget(const TargetSettings& s) { d_->target = s; return 0; }
    int AttachPostTarget(const PostTargetSettings& s) { d_->post = s; return 0; }
    int AttachMagnitudeCorrection(const CorrectionSettings& s) { d_->magnitude = s; return 0; }
    int AttachPhaseCorrection(const CorrectionSettings& s) { d_->phase = s; return 0; }
    int AttachFir(const FirSettings& s) { d_->fir = s; return 0; }
    int AttachIir(const IirSettings& s) { d_->iir = s; return 0; }
    // The values of the whole set as they stand now (unattached stages keep their defaults).
    Aeq::AeqParams Params() const;

private:
    struct Data {
        int mode = 0, correctionType = 0;
        double maxBoost = 20;
        IrWindowSettings window;
        SmoothSettings smoothMagnitude, smoothPhase;
        TargetSettings target;
        PostTargetSettings post;
        CorrectionSettings magnitude, phase;
        FirSettings fir;
        IirSettings iir;
    };
    std::shared_ptr<Data> d_ = std::make_shared<Data>();
};

#undef AEQ_PROPERTY
