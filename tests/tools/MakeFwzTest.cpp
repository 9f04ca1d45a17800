// The container tool as a user runs it: only amplifier model codes are taken.
#include "platform/FirmwareWire.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the MakeFwz program as a separate process on one 1000-byte image, once per model code, and
// judges each run by its exit code and by whether an output file appears. Containers that were
// made are read back through FirmwareWire::CheckContainer.
TEST(MakeFwz, BuildsContainersForAmplifierModelsOnly)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("image.bin");
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'i'));
    file.close();
    // 31 and 42 sit just outside the accepted 32 to 41; 256 no longer fits a byte.
    for (const int model : {0, 31, 32, 37, 41, 42, 255, 256}) {
        const QString out = dir.filePath(QStringLiteral("update%1.fwz").arg(model));
        QProcess tool;
        tool.start(TestPaths::Binary("MakeFwz"), {"--model", QString::number(model), image, out});
        ASSERT_TRUE(tool.waitForFinished(30000)) << model;
        const bool amplifier = model >= 32 && model <= 41;
        EXPECT_EQ(tool.exitCode() == 0, amplifier) << model;
        // The name carries the model, so no earlier run's file can answer here.
        EXPECT_EQ(QFile::exists(out), amplifier) << model;
        if (!amplifier)
            continue;
        QFile made(out);
        ASSERT_TRUE(made.open(QIODevice::ReadOnly));
        FirmwareWire::Header header;
        ASSERT_TRUE(FirmwareWire::CheckContainer(made.readAll(), header));
        EXPECT_EQ(header.model, model);
    }
}

} // namespace
