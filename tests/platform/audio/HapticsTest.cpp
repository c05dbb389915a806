/*
 * Checks the static haptics front end: impacts go to the current backend, or to a built-in
 * recorder when none is plugged in, and are dropped while haptics are switched off. The backend
 * and the switch are shared by the whole process, so the fixture resets both around each test.
 */
#include "platform/audio/Haptics.h"

#include <gtest/gtest.h>

#include <vector>

namespace isle {
namespace {

class HapticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Passing null selects the recorder; the backend it replaces is kept so that TearDown can
        // put it back.
        previous_ = Haptics::SetBackend(nullptr);
        Haptics::SetEnabled(true);
    }
    void TearDown() override {
        Haptics::SetBackend(std::move(previous_));
        Haptics::SetEnabled(true);
    }
    std::unique_ptr<HapticBackend> previous_;
};

TEST_F(HapticsTest, ImpactsReachTheBackendInOrder) {
    Haptics::Light();
    Haptics::Heavy();
    Haptics::Medium();
    ASSERT_NE(Haptics::recording(), nullptr);
    EXPECT_EQ(Haptics::recording()->impacts(),
              (std::vector<HapticImpact>{HapticImpact::Light, HapticImpact::Heavy,
                                         HapticImpact::Medium}));
}

TEST_F(HapticsTest, SwitchedOffNothingIsDeliveredUntilSwitchedOn) {
    Haptics::SetEnabled(false);
    Haptics::Light();
    Haptics::Medium();
    Haptics::Heavy();
    EXPECT_TRUE(Haptics::recording()->impacts().empty());
    Haptics::SetEnabled(true);
    Haptics::Light();
    // A count of 1 shows that impacts made while off are lost, not queued for later.
    EXPECT_EQ(Haptics::recording()->count(HapticImpact::Light), 1);
}

TEST_F(HapticsTest, APluggedBackendReceivesTheImpacts) {
    struct Counting final : HapticBackend {
        // Haptics takes ownership of the backend, so the count lives in the test and is reached by
        // pointer.
        int* heavy;
        explicit Counting(int* h) : heavy(h) {}
        void Impact(HapticImpact s) override { *heavy += s == HapticImpact::Heavy; }
    };
    int heavy = 0;
    Haptics::SetBackend(std::make_unique<Counting>(&heavy));
    Haptics::Heavy();
    Haptics::Light();
    EXPECT_EQ(heavy, 1);
    EXPECT_EQ(Haptics::recording(), nullptr);
}

}  // namespace
}  // namespace isle
