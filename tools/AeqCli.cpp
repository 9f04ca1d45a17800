// Runs the equalizer engine's processing on one impulse response from the command line, so that
// a correction can be reproduced outside the program and compared with other tools. The options
// are in Help below (AeqCli --help prints them). Words (type, phase) are taken in any case.
// Anything else is refused with a message and exit code 2.
#include "equalizer/measure/IrImport.h"
#include "platform/AppPaths.h"
#include "platform/AtomicFile.h"
#include "platform/FilterMath.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/WavFile.h"

#include <QFile>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

const char* const Synopsis =
    "usage: AeqCli [options] <impulse response: .wav, Eqorra's .air, .irw or .txt, or raw 32-bit float\n"
    "       little-endian mono>\n";

// The rates a response is taken at, from a raw file's option or a WAV file's header.
constexpr int kMinRate = 1000, kMaxRate = 384000;

const char* const Help =
    "  --page-defaults      start from the design page's defaults (smoothing off, FIR mixed phase\n"
    "                       with the phase correction on over its automatic range, boost up to\n"
    "                       20 dB) instead of this program's own (1/6 octave, minimum phase, no\n"
    "                       phase correction); the options below change either. In room mode the\n"
    "                       correction is designed on at least 1/6 octave whatever the smoothing\n"
    "  --rate HZ            rate of a raw file, 1000 .. 384000 (default 48000); any rate is\n"
    "                       brought to 48 kHz\n"
    "  --mode 0|1           AEQ mode: 0 room (default), 1 loudspeaker\n"
    "  --type fir|iir|both  (default fir)\n"
    "  --bands N            IIR bands, 1 .. 50 (default 10)\n"
    "  --max-boost DB       0 .. 40 (default 20)\n"
    "  --taps N             FIR taps, 8 .. 512 (default 512)\n"
    "  --phase min|minimum|linear|mixed  FIR phase (default min)\n"
    "  --latency MS         fixed FIR latency, 0 .. 10 ms (mixed phase; default automatic)\n"
    "  --range LO:HI        manual correction range in Hz, 20 <= LO < HI <= 20000 (default automatic)\n"
    "  --phase-range LO:HI  turns the phase correction on over that range (mixed phase)\n"
    "  --smooth OCT         magnitude smoothing width in octaves, 0 .. 2 (default 1/6; 0 = off)\n"
    "  --window START:END   manual cut window in seconds, START <= 0 < END (default automatic)\n"
    "  --taper PERCENT      0 .. 100\n"
    "  --iir-out FILE       IIR bands, one per line: frequency gain-code Q-code\n"
    "  --fir-out FILE       FIR taps, one per line\n"
    "  --time               prints the design's time (ms) on stderr, from the response read to the\n"
    "                       results (resampling and spectrum included), and its CPU time (all\n"
    "                       threads of the process)\n"
    "  --help, -h           prints this and ends\n"
    "Without --iir-out / --fir-out the bands and taps go to standard output, each list after a line\n"
    "\"IIR\" or \"FIR\". Words (type, phase) are taken in any case.\n"
    "The response files Eqorra imports and exports are read as it reads them: .air (a stored\n"
    "response), .irw (samples at 48 kHz) and .txt (tab-separated frequency, magnitude and phase, or\n"
    "comma-separated time and sample). A silent or damaged response is refused (exit code 2).\n"
    "Results that cannot be written whole (a full disk, a closed output) end with exit code 1 and the\n"
    "reason; the output files are then left as they were, both of them. An output named by a link\n"
    "replaces the file the link names and the link stays; a replaced file keeps its permissions,\n"
    "and a read-only one is refused. An output that is not a file (a device such as the null\n"
    "device, a pipe) is written into once the files are in place, and the standard output last;\n"
    "what went into them cannot be taken back. --iir-out and --fir-out on one file, or on the file\n"
    "the standard output goes to, are refused (exit code 2).\n";

int Usage(const std::string& why)
{
    std::fprintf(stderr, "AeqCli: %s\n%s(AeqCli --help lists the options)\n", why.c_str(), Synopsis);
    return 2;
}

// Results that could not be written: said, and exit code 1 (nothing was refused).
int WriteFailed(const std::string& why)
{
    std::fprintf(stderr, "AeqCli: cannot write %s\n", why.c_str());
    return 1;
}

