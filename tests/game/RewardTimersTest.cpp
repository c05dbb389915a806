// The saved data's daily-reward and free-spin timers, on a test clock and dates written into
// the store hours and days before it.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Managers/DataManager.h"
#include "platform/Engine.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/store/PreferenceStore.h"

namespace isle {
namespace {

// Carries 589 milliseconds on purpose of the read-back test: a stored text that dropped fractions
// of a second would no longer compare equal to this value.
const DateTime kNow(2026, 3, 14, 9, 26, 53, 589);

class RewardTimersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        GameObject& o = engine.CreateObject("Data");
        data = &o.AddComponent<DataManager>();
        data->SetEnabled(false);  // no start-up decision
    }
    // Stores the date `ago` before now under `key`.
    void Written(const char* key, TimeSpan ago) {
        // A negative `ago` puts the date ahead of the clock, which is how the rows for a clock set
        // back are written.
        engine.prefs().SetString(key, (kNow - ago).ToString());
    }
    // An absent key falls back to empty text, so the result can be empty; a caller must know that
    // a date is there before dereferencing it.
    std::optional<DateTime> Stored(const char* key) {
        return DateTime::Parse(engine.prefs().GetString(key, ""));
    }

    Engine engine;
    DateTime::TestClock clock{kNow};
    DataManager* data = nullptr;
};

TEST_F(RewardTimersTest, ADailyRewardIsDueOncePerDayAndAtMostFiveTimes) {
    struct Case {
        // An empty optional leaves the key out of the store, which is a different state from a
        // stored 0.
        std::optional<int> collected;
        std::optional<TimeSpan> writtenAgo;
        bool due;
    };
    // The count decides at both ends and the date in between: 0 collected is due even two hours
    // after the date, 5 is refused even after 25 hours, and with 3 the answer turns between 23:59
    // and 25 hours.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},
        {0, TimeSpan(2, 0, 0), true},
        {5, TimeSpan(25, 0, 0), false},
        {7, std::nullopt, false},
        {3, TimeSpan(2, 0, 0), false},
        {3, TimeSpan(23, 59, 0), false},
        {3, TimeSpan(25, 0, 0), true},
        {3, TimeSpan(3, 0, 0, 0), true},
        {3, std::nullopt, true},
        {4, -TimeSpan(30, 0, 0), false},  // a clock set back a day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.collected.value_or(-1)) + " collected, written " +
                     (c.writtenAgo ? c.writtenAgo->ToString() : "never"));
        // A row writes only the keys it has, so without this wipe an empty optional would see the
        // value left by the row before.
        engine.prefs().DeleteAll();
        if (c.collected) engine.prefs().SetInt("collectedDay", *c.collected);
        if (c.writtenAgo) Written("DateInitialized", *c.writtenAgo);
        EXPECT_EQ(data->ShouldHaveDailyReward(), c.due);
    }
}

TEST_F(RewardTimersTest, AnEmptyDateBeginsAPeriodInsteadOfPaying) {
    engine.prefs().SetInt("collectedDay", 3);
    // Present but empty, unlike the absent key in the table above, which pays at once with the
    // same count of 3.
    engine.prefs().SetString("DateInitialized", "");
    EXPECT_FALSE(data->ShouldHaveDailyReward()) << "not a reward at once";
    ASSERT_TRUE(Stored("DateInitialized"));
    EXPECT_EQ(*Stored("DateInitialized"), kNow) << "the period begins now";
    // The extra second takes the elapsed time past 24 hours, so the test does not depend on the
    // answer at exactly one day.
    clock.Advance(TimeSpan(24, 0, 1));
    EXPECT_TRUE(data->ShouldHaveDailyReward()) << "a day later it is due";
}

TEST_F(RewardTimersTest, DaysPassedAreWholeDaysCutTowardZero) {
    struct Case {
        TimeSpan ago;
        int days;
    };
    // The last row tells truncation from flooring: 25 hours ahead is -1.04 days, which gives -1,
    // where rounding down would give -2.
    for (Case c : {Case{TimeSpan(2, 0, 0), 0}, Case{TimeSpan(23, 59, 0), 0},
                   Case{TimeSpan(24, 0, 0), 1}, Case{TimeSpan(48, 0, 0), 2},
                   Case{TimeSpan(9, 23, 0, 0), 9}, Case{-TimeSpan(25, 0, 0), -1}}) {
        SCOPED_TRACE(c.ago.ToString());
        Written("DateInitialized", c.ago);
        EXPECT_EQ(data->GetDaysPassed(), c.days);
        // Both dates are static and refreshed by GetDaysPassed, so they are compared after the
        // call.
        EXPECT_EQ(DataManager::today, kNow);
        EXPECT_EQ(DataManager::startDate, kNow - c.ago);
    }
}

