// The daily-gift panel and the free-spin wheel on a test clock: what each pays and when, the
// badges on the top bar, the world paused while they are open, and a spin never lost half-way.

#include <gtest/gtest.h>

#include <cmath>

#include "Managers/DataManager.h"
#include "Scripts/economy/DailyRewardPanel.h"
#include "Scripts/economy/FreeSpinWheel.h"
#include "Scripts/economy/MoneyManager.h"
#include "platform/Engine.h"
#include "platform/base/DateTime.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Text.h"

namespace isle {
namespace {

// Every test starts at this moment, and the tests move the calendar only through clock.Advance,
// while engine.RunSeconds plays frames. The half-past-six start tells a rolling wait from a
// midnight reset: after a gift the wait must read 24:00:00, where midnight would be only 5:30:00
// away.
const DateTime kNow(2026, 7, 1, 18, 30, 0, 0);

// Builds one scene with both screens on the same TopBar object, sharing a wallet, a DataManager
// and a status text. GoogleTest makes a fresh fixture for each test, so balances start again from
// nothing.
class RewardScreensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& d = engine.CreateObject("Data");
        data = &d.AddComponent<DataManager>();
        data->SetEnabled(false);  // no start-up decision
        wallet = &engine.CreateObject("Wallet").AddComponent<MoneyManager>();
        GameObject& top = engine.CreateObject("TopBar");
        giftBadge = &engine.CreateObject("GiftBadge");
        spinBadge = &engine.CreateObject("SpinBadge");
        GameObject& giftWindow = engine.CreateObject("GiftWindow");
        giftWindow.SetActive(false);
        GameObject& spinWindow = engine.CreateObject("SpinWindow");
        spinWindow.SetActive(false);
        wheelObject = &engine.CreateObject("Wheel");
        status = &engine.CreateObject("Status").AddComponent<Text>();

        gifts = &top.AddComponent<DailyRewardPanel>();
        gifts->moneyManager = wallet;
        gifts->panel = &giftWindow;
        gifts->badge = giftBadge;
        // The two lists run in parallel, one entry per day: day 3 pays 300 coins and 2 gems. The
        // coins add up to 1900, the total checked at the end of the gift test.
        gifts->coinRewards = {100, 200, 300, 400, 900};
        gifts->gemRewards = {1, 0, 2, 0, 5};
        gifts->statusText = status;

        wheel = &top.AddComponent<FreeSpinWheel>();
        wheel->moneyManager = wallet;
        wheel->panel = &spinWindow;
        wheel->badge = spinBadge;
        wheel->wheel = wheelObject;
        // Six slots, index-matched with prizeGems. Each slot pays coins or gems, not both: slot 2
        // gives 150 coins, slot 3 gives 5 gems.
        wheel->prizeCoins = {50, 0, 150, 0, 500, 75};
        wheel->prizeGems = {0, 2, 0, 5, 0, 0};
        wheel->statusText = status;
        // One frame after all the wiring, because tests read the badges before they call either
        // screen.
        engine.RunFrames(1);
    }
    int64_t Coins() const { return wallet->currentCoin; }
    int32_t Gems() const { return wallet->currentGem; }

    Engine engine;
    // Constructed before SetUp runs, so the first frame already sees kNow.
    DateTime::TestClock clock{kNow};
    DataManager* data = nullptr;
    MoneyManager* wallet = nullptr;
    GameObject* giftBadge = nullptr;
    GameObject* spinBadge = nullptr;
    GameObject* wheelObject = nullptr;
    Text* status = nullptr;
    DailyRewardPanel* gifts = nullptr;
    FreeSpinWheel* wheel = nullptr;
};

TEST_F(RewardScreensTest, FiveGiftsOneADayEachPayingItsDay) {
    EXPECT_TRUE(giftBadge->activeSelf()) << "the first gift is due at once";
    gifts->Open();
    EXPECT_EQ(status->text, "Day 1: your gift is ready!");
    const int64_t coins[] = {100, 200, 300, 400, 900};
    const int32_t gems[] = {1, 0, 2, 0, 5};
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day + 1);
        const int64_t before = Coins();
        const int32_t gemsBefore = Gems();
        gifts->Collect();
        EXPECT_EQ(Coins(), before + coins[day]);
        EXPECT_EQ(Gems(), gemsBefore + gems[day]);
        EXPECT_FALSE(giftBadge->activeSelf());
        EXPECT_FALSE(engine.prefs().HasPendingChanges()) << "the gift is on disk";

        gifts->Collect();  // again the same day: nothing
        EXPECT_EQ(Coins(), before + coins[day]);
        if (day < 4) {
            EXPECT_EQ(status->text, "Next gift in 24:00:00");
            // 24:00:00 less 1:30 leaves 23:58:30. The full day added afterwards makes the gift
            // 1:30 overdue, yet the next wait starts at 24:00:00 again, since it counts from the
            // moment of collecting.
            clock.Advance(TimeSpan(0, 1, 30));
            engine.RunSeconds(1.1f);  // the panel counts down on its own
            EXPECT_EQ(status->text, "Next gift in 23:58:30");
            clock.Advance(TimeSpan(1, 0, 0, 0));
            engine.RunSeconds(1.1f);
            EXPECT_TRUE(giftBadge->activeSelf()) << "a day later the next one is due";
        }
    }
    EXPECT_EQ(status->text, "All five gifts collected!");
    clock.Advance(TimeSpan(3, 0, 0, 0));
    gifts->Collect();
    EXPECT_EQ(Coins(), 1900) << "five at most";
    EXPECT_EQ(data->GetCurrentRewardDay(), 5);
}