// The result files, each whole or left as it was (a new one not made), and all of them or none:
// each is written and on the disk under a temporary name before any replaces its target. An
// output that is not a file (a device, a pipe) is written into once the files are in place: what
// went into it cannot be taken back, so it comes after everything that can.
class ResultFiles {
public:
    // The text for the file at path; false (Error() says why) when it cannot be written.
    bool Add(const std::string& path, const std::string& text)
    {
        auto& file = files_.emplace_back(std::make_unique<AppPaths::AtomicFile>(QString::fromLocal8Bit(path.c_str()), false));
        file->KeepPrevious();
        if (file->Write(QByteArray::fromStdString(text)) && file->Seal())
            return true;
        error_ = path + ": " + file->Error().toStdString();
        return false;
    }
    // Every file in place, then every output written into. A rename that fails (the disk is not
    // full then: the files are on it) or an output that does not take its part puts back what the
    // earlier files replaced, so that no file is left of this run alone.
    bool Commit()
    {
        for (const bool into : {false, true})
            for (auto& file : files_) {
                if (file->WritesInto() != into)
                    continue;
                if (!file->Commit()) {
                    error_ = file->Target().toStdString() + ": " + file->Error().toStdString();
                    PutBack();
                    return false;
                }
                committed_.push_back(file.get());
            }
        return true;
    }
    // Every file this run put in place back as it was before (a file that was not there removed),
    // when what goes with them could not be given after all.
    void PutBack()
    {
        for (auto file = committed_.rbegin(); file != committed_.rend(); ++file)
            (*file)->PutBack();
        committed_.clear();
    }
    const std::string& Error() const { return error_; }

private:
    std::vector<std::unique_ptr<AppPaths::AtomicFile>> files_;
    std::vector<AppPaths::AtomicFile*> committed_;
    std::string error_;
};

// Where a result for path is renamed into place: the file at the end of its links, in its folder
// as the disk names it, so that one file under any spelling, links included, is one place. None
// for a device or a pipe: what goes there is written into it, each result after the other.
std::optional<std::string> Place(const std::string& path)
{
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return std::nullopt;
    const std::string end = QFile::encodeName(AppPaths::AtomicFile::Place(QString::fromLocal8Bit(path.c_str()))).toStdString();
    const size_t slash = end.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : end.substr(0, slash);
    char* real = ::realpath(folder.c_str(), nullptr);
    const std::string place = (real ? std::string(real) : folder) + "/" + end.substr(slash == std::string::npos ? 0 : slash + 1);
    std::free(real);
    return place;
}

bool SamePlace(const std::string& a, const std::string& b)
{
    const auto place = Place(a);
    return place && place == Place(b);
}

// True when the standard output is the file path names already (through its links too): the file
// put in its place would leave what goes to the standard output in a file no longer there.
bool IsStandardOutput(const std::string& path)
{
    struct stat out{}, file{};
    return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) && ::stat(path.c_str(), &file) == 0
           && out.st_dev == file.st_dev && out.st_ino == file.st_ino;
}

std::string Lower(std::string s)
{
    for (char& c : s)
        c = char(std::tolower((unsigned char)c));
    return s;
}

// A whole number or a finite decimal number, all of the text, within [lo, hi].
bool Number(const char* text, double lo, double hi, double& out)
{
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno != 0 || !std::isfinite(v) || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool Integer(const char* text, long lo, long hi, int& out)
{
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < lo || v > hi)
        return false;
    out = int(v);
    return true;
}

// "A:B", both numbers.
bool Pair(const char* text, double& a, double& b)
{
    const char* colon = std::strchr(text, ':');
    if (!colon)
        return false;
    const std::string first(text, colon);
    return Number(first.c_str(), -1e9, 1e9, a) && Number(colon + 1, -1e9, 1e9, b);
}

bool EndsWith(const std::string& s, const char* tail)
{
    const size_t n = std::strlen(tail);
    return s.size() >= n && Lower(s.substr(s.size() - n)) == tail;
}

// The response in a file: the samples (and a WAV file's rate) of a WAV or raw file, or the stored
// response of one of Eqorra's response files, read by its own reader. False, with the reason,
// when the file cannot be read or holds a response that cannot be designed for.
bool ReadInput(const std::string& input, int& rate, std::vector<double>& samples,
               std::optional<AeqSignal::Spectrum>& stored, std::string& why)
{
    const auto refuse = [&](const std::string& reason) {
        why = input + ": " + reason;
        return false;
    };
    if (EndsWith(input, ".air") || EndsWith(input, ".irw") || EndsWith(input, ".txt")) {
        QFile file(QString::fromLocal8Bit(input.c_str()));
        if (!file.open(QIODevice::ReadOnly))
            return refuse("cannot be opened");
        FilterMath math;
        math.SetSampleRate(AeqSignal::kRate);
        int kind = 0;
        std::string reason;
        auto read = IrImport::ReadResponse(file.readAll(), QString::fromLocal8Bit(input.substr(input.size() - 3).c_str()),
                                           math, kind, &reason);
        if (!read)
            return refuse(reason);
        stored = AeqSignal::Spectrum{std::move(read->frequency), std::move(read->magnitude), std::move(read->phase)};
        return true;
    }
    if (EndsWith(input, ".wav")) {
        WavFile::Audio audio;
        if (!WavFile::Read(input, audio, &why))
            return false;
        if (audio.rate < kMinRate || audio.rate > kMaxRate)
            return refuse("its rate, " + std::to_string(audio.rate) + " Hz, is outside 1000 .. 384000 Hz");
        samples = std::move(audio.samples);
        rate = audio.rate;
    } else if (!WavFile::ReadRawFloat(input, samples, &why)) {
        return false;
    }
    const std::string problem = AeqSignal::ImpulseProblem(samples);
    return problem.empty() || refuse(problem);
}

} // namespace

