// Runs the equalizer engine's processing on one impulse response from the command line, so that
// a correction can be reproduced outside the program and compared with other tools.
//
//   AeqCli [options] <impulse response: .wav, or raw 32-bit float little-endian mono>
//     --rate HZ          rate of a raw file (default 48000); any rate is brought to 48 kHz
//     --mode 0|1         AEQ mode: 0 room (default), 1 loudspeaker
//     --type fir|iir|both
//     --bands N          IIR bands (default 10)      --max-boost DB  (default 20)
//     --taps N           FIR taps (default 512)      --phase min|linear|mixed  (default min)
//     --latency MS       fixed FIR latency (mixed phase; default automatic)
//     --range LO:HI      manual correction range in Hz (default automatic)
//     --phase-range LO:HI  turns the phase correction on over that range (mixed phase)
//     --smooth OCT       magnitude smoothing width in octaves (default 1/6; 0 = off)
//     --window START:END manual cut window in seconds (default automatic), --taper PERCENT
//     --iir-out FILE     IIR bands, one per line: frequency gain-code Q-code
//     --fir-out FILE     FIR taps, one per line
//     --time             prints the processing time (ms) on stderr
// Without --iir-out / --fir-out the bands and taps go to standard output, each list after a
// line "IIR" or "FIR".
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/WavFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int Usage(const char* why)
{
    std::fprintf(stderr, "AeqCli: %s\nusage: AeqCli [options] <impulse response .wav or raw float32>\n", why);
    return 2;
}

bool Pair(const char* text, double& a, double& b)
{
    return std::sscanf(text, "%lf:%lf", &a, &b) == 2;
}

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)s[s.size() - n + i]) != tail[i])
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    Aeq::AeqParams p;
    p.smoothMagnitude.widths = {1.0 / 6};
    p.smoothPhase.widths = {1.0 / 6};
    p.fir.minimumPhase = true;
    p.phase.enabled = false;
    int rate = 48000;
    std::string input, iirOut, firOut;
    bool timeIt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--time") {
            timeIt = true;
        } else if (a.rfind("--", 0) == 0) {
            v = value();
            if (!v)
                return Usage(("missing value after " + a).c_str());
            if (a == "--rate") rate = std::atoi(v);
            else if (a == "--mode") p.mode = std::atoi(v);
            else if (a == "--type") {
                const std::string t = v;
                p.correctionType = t == "iir" ? Aeq::IirOnly : t == "both" ? Aeq::FirAndIir : Aeq::FirOnly;
            } else if (a == "--bands") p.iir.filterCount = std::atoi(v);
            else if (a == "--max-boost") p.maxBoost = std::atof(v);
            else if (a == "--taps") p.fir.taps = std::atoi(v);
            else if (a == "--phase") {
                const std::string t = v;
                p.fir.minimumPhase = t == "min";
                p.fir.linearPhase = t == "linear";
            } else if (a == "--latency") {
                p.fir.autoLatency = false;
                p.fir.latencyMs = std::atof(v);
            } else if (a == "--range") {
                if (!Pair(v, p.magnitude.minFrequency, p.magnitude.maxFrequency))
                    return Usage("--range needs LO:HI");
                p.magnitude.autoRange = false;
            } else if (a == "--phase-range") {
                if (!Pair(v, p.phase.minFrequency, p.phase.maxFrequency))
                    return Usage("--phase-range needs LO:HI");
                p.phase.enabled = true;
                p.phase.autoRange = false;
            } else if (a == "--smooth") {
                p.smoothMagnitude.widths = {std::atof(v)};
                p.smoothPhase.widths = {std::atof(v)};
            } else if (a == "--window") {
                double s = 0, e = 0;
                if (!Pair(v, s, e))
                    return Usage("--window needs START:END");
                p.window.autoWindow = false;
                p.window.startMode0 = p.window.startMode1 = s;
                p.window.endMode0 = p.window.endMode1 = e;
            } else if (a == "--taper") p.window.taperPercent = std::atoi(v);
            else if (a == "--iir-out") iirOut = v;
            else if (a == "--fir-out") firOut = v;
            else return Usage(("unknown option " + a).c_str());
        } else {
            input = a;
        }
    }
    if (input.empty())
        return Usage("no impulse response given");

    std::vector<double> samples;
    std::string why;
    if (EndsWith(input, ".wav")) {
        WavFile::Audio audio;
        if (!WavFile::Read(input, audio, &why))
            return Usage(why.c_str());
        samples = std::move(audio.samples);
        rate = audio.rate;
    } else if (!WavFile::ReadRawFloat(input, samples, &why)) {
        return Usage(why.c_str());
    }
    if (samples.empty())
        return Usage("the impulse response is empty");

    const auto start = std::chrono::steady_clock::now();
    samples = AeqSignal::Resample(samples, rate, AeqSignal::kRate);
    const auto stored = AeqSignal::ImpulseToSpectrum(samples);
    Aeq::Processor processor;
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::Results results;
    processor.Run(p, Aeq::AllStages, results);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (timeIt)
        std::fprintf(stderr, "processing %.2f ms\n", ms);

    const bool iir = p.correctionType != Aeq::FirOnly, fir = p.correctionType != Aeq::IirOnly;
    auto writeBands = [&](std::FILE* f) {
        for (size_t b = 0; b < results.iirFreq.size(); ++b)
            std::fprintf(f, "%d %d %d\n", results.iirFreq[b], results.iirGain[b], results.iirQ[b]);
    };
    auto writeTaps = [&](std::FILE* f) {
        for (double t : results.firTaps)
            std::fprintf(f, "%.10g\n", t);
    };
    auto toFile = [&](const std::string& path, auto write) {
        std::FILE* f = std::fopen(path.c_str(), "w");
        if (!f)
            return false;
        write(f);
        return std::fclose(f) == 0;
    };
    if (iir) {
        if (iirOut.empty()) {
            std::printf("IIR\n");
            writeBands(stdout);
        } else if (!toFile(iirOut, writeBands)) {
            return Usage(("cannot write " + iirOut).c_str());
        }
    }
    if (fir) {
        if (firOut.empty()) {
            std::printf("FIR\n");
            writeTaps(stdout);
        } else if (!toFile(firOut, writeTaps)) {
            return Usage(("cannot write " + firOut).c_str());
        }
    }
    return 0;
}
