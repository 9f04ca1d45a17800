// The correction tool's command line: the documented spellings are taken (words in any case), and
// whatever it does not understand is refused with a message naming it and exit code 2, rather
// than quietly turned into something else.
#include "equalizer/support/WorkspaceRecords.h"
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/WavFile.h"
#include "support/FullDisk.h"
#include "support/ResponseFiles.h"
#include "support/FileKinds.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <limits>
#include <numbers>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun AeqCli(const QStringList& args)
{
    QProcess p;
    p.start(TestPaths::Binary("AeqCli"), args);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The small room as single precision, so that every file kind holds the same samples.
std::vector<double> RoomSamples()
{
    std::vector<double> ir = SmallRoomSamples();
    for (double& v : ir)
        v = float(v);
    return ir;
}

QString WriteRaw(const QString& path, const std::vector<double>& samples)
{
    std::vector<float> f(samples.begin(), samples.end());
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size() * sizeof(float)));
    return path;
}

QString WriteBytes(const QString& path, const QByteArray& bytes)
{
    std::ofstream(path.toStdString(), std::ios::binary).write(bytes.constData(), bytes.size());
    return path;
}

// What Eqorra stores and exports for a measured response (".air").
QByteArray Air(const std::vector<double>& samples)
{
    const auto s = AeqSignal::ImpulseToSpectrum(samples);
    return WorkspaceRecords::Encode(WorkspaceRecords::IrImage{s.frequency, s.magnitudeDb, s.phaseDeg, "room"});
}

std::vector<double> Taps(const QString& text)
{
    std::vector<double> taps;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts))
        if (line != "FIR")
            taps.push_back(line.toDouble());
    return taps;
}

} // namespace

TEST(AeqCliTest, RefusesWhatItDoesNotUnderstandAndTakesTheDocumentedSpellings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // a short impulse response, raw 32-bit float
    const QString ir = dir.filePath("ir.f32");
    {
        std::vector<float> samples(4800, 0.0f);
        samples[10] = 1.0f;
        samples[40] = 0.3f;
        std::ofstream(ir.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * sizeof(float)));
    }
    const std::vector<QStringList> refused = {
        {"--type", "fir2"},       {"--phase", "minimal"},  {"--taps", "4096"},        {"--taps", "7"},
        {"--bands", "64"},        {"--bands", "0"},        {"--bands", "10x"},        {"--rate", "0"},
        {"--range", "2000:100"},  {"--range", "100"},      {"--range", "10:20000"},   {"--phase-range", "500:50"},
        {"--max-boost", "-1"},    {"--max-boost", "nan"},  {"--mode", "2"},           {"--smooth", "x"},
        {"--window", "0.1:0.5"},  {"--taper", "101"},      {"--latency", "-1"},       {"--frobnicate", "1"},
        {"--latency"},            {ir},
    };
    for (const QStringList& bad : refused) {
        const CliRun r = AeqCli(QStringList{ir} + bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(bad.front() == ir ? QString("more than one") : bad.front()))
            << bad.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << bad.join(' ').toStdString();
    }
    // a range left empty is refused as the engine refuses it, with its reason
    for (const char* empty : {"20000:20000", "2000:100"})
        for (const char* option : {"--range", "--phase-range"}) {
            const CliRun r = AeqCli({ir, option, empty});
            EXPECT_EQ(r.exitCode, 2) << option << " " << empty;
            EXPECT_TRUE(r.err.contains("is empty: its upper end must lie above its lower end")) << r.err.toStdString();
        }
    struct Taken {
        QStringList args;
        bool iir, fir;
    };
    const std::vector<Taken> taken = {
        {{"--type", "IIR", "--bands", "4"}, true, false},
        {{"--type", "Both", "--phase", "Minimum"}, true, true},
        {{"--type", "fir", "--phase", "MIXED", "--taps", "64", "--range", "50:8000"}, false, true},
        {{"--page-defaults", "--type", "both", "--bands", "8"}, true, true},
    };
    for (const Taken& t : taken) {
        const CliRun r = AeqCli(QStringList{ir} + t.args);
        EXPECT_EQ(r.exitCode, 0) << t.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out.contains("IIR\n"), t.iir) << t.args.join(' ').toStdString();
        EXPECT_EQ(r.out.contains("FIR\n"), t.fir) << t.args.join(' ').toStdString();
    }
    EXPECT_EQ(AeqCli({ir, "--type", "iir", "--bands", "4"}).out.count('\n'), 5);  // "IIR" and four bands
}

