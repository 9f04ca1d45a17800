// The full disk of the file tests, made by the file-size limit as an ordinary user's tests make
// it: however often it is filled, the limit and the signal's handling the process had come back
// when it goes, so the tests after it can write.
#include "support/FullDisk.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

TEST(FullDiskTest, TheFileSizeLimitComesBackAsItWasHoweverOftenTheDiskIsFilled)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_DFL);
    std::signal(SIGXFSZ, handler);
    const struct {
        const char* fills;
        int count;
        bool leaving;
    } cases[] = {{"once", 1, false}, {"twice", 2, false}, {"leaving room, then full", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fills);
        {
            FullDisk disk(FullDisk::Way::FileSizeLimit);
            ASSERT_TRUE(disk.Put("kept", "12345"));
            if (c.leaving)
                disk.FillLeaving(3, disk.filePath("kept"));
            for (int i = c.leaving ? 1 : 0; i < c.count; ++i)
                disk.Fill();
            QFile file(disk.filePath("new"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            EXPECT_FALSE(file.write("x") == 1 && file.flush());   // the disk is full
        }
        rlimit after{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &after), 0);
        EXPECT_EQ(after.rlim_cur, before.rlim_cur);
        EXPECT_EQ(after.rlim_max, before.rlim_max);
        EXPECT_EQ(std::signal(SIGXFSZ, handler), handler);
    }
}

} // namespace
