// The correction benchmark (bench/aeq_benchmark.py) reports the rooms nobody tunes on beside the
// in-sample ones: a room of S4 and one of held-out set A, designed by AeqCli, give the goal table
// with both sets' rows (at the microphone and a step away, the leads and the verdict, the ideal
// corrections beside them) and the held-out family's own row, and the held-out room stays out of
// the in-sample tables.
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

TEST(AeqBenchmarkTest, HeldOutRoomsAreReportedBesideTheInSampleOnesWithTheGoals)
{
    QString python = QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    if (qEnvironmentVariableIsSet("QTA_PYTHON"))
        python = qEnvironmentVariable("QTA_PYTHON");
    QProcess bench;
    bench.start(python, {TestPaths::Source("bench/aeq_benchmark.py"), "--cli", TestPaths::Binary("AeqCli"), "--only",
                         "S4,A/S4", "--seeds", "1", "--bands", "8", "--no-drc", "--jobs", "2"});
    ASSERT_TRUE(bench.waitForFinished(240000));
    const QString out = QString::fromUtf8(bench.readAllStandardOutput());
    ASSERT_EQ(bench.exitCode(), 0) << bench.readAllStandardError().toStdString();

    // | set | tool | rooms | positions | at the microphone | lead | moved mean | lead | held lead | worst | lead | held lead | goal |
    const QString number = R"(\d+\.\d\d)", lead = R"([+-]\d+\.\d%)";
    for (const QString set : {"in-sample", "held-out A"}) {
        const QRegularExpression row("\\| " + set + " \\| ours IIR 8 \\| 1 \\| \\d \\| " + number + " \\| " + lead + " \\| "
                                     + number + " \\| " + lead + " \\| " + lead + " \\| " + number + " \\| " + lead + " \\| "
                                     + lead + " \\| 15 %: (met|NOT MET) \\|");
        EXPECT_TRUE(row.match(out).hasMatch()) << set.toStdString() << "\n" << out.toStdString();
        EXPECT_TRUE(out.contains("| " + set + " | AutoEq-method reference 8 | 1 |")) << set.toStdString();
        EXPECT_TRUE(out.contains("| " + set + " | uncorrected | 1 |")) << set.toStdString();
        EXPECT_TRUE(out.contains("| " + set + " | ideal: the other positions' mean taken back | 1 |")) << set.toStdString();
    }
    EXPECT_TRUE(QRegularExpression(R"(\| A/S4 \| 1 \| \d \| )" + lead + " / " + lead + " / " + lead + " \\|").match(out).hasMatch())
        << out.toStdString();
    // the in-sample tables (the medians and the moved positions of each family) hold S4 alone
    EXPECT_TRUE(out.contains("| S4 | ours IIR 8 | 1 |"));
    EXPECT_FALSE(out.contains("| A/S4 | ours IIR 8 |"));
    EXPECT_FALSE(out.contains("A/S4 moved positions"));
}