TEST(AeqCliTest, HelpListsEveryOptionAndEndsWell)
{
    const QStringList options = {"--rate", "--mode", "--type", "--bands", "--max-boost", "--taps", "--phase", "--latency",
                                 "--range", "--phase-range", "--smooth", "--window", "--taper", "--iir-out", "--fir-out",
                                 "--time", "--help"};
    for (const QStringList& args : {QStringList{"--help"}, QStringList{"-h"}, QStringList{"--type", "iir", "--help"}}) {
        const CliRun r = AeqCli(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith("usage: AeqCli")) << r.out.toStdString();
        for (const QString& option : options)
            EXPECT_TRUE(r.out.contains(option + ' ') || r.out.contains(option + ',')) << option.toStdString();
    }
    // a refusal points to the list
    EXPECT_TRUE(AeqCli({"--frobnicate", "1"}).err.contains("AeqCli --help"));
    // the page's smoothing off still designs a room on a sixth of an octave
    EXPECT_TRUE(AeqCli({"--help"}).out.simplified().contains("In room mode the correction is designed on at least 1/6 octave"));
}

// Eqorra's response files go to the tool as they are, read by Eqorra's own readers: a room exported
// as ".air", its samples as ".irw" and as a raw file give the same taps. A response whose peak lies
// past 2^19 samples (10.9 s) is designed for, not taken for silence.
TEST(AeqCliTest, ReadsEqorrasResponseFilesAndLongResponses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::vector<double> room = RoomSamples();
    const CliRun raw = AeqCli({WriteRaw(dir.filePath("room.f32"), room)});
    ASSERT_EQ(raw.exitCode, 0) << raw.err.toStdString();
    const std::vector<double> want = Taps(raw.out);
    ASSERT_EQ(want.size(), 512u);
    for (const QString& file : {WriteBytes(dir.filePath("room.air"), Air(room)), WriteBytes(dir.filePath("room.IRW"), IrwBytes(room))}) {
        const CliRun r = AeqCli({file});
        ASSERT_EQ(r.exitCode, 0) << file.toStdString() << ": " << r.err.toStdString();
        const std::vector<double> got = Taps(r.out);
        ASSERT_EQ(got.size(), want.size()) << file.toStdString();
        for (size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6) << file.toStdString() << ", tap " << i;
    }
    // tab text: two header lines, then frequency, magnitude and phase
    QByteArray text = "Frequency\tMagnitude\tPhase\r\nHz\tdB\tdeg\r\n";
    for (int i = 0; i <= 400; ++i)
        text += QByteArray::number(20 * std::pow(1000.0, i / 400.0)) + "\t" + QByteArray::number(i > 200 && i < 230 ? -6 : 0)
              + "\t0\r\n";
    const CliRun tab = AeqCli({WriteBytes(dir.filePath("dip.txt"), text), "--mode", "1", "--max-boost", "6"});
    ASSERT_EQ(tab.exitCode, 0) << tab.err.toStdString();
    // the 6 dB dip about 820 Hz is filled
    std::complex<double> h = 0;
    const std::vector<double> tabTaps = Taps(tab.out);
    for (size_t i = 0; i < tabTaps.size(); ++i)
        h += tabTaps[i] * std::polar(1.0, -2 * std::numbers::pi * 820 * double(i) / 48000);
    EXPECT_GT(20 * std::log10(std::abs(h)), 3.0);

    std::vector<double> late(size_t(1) << 21, 0.0);
    std::copy(room.begin(), room.end(), late.begin() + 600000);
    const CliRun longRun = AeqCli({WriteRaw(dir.filePath("late.f32"), late)});
    ASSERT_EQ(longRun.exitCode, 0) << longRun.err.toStdString();
    const std::vector<double> taps = Taps(longRun.out);
    ASSERT_EQ(taps.size(), 512u);
    double away = 0;
    for (size_t i = 0; i < taps.size(); ++i)
        away = std::max(away, std::fabs(taps[i] - (i == 0 ? 1.0 : 0.0)));
    EXPECT_GT(away, 0.01) << "the room was taken for silence";
}