int main(int argc, char** argv)
{
    // A closed standard output is a write that fails (and the result files put back), not an end
    // of the program after the files were put in place.
    std::signal(SIGPIPE, SIG_IGN);
    Aeq::AeqParams p;
    bool pageDefaults = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--page-defaults")
            pageDefaults = true;
        else if (a != "--time" && a != "--help" && a != "-h" && a.rfind("-", 0) == 0)
            ++i;  // the option's value
    }
    if (!pageDefaults) {
        p.smoothMagnitude.widths = {1.0 / 6};
        p.smoothPhase.widths = {1.0 / 6};
        p.fir.minimumPhase = true;
        p.phase.enabled = false;
    }
    int rate = 48000;
    std::string input, iirOut, firOut;
    bool timeIt = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::printf("%s%s", Synopsis, Help);
            return 0;
        }
        if (a == "--time") {
            timeIt = true;
            continue;
        }
        if (a == "--page-defaults")
            continue;
        if (a.rfind("-", 0) != 0) {
            if (!input.empty())
                return Usage("more than one impulse response given: " + input + ", " + a);
            input = a;
            continue;
        }
        if (i + 1 >= argc)
            return Usage(a.rfind("--", 0) == 0 ? "missing value after " + a : "unknown option " + a);
        const char* v = argv[++i];
        const std::string word = Lower(v);
        auto bad = [&](const char* wants) { return Usage(a + " " + v + ": " + wants); };
        double x = 0, y = 0;
        if (a == "--rate") {
            if (!Integer(v, kMinRate, kMaxRate, rate))
                return bad("needs a rate in hertz, 1000 .. 384000");
        } else if (a == "--mode") {
            if (!Integer(v, 0, 1, p.mode))
                return bad("needs 0 (room) or 1 (loudspeaker)");
        } else if (a == "--type") {
            if (word == "fir")
                p.correctionType = Aeq::FirOnly;
            else if (word == "iir")
                p.correctionType = Aeq::IirOnly;
            else if (word == "both")
                p.correctionType = Aeq::FirAndIir;
            else
                return bad("needs fir, iir or both");
        } else if (a == "--bands") {
            if (!Integer(v, 1, 50, p.iir.filterCount))
                return bad("needs 1 .. 50 bands");
        } else if (a == "--max-boost") {
            if (!Number(v, 0, 40, p.maxBoost))
                return bad("needs 0 .. 40 dB");
        } else if (a == "--taps") {
            if (!Integer(v, 8, 512, p.fir.taps))
                return bad("needs 8 .. 512 taps");
        } else if (a == "--phase") {
            if (word != "min" && word != "minimum" && word != "linear" && word != "mixed")
                return bad("needs min, linear or mixed");
            p.fir.minimumPhase = word == "min" || word == "minimum";
            p.fir.linearPhase = word == "linear";
        } else if (a == "--latency") {
            if (!Number(v, 0, 10, p.fir.latencyMs))
                return bad("needs 0 .. 10 ms");
            p.fir.autoLatency = false;
        } else if (a == "--range" || a == "--phase-range") {
            if (!Pair(v, x, y))
                return bad("needs LO:HI in hertz, 20 <= LO < HI <= 20000");
            // a range typed empty is taken for a slip of the keys here (the engine would design
            // nothing for its kind)
            if (!(y > x)) {
                char text[120];
                std::snprintf(text, sizeof text,
                              "the correction range %.10g .. %.10g Hz is empty: its upper end must lie above its lower end", x, y);
                return bad(text);
            }
            if (x < 20 || y > 20000)
                return bad("needs LO:HI in hertz, 20 <= LO < HI <= 20000");
            Aeq::CorrectionParams& c = a == "--range" ? p.magnitude : p.phase;
            c.minFrequency = x;
            c.maxFrequency = y;
            c.autoRange = false;
            if (a == "--phase-range")
                p.phase.enabled = true;
        } else if (a == "--smooth") {
            if (!Number(v, 0, 2, x))
                return bad("needs 0 .. 2 octaves");
            p.smoothMagnitude.widths = {x};
            p.smoothPhase.widths = {x};
        } else if (a == "--window") {
            if (!Pair(v, x, y) || x > 0 || y <= 0 || x < -10 || y > 10)
                return bad("needs START:END in seconds, -10 <= START <= 0 < END <= 10");
            p.window.autoWindow = false;
            p.window.startMode0 = p.window.startMode1 = x;
            p.window.endMode0 = p.window.endMode1 = y;
        } else if (a == "--taper") {
            if (!Integer(v, 0, 100, p.window.taperPercent))
                return bad("needs 0 .. 100 percent");
        } else if (a == "--iir-out") {
            iirOut = v;
        } else if (a == "--fir-out") {
            firOut = v;
        } else {
            return Usage("unknown option " + a);
        }
    }
    if (input.empty())
        return Usage("no impulse response given");
    // Two results on one file would leave only the one written last, and one on the file the
    // standard output goes to would be lost with it: refused before anything is designed.
    const bool iir = p.correctionType != Aeq::FirOnly, fir = p.correctionType != Aeq::IirOnly;
    if (iir && fir && !iirOut.empty() && !firOut.empty() && SamePlace(iirOut, firOut))
        return Usage("--iir-out " + iirOut + " and --fir-out " + firOut + " are one file: the bands and the taps need two");
    const bool toStandardOutput = (iir && iirOut.empty()) || (fir && firOut.empty());
    for (const auto& [option, path, used] : {std::tuple{"--iir-out", iirOut, iir}, std::tuple{"--fir-out", firOut, fir}})
        if (used && !path.empty() && toStandardOutput && IsStandardOutput(path))
            return Usage(std::string(option) + " " + path + " is the file the standard output goes to");

    std::vector<double> samples;
    std::optional<AeqSignal::Spectrum> fromFile;
    std::string why;
    if (!ReadInput(input, rate, samples, fromFile, why))
        return Usage(why);

    // the design's time: from the samples in memory to the results, resampling and the spectrum
    // included (what a user waits for once the response is read)
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const double designCpuStart = ProcessCpuMs();
    // the processor first: its heap (kept between runs, in 2 MiB pages) takes the resampling's and
    // the spectrum's arrays too
    Aeq::Processor processor;
    processor.SetPlotFamilies(false);   // the bands and taps are all this program gives
    if (!fromFile && rate != AeqSignal::kRate)   // (at 48 kHz the samples are taken as they are, not copied)
        samples = AeqSignal::Resample(samples, rate, AeqSignal::kRate);
    // what a measurement stores, and what the design page starts from
    const auto stored = fromFile ? std::move(*fromFile) : AeqSignal::ImpulseToSpectrum(samples);
    if (const std::string problem = AeqSignal::SpectrumProblem(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
        !problem.empty())
        return Usage(input + ": " + problem);
    processor.SetIr(stored.frequency, stored.magnitudeDb, stored.phaseDeg);
    Aeq::Results results;
    processor.Run(p, Aeq::AllStages, results);
    const auto end = Clock::now();
    const double designCpu = ProcessCpuMs() - designCpuStart;
    if (timeIt)
        std::fprintf(stderr, "design %.2f ms, design CPU %.2f ms\n",
                     std::chrono::duration<double, std::milli>(end - start).count(), designCpu);

    std::string bands, taps;
    char line[64];
    for (size_t b = 0; b < results.iirFreq.size(); ++b) {
        std::snprintf(line, sizeof line, "%d %d %d\n", results.iirFreq[b], results.iirGain[b], results.iirQ[b]);
        bands += line;
    }
    for (double t : results.firTaps) {
        std::snprintf(line, sizeof line, "%.10g\n", t);
        taps += line;
    }
    // Bands and taps go out together or not at all: the files are put in place first, and the
    // standard output is written only then; when it does not take its part, the files are put
    // back as they were.
    std::string toStdout;
    ResultFiles files;
    if (iir) {
        if (iirOut.empty())
            toStdout += "IIR\n" + bands;
        else if (!files.Add(iirOut, bands))
            return WriteFailed(files.Error());
    }
    if (fir) {
        if (firOut.empty())
            toStdout += "FIR\n" + taps;
        else if (!files.Add(firOut, taps))
            return WriteFailed(files.Error());
    }
    if (!files.Commit())
        return WriteFailed(files.Error());
    // A full disk or a closed pipe shows only here: the results are not reported written unless
    // the stream took them all.
    if (std::fwrite(toStdout.data(), 1, toStdout.size(), stdout) != toStdout.size() || std::fflush(stdout) != 0 ||
        std::ferror(stdout)) {
        const std::string why = std::strerror(errno);
        files.PutBack();
        return WriteFailed("standard output: " + why);
    }
    return 0;
}
