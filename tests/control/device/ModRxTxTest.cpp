#include "support/EmulatorHarness.h"

#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

TEST(ModRxTxLan, StatusRoundTrip)
{
    EmulatorHarness h;
    auto& dev = h.AddLan(1, 35);
    dev.amp->SetStatus(10, 0x5A);
    ASSERT_EQ(ModRxTx::RxTxCommand(1, 27), 0);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[10], 0x5A);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[104], 0xF7);
    ASSERT_EQ(dev.amp->Frames().size(), 1u);
    EXPECT_EQ(dev.amp->Frames()[0], Bytes({0xF0, 0x60, 1, 27, 0, 0, 0, 0, 0, 0, 0, 0, 0xF7}));
}

TEST(ModRxTxUsb, StatusRoundTrip)
{
    EmulatorHarness h;
    auto& dev = h.AddUsb(2, 5);
    ASSERT_EQ(ModRxTx::RxTxCommand(2, 0), 0);
    EXPECT_EQ(ModRxTx::RxReplyBuffer[4], 0x60);
    ASSERT_EQ(dev.amp->Frames().size(), 1u);
}

} // namespace