// A silent or damaged response is refused with a message and exit code 2, not designed for as
// if it were fine (a unit impulse, "no correction"); so is a WAV file whose header gives a rate
// outside what --rate takes.
TEST(AeqCliTest, RefusesSilentOrDamagedResponses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    std::vector<double> room = RoomSamples(), withNan = room, withInf = room;
    withNan[5000] = nan;
    withInf[300] = -inf;
    std::vector<double> huge(1000, 0.0);
    huge[3] = huge[4] = 1e308;
    auto wav = [&](const char* name, int rate, const std::vector<double>& samples) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WavFile::WriteFloat(path.toStdString(), {rate, samples}));
        return path;
    };
    auto air = [&](const char* name, int array, size_t at, double value) {
        const auto s = AeqSignal::ImpulseToSpectrum(room);
        WorkspaceRecords::IrImage image{s.frequency, s.magnitudeDb, s.phaseDeg, "room"};
        (array == 0 ? image.array1 : array == 1 ? image.array2 : image.array3)[at] = value;
        return WriteBytes(dir.filePath(name), WorkspaceRecords::Encode(image));
    };
    const struct {
        QString file;
        const char* says;
    } refused[] = {
        {WriteRaw(dir.filePath("silent.f32"), std::vector<double>(48000, 0.0)), "silent"},
        {WriteRaw(dir.filePath("nan.f32"), withNan), "not a finite number"},
        {WriteRaw(dir.filePath("inf.f32"), withInf), "not a finite number"},
        {wav("silent.wav", 48000, std::vector<double>(4800, 0.0)), "silent"},
        {wav("nan.wav", 44100, withNan), "not a finite number"},
        {wav("one-hertz.wav", 1, room), "1000 .. 384000"},
        {wav("too-fast.wav", 768000, room), "1000 .. 384000"},
        {WriteBytes(dir.filePath("silent.irw"), IrwBytes(std::vector<double>(1000, 0.0))), "silent"},
        {WriteBytes(dir.filePath("nan.irw"), IrwBytes(withNan)), "not a finite number"},
        {WriteBytes(dir.filePath("huge.irw"), IrwBytes(huge)), "not a finite number"},
        {air("nan-frequency.air", 0, 7, nan), "not a finite number"},
        {air("nan-magnitude.air", 1, 40, nan), "not a finite number"},
        {air("loud.air", 1, 40, 1e4), "louder than any measurement"},
        {WriteBytes(dir.filePath("cut.air"), Air(room).left(100)), "damaged"},
    };
    for (const auto& r : refused) {
        const CliRun run = AeqCli({r.file});
        EXPECT_EQ(run.exitCode, 2) << r.file.toStdString();
        EXPECT_TRUE(run.err.contains(r.says)) << r.file.toStdString() << ": " << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty()) << r.file.toStdString();
    }
}

// Results the disk or the output does not take are not reported written: exit code 1 with the
// reason, no output file made, and a file that was there left as it was.
TEST(AeqCliTest, ResultsThatCannotBeWrittenEndInAFailureAndLeaveNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ir = WriteRaw(dir.filePath("room.f32"), RoomSamples());

    QProcess full;
    full.setStandardOutputFile(QStringLiteral("/dev/full"));
    full.start(TestPaths::Binary("AeqCli"), {ir});
    ASSERT_TRUE(full.waitForFinished(60000));
    EXPECT_EQ(full.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(full.readAllStandardError()).contains("standard output"));

    FullDisk disk;
    ASSERT_TRUE(disk.Put("kept.txt", "earlier bands\n"));
    disk.Fill();
    for (const QString& option : {QStringLiteral("--iir-out"), QStringLiteral("--fir-out")}) {
        const CliRun made = AeqCli({ir, "--type", "both", option, disk.filePath("new.txt")});
        EXPECT_EQ(made.exitCode, 1) << option.toStdString();
        EXPECT_TRUE(made.err.contains("cannot write")) << made.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(disk.filePath("new.txt"))) << option.toStdString();
        const CliRun kept = AeqCli({ir, "--type", "both", option, disk.filePath("kept.txt")});
        EXPECT_EQ(kept.exitCode, 1) << option.toStdString();
        EXPECT_EQ(disk.Contents("kept.txt"), "earlier bands\n") << option.toStdString();
    }
}

