// Views registered on one slot: the newest registration alive is served, whichever order the
// registrations end in, and a slot never keeps a view whose registration has gone.
#include "platform/ViewSlot.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace {

struct NameView {
    virtual ~NameView() = default;
    virtual int Id() const { return 0; }
};

struct Window : NameView {
    explicit Window(int id) : id(id) {}
    int Id() const override { return id; }
    int id;
};

ViewSlot<NameView> Slot{"TestWindow"};

int Served() { return Slot.Ask(&NameView::Id, -1); }

TEST(ViewSlot, TheNewestRegistrationAliveIsServedWhateverOrderTheyEndIn)
{
    struct Case {
        const char* name;
        std::array<int, 3> endOrder;          // which of windows 1, 2, 3 goes first, second, last
        std::array<int, 3> servedAfterEach;   // the view served after each end (-1: none)
    };
    const Case cases[] = {
        {"newest first", {3, 2, 1}, {2, 1, -1}},
        {"oldest first", {1, 2, 3}, {3, 3, -1}},
        {"the middle one first", {2, 3, 1}, {3, 1, -1}},
        {"newest, then oldest", {3, 1, 2}, {2, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<Window, 3> windows{Window{1}, Window{2}, Window{3}};
        std::array<std::optional<ViewRegistration<NameView>>, 3> registrations;
        for (size_t i = 0; i < 3; ++i) {
            registrations[i].emplace(Slot, &windows[i]);
            EXPECT_EQ(Served(), int(i) + 1);
        }
        for (size_t k = 0; k < 3; ++k) {
            registrations[size_t(c.endOrder[k] - 1)].reset();
            EXPECT_EQ(Served(), c.servedAfterEach[k]) << "after window " << c.endOrder[k] << " went";
        }
        EXPECT_FALSE(Slot.Registered());
    }
}

// Two registrations ending out of order: the slot used to get the first one's view back
// after it had gone, and a call through it reached a freed window.
TEST(ViewSlot, AViewWhoseRegistrationWentIsNeverServedAgain)
{
    auto first = std::make_unique<Window>(1);
    auto firstRegistration = std::make_unique<ViewRegistration<NameView>>(Slot, first.get());
    {
        Window second{2};
        ViewRegistration<NameView> secondRegistration(Slot, &second);
        firstRegistration.reset();
        first.reset();
        EXPECT_EQ(Served(), 2);
    }
    EXPECT_FALSE(Slot.Registered());
    EXPECT_EQ(Slot.get(), nullptr);
}

} // namespace
