/*
 * Checks how DateTime and TimeSpan behave at the edges: text form, parsing, cutting to whole
 * parts, calendar arithmetic, and the clock behind Now. Most tests run a table of cases and put
 * the failing text or span into the message, so one broken row can be told from the others. Ticks
 * are the common ground: seven fraction digits make one tick a ten-millionth of a second, and
 * exact comparisons rest on that. The last test replaces the current time for the length of a
 * scope and checks that the device clock returns.
 */
#include "platform/base/DateTime.h"

#include <gtest/gtest.h>

#include <string>

namespace isle {
namespace {

TEST(DateTimeTest, TextRoundTripsToTheTick) {
    // The rows cover a leap day, a fraction finer than a millisecond (1234567 ticks is 123.4567
    // ms), both ends of the range, and a current time whose fraction nobody chose.
    const DateTime cases[] = {
        DateTime(2024, 2, 29, 13, 5, 7),
        DateTime(2024, 2, 29, 13, 5, 7) + TimeSpan(1234567),  // fraction of a second
        DateTime(1, 1, 1),
        DateTime::FromTicks(DateTime::MaxTicks),
        DateTime(1999, 12, 31, 23, 59, 59, 999),
        DateTime::Now(),
    };
    for (const DateTime& t : cases) {
        std::string text = t.ToString();
        std::optional<DateTime> back = DateTime::Parse(text);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->Ticks(), t.Ticks()) << text;
    }
    // The fraction is left out when it is zero and otherwise has seven digits: 500 ms is 5000000
    // ticks, printed as .5000000.
    EXPECT_EQ(DateTime(2024, 2, 29, 13, 5, 7).ToString(), "2024-02-29 13:05:07");
    EXPECT_EQ((DateTime(2024, 2, 29) + TimeSpan::FromMilliseconds(500)).ToString(),
              "2024-02-29 00:00:00.5000000");
}

TEST(DateTimeTest, ParseAcceptsTheCommonVariants) {
    const DateTime expected(2024, 3, 1, 8, 30, 0);
    for (const char* text : {"2024-03-01 08:30:00", "2024-03-01T08:30:00",
                             "  2024-03-01 08:30:00\n", "2024-03-01 08:30:00.0"}) {
        auto t = DateTime::Parse(text);
        ASSERT_TRUE(t) << text;
        EXPECT_EQ(*t, expected) << text;
    }
    // A date alone means midnight. Comparing the optional itself makes a refused text fail the
    // check instead of reading an empty value.
    EXPECT_EQ(DateTime::Parse("2024-03-01"), DateTime(2024, 3, 1));
    // Digits after the point are a decimal fraction, not a count of milliseconds: .25 is 250 ms,
    // not 25.
    EXPECT_EQ(DateTime::Parse("2024-03-01 08:30:00.25")->TimeOfDay().Milliseconds(), 250);
}

TEST(DateTimeTest, BadTextGivesNoValueAndSaysWhy) {
    struct Case {
        const char* text;
        const char* why;
    };
    // Each reason is a fragment of the expected message, so wording around it may change. The row
    // with eight fraction digits fails on the eighth, since a tick has room for seven.
    const Case cases[] = {
        {"", "does not start with a date"},
        {"yesterday", "does not start with a date"},
        {"2024-1-01 00:00:00", "does not start with a date"},
        {"2024-13-01 00:00:00", "month 13"},
        {"2023-02-29 00:00:00", "day 29"},
        {"0000-01-01 00:00:00", "year 0000"},
        {"2024-01-01 24:00:00", "time of day"},
        {"2024-01-01 12:00", "no time HH:MM:SS"},
        {"2024-01-01 12:00:00 PM", "unexpected text"},
        {"2024-01-01 12:00:00.", "no digits"},
        {"2024-01-01 12:00:00.12345678", "unexpected text"},
        {"2024-01-01/12:00:00", "no space"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DateTime::Parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
        EXPECT_NE(error.find(c.text), std::string::npos) << "the message quotes the text";
    }
}

TEST(DateTimeTest, SpansCutTowardZero) {
    struct Case {
        TimeSpan span;
        int days, hours, minutes, seconds;
        double totalHours;
    };
    // A negative span carries its sign into each nonzero part: -25 hours is -1 day and -1 hour.
    // Half a second below zero has no whole part at all, yet TotalHours still shows it.
    const Case cases[] = {
        {TimeSpan(23, 59, 0), 0, 23, 59, 0, 23.0 + 59.0 / 60.0},
        {TimeSpan(48, 0, 0), 2, 0, 0, 0, 48},
        {-TimeSpan(25, 0, 0), -1, -1, 0, 0, -25},
        {TimeSpan(1, 2, 3, 4), 1, 2, 3, 4, 26.0 + 3.0 / 60.0 + 4.0 / 3600.0},
        {TimeSpan::FromSeconds(-0.5), 0, 0, 0, 0, -0.5 / 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span.ToString());
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_DOUBLE_EQ(c.span.TotalHours(), c.totalHours);
    }
    EXPECT_EQ(TimeSpan(1, 2, 3, 4).ToString(), "1.02:03:04");
    EXPECT_EQ(TimeSpan::FromSeconds(-5.5).ToString(), "-00:00:05.5000000");
    EXPECT_EQ(TimeSpan::FromHours(1e300).Ticks(), INT64_MAX) << "held, not overflowed";
}

TEST(DateTimeTest, ArithmeticCrossesCalendarBoundaries) {
    EXPECT_EQ(DateTime(2024, 2, 28, 12) + TimeSpan::FromHours(24), DateTime(2024, 2, 29, 12));
    EXPECT_EQ(DateTime(2023, 2, 28, 12) + TimeSpan::FromHours(24), DateTime(2023, 3, 1, 12));
    EXPECT_EQ(DateTime(2023, 12, 31, 23, 30).AddMinutes(45), DateTime(2024, 1, 1, 0, 15));
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(29, 0, 0, 0));
    // The difference is -25 hours, which cuts to -1 day; rounding down would give -2.
    EXPECT_EQ((DateTime(2024, 1, 1) - DateTime(2024, 1, 2, 1)).Days(), -1);
    DateTime t(2100, 3, 1, 6, 7, 8, 9);
    EXPECT_EQ(t.Year(), 2100);
    EXPECT_EQ(t.Month(), 3);
    EXPECT_EQ(t.Day(), 1);
    EXPECT_EQ(t.Hour(), 6);
    EXPECT_EQ(t.Minute(), 7);
    EXPECT_EQ(t.Second(), 8);
    EXPECT_EQ(t.Millisecond(), 9);
    // January's 31 days and February's 28 put March 1 at day 60; a leap year would give 61.
    EXPECT_EQ(t.DayOfYear(), 60) << "2100 is not a leap year";
    EXPECT_EQ(DateTime(2024, 3, 1).DayOfWeek(), 5);  // a Friday
    // Arithmetic past either end of the range stops at that end instead of wrapping round.
    EXPECT_EQ(DateTime::FromTicks(DateTime::MaxTicks).AddDays(1).Ticks(), DateTime::MaxTicks);
    EXPECT_EQ(DateTime(1, 1, 1).AddSeconds(-1).Ticks(), DateTime::MinTicks);
}

TEST(DateTimeTest, TestClockFixesNowUntilItEnds) {
    const DateTime start(2001, 5, 6, 7, 8, 9);
    {
        DateTime::TestClock clock(start);
        EXPECT_EQ(DateTime::Now(), start);
        EXPECT_EQ(DateTime::Today(), DateTime(2001, 5, 6));
        clock.Advance(TimeSpan(25, 0, 0));
        // Exact equality holds because the test clock moves by Advance alone, not with the time
        // the test takes.
        EXPECT_EQ(DateTime::Now() - start, TimeSpan(25, 0, 0));
    }
    EXPECT_GT(DateTime::Now().Year(), 2020) << "the device clock is back";
}

}  // namespace
}  // namespace isle