TEST_F(RewardScreensTest, AnOpenPanelPausesTheWorldUntilClosedOrLeft) {
    // The time scale is static state, so the test sets its own baseline before checking that it
    // comes back.
    Time::SetTimeScale(1);
    gifts->Open();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(gifts->panel->activeSelf());
    gifts->Close();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(gifts->panel->activeSelf());

    wheel->Open();
    EXPECT_EQ(Time::timeScale(), 0);
    // The wheel component sits on TopBar, not in its window, so this switches off its own object
    // without any call to Close.
    wheel->gameObject().SetActive(false);  // the scene goes with the panel open
    EXPECT_EQ(Time::timeScale(), 1) << "the next scene must not start paused";
}

TEST_F(RewardScreensTest, TheWheelStopsOnTheDrawnPrizeAndPaysItOnce) {
    EXPECT_TRUE(spinBadge->activeSelf()) << "the first spin is free at once";
    wheel->Open();
    wheel->Spin();
    ASSERT_TRUE(wheel->isSpinning);
    const int32_t k = wheel->prizeIndex;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 6);
    wheel->Spin();  // a press mid-turn changes nothing
    EXPECT_EQ(wheel->prizeIndex, k);
    EXPECT_EQ(Coins(), 0) << "paid when the wheel stops";

    // The extra 0.2 seconds carries the run past the end of the turn.
    engine.RunSeconds(wheel->spinTime + 0.2f);  // real time runs while the world is paused
    EXPECT_FALSE(wheel->isSpinning);
    const float angle = wheelObject->transform().localEulerAngles().z;
    // Angles wrap, so a near match can show up at either end of the range: 359.8 against 0.1
    // differs by 359.7, which is really 0.3 degrees apart.
    const float off = std::fmod(std::fabs(angle - wheel->RestingAngle(k)), 360.0f);
    EXPECT_TRUE(off < 0.5f || off > 359.5f) << angle << " vs " << wheel->RestingAngle(k);
    EXPECT_EQ(Coins(), wheel->prizeCoins[static_cast<size_t>(k)]);
    EXPECT_EQ(Gems(), wheel->prizeGems[static_cast<size_t>(k)]);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(status->text.rfind("You won ", 0), 0u) << status->text;
    EXPECT_FALSE(spinBadge->activeSelf());

    const int64_t coins = Coins();
    wheel->Spin();  // spent for the day
    EXPECT_FALSE(wheel->isSpinning);
    EXPECT_EQ(Coins(), coins);
    clock.Advance(TimeSpan(24, 0, 1));
    EXPECT_TRUE(data->IsFreeSpinReady()) << "a day after the last spin";
}

TEST_F(RewardScreensTest, ClosingMidTurnPaysAtOnceAndAKillMidTurnSpendsNothing) {
    wheel->Open();
    wheel->Spin();
    // The prize is drawn when the spin starts, so it can be noted here and compared with what
    // Close pays.
    const auto k = static_cast<size_t>(wheel->prizeIndex);
    // Must stay shorter than spinTime, or the turn would finish and the checks below would no
    // longer cover a spin in progress.
    engine.RunSeconds(1);
    // Killed here: nothing was written, so the spin is still there after a restart.
    EXPECT_FALSE(engine.prefs().HasKey("freespinDateKey"));
    wheel->Close();
    EXPECT_FALSE(wheel->isSpinning);
    EXPECT_EQ(Coins(), wheel->prizeCoins[k]);
    EXPECT_EQ(Gems(), wheel->prizeGems[k]);
    EXPECT_FALSE(data->IsFreeSpinReady());
    // Gives a turn that was still running time to end; a second payment of slot 2 would show 300
    // coins instead of 150.
    engine.RunSeconds(5);
    EXPECT_EQ(Coins(), wheel->prizeCoins[k]) << "paid once";
}

}  // namespace
}  // namespace isle