// Bands and taps of one run are written both or neither: when either output cannot take its
// part (a full disk, a closed standard output), the other file is left as it was too.
TEST(AeqCliTest, BandsAndTapsAreWrittenBothOrNeither)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ir = WriteRaw(dir.filePath("room.f32"), RoomSamples());
    auto earlier = [&](const QString& name) { return WriteBytes(dir.filePath(name), "earlier " + name.toUtf8() + "\n"); };
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    // An ordinary user's full disk is a file-size limit on the whole process, which the other
    // output would meet too: there a folder the run may not write stands in for the full one.
    FullDisk disk;
    QTemporaryDir locked;
    if (disk.Mounted())
        disk.Fill();
    else
        ASSERT_TRUE(QFile::setPermissions(locked.path(), QFile::ReadOwner | QFile::ExeOwner));
    const QString full = disk.Mounted() ? disk.filePath("new.txt") : locked.filePath("new.txt");
    // A folder in a result file's place: the file is written beside it and only its rename fails.
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkdir(folder));
    enum Stdout { Read, Full, Closed };
    const struct {
        const char* what;
        QStringList args;   // after the response and --type both
        Stdout out;
        QString keptFile;   // the file that exists before and must stay as it was (empty: none)
    } cases[] = {
        {"FIR taps on a full disk", {"--iir-out", dir.filePath("bands.txt"), "--fir-out", full}, Read, "bands.txt"},
        {"IIR bands on a full disk", {"--iir-out", full, "--fir-out", dir.filePath("taps.txt")}, Read, "taps.txt"},
        {"FIR taps to a full standard output", {"--iir-out", dir.filePath("bands.txt")}, Full, "bands.txt"},
        {"FIR taps to a closed standard output", {"--iir-out", dir.filePath("bands.txt")}, Closed, "bands.txt"},
        {"IIR bands onto a folder, the taps to the standard output", {"--iir-out", folder}, Read, ""},
        {"FIR taps onto a folder after the bands", {"--iir-out", dir.filePath("bands.txt"), "--fir-out", folder}, Read, "bands.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString kept = c.keptFile.isEmpty() ? QString() : earlier(c.keptFile);
        QProcess p;
        if (c.out == Full)
            p.setStandardOutputFile(QStringLiteral("/dev/full"));
        // a pipe whose reading end is closed before the run starts, as when a reader has ended
        int pipe[2] = {-1, -1};
        if (c.out == Closed) {
            ASSERT_EQ(::pipe(pipe), 0);
            ::close(pipe[0]);
            p.setChildProcessModifier([end = pipe[1]] { ::dup2(end, STDOUT_FILENO); });
        }
        p.start(TestPaths::Binary("AeqCli"), QStringList{ir, "--type", "both"} + c.args);
        if (c.out == Closed)
            ::close(pipe[1]);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("cannot write"));
        if (c.out == Read) {
            EXPECT_EQ(p.readAllStandardOutput(), QByteArray());   // nothing printed of a run that failed
        }
        if (!kept.isEmpty()) {
            EXPECT_EQ(contents(kept), "earlier " + c.keptFile.toUtf8() + "\n");
        }
        EXPECT_FALSE(QFileInfo::exists(full));
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
    }
    // Both writable: both replaced.
    const CliRun both = AeqCli({ir, "--type", "both", "--iir-out", dir.filePath("bands.txt"), "--fir-out", dir.filePath("taps.txt")});
    EXPECT_EQ(both.exitCode, 0) << both.err.toStdString();
    EXPECT_NE(contents(dir.filePath("bands.txt")).left(8), "earlier ");
    EXPECT_GT(Taps(QString::fromLatin1(contents(dir.filePath("taps.txt")))).size(), 100u);
}