TEST_F(RewardTimersTest, TheFirstLookStartsAPeriodNowAndItsDateReadsBackExactly) {
    EXPECT_EQ(data->GetDaysPassed(), 0);
    ASSERT_TRUE(Stored("DateInitialized"));
    EXPECT_EQ(*Stored("DateInitialized"), kNow) << "to the tick, fractions of a second too";

    clock.Advance(TimeSpan(25, 0, 0));
    EXPECT_EQ(data->GetDaysPassed(), 1) << "the date written first is kept";
}

TEST_F(RewardTimersTest, RemainingTimesCountDownTheTwentyFourHours) {
    // With nothing stored, collecting writes the present time and a count of 1, which makes the
    // full 24 hours the starting point below.
    data->CollectReward();
    EXPECT_EQ(data->GetCurrentRewardDay(), 1);
    EXPECT_EQ(data->GetRemainRewardTime(), TimeSpan(24, 0, 0));
    clock.Advance(TimeSpan(0, 0, 1));
    EXPECT_EQ(data->GetRemainRewardTime(), TimeSpan(23, 59, 59)) << "just under a day";
    // 25 hours and 1 second have now passed since collecting, and 24:00:00 less 25:00:01 is
    // -1:00:01.
    clock.Advance(TimeSpan(25, 0, 0));
    EXPECT_EQ(data->GetRemainRewardTime(), -TimeSpan(1, 0, 1)) << "overdue turns negative";

    // The spin's clock starts at its first look and nothing renews it.
    clock.Set(kNow);
    EXPECT_EQ(data->GetRemainFreeSpin(), TimeSpan(24, 0, 0));
    EXPECT_FALSE(engine.prefs().HasPendingChanges()) << "flushed";
    Written("freespinDateKey", TimeSpan(2, 30, 0));
    EXPECT_EQ(data->GetRemainFreeSpin(), TimeSpan(21, 30, 0));
    // The stored date is now 3 days and 2:30 old; taking that from one day leaves minus 2 days and
    // 2:30.
    clock.Advance(TimeSpan(3, 0, 0, 0));
    EXPECT_EQ(data->GetRemainFreeSpin(), -TimeSpan(2, 2, 30, 0));
}

TEST_F(RewardTimersTest, CollectingStartsANewPeriodAndCountsUpToFive) {
    // Two days old, so that the first pass of the loop already finds a reward due.
    Written("DateInitialized", TimeSpan(2, 0, 0, 0));
    for (int day = 1; day <= 5; ++day) {
        EXPECT_TRUE(data->ShouldHaveDailyReward()) << day;
        data->CollectReward();
        EXPECT_EQ(data->GetCurrentRewardDay(), day);
        EXPECT_EQ(*Stored("DateInitialized"), DateTime::Now());
        EXPECT_FALSE(engine.prefs().HasPendingChanges());
        EXPECT_FALSE(data->ShouldHaveDailyReward()) << "not again the same day";
        // One second over a day makes the next pass due again. After the fifth pass it also means
        // that the count, not the date, refuses the reward.
        clock.Advance(TimeSpan(1, 0, 0, 1));
    }
    EXPECT_FALSE(data->ShouldHaveDailyReward()) << "five at most";
}

TEST_F(RewardTimersTest, ADateThatDoesNotReadCountsAsNoneWithAnErrorLine) {
    // The second text has the right form but names a day that does not exist; the other two do not
    // have the stored form at all.
    for (const char* bad : {"yesterday", "2026-02-30 10:00:00", "12/03/2026 09:00"}) {
        SCOPED_TRACE(bad);
        engine.prefs().SetInt("collectedDay", 2);
        engine.prefs().SetString("DateInitialized", bad);
        engine.prefs().SetString("freespinDateKey", bad);
        // Created anew in each pass, so a message from the previous bad text cannot satisfy the
        // checks.
        LogCapture log;
        // Asked before GetDaysPassed, which replaces the unreadable text with the present time and
        // would make the reward wait a day.
        EXPECT_TRUE(data->ShouldHaveDailyReward());
        EXPECT_TRUE(log.Contains("DateInitialized"));
        EXPECT_TRUE(log.Contains(bad));

        EXPECT_EQ(data->GetDaysPassed(), 0);
        EXPECT_EQ(*Stored("DateInitialized"), kNow) << "a new period starts as on a first run";
        EXPECT_EQ(data->GetRemainFreeSpin(), TimeSpan(24, 0, 0));
        EXPECT_EQ(*Stored("freespinDateKey"), kNow);
    }
    // A date stored as another type reads as empty text: none, without a crash.
    engine.prefs().SetInt("DateInitialized", 12);
    EXPECT_EQ(data->GetRemainRewardTime(), TimeSpan(24, 0, 0));
}

}  // namespace
}  // namespace isle
