// The correction tool's command line: the documented spellings are taken (words in any case), and
// whatever it does not understand is refused with a message naming it and exit code 2, rather
// than quietly turned into something else.
#include "support/TestPaths.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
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
}