// Bands and taps on one file would keep only what was written last: two outputs on one file,
// however its path is spelled and whatever links lead to it, are refused before anything is
// written, and so is an output on the file the standard output already goes to (named as it is or
// by a link, the standard output's own included).
TEST(AeqCliTest, RefusesTwoResultsOnOneFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ir = WriteRaw(dir.filePath("room.f32"), RoomSamples());
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    ASSERT_TRUE(QFile::link(dir.filePath("sub"), dir.filePath("alias")));
    const QString same = dir.filePath("sub/same.txt");
    auto run = [&](const QStringList& args, const QString& stdoutFile = QString()) {
        QProcess p;
        p.setWorkingDirectory(dir.filePath("sub"));
        if (!stdoutFile.isEmpty())
            p.setStandardOutputFile(stdoutFile);
        p.start(TestPaths::Binary("AeqCli"), QStringList{ir, "--type", "both"} + args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return CliRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };
    const struct {
        const char* what;
        QString iir, fir;
    } sameFile[] = {
        {"one name twice", same, same},
        {"a relative and an absolute name", "same.txt", same},
        {"a folder reached through a link", dir.filePath("alias/same.txt"), "./same.txt"},
        {"a folder's name spelled with ..", dir.filePath("sub/../sub/same.txt"), same},
    };
    for (const bool existed : {false, true}) {
        for (const auto& c : sameFile) {
            SCOPED_TRACE(std::string(c.what) + (existed ? ", the file there before" : ""));
            QFile::remove(same);
            if (existed)
                WriteBytes(same, "earlier\n");
            const CliRun r = run({"--iir-out", c.iir, "--fir-out", c.fir});
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_TRUE(r.err.contains("are one file")) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
            EXPECT_EQ(QFileInfo::exists(same), existed);
            if (existed) {
                QFile f(same);
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(f.readAll(), "earlier\n");
            }
        }
    }
    // the taps to the standard output, which a shell's "> same.txt" opened on the bands' file
    QFile::remove(same);
    const CliRun ontoStdout = run({"--iir-out", same}, same);
    EXPECT_EQ(ontoStdout.exitCode, 2);
    EXPECT_TRUE(ontoStdout.err.contains("is the file the standard output goes to")) << ontoStdout.err.toStdString();
    EXPECT_TRUE(QFileInfo(same).exists() && QFileInfo(same).size() == 0);
    // ... named through a link, or through the standard output's own link
    ASSERT_TRUE(QFile::link(same, dir.filePath("sub/link.txt")));
    ASSERT_TRUE(QFile::link("/proc/self/fd/1", dir.filePath("sub/stdout")));
    for (const char* link : {"link.txt", "stdout"}) {
        SCOPED_TRACE(link);
        const CliRun throughLink = run({"--iir-out", link}, same);
        EXPECT_EQ(throughLink.exitCode, 2);
        EXPECT_TRUE(throughLink.err.contains("is the file the standard output goes to")) << throughLink.err.toStdString();
        EXPECT_EQ(QFileInfo(same).size(), 0);
        EXPECT_TRUE(QFileInfo(dir.filePath("sub") + "/" + link).isSymLink());
    }
    // two links to one file, a link and the file it names, the standard output's link and the file
    // it goes to
    ASSERT_TRUE(QFile::link("link.txt", dir.filePath("sub/second.txt")));
    for (const auto& [iirOut, firOut] : {std::pair{"link.txt", "second.txt"}, {"link.txt", "same.txt"}, {"stdout", "same.txt"}}) {
        SCOPED_TRACE(std::string(iirOut) + " and " + firOut);
        const CliRun r = run({"--iir-out", iirOut, "--fir-out", firOut}, same);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("are one file")) << r.err.toStdString();
        EXPECT_EQ(QFileInfo(same).size(), 0);
    }
    // taken: the standard output in another file; --type fir, which writes no bands; a link and
    // another file, the link kept and the file it names taking the bands
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    const CliRun elsewhere = run({"--iir-out", same}, dir.filePath("sub/taps.txt"));
    EXPECT_EQ(elsewhere.exitCode, 0) << elsewhere.err.toStdString();
    EXPECT_EQ(Taps(read(dir.filePath("sub/taps.txt"))).size(), 512u);
    EXPECT_FALSE(read(same).isEmpty());
    const CliRun firOnly = run({"--type", "fir", "--iir-out", same, "--fir-out", same});
    EXPECT_EQ(firOnly.exitCode, 0) << firOnly.err.toStdString();
    EXPECT_EQ(Taps(read(same)).size(), 512u);
    const CliRun links = run({"--iir-out", "link.txt", "--fir-out", "taps.txt"});
    EXPECT_EQ(links.exitCode, 0) << links.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath("sub/link.txt")).isSymLink());
    EXPECT_EQ(read(same).count('\n'), 10);   // the ten bands
    EXPECT_EQ(Taps(read(dir.filePath("sub/taps.txt"))).size(), 512u);
}

