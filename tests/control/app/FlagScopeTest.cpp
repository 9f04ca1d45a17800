// A flag held by a scope goes back to what it was on every way out: nested scopes, scopes that
// end out of order (a nested event loop), scopes ended by an exception, and a flag its caller had
// raised by hand.
#include "control/app/FlagScope.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

TEST(FlagScopeTest, RestoresThePreviousValue)
{
    struct Case {
        const char* what;
        int16_t before;
    };
    for (const Case c : {Case{"lowered", 0}, Case{"raised by the caller", -1}, Case{"an odd value kept", 5}}) {
        int16_t flag = c.before;
        {
            const FlagScope scope(flag);
            EXPECT_EQ(flag, -1) << c.what;
        }
        EXPECT_EQ(flag, c.before) << c.what;
    }
}

TEST(FlagScopeTest, NestedScopesReleaseInTurn)
{
    int16_t flag = 0;
    {
        const FlagScope outer(flag);
        {
            const FlagScope middle(flag);
            {
                const FlagScope inner(flag);
                EXPECT_EQ(flag, -1);
            }
            EXPECT_EQ(flag, -1) << "the middle scope still holds it";
        }
        EXPECT_EQ(flag, -1) << "the outer scope still holds it";
    }
    EXPECT_EQ(flag, 0);
}

TEST(FlagScopeTest, AnExceptionReleasesIt)
{
    int16_t flag = 0;
    const FlagScope outer(flag);
    try {
        const FlagScope inner(flag);
        throw std::runtime_error("way out");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(flag, -1);
}

TEST(FlagScopeTest, ScopesEndingOutOfOrderKeepTheFlagUntilTheLast)
{
    // A scope opened inside a nested event loop can outlive the scope around it.
    for (const int16_t before : {int16_t(0), int16_t(-1)}) {
        int16_t flag = before;
        auto outer = std::make_unique<FlagScope>(flag);
        auto inner = std::make_unique<FlagScope>(flag);
        outer.reset();
        EXPECT_EQ(flag, -1) << "the inner scope still holds it";
        inner.reset();
        EXPECT_EQ(flag, before);
    }
}
