/*
 * Converts equalizer settings and results between a real sample rate and the core's own units.
 * ToCore is applied to settings before a run and FromCore to what the run returned, both with the
 * same factor. A frequency divided on the way in is multiplied on the way out, and times go the
 * other way round. Hz, Points and Correction serve ToCore; the other private helpers serve
 * FromCore. The factor must be above zero, since both directions divide by it.
 */
#include "platform/aeq/AeqRate.h"

#include <cmath>

namespace AeqRate {

namespace {

void Hz(std::vector<double>& v, double factor)
{
    for (double& x : v)
        x /= factor;
}

void Points(std::vector<Aeq::PeqPointParams>& points, double factor)
{
    for (auto& p : points)
        p.frequency /= factor;
}

void Correction(Aeq::CorrectionParams& c, double factor)
{
    c.minFrequency /= factor;
    c.maxFrequency /= factor;
    for (auto& b : c.bands)
        b.frequency /= factor;
}

void Traces(Aeq::FreqTrace& t, double factor) { ScaleTimes(t.groupDelay, factor); }

void Times(Aeq::TimeTrace& t, double factor) { ScaleTimes(t.time, factor); }

void Window(Aeq::WindowResult& w, double factor)
{
    for (int m = 0; m < 2; ++m) {
        w.autoStart[m] /= factor;
        w.autoEnd[m] /= factor;
    }
    w.start /= factor;
    w.end /= factor;
}

// Goes the opposite way to Correction: the core found these limits and bands, so they are
// multiplied to become real Hz.
void Proposal(Aeq::CorrectionResult& c, double factor)
{
    c.autoMinFrequency *= factor;
    c.autoMaxFrequency *= factor;
    for (auto& b : c.bands)
        b.frequency *= factor;
}

} // namespace

Aeq::BandParams ScaledBand(double factor)
{
    const Aeq::BandParams core;
    return {core.low * factor, core.high * factor};
}

// Works on its own copy, so the caller's settings stay in real units. With factor 2 (96 kHz) a
// 1000 Hz point becomes 500 and a window end of 10 becomes 20.
Aeq::AeqParams ToCore(Aeq::AeqParams p, double factor)
{
    if (factor == 1.0)
        return p;
    p.band.low /= factor;
    p.band.high /= factor;
    p.window.startMode0 *= factor;
    p.window.endMode0 *= factor;
    p.window.startMode1 *= factor;
    p.window.endMode1 *= factor;
    for (auto* s : {&p.smoothMagnitude, &p.smoothPhase}) {
        Hz(s->starts, factor);
        Hz(s->stops, factor);
    }
    for (double& start : p.target.segmentStarts)
        if (start >= 0)   // a negative start marks an unused segment
            start /= factor;
    Hz(p.target.segmentStops, factor);
    Points(p.target.points, factor);
    Points(p.postPoints, factor);
    Correction(p.magnitude, factor);
    Correction(p.phase, factor);
    p.fir.latencyMs *= factor;
    p.fir.upperFrequency /= factor;
    // Rounded, not cut off, because the quotient can fall just under a whole number: 44100 /
    // 0.91875 is 48000.
    p.iir.sampleRate = int(std::lround(p.iir.sampleRate / factor));
    return p;
}

void ScaleFrequencies(std::vector<double>& hz, double factor)
{
    for (double& x : hz)
        x *= factor;
}

// A product becomes a sum on a log10 axis: factor 2 adds about 0.301 to each entry.
void ScaleLogFrequencies(std::vector<double>& log10Hz, double factor)
{
    const double shift = std::log10(factor);
    for (double& x : log10Hz)
        x += shift;
}

void ScaleTimes(std::vector<double>& times, double factor)
{
    for (double& x : times)
        x /= factor;
}

void FromCore(Aeq::Results& r, double factor)
{
    if (factor == 1.0)
        return;
    for (auto* t : {&r.ir, &r.irC, &r.aeq, &r.irCEq})
        Times(*t, factor);
    for (auto* t : {&r.irFreq, &r.irCFreq, &r.irCsFreq, &r.aeqFreq, &r.irCEqFreq, &r.irCsEqFreq})
        Traces(*t, factor);
    ScaleFrequencies(r.irFreqLin, factor);
    ScaleLogFrequencies(r.irFreqLog, factor);
    ScaleFrequencies(r.designFreqLin, factor);
    ScaleLogFrequencies(r.designFreqLog, factor);
    Window(r.window, factor);
    // These are whole numbers, so the product is rounded to the nearest: 1000 at factor 0.91875 is
    // 918.75 and is stored as 919.
    for (int& f : r.iirFreq)
        f = int(std::lround(f * factor));
    r.firLatencyMs /= factor;
    Proposal(r.magnitudeCorrection, factor);
    Proposal(r.phaseCorrection, factor);
}

void FromCore(Aeq::VerifyResult& v, double factor)
{
    if (factor == 1.0)
        return;
    Times(v.irC, factor);
    Traces(v.irCFreq, factor);
    Traces(v.irCsFreq, factor);
    ScaleFrequencies(v.freqLin, factor);
    ScaleLogFrequencies(v.freqLog, factor);
    Window(v.window, factor);
}

} // namespace AeqRate