// An output that is not a file is written into and stays what it was: a pipe a program reads
// (the run ends), the standard output's own link; two outputs into one are written one after the
// other. A pipe no program reads and a socket fail with exit code 1, and the file the other output
// replaced is put back.
TEST(AeqCliTest, OutputsThatAreNotFilesAreWrittenInto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ir = WriteRaw(dir.filePath("room.f32"), RoomSamples());
    const QString bands = dir.filePath("bands.txt");
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const CliRun alone = AeqCli({ir, "--type", "both"});
    ASSERT_EQ(alone.exitCode, 0) << alone.err.toStdString();
    const QByteArray expectedBands = alone.out.section("FIR\n", 0, 0).mid(4).toLatin1();
    ASSERT_EQ(expectedBands.count('\n'), 10);
    {
        NamedPipe pipe(dir.filePath("pipe"));
        ASSERT_TRUE(pipe.Ready());
        const CliRun r = AeqCli({ir, "--type", "both", "--iir-out", dir.filePath("pipe"), "--fir-out", dir.filePath("pipe")});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QByteArray got = pipe.Received();
        EXPECT_TRUE(got.startsWith(expectedBands));
        EXPECT_EQ(Taps(QString::fromLatin1(got.mid(expectedBands.size()))).size(), 512u);
        EXPECT_EQ(NodeMode(dir.filePath("pipe")), mode_t(S_IFIFO | 0640));
    }
    ASSERT_TRUE(QFile::link("/proc/self/fd/1", dir.filePath("stdout")));
    const CliRun toStdout = AeqCli({ir, "--type", "both", "--iir-out", dir.filePath("stdout"), "--fir-out", dir.filePath("taps.txt")});
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err.toStdString();
    EXPECT_EQ(toStdout.out.toLatin1(), expectedBands);
    EXPECT_TRUE(QFileInfo(dir.filePath("stdout")).isSymLink());

    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("unread")).constData(), 0640), 0);
    ASSERT_TRUE(MakeSocket(dir.filePath("socket")));
    const struct {
        const char* what;
        QString firOut;
        const char* reason;
    } refused[] = {
        {"a pipe no program reads", dir.filePath("unread"), "no program reads the pipe"},
        {"a socket", dir.filePath("socket"), "socket"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        WriteBytes(bands, "earlier bands\n");
        const mode_t before = NodeMode(c.firOut);
        const CliRun r = AeqCli({ir, "--type", "both", "--iir-out", bands, "--fir-out", c.firOut});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        EXPECT_EQ(contents(bands), "earlier bands\n");
        EXPECT_EQ(NodeMode(c.firOut), before);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
}

// Device nodes in the test's folder: the null and zero devices take the taps (an endless device
// ends the run: nothing is read from it to be kept); the full one fails with exit code 1 and the
// bands' file is put back.
TEST(AeqCliTest, DevicesAreWrittenInto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    if (!MakeDevice(dir.filePath("null"), 1, 3) || !MakeDevice(dir.filePath("zero"), 1, 5)
        || !MakeDevice(dir.filePath("full"), 1, 7))
        GTEST_SKIP() << "no device node can be made in a test's folder here";
    const QString ir = WriteRaw(dir.filePath("room.f32"), RoomSamples());
    const QString bands = dir.filePath("bands.txt");
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const struct {
        const char* device;
        int exitCode;
        const char* reason;
    } cases[] = {{"null", 0, ""}, {"zero", 0, ""}, {"full", 1, "No space left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device);
        WriteBytes(bands, "earlier bands\n");
        // under a memory limit, so that a run that reads an endless device fails rather than fill
        // the machine's memory
        QProcess p;
        p.setChildProcessModifier([] {
            const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        });
        p.start(TestPaths::Binary("AeqCli"), {ir, "--type", "both", "--iir-out", bands, "--fir-out", dir.filePath(c.device)});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(err.contains(c.reason)) << err.toStdString();
        EXPECT_EQ(contents(bands).count('\n'), c.exitCode == 0 ? 10 : 1);
        EXPECT_EQ(NodeMode(dir.filePath(c.device)), mode_t(S_IFCHR | 0640));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList());
}

// A link is followed: the file it names takes the bands and the link stays; the file keeps its
// bits, and so does the one a failed standard output puts back; a read-only file is refused (but
// by the system's administrator, who may write it, and then it stays read-only).
TEST(AeqCliTest, LinkedAndProtectedOutputsStayWhatTheyWere)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ir = WriteRaw(dir.filePath("room.f32"), RoomSamples());
    const QString file = dir.filePath("kept/bands.txt"), link = dir.filePath("bands.txt");
    ASSERT_TRUE(QDir(dir.path()).mkdir("kept"));
    ASSERT_TRUE(QFile::link("kept/bands.txt", link));
    auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    auto run = [&](const QStringList& args, bool closedStdout) {
        QProcess p;
        int pipe[2] = {-1, -1};
        if (closedStdout) {
            EXPECT_EQ(::pipe(pipe), 0);
            ::close(pipe[0]);
            p.setChildProcessModifier([end = pipe[1]] { ::dup2(end, STDOUT_FILENO); });
        }
        p.start(TestPaths::Binary("AeqCli"), QStringList{ir} + args);
        if (closedStdout)
            ::close(pipe[1]);
        EXPECT_TRUE(p.waitForFinished(60000));
        return CliRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    };
    for (const int bits : {0600, 0640}) {
        SCOPED_TRACE(bits);
        WriteBytes(file, "earlier\n");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), mode_t(bits)), 0);
        // the taps to a standard output no program reads: the file put back, with its link and bits
        const CliRun failed = run({"--type", "both", "--iir-out", link}, true);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_TRUE(failed.err.contains("standard output")) << failed.err.toStdString();
        EXPECT_EQ(contents(file), "earlier\n");
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(NodeMode(file), mode_t(S_IFREG | bits));
        const CliRun written = run({"--type", "both", "--iir-out", link}, false);
        EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
        EXPECT_EQ(contents(file).count('\n'), 10);
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_EQ(NodeMode(file), mode_t(S_IFREG | bits));
    }
    const bool administrator = ::geteuid() == 0;
    WriteBytes(file, "earlier\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    const CliRun readOnly = run({"--type", "iir", "--iir-out", link}, false);
    EXPECT_EQ(readOnly.exitCode, administrator ? 0 : 1) << readOnly.err.toStdString();
    EXPECT_EQ(contents(file).count('\n'), administrator ? 10 : 1);
    EXPECT_EQ(NodeMode(file), mode_t(S_IFREG | 0444));
    if (!administrator) {
        EXPECT_TRUE(readOnly.err.contains("Permission denied")) << readOnly.err.toStdString();
    }
    for (const char* folder : {"", "kept"})
        EXPECT_EQ(QDir(dir.filePath(folder)).entryList(QDir::Hidden | QDir::Files).filter(".tmp"), QStringList()) << folder;
}
