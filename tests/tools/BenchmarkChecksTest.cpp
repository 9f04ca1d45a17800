// The benchmarks of the control program's link fail when the work they time was not done: run
// as bench-all.sh runs them, with every emulated amplifier closing its link on a frame of the
// command the timed work sends (QTA_BENCH_FAULTS), each benchmark reports an error, and with
// well-behaved amplifiers none does. The benchmarks are built with -DQTA_BENCHMARKS=ON; without
// them there is nothing to run.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <cctype>
#include <map>
#include <ostream>
#include <string>
#include <gtest/gtest.h>

namespace {

struct Bench {
    const char* program;
    const char* filter;   // the benchmarks of the program checked
    const char* faults;   // the emulator's switches that stop the timed work part way
    // Whether the well-behaved run is made too: not over a paced serial line, where a whole
    // restore or firmware load takes minutes (bench-all.sh's table shows a false failure there).
    bool wellBehavedRun = true;
};

void PrintTo(const Bench& bench, std::ostream* os)
{
    *os << bench.program << " " << bench.filter << " with " << bench.faults;
}

// name -> error message ("" for none) of every benchmark the run reported.
struct Outcome {
    int exitCode = -1;
    QString output;
    std::map<std::string, std::string> errors;
};

Outcome RunBenchmark(const Bench& bench, const QString& faults)
{
    Outcome outcome;
    QTemporaryDir scratch;
    const QString results = scratch.filePath(QStringLiteral("results.json"));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTA_TICK_SECONDS"), QStringLiteral("2"));
    if (faults.isEmpty())
        env.remove(QStringLiteral("QTA_BENCH_FAULTS"));
    else
        env.insert(QStringLiteral("QTA_BENCH_FAULTS"), faults);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(scratch.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(TestPaths::Binary(QString::fromLatin1(bench.program)),
                  {QStringLiteral("--benchmark_filter=") + QString::fromLatin1(bench.filter),
                   QStringLiteral("--benchmark_min_time=0.05"), QStringLiteral("--benchmark_out=") + results,
                   QStringLiteral("--benchmark_out_format=json")});
    if (!process.waitForFinished(240000))
        process.kill();
    outcome.exitCode = process.exitCode();
    outcome.output = QString::fromLocal8Bit(process.readAll());
    QFile file(results);
    if (!file.open(QIODevice::ReadOnly))
        return outcome;
    for (const QJsonValue b : QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("benchmarks")).toArray()) {
        const QJsonObject o = b.toObject();
        outcome.errors[o.value(QStringLiteral("name")).toString().toStdString()] =
            o.value(QStringLiteral("error_occurred")).toBool()
                ? "error: " + o.value(QStringLiteral("error_message")).toString().toStdString()
                : std::string();
    }
    return outcome;
}

class BenchmarkChecksTest : public ::testing::TestWithParam<Bench> {};

TEST_P(BenchmarkChecksTest, FailsWhenTheAmplifiersCloseTheirLinksAndPassesWhenTheyAnswer)
{
    const Bench& bench = GetParam();
    if (!QFile::exists(TestPaths::Binary(QString::fromLatin1(bench.program))))
        GTEST_SKIP() << bench.program << " is not built (configure with -DQTA_BENCHMARKS=ON)";

    const Outcome faulty = RunBenchmark(bench, QString::fromLatin1(bench.faults));
    ASSERT_FALSE(faulty.errors.empty()) << faulty.output.toStdString();
    for (const auto& [name, error] : faulty.errors)
        EXPECT_FALSE(error.empty()) << name << " did not fail with " << bench.faults << "\n" << faulty.output.toStdString();

    if (!bench.wellBehavedRun)
        return;
    const Outcome good = RunBenchmark(bench, {});
    EXPECT_EQ(good.exitCode, 0) << good.output.toStdString();
    ASSERT_FALSE(good.errors.empty()) << good.output.toStdString();
    for (const auto& [name, error] : good.errors)
        EXPECT_EQ(error, "") << name << "\n" << good.output.toStdString();
}

// Each fault hits a frame of the command the timed work sends, after the set-up's own frames of
// it: the link is up when the timing starts and goes down part way. The firmware loads connect
// afresh for every load, so there every data frame (3) closes the link, after the load's hello
// and header; the USB amplifiers' serial links take the switches as the LAN ones do.
INSTANTIATE_TEST_SUITE_P(
    LinkBenchmarks, BenchmarkChecksTest,
    ::testing::Values(Bench{"MainTickBench", "BM_MainTick32AmplifiersRealWindows", "drop=1,faultcode=27,faultat=8"},
                      Bench{"MonitoringBench", "BM_MonitoringTick32", "drop=1,faultcode=80,faultat=50"},
                      Bench{"ChannelWindowBench", "BM_GainKnobStep", "drop=1,faultcode=4,faultat=2"},
                      Bench{"ChannelWindowBench", "BM_PeqKnobStep", "drop=1,faultcode=9,faultat=2"},
                      Bench{"ChannelWindowBench", "BM_OpenChannelWindow|BM_PageSwitch", "drop=1,faultcode=20,faultat=1"},
                      Bench{"GroupBench", "BM_GroupGainStep64Members", "drop=1,faultcode=4,faultat=40"},
                      Bench{"ProgramsBackupBench", "WholeMemoryRead|Backup", "drop=1,faultcode=20,faultat=9000"},
                      Bench{"ProgramsBackupBench", "RestoreProgramsOverSerial", "drop=1,faultcode=21,faultat=3", false},
                      Bench{"FirmwareLoadBench", "Lan", "drop=1,faultcode=3"},
                      Bench{"FirmwareLoadBench", "Serial", "drop=1,faultcode=3", false}),
    [](const ::testing::TestParamInfo<Bench>& info) {
        std::string name = std::string(info.param.program) + "_" + info.param.filter;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

} // namespace
